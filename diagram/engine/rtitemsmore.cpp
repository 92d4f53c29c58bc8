// Lines and polygons, pictures and groups.

#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtitemio.h"

#include "diagram/engine/rthelpers.h"
#include "media/isimage.h"

#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QPolygon>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

void RtItemsUnite(RtRect &r, const RtRect &o)
{
    if (o.left > o.right || o.bottom > o.top)
        return;
    RtItemWiden(r, QPoint(o.left, o.bottom));
    RtItemWiden(r, QPoint(o.right, o.top));
}

QPoint RtItemsTurn(QPoint p, QPoint c, int tenths)
{
    if (tenths % 3600 == 0)
        return p;
    const double a = -tenths * M_PI / 1800.0;
    const double dx = p.x() - c.x(), dy = p.y() - c.y();
    return QPoint(c.x() + int(std::lround(dx * std::cos(a) - dy * std::sin(a))),
                  c.y() + int(std::lround(dx * std::sin(a) + dy * std::cos(a))));
}

double RtItemsNear2(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * d - p;
    return q.x() * q.x() + q.y() * q.y();
}

// Vertex counts a record may hold: at least two, and no more than the bytes
// could carry (a file record is bounded by the file's own size).
constexpr qint32 kRtItemsMaxVertices = 1 << 20;

} // namespace

// ---------------------------------------------------------------------------
// Lines and polygons

RtRect CRtItemLine::GetRect() const
{
    RtRect r = RtItemEmptyExtent();
    for (const QPoint &p : vertices)
        RtItemWiden(r, p);
    return vertices.empty() ? RtRect() : r;
}

RtRect CRtItemLine::GetRotatedBounds() const
{
    const RtRect r = GetRect();
    if (rotation < 1)
        return r;
    RtRect out = RtItemEmptyExtent();
    const QPoint c = GetCentre();
    for (int h : {1, 3, 5, 7})
        RtItemWiden(out, RtItemsTurn(HandlePoint(r, h), c, rotation));
    return out;
}

void CRtItemLine::AddToExtent(RtRect &extent) const
{
    if (!parent)
        extent = RtItemEmptyExtent();
    for (const QPoint &p : vertices)
        RtItemWiden(extent, ItemToDiagram(p));
}

void CRtItemLine::Move(int dx, int dy)
{
    for (QPoint &p : vertices)
        p += QPoint(dx, dy);
}

void CRtItemLine::Scale(QPoint a, double fx, double fy, int anchorHandle)
{
    const RtRect before = GetRect();
    QPoint handleBefore;
    const bool keep = anchorHandle >= 0 && IsTransformed();
    if (keep)
        handleBefore = ItemToDiagram(HandlePoint(before, anchorHandle));
    for (QPoint &p : vertices)
        p = QPoint(int((p.x() - a.x()) * fx) + a.x(), int((p.y() - a.y()) * fy) + a.y());
    if (!keep)
        return;
    int h = anchorHandle;
    if (fy < 0) {
        static const int v[8] = {4, 3, 2, 1, 0, 7, 6, 5};
        h = v[h & 7];
    }
    if (fx < 0) {
        static const int x[8] = {0, 7, 6, 5, 4, 3, 2, 1};
        h = x[h & 7];
    }
    const QPoint after = ItemToDiagram(HandlePoint(GetRect(), h));
    Move(handleBefore.x() - after.x(), handleBefore.y() - after.y());
}

bool CRtItemLine::Draw(QPainter &p, const QRect &clip)
{
    (void)clip;
    p.save();
    p.setTransform(PainterTransform() * p.transform());
    p.setPen(LinePen(RtItemColour(lineColour), lineWidth, lineStyle, quality, display));
    p.setBrush(Qt::NoBrush);
    QPolygon poly;
    for (const QPoint &v : vertices)
        poly << QPoint(v.x(), -v.y());
    if (lineStyle != 2)
        p.drawPolyline(poly);
    p.restore();
    if (selected && display)
        DrawHandles(p);
    return true;
}

void CRtItemLine::DrawHandles(QPainter &p) const
{
    if (!selected)
        return;
    // Vertex handles, in device pixels.
    const QTransform t = PainterTransform() * p.transform();
    p.save();
    p.resetTransform();
    p.setClipping(false);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::white);
    for (const QPoint &v : vertices) {
        const QPoint d = t.map(QPointF(v.x(), -v.y())).toPoint();
        p.drawRect(QRect(d.x() - 2, d.y() - 2, 4, 4));
    }
    p.restore();
}

int CRtItemLine::HitTest(CRtHitInfo &hit, QPoint point)
{
    const QPoint q = DiagramToItem(point);
    hit.position = -1;
    const int tol = std::max(0, hit.lineTolerance);
    for (int i = 0; i < int(vertices.size()); ++i)
        if (std::abs(vertices[size_t(i)].x() - q.x()) <= tol && std::abs(vertices[size_t(i)].y() - q.y()) <= tol) {
            hit.vertex = i;
            return selected ? kLayerHitVertex : kLayerHitSegment;
        }
    const double near2 = 4.0 * tol * tol;
    const int n = int(vertices.size());
    if (IsClosed() && n > 2 && RtItemsNear2(q, vertices.back(), vertices.front()) <= near2)
        return kLayerHitClosing;
    for (int i = 1; i < n; ++i)
        if (RtItemsNear2(q, vertices[size_t(i - 1)], vertices[size_t(i)]) <= near2)
            return kLayerHitSegment;
    return 0;
}

void CRtItemLine::AddDrawingPoint(QPoint p)
{
    const int n = int(vertices.size());
    if (n < 2)
        return;
    const QPoint a = vertices[size_t(n - 2)], b = vertices[size_t(n - 1)];
    const bool vertical = a.x() == b.x() && b.x() == p.x() && std::min(a.y(), p.y()) <= b.y()
                          && b.y() <= std::max(a.y(), p.y());
    const bool horizontal = a.y() == b.y() && b.y() == p.y() && std::min(a.x(), p.x()) <= b.x()
                            && b.x() <= std::max(a.x(), p.x());
    if (vertical || horizontal)
        vertices.back() = p;
    else
        vertices.push_back(p);
}

void CRtItemLine::SetLastPoint(QPoint p)
{
    if (vertices.size() >= 2)
        vertices.back() = p;
}

bool CRtItemLine::InsertVertex(const CRtHitInfo &hit, QPoint point)
{
    const QPoint q = DiagramToItem(point);
    const int tol = std::max(0, hit.lineTolerance);
    const double near2 = 4.0 * tol * tol;
    const int n = int(vertices.size());
    auto project = [&](QPoint a, QPoint b) {
        const QPointF d = b - a;
        const double len2 = d.x() * d.x() + d.y() * d.y();
        const double t = len2 > 0 ? ((q.x() - a.x()) * d.x() + (q.y() - a.y()) * d.y()) / len2 : 0;
        return QPoint(int(std::lround(a.x() + t * d.x())), int(std::lround(a.y() + t * d.y())));
    };
    if (IsClosed() && n > 2 && RtItemsNear2(q, vertices.back(), vertices.front()) <= near2) {
        vertices.push_back(project(vertices.back(), vertices.front()));
        return true;
    }
    for (int i = 1; i < n; ++i)
        if (RtItemsNear2(q, vertices[size_t(i - 1)], vertices[size_t(i)]) <= near2) {
            vertices.insert(vertices.begin() + i, project(vertices[size_t(i - 1)], vertices[size_t(i)]));
            return true;
        }
    return false;
}

void CRtItemLine::DeleteVertex(int index)
{
    if (vertices.size() > 2 && index >= 0 && index < int(vertices.size()))
        vertices.erase(vertices.begin() + index);
}

void CRtItemLine::DragVertex(int index, QPoint point)
{
    if (vertices.size() < 2 || index < 0 || index >= int(vertices.size()))
        return;
    vertices[size_t(index)] = point;
}

void CRtItemLine::WriteToFile(QDataStream &out) const
{
    WriteBaseRecord(out);
    out << qint32(vertices.size());
    for (const QPoint &p : vertices)
        out << qint32(p.x()) << qint32(p.y());
    out << quint32(lineColour) << qint32(lineWidth) << qint32(lineStyle);
}

void CRtItemLine::ReadFromFile(QDataStream &in, int version)
{
    in.setByteOrder(QDataStream::LittleEndian);
    ReadBaseRecord(in, version);
    const qint32 count = version >= 7 ? RtItemRead<qint32>(in) : 2;
    if (count < 2 || count > kRtItemsMaxVertices)
        throw 0;
    std::vector<QPoint> read;
    read.reserve(size_t(std::min<qint32>(count, 4096)));
    for (qint32 i = 0; i < count; ++i) {
        const qint32 x = RtItemRead<qint32>(in);
        read.emplace_back(x, RtItemRead<qint32>(in));
    }
    vertices = std::move(read);
    lineColour = RtItemRead<quint32>(in);
    lineWidth = RtItemRead<qint32>(in);
    lineStyle = RtItemRead<qint32>(in);
}

void CRtItemLine::WriteToMemory(QByteArray &out) const
{
    WriteBaseMemory(out);
    RtItemPut(out, qint32(vertices.size()));
    for (const QPoint &p : vertices) {
        RtItemPut(out, p.x());
        RtItemPut(out, p.y());
    }
    RtItemPut(out, qint32(lineColour));
    RtItemPut(out, lineWidth);
    RtItemPut(out, lineStyle);
}

bool CRtItemLine::ReadFromMemory(RtMemReader &in)
{
    qint32 count = 0;
    if (!CRtLayer::ReadFromMemory(in) || !in.Int32(count))
        return false;
    if (count < 2)
        return in.Fail(QStringLiteral("A copied line has fewer than two points."));
    if (!in.Has(qint64(count) * 8 + 12))
        return in.Fail(QStringLiteral("The copied items end too soon."));
    std::vector<QPoint> read(static_cast<size_t>(count));
    for (QPoint &p : read) {
        qint32 x = 0, y = 0;
        in.Int32(x);
        in.Int32(y);
        p = QPoint(x, y);
    }
    vertices = std::move(read);
    qint32 c = 0;
    in.Int32(c);
    lineColour = quint32(c);
    in.Int32(lineWidth);
    in.Int32(lineStyle);
    return true;
}

void CRtItemLine::CopyFrom(const CRtLayer &other)
{
    if (&other == this || other.Kind() != Kind())
        return;
    const auto &o = static_cast<const CRtItemLine &>(other);
    vertices = o.vertices;
    lineColour = o.lineColour;
    lineWidth = o.lineWidth;
    lineStyle = o.lineStyle;
    rotation = o.rotation;
    lockAspect = o.lockAspect;
    lockPosition = o.lockPosition;
    quality = o.quality;
}

bool CRtItemPolygon::Draw(QPainter &p, const QRect &clip)
{
    (void)clip;
    p.save();
    p.setTransform(PainterTransform() * p.transform());
    p.setPen(LinePen(RtItemColour(lineColour), lineWidth, lineStyle, quality, display));
    p.setBrush(FillBrush(RtItemColour(fillColour), filled != 0));
    QPolygon poly;
    for (const QPoint &v : vertices)
        poly << QPoint(v.x(), -v.y());
    p.drawPolygon(poly, Qt::OddEvenFill);
    p.restore();
    if (selected && display)
        DrawHandles(p);
    return true;
}

int CRtItemPolygon::HitTest(CRtHitInfo &hit, QPoint point)
{
    if (const int code = CRtItemLine::HitTest(hit, point))
        return code;
    if (!filled)
        return 0;
    QPolygon poly;
    for (const QPoint &v : vertices)
        poly << v;
    return poly.containsPoint(DiagramToItem(point), Qt::OddEvenFill) ? kLayerHitBody : 0;
}

void CRtItemPolygon::WriteToFile(QDataStream &out) const
{
    CRtItemLine::WriteToFile(out);
    out << quint32(fillColour) << qint32(filled);
}

void CRtItemPolygon::ReadFromFile(QDataStream &in, int version)
{
    CRtItemLine::ReadFromFile(in, version);
    fillColour = RtItemRead<quint32>(in);
    filled = RtItemRead<qint32>(in) != 0;
}

void CRtItemPolygon::WriteToMemory(QByteArray &out) const
{
    CRtItemLine::WriteToMemory(out);
    RtItemPut(out, qint32(fillColour));
    RtItemPut(out, filled);
}

bool CRtItemPolygon::ReadFromMemory(RtMemReader &in)
{
    qint32 c = 0, f = 0;
    if (!CRtItemLine::ReadFromMemory(in) || !in.Int32(c) || !in.Int32(f))
        return false;
    fillColour = quint32(c);
    filled = f != 0;
    return true;
}

void CRtItemPolygon::CopyFrom(const CRtLayer &other)
{
    CRtItemLine::CopyFrom(other);
    if (&other != this && other.Kind() == Kind()) {
        fillColour = static_cast<const CRtItemPolygon &>(other).fillColour;
        filled = static_cast<const CRtItemPolygon &>(other).filled;
    }
}

// ---------------------------------------------------------------------------
// Pictures

void CRtItemPic::SetData(const QByteArray &bytes, unsigned kind)
{
    data = bytes;
    imageKind = kind == CISImageEx::kNone && !bytes.isEmpty() ? CISImageEx::KindFromMemory(bytes) : kind;
    m_decoded = false;
    m_image = QImage();
    m_drawable = QImage();
}

bool CRtItemPic::LoadPictureFile(const QString &path, QString *message)
{
    unsigned kind = CISImageEx::KindFromContents(path);
    if (kind == CISImageEx::kNone)
        kind = CISImageEx::KindFromExtension(path);
    if (kind == CISImageEx::kNone) {
        if (message)
            *message = QStringLiteral("Unable to load picture.  Format not recognised.");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (message)
            *message = QStringLiteral("Unable to load picture.") + CISImageEx::ErrorText(CISImageEx::kFileOpen);
        return false;
    }
    const QByteArray bytes = f.readAll();
    // Bytes that do not decode in their kind are refused; a kind this system
    // recognises but cannot show (a metafile) is taken and kept as it is.
    CISImageEx decoder;
    const int error = decoder.LoadFromMemory(bytes, kind);
    if (error != CISImageEx::kOk && error != CISImageEx::kCannotShow) {
        if (message)
            *message = QStringLiteral("Unable to load picture.") + CISImageEx::ErrorText(error);
        return false;
    }
    SetData(bytes, kind);
    return true;
}

bool CRtItemPic::CanShow() const
{
    Drawable();
    return !m_image.isNull();
}

const QImage &CRtItemPic::Drawable() const
{
    if (!m_decoded) {
        m_decoded = true;
        m_image = QImage();   // bytes read again that do not decode show nothing old
        CISImageEx decoder;
        if (!data.isEmpty() && decoder.LoadFromMemory(data, imageKind) == CISImageEx::kOk)
            m_image = decoder.ToQImage();
        m_drawable = QImage();
    }
    if (m_image.isNull())
        return m_image;
    if (fade <= 0)
        return m_image;
    if (m_drawable.isNull()) {
        // Faded toward white by the percentage.
        m_drawable = m_image.convertToFormat(QImage::Format_ARGB32);
        QPainter p(&m_drawable);
        p.setOpacity(std::clamp(fade, 0, 100) / 100.0);
        p.fillRect(m_drawable.rect(), Qt::white);
    }
    return m_drawable;
}

void CRtItemPic::SetFade(int percent)
{
    if (percent != fade)
        m_drawable = QImage();
    fade = percent;
}

bool CRtItemPic::Draw(QPainter &p, const QRect &clip)
{
    // A picture wholly outside the part being drawn is not decoded or drawn.
    if (!clip.isEmpty()) {
        RtRect e = RtItemEmptyExtent();
        AddToExtent(e);
        if (!clip.intersects(QRect(QPoint(e.left, -e.top), QPoint(e.right, -e.bottom))))
            return true;
    }
    p.save();
    p.setTransform(PainterTransform() * p.transform());
    const QRectF r = PainterRect();
    const QImage &image = Drawable();
    if (!image.isNull() && r.width() >= 1 && r.height() >= 1) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Items are drawn in logical units (turned, zoomed, printed).
        CISImageEx picture;
        picture.SetImage(image);
        const QRect t = r.toRect();
        if (picture.IsEmpty() || t.isEmpty()
            || picture.DrawScaledLogical(p, Point(t.left(), t.top()), Size(t.width(), t.height())) != CISImageEx::kOk)
            p.drawImage(r, image);
    } else if (r.width() >= 1 && r.height() >= 1) {
        // Bytes of a kind this system cannot show: a crossed frame, kept.
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.topRight());
    }
    if (lineStyle != 2) {
        p.setPen(OutlinePen(display));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    p.restore();
    if (selected && display)
        DrawSelectionHandles(p);
    return true;
}

int CRtItemPic::HitTest(CRtHitInfo &hit, QPoint point)
{
    return CRtLayerRect::HitTest(hit, point);   // a picture counts as filled
}

void CRtItemPic::WriteToFile(QDataStream &out) const
{
    CRtLayerRect::WriteToFile(out);
    out << qint32(fade) << qint32(imageKind) << qint32(data.size());
    if (!data.isEmpty())
        out.writeRawData(data.constData(), int(data.size()));
}

void CRtItemPic::ReadFromFile(QDataStream &in, int version)
{
    in.setByteOrder(QDataStream::LittleEndian);
    if (version >= 7) {
        CRtLayerRect::ReadFromFile(in, version);
    } else {
        // Older records: no base part and no fill; a no-line flag and the
        // lock-aspect flag after the line values.
        rect.left = RtItemRead<qint32>(in);
        rect.top = RtItemRead<qint32>(in);
        rect.right = RtItemRead<qint32>(in);
        rect.bottom = RtItemRead<qint32>(in);
        lineColour = RtItemRead<quint32>(in);
        lineWidth = RtItemRead<qint32>(in);
        lineStyle = RtItemRead<qint32>(in);
        if (RtItemRead<quint8>(in))
            lineStyle = 2;
        lockAspect = RtItemRead<quint8>(in) != 0;
    }
    fade = 0;
    if (version >= 4)
        fade = std::clamp<qint32>(RtItemRead<qint32>(in), 0, 100);
    const qint32 kind = RtItemRead<qint32>(in);
    const qint32 n = RtItemRead<qint32>(in);
    if (n < 0)
        throw 0;
    QByteArray bytes;
    if (n > 0) {
        bytes.resize(n);
        if (in.readRawData(bytes.data(), n) != n)
            throw -1;
    }
    data = bytes;
    imageKind = unsigned(kind);
    m_decoded = false;
    m_drawable = QImage();
}

void CRtItemPic::WriteToMemory(QByteArray &out) const
{
    CRtLayerRect::WriteToMemory(out);
    RtItemPut(out, fade);
    RtItemPut(out, qint32(imageKind));
    RtItemPut(out, qint32(data.size()));
    out.append(data);
}

bool CRtItemPic::ReadFromMemory(RtMemReader &in)
{
    qint32 f = 0, kind = 0, n = 0;
    if (!CRtLayerRect::ReadFromMemory(in) || !in.Int32(f) || !in.Int32(kind) || !in.Int32(n))
        return false;
    if (n < 0)
        return in.Fail(QStringLiteral("A copied picture has a negative size."));
    QByteArray bytes;
    if (!in.Bytes(n, bytes))
        return false;
    fade = std::clamp<qint32>(f, 0, 100);
    data = bytes;
    imageKind = unsigned(kind);
    m_decoded = false;
    m_drawable = QImage();
    return true;
}

// ---------------------------------------------------------------------------
// Groups

RtRect CRtItemGroup::ChildBounds() const
{
    RtRect r = RtItemEmptyExtent();
    for (const auto &c : m_children)
        RtItemsUnite(r, c->GetRotatedBounds());
    return r.left > r.right ? RtRect() : r;
}

QPoint CRtItemGroup::GetCentre() const
{
    const RtRect r = ChildBounds();
    return QPoint((r.right - r.left) / 2 + r.left, (r.top - r.bottom) / 2 + r.bottom);
}

RtRect CRtItemGroup::GetRect() const
{
    const RtRect r = ChildBounds();
    const QPoint c = GetCentre();
    const int l = int((r.left - c.x()) * xScale) + c.x(), rr = int((r.right - c.x()) * xScale) + c.x();
    const int t = int((r.top - c.y()) * yScale) + c.y(), b = int((r.bottom - c.y()) * yScale) + c.y();
    RtRect out;
    out.left = std::min(l, rr);
    out.right = std::max(l, rr);
    out.bottom = std::min(t, b);
    out.top = std::max(t, b);
    return out;
}

RtRect CRtItemGroup::GetRotatedBounds() const
{
    const RtRect r = GetRect();
    if (rotation <= 0)
        return r;
    RtRect out = RtItemEmptyExtent();
    const QPoint c = GetCentre();
    for (int h = 0; h < 8; ++h)
        RtItemWiden(out, RtItemsTurn(HandlePoint(r, h), c, rotation));
    return out;
}

void CRtItemGroup::AddToExtent(RtRect &extent) const
{
    if (!parent) {
        if (m_extentKnown) {
            extent = m_extent;
            return;
        }
        extent = RtItemEmptyExtent();
    }
    for (const auto &c : m_children)
        c->AddToExtent(extent);
    if (!parent) {
        m_extent = extent;
        m_extentKnown = true;
    }
}

void CRtItemGroup::ClearCachedExtent()
{
    m_extentKnown = false;
    for (const auto &c : m_children)
        if (c->Kind() == kLayerGroup)
            static_cast<CRtItemGroup *>(c.get())->ClearCachedExtent();
}

QPoint CRtItemGroup::ItemToDiagram(QPoint p) const
{
    if (HasScale()) {
        const QPoint c = GetCentre();
        p = QPoint(int((p.x() - c.x()) * xScale) + c.x(), int((p.y() - c.y()) * yScale) + c.y());
    }
    return CRtLayer::ItemToDiagram(p);
}

QPoint CRtItemGroup::DiagramToItem(QPoint p) const
{
    QPoint q = CRtLayer::DiagramToItem(p);
    if (HasScale()) {
        const QPoint c = GetCentre();
        q = QPoint(int((q.x() - c.x()) / xScale) + c.x(), int((q.y() - c.y()) / yScale) + c.y());
    }
    return q;
}

bool CRtItemGroup::IsTransformed() const
{
    return HasScale() || CRtLayer::IsTransformed();
}

QTransform CRtItemGroup::ItemTransform() const
{
    if (!HasScale())
        return CRtLayer::ItemTransform();
    const QPoint c = GetCentre();
    return QTransform::fromTranslate(-c.x(), -c.y()) * QTransform::fromScale(xScale, yScale)
           * QTransform::fromTranslate(c.x(), c.y()) * CRtLayer::ItemTransform();
}

void CRtItemGroup::Move(int dx, int dy)
{
    m_extentKnown = false;
    for (const auto &c : m_children)
        c->Move(dx, dy);
}

void CRtItemGroup::Scale(QPoint anchor, double fx, double fy, int anchorHandle)
{
    (void)anchorHandle;
    const RtRect r = GetRect();
    const QPoint c((r.right - r.left) / 2 + r.left, (r.top - r.bottom) / 2 + r.bottom);
    const int l = int((r.left - anchor.x()) * fx) + anchor.x(), rr = int((r.right - anchor.x()) * fx) + anchor.x();
    const int t = int((r.top - anchor.y()) * fy) + anchor.y(), b = int((r.bottom - anchor.y()) * fy) + anchor.y();
    const QPoint scaledCentre((std::max(l, rr) - std::min(l, rr)) / 2 + std::min(l, rr),
                              (std::max(t, b) - std::min(t, b)) / 2 + std::min(t, b));
    const QPoint moved = RtItemsTurn(scaledCentre, c, rotation);
    auto limit = [](float s) { return s > -0.01f && s < 0.01f ? (s < 0 ? -0.01f : 0.01f) : s; };
    xScale = limit(float(xScale * fx));
    yScale = limit(float(yScale * fy));
    Move(moved.x() - c.x(), moved.y() - c.y());
}

bool CRtItemGroup::Draw(QPainter &p, const QRect &clip)
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        CRtLayer *child = it->get();
        // Members draw no handles of their own inside a group.
        const bool was = child->selected;
        child->selected = false;
        child->display = display;
        const bool ok = child->Draw(p, clip);
        child->selected = was;
        if (!ok)
            return false;
    }
    if (display)
        DrawHandles(p);
    return true;
}

void CRtItemGroup::DrawHandles(QPainter &p) const
{
    // A member selected inside the group shows its adjustment handles.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->selected)
            (*it)->DrawExtraHandles(p);
    if (selected)
        DrawSelectionHandles(p);
}

int CRtItemGroup::HitTest(CRtHitInfo &hit, QPoint point)
{
    lastHit = nullptr;
    if (!parent && !selected && m_extentKnown
        && (m_extent.left || m_extent.top || m_extent.right || m_extent.bottom)) {
        if (point.x() < m_extent.left || point.x() > m_extent.right || point.y() < m_extent.bottom
            || point.y() > m_extent.top)
            return 0;
    }
    if (selected) {
        // The handles of the scaled rectangle, turned back by the rotation only.
        const QPoint outer = parent ? parent->DiagramToItem(point) : point;
        const QPoint q = RtItemsTurn(outer, GetCentre(), -rotation);
        const RtRect r = GetRect();
        const int tol = std::max(0, hit.lineTolerance);
        auto near = [&](QPoint h) { return std::abs(q.x() - h.x()) <= tol && std::abs(q.y() - h.y()) <= tol; };
        const QPoint top = HandlePoint(r, 0);
        if (near(QPoint(top.x(), top.y() + hit.rotationHandleOffset)))
            return kLayerHitRotate;
        for (int k = 0; k < 8; ++k)
            if (near(HandlePoint(r, k))) {
                hit.position = k;
                hit.rotatedPosition = rotation > 0 ? (k + (rotation + 225) / 450) % 8 : k;
                return kLayerHitHandle;
            }
    }
    for (const auto &c : m_children) {
        if (const int code = c->HitTest(hit, point)) {
            if (c->Kind() == kLayerGroup)
                lastHit = static_cast<CRtItemGroup *>(c.get())->lastHit;
            if (!lastHit)
                lastHit = c.get();
            return code;
        }
    }
    return 0;
}

CRtLayer *CRtItemGroup::AppendChild(std::unique_ptr<CRtLayer> child)
{
    child->parent = this;
    child->owner = nullptr;
    m_extentKnown = false;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

std::unique_ptr<CRtLayer> CRtItemGroup::DetachFirstChild()
{
    if (m_children.empty())
        return nullptr;
    std::unique_ptr<CRtLayer> first = std::move(m_children.front());
    m_children.erase(m_children.begin());
    first->parent = nullptr;
    m_extentKnown = false;
    return first;
}

bool CRtItemGroup::VisitDescendants(int operation, int kind)
{
    bool any = false;
    for (const auto &c : m_children) {
        switch (operation) {
        case 1:
            if (c->selected) {
                c->selected = false;
                any = true;
            }
            break;
        case 2: any = any || c->Kind() == kLayerText || c->Kind() == kLayerTextPie; break;
        case 3: any = any || c->Kind() == kind; break;
        default: break;
        }
        if (c->Kind() == kLayerGroup)
            any = static_cast<CRtItemGroup *>(c.get())->VisitDescendants(operation, kind) || any;
        if (any && operation != 1)
            return true;
    }
    return any;
}

void CRtItemGroup::WriteToFile(QDataStream &out) const
{
    WriteBaseRecord(out);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << xScale << yScale << qint32(m_children.size());
    for (const auto &c : m_children) {
        out << qint32(c->Kind());
        c->WriteToFile(out);
    }
}

void CRtItemGroup::ReadFromFile(QDataStream &in, int version)
{
    in.setByteOrder(QDataStream::LittleEndian);
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    ReadBaseRecord(in, version);
    xScale = RtItemRead<float>(in);
    yScale = RtItemRead<float>(in);
    if (!std::isfinite(xScale) || !std::isfinite(yScale))
        throw 0;
    const qint32 count = RtItemRead<qint32>(in);
    if (count < 0)
        throw 0;
    for (qint32 i = 0; i < count; ++i) {
        std::unique_ptr<CRtLayer> child = CreateLayer(RtItemRead<qint32>(in));
        if (!child)
            throw 0;
        CRtLayer *c = AppendChild(std::move(child));
        c->ReadFromFile(in, version);
    }
}

int CRtItemGroup::GetMemorySize() const
{
    int size = 20;
    for (const auto &c : m_children)
        size += c->GetMemorySize() + 4;
    return size;
}

void CRtItemGroup::WriteToMemory(QByteArray &out) const
{
    WriteBaseMemory(out);
    qint32 bits;
    std::memcpy(&bits, &xScale, 4);
    RtItemPut(out, bits);
    std::memcpy(&bits, &yScale, 4);
    RtItemPut(out, bits);
    RtItemPut(out, qint32(m_children.size()));
    for (const auto &c : m_children) {
        RtItemPut(out, c->Kind());
        c->WriteToMemory(out);
    }
}

bool CRtItemGroup::ReadFromMemory(RtMemReader &in)
{
    qint32 count = 0;
    float xs = 1, ys = 1;
    if (!CRtLayer::ReadFromMemory(in) || !in.Float(xs) || !in.Float(ys) || !in.Int32(count))
        return false;
    if (!std::isfinite(xs) || !std::isfinite(ys) || xs == 0 || ys == 0)
        return in.Fail(QStringLiteral("A copied group has a scale that cannot be."));
    // Each child takes at least its kind and a base part.
    if (count < 0 || !in.Has(qint64(count) * 12))
        return in.Fail(QStringLiteral("The copied items end too soon."));
    if (++in.depth > 64)
        return in.Fail(QStringLiteral("The copied groups are nested too deeply."));
    xScale = xs;
    yScale = ys;
    for (qint32 i = 0; i < count; ++i) {
        qint32 kind = 0;
        if (!in.Int32(kind))
            return false;
        std::unique_ptr<CRtLayer> child = CreateLayer(kind);
        if (!child)
            return in.Fail(QStringLiteral("The copied items hold an item of an unknown kind (%1).").arg(kind));
        if (!child->ReadFromMemory(in))
            return false;
        AppendChild(std::move(child));
    }
    --in.depth;
    return true;
}

// ---------------------------------------------------------------------------
// The Format sheet's pages

namespace {

// The line values of an item, then (with a fill) its fill values as a second
// group that only items with a fill fill in.
void RtItemsExchangeLine(quint32 &colour, int &width, int &style, quint32 *fillColour, int *filled,
                         CRtFmtLineValues &page, bool apply)
{
    RtFmtExchange(colour, page.lineColour, page.mixedColour, page.filledIn, apply);
    RtFmtExchange(width, page.lineWidth, page.mixedWidth, page.filledIn, apply);
    RtFmtExchange(style, page.lineStyle, page.mixedStyle, page.filledIn, apply);
    if (!apply)
        page.filledIn = true;
    if (!fillColour)
        return;
    RtFmtExchange(*fillColour, page.fillColour, page.mixedFillColour, page.fillFilledIn, apply);
    RtFmtExchange(*filled, page.filled, page.mixedFill, page.fillFilledIn, apply);
    if (!apply) {
        page.fillFilledIn = true;
        page.hasFill = true;
    }
}

} // namespace

void CRtLayerRect::ExchangeLinePage(CRtFmtLineValues &page, bool apply)
{
    RtItemsExchangeLine(lineColour, lineWidth, lineStyle, &fillColour, &filled, page, apply);
}

void CRtItemLine::ExchangeLinePage(CRtFmtLineValues &page, bool apply)
{
    RtItemsExchangeLine(lineColour, lineWidth, lineStyle, nullptr, nullptr, page, apply);
}

void CRtItemPolygon::ExchangeLinePage(CRtFmtLineValues &page, bool apply)
{
    RtItemsExchangeLine(lineColour, lineWidth, lineStyle, &fillColour, &filled, page, apply);
}

void CRtItemPic::ExchangeImagePage(CRtFmtImageValues &page, bool apply)
{
    int value = fade;
    RtFmtExchange(value, page.fade, page.mixed, page.filledIn, apply);
    if (!apply)
        page.filledIn = true;
    SetFade(value);
}

bool CRtItemGroup::HasFormatPage(int page) const
{
    if (page == 3)
        return true;
    for (const auto &c : m_children)
        if (c->HasFormatPage(page))
            return true;
    return false;
}

void CRtItemGroup::ExchangeLinePage(CRtFmtLineValues &page, bool apply)
{
    for (const auto &c : m_children)
        if (c->HasFormatPage(2))
            c->ExchangeLinePage(page, apply);
}

void CRtItemGroup::ExchangeImagePage(CRtFmtImageValues &page, bool apply)
{
    for (const auto &c : m_children)
        if (c->HasFormatPage(1))
            c->ExchangeImagePage(page, apply);
}

void CRtItemGroup::ExchangeTextPage(CRtFmtTextValues &page, bool apply)
{
    for (const auto &c : m_children)
        if (c->HasFormatPage(kFmtPageText))
            c->ExchangeTextPage(page, apply);
}

void CRtItemGroup::OnRecordsChanged()
{
    for (const auto &c : m_children)
        c->OnRecordsChanged();
}
