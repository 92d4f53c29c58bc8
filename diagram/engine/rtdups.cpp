// The duplicate-box registry and the duplicate links drawn from it.

#include "diagram/engine/rtdups.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxColours = 8;
// Bytes of one group in the registry block.
constexpr qint64 kGroupBytes = 14;

bool Shown(const CRtNode *box)
{
    return box && box->visible;
}

bool PreventsLinking(const CRtNode *box)
{
    return box->settings && box->settings->preventLinking;
}

QPoint Centre(const RtRect &r)
{
    return QPoint((r.right - r.left) / 2 + r.left, (r.top - r.bottom) / 2 + r.bottom);
}

// Painter coordinates (y down) of a drawing-frame point.
QPointF P(QPoint p)
{
    return QPointF(p.x(), -p.y());
}
QPointF P(double x, double y)
{
    return QPointF(x, -y);
}

// A painter-space clip as a drawing-frame rectangle test: whether the box
// (y up, left <= right, bottom <= top) meets it, edges touching counting.
bool Meets(const QRect &clip, int left, int top, int right, int bottom)
{
    const int cl = clip.left(), cr = clip.left() + clip.width();
    const int ct = -clip.top(), cb = -(clip.top() + clip.height());
    return left <= cr && right >= cl && bottom <= ct && top >= cb;
}

// The part of a link path worth giving the rasteriser: the lines and curves
// that pass through `clip` (painter frame, already widened by the pen),
// long curves cut in halves until each piece is about the size of the clip
// or misses it. Pieces that follow one another stay one stroke, so joins look
// as before; what is left out lies wholly outside the clip. A link across a
// diagram of a hundred thousand boxes is millions of pixels long, and the
// rasteriser's time grows with the length it is given, seen or not.
class CClippedStroke
{
public:
    explicit CClippedStroke(const QRectF &clip)
        : m_clip(clip), m_limit(4.0 * std::max({clip.width(), clip.height(), 1.0}))
    {
    }

    QPainterPath Clip(const QPainterPath &path)
    {
        QPointF at;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                at = e;
                m_joined = false;
            } else if (e.isLineTo()) {
                Line(at, e);
                at = e;
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                const QPointF c1 = e, c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
                Curve(at, c1, c2, to, 0);
                at = to;
                i += 2;
            }
        }
        return m_out;
    }

private:
    static QRectF Bounds(std::initializer_list<QPointF> points)
    {
        double l = points.begin()->x(), r = l, t = points.begin()->y(), b = t;
        for (const QPointF &p : points) {
            l = std::min(l, p.x());
            r = std::max(r, p.x());
            t = std::min(t, p.y());
            b = std::max(b, p.y());
        }
        return QRectF(QPointF(l, t), QPointF(r, b));
    }

    bool Misses(const QRectF &b) const
    {
        return b.right() < m_clip.left() || b.left() > m_clip.right() || b.bottom() < m_clip.top()
               || b.top() > m_clip.bottom();
    }

    void Start(QPointF from)
    {
        if (!m_joined)
            m_out.moveTo(from);
        m_joined = true;
    }

    void Line(QPointF from, QPointF to)
    {
        if (Misses(Bounds({from, to}))) {
            m_joined = false;
            return;
        }
        // A long line is cut to the clip (with a margin, so its end is out of sight).
        const QRectF b = Bounds({from, to});
        if (std::max(b.width(), b.height()) > m_limit) {
            const QPointF mid = (from + to) / 2;
            Line(from, mid);
            Line(mid, to);
            return;
        }
        Start(from);
        m_out.lineTo(to);
    }

    void Curve(QPointF p0, QPointF p1, QPointF p2, QPointF p3, int depth)
    {
        // The control points bound the curve.
        const QRectF b = Bounds({p0, p1, p2, p3});
        if (Misses(b)) {
            m_joined = false;
            return;
        }
        if (depth < 40 && std::max(b.width(), b.height()) > m_limit) {
            const QPointF a = (p0 + p1) / 2, m = (p1 + p2) / 2, c = (p2 + p3) / 2;
            const QPointF d = (a + m) / 2, e = (m + c) / 2, mid = (d + e) / 2;
            Curve(p0, a, d, mid, depth + 1);
            Curve(mid, e, c, p3, depth + 1);
            return;
        }
        Start(p0);
        m_out.cubicTo(p1, p2, p3);
    }

    QRectF m_clip;
    double m_limit;
    QPainterPath m_out;
    bool m_joined = false;
};

// Strokes `path` (painter frame) as far as it can be seen through `clip`
// (null: all of it).
void StrokeClipped(QPainter &painter, const QPainterPath &path, const QPen &pen, const QRect *clip)
{
    if (!clip) {
        painter.strokePath(path, pen);
        return;
    }
    const double margin = pen.widthF() + 4;
    painter.strokePath(CClippedStroke(QRectF(*clip).adjusted(-margin, -margin, margin, margin)).Clip(path), pen);
}

// Fills and strokes a closed shape (a ribbon) as far as it can be seen: a
// shape much larger than the clip is cut to it first.
void FillClipped(QPainter &painter, const QPainterPath &path, const QPen &pen, const QBrush &brush,
                 const QRect *clip)
{
    if (clip) {
        const double margin = pen.widthF() + 4;
        const QRectF window = QRectF(*clip).adjusted(-margin, -margin, margin, margin);
        const QRectF b = path.controlPointRect();
        if (!b.intersects(window))
            return;
        if (std::max(b.width(), b.height()) > 4.0 * std::max(window.width(), window.height())) {
            QPainterPath box;
            box.addRect(window);
            const QPainterPath cut = path.intersected(box);
            painter.fillPath(cut, brush);
            painter.strokePath(cut, pen);
            return;
        }
    }
    painter.fillPath(path, brush);
    painter.strokePath(path, pen);
}

int Orientation(const CTreeOpts &o)
{
    return o.orientation;
}

bool Across(int orientation)
{
    return orientation == 1 || orientation == 2;
}

int Percent(int value)
{
    return std::clamp(value, 0, 100);
}

QColor LineColour(const CTreeOpts &o, bool individual, int index)
{
    const int i = std::clamp(index, 0, kMaxColours - 1);
    return QColor::fromRgb(individual ? o.dupIndLine[size_t(i)] : o.dupFamLine[size_t(i)]);
}

QColor FillColour(const CTreeOpts &o, bool individual, int index)
{
    const int i = std::clamp(index, 0, kMaxColours - 1);
    return QColor::fromRgb(individual ? o.dupIndFill[size_t(i)] : o.dupFamFill[size_t(i)]);
}

CFamRec *ParentFamilyOf(const CRtNodeAnc &a)
{
    if (a.parents.family)
        return a.parents.family;
    if (a.siblingTree && a.siblingTree->rootFamily)
        return a.siblingTree->rootFamily;
    return a.person ? a.tree->group->GetParentFamily(a.person) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Geometry

QPoint RtFamilyLinkPoint(const CRtNode &box)
{
    const CRtNode *self = &box;
    if (box.GetBoxKind() == kBoxSpouse && static_cast<const CRtNodeSpoz &>(box).owner)
        self = static_cast<const CRtNodeSpoz &>(box).owner;
    const CRtNode *partner = self->GetPartnerBox();
    if (partner && !partner->visible)
        partner = nullptr;
    if (self->GetBoxKind() == kBoxFamily && !self->visible && partner) {
        // A family box not shown: the spouse box stands alone.
        self = partner;
        partner = nullptr;
    }
    const CTreeOpts &o = box.tree->group->Options();
    const int room = o.Dim(kDimUnalignedButton);
    int x = self->rect.CentreX();
    int y = self->rect.bottom - self->extents.bottom;
    if (partner) {
        const int a = self->rect.CentreX(), b = partner->rect.CentreX();
        x = a + (b - a) / 2;
        y = std::min(y, partner->rect.bottom - partner->extents.bottom);
    }
    return QPoint(x, y - room);
}

int RtEnclosingFamilies(const CRtNode &box, CFamRec *out[2])
{
    int n = 0;
    auto add = [&](CFamRec *f) {
        if (f && n < 2 && (n == 0 || out[0] != f))
            out[n++] = f;
    };
    switch (box.GetBoxKind()) {
    case kBoxAncestor: {
        const auto &a = static_cast<const CRtNodeAnc &>(box);
        add(ParentFamilyOf(a));
        if (const CRtNode *p = a.GetPartnerBox(); p && p->GetBoxKind() == kBoxAncestor)
            add(ParentFamilyOf(*static_cast<const CRtNodeAnc *>(p)));
        break;
    }
    case kBoxSpouse:
    case kBoxFamily: {
        const CRtNodeFam *f = box.GetBoxKind() == kBoxFamily ? static_cast<const CRtNodeFam *>(&box)
                                                             : static_cast<const CRtNodeSpoz &>(box).owner;
        if (!f || !f->set)
            break;
        if (f->set->parentBox) {
            add(f->set->parentBox->family);
        } else if (f->tree->rootFamily) {
            add(f->tree->rootFamily);
        } else if (f->tree->anchor) {
            add(ParentFamilyOf(*f->tree->anchor));
        }
        break;
    }
    default: break;
    }
    return n;
}

QPoint RtDupAnchor(const CRtNode &box, bool individualGroup)
{
    const QPoint p = individualGroup ? Centre(box.rect) : RtFamilyLinkPoint(box);
    return box.tree->group->orientation.ToDrawing(p);
}

// ---------------------------------------------------------------------------
// One group

void CRtDupList::DropUnshownBoxes()
{
    std::erase_if(boxes, [](const CRtNode *b) { return !b->visible; });
}

void CRtDupList::DropBoxesPreventingLinks()
{
    std::erase_if(boxes, [](const CRtNode *b) { return PreventsLinking(b); });
}

std::vector<CRtNode *> CRtDupList::LinkedBoxes() const
{
    std::vector<CRtNode *> linked;
    linked.reserve(boxes.size());
    for (CRtNode *b : boxes)
        if (!PreventsLinking(b))
            linked.push_back(b);
    return linked;
}

CRtNode *CRtDupList::FindBoxInGroup(const CRtTreeGroup *group) const
{
    for (CRtNode *b : boxes)
        if (b->tree && b->tree->group == group)
            return b;
    return nullptr;
}

void CRtDupList::CheckRedundant(const CRtDupMap &map)
{
    auto linked = [&map](const CFamRec *f) { return f && map.IsLinkedFamily(f); };
    // Whether one of the shown family boxes of a set gives a linked family.
    auto setLinked = [&](const CRtSet *set) {
        if (!set)
            return false;
        for (const CRtNodeFam *f = set->GetFirstShownChild(); f; f = f->GetNextShownSibling())
            if (linked(f->GetLinkFamily()))
                return true;
        return false;
    };
    if (person) {
        for (const CRtNode *b : boxes) {
            bool explained = false;
            switch (b->GetBoxKind()) {
            case kBoxAncestor: {
                const auto *a = static_cast<const CRtNodeAnc *>(b);
                if (linked(a->GetLinkFamily()))
                    explained = true;
                else if (a->otherFamiliesTree && !a->otherFamiliesTree->sets.empty())
                    explained = setLinked(a->otherFamiliesTree->sets.front().get());
                break;
            }
            case kBoxSpouse: explained = linked(b->GetLinkFamily()); break;
            case kBoxFamily: explained = setLinked(static_cast<const CRtNodeFam *>(b)->set); break;
            default: explained = true; break;
            }
            if (!explained)
                return;
        }
        closed = true;
        return;
    }
    // A family group: its boxes must agree on the families enclosing them.
    CFamRec *single = nullptr;
    CFamRec *pair[2] = {nullptr, nullptr};
    bool havePair = false;
    for (const CRtNode *b : boxes) {
        CFamRec *fams[2] = {nullptr, nullptr};
        const int n = RtEnclosingFamilies(*b, fams);
        if (n == 0)
            return;
        auto inPair = [&pair](const CFamRec *f) { return f == pair[0] || f == pair[1]; };
        if (n == 1) {
            if (havePair) {
                if (!inPair(fams[0]))
                    return;
            } else if (single) {
                if (fams[0] != single)
                    return;
            } else {
                if (!linked(fams[0]))
                    return;
            }
            if (!single)
                single = fams[0];
        } else {
            if (single) {
                if (fams[0] != single && fams[1] != single)
                    return;
            } else if (havePair) {
                if (!inPair(fams[0]) || !inPair(fams[1]))
                    return;
            } else {
                pair[0] = fams[0];
                pair[1] = fams[1];
                havePair = true;
            }
        }
    }
    if (boxes.empty() || single || (havePair && linked(pair[0]) && linked(pair[1])))
        closed = true;
}

// ---------------------------------------------------------------------------
// The registry

CRtDupMap::~CRtDupMap()
{
    RemoveAll();
}

CRtDupList &CRtDupMap::GroupFor(CIndRec *person, CFamRec *family)
{
    CRtDupList *found = person ? FindIndividual(person) : FindFamily(family);
    if (found)
        return *found;
    auto group = std::make_unique<CRtDupList>();
    group->person = person;
    group->family = person ? nullptr : family;
    CRtDupList *g = group.get();
    m_groups.push_back(std::move(group));
    if (person)
        m_individuals.Set(person, g);
    else
        m_families.Set(family, g);
    return *g;
}

int CRtDupMap::AddIndividualBox(CRtNode *box, int kind, CIndRec *person)
{
    Q_UNUSED(kind);
    // A deleted record (or a chart's stand-in for a person gone) links nothing.
    if (!person || person->IsDeleted())
        return -1;
    CRtDupList &g = GroupFor(person, nullptr);
    g.boxes.push_back(box);
    return int(g.boxes.size()) - 1;
}

int CRtDupMap::AddFamilyBox(CRtNode *box, int kind, CFamRec *family)
{
    Q_UNUSED(kind);
    if (!family || family->IsDeleted())
        return -1;
    CRtDupList &g = GroupFor(nullptr, family);
    g.boxes.push_back(box);
    return int(g.boxes.size()) - 1;
}

void CRtDupMap::Drop(size_t index)
{
    CRtDupList *g = m_groups[index].get();
    if (g->person)
        m_individuals.Erase(g->person);
    else
        m_families.Erase(g->family);
    m_groups[index].reset();
}

void CRtDupMap::CompactGroups()
{
    // One pass: erasing each dropped group on its own moves the rest every
    // time, which on a diagram of 100,000 boxes takes seconds.
    m_groups.erase(std::remove(m_groups.begin(), m_groups.end(), nullptr), m_groups.end());
}

void CRtDupMap::ClearBoxes(bool purgeDeleted)
{
    for (size_t i = m_groups.size(); i-- > 0;) {
        CRtDupList &g = *m_groups[i];
        // Only a purge looks at the records: a plain clear may come after
        // the file that held them has gone.
        const bool deleted =
            purgeDeleted && (g.person ? g.person->IsDeleted() : (g.family && g.family->IsDeleted()));
        if (deleted)
            Drop(i);
        else
            g.boxes.clear();
    }
    CompactGroups();
}

void CRtDupMap::FinishRegistration()
{
    int indCols = kMaxColours, famCols = kMaxColours;
    if (m_options) {
        if (m_options->dupIndCols > kMaxColours)
            m_options->dupIndCols = kMaxColours;
        if (m_options->dupFamCols > kMaxColours)
            m_options->dupFamCols = kMaxColours;
        indCols = std::max(1, m_options->dupIndCols);
        famCols = std::max(1, m_options->dupFamCols);
        m_dealtIndCols = m_options->dupIndCols;
        m_dealtFamCols = m_options->dupFamCols;
    }
    for (size_t i = m_groups.size(); i-- > 0;) {
        CRtDupList &g = *m_groups[i];
        g.DropUnshownBoxes();
        if (g.boxes.size() >= 2) {
            g.valid = true;
            g.closed = false;
        } else if (g.colour < 0) {
            Drop(i);
        } else {
            g.boxes.clear();
            g.valid = false;
            g.closed = true;
        }
    }
    CompactGroups();
    for (const auto &g : m_groups)
        if (!g->closed)
            g->CheckRedundant(*this);
    for (size_t i = 0; i < m_groups.size();) {
        CRtDupList &g = *m_groups[i];
        if (g.closed) {
            if (g.colour >= 0)
                g.boxes.clear();
            else
                Drop(i);
            ++i;
            continue;
        }
        if (g.colour < 0) {
            int &last = g.person ? m_lastIndColour : m_lastFamColour;
            const int count = g.person ? indCols : famCols;
            last = last + 1 >= count ? 0 : last + 1;
            g.colour = last;
        }
        g.DropBoxesPreventingLinks();
        ++i;
    }
    CompactGroups();
}

void CRtDupMap::ResetColours()
{
    for (const auto &g : m_groups)
        g->colour = -1;
}

bool CRtDupMap::ColourCountsChanged() const
{
    return m_options && m_dealtIndCols >= 0
           && (std::min(m_options->dupIndCols, kMaxColours) != m_dealtIndCols
               || std::min(m_options->dupFamCols, kMaxColours) != m_dealtFamCols);
}

void CRtDupMap::RemoveAll()
{
    m_individuals.Clear();
    m_families.Clear();
    m_groups.clear();
    m_lastIndColour = m_lastFamColour = -1;
}

CRtDupList *CRtDupMap::FindIndividual(const CIndRec *person) const
{
    return m_individuals.Find(person);
}

CRtDupList *CRtDupMap::FindFamily(const CFamRec *family) const
{
    return m_families.Find(family);
}

bool CRtDupMap::IsLinkedFamily(const CFamRec *family) const
{
    const CRtDupList *g = FindFamily(family);
    return g && g->valid;
}

CRtNode *CRtDupMap::FindIndividualBoxInGroup(const CIndRec *person, const CRtTreeGroup *group) const
{
    const CRtDupList *g = FindIndividual(person);
    return g ? g->FindBoxInGroup(group) : nullptr;
}

CRtNode *CRtDupMap::FindFamilyBoxInGroup(const CFamRec *family, const CRtTreeGroup *group) const
{
    const CRtDupList *g = FindFamily(family);
    return g ? g->FindBoxInGroup(group) : nullptr;
}

void CRtDupMap::Write(QDataStream &out, const IdOf &idOf) const
{
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(m_lastIndColour) << qint32(m_lastFamColour) << quint32(m_groups.size());
    for (const auto &g : m_groups) {
        out << quint32(g->person ? idOf(g->person) : 0) << quint32(g->family ? idOf(g->family) : 0)
            << qint32(g->colour) << quint8(g->valid ? 1 : 0) << quint8(g->closed ? 1 : 0);
    }
}

void CRtDupMap::Read(QDataStream &in, const IndividualById &individual, const FamilyById &family)
{
    in.setByteOrder(QDataStream::LittleEndian);
    auto check = [&in] {
        if (in.status() != QDataStream::Ok)
            throw -1;
    };
    qint32 lastInd = -1, lastFam = -1;
    quint32 count = 0;
    in >> lastInd >> lastFam >> count;
    check();
    // The groups must fit in what is left before anything is made.
    if (in.device() && qint64(count) > in.device()->bytesAvailable() / kGroupBytes)
        throw -1;
    auto colourIn = [](qint32 c) { return c >= 0 && c < kMaxColours ? int(c) : -1; };
    m_lastIndColour = colourIn(lastInd);
    m_lastFamColour = colourIn(lastFam);
    for (quint32 i = 0; i < count; ++i) {
        quint32 indId = 0, famId = 0;
        qint32 colour = -1;
        quint8 valid = 0, closed = 0;
        in >> indId >> famId >> colour >> valid >> closed;
        check();
        CIndRec *person = indId ? individual(indId) : nullptr;
        if (person && person->IsDeleted())
            person = nullptr;
        CFamRec *fam = nullptr;
        if (!person) {
            fam = famId ? family(famId) : nullptr;
            if (fam && fam->IsDeleted())
                fam = nullptr;
        }
        if (!person && !fam)
            continue;
        // A record has one group: a second entry for it is left out.
        if (person ? FindIndividual(person) != nullptr : FindFamily(fam) != nullptr)
            continue;
        CRtDupList &g = GroupFor(person, fam);
        g.colour = colourIn(colour);
        g.valid = valid != 0;
        g.closed = closed != 0;
    }
}

// ---------------------------------------------------------------------------
// Drawing the links

void CRtDupMap::DrawLinks(QPainter &painter, const QRect *clip) const
{
    if (!m_options)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto &g : m_groups)
        if (!g->closed)
            g->Draw(painter, *m_options, clip);
    painter.restore();
}

void CRtDupList::Draw(QPainter &painter, const CTreeOpts &o, const QRect *clip) const
{
    // The boxes themselves unless one of them prevents linking (a registry
    // of the Everyone diagram of 100,000 people draws some 100,000 groups at
    // every paint, each list copied for nothing).
    std::vector<CRtNode *> filtered;
    const bool anyPrevents = std::any_of(boxes.begin(), boxes.end(), [](const CRtNode *b) { return PreventsLinking(b); });
    if (anyPrevents)
        filtered = LinkedBoxes();
    const std::vector<CRtNode *> &linked = anyPrevents ? filtered : boxes;
    if (linked.size() < 2)
        return;
    const bool individual = IsIndividual();
    const bool visible = !clip || IntersectsClip(linked, o, *clip);
    QPen pen(LineColour(o, individual, colour), double(o.scaledDupLineWidth));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const QBrush brush(FillColour(o, individual, colour));
    if (visible) {
        const int ribbonOption = individual ? o.dupIndLinkWidth : o.dupFamLinkWidth;
        if (o.dupsRibbons && ribbonOption != 0) {
            DrawRibbon(painter, linked, o, pen, brush, clip);
        } else {
            QPoint start = RtDupAnchor(*linked.front(), individual);
            QPainterPath path(P(start));
            AddLinkCurves(path, linked, o, &start, 0, true, 0);
            StrokeClipped(painter, path, pen, clip);
        }
    }
    if (individual)
        return;
    if (o.dupsHooks)
        DrawHooks(painter, linked, o, pen, brush, clip);
    if (o.dupOvalDepth > 0 && o.dupOvalWidth != 0)
        DrawOvals(painter, linked, o, pen, brush, clip);
}

namespace {

// The first bulge sign of a chain.
int FirstBulge(int orientation, int directionFlag)
{
    if (orientation == 1 || orientation == 3)
        return directionFlag == 0 ? 1 : -1;
    return directionFlag == 0 ? -1 : 1;
}

} // namespace

void CRtDupList::AddLinkCurves(QPainterPath &path, const std::vector<CRtNode *> &linked, const CTreeOpts &o,
                               QPoint *start, int b, bool forwards, int d) const
{
    const bool individual = IsIndividual();
    const int orientation = Orientation(o);
    const int pct = Percent(individual ? o.dupIndCurve : o.dupFamCurve);
    int e = FirstBulge(orientation, d);
    const int n = int(linked.size());
    auto at = [&](int k) { return RtDupAnchor(*linked[size_t(forwards ? k : n - 1 - k)], individual); };
    QPoint p = at(0);
    const bool across = Across(orientation);
    int s = (across ? p.y() : p.x()) + b;
    path.lineTo(across ? P(p.x(), s) : P(s, p.y()));
    QPoint last = across ? QPoint(p.x(), s) : QPoint(s, p.y());
    for (int k = 1; k < n; ++k) {
        const QPoint q = at(k);
        const int end = (across ? q.y() : q.x()) - b;
        int m = std::abs(s - end) / 3;
        if (pct != 50)
            m = RtMulDiv(2 * m, pct, 100);
        if (across) {
            path.cubicTo(P(p.x() + e * m, s), P(q.x() + e * m, end), P(q.x(), end));
            last = QPoint(q.x(), end);
        } else {
            path.cubicTo(P(s, p.y() + e * m), P(end, q.y() + e * m), P(end, q.y()));
            last = QPoint(end, q.y());
        }
        s = end;
        p = q;
        b = -b;
        e = -e;
    }
    *start = last;
}

void CRtDupList::DrawRibbon(QPainter &painter, const std::vector<CRtNode *> &linked, const CTreeOpts &o,
                            const QPen &pen, const QBrush &brush, const QRect *clip) const
{
    const bool individual = IsIndividual();
    const bool across = Across(Orientation(o));
    const int a = (individual ? o.scaledDupIndLinkWidth : o.scaledDupFamLinkWidth) / 2;
    auto moved = [across](QPoint p, int by) { return across ? QPoint(p.x(), p.y() - by) : QPoint(p.x() - by, p.y()); };
    const QPoint first = RtDupAnchor(*linked.front(), individual);
    const QPoint lastBox = RtDupAnchor(*linked.back(), individual);
    QPainterPath path(P(first));
    path.setFillRule(Qt::OddEvenFill);
    path.lineTo(P(moved(first, a)));
    QPoint cursor = first;
    AddLinkCurves(path, linked, o, &cursor, -a, true, 0);
    const bool odd = linked.size() % 2 == 1;
    const int l = odd ? -a : a;
    path.lineTo(P(moved(lastBox, l)));
    AddLinkCurves(path, linked, o, &cursor, -l, false, odd ? 1 : 0);
    path.lineTo(P(first));
    path.closeSubpath();
    FillClipped(painter, path, pen, brush, clip);
}

void CRtDupList::DrawHooks(QPainter &painter, const std::vector<CRtNode *> &linked, const CTreeOpts &o,
                           const QPen &pen, const QBrush &brush, const QRect *clip) const
{
    for (CRtNode *box : linked) {
        const QPoint L = box->tree->group->orientation.ToDrawing(RtFamilyLinkPoint(*box));
        const CRtNode *remembered = nullptr;
        if (Shown(box))
            DrawHook(painter, *box, L, o, pen, brush, clip);
        else if (box->GetBoxKind() == kBoxFamily)
            remembered = box;
        bool partnerHooked = false;
        const CRtNode *partner = box->GetPartnerBox();
        if (partner) {
            if (Shown(partner)) {
                DrawHook(painter, *partner, L, o, pen, brush, clip);
                partnerHooked = true;
            } else if (partner->GetBoxKind() == kBoxFamily) {
                remembered = partner;
            }
        }
        if (remembered) {
            const auto *fam = static_cast<const CRtNodeFam *>(remembered);
            const CRtNodeFam *current = fam->set ? fam->set->GetCurrentBox() : nullptr;
            if (current && current != box && current != partner && Shown(current)) {
                DrawHook(painter, *current, L, o, pen, brush, clip);
                continue;
            }
        }
        if (!partnerHooked && box->tree->otherFamilies && box->tree->anchor)
            DrawHook(painter, *box->tree->anchor, L, o, pen, brush, clip);
    }
}

namespace {

// One Bezier from P1 to P2 whose two control points are the same point,
// pulled from the chord's middle toward a corner as the percentage grows.
void AddHookCurve(QPainterPath &path, QPointF p1, QPointF p2, bool cornerFlag, int percentage)
{
    const double hx = (p1.x() - p2.x()) / 2.0, hy = (p2.y() - p1.y()) / 2.0;
    const double gx = percentage * hx / 100.0, gy = percentage * hy / 100.0;
    const QPointF m((p1.x() + p2.x()) / 2.0, (p1.y() + p2.y()) / 2.0);
    const QPointF k = cornerFlag ? QPointF(m.x() - gx, m.y() - gy) : QPointF(m.x() + gx, m.y() + gy);
    path.cubicTo(P(k.x(), k.y()), P(k.x(), k.y()), P(p2.x(), p2.y()));
}

} // namespace

void CRtDupList::DrawHook(QPainter &painter, const CRtNode &box, QPoint L, const CTreeOpts &o, const QPen &pen,
                          const QBrush &brush, const QRect *clip) const
{
    const QPoint C = box.tree->group->orientation.ToDrawing(Centre(box.rect));
    const int pct = Percent(o.dupHookCurve);
    const bool band = o.dupsRibbons && o.scaledDupHookWidth != 0;
    const int h = band ? o.scaledDupHookWidth / 2 : 0;
    const bool across = Across(Orientation(o));
    QPoint base1, base2, end1, end2;
    if (across) {
        base1 = QPoint(L.x() - h, L.y());
        base2 = QPoint(L.x() + h, L.y());
        const bool lowFirst = (C.x() < L.x() && C.y() < L.y()) || (C.x() >= L.x() && C.y() >= L.y());
        end1 = QPoint(C.x(), lowFirst ? C.y() - h : C.y() + h);
        end2 = QPoint(C.x(), lowFirst ? C.y() + h : C.y() - h);
    } else {
        base1 = QPoint(L.x(), L.y() + h);
        base2 = QPoint(L.x(), L.y() - h);
        const bool swap = (C.x() >= L.x() && C.y() >= L.y()) || (C.x() < L.x() && C.y() < L.y());
        end1 = QPoint(swap ? C.x() + h : C.x() - h, C.y());
        end2 = QPoint(swap ? C.x() - h : C.x() + h, C.y());
    }
    if (clip) {
        const int left = std::min({base1.x(), base2.x(), end1.x(), end2.x()}) - 2 * h;
        const int right = std::max({base1.x(), base2.x(), end1.x(), end2.x()}) + 2 * h;
        const int bottom = std::min({base1.y(), base2.y(), end1.y(), end2.y()}) - 2 * h;
        const int top = std::max({base1.y(), base2.y(), end1.y(), end2.y()}) + 2 * h;
        if (!Meets(*clip, left, top, right, bottom))
            return;
    }
    if (!band) {
        QPainterPath line(P(L));
        line.lineTo(P(C));
        StrokeClipped(painter, line, pen, clip);
        return;
    }
    QPainterPath path(P(base1));
    path.lineTo(P(base2));
    const bool firstFlag = !across;
    AddHookCurve(path, base2, end1, firstFlag, pct);
    path.lineTo(P(end2));
    AddHookCurve(path, end2, base1, !firstFlag, pct);
    path.closeSubpath();
    painter.fillPath(path, brush);
    painter.strokePath(path, pen);
}

void CRtDupList::DrawOvals(QPainter &painter, const std::vector<CRtNode *> &linked, const CTreeOpts &o,
                           const QPen &pen, const QBrush &brush, const QRect *clip) const
{
    // The oval lies across the generation row: Oval Width along the row and
    // Oval Depth across it, in every orientation (culling uses the same box).
    const bool across = Across(Orientation(o));
    const int w = across ? o.scaledDupOvalDepth : o.scaledDupOvalWidth;
    const int d = across ? o.scaledDupOvalWidth : o.scaledDupOvalDepth;
    for (const CRtNode *box : linked) {
        const QPoint c = box->tree->group->orientation.ToDrawing(RtFamilyLinkPoint(*box));
        if (clip && !Meets(*clip, c.x() - w / 2, c.y() + d / 2, c.x() + w / 2, c.y() - d / 2))
            continue;
        QPainterPath path;
        path.addEllipse(P(c), w / 2.0, d / 2.0);
        painter.fillPath(path, brush);
        painter.strokePath(path, pen);
    }
}

bool CRtDupList::IntersectsClip(const std::vector<CRtNode *> &linked, const CTreeOpts &o, const QRect &clip) const
{
    const bool individual = IsIndividual();
    const int orientation = Orientation(o);
    const bool across = Across(orientation);
    const int w = individual ? o.scaledDupIndLinkWidth : o.scaledDupFamLinkWidth;
    int e = FirstBulge(orientation, 0);
    QPoint a = RtDupAnchor(*linked.front(), individual);
    for (size_t k = 1; k < linked.size(); ++k) {
        const QPoint b = RtDupAnchor(*linked[k], individual);
        int left = std::min(a.x(), b.x()) - w, right = std::max(a.x(), b.x()) + w;
        int bottom = std::min(a.y(), b.y()) - w, top = std::max(a.y(), b.y()) + w;
        if (across) {
            const int extent = top - bottom;
            if (e < 0)
                left -= extent;
            else
                right += extent;
        } else {
            const int extent = right - left;
            if (e < 0)
                bottom -= extent;
            else
                top += extent;
        }
        if (Meets(clip, left, top, right, bottom))
            return true;
        a = b;
        e = -e;
    }
    return false;
}
