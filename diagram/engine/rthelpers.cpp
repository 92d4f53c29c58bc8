#include "diagram/engine/rthelpers.h"

#include <cmath>

QPen CreateLinePen(bool userDash, bool dotted, int width, QColor colour, int scale, bool keepThin)
{
    QPen pen(colour);
    pen.setCapStyle(Qt::FlatCap);
    if (!dotted) {
        pen.setStyle(Qt::SolidLine);
        pen.setCapStyle(Qt::SquareCap);
        pen.setWidth(width <= 0 ? 0 : std::max(1, RtMulDiv(width, scale, 288)));
        return pen;
    }
    if (!userDash) {
        if (width <= 0) {
            // Alternate pixels of a cosmetic pen.
            pen.setWidth(1);
            pen.setCosmetic(true);
            pen.setDashPattern({1, 1});
        } else {
            pen.setWidth(RtMulDiv(width, scale, 288));
            pen.setStyle(Qt::DashLine);
        }
        return pen;
    }
    if (width < 2 && !keepThin)
        width = 2;
    const int p = std::max(1, RtMulDiv(width, scale, 288));
    pen.setWidth(p);
    // Qt measures dash patterns in pen widths: three widths on, three off.
    pen.setDashPattern({3, 3});
    return pen;
}
