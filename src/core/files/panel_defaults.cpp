/*
 * Fills the records a data file's panel starts from: one channel record per slot, a ruler record,
 * and the view header's trigger and range fields. panelDefaultRequest() builds a whole write
 * request from acquisition parameters. It converts the trigger level and each analog channel's
 * axis through that channel's sensor conversion. Its shorter overload gives every analog channel
 * an untitled sensor. setViewRange() fills the view's range fields on a request separately.
 */
#include "files/panel_defaults.h"

#include "catalogs/channel_span.h"
#include "files/data_file_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rizud {

namespace {

// The range knob of a fresh panel, volts.
constexpr double kDefaultKnob = 30;

} // namespace

TFileChannelRecord defaultChannelRecord(int slot)
{
    TFileChannelRecord c{};
    c.Channel = uint8_t(slot);
    // The logic input gets a fixed axis of -2 to 3; analog slots get ±30.
    const bool logic = slot == kLogicInput;
    c.RangeKnob = kDefaultKnob;
    c.StartPosition = 0;
    c.EndPosition = 100;
    c.Maximum = logic ? 3 : kDefaultKnob;
    c.Minimum = logic ? -2 : -kDefaultKnob;
    c.Scale = 1;
    c.SeriesWidth = 1;
    for (auto& v : c.Visible)
        v = 1;
    c.SignalBoxOptions = kDefaultSignalBoxOptions;
    c.MarkerBoxOptions = kDefaultMarkerBoxOptions;
    // All three boxes start unplaced.
    c.SignalBoxPlace = c.MarkerBoxPlace = c.CaptionBoxPlace = unplacedBox();
    c.VisibleNumber = c.VisibleCaption = 1;
    return c;
}

TFileRulerRecord defaultRulerRecord()
{
    TFileRulerRecord r{};
    r.RulerPlace = r.RulerMarkerPlace = unplacedBox();
    // Not placed yet, but movable, sizable and snapping as a fresh ruler and its box are.
    for (TFileBoxPlace* p : {&r.RulerPlace, &r.RulerMarkerPlace}) {
        p->EnabledMove = p->EnabledSize = p->AutoAnchors = 1;
        p->Anchors = 3; // left and top
        p->SnapToChartRect = p->SnapToBounds = 1;
    }
    r.RulerPlace.Width = 60;
    r.RulerPlace.Height = 17;
    r.RulerMarkerPlace.Width = 144;
    r.RulerMarkerPlace.Height = 13;
    r.RulerMarkerPlace.SnapToRect = 1;
    r.StartPos = 0.1;
    r.EndPos = 0.9;
    r.RulerMax = 720;
    r.AngleOC = 40;
    r.AngleOO = 20;
    r.AngleCO = 20;
    r.AngleCC = 40;
    r.ShowBox = r.ShowDP = r.ShowVT = r.ShowArrow = r.ShowIcon = 1;
    return r;
}

std::string triggerDeltaText(double delta)
{
    char text[32];
    // %.8g keeps at most 8 significant digits, and the point becomes a comma, so 0.25 gives
    // "0,25".
    std::snprintf(text, sizeof text, "%.8g", delta);
    std::string out = text;
    for (char& ch : out)
        if (ch == '.')
            ch = ',';
    return out;
}

void setViewTrigger(TFileViewHeader& v, const AcquisitionParams& p, const ChannelConversion& source)
{
    const bool triggered = p.trigger != AdcTrigger::None;
    v.TriggerOn = triggered;
    // The sensor's reversal flips the edge for the instrument; the panel's edge buttons keep
    // the edge of the channel's units.
    const bool rising =
        triggered && p.trigger != AdcTrigger::Logic && source.reversesEdge() ? !p.rising : p.rising;
    v.TriggerFalling = !rising;
    v.TriggerDif = p.trigger == AdcTrigger::Differential;
    v.TriggerChannel = p.triggerChannel;
    switch (p.trigger) {
    case AdcTrigger::Logic:
        // The logic threshold is stored without unit conversion.
        v.TriggerLevel = p.logicThreshold;
        break;
    case AdcTrigger::Differential:
        // The marker plays no part: a fresh panel's stays at 0.
        v.TriggerLevel = 0;
        // The delta is the level times source.scale.c, made positive and stored as text.
        setFileString(v.TriggerDelta, triggerDeltaText(std::fabs(p.level * source.scale.c)));
        break;
    case AdcTrigger::Level:
    case AdcTrigger::None:
        // An untriggered view still carries the level, converted to the channel's units.
        v.TriggerLevel = source.toUnits(p.level);
        break;
    }
}

DataFileWriteRequest panelDefaultRequest(const AcquisitionParams& p, DataFileMode mode,
                                         double rangeVolts,
                                         const std::array<TSensorData, kAnalogChannels>& sensors)
{
    const bool triggered = p.trigger != AdcTrigger::None;
    DataFileWriteRequest r;
    r.view.RateKnob = p.rate;
    r.view.RecordLength = int32_t(p.length);
    r.view.PreTrigger = int32_t(triggered ? p.preTrigger : 0);
    // A trigger channel beyond the analog inputs uses a default conversion.
    const ChannelConversion source = p.triggerChannel < kAnalogChannels
                                         ? ChannelConversion::of(sensors[p.triggerChannel])
                                         : ChannelConversion{};
    setViewTrigger(r.view, p, source);
    r.view.ViewWidth = 1;
    for (int ch = 0; ch < kFileChannels; ++ch) {
        // Analog channels follow p.enabled; the rest are on only in stream mode.
        r.channelOn[ch] =
            ch < kAnalogChannels ? p.enabled[ch] : uint8_t(mode == DataFileMode::Stream);
        TFileChannelRecord& c = r.channels[size_t(ch)];
        c = defaultChannelRecord(ch);
        // Analog channels replace this knob below with the converted span.
        c.RangeKnob = rangeVolts;
        if (ch < kAnalogChannels) {
            // The axis spans the input range in the sensor's units, as the panel shows it.
            const TSensorData& sensor = sensors[size_t(ch)];
            const ChannelConversion conversion = ChannelConversion::of(sensor);
            // Converting both ends handles sensors that flip the sign. If -10 V maps to 5 and 10 V
            // to -5, the axis is -5 to 5 and the knob is 5.
            const double a = conversion.toUnits(-rangeVolts);
            const double b = conversion.toUnits(rangeVolts);
            c.Minimum = std::min(a, b);
            c.Maximum = std::max(a, b);
            c.RangeKnob = std::max(std::fabs(a), std::fabs(b));
            c.Inverse = sensorChannelSpan(sensor).reversed;
            setFileString(c.SourceId, sensor.SensorID);
        }
    }
    // Trigger channels past the logic input open the first tab.
    r.activeTab = uint8_t(p.triggerChannel <= kLogicInput ? p.triggerChannel : 0);
    r.ruler = defaultRulerRecord();
    return r;
}

DataFileWriteRequest panelDefaultRequest(const AcquisitionParams& p, DataFileMode mode,
                                         double rangeVolts)
{
    std::array<TSensorData, kAnalogChannels> untitled;
    untitled.fill(untitledSensor());
    return panelDefaultRequest(p, mode, rangeVolts, untitled);
}

void setViewRange(DataFileWriteRequest& r, double first, double last, double days)
{
    r.view.RangeMin = first;
    r.view.RangeMax = last;
    // The view starts at the range's beginning and spans all of it.
    r.view.RangeSpan = last - first;
    r.view.ViewPos = 0;
    r.view.ViewWidth = 1;
    r.view.Duration = days;
}

} // namespace rizud
