/*
 * Computes the signal box's maximum, minimum, mean and RMS for its axis's channel and gives them
 * to the value-box base class by element index. UpdateNumbers reads from a TSignalStatsSource when
 * both of its functions are set, and from the axis tool's series otherwise. It reuses cached stats
 * until that owner's revision changes. elementValue calls it before every read, so the numbers
 * follow the data lazily rather than on each data change.
 */
#include "charttools/signal_box.h"

#include "chart/chart_series.h"
#include "charttools/axis_control_tool.h"
#include "charttools/marker_box.h"

#include <cmath>
#include <limits>

namespace rizud {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TAxisSignalBox::TAxisSignalBox(TAxisControlToolEx* axisTool) : TAxisValueBox(axisTool, 0, 4)
{
    setObjectName(QStringLiteral("SignalBox"));
}

void TAxisSignalBox::SetAutoCalcSig(bool value)
{
    if (value != m_autoCalcSig) {
        m_autoCalcSig = value;
        // Switching modes drops the cache so the next read computes afresh instead of reusing
        // stats from before the switch.
        m_cache.Invalidate();
        repaintIfShown();
    }
}

void TAxisSignalBox::SetNumbers(const TSignalStats& value)
{
    // While auto calculation is on, the numbers belong to the cache and a set value is ignored. An
    // unchanged value causes no repaint.
    if (m_autoCalcSig || value == m_numbers)
        return;
    m_numbers = value;
    if (AutoCalc())
        repaintIfShown();
}

void TAxisSignalBox::SetStatsSource(TSignalStatsSource source)
{
    // A new source's revisions have nothing to do with the old one's, so the cached stats are
    // dropped.
    m_source = std::move(source);
    m_cache.Invalidate();
    repaintIfShown();
}

bool TAxisSignalBox::seriesStats(const ChartSeries* series, TSignalStats& out) const
{
    // A missing or empty series gives default-constructed stats and still counts as success.
    if (!series || series->count() == 0) {
        out = TSignalStats{};
        return true;
    }
    // A plain series gives statistics over all of its y values.
    if (!series->isEnvelope()) {
        out = CalcSignalStats(series->yValues().data(), series->count());
        return true;
    }
    // An overview keeps only the extremes of its columns: mean and RMS are unknown.
    series->extremes(0, series->count(), out.NumberMin, out.NumberMax);
    out.NumberDC = out.NumberAC = kNaN;
    return true;
}

void TAxisSignalBox::UpdateNumbers() const
{
    if (!m_autoCalcSig)
        return;
    const ChartSeries* series = AxisTool() ? AxisTool()->Series() : nullptr;
    // The source is used only when both of its functions are set; otherwise the series is.
    const bool fromSource = m_source.compute && m_source.revision;
    const void* owner = fromSource ? static_cast<const void*>(&m_source) : series;
    // The cache is tied to one owner; after switching between series or source, an equal revision
    // number must not bring back the other owner's stats.
    if (owner != m_cacheOwner) {
        m_cache.Invalidate();
        m_cacheOwner = owner;
    }
    // With neither a series nor a source, the numbers reset to defaults.
    if (!owner) {
        m_numbers = TSignalStats{};
        return;
    }
    bool computed = false;
    bool ok = true;
    const uint64_t revision = fromSource ? m_source.revision() : series->revision();
    // The lambda runs only when the cache computes; computed records whether it did.
    const TSignalStats& stats = m_cache.Get(revision, [&](TSignalStats& out) {
        computed = true;
        ok = fromSource ? m_source.compute(out) : seriesStats(series, out);
        return ok;
    });
    m_numbers = stats;
    // Only a fresh computation that failed turns all four numbers into NaN.
    if (computed && !ok)
        m_numbers = TSignalStats{kNaN, kNaN, kNaN, kNaN};
}

double TAxisSignalBox::elementValue(int element) const
{
    UpdateNumbers();
    // Element order matches optionNames and the so* bits: 0 is the maximum, 1 the minimum, 2 the
    // mean, 3 the RMS. Any other element gives NaN.
    switch (element) {
    case 0:
        return m_numbers.NumberMax;
    case 1:
        return m_numbers.NumberMin;
    case 2:
        return m_numbers.NumberDC;
    case 3:
        return m_numbers.NumberAC;
    default:
        return kNaN;
    }
}

TCustomAxisPrmBox* TAxisSignalBox::adjacentBox() const
{
    return AxisTool() ? AxisTool()->MarkerBox() : nullptr;
}

int TAxisSignalBox::defaultTop(int axisTop, int axisBottom) const
{
    // Places the box so its bottom sits kBoxPlaceGap above the axis's vertical midpoint.
    return (axisTop + axisBottom) / 2 - Height() - kBoxPlaceGap;
}

std::vector<std::string_view> TAxisSignalBox::optionNames() const
{
    return {"soMaximum", "soMinimum", "soDC", "soAC"};
}

} // namespace rizud
