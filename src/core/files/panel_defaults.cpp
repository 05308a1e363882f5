#include "files/panel_defaults.h"

namespace rizud {

DataFileWriteRequest panelDefaultRequest(const AcquisitionParams& p, DataFileMode mode,
                                         double rangeVolts)
{
    const bool triggered = p.trigger != AdcTrigger::None;
    DataFileWriteRequest r;
    r.view.RateKnob = p.rate;
    r.view.RecordLength = int32_t(p.length);
    r.view.PreTrigger = int32_t(triggered ? p.preTrigger : 0);
    r.view.TriggerOn = triggered;
    r.view.TriggerFalling = !p.rising;
    r.view.TriggerDif = p.trigger == AdcTrigger::Differential;
    r.view.TriggerChannel = p.triggerChannel;
    r.view.TriggerLevel = p.trigger == AdcTrigger::Logic ? p.logicThreshold : p.level;
    r.view.ViewWidth = 1;
    for (int ch = 0; ch < kFileChannels; ++ch) {
        r.channelOn[ch] =
            ch < kAnalogChannels ? p.enabled[ch] : uint8_t(mode == DataFileMode::Stream);
        TFileChannelRecord& c = r.channels[size_t(ch)];
        c.RangeKnob = rangeVolts;
        c.StartPosition = 0;
        c.EndPosition = 100;
        c.Maximum = ch < kAnalogChannels ? rangeVolts : 3;
        c.Minimum = ch < kAnalogChannels ? -rangeVolts : -2;
        c.Scale = 1;
        c.SeriesWidth = 1;
        for (auto& v : c.Visible)
            v = 1;
        c.SignalBoxPlace = c.MarkerBoxPlace = c.CaptionBoxPlace = unplacedBox();
        c.VisibleNumber = c.VisibleCaption = 1;
    }
    r.activeTab = uint8_t(p.triggerChannel <= kLogicInput ? p.triggerChannel : 0);
    r.ruler.RulerPlace = r.ruler.RulerMarkerPlace = unplacedBox();
    return r;
}

void setViewRange(DataFileWriteRequest& r, double first, double last, double days)
{
    r.view.RangeMin = first;
    r.view.RangeMax = last;
    r.view.RangeSpan = last - first;
    r.view.ViewPos = 0;
    r.view.ViewWidth = 1;
    r.view.Duration = days;
}

} // namespace rizud
