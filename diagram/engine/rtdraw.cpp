// Drawing a laid-out tree group and finding what lies under a point.
// Hit order: boxes, then expansion buttons, then (when asked) lines.

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rttree.h"

#include <cmath>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <cstdlib>

namespace {

// Where a box's expansion button stands (layout frame): below a family box's
// line point, above an ancestor box; false for a box without one.
bool RtExpansionButton(const CRtNode &n, const CTreeOpts &o, QPoint *centre, int *radius)
{
    if (n.expansion == kExpNone || !n.visible)
        return false;
    const int r = o.Dim(kDimButtonRadius);
    if (r <= 0)
        return false;
    const RtRect outer = n.GetExtentRect();
    if (n.GetBoxKind() == kBoxFamily) {
        const auto &f = static_cast<const CRtNodeFam &>(n);
        *centre = QPoint(f.midX, outer.bottom - r - o.Dim(kDimUnalignGapAbove));
    } else if (n.GetBoxKind() == kBoxAncestor) {
        *centre = QPoint(n.rect.CentreX(), outer.top + r + o.Dim(kDimAlignGapBelow));
    } else {
        return false;
    }
    *radius = r;
    return true;
}

// The outline of an expansion button: the connector pen, but never so wide
// that a thick line setting fills the circle and hides its plus sign.
QPen RtButtonPen(const QPen &linePen, int radius)
{
    QPen pen = linePen;
    pen.setStyle(Qt::SolidLine);
    const int widest = std::max(1, radius / 4);
    if (pen.width() > widest)
        pen.setWidth(widest);
    return pen;
}

// The fill of an expansion button: the "Buttons" colour, hollow when that
// colour is transparent; white (or hollow) in black and white.
QBrush RtButtonBrush(const CTreeOpts &o, bool blackWhite)
{
    const CTreeColour &c = o.colours[4];
    if (c.mayBeTransparent && c.transparent)
        return Qt::NoBrush;
    return blackWhite ? QBrush(Qt::white) : QBrush(QColor::fromRgb(c.colour));
}

} // namespace

namespace {

// A connector lies on a route when the boxes it joins carry it: both
// partners of a couple line, the child and one parent of a child line.
bool RtLineOnRoute(const CRtLine &l, int id)
{
    if (!l.from || !l.from->HasRoute(id))
        return false;
    return (l.to && l.to->HasRoute(id)) || (l.to2 && l.to2->HasRoute(id));
}

// The connector's points in the painter's frame (turned, y down); false when
// a clip is given and the line lies wholly outside it (with a margin of one
// inch for pen widths).
bool RtLineToPainter(const CRtLine &l, const CRtOrientation &orientation, const QRect &clip, int dpi, QPolygon *poly)
{
    poly->clear();
    for (const QPoint &pt : l.points) {
        const QPoint d = orientation.ToDrawing(pt);
        *poly << QPoint(d.x(), -d.y());
    }
    return clip.isEmpty() || poly->boundingRect().adjusted(-dpi, -dpi, dpi, dpi).intersects(clip);
}

} // namespace

namespace {

// The part of a couple line from one partner to the couple's midpoint.
CRtLine RtHalfCouple(const CRtLine &l, const CRtNode *partner)
{
    const CRtNode *other = partner == l.from ? l.to : l.from;
    CRtLine h = l;
    h.half = partner->rect.left <= other->rect.left ? 1 : 2;
    h.mark.clear();
    auto cut = [&](std::vector<QPoint> &pts) {
        if (pts.size() != 2)
            return;
        pts[h.half == 1 ? 1 : 0].setX(l.midX);
    };
    cut(h.points);
    cut(h.lower);
    return h;
}

// What a route draws over the connectors: every connector whose boxes carry
// it, and of a couple with one partner on it the half from that partner to
// where the line to the child (on the route too) leaves the couple.
std::vector<CRtLine> RtRouteLines(const std::vector<CRtLine> &lines, int id)
{
    std::vector<CRtLine> out;
    std::unordered_map<const CRtNode *, std::vector<const CRtNode *>> downFrom;   // couple partner -> its other
    for (const CRtLine &l : lines) {
        if (!RtLineOnRoute(l, id))
            continue;
        out.push_back(l);
        if ((l.kind == kLineChild || l.kind == kLineParents) && l.to && l.to2) {
            downFrom[l.to].push_back(l.to2);
            downFrom[l.to2].push_back(l.to);
        }
    }
    if (downFrom.empty())
        return out;
    for (const CRtLine &l : lines) {
        if (l.kind != kLineCouple || !l.from || !l.to || l.points.size() != 2)
            continue;
        const bool a = l.from->HasRoute(id), b = l.to->HasRoute(id);
        if (a == b)
            continue;   // whole (drawn above) or not at all
        const CRtNode *on = a ? l.from : l.to;
        const CRtNode *other = a ? l.to : l.from;
        const auto it = downFrom.find(on);
        if (it != downFrom.end() && std::find(it->second.begin(), it->second.end(), other) != it->second.end())
            out.push_back(RtHalfCouple(l, on));
    }
    return out;
}

// Draws a connector with the pen already set: its line, the second line
// of a double one, and its stroke (solid, with `solid`); a zig-zag goes
// through the host, when there is one, or is drawn plainly.
void RtDrawLine(QPainter &p, const CRtTreeGroup &g, const CRtLine &l, const QPolygon &poly, const QPen &solid,
                int dpi, const QRect &clip)
{
    if (l.kind == kLineDuplicate && l.style == 1 && l.points.size() == 2) {
        const CTreeOpts &o = g.Options();
        if (CRtDiagramHost *host = g.Host())
            host->DrawZigzagLine(p, g.orientation, l.points[0], l.points[1], o.Dim(kDimHalfZagWidth),
                                 o.Dim(kDimHalfZagHeight));
        else
            RtDrawZigzag(p, g.orientation, l.points[0], l.points[1], o.Dim(kDimHalfZagWidth),
                         o.Dim(kDimHalfZagHeight));
        return;
    }
    p.drawPolyline(poly);
    QPolygon extra;
    auto drawMore = [&](const std::vector<QPoint> &pts) {
        extra.clear();
        for (const QPoint &pt : pts) {
            const QPoint d = g.orientation.ToDrawing(pt);
            extra << QPoint(d.x(), -d.y());
        }
        if (clip.isEmpty() || extra.boundingRect().adjusted(-dpi, -dpi, dpi, dpi).intersects(clip))
            p.drawPolyline(extra);
    };
    if (!l.lower.empty())
        drawMore(l.lower);
    if (!l.mark.empty()) {
        const QPen pen = p.pen();
        p.setPen(solid);
        drawMore(l.mark);
        p.setPen(pen);
    }
}

} // namespace

std::vector<CRtLine> CRtTreeGroup::RouteLines(int routeId) const
{
    return RtRouteLines(CollectLines(), routeId);
}

RtRect CRtTreeGroup::GetRect() const
{
    // Asked several times by every zoom and scroll: the boxes are walked in
    // place (a diagram of many trees holds hundreds of thousands).
    RtRect r{INT_MAX, INT_MIN, INT_MIN, INT_MAX};
    bool any = false;
    for (const CRtTree *t : treeList)
        t->ForEachBox([&](CRtNode *n) {
            if (!n->visible)
                return;
            any = true;
            r.left = std::min(r.left, n->rect.left);
            r.right = std::max(r.right, n->rect.right);
            r.top = std::max(r.top, n->rect.top);
            r.bottom = std::min(r.bottom, n->rect.bottom);
        });
    return any ? orientation.ToDrawing(r) : RtRect{};
}

void CRtTreeGroup::MeasureAllBoxes(bool force)
{
    for (CRtTree *t : treeList)
        t->ForEachBox([force](CRtNode *n) { n->Measure(force); });
}

namespace {

// The unit of each box of a draw pass, open addressing in one array: the pass
// of a large diagram numbers hundreds of thousands of boxes at every paint,
// and a node map allocated one node for each. A box met twice keeps its
// first unit.
class RtUnitTable
{
public:
    explicit RtUnitTable(size_t boxes)
    {
        size_t capacity = 16;
        while (capacity < 2 * boxes)
            capacity <<= 1;
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
    }
    void Add(const CRtNode *box, size_t unit)
    {
        for (size_t i = Start(box);; i = (i + 1) & m_mask) {
            if (m_slots[i].box == box)
                return;
            if (!m_slots[i].box) {
                m_slots[i] = Slot{box, unit};
                return;
            }
        }
    }
    // The box's unit, or `none` for a box of no unit.
    size_t Find(const CRtNode *box, size_t none) const
    {
        for (size_t i = Start(box); m_slots[i].box; i = (i + 1) & m_mask)
            if (m_slots[i].box == box)
                return m_slots[i].unit;
        return none;
    }

private:
    struct Slot
    {
        const CRtNode *box = nullptr;
        size_t unit = 0;
    };
    size_t Start(const CRtNode *box) const
    {
        return size_t((quint64(quintptr(box)) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & m_mask;
    }
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

} // namespace

CRtDrawPass CRtTreeGroup::BeginDrawPass() const
{
    return BeginDrawPass(nullptr);
}

CRtDrawPass CRtTreeGroup::BeginDrawPass(std::vector<CRtLine> *collected) const
{
    CRtDrawPass pass;
    if (!mainTree || !mainTree->HasShownBox())
        return pass;
    // Units in row order; a box's unit is found again for its lines.
    std::vector<std::pair<const CRtNode *, size_t>> unitOf;
    unitOf.reserve(size_t(CountVisibleBoxes()));
    for (const CRtTree *t : treeList) {
        for (int gen = t->rows.HighestGeneration(); gen >= t->rows.LowestGeneration(); --gen) {
            const CRtGenRows::Row *row = t->rows.RowFor(gen);
            if (!row)
                continue;
            const CRtSet *unitSet = nullptr;
            for (const CRtNode *n : row->boxes) {
                if (!n->visible)
                    continue;
                const CRtSet *set = nullptr;
                if (n->GetBoxKind() == kBoxFamily)
                    set = static_cast<const CRtNodeFam *>(n)->set;
                else if (n->GetBoxKind() == kBoxSpouse)
                    set = static_cast<const CRtNodeSpoz *>(n)->owner->set;
                if (!set || set != unitSet || pass.units.empty()) {
                    CRtDrawPass::Unit u;
                    u.firstBox = u.endBox = pass.boxes.size();
                    pass.units.push_back(u);
                }
                unitSet = set;
                pass.boxes.push_back(n);
                pass.units.back().endBox = pass.boxes.size();
                unitOf.emplace_back(n, pass.units.size() - 1);
            }
        }
    }
    // Lines go with the unit of the box they start at (a line whose box is
    // in no unit goes with the first).
    pass.lines = collected ? std::move(*collected) : CollectLines();
    const std::vector<CRtLine> &lines = pass.lines;
    RtUnitTable units(unitOf.size());
    for (const auto &[box, unit] : unitOf)
        units.Add(box, unit);
    std::vector<size_t> count(pass.units.size() + 1, 0);
    std::vector<size_t> lineUnit(lines.size(), 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        lineUnit[i] = lines[i].from ? units.Find(lines[i].from, 0) : 0;
        ++count[lineUnit[i] + 1];
    }
    for (size_t u = 1; u < count.size(); ++u)
        count[u] += count[u - 1];
    for (size_t u = 0; u < pass.units.size(); ++u) {
        pass.units[u].firstLine = count[u];
        pass.units[u].endLine = count[u + 1];
    }
    pass.lineOrder.resize(lines.size());
    std::vector<size_t> at(count.begin(), count.end() - 1);
    for (size_t i = 0; i < lines.size(); ++i)
        pass.lineOrder[at[lineUnit[i]]++] = quint32(i);
    return pass;
}

namespace {

// A standard box drawn lower than this (device pixels) is an overview mark.
constexpr qreal kOverviewBoxPixels = 4.0;

} // namespace

bool CRtTreeGroup::IsOverviewScale(const QTransform &toDevice) const
{
    const int height = Options().Dim(kDimStdBoxHeight);
    if (printing || height <= 0)
        return false;
    // Pixels per unit along the painter's axes (a turned diagram swaps them).
    const qreal scale = std::max(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
    return scale * height < kOverviewBoxPixels;
}

void CRtTreeGroup::MarkOverview(QImage &marks, const QTransform &toDevice, const QRect &clip) const
{
    const int width = marks.width(), height = marks.height();
    const QRgb colour = qPremultiply(QColor::fromRgb(Options().colours[2].colour).rgba());
    for (const CRtTree *t : treeList)
        t->ForEachBox([&](CRtNode *n) {
            if (!n->visible)
                return;
            const QRect r = RtPainterRect(*n);
            if (!clip.isEmpty() && !r.intersects(clip))
                return;
            // At least one pixel, so that every box shows.
            const QRectF d = toDevice.mapRect(QRectF(r));
            const int left = int(std::floor(d.left())), top = int(std::floor(d.top()));
            const int x0 = std::max(0, left), y0 = std::max(0, top);
            const int x1 = std::min(width, left + std::max(1, int(d.width())));
            const int y1 = std::min(height, top + std::max(1, int(d.height())));
            for (int y = y0; y < y1; ++y) {
                auto *line = reinterpret_cast<QRgb *>(marks.scanLine(y));
                for (int x = x0; x < x1; ++x)
                    line[x] = colour;
            }
        });
}

QImage CRtTreeGroup::OverviewImage(const QPainter &p)
{
    const QPaintDevice *device = p.device();
    if (!device || device->width() <= 0 || device->height() <= 0)
        return QImage();
    QImage marks(device->width(), device->height(), QImage::Format_ARGB32_Premultiplied);
    marks.fill(Qt::transparent);
    return marks;
}

void CRtTreeGroup::DrawOverview(QPainter &p, const QRect &clip) const
{
    // The marks are set in a picture of the device's size, drawn once:
    // hundreds of thousands of boxes, most of them one pixel, cost a few
    // milliseconds instead of a rectangle each.
    QImage marks = OverviewImage(p);
    if (marks.isNull())
        return;
    MarkOverview(marks, p.worldTransform(), clip);
    p.save();
    p.resetTransform();
    p.drawImage(0, 0, marks);
    p.restore();
}

QRect CRtTreeGroup::InkBounds(const std::vector<CRtLine> &lines) const
{
    const CTreeOpts &o = Options();
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    auto add = [&](QPoint layout) {
        const QPoint d = orientation.ToDrawing(layout);
        left = std::min(left, d.x());
        right = std::max(right, d.x());
        top = std::min(top, -d.y());
        bottom = std::max(bottom, -d.y());
    };
    // The boxes a pass draws: the shown boxes of the rows.
    bool anyBox = false;
    for (const CRtTree *t : treeList)
        for (int gen = t->rows.HighestGeneration(); gen >= t->rows.LowestGeneration(); --gen) {
            const CRtGenRows::Row *row = t->rows.RowFor(gen);
            if (!row)
                continue;
            for (const CRtNode *n : row->boxes) {
                if (!n->visible)
                    continue;
                anyBox = true;
                const RtRect e = n->GetExtentRect();
                add(QPoint(e.left, e.top));
                add(QPoint(e.right, e.bottom));
                add(QPoint(n->rect.left, n->rect.top));
                add(QPoint(n->rect.right, n->rect.bottom));
                // Its button, whether buttons are shown now or not.
                QPoint c;
                int r = 0;
                if (RtExpansionButton(*n, o, &c, &r)) {
                    add(c - QPoint(r, r));
                    add(c + QPoint(r, r));
                }
            }
        }
    // A pass without a box draws nothing at all (not even the focus frame).
    if (!anyBox)
        return QRect();
    for (const CRtLine &l : lines)
        for (const std::vector<QPoint> *points : {&l.points, &l.lower, &l.mark})
            for (const QPoint &pt : *points)
                add(pt);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

int CRtTreeGroup::InkMargin() const
{
    const CTreeOpts &o = Options();
    const int dpi = o.logicalDpi > 0 ? o.logicalDpi : 300;
    // Pens are given in quarter points.
    int widest = std::max({o.lineThickness, o.dottedLineThickness, 0});
    if (routes)
        for (const CRtRoute &route : *routes)
            widest = std::max(widest, route.width);
    const int pens = RtMulDiv(widest, dpi, 288);
    // Four inches more: shadows, the focus frame and selection marks (a few
    // device pixels at the smallest scale that draws boxes) and the box
    // drawing's own allowances.
    return 4 * dpi + pens + std::abs(o.Dim(kDimHalfZagWidth)) + std::abs(o.Dim(kDimHalfZagHeight))
           + 4 * std::abs(o.Dim(kDimButtonRadius)) + std::abs(o.Dim(kDimUnalignGapAbove))
           + std::abs(o.Dim(kDimAlignGapBelow));
}

bool CRtTreeGroup::Draw(QPainter &p, const QRect &clip)
{
    if (IsOverviewScale(p.worldTransform())) {
        DrawOverview(p, clip);
        return true;
    }
    // A group whose every line, box and button lies well outside the clip
    // draws nothing there: known, while its layout stays, from where its
    // lines and boxes were the last time, so that the other trees of a
    // diagram of many (hundreds, mostly out of sight) are not listed and
    // drawn at every paint.
    std::vector<CRtLine> lines;
    bool haveLines = false;
    if (!clip.isEmpty()) {
        if (m_inkSerial == 0 || m_inkSerial != layoutSerial) {
            if (mainTree && mainTree->HasShownBox()) {
                lines = CollectLines();
                haveLines = true;
            }
            m_inkBounds = haveLines ? InkBounds(lines) : QRect();
            m_inkSerial = layoutSerial;
        }
        const int margin = InkMargin();
        if (m_inkBounds.isNull() || !m_inkBounds.adjusted(-margin, -margin, margin, margin).intersects(clip)) {
            // The focus frame, which every group's pass ends with (the
            // current box may be in another group).
            if (!m_inkBounds.isNull() && personBoxes && focusBox && focusBox->visible)
                personBoxes->DrawFocusFrame(*focusBox, p);
            return true;
        }
    }
    CRtDrawPass pass = BeginDrawPass(haveLines ? &lines : nullptr);
    for (;;) {
        const int r = DrawPass(pass, p, clip);
        if (r != 0)
            return r == 1;
    }
}

int CRtTreeGroup::DrawPass(CRtDrawPass &pass, QPainter &p, const QRect &clip)
{
    if (pass.finished)
        return 1;
    if (pass.units.empty()) {
        pass.finished = true;
        return 1;
    }
    const CTreeOpts &o = Options();
    const int dpi = o.logicalDpi > 0 ? o.logicalDpi : 300;
    // In black and white the connectors are black and the buttons white.
    const bool blackWhite = personBoxes && personBoxes->blackAndWhite;
    const QColor normalColour = blackWhite ? QColor(Qt::black) : QColor::fromRgb(o.colours[2].colour);
    const QColor dottedColour = blackWhite ? QColor(Qt::black) : QColor::fromRgb(o.colours[3].colour);
    // "Printer default line thickness": thin dashed lines are not thickened.
    const bool keepThin = o.printerDefaultLineThickness != 0;
    const QPen solid = CreateLinePen(true, false, o.lineThickness, normalColour, dpi, keepThin);
    QPen dotted = CreateLinePen(true, true, o.dottedLineThickness, dottedColour, dpi, keepThin);
    QPen crossing = RtCrossingPen(o, dpi, blackWhite);
    // On paper the dotted lines take the print options' style.
    if (printing) {
        dotted = RtPrintDottedPen(dotted, o.dottedLine);
        crossing = RtPrintDottedPen(crossing, o.dottedLine);
    }
    QPolygon poly;
    p.save();
    while (pass.next < pass.units.size()) {
        const CRtDrawPass::Unit &u = pass.units[pass.next++];
        p.setBrush(Qt::NoBrush);
        for (size_t i = u.firstLine; i < u.endLine; ++i) {
            const CRtLine &l = pass.lines[pass.lineOrder[i]];
            if (!RtLineToPainter(l, orientation, clip, dpi, &poly))
                continue;
            p.setPen(l.crossing ? crossing : l.dotted ? dotted : solid);
            RtDrawLine(p, *this, l, poly, solid, dpi, clip);
        }
        for (size_t i = u.firstBox; i < u.endBox; ++i) {
            const CRtNode *n = pass.boxes[i];
            if (personBoxes) {
                personBoxes->DrawBox(*n, o, p, clip);
            } else {
                const QRect r = RtPainterRect(*n);
                if (!clip.isEmpty() && !r.intersects(clip))
                    continue;
                p.save();
                p.setPen(solid);
                p.setBrush(Qt::white);
                p.drawRect(r);
                p.restore();
            }
        }
        if (!printing && passCheck && pass.next < pass.units.size()) {
            const int check = passCheck();
            if (check != 0) {
                p.restore();
                return check == 2 ? -1 : 0;
            }
        }
    }
    p.restore();
    // The closing parts: buttons over the lines that pass them, then the
    // routes and the focus frame.
    pass.finished = true;
    if (o.showExpansionButtons) {
        p.save();
        p.setPen(RtButtonPen(solid, o.Dim(kDimButtonRadius)));
        p.setBrush(RtButtonBrush(o, blackWhite));
        for (const CRtNode *n : pass.boxes) {
            QPoint c;
            int r = 0;
            if (!RtExpansionButton(*n, o, &c, &r))
                continue;
            c = orientation.ToDrawing(c);
            const QRect circle(c.x() - r, -c.y() - r, 2 * r, 2 * r);
            if (!clip.isEmpty() && !circle.intersects(clip))
                continue;
            p.drawEllipse(circle);
            if (n->expansion == kExpHidden) {
                // A plus: the next generation exists but is not shown.
                p.drawLine(circle.left(), -c.y(), circle.right(), -c.y());
                p.drawLine(c.x(), circle.top(), c.x(), circle.bottom());
            }
        }
        p.restore();
    }
    if (routes && !routes->empty()) {
        p.save();
        p.setBrush(Qt::NoBrush);
        for (const CRtRoute &route : *routes) {
            const QPen pen = CreateLinePen(route.kind == 1, route.kind == 1, route.width,
                                           QColor::fromRgba(route.colour), dpi, false);
            p.setPen(pen);
            for (const CRtLine &l : RtRouteLines(pass.lines, route.id)) {
                if (!RtLineToPainter(l, orientation, clip, dpi, &poly))
                    continue;
                RtDrawLine(p, *this, l, poly, pen, dpi, clip);
            }
            // A thick route covers the edges of the boxes it joins: their
            // frames are drawn again over it.
            if (personBoxes)
                for (const CRtNode *n : pass.boxes) {
                    if (!n->HasRoute(route.id))
                        continue;
                    if (!clip.isEmpty() && !RtPainterRect(*n).adjusted(-dpi, -dpi, dpi, dpi).intersects(clip))
                        continue;
                    personBoxes->DrawFrameAgain(*n, o, p);
                }
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
        }
        p.restore();
    }
    if (personBoxes && focusBox && focusBox->visible)
        personBoxes->DrawFocusFrame(*focusBox, p);
    return 1;
}

namespace {

// Inside the rectangle, edges included, or within a positive tolerance.
bool RtHitInsideBox(const RtRect &r, QPoint pt, int tolerance)
{
    const int t = std::max(0, tolerance);
    return pt.x() >= r.left - t && pt.x() <= r.right + t && pt.y() <= r.top + t && pt.y() >= r.bottom - t;
}

// Distance test of a point against an axis-parallel segment.
bool RtHitNearSegment(QPoint a, QPoint b, QPoint pt, int tolerance)
{
    const int t = std::max(0, tolerance);
    if (a.y() == b.y())
        return std::abs(pt.y() - a.y()) <= t && pt.x() >= std::min(a.x(), b.x()) - t
               && pt.x() <= std::max(a.x(), b.x()) + t;
    if (a.x() == b.x())
        return std::abs(pt.x() - a.x()) <= t && pt.y() >= std::min(a.y(), b.y()) - t
               && pt.y() <= std::max(a.y(), b.y()) + t;
    return false;
}

} // namespace

bool CRtTreeGroup::ExpansionButtonOf(const CRtNode &box, QPoint *centre, int *radius) const
{
    return RtExpansionButton(box, Options(), centre, radius);
}

int CRtTreeGroup::HitTest(CRtHitInfo &hit, QPoint pt)
{
    hit.box = nullptr;
    hit.tree = nullptr;
    hit.position = -1;
    if (!mainTree || !mainTree->HasShownBox())
        return 0;
    pt = orientation.ToLayout(pt);   // the point comes in the drawing frame
    for (const CRtNode *n : VisibleBoxes()) {
        if (!RtHitInsideBox(n->rect, pt, hit.boxTolerance))
            continue;
        hit.box = const_cast<CRtNode *>(n);
        hit.tree = n->tree;
        return n->GetBoxKind() == kBoxAncestor ? 12 : 1;
    }
    if (hit.testButtons) {
        for (const CRtNode *n : VisibleBoxes()) {
            QPoint c;
            int r = 0;
            if (!RtExpansionButton(*n, Options(), &c, &r))
                continue;
            if (std::abs(pt.x() - c.x()) <= r && std::abs(pt.y() - c.y()) <= r) {
                hit.box = const_cast<CRtNode *>(n);
                hit.tree = n->tree;
                return n->GetBoxKind() == kBoxAncestor ? 12 : 3;
            }
        }
    }
    if (!hit.testLines)
        return 0;
    for (const CRtLine &l : CollectLines()) {
        int code = 0;
        switch (l.kind) {
        case kLineChild: code = 9; break;
        case kLineParents: code = 10; break;
        case kLineAnchor: code = 11; break;
        default: break;   // couple and duplicate lines are not handles
        }
        if (!code)
            continue;
        for (size_t i = 1; i < l.points.size(); ++i)
            if (RtHitNearSegment(l.points[i - 1], l.points[i], pt, hit.lineTolerance)) {
                hit.tree = l.from ? l.from->tree : nullptr;
                return code;
            }
    }
    return 0;
}
