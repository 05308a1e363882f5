/*
 * Repairs a loaded recording in place so later code sees finite numbers within range, 0/1 flags
 * and bounded string lengths. sanitizeDataFileContent checks the view header, keeps the first
 * record of each valid channel and fixes it, checks the ruler when present, and clamps the current
 * frame. boxPlacePixels turns a stored fractional box position into pixels, with -1 meaning
 * unplaced.
 */
#include "files/data_file_checks.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rizud {

namespace {

// The records are packed: values are taken and put back by copy, never by reference.
double finiteOr(double v, double fallback)
{
    // NaN and both infinities take the fallback.
    return std::isfinite(v) ? v : fallback;
}

double clampedOr(double v, double lo, double hi, double fallback)
{
    // The fallback is returned as given, not clamped to lo..hi.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// A reversed or empty span falls back whole: one good end says nothing about the other.
std::pair<double, double> spanOr(double lo, double hi, double fallbackLo, double fallbackHi)
{
    // Equal ends count as empty: (5, 5) gives the fallback pair.
    if (lo < hi)
        return {lo, hi};
    return {fallbackLo, fallbackHi};
}

uint8_t flag(uint8_t v)
{
    return v ? 1 : 0;
}

void checkPlace(TFileBoxPlace& p)
{
    const double left = p.Left;
    const double top = p.Top;
    // -1 in either coordinate marks an unplaced box; both are reset so a half-placed box counts as
    // unplaced, otherwise each fraction is clamped to 0..1.
    if (!std::isfinite(left) || !std::isfinite(top) || left == -1 || top == -1) {
        p.Left = -1;
        p.Top = -1;
    } else {
        p.Left = std::clamp(left, 0.0, 1.0);
        p.Top = std::clamp(top, 0.0, 1.0);
    }
    p.Width = std::max<int32_t>(p.Width, 0);
    p.Height = std::max<int32_t>(p.Height, 0);
}

void checkView(TFileViewHeader& v)
{
    double lo = finiteOr(v.RangeMin, 0);
    // A broken maximum takes the minimum; RangeMin 10 and RangeMax 2 swap to 2..10, and an invalid
    // span then becomes 8.
    double hi = finiteOr(v.RangeMax, lo);
    if (hi < lo)
        std::swap(lo, hi);
    v.RangeMin = lo;
    v.RangeMax = hi;
    const double span = v.RangeSpan;
    v.RangeSpan = std::isfinite(span) && span > 0 ? span : hi - lo;
    const double width = v.ViewWidth;
    v.ViewWidth = std::isfinite(width) && width > 0 ? width : 1.0;
    v.ViewPos = clampedOr(v.ViewPos, 0, 1, 0);
    const double days = v.Duration;
    v.Duration = std::isfinite(days) && days > 0 ? days : 0;
    const double rate = v.RateKnob;
    v.RateKnob = std::isfinite(rate) && rate > 0 ? rate : kDefaultFileRate;
    v.RecordLength = std::max<int32_t>(v.RecordLength, 0);
    v.PreTrigger = std::max<int32_t>(v.PreTrigger, 0);
    // A trigger channel past the last file channel becomes 255, which also forces TriggerOn to 0.
    if (v.TriggerChannel > kFileChannels - 1)
        v.TriggerChannel = 255;
    v.TriggerOn = v.TriggerChannel == 255 ? 0 : flag(v.TriggerOn);
    v.TriggerFalling = flag(v.TriggerFalling);
    v.TriggerDif = flag(v.TriggerDif);
    v.TriggerLevel = finiteOr(v.TriggerLevel, 0);
    // The first byte is capped at the array size minus one, so read as a count it never reaches
    // past the array.
    v.TriggerDelta[0] = std::min<uint8_t>(v.TriggerDelta[0], sizeof v.TriggerDelta - 1);
}

void checkChannel(TFileChannelRecord& c)
{
    c.Caption[0] = std::min<uint8_t>(c.Caption[0], sizeof c.Caption - 1);
    c.SourceId[0] = std::min<uint8_t>(c.SourceId[0], sizeof c.SourceId - 1);
    const double knob = c.RangeKnob;
    // A negative knob keeps its magnitude: -5 becomes 5.
    c.RangeKnob = std::isfinite(knob) && knob != 0 ? std::fabs(knob) : 0; // 0: keep the knob
    c.Inverse = flag(c.Inverse);

    // Each end is clamped to 0..100 first; if they then do not rise, as with 80 and 20, both fall
    // back to 0..100.
    const auto [start, end] = spanOr(clampedOr(c.StartPosition, 0, 100, 0),
                                     clampedOr(c.EndPosition, 0, 100, 100), 0, 100);
    c.StartPosition = start;
    c.EndPosition = end;
    double maximum = c.Maximum;
    double minimum = c.Minimum;
    // A flat or broken range becomes plus and minus the knob, 5 giving -5..5, or -1..1 with knob
    // 0.
    if (!std::isfinite(maximum) || !std::isfinite(minimum) || maximum == minimum) {
        maximum = c.RangeKnob > 0 ? c.RangeKnob : 1;
        minimum = -maximum;
    } else if (maximum < minimum) {
        std::swap(maximum, minimum);
    }
    c.Maximum = maximum;
    c.Minimum = minimum;
    c.Shift = clampedOr(c.Shift, 0, 1, 0.5);
    c.Drift = finiteOr(c.Drift, 0);
    c.Scale = clampedOr(c.Scale, 0.1, 1, 1);
    if (c.AxisLayout > 1)
        c.AxisLayout = 0;
    for (auto& v : c.Visible)
        v = flag(v);
    // Clamped as int before narrowing, so 0 becomes 1 and any value above kMaxSeriesWidth becomes
    // kMaxSeriesWidth.
    c.SeriesWidth = uint8_t(std::clamp<int>(c.SeriesWidth, 1, kMaxSeriesWidth));
    // The top byte of the colour is cleared; only the low three bytes are kept.
    c.Color &= 0x00FFFFFF;
    // An empty option set leaves a box with nothing to show and no row height to divide by.
    c.SignalBoxOptions &= 0x0F;
    if (c.SignalBoxOptions == 0)
        c.SignalBoxOptions = kDefaultSignalBoxOptions;
    // Marker options keep their low three bits; none set takes the default, as for the signal box.
    c.MarkerBoxOptions &= 0x07;
    if (c.MarkerBoxOptions == 0)
        c.MarkerBoxOptions = kDefaultMarkerBoxOptions;
    c.VisibleNumber = flag(c.VisibleNumber);
    c.VisibleCaption = flag(c.VisibleCaption);
    if (c.Alignment > 1)
        c.Alignment = 0;
    checkPlace(c.SignalBoxPlace);
    checkPlace(c.MarkerBoxPlace);
    checkPlace(c.CaptionBoxPlace);
}

void checkRuler(TFileRulerRecord& r)
{
    r.Visible = flag(r.Visible);
    const auto [start, end] = spanOr(finiteOr(r.StartPos, 0), finiteOr(r.EndPos, 1), 0, 1);
    r.StartPos = start;
    r.EndPos = end;
    const auto [lo, hi] = spanOr(finiteOr(r.RulerMin, 0), finiteOr(r.RulerMax, 720), 0, 720);
    r.RulerMin = lo;
    r.RulerMax = hi;
    // A broken valve angle takes its default, not a line on the dead point.
    r.AngleOC = finiteOr(r.AngleOC, 40);
    r.AngleOO = finiteOr(r.AngleOO, 20);
    r.AngleCO = finiteOr(r.AngleCO, 20);
    r.AngleCC = finiteOr(r.AngleCC, 40);
    checkPlace(r.RulerPlace);
    checkPlace(r.RulerMarkerPlace);
}

} // namespace

void sanitizeDataFileContent(DataFileContent& content)
{
    checkView(content.view);
    TFileChannelHead& head = content.channelHead;
    if (head.ActiveTab > kFileChannels) // the tabs are 0..8 and the reference 9
        head.ActiveTab = 0;
    for (auto& on : head.ChannelOn)
        on = flag(on);

    // Records are taken by copy; the first record of a channel number wins and later duplicates or
    // numbers at or past kFileChannels are dropped.
    bool seen[kFileChannels] = {};
    std::vector<TFileChannelRecord> kept;
    for (TFileChannelRecord c : content.channels) {
        if (c.Channel >= kFileChannels || seen[c.Channel])
            continue;
        seen[c.Channel] = true;
        checkChannel(c);
        kept.push_back(c);
    }
    content.channels = std::move(kept);
    // The stored count is rewritten to match the records kept.
    head.Count = uint8_t(content.channels.size());
    if (content.hasRuler)
        checkRuler(content.ruler);

    FrameIndex& index = content.frameIndex;
    // Frames count from 1: CurrentFrame 0 becomes 1; with no frames it is left as it is.
    if (index.frameCount() > 0)
        index.CurrentFrame = std::clamp<uint32_t>(index.CurrentFrame, 1, index.frameCount());
}

BoxPixels boxPlacePixels(const TFileBoxPlace& place, int chartWidth, int chartHeight)
{
    const double left = place.Left;
    const double top = place.Top;
    // An unplaced box yields a default-constructed BoxPixels.
    if (!std::isfinite(left) || !std::isfinite(top) || left == -1 || top == -1)
        return {};
    // Fractions scale to the chart and round to the nearest pixel: Left 0.25 at width 800 gives
    // 200.
    return {true, int(std::nearbyint(left * chartWidth)), int(std::nearbyint(top * chartHeight))};
}

} // namespace rizud
