// PDF File (.pdf)... with one page sized to the diagram: the printed size of
// the diagram and the page drawn at the print scale.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreegeometry.h"

#include "diagram/engine/rtpersonbox.h"
#include "diagram/ui/diagramexport.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kPdfDpi = 300;
// The widest and highest page: 3250 mm in thousandths of an inch.
constexpr double kMaxPageSide = 3250.0 / 25.4 * 1000.0;
} // namespace

bool CRelTreeView::GetPrintedDiagramSize(RtRect *extent, int *width, int *height)
{
    if (m_geometry->m_pageLogW <= 0 || m_geometry->m_pageLogH <= 0)
        ComputePageMetrics();
    const RtPrintableArea p = m_geometry->GetPrintableArea(m_geometry->m_printerPage, true);
    if (m_geometry->m_pageLogW <= 0 || m_geometry->m_pageLogH <= 0 || p.width <= 0 || p.height <= 0 || !m_geometry->m_printerPage.IsValid())
        return false;
    const RtRect r = m_geometry->GetDiagramExtent(true, m_opts.neverPrintExpansionButtons);
    if (CountLayers() == 0 || r.Width() <= 0 || r.Height() <= 0)
        return false;
    *extent = r;
    *width = int(std::lround(double(r.Width()) * p.width / m_geometry->m_pageLogW * 1000.0 / m_geometry->m_printerPage.dpiX));
    *height = int(std::lround(double(r.Height()) * p.height / m_geometry->m_pageLogH * 1000.0 / m_geometry->m_printerPage.dpiY));
    return true;
}

bool CRelTreeView::WriteOnePagePdf(const QString &path, const int margins[4], QString *error)
{
    RtRect r;
    int width = 0, height = 0;
    if (!GetPrintedDiagramSize(&r, &width, &height)) {
        if (error)
            *error = QString::fromLatin1(RtExportText::kNoDiagram);
        return false;
    }
    const int top = std::max(0, margins[0]), left = std::max(0, margins[1]);
    const int bottom = std::max(0, margins[2]), right = std::max(0, margins[3]);
    const double pageW = std::min(double(width) + left + right, kMaxPageSide);
    const double pageH = std::min(double(height) + top + bottom, kMaxPageSide);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Unable to open file for writing.\n") + file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(kPdfDpi);
        writer.setTitle(QFileInfo(path).completeBaseName());
        // The paper is given upright; the orientation turns it.
        const bool landscape = pageW > pageH;
        const QPageSize paper(QSizeF(std::min(pageW, pageH) / 1000.0, std::max(pageW, pageH) / 1000.0),
                              QPageSize::Inch, QString(), QPageSize::ExactMatch);
        writer.setPageLayout(QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("An error has occurred.  Cannot generate PDF file");
            return false;
        }
        const RtPrintableArea p = m_geometry->GetPrintableArea(m_geometry->m_printerPage, true);
        const double sx = double(p.width) / m_geometry->m_pageLogW * kPdfDpi / m_geometry->m_printerPage.dpiX;
        const double sy = double(p.height) / m_geometry->m_pageLogH * kPdfDpi / m_geometry->m_printerPage.dpiY;
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.translate(left * kPdfDpi / 1000.0, top * kPdfDpi / 1000.0);
        painter.scale(sx, sy);
        // The painter frame is y down: the extent's top-left at the origin.
        painter.translate(-r.left, r.top);
        const QRect clip = m_painter->PainterRect(r).adjusted(-2, -2, 2, 2);

        const bool wasPrinting = m_painter->m_printing;
        const int buttons = m_opts.showExpansionButtons;
        const bool wasBlackWhite = m_boxes && m_boxes->blackAndWhite;
        struct Restore
        {
            CRelTreeView *view;
            bool printing;
            int buttons;
            bool blackWhite;
            ~Restore()
            {
                view->Painter().m_printing = printing;
                view->m_opts.showExpansionButtons = buttons;
                if (view->m_boxes)
                    view->m_boxes->blackAndWhite = blackWhite;
            }
        } restore{this, wasPrinting, buttons, wasBlackWhite};
        m_painter->m_printing = true;
        if (m_opts.neverPrintExpansionButtons)
            m_opts.showExpansionButtons = 0;
        if (m_boxes)
            m_boxes->blackAndWhite = m_opts.printBlackWhite != 0;
        if (m_opts.printBackground)
            m_painter->DrawBackground(painter, clip, false);
        m_painter->DrawDiagram(painter, clip, false);
        painter.end();
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("An error has occurred.  Cannot generate PDF file\n") + file.errorString();
        return false;
    }
    return true;
}
