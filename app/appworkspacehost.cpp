#include "app/appworkspacehost.h"

#include "app/appcommandregistry.h"

#include "app/childframe.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/prefswiring.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "app/recordhintwiring.h"
#include "focus/ui/focussubview.h"
#include "focus/ui/focuswnd.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "prefs/prefvalues.h"
#include "model/tree/recordnode.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QStatusBar>

#include <memory>

namespace {

// Idle work registered by the windows, run by the application's idle calls.
class CIdleWork : public CQkOnIdleSink
{
public:
    explicit CIdleWork(std::function<void()> work) : m_work(std::move(work)) {}
    void OnIdleSink() override
    {
        if (m_work)
            m_work();
    }

private:
    std::function<void()> m_work;
};

class CAppWorkspaceHost : public CWorkspaceHost
{
public:
    explicit CAppWorkspaceHost(CQkApp *app) : m_app(app) {}
    ~CAppWorkspaceHost() override
    {
        for (const auto &work : m_idle)
            m_app->RemoveIdleSink(work.get());
    }

    QWidget *ViewWidget(CQkView *view) const override { return view; }
    void UpdateViewFrameTitle(CQkView *view) override { ::UpdateViewFrameTitle(view); }
    void SetViewFrameHelpId(CQkView *view, int helpId) override
    {
        if (view && view->GetFrame())
            view->GetFrame()->setProperty("helpId", helpId);
    }
    void SubViewActivated(CSubView *subView) override
    {
        m_app->SwitchStatusBar(StatusBarId::Default);
        if (CMainFrame *frame = m_app->GetMainFrame())
            frame->SetMenuForSubView(subView);
        // The Property Box as the workspace preferences want it here.
        ApplyPropertyBoxWorkspace(m_app, subView);
    }
    void SubViewGone(CSubView *subView) override
    {
        if (CMainFrame *frame = m_app->GetMainFrame())
            frame->UnregisterSubView(subView);
    }
    void ActivateView(CQkView *view) override { m_app->ActivateSubViewFrame(view); }
    bool CloseView(CQkView *view, bool ask) override { return m_app->CloseViewFrame(view, ask); }

    QWidget *MainWindow() const override { return m_app->GetMainFrame(); }
    QList<QAction *> MainAccelerators() const override
    {
        CMainFrame *frame = m_app->GetMainFrame();
        return frame && frame->Commands() ? frame->Commands()->findChildren<QAction *>() : QList<QAction *>();
    }
    void SwitchStatusBar(int statusBarId) override { m_app->SwitchStatusBar(statusBarId); }
    void SetStatusPaneText(int paneId, const QString &text) override
    {
        CMainFrame *frame = m_app->GetMainFrame();
        QStatusBar *bar = frame ? frame->GetMessageBar() : nullptr;
        if (QLabel *pane = bar ? bar->findChild<QLabel *>(QString::number(paneId)) : nullptr)
            pane->setText(text);
    }
    QString AppFolder(int folderId) const override
    {
        QString out;
        m_app->GetAppFolder(folderId, out, false);
        return out;
    }
    QString DialogFolder(int kind) const override
    {
        QString out;
        m_app->GetDialogFolder(kind, out);
        return out;
    }
    void SetDialogFolder(int kind, const QString &folder) override { m_app->SetDialogFolder(kind, folder); }
    void OpenToolWindow(int window) override { m_app->OpenToolWindow(window, true); }

    bool RequestWindow(const CWindowRequest &request) override
    {
        CMainFrame *frame = m_app->GetMainFrame();
        CAppCommandRegistry *registry = frame ? CAppCommandRegistry::Of(frame->Commands()) : nullptr;
        return registry && registry->OpenWindow(request);
    }
    CSubView *NextWindow(int kind, CSubView *after) const override
    {
        CQkView *view = after ? after->GetParentView() : nullptr;
        while ((view = m_app->FindNextView(view, kind)))
            if (CSubView *window = view->GetSubView())
                return window;
        return nullptr;
    }
    CSubView *ReusableWindow(int kind) const override
    {
        CQkView *view = m_app->FindReusableView(kind);
        if (view && !view->GetSubView())
            view->CreateSubView(SubViewRequest{kind, nullptr, true});
        return view ? view->GetSubView() : nullptr;
    }
    bool ReusesWindows(int kind) const override
    {
        return kind >= 0 && kind < Prefs::kWorkspaceCount && Prefs::workspaceReuse[kind];
    }
    void ShowWindowFrame(CSubView *window, bool maximise) override
    {
        CQkView *view = window ? window->GetParentView() : nullptr;
        if (!view)
            return;
        if (CChildFrame *frame = view->GetFrame()) {
            if (maximise)
                frame->showMaximized();
            else if (frame->isMinimized())
                frame->showNormal();
        }
        m_app->ActivateSubViewFrame(view);
    }

    // ---- what the active window has selected: asked here, nowhere else ----
    CRecordNode *CurrentRecord() const override
    {
        CDataNode *node = static_cast<CDataNode *>(m_app->GetCurrentObject(nullptr));
        while (node && !node->IsRecord())
            node = node->GetParent();
        return static_cast<CRecordNode *>(node);
    }
    CIndRec *CurrentIndividual() const override { return dynamic_cast<CIndRec *>(CurrentRecord()); }
    void CommitEdits(bool all) override { m_app->CommitAllEdits(all); }

    void AddIdleWork(const void *owner, std::function<void()> work) override
    {
        RemoveIdleWork(owner);
        auto sink = std::make_unique<CIdleWork>(std::move(work));
        m_app->AddIdleSink(sink.get());
        m_idle.insert(owner, std::shared_ptr<CIdleWork>(std::move(sink)));
    }
    void RemoveIdleWork(const void *owner) override
    {
        if (auto it = m_idle.find(owner); it != m_idle.end()) {
            m_app->RemoveIdleSink(it->get());
            m_idle.erase(it);
        }
    }

    // ---- the Records Window's ----
    void FollowInPropertyBox(CRecordNode *record) override { m_app->SetPendingFollowRecord(record); }
    bool CanRunFrameCommand(int id) override
    {
        CMainFrame *frame = m_app->GetMainFrame();
        if (!frame)
            return false;
        if (frame->IsDynamicCommand(id))
            return true;
        CCommandTable *table = frame->Commands();
        if (!table || !table->Contains(id))
            return false;
        table->Update(id);
        return table->Action(id) && table->Action(id)->isEnabled();
    }
    bool RunFrameCommand(int id) override
    {
        CMainFrame *frame = m_app->GetMainFrame();
        return frame && CanRunFrameCommand(id) && frame->ExecuteCommand(id);
    }


    // ---- the Query Window's ----
    void SetMessageText(const QString &text) override
    {
        if (CMainFrame *frame = m_app->GetMainFrame())
            frame->SetMessageText(text);
    }
    void PrintWindow(CSubView *window, bool preview) override
    {
        CMainFrame *frame = m_app->GetMainFrame();
        if (!frame)
            return;
        if (preview)
            frame->DoPrintPreview(window);
        else
            frame->OnFilePrint();
    }
    void ShowHelpTopic(const QString &topic) override { m_app->ShowHelpTopic(topic); }
    void Broadcast(CQkView *sender, BroadcastHint hint, void *object) override
    {
        m_app->Broadcast(sender, hint, object, false);
    }

    // ---- the Focus Window's ----
    void SelectionChanged() override { MarkPropertyBoxSelectionChanged(m_app); }
    void ExecuteCommand(int commandId) override { m_app->ExecuteFrameCommand(commandId); }
    void WantRecordHintWork() override { SetAppRecordHintWork(m_app); }

    // ---- the Diagram Window's ----

    // The Report Window's
    // The current record, else the person the active Focus Window is centred
    // on (a tab clicked there selects nothing, yet that person is still the
    // one shown).
    CRecordNode *RecordToStartOn() const override
    {
        if (CRecordNode *record = CurrentRecord())
            return record;
        if (auto *focus = dynamic_cast<CSubViewRelship *>(m_app->GetActiveSubView()))
            if (CFocusWnd *window = focus->Window())
                return window->FocusPerson();
        return nullptr;
    }
    QList<CRecordNode *> SelectedRecords() const override
    {
        CSubView *sub = m_app->GetActiveSubView();
        return sub ? sub->GetSelectedRecords() : QList<CRecordNode *>();
    }
    void SetStatusBarPaneText(int statusBarId, int paneId, const QString &text) override
    {
        CMainFrame *frame = m_app->GetMainFrame();
        QStatusBar *bar = frame ? frame->GetStatusBar(statusBarId) : nullptr;
        if (QLabel *pane = bar ? bar->findChild<QLabel *>(QString::number(paneId)) : nullptr)
            pane->setText(text);
    }
    QRect ToolBarButtonRect(int commandId) const override
    {
        CMainFrame *frame = m_app->GetMainFrame();
        return frame ? frame->GetToolBarButtonRect(commandId) : QRect();
    }
    void ShowToolBar(int barId, bool show) override
    {
        if (CMainFrame *frame = m_app->GetMainFrame())
            frame->ShowToolBar(barId, show);
    }
    bool IsToolBarShown(int barId) const override
    {
        CMainFrame *frame = m_app->GetMainFrame();
        return frame && frame->IsToolBarShown(barId);
    }
    bool IsViewReusable(const CQkView *view) const override { return view && view->IsReusable(); }
    void SetViewReusable(CQkView *view, bool reusable) override
    {
        if (view)
            view->SetReusable(reusable);
    }
    CSubView *OpenWindow(int kind, bool reuse, bool maximise) override
    {
        CQkView *view = m_app->OpenView(kind, nullptr, reuse, maximise);
        return view ? view->GetSubView() : nullptr;
    }
    CSubView *ActiveSubView() const override { return m_app->GetActiveSubView(); }
    bool IsProjectOpen() const override { return m_app->IsProjectOpen(); }
    QString ProjectFolder(int folderId) const override
    {
        QString out;
        m_app->GetProjectFolder(folderId, out, false);
        return out;
    }
    QString DocumentPath() const override { return m_app->GetDocPathName(); }
    void CurrentIndividualOrFamily(CIndRec **individual, CFamRec **family) const override
    {
        CRecordNode *record = CurrentRecord();
        auto *person = dynamic_cast<CIndRec *>(record);
        if (individual)
            *individual = person;
        if (family)
            *family = person ? nullptr : dynamic_cast<CFamRec *>(record);
    }
    void RefreshAllWindows() override { m_app->OnWindowRefresh(); }

    CSubView *OpenWindowWithArgument(int kind, void *argument) override
    {
        CQkView *view = m_app->OpenView(kind, argument, false);
        return view ? view->GetSubView() : nullptr;
    }
    CSubView *OpenWindowForContent(int kind) override
    {
        const bool reuse = kind >= 0 && kind < Prefs::kWorkspaceCount && Prefs::workspaceReuse[kind];
        CQkView *view = m_app->OpenView(kind, nullptr, reuse);
        return view ? view->GetSubView() : nullptr;
    }

private:
    CQkApp *m_app;   // not owned
    QHash<const void *, std::shared_ptr<CIdleWork>> m_idle;
};

std::unique_ptr<CAppWorkspaceHost> g_host;

} // namespace

void InstallWorkspaceHost(CQkApp *app)
{
    if (g_host && WorkspaceHost() == g_host.get())
        SetWorkspaceHost(nullptr);
    g_host.reset();
    if (!app)
        return;
    g_host = std::make_unique<CAppWorkspaceHost>(app);
    SetWorkspaceHost(g_host.get());
}
