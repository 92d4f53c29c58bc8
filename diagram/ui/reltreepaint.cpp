// The Diagram Window's painting and printing: the background in its modes,
// the layers back to front, page boundaries and page numbers, the selection,
// and one page of the page grid on a printer page.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreebuild.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreeslices.h"
#include "diagram/ui/reltreeitemcmds.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreedrag.h"
#include "diagram/ui/reltreecommands.h"

#include "diagram/engine/rtpens.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rttreebars.h"
#include "diagram/ui/treedraw.h"

#include <QApplication>

#include "media/isimage.h"
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

QColor RelTreeColour(const CTreeOpts &o, int index)
{
    return QColor::fromRgb(o.colours[size_t(index)].colour);
}

// Face of a font option's text ("160,0,...,Tahoma").
QString RelTreeFontFace(const QString &fontText)
{
    const QString text = fontText.isEmpty() ? QString::fromLatin1(CTreeOpts::DefaultFontText()) : fontText;
    const int comma = text.lastIndexOf(QLatin1Char(','));
    const QString face = comma >= 0 ? text.mid(comma + 1).trimmed() : QString();
    return face.isEmpty() ? QStringLiteral("Sans Serif") : face;
}

enum RelTreeColourIndex : int {
    kColMarked = 0, kColHidden = 1, kColNormalLines = 2, kColDottedLines = 3, kColButtons = 4,
    kColAncBackground = 5, kColDescBackground = 6, kColStripeOdd = 7, kColStripeEven = 8,
    kColBoundary = 9, kColSelection = 10, kColOneColour = 11
};

// The painter-frame turn of a diagram's orientation: what the layout frame
// draws at (x, -y) goes to the drawing frame's place for that point.
QTransform RelTreeLayoutTurn(int orientation)
{
    switch (orientation) {
    case 1: return QTransform(0, 1, 1, 0, 0, 0);
    case 2: return QTransform(0, 1, -1, 0, 0, 0);
    case 3: return QTransform(1, 0, 0, -1, 0, 0);
    default: return QTransform();
    }
}

// y-up logical rectangle to the painter frame.
QRectF RelTreeToPainter(double left, double top, double right, double bottom)
{
    return QRectF(left, -top, right - left, top - bottom);
}

} // namespace

// ---------------------------------------------------------------------------
// Paint

void CRelTreeView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    if (m_painter->m_printing) {
        m_painter->m_repaintAfterPrint = true;
        return;
    }
    if (m_inUpdate)
        return;
    if (m_building) {
        // A build serving events for its progress window: no diagram yet.
        painter.fillRect(event->rect(), palette().color(QPalette::Base));
        return;
    }
    if (m_geometry->m_scrollDirty)
        m_geometry->UpdateScrollRanges();
    // Qt's backing store already buffers the window: every paint draws the
    // background and the diagram into it (a big diagram in slices).
    if (!m_painter->PaintSliced(painter))
        m_painter->RenderScreen(painter, event->rect(), true);
    if (const QString hint = m_painter->EmptyHintText(); !hint.isEmpty()) {
        painter.save();
        painter.setPen(palette().color(QPalette::PlaceholderText));
        const QRect area = viewport()->rect().adjusted(24, 24, -24, -24);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, hint);
        painter.restore();
    }
    m_selection->PaintDragFeedback(painter);
    m_fullRepaint = false;
    // Drawing asks for the pictures of the boxes it shows.
    m_builder->ReleaseHeldPictures(true);
    m_builder->NotePicturesLoading();
}

QString CRelTreePainter::EmptyHintText() const
{
    if (!m_view.m_layers.empty() || m_view.m_building)
        return QString();
    return QStringLiteral("This Diagram Window is empty.\n\nTo draw a diagram here, click the Diagram Root button "
                          "on the tool bar and choose the person (or couple) to start from. A chart of the person "
                          "selected in another window opens from the View > Charts menu.");
}

void CRelTreePainter::RenderScreen(QPainter &painter, const QRect &deviceClip, bool drawBackground)
{
    if (m_view.Geometry().m_pageScreenW <= 0 || m_view.Geometry().m_pageScreenH <= 0)
        m_view.ComputePageMetrics();
    painter.save();
    m_view.Geometry().PrepareScreenPainter(painter);
    // The clip in the painter frame (y down, logical units), a little larger
    // so that lines at the edge are drawn whole.
    const QRectF clipF = painter.worldTransform().inverted().mapRect(QRectF(deviceClip)).adjusted(-4, -4, 4, 4);
    const QRect clip = clipF.toAlignedRect();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (drawBackground)
        DrawBackground(painter, clip, true);
    DrawDiagram(painter, clip, true);
    painter.restore();
}

void CRelTreePainter::DrawDiagram(QPainter &painter, const QRect &clip, bool screen)
{
    if (m_drawing)
        return;
    m_drawing = true;
    m_view.ItemCommands().AdoptItems();
    struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_drawing};
    try {
        m_view.m_scheme.PrepareFonts(m_view.m_logicalDpi);
        // Screen drawing uses the screen pens and marks the current box with
        // the focus frame; print and export use the device pens and no frame.
        // Selection handles and frames belong to the screen: printed pages,
        // the preview and exported pictures show the diagram only.
        if (m_view.m_boxes) {
            m_view.m_boxes->screenTarget = screen && !m_printing;
            m_view.m_boxes->suppressHandles = !m_view.m_boxes->screenTarget;
        }
        const CRtNode *focus = screen && !m_printing && m_view.m_boxes ? m_view.CurrentBox() : nullptr;
        // Paper is drawn whole, with the print options' dotted lines; the
        // screen's passes (sliced, see PaintSliced) find the flag clear.
        struct PaperGroups
        {
            std::vector<CRtTreeGroup *> groups;
            ~PaperGroups()
            {
                for (CRtTreeGroup *g : groups)
                    g->printing = false;
            }
        } paper;
        for (const auto &l : m_view.m_layers)
            if (l->Kind() == kLayerTreeGroup) {
                auto *group = static_cast<CRtTreeGroup *>(l.get());
                group->focusBox = focus;
                group->printing = m_printing;
                if (m_printing)
                    paper.groups.push_back(group);
            }
        // The layers, back to front; a layer that fails ends the pass.
        // Printed and exported items use the print pens and show no handles.
        const bool forScreen = screen && !m_printing;
        for (const auto &l : m_view.m_layers)
            l->display = forScreen;
        // So small that every box is a mark: the marks of all the trees go
        // into one picture, drawn once (a diagram of many trees).
        const bool overview = m_view.m_mainTree && m_view.m_mainTree->IsOverviewScale(painter.worldTransform());
        QImage marks = overview ? CRtTreeGroup::OverviewImage(painter) : QImage();
        for (auto it = m_view.m_layers.rbegin(); it != m_view.m_layers.rend(); ++it) {
            if (!marks.isNull() && (*it)->Kind() == kLayerTreeGroup) {
                static_cast<const CRtTreeGroup *>(it->get())->MarkOverview(marks, painter.worldTransform(), clip);
                continue;
            }
            if (!(*it)->Draw(painter, clip))
                break;
        }
        if (!marks.isNull()) {
            painter.save();
            painter.resetTransform();
            painter.drawImage(0, 0, marks);
            painter.restore();
        }
        // The handles of the selected items again, over the items above them.
        if (forScreen)
            for (auto it = m_view.m_layers.rbegin(); it != m_view.m_layers.rend(); ++it)
                if ((*it)->Kind() != kLayerTreeGroup && (*it)->IsSelected())
                    (*it)->DrawHandles(painter);
        if (m_view.m_mainTree && m_view.Builder().m_relColumns.IsShown())
            m_view.Builder().m_relColumns.Draw(painter, m_view.m_mainTree->orientation,
                              CRtRelColumns::LabelFont(m_view.m_opts.relTextFont, m_view.m_logicalDpi), m_view.m_opts.relTextCol, clip);
        // Marks too small to read carry no links between them.
        if (!overview)
            m_view.BoxCommands().DrawDuplicateLinks(painter, clip);
        if (screen && !m_printing && m_view.Drag().m_moveMode == 1)
            DrawBarMarkers(painter);
        if (screen && !m_printing)
            DrawSelection(painter);
        if (screen && m_view.Geometry().m_showPageBoundaries && m_pageLinesAllowed)
            DrawPageLines(painter, clip, true);
    } catch (...) {
    }
}

// In "Box && Bar" moving mode every bar that can be dragged carries a marker:
// the children's bar of a family (green), the bar of an ancestor couple
// and a tree's bar up to its parents (yellow), and a sibling sub-tree's bar
// with the line to it (white), each over the span its connectors cover.
void CRelTreePainter::DrawBarMarkers(QPainter &painter)
{
    struct Bar
    {
        int kind = 0, at = 0;
        const void *owner = nullptr;
        bool started = false;
        int from = 0, to = 0;
    };
    for (const auto &l : m_view.m_layers) {
        if (l->Kind() != kLayerTreeGroup)
            continue;
        const auto *group = static_cast<const CRtTreeGroup *>(l.get());
        std::vector<Bar> bars;
        for (const CRtLine &line : group->CollectLines()) {
            const int kind = line.kind == kLineChild ? 0 : line.kind == kLineParents ? 1 : -1;
            if (kind < 0)
                continue;
            // A tree's root row up to its parents: the tree's own bar, below.
            if (kind == 1 && (!line.from || line.from->GetBoxKind() != kBoxAncestor))
                continue;
            // The owner of the bar: the parents' box for children, the child for parents.
            const void *owner = kind == 0 ? static_cast<const void *>(line.to) : static_cast<const void *>(line.from);
            for (size_t i = 1; i < line.points.size(); ++i) {
                const QPoint a = line.points[i - 1], b = line.points[i];
                if (a.y() != b.y() || a.x() == b.x())
                    continue;
                auto it = std::find_if(bars.begin(), bars.end(), [&](const Bar &bar) {
                    return bar.kind == kind && bar.owner == owner && bar.at == a.y();
                });
                if (it == bars.end()) {
                    bars.push_back(Bar{kind, a.y(), owner});
                    it = bars.end() - 1;
                }
                CRelTreeBoxCommands::ExtendRange(a.x(), &it->started, &it->from, &it->to);
                CRelTreeBoxCommands::ExtendRange(b.x(), &it->started, &it->from, &it->to);
            }
        }
        // The bars of whole trees, over the span they are hit on.
        for (const RtTreeBar &b : RtTreeBars(*group))
            bars.push_back(Bar{b.code == kHitSubTreeBar ? 2 : 1, b.y, b.tree, true, b.x0, b.x1});
        const CTreeDraw draw(group->orientation.orientation);
        for (const Bar &bar : bars)
            if (!m_view.BoxCommands().DrawBarMarker(draw, painter, bar.from, bar.to, bar.at, bar.kind))
                return;
    }
}

void CRelTreePainter::DrawSelection(QPainter &painter)
{
    if (m_view.m_selBoxes.empty())
        return;
    painter.save();
    QPen pen(RelTreeColour(m_view.m_opts, kColSelection));
    if (m_view.m_opts.colours[kColSelection].transparent)
        pen.setColor(QApplication::palette().color(QPalette::Highlight));
    pen.setCosmetic(true);
    pen.setWidth(3);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The current box has the engine's focus frame; the others of a
    // multiple selection are outlined.
    for (const CRtNode *box : m_view.m_selBoxes)
        if (box->visible && !(m_view.m_boxes && box == m_view.m_selBoxes.front()))
            painter.drawRect(RtPainterRect(*box));
    painter.restore();
}

// ---------------------------------------------------------------------------
// Background

void CRelTreePainter::DrawBackground(QPainter &painter, const QRect &clip, bool screen)
{
    const int mode = m_view.m_opts.background;
    const bool white = mode == 3 && (m_view.m_opts.colours[kColOneColour].colour & 0xFFFFFF) == 0xFFFFFF;
    const bool confined = screen && !m_printing && ((m_view.Geometry().m_showPageBoundaries && m_pageLinesAllowed) || mode == 4);
    const RtRect g = m_view.Geometry().GetPageRect(-1);
    const QRect grid = PainterRect(g);
    QRect area = clip;
    if (confined)
        area = clip.intersected(grid);
    if (white)
        painter.fillRect(area, Qt::white);
    if (mode == 4) {
        DrawBackgroundPictures(painter, area);
    } else if (!area.isEmpty()) {
        bool stripes = false, alternate = false, split = false;
        if (mode == 0) {
            stripes = true;
        } else if (mode == 1) {
            stripes = alternate = true;
        } else if (mode == 2) {
            if (m_view.m_opts.contents == kKindBoth)
                split = true;
            else if (m_view.m_opts.contents == kKindAllRelatives)
                stripes = alternate = true;
        }
        QColor first, second;
        if (stripes) {
            first = RelTreeColour(m_view.m_opts, kColStripeOdd);
            second = RelTreeColour(m_view.m_opts, kColStripeEven);
        } else if (mode == 2) {
            first = RelTreeColour(m_view.m_opts, kColAncBackground);
            second = RelTreeColour(m_view.m_opts, kColDescBackground);
        } else {
            first = second = RelTreeColour(m_view.m_opts, kColOneColour);
        }
        if (!m_view.m_layers.empty() && m_view.m_mainTree) {
            if (stripes) {
                DrawGenerationStripes(painter, area, true, m_view.m_opts.boundaries != 2, m_view.m_opts.boundaries == 1);
            } else {
                if (split)
                    FillSplitBackground(painter, area, screen);
                else
                    painter.fillRect(area, m_view.m_opts.contents != kKindAncestors ? second : first);
                if (m_view.m_opts.boundaries != 2)
                    DrawGenerationStripes(painter, area, false, true, m_view.m_opts.boundaries == 1);
            }
        } else {
            painter.fillRect(area, first);
        }
    }
    if (confined) {
        // Outside the page grid: white, or light grey around a white grid.
        const QColor outside = white ? QApplication::palette().color(QPalette::Midlight) : QColor(Qt::white);
        const QRect r = clip;
        if (r.left() < grid.left())
            painter.fillRect(QRect(QPoint(r.left(), r.top()), QPoint(grid.left() - 1, r.bottom())), outside);
        if (r.right() > grid.right())
            painter.fillRect(QRect(QPoint(grid.right() + 1, r.top()), QPoint(r.right(), r.bottom())), outside);
        const int l = qMax(r.left(), grid.left()), rr = qMin(r.right(), grid.right());
        if (r.top() < grid.top())
            painter.fillRect(QRect(QPoint(l, r.top()), QPoint(rr, grid.top() - 1)), outside);
        if (r.bottom() > grid.bottom())
            painter.fillRect(QRect(QPoint(l, grid.bottom() + 1), QPoint(rr, r.bottom())), outside);
        if (m_view.Geometry().m_showPageBoundaries && m_pageLinesAllowed) {
            DrawPageLines(painter, clip, false);
            if (m_view.Geometry().m_showPageNumbers)
                DrawPageNumbers(painter);
        }
    }
}

void CRelTreePainter::DrawGenerationStripes(QPainter &painter, const QRect &drawnArea, bool fill, bool lines,
                                         bool changesOnly)
{
    Q_UNUSED(changesOnly);   // every row of the engine is one generation
    if (!m_view.m_mainTree)
        return;
    // The rows from the top (highest generation) down, with non-zero height.
    struct Row
    {
        int top, height, generation;
    };
    std::vector<Row> rows;
    const std::vector<CRtBand> &bands = m_view.m_mainTree->Bands();
    for (auto b = bands.rbegin(); b != bands.rend(); ++b)
        if (b->height > 0 || (b->generation == 0 && b->subKey == 0))
            rows.push_back(Row{b->top, b->height, b->generation});
    if (rows.empty())
        return;
    // Bands are rows of the layout frame: drawn through the group's turn.
    const QTransform turn = RelTreeLayoutTurn(m_view.m_mainTree->orientation.orientation);
    const QRect area = turn.inverted().mapRect(drawnArea);
    // Colour parity anchored at the root's row: n rows from it to the last.
    int n = 0;
    bool counting = false;
    for (const Row &r : rows) {
        counting = counting || r.generation == 0;
        n += counting;
    }
    const QColor odd = RelTreeColour(m_view.m_opts, kColStripeOdd);
    const QColor even = RelTreeColour(m_view.m_opts, kColStripeEven);
    const bool oddTransparent = m_view.m_opts.colours[kColStripeOdd].transparent;
    const bool evenTransparent = m_view.m_opts.colours[kColStripeEven].transparent;
    int pitch = m_view.m_opts.Dim(kDimStdBoxHeight) + m_view.m_opts.Dim(kDimAlignedBand) + m_view.m_opts.Dim(kDimUnalignedBand);
    if (pitch <= 0)
        pitch = qMax(1, rows.front().height);
    // Stripe edges, top to bottom (y up), with their colour parity.
    struct Stripe
    {
        int top, bottom;
        bool odd;
    };
    std::vector<Stripe> stripes;
    bool parity = n % 2 == 0;   // true: "(odd)"
    // Above the first row, going up until the area is covered.
    const int areaTop = -area.top(), areaBottom = -area.bottom();
    {
        int top = rows.front().top;
        bool p = !parity;
        std::vector<Stripe> above;
        while (top < areaTop) {
            above.push_back(Stripe{top + pitch, top, p});
            top += pitch;
            p = !p;
        }
        stripes.insert(stripes.end(), above.rbegin(), above.rend());
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const int top = rows[i].top;
        const int bottom = i + 1 < rows.size() ? rows[i + 1].top : rows[i].top - rows[i].height;
        stripes.push_back(Stripe{top, bottom, parity});
        parity = !parity;
    }
    {
        int top = stripes.back().bottom;
        while (top > areaBottom) {
            stripes.push_back(Stripe{top, top - pitch, parity});
            top -= pitch;
            parity = !parity;
        }
    }
    QPen pen(RelTreeColour(m_view.m_opts, kColBoundary));
    pen.setCosmetic(true);
    pen.setWidth(0);
    // The stripes in the layout frame through p's transform, top to bottom.
    const auto paint = [&](QPainter &p) {
        for (const Stripe &s : stripes) {
            if (s.bottom > areaTop || s.top < areaBottom)
                continue;
            const QRectF r = RelTreeToPainter(area.left(), s.top, area.right() + 1, s.bottom);
            if (fill && !(s.odd ? oddTransparent : evenTransparent))
                p.fillRect(r, s.odd ? odd : even);
            if (lines) {
                p.setPen(pen);
                p.drawLine(QPointF(area.left(), -s.top), QPointF(area.right() + 1, -s.top));
            }
        }
    };
    painter.save();
    painter.setWorldTransform(turn, true);
    // Stripes closer than two device pixels (a large diagram seen whole):
    // each one drawn across the window would cost the window's width, many
    // times over in every pixel row (6,000 antialiased lines for the
    // Everyone diagram of 100,000 people fitted to the window). They run the
    // same all along their length, so they are drawn once into a strip three
    // pixels across (from transparent, under the same transform and hints)
    // and its middle line is stretched over the window; the strip blended
    // over the background gives what the stripes drawn one by one give.
    const QTransform device = painter.combinedTransform();
    const bool upright = device.m12() == 0 && device.m21() == 0 && device.m22() != 0;
    const bool across = device.m11() == 0 && device.m22() == 0 && device.m12() != 0;
    const double devicePitch = pitch * (upright ? std::abs(device.m22()) : std::abs(device.m12()));
    QPaintDevice *target = painter.device();
    // (On a scaled screen the stripes are drawn one by one.)
    QRect strip;
    if (m_stripeStrips && (upright || across) && devicePitch < 2 && target && target->devicePixelRatio() == 1
        && painter.paintEngine()
        && painter.paintEngine()->type() == QPaintEngine::Raster) {
        strip = device.mapRect(QRectF(area)).toAlignedRect().intersected(QRect(0, 0, target->width(), target->height()));
        if (painter.hasClipping())
            strip = strip.intersected(device.mapRect(painter.clipBoundingRect()).toAlignedRect());
    }
    if (strip.width() > 0 && strip.height() > 0) {
        // The strip's middle line at the window's middle column (row).
        const int mid = upright ? strip.left() + strip.width() / 2 : strip.top() + strip.height() / 2;
        const QSize size = upright ? QSize(3, strip.height()) : QSize(strip.width(), 3);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHints(painter.renderHints());
            p.setWorldTransform(device * (upright ? QTransform::fromTranslate(1 - mid, -strip.top())
                                                  : QTransform::fromTranslate(-strip.left(), 1 - mid)));
            paint(p);
        }
        painter.resetTransform();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(strip, image, upright ? QRect(1, 0, 1, image.height()) : QRect(0, 1, image.width(), 1));
    } else {
        paint(painter);
    }
    painter.restore();
}

void CRelTreePainter::FillSplitBackground(QPainter &painter, const QRect &drawnArea, bool screen)
{
    const CRtBand *root = m_view.m_mainTree ? m_view.m_mainTree->Band(0) : nullptr;
    const int split = root ? root->top - root->alignedExtent / 2 : 0;
    const double y = -double(split);
    // The split runs across the layout frame: drawn through the group's turn,
    // so the ancestors' colour stays on the ancestors' side.
    const int orientation = m_view.m_mainTree ? m_view.m_mainTree->orientation.orientation : 0;
    const QTransform turn = RelTreeLayoutTurn(orientation);
    const QRect area = turn.inverted().mapRect(drawnArea);
    const QColor anc = RelTreeColour(m_view.m_opts, kColAncBackground);
    const QColor desc = RelTreeColour(m_view.m_opts, kColDescBackground);
    const QRectF a(area);
    painter.save();
    painter.setWorldTransform(turn, true);
    if (y > a.top())
        painter.fillRect(QRectF(a.left(), a.top(), a.width(), qMin(y, a.bottom()) - a.top()), anc);
    if (y < a.bottom())
        painter.fillRect(QRectF(a.left(), qMax(y, a.top()), a.width(), a.bottom() - qMax(y, a.top())), desc);
    const QTransform t = painter.worldTransform();
    painter.restore();
    // The groove along the split: a shadow line and a highlight line one
    // device pixel below it (beside it in a turned diagram).
    if (!screen || y < a.top() || y > a.bottom())
        return;
    const QPointF p1 = t.map(QPointF(a.left(), y));
    const QPointF p2 = t.map(QPointF(a.right(), y));
    const bool across = orientation != 1 && orientation != 2;
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPointF step = across ? QPointF(0, 1) : QPointF(1, 0);
    const QPointF q1 = across ? QPointF(p1.x(), qRound(p1.y())) : QPointF(qRound(p1.x()), p1.y());
    const QPointF q2 = across ? QPointF(p2.x(), qRound(p1.y())) : QPointF(qRound(p1.x()), p2.y());
    painter.setPen(QApplication::palette().color(QPalette::Dark));
    painter.drawLine(q1, q2);
    painter.setPen(QApplication::palette().color(QPalette::Light));
    painter.drawLine(q1 + step, q2 + step);
    painter.restore();
}

// ---------------------------------------------------------------------------
// Page lines and numbers

void CRelTreePainter::DrawPageLines(QPainter &painter, const QRect &clip, bool inner)
{
    QPoint tl;
    int rows = 0, cols = 0;
    m_view.Geometry().GetPageGrid(&tl, &rows, &cols);
    const int w = m_view.Geometry().m_pageLogW, h = m_view.Geometry().m_pageLogH;
    if (w <= 0 || h <= 0)
        return;
    const RtRect g = m_view.Geometry().GetPageRect(-1);
    const QRect grid = PainterRect(g);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (inner) {
        QPen dotted(Qt::black, 0, Qt::DotLine);
        dotted.setCosmetic(true);
        painter.setPen(dotted);
        for (int k = 1; k < cols; ++k)
            painter.drawLine(QPointF(g.left + k * w, -g.top), QPointF(g.left + k * w, -g.bottom));
        for (int k = 1; k < rows; ++k)
            painter.drawLine(QPointF(g.left, -(g.top - k * h)), QPointF(g.right, -(g.top - k * h)));
    } else {
        // The grid's lines continued outside it, dotted; its outline solid.
        QPen dotted(QColor(143, 143, 143), 0, Qt::DotLine);
        dotted.setCosmetic(true);
        painter.setPen(dotted);
        const QRect r = clip;
        const int firstX = g.left - ((g.left - r.left()) / w + 1) * w;
        for (int x = firstX; x <= r.right(); x += w) {
            if (x < g.left || x > g.right) {
                painter.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
            } else {
                painter.drawLine(QPointF(x, r.top()), QPointF(x, grid.top()));
                painter.drawLine(QPointF(x, grid.bottom() + 1), QPointF(x, r.bottom()));
            }
        }
        // Horizontal lines in the painter frame (y down): -top, step h.
        const int gTop = -g.top;
        const int firstY = gTop - ((gTop - r.top()) / h + 1) * h;
        for (int y = firstY; y <= r.bottom(); y += h) {
            if (y < gTop || y > -g.bottom) {
                painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
            } else {
                painter.drawLine(QPointF(r.left(), y), QPointF(grid.left(), y));
                painter.drawLine(QPointF(grid.right() + 1, y), QPointF(r.right(), y));
            }
        }
        QPen solid(Qt::black, 0);
        solid.setCosmetic(true);
        painter.setPen(solid);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(g.left, -g.top, g.right - g.left, g.top - g.bottom));
    }
    painter.restore();
}

void CRelTreePainter::DrawPageNumbers(QPainter &painter)
{
    QPoint tl;
    int rows = 0, cols = 0;
    m_view.Geometry().GetPageGrid(&tl, &rows, &cols);
    painter.save();
    QFont font(RelTreeFontFace(m_view.m_opts.boxFont));
    font.setPixelSize(80);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int k = 0; k < rows * cols; ++k) {
        const RtRect p = m_view.Geometry().GetPageRect(k);
        painter.drawText(QRectF(p.left + 2, -(p.top - 2), p.Width(), p.Height()), Qt::AlignLeft | Qt::AlignTop,
                         QString::number(k + 1));
    }
    painter.restore();
}

// ---------------------------------------------------------------------------
// Printing

void CRelTreeView::PrintGridPage(QPainter &painter, const QRect &area, int page, int deviceDpiX, int deviceDpiY)
{
    if (m_geometry->m_pageLogW <= 0 || m_geometry->m_pageLogH <= 0)
        ComputePageMetrics();
    // The device's page: its printable area as given, the sheet's edges as
    // the stored printer page has them when it is the same page.
    RtPrinterPage device;
    device.dpiX = deviceDpiX > 0 ? deviceDpiX : m_geometry->m_printerPage.dpiX;
    device.dpiY = deviceDpiY > 0 ? deviceDpiY : m_geometry->m_printerPage.dpiY;
    device.horzRes = area.width();
    device.vertRes = area.height();
    device.physW = area.width();
    device.physH = area.height();
    if (RtMulDiv(m_geometry->m_printerPage.horzRes, device.dpiX, m_geometry->m_printerPage.dpiX) == area.width()
        && RtMulDiv(m_geometry->m_printerPage.vertRes, device.dpiY, m_geometry->m_printerPage.dpiY) == area.height()) {
        device.physW = RtMulDiv(m_geometry->m_printerPage.physW, device.dpiX, m_geometry->m_printerPage.dpiX);
        device.physH = RtMulDiv(m_geometry->m_printerPage.physH, device.dpiY, m_geometry->m_printerPage.dpiY);
        device.offX = RtMulDiv(m_geometry->m_printerPage.offX, device.dpiX, m_geometry->m_printerPage.dpiX);
        device.offY = RtMulDiv(m_geometry->m_printerPage.offY, device.dpiY, m_geometry->m_printerPage.dpiY);
    }
    const RtPrintableArea p = m_geometry->GetPrintableArea(device, true);
    if (p.width <= 0 || p.height <= 0)
        return;
    const bool wasPrinting = m_painter->m_printing;
    m_painter->m_printing = true;
    struct Restore
    {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_painter->m_printing, wasPrinting};
    painter.save();
    painter.setClipRect(QRect(area.left() + p.x, area.top() + p.y, p.width, p.height), Qt::IntersectClip);
    // One grid page fills the printable area, its centre at the area's centre.
    painter.translate(area.left() + p.x + p.width / 2.0, area.top() + p.y + p.height / 2.0);
    painter.scale(double(p.width) / m_geometry->m_pageLogW, double(p.height) / m_geometry->m_pageLogH);
    RtRect pageRect = m_geometry->GetPageRect(page);
    if (page >= 0 && pageRect.Width() > 0) {
        const double cx = pageRect.left + m_geometry->m_pageLogW / 2.0;
        const double cy = pageRect.top - m_geometry->m_pageLogH / 2.0;
        painter.translate(-cx, cy);
    } else {
        pageRect = m_geometry->GetPageRect(-1);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Expansion buttons stay off paper when the print options say so.
    const int buttons = m_opts.showExpansionButtons;
    struct RestoreButtons
    {
        int &flag;
        int value;
        ~RestoreButtons() { flag = value; }
    } restoreButtons{m_opts.showExpansionButtons, buttons};
    if (m_opts.neverPrintExpansionButtons)
        m_opts.showExpansionButtons = 0;
    const QRect clip = m_painter->PainterRect(pageRect).adjusted(-2, -2, 2, 2);
    // "Print black & white": the boxes' text and lines black, no fills.
    const bool wasBlackWhite = m_boxes && m_boxes->blackAndWhite;
    if (m_boxes)
        m_boxes->blackAndWhite = m_opts.printBlackWhite != 0;
    struct RestoreBlackWhite
    {
        CRtPersonBoxes *boxes;
        bool value;
        ~RestoreBlackWhite()
        {
            if (boxes)
                boxes->blackAndWhite = value;
        }
    } restoreBlackWhite{m_boxes.get(), wasBlackWhite};
    if (m_opts.printBackground)
        m_painter->DrawBackground(painter, clip, false);
    m_painter->DrawDiagram(painter, clip, false);
    painter.restore();
}

// ---------------------------------------------------------------------------
// Background pictures

void CRelTreePainter::OnBackgroundChanged()
{
    m_background = QImage();
    m_backgroundTried = false;
    ForgetScaledBackgrounds();
}

namespace {
// A scaled copy is kept only up to this many pixels (32 MB); bigger ones
// (a page stretched at a high zoom) are drawn from the picture each time.
constexpr qint64 kMaxScaledBackgroundPixels = 8 * 1024 * 1024;
// Copies kept at once: the screen's and a print preview's, say.
constexpr size_t kMaxScaledBackgrounds = 3;
}   // namespace

const QImage &CRelTreePainter::ScaledBackground(const QSize &pixels)
{
    for (size_t i = 0; i < m_scaledBackgrounds.size(); ++i) {
        if (m_scaledBackgrounds[i].pixels == pixels) {
            // The newest last, so that the oldest goes first.
            if (i + 1 < m_scaledBackgrounds.size())
                std::rotate(m_scaledBackgrounds.begin() + std::ptrdiff_t(i),
                            m_scaledBackgrounds.begin() + std::ptrdiff_t(i) + 1, m_scaledBackgrounds.end());
            return m_scaledBackgrounds.back().image;
        }
    }
    if (m_scaledBackgrounds.size() >= kMaxScaledBackgrounds)
        m_scaledBackgrounds.erase(m_scaledBackgrounds.begin());
    ++m_backgroundScalings;
    m_scaledBackgrounds.push_back(
        {pixels, m_background.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
    return m_scaledBackgrounds.back().image;
}

bool CRelTreePainter::DrawScaledBackground(QPainter &painter, const QRectF &target, const QRectF *visible)
{
    // Only a bitmap painter takes a copy: a printer or PDF is given the
    // picture itself, to scale as finely as the paper allows.
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || m_background.isNull())
        return false;
    const QTransform world = painter.worldTransform();
    if (world.type() > QTransform::TxScale)
        return false;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // Device pixels from here on.
    const QTransform toPixels = world * QTransform::fromScale(dpr, dpr);
    const QRectF pixelTarget = toPixels.mapRect(target);
    const QSize pixels(qRound(pixelTarget.width()), qRound(pixelTarget.height()));
    if (pixels.width() < 1 || pixels.height() < 1 ||
        qint64(pixels.width()) * pixels.height() > kMaxScaledBackgroundPixels)
        return false;
    const QImage &copy = ScaledBackground(pixels);
    if (copy.isNull())
        return false;
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    const QPoint origin(qRound(pixelTarget.left()), qRound(pixelTarget.top()));
    if (!visible) {
        painter.drawImage(origin, copy);
    } else {
        // Tiles of whole pixels from the target's corner on, so that they
        // meet without seams.
        const QRectF area = toPixels.mapRect(*visible);
        const int w = copy.width(), h = copy.height();
        const int firstCol = int(std::floor((area.left() - origin.x()) / w));
        const int firstRow = int(std::floor((area.top() - origin.y()) / h));
        for (qint64 y = origin.y() + qint64(firstRow) * h; y < area.bottom(); y += h)
            for (qint64 x = origin.x() + qint64(firstCol) * w; x < area.right(); x += w)
                painter.drawImage(QPoint(int(x), int(y)), copy);
    }
    painter.restore();
    return true;
}

const QImage &CRelTreePainter::BackgroundPicture()
{
    if (m_backgroundTried)
        return m_background;
    m_backgroundTried = true;
    m_background = QImage();
    const int fade = m_view.m_opts.bkgPicTransparency;
    if (m_view.m_opts.bkgPicPath.isEmpty() || fade >= 100)
        return m_background;
    // Any kind the program reads; the kind comes from the file's contents,
    // else from its extension.
    CISImageEx loaded;
    if (loaded.LoadFile(m_view.m_opts.bkgPicPath) != CISImageEx::kOk || loaded.IsEmpty())
        return m_background;
    QImage picture = loaded.ToQImage();
    picture.setDotsPerMeterX(loaded.readXRes > 0 ? qRound(loaded.readXRes / 0.0254) : picture.dotsPerMeterX());
    picture.setDotsPerMeterY(loaded.readYRes > 0 ? qRound(loaded.readYRes / 0.0254) : picture.dotsPerMeterY());
    QImage faded(picture.size(), QImage::Format_RGB32);
    faded.fill(Qt::white);
    {
        QPainter p(&faded);
        p.setOpacity(fade > 0 ? 1.0 - fade / 100.0 : 1.0);
        p.drawImage(0, 0, picture);
    }
    faded.setDotsPerMeterX(picture.dotsPerMeterX());
    faded.setDotsPerMeterY(picture.dotsPerMeterY());
    m_background = faded;
    return m_background;
}

void CRelTreePainter::DrawBackgroundPictures(QPainter &painter, const QRect &area)
{
    const QImage &picture = BackgroundPicture();
    if (picture.isNull()) {
        painter.fillRect(area, QApplication::palette().color(QPalette::Base));
        return;
    }
    // The natural size: the picture's resolution, at least 300 dots per
    // inch, in logical units at the diagram's scale.
    const double dpiX = qMax(300.0, picture.dotsPerMeterX() * 0.0254);
    const double dpiY = picture.dotsPerMeterX() * 0.0254 < 300 ? 300.0 : qMax(300.0, picture.dotsPerMeterY() * 0.0254);
    const double scale = m_view.m_opts.scaling > 0 ? 10000.0 / m_view.m_opts.scaling : 1.0;
    const QSizeF natural(picture.width() / dpiX * m_view.m_logicalDpi * scale, picture.height() / dpiY * m_view.m_logicalDpi * scale);
    QPoint tl;
    int rows = 0, cols = 0;
    m_view.Geometry().GetPageGrid(&tl, &rows, &cols);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int k = 0; k < rows * cols; ++k) {
        const QRect page = PainterRect(m_view.Geometry().GetPageRect(k));
        if (page.top() > area.bottom())
            break;
        if (m_view.m_opts.bkgPicLayout == 2 || page.intersects(area))
            DrawBackgroundPictureOnPage(painter, page, natural, area);
    }
    painter.restore();
}

void CRelTreePainter::DrawBackgroundPictureOnPage(QPainter &painter, const QRect &page, const QSizeF &natural,
                                               const QRect &area)
{
    const QImage &picture = m_background;
    painter.save();
    painter.setClipRect(page, Qt::IntersectClip);
    switch (m_view.m_opts.bkgPicLayout) {
    case 1:   // Stretch
        if (!DrawScaledBackground(painter, QRectF(page), nullptr))
            painter.drawImage(QRectF(page), picture);
        break;
    case 2: {   // Tile: from the grid's corner, so that the tiles run on from page to page
        if (natural.width() < 1 || natural.height() < 1)
            break;
        const QRect grid = PainterRect(m_view.Geometry().GetPageRect(-1));
        const QRect visible = page.intersected(area);
        const QRectF visibleF(visible);
        if (visible.isEmpty() || DrawScaledBackground(painter, QRectF(QPointF(grid.topLeft()), natural), &visibleF))
            break;
        const int firstCol = int(std::floor((visible.left() - grid.left()) / natural.width()));
        const int firstRow = int(std::floor((visible.top() - grid.top()) / natural.height()));
        for (double y = grid.top() + firstRow * natural.height(); y < visible.bottom() + 1; y += natural.height())
            for (double x = grid.left() + firstCol * natural.width(); x < visible.right() + 1; x += natural.width())
                painter.drawImage(QRectF(QPointF(x, y), natural), picture);
        break;
    }
    case 3: {   // Zoom: covers the page, aspect kept, centred
        const double f = qMax(page.width() / double(picture.width()), page.height() / double(picture.height()));
        const QSizeF size(picture.width() * f, picture.height() * f);
        const QRectF target(QPointF(page.center()) - QPointF(size.width() / 2, size.height() / 2), size);
        if (!DrawScaledBackground(painter, target, nullptr))
            painter.drawImage(target, picture);
        break;
    }
    default: {   // Centre: natural size on a white page
        painter.fillRect(page, Qt::white);
        const QRectF target(QPointF(page.center()) - QPointF(natural.width() / 2, natural.height() / 2), natural);
        if (!DrawScaledBackground(painter, target, nullptr))
            painter.drawImage(target, picture);
        break;
    }
    }
    painter.restore();
}

CRelTreePainter::CRelTreePainter(CRelTreeView &view) : m_view(view) {}

CRelTreePainter::~CRelTreePainter() = default;
