#pragma once
// TAxisSignalBox: the maximum, minimum, constant (mean) and variable (RMS) components of the
// axis's channel, computed from the channel's values and kept until the data changes.

#include "analysis/signal_stats.h"
#include "charttools/axis_value_box.h"

#include <cstdint>
#include <functional>

namespace rizud {

class ChartSeries;

using TSignalOptions = uint8_t;
constexpr TSignalOptions soMaximum = 0x01;
constexpr TSignalOptions soMinimum = 0x02;
constexpr TSignalOptions soDC = 0x04;
constexpr TSignalOptions soAC = 0x08;

// Where the statistics come from when the chart's series holds only a window or an overview
// of the recording: the whole channel, read in blocks. revision changes whenever the data
// does; compute returns false when the data cannot be read.
struct TSignalStatsSource {
    std::function<uint64_t()> revision;
    std::function<bool(TSignalStats&)> compute;
};

class TAxisSignalBox : public TAxisValueBox {
    Q_OBJECT
public:
    explicit TAxisSignalBox(TAxisControlToolEx* axisTool);
    TAxisBoxKind Kind() const override { return TAxisBoxKind::Signal; }

    TSignalOptions Options() const { return TSignalOptions(optionBits()); }
    // An empty set stands for all four.
    void SetOptions(TSignalOptions value) { setOptionBits(value); }

    QString ValueMax() const { return ValueString(0); }
    QString ValueMin() const { return ValueString(1); }
    QString ValueDC() const { return ValueString(2); }
    QString ValueAC() const { return ValueString(3); }

    bool AutoCalcSig() const { return m_autoCalcSig; }
    void SetAutoCalcSig(bool value);
    // The numbers as last computed (or as set while AutoCalcSig is off); NaN when the data
    // could not be read.
    const TSignalStats& Numbers() const { return m_numbers; }
    // Ignored while AutoCalcSig is on.
    void SetNumbers(const TSignalStats& value);
    void SetStatsSource(TSignalStatsSource source);
    // With AutoCalcSig: the numbers of the present data, computed again only when it changed.
    void UpdateNumbers() const;

protected:
    TCustomAxisPrmBox* adjacentBox() const override;
    int defaultTop(int axisTop, int axisBottom) const override;
    double elementValue(int element) const override;
    std::vector<std::string_view> optionNames() const override;

private:
    bool seriesStats(const ChartSeries* series, TSignalStats& out) const;

    bool m_autoCalcSig = true;
    TSignalStatsSource m_source;
    mutable TSignalStats m_numbers;
    mutable SignalStatsCache m_cache;
    mutable const void* m_cacheOwner = nullptr; // the series or source the cache belongs to
};

} // namespace rizud
