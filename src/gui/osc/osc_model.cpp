/*
 * Holds the panel's acquisition settings: per-slot channel state, the mode, rate, length and
 * pre-trigger, the logic threshold and the trigger. Setters reject non-finite or out-of-range
 * input and clamp values to limits that depend on the mode, the count of analog channels on and
 * the length. Most setters emit only on a real change. Switching channels or modes clamps the time
 * base again and drops a trigger source that is no longer on. acquisitionParams gathers everything
 * for the instrument, with ranges from the knob spans and trigger levels converted to volts.
 */
#include "osc/osc_model.h"

#include "catalogs/sensor_scaling.h"
#include "device/command_encoding.h"
#include "osc/osc_texts.h"

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

bool isAnalog(int slot)
{
    return slot >= 0 && slot < kAnalogChannels;
}

} // namespace

OscModel::OscModel(QObject* parent) : QObject(parent)
{
    for (int slot = 0; slot < kOscSlots; ++slot) {
        OscChannel& c = m_channels[size_t(slot)];
        c.caption = defaultCaption(slot);
        // Each slot starts with the span of its default sensor.
        c.span = sensorChannelSpan(c.sensor);
    }
    // A fresh panel shows the first four inputs.
    for (int slot = 0; slot < 4; ++slot)
        m_channels[size_t(slot)].on = true;
    // The logic input's knob starts at 5; its absolute value bounds the logic threshold.
    m_channels[kLogicInput].knob = 5;
}

const OscChannel& OscModel::channel(int slot) const
{
    // A slot out of range reads the nearest end, so -1 gives slot 0.
    return m_channels[size_t(std::clamp(slot, 0, kOscSlots - 1))];
}

AxisSpan OscModel::knobAxisSpan(int slot) const
{
    // The logic axis shows the 0/1 states whatever its knob.
    if (slot == kLogicInput)
        return {-2, 3};
    const OscChannel& c = channel(slot);
    return rizud::knobAxisSpan(c.span, c.knob, c.knobHalfStep);
}

QString OscModel::defaultCaption(int slot) const
{
    if (slot == kLogicInput)
        return QString::fromUtf8(osc_text::LogicCaption);
    if (slot == kEtalonSlot)
        return QString::fromUtf8(osc_text::EtalonCaption);
    return QString::fromUtf8(osc_text::AnalogCaption).arg(slot + 1);
}

int OscModel::analogOn() const
{
    // Only the first kAnalogChannels slots are counted; the logic input and the reference are not.
    return int(std::count_if(m_channels.begin(), m_channels.begin() + kAnalogChannels,
                             [](const OscChannel& c) { return c.on; }));
}

bool OscModel::canSwitch(int slot, bool on) const
{
    if (slot < 0 || slot >= kOscSlots)
        return false;
    if (on || !isAnalog(slot))
        return true;
    // The only refusal is switching off the last analog channel that is on. With slots 0 and 2 on,
    // slot 2 may go off, and then slot 0 may not.
    return !(m_channels[size_t(slot)].on && analogOn() == 1);
}

bool OscModel::setChannelOn(int slot, bool on)
{
    if (!canSwitch(slot, on))
        return false;
    OscChannel& c = m_channels[size_t(slot)];
    // If the channel is already in that state, the result is true and no signals are sent.
    if (c.on == on)
        return true;
    c.on = on;
    emit channelChanged(slot);
    emit channelSwitched(slot);
    // Switching a channel off may remove the trigger's source, so the trigger is checked before
    // the time base.
    dropHiddenTriggerSource();
    if (isAnalog(slot)) {
        // Fewer or more slots change the rate and length limits.
        clampTimeBase();
        emit timeBaseChanged();
    }
    return true;
}

void OscModel::setInverted(int slot, bool value)
{
    if (slot < 0 || slot >= kOscSlots || m_channels[size_t(slot)].inverted == value)
        return;
    m_channels[size_t(slot)].inverted = value;
    emit channelChanged(slot);
}

void OscModel::setCaption(int slot, const QString& caption)
{
    if (slot < 0 || slot >= kOscSlots || m_channels[size_t(slot)].caption == caption)
        return;
    m_channels[size_t(slot)].caption = caption;
    // The default flag follows the text, so typing the default caption again marks it as default.
    m_channels[size_t(slot)].defaultCaption = caption == defaultCaption(slot);
    emit captionChanged(slot);
    emit channelChanged(slot);
}

void OscModel::setKnob(int slot, double value, double halfStep)
{
    if (slot < 0 || slot >= kOscSlots || !std::isfinite(value))
        return;
    OscChannel& c = m_channels[size_t(slot)];
    c.knob = value;
    // The half step is stored unchecked; only the value must be finite.
    c.knobHalfStep = halfStep;
    if (slot == kLogicInput) {
        // The knob limits the threshold.
        setLogicThreshold(m_threshold);
    } else {
        emit axisSpanChanged(slot);
    }
    emit channelChanged(slot);
}

void OscModel::applySensor(int slot, const TSensorData& sensor)
{
    // The logic input has no sensor; the reference slot does.
    if (slot < 0 || slot >= kOscSlots || slot == kLogicInput)
        return;
    OscChannel& c = m_channels[size_t(slot)];
    c.sensor = sensor;
    c.conversion = ChannelConversion::of(sensor);
    c.span = sensorChannelSpan(sensor);
    // The sensor's reversed span sets the inversion and overrides what was set before.
    c.inverted = c.span.reversed;
    // The knob keeps its magnitude within the sensor's limits, so -3 with limits 1..10 becomes 3.
    c.knob = std::clamp(std::fabs(c.knob), c.span.knobDown, c.span.knobUp);
    emit axisSpanChanged(slot);
    emit channelChanged(slot);
}

ChannelConversions OscModel::conversions() const
{
    ChannelConversions out;
    for (int ch = 0; ch < kAnalogChannels; ++ch)
        out[size_t(ch)] = m_channels[size_t(ch)].conversion;
    return out;
}

void OscModel::setMode(TMetMode mode)
{
    if (mode == m_mode)
        return;
    const bool toRec = mode == mmRec;
    OscChannel& logic = m_channels[kLogicInput];
    // Entering the recorder restores the logic input's on state from before it left. Leaving the
    // recorder stores that state and turns the logic input off. A switch between two other modes
    // leaves it alone.
    if (toRec) {
        logic.on = m_logicWasOn;
    } else if (m_mode == mmRec) {
        m_logicWasOn = logic.on;
        logic.on = false;
    }
    m_mode = mode;
    // A new mode changes the limits, so the rate, length and pre-trigger are clamped again before
    // anyone is told.
    clampTimeBase();
    emit modeChanged();
    emit channelChanged(kLogicInput);
    dropHiddenTriggerSource();
    emit timeBaseChanged();
}

void OscModel::setRate(double rate)
{
    // Written as !(rate > 0), this also catches NaN, and rejects zero and negative rates.
    if (!std::isfinite(rate) || !(rate > 0))
        return;
    // A rate above the limit for the mode and channels on is cut to maxRate, then compared.
    rate = std::min(rate, maxRate());
    if (rate == m_rate)
        return;
    m_rate = rate;
    emit timeBaseChanged();
}

TimeBaseLimits OscModel::limits() const
{
    return timeBaseLimits(m_mode, analogOn(), length());
}

int64_t OscModel::length() const
{
    // Recorder mode and frame mode keep separate lengths and pre-triggers; each accessor picks by
    // the current mode.
    return m_mode == mmRec ? m_recWindow : m_frameLength;
}

int64_t OscModel::preTrigger() const
{
    return m_mode == mmRec ? m_recPre : m_framePre;
}

void OscModel::setLength(int64_t value)
{
    (m_mode == mmRec ? m_recWindow : m_frameLength) = value;
}

void OscModel::setPreTrigger(int64_t value)
{
    (m_mode == mmRec ? m_recPre : m_framePre) = value;
}

void OscModel::clampTimeBase()
{
    m_rate = std::min(m_rate, maxRate());
    // The length is clamped first, because limits() derives the pre-trigger limit from the length
    // now set.
    setLength(limits().length.clamp(length()));
    setPreTrigger(limits().preTrigger.clamp(preTrigger()));
}

CheckedValue OscModel::typeLength(const QString& text)
{
    const CheckedValue v = checkTypedValue(text.toStdString(), limits().length, length());
    // The flag records whether the text was accepted; the value set is whatever checkTypedValue
    // returns either way.
    m_lengthRefused = !v.accepted;
    setLength(v.value);
    // A new length can narrow the pre-trigger limit.
    setPreTrigger(limits().preTrigger.clamp(preTrigger()));
    emit timeBaseChanged();
    return v;
}

CheckedValue OscModel::typePreTrigger(const QString& text)
{
    const CheckedValue v = checkTypedValue(text.toStdString(), limits().preTrigger, preTrigger());
    m_preTriggerRefused = !v.accepted;
    setPreTrigger(v.value);
    emit timeBaseChanged();
    return v;
}

void OscModel::setModesLocked(bool locked)
{
    if (locked == m_modesLocked)
        return;
    m_modesLocked = locked;
    emit modesLockedChanged(locked);
}

void OscModel::setRecordingShown(bool shown)
{
    if (shown == m_recordingShown)
        return;
    m_recordingShown = shown;
    emit recordingShownChanged(shown);
}

void OscModel::stepLength(int steps)
{
    // The step size is taken from the current length through integerSpinStep, and the result is
    // clamped before the pre-trigger follows.
    setLength(limits().length.clamp(length() + steps * integerSpinStep(length())));
    setPreTrigger(limits().preTrigger.clamp(preTrigger()));
    emit timeBaseChanged();
}

void OscModel::stepPreTrigger(int steps)
{
    setPreTrigger(limits().preTrigger.clamp(preTrigger() + steps * integerSpinStep(preTrigger())));
    emit timeBaseChanged();
}

void OscModel::setLogicThreshold(double volts)
{
    if (!std::isfinite(volts))
        return;
    // The threshold may lie anywhere within plus or minus the logic knob's magnitude.
    const double range = std::fabs(m_channels[kLogicInput].knob);
    volts = std::clamp(volts, -range, range);
    // Values within a thousandth of the range snap to zero: with the knob at 5, anything under
    // 0.005 in magnitude becomes 0.
    if (std::fabs(volts) < range / 1000)
        volts = 0;
    if (volts == m_threshold)
        return;
    m_threshold = volts;
    // The logic trigger compares with the threshold.
    if (m_triggerOn && m_triggerSource == kLogicInput)
        emit triggerChanged();
}

std::array<uint8_t, kAnalogChannels + 1> OscModel::ChannelRanges() const
{
    std::array<uint8_t, kAnalogChannels + 1> ranges{};
    // There is one range index per analog slot plus one for the logic input, indexed by slot.
    for (int slot = 0; slot <= kLogicInput; ++slot) {
        const OscChannel& c = m_channels[size_t(slot)];
        // The logic range comes straight from the knob's magnitude. An analog range comes from the
        // sensor's input span at the knob and its axis span.
        const double span = slot == kLogicInput
                                ? std::fabs(c.knob)
                                : channelInputSpan(c.sensor, c.knob, knobAxisSpan(slot));
        ranges[size_t(slot)] = uint8_t(RangeIndexFor(span));
    }
    return ranges;
}

AcquisitionParams OscModel::acquisitionParams() const
{
    AcquisitionParams p;
    for (int ch = 0; ch < kAnalogChannels; ++ch)
        p.enabled[ch] = m_channels[size_t(ch)].on ? 1 : 0;
    const auto ranges = ChannelRanges();
    std::copy(ranges.begin(), ranges.end(), p.range);
    p.rate = m_rate;
    p.length = uint32_t(length());
    p.preTrigger = uint32_t(preTrigger());
    p.logicThreshold = m_threshold;
    const TriggerSetting t = TriggerParams();
    p.trigger = t.type;
    p.rising = t.rising;
    p.level = t.level;
    // With no trigger, the channel is reported as kNoTriggerChannel whatever source is set.
    p.triggerChannel = t.type == AdcTrigger::None ? kNoTriggerChannel : m_triggerSource;
    return p;
}

void OscModel::dropHiddenTriggerSource()
{
    // Nothing changes when there is no source or the source is still on.
    if (m_triggerSource == kNoTriggerChannel || m_channels[m_triggerSource].on)
        return;
    m_triggerSource = kNoTriggerChannel;
    m_triggerOn = false;
    emit triggerChanged();
}

bool OscModel::setTriggerSource(int slot)
{
    // The source must be an on slot no higher than the logic input. Choosing one also turns the
    // trigger on.
    if (slot < 0 || slot > kLogicInput || !m_channels[size_t(slot)].on)
        return false;
    m_triggerSource = uint8_t(slot);
    m_triggerOn = true;
    emit triggerChanged();
    return true;
}

void OscModel::setTriggerOn(bool on)
{
    // Without a source there is nothing to trigger on.
    on = on && m_triggerSource != kNoTriggerChannel;
    if (on == m_triggerOn)
        return;
    m_triggerOn = on;
    emit triggerChanged();
}

void OscModel::setTriggerRising(bool rising)
{
    if (rising == m_triggerRising)
        return;
    m_triggerRising = rising;
    emit triggerChanged();
}

void OscModel::setTriggerDifferential(bool differential)
{
    if (differential == m_triggerDif)
        return;
    m_triggerDif = differential;
    emit triggerChanged();
}

void OscModel::setTriggerLevel(double value)
{
    if (!std::isfinite(value) || value == m_triggerLevel)
        return;
    m_triggerLevel = value;
    emit triggerChanged();
}

void OscModel::setTriggerDifLevel(double value)
{
    if (!std::isfinite(value) || value == m_triggerDifLevel)
        return;
    m_triggerDifLevel = value;
    emit triggerChanged();
}

OscModel::TriggerSetting OscModel::TriggerParams() const
{
    TriggerSetting t;
    t.rising = m_triggerRising;
    // When the trigger is off or has no source, only the edge is filled in.
    if (!m_triggerOn || m_triggerSource == kNoTriggerChannel)
        return t;
    if (m_triggerSource == kLogicInput) {
        t.type = AdcTrigger::Logic;
        t.level = m_threshold;
        return t;
    }
    // The levels are in the sensor's unit; the instrument compares volts.
    const ChannelConversion& c = m_channels[m_triggerSource].conversion;
    if (m_triggerDif) {
        t.type = AdcTrigger::Differential;
        t.level = c.deltaToVolts(m_triggerDifLevel);
    } else {
        t.type = AdcTrigger::Level;
        t.level = c.levelToVolts(m_triggerLevel);
    }
    // A conversion that reverses edges flips the edge: a rise in the sensor's unit is a fall in
    // volts.
    if (c.reversesEdge())
        t.rising = !t.rising;
    return t;
}

} // namespace rizud
