// Printing of the main windows: each window keeps printer settings of its
// own, prints its pages through QPainter, and writes PDF files directly with
// QPdfWriter (the page follows the window's own printer settings).

#include "app/subview.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utpath.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// A printer exists when the system lists one (a default or any other).
bool systemHasPrinter()
{
    return !QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinters().isEmpty();
}

} // namespace

bool CSubView::GetDefaultPrinter()
{
    m_printer.reset();
    if (!systemHasPrinter())
        return false;
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        info = QPrinterInfo::availablePrinters().constFirst();
    m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    ApplyOrientation();
    return true;
}

QPrinter *CSubView::GetPrinter()
{
    if (!m_printer)
        GetDefaultPrinter();
    return m_printer.get();
}

void CSubView::ApplyOrientation()
{
    if (m_printer && (m_printOrientation == 1 || m_printOrientation == 2))
        m_printer->setPageOrientation(m_printOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void CSubView::SetPrintOrientation(int orientation, bool takeDefault)
{
    if (orientation != m_printOrientation) {
        m_printOrientation = orientation;
        if (m_printer || !takeDefault)
            ApplyOrientation();
        else
            GetDefaultPrinter();
    } else if (!m_printer && takeDefault) {
        GetDefaultPrinter();
    }
}

bool CSubView::CheckPrinter(bool preview)
{
    if (m_printer || GetDefaultPrinter())
        return true;
    UtMessageBox(this, preview ? QStringLiteral("No printer detected.  Cannot display a print preview.")
                               : QStringLiteral("No printer detected.  Cannot print."));
    return false;
}

bool CSubView::PrintSetup()
{
    if (!m_printer && !GetDefaultPrinter()) {
        UtMessageBox(this, QStringLiteral("No printer detected."));
        return false;
    }
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        // Tests answer "portrait" or "landscape" (empty: Cancel).
        QString answer;
        if (!script->Answer(QStringLiteral("Print Setup"), &answer))
            return false;
        m_printOrientation = answer.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0 ? 2 : 1;
        ApplyOrientation();
    } else {
        if (!UtCanShowModalBoxes())
            return false;
        QPrintDialog dialog(m_printer.get(), this);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        m_printOrientation = m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    }
    OnPrinterChanged();
    return true;
}

void CSubView::PrintPage(QPainter &painter, const QRect &pageRect, int page)
{
    Q_UNUSED(page);
    // The window as it is shown, scaled to the page and kept in proportion.
    QWidget *source = this;
    QSize size = source->size();
    if (size.width() < 16 || size.height() < 16) {
        size = QSize(800, 600);
        source->resize(size);
    }
    const QPixmap picture = source->grab();
    const QSize scaled = picture.size().scaled(pageRect.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(pageRect.topLeft(), scaled), picture);
    QString title;
    GetLongTitle(title);
    if (!title.isEmpty()) {
        QFont font = painter.font();
        font.setPointSize(10);
        painter.setFont(font);
        painter.drawText(QRect(pageRect.left(), pageRect.top() + scaled.height() + 20, pageRect.width(),
                               pageRect.height() / 10),
                         Qt::AlignLeft | Qt::AlignTop, title);
    }
}

bool CSubView::PrintTo(QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int pages = qMax(1, GetPrintPageCount());
    const QRect pageRect = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QRect area(0, 0, pageRect.width(), pageRect.height());
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            break;
        PrintPage(painter, area, page);
        m_printed = true;
    }
    painter.end();
    return m_printed;
}

bool CSubView::WritePdf(const QString &path)
{
    m_printed = false;
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Lindorel"));
    QString title;
    GetLongTitle(title);
    writer.setTitle(title.isEmpty() ? QStringLiteral("Untitled") : title);
    writer.setResolution(300);
    if (m_printer) {
        // The page follows the window's own printer settings.
        writer.setPageLayout(m_printer->pageLayout());
    } else {
        writer.setPageSize(QPageSize(QPageSize::A4));
        if (m_printOrientation == 2)
            writer.setPageOrientation(QPageLayout::Landscape);
    }
    if (!PrintTo(writer)) {
        UtMessageBox(this, QStringLiteral("An error has occurred.  Cannot generate PDF file"));
        return false;
    }
    return true;
}

bool CSubView::SaveAsPdf()
{
    if (!CanSaveAsPdf())
        return false;
    CQkApp *app = QkApp();
    QString folder;
    if (app)
        app->GetDialogFolder(3, folder);
    QString name;
    GetShortTitle(name);
    if (!UtValidateFileName(name, nullptr, true))
        UtMakeValidFileName(name);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Untitled");
    QString path;
    if (!UtPromptSaveFileName(this, QStringLiteral("Save As PDF File"), QStringLiteral("pdf"),
                              QStringLiteral("PDF Files (*.pdf)|*.pdf||"), &path,
                              (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + name +
                                  QStringLiteral(".pdf")))
        return false;
    if (!WritePdfFile(path))
        return false;
    if (app)
        app->SetDialogFolder(3, QFileInfo(path).absolutePath());
    return true;
}
