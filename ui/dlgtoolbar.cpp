#include "ui/dlgtoolbar.h"

#include <QAction>
#include <QLayout>
#include <QToolButton>

CDlgToolBar::CDlgToolBar(QWidget *parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QAction *CDlgToolBar::AddButton(int commandId, const QIcon &icon, const QString &tip)
{
    if (commandId == 0)
        return addSeparator();
    QAction *a = addAction(icon, QString());
    a->setData(commandId);
    a->setToolTip(tip);
    a->setObjectName(QString::number(commandId));
    connect(a, &QAction::triggered, this, [this, commandId] {
        if (m_owner)
            m_owner->OnCmdMsg(commandId);
    });
    return a;
}

QAction *CDlgToolBar::ButtonAt(int index) const
{
    const QList<QAction *> list = actions();
    return (index >= 0 && index < list.size()) ? list[index] : nullptr;
}

int CDlgToolBar::ButtonCount() const
{
    return int(actions().size());
}

void CDlgToolBar::SetButtonShowText(int index, bool showText)
{
    QAction *a = ButtonAt(index);
    if (!a)
        return;
    if (auto *b = qobject_cast<QToolButton *>(widgetForAction(a)))
        b->setToolButtonStyle(showText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    updateGeometry();
}

int CDlgToolBar::LastButtonRight() const
{
    int right = 0;
    for (QAction *a : actions()) {
        if (!a->isVisible())
            continue;
        if (QWidget *w = widgetForAction(a)) {
            const int r = w->x() + w->sizeHint().width();
            if (w->sizeHint().width() > 0)
                right = qMax(right, r);
        }
    }
    if (right == 0)
        right = sizeHint().width();
    return right;
}

void CDlgToolBar::FitToButtons()
{
    if (layout())
        layout()->activate();
    resize(qMax(sizeHint().width(), LastButtonRight()), sizeHint().height());
    update();
}

void CDlgToolBar::UpdateCmdUI(bool disableIfNoHandler)
{
    if (!isVisible() && !isHidden())
        return;
    for (QAction *a : actions()) {
        const int id = a->data().toInt();
        if (id == 0 || a->isSeparator())
            continue;
        bool enabled = true;
        bool checked = a->isChecked();
        const bool handled = m_owner && m_owner->OnUpdateCmdUI(id, &enabled, &checked);
        if (!handled) {
            if (disableIfNoHandler)
                a->setEnabled(false);
            continue;
        }
        a->setEnabled(enabled);
        if (checked != a->isChecked()) {
            a->setCheckable(true);
            a->setChecked(checked);
        }
    }
}
