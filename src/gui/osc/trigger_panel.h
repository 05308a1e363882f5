#pragma once
// The "Синхро" group: the source button with its channel menu, the edge and type buttons and
// the differential level. It edits the model's trigger and follows the channels switched on.

#include "osc/osc_slots.h"

#include <QGroupBox>

#include <array>

class QAction;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QToolButton;

namespace rizud {

class OscModel;

class TriggerPanel : public QGroupBox {
    Q_OBJECT
public:
    TriggerPanel(OscModel& model, QWidget* parent);

    const QString& levelPictureName() const { return m_levelPicture; }
    // Red while a triggered acquisition waits longer than it should.
    void setTriggerLate(bool late);
    bool triggerLate() const { return m_late; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateTrigger();
    // The next (steps > 0) or previous source among the channels that are on.
    void stepSource(int steps);
    void buttonClicked();
    void paintButton();

    OscModel& m_model;
    QToolButton* m_btTrigger = nullptr;
    QMenu* m_pmTrigger = nullptr;
    std::array<QAction*, kLogicInput + 1> m_items{}; // the sources: analog 0..7, the logic input
    QToolButton* m_btRising = nullptr;
    QToolButton* m_btFalling = nullptr;
    QToolButton* m_btAbs = nullptr;
    QToolButton* m_btDif = nullptr;
    QDoubleSpinBox* m_seTriggerLevel = nullptr;
    QLabel* m_imTriggerLevel = nullptr;
    QString m_levelPicture;
    bool m_late = false;
};

} // namespace rizud
