/*
 * Checks the colour helpers on concrete RGB values: blending two colours by percent, scaling and
 * shifting channels with clipping to 0..255, brightness as the channel mean, and choosing a
 * contrasting gray. The clBtnFace cases show that a system colour is resolved to RGB when mixed,
 * except at percent 0.
 */
#include "base/color.h"

#include <gtest/gtest.h>

namespace rizud {
namespace {

TEST(Color, BlendEndsAndRoundingAndSystemColours)
{
    const TColor red = rgbColor(255, 0, 0);
    const TColor blue = rgbColor(0, 0, 255);
    EXPECT_EQ(BlendColor(clBtnFace, blue, 0), clBtnFace); // percent 0 is returned unresolved
    EXPECT_EQ(BlendColor(red, clBtnFace, 100), clBtnFace);
    EXPECT_EQ(BlendColor(red, blue, 50), rgbColor(128, 0, 128)); // 127.5 rounds to even 128
    EXPECT_EQ(BlendColor(rgbColor(0, 0, 1), rgbColor(0, 0, 2), 50), rgbColor(0, 0, 2)); // 1.5
    EXPECT_EQ(BlendColor(clBtnFace, rgbColor(0, 0, 0), 50), rgbColor(120, 120, 120));
}

TEST(Color, ScaleShiftBrightnessAndContrastGray)
{
    EXPECT_EQ(ScaleColor(rgbColor(200, 100, 50), 50), rgbColor(100, 50, 25));
    // Scaling by 300% clips each channel at 255: 200 and 100 overflow, while 50 becomes 150.
    EXPECT_EQ(ScaleColor(rgbColor(200, 100, 50), 300), rgbColor(255, 255, 150));
    // Shifting clips at both ends: 5 - 10 gives 0, and 250 + 10 gives 255.
    EXPECT_EQ(ShiftColor(rgbColor(5, 100, 250), -10), rgbColor(0, 90, 240));
    EXPECT_EQ(ShiftColor(rgbColor(5, 100, 250), 10), rgbColor(15, 110, 255));
    // (30 + 60 + 90) / 3 = 60.
    EXPECT_DOUBLE_EQ(Brightness(rgbColor(30, 60, 90)), 60.0);
    EXPECT_EQ(ContrastGray(rgbColor(255, 255, 255), 128, 192, 192), rgbColor(63, 63, 63));
    EXPECT_EQ(ContrastGray(rgbColor(0, 0, 30), 128, 192, 192), rgbColor(202, 202, 202));
    EXPECT_EQ(ContrastGray(rgbColor(200, 200, 200), 128, 50, 0), rgbColor(150, 150, 150));
}

} // namespace
} // namespace rizud
