#pragma once

// CWorkspaceHost: what the workspace windows (CSubView and the window
// adapters of the feature libraries) ask of the application shell: the view
// that hosts a window and its frame, the status bars, the Property Box, the
// folders, the windows and tool windows the shell opens, idle work and
// committing edits. The application implements it and installs it once at
// start-up (SetWorkspaceHost); a window library calls WorkspaceHost(), never
// the application's classes, so nothing below app/ includes app/.
//
// CQkView is the application's view; to the workspace it is only a handle
// that the host turns into its widget and frame.
//
// User-interface thread only.

#include "ui/commands/commandregistry.h"

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

enum class BroadcastHint : int;
class CFamRec;
class CIndRec;
class CQkView;
class CRecordNode;
class CSubView;
class QAction;
class QWidget;

class CWorkspaceHost
{
public:
    virtual ~CWorkspaceHost() = default;

    // ---- the view and frame of a window ----
    // The view's widget: the parent of its sub-view.
    virtual QWidget *ViewWidget(CQkView *view) const = 0;
    // Rebuilds the title of the view's frame from its sub-view's titles.
    virtual void UpdateViewFrameTitle(CQkView *view) = 0;
    // The help topic of the view's frame.
    virtual void SetViewFrameHelpId(CQkView *view, int helpId) = 0;
    // A window became the active one: the default status bar and its menu.
    virtual void SubViewActivated(CSubView *subView) = 0;
    // A window is going: its button leaves the navigation bar.
    virtual void SubViewGone(CSubView *subView) = 0;
    // Brings the view's frame forward; closes it (asking first when ask).
    virtual void ActivateView(CQkView *view) = 0;
    virtual bool CloseView(CQkView *view, bool ask) = 0;

    // ---- the shell ----
    // The main window: the parent of the dialogs windows open.
    virtual QWidget *MainWindow() const = 0;
    // The main window's command actions (their short-cuts), for windows of
    // their own that pass the keys on.
    virtual QList<QAction *> MainAccelerators() const = 0;
    // Shows one of the status bars (StatusBarId::) and sets a pane's text.
    virtual void SwitchStatusBar(int statusBarId) = 0;
    virtual void SetStatusPaneText(int paneId, const QString &text) = 0;
    // The application's folders (AppFolder:: numbering), without a trailing
    // separator; empty when unknown.
    virtual QString AppFolder(int folderId) const = 0;
    // The folder a file dialog of a kind starts in, and the one it ended in.
    virtual QString DialogFolder(int kind) const = 0;
    virtual void SetDialogFolder(int kind, const QString &folder) = 0;
    // Opens (or brings forward) a tool window (ToolWindow::).
    virtual void OpenToolWindow(int window) = 0;

    // ---- windows by kind ----
    // A window of any feature, or the Preferences and the Property Box
    // (WindowKind::: the Property Box opened on a record's properties, or a
    // record shown in it, number 1 on its All tab), asked for through the
    // kind's service in the command registry, as a command asks for it (CCommandRegistry::OpenWindow);
    // false when the kind has no service. request.window is what the service
    // showed it in.
    virtual bool RequestWindow(const CWindowRequest &request) = 0;
    bool RequestWindow(int kind, int verb = WindowVerb::Open, CRecordNode *record = nullptr, int number = 0)
    {
        CWindowRequest request;
        request.kind = kind;
        request.verb = verb;
        request.record = record;
        request.number = number;
        return RequestWindow(request);
    }
    // The windows of a kind (SubViewKind::), in the order they were opened:
    // the one after after (null: the first); null after the last.
    virtual CSubView *NextWindow(int kind, CSubView *after) const = 0;
    // A window of the kind that may take new content (its view is not
    // locked), its window made when the view had none; null when none.
    virtual CSubView *ReusableWindow(int kind) const = 0;
    // Whether the preferences have new content of the kind go to a reusable
    // window.
    virtual bool ReusesWindows(int kind) const = 0;
    // Shows a window's frame (maximised when maximise, else restored when
    // minimised) and brings it forward.
    virtual void ShowWindowFrame(CSubView *window, bool maximise) = 0;

    // ---- records ----
    // The record / person the active window has selected, or null.
    virtual CRecordNode *CurrentRecord() const = 0;
    virtual CIndRec *CurrentIndividual() const = 0;
    // The Property Box on a record or a field, the notifications window and
    // the Add menu's road are asked for by their kinds (WindowKind::) with
    // RequestWindow.
    // Commits the edits of every window (all) or of the active one.
    virtual void CommitEdits(bool all) = 0;

    // ---- idle work ----
    // Work done on each idle call while registered under the owner (one
    // piece of work per owner; adding again replaces it).
    virtual void AddIdleWork(const void *owner, std::function<void()> work) = 0;
    virtual void RemoveIdleWork(const void *owner) = 0;

    // ---- the Records Window's ----
    // The record the Property Box shows at the next idle call (the window's
    // selection settles first).
    virtual void FollowInPropertyBox(CRecordNode *record) = 0;
    // Whether a main-window command is enabled now, and running it as its
    // menu item would (false when disabled or unknown).
    virtual bool CanRunFrameCommand(int id) = 0;
    virtual bool RunFrameCommand(int id) = 0;

    // ---- the Query Window's ----
    // The text of the main window's message pane.
    virtual void SetMessageText(const QString &text) = 0;
    // File > Print for the active window, or the print preview of a window
    // over the main window.
    virtual void PrintWindow(CSubView *window, bool preview) = 0;
    // A help topic in the help viewer.
    virtual void ShowHelpTopic(const QString &topic) = 0;
    // Tells every window of a change (the sender's view does not redraw).
    virtual void Broadcast(CQkView *sender, BroadcastHint hint, void *object) = 0;

    // ---- the Focus Window's ----
    // The active window's selection changed: the Property Box follows it at
    // idle time.
    virtual void SelectionChanged() = 0;
    // Runs a command as its menu item would (a context menu's choice).
    virtual void ExecuteCommand(int commandId) = 0;
    // A window has record-hint entries to acquire: the idle calls take them.
    virtual void WantRecordHintWork() = 0;

    // ---- The Diagram Window's ----
    // Sets a pane's text in one status bar (StatusBarId::), shown or not.
    virtual void SetStatusBarPaneText(int statusBarId, int paneId, const QString &text) = 0;
    // Where a drop-down button of the tool bars is (global; empty without one).
    virtual QRect ToolBarButtonRect(int commandId) const = 0;
    // The main window's drawing bar (the Diagram Window's shapes).
    enum : int { kDrawingToolBar = 694 };
    // Shows or hides a tool bar of the main window by its id, and whether it
    // is shown. The drawing bar (694) follows the program-wide drawing flag:
    // shown while that flag is set and a Diagram Window is active; the frame
    // clears the flag when a window of another kind becomes active. Hosts
    // without tool bars do nothing and show none.
    virtual void ShowToolBar(int barId, bool show)
    {
        (void)barId;
        (void)show;
    }
    virtual bool IsToolBarShown(int barId) const
    {
        (void)barId;
        return false;
    }
    // Whether a new diagram may replace the view's (a working diagram), and
    // setting it (a saved chart is kept).
    virtual bool IsViewReusable(const CQkView *view) const = 0;
    virtual void SetViewReusable(CQkView *view, bool reusable) = 0;
    // Opens a new view with a window of a kind (SubViewKind::), or with
    // reuse takes a reusable one (brought forward); maximise: the new view's
    // frame maximised. Its window, or null when it cannot be made.
    virtual CSubView *OpenWindow(int kind, bool reuse, bool maximise) = 0;
    CSubView *OpenWindow(int kind) { return OpenWindow(kind, false, false); }
    // The active view's window, or null.
    virtual CSubView *ActiveSubView() const = 0;
    // The project: whether one is open, its folders (ProjectFolder::
    // numbering, without a trailing separator) and its file's path.
    virtual bool IsProjectOpen() const = 0;
    virtual QString ProjectFolder(int folderId) const = 0;
    virtual QString DocumentPath() const = 0;
    // The person or couple the active window has selected (either may be null).
    virtual void CurrentIndividualOrFamily(CIndRec **individual, CFamRec **family) const = 0;
    // Window > Refresh after the window's own: the relationship caches and
    // every window redrawn.
    virtual void RefreshAllWindows() = 0;

    // ---- the Report Window's ----
    // The record a new report starts on: the active window's, else null.
    virtual CRecordNode *RecordToStartOn() const = 0;
    // Every record the active window has selected.
    virtual QList<CRecordNode *> SelectedRecords() const = 0;
    // A window of a kind for new content (a reusable one, or a new one when
    // the preferences say so), not yet brought forward; null when none.
    virtual CSubView *OpenWindowForContent(int kind) = 0;
    // A new view whose window is made with an argument for its maker (a
    // Book Window: the Report kind made with its book, sub-kind 2), brought
    // forward; null when it cannot be made (or the host makes no views).
    virtual CSubView *OpenWindowWithArgument(int kind, void *argument)
    {
        (void)kind;
        (void)argument;
        return nullptr;
    }
};

// The installed host; null before start-up (and in tests without the
// application), so callers check it.
CWorkspaceHost *WorkspaceHost();
void SetWorkspaceHost(CWorkspaceHost *host);
