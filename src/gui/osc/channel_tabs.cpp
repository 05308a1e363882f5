/*
 * Builds one tab page per oscilloscope slot with a caption edit, an on/off button, invert and
 * calculation buttons on non-logic slots, a range knob and a sensor button, plus a threshold spin
 * box on the logic tab. User edits go straight to OscModel or to the catalog selections. Model
 * signals call refresh, which redraws a slot from the model and the selected catalog record. The
 * knob's series is built from the channel's span by applySensorToKnob, and refresh rebuilds it
 * only when that span or the knob value no longer matches what m_applied and the knob hold.
 * Locking the model's modes makes the on/off buttons ignore the mouse.
 */
#include "osc/channel_tabs.h"

#include "base/unit_texts.h"
#include "controls/knob.h"
#include "controls/sensor_button.h"
#include "osc/osc_catalogs.h"
#include "osc/osc_model.h"
#include "osc/osc_texts.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

using osc_text::qt;

// Analog slots are captioned from 1, so slot 0 reads "1"; the logic and reference slots get their
// own texts.
QString tabCaption(int slot)
{
    if (slot == kLogicInput)
        return qt(osc_text::LogicTab);
    if (slot == kEtalonSlot)
        return qt(osc_text::EtalonTab);
    return QString::number(slot + 1);
}

// Ctrl and Alt digits of a slot: 1..8, 9 the logic tab, 0 the reference.
int slotDigit(int slot)
{
    return slot == kEtalonSlot ? 0 : slot + 1;
}

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(false);
    return b;
}

// Half the distance from value to its neighbour in the knob's series.
double halfStepAt(const TKnob& knob)
{
    // The neighbour is the next series value, or the previous one when the knob sits on the last;
    // values 1, 2, 5 at index 2 give |2−5|/2 = 1.5. A negative index or a series of fewer than two
    // values gives 0.
    const TSeriesValues& values = knob.SeriesValues();
    const int i = knob.SeriesIndex();
    if (i < 0 || values.size() < 2)
        return 0;
    const size_t j = size_t(i) + 1 < values.size() ? size_t(i) + 1 : size_t(i) - 1;
    return std::fabs(values[j].value - values[size_t(i)].value) / 2;
}

} // namespace

ChannelTabs::ChannelTabs(OscModel& model, OscCatalogs& catalogs, QWidget* parent)
    : QTabWidget(parent), m_model(model), m_catalogs(catalogs)
{
    setObjectName(QStringLiteral("pcChannels"));
    // All pages are built before any refresh, because refresh enables the on/off buttons of every
    // analog slot and so needs all of them to exist.
    for (int slot = 0; slot < kOscSlots; ++slot)
        addTab(makeSlot(slot), tabCaption(slot));
    for (int slot = 0; slot < kOscSlots; ++slot) {
        // The knob is set up before refresh so that m_applied already holds the span refresh
        // compares against.
        applySensorToKnob(slot);
        refresh(slot);
    }
    connect(&m_model, &OscModel::channelChanged, this, &ChannelTabs::refresh);
    // Whether a recording is shown changes every slot's on/off tooltip, so every slot redraws.
    connect(&m_model, &OscModel::recordingShownChanged, this, [this] {
        for (int slot = 0; slot < kOscSlots; ++slot)
            refresh(slot);
    });
    connect(&m_model, &OscModel::modesLockedChanged, this, &ChannelTabs::lockChannels);
}

QWidget* ChannelTabs::makeSlot(int slot)
{
    auto* page = new QWidget(this);
    Slot& s = m_slots[size_t(slot)];
    // Analog slots use their zero-based index here, so the first tab's widget names end in Ch0
    // while its caption reads 1.
    const QString n = slot == kLogicInput   ? QStringLiteral("Lh0")
                      : slot == kEtalonSlot ? QStringLiteral("Etalon")
                                            : QStringLiteral("Ch%1").arg(slot);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);

    s.caption = new QLineEdit(page);
    s.caption->setObjectName(QStringLiteral("edCaption") + n);
    s.caption->setToolTip(slot == kLogicInput   ? qt(osc_text::CaptionHintLogic)
                          : slot == kEtalonSlot ? qt(osc_text::CaptionHintEtalon)
                                                : qt(osc_text::CaptionHintAnalog).arg(slot + 1));
    // The caption goes to the model only when editing finishes, not on each keystroke.
    connect(s.caption, &QLineEdit::editingFinished, this,
            [this, slot] { m_model.setCaption(slot, m_slots[size_t(slot)].caption->text()); });
    grid->addWidget(s.caption, 0, 0, 1, 4);

    s.onOff = toolButton(page, QStringLiteral("btOnOff") + n, qt(osc_text::OnOff));
    s.onOff->setCheckable(true);
    // The click has already toggled the button, so when the model refuses the switch, refresh sets
    // it back to the model's state.
    connect(s.onOff, &QToolButton::clicked, this, [this, slot](bool on) {
        if (!m_model.setChannelOn(slot, on))
            refresh(slot);
    });
    grid->addWidget(s.onOff, 1, 0);
    // The logic slot gets no invert or calculation button, so their Slot pointers stay null and
    // refresh checks invert before use.
    if (slot != kLogicInput) {
        s.invert = toolButton(page, QStringLiteral("btInverse") + n, QStringLiteral("±"));
        s.invert->setCheckable(true);
        s.invert->setToolTip(qt(osc_text::InvertHint));
        connect(s.invert, &QToolButton::clicked, this,
                [this, slot](bool down) { m_model.setInverted(slot, down); });
        grid->addWidget(s.invert, 2, 0);
        // Channel calculations are not built yet; the button shows where they will live.
        s.calc = toolButton(page, QStringLiteral("btCalc") + n, QStringLiteral("f(x)"));
        s.calc->setToolTip(qt(osc_text::CalcHint));
        s.calc->setEnabled(false);
        grid->addWidget(s.calc, 3, 0);
    }

    s.knob = new TKnob(page);
    s.knob->setObjectName(QStringLiteral("knRange") + n);
    s.knob->SetHintMain(slot == kLogicInput   ? osc_text::KnobHintLogic
                        : slot == kEtalonSlot ? osc_text::KnobHintEtalon
                                              : osc_text::KnobHintAnalog);
    // Each knob change sends the new value together with half the distance to a neighbouring
    // series value at the knob's current index.
    connect(s.knob, &TKnob::valueChanged, this, [this, slot](double value) {
        m_model.setKnob(slot, value, halfStepAt(*m_slots[size_t(slot)].knob));
    });
    grid->addWidget(s.knob, 1, 1, 3, 3);

    s.sensor = new TSensorButton(page);
    s.sensor->setObjectName(slot == kLogicInput ? QStringLiteral("siSlogicLh0")
                                                : QStringLiteral("siSensor") + n);
    s.sensor->setToolTip(qt(osc_text::SensorHint));
    s.sensor->setMinimumSize(150, 28);
    // The menu is parented to the sensor button, so the button owns it.
    s.sensor->SetArrowMenu(new QMenu(s.sensor));
    // The menu is built from the catalog as it is when the arrow is pressed.
    connect(s.sensor, &TSensorButton::arrowClicked, this, [this, slot] { buildSensorMenu(slot); });
    grid->addWidget(s.sensor, 4, 0, 1, 4);

    if (slot == kLogicInput) {
        auto* label = new QLabel(qt(osc_text::Threshold), page);
        m_threshold = new QDoubleSpinBox(page);
        m_threshold->setObjectName(QStringLiteral("seLhThreshold"));
        m_threshold->setToolTip(qt(osc_text::ThresholdHint));
        label->setToolTip(m_threshold->toolTip());
        // The slot is refreshed after the value is sent, so the spin box shows the threshold the
        // model kept.
        connect(m_threshold, &QDoubleSpinBox::editingFinished, this, [this] {
            m_model.setLogicThreshold(m_threshold->value());
            refresh(kLogicInput);
        });
        grid->addWidget(label, 5, 0, 1, 2);
        grid->addWidget(m_threshold, 5, 2, 1, 2);
    }
    if (slot == kEtalonSlot) {
        auto* open = toolButton(page, QStringLiteral("btOpenEtalon"), QStringLiteral("…"));
        open->setToolTip(qt(osc_text::OpenEtalon));
        open->setEnabled(false);
        grid->addWidget(open, 5, 0);
    }
    // The stretch in the row below the last widgets keeps them at the top of the page.
    grid->setRowStretch(6, 1);
    return page;
}

// The menu is cleared and refilled on every arrow press. The logic slot gets a flat list of
// visible logic records; analog slots get one submenu per visible category, holding only its
// visible sensors.
void ChannelTabs::buildSensorMenu(int slot)
{
    QMenu* menu = m_slots[size_t(slot)].sensor->ArrowMenu();
    menu->clear();
    if (slot == kLogicInput) {
        for (const TSlogicData& item : m_catalogs.slogics().data()) {
            if (!item.Visible)
                continue;
            // The record is captured by value, so the action selects the entry as it was when the
            // menu was built.
            menu->addAction(QString::fromStdString(item.Name), this,
                            [this, item] { m_catalogs.slogic().selectRecord(item); });
        }
        return;
    }
    for (const TCategoryData& category : m_catalogs.sensors().data()) {
        if (!category.Visible)
            continue;
        QMenu* sub = menu->addMenu(QString::fromStdString(category.Name));
        for (const TSensorData& sensor : category.Sensors)
            if (sensor.Visible)
                sub->addAction(QString::fromStdString(sensor.Name), this, [this, slot, sensor] {
                    m_catalogs.sensor(slot).selectRecord(sensor);
                });
    }
}

void ChannelTabs::applySensorToKnob(int slot)
{
    TKnob* knob = m_slots[size_t(slot)].knob;
    const OscChannel& c = m_model.channel(slot);
    // The logic input's knob always runs from 1 to 1000 volts with natural sign, whatever the
    // channel's span says.
    if (slot == kLogicInput) {
        knob->SetSeriesStep(ssAuto);
        knob->SetSeriesValueDown(1);
        knob->SetSeriesValueUp(1000);
        knob->SetSeriesSign(ssNatural);
        knob->SetSeriesDimension(unit_text::Volt);
    } else {
        const ChannelSpan& span = c.span;
        knob->SetSeriesStep(span.knobStep == kKnobStepFine ? ssBase1p5 : ssAuto);
        knob->SetSeriesValueDown(span.knobDown);
        knob->SetSeriesValueUp(span.knobUp);
        // Untitled spans use natural sign and two-sided spans real sign; one-sided spans are
        // negative when sign is below 0 and positive otherwise, including sign 0.
        knob->SetSeriesSign(span.untitled    ? ssNatural
                            : !span.oneSided ? ssReal
                            : span.sign < 0  ? ssNegative
                                             : ssPositive);
        knob->SetSeriesDimension(span.dimension);
        knob->SetBaseExp(span.exponent);
    }
    // The span used is remembered for refresh to compare against, and the value is set last, after
    // the series it has to fit.
    m_applied[size_t(slot)] = c.span;
    knob->SetSeriesValueNow(c.knob);
}

void ChannelTabs::refresh(int slot)
{
    const OscChannel& c = m_model.channel(slot);
    Slot& s = m_slots[size_t(slot)];
    // A caption the user is typing is not overwritten by the model's echo of it.
    if (!s.caption->hasFocus())
        s.caption->setText(c.caption);
    s.onOff->setChecked(c.on);
    const int digit = slotDigit(slot);
    s.onOff->setToolTip(m_model.recordingShown()
                            ? (slot == kEtalonSlot ? qt(osc_text::ShowEtalonHint)
                                                   : qt(osc_text::ShowHint).arg(digit))
                            : qt(osc_text::OnOffHint).arg(digit));
    if (s.invert)
        s.invert->setChecked(c.inverted);
    // The only analog channel still on keeps its button down and disabled.
    for (int ch = 0; ch < kAnalogChannels; ++ch)
        m_slots[size_t(ch)].onOff->setEnabled(m_model.canSwitch(ch, false));
    if (slot == kLogicInput) {
        const TSlogicData& item = m_catalogs.slogic().record();
        s.sensor->SetCaption(QString::fromStdString(item.Name));
        // The catalog's image bytes are decoded as BMP.
        s.sensor->SetImage(QImage::fromData(item.Image.data(), int(item.Image.size()), "BMP"));
        // The threshold range is symmetric around zero with the knob's magnitude: a knob value of
        // −5 gives −5..5.
        const double range = std::fabs(c.knob);
        m_threshold->setRange(-range, range);
        m_threshold->setValue(m_model.logicThreshold());
    } else {
        const TSensorData& sensor = m_catalogs.sensor(slot).record();
        s.sensor->SetCaption(QString::fromStdString(sensor.Name));
        s.sensor->SetImage(QImage::fromData(sensor.Image.data(), int(sensor.Image.size()), "BMP"));
    }
    const ChannelSpan& a = m_applied[size_t(slot)];
    // The knob is rebuilt when one of these five span fields differs from the applied ones, or
    // when its value is off from the model's by more than 1e-12 relative, with an absolute floor
    // below magnitude 1: with a knob value of 1000, a gap above 1e-9 triggers it.
    const bool spanChanged = a.knobUp != c.span.knobUp || a.knobDown != c.span.knobDown ||
                             a.knobStep != c.span.knobStep || a.sign != c.span.sign ||
                             a.dimension != c.span.dimension;
    if (spanChanged ||
        std::fabs(s.knob->SeriesValue() - c.knob) > 1e-12 * std::max(1.0, std::fabs(c.knob)))
        applySensorToKnob(slot);
    refreshTabHint(slot);
}

void ChannelTabs::refreshTabHint(int slot)
{
    const QString caption = m_model.channel(slot).caption;
    // A caption containing the channel word, in any case, selects the named form of the hint.
    const bool named = caption.contains(qt(osc_text::ChannelWord), Qt::CaseInsensitive);
    // Both values go in at once: a caption's own "%1" must stay text.
    setTabToolTip(slot, qt(named ? osc_text::TabHintNamed : osc_text::TabHint)
                            .arg(caption, QString::number(slotDigit(slot))));
}

void ChannelTabs::selectSlot(int slot)
{
    // Slots outside 0..kOscSlots−1 are ignored.
    if (slot >= 0 && slot < kOscSlots)
        setCurrentIndex(slot);
}

void ChannelTabs::toggleSlot(int slot)
{
    // Here an out-of-range slot is clamped rather than ignored, so −1 acts on slot 0.
    QToolButton* b = m_slots[size_t(std::clamp(slot, 0, kOscSlots - 1))].onOff;
    // A disabled button, such as the last analog channel still on, is left alone; click() goes
    // through the same handler as a mouse click, model refusal included.
    if (b->isEnabled())
        b->click();
}

void ChannelTabs::lockChannels(bool locked)
{
    // A frame or recorder run keeps the channels it started with.
    for (Slot& s : m_slots)
        s.onOff->setAttribute(Qt::WA_TransparentForMouseEvents, locked);
}

} // namespace rizud
