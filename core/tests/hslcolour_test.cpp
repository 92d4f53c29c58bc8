// HSL colours: the conversion both ways and darkening, on the colours whose
// values are known exactly.

#include "core/hslcolour.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct HslCase
{
    const char *name;
    ColorRef in;
    double hue, saturation, lightness;
};

} // namespace

TEST(HslColour, FromRgbAndBack)
{
    const HslCase cases[] = {
        {"red", Rgb(255, 0, 0), 0.0, 1.0, 0.5},
        {"green", Rgb(0, 255, 0), 1.0 / 3, 1.0, 0.5},
        {"blue", Rgb(0, 0, 255), 2.0 / 3, 1.0, 0.5},
        {"grey", Rgb(128, 128, 128), 0.0, 0.0, 128 / 255.0},
        {"black", Rgb(0, 0, 0), 0.0, 0.0, 0.0},
        {"white", Rgb(255, 255, 255), 0.0, 0.0, 1.0},
    };
    for (const HslCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CHslColour hsl(c.in);
        EXPECT_NEAR(hsl.hue, c.hue, 1e-9);
        EXPECT_NEAR(hsl.saturation, c.saturation, 1e-9);
        EXPECT_NEAR(hsl.lightness, c.lightness, 1e-9);
        EXPECT_EQ(hsl.ToRgb(), c.in);
    }
}

// Magenta: red and blue both the maximum, so the hue comes from the red
// branch and wraps below 0; the way back truncates blue to 254.
TEST(HslColour, MagentaWrapsTheHueAndTruncatesBack)
{
    const CHslColour hsl(Rgb(255, 0, 255));
    EXPECT_NEAR(hsl.hue, 5.0 / 6, 1e-9);
    EXPECT_EQ(hsl.ToRgb(), Rgb(255, 0, 254));
}

// Colours off the primaries survive the round trip within one step of the
// truncation, in every channel.
TEST(HslColour, RoundTripStaysWithinOneStep)
{
    for (int r = 0; r < 256; r += 17)
        for (int g = 5; g < 256; g += 25)
            for (int b = 3; b < 256; b += 36) {
                const ColorRef back = CHslColour(Rgb(r, g, b)).ToRgb();
                EXPECT_LE(std::abs(GetRValue(back) - r), 1) << r << "," << g << "," << b;
                EXPECT_LE(std::abs(GetGValue(back) - g), 1) << r << "," << g << "," << b;
                EXPECT_LE(std::abs(GetBValue(back) - b), 1) << r << "," << g << "," << b;
            }
}

TEST(HslColour, DarkenClampsAndTruncates)
{
    CHslColour white(Rgb(255, 255, 255));
    white.Darken(0.1);
    EXPECT_EQ(white.ToRgb(), Rgb(229, 229, 229));   // 0.9 * 255 = 229.5, cut

    CHslColour dim;
    dim.hue = 0.2;
    dim.saturation = 0.5;
    dim.lightness = 0.3;
    dim.Darken(0.5);
    EXPECT_EQ(dim.lightness, 0.0);
    EXPECT_EQ(dim.ToRgb(), Rgb(0, 0, 0));

    CHslColour light(Rgb(200, 100, 50));
    light.Darken(-2.0);   // lightening past white stops at white
    EXPECT_EQ(light.lightness, 1.0);
    EXPECT_EQ(light.ToRgb(), Rgb(255, 255, 255));

    // A value-initialised colour is black.
    EXPECT_EQ(CHslColour().ToRgb(), Rgb(0, 0, 0));
}

TEST(HslColour, HueToChannelWrapsAndPicksTheRamp)
{
    EXPECT_NEAR(CHslColour::HueToChannel(0.2, 0.8, -0.9), 0.2 + 0.6 * 6 * 0.1, 1e-12);   // t wraps to 0.1
    EXPECT_DOUBLE_EQ(CHslColour::HueToChannel(0.2, 0.8, 0.3), 0.8);
    EXPECT_NEAR(CHslColour::HueToChannel(0.2, 0.8, 0.6), 0.2 + 0.6 * (2.0 / 3 - 0.6) * 6, 1e-12);
    EXPECT_DOUBLE_EQ(CHslColour::HueToChannel(0.2, 0.8, 1.9), 0.2);   // t wraps to 0.9
}
