#pragma once

// CAppCommandRegistry: the application's side of CCommandRegistry. Commands
// go into the main frame's command table (their texts come from the menu
// rows, which the table holds before any feature registers), tool-window
// makers to CQkApp, and the window openers to CQkApp's finders. It also
// records who registered each command, so that a test can see that every
// command of the menus and tool bars has exactly one owner.
//
// Owned by the command table (a child object), so it lives as long as the
// handlers that capture it. User-interface thread only.

#include "app/appmenucontainers.h"
#include "ui/commands/commandregistry.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>

class CCommandTable;
class CMainFrame;
class CQkApp;

class CAppCommandRegistry : public QObject, public CCommandRegistry, public CAppMenuContainers
{
    Q_OBJECT
public:
    // frame and app may be null (a frame on its own in tests): then nothing
    // can be opened and no file is ever open.
    CAppCommandRegistry(CMainFrame *frame, CQkApp *app, CCommandTable *table);

    // The name recorded for the registrations that follow (a feature or a
    // menu of the shell).
    void SetOwner(const QString &owner) { m_owner = owner; }
    // Who registered a command, in order (empty: nobody).
    QStringList OwnersOf(int id) const { return m_owners.value(id); }
    QList<int> RegisteredIds() const { return m_owners.keys(); }

    void AddCommand(int id, Handler handler, UpdateHandler update = {}) override;
    void AddUnavailable(int id, const QString &reason) override;
    void AddToolWindow(int window, ToolWindowFactory factory) override;
    bool HasCommand(int id) const override;
    bool IsCommandEnabled(int id, QString *reason = nullptr) override;
    bool ExecuteCommand(int id) override;
    QWidget *MainWindow() const override;
    bool IsDataOpen() const override;
    CSubView *ActiveWindow(int kind) const override;
    bool HasToolWindow(int window) const override;
    void OpenToolWindow(int window) override;
    void AddToolWindowCommand(int id, int window, bool needsData) override;
    void AddWindowKind(int kind, WindowFactory factory) override;
    using CCommandRegistry::AddWindowCommand;
    void AddWindowCommand(int kind, int id, WindowHandler handler, WindowUpdateHandler update = {},
                          WindowFilter accepts = {}) override;
    void AddWindowService(int kind, WindowService service) override;
    void AddWindowMode(int kind, const CWindowMode &mode) override;
    const CWindowMode *WindowMode(int kind, int subKind) const override;
    // Every kind's modes, in the order the features registered them.
    struct KindMode
    {
        int kind;
        CWindowMode mode;
    };
    QList<const KindMode *> WindowModes() const;
    // The kind whose mode shows a tool bar (its mode bar or drawing bar); -1: none.
    int KindOfToolBar(int barId) const;
    using CCommandRegistry::OpenWindow;
    bool OpenWindow(const CWindowRequest &request) override;

    // ---- the road of a command ----
    // A window command as its kind registered it.
    struct WindowCommand
    {
        WindowFilter accepts;   // empty: every window of the kind
        WindowHandler handler;  // empty: the window gives the state, the frame runs it
        WindowUpdateHandler update;
    };
    // The window command that answers id now: the active window's, when its
    // kind registered the command and the window takes it (*window is then
    // that window); else null.
    const WindowCommand *ActiveWindowCommand(int id, CSubView **window) const;
    // Fills ui (ui.id the command) from a window command of the window
    // (false: the window has none).
    bool UpdateWindowCommand(CSubView *window, CCmdUI &ui) const;
    bool HasWindowCommand(int kind, int id) const;
    // The kind's command as registered (null: none).
    const WindowCommand *FindWindowCommand(int kind, int id) const;

    CMainFrame *Frame() const { return m_frame; }
    CQkApp *App() const { return m_app; }
    CCommandTable *Table() const { return m_table; }

    // The registry of a table (null when none was made for it).
    static CAppCommandRegistry *Of(const CCommandTable *table);

private:
    CMainFrame *m_frame = nullptr;      // not owned
    CQkApp *m_app = nullptr;            // not owned
    CCommandTable *m_table = nullptr;   // not owned (the parent)
    QString m_owner;
    QHash<int, QStringList> m_owners;
    // Window commands by kind, then by command id.
    QHash<int, QHash<int, WindowCommand>> m_windowCommands;

    // The kinds' modes (pointers stay put while more are added).
    QList<std::shared_ptr<KindMode>> m_windowModes;

    // The services that answer requests for a window, by kind.
    QHash<int, WindowService> m_windowServices;

    const WindowCommand *findWindowCommand(CSubView *window, int id) const;
    static void fillWindowState(const WindowCommand &command, CSubView &window, CCmdUI &ui);
    // The services of the shell's own windows: the Preferences and the
    // Property Box (WindowKind::). Each workspace window's kind gets its
    // service from its feature.
    void addShellWindowServices();
};

// The features' window libraries, each adding its commands and tool windows,
// in their fixed order (app/appfeatures.cpp).
void RegisterFeatureUis(CAppCommandRegistry &registry);

// The application's side of the record tools (records/ui): Result Sets to
// the Query Window, named lists in the Records Window, the change broadcast.
class CQkApp;

// Registers the host of the record tools over the application (null: none).
void InstallRecordToolsHost(CQkApp *app);
