#include "app/commandtable.h"

#include <QAction>
#include <QKeySequence>

CCommandTable::CCommandTable(QObject *parent) : QObject(parent) {}

CCommandTable::~CCommandTable() = default;

QAction *CCommandTable::Add(int id, const QString &text, Handler handler, UpdateHandler update,
                            const QKeySequence *shortcut)
{
    Entry &entry = m_entries[id];
    if (!entry.action) {
        entry.action = new QAction(text, this);
        entry.action->setObjectName(QString::number(id));
        entry.action->setData(id);
        connect(entry.action, &QAction::triggered, this, [this, id] { Execute(id); });
    } else {
        entry.action->setText(text);
    }
    if (shortcut)
        entry.action->setShortcut(*shortcut);
    entry.handler = std::move(handler);
    entry.update = std::move(update);
    return entry.action;
}

QAction *CCommandTable::AddUnavailable(int id, const QString &text, const QString &reason)
{
    return Add(id, text, {}, [reason](CCmdUI &ui) {
        ui.enabled = false;
        ui.reason = reason;
    });
}

QString CCommandTable::DisabledReason(int id) const
{
    auto it = m_entries.find(id);
    return it == m_entries.end() ? QString() : it->reason;
}

QAction *CCommandTable::Action(int id) const
{
    auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->action;
}

bool CCommandTable::Answers(int id) const
{
    if (m_entries.contains(id))
        return true;
    CSubView *window = nullptr;
    CAppCommandRegistry *commands = registry();
    return commands && commands->ActiveWindowCommand(id, &window);
}

bool CCommandTable::Execute(int id)
{
    // The active window's own command comes first, else the frame's.
    CSubView *window = nullptr;
    CAppCommandRegistry *commands = registry();
    const CAppCommandRegistry::WindowCommand *own = commands ? commands->ActiveWindowCommand(id, &window) : nullptr;
    auto it = m_entries.find(id);
    // A disabled command does nothing, whoever would handle it. The update
    // runs once, here.
    if (it != m_entries.end()) {
        if (!refresh(id, *it, own, window))
            return false;
    } else if (own) {
        // A command only the window knows (no menu item, no tool-bar button).
        CCmdUI ui;
        ui.id = id;
        if (!commands->UpdateWindowCommand(window, ui) || !ui.enabled)
            return false;
    } else {
        return false;
    }
    if (own && own->handler) {
        // Copy: the handler may replace the kind's commands.
        CCommandRegistry::WindowHandler handler = own->handler;
        handler(*window);
        return true;
    }
    if (it == m_entries.end() || !it->handler)
        return false;
    // Copy: the handler may replace the table's entries.
    Handler handler = it->handler;
    handler();
    return true;
}

void CCommandTable::Update(int id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end() || !it->action)
        return;
    CSubView *window = nullptr;
    CAppCommandRegistry *commands = registry();
    const CAppCommandRegistry::WindowCommand *own = commands ? commands->ActiveWindowCommand(id, &window) : nullptr;
    refresh(id, *it, own, window);
}

bool CCommandTable::refresh(int id, Entry &entry, const CAppCommandRegistry::WindowCommand *own, CSubView *window)
{
    if (!entry.action)
        return false;
    CCmdUI ui;
    ui.id = id;
    ui.checkable = entry.action->isCheckable();
    ui.checked = entry.action->isChecked();
    if (own) {
        // The window's own command: its update handler fills ui.
        registry()->UpdateWindowCommand(window, ui);
    } else if (entry.update) {
        // Copy: the update handler may replace the table's entries.
        UpdateHandler update = entry.update;
        update(ui);
    } else {
        ui.enabled = bool(entry.handler);
    }
    if (ui.enabled && m_gate) {
        QString why;
        if (!m_gate(id, &why)) {
            ui.enabled = false;
            ui.reason = why;
        }
    }
    QAction *action = entry.action;
    action->setEnabled(ui.enabled);
    // A disabled command always says why, on hover and in the status bar.
    if (!ui.enabled && ui.reason.isEmpty() && m_defaultReason)
        ui.reason = m_defaultReason(id);
    const QString reason = ui.enabled ? QString() : ui.reason;
    if (reason != entry.reason) {
        if (entry.reason.isEmpty())
            entry.tip = action->statusTip();
        action->setStatusTip(reason.isEmpty() ? entry.tip : reason);
        action->setToolTip(reason.isEmpty() ? QString() : reason);
        entry.reason = reason;
    }
    if (reason.isEmpty() && !ui.tip.isEmpty())
        action->setToolTip(ui.tip);
    if (ui.checkable || ui.checked) {
        action->setCheckable(true);
        action->setChecked(ui.checked);
    }
    if (!ui.text.isEmpty() || ui.textSet)
        action->setText(ui.text);
    return ui.enabled;
}

void CCommandTable::UpdateAll()
{
    const QList<int> ids = m_entries.keys();
    for (int id : ids)
        Update(id);
}
