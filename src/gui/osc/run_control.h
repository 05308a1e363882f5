#pragma once
// The run controls of the oscilloscope panel: "Пуск" and "Однокр." and the recording's total
// time, drawn from the session's run state. Pressing a button asks the session.

#include <QGroupBox>
#include <QString>

class QLabel;
class QTimer;
class QToolButton;

namespace rizud {

class OscModel;
class OscSession;

// How long an acquisition waits for its trigger before the run controls say so; shorter
// waits, as between the frames of a steady signal, would only flicker.
inline constexpr int kWaitingTriggerDelayMs = 300;

class RunControl : public QGroupBox {
    Q_OBJECT
public:
    RunControl(OscSession& session, const OscModel& model, QWidget* parent);

    // The height the run time line adds once shown (it is hidden in the oscilloscope mode).
    int hiddenRunTimeHeight() const;

private:
    void buttonClicked(QToolButton* button, bool down);
    void updateRunControls();
    void showWaiting(bool waiting);

    OscSession& m_session;
    const OscModel& m_model;
    QToolButton* m_btRun = nullptr;
    QToolButton* m_btRunSingle = nullptr;
    QLabel* m_lbRunTime = nullptr;
    QLabel* m_lbWaiting = nullptr;
    QTimer* m_waitingDelay = nullptr;
};

// "[ 00:00:03:000 ]": hours, minutes, seconds and milliseconds of a recording.
QString runTimeText(double seconds);

} // namespace rizud
