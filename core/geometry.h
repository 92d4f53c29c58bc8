#pragma once

// Value types for the program's own geometry, colours and font descriptions.
//
// They keep the semantics that stored files, the registry and the layout code
// rely on: rectangles have an exclusive right and bottom edge, colours are
// 0x00BBGGRR, fonts are described by the thirteen numeric LOGFONT-style fields
// plus a face name. Conversion to Qt types happens only at the drawing boundary
// (QRect::right() is inclusive and must never be used for this geometry).
//
// Diagram code works in y-up units, where a rectangle's top is greater than its
// bottom; the diagram helpers below say so where it matters.

#include <QString>
#include <QtGlobal>

class QRect;
class QRectF;
class QColor;
class QFont;
class QPaintDevice;

struct Point
{
    int x = 0;
    int y = 0;

    constexpr Point() = default;
    constexpr Point(int x_, int y_) : x(x_), y(y_) {}
    void Offset(int dx, int dy) { x += dx; y += dy; }
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size
{
    int cx = 0;
    int cy = 0;

    constexpr Size() = default;
    constexpr Size(int cx_, int cy_) : cx(cx_), cy(cy_) {}
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

// Rectangle with Windows semantics: right and bottom are exclusive.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr Rect() = default;
    constexpr Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr Rect(Point topLeft, Size size)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr Size GetSize() const { return Size(Width(), Height()); }
    constexpr Point TopLeft() const { return Point(left, top); }
    constexpr Point BottomRight() const { return Point(right, bottom); }
    constexpr Point CenterPoint() const { return Point((left + right) / 2, (top + bottom) / 2); }
    // True when the rectangle has no area (right <= left or bottom <= top).
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    // True when all four coordinates are 0.
    constexpr bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Left and top inclusive, right and bottom exclusive.
    constexpr bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr bool Contains(int x, int y) const { return Contains(Point(x, y)); }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetEmpty() { left = top = right = bottom = 0; }
    void Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void Inflate(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void Deflate(int dx, int dy) { Inflate(-dx, -dy); }
    void Normalize();

    // The overlap of a and b; false (and an all-zero rectangle) when they do not overlap.
    bool Intersect(const Rect& a, const Rect& b);
    // The smallest rectangle holding both; an empty operand is ignored. False when both are empty.
    bool Union(const Rect& a, const Rect& b);

    QRect ToQRect() const;
    QRectF ToQRectF() const;
    static Rect FromQRect(const QRect& r);
    // Rounds each edge to the nearest integer.
    static Rect FromQRectF(const QRectF& r);

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// ---------------------------------------------------------------------------
// Colours: 0x00BBGGRR, as the registry and the definition files store them.

using ColorRef = quint32;

constexpr ColorRef Rgb(int r, int g, int b)
{
    return ColorRef(quint8(r)) | (ColorRef(quint8(g)) << 8) | (ColorRef(quint8(b)) << 16);
}
constexpr int GetRValue(ColorRef c) { return int(c & 0xFF); }
constexpr int GetGValue(ColorRef c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(ColorRef c) { return int((c >> 16) & 0xFF); }

QColor ColorRefToQColor(ColorRef c);
// The alpha channel is dropped.
ColorRef ColorRefFromQColor(const QColor& c);

// Parses "red,green,blue" (decimal, blanks allowed around the numbers, each
// clamped to 0..255). The default for an empty text or one that does not hold
// three numbers.
ColorRef ParseRgbString(const QString& text, ColorRef defaultColour);

// Multiplies the colour's HSL lightness by (100 - percent) / 100; percent above
// 100 counts as 100; the lightness is kept within 0..1.
void UtDarkenColour(ColorRef& colour, int percent);

// ---------------------------------------------------------------------------
// Fonts

// Maximum face name length in characters (the terminated 32-character field
// of the stored form).
inline constexpr int kLogFontFaceMax = 31;

// Font description: the thirteen numeric fields in the stored order, then the
// face name. Heights follow the LOGFONT convention: negative is the character
// height, positive the cell height, in logical units (pixels on screen).
struct LogFont
{
    qint32 lfHeight = 0;
    qint32 lfWidth = 0;
    qint32 lfEscapement = 0;
    qint32 lfOrientation = 0;
    qint32 lfWeight = 0;
    quint8 lfItalic = 0;
    quint8 lfUnderline = 0;
    quint8 lfStrikeOut = 0;
    quint8 lfCharSet = 0;
    quint8 lfOutPrecision = 0;
    quint8 lfClipPrecision = 0;
    quint8 lfQuality = 0;
    quint8 lfPitchAndFamily = 0;
    QString lfFaceName;

    friend bool operator==(const LogFont&, const LogFont&) = default;
};

// Weights and pitch/family values that callers name.
inline constexpr int kFwNormal = 400;
inline constexpr int kFwBold = 700;
inline constexpr quint8 kDefaultCharSet = 1;
inline constexpr quint8 kFixedPitch = 0x01;
inline constexpr quint8 kVariablePitch = 0x02;
inline constexpr quint8 kFfRoman = 0x10;
inline constexpr quint8 kFfSwiss = 0x20;
inline constexpr quint8 kFfModern = 0x30;
inline constexpr quint8 kFfScript = 0x40;
inline constexpr quint8 kFfDecorative = 0x50;

// True when every field and the face name are equal (face names compared exactly).
bool UtLogFontEqual(const LogFont& a, const LogFont& b);

// "%ld,%ld,%ld,%ld,%ld,%d,%d,%d,%d,%d,%d,%d,%d,%s": the thirteen numbers in
// declaration order, then the face name.
QString UtFormatLogFont(const LogFont& font);

// Reads the thirteen numbers (each after the next comma) and the face name
// after the thirteenth comma (at most 31 characters). False, with the output
// left unchanged, when the text does not hold thirteen commas.
bool UtParseLogFont(const QString& text, LogFont& out);

// Maps the description to a QFont. With dpiY > 0 the height becomes a point
// size at that resolution, otherwise a pixel size.
QFont UtLogFontToQFont(const LogFont& font, int dpiY = 0);
// The reverse; the height comes out negative (character height).
LogFont UtLogFontFromQFont(const QFont& font, int dpiY = 96);

// -(tenths * dpiY / 720) with Windows rounding: the LOGFONT height of a size in
// tenths of a point at the given vertical resolution.
int UtTenthPointsToFontHeight(int dpiY, int tenthsOfPoint);
// The same for a paint device's logical resolution; null takes the primary
// screen's (96 when there is none).
int UtTenthPointsToFontHeight(const QPaintDevice* device, int tenthsOfPoint);

// ---------------------------------------------------------------------------
// Arithmetic

// a * b / c computed in 64 bits and rounded half away from zero; -1 when c is 0
// or the result does not fit in an int.
int MulDiv(int a, int b, int c);

// ---------------------------------------------------------------------------
// Text forms of rectangles

// "{%d,%d,%d,%d}" with top, left, bottom, right.
QString UtFormatRect(const Rect& rect);
// Skips everything before the first "{" and the blanks after it, then reads
// top, left, bottom and right, each ended by the next character that is not a
// digit (a leading minus is accepted). False, with an all-zero rectangle, when
// there is no "{" or fewer than four numbers.
bool UtParseRect(const QString& text, Rect& out);
// Same forms, under the names the record code uses.
void UtRectToText(const Rect& rect, QString& out);
bool UtRectFromText(const QString& text, Rect& out);

// ---------------------------------------------------------------------------
// Fitting pictures into rectangles

// Scales size, keeping its proportions (MulDiv), to the rectangle's height
// (mode 0), width (mode 1) or both (mode 2, the result within both). With
// thenOther (modes 0 and 1) the size is scaled again to the other dimension
// when that one overflows. Without enlarge a size that already fits is left
// alone. Returns 2 when the size was not changed, 0 when the height decided the
// last scaling, 1 when the width did. A size or rectangle without area is left
// alone (2).
int UtFitSizeInRect(int mode, Size& size, const Rect& rect, bool enlarge, bool thenOther);
// The same operation under the name most callers use.
int UtFitSizeToRect(int mode, Size& size, const Rect& rect, bool enlarge, bool fitBoth);

// Gives rect the extent's aspect ratio: the width for the rectangle's height
// (MulDiv); when that is below the rectangle's width, or mode is set, the
// rectangle takes that width centred horizontally; otherwise it keeps its width
// and takes the matching height centred vertically. An extent without area
// leaves the rectangle alone.
void UtFitExtentInRect(int cx, int cy, Rect& rect, int mode);

// Moves rect (size kept) into screen: bottom and top first, then right and left.
void UtKeepRectOnScreen(Rect& rect, const Rect& screen);
// The same against the virtual desktop of the running GUI application (no-op without one).
void UtKeepRectOnScreen(Rect& rect);

// ---------------------------------------------------------------------------
// Diagram geometry (y-up units: top > bottom; angles in tenths of a degree,
// clockwise from straight up)

// Turns point about centre; positive angles turn clockwise. Truncates to integers.
void UtRotatePoint(Point& point, Point centre, int angle);
// The point of the ellipse inscribed in rect at the angle.
void UtPointOnEllipse(const Rect& rect, int angle, Point& out);
// False outside the rectangle (left <= x <= right, bottom <= y <= top);
// otherwise whether the point lies within the inscribed ellipse.
bool UtPointInEllipse(const Rect& rect, int x, int y);
// Whether (px, py) lies within tolerance of the segment (bounding box grown by
// the tolerance, then distance from the line through the two points).
bool UtPointNearSegment(int x1, int y1, int x2, int y2, int px, int py, int tolerance);
// Moves point to its perpendicular projection on the line through the two
// points; left alone when the two points coincide.
void UtProjectPointOnLine(int x1, int y1, int x2, int y2, Point& point);
// Direction from one point to another in tenths: 0 straight up, 900 right.
int UtAngleOfLine(Point from, Point to);
// Corner 0 (left, top), 1 (right, top), 2 (right, bottom), 3 (left, bottom);
// other values leave out unchanged.
void UtRectCorner(const Rect& rect, int corner, Point& out);
// Handle 0-7 clockwise from top centre; other values leave out unchanged.
void UtRectHandlePoint(const Rect& rect, int handle, Point& out);
