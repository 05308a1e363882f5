// The marker read-out texts under the C and the Russian number conventions.

#include "axislabels/marker_readout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rizud {
namespace {

// The expected text written with '.' for the decimal separator and '_' for the thousands one.
std::string localised(std::string text, const NumberSeparators& seps)
{
    std::string out;
    for (char c : text)
        out += c == '.' ? seps.decimal : c == '_' ? seps.thousands : std::string(1, c);
    return out;
}

std::vector<NumberSeparators> conventions()
{
    std::vector<NumberSeparators> list{numberSeparatorsOf("C")};
    bool known = false;
    const NumberSeparators ru = numberSeparatorsOf("ru_RU.UTF-8", &known);
    if (known) {
        EXPECT_EQ(ru.decimal, ",");
        list.push_back(ru);
    }
    return list;
}

TEST(MarkerReadout, IntervalAndEquivalentFrequency)
{
    const struct {
        double interval;
        const char* text;
        const char* frequency;
    } cases[] = {
        {0.0015, "1.500 мс", "666.7 Гц"},
        {-0.02, "-20.00 мс", "50.00 Гц"}, // markers in either order
        {0.001, "1.000 мс", "1.000 КГц"},
        {2.5, "2.500 с", "0.400 Гц"},
        {1.1e-6, "1.100 мкс", "909.1 КГц"},
        {1e-6, "1.000 мкс", "-"}, // a microsecond or less is no frequency
        {0, "0 с", "-"},
        {NAN, "-", "-"},
    };
    for (const NumberSeparators& seps : conventions())
        for (const auto& c : cases) {
            EXPECT_EQ(markerIntervalText(c.interval, seps), localised(c.text, seps)) << c.interval;
            EXPECT_EQ(equivalentFrequencyText(c.interval, seps), localised(c.frequency, seps))
                << c.interval;
        }
}

TEST(MarkerReadout, EquivalentCrankSpeedWithinItsBand)
{
    const struct {
        double interval;
        double angle;
        const char* rpm;
    } cases[] = {
        {0.04, 720, "3_000 об/мин"}, // a four-stroke cycle in 40 ms
        {-0.1, 360, "600 об/мин"},
        {12, 720, "10 об/мин"},
        {12.1, 720, "-"},
        {0.012, 720, "10_000 об/мин"},
        {0.0119, 720, "-"},
        {0, 720, "-"},
        {0.04, 0, "-"},
    };
    for (const NumberSeparators& seps : conventions())
        for (const auto& c : cases)
            EXPECT_EQ(equivalentRpmText(c.interval, c.angle, seps), localised(c.rpm, seps))
                << c.interval << " s over " << c.angle << "°";
}

} // namespace
} // namespace rizud
