#include "core/geometry.h"
#include "core/hslcolour.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QRect>
#include <QRectF>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The value of pi the stored diagram angles were computed with; using the
// exact constant would move points by a pixel on large diagrams.
constexpr double kPi = 3.1415926;
constexpr double kHalfPi = 1.5707963;

} // namespace

// ---------------------------------------------------------------------------
// Rect

void Rect::Normalize()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

bool Rect::Intersect(const Rect& a, const Rect& b)
{
    const Rect r(std::max(a.left, b.left), std::max(a.top, b.top),
                 std::min(a.right, b.right), std::min(a.bottom, b.bottom));
    if (a.IsEmpty() || b.IsEmpty() || r.IsEmpty()) {
        SetEmpty();
        return false;
    }
    *this = r;
    return true;
}

bool Rect::Union(const Rect& a, const Rect& b)
{
    if (a.IsEmpty() && b.IsEmpty()) {
        SetEmpty();
        return false;
    }
    if (a.IsEmpty()) {
        *this = b;
        return true;
    }
    if (b.IsEmpty()) {
        *this = a;
        return true;
    }
    *this = Rect(std::min(a.left, b.left), std::min(a.top, b.top),
                 std::max(a.right, b.right), std::max(a.bottom, b.bottom));
    return true;
}

QRect Rect::ToQRect() const
{
    // QRect(x, y, w, h) keeps the exclusive edges right: QRect::right() = left + w - 1.
    return QRect(left, top, Width(), Height());
}

QRectF Rect::ToQRectF() const
{
    return QRectF(left, top, Width(), Height());
}

Rect Rect::FromQRect(const QRect& r)
{
    return Rect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

Rect Rect::FromQRectF(const QRectF& r)
{
    return Rect(qRound(r.left()), qRound(r.top()), qRound(r.left() + r.width()),
                qRound(r.top() + r.height()));
}

// ---------------------------------------------------------------------------
// Colours

QColor ColorRefToQColor(ColorRef c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

ColorRef ColorRefFromQColor(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return Rgb(rgb.red(), rgb.green(), rgb.blue());
}

ColorRef ParseRgbString(const QString& text, ColorRef defaultColour)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return defaultColour;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return defaultColour;
        v[i] = std::clamp(v[i], 0, 255);
    }
    return Rgb(v[0], v[1], v[2]);
}

void UtDarkenColour(ColorRef& colour, int percent)
{
    percent = std::min(percent, 100);
    CHslColour hsl(colour);
    hsl.lightness = std::clamp(hsl.lightness * (100 - percent) / 100.0, 0.0, 1.0);
    colour = hsl.ToRgb();
}

// ---------------------------------------------------------------------------
// Fonts

bool UtLogFontEqual(const LogFont& a, const LogFont& b)
{
    return a == b;
}

QString UtFormatLogFont(const LogFont& f)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,%14")
        .arg(f.lfHeight)
        .arg(f.lfWidth)
        .arg(f.lfEscapement)
        .arg(f.lfOrientation)
        .arg(f.lfWeight)
        .arg(int(f.lfItalic))
        .arg(int(f.lfUnderline))
        .arg(int(f.lfStrikeOut))
        .arg(int(f.lfCharSet))
        .arg(int(f.lfOutPrecision))
        .arg(int(f.lfClipPrecision))
        .arg(int(f.lfQuality))
        .arg(int(f.lfPitchAndFamily))
        .arg(f.lfFaceName);
}

namespace {

// Reads an integer the way wcstol does at the start of a field: blanks skipped,
// optional sign, digits; no digits gives 0. Values beyond 32 bits saturate.
qint64 readLeadingInt(const QString& text, qsizetype pos)
{
    const qsizetype n = text.size();
    while (pos < n && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t')))
        ++pos;
    bool neg = false;
    if (pos < n && (text[pos] == QLatin1Char('-') || text[pos] == QLatin1Char('+'))) {
        neg = text[pos] == QLatin1Char('-');
        ++pos;
    }
    qint64 v = 0;
    while (pos < n && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')) {
        v = v * 10 + (text[pos].unicode() - '0');
        if (v > qint64(INT_MAX) + 1)
            v = qint64(INT_MAX) + 1;
        ++pos;
    }
    v = neg ? -v : v;
    return std::clamp<qint64>(v, INT_MIN, INT_MAX);
}

} // namespace

bool UtParseLogFont(const QString& text, LogFont& out)
{
    qint64 v[13];
    qsizetype pos = 0;
    for (int i = 0; i < 13; ++i) {
        v[i] = readLeadingInt(text, pos);
        const qsizetype comma = text.indexOf(QLatin1Char(','), pos);
        if (comma < 0)
            return false;
        pos = comma + 1;
    }
    LogFont f;
    f.lfHeight = qint32(v[0]);
    f.lfWidth = qint32(v[1]);
    f.lfEscapement = qint32(v[2]);
    f.lfOrientation = qint32(v[3]);
    f.lfWeight = qint32(v[4]);
    // The byte fields keep their low byte, as the stored form always did.
    f.lfItalic = quint8(v[5]);
    f.lfUnderline = quint8(v[6]);
    f.lfStrikeOut = quint8(v[7]);
    f.lfCharSet = quint8(v[8]);
    f.lfOutPrecision = quint8(v[9]);
    f.lfClipPrecision = quint8(v[10]);
    f.lfQuality = quint8(v[11]);
    f.lfPitchAndFamily = quint8(v[12]);
    f.lfFaceName = text.mid(pos, kLogFontFaceMax);
    out = f;
    return true;
}

QFont UtLogFontToQFont(const LogFont& lf, int dpiY)
{
    QFont font;
    if (!lf.lfFaceName.isEmpty())
        font.setFamily(lf.lfFaceName);
    const int h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    if (h > 0) {
        if (dpiY > 0)
            font.setPointSizeF(double(h) * 72.0 / dpiY);
        else
            font.setPixelSize(h);
    }
    int weight = lf.lfWeight <= 0 ? kFwNormal : std::clamp(lf.lfWeight, 1, 1000);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    switch (lf.lfPitchAndFamily & 0xF0) {
    case kFfRoman: font.setStyleHint(QFont::Serif); break;
    case kFfSwiss: font.setStyleHint(QFont::SansSerif); break;
    case kFfModern: font.setStyleHint(QFont::TypeWriter); break;
    case kFfScript: font.setStyleHint(QFont::Cursive); break;
    case kFfDecorative: font.setStyleHint(QFont::Decorative); break;
    default: break;
    }
    if ((lf.lfPitchAndFamily & 0x03) == kFixedPitch)
        font.setFixedPitch(true);
    if (lf.lfQuality == 3) // non-antialiased
        font.setStyleStrategy(QFont::NoAntialias);
    else if (lf.lfQuality == 4) // antialiased
        font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

LogFont UtLogFontFromQFont(const QFont& font, int dpiY)
{
    LogFont lf;
    if (font.pixelSize() > 0)
        lf.lfHeight = -font.pixelSize();
    else if (font.pointSizeF() > 0)
        lf.lfHeight = -qRound(font.pointSizeF() * (dpiY > 0 ? dpiY : 96) / 72.0);
    lf.lfWeight = int(font.weight());
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = kDefaultCharSet;
    switch (font.styleHint()) {
    case QFont::Serif: lf.lfPitchAndFamily = kFfRoman; break;
    case QFont::SansSerif: lf.lfPitchAndFamily = kFfSwiss; break;
    case QFont::TypeWriter: lf.lfPitchAndFamily = kFfModern; break;
    case QFont::Cursive: lf.lfPitchAndFamily = kFfScript; break;
    case QFont::Decorative: lf.lfPitchAndFamily = kFfDecorative; break;
    default: break;
    }
    if (font.fixedPitch())
        lf.lfPitchAndFamily |= kFixedPitch;
    lf.lfFaceName = font.family().left(kLogFontFaceMax);
    return lf;
}

int UtTenthPointsToFontHeight(int dpiY, int tenthsOfPoint)
{
    return -MulDiv(tenthsOfPoint, dpiY, 720);
}

int UtTenthPointsToFontHeight(const QPaintDevice* device, int tenthsOfPoint)
{
    int dpi = 96;
    if (device) {
        dpi = device->logicalDpiY();
    } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dpi = qRound(screen->logicalDotsPerInchY());
    }
    return UtTenthPointsToFontHeight(dpi, tenthsOfPoint);
}

// ---------------------------------------------------------------------------
// Arithmetic

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const qint64 p = qint64(a) * qint64(b);
    const bool neg = (p < 0) != (c < 0);
    const qint64 ap = p < 0 ? -p : p;
    const qint64 ac = c < 0 ? -qint64(c) : qint64(c);
    qint64 q = (ap + ac / 2) / ac;
    if (neg)
        q = -q;
    if (q > INT_MAX || q < INT_MIN)
        return -1;
    return int(q);
}

// ---------------------------------------------------------------------------
// Rectangle text

QString UtFormatRect(const Rect& r)
{
    return QStringLiteral("{%1,%2,%3,%4}").arg(r.top).arg(r.left).arg(r.bottom).arg(r.right);
}

bool UtParseRect(const QString& text, Rect& out)
{
    out.SetEmpty();
    qsizetype pos = text.indexOf(QLatin1Char('{'));
    if (pos < 0)
        return false;
    ++pos;
    const qsizetype n = text.size();
    int v[4];
    for (int i = 0; i < 4; ++i) {
        while (pos < n && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t')))
            ++pos;
        bool neg = false;
        if (pos < n && text[pos] == QLatin1Char('-')) {
            neg = true;
            ++pos;
        }
        if (pos >= n || !text[pos].isDigit() || text[pos].unicode() > '9')
            return false;
        qint64 value = 0;
        while (pos < n && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')) {
            value = std::min<qint64>(value * 10 + (text[pos].unicode() - '0'), INT_MAX);
            ++pos;
        }
        v[i] = int(neg ? -value : value);
        // Each number is ended by the next non-digit (normally the comma).
        if (i < 3) {
            if (pos >= n)
                return false;
            ++pos;
        }
    }
    out = Rect(v[1], v[0], v[3], v[2]);
    return true;
}

void UtRectToText(const Rect& rect, QString& out)
{
    out = UtFormatRect(rect);
}

bool UtRectFromText(const QString& text, Rect& out)
{
    return UtParseRect(text, out);
}

// ---------------------------------------------------------------------------
// Fitting

int UtFitSizeInRect(int mode, Size& size, const Rect& rect, bool enlarge, bool thenOther)
{
    const int w = size.cx;
    const int h = size.cy;
    const int rw = rect.Width();
    const int rh = rect.Height();
    if (w <= 0 || h <= 0 || rw <= 0 || rh <= 0)
        return 2;

    bool fits = false;
    switch (mode) {
    case 0: fits = h <= rh && (!thenOther || w <= rw); break;
    case 1: fits = w <= rw && (!thenOther || h <= rh); break;
    default: fits = w <= rw && h <= rh; break;
    }
    if (fits && !enlarge)
        return 2;

    int result = 2;
    Size s = size;
    if (mode == 1) {
        s = Size(rw, MulDiv(h, rw, w));
        result = 1;
        if (thenOther && s.cy > rh) {
            s = Size(MulDiv(w, rh, h), rh);
            result = 0;
        }
    } else {
        // Mode 0 scales to the height; mode 2 tries the height and falls back to the width.
        s = Size(MulDiv(w, rh, h), rh);
        result = 0;
        if ((mode != 0 || thenOther) && s.cx > rw) {
            s = Size(rw, MulDiv(h, rw, w));
            result = 1;
        }
    }
    if (s == size)
        return 2;
    size = s;
    return result;
}

int UtFitSizeToRect(int mode, Size& size, const Rect& rect, bool enlarge, bool fitBoth)
{
    return UtFitSizeInRect(mode, size, rect, enlarge, fitBoth);
}

void UtFitExtentInRect(int cx, int cy, Rect& rect, int mode)
{
    if (cx <= 0 || cy <= 0)
        return;
    const int width = MulDiv(rect.Height(), cx, cy);
    if (width < rect.Width() || mode) {
        rect.left += (rect.Width() - width) / 2;
        rect.right = rect.left + width;
    } else {
        const int height = MulDiv(rect.Width(), cy, cx);
        rect.top += (rect.Height() - height) / 2;
        rect.bottom = rect.top + height;
    }
}

void UtKeepRectOnScreen(Rect& rect, const Rect& screen)
{
    if (rect.bottom > screen.bottom)
        rect.Offset(0, screen.bottom - rect.bottom);
    if (rect.top < screen.top)
        rect.Offset(0, screen.top - rect.top);
    if (rect.right > screen.right)
        rect.Offset(screen.right - rect.right, 0);
    if (rect.left < screen.left)
        rect.Offset(screen.left - rect.left, 0);
}

void UtKeepRectOnScreen(Rect& rect)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    UtKeepRectOnScreen(rect, Rect::FromQRect(screen->virtualGeometry()));
}

// ---------------------------------------------------------------------------
// Diagram geometry

void UtRotatePoint(Point& point, Point centre, int angle)
{
    if (angle == 0)
        return;
    const double theta = -double(angle) / 1800.0 * kPi;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double dx = point.x - centre.x;
    const double dy = point.y - centre.y;
    point.x = int(dx * c - dy * s + centre.x);
    point.y = int(dx * s + dy * c + centre.y);
}

void UtPointOnEllipse(const Rect& r, int angle, Point& out)
{
    const double theta = -double(angle) / 1800.0 * kPi + kHalfPi;
    out.x = (r.left + r.right) / 2 + int(std::cos(theta) * ((r.right - r.left) / 2.0));
    out.y = (r.bottom + r.top) / 2 - int(std::sin(theta) * ((r.bottom - r.top) / 2.0));
}

bool UtPointInEllipse(const Rect& r, int x, int y)
{
    if (x < r.left || x > r.right || y < r.bottom || y > r.top)
        return false;
    const double ry = (r.bottom - r.top) / 2.0;
    const double rx = (r.right - r.left) / 2.0;
    if (ry == 0 || rx == 0)
        return false;
    const double ny = std::abs(y - (r.top + r.bottom) / 2.0) / ry;
    const double nx = std::abs(x - (r.left + r.right) / 2.0) / rx;
    return ny * ny + nx * nx <= 1.0;
}

bool UtPointNearSegment(int x1, int y1, int x2, int y2, int px, int py, int tolerance)
{
    if (px < std::min(x1, x2) - tolerance || px > std::max(x1, x2) + tolerance
        || py < std::min(y1, y2) - tolerance || py > std::max(y1, y2) + tolerance)
        return false;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0)
        return std::hypot(double(px - x1), double(py - y1)) <= tolerance;
    const double cross = std::abs(dx * (py - y1) - dy * (px - x1));
    return cross / len <= tolerance;
}

void UtProjectPointOnLine(int x1, int y1, int x2, int y2, Point& point)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0)
        return;
    const double vx = point.x - x1;
    const double vy = point.y - y1;
    const double t = (vx * dx + vy * dy) / len2;
    const double perpX = vx - t * dx;
    const double perpY = vy - t * dy;
    point.x -= int(perpX);
    point.y -= int(perpY);
}

int UtAngleOfLine(Point from, Point to)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    int a = int(std::atan2(double(std::abs(dx)), double(dy)) * 1800.0 / kPi);
    if (dx < 0)
        a = 3600 - a;
    return a;
}

void UtRectCorner(const Rect& r, int corner, Point& out)
{
    switch (corner) {
    case 0: out = Point(r.left, r.top); break;
    case 1: out = Point(r.right, r.top); break;
    case 2: out = Point(r.right, r.bottom); break;
    case 3: out = Point(r.left, r.bottom); break;
    default: break;
    }
}

void UtRectHandlePoint(const Rect& r, int handle, Point& out)
{
    const int cx = (r.right - r.left) / 2 + r.left;
    const int cy = (r.top - r.bottom) / 2 + r.bottom;
    switch (handle) {
    case 0: out = Point(cx, r.top); break;
    case 1: out = Point(r.right, r.top); break;
    case 2: out = Point(r.right, cy); break;
    case 3: out = Point(r.right, r.bottom); break;
    case 4: out = Point(cx, r.bottom); break;
    case 5: out = Point(r.left, r.bottom); break;
    case 6: out = Point(r.left, cy); break;
    case 7: out = Point(r.left, r.top); break;
    default: break;
    }
}
