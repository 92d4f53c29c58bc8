#include "diagram/engine/rtlayer.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rttree.h"

#include <cmath>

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
    return RtLayerRotate(p, GetCentre(), rotation);
}

QPoint CRtLayer::DiagramToItem(QPoint p) const
{
    return RtLayerRotate(p, GetCentre(), -rotation);
}

CRtLayer *CRtLayerList::Append(std::unique_ptr<CRtLayer> layer)
{
    m_layers.push_back(std::move(layer));
    return m_layers.back().get();
}

std::unique_ptr<CRtLayer> CRtLayerList::Remove(CRtLayer *layer)
{
    for (auto it = m_layers.begin(); it != m_layers.end(); ++it)
        if (it->get() == layer) {
            std::unique_ptr<CRtLayer> out = std::move(*it);
            m_layers.erase(it);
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
