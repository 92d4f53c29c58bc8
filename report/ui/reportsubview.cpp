#include "report/ui/reportsubview.h"

#include "core/appids.h"
#include "core/ui/messageservice.h"
#include "core/uttrace.h"
#include "language/engine/qklanguage.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "prefs/prefs.h"
#include "report/document/newrptformatter.h"
#include "report/document/rptdrawcontext.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/howrelated.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/richtext.h"
#include "report/ui/rptwebpagedlg.h"
#include "report/writers/rpthtmlwriter.h"
#include "report/writers/rptrtfwriter.h"
#include "report/writers/rpttextwriter.h"
#include "core/startup.h"
#include "core/ui/utshell.h"
#include "core/utpath.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

namespace {
// Whether placement slots 1 and 2 are taken: the first two report or book
// windows open at the same time get remembered positions.
bool g_reportPlacementTaken[2] = {false, false};
} // namespace

CReportSubView::CReportSubView(CQkView *parentView, int subKind)
    : CSubView(parentView), m_subKind(subKind == 2 ? 2 : 1)
{
    if (!g_reportPlacementTaken[0]) {
        g_reportPlacementTaken[0] = true;
        m_placementSlot = 1;
    } else if (!g_reportPlacementTaken[1]) {
        g_reportPlacementTaken[1] = true;
        m_placementSlot = 2;
    }
    SetFrameHelpId(251);
    if (CReportBookPanelSink *books = m_subKind == 2 ? GetReportBookPanelSink() : nullptr)
        m_bookPanel = books->MakeBookPanel(this);
    if (m_bookPanel) {
        m_window = m_bookPanel->ReportWindow();
        m_bookPanel->setGeometry(rect());
        connect(m_bookPanel, &CReportBookPanel::BookStateChanged, this, [this] {
            UpdateFrameTitle();
            UpdateStatusPanes();
        });
        connect(m_bookPanel, &CReportBookPanel::CloseRequested, this, [this] {
            if (m_closeAsked)
                return;
            m_closeAsked = true;
            // After the panel's own handler has returned.
            QTimer::singleShot(0, this, [this] {
                if (CWorkspaceHost *host = WorkspaceHost())
                    host->CloseView(GetParentView(), false);
            });
        });
    } else {
        m_window = new CRptWnd(this, m_subKind == 2, this);
        m_window->setGeometry(rect());
    }
}

namespace {
CReportBookPanelSink *g_bookPanelSink = nullptr;   // not owned
} // namespace

void SetReportBookPanelSink(CReportBookPanelSink *sink)
{
    g_bookPanelSink = sink;
}

CReportBookPanelSink *GetReportBookPanelSink()
{
    return g_bookPanelSink;
}

bool CReportSubView::IsOutOfDate() const
{
    return m_bookPanel ? m_bookPanel->BookOutOfDate() : m_outOfDate;
}

bool CReportSubView::ForwardToBook(int commandId)
{
    if (!m_bookPanel)
        return false;
    if (CRptWndSink *book = m_window->Sink())
        book->OnReportCommand(commandId);
    return true;
}

CReportSubView::~CReportSubView()
{
    if (m_placementSlot > 0)
        g_reportPlacementTaken[m_placementSlot - 1] = false;
}

void CReportSubView::Register(CCommandRegistry &registry)
{
    // A maker registered earlier (a test's recording window) is kept.
    registry.AddWindowKind(SubViewKind::Report, [](CQkView *view, int subKind, void *) -> CSubView * {
        return new CReportSubView(view, subKind);
    });

    // The commands the window takes while active, and when each is enabled:
    // with pages to show, with a report, or with a report that is not a book
    // (whose options and records are the book's own).
    enum class Needs { Always, Pages, PagesNotBook, Report, NotBook, Records };
    const struct
    {
        int id;
        Needs needs;
        std::function<void(CReportSubView &)> run;
    } commands[] = {
        {CommandId::ReportSaveAsPdf, Needs::Pages, [](CReportSubView &w) { w.SaveReportAsPdf(); }},
        {CommandId::FilePrint, Needs::Pages, [](CReportSubView &w) { w.PrintReport(); }},
        {CommandId::ReportCopyPage, Needs::Pages, [](CReportSubView &w) { w.Window()->AskCopyPage(0); }},
        // Copy Report Page to Clipboard: always offered; without pages they
        // say there is no page to copy.
        {CommandId::ReportCopyPageDefault, Needs::Always, [](CReportSubView &w) { w.Window()->AskCopyPage(0); }},
        {CommandId::ReportCopyPageBitmap, Needs::Always, [](CReportSubView &w) { w.Window()->AskCopyPage(2); }},
        {CommandId::ReportCopyPageZoomed, Needs::Always, [](CReportSubView &w) { w.Window()->AskCopyPage(3); }},
        {CommandId::ReportGoToPage, Needs::Pages, [](CReportSubView &w) { w.Window()->OnPaneCommand(RptCmd::GoToPage); }},
        // Save Report As: the pane's file kinds (a book has no web page or text file).
        {CommandId::ReportSaveHtml, Needs::PagesNotBook,
         [](CReportSubView &w) { w.Window()->ExportReport(RptExportKind::Html); }},
        {CommandId::ReportSaveRtf, Needs::Pages, [](CReportSubView &w) { w.Window()->ExportReport(RptExportKind::Rtf); }},
        {CommandId::ReportSaveText, Needs::PagesNotBook,
         [](CReportSubView &w) { w.Window()->ExportReport(RptExportKind::Text); }},
        {CommandId::ReportZoom100, Needs::Report,
         [](CReportSubView &w) {
             if (w.Window()->SetZoom(0, 100))
                 w.Window()->Pane()->UpdatePageDisplay();
         }},
        {CommandId::ReportRefresh, Needs::Report, [](CReportSubView &w) { w.OnReportCommand(RptCmd::Refresh); }},
        {CommandId::ReportZoomIn, Needs::Report, [](CReportSubView &w) { w.Window()->ZoomStep(true); }},
        {CommandId::ReportZoomOut, Needs::Report, [](CReportSubView &w) { w.Window()->ZoomStep(false); }},
        // The zoom tool bars' commands, from the menus and keys too.
        {CommandId::ZoomIn, Needs::Report, [](CReportSubView &w) { w.Window()->Pane()->OnCmdMsg(CommandId::ZoomIn); }},
        {CommandId::ZoomOut, Needs::Report,
         [](CReportSubView &w) { w.Window()->Pane()->OnCmdMsg(CommandId::ZoomOut); }},
        {CommandId::DiagramZoom100, Needs::Report,
         [](CReportSubView &w) { w.Window()->Pane()->OnCmdMsg(CommandId::DiagramZoom100); }},
        {CommandId::ReportWholePage, Needs::Report,
         [](CReportSubView &w) {
             if (w.Window()->SetZoom(2, 0))
                 w.Window()->Pane()->UpdatePageDisplay();
         }},
        {CommandId::ReportPageWidth, Needs::Report,
         [](CReportSubView &w) {
             if (w.Window()->SetZoom(1, 0))
                 w.Window()->Pane()->UpdatePageDisplay();
         }},
        {CommandId::ReportOptions, Needs::Report,
         [](CReportSubView &w) { w.Window()->OnPaneCommand(RptCmd::Options); }},
        {CommandId::FilePrintSetup, Needs::Report, [](CReportSubView &w) { w.OnReportCommand(RptCmd::PrintSetup); }},
        {CommandId::ReportCustomType, Needs::NotBook,
         [](CReportSubView &w) { w.Window()->OnPaneCommand(RptCmd::SaveAsCustom); }},
        {CommandId::ReportChooseRecords, Needs::Records,
         [](CReportSubView &w) { w.Window()->OnPaneCommand(RptCmd::Records); }},
    };
    for (const auto &command : commands)
        registry.AddWindowCommand<CReportSubView>(
            SubViewKind::Report, command.id,
            [run = command.run](CSubView &window) { run(static_cast<CReportSubView &>(window)); },
            [needs = command.needs](CSubView &window, CCmdUI &ui) {
                const CRptWnd *w = static_cast<CReportSubView &>(window).Window();
                CNewReport *report = w->Report();
                switch (needs) {
                case Needs::Always: ui.enabled = true; break;
                case Needs::Pages: ui.enabled = w->PageCount() > 0; break;
                case Needs::PagesNotBook: ui.enabled = w->PageCount() > 0 && !w->IsBook(); break;
                case Needs::Report:
                    // A report, or a Book Window's book.
                    ui.enabled = report != nullptr || (w->IsBook() && w->Book() && !w->Book()->BookTitle().isEmpty());
                    break;
                case Needs::NotBook: ui.enabled = report != nullptr && !w->IsBook(); break;
                case Needs::Records:
                    ui.enabled = report != nullptr && !w->IsBook() && report->RecordKindValid();
                    break;
                }
            });
}

// The title's base: the report's (or book's) name, else "Report" ("Book");
// " (LOCKED)" follows while the window is locked against reuse.
QString CReportSubView::TitleBase() const
{
    QString out = m_window->DocumentTitle();
    if (out.isEmpty())
        out = m_subKind == 2 ? QStringLiteral("Book") : QStringLiteral("Report");
    // A locked window is never reused for another report.
    CWorkspaceHost *host = WorkspaceHost();
    if (CQkView *view = GetParentView(); view && host && !host->IsViewReusable(view))
        out += QStringLiteral(" (LOCKED)");
    return out;
}

void CReportSubView::GetShortTitle(QString &out) const
{
    out = TitleBase();
    // Out of date: the data changed since the pages were made.
    if (IsOutOfDate())
        out += QLatin1Char('*');
}

void CReportSubView::GetDefaultFileName(QString &out) const
{
    out = m_window->DocumentTitle();
    if (out.trimmed().isEmpty() || out.size() >= 260)
        out = QStringLiteral("Untitled");
}

void CReportSubView::GetLongTitle(QString &out) const
{
    out = TitleBase() + QStringLiteral(" - ") + CEmptySubView::KindTitle(SubViewKind::Report, m_subKind);
}

int CReportSubView::GetPlacementIndex() const
{
    return m_placementSlot == 1 ? 4 : m_placementSlot == 2 ? 5 : -1;
}

void *CReportSubView::GetCurrentObject(const char *className, bool *askFocused)
{
    if (askFocused)
        *askFocused = false;
    // The record selected in the Page Records list.
    CRecordNode *record = m_window->Pane()->SelectedRecord();
    return SubViewObjectIsClass(record, className) ? record : nullptr;
}

void CReportSubView::OnUpdate(CQkView *, BroadcastHint hint, void *)
{
    if (m_bookPanel) {
        switch (hint) {
        case BroadcastHint::DataChanged: m_bookPanel->OnDataChanged(); break;
        case BroadcastHint::ClearContents:
        case BroadcastHint::DataReloaded: m_bookPanel->DropBook(); break;
        default: break;
        }
        UpdateFrameTitle();
        return;
    }
    switch (hint) {
    case BroadcastHint::DataChanged:
        // The pages no longer match the data until the report is refreshed.
        if (CNewReport *report = m_window->Report()) {
            report->OnRecordsDeleted();   // deleted subjects and citations, before they are freed
            report->SetOutOfDate(true);
            if (!m_outOfDate) {
                m_outOfDate = true;
                UpdateFrameTitle();
            }
        }
        m_window->Pane()->UpdatePageDisplay();
        break;
    case BroadcastHint::FreeDrawingResources:
        // Pictures are made again when next drawn.
        if (CNewReport *report = m_window->Report())
            if (CNewRptFormatter *paginator = report->Paginator())
                paginator->ReleasePictureBitmaps();
        break;
    case BroadcastHint::ClearContents:
    case BroadcastHint::DataReloaded:
        // The report's records are gone with the document.
        m_window->SetReport(nullptr);
        m_outOfDate = false;
        UpdateFrameTitle();
        break;
    default:
        break;
    }
}

bool CReportSubView::OpenRequest(const CSubViewOpenRequest &request)
{
    CSubView::OpenRequest(request);
    // A Book Window shows its book only.
    if (m_bookPanel || request.action != CSubViewOpenRequest::Report || request.name.isEmpty())
        return true;
    m_lastError.clear();
    CNewReport *report = OpenReport(request.name, static_cast<int>(request.location), m_lastError);
    if (report && report->EntryCount() == 0)
        SetCurrentSubject(*report);
    if (report) {
        // The window's printer turns to the report's orientation; its paper
        // is the report's page.
        if (HasPrinterSettings() || GetDefaultPrinter())
            SetPrintOrientation(report->options.landscape ? 2 : 1, false);
        CheckPrinterMetrics();
    }
    bool cancelled = false;
    if (report && !RptGenerateWithProgress(this, *report, m_window->HasPrintSettings() ? &m_window->PrintSettings() : nullptr,
                                           &cancelled)) {
        delete report;
        if (cancelled) {
            DropCancelledOpening();
            return false;
        }
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("The report could not be generated.");
        report = nullptr;
    }
    if (!report)
        UtWriteTrace(1, QStringLiteral("Report Window: \"%1\" not shown: %2").arg(request.name, m_lastError));
    m_window->SetReport(report);
    m_outOfDate = false;
    UpdateFrameTitle();
    UpdateStatusPanes();
    return true;
}

void CReportSubView::ShowReport(CNewReport *report)
{
    if (m_bookPanel) {
        // A Book Window shows its book only.
        delete report;
        return;
    }
    // Remembered as the request that names the report, as an opening by name is.
    if (report) {
        CSubViewOpenRequest request;
        request.action = CSubViewOpenRequest::Report;
        request.name = report->GetReportName();
        request.location = static_cast<CSubViewOpenRequest::Location>(report->Location());
        CSubView::OpenRequest(request);
    }
    m_lastError.clear();
    bool cancelled = false;
    if (report && !RptGenerateWithProgress(this, *report, nullptr, &cancelled)) {
        if (cancelled) {
            delete report;
            DropCancelledOpening();
            return;
        }
        m_lastError = QStringLiteral("The report could not be generated.");
        UtWriteTrace(1, QStringLiteral("Report Window: \"%1\" not shown: %2").arg(report->GetReportName(), m_lastError));
        delete report;
        report = nullptr;
    }
    m_window->SetReport(report);
    m_outOfDate = false;
    UpdateFrameTitle();
    UpdateStatusPanes();
}

void CReportSubView::DropCancelledOpening()
{
    // A window that showed a report keeps it; one opened for this report
    // goes again, as if the command had not been given.
    if (m_window->Report())
        return;
    CQkView *view = GetParentView();
    QTimer::singleShot(0, this, [view] {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->CloseView(view, false);
    });
}

CRecordNode *CReportSubView::s_pendingSubject = nullptr;

CRecordNode *CReportSubView::SubjectRecord() const
{
    const CNewReport *report = m_window->Report();
    return report && report->EntryCount() > 0 ? report->Entry(0)->record : nullptr;
}

void CReportSubView::SetPendingSubject(CRecordNode *record)
{
    s_pendingSubject = record;
}

CRecordNode *CReportSubView::SubjectForCommand()
{
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return nullptr;
    CRecordNode *subject = host->RecordToStartOn();
    // A report window has no current record of its own: a report opened from
    // it is about the same record as the report shown.
    if (auto *shown = dynamic_cast<CReportSubView *>(host->ActiveSubView()); shown && !subject)
        subject = shown->SubjectRecord();
    return subject;
}

void CReportSubView::SetCurrentSubject(CNewReport &report)
{
    // Until the subject dialog exists, a report is about what the dialog
    // would offer first: the record that was current when the command ran
    // (the report's own window is the active one by now, so the command
    // hands it over), else the current record of the window that is active.
    CWorkspaceHost *host = WorkspaceHost();
    CRecordNode *subject = s_pendingSubject;
    s_pendingSubject = nullptr;
    if (!subject && host)
        subject = host->CurrentRecord();
    auto *person = dynamic_cast<CIndRec *>(subject);
    auto *family = dynamic_cast<CFamRec *>(subject);
    // Nothing current (a list or query window active): the file root, else
    // the first person.
    if (!person && !family)
        person = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    if (!person && !family)
        if (CDataNode *root = CDataNode::GetRecordRoot(0))
            person = dynamic_cast<CIndRec *>(root->GetFirstChild());
    if (auto *related = dynamic_cast<CNewReportHowRelated *>(&report)) {
        // The How Related window's two persons; from a menu, how the current
        // person is related to the file's root person.
        CHowRelatedRequest request;
        if (!TakePendingHowRelatedRequest(&request)) {
            request.first = person;
            request.second = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        }
        related->SetSubjectsFromRequest(&request);
        return;
    }
    if (report.recordKind == 1) {
        // A family report on a person: every family in which the person is a
        // spouse, as the subject dialog lists them.
        std::vector<CFamRec *> families;
        if (family)
            families.push_back(family);
        else if (person)
            for (CFamRec *f = person->GetNextSpouseFamily(); f; f = person->GetNextSpouseFamily(f))
                families.push_back(f);
        for (size_t i = 0; i < families.size(); ++i) {
            if (i == 0)
                report.SetSingleSubject(families[i]);
            else
                report.AppendEntry(new CNewRptEntry(CNewRptEntry::kSubject, families[i]));
        }
        return;
    }
    if (report.recordKind == 0 && person)
        report.SetSingleSubject(person);
}

int CReportSubView::GetPrintPageCount() const
{
    return m_window->PageCount();
}

void CReportSubView::PrintPage(QPainter &painter, const QRect &pageRect, int page)
{
    // The page in DIPs scaled into the printer's page rectangle.
    const QSizeF dips = m_window->PageSizeDips();
    if (dips.isEmpty())
        return;
    const double scale = std::min(pageRect.width() / dips.width(), pageRect.height() / dips.height());
    painter.save();
    painter.translate(pageRect.topLeft());
    painter.scale(scale, scale);
    m_window->DrawPage(painter, page);
    painter.restore();
}

bool CReportSubView::CanSaveAsPdf() const
{
    return m_window->PageCount() > 0;
}

bool CReportSubView::RefreshIfOutOfDate()
{
    CNewReport *report = m_window->Report();
    if (!report || !m_outOfDate)
        return true;
    if (UtMessageBox(this,
                     QStringLiteral("Some of the data used by this report has changed.  If you continue, the report "
                                    "will be refreshed to incorporate these changes.  Do you wish to proceed?"),
                     QString(), kMbOkCancel) != kIdOk)
        return false;
    if (m_window->RebuildReport()) {
        m_outOfDate = false;
        UpdateFrameTitle();
    }
    return true;
}

bool CReportSubView::WritePdfFile(const QString &path)
{
    if (m_bookPanel)
        return m_bookPanel->WriteBookPdf(path);
    CNewReport *report = m_window->Report();
    QString error;
    SetStatusText(QStringLiteral("Creating PDF..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = report && CRptDrawContext::WritePdf(*report, path, &error);
    QApplication::restoreOverrideCursor();
    SetStatusText(QString());
    if (!written) {
        UtWriteTrace(1, QStringLiteral("Report Window: PDF not written: %1").arg(error));
        UtMessageBox(this, QStringLiteral("An error has occurred.  Cannot generate PDF file"));
        return false;
    }
    return true;
}

void CReportSubView::SaveReportAsPdf()
{
    if (ForwardToBook(RptCmd::SavePdf))
        return;
    if (CanSaveAsPdf() && RefreshIfOutOfDate())
        SaveAsPdf();
}

bool CReportSubView::OnReportCommand(int commandId)
{
    if (ForwardToBook(commandId))
        return true;
    switch (commandId) {
    case RptCmd::SavePdf:
        SaveReportAsPdf();
        return true;
    case RptCmd::Refresh:
        if (m_window->RebuildReport()) {
            m_outOfDate = false;
            UpdateFrameTitle();
        }
        return true;
    case RptCmd::Print:
        PrintReport();
        return true;
    case RptCmd::PrintSetup:
        PrintSetup();
        return true;
    case RptCmd::Close:
        if (CWorkspaceHost *host = WorkspaceHost())
            host->CloseView(GetParentView(), false);
        return true;
    default:
        return false;
    }
}

void CReportSubView::OnZoomChanged()
{
    // The status bar's zoom pane follows the window's zoom.
    UpdateStatusPanes();
}

void CReportSubView::ShowRecordProperties(CRecordNode *record)
{
    if (CWorkspaceHost *host = WorkspaceHost(); host && record && !record->IsDeleted())
        host->RequestWindow(WindowKind::PropertyBox, WindowVerb::ShowRecord, record);
}

void CReportSubView::OnPageRecordSelected(CRecordNode *record)
{
    if (CWorkspaceHost *host = WorkspaceHost(); host && record && !record->IsDeleted())
        host->FollowInPropertyBox(record);
}

bool CReportSubView::ShowReportDump(const QString &text)
{
    DisplayRichTextBox(this, CRichText(text), QStringLiteral("Report Dump"));
    return true;
}

void CReportSubView::OnActivate(bool activate, CQkView *activated, CQkView *deactivated)
{
    CSubView::OnActivate(activate, activated, deactivated);
    if (!activate || activated != GetParentView())
        return;
    if (CWorkspaceHost *host = WorkspaceHost())
        host->SwitchStatusBar(StatusBarId::Report);
    UpdateStatusPanes();
}

void CReportSubView::UpdateStatusPanes()
{
    CWorkspaceHost *host = WorkspaceHost();
    // Only the active window's values show.
    if (!host || host->ActiveSubView() != this)
        return;
    const CNewReport *report = m_window->Report();
    const QString language = m_bookPanel ? m_bookPanel->BookLanguageId()
                             : report    ? report->options.GetEffectiveLanguageId()
                                         : QString();
    host->SetStatusBarPaneText(StatusBarId::Report, PaneId::ProjectLanguage, LangGetTranslationLabel(language));
    host->SetStatusBarPaneText(StatusBarId::Report, PaneId::Zoom, QStringLiteral("%1%").arg(m_window->GetZoomPercent()));
}

void CReportSubView::resizeEvent(QResizeEvent *event)
{
    CSubView::resizeEvent(event);
    if (m_bookPanel)
        m_bookPanel->setGeometry(rect());
    else
        m_window->setGeometry(rect());
    // A fitted zoom follows the window's size.
    UpdateStatusPanes();
}

// ---- Save Report As: web page, RTF, text ----

bool CReportSubView::ExportReport(const QString &path, RptExportKind kind, QString &errorText)
{
    errorText.clear();
    CNewReport *report = m_window->Report();
    if (!report || path.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool written = false;
    switch (kind) {
    case RptExportKind::Html: {
        CNewRptFormatterHtml writer;
        writer.SetStyles(nullptr, report->options);
        written = writer.WriteReportPage(report, path, errorText, report->options);
        if (written) {
            const QString css = QFileInfo(path).absolutePath() + QStringLiteral("/qkstyle.css");
            written = writer.WriteHtmlStyleSheet(css, nullptr, 0, errorText, 0, 0, report->options) &&
                      writer.WriteHtmlBaseCss(css);
        }
        break;
    }
    case RptExportKind::Rtf: {
        CRptRtfWriter writer(&report->options);
        written = writer.SaveFile(report, path, errorText);
        break;
    }
    case RptExportKind::Text: {
        CRptTextWriter writer(&report->options);
        written = writer.SaveFile(report, path, errorText);
        break;
    }
    default:
        break;
    }
    QApplication::restoreOverrideCursor();
    return written;
}

namespace {

// Whether the report ends with an index (written to RTF as an index field).
bool HasIndexEntry(const CNewReport *report)
{
    if (!report)
        return false;
    for (int i = 0; i < report->EntryCount(); ++i)
        if (const CNewRptEntry *entry = report->Entry(i); entry && entry->kind == CNewRptEntry::kIndex)
            return true;
    return false;
}

} // namespace

bool CReportSubView::OnExportReport(RptExportKind kind)
{
    if (m_window->PageCount() <= 0 || !RefreshIfOutOfDate())
        return false;
    CWorkspaceHost *host = WorkspaceHost();
    QString path;
    bool view = false;
    if (kind == RptExportKind::Html) {
        // The project's public folder, else the open file's folder.
        QString folder;
        if (host) {
            folder = host->ProjectFolder(ProjectFolder::Public);
            if (!folder.isEmpty())
                folder += QLatin1Char('/');
            else if (!host->DocumentPath().isEmpty())
                folder = QFileInfo(host->DocumentPath()).absolutePath();
        }
        CRptWebPageDlg dialog(this, folder);
        if (dialog.Run() != QDialog::Accepted)
            return false;
        path = dialog.OutputPath();
        view = dialog.ViewPage();
    } else {
        const bool rtf = kind == RptExportKind::Rtf;
        const QString folder = host ? host->DialogFolder(3) : QString();
        QString name;
        GetDefaultFileName(name);
        if (!UtValidateFileName(name, nullptr, true))
            UtMakeValidFileName(name);
        if (name.trimmed().isEmpty())
            name = QStringLiteral("Untitled");
        const QString ext = rtf ? QStringLiteral("rtf") : QStringLiteral("txt");
        if (!UtPromptSaveFileName(this, QStringLiteral("Save As"), ext,
                                  rtf ? QStringLiteral("Rich Text Format (*.rtf)|*.rtf||")
                                      : QStringLiteral("Text (*.txt)|*.txt||"),
                                  &path,
                                  (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + name + u'.' + ext))
            return false;
        if (host)
            host->SetDialogFolder(3, QFileInfo(path).absolutePath());
    }
    if (path.isEmpty())
        return false;
    QString error;
    if (!ExportReport(path, kind, error)) {
        UtMessageBox(this, error.isEmpty() ? QStringLiteral("There was a problem writing to the file.") : error);
        return false;
    }
    if (kind == RptExportKind::Rtf && HasIndexEntry(m_window->Report())) {
        // The index is a field that the word processor fills in.
        CPrefs::ShowBeginnersHelp(9, 78);
    }
    if (kind == RptExportKind::Html) {
        if (view)
            ViewWrittenFile(path, true);
    } else if (UtMessageBox(this, QStringLiteral("Do you wish to view the new file?"), QString(),
                            kMbYesNo | kMbIconQuestion) == kIdYes) {
        ViewWrittenFile(path, false);
    }
    return true;
}

void CReportSubView::ViewWrittenFile(const QString &path, bool webPage)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QString reason;
    if (UtDesktopOpen(url, &reason))
        return;
    // A web page in the program's own browser, when it has one.
    CWindowRequest page;
    page.kind = SubViewKind::WebSearch;
    page.verb = WindowVerb::ShowPage;
    page.name = url.toString();
    CWorkspaceHost *host = WorkspaceHost();
    if (webPage && host && host->RequestWindow(page) && page.window)
        return;
    UtMessageBox(this, UtDesktopFailureText(QDir::toNativeSeparators(path), reason), QString(),
                 kMbOk | kMbIconError);
}
