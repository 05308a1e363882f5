#pragma once
// The channel tabs "1".."8", "L", "E": caption, on/off, invert, the range knob and the
// sensor or logic-channel choice of each slot. Edits go to the model and the catalog
// bindings; the tabs redraw from the model.

#include "catalogs/channel_span.h"
#include "osc/osc_slots.h"

#include <QTabWidget>

#include <array>

class QDoubleSpinBox;
class QLineEdit;
class QToolButton;

namespace rizud {

class OscCatalogs;
class OscModel;
class TKnob;
class TSensorButton;

class ChannelTabs : public QTabWidget {
    Q_OBJECT
public:
    ChannelTabs(OscModel& model, OscCatalogs& catalogs, QWidget* parent);

    // Ctrl+digit: the tab; Alt+digit: the channel's on/off when it may switch.
    void selectSlot(int slot);
    void toggleSlot(int slot);

private:
    struct Slot {
        QLineEdit* caption = nullptr;
        QToolButton* onOff = nullptr;
        QToolButton* invert = nullptr;
        QToolButton* calc = nullptr;
        TKnob* knob = nullptr;
        TSensorButton* sensor = nullptr;
    };
    QWidget* makeSlot(int slot);
    void buildSensorMenu(int slot);
    void applySensorToKnob(int slot);
    void refresh(int slot);
    void refreshTabHint(int slot);
    void lockChannels(bool locked);

    OscModel& m_model;
    OscCatalogs& m_catalogs;
    std::array<Slot, kOscSlots> m_slots;
    std::array<ChannelSpan, kOscSlots> m_applied; // what each knob was last set up from
    QDoubleSpinBox* m_threshold = nullptr;
};

} // namespace rizud
