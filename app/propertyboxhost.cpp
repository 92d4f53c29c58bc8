#include "app/propertyboxhost.h"

#include "app/broadcastsink.h"
#include "app/helpservice.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "workspace/subview.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "propbox/datactlfactory.h"
#include "propbox/propboxhost.h"
#include "propbox/propertydlg.h"

#include <QApplication>

#include <algorithm>
#include <utility>
#include <vector>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>
#include "core/broadcasthint.h"
#include "core/ui/messageservice.h"
#include "core/ui/modalservice.h"
#include "propbox/custom/pdcustomizedlg.h"
#include "app/prefswiring.h"
#include "model/schema/schematypeids.h"
#include "ui/commands/commandregistry.h"
#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {

// Keeps the dock in step with the box (shown only while the box is docked and
// visible), passes the broadcast on, and leaves with the box.
class PropertyBoxLink : public QObject, public CQkBroadcastSink
{
public:
    // Joins the application's broadcast as it is made (CQkBroadcastSink).
    PropertyBoxLink(CPropertyDlg *box, QDockWidget *dock) : QObject(box), m_box(box), m_dock(dock)
    {
        box->installEventFilter(this);
        if (dock)
            dock->installEventFilter(this);
    }
    ~PropertyBoxLink() override
    {
        if (m_dock)
            m_dock->deleteLater();
    }

    void OnBroadcastUpdate(CQkView *sender, BroadcastHint hint, void *object) override
    {
        if (m_box)
            m_box->OnUpdate(sender, hint, object);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // While the box is destroyed, its QWidget part still sends events
        // (a layout or child leaving, a floating box hiding); it is no longer a
        // CPropertyDlg then, and qobject_cast, which asks the object itself,
        // says so. Comparing with m_box would cast it to one.
        if (qobject_cast<CPropertyDlg *>(watched) && watched == m_box.data() && m_dock) {
            switch (event->type()) {
            // "To parent": sent even while the dock itself is hidden.
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
            case QEvent::ParentChange:
                m_dock->setVisible(m_box->IsDocked() && m_box->isVisibleTo(m_dock));
                if (!m_sized && m_dock->isVisibleTo(m_dock->parentWidget())) {
                    // The first time it docks, the box gets the docked width
                    // of the preferences (made for the screen: room for the
                    // fields and, on a screen less than 1024 high, the
                    // citations panel beside them), at most half the frame.
                    m_sized = true;
                    auto *frame = qobject_cast<QMainWindow *>(m_dock->parentWidget());
                    auto *dock = qobject_cast<QDockWidget *>(m_dock.data());
                    if (frame && dock)
                        frame->resizeDocks({dock}, {DockedWidth(frame)}, Qt::Horizontal);
                }
                break;
            default:
                break;
            }
        } else if (watched == m_dock.data() && event->type() == QEvent::Resize && m_sized && m_box
                   && m_box->IsDocked() && m_dock->isVisible()) {
            // The width the user gives the docked box is the one it keeps.
            Prefs::pdDockCx = m_dock->width();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int DockedWidth(const QWidget *frame) const
    {
        const int least = std::max(280, m_box ? m_box->minimumWidth() : 0);
        return std::clamp(Prefs::pdDockCx, least, std::max(least, frame->width() / 2));
    }

    QPointer<CPropertyDlg> m_box;  // the parent
    // The main frame's QDockWidget, held as a QWidget: the dock deletes the box
    // (and this link) from its QWidget part, when it is no longer a dock.
    QPointer<QWidget> m_dock;
    bool m_sized = false;
};

// What the box asks of the application.
class PropertyBoxAppHost : public CPropBoxHost
{
public:
    int TrackPopupMenuWithData(QMenu *menu, const QPoint &globalPos) override
    {
        CMainFrame *frame = QkApp() ? QkApp()->GetMainFrame() : nullptr;
        return frame ? frame->TrackPopupMenuWithData(menu, globalPos) : 0;
    }
    void GoToRecord(CRecordNode *record) override
    {
        if (QkApp() && record)
            QkApp()->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = record});
    }
    void ShowInFocusWindow(CRecordNode *record) override
    {
        if (QkApp())
            QkApp()->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = record});
    }
    void PostFrameMessage(int page) override
    {
        if (QkApp())
            QkApp()->PostFrameMessage(page);
    }
    void Broadcast(BroadcastHint hint) override
    {
        if (QkApp())
            QkApp()->Broadcast(nullptr, hint, nullptr, false);
    }
    bool CanShowSourceCitations() const override { return QkApp() != nullptr; }
    void ShowSourceCitations(CRecordNode *source) override
    {
        if (QkApp())
            QkApp()->OpenWindow({.kind = SubViewKind::Query, .verb = WindowVerb::ShowCitations, .record = source});
    }
    void PostInstanceBroadcast(int code) override
    {
        if (QkApp())
            QkApp()->PostInstanceBroadcast(code);
    }
    QString HelpUnavailableReason() const override
    {
        if (!QkApp())
            return CPropBoxHost::HelpUnavailableReason();
        return AppHelpInstalled(QkApp()) ? QString() : AppHelpUnavailableText();
    }
    void ShowHelpTopic(const QString &topic) override
    {
        if (QkApp())
            QkApp()->ShowHelpTopic(PropertyBoxHelpTopic(HelpFolder(QkApp()), topic));
    }
    bool CanShowInMediaWindow() const override { return QkApp() != nullptr; }
    void ShowInMediaWindow(CRecordNode *media) override
    {
        if (QkApp())
            QkApp()->OpenWindow({.kind = SubViewKind::Media, .verb = WindowVerb::ShowRecord, .record = media});
    }
};

QWidget *CreatePropertyBox(QWidget *owner)
{
    auto *box = new CPropertyDlg;
    if (!box->Create()) {
        delete box;
        return nullptr;
    }
    box->setObjectName(QStringLiteral("propertyBox"));
    QDockWidget *dock = nullptr;
    if (auto *frame = qobject_cast<QMainWindow *>(owner)) {
        dock = new QDockWidget(QObject::tr("Property Box"), frame);
        dock->setObjectName(QStringLiteral("propertyBoxDock"));
        dock->setFeatures(QDockWidget::DockWidgetMovable);
        // The box has its own caption and buttons.
        dock->setTitleBarWidget(new QWidget(dock));
        auto *host = new QWidget(dock);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        dock->setWidget(host);
        frame->addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->hide();
        box->SetDockHost(host);
        // Wide enough for a label and a field side by side.
        box->setMinimumWidth(280);
    }
    if (owner && !dock)
        box->setParent(owner, Qt::Tool);
    new PropertyBoxLink(box, dock);
    if (dock && Prefs::pdDocked)
        box->SetDocked(true, true);
    return box;
}

} // namespace

void RegisterPropertyBox()
{
    RegisterDataCtlFactory();
    static PropertyBoxAppHost host;
    SetPropBoxHost(&host);
    if (!CQkApp::HasToolWindowFactory(ToolWindow::PropertyBox))
        CQkApp::RegisterToolWindowFactory(ToolWindow::PropertyBox, &CreatePropertyBox);
    RegisterCitationWindow();
}

CPropertyDlg *FindPropertyBox(const CQkApp *app)
{
    return app ? qobject_cast<CPropertyDlg *>(app->GetToolWindow(ToolWindow::PropertyBox)) : nullptr;
}

bool IsPropertyBoxShown(const CPropertyDlg *box)
{
    // Docked, the dock around it counts too; the main frame itself may be
    // minimised or not shown yet.
    return box && box->isVisibleTo(box->window());
}

void SyncPropertyBox(CQkApp *app, CRecordNode *record)
{
    CPropertyDlg *box = FindPropertyBox(app);
    // The record already shown stays as it is: showing it again would
    // reload its pages and lose the field the user is in.
    if (IsPropertyBoxShown(box) && box->IsSync() && box->GetRecord() != record)
        box->ShowRecord(record);
}

void MarkPropertyBoxSelectionChanged(CQkApp *app)
{
    if (CPropertyDlg *box = FindPropertyBox(app))
        box->SetSyncPending(true);
}

void FollowSelectionInPropertyBox(CQkApp *app)
{
    CPropertyDlg *box = FindPropertyBox(app);
    if (!IsPropertyBoxShown(box))
        return;
    if (box->IsSync() && box->IsSyncPending()) {
        CQkView *view = app->GetActiveView();
        QWidget *focused = QApplication::focusWidget();
        CSubView *sub = view ? view->GetSubView() : nullptr;
        if (sub && focused && (focused == view || view->isAncestorOf(focused))) {
            auto *record = static_cast<CRecordNode *>(sub->GetCurrentObject("CRecordNode", nullptr));
            if (record && record != box->GetRecord())
                box->ShowRecord(record);
        }
    }
    box->SetSyncPending(false);
}

// Property Box tab files on the application's side: a ".qkpbt" file
// installed through the Customize Property Box dialog (the definition-file
// import and the command line), and the rebuild of the open boxes after a
// layout change.
bool InstallPropertyBoxTab(CQkApp *app, const QString &path)
{
    CPdCustomizeDlg dlg(app ? app->GetMainFrame() : nullptr, -1, -1, false, false);
    dlg.SetImportFile(path);
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    RebuildPropertyBoxes(app);
    if (app)
        app->PostInstanceBroadcast(1);
    UtMessageBox(app ? app->GetMainFrame() : nullptr, QStringLiteral("Property Box Tab has been installed successfully"));
    return true;
}

void RebuildPropertyBoxes(CQkApp *app)
{
    // No kind with the hint: every box rebuilds whatever it shows.
    CPropertyDlg::FreeTabCaches();
    if (app)
        app->Broadcast(nullptr, BroadcastHint::PropertyBoxLayoutChanged, nullptr, false);
}

// The box opened, or brought forward, from the Property Box command and the
// box's window kind.
void ShowPropertyBox(CQkApp *app)
{
    if (!app || !CQkApp::HasToolWindowFactory(ToolWindow::PropertyBox))
        return;
    // A new box opens docked or floating as the active window's kind prefers
    // ("PD Switch Opt" 1), or as the box was while that window was last active.
    CQkView *active = app->GetActiveView();
    if (!app->GetToolWindow(ToolWindow::PropertyBox))
        if (const int dock = PropertyBoxDockModeFor(active ? active->GetSubView() : nullptr))
            Prefs::pdDocked = dock == 1;
    auto *box = qobject_cast<CPropertyDlg *>(app->OpenToolWindow(ToolWindow::PropertyBox, true));
    // The box shows what the active window has selected (a box already open
    // on another record moves to it); with nothing selected it keeps its own.
    if (box) {
        CQkView *view = app->GetActiveView();
        CSubView *sub = view ? view->GetSubView() : nullptr;
        if (sub)
            if (auto *record = static_cast<CRecordNode *>(sub->GetCurrentObject("CRecordNode", nullptr));
                record && record != box->GetRecord())
                box->ShowRecord(record);
        RememberPropertyBoxState(app);
    }
}

void ShowRecordInPropertyBoxEx(CQkApp *app, CRecordNode *record, int mode, bool highlight, bool firstTab)
{
    Q_UNUSED(mode);
    if (!app || !record)
        return;
    if (CQkApp::HasToolWindowFactory(ToolWindow::PropertyBox)) {
        QWidget *window = app->OpenToolWindow(ToolWindow::PropertyBox, false);
        if (auto *box = qobject_cast<CPropertyDlg *>(window)) {
            // Asked for what it already shows, the docked box flashes to
            // show where it is.
            if (box->GetRecord() == record)
                box->Flash();
            CPropShowOptions options;
            options.firstField = firstTab;
            box->ShowRecord(record, mode != 0, firstTab ? &options : nullptr, highlight);
        }
        else if (window)   // a stand-in window registered by a test
            window->setProperty("record", QVariant::fromValue(static_cast<void *>(record)));
        return;
    }
    // Without a Property Box the record is shown where it can be seen: a
    // person in the Focus Window, any other record in the Records Window.
    const int kind = record->GetTypeId() == TypeId::INDI ? SubViewKind::Focus : SubViewKind::Records;
    app->OpenWindow({.kind = kind, .verb = WindowVerb::ShowRecord, .record = record});
}

bool IsPropertyBoxOpen(const CQkApp *app)
{
    return app && app->GetToolWindow(ToolWindow::PropertyBox) != nullptr;
}

// The application's side of the Property Box's commands: the main frame's
// pop-up menus, going to a record in the Records Window, and the Preferences
// dialog opened once the present event is over.
int CMainFrame::TrackPopupMenuWithData(QMenu *menu, const QPoint &globalPos)
{
    return menu ? UtRunMenuForId(*menu, globalPos) : 0;
}

void CQkApp::PostFrameMessage(int page)
{
    QPointer<CMainFrame> frame = GetMainFrame();
    QTimer::singleShot(0, frame, [this, frame, page] {
        if (!frame)
            return;
        // The focus goes back to the Property Box when it was there.
        CPropBoxFocusKeeper keeper;
        RunPreferencesDialog(this, frame, page);
    });
}

// ---------------------------------------------------------------------------
// Property Box management: the box follows the workspace preferences as
// windows become active.

namespace {

// The window the box management last saw active; it keeps the box's state
// when another window takes over.
QPointer<CSubView> &LastManagedSubView()
{
    static QPointer<CSubView> last;
    return last;
}

// Set while the box is hidden because no window was left active: the next
// window takes the box back as it was before its own row applies.
bool &BoxHiddenWithoutWindow()
{
    static bool hidden = false;
    return hidden;
}

bool HasPropertyBoxFactory()
{
    return CQkApp::HasToolWindowFactory(ToolWindow::PropertyBox);
}

bool IsManagedKind(int kind)
{
    return kind >= 0 && kind < Prefs::kWorkspaceCount;
}

// Docks (1) or floats (2) the box; 0 leaves it as it is. A hidden box stays
// hidden.
void ApplyDockMode(CPropertyDlg *box, int dock)
{
    if (!box || (dock != 1 && dock != 2))
        return;
    Prefs::pdDocked = dock == 1;
    box->SetDocked(dock == 1, !IsPropertyBoxShown(box));
}

// Opens the box (made when missing) with the dock mode, on the window's
// current record; the keyboard focus stays where it is.
void OpenBoxWithDockMode(CQkApp *app, CSubView *sub, int dock)
{
    if (!HasPropertyBoxFactory())
        return;
    if (!FindPropertyBox(app) && (dock == 1 || dock == 2))
        Prefs::pdDocked = dock == 1;   // the new box starts so
    ApplyDockMode(FindPropertyBox(app), dock);
    auto *box = qobject_cast<CPropertyDlg *>(app->OpenToolWindow(ToolWindow::PropertyBox, false));
    if (box && sub)
        if (auto *record = static_cast<CRecordNode *>(sub->GetCurrentObject("CRecordNode", nullptr));
            record && record != box->GetRecord())
            box->ShowRecord(record);
}

void KeepBoxState(CSubView *sub, const CPropertyDlg *box)
{
    if (!sub)
        return;
    const bool shown = IsPropertyBoxShown(box);
    sub->m_propertyBoxOpen = shown;
    sub->m_propertyBoxLayout = shown ? (box->IsDocked() ? 1 : 2) : (sub->m_propertyBoxLayout ? sub->m_propertyBoxLayout : 1);
    sub->m_rememberPropertyBoxState = true;
}

} // namespace

int PropertyBoxDockModeFor(const CSubView *active)
{
    if (!active || !IsManagedKind(active->GetViewKind()))
        return 0;
    if (Prefs::pdSwitchOpt == 1)
        return Prefs::workspacePosition[active->GetViewKind()];
    return active->m_rememberPropertyBoxState ? active->m_propertyBoxLayout : 0;
}

void RememberPropertyBoxState(CQkApp *app)
{
    // Opened by the user: the box is no longer waiting for a window.
    BoxHiddenWithoutWindow() = false;
    CQkView *view = app ? app->GetActiveView() : nullptr;
    CSubView *sub = view ? view->GetSubView() : nullptr;
    if (sub && IsManagedKind(sub->GetViewKind()))
        KeepBoxState(sub, FindPropertyBox(app));
}

void ApplyPropertyBoxWorkspace(CQkApp *app, CSubView *activated)
{
    if (!app || app->IsStartingWithoutFile())
        return;
    CPropertyDlg *box = FindPropertyBox(app);
    // Another window standing in for the box (tests) is left alone.
    if (!box && app->GetToolWindow(ToolWindow::PropertyBox))
        return;
    // The window left keeps the state the box had while it was active.
    CSubView *left = LastManagedSubView().data();
    if (left && left != activated && left->m_rememberPropertyBoxState)
        KeepBoxState(left, box);
    LastManagedSubView() = activated;
    const int kind = activated ? activated->GetViewKind() : -1;
    if (!IsManagedKind(kind)) {
        if (box && IsPropertyBoxShown(box)) {
            box->ShowWindowEx(false);
            BoxHiddenWithoutWindow() = !activated;
        }
        return;
    }
    // The box went with the last window, not by the user's hand: it comes
    // back with the next window (shown without taking the focus).
    if (std::exchange(BoxHiddenWithoutWindow(), false) && box && !IsPropertyBoxShown(box))
        box->show();
    // A box the user closed stays closed until a window's preference opens
    // it: only a shown box, or none yet, is managed.
    if (!box || IsPropertyBoxShown(box)) {
        int dock = Prefs::workspacePosition[kind];
        int action = Prefs::workspaceAction[kind];
        if (activated->m_rememberPropertyBoxState && Prefs::pdSwitchOpt == 0) {
            action = activated->m_propertyBoxOpen ? 1 : 2;
            dock = activated->m_propertyBoxLayout == 2 ? 2 : 1;
        }
        switch (action) {
        case 1:   // open it
            if (box) {
                ApplyDockMode(box, dock);
                // Shown without taking the focus from the window.
                if (!IsPropertyBoxShown(box))
                    box->show();
            } else if (dock == 1 || !app->IsFirstStartupPass()) {
                OpenBoxWithDockMode(app, activated, dock);
            }
            break;
        case 2:   // close it
            if (box && IsPropertyBoxShown(box))
                box->ShowWindowEx(false);
            else
                ApplyDockMode(box, dock);
            break;
        case 3:   // move it
            ApplyDockMode(box, dock);
            break;
        default:
            break;
        }
        box = FindPropertyBox(app);
        // The Web Search Window searches for an individual: a box showing
        // another record goes back to the last individual it showed.
        if (kind == SubViewKind::WebSearch && IsPropertyBoxShown(box))
            box->ShowRecentIndividual();
    }
    // The first time a window sees the box it keeps the box's state.
    if (!activated->m_rememberPropertyBoxState)
        KeepBoxState(activated, box);
}
