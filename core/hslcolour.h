#pragma once

// CHslColour: a colour as hue, saturation and lightness (each 0..1, hue 1
// being a full turn), converted from and back to a ColorRef with the plain
// arithmetic below, so a shade comes out the same on every platform (Qt's own
// HSL conversion rounds differently). Used for the darker shades of the colour
// scheme and for boxes painted line by line with a darkening step.
//
// Value type; no thread affinity.

#include "core/geometry.h"

class CHslColour
{
public:
    CHslColour() = default;
    explicit CHslColour(ColorRef colour) { FromRgb(colour); }

    void FromRgb(ColorRef colour);
    ColorRef ToRgb() const;
    // lightness -= amount, kept within 0..1.
    void Darken(double amount);
    // One channel of the conversion back to red, green, blue.
    static double HueToChannel(double p, double q, double t);

    double hue = 0;
    double saturation = 0;
    double lightness = 0;
};
