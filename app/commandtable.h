#pragma once

// CCommandTable: the main frame's commands by number. Each command id maps to
// one QAction (objectName = the id) that menus and tool bars share, a handler
// and an update handler that sets the enabled and checked state before a menu
// opens. Ids are the program's fixed command numbers (ui/commands/commandids.h).
// CCmdUI is the registry's (ui/commands/commandregistry.h).
//
// The one road of a command: QAction (or Execute) -> the registry's window
// command of the active window, when its kind registered one
// (CAppCommandRegistry::ActiveWindowCommand), else the frame's handler here.
// Execute runs the update handler once, then the handler.

#include "app/appcommandregistry.h"
#include "ui/commands/commandregistry.h"

#include <QHash>
#include <QObject>
#include <QPointer>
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
    // Whether Execute has something to run for the id now: a frame command,
    // or a command of the active window.
    bool Answers(int id) const;
    // Runs the command (the active window's, else the frame's) after its
    // update handler found it enabled; false when there is none or it is
    // disabled.
    bool Execute(int id);
    // Runs every update handler (before menus open, after broadcasts).
    void UpdateAll();
    void Update(int id);
    // The reason of a disabled command whose update gave none (empty: none).
    void SetDefaultReason(std::function<QString(int id)> fallback) { m_defaultReason = std::move(fallback); }
    // Asked after a command's own update found it enabled: false disables it
    // all the same, with the reason given (the tool bar's buttons then follow
    // the menus the frame has disabled).
    void SetGate(std::function<bool(int id, QString *reason)> gate) { m_gate = std::move(gate); }

private:
    struct Entry
    {
        QAction *action = nullptr;   // owned by this object (child)
        Handler handler;
        UpdateHandler update;
        QString reason;
        QString tip;    // the status tip before any reason replaced it
    };
    // The registry whose window commands come first (null: none made yet);
    // it makes itself known when it is made (a child of this table).
    friend class CAppCommandRegistry;
    QPointer<CAppCommandRegistry> m_registry;
    CAppCommandRegistry *registry() const { return m_registry.data(); }
    // Fills the command's state (its window command's, when the window is
    // given, else the entry's) and shows it on the action; true when enabled.
    bool refresh(int id, Entry &entry, const CAppCommandRegistry::WindowCommand *own, CSubView *window);
    QHash<int, Entry> m_entries;
    std::function<QString(int)> m_defaultReason;
    std::function<bool(int, QString *)> m_gate;
};
