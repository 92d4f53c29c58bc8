#include "app/recordssubview.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "model/tree/recordnode.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/commandids.h"
#include "ui/commandregistry.h"
#include "ui/treebox.h"

#include <QAction>
#include <QResizeEvent>

CRecordsSubView::CRecordsSubView(CQkView *parentView) : CSubView(parentView)
{
    SetFrameHelpId(28);
    m_window = new CRecordsWnd(this, this);
    m_window->setGeometry(rect());
}

void CRecordsSubView::Register()
{
    CQkView::RegisterSubViewClass<CRecordsSubView>(SubViewKind::Records);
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
    if (CQkApp *app = QkApp())
        app->SetPendingPropertyBoxRecord(record);
}

void CRecordsSubView::OnOpenProperties(CRecordNode *record)
{
    if (CQkApp *app = QkApp()) {
        app->ShowPropertyBox();
        app->ShowRecordInPropertyBoxEx(record, 1);
    }
}

bool CRecordsSubView::CanRunAppCommand(int command)
{
    CQkApp *app = QkApp();
    CMainFrame *frame = app ? app->GetMainFrame() : nullptr;
    if (!frame)
        return false;
    if (CMainFrame::IsDynamicCommand(command))
        return true;
    CCommandTable *table = frame->Commands();
    if (!table || !table->Contains(command))
        return false;
    table->Update(command);
    return table->Action(command) && table->Action(command)->isEnabled();
}

bool CRecordsSubView::RunAppCommand(int command)
{
    CQkApp *app = QkApp();
    CMainFrame *frame = app ? app->GetMainFrame() : nullptr;
    return frame && CanRunAppCommand(command) && frame->ExecuteCommand(command);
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

bool CRecordsSubView::OnCommand(int commandId)
{
    return m_window->RunCommand(commandId);
}

bool CRecordsSubView::OnUpdateCommand(int commandId, bool *enabled, bool *checked)
{
    CCmdUI ui;
    ui.id = commandId;
    if (!m_window->UpdateCommand(commandId, ui))
        return false;
    *enabled = ui.enabled;
    *checked = ui.checked;
    m_reasonCommand = commandId;
    m_reason = ui.reason;
    // The commands whose text follows the active pane.
    if (!ui.text.isEmpty()) {
        CQkApp *app = QkApp();
        CMainFrame *frame = app ? app->GetMainFrame() : nullptr;
        if (QAction *action = frame && frame->Commands() ? frame->Commands()->Action(commandId) : nullptr)
            action->setText(ui.text);
    }
    return true;
}

QString CRecordsSubView::UnavailableReason(int commandId) const
{
    return commandId == m_reasonCommand ? m_reason : QString();
}
