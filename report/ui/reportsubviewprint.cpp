// The Report Window's printing: the printer's page as the report's page,
// Print on the window's printer (or a print-to-file printer of its own when
// the system has none) and PDF files, with their status texts.

#include "report/ui/reportsubview.h"

#include "core/ui/messageservice.h"
#include "core/utpath.h"
#include "core/uttrace.h"
#include "report/document/rptdrawcontext.h"
#include "report/engine/newreport.h"
#include "ui/commands/commandids.h"
#include "workspace/workspacehost.h"

#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QProgressDialog>

void CReportSubView::SetStatusText(const QString &text)
{
    if (CWorkspaceHost *host = WorkspaceHost())
        host->SetMessageText(text);
}

bool CReportSubView::CheckPrinterMetrics()
{
    QPrinter *printer = GetPrinter();
    if (!printer)
        return false;   // no printer at all: A4 in the report's own orientation
    CPrintSettings next = m_window->PrintSettings();
    next.SyncFromPrinter(*printer);
    const bool changed = !m_window->HasPrintSettings() || !next.SameMetrics(m_window->PrintSettings());
    m_window->SetPrintSettings(next);
    return changed;
}

void CReportSubView::OnPrinterChanged()
{
    if (CheckPrinterMetrics() && m_window->Report() && m_window->RebuildReport()) {
        m_outOfDate = false;
        UpdateFrameTitle();
    }
}

void CReportSubView::OnReportOrientationChanged(bool landscape)
{
    // The window's printer turns with the report; without any printer the
    // report's own orientation decides its A4 page.
    if (HasPrinterSettings() || GetDefaultPrinter()) {
        SetPrintOrientation(landscape ? 2 : 1, false);
        CheckPrinterMetrics();
    }
}

std::unique_ptr<QPrinter> CReportSubView::MakeFilePrinter() const
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    CWorkspaceHost *host = WorkspaceHost();
    QString folder = host ? host->DialogFolder(3) : QString();
    if (folder.isEmpty())
        folder = QDir::homePath();
    QString name;
    GetDefaultFileName(name);
    if (!UtValidateFileName(name, nullptr, true))
        UtMakeValidFileName(name);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Untitled");
    printer->setOutputFileName(QDir(folder).filePath(name + QStringLiteral(".pdf")));
    // The page the report is laid out on now.
    CPrintSettings page = m_window->PrintSettings();
    if (!m_window->HasPrintSettings()) {
        const QSizeF dips = m_window->PageSizeDips();
        page.SetPaper(2970, 2100, dips.width() > dips.height() ? 2 : 1);
    }
    page.ApplyToPrinter(*printer);
    return printer;
}

bool CReportSubView::PrintReport()
{
    if (ForwardToBook(RptCmd::Print))
        return true;
    if (m_window->PageCount() <= 0 || !RefreshIfOutOfDate())
        return false;
    if (!HasPrinterSettings() && !GetDefaultPrinter()) {
        // No printer at all: the PDF file is offered first; No goes on to the
        // print dialog on a print-to-file printer of the window's own.
        const int answer = UtMessageBox(this,
                                        QStringLiteral("No printer detected.  Cannot print.\r\n\r\nDo you wish to "
                                                       "save it as a PDF file instead?"),
                                        QString(), kMbYesNoCancel);
        if (answer == kIdYes)
            return SaveAsPdf();
        if (answer != kIdNo)
            return false;
        UsePrinter(MakeFilePrinter());
    }
    CSubViewPrintInfo info;
    info.maxPage = m_window->PageCount();
    if (!DoPreparePrinting(info))
        return false;
    // The dialog may have changed the paper: the pages are laid out again.
    OnPrinterChanged();
    CNewReport *report = m_window->Report();
    QPrinter *printer = GetPrinter();
    if (!report || !printer || m_window->PageCount() <= 0)
        return false;
    const int last = std::min(info.toPage, m_window->PageCount()) - 1;
    const int first = std::clamp(info.fromPage - 1, 0, std::max(0, last));
    const bool toFile = printer->outputFormat() == QPrinter::PdfFormat;
    SetStatusText(toFile ? QStringLiteral("Creating PDF...") : QStringLiteral("Printing..."));
    std::unique_ptr<QProgressDialog> progress;
    bool cancelled = false;
    auto onPage = [&](int done, int total) {
        if (total > 1 && !progress && !CUtDialogScript::Active()) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Printing"), QStringLiteral("Cancel"), 0,
                                                          total, this);
            progress->setWindowTitle(QStringLiteral("Printing"));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
        }
        if (progress) {
            progress->setValue(done);
            QApplication::processEvents();
            cancelled = progress->wasCanceled();
        }
        return !cancelled;
    };
    bool pdfRequested = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = CRptDrawContext::Print(*report, *printer, first, last, &pdfRequested, onPage);
    QApplication::restoreOverrideCursor();
    progress.reset();
    SetStatusText(QString());
    if (pdfRequested)
        return SaveAsPdf();
    if (!ok && !cancelled) {
        UtWriteTrace(1, QStringLiteral("Report Window: pages %1-%2 not printed").arg(first + 1).arg(last + 1));
        UtMessageBox(this, toFile ? QStringLiteral("An error has occurred.  Cannot generate PDF file")
                                  : QStringLiteral("An error has occurred.  Cannot print."));
    }
    return ok;
}
