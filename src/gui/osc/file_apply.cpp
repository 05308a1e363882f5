/*
 * Carries a read data file into the panel through three calls. applyFileSettings sets the mode,
 * the channel switches and the active tab, and with rmReadPrm also the rate, the lengths and the
 * trigger. applyFileChannels sets each stored channel's caption, sensor, inversion and knob, and
 * then its axis tool. applyFileView hands the stored time view to the chart and, for frame files,
 * the frame position. Each channel's axis is applied only after its model changes, because those
 * changes put the axis back to the knob's span.
 */
#include "osc/file_apply.h"

#include "chart/chart_panel.h"
#include "charttools/axis_control_tool.h"
#include "osc/channel_axis_binding.h"
#include "osc/channel_tabs.h"
#include "osc/chart_view.h"
#include "osc/osc_catalogs.h"
#include "osc/osc_model.h"

#include "view/file_view_mapping.h"

#include <QString>

namespace rizud {

namespace {

// Tests one mode's bit in the set; readDataFileBit gives that member's mask.
bool has(TReadDataFileSet set, TReadDataFileMode member)
{
    return (set & readDataFileBit(member)) != 0;
}

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// Flags are stored as nonzero bytes, and a TriggerFalling of zero means a rising edge.
void applyTrigger(OscModel& model, const TFileViewHeader& v)
{
    model.setTriggerDifferential(v.TriggerDif != 0);
    model.setTriggerRising(v.TriggerFalling == 0);
    model.setTriggerLevel(v.TriggerLevel);
    bool ok = false;
    // The delta is stored as text and may use a comma as decimal separator: "0,5" becomes "0.5"
    // and parses as 0.5. Text that still does not parse leaves the model's differential level
    // unchanged.
    const double delta =
        text(fileString(v.TriggerDelta)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok)
        model.setTriggerDifLevel(delta);
    // A source that is off cannot trigger: the trigger stays off then.
    if (v.TriggerChannel < kFileChannels)
        model.setTriggerSource(v.TriggerChannel);
    // If the stored channel is out of range, the model keeps its old source, which then differs
    // from TriggerChannel (for example the 255 written for no source), so the trigger is switched
    // off.
    model.setTriggerOn(v.TriggerOn != 0 && model.triggerSource() == v.TriggerChannel);
}

} // namespace

// Osc and any value outside the switch both reach the shared return and give mmOsc.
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
    // Second pass: every wanted channel is already on, so the ones switched off here are never the
    // only analog channel left on.
    for (int ch = 0; ch < kFileChannels; ++ch)
        if (!head.ChannelOn[ch])
            model.setChannelOn(ch, false);
    t.tabs.selectSlot(head.ActiveTab);

    // Without rmReadPrm the file's time base and trigger are ignored and the panel keeps its own.
    if (!has(mode, rmReadPrm))
        return;
    const TFileViewHeader& v = content.view;
    model.setRate(v.RateKnob);
    // Length and pre-trigger go to the model as text, through its type* entry points.
    model.typeLength(QString::number(v.RecordLength));
    model.typePreTrigger(QString::number(v.PreTrigger));
    applyTrigger(model, v);
}

void applyFileChannels(const FileApplyTarget& t, const DataFileContent& content,
                       TReadDataFileSet mode)
{
    // Only channels present in the file's table are touched, and the slot comes from the record's
    // Channel field, not from its position in the list.
    for (const TFileChannelRecord& c : content.channels) {
        const int slot = c.Channel;
        t.model.setCaption(slot, text(fileString(c.Caption)));
        const std::string id = fileString(c.SourceId);
        // Each analog slot has its own sensor catalog and an inversion flag; every other slot
        // shares the single logic catalog.
        if (slot < kAnalogChannels) {
            t.catalogs.sensor(slot).setId(id);
            t.model.setInverted(slot, c.Inverse != 0);
        } else {
            t.catalogs.slogic().setId(id);
        }
        // A knob of zero or less leaves the model's range knob as it is.
        if (c.RangeKnob > 0)
            t.model.setKnob(slot, c.RangeKnob);
        // After the model: its changes put the axis back to the knob's span.
        if (TAxisControlToolEx* tool = t.chart.axisTool(slot)) {
            const QSize chart = t.chart.chart()->size();
            // The axis is rebuilt from what the tool shows now merged with the file's stored
            // state, with the mode choosing which stored parts override. The chart's current pixel
            // size is used for both the capture and the apply.
            const ChannelAxisState shown = captureAxisState(*tool, chart);
            applyAxisState(*tool, openedAxisState(shown, axisStateFromFile(c), mode), chart);
        }
    }
}

void applyFileView(OscChartView& chart, const DataFileContent& content)
{
    // The stream flag puts the stored view on the recorder's axis instead of the frame axis.
    chart.showStoredView(content.mode == DataFileMode::Stream, timeViewFromFile(content.view));
    // The frame controls step through the file's frames.
    if (content.mode == DataFileMode::Frames)
        chart.setFrames(content.frameIndex.CurrentFrame, content.frameIndex.frameCount());
}

} // namespace rizud
