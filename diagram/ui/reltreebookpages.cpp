// Pages of a diagram for books and reports: the metrics of a book's page,
// one page drawn with the print options, and a page written as a picture.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/engine/rtpersonbox.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>

void CRelTreePainter::PrepareBookPage(int pw, int ph, int mmW, int mmH, int dpiX, int dpiY)
{
    if (pw <= 0 || ph <= 0 || dpiX <= 0 || dpiY <= 0)
        return;
    m_view.Geometry().m_printable = RtPrintableArea{pw, ph, 0, 0};
    m_view.Geometry().m_pageMmW = mmW;
    m_view.Geometry().m_pageMmH = mmH;
    m_view.Geometry().m_printerDpiY = dpiY;
    m_view.Geometry().m_pageScreenW = RtMulDiv(pw, m_view.logicalDpiX(), dpiX);
    m_view.Geometry().m_pageScreenH = RtMulDiv(ph, m_view.logicalDpiY(), dpiY);
    m_view.Geometry().m_pageLogW0 = m_view.Geometry().m_pageLogW = RtMulDiv(m_view.m_logicalDpi, pw, dpiX);
    m_view.Geometry().m_pageLogH0 = m_view.Geometry().m_pageLogH = RtMulDiv(m_view.m_logicalDpi, ph, dpiY);
    if (m_view.m_opts.scaling < 1) {
        m_view.m_opts.scaling = 10000;
    } else if (m_view.m_opts.scaling != 10000) {
        m_view.Geometry().m_pageLogW = RtMulDiv(m_view.Geometry().m_pageLogW, 10000, m_view.m_opts.scaling);
        m_view.Geometry().m_pageLogH = RtMulDiv(m_view.Geometry().m_pageLogH, 10000, m_view.m_opts.scaling);
    }
}

QPoint CRelTreePainter::BookPageCentre(int page) const
{
    if (page < 0)
        return QPoint(0, 0);
    QPoint corner;
    int rows = 0, columns = 0;
    m_view.Geometry().GetPageGrid(&corner, &rows, &columns);
    columns = std::max(1, columns);
    return QPoint(corner.x() + (page % columns) * m_view.Geometry().m_pageLogW + m_view.Geometry().m_pageLogW / 2,
                  corner.y() - (page / columns) * m_view.Geometry().m_pageLogH - m_view.Geometry().m_pageLogH / 2);
}

void CRelTreePainter::DrawPageForBook(QPainter &painter, int width, int height, int page)
{
    if (m_view.m_layers.empty() || width <= 0 || height <= 0 || m_view.Geometry().m_pageLogW <= 0 || m_view.Geometry().m_pageLogH <= 0)
        return;
    const bool wasPrinting = m_printing;
    const int buttons = m_view.m_opts.showExpansionButtons;
    const bool boundaries = m_view.Geometry().m_showPageBoundaries, numbers = m_view.Geometry().m_showPageNumbers, lines = m_pageLinesAllowed;
    const bool blackWhite = m_view.m_boxes && m_view.m_boxes->blackAndWhite;
    struct Restore
    {
        CRelTreeView *view;
        bool printing, boundaries, numbers, lines, blackWhite;
        int buttons;
        ~Restore()
        {
            view->Painter().m_printing = printing;
            view->m_opts.showExpansionButtons = buttons;
            view->Geometry().m_showPageBoundaries = boundaries;
            view->Geometry().m_showPageNumbers = numbers;
            view->Painter().m_pageLinesAllowed = lines;
            if (view->m_boxes)
                view->m_boxes->blackAndWhite = blackWhite;
        }
    } restore{&m_view, wasPrinting, boundaries, numbers, lines, blackWhite, buttons};
    m_printing = true;
    if (m_view.m_opts.neverPrintExpansionButtons)
        m_view.m_opts.showExpansionButtons = 0;
    m_view.Geometry().m_showPageBoundaries = m_view.Geometry().m_showPageNumbers = m_pageLinesAllowed = false;
    if (m_view.m_boxes)
        m_view.m_boxes->blackAndWhite = m_view.m_opts.printBlackWhite != 0;

    RtRect pageRect = m_view.Geometry().GetPageRect(page);
    if (page < 0 || pageRect.Width() <= 0)
        pageRect = m_view.Geometry().GetPageRect(-1);
    const QPoint centre = BookPageCentre(page);
    painter.save();
    painter.setClipRect(QRect(0, 0, width, height), Qt::IntersectClip);
    painter.translate(width / 2.0, height / 2.0);
    painter.scale(double(width) / m_view.Geometry().m_pageLogW, double(height) / m_view.Geometry().m_pageLogH);
    painter.translate(-centre.x(), centre.y());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRect clip = PainterRect(pageRect).adjusted(-2, -2, 2, 2);
    try {
        if (m_view.m_opts.printBackground)
            DrawBackground(painter, clip, false);
        DrawDiagram(painter, clip, false);
    } catch (...) {
        // A page that cannot be drawn stays as far as it got.
    }
    painter.restore();
}

bool CRelTreePainter::SavePageAsImage(int format, const QString &path, int pw, int ph, int mmW, int mmH, int dpiX,
                                   int dpiY, int page, bool *failed)
{
    if (failed)
        *failed = false;
    if (m_view.m_layers.empty() || pw <= 0 || ph <= 0 || dpiX <= 0 || dpiY <= 0)
        return false;
    try {
        PrepareBookPage(pw, ph, mmW, mmH, dpiX, dpiY);
        const RtRect r = m_view.Geometry().GetPageRect(page);
        if (r.Width() <= 0 || r.Height() <= 0)
            return false;
        QImage image(pw, ph, QImage::Format_RGB32);
        if (image.isNull())
            return false;
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            DrawPageForBook(painter, pw, ph, page);
        }
        image.setDotsPerMeterX(RtMulDiv(dpiX, 10000, 254));
        image.setDotsPerMeterY(RtMulDiv(dpiY, 10000, 254));
        const char *kind = format == 3 ? "jpg" : format == 8 ? "png" : nullptr;
        if (!kind)
            return true;
        QImageWriter writer(path, kind);
        if (format == 3)
            writer.setQuality(90);
        // A picture that could not be written is no success.
        return writer.write(image.convertToFormat(QImage::Format_RGB888));
    } catch (...) {
        if (failed)
            *failed = true;
        return false;
    }
}
