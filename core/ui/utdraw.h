#pragma once

// Measuring and drawing helpers of the widget side: average character
// widths, the shared layout metrics, size and splitter grips, icons cut from
// image strips.

#include "core/geometry.h"

#include <QList>
#include <QString>

class QFontMetrics;
class QIcon;
class QPainter;
class QPixmap;
class QWidget;

// (width of "A..Za..z" / 26 + 1) / 2: the average letter width of the font.
int UtAverageCharWidth(const QFontMetrics &metrics);
int UtAverageCharWidth(const QPainter *painter);
// (width of "23456789" + 4) / 8.
int UtAverageDigitWidth(const QFontMetrics &metrics);
int UtAverageDigitWidth(const QPainter *painter);
// The average letter width and the text height of the window's font.
bool UtGetFontBaseUnits(const QWidget *window, int *averageWidth, int *height);

// Layout measures shared by the focus window's panels, filled once from the
// pixel heights of 8, 10 and 12 point text on the screen.
struct UtLayoutMetrics
{
    int dpi = 96;
    int h8 = 8;
    int h10 = 10;
    int h12 = 12;
    int gap = 5;          // max(h10 / 3, 5)
    int smallGap = 1;     // gap / 5
    int buttonWidth = 0;  // MulDiv(h10, 26, 20)
    int buttonHeight = 0; // MulDiv(h10, 24, 20)
    int iconSize = 10;    // 30, 20, 17, 15 or 10 by h8
    int buttonMargin = 1; // h10 / 8
    int h8Scaled = 0;     // MulDiv(h8, 19, 20)
    int h8Quarter = 0;    // (h8 + 2) / 4
    int constant8 = 8;
    bool set = false;
};
// Fills the metrics once (later calls do nothing while they are set) and returns them.
const UtLayoutMetrics &UtInitLayoutMetrics();
// The metrics computed from given heights (at least 8, 10 and 12).
UtLayoutMetrics UtComputeLayoutMetrics(int dpi, int h8, int h10, int h12);
// Test hook: forgets the metrics.
void UtResetLayoutMetrics();

// The size-grip triangle ending at the rectangle's right and bottom: six 2 x 2
// highlight dots in three diagonal rows, each with a shadow dot one pixel
// right and down.
void UtDrawSizeGrip(QPainter *painter, const Rect &rect);
// Raised dots along the longer side of the rectangle; nothing when it is empty.
void UtDrawSplitGrip(QPainter *painter, const Rect &rect);

// Cuts cell `index` (cx by cy, cells side by side) out of an image strip
// (a resource path such as ":/bitmaps/424.png" or a file). False when the
// strip cannot be loaded or has no such cell.
bool UtLoadIconFromBitmapStrip(QIcon *out, const QString &stripPath, int index, int cx, int cy);
// Every cell of a strip, for tool bars and button images.
QList<QIcon> UtLoadImageStrip(const QString &stripPath, int cx, int cy);

// Windows registers a plain window class for some controls; Qt widgets need
// none. Kept so callers read as before; returns the name Qt gives no meaning.
inline const char *UtGetPlainWndClass()
{
    return "LindorelPlainWindow";
}
