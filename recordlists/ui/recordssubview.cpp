#include "recordlists/ui/recordssubview.h"

#include "model/tree/recordnode.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/treebox.h"
#include "workspace/workspacehost.h"

#include <QResizeEvent>

CRecordsSubView::CRecordsSubView(CQkView *parentView) : CSubView(parentView)
{
    SetFrameHelpId(28);
    m_window = new CRecordsWnd(this, this);
    m_window->setGeometry(rect());
}

void CRecordsSubView::Register(CCommandRegistry &registry)
{
    registry.AddWindowKind(SubViewKind::Records,
                           [](CQkView *view, int, void *) -> CSubView * { return new CRecordsSubView(view); });
    // Edit > Delete, Copy, Paste, Move Up and Down and the Lists menu go to
    // the pane or grid that is active; the update gives the text and the
    // reason of the moment.
    for (int id : CRecordsWnd::WindowCommands())
        registry.AddWindowCommand<CRecordsSubView>(
            SubViewKind::Records, id,
            [id](CSubView &window) { static_cast<CRecordsSubView &>(window).Window()->RunEnabledCommand(id); },
            [id](CSubView &window, CCmdUI &ui) {
                if (!static_cast<CRecordsSubView &>(window).Window()->UpdateCommand(id, ui))
                    ui.enabled = false;
            });
}

void CRecordsSubView::GetShortTitle(QString &out) const
{
    out = CEmptySubView::KindTitle(SubViewKind::Records);
}

void CRecordsSubView::GetLongTitle(QString &out) const
{
    out = m_window->LongTitle();
    if (out.isEmpty())
        GetShortTitle(out);
}

int CRecordsSubView::GetPlacementIndex() const
{
    return CEmptySubView::PlacementIndexOf(SubViewKind::Records, 0);
}

void *CRecordsSubView::GetCurrentObject(const char *className, bool *askFocused)
{
    if (askFocused)
        *askFocused = false;
    CTagGrid *grid = m_window->ActiveGrid();
    CDataNode *node = grid ? grid->GetSelectedObject() : nullptr;
    if (node && !node->IsRecord() && grid == m_window->RecordPane()->CurrentGrid())
        node = m_window->RecordPane()->SelectedRecord();
    if (!node && m_window->IsRecordPaneActive()) {
        // Nothing selected yet: what the window was last asked to show.
        const CSubViewOpenRequest *request = LastRequest();
        node = request ? (request->record ? request->record : request->family) : nullptr;
    }
    return SubViewObjectIsClass(node, className) ? node : nullptr;
}

QList<CRecordNode *> CRecordsSubView::GetSelectedRecords()
{
    QList<CRecordNode *> records;
    CTagGrid *grid = m_window->ActiveGrid();
    if (!grid)
        return CSubView::GetSelectedRecords();
    for (CTreeBoxItem *row = grid->Box()->GetNextSelectedItem(nullptr); row;
         row = grid->Box()->GetNextSelectedItem(row)) {
        CDataNode *node = grid->RowObject(row);
        while (node && !node->IsRecord())
            node = node->GetParent();
        auto *record = static_cast<CRecordNode *>(node);
        if (record && !records.contains(record))
            records.append(record);
    }
    return records.isEmpty() ? CSubView::GetSelectedRecords() : records;
}

void CRecordsSubView::OnRecordSelected(CRecordNode *record)
{
    // The box follows at idle time, once the selection has settled.
    if (CWorkspaceHost *host = WorkspaceHost())
        host->FollowInPropertyBox(record);
}

void CRecordsSubView::OnOpenProperties(CRecordNode *record)
{
    if (CWorkspaceHost *host = WorkspaceHost())
        host->RequestWindow(WindowKind::PropertyBox, WindowVerb::Open, record);
}

bool CRecordsSubView::CanRunAppCommand(int command)
{
    CWorkspaceHost *host = WorkspaceHost();
    return host && host->CanRunFrameCommand(command);
}

bool CRecordsSubView::RunAppCommand(int command)
{
    CWorkspaceHost *host = WorkspaceHost();
    return host && host->RunFrameCommand(command);
}

void CRecordsSubView::RefreshAllWindows()
{
    if (CWorkspaceHost *host = WorkspaceHost())
        host->RefreshAllWindows();
}

void CRecordsSubView::OnUpdate(CQkView *sender, BroadcastHint hint, void *object)
{
    m_window->OnUpdate(sender, hint, object);
}

bool CRecordsSubView::OpenRequest(const CSubViewOpenRequest &request)
{
    CSubView::OpenRequest(request);
    if (request.action == CSubViewOpenRequest::ShowList && !request.name.isEmpty()) {
        if (CNamedList *list = FindNamedList(request.name))
            SelectNamedList(list);
        return true;
    }
    if (request.record)
        GoToRecord(request.record);
    else if (request.family)
        GoToRecord(request.family);
    return true;
}

void CRecordsSubView::GoToRecord(CRecordNode *record)
{
    if (CTagGrid *grid = m_window->RecordPane()->CurrentGrid())
        grid->EndEdit();
    m_window->RecordPane()->ShowRecord(record);
}

void CRecordsSubView::SelectNamedList(CNamedList *list)
{
    m_window->SelectNamedList(list);
}

void CRecordsSubView::SelectTab(int kind, bool focus)
{
    CRecListsWnd *pane = m_window->RecordPane();
    if (!pane->TabKinds().contains(kind)) {
        if (kind < 0 || kind >= CRecListsWnd::kKindCount)
            return;
        RecordWindowOptions().tabSettings[kind] = 0;
        pane->RebuildTabs();
    }
    pane->SelectKindTab(kind);
    if (focus && pane->CurrentGrid())
        pane->CurrentGrid()->FocusGrid();
}

bool CRecordsSubView::SelectGrid(CTagGrid *grid)
{
    CRecListsWnd *pane = m_window->RecordPane();
    for (int kind : pane->TabKinds())
        if (pane->Grid(kind) == grid)
            return pane->SelectKindTab(kind);
    return false;
}

void CRecordsSubView::StoreColumnWidths()
{
    m_window->StoreColumnWidths();
}

bool CRecordsSubView::QueryClose(bool)
{
    StoreColumnWidths();
    return true;
}

void CRecordsSubView::resizeEvent(QResizeEvent *event)
{
    CSubView::resizeEvent(event);
    m_window->setGeometry(rect());
}

