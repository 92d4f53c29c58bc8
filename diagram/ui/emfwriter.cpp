#include "diagram/ui/emfwriter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRegion>
#include <QTextItem>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// EmfRecord types.
enum : quint32 {
    kEmrHeader = 1,
    kEmrPolygon = 3,
    kEmrPolyline = 4,
    kEmrPolyPolygon = 8,
    kEmrEof = 14,
    kEmrSetBkMode = 18,
    kEmrSetPolyFillMode = 19,
    kEmrSetTextAlign = 22,
    kEmrSetTextColor = 24,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrushIndirect = 39,
    kEmrDeleteObject = 40,
    kEmrEllipse = 42,
    kEmrRectangle = 43,
    kEmrExtSelectClipRgn = 75,
    kEmrStretchDIBits = 81,
    kEmrExtCreateFontIndirectW = 82,
    kEmrExtTextOutW = 84,
};

// Object slots of the metafile's handle table (0 is the metafile itself).
enum : quint32 { kEmfPenSlot = 1, kEmfBrushSlot = 2, kEmfFontSlot = 3, kEmfHandleCount = 4 };
// Stock objects, selected while a slot is replaced.
constexpr quint32 kEmfStockNullBrush = 0x80000005;
constexpr quint32 kEmfStockNullPen = 0x80000008;
constexpr quint32 kEmfStockSystemFont = 0x8000000D;

constexpr quint32 kEmfSrcCopy = 0x00CC0020;
// Regions with more rectangles than this are clipped to their bounds.
constexpr int kEmfMaxClipRects = 4000;

qint32 EmfCoord(qreal v)
{
    const qreal limit = qreal(std::numeric_limits<qint32>::max() / 2);
    return qint32(std::lround(std::clamp(v, -limit, limit)));
}

quint32 EmfColorRef(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// One record under construction; Finish() pads it to four bytes and
// patches its size.
class EmfRecord
{
public:
    explicit EmfRecord(quint32 type) { U32(type).U32(0); }
    EmfRecord &U32(quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.append(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    EmfRecord &I32(qint32 v) { return U32(quint32(v)); }
    EmfRecord &U16(quint16 v)
    {
        m_bytes.append(char(v & 0xff));
        m_bytes.append(char(v >> 8));
        return *this;
    }
    EmfRecord &U8(quint8 v)
    {
        m_bytes.append(char(v));
        return *this;
    }
    EmfRecord &F32(float v)
    {
        quint32 bits = 0;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof bits);
        return U32(bits);
    }
    EmfRecord &Rect(const QRect &r) { return I32(r.left()).I32(r.top()).I32(r.right()).I32(r.bottom()); }
    EmfRecord &Bytes(const QByteArray &b)
    {
        m_bytes.append(b);
        return *this;
    }
    int Size() const { return int(m_bytes.size()); }
    QByteArray Finish()
    {
        while (m_bytes.size() % 4)
            m_bytes.append('\0');
        const quint32 size = quint32(m_bytes.size());
        for (int i = 0; i < 4; ++i)
            m_bytes[4 + i] = char((size >> (8 * i)) & 0xff);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
};

// The bottom-up 24-bit rows of a device-independent bitmap, each padded
// to four bytes.
QByteArray EmfDibBits(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int stride = (image.width() * 3 + 3) & ~3;
    QByteArray bits(qsizetype(stride) * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y) {
        const uchar *in = image.constScanLine(y);
        char *out = bits.data() + qsizetype(stride) * (image.height() - 1 - y);
        for (int x = 0; x < image.width(); ++x) {
            out[x * 3] = char(in[x * 3 + 2]);
            out[x * 3 + 1] = char(in[x * 3 + 1]);
            out[x * 3 + 2] = char(in[x * 3]);
        }
    }
    return bits;
}

// BITMAPINFOHEADER of a 24-bit bitmap.
void EmfDibHeader(EmfRecord &r, const QSize &size, quint32 imageBytes, int dpi)
{
    const qint32 dpm = qint32(dpi * 10000 / 254);
    r.U32(40).I32(size.width()).I32(size.height()).U16(1).U16(24).U32(0).U32(imageBytes).I32(dpm).I32(dpm).U32(0).U32(0);
}

// A colour a brush fills with: its own, or the middle stop of a gradient,
// or the texture's average.
QColor EmfBrushColor(const QBrush &brush)
{
    if (const QGradient *g = brush.gradient()) {
        const QGradientStops stops = g->stops();
        if (!stops.isEmpty())
            return stops.at(stops.size() / 2).second;
    }
    if (brush.style() == Qt::TexturePattern) {
        const QImage tex = brush.textureImage();
        if (!tex.isNull())
            return tex.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    }
    return brush.color();
}

} // namespace

class CEmfPaintEngine : public QPaintEngine
{
public:
    CEmfPaintEngine(const QSize &size, int dpi, const QString &description)
        : QPaintEngine(QPaintEngine::AllFeatures), m_size(size), m_dpi(dpi > 0 ? dpi : 96),
          m_description(description)
    {
    }

    bool begin(QPaintDevice *) override
    {
        m_records.clear();
        m_count = 0;
        m_penDirty = m_brushDirty = m_clipDirty = true;
        m_fontKey.clear();
        m_textColor = QColor();
        m_fillRule = -1;
        m_transform = QTransform();
        m_clip = QPainterPath();
        m_clipOn = false;
        m_data.clear();
        m_created = 0;
        m_penSelected = m_brushSelected = false;
        Select(kEmfStockNullPen);
        Select(kEmfStockNullBrush);
        EmfRecord bk(kEmrSetBkMode);
        Add(bk.U32(1));   // transparent
        EmfRecord align(kEmrSetTextAlign);
        Add(align.U32(24));   // left, baseline
        setActive(true);
        return true;
    }

    bool end() override
    {
        EmfRecord eof(kEmrEof);
        Add(eof.U32(0).U32(16).U32(16));
        m_data = Header() + m_records;
        m_records.clear();
        setActive(false);
        return true;
    }

    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform)
            m_transform = state.transform();
        if (flags & DirtyPen) {
            m_pen = state.pen();
            m_penDirty = true;
        }
        if (flags & DirtyBrush) {
            m_brush = state.brush();
            m_brushDirty = true;
        }
        if (flags & DirtyFont)
            m_font = state.font();
        if (flags & DirtyClipEnabled) {
            m_clipOn = state.isClipEnabled();
            m_clipDirty = true;
        }
        if (flags & (DirtyClipRegion | DirtyClipPath)) {
            QPainterPath path;
            if (flags & DirtyClipPath)
                path = state.clipPath();
            else
                path.addRegion(state.clipRegion());
            path = m_transform.map(path);
            switch (state.clipOperation()) {
            case Qt::NoClip: m_clipOn = false; break;
            case Qt::ReplaceClip: m_clip = path; m_clipOn = true; break;
            case Qt::IntersectClip:
                m_clip = m_clipOn ? m_clip.intersected(path) : path;
                m_clipOn = true;
                break;
            }
            m_clipDirty = true;
        }
    }

    void drawPath(const QPainterPath &path) override
    {
        if (HasBrush()) {
            const QList<QPolygonF> polygons = path.toFillPolygons(m_transform);
            if (!polygons.isEmpty()) {
                Prepare(false, true);
                FillRule(path.fillRule() == Qt::WindingFill ? 2 : 1);
                PolyPolygon(polygons);
            }
        }
        if (HasPen()) {
            const QList<QPolygonF> lines = path.toSubpathPolygons(m_transform);
            Prepare(true, false);
            for (const QPolygonF &line : lines)
                Points(kEmrPolyline, line);
        }
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (count <= 0)
            return;
        QPolygonF polygon(count);
        for (int i = 0; i < count; ++i)
            polygon[i] = m_transform.map(points[i]);
        if (mode == PolylineMode) {
            if (!HasPen())
                return;
            Prepare(true, false);
            Points(kEmrPolyline, polygon);
            return;
        }
        if (!HasPen() && !HasBrush())
            return;
        Prepare(true, true);
        FillRule(mode == WindingMode ? 2 : 1);
        Points(kEmrPolygon, polygon);
    }

    void drawLines(const QLineF *lines, int count) override
    {
        if (!HasPen())
            return;
        Prepare(true, false);
        for (int i = 0; i < count; ++i)
            Points(kEmrPolyline, QPolygonF{m_transform.map(lines[i].p1()), m_transform.map(lines[i].p2())});
    }

    void drawRects(const QRectF *rects, int count) override
    {
        if (!HasPen() && !HasBrush())
            return;
        Prepare(true, true);
        for (int i = 0; i < count; ++i) {
            if (m_transform.type() <= QTransform::TxScale) {
                EmfRecord r(kEmrRectangle);
                Add(r.Rect(DeviceRect(rects[i])));
            } else {
                FillRule(1);
                Points(kEmrPolygon, m_transform.map(QPolygonF(rects[i])));
            }
        }
    }

    void drawEllipse(const QRectF &rect) override
    {
        if (!HasPen() && !HasBrush())
            return;
        if (m_transform.type() > QTransform::TxScale) {
            QPainterPath path;
            path.addEllipse(rect);
            drawPath(path);
            return;
        }
        Prepare(true, true);
        EmfRecord r(kEmrEllipse);
        Add(r.Rect(DeviceRect(rect)));
    }

    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        const QRect source = sr.toAlignedRect().intersected(image.rect());
        if (source.isEmpty() || image.isNull())
            return;
        // Transparent pixels show white: the bitmap record has no alpha.
        QImage part(source.size(), QImage::Format_RGB32);
        part.fill(Qt::white);
        {
            QPainter p(&part);
            p.drawImage(QPoint(0, 0), image, source);
        }
        Prepare(false, false);
        // Position and size in whole device pixels (the right and bottom
        // edges are outside the picture).
        const QRectF mapped = m_transform.mapRect(r);
        const QPoint topLeft(EmfCoord(mapped.left()), EmfCoord(mapped.top()));
        const QRect dest(topLeft, QSize(EmfCoord(mapped.right()) - topLeft.x(), EmfCoord(mapped.bottom()) - topLeft.y()));
        if (dest.isEmpty())
            return;
        const QByteArray bits = EmfDibBits(part);
        EmfRecord rec(kEmrStretchDIBits);
        rec.Rect(dest);
        rec.I32(dest.left()).I32(dest.top());                   // destination
        rec.I32(0).I32(0).I32(part.width()).I32(part.height());  // source
        const quint32 offBmi = 80;
        rec.U32(offBmi).U32(40).U32(offBmi + 40).U32(quint32(bits.size()));
        rec.U32(0).U32(kEmfSrcCopy);                                // DIB_RGB_COLORS
        rec.I32(dest.width()).I32(dest.height());
        EmfDibHeader(rec, part.size(), quint32(bits.size()), m_dpi);
        rec.Bytes(bits);
        Add(rec);
    }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.isEmpty() || m_pen.style() == Qt::NoPen || m_pen.color().alpha() == 0)
            return;
        const QFont font = item.font();
        Prepare(false, false);
        // The device height of the font: its pixel size under the scale of
        // the transformation, the baseline turned with it.
        const qreal scale = std::sqrt(std::abs(m_transform.determinant()));
        const QFontMetricsF metrics(font, paintDevice());
        const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_dpi / 72.0;
        const qint32 height = -std::max(1, int(std::lround(pixels * scale)));
        const QLineF baseline = m_transform.map(QLineF(p, p + QPointF(1, 0)));
        // Both count counter-clockwise as seen, in a frame whose y runs down.
        int escapement = int(std::lround(baseline.angle() * 10));
        escapement = ((escapement % 3600) + 3600) % 3600;
        SelectFont(font, height, escapement);
        if (m_textColor != m_pen.color()) {
            m_textColor = m_pen.color();
            EmfRecord c(kEmrSetTextColor);
            Add(c.U32(EmfColorRef(m_textColor)));
        }
        const QPointF at = m_transform.map(p);
        // Advances per UTF-16 unit, in device units (the second half of a
        // surrogate pair advances nothing).
        const qreal ratio = scale;
        std::vector<qint32> dx(size_t(text.size()), 0);
        qreal total = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isLowSurrogate())
                continue;
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
            const qreal advance = metrics.horizontalAdvance(text.mid(i, pair ? 2 : 1)) * ratio;
            const qint32 before = EmfCoord(total);
            total += advance;
            dx[size_t(i)] = EmfCoord(total) - before;
        }
        const QRect bounds = QRectF(at.x(), at.y() - std::abs(height), total, 2 * std::abs(height)).toAlignedRect();
        EmfRecord r(kEmrExtTextOutW);
        r.Rect(bounds).U32(1).F32(1.0f).F32(1.0f);   // compatible graphics mode
        const quint32 offString = 76;
        const quint32 stringBytes = quint32((text.size() * 2 + 3) & ~3);
        r.I32(EmfCoord(at.x())).I32(EmfCoord(at.y())).U32(quint32(text.size())).U32(offString).U32(0);
        r.I32(0).I32(0).I32(0).I32(0);   // no opaque or clip rectangle
        r.U32(offString + stringBytes);
        for (const QChar c : text)
            r.U16(c.unicode());
        while (r.Size() % 4)
            r.U8(0);
        for (qint32 d : dx)
            r.I32(d);
        Add(r);
    }

    QByteArray Data() const { return m_data; }

private:
    bool HasPen() const { return m_pen.style() != Qt::NoPen && m_pen.color().alpha() > 0; }
    bool HasBrush() const { return m_brush.style() != Qt::NoBrush && EmfBrushColor(m_brush).alpha() > 0; }

    QRect DeviceRect(const QRectF &r) const
    {
        const QRectF d = m_transform.mapRect(r);
        return QRect(QPoint(EmfCoord(d.left()), EmfCoord(d.top())), QPoint(EmfCoord(d.right()), EmfCoord(d.bottom())));
    }

    void Add(EmfRecord &r)
    {
        m_records += r.Finish();
        ++m_count;
    }

    void Select(quint32 handle)
    {
        EmfRecord r(kEmrSelectObject);
        Add(r.U32(handle));
    }

    void Replace(quint32 slot, quint32 stock)
    {
        if (!(m_created & (1u << slot)))
            return;
        Select(stock);
        EmfRecord del(kEmrDeleteObject);
        Add(del.U32(slot));
    }

    // Brings the clip, and the pen and brush the shape uses, up to date;
    // an unused pen or brush is the null one.
    void Prepare(bool pen, bool brush)
    {
        if (m_clipDirty)
            EmitClip();
        const bool wantPen = pen && HasPen();
        const bool wantBrush = brush && HasBrush();
        if (wantPen != m_penSelected || (wantPen && m_penDirty)) {
            if (wantPen) {
                Replace(kEmfPenSlot, kEmfStockNullPen);
                const qreal scale = std::sqrt(std::abs(m_transform.determinant()));
                const qreal w = m_pen.isCosmetic() ? m_pen.widthF() : m_pen.widthF() * scale;
                quint32 style = 0;
                switch (m_pen.style()) {
                case Qt::DashLine: style = 1; break;
                case Qt::DotLine: style = 2; break;
                case Qt::DashDotLine: style = 3; break;
                case Qt::DashDotDotLine: style = 4; break;
                default: break;
                }
                EmfRecord r(kEmrCreatePen);
                Add(r.U32(kEmfPenSlot).U32(style).I32(std::max(1, int(std::lround(w)))).I32(0).U32(EmfColorRef(m_pen.color())));
                m_created |= 1u << kEmfPenSlot;
                Select(kEmfPenSlot);
                m_penDirty = false;
            } else {
                Select(kEmfStockNullPen);
            }
            m_penSelected = wantPen;
        }
        if (wantBrush != m_brushSelected || (wantBrush && m_brushDirty)) {
            if (wantBrush) {
                Replace(kEmfBrushSlot, kEmfStockNullBrush);
                EmfRecord r(kEmrCreateBrushIndirect);
                Add(r.U32(kEmfBrushSlot).U32(0).U32(EmfColorRef(EmfBrushColor(m_brush))).U32(0));
                m_created |= 1u << kEmfBrushSlot;
                Select(kEmfBrushSlot);
                m_brushDirty = false;
            } else {
                Select(kEmfStockNullBrush);
            }
            m_brushSelected = wantBrush;
        }
    }

    void SelectFont(const QFont &font, qint32 height, int escapement)
    {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                                .arg(font.family())
                                .arg(height)
                                .arg(escapement)
                                .arg(font.weight())
                                .arg(font.italic())
                                .arg(font.underline())
                                .arg(font.strikeOut());
        if (key == m_fontKey)
            return;
        m_fontKey = key;
        Replace(kEmfFontSlot, kEmfStockSystemFont);
        EmfRecord r(kEmrExtCreateFontIndirectW);
        r.U32(kEmfFontSlot);
        // LOGFONTW: heights, angles and weight (Qt's 100-900 scale is the
        // metafile's).
        r.I32(height).I32(0).I32(escapement).I32(escapement).I32(int(font.weight()));
        r.U8(font.italic() ? 1 : 0).U8(font.underline() ? 1 : 0).U8(font.strikeOut() ? 1 : 0);
        r.U8(1).U8(0).U8(0).U8(4).U8(0);   // default charset, clear type quality
        const QString face = font.family().left(31);
        for (int i = 0; i < 32; ++i)
            r.U16(i < face.size() ? face.at(i).unicode() : 0);
        Add(r);
        m_created |= 1u << kEmfFontSlot;
        Select(kEmfFontSlot);
    }

    void FillRule(int rule)
    {
        if (rule == m_fillRule)
            return;
        m_fillRule = rule;
        EmfRecord r(kEmrSetPolyFillMode);
        Add(r.U32(quint32(rule)));
    }

    static QRect Bounds(const QPolygonF &points)
    {
        const QRectF b = points.boundingRect();
        return QRect(QPoint(EmfCoord(b.left()), EmfCoord(b.top())), QPoint(EmfCoord(b.right()), EmfCoord(b.bottom())));
    }

    void Points(quint32 type, const QPolygonF &points)
    {
        if (points.size() < 2)
            return;
        EmfRecord r(type);
        r.Rect(Bounds(points)).U32(quint32(points.size()));
        for (const QPointF &p : points)
            r.I32(EmfCoord(p.x())).I32(EmfCoord(p.y()));
        Add(r);
    }

    void PolyPolygon(const QList<QPolygonF> &polygons)
    {
        QPolygonF all;
        for (const QPolygonF &p : polygons)
            all += p;
        EmfRecord r(kEmrPolyPolygon);
        r.Rect(Bounds(all)).U32(quint32(polygons.size())).U32(quint32(all.size()));
        for (const QPolygonF &p : polygons)
            r.U32(quint32(p.size()));
        for (const QPointF &p : all)
            r.I32(EmfCoord(p.x())).I32(EmfCoord(p.y()));
        Add(r);
    }

    void EmitClip()
    {
        m_clipDirty = false;
        EmfRecord r(kEmrExtSelectClipRgn);
        if (!m_clipOn) {
            Add(r.U32(0).U32(5));   // no region, copy: clipping off
            return;
        }
        QRegion region(m_clip.toFillPolygon().toPolygon(), m_clip.fillRule());
        QList<QRect> rects(region.begin(), region.end());
        if (rects.size() > kEmfMaxClipRects)
            rects = {region.boundingRect()};
        if (rects.isEmpty())
            rects = {QRect(0, 0, 0, 0)};
        const QRect bounds = region.boundingRect();
        const quint32 dataBytes = 32 + 16 * quint32(rects.size());
        r.U32(dataBytes).U32(5);
        r.U32(32).U32(1).U32(quint32(rects.size())).U32(16 * quint32(rects.size()));
        r.I32(bounds.left()).I32(bounds.top()).I32(bounds.left() + bounds.width()).I32(bounds.top() + bounds.height());
        for (const QRect &q : rects)
            r.I32(q.left()).I32(q.top()).I32(q.left() + q.width()).I32(q.top() + q.height());
        Add(r);
    }

    QByteArray Header() const
    {
        QByteArray description;
        for (const QChar c : m_description) {
            description.append(char(c.unicode() & 0xff));
            description.append(char(c.unicode() >> 8));
        }
        const quint32 descChars = quint32(m_description.size());
        while (description.size() % 4)
            description.append('\0');
        EmfRecord h(kEmrHeader);
        const int w = std::max(1, m_size.width());
        const int ht = std::max(1, m_size.height());
        h.Rect(QRect(0, 0, w, ht));
        // The frame in hundredths of a millimetre.
        h.I32(0).I32(0).I32(qint32(qint64(w) * 2540 / m_dpi)).I32(qint32(qint64(ht) * 2540 / m_dpi));
        h.U32(0x464D4520).U32(0x10000);
        const quint32 total = quint32(108 + description.size() + m_records.size());
        h.U32(total).U32(quint32(m_count + 1)).U16(kEmfHandleCount).U16(0);
        h.U32(descChars).U32(descChars ? 108 : 0).U32(0);
        // The reference device: ten inches at the picture's resolution.
        h.I32(m_dpi * 10).I32(m_dpi * 10).I32(254).I32(254);
        h.U32(0).U32(0).U32(0);
        h.I32(254000).I32(254000);
        h.Bytes(description);
        return h.Finish();
    }

    QSize m_size;
    int m_dpi;
    QString m_description;
    QByteArray m_records;
    QByteArray m_data;
    int m_count = 0;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QPainterPath m_clip;
    bool m_clipOn = false;
    bool m_clipDirty = true;
    bool m_penDirty = true;
    bool m_brushDirty = true;
    bool m_penSelected = false;
    bool m_brushSelected = false;
    quint32 m_created = 0;
    QString m_fontKey;
    QColor m_textColor;
    int m_fillRule = -1;
};

CEmfDevice::CEmfDevice(const QSize &size, int dpi, const QString &description)
    : m_size(size), m_dpi(dpi > 0 ? dpi : 96), m_engine(std::make_unique<CEmfPaintEngine>(size, m_dpi, description))
{
}

CEmfDevice::~CEmfDevice() = default;

QPaintEngine *CEmfDevice::paintEngine() const
{
    return m_engine.get();
}

QByteArray CEmfDevice::Data() const
{
    return m_engine->Data();
}

int CEmfDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    case PdmWidthMM: return int(qint64(m_size.width()) * 254 / (m_dpi * 10));
    case PdmHeightMM: return int(qint64(m_size.height()) * 254 / (m_dpi * 10));
    case PdmNumColors: return std::numeric_limits<int>::max();
    case PdmDepth: return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}

QString RtEmfDescription(bool wholeDiagram, int page)
{
    QString what = page >= 0 ? QStringLiteral("Diagram Page %1").arg(page + 1)
                   : wholeDiagram ? QStringLiteral("Whole Diagram")
                                  : QStringLiteral("All Diagram Pages");
    return QStringLiteral("Lindorel") + QChar(0) + what + QChar(0) + QChar(0);
}

QByteArray RtEncodePlaceableMetafile(const QImage &image, int dpi)
{
    if (image.isNull() || image.width() > 32767 || image.height() > 32767)
        return QByteArray();
    dpi = dpi > 0 && dpi < 32768 ? dpi : 96;
    QByteArray out;
    const auto u16 = [&out](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    const auto u32 = [&u16](quint32 v) {
        u16(int(v & 0xffff));
        u16(int(v >> 16));
    };
    const int w = image.width();
    const int h = image.height();
    // The placeable header: key, no handle, bounds, units per inch, and the
    // XOR of its first ten words.
    u32(0x9AC6CDD7);
    u16(0);
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    u16(dpi);
    u32(0);
    quint16 checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= quint16(uchar(out[2 * i]) | (uchar(out[2 * i + 1]) << 8));
    u16(checksum);

    const QByteArray bits = EmfDibBits(image);
    const quint32 dibWords = quint32((40 + bits.size()) / 2);
    const quint32 stretchWords = 3 + 2 + 1 + 8 + dibWords;
    const quint32 totalWords = 9 + 5 + 5 + stretchWords + 3;
    // The metafile header: in memory, nine words, version 3.
    u16(1);
    u16(9);
    u16(0x0300);
    u32(totalWords);
    u16(0);
    u32(stretchWords);
    u16(0);
    // Window origin and extent (y before x), then the picture.
    u32(5);
    u16(0x020B);
    u16(0);
    u16(0);
    u32(5);
    u16(0x020C);
    u16(h);
    u16(w);
    u32(stretchWords);
    u16(0x0F43);
    u32(kEmfSrcCopy);
    u16(0);   // DIB_RGB_COLORS
    u16(h);   // source height, width, y, x
    u16(w);
    u16(0);
    u16(0);
    u16(h);   // destination height, width, y, x
    u16(w);
    u16(0);
    u16(0);
    const qint32 dpm = qint32(dpi * 10000 / 254);
    u32(40);
    u32(quint32(w));
    u32(quint32(h));
    u16(1);
    u16(24);
    u32(0);
    u32(quint32(bits.size()));
    u32(quint32(dpm));
    u32(quint32(dpm));
    u32(0);
    u32(0);
    out.append(bits);
    // End of file.
    u32(3);
    u16(0);
    return out;
}
