/*
 * Checks the time-scheme names against TimeScheme::parse and timeSchemePixmap. Each of the
 * fourteen listed names must parse, give back its own name, and draw a picture of the fixed scheme
 * size unlike any other name's. Names that break the naming rule must give neither a parse nor a
 * picture.
 */
#include "osc/time_scheme.h"

#include <gtest/gtest.h>

#include <QImage>

#include <set>
#include <vector>

namespace rizud {
namespace {

// Every name the mode and trigger settings can give, written out independently of the code
// that builds them.
const char* const kSchemeNames[] = {
    "TIME_OSC_NO_TRIGGER",
    "TIME_REC_NO_TRIGGER",
    "TIME_OSC_TRIGGER_LOGIC_RISING",
    "TIME_OSC_TRIGGER_LOGIC_FALLING",
    "TIME_OSC_TRIGGER_ANALOG_ABS_RISING",
    "TIME_OSC_TRIGGER_ANALOG_ABS_FALLING",
    "TIME_OSC_TRIGGER_ANALOG_DIF_RISING",
    "TIME_OSC_TRIGGER_ANALOG_DIF_FALLING",
    "TIME_REC_TRIGGER_LOGIC_RISING",
    "TIME_REC_TRIGGER_LOGIC_FALLING",
    "TIME_REC_TRIGGER_ANALOG_ABS_RISING",
    "TIME_REC_TRIGGER_ANALOG_ABS_FALLING",
    "TIME_REC_TRIGGER_ANALOG_DIF_RISING",
    "TIME_REC_TRIGGER_ANALOG_DIF_FALLING",
};

TEST(TimeScheme, EveryNameHasItsOwnDrawnPicture)
{
    std::vector<QImage> images;
    for (const char* name : kSchemeNames) {
        const QString n = QString::fromLatin1(name);
        const auto scheme = TimeScheme::parse(n);
        ASSERT_TRUE(scheme.has_value()) << name;
        EXPECT_EQ(scheme->name(), n);
        const QImage image = timeSchemePixmap(n).toImage();
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), QSize(kTimeSchemeWidth, kTimeSchemeHeight)) << name;
        // More than four distinct pixel colours tells a drawing apart from a blank or flat-filled
        // image.
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 4u) << name << " is not a drawing";
        // Each picture is compared with every earlier one, so any two names that share a picture
        // fail; fourteen names make 91 comparisons.
        for (size_t i = 0; i < images.size(); ++i)
            EXPECT_NE(images[i], image) << name << " looks like " << kSchemeNames[i];
        images.push_back(image);
    }
}

TEST(TimeScheme, NamesOutsideTheRuleGiveNoPicture)
{
    // Empty, truncated, an unknown mode, no-trigger with an edge, logic with differential, analog
    // without ABS or DIF, and lower case: each breaks the rule.
    for (const char* name : {"", "TIME", "TIME_OSC", "TIME_FRAME_NO_TRIGGER",
                             "TIME_OSC_NO_TRIGGER_RISING", "TIME_OSC_TRIGGER_LOGIC_DIF_RISING",
                             "TIME_OSC_TRIGGER_ANALOG_RISING", "time_osc_no_trigger"}) {
        EXPECT_FALSE(TimeScheme::parse(QString::fromLatin1(name)).has_value()) << name;
        EXPECT_TRUE(timeSchemePixmap(QString::fromLatin1(name)).isNull()) << name;
    }
}

} // namespace
} // namespace rizud
