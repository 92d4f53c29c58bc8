#include "diagram/ui/diagramexport.h"

#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/ui/chartfile.h"
#include "diagram/ui/copydiagramdlg.h"
#include "diagram/ui/diagramimagefile.h"
#include "diagram/ui/emfwriter.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreegeometry.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>

bool CRelTreePainter::RenderExport(const RtExportRequest &request, bool limitPixels,
                                const std::function<QPaintDevice *(const QSize &)> &device, QString *error)
{
    if (m_view.Geometry().m_pageLogW <= 0 || m_view.Geometry().m_pageLogH <= 0 || m_view.Geometry().m_pageScreenW <= 0 || m_view.Geometry().m_pageScreenH <= 0)
        m_view.ComputePageMetrics();
    if (m_view.Geometry().m_pageLogW <= 0 || m_view.Geometry().m_pageLogH <= 0) {
        if (error)
            *error = QString::fromLatin1(RtExportText::kNoGrid);
        return false;
    }
    // Device pixels per logical unit: 100% zoom, or the window's zoom.
    int wx = m_view.Geometry().m_pageLogW, wy = -m_view.Geometry().m_pageLogH, vx = m_view.Geometry().m_pageScreenW, vy = m_view.Geometry().m_pageScreenH;
    if (!request.actualSize) {
        m_view.Geometry().GetWindowExtents(&wx, &wy);
        m_view.Geometry().GetViewportExtents(&vx, &vy);
    }
    const double sx = double(vx) / wx;
    const double sy = double(vy) / -wy;
    if (!(sx > 0) || !(sy > 0))
        return false;

    const bool onePage = request.page >= 0;
    RtRect r = onePage ? m_view.Geometry().GetPageRect(request.page)
               : request.allPages ? m_view.Geometry().GetPageRect(-1)
                                  : m_view.Geometry().GetDiagramExtent(true, m_view.m_opts.neverPrintExpansionButtons);
    if (r.Width() <= 0 || r.Height() <= 0) {
        if (error)
            *error = QString::fromLatin1(RtExportText::kNoDiagram);
        return false;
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
    const bool tooLarge = width > 65535 || height > 65535 || width * height > double(kRtMaxExportPixels);
    if (width < 1 || height < 1 || (limitPixels && tooLarge) || width > 2e6 || height > 2e6) {
        if (error)
            *error = QStringLiteral("The picture would be %1 by %2 pixels.").arg(width).arg(height);
        return false;
    }
    QPaintDevice *target = device(QSize(int(width), int(height)));
    if (!target) {
        if (error)
            *error = QStringLiteral("Not enough memory for the picture.");
        return false;
    }
    QPainter painter(target);
    if (!painter.isActive()) {
        if (error)
            *error = QStringLiteral("The picture could not be drawn.");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(sx, sy);
    // The painter frame is y down: the rectangle's top-left at the origin.
    painter.translate(-r.left, r.top);
    if (onePage)
        painter.setClipRect(PainterRect(page));
    const QRect clip = PainterRect(r).adjusted(-2, -2, 2, 2);

    // Expansion buttons stay off when the print options keep them off paper.
    const int buttons = m_view.m_opts.showExpansionButtons;
    const bool wasBlackWhite = m_view.m_boxes && m_view.m_boxes->blackAndWhite;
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
        }
    } restore{&m_view, buttons, wasBlackWhite};
    if (m_view.m_opts.neverPrintExpansionButtons)
        m_view.m_opts.showExpansionButtons = 0;
    if (m_view.m_boxes)
        m_view.m_boxes->blackAndWhite = request.blackWhite;
    if (request.background)
        DrawBackground(painter, clip, false);
    DrawDiagram(painter, clip, false);
    painter.end();
    return true;
}

QImage CRelTreePainter::RenderExportPicture(const RtExportRequest &request, QString *error)
{
    QImage image;
    const auto device = [&image, &request](const QSize &size) -> QPaintDevice * {
        image = QImage(size, QImage::Format_RGB32);
        if (image.isNull())
            return nullptr;
        image.fill(Qt::white);
        const int dpm = request.screenDpi * 10000 / 254;
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return &image;
    };
    if (!RenderExport(request, true, device, error))
        return QImage();
    return image;
}

bool RtWritePictureFile(const QImage &image, int mode, const QString &path, int dpi, QString *error)
{
    const QByteArray bytes = RtEncodePicture(image, mode, dpi, dpi, error);
    if (bytes.isEmpty())
        return false;
    return RtSaveBytes(path, bytes, error);
}

QByteArray RtRenderMetafile(CRelTreeView *view, const RtExportRequest &request, QString *error)
{
    if (!view)
        return QByteArray();
    std::unique_ptr<CEmfDevice> device;
    const QString description = RtEmfDescription(!request.allPages && request.page < 0, request.page);
    const auto make = [&](const QSize &size) -> QPaintDevice * {
        device = std::make_unique<CEmfDevice>(size, request.screenDpi, description);
        return device.get();
    };
    if (!view->Painter().RenderExport(request, false, make, error) || !device)
        return QByteArray();
    return device->Data();
}

QByteArray RtRenderSvg(CRelTreeView *view, const RtExportRequest &request, QString *error)
{
    if (!view)
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(request.screenDpi);
    svg.setTitle(QStringLiteral("Lindorel"));
    const auto make = [&](const QSize &size) -> QPaintDevice * {
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        return &svg;
    };
    if (!view->Painter().RenderExport(request, false, make, error))
        return QByteArray();
    buffer.close();
    return bytes;
}

QMimeData *RtMetafileMimeData(CRelTreeView *view, const RtExportRequest &request)
{
    const QByteArray emf = RtRenderMetafile(view, request);
    if (emf.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(RtExportMime::kEmf), emf);
    data->setData(QString::fromLatin1(RtExportMime::kXEmf), emf);
    const QByteArray svg = RtRenderSvg(view, request);
    if (!svg.isEmpty())
        data->setData(QString::fromLatin1(RtExportMime::kSvg), svg);
    // The bitmap too, unless it would be too large to make.
    const QImage image = view->Painter().RenderExportPicture(request);
    if (!image.isNull())
        data->setImageData(image);
    return data;
}

bool RtCopyOrSaveDiagram(CRelTreeView *view, int mode, QWidget *owner, QString *written)
{
    using namespace RtPictureFormat;
    if (!view || (mode != kClipboard && mode != kEnhancedMetafile && !RtIsPictureFileMode(mode)))
        return false;
    if (view->CountLayers() == 0) {
        UtMessageBox(owner, QString::fromLatin1(RtExportText::kNoDiagram));
        return false;
    }
    QPoint corner;
    int rows = 0, columns = 0;
    view->Geometry().GetPageGrid(&corner, &rows, &columns);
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
    const bool metafile = mode == kEnhancedMetafile || (mode == kClipboard && dlg.m_format == 1);
    if (metafile) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QByteArray emf;
        QMimeData *data = nullptr;
        if (mode == kClipboard)
            data = RtMetafileMimeData(view, request);
        else
            emf = RtRenderMetafile(view, request, &error);
        QApplication::restoreOverrideCursor();
        if (mode == kClipboard) {
            QClipboard *clipboard = QGuiApplication::clipboard();
            if (!data || !clipboard) {
                delete data;
                UtMessageBox(owner, QString::fromLatin1(RtExportText::kUnableCopyMetafile));
                return false;
            }
            clipboard->setMimeData(data);
            return true;
        }
        if (emf.isEmpty() || !RtSaveBytes(path, emf, &error)) {
            UtMessageBox(owner, QString::fromLatin1(RtExportText::kUnableSaveMetafile));
            return false;
        }
    } else {
        QImage image;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            image = view->Painter().RenderExportPicture(request, &error);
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
    }
    if (written)
        *written = path;
    if (UtMessageBox(owner, QString::fromLatin1(RtExportText::kViewFile), QString(), kMbYesNo) == kIdYes) {
        // A failure is reported in a box naming the file.
        UtShellExecute(owner, QStringLiteral("open"), path, QString(), QFileInfo(path).absolutePath(), 1, nullptr);
    }
    return true;
}
