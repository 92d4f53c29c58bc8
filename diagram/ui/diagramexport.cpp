#include "diagram/ui/diagramexport.h"

#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/ui/chartfile.h"
#include "diagram/ui/copydiagramdlg.h"
#include "diagram/ui/diagramimagefile.h"
#include "diagram/ui/reltreeview.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

QImage CRelTreeView::RenderExportPicture(const RtExportRequest &request, QString *error)
{
    if (m_pageLogW <= 0 || m_pageLogH <= 0 || m_pageScreenW <= 0 || m_pageScreenH <= 0)
        ComputePageMetrics();
    if (m_pageLogW <= 0 || m_pageLogH <= 0) {
        if (error)
            *error = QString::fromLatin1(RtExportText::kNoGrid);
        return QImage();
    }
    // Device pixels per logical unit: 100% zoom, or the window's zoom.
    int wx = m_pageLogW, wy = -m_pageLogH, vx = m_pageScreenW, vy = m_pageScreenH;
    if (!request.actualSize) {
        GetWindowExtents(&wx, &wy);
        GetViewportExtents(&vx, &vy);
    }
    const double sx = double(vx) / wx;
    const double sy = double(vy) / -wy;
    if (!(sx > 0) || !(sy > 0))
        return QImage();

    const bool onePage = request.page >= 0;
    RtRect r = onePage ? GetPageRect(request.page)
               : request.allPages ? GetPageRect(-1)
                                  : GetDiagramExtent(true, m_opts.neverPrintExpansionButtons);
    if (r.Width() <= 0 || r.Height() <= 0) {
        if (error)
            *error = QString::fromLatin1(RtExportText::kNoDiagram);
        return QImage();
    }
    const RtRect page = r;
    if (!onePage && !request.allPages && request.margin > 0) {
        // The margin in screen pixels, then in logical units.
        const double pixels = request.margin * double(request.screenDpi) / 1000.0;
        const int mx = int(std::lround(pixels / sx));
        const int my = int(std::lround(pixels / sy));
        r.left -= mx;
        r.right += mx;
        r.top += my;
        r.bottom -= my;
    }
    const double width = std::ceil(r.Width() * sx);
    const double height = std::ceil(r.Height() * sy);
    if (width < 1 || height < 1 || width > 65535 || height > 65535 || width * height > double(kRtMaxExportPixels)) {
        if (error)
            *error = QStringLiteral("The picture would be %1 by %2 pixels.").arg(width).arg(height);
        return QImage();
    }
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("Not enough memory for the picture.");
        return QImage();
    }
    image.fill(Qt::white);
    const int dpm = request.screenDpi * 10000 / 254;
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(sx, sy);
    // The painter frame is y down: the rectangle's top-left at the origin.
    painter.translate(-r.left, r.top);
    if (onePage)
        painter.setClipRect(PainterRect(page));
    const QRect clip = PainterRect(r).adjusted(-2, -2, 2, 2);

    // Expansion buttons stay off when the print options keep them off paper.
    const int buttons = m_opts.showExpansionButtons;
    const bool wasBlackWhite = m_boxes && m_boxes->blackAndWhite;
    struct Restore
    {
        CRelTreeView *view;
        int buttons;
        bool blackWhite;
        ~Restore()
        {
            view->m_opts.showExpansionButtons = buttons;
            if (view->m_boxes)
                view->m_boxes->blackAndWhite = blackWhite;
            view->SetLineClip(false, RtRect());
        }
    } restore{this, buttons, wasBlackWhite};
    if (m_opts.neverPrintExpansionButtons)
        m_opts.showExpansionButtons = 0;
    if (m_boxes)
        m_boxes->blackAndWhite = request.blackWhite;
    SetLineClip(onePage, page);
    if (request.background)
        DrawBackground(painter, clip, false);
    DrawDiagram(painter, clip, false);
    painter.end();
    return image;
}

bool RtWritePictureFile(const QImage &image, int mode, const QString &path, int dpi, QString *error)
{
    const QByteArray bytes = RtEncodePicture(image, mode, dpi, dpi, error);
    if (bytes.isEmpty())
        return false;
    return RtSaveBytes(path, bytes, error);
}

bool RtCopyOrSaveDiagram(CRelTreeView *view, int mode, QWidget *owner, QString *written)
{
    using namespace RtPictureFormat;
    if (!view || (mode != kClipboard && !RtIsPictureFileMode(mode)))
        return false;
    if (view->CountLayers() == 0) {
        UtMessageBox(owner, QString::fromLatin1(RtExportText::kNoDiagram));
        return false;
    }
    QPoint corner;
    int rows = 0, columns = 0;
    view->GetPageGrid(&corner, &rows, &columns);
    if (rows <= 0 || columns <= 0) {
        UtMessageBox(owner, QString::fromLatin1(RtExportText::kNoGrid));
        return false;
    }
    CCopyDiagramDlg dlg(mode, rows * columns, owner);
    if (dlg.exec() != QDialog::Accepted)
        return false;

    QString path;
    if (mode != kClipboard) {
        const RtPictureFileKind kind = RtPictureFileKindOf(mode);
        if (!UtPromptSaveFileName(owner, kind.title, kind.extension, kind.filter, &path))
            return false;
    }
    RtExportRequest request;
    request.page = dlg.m_page;
    request.allPages = !dlg.m_wholeDiagram && dlg.m_page < 0;
    request.actualSize = dlg.m_actualSize;
    request.background = dlg.m_includeBackground;
    request.blackWhite = dlg.m_blackWhite;
    request.margin = dlg.m_wholeDiagram ? dlg.m_margin : 0;
    const int dpi = view->logicalDpiX() > 0 ? view->logicalDpiX() : 96;
    request.screenDpi = dpi;

    QString error;
    QImage image;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        image = view->RenderExportPicture(request, &error);
        QApplication::restoreOverrideCursor();
    }
    if (mode == kClipboard) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (image.isNull() || !clipboard) {
            UtMessageBox(owner, QString::fromLatin1(RtExportText::kUnableCopy));
            return false;
        }
        clipboard->setImage(image);
        return true;
    }
    if (image.isNull() || !RtWritePictureFile(image, mode, path, dpi, &error)) {
        UtMessageBox(owner, QString::fromLatin1(RtExportText::kUnableFormat));
        return false;
    }
    if (written)
        *written = path;
    if (UtMessageBox(owner, QString::fromLatin1(RtExportText::kViewFile), QString(), kMbYesNo) == kIdYes) {
        QString failure;
        UtShellExecute(owner, QStringLiteral("open"), path, QString(), QFileInfo(path).absolutePath(), 1, &failure);
    }
    return true;
}
