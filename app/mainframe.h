#pragma once

// CMainFrame: the program's one MDI main frame. A QMainWindow whose central
// area holds the MDI client (QMdiArea) above the status bars, of which one is
// shown at a time; the progress display temporarily replaces the status bar.
// It owns the command table behind the menus and tool bar, the navigation
// list of open windows, the auto-save timer and the orderly closing of the
// program. Made once by CQkApp::InitInstance.

#include <QMainWindow>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class CAutoCitationDlgBar;
struct CWindowMode;
class CCommandTable;
class CQkBroadcastSink;
class CCoolMenuManager;
class CNavigationWnd;
class CQkPreviewFrame;
class CQkApp;
class QComboBox;
class QToolButton;
class CQkView;
class CSubView;
class QLabel;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QStatusBar;
class QToolBar;
class QVBoxLayout;

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainFrame(CQkApp *app);
    ~CMainFrame() override;

    // Builds the bars, menus and panes; false when anything fails.
    bool OnCreate();

    QMdiArea *MdiArea() const { return m_mdi; }
    // The windows the Window menu lists, in the order they were opened.
    QList<QMdiSubWindow *> OpenSubWindows() const;

    // Shows a pop-up menu at the global point (through the modal service)
    // and returns the data (the command id) of the chosen item, 0 when none.
    int TrackPopupMenuWithData(QMenu *menu, const QPoint &globalPos);
    CCommandTable *Commands() const { return m_commands; }
    CQkView *GetActiveView() const;

    // ---- status bars and progress ----
    QStatusBar *GetStatusBar(int id) const;
    // The status bar now shown (the default one when none is).
    QStatusBar *GetMessageBar() const;
    int GetMessageBarId() const { return m_messageBarId; }
    void SwitchStatusBar(int id);
    void SetMessageText(const QString &text);
    // The status text of the item under the mouse (a command's use, or why it
    // is disabled) as the shown bar's temporary message; empty clears it.
    void ShowStatusTip(const QString &text);
    // The default bar's panes: project language, record counts, auto-citation.
    void UpdateStatusPanes();
    QString PaneText(int paneId) const;

    void BeginProgress(qint64 total, const QString &text);
    void RestartProgress(qint64 total, const QString &text);
    void SetProgress(qint64 position, const QString &text = QString());
    void EndProgress(bool showFull);
    bool IsProgressShown() const { return m_progressShown; }
    // While held the title is not updated (CQkApp::HoldFrameTitle); the
    // release updates it.
    void HoldTitle(bool hold);
    int ProgressDivisor() const { return m_progressDivisor; }
    int ProgressMaximum() const;
    int ProgressValue() const;

    // ---- windows ----
    CNavigationWnd *GetNavigationBar() const { return m_navigation; }
    void ShowNavigationBarIfAllowed(bool show);
    void RefreshNavigationLabels();
    void OnSubViewInitialUpdate(CQkView *view, CSubView *subView);
    void UnregisterSubView(CSubView *subView);
    void SetMenuForSubView(CSubView *subView);
    void OnUpdateFrameTitle();
    // ---- help (helpservice.cpp) ----
    // A help request: command 1 opens the page of the context (data), or one
    // of the frame's own pages.
    void WinHelp(int data, int command);
    // The help context of the active main window (kDialogHelpBase plus its
    // help id), 0 when none is active or it has no id.
    int ActiveHelpContext() const;
    void ApplyStartupLayout(bool showNavigationBar);
    void ShowNavigationBar(bool show);
    bool IsNavigationBarShown() const;
    void EnableMainMenus(bool enable);
    // Whether the command may be enabled as the menus stand (CCommandTable::SetGate):
    // with the data menus disabled only the File and Help menus' commands may.
    bool CommandGate(int id, QString *reason) const;
    void RestartAutoSaveTimer();
    int AutoSaveTimerId() const { return m_autoSaveTimer; }

    // ---- commands ----
    // Runs a command as its menu item would: the active window's own, else
    // the frame's (CCommandTable::Execute), else a plugin or recent file.
    bool ExecuteCommand(int id);
    void UpdateCommands();
    // Menus by their title (for tests and the menu code).
    QMenu *FindMenu(const QString &title) const;
    // A submenu by its path of titles ("View|Charts"); ampersands ignored.
    QMenu *FindMenuPath(const QString &path) const;
    // The mode menu of the active window ("&Lists", "&Diagram", ...).
    // Each window kind's comes from its feature (CCommandRegistry::AddWindowMode).
    void RemoveModeMenus();
    bool InsertModeMenu(const CWindowMode &mode);
    // The mode of a kind's windows (sub-kind first), or null.
    const CWindowMode *ModeOf(int kind, int subKind) const;
    int GetMenuKind() const { return m_menuKind; }
    // Rebuilds a submenu whose items come from files, lists or plugins: its
    // menu container (ui/commands/menucontainers.h) fills it.
    void BuildDynamicMenu(QMenu *menu, int firstId);
    // A command of a menu container's range: false when the id is in no range.
    bool RunDynamicCommand(int id);
    bool IsDynamicCommand(int id) const;
    // The menu of a tool-bar drop-down button (owned by the caller): the
    // button's menu container, else the active window's own drop-down.
    QMenu *CreateDropDownMenu(int buttonId);
    bool FillDropDownMenu(QMenu *menu, int buttonId);
    // ---- tool bars ----
    QToolBar *GetToolBar(int id) const;
    QToolButton *GetToolBarButton(int commandId) const;
    // The screen rectangle of a drop-down button (empty for other ids or
    // when its bar does not show it).
    QRect GetToolBarButtonRect(int commandId) const;
    void ArrangeToolBarsForView(int kind);
    // The shown mode bar shares the standard and main bars' row while the
    // three fit the window at their full widths; in a narrower window it
    // takes a row of its own, so that its buttons do not go behind the
    // row's overflow arrow. Whether it has a row of its own.
    void FitModeBarRow();
    bool ModeBarHasOwnRow() const { return m_modeBarOwnRow; }
    void RebuildToolBars();
    void ShowDrawingToolBar(bool show);
    // A bar by id shown or hidden (the drawing bar: its flag, see
    // ShowDrawingToolBar); whether it is shown (the drawing bar: its flag).
    void ShowToolBar(int id, bool show);
    bool IsToolBarShown(int id) const;
    void EnableZoomCombo(bool enable);
    QString GetZoomComboText() const;
    void SetZoomComboText(const QString &text, bool select);
    bool ZoomComboHasFocus() const;
    CCoolMenuManager *MenuManager() const { return m_menuManager.get(); }
    // ---- automatic citation (app/autocitationpane.cpp) ----
    // Whether the Automatic Source Citations pane is shown (Tools > Automatic
    // Source Citations); hiding it switches citing off.
    bool IsAutoCitationOn() const { return m_autoCitation; }
    void SetAutoCitationOn(bool on);
    void ShowAutoCitationPane(bool show);
    CAutoCitationDlgBar *AutoCitationPane() const { return m_autoCitationPane; }
    // ---- tool windows' places, kept between openings ----
    QByteArray ToolWindowPlacement(int window) const;
    void SetToolWindowPlacement(int window, const QByteArray &geometry);
    // ---- printing ----
    void OnFilePrint();
    // ---- drops: the frame takes dropped files and pictures (app/qkappdrop.cpp) ----
    void RegisterDropTarget();
    // ---- print preview (app/previewview.cpp) ----
    // Entering: the menu of no window, the navigation bar hidden and menu
    // switching held; leaving restores the active window's menu and the bar.
    void SetPreviewMode(bool entering);
    bool IsInPrintPreview() const;
    CQkPreviewFrame *PreviewFrame() const;
    // Shows the window's pages over the work area; false when a preview is
    // already shown.
    bool DoPrintPreview(CSubView *subView);
    void OnEndPrintPreview();

    // File > Open: asks for a file (dialog folder 2) and opens it.
    void OnFileOpen();
    void OnFileSave();

protected:
    void closeEvent(QCloseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Status tips of menus, tool bars and windows reach the shown status bar.
    bool event(QEvent *event) override;
    // Every pop-up menu of the program shows its items' tips, and a disabled
    // item under the mouse puts its reason in the status bar (Qt keeps such
    // items from becoming current, so it shows nothing by itself).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool CreateStatusBars();
    void CreateAutoCitationPane(QWidget *central, QVBoxLayout *column);
    void CreateCommands();
    void CreateMenus();
    void CreateToolBars();
    QToolBar *CreateModeToolBar(int id, const QList<int> &buttons, const QString &labels, const QString &title);
    void SetToolBarTexts(QToolBar *bar, int id);
    void SetupMenuImages();
    QMenu *MenuForPath(const QString &path);
    void OnDropDown(int buttonId);
    bool OnClose();
    bool OfferBackupOnExit();
    void OnMdiActivated(QMdiSubWindow *window);
    // No window is active any more: no mode menus, the Property Box hidden.
    void OnNoWindowActive();

    CQkApp *m_app = nullptr;                 // not owned
    QMdiArea *m_mdi = nullptr;               // child
    CCommandTable *m_commands = nullptr;     // child
    CNavigationWnd *m_navigation = nullptr;  // child (control id 77)
    QList<QToolBar *> m_bars;                // children, in creation order
    QComboBox *m_zoomCombo = nullptr;        // child of the media bar
    QHash<QString, QMenu *> m_menusByPath;   // children of the menu bar
    std::unique_ptr<CCoolMenuManager> m_menuManager;
    bool m_drawingBar = false;
    bool m_firstArrangement = true;
    int m_modeBarId = 0;          // the mode bar shown (0: none)
    bool m_modeBarOwnRow = false; // FitModeBarRow gave it a row of its own
    bool m_autoCitation = false;
    CAutoCitationDlgBar *m_autoCitationPane = nullptr;      // child, above the MDI client
    std::unique_ptr<CQkBroadcastSink> m_autoCitationSink;   // passes it the update hints
    int m_menuSubKind = 0;
    QHash<int, QByteArray> m_toolWindowPlacements;
    QStatusBar *m_statusBars[6] = {};        // children, ids in creation order
    int m_statusBarIds[6] = {};
    int m_messageBarId = 0;
    bool m_titleHeld = false;
    bool m_mainMenusEnabled = true;   // EnableMainMenus
    QSet<int> m_fileAndHelpCommands;   // the commands of the File and Help menus
    QProgressBar *m_progress = nullptr;      // child of the progress bar, while shown
    int m_progressDivisor = 1;
    int m_progressLast = 0;
    int m_progressTotal = 0;
    bool m_progressShown = false;
    // The status bar shows the reason of a disabled menu item under the mouse
    // (menus show only enabled items' tips themselves): cleared when the
    // mouse moves off it.
    bool m_menuReasonShown = false;
    int m_autoSaveTimer = 0;
    bool m_navigationShown = false;
    bool m_closing = false;
    bool m_queryCloseAsked = false;   // the close box asks whether to stop a running query
    int m_menuKind = -1;
    QPointer<CQkView> m_lastActiveView;      // the view told of its activation last
    bool m_previewMode = false;              // in print preview: menu switching held
    bool m_previewNavigation = false;        // the navigation bar was shown before the preview
};
