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

#include <QList>
#include <QString>

#include <functional>

class CDataNode;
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
    // The Preferences dialog at a page.
    virtual void OpenPreferences(int page) = 0;
    // Opens (or brings forward) a tool window (ToolWindow::).
    virtual void OpenToolWindow(int window) = 0;
    // The Web Search Window on an address (empty: as it is), remembering
    // the record it searches for.
    virtual void OpenWebSearch(const QString &address, CRecordNode *record) = 0;

    // ---- records ----
    // The record / person the active window has selected, or null.
    virtual CRecordNode *CurrentRecord() const = 0;
    virtual CIndRec *CurrentIndividual() const = 0;
    // Shows a record in the Property Box (opening it); a field: its record
    // with the field chosen.
    virtual void ShowInPropertyBox(CDataNode *node) = 0;
    // Commits the edits of every window (all) or of the active one.
    virtual void CommitEdits(bool all) = 0;

    // ---- idle work ----
    // Work done on each idle call while registered under the owner (one
    // piece of work per owner; adding again replaces it).
    virtual void AddIdleWork(const void *owner, std::function<void()> work) = 0;
    virtual void RemoveIdleWork(const void *owner) = 0;

    // The Report Window's
    // Whether a view may take other content (false: locked by the user).
    virtual bool IsViewReusable(CQkView *view) const = 0;
    // The active workspace window, or null.
    virtual CSubView *ActiveWindow() const = 0;
    // The record a new report starts on: the active window's, else null.
    virtual CRecordNode *RecordToStartOn() const = 0;
    // Every record the active window has selected.
    virtual QList<CRecordNode *> SelectedRecords() const = 0;
    // A pane of one of the status bars (StatusBarId::), and the message pane.
    virtual void SetStatusBarPaneText(int statusBarId, int paneId, const QString &text) = 0;
    virtual void SetStatusMessage(const QString &text) = 0;
    // The folder web pages are offered in: the project's public folder
    // (with a trailing separator), else the open file's folder; empty
    // without either.
    virtual QString WebPageFolder() const = 0;
    // Shows a web page in the program's own browser window; false when the
    // program has no browser.
    virtual bool OpenWebPageWindow(const QString &address) = 0;
    // A window of a kind for new content (a reusable one, or a new one when
    // the preferences say so), not yet brought forward; null when none.
    virtual CSubView *OpenWindowForContent(int kind) = 0;
};

// The installed host; null before start-up (and in tests without the
// application), so callers check it.
CWorkspaceHost *WorkspaceHost();
void SetWorkspaceHost(CWorkspaceHost *host);
