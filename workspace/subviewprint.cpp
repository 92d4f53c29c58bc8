// Printing of the main windows: each window keeps printer settings of its
// own, prints its pages through QPainter, and writes PDF files directly with
// QPdfWriter (the page follows the window's own printer settings).

#include "workspace/subview.h"

#include "workspace/printsetupdlg.h"
#include "workspace/workspacehost.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utpath.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace {

// A printer exists when the system lists one (a default or any other).
bool systemHasPrinter()
{
    return !QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinters().isEmpty();
}

class CSystemPrinters final : public CPrinterSink
{
public:
    std::unique_ptr<QPrinter> MakeDefaultPrinter() override
    {
        if (!systemHasPrinter())
            return nullptr;
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            info = QPrinterInfo::availablePrinters().constFirst();
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    // A PDF printer always is.
    bool PrinterExists(const QPrinter &printer) override
    {
        if (printer.outputFormat() == QPrinter::PdfFormat)
            return true;
        return !QPrinterInfo::printerInfo(printer.printerName()).isNull();
    }
};
CSystemPrinters g_systemPrinters;
CPrinterSink *g_printerSink = &g_systemPrinters;   // not owned

std::unique_ptr<QPrinter> makeDefaultPrinter()
{
    return g_printerSink->MakeDefaultPrinter();
}

bool printerStillExists(const QPrinter &printer)
{
    return g_printerSink->PrinterExists(printer);
}

// "pages 2-3" or "pages 4": the range a test's print dialog answer asks for.
bool readPageRangeAnswer(const QString &answer, int *from, int *to)
{
    static const QRegularExpression form(QStringLiteral("^\\s*pages\\s+(\\d+)(?:\\s*-\\s*(\\d+))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(answer);
    if (!m.hasMatch())
        return false;
    *from = m.captured(1).toInt();
    *to = m.captured(2).isEmpty() ? *from : m.captured(2).toInt();
    return true;
}

} // namespace

std::unique_ptr<QDialog> MakePrintSetupDialog(QPrinter *printer, QWidget *parent)
{
    auto dialog = std::make_unique<QPageSetupDialog>(printer, parent);
    dialog->setObjectName(QStringLiteral("Print Setup"));
    dialog->setWindowTitle(QStringLiteral("Print Setup"));
    return dialog;
}

std::unique_ptr<QPrinter> CSubView::MakeDefaultPrinter()
{
    return makeDefaultPrinter();
}

void SetPrinterSink(CPrinterSink *sink)
{
    g_printerSink = sink ? sink : &g_systemPrinters;
}

CPrinterSink &GetPrinterSink()
{
    return *g_printerSink;
}

bool CSubView::GetDefaultPrinter()
{
    m_cachedDevice = nullptr;
    m_printer = makeDefaultPrinter();
    if (!m_printer)
        return false;
    ApplyOrientation();
    return true;
}

void CSubView::UsePrinter(std::unique_ptr<QPrinter> printer)
{
    m_cachedDevice = nullptr;
    m_printer = std::move(printer);
    ApplyOrientation();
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
    if (!RunPrintDialog(true))
        return false;
    OnPrinterChanged();
    return true;
}

int CSubView::ReadOrientation() const
{
    if (!m_printer)
        return 0;
    return m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

bool CSubView::RunPrintDialog(bool setupOnly, CSubViewPrintInfo *info)
{
    if (!m_printer && !GetDefaultPrinter())
        return false;
    // Settings naming a printer that was removed since: the dialog starts
    // again from the default printer.
    if (!printerStillExists(*m_printer) && !GetDefaultPrinter())
        return false;
    m_cachedDevice = nullptr;
    if (info) {
        m_printer->setPrintRange(QPrinter::AllPages);
        m_printer->setFromTo(0, 0);
    }
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        // Tests answer Print Setup with "portrait" or "landscape", Print with
        // "all" or "pages 2-3", either perhaps followed by an orientation
        // (empty: Cancel).
        QString answer;
        if (!script->Answer(setupOnly ? QStringLiteral("Print Setup") : QStringLiteral("Print"), &answer))
            return false;
        if (setupOnly) {
            m_printer->setPageOrientation(answer.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0
                                              ? QPageLayout::Landscape
                                              : QPageLayout::Portrait);
        } else if (info) {
            // A Print answer may end in the orientation chosen in the dialog
            // ("all landscape", "pages 2-3 portrait").
            static const QRegularExpression turned(QStringLiteral("\\s+(portrait|landscape)\\s*$"),
                                                   QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = turned.match(answer);
            if (m.hasMatch()) {
                m_printer->setPageOrientation(m.captured(1).compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0
                                                  ? QPageLayout::Landscape
                                                  : QPageLayout::Portrait);
                answer.truncate(m.capturedStart());
            }
            int from = 0, to = 0;
            if (readPageRangeAnswer(answer, &from, &to)) {
                m_printer->setPrintRange(QPrinter::PageRange);
                m_printer->setFromTo(qBound(info->minPage, from, info->maxPage),
                                     qBound(info->minPage, qMax(from, to), info->maxPage));
            }
        }
    } else if (setupOnly) {
        // Print Setup: the page set-up of this window's printer.
        if (!UtCanShowModalBoxes())
            return false;
        std::unique_ptr<QDialog> dialog = MakePrintSetupDialog(m_printer.get(), this);
        if (dialog->exec() != QDialog::Accepted)
            return false;
    } else {
        if (!UtCanShowModalBoxes())
            return false;
        QPrintDialog dialog(m_printer.get(), this);
        // A window's own print-to-file printer (no system printer) keeps that choice.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, m_printer->outputFormat() == QPrinter::PdfFormat);
        if (info) {
            dialog.setMinMax(info->minPage, info->maxPage);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        } else {
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        }
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    m_printOrientation = ReadOrientation();
    if (info) {
        const bool range = m_printer->printRange() == QPrinter::PageRange && m_printer->fromPage() > 0;
        info->fromPage = range ? m_printer->fromPage() : info->minPage;
        info->toPage = range ? m_printer->toPage() : info->maxPage;
    }
    return true;
}

bool CSubView::DoPreparePrinting(CSubViewPrintInfo &info)
{
    if (info.maxPage < info.minPage)
        info.maxPage = info.minPage;
    if (!info.preview && !IsReadyToPrint())
        return false;
    if (info.preview || info.direct) {
        if (!m_printer && !GetDefaultPrinter() && !RunPrintDialog(false, &info))
            return false;
        info.fromPage = info.minPage;
        info.toPage = info.maxPage;
        m_printer->setPrintRange(QPrinter::AllPages);
        m_printer->setFromTo(0, 0);
        return true;
    }
    return RunPrintDialog(false, &info);
}

void CSubView::GetPrinterPageSize(int &width, int &height, bool screenFallback)
{
    width = height = 0;
    if (QPrinter *printer = GetPrinter()) {
        const QRect area = printer->pageLayout().paintRectPixels(printer->resolution());
        width = area.width();
        height = area.height();
        return;
    }
    if (!screenFallback)
        return;
    if (QPaintDevice *screen = GetCachedPrinterDC(true)) {
        width = screen->width();
        height = screen->height();
    }
}

QPaintDevice *CSubView::GetCachedPrinterDC(bool screenFallback)
{
    if (m_cachedDevice)
        return m_cachedDevice;
    if (QPrinter *printer = GetPrinter())
        m_cachedDevice = printer;
    else if (screenFallback)
        m_cachedDevice = window();
    return m_cachedDevice;
}

QPageLayout CSubView::GetPreviewPageLayout() const
{
    return MakePdfDeviceFromPrinter();
}

QPageLayout CSubView::MakePdfDeviceFromPrinter() const
{
    if (m_printer)
        return m_printer->pageLayout();
    // An A4 sheet with the PDF writer's own margins, as the windows that lay
    // out pages without a printer assume.
    QBuffer buffer;
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(m_printOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    return writer.pageLayout();
}

QPageLayout CSubView::GetPdfPrinterDevice(int widthTenthsMm, int lengthTenthsMm)
{
    const double width = qBound(1, widthTenthsMm, 0x7FFF) / 10.0;
    const double length = qBound(1, lengthTenthsMm, 0x7FFF) / 10.0;
    return QPageLayout(QPageSize(QSizeF(width, length), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

QString CSubView::GetPdfOutputFolder() const
{
    return m_lastPdfPath.isEmpty() ? QString() : QFileInfo(m_lastPdfPath).absolutePath();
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
    int first = 0, last = pages - 1;
    if (auto *printer = dynamic_cast<QPrinter *>(&device);
        printer && printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = qMin(printer->fromPage(), pages) - 1;
        last = qBound(first, printer->toPage() - 1, pages - 1);
    }
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage())
            break;
        // Nothing of a page is drawn past its printable area.
        painter.save();
        painter.setClipRect(area);
        PrintPage(painter, area, page);
        painter.restore();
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
    // The page follows the window's own printer settings.
    writer.setPageLayout(MakePdfDeviceFromPrinter());
    if (!PrintTo(writer)) {
        UtMessageBox(this, QStringLiteral("An error has occurred.  Cannot generate PDF file"));
        return false;
    }
    m_lastPdfPath = path;
    return true;
}

bool CSubView::SaveAsPdf()
{
    if (!CanSaveAsPdf())
        return false;
    CWorkspaceHost *host = WorkspaceHost();
    QString folder;
    if (host)
        folder = host->DialogFolder(3);
    QString name;
    GetDefaultFileName(name);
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
    // The next PDF file is offered in the folder of this one; a cancelled or
    // failed one leaves the folder as it was.
    m_lastPdfPath = path;
    const QString written = GetPdfOutputFolder();
    if (host && !written.isEmpty())
        host->SetDialogFolder(3, written);
    return true;
}
