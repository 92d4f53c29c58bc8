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

bool CCommandTable::Execute(int id)
{
    // A disabled command does nothing, whoever would handle it.
    auto it = m_entries.find(id);
    if (it != m_entries.end()) {
        Update(id);
        if (it->action && !it->action->isEnabled())
            return false;
    }
    if (m_router && m_router(id))
        return true;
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
    CCmdUI ui;
    ui.id = id;
    ui.checkable = it->action->isCheckable();
    ui.checked = it->action->isChecked();
    if (m_windowUpdateRouter && m_windowUpdateRouter(ui)) {
        // The window's own command: its update handler filled ui.
    } else if (it->update) {
        it->update(ui);
    } else {
        ui.enabled = bool(it->handler);
    }
    if (ui.enabled && m_gate) {
        QString why;
        if (!m_gate(id, &why)) {
            ui.enabled = false;
            ui.reason = why;
        }
    }
    it->action->setEnabled(ui.enabled);
    // A disabled command always says why, on hover and in the status bar.
    if (!ui.enabled && ui.reason.isEmpty() && m_defaultReason)
        ui.reason = m_defaultReason(id);
    const QString reason = ui.enabled ? QString() : ui.reason;
    if (reason != it->reason) {
        if (it->reason.isEmpty())
            it->tip = it->action->statusTip();
        it->action->setStatusTip(reason.isEmpty() ? it->tip : reason);
        it->action->setToolTip(reason.isEmpty() ? QString() : reason);
        it->reason = reason;
    }
    if (reason.isEmpty() && !ui.tip.isEmpty())
        it->action->setToolTip(ui.tip);
    if (ui.checkable || ui.checked) {
        it->action->setCheckable(true);
        it->action->setChecked(ui.checked);
    }
    if (!ui.text.isEmpty() || ui.textSet)
        it->action->setText(ui.text);
}

void CCommandTable::UpdateAll()
{
    const QList<int> ids = m_entries.keys();
    for (int id : ids)
        Update(id);
}
