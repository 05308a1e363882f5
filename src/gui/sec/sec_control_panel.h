#pragma once
// The analysis window's control panel: the ignition system (type, firing order, polarity of
// each slot, advance angle), the connection (the two secondary inputs, the synchronisation
// channel and cylinder) and the measuring mode. It turns its controls into the SecControls
// the core builds a run's snapshot from, and frames in red what cannot be used.

#include "analysis/sec_snapshot.h"
#include "base/color.h"

#include <QWidget>

#include <array>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QToolButton;

namespace rizud {

class IniFile;

// One entry of the channel lists, as the oscilloscope window has the channel now.
struct SecChannelEntry {
    QString caption;
    TColor color = 0;
    bool on = false;
};

class SecControlPanel : public QWidget {
    Q_OBJECT
public:
    explicit SecControlPanel(QWidget* parent = nullptr);

    SecControls controls() const;
    // The firing order typed last could be parsed; otherwise the last valid one is kept.
    bool orderValid() const { return m_orderValid; }
    const std::vector<int>& lastValidOrder() const { return m_validOrder; }
    SecSnapshot snapshot() const;

    // The eight analog channels and the logic input as the oscilloscope window has them.
    void setChannels(const std::array<SecChannelEntry, 9>& channels);
    // A list's frame is red when it is enabled and its channel is switched off.
    bool channelFrameRed(int list) const; // 0 negative, 1 positive, 2 synchronisation
    bool orderFrameRed() const { return !m_orderValid; }
    // Only these may be edited while a run goes on.
    void setRunning(bool running);

    void setMode(SecMode mode);
    // The current cylinder of the sequential mode moved on.
    void setCurrentCylinder(int cylinder);
    // The default synchronisation channel: the logic input in recorder mode, else channel 3.
    void setDefaultTrigger(bool recorderMode);

    QComboBox* cbIgnitionType() const { return m_cbIgnitionType; }
    QComboBox* cbCylinderOrder() const { return m_cbCylinderOrder; }
    QSpinBox* seAparkAngle() const { return m_seAparkAngle; }
    QComboBox* cbChNegative() const { return m_cbCh[0]; }
    QComboBox* cbChPositive() const { return m_cbCh[1]; }
    QComboBox* cbChTrigger() const { return m_cbCh[2]; }
    QSpinBox* seCylinderTrigger() const { return m_seCylinderTrigger; }
    QLabel* lbCylinderTrigger() const { return m_lbCylinderTrigger; }
    QLabel* polarityLabel(int slot) const { return m_polarity[size_t(slot)]; }
    QToolButton* modeButton(SecMode mode) const;
    QToolButton* btCalc() const { return m_btCalc; }
    // Where the marker read-out goes.
    QWidget* readoutHolder() const { return m_readoutHolder; }

    void readState(const IniFile& store, const char* section);
    void writeState(IniFile& store, const char* section) const;

signals:
    // Any control changed (after the panel's own reactions).
    void changed();
    void modeToggled(SecMode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* buildIgnitionGroup();
    QGroupBox* buildConnectionGroup();
    void fillChannelList(int list);
    void orderEdited();
    void update();
    void setRedFrame(QWidget* w, bool red);
    void setPolarity(int slot, bool positive);

    QComboBox* m_cbIgnitionType = nullptr;
    QComboBox* m_cbCylinderOrder = nullptr;
    QSpinBox* m_seAparkAngle = nullptr;
    std::array<QLabel*, kMaxCylinders> m_polarity{};
    std::array<bool, kMaxCylinders> m_positive{};
    std::array<QLabel*, 3> m_lbCh{};
    std::array<QComboBox*, 3> m_cbCh{};
    QLabel* m_lbCylinderTrigger = nullptr;
    QSpinBox* m_seCylinderTrigger = nullptr;
    QButtonGroup* m_modes = nullptr;
    QToolButton* m_btCalc = nullptr;
    QWidget* m_readoutHolder = nullptr;

    std::array<SecChannelEntry, 9> m_channels{};
    std::vector<int> m_validOrder{1, 3, 4, 2};
    bool m_orderValid = true;
    bool m_updating = false;
};

} // namespace rizud
