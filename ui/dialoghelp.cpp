#include "ui/dialoghelp.h"

#include "ui/commands/commandids.h"
#include "ui/qkdialogex.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QHash>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace {

QHash<QString, int> &dialogTemplates()
{
    static QHash<QString, int> table;
    return table;
}

// Whether anything listens to a signal of another object. QObject keeps
// receivers() to itself; a member pointer taken through a derived class
// reaches it for any object.
struct CSignalListeners : QObject
{
    static int Count(const QObject *object, const char *signal)
    {
        using Receivers = int (QObject::*)(const char *) const;
        const Receivers receivers = &CSignalListeners::receivers;
        return (object->*receivers)(signal);
    }
};

} // namespace

int DialogTemplateId(const QWidget *dialog)
{
    if (!dialog)
        return 0;
    if (const auto *ex = qobject_cast<const CQkDialogEx *>(dialog); ex && ex->TemplateId() > 0)
        return ex->TemplateId();
    bool ok = false;
    const int property = dialog->property("templateId").toInt(&ok);
    if (ok && property > 0)
        return property;
    for (const QMetaObject *meta = dialog->metaObject(); meta; meta = meta->superClass()) {
        const auto it = dialogTemplates().constFind(QString::fromLatin1(meta->className()));
        if (it != dialogTemplates().constEnd())
            return it.value();
    }
    return 0;
}

void RegisterDialogTemplate(const char *className, int templateId)
{
    dialogTemplates().insert(QString::fromLatin1(className), templateId);
}

bool IsDialogHelpButton(const QObject *object)
{
    const auto *button = qobject_cast<const QAbstractButton *>(object);
    if (!button)
        return false;
    const QString name = button->objectName();
    if (name == QString::number(CommandId::Help) || name == QLatin1String("Help"))
        return true;
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    return text == QLatin1String("Help");
}

bool HelpButtonHasHandler(const QAbstractButton *button)
{
    if (!button)
        return false;
    int clicked = CSignalListeners::Count(button, SIGNAL(clicked(bool)));
    if (CSignalListeners::Count(button, SIGNAL(pressed())) > 0 || CSignalListeners::Count(button, SIGNAL(released())) > 0)
        return true;
    // A button box listens to its own buttons; what the dialog listens to is
    // the box's help request or its clicked signal.
    for (QObject *p = button->parent(); p; p = p->parent()) {
        auto *box = qobject_cast<QDialogButtonBox *>(p);
        if (!box)
            continue;
        const auto role = box->buttonRole(const_cast<QAbstractButton *>(button));
        if (role == QDialogButtonBox::InvalidRole)
            break;
        --clicked;
        if ((role == QDialogButtonBox::HelpRole && CSignalListeners::Count(box, SIGNAL(helpRequested())) > 0) ||
            CSignalListeners::Count(box, SIGNAL(clicked(QAbstractButton *))) > 0)
            return true;
        break;
    }
    return clicked > 0;
}

QWidget *DialogHelpWindow(QWidget *widget)
{
    return widget ? widget->window() : nullptr;
}

QAbstractButton *DialogHelpButton(QWidget *window)
{
    if (!window)
        return nullptr;
    const auto buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->window() == window && IsDialogHelpButton(button) && button->isEnabled() &&
            button->isVisibleTo(window))
            return button;
    }
    return nullptr;
}
