/*
 * Assembles a save request from the panel. buildViewHeader takes the chart's time view and the
 * model's time base and trigger. buildChannelRecord starts each channel from the extras kept from
 * the last opened file and overwrites what the panel holds. buildWriteRequest combines these with
 * the active tab, the channel switches and the kept ruler.
 */
#include "osc/file_save_request.h"

#include "chart/chart_panel.h"
#include "charttools/axis_control_tool.h"
#include "osc/channel_axis_binding.h"
#include "osc/chart_view.h"
#include "osc/osc_catalogs.h"
#include "osc/osc_model.h"

#include "files/panel_defaults.h"
#include "view/file_view_mapping.h"

#include <QString>

#include <algorithm>

namespace rizud {

// Extras for a panel with no opened file: every channel and the ruler get the panel defaults.
StoredFileExtras defaultFileExtras()
{
    StoredFileExtras e;
    for (int ch = 0; ch < kFileChannels; ++ch)
        e.channels[size_t(ch)] = defaultChannelRecord(ch);
    e.ruler = defaultRulerRecord();
    return e;
}

TFileViewHeader buildViewHeader(const PanelState& panel)
{
    const OscModel& m = panel.model;
    TFileViewHeader v{};
    storeTimeView(panel.chart.timeView(), v);
    v.RateKnob = m.rate();
    v.RecordLength = int32_t(m.length());
    v.PreTrigger = int32_t(m.preTrigger());
    v.TriggerOn = m.triggerOn();
    v.TriggerFalling = !m.triggerRising();
    v.TriggerDif = m.triggerDifferential();
    // A source outside the file's channels is written as 255, which applyTrigger treats on opening
    // as a source that cannot trigger.
    v.TriggerChannel = m.triggerSource() < kFileChannels ? m.triggerSource() : 255;
    v.TriggerLevel = m.triggerLevel();
    setFileString(v.TriggerDelta, triggerDeltaText(m.triggerDifLevel()));
    return v;
}

TFileChannelRecord buildChannelRecord(const PanelState& panel, int channel)
{
    const OscChannel& ch = panel.model.channel(channel);
    // Fields the panel does not manage come unchanged from the kept record.
    TFileChannelRecord c = panel.extras.channels[size_t(channel)];
    c.Channel = uint8_t(channel);
    setFileString(c.Caption, ch.caption.toStdString());
    c.RangeKnob = ch.knob;
    // Slots past the analog ones always store no inversion.
    c.Inverse = channel < kAnalogChannels && ch.inverted;
    setFileString(c.SourceId, channel < kAnalogChannels ? panel.catalogs.sensor(channel).id()
                                                        : panel.catalogs.slogic().id());
    const TAxisControlToolEx* tool = panel.chart.axisTool(channel);
    // The axis state is captured against the chart's current pixel size, so stored places are
    // fractions of it.
    storeAxisState(captureAxisState(*tool, panel.chart.chart()->size()), c);
    return c;
}

DataFileWriteRequest buildWriteRequest(const PanelState& panel)
{
    DataFileWriteRequest r;
    r.view = buildViewHeader(panel);
    r.activeTab = uint8_t(std::clamp(panel.activeTab, 0, kFileChannels));
    for (int ch = 0; ch < kFileChannels; ++ch) {
        r.channelOn[ch] = panel.model.channel(ch).on;
        r.channels[size_t(ch)] = buildChannelRecord(panel, ch);
    }
    r.ruler = panel.extras.ruler;
    return r;
}

} // namespace rizud
