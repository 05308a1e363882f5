#include "osc/file_save_request.h"

#include "chart/chart_panel.h"
#include "charttools/axis_control_tool.h"
#include "navbar/scroll_control_bar.h"
#include "osc/chart_view.h"
#include "osc/file_boxes.h"
#include "osc/osc_catalogs.h"
#include "osc/osc_model.h"

#include "files/panel_defaults.h"

#include <QString>

#include <algorithm>

namespace rizud {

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
    const TChartScrollControlBar* bar = panel.chart.navBar();
    TFileViewHeader v{};
    v.RangeMin = bar->RangeMin();
    v.RangeMax = bar->RangeMax();
    v.RangeSpan = bar->RangeSpan();
    v.ViewPos = bar->ViewPos();
    v.ViewWidth = bar->ViewWidth();
    v.ZoomStep = uint8_t(std::clamp(bar->ZoomStep(), 0, 255));
    v.RateKnob = m.rate();
    v.RecordLength = int32_t(m.length());
    v.PreTrigger = int32_t(m.preTrigger());
    v.TriggerOn = m.triggerOn();
    v.TriggerFalling = !m.triggerRising();
    v.TriggerDif = m.triggerDifferential();
    v.TriggerChannel = m.triggerSource() < kFileChannels ? m.triggerSource() : 255;
    v.TriggerLevel = m.triggerLevel();
    setFileString(v.TriggerDelta, triggerDeltaText(m.triggerDifLevel()));
    return v;
}

TFileChannelRecord buildChannelRecord(const PanelState& panel, int channel)
{
    const OscChannel& ch = panel.model.channel(channel);
    TFileChannelRecord c = panel.extras.channels[size_t(channel)];
    c.Channel = uint8_t(channel);
    setFileString(c.Caption, ch.caption.toStdString());
    c.RangeKnob = ch.knob;
    c.Inverse = channel < kAnalogChannels && ch.inverted;
    setFileString(c.SourceId, channel < kAnalogChannels ? panel.catalogs.sensor(channel).id()
                                                        : panel.catalogs.slogic().id());
    const TAxisControlToolEx* tool = panel.chart.axisTool(channel);
    c.StartPosition = tool->StartPosition();
    c.EndPosition = tool->EndPosition();
    c.Maximum = tool->Maximum();
    c.Minimum = tool->Minimum();
    c.Shift = tool->Shift();
    c.Drift = tool->Drift();
    c.Scale = tool->Scale();
    c.AxisLayout = tool->AxisLayout() == alRight ? 1 : 0;
    const bool visible[8] = {tool->VisibleCaptionBox(), tool->VisibleSignalBox(),
                             tool->VisibleMarkerBox(),  tool->VisibleGrid(),
                             tool->VisibleLabel(),      tool->VisibleFrame(),
                             tool->VisibleMarker(),     tool->VisibleZoomViewfinder()};
    std::copy(std::begin(visible), std::end(visible), c.Visible);
    c.SeriesWidth = uint8_t(std::clamp(tool->SeriesWidth(), 1, 255));
    c.Color = tool->Color();
    const QSize chart = panel.chart.chart()->size();
    storeFileBoxes(*tool, c, chart.width(), chart.height());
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
