#include "app/reportsubview.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "core/uttrace.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"

#include <QPainter>
#include <QResizeEvent>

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
    m_window = new CRptWnd(this, m_subKind == 2, this);
    m_window->setGeometry(rect());
}

CReportSubView::~CReportSubView()
{
    if (m_placementSlot > 0)
        g_reportPlacementTaken[m_placementSlot - 1] = false;
}

void CReportSubView::Register()
{
    // A factory registered earlier (a test's recording window) is kept.
    if (CQkView::HasSubViewFactory(SubViewKind::Report))
        return;
    CQkView::RegisterSubViewFactory(SubViewKind::Report, [](CQkView *view, int subKind, void *) -> CSubView * {
        return new CReportSubView(view, subKind);
    });
}

void CReportSubView::GetShortTitle(QString &out) const
{
    out = m_window->DocumentTitle();
    if (out.isEmpty())
        out = CEmptySubView::KindTitle(SubViewKind::Report, m_subKind);
    if (m_outOfDate)
        out += QLatin1Char('*');
}

void CReportSubView::GetLongTitle(QString &out) const
{
    GetShortTitle(out);
    const QString kind = CEmptySubView::KindTitle(SubViewKind::Report, m_subKind);
    if (out != kind)
        out += QStringLiteral(" - ") + kind;
}

int CReportSubView::GetPlacementIndex() const
{
    return m_placementSlot == 1 ? 4 : m_placementSlot == 2 ? 5 : -1;
}

void *CReportSubView::GetCurrentObject(const char *, bool *askFocused)
{
    if (askFocused)
        *askFocused = false;
    return nullptr;
}

void CReportSubView::OnUpdate(CQkView *, int hint, void *)
{
    switch (hint) {
    case 1:
        // The pages no longer match the data until the report is refreshed.
        if (CNewReport *report = m_window->Report()) {
            report->SetOutOfDate(true);
            if (!m_outOfDate) {
                m_outOfDate = true;
                UpdateFrameTitle();
            }
        }
        m_window->Pane()->UpdatePageDisplay();
        break;
    case 2:
    case 3:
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
    if (request.action != CSubViewOpenRequest::Report || request.name.isEmpty())
        return true;
    m_lastError.clear();
    CNewReport *report = OpenReport(request.name, request.page, m_lastError);
    if (report && report->EntryCount() == 0)
        SetCurrentSubject(*report);
    if (report && !report->Generate()) {
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("The report could not be generated.");
        delete report;
        report = nullptr;
    }
    if (!report)
        UtWriteTrace(1, QStringLiteral("Report Window: \"%1\" not shown: %2").arg(request.name, m_lastError));
    m_window->SetReport(report);
    m_outOfDate = false;
    UpdateFrameTitle();
    return true;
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

void CReportSubView::SetCurrentSubject(CNewReport &report)
{
    // Until the subject dialog exists, a report is about the current person
    // (or the current family, for a family report).
    CQkApp *app = QkApp();
    if (!app)
        return;
    CIndRec *person = nullptr;
    CFamRec *family = nullptr;
    app->GetCurrentIndividualOrFamily(&person, &family);
    // The report's own view is already the active one when a command opens
    // it: the command names the record that was current before.
    if (!person && !family) {
        person = dynamic_cast<CIndRec *>(s_pendingSubject);
        family = dynamic_cast<CFamRec *>(s_pendingSubject);
    }
    s_pendingSubject = nullptr;
    // Nothing current (a list or query window active): the first person.
    if (!person && !family)
        if (CDataNode *root = CDataNode::GetRecordRoot(0))
            person = dynamic_cast<CIndRec *>(root->GetFirstChild());
    if (report.recordKind == 1 && !family && person)
        family = person->GetNextSpouseFamily();
    CRecordNode *subject = report.recordKind == 1 ? static_cast<CRecordNode *>(family)
                         : report.recordKind == 0 ? static_cast<CRecordNode *>(person) : nullptr;
    if (subject)
        report.SetSingleSubject(subject);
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

bool CReportSubView::OnReportCommand(int commandId)
{
    CQkApp *app = QkApp();
    switch (commandId) {
    case RptCmd::Refresh:
        if (m_window->RebuildReport()) {
            m_outOfDate = false;
            UpdateFrameTitle();
        }
        return true;
    case RptCmd::Print:
        if (app && app->GetMainFrame())
            app->GetMainFrame()->OnFilePrint();
        return true;
    case RptCmd::PrintSetup:
        PrintSetup();
        return true;
    case RptCmd::Close:
        CloseViewFrame(GetParentView());
        return true;
    default:
        return false;
    }
}

void CReportSubView::OnZoomChanged()
{
    // The main frame's zoom pane follows the window's zoom.
    if (CQkApp *app = QkApp())
        if (CMainFrame *frame = app->GetMainFrame())
            frame->UpdateStatusPanes();
}

void CReportSubView::resizeEvent(QResizeEvent *event)
{
    CSubView::resizeEvent(event);
    m_window->setGeometry(rect());
}
