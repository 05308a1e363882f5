/*
 * Builds the time base group: three mode buttons, a rate knob, length and pre-trigger edits with
 * labels for their durations, and a scheme picture. User actions go straight to the model through
 * setMode, setRate, typeLength or typePreTrigger, and stepLength or stepPreTrigger. The model's
 * time base, mode and trigger signals redraw everything through UpdateTimeBase, so the widgets
 * show the model's values instead of keeping their own. Arrow and page keys in the edits step the
 * model through the event filter rather than editing text. When the model locks its modes,
 * setModesEnabled freezes the buttons.
 */
#include "osc/time_base_panel.h"

#include "base/unit_texts.h"
#include "controls/knob.h"
#include "numbers/eng_format.h"
#include "osc/osc_model.h"
#include "osc/osc_texts.h"
#include "osc/time_scheme.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

namespace rizud {

namespace {

using osc_text::qt;

// %1 takes the text colour; the grey frame is the normal look and the red one marks a refused
// value.
const char* const kGreyFrame = "QLineEdit { border: 1px solid #9f9f9f; color: %1; }";
const char* const kRedFrame = "QLineEdit { border: 1px solid #ff0000; color: %1; }";

QString grouped(int64_t v)
{
    // Uses the locale's group separators, e.g. 2000000 becomes "2,000,000" in an English locale.
    return QLocale().toString(qlonglong(v));
}

// A duration with its decimal prefix, "10 мс".
QString duration(double seconds)
{
    // The locale's decimal point is passed in so the number reads as the rest of the panel; spaces
    // are trimmed before the unit is appended.
    const std::string decimal = QLocale().decimalPoint().toStdString();
    return QString::fromStdString(FormatEngValue(seconds, 0, -3, 1e-12, " ", nullptr, decimal))
               .trimmed() +
           qt(unit_text::Second);
}

} // namespace

TimeBasePanel::TimeBasePanel(OscModel& model, QWidget* parent)
    : QGroupBox(qt(osc_text::TimeBaseGroup), parent), m_model(model)
{
    setObjectName(QStringLiteral("gbTimeBase"));
    auto* grid = new QGridLayout(this);
    auto* group = new QButtonGroup(this);
    auto* modes = new QHBoxLayout;
    const char* names[] = {"btOsc", "btFrame", "btRec"};
    const char* hints[] = {osc_text::ModeOsc, osc_text::ModeFrame, osc_text::ModeRec};
    const char* captions[] = {osc_text::ModeOscCaption, osc_text::ModeFrameCaption,
                              osc_text::ModeRecCaption};
    // Each button's group id is its index, so idClicked casts the id straight to TMetMode and
    // UpdateTimeBase indexes m_modes by mode; the three arrays follow that same order.
    for (int m = 0; m < 3; ++m) {
        m_modes[m] = new QToolButton(this);
        m_modes[m]->setObjectName(QString::fromLatin1(names[m]));
        m_modes[m]->setText(qt(captions[m]));
        m_modes[m]->setToolTip(qt(hints[m]));
        m_modes[m]->setCheckable(true);
        group->addButton(m_modes[m], m);
        modes->addWidget(m_modes[m]);
    }
    // A row of their own: the fields below change their columns with the trigger, and the
    // buttons must not move under the pointer.
    grid->addLayout(modes, 0, 0, 1, 3);
    connect(group, &QButtonGroup::idClicked, this,
            [this](int id) { m_model.setMode(TMetMode(id)); });

    m_knFrec = new TKnob(this);
    m_knFrec->setObjectName(QStringLiteral("knFrec"));
    m_knFrec->SetSeriesStep(ssAuto);
    m_knFrec->SetSeriesValueDown(10);
    // The knob runs from 10 to 2000000 Hz; SetSeriesEnableMax later narrows what it allows to the
    // model's maxRate.
    m_knFrec->SetSeriesValueUp(2000000);
    m_knFrec->SetSeriesSign(ssNatural);
    m_knFrec->SetSeriesDimension(unit_text::Hertz);
    m_knFrec->SetHintMain(osc_text::RateHint);
    // The knob only reports; the model's timeBaseChanged signal then redraws the panel.
    connect(m_knFrec, &TKnob::valueChanged, this, [this](double v) { m_model.setRate(v); });
    grid->addWidget(m_knFrec, 1, 0, 1, 3);

    m_lbPreTrigger = new QLabel(this);
    m_edPreTrigger = new QLineEdit(this);
    m_edPreTrigger->setObjectName(QStringLiteral("sePreTriggerSmpl"));
    m_lbPreTriggerTime = new QLabel(this);
    m_lbPreTriggerTime->setObjectName(QStringLiteral("lbPreTriggerSmpl"));
    m_lbPreTriggerTime->setToolTip(qt(osc_text::PreTriggerLabelHint));
    m_edLength = new QLineEdit(this);
    m_edLength->setObjectName(QStringLiteral("edRecordSmpl"));
    m_lbLengthTime = new QLabel(this);
    m_lbLengthTime->setObjectName(QStringLiteral("lbRecordSmpl"));
    for (QLineEdit* e : {m_edPreTrigger, m_edLength}) {
        // The filter catches the stepping keys before the line edit sees them.
        e->installEventFilter(this);
        e->setStyleSheet(QString::fromLatin1(kGreyFrame).arg(QStringLiteral("black")));
        // editingFinished fires on Enter or when focus leaves the edit, and both hand the text to
        // the model.
        connect(e, &QLineEdit::editingFinished, this, [this, e] { typed(e); });
    }
    grid->addWidget(m_edPreTrigger, 2, 0);
    grid->addWidget(m_lbPreTriggerTime, 3, 0);
    grid->addWidget(m_edLength, 2, 1, 1, 2);
    grid->addWidget(m_lbLengthTime, 3, 1, 1, 2);
    m_imScheme = new QLabel(this);
    m_imScheme->setObjectName(QStringLiteral("imSchemTime"));
    m_imScheme->setAlignment(Qt::AlignCenter);
    m_imScheme->setMinimumSize(kTimeSchemeWidth, kTimeSchemeHeight);
    grid->addWidget(m_imScheme, 4, 0, 1, 3);

    connect(&m_model, &OscModel::timeBaseChanged, this, &TimeBasePanel::UpdateTimeBase);
    connect(&m_model, &OscModel::modeChanged, this, &TimeBasePanel::UpdateTimeBase);
    connect(&m_model, &OscModel::triggerChanged, this, &TimeBasePanel::UpdateTimeBase);
    connect(&m_model, &OscModel::modesLockedChanged, this,
            [this](bool locked) { setModesEnabled(!locked); });
    UpdateTimeBase();
}

void TimeBasePanel::setModesEnabled(bool enabled)
{
    // The current mode stays lit but, like the others, takes no clicks.
    for (QToolButton* b : m_modes) {
        // Unlocked, all buttons are enabled and clickable; locked, only the checked one stays
        // enabled so it stays lit, and none take mouse clicks.
        b->setEnabled(enabled || b->isChecked());
        b->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    }
}

void TimeBasePanel::typed(QLineEdit* edit)
{
    // The model returns the value it accepted, and the edit then shows that value in place of what
    // was typed.
    const CheckedValue v = edit == m_edLength ? m_model.typeLength(edit->text())
                                              : m_model.typePreTrigger(edit->text());
    const bool refused = edit == m_edLength ? m_model.lengthRefused() : m_model.preTriggerRefused();
    // The length field is maroon in mmRec and red otherwise; the pre-trigger field is black. The
    // frame turns red when the model refused the entry.
    const QString colour = edit == m_edLength && m_model.mode() == mmRec ? QStringLiteral("maroon")
                           : edit == m_edLength                          ? QStringLiteral("red")
                                                                         : QStringLiteral("black");
    edit->setStyleSheet(QString::fromLatin1(refused ? kRedFrame : kGreyFrame).arg(colour));
    edit->setText(QString::number(v.value));
}

bool TimeBasePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_edLength || watched == m_edPreTrigger)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Up and Down step by 1, Page Up and Page Down by 10; any other key passes on.
        const int steps = key == Qt::Key_Up         ? 1
                          : key == Qt::Key_Down     ? -1
                          : key == Qt::Key_PageUp   ? 10
                          : key == Qt::Key_PageDown ? -10
                                                    : 0;
        if (steps != 0) {
            if (watched == m_edLength)
                m_model.stepLength(steps);
            else
                m_model.stepPreTrigger(steps);
            // Consuming the key keeps the line edit from acting on it as well.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void TimeBasePanel::UpdateTimeBase()
{
    const TMetMode mode = m_model.mode();
    // The group is exclusive by default in Qt, so checking the mode's button unchecks the other
    // two.
    m_modes[mode]->setChecked(true);
    m_knFrec->SetSeriesEnableMax(m_model.maxRate());
    // The knob is set only when its value differs from the model's rate.
    if (m_knFrec->SeriesValue() != m_model.rate())
        m_knFrec->SetSeriesValueNow(m_model.rate());
    const TimeBaseLimits l = m_model.limits();
    const double period = quantisedPeriod(m_model.rate());
    // A field with focus keeps the text being typed; typed() writes the accepted value when
    // editing finishes.
    if (!m_edLength->hasFocus())
        m_edLength->setText(QString::number(m_model.length()));
    if (!m_edPreTrigger->hasFocus())
        m_edPreTrigger->setText(QString::number(m_model.preTrigger()));
    const bool rec = mode == mmRec;
    m_edLength->setToolTip(qt(rec ? osc_text::WindowHint : osc_text::LengthHint)
                               .arg(grouped(l.length.min), grouped(l.length.max)));
    m_edPreTrigger->setToolTip(
        qt(osc_text::PreTriggerHint).arg(grouped(l.preTrigger.min), grouped(l.preTrigger.max)));
    m_lbLengthTime->setToolTip(qt(rec ? osc_text::WindowLabelHint : osc_text::LengthLabelHint));
    // Durations are sample counts times the period quantisedPeriod gives for the rate, e.g. 1000
    // samples at a 1e-5 s period give 0.01 s.
    m_lbLengthTime->setText(duration(double(m_model.length()) * period));
    m_lbPreTriggerTime->setText(duration(double(m_model.preTrigger()) * period));
    // Without a trigger nothing precedes time zero: the pre-trigger field waits for one.
    const auto trigger = m_model.TriggerParams();
    const bool triggered = trigger.type != AdcTrigger::None;
    // The pre-trigger field and its duration are shown only while a trigger type is set.
    m_edPreTrigger->setVisible(triggered);
    m_lbPreTriggerTime->setVisible(triggered);
    TimeScheme scheme;
    scheme.recorder = rec;
    scheme.trigger = triggered;
    scheme.logic = trigger.type == AdcTrigger::Logic;
    scheme.difference = trigger.type == AdcTrigger::Differential;
    // The picture shows the edge the user chose, not the one a reversing sensor makes of it.
    scheme.falling = !m_model.triggerRising();
    const QString name = scheme.name();
    // The pixmap is loaded only when the scheme's name changes, not on each redraw.
    if (name != m_scheme) {
        m_scheme = name;
        m_imScheme->setPixmap(timeSchemePixmap(m_scheme));
    }
}

} // namespace rizud
