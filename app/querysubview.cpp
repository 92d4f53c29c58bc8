#include "app/querysubview.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "core/ui/messageservice.h"
#include "model/tree/recordnode.h"
#include "query/qkquery.h"
#include "query/ui/qryparamsdlg.h"
#include "query/ui/resultswin.h"

#include <QResizeEvent>

CQuerySubView::CQuerySubView(CQkView *parentView) : CSubView(parentView)
{
    m_window = new CQueryWnd(this, this);
    m_window->setGeometry(rect());
}

void CQuerySubView::Register()
{
    CQkView::RegisterSubViewClass<CQuerySubView>(SubViewKind::Query);
    // Queries that ask for values before a run ask through the parameter
    // dialog; its record prompts offer the application's current record.
    InstallQueryParameterPrompter();
    CEdRec::SetCurrentRecordSource([]() -> CDataNode * {
        CQkApp *app = QkApp();
        return app ? app->GetCurrentRecord() : nullptr;
    });
}

int CQuerySubView::GetViewKind() const
{
    return SubViewKind::Query;
}

void CQuerySubView::GetShortTitle(QString &out) const
{
    const CQkQuery *query = m_window->GetQuery();
    out = query && !query->GetName().isEmpty() ? query->GetName() : QStringLiteral("Untitled");
}

void CQuerySubView::GetLongTitle(QString &out) const
{
    const CQkQuery *query = m_window->GetQuery();
    out = (query && !query->GetName().isEmpty() ? query->GetName() : QStringLiteral("(no query)")) +
          QStringLiteral(" - Query Window");
}

int CQuerySubView::GetPlacementIndex() const
{
    return CEmptySubView::PlacementIndexOf(SubViewKind::Query, 0);
}

void *CQuerySubView::GetCurrentObject(const char *className, bool *askFocused)
{
    if (askFocused)
        *askFocused = false;
    bool several = false;
    CDataNode *node = m_window->ResultGrid()->GetCurrentItem(false, &several);
    if (!node) {
        const std::vector<CDataNode *> records = m_window->ResultGrid()->SelectedRecords();
        node = records.empty() ? nullptr : records.front();
    }
    return SubViewObjectIsClass(node, className) ? node : nullptr;
}

void CQuerySubView::OnUpdate(CQkView *, BroadcastHint hint, void *)
{
    // The list holds pointers into the record tree: deleted records leave it
    // during the commit's broadcast (before they are freed), and a tree that
    // is emptied or replaced empties it.
    if (hint == BroadcastHint::DataChanged)
        m_window->DropDeletedRows();
    else if (hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded)
        m_window->ClearResults();
    else if (hint != BroadcastHint::Refresh)
        return;
    m_window->ResultGrid()->RedrawAll();
}

bool CQuerySubView::OpenRequest(const CSubViewOpenRequest &request)
{
    CSubView::OpenRequest(request);
    if (request.action != CSubViewOpenRequest::Query || request.name.isEmpty())
        return true;
    QString error;
    CQkQuery *query = LoadQuery(request.name, request.page == 1, error);
    if (!query) {
        UtMessageBox(this, error.isEmpty() ? QStringLiteral("Cannot open query \"%1\"").arg(request.name) : error);
        return false;
    }
    m_window->SetQuery(query);
    UpdateFrameTitle();
    if (request.run)
        m_window->QueryBar()->RunQuery(true, false);   // asks for the parameters first
    return true;
}

void CQuerySubView::SetStatusText(const QString &text)
{
    if (CQkApp *app = QkApp())
        if (CMainFrame *frame = app->GetMainFrame())
            frame->SetMessageText(text);
}

void CQuerySubView::OnRecordSelected(CRecordNode *record)
{
    // The box follows at idle time, once the selection has settled.
    if (CQkApp *app = QkApp())
        app->SetPendingPropertyBoxRecord(record);
}

void CQuerySubView::resizeEvent(QResizeEvent *event)
{
    CSubView::resizeEvent(event);
    m_window->setGeometry(rect());
}
