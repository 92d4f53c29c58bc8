#include "app/helpavailability.h"

#include "app/appcommands.h"
#include "app/qkapp.h"
#include "ui/commandids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>

bool AppHelpInstalled(const CQkApp *app)
{
    QString folder;
    if (!app || !app->GetInstallationFolder(folder) || folder.isEmpty())
        return false;
    return QFileInfo::exists(folder + QStringLiteral("Help/welcometolindorel.html"));
}

QString AppHelpUnavailableText()
{
    return QString::fromLatin1(AppUnavailablePrefix()) + QStringLiteral("the help pages, which are not part of this "
                                                                         "version.");
}

CHelpButtonGuard::CHelpButtonGuard(CQkApp *app, QObject *parent) : QObject(parent), m_app(app)
{
    if (qApp)
        qApp->installEventFilter(this);
}

CHelpButtonGuard::~CHelpButtonGuard()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool CHelpButtonGuard::IsHelpButton(const QObject *object)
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

bool CHelpButtonGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::EnabledChange) && IsHelpButton(watched)) {
        auto *button = static_cast<QAbstractButton *>(watched);
        if (button->isEnabled() && !AppHelpInstalled(m_app)) {
            const QString tip = AppHelpUnavailableText();
            button->setEnabled(false);
            button->setToolTip(tip);
            button->setStatusTip(tip);
        }
    }
    return QObject::eventFilter(watched, event);
}
