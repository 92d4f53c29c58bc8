#include "app/focussubview.h"

#include "app/qkapp.h"
#include "app/qkview.h"
#include "app/prefswiring.h"
#include "app/propertyboxhost.h"
#include "app/recordhintwiring.h"
#include "app/mainframe.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rspageancs.h"
#include "focus/ui/rspagedescs.h"
#include "focus/ui/rspagefamily.h"
#include "focus/ui/rspagewnd.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commandids.h"

#include <QResizeEvent>

namespace {

enum : int {
    kFocusCmdDelete = CommandId::EditDelete,
    kFocusCmdMoveUp = CommandId::MoveUp,
    kFocusCmdMoveDown = CommandId::MoveDown,
    kFocusCmdBack = CommandId::ViewBack,
    kFocusCmdForward = CommandId::ViewForward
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
        MarkPropertyBoxSelectionChanged(QkApp());
    });
    connect(m_window, &CFocusWnd::propertyBoxRequested, this, [] {
        if (CQkApp *app = QkApp())
            app->ShowPropertyBox();
    });
    connect(m_window, &CFocusWnd::relativeAdded, this, [this](CRecordNode *record) {
        UpdateFrameTitle();
        if (CQkApp *app = QkApp())
            app->ShowRecordInPropertyBoxEx(record, 1);
    });
    connect(m_window, &CFocusWnd::preferencesRequested, this, [](int page) {
        if (CQkApp *app = QkApp())
            RunPreferencesDialog(app, app->GetMainFrame(), page);
    });
    connect(m_window, &CFocusWnd::frameCommandRequested, this, [](int commandId) {
        if (CQkApp *app = QkApp())
            app->ExecuteFrameCommand(commandId);
    });
    connect(m_window, &CFocusWnd::recordHintWorkWanted, this, [] { SetAppRecordHintWork(QkApp()); });
    ShowRootWhenEmpty();
    SetFrameHelpId(30);
    m_window->RequestRecordHintWork();
}

bool CSubViewRelship::DoRecordHintWork()
{
    return m_window->DoRecordHintWork();
}

void CSubViewRelship::Register()
{
    CQkView::RegisterSubViewClass<CSubViewRelship>(SubViewKind::Focus);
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

bool CSubViewRelship::OnCommand(int commandId)
{
    switch (commandId) {
    case kFocusCmdDelete: m_window->OnDelete(); return true;
    case kFocusCmdMoveUp:
        if (CQkApp *app = QkApp())
            app->CommitAllEdits(true);
        m_window->MoveUp();
        return true;
    case kFocusCmdMoveDown:
        if (CQkApp *app = QkApp())
            app->CommitAllEdits(true);
        m_window->MoveDown();
        return true;
    case kFocusCmdBack: m_window->GoBack(); return true;
    case kFocusCmdForward: m_window->GoForward(); return true;
    default: return false;
    }
}

bool CSubViewRelship::OnUpdateCommand(int commandId, bool *enabled, bool *checked)
{
    switch (commandId) {
    case kFocusCmdDelete: *enabled = m_window->CanDelete(); return true;
    case kFocusCmdMoveUp: *enabled = m_window->CanMoveUp(); return true;
    case kFocusCmdMoveDown: *enabled = m_window->CanMoveDown(); return true;
    case kFocusCmdBack: *enabled = m_window->CanGoBack(); return true;
    case kFocusCmdForward: *enabled = m_window->CanGoForward(); return true;
    default: return false;
    }
}

QString CSubViewRelship::UnavailableReason(int commandId) const
{
    switch (commandId) {
    case kFocusCmdMoveUp:
        return QStringLiteral("Click a spouse, child or fact in the Focus Window that can move up: this moves it "
                              "one place up.");
    case kFocusCmdMoveDown:
        return QStringLiteral("Click a spouse, child or fact in the Focus Window that can move down: this moves "
                              "it one place down.");
    case kFocusCmdDelete: return QStringLiteral("Click a person in the Focus Window first: this deletes the person.");
    case kFocusCmdBack: return QStringLiteral("No earlier person to go back to in this Focus Window.");
    case kFocusCmdForward: return QStringLiteral("No later person to go forward to in this Focus Window.");
    default: return QString();
    }
}

void CSubViewRelship::resizeEvent(QResizeEvent *event)
{
    CSubView::resizeEvent(event);
    m_window->setGeometry(rect());
}
