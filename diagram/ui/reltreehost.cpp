// The view's services to the diagram engine and the drawn items: connector
// lines, zig-zags, bar markers, handle hits, the next shown sibling set, the
// parent family an ancestor line follows, and layer-list and selection
// upkeep.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreecommands.h"

#include "diagram/engine/rtlayer.h"
#include "diagram/ui/treedraw.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

class ViewHost final : public CRtDiagramHost
{
public:
    explicit ViewHost(const CRelTreeView *view) : m_view(view) {}
    CFamRec *ChooseParentFamily(CIndRec *person) override { return m_view->BoxCommands().ChooseParentFamily(person); }
    void DrawZigzagLine(QPainter &painter, const CRtOrientation &orientation, QPoint from, QPoint to, int halfStep,
                        int halfSwing) override
    {
        CRelTreeBoxCommands::DrawZigzagLine(CTreeDraw(orientation.orientation), painter, from.x(), to.x(), from.y(), to.y(),
                                     halfStep, halfSwing);
    }

private:
    const CRelTreeView *m_view;
};

} // namespace

CRtDiagramHost *CRelTreeBoxCommands::EngineHost()
{
    if (!m_host)
        m_host = std::make_unique<ViewHost>(&m_view);
    return m_host.get();
}

// ---------------------------------------------------------------------------
// Zig-zag

std::vector<QPoint> CRelTreeBoxCommands::ZigzagPoints(QPoint start, QPoint end, int b, int a)
{
    b = std::max(1, b);
    a = std::max(1, a);
    const int length = std::abs(end.x() - start.x());
    const int n = length <= b ? 2 : 2 + (length - b + 2 * b - 1) / (2 * b);
    std::vector<QPoint> p;
    p.reserve(size_t(n));
    p.push_back(start);
    for (int i = 1; i < n; ++i)
        p.emplace_back(start.x() + (2 * i - 1) * b, start.y() + (i % 2 ? a : -a));
    QPoint &last = p.back();
    if (last.x() > end.x()) {
        const QPoint prev = p[p.size() - 2];
        const int e = n == 2 ? RtMulDiv(a, end.x() - prev.x(), b) : RtMulDiv(2 * a, end.x() - prev.x(), 2 * b);
        const int y = prev.y() >= last.y() ? prev.y() - e : prev.y() + e;
        last = QPoint(end.x(), y);
    }
    return p;
}

void CRelTreeBoxCommands::DrawZigzagLine(const CTreeDraw &draw, QPainter &painter, int x1, int x2, int y1, int y2,
                                  int halfStep, int halfSwing)
{
    // In device pixels, so that corners fall on whole pixels at every zoom.
    const QTransform &t = painter.worldTransform();
    auto toDevice = [&](QPoint tree) {
        const QPoint d = draw.MapPoint(tree);
        return t.map(QPointF(d.x(), -d.y())).toPoint();
    };
    const QPoint a = toDevice(QPoint(std::min(x1, x2), std::max(y1, y2)));
    const QPoint c = toDevice(QPoint(std::max(x1, x2), std::min(y1, y2)));
    const double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
    // Along the line in device pixels: the mapped line may run any way.
    const bool across = draw.MapPoint(QPoint(1, 0)).x() == 0;
    const int len = across ? std::abs(c.y() - a.y()) : std::abs(c.x() - a.x());
    const int b = int(std::lround(halfStep * (across ? sy : sx)));
    const int sw = int(std::lround(halfSwing * (across ? sx : sy)));
    const std::vector<QPoint> local = ZigzagPoints(QPoint(0, 0), QPoint(len, 0), b, sw);
    // Back into the painter's frame: along from a towards c, swinging across.
    const QPointF dir = len ? QPointF(c - a) / len : QPointF(1, 0);
    const QPointF normal(-dir.y(), dir.x());
    bool invertible = false;
    const QTransform inv = t.inverted(&invertible);
    if (!invertible)
        return;
    std::vector<QPoint> pts;
    pts.reserve(local.size());
    for (const QPoint &p : local) {
        const QPointF dev = QPointF(a) + dir * p.x() - normal * p.y();
        pts.push_back(inv.map(dev).toPoint());
    }
    // Drawn as is (already in the painter's frame), in chunks of 150 points
    // each starting at the last point of the one before.
    const CTreeDraw plain(0);
    for (size_t i = 0; i + 1 < pts.size(); i += CTreeDraw::kMaxLongPolyline - 1) {
        const int n = int(std::min<size_t>(CTreeDraw::kMaxLongPolyline, pts.size() - i));
        std::vector<QPoint> chunk(pts.begin() + long(i), pts.begin() + long(i) + n);
        for (QPoint &q : chunk)
            q.setY(-q.y());   // CTreeDraw draws (x, y) at (x, -y)
        plain.LongPolyline(painter, chunk.data(), n);
    }
}

// ---------------------------------------------------------------------------
// Bar markers and ranges

bool CRelTreeBoxCommands::DrawBarMarker(const CTreeDraw &draw, QPainter &painter, int from, int to, int at, int kind) const
{
    RtRect r = kind == 3 ? RtRect{at, from, at, to} : RtRect{from, at, to, at};
    r = draw.MapRect(r);
    const QTransform &t = painter.worldTransform();
    QPoint tl = t.map(QPointF(r.left, -r.top)).toPoint();
    QPoint br = t.map(QPointF(r.right, -r.bottom)).toPoint();
    QRect d = QRect(tl, br).normalized();
    const int h = m_view.Selection().HandleSize() / 2;
    if (kind == 3)
        d.adjust(-(h - 1), -h, h - 1, h);
    else
        d.adjust(-h, -(h - 1), h, h - 1);
    QColor fill;
    switch (kind) {
    case 0: fill = QColor(128, 255, 0); break;
    case 1: fill = QColor(255, 255, 0); break;
    case 3: fill = QColor(0, 255, 255); break;
    default: fill = QColor(255, 255, 255); break;
    }
    painter.save();
    painter.resetTransform();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(d, m_view.Selection().HandleSize() / 2.0, m_view.Selection().HandleSize() / 2.0);
    painter.restore();
    return true;
}

void CRelTreeBoxCommands::ExtendRange(int value, bool *started, int *min, int *max)
{
    if (!*started) {
        *started = true;
        *min = *max = value;
        return;
    }
    *min = std::min(*min, value);
    *max = std::max(*max, value);
}

// ---------------------------------------------------------------------------
// Handles of a rectangle

int CRelTreeBoxCommands::HitTestRectHandles(QPoint point, const RtRect &rect, int h, int t, bool *rotation)
{
    if (rotation)
        *rotation = false;
    const int x = point.x(), y = point.y();
    auto near = [h](int v, int at) { return v >= at - h && v <= at + h; };
    const int midX = rect.left + (rect.right - rect.left) / 2;
    const int midY = rect.bottom + (rect.top - rect.bottom) / 2;
    const int col = near(x, rect.left) ? 0 : near(x, midX) ? 1 : near(x, rect.right) ? 2 : -1;
    const int row = near(y, rect.top) ? 0 : near(y, midY) ? 1 : near(y, rect.bottom) ? 2 : -1;
    if (col < 0)
        return -1;
    if (row < 0) {
        if (col == 1 && rotation && y >= rect.top + t - h && y <= rect.top + t + h)
            *rotation = true;
        return -1;
    }
    static const int kIndex[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
    return kIndex[row][col];
}

// ---------------------------------------------------------------------------
// Sibling sets and parent families

CRtSet *CRelTreeBoxCommands::GetNextShownSibling(const CRtSet *set)
{
    if (!set)
        return nullptr;
    const std::vector<std::unique_ptr<CRtSet>> *siblings = nullptr;
    if (set->parentBox)
        siblings = &set->parentBox->childSets;
    else if (set->tree)
        siblings = &set->tree->sets;
    if (!siblings)
        return nullptr;
    bool after = false;
    for (const auto &s : *siblings) {
        if (!after) {
            after = s.get() == set;
            continue;
        }
        const CRtNodeFam *principal = s->GetCurrentBox();
        if (principal && principal->visible)
            return s.get();
        if (principal && principal->generation == 0 && s->tree && s->tree->group && s->tree->group->builtFromFamily) {
            for (const auto &b : s->boxes)
                if (b->visible || b->SpouseShown())
                    return s.get();
        }
        if (s->flags & kSetAnchor)
            return s.get();
    }
    return nullptr;
}

CFamRec *CRelTreeBoxCommands::ChooseParentFamily(CIndRec *person) const
{
    if (!person)
        return nullptr;
    CFamRec *first = person->GetNextParentFamily(nullptr);
    if (!m_view.m_opts.dnaMode)
        return first;
    CFamRec *one = nullptr, *none = nullptr;
    for (CFamRec *f = first; f; f = person->GetNextParentFamily(f)) {
        bool fatherBirth = false, motherBirth = false;
        person->GetParentsBirthFlags(f, &fatherBirth, &motherBirth);
        CIndRec *husband = nullptr, *wife = nullptr;
        f->GetPartners(&husband, &wife);
        const bool father = fatherBirth && husband, mother = motherBirth && wife;
        if (father && mother)
            return f;
        if ((father || mother) && !one)
            one = f;
        if (!father && !mother && !none)
            none = f;
    }
    return one ? one : none;
}

// ---------------------------------------------------------------------------
// Layer list and selection upkeep

void CRelTreeBoxCommands::InsertLayerAfter(std::unique_ptr<CRtLayer> layer, const CRtLayer *reference)
{
    if (!layer)
        return;
    auto it = std::find_if(m_view.m_layers.begin(), m_view.m_layers.end(), [reference](const auto &l) { return l.get() == reference; });
    if (reference && it != m_view.m_layers.end())
        m_view.m_layers.insert(it, std::move(layer));
    else
        m_view.m_layers.push_back(std::move(layer));
    m_view.Geometry().m_scrollDirty = true;
}

std::unique_ptr<CRtLayer> CRelTreeBoxCommands::UnlinkLayer(CRtLayer *layer)
{
    auto it = std::find_if(m_view.m_layers.begin(), m_view.m_layers.end(), [layer](const auto &l) { return l.get() == layer; });
    if (it == m_view.m_layers.end())
        return nullptr;
    std::unique_ptr<CRtLayer> out = std::move(*it);
    m_view.m_layers.erase(it);
    if (out->owner == m_view.m_itemContext.get())
        out->owner = nullptr;   // it may outlive this view
    // The registry may hold the layer's boxes; the next pass registers again.
    if (out->Kind() == kLayerTreeGroup && m_dupMap)
        m_dupMap->ClearBoxes(false);
    if (out.get() == m_view.m_mainTree)
        m_view.m_mainTree = nullptr;
    return out;
}

void CRelTreeBoxCommands::DeleteTreeLayers()
{
    // Boxes of the trees leave the selection before their trees go.
    for (CRtNode *box : m_view.m_selBoxes)
        box->selected = false;
    m_view.m_selBoxes.clear();
    if (m_dupMap)
        m_dupMap->ClearBoxes(false);
    std::erase_if(m_view.m_layers, [](const auto &l) { return l->Kind() == kLayerTreeGroup; });
    m_view.m_mainTree = nullptr;
    m_view.Geometry().m_scrollDirty = true;
}

void CRelTreeBoxCommands::PruneSelection()
{
    if (m_view.m_selBoxes.empty())
        return;
    std::erase_if(m_view.m_selBoxes, [](CRtNode *box) {
        if (box->visible)
            return false;
        box->selected = false;
        return true;
    });
    emit m_view.titleChanged();
}

// ---------------------------------------------------------------------------
// Silhouettes

QStringList &CRelTreeView::SilhouetteFolders()
{
    static QStringList folders;
    return folders;
}

QString &CRelTreeView::ProgramSilhouetteFolder()
{
    static QString folder;
    return folder;
}

QImage CRelTreeBoxCommands::LoadSilhouette(bool male, bool *own) const
{
    const QString name = male ? QStringLiteral("Silhouette_M.jpg") : QStringLiteral("Silhouette_F.jpg");
    for (const QString &folder : CRelTreeView::SilhouetteFolders()) {
        QImageReader reader(QDir(folder).filePath(name));
        reader.setDecideFormatFromContent(true);
        QImage image = reader.read();
        if (!image.isNull()) {
            if (own)
                *own = folder != CRelTreeView::ProgramSilhouetteFolder();
            return image.convertToFormat(QImage::Format_RGB888);
        }
    }
    return QImage();
}

QSize CRelTreeBoxCommands::GetSilhouetteSize(bool male)
{
    QImage &picture = male ? m_silhouetteMale : m_silhouetteFemale;
    bool &failed = male ? m_silhouetteMaleFailed : m_silhouetteFemaleFailed;
    if (picture.isNull() && !failed) {
        picture = LoadSilhouette(male, male ? &m_silhouetteMaleOwn : &m_silhouetteFemaleOwn);
        failed = picture.isNull();
    }
    return picture.isNull() ? QSize(0, 0) : picture.size();
}

const QImage *CRelTreeBoxCommands::OwnSilhouette(bool male)
{
    GetSilhouetteSize(male);
    const QImage &picture = male ? m_silhouetteMale : m_silhouetteFemale;
    const bool own = male ? m_silhouetteMaleOwn : m_silhouetteFemaleOwn;
    return own && !picture.isNull() ? &picture : nullptr;
}

void CRelTreeBoxCommands::DropSilhouettes()
{
    m_silhouetteMale = m_silhouetteFemale = QImage();
    m_silhouetteMaleFailed = m_silhouetteFemaleFailed = false;
    m_silhouetteMaleOwn = m_silhouetteFemaleOwn = false;
}
