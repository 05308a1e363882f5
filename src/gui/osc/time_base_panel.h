#pragma once
// The "Развертка" group: the three mode buttons, the sampling-rate knob, the record length
// and pre-trigger fields with their limits and the durations they give.

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QToolButton;

namespace rizud {

class OscModel;
class TKnob;

class TimeBasePanel : public QGroupBox {
    Q_OBJECT
public:
    TimeBasePanel(OscModel& model, QWidget* parent);

    // The scheme picture's name for the present settings.
    const QString& schemeName() const { return m_scheme; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateTimeBase();
    void typed(QLineEdit* edit);
    void setModesEnabled(bool enabled);

    OscModel& m_model;
    QToolButton* m_modes[3] = {};
    TKnob* m_knFrec = nullptr;
    QLineEdit* m_edLength = nullptr;
    QLineEdit* m_edPreTrigger = nullptr;
    QLabel* m_lbLength = nullptr;
    QLabel* m_lbPreTrigger = nullptr;
    QLabel* m_lbLengthTime = nullptr;
    QLabel* m_lbPreTriggerTime = nullptr;
    QLabel* m_imScheme = nullptr;
    QString m_scheme;
};

} // namespace rizud
