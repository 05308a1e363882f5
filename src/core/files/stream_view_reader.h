#pragma once
// Turns a window of a recorder stream into what a chart draws for each channel: the decoded
// samples of the window (plus a margin) at close zoom, else one min/max column per step of a
// grid, taken from the stream's overview where it is ready and fine enough, and decoded
// otherwise. Decodes are cached, so scrolling and following a live stream decode only what
// came into view; what is held is bounded by the window, never by the stream's length.

#include "files/stream_view_source.h"

#include <cstdint>
#include <vector>

namespace rizud {

struct StreamViewSeries {
    int channel = 0; // 0..7 analog, 8 the logic input
    // Points: x of the first sample and the sample period. Columns: x where the first column
    // starts and the column width.
    double x0 = 0;
    double dx = 0;
    std::vector<double> values;         // points
    std::vector<double> minima, maxima; // columns (NaN where nothing is known yet)
};

struct StreamView {
    bool columns = false;
    int64_t first = 0;            // first sample (points) or first column (columns)
    int64_t count = 0;            // samples or columns
    int64_t samplesPerColumn = 1; // columns only
    bool pending = false;         // some columns wait for the overview
    std::vector<StreamViewSeries> series;
};

class StreamViewReader {
public:
    // Windows of at most this many samples per pixel column are decoded point by point.
    static constexpr double kPointsPerColumn = 2;
    // Margin decoded on each side of a window shown point by point.
    static constexpr int64_t kMargin = 10;
    // Values (all series) decoded at most for one window's columns; wider windows that the
    // overview cannot serve at pixel resolution take its columns as they are.
    static constexpr int64_t kDecodeBudget = 3 << 20;

    // The source (not owned) to read; nullptr for none. Forgets every cache.
    void setSource(const StreamViewSource* source);
    const StreamViewSource* source() const { return m_source; }
    // The channels' units and time shifts.
    void setConversions(const ChannelConversions& conversions);
    // Forgets the decoded data (the next read decodes again).
    void invalidate();

    enum class Result { Changed, Unchanged, Empty };
    // The samples [first, last) (ends may be fractional and beyond the stream) for a plot of
    // `columns` pixels. Unchanged: what the previous read gave still shows this window.
    Result read(double first, double last, int columns);
    const StreamView& view() const { return m_view; }

    // Reads beside the view, which leave its caches alone (the ruler's auto-fit): whether the
    // stream holds an analog channel, the values of samples [first, first + count) of it in
    // its units as the series show them, and the time the series give sample index.
    bool hasChannel(int channel) const;
    bool readChannel(int channel, int64_t first, int64_t count, std::vector<double>& out) const;
    double sampleTime(int channel, int64_t index) const;

    // Decodes done so far (samples per channel), for tests and benchmarks.
    uint64_t decodedSamples() const { return m_decodedSamples; }

private:
    struct Columns {
        int64_t perColumn = 0;
        int64_t first = 0;
        std::vector<int64_t> filledTo; // per column: samples decoded up to (absolute)
        std::vector<double> lo, hi;    // [column * seriesCount + series]
    };

    Result readPoints(int64_t first, int64_t last, int64_t available);
    Result readColumns(double first, double last, int columns, int64_t available);
    void fillColumns(int64_t from, int64_t to, int64_t available);
    bool decodeInto(int64_t first, int64_t last);
    void prepareSeries(int count, bool columns);
    double seriesShift(int channel) const;
    int slotOf(int channel) const;

    const StreamViewSource* m_source = nullptr;
    ChannelConversions m_conversions;
    std::vector<int> m_channels; // shown: the stream's channels in slot order, then 8

    // Points cache: the decoded range and its values per series.
    int64_t m_pointsFirst = 0;
    int64_t m_pointsLast = 0;
    std::vector<std::vector<double>> m_points;
    Columns m_columns;
    // What the view holds, to tell an unchanged window.
    struct Key {
        bool columns = false;
        int64_t first = -1, count = 0, perColumn = 0, ready = 0, available = 0;
        bool operator==(const Key&) const = default;
    } m_key;
    StreamView m_view;
    TStreamReadRequest m_request;
    uint64_t m_decodedSamples = 0;
};

} // namespace rizud
