#include "books/ui/bookwindow.h"

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksui.h"
#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "core/ui/utshell.h"
#include "core/uterror.h"
#include "model/tree/recordnode.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "projects/projecthost.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QCloseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// The page-by-page progress of an output, with Cancel.
class CPageProgress
{
public:
    CPageProgress(QWidget *parent, const QString &text) : m_dlg(parent)
    {
        m_dlg.CreateModeless(parent, true, false);
        m_dlg.SetStepText(text);
    }
    ~CPageProgress() { m_dlg.Close(); }
    bool Step(int done, int total)
    {
        if (!m_started) {
            m_dlg.SetTotal(total);
            m_started = true;
        }
        m_dlg.AdvanceTo(done);
        m_dlg.PumpMessages();
        return !m_dlg.IsCancelled();
    }
    bool Cancelled() const { return m_dlg.IsCancelled(); }

private:
    CUtProgressDlg m_dlg;
    bool m_started = false;
};

QString DocumentsFolder()
{
    CProjectHost *host = BooksProjectHost();
    const QString folder = host ? host->GetDocFolder(false) : QString();
    return folder.isEmpty() ? QDir::homePath() : folder;
}

}   // namespace

CBookWindow::CBookWindow(QWidget *parent) : CReportBookPanel(parent)
{
    setObjectName(QStringLiteral("BookWindow"));
    if (!parent) {
        // A window of its own (no main window to hold it).
        setWindowFlag(Qt::Window);
        setAttribute(Qt::WA_DeleteOnClose);
        resize(1000, 900);
    }
    // F1 opens the Book Window's page (help context of the Book menu's id).
    setProperty("templateId", 743);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rpt = new CRptWnd(this, true, this);
    m_rpt->SetBook(this);
    layout->addWidget(m_rpt);
    connect(CBookHints::Instance(), &CBookHints::BookHint, this, &CBookWindow::OnHint);
    UpdateControls();
}

CBookWindow::~CBookWindow()
{
    // The viewer stops asking for pages before the document goes.
    if (m_rpt)
        m_rpt->SetBook(nullptr);
    m_doc.reset();
    if (m_book)
        m_book->Release();
}

void CBookWindow::RequestClose()
{
    if (parentWidget())
        emit CloseRequested();
    else
        close();
}

void CBookWindow::closeEvent(QCloseEvent *event)
{
    CReportBookPanel::closeEvent(event);
    if (parentWidget() && event->isAccepted())
        emit CloseRequested();
}

QString CBookWindow::BookLanguageId() const
{
    return m_book ? m_book->options.GetEffectiveLanguageId() : QString();
}

void CBookWindow::OnDataChanged()
{
    if (!m_doc || m_outOfDate)
        return;
    // The pages show the data as it was: refreshed before printing or saving.
    m_outOfDate = true;
    UpdateControls();
}

void CBookWindow::DropBook()
{
    // The pages name records that are gone.
    m_rpt->SetBook(nullptr);
    m_doc.reset();
    m_outOfDate = false;
    m_rpt->SetBook(this);
    UpdateControls();
}

QPushButton *CBookWindow::Button(const QString &name) const
{
    static const struct
    {
        const char *name;
        int id;
    } kButtons[] = {{"refresh", RptCmd::Refresh},   {"edit", RptCmd::Options},      {"copypage", RptCmd::CopyPage},
                    {"gotopage", RptCmd::GoToPage}, {"print", RptCmd::Print},       {"printsetup", RptCmd::PrintSetup},
                    {"saveas", RptCmd::SaveAs},     {"close", RptCmd::Close}};
    for (const auto &b : kButtons)
        if (name == QLatin1String(b.name))
            return m_rpt->Pane()->Button(b.id);
    return nullptr;
}

QAction *CBookWindow::SaveAction(bool rtf) const
{
    QPushButton *saveAs = m_rpt->Pane()->Button(RptCmd::SaveAs);
    if (!saveAs || !saveAs->menu())
        return nullptr;
    const QString name = rtf ? QStringLiteral("Export%1").arg(int(RptExportKind::Rtf)) : QString::number(RptCmd::SavePdf);
    for (QAction *action : saveAs->menu()->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

QString CBookWindow::BookTitle() const
{
    return m_book ? m_book->Name() : QString();
}

int CBookWindow::BookPageCount() const
{
    return m_doc ? m_doc->PageCount() : 0;
}

QSizeF CBookWindow::BookPageSize() const
{
    return m_doc ? m_doc->PageSize() : QSizeF();
}

void CBookWindow::DrawBookPage(QPainter &painter, int index)
{
    if (m_doc)
        m_doc->DrawPage(painter, index);
}

int CBookWindow::FrontPageCount() const
{
    return m_doc ? m_doc->FrontPageCount() : 0;
}

QList<CRecordNode *> CBookWindow::RecordsOnPages(int first, int last) const
{
    return m_doc ? m_doc->RecordsOnPages(first, last) : QList<CRecordNode *>();
}

bool CBookWindow::OnReportCommand(int commandId)
{
    CRptPaneDlg *pane = m_rpt->Pane();
    switch (commandId) {
    case RptCmd::Refresh:
        // A book whose pages went with the data is made again.
        if ((m_book && !m_doc) || !pane->ReportIsEmpty(true))
            RefreshBook();
        return true;
    case RptCmd::Options:
        EditBook();
        return true;
    case RptCmd::Print:
        if (!pane->ReportIsEmpty(true) && RefreshIfOutOfDate())
            PrintBook();
        return true;
    case RptCmd::PrintSetup:
        PrinterSetup();
        return true;
    case RptCmd::SavePdf:
        if (!pane->ReportIsEmpty(true) && RefreshIfOutOfDate())
            SaveAsPdf();
        return true;
    case RptCmd::Close:
        RequestClose();
        return true;
    case RptCmd::Records:
    case RptCmd::SaveAsCustom:
        return true;   // a book has neither
    default:
        return false;   // Copy Page, Go To Page: the window's own
    }
}

bool CBookWindow::OnExportReport(RptExportKind kind)
{
    if (kind != RptExportKind::Rtf || m_rpt->Pane()->ReportIsEmpty(true) || !RefreshIfOutOfDate())
        return false;
    return SaveAsRtf();
}

void CBookWindow::ShowRecordProperties(CRecordNode *record)
{
    if (CWorkspaceHost *host = WorkspaceHost(); host && record && !record->IsDeleted())
        host->RequestWindow(WindowKind::PropertyBox, WindowVerb::ShowRecord, record);
}

void CBookWindow::OnPageRecordSelected(CRecordNode *record)
{
    if (CWorkspaceHost *host = WorkspaceHost(); host && record && !record->IsDeleted())
        host->FollowInPropertyBox(record);
}

bool CBookWindow::RefreshIfOutOfDate()
{
    if (!m_outOfDate)
        return true;
    if (UtMessageBox(this,
                     QStringLiteral("Some of the data used by this book has changed.  If you continue, the book will "
                                    "be refreshed to incorporate these changes.  Do you wish to proceed?"),
                     QString(), kMbOkCancel) != kIdOk)
        return false;
    return GenerateBook(false);
}

bool CBookWindow::EditBook()
{
    if (!m_book)
        return false;
    m_book->AddUse();   // the editor's own use
    return OpenBookEditor(m_book, this) != nullptr;
}

bool CBookWindow::PrinterSetup()
{
    if (!m_book)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    m_book->print.ApplyToPrinter(printer);
    QPageSetupDialog dialog(&printer, this);
    if (BookExecDialog(&dialog) != QDialog::Accepted)
        return false;
    const CPrintSettings before = m_book->print;
    m_book->print.SyncFromPrinter(printer);
    m_book->WriteBookData(false);
    // Another paper lays the book out again.
    if (!m_book->print.SameMetrics(before) && m_doc)
        return GenerateBook(false);
    return true;
}

bool CBookWindow::SetBook(CQkBook *book, bool fullRebuild)
{
    if (book)
        book->AddUse();
    m_doc.reset();
    if (m_book)
        m_book->Release();
    m_book = book;
    m_page = 0;
    m_outOfDate = false;
    m_rpt->SetBook(this);
    UpdateControls();
    return book ? GenerateBook(fullRebuild) : false;
}

bool CBookWindow::GenerateBook(bool fullRebuild)
{
    if (!m_book)
        return false;
    auto doc = std::make_unique<CBookDocument>();
    QString error;
    bool ok = false;
    {
        CUtProgressDlg progress(window());
        progress.CreateModeless(window(), true, false);
        progress.SetStepText(QStringLiteral("Generating Book..."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ok = doc->Generate(*m_book, &progress, &error, fullRebuild);
        QApplication::restoreOverrideCursor();
        progress.Close();
    }
    if (!ok) {
        // A cancelled build keeps the pages shown before.
        if (!doc->Cancelled())
            UtMessageBox(this, error.isEmpty() ? UtProblemText() : error);
        UpdateControls();
        return false;
    }
    const int top = CurrentPage();
    m_doc = std::move(doc);
    m_outOfDate = false;
    m_rpt->SetBook(this);   // the viewer lays the new pages out
    ShowPage(std::min(std::max(0, top), m_doc->PageCount() - 1));
    UpdateControls();
    return true;
}

bool CBookWindow::RefreshBook()
{
    if (!m_book)
        return false;
    CBookBuildDlg dlg(false, this);
    if (BookExecDialog(&dlg) != QDialog::Accepted)
        return false;
    return GenerateBook(dlg.FullRebuild());
}

void CBookWindow::OnHint(int hint, CQkBook *book)
{
    if (book != m_book)
        return;
    if (hint == 18) {
        m_doc.reset();
        m_book->Release();
        m_book = nullptr;
        RequestClose();
        return;
    }
    m_outOfDate = true;
    if (Prefs::bookAutorefresh)
        GenerateBook(false);
    else
        UpdateControls();
}

QImage CBookWindow::RenderPage(int page, int width) const
{
    if (!m_doc || page < 0 || page >= m_doc->PageCount() || width < 1)
        return QImage();
    const QSizeF size = m_doc->PageSize();
    const double scale = width / size.width();
    QImage image(width, int(size.height() * scale + 0.5), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    m_doc->DrawPage(painter, page);
    painter.end();
    return image;
}

int CBookWindow::CurrentPage() const
{
    // Before the window is shown, the page asked for last.
    if (!m_rpt->isVisible())
        return m_page;
    const int shown = m_rpt->Viewer()->CurrentPage();
    return shown >= 0 ? shown : m_page;
}

void CBookWindow::ShowPage(int page)
{
    const int pages = m_doc ? m_doc->PageCount() : 0;
    m_page = pages > 0 ? std::clamp(page, 0, pages - 1) : 0;
    if (pages > 0)
        m_rpt->GoToPage(m_page, false);
    UpdateControls();
}

void CBookWindow::UpdateControls()
{
    QString title = m_book ? QStringLiteral("Book Window - %1").arg(m_book->Name()) : QStringLiteral("Book Window");
    // An out-of-date book is marked as the Report Window marks its report.
    if (m_outOfDate)
        title += u'*';
    setWindowTitle(title);
    emit BookStateChanged();
    m_rpt->Pane()->UpdateButtons();
    m_rpt->Pane()->UpdatePageDisplay();
}

bool CBookWindow::SaveAsPdf(QString path)
{
    if (!m_doc || m_doc->PageCount() <= 0)
        return false;
    if (path.isEmpty() &&
        !UtPromptSaveFileName(this, QStringLiteral("Save As PDF"), QStringLiteral("pdf"),
                              QStringLiteral("PDF Files (*.pdf)|*.pdf||"), &path,
                              QDir(DocumentsFolder()).filePath(m_book->Name() + QStringLiteral(".pdf"))))
        return false;
    QString error;
    CPageProgress progress(window(), QStringLiteral("Creating PDF..."));
    const bool ok = m_doc->WritePdf(path, &error, [&](int done, int total) { return progress.Step(done, total); });
    if (!ok && !progress.Cancelled())
        UtMessageBox(this, QStringLiteral("An error has occurred.  Cannot generate PDF file"));
    return ok;
}

bool CBookWindow::SaveAsRtf(QString path)
{
    if (!m_doc || m_doc->PageCount() <= 0)
        return false;
    const bool asked = path.isEmpty();
    if (path.isEmpty() &&
        !UtPromptSaveFileName(this, QStringLiteral("Save As"), QStringLiteral("rtf"),
                              QStringLiteral("Rich Text Format (*.rtf)|*.rtf||"), &path,
                              QDir(DocumentsFolder()).filePath(m_book->Name() + QStringLiteral(".rtf"))))
        return false;
    QString error;
    bool ok = false;
    bool cancelled = false;
    {
        // The progress window is gone before the messages that follow.
        CPageProgress progress(window(), QStringLiteral("Generating Wordprocessor Document"));
        ok = m_doc->WriteRtf(path, &error, [&](int done, int total) { return progress.Step(done, total); });
        cancelled = progress.Cancelled();
    }
    if (!ok && !cancelled)
        UtMessageBox(this, error.isEmpty() ? QStringLiteral("There was a problem writing to the file.") : error);
    // The contents and the index are fields that the word processor fills in.
    if (ok && (m_book->FindItemOfKind(BookItemKind::Contents) || m_book->FindItemOfKind(BookItemKind::Index)))
        CPrefs::ShowBeginnersHelp(9, 78);
    if (ok && asked && UtMessageBox(this, QStringLiteral("Do you wish to view the new file?"), QString(),
                                    kMbYesNo | kMbIconQuestion) == kIdYes) {
        QString reason;
        if (!UtDesktopOpen(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), &reason))
            UtMessageBox(this, UtDesktopFailureText(QDir::toNativeSeparators(path), reason), QString(),
                         kMbOk | kMbIconError);
    }
    return ok;
}

bool CBookWindow::PrintBook()
{
    if (!m_doc || m_doc->PageCount() <= 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    m_book->print.ApplyToPrinter(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_doc->PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (BookExecDialog(&dialog) != QDialog::Accepted)
        return false;
    // The printer chosen is remembered with the book; another paper lays
    // the book out again before it is printed.
    const CPrintSettings before = m_book->print;
    m_book->print.SyncFromPrinter(printer);
    m_book->WriteBookData(false);
    if (!m_book->print.SameMetrics(before) && !GenerateBook(false))
        return false;
    int first = 0;
    int last = m_doc->PageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = std::max(0, printer.fromPage() - 1);
        last = std::min(last, std::max(first, printer.toPage() - 1));
    }
    CPageProgress progress(window(), QStringLiteral("Printing..."));
    const bool ok = m_doc->Print(printer, first, last, [&](int done, int total) { return progress.Step(done, total); });
    if (!ok && !progress.Cancelled())
        UtMessageBox(this, QStringLiteral("An error has occurred.  Cannot print."));
    return ok;
}
