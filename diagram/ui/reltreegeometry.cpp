// The Diagram Window's view geometry: page metrics from the printer page,
// the page grid, the screen mapping with its zoom and scroll position, the
// wheel, centring on the root and viewing the whole diagram.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreebuild.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreegeometry.h"

#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rttree.h"

#include <QPageSize>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

int RtMulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const long long n = (long long)a * b;
    const long long half = std::llabs(c) / 2;
    long long q = (n >= 0) == (c > 0) ? (std::llabs(n) + half) / std::llabs(c) : -((std::llabs(n) + half) / std::llabs(c));
    if (q > INT_MAX)
        q = INT_MAX;
    if (q < INT_MIN)
        q = INT_MIN;
    return int(q);
}

RtPrinterPage RtPrinterPage::FromLayout(const QPageLayout &layout, int dpi)
{
    RtPrinterPage page;
    page.dpiX = page.dpiY = dpi;
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    page.physW = full.width();
    page.physH = full.height();
    page.horzRes = paint.width();
    page.vertRes = paint.height();
    page.offX = paint.left();
    page.offY = paint.top();
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    page.mmW = qRound(mm.width());
    page.mmH = qRound(mm.height());
    return page;
}

namespace {

// One axis of the printable area: the margins past the printer's own edges,
// reduced so that at least an inch remains. Returns the extra on the leading side.
int RelTreeMarginAxis(int res, int phys, int off, int dpi, int marginLead, int marginTrail, int *size)
{
    int extraLead = qMax(0, RtMulDiv(marginLead, dpi, 1000) - off);
    int extraTrail = qMax(0, RtMulDiv(marginTrail, dpi, 1000) - (phys - res - off));
    if (extraLead > 0 || extraTrail > 0) {
        if (res - extraLead - extraTrail < dpi) {
            const int need = (dpi + extraTrail + extraLead - res) / 2;
            extraLead -= need;
            extraTrail -= need;
            if (extraLead < 0) {
                extraTrail += extraLead;
                extraLead = 0;
            }
            if (extraTrail < 0) {
                extraLead += extraTrail;
                extraTrail = 0;
            }
            extraLead = qMax(0, extraLead);
            extraTrail = qMax(0, extraTrail);
        }
    }
    *size = res - extraLead - extraTrail;
    return extraLead;
}

} // namespace

RtPrintableArea CRelTreeGeometry::GetPrintableArea(const RtPrinterPage &page, bool applyMargins) const
{
    RtPrintableArea a;
    a.width = page.horzRes;
    a.height = page.vertRes;
    if (!applyMargins)
        return a;
    a.x = RelTreeMarginAxis(page.horzRes, page.physW, page.offX, page.dpiX, m_view.m_opts.marginLeft, m_view.m_opts.marginRight,
                            &a.width);
    a.y = RelTreeMarginAxis(page.vertRes, page.physH, page.offY, page.dpiY, m_view.m_opts.marginTop, m_view.m_opts.marginBottom,
                            &a.height);
    return a;
}

void CRelTreeView::SetPrinterPage(const RtPrinterPage &page)
{
    m_geometry->m_printerPage = page;
    ComputePageMetrics();
    m_geometry->m_scrollDirty = true;
    viewport()->update();
}

void CRelTreeView::ComputePageMetrics()
{
    if (!m_geometry->m_printerPage.IsValid()) {
        // Without a printer page: an A4 sheet in the orientation the options
        // ask for, as a PDF file of the diagram would have.
        const QPageLayout layout(QPageSize(QPageSize::A4),
                                 m_opts.printLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                 QMarginsF());
        m_geometry->m_printerPage = RtPrinterPage::FromLayout(layout, 300);
    }
    const RtPrinterPage &p = m_geometry->m_printerPage;
    m_geometry->m_printable = m_geometry->GetPrintableArea(p, true);
    m_geometry->m_printerDpiY = p.dpiY;
    m_geometry->m_pageMmW = p.mmW;
    m_geometry->m_pageMmH = p.mmH;
    const int screenX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const int screenY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    m_geometry->m_pageScreenW = RtMulDiv(m_geometry->m_printable.width, screenX, p.dpiX);
    m_geometry->m_pageScreenH = RtMulDiv(m_geometry->m_printable.height, screenY, p.dpiY);
    m_geometry->m_pageLogW0 = m_geometry->m_pageLogW = RtMulDiv(m_logicalDpi, m_geometry->m_printable.width, p.dpiX);
    m_geometry->m_pageLogH0 = m_geometry->m_pageLogH = RtMulDiv(m_logicalDpi, m_geometry->m_printable.height, p.dpiY);
    if (m_opts.scaling < 1)
        m_opts.scaling = 10000;
    if (m_opts.scaling != 10000) {
        m_geometry->m_pageLogW = RtMulDiv(m_geometry->m_pageLogW0, 10000, m_opts.scaling);
        m_geometry->m_pageLogH = RtMulDiv(m_geometry->m_pageLogH0, 10000, m_opts.scaling);
    }
}

void CRelTreeView::UpdatePageMetrics()
{
    if (m_logicalDpi <= 0)
        m_logicalDpi = 300;
    ComputePageMetrics();
}

// ---------------------------------------------------------------------------
// Extent and page grid

RtRect CRelTreeGeometry::GetDiagramExtent(bool withDrawnItems, bool ignoreButtonRoom) const
{
    RtRect e;
    bool any = false;
    for (const auto &l : m_view.m_layers) {
        if (l->Kind() != kLayerTreeGroup && !withDrawnItems)
            continue;
        const RtRect r = l->GetRect();
        if (r.Width() <= 0 && r.Height() <= 0)
            continue;
        if (!any) {
            e = r;
            any = true;
        } else {
            e.left = qMin(e.left, r.left);
            e.right = qMax(e.right, r.right);
            e.top = qMax(e.top, r.top);
            e.bottom = qMin(e.bottom, r.bottom);
        }
    }
    if (any && m_view.m_mainTree)
        m_view.Builder().m_relColumns.AddToExtent(e, m_view.m_mainTree->orientation);
    if (any && m_view.m_opts.showExpansionButtons && !ignoreButtonRoom) {
        // Room below the youngest and above the oldest generation, on the
        // sides the orientation turns them to.
        const int d = qMax(m_view.m_opts.Dim(kDimAlignedButton), m_view.m_opts.Dim(kDimUnalignedButton));
        const int below = m_view.m_opts.contents != kKindAncestors ? d : 0;
        const int above = m_view.m_opts.contents != kKindDescendants ? d : 0;
        switch (m_view.m_mainTree ? m_view.m_mainTree->orientation.orientation : 0) {
        case 1: e.right += below; e.left -= above; break;
        case 2: e.left -= below; e.right += above; break;
        case 3: e.top += below; e.bottom -= above; break;
        default: e.bottom -= below; e.top += above; break;
        }
    }
    return e;
}

namespace {

// a mod m in 0..m-1.
int RelTreeFloorMod(long long a, int m)
{
    long long r = a % m;
    if (r < 0)
        r += m;
    return int(r);
}

} // namespace

void CRelTreeGeometry::GetPageGrid(QPoint *topLeft, int *rows, int *columns) const
{
    const int w = m_pageLogW > 0 ? m_pageLogW : 1;
    const int h = m_pageLogH > 0 ? m_pageLogH : 1;
    int x0 = m_view.m_opts.pageXOrigin;
    if (x0 < 0 || x0 >= w) {
        const int m = std::abs(x0) % w;
        x0 = x0 < 0 ? (m ? w - m : 0) : m;
    }
    int y0 = m_view.m_opts.pageYOrigin;
    if (y0 < 0 || y0 >= h) {
        const int m = std::abs(y0) % h;
        y0 = y0 < 0 ? (m ? h - m : 0) : m;
    }
    const RtRect e = GetDiagramExtent(true, m_view.m_opts.neverPrintExpansionButtons != 0);
    // The largest grid line not right of the extent's left; y0 >= top > y0 - h.
    x0 = e.left - RelTreeFloorMod((long long)e.left - x0, w);
    y0 = e.top + RelTreeFloorMod((long long)y0 - e.top, h);
    const int r = int(((long long)y0 - e.bottom + h - 1) / h);
    const int c = int(((long long)e.right - x0 + w - 1) / w);
    if (topLeft)
        *topLeft = QPoint(x0, y0);
    if (rows)
        *rows = qMax(1, r);
    if (columns)
        *columns = qMax(1, c);
}

RtRect CRelTreeGeometry::GetPageRect(int page) const
{
    QPoint tl;
    int rows = 0, cols = 0;
    GetPageGrid(&tl, &rows, &cols);
    RtRect r;
    if (rows <= 0 || cols <= 0 || page >= rows * cols || page < -1)
        return r;
    if (page == -1) {
        r.left = tl.x();
        r.top = tl.y();
        r.right = tl.x() + cols * m_pageLogW;
        r.bottom = tl.y() - rows * m_pageLogH;
        return r;
    }
    r.left = tl.x() + (page % cols) * m_pageLogW;
    r.top = tl.y() - (page / cols) * m_pageLogH;
    r.right = r.left + m_pageLogW;
    r.bottom = r.top - m_pageLogH;
    return r;
}

int CRelTreeView::PageCount() const
{
    int rows = 0, cols = 0;
    m_geometry->GetPageGrid(nullptr, &rows, &cols);
    return rows * cols;
}

void CRelTreeGeometry::CentrePageGrid()
{
    if (m_pageLogW <= 0 || m_pageLogH <= 0)
        m_view.ComputePageMetrics();
    const int w = m_pageLogW, h = m_pageLogH;
    if (w <= 0 || h <= 0)
        return;
    const RtRect e = GetDiagramExtent(true, true);
    m_view.m_opts.pageXOrigin = e.left - (w - e.Width() % w) / 2;
    const int s = (h - e.Height() % h) / 2;
    m_view.m_opts.pageYOrigin = m_view.m_opts.contents != kKindAncestors ? e.top + s : e.bottom - s;
}

// ---------------------------------------------------------------------------
// Screen mapping

QSize CRelTreeView::ClientSize() const
{
    return viewport()->size();
}

void CRelTreeGeometry::GetWindowExtents(int *x, int *y) const
{
    const int w = m_pageLogW, h = m_pageLogH;
    if (m_zoom < 0 && w > 0) {
        *x = qMax(1, w + m_zoom);
        *y = -qMax(1, RtMulDiv(h, *x, w));
    } else {
        *x = w;
        *y = -h;
    }
}

void CRelTreeGeometry::GetViewportExtents(int *x, int *y) const
{
    const int w = m_pageLogW, h = m_pageLogH;
    if (m_zoom <= 0 || w <= 0) {
        *x = m_pageScreenW;
        *y = m_pageScreenH;
    } else {
        *x = qMax(1, RtMulDiv(m_pageScreenW, w, w + m_zoom));
        *y = qMax(1, RtMulDiv(h, *x, w));
    }
}

QPointF CRelTreeView::LogicalToClient(QPointF logical) const
{
    int wx, wy, vx, vy;
    m_geometry->GetWindowExtents(&wx, &wy);
    m_geometry->GetViewportExtents(&vx, &vy);
    const QSize c = ClientSize();
    if (wx == 0 || wy == 0)
        return QPointF(c.width() / 2 - m_geometry->m_scrollX, c.height() / 2 - m_geometry->m_scrollY);
    return QPointF(c.width() / 2 - m_geometry->m_scrollX + logical.x() * vx / wx,
                   c.height() / 2 - m_geometry->m_scrollY + logical.y() * vy / wy);
}

QPointF CRelTreeView::ClientToLogical(QPointF client) const
{
    int wx, wy, vx, vy;
    m_geometry->GetWindowExtents(&wx, &wy);
    m_geometry->GetViewportExtents(&vx, &vy);
    const QSize c = ClientSize();
    if (vx == 0 || vy == 0)
        return QPointF();
    return QPointF((client.x() - c.width() / 2 + m_geometry->m_scrollX) * wx / vx,
                   (client.y() - c.height() / 2 + m_geometry->m_scrollY) * wy / vy);
}

void CRelTreeGeometry::PrepareScreenPainter(QPainter &painter) const
{
    int wx, wy, vx, vy;
    GetWindowExtents(&wx, &wy);
    GetViewportExtents(&vx, &vy);
    const QSize c = m_view.ClientSize();
    painter.translate(c.width() / 2 - m_scrollX, c.height() / 2 - m_scrollY);
    if (wx != 0 && wy != 0)
        painter.scale(double(vx) / wx, double(vy) / -wy);
}

void CRelTreeGeometry::PrepareUnzoomedScreenDC(QPainter &painter)
{
    // The screen mapping at 100% without page boundaries, for laying out
    // text as the screen would show it at its printed size.
    if (m_pageScreenW == 0 || m_pageScreenH == 0)
        m_view.ComputePageMetrics();
    const int zoom = m_zoom;
    const bool boundaries = m_showPageBoundaries;
    m_zoom = 0;
    m_showPageBoundaries = false;
    try {
        PrepareScreenPainter(painter);
    } catch (...) {
    }
    m_zoom = zoom;
    m_showPageBoundaries = boundaries;
}

// ---------------------------------------------------------------------------
// Zoom

int CRelTreeView::GetMinZoom() const
{
    if (m_geometry->m_pageLogW <= 0)
        return 0;
    return -qMax(1, m_geometry->m_pageLogW * 9 / 10);
}

void CRelTreeView::SetZoomValue(int value)
{
    const int zoom = qMax(value, GetMinZoom());
    if (zoom != m_geometry->m_zoom)
        m_painter->ForgetScaledBackgrounds();
    m_geometry->m_zoom = zoom;
}

int CRelTreeView::GetZoomPercent() const
{
    if (m_geometry->m_zoom == 0)
        return 10000;
    int wx, wy, vx, vy;
    m_geometry->GetWindowExtents(&wx, &wy);
    m_geometry->GetViewportExtents(&vx, &vy);
    if (m_geometry->m_zoom < 0)
        return RtMulDiv(m_geometry->m_pageLogW, 10000, wx);
    return RtMulDiv(vx, 10000, m_geometry->m_pageScreenW);
}

void CRelTreeGeometry::SetZoomPercent(int percent, bool redrawNow)
{
    if (percent <= 0)
        return;
    const int value = percent == 10000 ? 0 : qMax(1, RtMulDiv(m_pageLogW, 10000, percent)) - m_pageLogW;
    ZoomBy(value, true, redrawNow);
}

void CRelTreeGeometry::ZoomBy(int amount, bool absolute, bool redrawNow)
{
    if (m_pageScreenW <= 0 || m_pageScreenH <= 0)
        m_view.ComputePageMetrics();
    int target = amount;
    if (!absolute) {
        const int step = qMax(m_zoom / 12, m_minZoomStep);
        target = m_zoom + amount * step;
        if ((m_zoom < 0 && target > 0) || (m_zoom > 0 && target < 0))
            target = 0;
    }
    target = qMax(target, m_view.GetMinZoom());
    if (target != m_zoom) {
        const QSize c = m_view.ClientSize();
        const QPointF centre = m_view.ClientToLogical(QPointF(c.width() / 2, c.height() / 2));
        m_zoom = target;
        m_view.Painter().ForgetScaledBackgrounds();
        m_view.ScrollPointTo(qRound(centre.x()), qRound(centre.y()), c.width() / 2, c.height() / 2, false);
        emit m_view.zoomChanged(m_view.GetZoomPercent());
    }
    m_scrollDirty = true;
    if (redrawNow) {
        m_view.viewport()->repaint();
    } else {
        m_view.viewport()->update();
    }
}

void CRelTreeView::ScrollPointTo(int x, int y, int cx, int cy, bool invalidate, int axes)
{
    int wx, wy, vx, vy;
    m_geometry->GetWindowExtents(&wx, &wy);
    m_geometry->GetViewportExtents(&vx, &vy);
    if (wx == 0 || wy == 0)
        return;
    const QSize c = ClientSize();
    const int dx = int((long long)x * vx / wx);
    const int dy = int((long long)y * vy / wy);
    if (axes == 1 || axes == 3)
        m_geometry->m_scrollX = dx + c.width() / 2 - cx;
    if (axes == 1 || axes == 2)
        m_geometry->m_scrollY = dy + c.height() / 2 - cy;
    m_geometry->m_scrollDirty = true;
    if (invalidate)
        viewport()->update();
}

void CRelTreeGeometry::ZoomToRect(const RtRect &rect)
{
    if (m_pageScreenW <= 0 || m_pageLogW <= 0)
        m_view.ComputePageMetrics();
    const QSize c = m_view.ClientSize();
    if (rect.Width() <= 0 || rect.Height() <= 0 || c.width() <= 0 || c.height() <= 0 || m_pageLogW <= 0
        || m_pageLogH <= 0)
        return;
    // Screen pixels per logical unit at 100%, per axis.
    const double fx = double(m_pageScreenW) / m_pageLogW;
    const double fy = double(m_pageScreenH) / m_pageLogH;
    const double px = c.width() / (rect.Width() * fx);
    const double py = c.height() / (rect.Height() * fy);
    const int percent = qMax(1, int(std::floor(qMin(px, py) * 10000)));
    SetZoomPercent(percent, false);
    m_view.ScrollPointTo(rect.left + rect.Width() / 2, rect.bottom + rect.Height() / 2, c.width() / 2, c.height() / 2,
                  true);
}

void CRelTreeView::ViewWholeDiagram()
{
    RtRect r;
    if (m_geometry->m_showPageBoundaries) {
        r = m_geometry->GetPageRect(-1);
    } else {
        r = m_geometry->GetDiagramExtent(true, false);
    }
    const int grow = m_opts.Dim(kDimMinBoxWidth) / 2;
    r.left -= grow;
    r.right += grow;
    r.top += grow;
    r.bottom -= grow;
    m_geometry->ZoomToRect(r);
}

void CRelTreeView::CentreOnRoot(bool exact)
{
    RtRect e = m_geometry->GetDiagramExtent(true, false);
    const int band = m_opts.Dim(kDimAlignedBand);
    e.left -= band;
    e.right += band;
    e.top += band;
    e.bottom -= band;
    const QSize c = ClientSize();
    const int midX = e.left + e.Width() / 2;
    const int midY = e.bottom + e.Height() / 2;
    if (!m_mainTree) {
        ScrollPointTo(midX, midY, c.width() / 2, c.height() / 2, true);
        return;
    }
    // The root point: the middle of a root couple's gap, else the root box's
    // centre (drawing frame).
    const int o = m_mainTree->orientation.orientation;
    const bool turned = m_mainTree->orientation.Turned();
    int rx = 0, ry = 0;
    std::vector<const CRtNode *> roots;
    for (const CRtNode *b : m_mainTree->VisibleBoxes())
        if ((b->flags & kBoxRoot) && b->tree == m_mainTree->mainTree.get())
            roots.push_back(b);
    if (roots.empty() && m_mainTree->mainTree && m_mainTree->mainTree->rootBox)
        roots.push_back(m_mainTree->mainTree->rootBox);
    if (roots.size() >= 2) {
        const RtRect r0 = RtDrawingRect(*roots[0]), r1 = RtDrawingRect(*roots[1]);
        if (turned) {
            // The couple stands one above the other.
            const RtRect &a = r0.top > r1.top ? r0 : r1;
            const RtRect &b = r0.top > r1.top ? r1 : r0;
            rx = a.CentreX();
            ry = (a.bottom + b.top) / 2;
        } else {
            const RtRect &a = r0.left < r1.left ? r0 : r1;
            const RtRect &b = r0.left < r1.left ? r1 : r0;
            rx = (a.right + b.left) / 2;
            ry = (a.top + a.bottom) / 2;
        }
    } else if (roots.size() == 1) {
        const RtRect r = RtDrawingRect(*roots[0]);
        rx = r.CentreX();
        ry = (r.top + r.bottom) / 2;
    }
    // Devices sizes of the extent; the client's half width in logical units.
    const QPointF eTopLeft = LogicalToClient(QPointF(e.left, e.top));
    const QPointF eBottomRight = LogicalToClient(QPointF(e.right, e.bottom));
    const double devW = eBottomRight.x() - eTopLeft.x();
    const double devH = eBottomRight.y() - eTopLeft.y();
    const QPointF logTopLeft = ClientToLogical(QPointF(0, 0));
    const QPointF logBottomRight = ClientToLogical(QPointF(c.width(), c.height()));
    const double halfLogW = (logBottomRight.x() - logTopLeft.x()) / 2;
    const double halfLogH = (logTopLeft.y() - logBottomRight.y()) / 2;

    int lx = midX, cx = c.width() / 2;
    int ly = midY, cy = c.height() / 2;
    // Within the generation: across for top-down and bottom-up diagrams,
    // up and down for the turned ones.
    if (exact) {
        lx = rx;
        ly = ry;
    } else if (!turned && devW > c.width()) {
        if (rx - e.left < halfLogW) {
            lx = e.left;
            cx = 0;
        } else if (e.right - rx < halfLogW) {
            lx = e.right;
            cx = c.width();
        }
    } else if (turned && devH > c.height()) {
        if (e.top - ry < halfLogH) {
            ly = e.top;
            cy = 0;
        } else if (ry - e.bottom < halfLogH) {
            ly = e.bottom;
            cy = c.height();
        }
    }
    // Along the generations, by the diagram kind: the root's end of the
    // diagram when it does not fit.
    const int kind = m_opts.contents;
    const bool fits = turned ? devW < c.width() : devH < c.height();
    const bool rootFirst = (kind == kKindAncestors && (o == 3 || o == 2)) || (kind == kKindDescendants && (o == 0 || o == 1));
    int along = turned ? rx : ry;
    int client = turned ? c.width() / 2 : c.height() / 2;
    if (kind == kKindBoth || kind == kKindAllRelatives) {
        along = turned ? rx : ry;
    } else if (!fits) {
        // The root's end: the top (left when turned) when the other
        // generations run away from it downward (rightward).
        if (turned) {
            along = rootFirst ? e.left : e.right;
            client = rootFirst ? 0 : c.width();
        } else {
            along = rootFirst ? e.top : e.bottom;
            client = rootFirst ? 0 : c.height();
        }
    } else {
        along = turned ? midX : midY;
    }
    if (turned) {
        lx = along;
        cx = client;
    } else {
        ly = along;
        cy = client;
    }
    ScrollPointTo(lx, ly, cx, cy, true);
}

// ---------------------------------------------------------------------------
// Scrolling

void CRelTreeGeometry::UpdateScrollRanges()
{
    const QSize c = m_view.ClientSize();
    const int sx = m_scrollX, sy = m_scrollY;
    m_scrollX = m_scrollY = 0;
    const RtRect r = m_showPageBoundaries ? GetPageRect(-1) : GetDiagramExtent(true, false);
    const QPointF tl = m_view.LogicalToClient(QPointF(r.left, r.top));
    const QPointF br = m_view.LogicalToClient(QPointF(r.right, r.bottom));
    m_scrollX = sx;
    m_scrollY = sy;
    m_hMin = int(std::floor(tl.x())) - c.width() * 3 / 4;
    m_hMax = int(std::ceil(br.x())) + c.width() * 3 / 4;
    m_vMin = int(std::floor(tl.y())) - c.height() * 3 / 4;
    m_vMax = int(std::ceil(br.y())) + c.height() * 3 / 4;
    m_scrollDirty = false;
    SyncScrollBars();
}

bool CRelTreeGeometry::SyncScrollBars()
{
    // The scroll bars' position is the scroll position; their range reaches
    // the diagram with three quarters of the window around it, and always the
    // current position.
    const QSize c = m_view.ClientSize();
    m_syncingBars = true;
    const int hMin = qMin(m_hMin, m_scrollX);
    const int hMax = qMax(m_hMax - c.width(), m_scrollX);
    m_view.horizontalScrollBar()->setPageStep(qMax(1, c.width()));
    m_view.horizontalScrollBar()->setSingleStep(qMax(5, c.width() / 20));
    m_view.horizontalScrollBar()->setRange(hMin, qMax(hMin, hMax));
    m_view.horizontalScrollBar()->setValue(m_scrollX);
    const int vMin = qMin(m_vMin, m_scrollY);
    const int vMax = qMax(m_vMax - c.height(), m_scrollY);
    m_view.verticalScrollBar()->setPageStep(qMax(1, c.height()));
    m_view.verticalScrollBar()->setSingleStep(qMax(5, c.height() / 15));
    m_view.verticalScrollBar()->setRange(vMin, qMax(vMin, vMax));
    m_view.verticalScrollBar()->setValue(m_scrollY);
    m_syncingBars = false;
    return true;
}

void CRelTreeView::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dx);
    Q_UNUSED(dy);
    if (m_geometry->m_syncingBars)
        return;
    m_geometry->m_scrollX = horizontalScrollBar()->value();
    m_geometry->m_scrollY = verticalScrollBar()->value();
    viewport()->update();
}

void CRelTreeGeometry::ScrollBy(int dx, int dy)
{
    m_scrollX += dx;
    m_scrollY += dy;
    m_scrollDirty = true;
    m_view.viewport()->update();
}

void CRelTreeGeometry::WheelAt(QPoint clientPoint, int delta, bool ctrl)
{
    const QPointF logical = m_view.ClientToLogical(clientPoint);
    // Notches of 120; the rest waits for more turning the same way.
    if ((delta > 0) != (m_wheelRemainder > 0) && m_wheelRemainder != 0)
        m_wheelRemainder = 0;
    const int total = m_wheelRemainder + delta;
    const int notches = total / 120;
    m_wheelRemainder = total - notches * 120;
    if (notches == 0)
        return;
    if (ctrl) {
        ScrollBy(0, -notches * (m_view.ClientSize().height() / 15));
        UpdateScrollRanges();
        return;
    }
    ZoomBy(-notches, false, false);
    m_view.ScrollPointTo(qRound(logical.x()), qRound(logical.y()), clientPoint.x(), clientPoint.y(), true);
    m_view.viewport()->repaint();
}

void CRelTreeView::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    m_geometry->WheelAt(event->position().toPoint(), delta, event->modifiers() & Qt::ControlModifier);
    event->accept();
}

void CRelTreeView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_windowReady) {
        m_geometry->m_scrollDirty = true;
        viewport()->update();
    }
}

// ---------------------------------------------------------------------------
// Page boundaries

void CRelTreeGeometry::SetShowPageBoundaries(bool boundaries, bool numbers)
{
    m_showPageBoundaries = boundaries;
    m_showPageNumbers = boundaries && numbers;
    m_scrollDirty = true;
    m_view.InvalidateDiagram();
}

void CRelTreeView::ToggleShowPageBoundaries()
{
    if (m_geometry->m_showPageBoundaries && m_geometry->m_showPageNumbers)
        m_geometry->SetShowPageBoundaries(false, false);
    else
        m_geometry->SetShowPageBoundaries(true, true);
}

void CRelTreeGeometry::SetScaleKeepingCentre(int scale)
{
    if (scale == m_view.m_opts.scaling)
        return;
    const QSize c = m_view.ClientSize();
    const QPointF centre(c.width() / 2, c.height() / 2);
    // Where the page grid's origin and the diagram point at the centre are
    // on the screen before the scale changes.
    const QPointF gridOnScreen = m_view.LogicalToClient(QPointF(m_view.m_opts.pageXOrigin, m_view.m_opts.pageYOrigin));
    const QPointF centreLogical = m_view.ClientToLogical(centre);
    m_view.m_opts.scaling = std::clamp(scale, 50, 999900);
    m_view.OnOptionsChanged(0, false);
    m_view.ScrollPointTo(int(std::lround(centreLogical.x())), int(std::lround(centreLogical.y())), int(centre.x()),
                  int(centre.y()), true);
    const QPointF grid = m_view.ClientToLogical(gridOnScreen);
    m_view.m_opts.pageXOrigin = int(std::lround(grid.x()));
    m_view.m_opts.pageYOrigin = int(std::lround(grid.y()));
    m_scrollDirty = true;
    m_view.InvalidateDiagram();
    m_view.viewport()->update();
    m_view.Selection().UpdateSelectionPanes();
    m_view.RefreshMovementControlBox();
}

CRelTreeGeometry::CRelTreeGeometry(CRelTreeView &view) : m_view(view) {}

CRelTreeGeometry::~CRelTreeGeometry() = default;
