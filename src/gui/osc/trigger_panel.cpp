/*
 * Builds the trigger group and keeps it in step with OscModel. Every button, menu item and the
 * spin box writes straight to the model. The model's triggerChanged and channelChanged signals run
 * UpdateTrigger, which rebuilds the menu items, the source button's text, tooltip, popup mode and
 * colour, the enabled and checked state of the edge and type buttons, and the spin box's limits. A
 * wheel turn over the focused source button reaches stepSource through the event filter.
 * setTriggerLate only recolours the button through paintButton, and UpdateTrigger clears the late
 * state whenever the trigger is off.
 */
#include "osc/trigger_panel.h"

#include "acquisition/time_base.h"
#include "osc/osc_model.h"
#include "osc/osc_texts.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace rizud {

namespace {

using osc_text::qt;

// Auto-exclusive buttons exclude each other only among siblings with the same parent widget, so
// which buttons form a pair depends on the parent they end up with.
QToolButton* radioButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setCheckable(true);
    b->setAutoExclusive(true);
    return b;
}

} // namespace

TriggerPanel::TriggerPanel(OscModel& model, QWidget* parent)
    : QGroupBox(qt(osc_text::TriggerGroup), parent), m_model(model)
{
    setObjectName(QStringLiteral("gbTrigger"));
    m_btTrigger = new QToolButton(this);
    m_btTrigger->setObjectName(QStringLiteral("btTrigger"));
    m_btTrigger->setCheckable(true);
    m_btTrigger->setMinimumWidth(120);
    m_pmTrigger = new QMenu(m_btTrigger);
    m_pmTrigger->setObjectName(QStringLiteral("pmTrigger"));
    QAction* off = m_pmTrigger->addAction(qt(osc_text::TriggerOff));
    // Only switches the trigger off; the chosen source stays, so the button still shows that
    // source's caption.
    connect(off, &QAction::triggered, this, [this] { m_model.setTriggerOn(false); });
    m_pmTrigger->addSeparator();
    for (int slot = 0; slot <= kLogicInput; ++slot) {
        // Each item starts without text; UpdateTrigger fills in the channel caption and hides
        // items for channels that are off.
        m_items[slot] = m_pmTrigger->addAction(QString());
        m_items[slot]->setObjectName(QStringLiteral("miTriggerSource%1").arg(slot));
        m_items[slot]->setCheckable(true);
        connect(m_items[slot], &QAction::triggered, this,
                [this, slot] { m_model.setTriggerSource(slot); });
    }
    m_btTrigger->setMenu(m_pmTrigger);
    connect(m_btTrigger, &QToolButton::clicked, this, &TriggerPanel::buttonClicked);
    m_btTrigger->setFocusPolicy(Qt::StrongFocus);
    // The filter lets a wheel turn over the button change the source instead of reaching the
    // button.
    m_btTrigger->installEventFilter(this);

    m_btRising = radioButton(this, "btTriggerEdgeRising", QStringLiteral("↗"));
    m_btFalling = radioButton(this, "btTriggerEdgeFalling", QStringLiteral("↘"));
    m_btAbs = radioButton(this, "btTriggerTypeAbs", QStringLiteral("="));
    m_btDif = radioButton(this, "btTriggerTypeDif", QStringLiteral("Δ"));
    // The edges and the types are two separate radio pairs.
    auto* edges = new QWidget(this);
    auto* types = new QWidget(this);
    // All four were made as children of the panel, which would make them one exclusive group of
    // four. Moving each pair under its own widget lets one edge and one type be checked at the
    // same time.
    m_btRising->setParent(edges);
    m_btFalling->setParent(edges);
    m_btAbs->setParent(types);
    m_btDif->setParent(types);
    auto* edgeRow = new QHBoxLayout(edges);
    edgeRow->setContentsMargins(0, 0, 0, 0);
    edgeRow->addWidget(m_btRising);
    edgeRow->addWidget(m_btFalling);
    auto* typeRow = new QHBoxLayout(types);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->addWidget(m_btAbs);
    typeRow->addWidget(m_btDif);
    connect(m_btRising, &QToolButton::clicked, this, [this] { m_model.setTriggerRising(true); });
    connect(m_btFalling, &QToolButton::clicked, this, [this] { m_model.setTriggerRising(false); });
    connect(m_btAbs, &QToolButton::clicked, this,
            [this] { m_model.setTriggerDifferential(false); });
    connect(m_btDif, &QToolButton::clicked, this, [this] { m_model.setTriggerDifferential(true); });

    m_seTriggerLevel = new QDoubleSpinBox(this);
    m_seTriggerLevel->setObjectName(QStringLiteral("seTriggerLevel"));
    // Without keyboard tracking, valueChanged fires when typing is committed or the arrows are
    // used, not on each keystroke, so a half-typed number never reaches the model.
    m_seTriggerLevel->setKeyboardTracking(false);
    connect(m_seTriggerLevel, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { m_model.setTriggerDifLevel(v); });
    m_imTriggerLevel = new QLabel(this);
    m_imTriggerLevel->setObjectName(QStringLiteral("imTriggerLevel"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(m_btTrigger, 0, 0, 1, 2);
    grid->addWidget(edges, 1, 0);
    grid->addWidget(types, 1, 1);
    grid->addWidget(m_imTriggerLevel, 2, 0);
    grid->addWidget(m_seTriggerLevel, 2, 1);

    connect(&m_model, &OscModel::triggerChanged, this, &TriggerPanel::UpdateTrigger);
    connect(&m_model, &OscModel::channelChanged, this, &TriggerPanel::UpdateTrigger);
    // Fills the menu texts, button state and spin box limits once, before any model signal
    // arrives.
    UpdateTrigger();
}

bool TriggerPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only a focused button takes the wheel. The event is consumed even when the vertical delta is
    // zero, so the button itself never sees it.
    if (watched == m_btTrigger && event->type() == QEvent::Wheel && m_btTrigger->hasFocus()) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta != 0)
            stepSource(delta < 0 ? 1 : -1);
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

void TriggerPanel::stepSource(int steps)
{
    const int sources = kLogicInput + 1;
    const int current = m_model.triggerSource();
    // From no source the first step down lands on the first channel that is on.
    int slot = current == kNoTriggerChannel ? (steps > 0 ? -1 : sources) : current;
    for (int i = 0; i < sources; ++i) {
        slot += steps > 0 ? 1 : -1;
        if (slot < 0 || slot >= sources)
            return;
        if (m_model.channel(slot).on) {
            m_model.setTriggerSource(slot);
            return;
        }
    }
}

void TriggerPanel::buttonClicked()
{
    // Without a source the whole button opens the menu; with one it switches the trigger.
    m_model.setTriggerOn(!m_model.triggerOn());
    // Refreshes the button's checked state, tooltip and colour from the model right after the
    // toggle.
    UpdateTrigger();
}

void TriggerPanel::setTriggerLate(bool late)
{
    // An unchanged flag skips the restyle.
    if (late == m_late)
        return;
    m_late = late;
    paintButton();
}

// Chooses one of three styles: grey bold without a source; green bold on a light green background
// while on, with a red background while late; plain dark grey while off. The late flag therefore
// shows only while the trigger is on.
void TriggerPanel::paintButton()
{
    const uint8_t source = m_model.triggerSource();
    const bool on = m_model.triggerOn();
    QString css;
    if (source == kNoTriggerChannel)
        css = QStringLiteral("QToolButton { color: #505050; font-weight: bold; }");
    else if (on)
        css = QStringLiteral("QToolButton { color: #007000; font-weight: bold; "
                             "background: %1; }")
                  .arg(m_late ? QStringLiteral("#ff0000") : QStringLiteral("#c2e7ce"));
    else
        css = QStringLiteral("QToolButton { color: #404040; }");
    m_btTrigger->setStyleSheet(css);
}

void TriggerPanel::UpdateTrigger()
{
    const uint8_t source = m_model.triggerSource();
    const bool on = m_model.triggerOn();
    for (int slot = 0; slot <= kLogicInput; ++slot) {
        const OscChannel& c = m_model.channel(slot);
        QAction* item = m_items[slot];
        item->setText(c.caption);
        item->setVisible(c.on);
        item->setChecked(slot == source);
        // A caption that already contains the channel word gets the other hint text, with the
        // caption filled into either.
        const bool named = c.caption.contains(qt(osc_text::ChannelWord), Qt::CaseSensitive);
        item->setStatusTip(
            qt(named ? osc_text::TriggerItemHintNamed : osc_text::TriggerItemHint).arg(c.caption));
    }
    {
        // Blocks the button's signals so that setting its checked state from the model notifies no
        // listener.
        const QSignalBlocker block(m_btTrigger);
        m_btTrigger->setChecked(on);
    }
    if (source == kNoTriggerChannel) {
        m_btTrigger->setText(qt(osc_text::TriggerNone));
        m_btTrigger->setToolTip(qt(osc_text::TriggerNoneHint));
        // Without a source, the whole button pops the menu up at once. With a source, the menu
        // sits behind a separate arrow and a click on the button itself toggles the trigger.
        m_btTrigger->setPopupMode(QToolButton::InstantPopup);
    } else {
        m_btTrigger->setText(m_model.channel(source).caption);
        m_btTrigger->setToolTip(qt(on ? osc_text::TriggerOnHint : osc_text::TriggerOffHint));
        m_btTrigger->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // Clearing the late flag here means that switching the trigger back on starts with the normal
    // green background.
    if (!on)
        m_late = false;
    paintButton();

    // The edges apply to any source while the trigger is on; abs/dif apply only to a source below
    // kLogicInput.
    const bool analog = on && source < kLogicInput;
    const bool rising = m_model.triggerRising();
    const bool dif = m_model.triggerDifferential();
    m_btRising->setEnabled(on);
    m_btFalling->setEnabled(on);
    m_btAbs->setEnabled(analog);
    m_btDif->setEnabled(analog);
    (rising ? m_btRising : m_btFalling)->setChecked(true);
    (dif ? m_btDif : m_btAbs)->setChecked(true);
    const bool difActive = analog && dif;
    m_seTriggerLevel->setEnabled(difActive);
    if (source < kLogicInput) {
        // The difference is limited to a thousandth of the axis span up to the whole span.
        const AxisSpan axis = m_model.knobAxisSpan(source);
        const double span = std::fabs(axis.maximum - axis.minimum);
        const double step = SpinStepFor(m_model.triggerDifLevel(), span);
        {
            const QSignalBlocker block(m_seTriggerLevel);
            m_seTriggerLevel->setDecimals(spinDecimalsFor(step));
            // Example: an axis from -5 to 5 gives span 10 and a range of 0.01 to 10; the decimals
            // follow from the step.
            m_seTriggerLevel->setRange(span / 1000, span);
            m_seTriggerLevel->setSingleStep(step);
            // Signals stay blocked while the range and value change, so the spin box does not
            // write to the model mid-update; setValue clamps the value into the new range.
            m_seTriggerLevel->setValue(m_model.triggerDifLevel());
        }
        // A level outside the new limits is taken as clamped.
        m_model.setTriggerDifLevel(m_seTriggerLevel->value());
    }
    // Example: a rising edge with an active difference gives TRIGGER_LEVEL_DIF_RISING_ENA. Only
    // the label's tooltip shows this name, and levelPictureName returns it.
    m_levelPicture = QStringLiteral("TRIGGER_LEVEL_DIF") +
                     (rising ? QStringLiteral("_RISING") : QStringLiteral("_FALLING")) +
                     (difActive ? QStringLiteral("_ENA") : QStringLiteral("_DIS"));
    m_imTriggerLevel->setToolTip(m_levelPicture);
}

} // namespace rizud
