#pragma once

// CCommandTable: the main frame's commands by number. Each command id maps to
// one QAction (objectName = the id) that menus and tool bars share, a handler
// and an update handler that sets the enabled and checked state before a menu
// opens. Ids are the program's fixed command numbers (ui/commands/commandids.h).
// CCmdUI is the registry's (ui/commands/commandregistry.h).

#include "ui/commands/commandregistry.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QKeySequence;

class CCommandTable : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI &)>;

    explicit CCommandTable(QObject *parent = nullptr);
    ~CCommandTable() override;

    // Adds the command (replacing one with the same id) and returns its action.
    QAction *Add(int id, const QString &text, Handler handler, UpdateHandler update = {},
                 const QKeySequence *shortcut = nullptr);
    // Adds a command whose window or dialog is not part of the program yet:
    // always disabled, its update handler giving the reason.
    QAction *AddUnavailable(int id, const QString &text, const QString &reason);
    QAction *Action(int id) const;
    // The reason the last update gave for the command being disabled.
    QString DisabledReason(int id) const;
    QList<int> Ids() const { return m_entries.keys(); }
    bool Contains(int id) const { return m_entries.contains(id); }
    // Runs the command's handler; false when there is none or it is disabled.
    bool Execute(int id);
    // Runs every update handler (before menus open, after broadcasts).
    void UpdateAll();
    void Update(int id);
    // The first router that handles a command: windows route through the
    // active sub-view before the frame's own handlers.
    void SetRouter(std::function<bool(int id)> router) { m_router = std::move(router); }
    // The reason of a disabled command whose update gave none (empty: none).
    void SetDefaultReason(std::function<QString(int id)> fallback) { m_defaultReason = std::move(fallback); }
    // Asked after a command's own update found it enabled: false disables it
    // all the same, with the reason given (the tool bar's buttons then follow
    // the menus the frame has disabled).
    void SetGate(std::function<bool(int id, QString *reason)> gate) { m_gate = std::move(gate); }
    // The active window's registered window commands, asked before the
    // command's own update handler: fills the state (enabled, checked, text, reason) of a
    // command the window handles and gives true.
    void SetWindowUpdateRouter(std::function<bool(CCmdUI &ui)> router) { m_windowUpdateRouter = std::move(router); }

private:
    struct Entry
    {
        QAction *action = nullptr;   // owned by this object (child)
        Handler handler;
        UpdateHandler update;
        QString reason;
        QString tip;    // the status tip before any reason replaced it
    };
    QHash<int, Entry> m_entries;
    std::function<bool(int)> m_router;
    std::function<bool(CCmdUI &)> m_windowUpdateRouter;
    std::function<QString(int)> m_defaultReason;
    std::function<bool(int, QString *)> m_gate;
};
