#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitemio.h"

#include "core/geometry.h"
#include "core/glyphfallback.h"
#include "diagram/engine/rthelpers.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"

#include <QDataStream>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The font a new text along a segment starts from (made ten point Georgia).
const char kPieDefaultFont[] = "160,0,0,0,400,0,0,0,0,3,2,5,34,Tahoma";
// Texts are expanded to at most this many characters.
constexpr int kPieExpandSize = 500;
// How far a flattened arc may stray from the true one (diagram units).
constexpr double kPieFlatness = 2.5;

int PieNorm(int a)
{
    return ((a % 3600) + 3600) % 3600;
}

// The clockwise sweep from `from` to `to` in tenths (3600 for equal angles).
int PieSweep(int toAngle, int fromAngle)
{
    const int s = PieNorm(toAngle - fromAngle);
    return s == 0 ? 3600 : s;
}

// Whether angle a lies in the clockwise sweep from `from` to `to`.
bool PieInSweep(int a, int toAngle, int fromAngle)
{
    return PieNorm(a - fromAngle) <= PieNorm(toAngle - fromAngle);
}

Rect PieGeoRect(const RtRect &r)
{
    return Rect(r.left, r.top, r.right, r.bottom);
}

QPoint PieCentre(const RtRect &r)
{
    return QPoint((r.left + r.right) / 2, (r.bottom + r.top) / 2);
}

// Direction from up, clockwise, in tenths of a degree (0 to below 3600).
double PieDirection(double dx, double dy)
{
    double a = std::atan2(dx, dy) * 1800.0 / M_PI;
    if (a < 0)
        a += 3600.0;
    return a;
}

// Ellipse of `r` grown by d on every side (shrunk for negative d).
Rect PieGrown(const RtRect &r, int d)
{
    return Rect(r.left - d, r.top + d, r.right + d, r.bottom - d);
}

RtRect PieExtent(const CRtLayer &item, const RtRect &r, int toAngle, int fromAngle, const RtRect &extent)
{
    RtRect out = item.parent ? extent : RtItemEmptyExtent();
    const RtRect s = PieSectorBounds(r, toAngle, fromAngle);
    for (int h : {1, 3, 5, 7})
        RtItemWiden(out, item.ItemToDiagram(CRtLayer::HandlePoint(s, h)));
    return out;
}

// The angle a drag towards `point` (item frame) gives.
int PieDragAngle(const RtRect &r, QPoint point)
{
    const QPoint c = PieCentre(r);
    return PieNorm(UtAngleOfLine(Point(c.x(), c.y()), Point(point.x(), point.y())));
}

// The segment's outline in the painter frame (y down).
QPainterPath PieShapePath(const RtRect &r, int toAngle, int fromAngle)
{
    const QRectF pr(r.left, -r.top, r.Width(), r.Height());
    QPainterPath path;
    if (PieNorm(toAngle) == PieNorm(fromAngle)) {
        path.addEllipse(pr);
        return path;
    }
    path.moveTo(pr.center());
    path.arcTo(pr, 90.0 - PieNorm(fromAngle) / 10.0, -PieSweep(toAngle, fromAngle) / 10.0);
    path.closeSubpath();
    return path;
}

bool PieNear(QPoint a, QPoint b, int tol)
{
    return std::abs(a.x() - b.x()) <= tol && std::abs(a.y() - b.y()) <= tol;
}

// Whether the item-frame point lies outside the rectangle grown by the
// tolerance (at the top by the tolerance and the rotation-handle offset).
bool PieOutside(const RtRect &r, QPoint q, const CRtHitInfo &hit)
{
    const int tol = std::max(0, hit.lineTolerance);
    return q.x() < r.left - tol || q.x() > r.right + tol || q.y() < r.bottom - tol
           || q.y() > r.top + tol + hit.rotationHandleOffset;
}

} // namespace

// ---------------------------------------------------------------------------
// Sector geometry

QPoint PieEllipsePoint(const RtRect &r, int angle)
{
    Point p;
    UtPointOnEllipse(PieGeoRect(r), angle, p);
    return QPoint(p.x, p.y);
}

RtRect PieSectorBounds(const RtRect &r, int toAngle, int fromAngle)
{
    if (PieNorm(toAngle) == PieNorm(fromAngle))
        return r;
    const QPoint c = PieCentre(r);
    RtRect out = RtItemEmptyExtent();
    RtItemWiden(out, c);
    RtItemWiden(out, PieEllipsePoint(r, fromAngle));
    RtItemWiden(out, PieEllipsePoint(r, toAngle));
    const QPoint extremes[4] = {{c.x(), r.top}, {r.right, c.y()}, {c.x(), r.bottom}, {r.left, c.y()}};
    for (int q = 0; q < 4; ++q)
        if (PieInSweep(q * 900, toAngle, fromAngle))
            RtItemWiden(out, extremes[q]);
    return out;
}

RtRect PieRotatedBounds(const RtRect &r, int toAngle, int fromAngle, int rotation)
{
    const RtRect s = PieSectorBounds(r, toAngle, fromAngle);
    if (rotation <= 0)
        return s;
    const double a = -rotation * M_PI / 1800.0;
    const double cx = r.left + (r.right - r.left) / 2.0, cy = r.bottom + (r.top - r.bottom) / 2.0;
    RtRect out = RtItemEmptyExtent();
    for (int h = 0; h < 8; ++h) {
        const QPoint p = CRtLayer::HandlePoint(s, h);
        const double dx = p.x() - cx, dy = p.y() - cy;
        RtItemWiden(out, QPoint(int(std::lround(cx + dx * std::cos(a) - dy * std::sin(a))),
                                int(std::lround(cy + dx * std::sin(a) + dy * std::cos(a)))));
    }
    return out;
}

bool PointInSector(QPoint point, const RtRect &r, int toAngle, int fromAngle)
{
    const int from = PieNorm(fromAngle), to = PieNorm(toAngle);
    if (from == to)
        return true;
    const double cx = (r.left + r.right) / 2.0, cy = (r.bottom + r.top) / 2.0;
    const double dx = point.x() - cx, dy = point.y() - cy;
    if (dx == 0 && dy == 0)
        return true;
    // The radial lines run to the ellipse's points at the two angles, which
    // on an ellipse that is not a circle point elsewhere than the angles.
    const double w = r.Width() / 2.0, h = r.Height() / 2.0;
    auto radial = [&](int angle) {
        const double theta = M_PI / 2.0 - angle * M_PI / 1800.0;
        return PieDirection(std::cos(theta) * w, std::sin(theta) * h);
    };
    const double a0 = radial(from), a1 = radial(to);
    const double span = std::fmod(a1 - a0 + 3600.0, 3600.0);
    const double rel = std::fmod(PieDirection(dx, dy) - a0 + 3600.0, 3600.0);
    constexpr double eps = 1e-9;
    return rel <= span + eps || rel >= 3600.0 - eps;
}

QString PieAngleText(int fromAngle, int toAngle)
{
    if (fromAngle < 0 || toAngle < 0)
        return QString();
    auto degrees = [](int tenths) {
        QString s = QString::number(tenths / 10);
        if (tenths % 10)
            s += QLatin1Char('.') + QString::number(tenths % 10);
        return s + QChar(0x00b0);
    };
    return degrees(fromAngle) + QStringLiteral(" - ") + degrees(toAngle);
}

// ---------------------------------------------------------------------------
// The segment

RtRect CRtItemPie::GetRotatedBounds() const
{
    return PieRotatedBounds(rect, toAngle, fromAngle, rotation);
}

void CRtItemPie::AddToExtent(RtRect &extent) const
{
    extent = PieExtent(*this, rect, toAngle, fromAngle, extent);
}

void CRtItemPie::DrawShape(QPainter &painter) const
{
    painter.drawPath(PieShapePath(rect, toAngle, fromAngle));
}

int CRtItemPie::HitTest(CRtHitInfo &hit, QPoint point)
{
    const QPoint q = DiagramToItem(point);
    if (PieOutside(rect, q, hit))
        return 0;
    const int tol = std::max(0, hit.lineTolerance);
    if (selected) {
        if (PieNear(q, ToPoint(), tol))
            return kLayerHitAdjust1;
        if (PieNear(q, FromPoint(), tol))
            return kLayerHitAdjust2;
        if (const int code = HitHandles(hit, point))
            return code;
    }
    const Rect whole = PieGeoRect(rect);
    if (filled)
        return UtPointInEllipse(whole, q.x(), q.y()) && PointInSector(q, rect, toAngle, fromAngle) ? kLayerHitBody
                                                                                                    : 0;
    const int d = 2 * tol;
    if (!UtPointInEllipse(PieGrown(rect, d), q.x(), q.y()))
        return 0;
    const QPoint c = PieCentre(rect);
    if (PieNorm(toAngle) != PieNorm(fromAngle)) {
        for (const QPoint end : {ToPoint(), FromPoint()})
            if (UtPointNearSegment(c.x(), c.y(), end.x(), end.y(), q.x(), q.y(), d))
                return kLayerHitBody;
        if (!PointInSector(q, rect, std::min(3599, toAngle + 10), std::max(0, fromAngle - 10)))
            return 0;
    }
    return UtPointInEllipse(PieGrown(rect, -tol), q.x(), q.y()) ? 0 : kLayerHitBody;
}

void CRtItemPie::DrawExtraHandles(QPainter &p, int screenDpi) const
{
    (void)screenDpi;
    DrawAdjustHandle(p, ItemToDevice(p, ToPoint()));
    DrawAdjustHandle(p, ItemToDevice(p, FromPoint()));
}

void CRtItemPie::DragAdjustHandle(QPoint point, int code)
{
    if (code == 9)
        toAngle = PieDragAngle(rect, point);
    else if (code == 10)
        fromAngle = PieDragAngle(rect, point);
}

void CRtItemPie::WriteToFile(QDataStream &out) const
{
    CRtLayerRect::WriteToFile(out);
    out << qint32(toAngle) << qint32(fromAngle);
}

void CRtItemPie::ReadFromFile(QDataStream &in, int version)
{
    CRtLayerRect::ReadFromFile(in, version);
    toAngle = RtItemRead<qint32>(in);
    fromAngle = RtItemRead<qint32>(in);
}

void CRtItemPie::WriteToMemory(QByteArray &out) const
{
    CRtLayerRect::WriteToMemory(out);
    RtItemPut(out, toAngle);
    RtItemPut(out, fromAngle);
}

bool CRtItemPie::ReadFromMemory(RtMemReader &in)
{
    qint32 t = 0, f = 0;
    if (!CRtLayerRect::ReadFromMemory(in) || !in.Int32(t) || !in.Int32(f))
        return false;
    toAngle = t;
    fromAngle = f;
    return true;
}

void CRtItemPie::CopyFrom(const CRtLayer &other)
{
    CRtLayerRect::CopyFrom(other);
    if (&other != this && other.Kind() == Kind()) {
        toAngle = static_cast<const CRtItemPie &>(other).toAngle;
        fromAngle = static_cast<const CRtItemPie &>(other).fromAngle;
    }
}

// ---------------------------------------------------------------------------
// The text along a segment

CRtItemTextPie::CRtItemTextPie() : CRtLayerRect(kLayerTextPie)
{
    UtParseLogFont(QString::fromLatin1(kPieDefaultFont), font);
    font.lfHeight = 200;
    font.lfQuality = 2;
    font.lfPitchAndFamily = 16;
    font.lfFaceName = QStringLiteral("Georgia");
    text.SetText(QStringLiteral("Text"));
}

void CRtItemTextPie::Changed()
{
    needsLayout = true;
}

void CRtItemTextPie::SetText(const QString &t)
{
    text.SetText(t);
    Changed();
}

QFont CRtItemTextPie::MeasureFont() const
{
    QFont f = UtLogFontToQFont(font);
    f.setPixelSize(std::max(1, RtMulDiv(quality, std::abs(font.lfHeight), 1440)));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

CDataNode *CRtItemTextPie::GetContextObject(int rootKind)
{
    return CRtItemText::ContextObjectFor(this, basePersonId, rootKind);
}

CDataNode *CRtItemTextPie::GetContextRecord() const
{
    if (!text.HasTemplate())
        return nullptr;
    CDataNode *start = basePersonId > 0 ? static_cast<CDataNode *>(FindIndRecById(basePersonId)) : nullptr;
    if (!start)
        start = CRtItemText::RootPersonOf(this);
    if (start && !relation.isEmpty())
        start = CRtItemText::EvaluateRelation(start, relation);
    return start;
}

QString CRtItemTextPie::ExpandedText() const
{
    CDataNode *record = GetContextRecord();
    if (!record && text.HasTemplate())
        record = CRtItemText::RootFamilyOf(this);
    return CRtItemText::ExpandTemplate(text, record, const_cast<CRtItemTextPie *>(this), kPieExpandSize);
}

void CRtItemTextPie::OnRecordsChanged()
{
    if (CRtItemText::RecordsChangedFor(this, text, basePersonId)) {
        needsLayout = true;
        if (CRtLayerList *list = CRtItemText::ListOf(this))
            list->relayout = true;
    }
}

bool CRtItemTextPie::FitLines(int k, const std::vector<qreal> &widths, qreal lh, qreal ox, qreal oy, qreal inner,
                              std::vector<CRtItemTextPieLine> &lines) const
{
    const QString &t = m_laidOut;
    const int len = int(t.size());
    const qreal mx = -inner, my = -inner;
    qreal x = ox + (mx - ox - k * lh) / 2 + lh;
    qreal y = oy + (my - oy - k * lh) / 2 + lh;
    const int margin = RtMulDiv(quality, margins[1], 1000) + RtMulDiv(quality, margins[3], 1000);
    const int left = RtMulDiv(quality, margins[1], 1000);
    const qreal fraction = PieSweep(toAngle, fromAngle) / 3600.0;
    lines.assign(size_t(k), CRtItemTextPieLine());
    // Text read the other way round starts on the innermost arc (the top of
    // the lines as the reader sees them).
    const bool flipped = ReadsInward();
    int pos = 0;
    for (int i = 0; i < k; ++i) {
        CRtItemTextPieLine &line = lines[size_t(i)];
        const int r = flipped ? k - 1 - i : i;
        line.x = float(x + r * lh);
        line.y = float(y + r * lh);
        line.width = float(-2 * line.x);
        line.height = float(-2 * line.y);
        line.first = pos;
        if (pos >= len)
            continue;
        const qreal avail = fraction * 3.1415925 * line.width - margin;
        qreal sum = 0;
        int end = len, next = len;
        for (int j = pos; j < len; ++j) {
            const QChar c = t[j];
            if (c == u'\r' || c == u'\n') {
                end = j;
                next = j + 1;
                if (next < len && (t[next] == u'\r' || t[next] == u'\n') && t[next] != c)
                    ++next;
                break;
            }
            if (sum + widths[size_t(j)] > avail) {
                end = j;
                if (c != u' ') {
                    for (int b = j - 1; b >= pos; --b) {
                        if (t[b] == u'-') {
                            end = b + 1;
                            break;
                        }
                        if (t[b] == u' ' && b > pos) {
                            end = b;
                            while (end - 1 > pos && t[end - 1] == u' ')
                                --end;
                            break;
                        }
                    }
                }
                next = end;
                while (next < len && t[next] == u' ')
                    ++next;
                break;
            }
            sum += widths[size_t(j)];
        }
        qreal width = 0;
        for (int j = pos; j < end; ++j)
            width += widths[size_t(j)];
        line.count = end - pos;
        if (line.count > 0) {
            switch (alignment) {
            case 2: line.start = float(avail - width + left); break;
            case 1: line.start = float((avail - width) / 2 + left); break;
            default: line.start = float(left); break;
            }
        }
        pos = next;
    }
    return pos >= len;
}

void CRtItemTextPie::Layout()
{
    m_glyphs.reset();
    m_lines.clear();
    needsLayout = false;
    const QFont f = MeasureFont();
    // A character that no font can show is laid out as a mark: its outline
    // would otherwise be empty.
    m_laidOut = UtShowMissingGlyphs(ExpandedText(), f);
    if (m_laidOut.isEmpty())
        return;
    const QFontMetricsF fm(f);
    const qreal lh = fm.height();
    if (lh <= 0)
        return;
    const int top = RtMulDiv(quality, margins[0], 1000), bottom = RtMulDiv(quality, margins[2], 1000);
    const qreal ox = top - rect.Width() / 2.0, oy = top - rect.Height() / 2.0;
    const qreal inner = std::max<qreal>(lh, bottom);
    const qreal room = -inner - oy;
    if (room <= 0)
        return;
    const int n = int(room / lh);
    if (n < 1)
        return;
    std::vector<qreal> widths;
    widths.reserve(size_t(m_laidOut.size()));
    for (const QChar c : m_laidOut)
        widths.push_back(c == u'\r' || c == u'\n' ? 0.0 : fm.horizontalAdvance(c));
    std::vector<CRtItemTextPieLine> lines;
    for (int k = 1; k <= n; ++k)
        if (FitLines(k, widths, lh, ox, oy, inner, lines))
            break;
    m_lines = lines;
    BuildGlyphs(widths, f);
}

bool CRtItemTextPie::ReadsInward() const
{
    const int sweep = PieSweep(toAngle, fromAngle);
    if (sweep >= 3600 || sweep <= 0)
        return false;
    const int middle = PieNorm(fromAngle + sweep / 2);
    return middle > 900 && middle < 2700;
}

void CRtItemTextPie::BuildGlyphs(const std::vector<qreal> &widths, const QFont &measured)
{
    // Outlines are drawn in the regular style of the family and size.
    QFont outline = measured;
    outline.setBold(false);
    outline.setItalic(false);
    outline.setWeight(QFont::Normal);
    auto path = std::make_unique<QPainterPath>();
    QHash<QChar, QPainterPath> glyphs;
    // Text on a segment that points downwards runs the other way round
    // (anticlockwise, its tops towards the centre), so that it reads from
    // left to right and not upside down; the room past the end of the arc
    // is then taken before the from-angle.
    const bool inward = ReadsInward();
    int from = PieNorm(fromAngle);
    int to = PieNorm(toAngle);
    if (PieSweep(toAngle, fromAngle) < 3500) {
        if (inward)
            from = PieNorm(from - 100);
        else
            to = PieNorm(to + 100);
    }
    const int sweep = PieSweep(to, from);
    const double span = sweep * M_PI / 1800.0;
    const double theta0 = inward ? M_PI / 2 - to * M_PI / 1800.0 : M_PI / 2 - from * M_PI / 1800.0;
    const double direction = inward ? 1.0 : -1.0;
    const qreal ascent = inward ? QFontMetricsF(outline).ascent() : 0.0;
    for (const CRtItemTextPieLine &line : m_lines) {
        if (line.count <= 0)
            continue;
        // The line's arc as a polyline from where the text starts; text
        // read inwards has its base line an ascent further out.
        const double a = line.width / 2.0 + ascent, b = line.height / 2.0 + ascent;
        const double r = std::max(a, b);
        const double step = r > kPieFlatness ? 2 * std::acos(1 - kPieFlatness / r) : span;
        const int steps = std::clamp(int(std::ceil(span / std::max(step, 1e-3))), 1, 20000);
        std::vector<QPointF> poly;
        poly.reserve(size_t(steps) + 1);
        for (int i = 0; i <= steps; ++i) {
            const double th = theta0 + direction * span * i / steps;
            poly.emplace_back(a * std::cos(th), b * std::sin(th));
        }
        // Walk to the start offset.
        size_t seg = 0;
        double rest = line.start;
        QPointF p;
        bool found = false;
        for (; seg + 1 < poly.size(); ++seg) {
            const QPointF d = poly[seg + 1] - poly[seg];
            const double l = std::hypot(d.x(), d.y());
            if (rest <= l) {
                p = l > 0 ? poly[seg] + d * (rest / l) : poly[seg];
                found = true;
                break;
            }
            rest -= l;
        }
        if (!found)
            continue;
        for (int ci = line.first; ci < line.first + line.count; ++ci) {
            const double adv = widths[size_t(ci)];
            if (adv <= 0)
                continue;
            QPointF q;
            bool ok = false;
            const QPointF e = poly[seg + 1];
            if (std::hypot(e.x() - p.x(), e.y() - p.y()) > adv) {
                const QPointF d = e - p;
                q = p + d * (adv / std::hypot(d.x(), d.y()));
                ok = true;
            } else {
                for (size_t s = seg + 1; s + 1 < poly.size() && !ok; ++s) {
                    const QPointF s0 = poly[s], s1 = poly[s + 1];
                    const double d0 = std::hypot(s0.x() - p.x(), s0.y() - p.y()) - adv;
                    const double d1 = std::hypot(s1.x() - p.x(), s1.y() - p.y()) - adv;
                    if ((d0 < 0) == (d1 < 0))
                        continue;
                    // |s0 + u (s1 - s0) - p| = adv, the root nearest s0.
                    const QPointF dd = s1 - s0, f = s0 - p;
                    const double A = dd.x() * dd.x() + dd.y() * dd.y();
                    const double B = 2 * (f.x() * dd.x() + f.y() * dd.y());
                    const double C = f.x() * f.x() + f.y() * f.y() - adv * adv;
                    const double disc = std::max(0.0, B * B - 4 * A * C);
                    double u = 0;
                    if (A > 0) {
                        const double u1 = (-B - std::sqrt(disc)) / (2 * A), u2 = (-B + std::sqrt(disc)) / (2 * A);
                        u = u1 >= 0 && u1 <= 1 ? u1 : u2;
                    }
                    q = s0 + dd * std::clamp(u, 0.0, 1.0);
                    seg = s;
                    ok = true;
                }
            }
            if (!ok)
                break;
            // Outlines of a character are made once per layout.
            auto known = glyphs.find(m_laidOut[ci]);
            if (known == glyphs.end()) {
                QPainterPath made;
                made.addText(0, 0, outline, QString(m_laidOut[ci]));
                known = glyphs.insert(m_laidOut[ci], made);
            }
            const QPainterPath &glyph = known.value();
            const double c = (q.x() - p.x()) / adv, s = (q.y() - p.y()) / adv;
            const QTransform mirror(1, 0, 0, -1, 0, 0);
            const QTransform place(c, s, -s, c, p.x(), p.y());
            path->addPath((mirror * place).map(glyph));
            p = q;
        }
    }
    path->setFillRule(Qt::WindingFill);
    if (!path->isEmpty())
        m_glyphs = std::move(path);
}

void CRtItemTextPie::DrawShape(QPainter &painter) const
{
    painter.drawPath(PieShapePath(rect, toAngle, fromAngle));
}

bool CRtItemTextPie::Draw(QPainter &p, const QRect &clip)
{
    (void)clip;
    if (needsLayout)
        Layout();
    p.save();
    p.setTransform(PainterTransform() * p.transform());
    p.setPen(OutlinePen(display));
    p.setBrush(FillBrush(RtItemColour(fillColour), filled != 0));
    DrawShape(p);
    if (m_glyphs) {
        p.translate(rect.Width() * 0.5 + rect.left, -(rect.Height() * 0.5 + rect.bottom));
        p.scale(1, -1);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(*m_glyphs, RtItemColour(textColour));
    }
    p.restore();
    if (selected && !parent && display)
        DrawSelectionHandles(p);   // and the extra handles
    return true;
}

int CRtItemTextPie::HitTest(CRtHitInfo &hit, QPoint point)
{
    const QPoint q = DiagramToItem(point);
    if (PieOutside(rect, q, hit))
        return 0;
    if (selected && !parent) {
        const int tol = std::max(0, hit.lineTolerance);
        if (PieNear(q, ToPoint(), tol))
            return kLayerHitAdjust1;
        if (PieNear(q, FromPoint(), tol))
            return kLayerHitAdjust2;
        if (const int code = HitHandles(hit, point))
            return code;
    }
    return UtPointInEllipse(PieGeoRect(rect), q.x(), q.y()) && PointInSector(q, rect, toAngle, fromAngle)
               ? kLayerHitBody
               : 0;
}

std::vector<QPoint> CRtItemTextPie::TextBandCorners() const
{
    const int t = RtMulDiv(quality, margins[0], 1000), b = RtMulDiv(quality, margins[2], 1000);
    const RtRect outer{rect.left + t, rect.top - t, rect.right - t, rect.bottom + t};
    const QPoint c((rect.right - rect.left) / 2 + rect.left, (rect.top - rect.bottom) / 2 + rect.bottom);
    const RtRect inner{c.x() - b, c.y() + b, c.x() + b, c.y() - b};
    return {PieEllipsePoint(outer, fromAngle), PieEllipsePoint(outer, toAngle), PieEllipsePoint(inner, fromAngle),
            PieEllipsePoint(inner, toAngle)};
}

void CRtItemTextPie::DrawExtraHandles(QPainter &p, int screenDpi) const
{
    if (!parent) {
        DrawAdjustHandle(p, ItemToDevice(p, ToPoint()));
        DrawAdjustHandle(p, ItemToDevice(p, FromPoint()));
        return;
    }
    const int h = HandleSize(screenDpi) / 2;
    std::vector<QPoint> corners;
    for (const QPoint &c : TextBandCorners())
        corners.push_back(ItemToDevice(p, c));
    p.save();
    p.resetTransform();
    p.setClipping(false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 128, 128));
    for (const QPoint &d : corners)
        p.drawRect(QRect(d.x() - h, d.y() - h, 2 * h, 2 * h));
    p.restore();
}

RtRect CRtItemTextPie::GetRotatedBounds() const
{
    return PieRotatedBounds(rect, toAngle, fromAngle, rotation);
}

void CRtItemTextPie::AddToExtent(RtRect &extent) const
{
    extent = PieExtent(*this, rect, toAngle, fromAngle, extent);
}

void CRtItemTextPie::Scale(QPoint anchor, double fx, double fy, int anchorHandle)
{
    CRtLayerRect::Scale(anchor, fx, fy, anchorHandle);
    Changed();
}

void CRtItemTextPie::DragAdjustHandle(QPoint point, int code)
{
    if (code == 9)
        toAngle = PieDragAngle(rect, point);
    else if (code == 10)
        fromAngle = PieDragAngle(rect, point);
    else
        return;
    Changed();
}

// ---------------------------------------------------------------------------
// Records

void CRtItemTextPie::WriteToFile(QDataStream &out) const
{
    CRtLayerRect::WriteToFile(out);
    RtWriteCountedString(out, text.Text());
    RtWriteCountedString(out, relation);
    out << qint32(std::max(0, basePersonId));
    RtWriteLogFont(out, font);
    out << quint32(textColour) << qint32(alignment);
    for (int m : margins)
        out << qint32(m);
    out << qint32(toAngle) << qint32(fromAngle);
}

void CRtItemTextPie::ReadFromFile(QDataStream &in, int version)
{
    CRtLayerRect::ReadFromFile(in, version);
    const QString t = RtReadCountedString(in);
    relation = RtReadCountedString(in);
    basePersonId = std::max(0, RtItemRead<qint32>(in));
    font = RtReadLogFont(in);
    textColour = RtItemRead<quint32>(in);
    alignment = std::clamp<qint32>(RtItemRead<qint32>(in), 0, 3);
    for (int &m : margins)
        m = RtItemRead<qint32>(in);
    toAngle = RtItemRead<qint32>(in);
    fromAngle = RtItemRead<qint32>(in);
    text.SetText(t);
    Changed();
}

int CRtItemTextPie::GetMemorySize() const
{
    return 44 + 2 * int(text.Text().size() + relation.size() + UtFormatLogFont(font).size()) + 42;
}

void CRtItemTextPie::WriteToMemory(QByteArray &out) const
{
    CRtLayerRect::WriteToMemory(out);
    RtPutZString(out, text.Text());
    RtPutZString(out, relation);
    RtItemPut(out, std::max(0, basePersonId));
    RtPutZString(out, UtFormatLogFont(font));
    for (qint32 v : {qint32(textColour), qint32(alignment), qint32(margins[0]), qint32(margins[1]),
                     qint32(margins[2]), qint32(margins[3]), qint32(toAngle), qint32(fromAngle)})
        RtItemPut(out, v);
}

bool CRtItemTextPie::ReadFromMemory(RtMemReader &in)
{
    if (!CRtLayerRect::ReadFromMemory(in))
        return false;
    QString t, rel, fontText;
    qint32 id = 0;
    if (!RtReadZString(in, t) || !RtReadZString(in, rel) || !in.Int32(id) || !RtReadZString(in, fontText))
        return false;
    qint32 v[8];
    for (qint32 &x : v)
        if (!in.Int32(x))
            return false;
    LogFont f = font;
    if (!UtParseLogFont(fontText, f))
        return in.Fail(QStringLiteral("The copied fan-chart text has a damaged font."));
    text.SetText(t);
    relation = rel;
    basePersonId = id > 0 ? id : 0;
    font = f;
    textColour = quint32(v[0]);
    alignment = std::clamp(int(v[1]), 0, 3);
    std::copy(v + 2, v + 6, margins);
    toAngle = v[6];
    fromAngle = v[7];
    Changed();
    return true;
}

void CRtItemTextPie::CopyFrom(const CRtLayer &other)
{
    if (&other == this || other.Kind() != Kind())
        return;
    CRtLayerRect::CopyFrom(other);
    const auto &o = static_cast<const CRtItemTextPie &>(other);
    toAngle = o.toAngle;
    fromAngle = o.fromAngle;
    text = o.text;
    relation = o.relation;
    basePersonId = o.basePersonId;
    font = o.font;
    textColour = o.textColour;
    alignment = o.alignment;
    std::copy(o.margins, o.margins + 4, margins);
    Changed();
}

// ---------------------------------------------------------------------------
// The Format sheet

void CRtItemTextPie::ExchangeTextPage(CRtFmtTextValues &page, bool apply)
{
    if (apply) {
        if (!page.mixedText)
            text.SetText(page.text);
        if (!page.mixedFont)
            font = page.font;
        if (!page.mixedColour)
            textColour = page.colour;
        if (!page.mixedAlignment && page.alignment >= 0 && page.alignment <= 3)
            alignment = page.alignment;
        for (int k = 0; k < 4; ++k)
            if (!page.mixedMargin[k])
                margins[k] = page.margins[k];
        Changed();
        return;
    }
    // No word wrap along an arc; its glyphs are outlines, so only scalable
    // fonts are offered.
    page.hideWordWrap = true;
    page.scalableOnly = true;
    if (!page.filledIn) {
        page.text = text.Text();
        page.font = font;
        page.colour = textColour;
        page.alignment = alignment;
        std::copy(margins, margins + 4, page.margins);
        page.filledIn = true;
        return;
    }
    page.mixedText |= page.text != text.Text();
    page.mixedFont |= !RtSameFont(page.font, font);
    page.mixedColour |= page.colour != textColour;
    page.mixedAlignment |= page.alignment != alignment;
    for (int k = 0; k < 4; ++k)
        page.mixedMargin[k] |= page.margins[k] != margins[k];
}

void CRtItemTextPie::ExchangeLinePage(CRtFmtLineValues &page, bool apply)
{
    CRtLayerRect::ExchangeLinePage(page, apply);
    if (apply)
        Changed();
}
