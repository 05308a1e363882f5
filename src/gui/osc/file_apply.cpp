#include "osc/file_apply.h"

#include "chart/chart_panel.h"
#include "charttools/axis_control_tool.h"
#include "navbar/scroll_control_bar.h"
#include "osc/channel_tabs.h"
#include "osc/chart_view.h"
#include "osc/file_boxes.h"
#include "osc/osc_catalogs.h"
#include "osc/osc_model.h"

#include "files/data_file_checks.h"

#include <QString>

namespace rizud {

namespace {

bool has(TReadDataFileSet set, TReadDataFileMode member)
{
    return (set & readDataFileBit(member)) != 0;
}

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

void applyTrigger(OscModel& model, const TFileViewHeader& v)
{
    model.setTriggerDifferential(v.TriggerDif != 0);
    model.setTriggerRising(v.TriggerFalling == 0);
    model.setTriggerLevel(v.TriggerLevel);
    bool ok = false;
    const double delta =
        text(fileString(v.TriggerDelta)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok)
        model.setTriggerDifLevel(delta);
    // A source that is off cannot trigger: the trigger stays off then.
    if (v.TriggerChannel < kFileChannels)
        model.setTriggerSource(v.TriggerChannel);
    model.setTriggerOn(v.TriggerOn != 0 && model.triggerSource() == v.TriggerChannel);
}

void applyAxis(TAxisControlToolEx& tool, const TFileChannelRecord& c, TReadDataFileSet mode,
               QSize chart)
{
    tool.SetPositionRange(c.StartPosition, c.EndPosition);
    tool.SetRange(c.Maximum, c.Minimum);
    tool.SetZero(c.Shift, c.Drift, c.Scale);
    tool.SetAxisLayout(c.AxisLayout == 1 ? alRight : alLeft);
    if (has(mode, rmAxisAddPrm)) {
        tool.SetVisibleCaptionBox(c.Visible[0] != 0);
        tool.SetVisibleSignalBox(c.Visible[1] != 0);
        tool.SetVisibleMarkerBox(c.Visible[2] != 0);
        tool.SetVisibleGrid(c.Visible[3] != 0);
        tool.SetVisibleLabel(c.Visible[4] != 0);
        tool.SetVisibleFrame(c.Visible[5] != 0);
        tool.SetVisibleMarker(c.Visible[6] != 0);
        tool.SetVisibleZoomViewfinder(c.Visible[7] != 0);
    }
    if (has(mode, rmAxisSecPrm)) {
        tool.SetSeriesWidth(c.SeriesWidth);
        tool.SetColor(c.Color);
    }
    applyFileBoxes(tool, c, has(mode, rmAxisAddPrm), chart.width(), chart.height());
    // A box the file holds no place for was not shown when it was saved.
    const auto placed = [](const TFileBoxPlace& p) { return boxPlacePixels(p, 1, 1).placed; };
    if (!placed(c.CaptionBoxPlace))
        tool.SetVisibleCaptionBox(false);
    if (!placed(c.SignalBoxPlace))
        tool.SetVisibleSignalBox(false);
    if (!placed(c.MarkerBoxPlace))
        tool.SetVisibleMarkerBox(false);
}

} // namespace

TMetMode metModeOf(DataFileMode mode)
{
    switch (mode) {
    case DataFileMode::Frames:
        return mmFrame;
    case DataFileMode::Stream:
        return mmRec;
    case DataFileMode::Osc:
        break;
    }
    return mmOsc;
}

void applyFileSettings(const FileApplyTarget& t, const DataFileContent& content,
                       TReadDataFileSet mode)
{
    OscModel& model = t.model;
    model.setMode(metModeOf(content.mode));
    // Switch on first: the last analog channel on cannot be switched off.
    const TFileChannelHead& head = content.channelHead;
    for (int ch = 0; ch < kFileChannels; ++ch)
        if (head.ChannelOn[ch])
            model.setChannelOn(ch, true);
    for (int ch = 0; ch < kFileChannels; ++ch)
        if (!head.ChannelOn[ch])
            model.setChannelOn(ch, false);
    t.tabs.selectSlot(head.ActiveTab);

    if (!has(mode, rmReadPrm))
        return;
    const TFileViewHeader& v = content.view;
    model.setRate(v.RateKnob);
    model.typeLength(QString::number(v.RecordLength));
    model.typePreTrigger(QString::number(v.PreTrigger));
    applyTrigger(model, v);
}

void applyFileChannels(const FileApplyTarget& t, const DataFileContent& content,
                       TReadDataFileSet mode)
{
    for (const TFileChannelRecord& c : content.channels) {
        const int slot = c.Channel;
        t.model.setCaption(slot, text(fileString(c.Caption)));
        const std::string id = fileString(c.SourceId);
        if (slot < kAnalogChannels) {
            t.catalogs.sensor(slot).setId(id);
            t.model.setInverted(slot, c.Inverse != 0);
        } else {
            t.catalogs.slogic().setId(id);
        }
        if (c.RangeKnob > 0)
            t.model.setKnob(slot, c.RangeKnob);
        // After the model: its changes put the axis back to the knob's span.
        if (TAxisControlToolEx* tool = t.chart.axisTool(slot))
            applyAxis(*tool, c, mode, t.chart.chart()->size());
    }
}

void applyFileView(OscChartView& chart, const DataFileContent& content)
{
    TChartScrollControlBar* bar = chart.navBar();
    const TFileViewHeader& v = content.view;
    bar->SetAxisType(content.mode == DataFileMode::Stream ? atRec : atOsc);
    bar->SetRangeSpan(WindowMode::Start, v.RangeSpan, v.RangeMin, v.RangeMax);
    bar->SetZoomStep(v.ZoomStep);
    bar->SetViewWindow(v.ViewPos, v.ViewWidth);
    // The frame controls step through the file's frames.
    if (content.mode == DataFileMode::Frames)
        chart.setFrames(content.frameIndex.CurrentFrame, content.frameIndex.frameCount());
    bar->SetDataPresent(true);
}

} // namespace rizud
