#pragma once

// CMainFrame: the program's one MDI main frame. A QMainWindow whose central
// area holds the MDI client (QMdiArea) above the status bars, of which one is
// shown at a time; the progress display temporarily replaces the status bar.
// It owns the command table behind the menus and tool bar, the navigation
// list of open windows, the auto-save timer and the orderly closing of the
// program. Made once by CQkApp::InitInstance.

#include <QMainWindow>
#include <QPointer>

#include <memory>

class CCommandTable;
class CQkApp;
class CQkView;
class CSubView;
class QLabel;
class QMenu;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QStatusBar;
class QToolBar;

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainFrame(CQkApp *app);
    ~CMainFrame() override;

    // Builds the bars, menus and panes; false when anything fails.
    bool OnCreate();

    QMdiArea *MdiArea() const { return m_mdi; }
    CCommandTable *Commands() const { return m_commands; }
    CQkView *GetActiveView() const;

    // ---- status bars and progress ----
    QStatusBar *GetStatusBar(int id) const;
    // The status bar now shown (the default one when none is).
    QStatusBar *GetMessageBar() const;
    int GetMessageBarId() const { return m_messageBarId; }
    void SwitchStatusBar(int id);
    void SetMessageText(const QString &text);
    // The default bar's panes: project language, record counts, auto-citation.
    void UpdateStatusPanes();
    QString PaneText(int paneId) const;

    void BeginProgress(qint64 total, const QString &text);
    void RestartProgress(qint64 total, const QString &text);
    void SetProgress(qint64 position, const QString &text = QString());
    void EndProgress(bool showFull);
    bool IsProgressShown() const { return m_progressShown; }
    int ProgressDivisor() const { return m_progressDivisor; }
    int ProgressMaximum() const;
    int ProgressValue() const;

    // ---- windows ----
    void OnSubViewInitialUpdate(CQkView *view, CSubView *subView);
    void UnregisterSubView(CSubView *subView);
    void SetMenuForSubView(CSubView *subView);
    void OnUpdateFrameTitle();
    void ApplyStartupLayout(bool showNavigationBar);
    void ShowNavigationBar(bool show);
    bool IsNavigationBarShown() const;
    void EnableMainMenus(bool enable);
    void RestartAutoSaveTimer();
    int AutoSaveTimerId() const { return m_autoSaveTimer; }

    // ---- commands ----
    // Routes a command: the active sub-view first, then the frame's table.
    bool ExecuteCommand(int id);
    void UpdateCommands();
    // Menus by their title (for tests and the menu code).
    QMenu *FindMenu(const QString &title) const;

    // File > Open: asks for a file (dialog folder 2) and opens it.
    void OnFileOpen();
    void OnFileSave();

protected:
    void closeEvent(QCloseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    bool CreateStatusBars();
    void CreateCommands();
    void CreateMenus();
    void CreateToolBars();
    bool OnClose();
    void OnMdiActivated(QMdiSubWindow *window);

    CQkApp *m_app = nullptr;                 // not owned
    QMdiArea *m_mdi = nullptr;               // child
    CCommandTable *m_commands = nullptr;     // child
    QListWidget *m_navigation = nullptr;     // child (control id 77)
    QToolBar *m_standardBar = nullptr;       // child
    QStatusBar *m_statusBars[6] = {};        // children, ids in creation order
    int m_statusBarIds[6] = {};
    int m_messageBarId = 0;
    QProgressBar *m_progress = nullptr;      // child of the progress bar, while shown
    int m_progressDivisor = 1;
    int m_progressLast = 0;
    int m_progressTotal = 0;
    bool m_progressShown = false;
    int m_autoSaveTimer = 0;
    bool m_navigationShown = false;
    bool m_closing = false;
    int m_menuKind = -1;
    QPointer<CQkView> m_lastActiveView;      // the view told of its activation last
};
