#include "core/hslcolour.h"

#include <algorithm>

void CHslColour::FromRgb(ColorRef colour)
{
    const double r = GetRValue(colour) / 255.0;
    const double g = GetGValue(colour) / 255.0;
    const double b = GetBValue(colour) / 255.0;
    const double mn = std::min({r, g, b});
    const double mx = std::max({r, g, b});
    lightness = (mx + mn) / 2;
    if (mx == mn) {
        hue = 0;
        saturation = 0;
        return;
    }
    const double d = mx - mn;
    saturation = lightness < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    const double dr = ((mx - r) / 6 + d / 2) / d;
    const double dg = ((mx - g) / 6 + d / 2) / d;
    const double db = ((mx - b) / 6 + d / 2) / d;
    if (r == mx)
        hue = db - dg;
    else if (g == mx)
        hue = 1.0 / 3 + dr - db;
    else
        hue = 2.0 / 3 + dg - dr;
    if (hue < 0)
        hue += 1;
    if (hue > 1)
        hue -= 1;
}

double CHslColour::HueToChannel(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (6 * t < 1)
        return p + (q - p) * 6 * t;
    if (2 * t < 1)
        return q;
    if (3 * t < 2)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

ColorRef CHslColour::ToRgb() const
{
    auto byte = [](double v) { return int(qint64(v * 255) & 0xFF); };
    if (saturation == 0) {
        const int grey = byte(lightness);
        return Rgb(grey, grey, grey);
    }
    const double q = lightness < 0.5 ? lightness * (1 + saturation)
                                     : lightness + saturation - lightness * saturation;
    const double p = 2 * lightness - q;
    return Rgb(byte(HueToChannel(p, q, hue + 1.0 / 3)), byte(HueToChannel(p, q, hue)),
               byte(HueToChannel(p, q, hue - 1.0 / 3)));
}

void CHslColour::Darken(double amount)
{
    lightness = std::clamp(lightness - amount, 0.0, 1.0);
}
