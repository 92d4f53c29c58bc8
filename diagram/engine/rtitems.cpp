#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtitemio.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitemtext.h"
#include "media/isimage.h"

#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// Memory images and colours

bool RtMemReader::Int32(qint32 &v)
{
    if (!Has(4))
        return Fail(QStringLiteral("The copied items end too soon."));
    qint32 raw;
    std::memcpy(&raw, m_data.constData() + m_pos, 4);
    v = qFromLittleEndian<qint32>(raw);
    m_pos += 4;
    return true;
}

bool RtMemReader::Float(float &v)
{
    qint32 bits = 0;
    if (!Int32(bits))
        return false;
    std::memcpy(&v, &bits, 4);
    return true;
}

bool RtMemReader::Bytes(qint64 n, QByteArray &out)
{
    if (!Has(n))
        return Fail(QStringLiteral("The copied items end too soon."));
    out = m_data.mid(m_pos, int(n));
    m_pos += int(n);
    return true;
}

QColor RtItemColour(quint32 c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

quint32 RtItemColourRef(QColor colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}

namespace {

// The bounding box of a rectangle's corners turned about its centre.
RtRect RtItemRotatedBox(const RtRect &r, QPoint centre, int tenths)
{
    if (tenths <= 0)
        return r;
    const double a = -tenths * M_PI / 1800.0;
    RtRect out = RtItemEmptyExtent();
    for (const QPoint p : {QPoint(r.left, r.top), QPoint(r.right, r.top), QPoint(r.right, r.bottom),
                           QPoint(r.left, r.bottom)}) {
        const double dx = p.x() - centre.x(), dy = p.y() - centre.y();
        RtItemWiden(out, QPoint(centre.x() + int(std::lround(dx * std::cos(a) - dy * std::sin(a))),
                                centre.y() + int(std::lround(dx * std::sin(a) + dy * std::cos(a)))));
    }
    return out;
}

// A rectangle scaled about an anchor and put in order.
RtRect RtItemScaledRect(const RtRect &r, QPoint a, double fx, double fy)
{
    const int l = int((r.left - a.x()) * fx) + a.x(), rr = int((r.right - a.x()) * fx) + a.x();
    const int t = int((r.top - a.y()) * fy) + a.y(), b = int((r.bottom - a.y()) * fy) + a.y();
    RtRect out;
    out.left = std::min(l, rr);
    out.right = std::max(l, rr);
    out.bottom = std::min(t, b);
    out.top = std::max(t, b);
    return out;
}

int RtItemFlipHandle(int h, double fx, double fy)
{
    if (fy < 0) {
        static const int v[8] = {4, 3, 2, 1, 0, 7, 6, 5};
        h = v[h & 7];
    }
    if (fx < 0) {
        static const int x[8] = {0, 7, 6, 5, 4, 3, 2, 1};
        h = x[h & 7];
    }
    return h;
}

QPoint RtItemFlip(QPoint p)
{
    return QPoint(p.x(), -p.y());
}

QString RtItemPercent(int hundredths)
{
    QString s = QString::number(hundredths / 100);
    if (const int rest = hundredths % 100) {
        QString frac = QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        s += QLatin1Char('.') + frac;
    }
    return s + QLatin1Char('%');
}

} // namespace

// ---------------------------------------------------------------------------
// The layer base: transforms, extents, creating and cloning

bool CRtLayer::IsTransformed() const
{
    return rotation >= 1 || (parent && parent->IsTransformed());
}

QTransform CRtLayer::ItemTransform() const
{
    QTransform t;
    if (rotation != 0) {
        const QPoint c = GetCentre();
        t = QTransform::fromTranslate(-c.x(), -c.y()) * QTransform().rotate(-rotation / 10.0)
            * QTransform::fromTranslate(c.x(), c.y());
    }
    return parent ? t * parent->ItemTransform() : t;
}

QTransform CRtLayer::PainterTransform() const
{
    const QTransform flip = QTransform::fromScale(1, -1);
    return flip * ItemTransform() * flip;
}

RtRect CRtLayer::GetRotatedBounds() const
{
    return GetRect();
}

void CRtLayer::AddToExtent(RtRect &extent) const
{
    if (!parent)
        extent = RtItemEmptyExtent();
    const RtRect r = GetRect();
    for (int h : {1, 3, 5, 7})
        RtItemWiden(extent, ItemToDiagram(HandlePoint(r, h)));
}

bool CRtLayer::ReadFromMemory(RtMemReader &in)
{
    if (!ReadBaseMemory(in.Data(), in.PosRef()))
        return in.Fail(QStringLiteral("The copied items end too soon."));
    return true;
}

std::unique_ptr<CRtLayer> CRtLayer::CreateLayer(int kind)
{
    switch (kind) {
    case kLayerText: return std::make_unique<CRtItemText>();
    case kLayerLine: return std::make_unique<CRtItemLine>();
    case kLayerRect: return std::make_unique<CRtItemRect>();
    case kLayerPicture: return std::make_unique<CRtItemPic>();
    case kLayerEllipse: return std::make_unique<CRtItemEllipse>();
    case kLayerGroup: return std::make_unique<CRtItemGroup>();
    case kLayerRoundRect: return std::make_unique<CRtItemRoundRect>();
    case kLayerArrow: return std::make_unique<CRtItemArrow>();
    case kLayerPolygon: return std::make_unique<CRtItemPolygon>();
    case kLayerPie: return std::make_unique<CRtItemPie>();
    case kLayerTextPie: return std::make_unique<CRtItemTextPie>();
    default: return nullptr;
    }
}

std::unique_ptr<CRtLayer> CRtLayer::Clone() const
{
    std::unique_ptr<CRtLayer> copy = CreateLayer(Kind());
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

bool CRtLayer::IsTopLevelSelected() const
{
    const CRtLayer *top = this;
    while (top->parent)
        top = top->parent;
    return top->selected;
}

CRtLayer *CRtLayer::Outermost()
{
    CRtLayer *top = this;
    while (top->parent)
        top = top->parent;
    return top;
}

bool CRtLayer::HasText() const
{
    return IsOrContainsKind(kLayerText) || IsOrContainsKind(kLayerTextPie);
}

bool CRtLayer::IsOrContainsKind(int kind) const
{
    if (Kind() == kind)
        return true;
    if (Kind() != kLayerGroup)
        return false;
    return const_cast<CRtItemGroup *>(static_cast<const CRtItemGroup *>(this))->VisitDescendants(3, kind);
}

CRtLayer *CRtLayerList::InsertBefore(CRtLayer *before, std::unique_ptr<CRtLayer> layer)
{
    layer->owner = this;
    auto it = std::find_if(m_layers.begin(), m_layers.end(), [&](const auto &l) { return l.get() == before; });
    return m_layers.insert(it, std::move(layer))->get();
}

CRtItemGroup *CRtLayerList::WrapInGroup(CRtLayer *layer)
{
    if (!layer || layer->parent || layer->owner != this || layer->Kind() == kLayerTreeGroup)
        return nullptr;
    auto *group = static_cast<CRtItemGroup *>(InsertBefore(layer, std::make_unique<CRtItemGroup>()));
    group->SetSelected(true);
    layer->SetSelected(false);
    std::unique_ptr<CRtLayer> taken = Remove(layer);
    group->AppendChild(std::move(taken));
    return group;
}

QByteArray CRtLayerList::CopySelected() const
{
    QByteArray out;
    for (const auto &l : m_layers) {
        if (!l->selected || l->Kind() == kLayerTreeGroup)
            continue;
        RtItemPut(out, l->Kind());
        l->WriteToMemory(out);
    }
    return out;
}

int CRtLayerList::Paste(const QByteArray &image, QString *message)
{
    RtMemReader in(image);
    int pasted = 0;
    while (!in.AtEnd()) {
        qint32 kind = 0;
        if (!in.Int32(kind))
            break;
        std::unique_ptr<CRtLayer> layer = CRtLayer::CreateLayer(kind);
        if (!layer) {
            in.Fail(QStringLiteral("The copied items hold an item of an unknown kind (%1).").arg(kind));
            break;
        }
        if (!layer->ReadFromMemory(in))
            break;
        Append(std::move(layer));
        ++pasted;
    }
    if (message)
        *message = in.error.isEmpty()
                       ? QString()
                       : in.error + (pasted ? QStringLiteral("  The items before it were pasted.")
                                            : QStringLiteral("  Nothing was pasted."));
    return pasted;
}

// ---------------------------------------------------------------------------
// Rectangle items

RtRect CRtLayerRect::GetRotatedBounds() const
{
    return RtItemRotatedBox(rect, GetCentre(), rotation);
}

void CRtLayerRect::AddToExtent(RtRect &extent) const
{
    CRtLayer::AddToExtent(extent);
}

void CRtLayerRect::Scale(QPoint anchor, double fx, double fy, int anchorHandle)
{
    const RtRect scaled = RtItemScaledRect(rect, anchor, fx, fy);
    if (anchorHandle >= 0 && IsTransformed()) {
        // The anchor handle stays where it is on screen.
        const QPoint before = ItemToDiagram(HandlePoint(rect, anchorHandle));
        rect = scaled;
        const QPoint after = ItemToDiagram(HandlePoint(rect, RtItemFlipHandle(anchorHandle, fx, fy)));
        rect.Offset(before.x() - after.x(), before.y() - after.y());
        return;
    }
    rect = scaled;
}

QRectF CRtLayerRect::PainterRect() const
{
    return QRectF(rect.left, -rect.top, rect.Width(), rect.Height());
}

QPen CRtLayerRect::OutlinePen(bool forDisplay) const
{
    return LinePen(RtItemColour(lineColour), lineWidth, lineStyle, quality, forDisplay);
}

void CRtLayerRect::DrawShape(QPainter &p) const
{
    p.drawRect(PainterRect());
}

bool CRtLayerRect::Draw(QPainter &p, const QRect &clip)
{
    (void)clip;   // items are few: drawn whole
    p.save();
    p.setTransform(PainterTransform() * p.transform());
    p.setPen(OutlinePen(display));
    p.setBrush(FillBrush(RtItemColour(fillColour), filled != 0));
    DrawShape(p);
    p.restore();
    if (selected && display)
        DrawSelectionHandles(p);
    return true;
}

int CRtLayerRect::HitFrame(CRtHitInfo &hit, QPoint point, QPoint *itemPoint, bool *done) const
{
    const QPoint q = DiagramToItem(point);
    *itemPoint = q;
    const int tol = std::max(0, hit.lineTolerance);
    *done = true;
    if (q.x() < rect.left - tol || q.x() > rect.right + tol || q.y() < rect.bottom - tol
        || q.y() > rect.top + tol + hit.rotationHandleOffset)
        return 0;
    if (const int code = HitHandles(hit, point))
        return code;
    *done = false;
    return 0;
}

int CRtLayerRect::HitTest(CRtHitInfo &hit, QPoint point)
{
    QPoint q;
    bool done = false;
    const int code = HitFrame(hit, point, &q, &done);
    if (done)
        return code;
    auto inside = [&](int grow) {
        return q.x() >= rect.left - grow && q.x() <= rect.right + grow && q.y() >= rect.bottom - grow
               && q.y() <= rect.top + grow;
    };
    if (filled || Kind() == kLayerPicture)
        return inside(0) ? kLayerHitBody : 0;
    const int d = 2 * std::max(0, hit.lineTolerance);
    return inside(d) && !inside(-d) ? kLayerHitBody : 0;
}

void CRtLayerRect::WriteRectFields(QDataStream &out) const
{
    out << qint32(rect.left) << qint32(rect.top) << qint32(rect.right) << qint32(rect.bottom)
        << quint32(lineColour) << qint32(lineWidth) << qint32(lineStyle) << quint32(fillColour) << qint32(filled);
}

void CRtLayerRect::ReadRectFields(QDataStream &in)
{
    rect.left = RtItemRead<qint32>(in);
    rect.top = RtItemRead<qint32>(in);
    rect.right = RtItemRead<qint32>(in);
    rect.bottom = RtItemRead<qint32>(in);
    lineColour = RtItemRead<quint32>(in);
    lineWidth = RtItemRead<qint32>(in);
    lineStyle = RtItemRead<qint32>(in);
    fillColour = RtItemRead<quint32>(in);
    filled = RtItemRead<qint32>(in) != 0;
}

void CRtLayerRect::WriteToFile(QDataStream &out) const
{
    WriteBaseRecord(out);
    WriteRectFields(out);
}

void CRtLayerRect::ReadFromFile(QDataStream &in, int version)
{
    in.setByteOrder(QDataStream::LittleEndian);
    ReadBaseRecord(in, version);
    ReadRectFields(in);
}

void CRtLayerRect::WriteToMemory(QByteArray &out) const
{
    WriteBaseMemory(out);
    for (qint32 v : {rect.top, rect.left, rect.bottom, rect.right})
        RtItemPut(out, v);
    for (qint32 v : {qint32(lineColour), qint32(lineWidth), qint32(lineStyle), qint32(fillColour), qint32(filled)})
        RtItemPut(out, v);
}

bool CRtLayerRect::ReadFromMemory(RtMemReader &in)
{
    if (!CRtLayer::ReadFromMemory(in))
        return false;
    qint32 v[9];
    for (qint32 &x : v)
        if (!in.Int32(x))
            return false;
    rect.top = v[0];
    rect.left = v[1];
    rect.bottom = v[2];
    rect.right = v[3];
    lineColour = quint32(v[4]);
    lineWidth = v[5];
    lineStyle = v[6];
    fillColour = quint32(v[7]);
    filled = v[8] != 0;
    return true;
}

void CRtLayerRect::CopyFrom(const CRtLayer &other)
{
    if (&other == this || other.Kind() != Kind())
        return;
    const auto &o = static_cast<const CRtLayerRect &>(other);
    rect = o.rect;
    lineColour = o.lineColour;
    lineWidth = o.lineWidth;
    lineStyle = o.lineStyle;
    fillColour = o.fillColour;
    filled = o.filled;
    rotation = o.rotation;
    lockAspect = o.lockAspect;
    lockPosition = o.lockPosition;
    quality = o.quality;
}

void CRtItemRect::ReadFromFile(QDataStream &in, int version)
{
    in.setByteOrder(QDataStream::LittleEndian);
    if (version >= 7) {
        CRtLayerRect::ReadFromFile(in, version);
        return;
    }
    rect.left = RtItemRead<qint32>(in);
    rect.top = RtItemRead<qint32>(in);
    rect.right = RtItemRead<qint32>(in);
    rect.bottom = RtItemRead<qint32>(in);
    lineColour = RtItemRead<quint32>(in);
    lineWidth = RtItemRead<qint32>(in);
    lineStyle = RtItemRead<qint32>(in);
    if (RtItemRead<quint8>(in))
        lineStyle = 2;
    fillColour = RtItemRead<quint32>(in);
    filled = RtItemRead<quint8>(in) ? 0 : 1;
}

void CRtItemEllipse::DrawShape(QPainter &p) const
{
    p.drawEllipse(PainterRect());
}

int CRtItemEllipse::HitTest(CRtHitInfo &hit, QPoint point)
{
    QPoint q;
    bool done = false;
    const int code = HitFrame(hit, point, &q, &done);
    if (done)
        return code;
    auto inEllipse = [&](int shrink) {
        const double a = rect.Width() / 2.0 - shrink, b = rect.Height() / 2.0 - shrink;
        if (a <= 0 || b <= 0)
            return false;
        const double dx = q.x() - (rect.left + rect.Width() / 2.0), dy = q.y() - (rect.bottom + rect.Height() / 2.0);
        return dx * dx / (a * a) + dy * dy / (b * b) <= 1.0;
    };
    if (!inEllipse(0))
        return 0;
    if (filled)
        return kLayerHitBody;
    return inEllipse(std::max(0, hit.lineTolerance)) ? 0 : kLayerHitBody;
}

void CRtItemRoundRect::DrawShape(QPainter &p) const
{
    const int d = RtMulDiv(std::min(rect.Height(), rect.Width()), roundness, 10000);
    p.drawRoundedRect(PainterRect(), d / 2.0, d / 2.0);
}

QPoint CRtItemRoundRect::AdjustPoint(int rotationHandleOffset) const
{
    return QPoint(rect.left + RtMulDiv(rect.Width(), roundness, 20000), rect.top + rotationHandleOffset / 2);
}

void CRtItemRoundRect::DrawExtraHandles(QPainter &p, int screenDpi) const
{
    DrawAdjustHandle(p, ItemToDevice(p, AdjustPoint(RotationHandleUnits(p, screenDpi))));
}

int CRtItemRoundRect::HitTest(CRtHitInfo &hit, QPoint point)
{
    if (selected) {
        const QPoint q = DiagramToItem(point), a = AdjustPoint(hit.rotationHandleOffset);
        const int tol = std::max(0, hit.lineTolerance);
        if (std::abs(q.x() - a.x()) <= tol && std::abs(q.y() - a.y()) <= tol)
            return kLayerHitAdjust1;
    }
    return CRtLayerRect::HitTest(hit, point);
}

void CRtItemRoundRect::DragAdjustHandle(QPoint point, int code)
{
    if (code != 9)
        return;
    const int half = rect.Width() / 2;
    if (point.x() <= rect.left || half <= 0)
        roundness = 0;
    else if (point.x() >= rect.right)
        roundness = 10000;
    else
        roundness = std::min(10000, int(qint64(point.x() - rect.left) * 10000 / half));
}

QString CRtItemRoundRect::GetAdjustText() const
{
    return RtItemPercent(roundness);
}

void CRtItemRoundRect::WriteToFile(QDataStream &out) const
{
    CRtLayerRect::WriteToFile(out);
    out << qint32(roundness);
}

void CRtItemRoundRect::ReadFromFile(QDataStream &in, int version)
{
    CRtLayerRect::ReadFromFile(in, version);
    roundness = std::clamp<qint32>(RtItemRead<qint32>(in), 0, 10000);
}

void CRtItemRoundRect::WriteToMemory(QByteArray &out) const
{
    CRtLayerRect::WriteToMemory(out);
    RtItemPut(out, roundness);
}

bool CRtItemRoundRect::ReadFromMemory(RtMemReader &in)
{
    qint32 v = 0;
    if (!CRtLayerRect::ReadFromMemory(in) || !in.Int32(v))
        return false;
    roundness = std::clamp<qint32>(v, 0, 10000);
    return true;
}

void CRtItemRoundRect::CopyFrom(const CRtLayer &other)
{
    CRtLayerRect::CopyFrom(other);
    if (&other != this && other.Kind() == Kind())
        roundness = static_cast<const CRtItemRoundRect &>(other).roundness;
}

std::vector<QPoint> CRtItemArrow::Outline() const
{
    const int l = rect.left, r = rect.right, top = rect.top, b = rect.bottom;
    const int mid = b + (top - b) / 2;
    const int t = RtMulDiv(top - mid, shaftThickness, 10000);
    const int g = RtMulDiv(r - l, headLength, 10000);
    return {{l, mid + t}, {r - g, mid + t}, {r - g, top}, {r, mid}, {r - g, b}, {r - g, mid - t}, {l, mid - t},
            {l, mid + t}};
}

void CRtItemArrow::DrawShape(QPainter &p) const
{
    QPolygon poly;
    for (const QPoint &pt : Outline())
        poly << RtItemFlip(pt);
    p.drawPolygon(poly);
}

QPoint CRtItemArrow::AdjustPoint() const
{
    const int mid = rect.bottom + (rect.top - rect.bottom) / 2;
    return QPoint(rect.right - RtMulDiv(rect.Width(), headLength, 10000),
                  mid + RtMulDiv(rect.top - mid, shaftThickness, 10000));
}

void CRtItemArrow::DrawExtraHandles(QPainter &p, int screenDpi) const
{
    (void)screenDpi;
    DrawAdjustHandle(p, ItemToDevice(p, AdjustPoint()));
}

int CRtItemArrow::HitTest(CRtHitInfo &hit, QPoint point)
{
    if (selected) {
        const QPoint q = DiagramToItem(point), a = AdjustPoint();
        const int tol = std::max(0, hit.lineTolerance);
        if (std::abs(q.x() - a.x()) <= tol && std::abs(q.y() - a.y()) <= tol)
            return kLayerHitAdjust1;
    }
    QPoint q;
    bool done = false;
    const int code = HitFrame(hit, point, &q, &done);
    if (done)
        return code;
    QPolygon poly;
    for (const QPoint &pt : Outline())
        poly << pt;
    return poly.containsPoint(q, Qt::OddEvenFill) ? kLayerHitBody : 0;
}

void CRtItemArrow::DragAdjustHandle(QPoint point, int code)
{
    if (code != 9)
        return;
    const int mid = rect.bottom + (rect.top - rect.bottom) / 2;
    if (point.x() >= rect.right)
        headLength = 0;
    else if (point.x() <= rect.left)
        headLength = 10000;
    else
        headLength = std::min(10000, RtMulDiv(rect.right - point.x(), 10000, rect.Width()));
    if (point.y() <= mid)
        shaftThickness = 0;
    else if (point.y() >= rect.top)
        shaftThickness = 10000;
    else
        shaftThickness = std::min(10000, RtMulDiv(point.y() - mid, 10000, rect.top - mid));
}

QString CRtItemArrow::GetAdjustText() const
{
    return RtItemPercent(headLength) + QStringLiteral(", ") + RtItemPercent(shaftThickness);
}

void CRtItemArrow::WriteToFile(QDataStream &out) const
{
    CRtLayerRect::WriteToFile(out);
    out << qint32(headLength) << qint32(shaftThickness);
}

void CRtItemArrow::ReadFromFile(QDataStream &in, int version)
{
    CRtLayerRect::ReadFromFile(in, version);
    headLength = std::clamp<qint32>(RtItemRead<qint32>(in), 0, 10000);
    shaftThickness = std::clamp<qint32>(RtItemRead<qint32>(in), 0, 10000);
}

void CRtItemArrow::WriteToMemory(QByteArray &out) const
{
    CRtLayerRect::WriteToMemory(out);
    RtItemPut(out, headLength);
    RtItemPut(out, shaftThickness);
}

bool CRtItemArrow::ReadFromMemory(RtMemReader &in)
{
    qint32 h = 0, s = 0;
    if (!CRtLayerRect::ReadFromMemory(in) || !in.Int32(h) || !in.Int32(s))
        return false;
    headLength = std::clamp<qint32>(h, 0, 10000);
    shaftThickness = std::clamp<qint32>(s, 0, 10000);
    return true;
}

void CRtItemArrow::CopyFrom(const CRtLayer &other)
{
    CRtLayerRect::CopyFrom(other);
    if (&other != this && other.Kind() == Kind()) {
        headLength = static_cast<const CRtItemArrow &>(other).headLength;
        shaftThickness = static_cast<const CRtItemArrow &>(other).shaftThickness;
    }
}
