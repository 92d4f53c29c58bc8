#include "diagram/engine/rtlayer.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rttree.h"

#include <QDataStream>
#include <QtEndian>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

QPoint CRtLayer::GetCentre() const
{
    const RtRect r = GetRect();
    return QPoint((r.right - r.left) / 2 + r.left, (r.top - r.bottom) / 2 + r.bottom);
}

namespace {

// Turns p about c by `tenths` tenths of a degree clockwise (y up).
QPoint RtLayerRotate(QPoint p, QPoint c, int tenths)
{
    if (tenths % 3600 == 0)
        return p;
    const double a = -tenths * M_PI / 1800.0;   // clockwise with y up
    const double dx = p.x() - c.x(), dy = p.y() - c.y();
    return QPoint(c.x() + int(std::lround(dx * std::cos(a) - dy * std::sin(a))),
                  c.y() + int(std::lround(dx * std::sin(a) + dy * std::cos(a))));
}

} // namespace

QPoint CRtLayer::ItemToDiagram(QPoint p) const
{
    const QPoint q = RtLayerRotate(p, GetCentre(), rotation);
    return parent ? parent->ItemToDiagram(q) : q;
}

QPoint CRtLayer::DiagramToItem(QPoint p) const
{
    const QPoint q = parent ? parent->DiagramToItem(p) : p;
    return RtLayerRotate(q, GetCentre(), -rotation);
}

CRtLayer::~CRtLayer()
{
    // Not SetSelected: a group's members are gone by now.
    if (!selected)
        return;
    selected = false;
    if (m_kind != kLayerTreeGroup && owner)
        owner->selectedChain.erase(std::remove(owner->selectedChain.begin(), owner->selectedChain.end(), this),
                                   owner->selectedChain.end());
}

void CRtLayer::Rotate(int change, bool snap)
{
    int r = (rotation + change) % 3600;
    if (r < 0)
        r += 3600;
    if (snap)
        r = ((r + 225) / 450 * 450) % 3600;
    rotation = r;
}

QPoint CRtLayer::HandlePoint(const RtRect &r, int h)
{
    const int mx = r.left + (r.right - r.left) / 2, my = r.bottom + (r.top - r.bottom) / 2;
    switch (((h % 8) + 8) % 8) {
    case 0: return QPoint(mx, r.top);
    case 1: return QPoint(r.right, r.top);
    case 2: return QPoint(r.right, my);
    case 3: return QPoint(r.right, r.bottom);
    case 4: return QPoint(mx, r.bottom);
    case 5: return QPoint(r.left, r.bottom);
    case 6: return QPoint(r.left, my);
    default: return QPoint(r.left, r.top);
    }
}

void CRtLayer::ResizeFactors(const RtRect &s, QPoint pt, int h, bool fromCentre, bool keepAspect, double *fx,
                             double *fy, QPoint *anchor)
{
    const QPoint a = fromCentre ? QPoint((s.right - s.left) / 2 + s.left, (s.top - s.bottom) / 2 + s.bottom)
                                : HandlePoint(s, (h + 4) % 8);
    auto ratio = [](double num, double den) { return den == 0 ? 1.0 : num / den; };
    double x = 1, y = 1;
    if (h == 1 || h == 2 || h == 3)
        x = ratio(pt.x() - a.x(), s.right - a.x());
    else if (h == 5 || h == 6 || h == 7)
        x = ratio(a.x() - pt.x(), a.x() - s.left);
    if (h == 7 || h == 0 || h == 1)
        y = ratio(pt.y() - a.y(), s.top - a.y());
    else if (h == 3 || h == 4 || h == 5)
        y = ratio(a.y() - pt.y(), a.y() - s.bottom);
    if (keepAspect) {
        if (h == 0 || h == 4) {
            x = y;
        } else if (h == 2 || h == 6) {
            y = x;
        } else {
            const double m = std::max(std::abs(x), std::abs(y));
            x = std::copysign(m, x);
            y = std::copysign(m, y);
        }
    }
    *fx = x;
    *fy = y;
    if (anchor)
        *anchor = a;
}

void CRtLayer::ResizeByHandle(const RtRect &start, QPoint point, int handle, bool fromCentre, bool keepAspect)
{
    double fx = 1, fy = 1;
    ResizeFactors(start, point, handle, fromCentre, keepAspect, &fx, &fy, nullptr);
    // The anchor again from where the item is now.
    const int opposite = fromCentre ? -1 : (handle + 4) % 8;
    const QPoint anchor = fromCentre ? GetCentre() : HandlePoint(GetRect(), opposite);
    Scale(anchor, fx, fy, opposite);
}

void CRtLayer::SetSelected(bool on)
{
    if (selected == on) {
        if (owner && owner->requestRefresh)
            owner->requestRefresh();
        return;
    }
    selected = on;
    // A member counts as selected only inside its selected group: an
    // unselected group lets go of its members too.
    if (!on && m_kind == kLayerGroup)
        static_cast<CRtItemGroup *>(this)->VisitDescendants(1);
    if (m_kind == kLayerTreeGroup || !owner)
        return;
    auto &chain = owner->selectedChain;
    if (on) {
        chain.insert(chain.begin(), this);
        if (owner->requestRefresh)
            owner->requestRefresh();
    } else {
        chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
    }
}

int CRtLayer::HandleSize(int screenDpi)
{
    int s = screenDpi / 16;
    if (s % 2)
        --s;
    return std::max(s, 6);
}

int CRtLayer::RotationHandleUnits(const QPainter &painter, int screenDpi)
{
    const QTransform t = painter.transform();
    const double unitsPerPixel = t.m22() != 0 ? 1.0 / std::abs(t.m22()) : 1.0;
    return int(std::lround(RtMulDiv(HandleSize(screenDpi), 10, 3) * unitsPerPixel));
}

QPoint CRtLayer::ItemToDevice(const QPainter &painter, QPoint itemPoint) const
{
    const QPoint d = ItemToDiagram(itemPoint);
    return painter.transform().map(QPointF(d.x(), -d.y())).toPoint();
}

void CRtLayer::DrawAdjustHandle(QPainter &p, QPoint d)
{
    p.save();
    p.resetTransform();
    p.setClipping(false);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(QColor(255, 255, 0));
    const QPoint corners[4] = {{d.x(), d.y() - 4}, {d.x() + 4, d.y()}, {d.x(), d.y() + 4}, {d.x() - 4, d.y()}};
    p.drawPolygon(corners, 4);
    p.restore();
}

void CRtLayer::DrawSelectionHandles(QPainter &p, int screenDpi) const
{
    if (!selected)
        return;
    const int h = HandleSize(screenDpi) / 2;
    // The rotation handle's offset from screen pixels to diagram units.
    const int offset = RotationHandleUnits(p, screenDpi);
    const RtRect r = GetRect();
    const QPoint top = HandlePoint(r, 0);
    const QPoint rot = ItemToDevice(p, QPoint(top.x(), top.y() + offset));
    QPoint points[8];
    for (int k = 0; k < 8; ++k)
        points[k] = ItemToDevice(p, HandlePoint(r, k));
    p.save();
    p.resetTransform();
    p.setClipping(false);
    p.setPen(QPen(QColor(68, 108, 157), 0));
    p.drawLine(rot, points[0]);
    p.setBrush(QColor(0, 255, 0));
    p.drawEllipse(QRect(rot.x() - h, rot.y() - h, 2 * h + 1, 2 * h + 1));
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::white);
    for (const QPoint &d : points)
        p.drawRect(QRect(d.x() - h, d.y() - h, 2 * h, 2 * h));
    p.restore();
    DrawExtraHandles(p, screenDpi);
}

int CRtLayer::HitHandles(CRtHitInfo &hit, QPoint point) const
{
    if (!selected)
        return 0;
    const int tol = std::max(0, hit.lineTolerance);
    const QPoint q = DiagramToItem(point);
    const RtRect r = GetRect();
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
    return 0;
}

void CRtLayer::WriteBaseRecord(QDataStream &out) const
{
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(rotation) << quint8(lockAspect ? 1 : 0) << quint8(lockPosition ? 1 : 0);
}

void CRtLayer::ReadBaseRecord(QDataStream &in, int version)
{
    in.setByteOrder(QDataStream::LittleEndian);
    if (version < 7)
        return;
    qint32 r = 0;
    quint8 aspect = 0;
    in >> r >> aspect;
    if (in.status() != QDataStream::Ok)
        throw -1;
    quint8 position = 0;
    if (version >= 17) {
        in >> position;
        if (in.status() != QDataStream::Ok)
            throw -1;
    }
    // A damaged value never leaves the range the drawing code counts on.
    rotation = ((r % 3600) + 3600) % 3600;
    lockAspect = aspect != 0;
    if (version >= 17)
        lockPosition = position != 0;
}

void CRtLayer::WriteBaseMemory(QByteArray &out) const
{
    const qint32 v[2] = {qToLittleEndian<qint32>(rotation), qToLittleEndian<qint32>(lockAspect ? 1 : 0)};
    out.append(reinterpret_cast<const char *>(v), sizeof v);
}

bool CRtLayer::ReadBaseMemory(const QByteArray &in, int &pos)
{
    if (pos < 0 || in.size() - pos < 8)
        return false;
    qint32 v[2];
    std::memcpy(v, in.constData() + pos, sizeof v);
    pos += 8;
    rotation = ((qFromLittleEndian<qint32>(v[0]) % 3600) + 3600) % 3600;
    lockAspect = qFromLittleEndian<qint32>(v[1]) != 0;
    return true;
}

QPen CRtLayer::LinePen(QColor colour, int width, int style, int quality, bool display)
{
    if (style == 2)
        return QPen(Qt::NoPen);
    if (display) {
        if (style == 0)
            return width <= 0 ? QPen(colour, 0) : QPen(colour, std::max(1, RtMulDiv(quality, width, 288)));
        if (width > 0) {
            QPen pen(colour, RtMulDiv(quality, width, 288), Qt::DashLine, Qt::FlatCap);
            return pen;
        }
        QPen pen(colour, 0, Qt::DotLine);   // the alternate-pixel pen
        return pen;
    }
    const int w = std::max(1, RtMulDiv(quality, std::max(1, width), 288));
    if (style == 0)
        return QPen(colour, w);
    QPen pen(colour, w, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({3.0, 3.0});   // in pen widths: 3w drawn, 3w gap
    return pen;
}

CRtLayerList::~CRtLayerList()
{
    // Layers unselect themselves as they go; the chain is theirs to empty.
    while (!m_layers.empty())
        m_layers.pop_back();
}

CRtLayer *CRtLayerList::Append(std::unique_ptr<CRtLayer> layer)
{
    layer->owner = this;
    m_layers.push_back(std::move(layer));
    return m_layers.back().get();
}

std::unique_ptr<CRtLayer> CRtLayerList::Remove(CRtLayer *layer)
{
    for (auto it = m_layers.begin(); it != m_layers.end(); ++it)
        if (it->get() == layer) {
            std::unique_ptr<CRtLayer> out = std::move(*it);
            m_layers.erase(it);
            out->SetSelected(false);
            out->owner = nullptr;
            return out;
        }
    return nullptr;
}

bool CRtLayerList::Draw(QPainter &painter, const QRect &clip) const
{
    for (const auto &l : m_layers)
        if (!l->Draw(painter, clip))
            return false;
    return true;
}

int CRtLayerList::HitTest(CRtHitInfo &hit, QPoint point, CRtLayer **layer) const
{
    if (layer)
        *layer = nullptr;
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        const int code = (*it)->HitTest(hit, point);
        if (code != 0) {
            if (layer)
                *layer = it->get();
            return code;
        }
    }
    return 0;
}
