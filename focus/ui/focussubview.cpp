#include "focus/ui/focussubview.h"

#include "focus/ui/focuswnd.h"
#include "focus/ui/rspageancs.h"
#include "focus/ui/rspagedescs.h"
#include "focus/ui/rspagefamily.h"
#include "focus/ui/rspagewnd.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

#include <QResizeEvent>

namespace {

// Move Up and Move Down commit the edits of every window first.
void FsvCommitEdits()
{
    if (CWorkspaceHost *host = WorkspaceHost())
        host->CommitEdits(true);
}

// The Focus Window's commands: what each does, whether it can now, and the
// tip it shows when it cannot.
struct FsvCommand
{
    int id;
    void (*run)(CFocusWnd &window);
    bool (*can)(CFocusWnd &window);
    const char *reason;
};

const FsvCommand kFsvCommands[] = {
    {CommandId::EditDelete, [](CFocusWnd &w) { w.OnDelete(); }, [](CFocusWnd &w) { return w.CanDelete(); },
     "Click a person in the Focus Window first: this deletes the person."},
    {CommandId::MoveUp,
     [](CFocusWnd &w) {
         FsvCommitEdits();
         w.MoveUp();
     },
     [](CFocusWnd &w) { return w.CanMoveUp(); },
     "Click a spouse, child or fact in the Focus Window that can move up: this moves it one place up."},
    {CommandId::MoveDown,
     [](CFocusWnd &w) {
         FsvCommitEdits();
         w.MoveDown();
     },
     [](CFocusWnd &w) { return w.CanMoveDown(); },
     "Click a spouse, child or fact in the Focus Window that can move down: this moves it one place down."},
    {CommandId::ViewBack, [](CFocusWnd &w) { w.GoBack(); }, [](CFocusWnd &w) { return w.CanGoBack(); },
     "No earlier person to go back to in this Focus Window."},
    {CommandId::ViewForward, [](CFocusWnd &w) { w.GoForward(); }, [](CFocusWnd &w) { return w.CanGoForward(); },
     "No later person to go forward to in this Focus Window."},
};

} // namespace

CSubViewRelship::CSubViewRelship(CQkView *parentView) : CSubView(parentView)
{
    setObjectName(QStringLiteral("CSubViewRelship"));
    m_window = new CFocusWnd(this);
    m_window->setGeometry(rect());
    connect(m_window, &CFocusWnd::currentRecordChanged, this, [this] {
        UpdateFrameTitle();
        // The Property Box follows at idle time, once the selection settled.
        if (CWorkspaceHost *host = WorkspaceHost())
            host->SelectionChanged();
    });
    connect(m_window, &CFocusWnd::propertyBoxRequested, this, [] {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->RequestWindow(WindowKind::PropertyBox);
    });
    connect(m_window, &CFocusWnd::relativeAdded, this, [this](CRecordNode *record, bool created) {
        UpdateFrameTitle();
        if (CWorkspaceHost *host = WorkspaceHost(); host && record) {
            CWindowRequest request;
            request.kind = WindowKind::PropertyBox;
            request.verb = WindowVerb::ShowRecord;
            request.record = record;
            request.number = 1;
            request.newRecord = created;
            host->RequestWindow(request);
        }
    });
    connect(m_window, &CFocusWnd::preferencesRequested, this, [](int page) {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->RequestWindow(WindowKind::Preferences, WindowVerb::Open, nullptr, page);
    });
    connect(m_window, &CFocusWnd::frameCommandRequested, this, [](int commandId) {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->ExecuteCommand(commandId);
    });
    connect(m_window, &CFocusWnd::recordHintWorkWanted, this, [] {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->WantRecordHintWork();
    });
    ShowRootWhenEmpty();
    SetFrameHelpId(30);
    m_window->RequestRecordHintWork();
}

bool CSubViewRelship::DoRecordHintWork()
{
    return m_window->DoRecordHintWork();
}

void CSubViewRelship::Register(CCommandRegistry &registry)
{
    registry.AddWindowKind(SubViewKind::Focus,
                           [](CQkView *view, int, void *) -> CSubView * { return new CSubViewRelship(view); });
    // Edit > Delete, Move Up and Move Down and View > Back and Forward work
    // on the window's person and selection; disabled, they say why.
    for (const FsvCommand &command : kFsvCommands)
        registry.AddWindowCommand<CSubViewRelship>(
            SubViewKind::Focus, command.id,
            [&command](CSubView &window) { command.run(*static_cast<CSubViewRelship &>(window).Window()); },
            [&command](CSubView &window, CCmdUI &ui) {
                ui.enabled = command.can(*static_cast<CSubViewRelship &>(window).Window());
                if (!ui.enabled)
                    ui.reason = QString::fromUtf8(command.reason);
            });
    // Tabs 1 and 2 are the family pages, 3 the ancestors page, 4 the
    // descendants page.
    CFocusWnd::RegisterPageFactory([](int value) -> CRsPageWnd * {
        if (value == 1 || value == 2)
            return new CRsPageFamily(value == 1);
        if (value == 3)
            return new CRsPageAncs;
        if (value == 4)
            return new CRsPageDescs;
        return nullptr;
    });
}

void CSubViewRelship::ShowRootWhenEmpty()
{
    if (m_window->FocusPerson())
        return;
    if (auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual()); root && !root->IsDeleted())
        m_window->SetRoot(root, -1, 1, false);
    UpdateFrameTitle();
}

void CSubViewRelship::GetShortTitle(QString &out) const
{
    out = QStringLiteral("Focus Window");
}

void CSubViewRelship::GetLongTitle(QString &out) const
{
    out = m_window->LongTitle();
}

void *CSubViewRelship::GetCurrentObject(const char *className, bool *askFocused)
{
    if (askFocused)
        *askFocused = false;
    return m_window->GetCurrentObject(className);
}

void CSubViewRelship::OnUpdate(CQkView *sender, BroadcastHint hint, void *object)
{
    Q_UNUSED(sender);
    m_window->OnUpdate(hint, object);
    if (hint == BroadcastHint::DataChanged || hint == BroadcastHint::DataReloaded
        || hint == BroadcastHint::RootIndividualChanged)
        ShowRootWhenEmpty();
    UpdateFrameTitle();
}

void CSubViewRelship::OnRecordHintsUpdated()
{
    // The matches popup, when one is registered, shows the new counts itself;
    // the pages repaint their boxes (and flash new matches).
    for (int i = 0; i < 4; ++i) {
        if (CRsPageWnd *page = m_window->PageOfTab(i)) {
            page->OnRecordHintsChanged();
            page->update();
        }
    }
}

bool CSubViewRelship::OpenRequest(const CSubViewOpenRequest &request)
{
    CSubView::OpenRequest(request);
    SetFrameHelpId(30);
    if (request.action != CSubViewOpenRequest::ShowRecord)
        return false;
    if (auto *person = dynamic_cast<CIndRec *>(request.record)) {
        const int tab = request.page >= 0 && request.page < 4 ? request.page : -1;
        // A record passed along (a relative just added) is selected on the page.
        if (request.family)
            m_window->SetRoot(person, tab, 3, true, request.family);
        else
            m_window->SetRoot(person, tab, 1, false);
    }
    UpdateFrameTitle();
    return true;
}

void CSubViewRelship::resizeEvent(QResizeEvent *event)
{
    CSubView::resizeEvent(event);
    m_window->setGeometry(rect());
}
