#pragma once

// DrawPenWidthSample: one horizontal line sample in a rectangle (the Format
// sheet's and the diagram options' line pages, the route list), optionally
// after its width as text ("hairline", "1½ pt").

#include "core/geometry.h"

class QPainter;
class QRect;
class QString;

// Width in quarter points (negative: nothing drawn); style 0 solid, 1
// dotted, anything else no line. The pen width follows the painter's device
// resolution (at least one pixel).
void DrawPenWidthSample(QPainter &painter, const QRect &rect, ColorRef colour, int width, int style, bool withText);
// The width as the sample writes it.
QString PenWidthSampleText(int width);
