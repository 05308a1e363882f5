/*
 * Decides where the knob's entries sit on the dial, where their label boxes go and which entries
 * carry a label. The geometry functions map an entry index to an angle, an angle and radius to a
 * point, and a label size to a box outside the tick ends. chooseKnobLabels walks density levels
 * from dense to sparse. At each level it marks entries by the series kind's pattern, adds the two
 * ends, and stops at the first level where no two neighbouring labelled boxes collide according to
 * the caller's overlaps test.
 */
#include "controls/knob_layout.h"

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

constexpr double kPi = 3.14159265358979323846;

using Offsets = std::vector<int>;

// Rows are density levels, dense to sparse; each row lists offsets within a period of ten entries,
// counted from an anchor. A mantissa of 5 swaps only the third level, {0, 3, 7} becoming {0, 4,
// 8}.
const std::vector<Offsets>& linearDensities(double mantissa)
{
    static const std::vector<Offsets> usual{{0, 2, 4, 6, 8}, {0, 2, 5, 8}, {0, 3, 7}, {0, 5}, {0}};
    static const std::vector<Offsets> fives{{0, 2, 4, 6, 8}, {0, 2, 5, 8}, {0, 4, 8}, {0, 5}, {0}};
    return mantissa == 5 ? fives : usual;
}

const std::vector<Offsets>& decimalDensities()
{
    // Within a decade 1..9: the mantissas 1, 3, 5, 7; then 1, 4, 7; then 1, 5; then 1.
    static const std::vector<Offsets> table{{0, 2, 4, 6}, {0, 3, 6}, {0, 4}, {0}};
    return table;
}

bool inOffsets(const Offsets& offsets, int offset)
{
    return std::find(offsets.begin(), offsets.end(), offset) != offsets.end();
}

// C++ % keeps the sign of a, so entries before the anchor need this. Example: positiveMod(-2, 10)
// = (-2 + 10) % 10 = 8, which is labelled at level 0.
int positiveMod(int a, int period)
{
    return ((a % period) + period) % period;
}

std::vector<bool> linearLabels(const KnobSeries& s, int level)
{
    const int n = static_cast<int>(s.values.size());
    std::vector<bool> labelled(n, false);
    // The anchor is the first entry whose positive code is a multiple of 10, else of 5, else of 2.
    // With none, no entry is labelled at this level.
    int anchor = -1;
    for (int multiple : {10, 5, 2}) {
        for (int i = 0; i < n && anchor < 0; ++i)
            if (s.codes[i] > 0 && s.codes[i] % multiple == 0)
                anchor = i;
        if (anchor >= 0)
            break;
    }
    if (anchor < 0)
        return labelled;
    const Offsets& offsets = linearDensities(s.linearMantissa)[level];
    for (int i = 0; i < n; ++i)
        labelled[i] = inOffsets(offsets, positiveMod(i - anchor, 10));
    return labelled;
}

bool isPowerOfTen(double v)
{
    // The 1e-9 tolerance lets powers of ten built by floating arithmetic count. Zero and negative
    // values give a non-finite logarithm, so they never count.
    const double e = std::log10(v);
    return std::fabs(e - std::nearbyint(e)) < 1e-9;
}

// Decimal periods start at each power of ten; a top decade with a unit finer than its power
// of ten (and not half of it) counts in tens from there on, like a linear series.
std::vector<bool> decimalLabels(const KnobSeries& s, int level)
{
    const int n = static_cast<int>(s.values.size());
    std::vector<bool> labelled(n, false);
    int start = -1;
    for (int i = 0; i < n && start < 0; ++i)
        if (isPowerOfTen(s.values[i]))
            start = i;
    if (start < 0)
        return labelled;
    // A decade 1..9 is a period of 9 entries. Once a period of 10 is chosen, it stays for every
    // later entry.
    int period = 9;
    const Offsets* offsets = &decimalDensities()[level];
    int periodStart = start;
    for (int i = 0; i < n; ++i) {
        if (period == 9 && i >= start && isPowerOfTen(s.values[i])) {
            periodStart = i;
            const int nextCode = i + 1 < n ? s.codes[i + 1] : 0;
            // Switching needs a positive next code, and neither this code nor the next may be 2.
            // The period then becomes 10, with the plain linear offsets.
            if (nextCode > 0 && nextCode != 2 && s.codes[i] != 2) {
                period = 10;
                offsets = &linearDensities(0)[level];
            }
        }
        labelled[i] = inOffsets(*offsets, positiveMod(i - periodStart, period));
    }
    return labelled;
}

std::vector<bool> geometricLabels(const KnobSeries& s, int level)
{
    static const std::vector<std::vector<int>> base2{{1, 2, 5}, {1, 5}, {1}};
    static const std::vector<std::vector<int>> others{{1, 2, 5}, {1, 3}, {1}};
    // Labels go by each entry's code, not its position. Level 1 keeps codes 1 and 5 for ssBase2
    // and codes 1 and 3 for other kinds.
    const auto& sets = s.kind == ssBase2 ? base2 : others;
    std::vector<bool> labelled(s.values.size(), false);
    for (size_t i = 0; i < s.values.size(); ++i)
        labelled[i] = inOffsets(sets[level], s.codes[i]);
    return labelled;
}

// The number of rows in the kind's density table, so that level never indexes past the table.
int densityCount(TSeriesStep kind)
{
    switch (kind) {
    case ssLinear:
        return 5;
    case ssDecimal:
        return 4;
    default:
        return 3;
    }
}

// The first and the last entry carry a label too unless it would touch its labelled neighbour.
void addEnds(std::vector<bool>& labelled, const std::function<bool(int, int)>& overlaps)
{
    const int n = static_cast<int>(labelled.size());
    if (n == 0)
        return;
    auto nearestLabelled = [&](int from, int direction) {
        for (int i = from + direction; i >= 0 && i < n; i += direction)
            if (labelled[i])
                return i;
        return -1;
    };
    // Each end is checked against the nearest labelled entry inward. An end with no labelled entry
    // before the other end is always labelled.
    for (auto [end, direction] : {std::pair{0, 1}, std::pair{n - 1, -1}}) {
        if (labelled[end])
            continue;
        const int neighbour = nearestLabelled(end, direction);
        if (neighbour < 0 || !overlaps(end, neighbour))
            labelled[end] = true;
    }
}

// Only consecutive labelled entries are compared, since labels sit in order around the dial.
bool fits(const std::vector<bool>& labelled, const std::function<bool(int, int)>& overlaps)
{
    int previous = -1;
    for (int i = 0; i < static_cast<int>(labelled.size()); ++i) {
        if (!labelled[i])
            continue;
        if (previous >= 0 && overlaps(previous, i))
            return false;
        previous = i;
    }
    return true;
}

} // namespace

double knobEntryAngle(int i, int n, double startDegrees, double endDegrees)
{
    // Entries are spread evenly, including both ends. Example: 50 to 310 degrees with n = 14 gives
    // steps of 260 / 13 = 20 degrees. A single entry sits at the start angle.
    const double degrees =
        n > 1 ? startDegrees + i * (endDegrees - startDegrees) / (n - 1) : startDegrees;
    return degrees * kPi / 180;
}

QPointF knobPoint(QPointF centre, double angle, double r)
{
    // Angle 0 gives (cx, cy + r), straight down. Angle pi/2 gives (cx - r, cy), to the left.
    return {centre.x() - std::sin(angle) * r, centre.y() + std::cos(angle) * r};
}

QRectF knobAutoLabelRect(QPointF centre, double angle, double tickEnd, QSizeF size)
{
    const double hw = std::max(size.width() / 2, 0.5);
    const double hh = std::max(size.height() / 2, 0.5);
    // k is the distance from the box centre to its edge along the direction. Example: angle 0 with
    // hw = 10 and hh = 6 gives k = 1 / max(0, 1/6) = 6, so the top edge lies at tickEnd. Angles
    // past pi get one more pixel.
    double k = 1 / std::max(std::fabs(std::sin(angle)) / hw, std::fabs(std::cos(angle)) / hh);
    if (angle > kPi)
        k += 1;
    const QPointF c = knobPoint(centre, angle, tickEnd + k);
    QRectF box(c.x() - hw, c.y() - hh, 2 * hw, 2 * hh);
    // A box reaching inside the tick-end circle is pulled back out along the direction.
    const QPointF tip = knobPoint(centre, angle, tickEnd);
    if (box.contains(tip) && box.center() != tip) {
        const QPointF dir = (c - centre) / std::hypot(c.x() - centre.x(), c.y() - centre.y());
        // The 256-step cap bounds the loop; each step moves the box one unit outward.
        for (int step = 0; step < 256 && box.contains(tip); ++step)
            box.translate(dir);
    }
    return box;
}

QRectF knobExplicitLabelRect(QPointF centre, double angle, double tickEnd, QSizeF size)
{
    // Half the box's larger side plus one pixel keeps the box clear of the tick end at any angle.
    const double r = tickEnd + 1 + std::max(size.width() / 2, size.height() / 2);
    const QPointF c = knobPoint(centre, angle, r);
    return {c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height()};
}

std::vector<bool> chooseKnobLabels(const KnobSeries& series,
                                   const std::function<bool(int, int)>& overlaps)
{
    std::vector<bool> labelled;
    const int levels = densityCount(series.kind);
    // If no level fits, the sparsest level's labels are returned anyway.
    for (int level = 0; level < levels; ++level) {
        switch (series.kind) {
        case ssLinear:
            labelled = linearLabels(series, level);
            break;
        case ssDecimal:
            labelled = decimalLabels(series, level);
            break;
        default:
            labelled = geometricLabels(series, level);
            break;
        }
        addEnds(labelled, overlaps);
        if (fits(labelled, overlaps))
            break;
    }
    return labelled;
}

} // namespace rizud
