#include "app/helpavailability.h"

#include "app/appcommands.h"
#include "app/helpservice.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "ui/dialoghelp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QVariant>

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
    return IsDialogHelpButton(object);
}

void CHelpButtonGuard::ShowWindowHelp(QWidget *window)
{
    if (!m_app)
        return;
    const int id = DialogTemplateId(window);
    if (id > 0)
        m_app->ShowHelpContext(kDialogHelpBase + id, 0);
    else
        m_app->ShowHelpTopic(QString::fromLatin1(HelpPage::Contents));
}

void CHelpButtonGuard::prepareButton(QAbstractButton *button)
{
    if (!AppHelpInstalled(m_app)) {
        if (button->isEnabled()) {
            const QString tip = AppHelpUnavailableText();
            button->setEnabled(false);
            button->setToolTip(tip);
            button->setStatusTip(tip);
        }
        return;
    }
    // Buttons that were switched off only for want of the pages.
    if (!button->isEnabled() && (button->toolTip() == QLatin1String("Help is not installed.") ||
                                 button->toolTip() == AppHelpUnavailableText())) {
        button->setToolTip(QString());
        button->setStatusTip(QString());
        button->setEnabled(true);
    }
    // A Help button that nothing answers opens its dialog's page.
    if (!button->property("lindorelHelpWired").toBool() && !HelpButtonHasHandler(button)) {
        button->setProperty("lindorelHelpWired", true);
        QPointer<QAbstractButton> guarded(button);
        connect(button, &QAbstractButton::clicked, this, [this, guarded] {
            if (guarded)
                ShowWindowHelp(guarded->window());
        });
    }
}

bool CHelpButtonGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::EnabledChange) && IsHelpButton(watched)) {
        prepareButton(static_cast<QAbstractButton *>(watched));
    } else if (type == QEvent::KeyPress && watched->isWidgetType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_F1 && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            QWidget *window = DialogHelpWindow(static_cast<QWidget *>(watched));
            // The main window's F1 is its command (the active view's page).
            if (window && window != (m_app ? static_cast<QWidget *>(m_app->GetMainFrame()) : nullptr) &&
                AppHelpInstalled(m_app)) {
                if (QAbstractButton *help = DialogHelpButton(window))
                    help->click();
                else
                    ShowWindowHelp(window);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
