#include "app/helpservice.h"

#include "app/helpavailability.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "workspace/subview.h"
#include "ui/subviewkind.h"
#include "app/childframe.h"
#include "app/commandtable.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "ui/commandids.h"
#include "ui/commandregistry.h"
#include "ui/dialoghelp.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariant>

#include <memory>

namespace {

int g_helpMode = 0;

QString pageFile(const QString &topic)
{
    const int hash = topic.indexOf(QLatin1Char('#'));
    return hash < 0 ? topic : topic.left(hash);
}

} // namespace

int AppHelpMode()
{
    return g_helpMode;
}

void SetAppHelpMode(int mode)
{
    g_helpMode = mode;
}

bool CHelpContexts::Load(const QString &path)
{
    m_pages.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Parse(QString::fromUtf8(file.readAll()));
    return true;
}

void CHelpContexts::Parse(const QString &text)
{
    m_pages.clear();
    bool inContexts = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inContexts = line.compare(QLatin1String("[Contexts]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inContexts || equals <= 0)
            continue;
        bool ok = false;
        const int context = line.left(equals).trimmed().toInt(&ok);
        const QString page = line.mid(equals + 1).trimmed();
        if (ok && !page.isEmpty())
            m_pages.insert(context, page);
    }
}

QString HelpFolder(const CQkApp *app)
{
    QString folder;
    if (!app || !app->GetInstallationFolder(folder) || folder.isEmpty())
        return QString();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Help/");
}

QString HelpPagePath(const QString &folder, const QString &topic)
{
    return folder + pageFile(topic);
}

QUrl HelpPageUrl(const QString &folder, const QString &topic)
{
    QUrl url = QUrl::fromLocalFile(HelpPagePath(folder, topic));
    const int hash = topic.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        url.setFragment(topic.mid(hash + 1));
    return url;
}

namespace {

QString forwardFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Lindorel/Help Links/");
}

const char kForwardMark[] = "<meta http-equiv=\"refresh\" content=\"0; url=";

} // namespace

QUrl HelpLaunchUrl(const QString &folder, const QString &topic)
{
    const QUrl target = HelpPageUrl(folder, topic);
    const QString links = forwardFolder();
    if (!target.hasFragment() || links.isEmpty() || !QDir().mkpath(links))
        return target;
    // One file per page and anchor, its name made only of safe characters.
    QString name = QFileInfo(pageFile(topic)).completeBaseName() + QLatin1Char('-') + target.fragment();
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    const QString path = links + name + QStringLiteral(".html");
    const QString href = target.toString(QUrl::FullyEncoded).toHtmlEscaped();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return target;
    file.write(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head>"
                              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n%1%2\">\n"
                              "<title>Lindorel Help</title></head>\n<body><p><a href=\"%2\">Lindorel Help</a></p></body></html>\n")
                   .arg(QString::fromLatin1(kForwardMark), href)
                   .toUtf8());
    if (!file.commit())
        return target;
    return QUrl::fromLocalFile(path);
}

QUrl HelpForwardTarget(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QUrl();
    const QString text = QString::fromUtf8(file.read(4096));
    const int at = text.indexOf(QString::fromLatin1(kForwardMark));
    if (at < 0)
        return QUrl();
    const int start = at + int(qstrlen(kForwardMark));
    const int end = text.indexOf(QLatin1Char('"'), start);
    if (end < 0)
        return QUrl();
    QString href = text.mid(start, end - start);
    href.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return QUrl(href, QUrl::StrictMode);
}

QString HelpTopicForContext(const QString &folder, int context)
{
    // Read on every request: a few kilobytes, and an edited file counts at once.
    CHelpContexts contexts;
    contexts.Load(folder + QStringLiteral("contexts.ini"));
    const QString page = contexts.Page(context);
    if (!page.isEmpty() && QFileInfo::exists(HelpPagePath(folder, page)))
        return page;
    return QString::fromLatin1(HelpPage::Contents);
}

QString MainFrameOwnHelpTopic(int data, int command, int helpMode)
{
    if (command != 1)
        return QString();
    switch (data - kDialogHelpBase) {
    case 251: return helpMode == 1 ? QStringLiteral("bookwindow.html") : QString();
    case 476: return helpMode == 2 ? QStringLiteral("overrideboxfeatures.html") : QString();
    case 635: return QStringLiteral("mediawindow.html");
    case 755: return QStringLiteral("mapwindow.html");
    case 785: return QStringLiteral("websearchwindow.html");
    default: return QString();
    }
}

bool OpenHelpPage(QWidget *parent, const QString &folder, const QString &topic)
{
    if (topic.isEmpty())
        return false;
    const QString path = HelpPagePath(folder, topic);
    if (folder.isEmpty() || !QFileInfo::exists(path)) {
        UtMessageBox(parent, QStringLiteral("The help page \"%1\" is missing from this installation. It should be at:\n%2")
                                 .arg(pageFile(topic), QDir::toNativeSeparators(path)));
        return false;
    }
    QString reason;
    if (UtDesktopOpen(HelpLaunchUrl(folder, topic), &reason))
        return true;
    UtMessageBox(parent, QStringLiteral("No web browser opened the help page (%1). You can open it yourself; it is at:\n%2")
                             .arg(reason, QDir::toNativeSeparators(path)));
    return false;
}

// ---------------------------------------------------------------------------
// The application's and the main frame's help

void CQkApp::ShowHelpTopic(const QString &topic)
{
    if (topic.isEmpty())
        return;
    OpenHelpPage(GetMainFrame(), HelpFolder(this), topic);
}

void CQkApp::ShowHelpContext(int context, int file)
{
    const QString folder = HelpFolder(this);
    if (file == 1) {
        // The script interface's own help, when it ships; else our plugins page.
        const QString plugins = folder + QStringLiteral("plugins/");
        const QString page = HelpTopicForContext(plugins, context);
        if (QFileInfo::exists(HelpPagePath(plugins, page))) {
            OpenHelpPage(GetMainFrame(), plugins, page);
            return;
        }
        OpenHelpPage(GetMainFrame(), folder, QStringLiteral("plugins.html"));
        return;
    }
    OpenHelpPage(GetMainFrame(), folder, HelpTopicForContext(folder, context));
}

void CMainFrame::WinHelp(int data, int command)
{
    if (!m_app)
        return;
    const QString own = MainFrameOwnHelpTopic(data, command, AppHelpMode());
    if (!own.isEmpty()) {
        m_app->ShowHelpTopic(own);
        return;
    }
    if (command == 1)
        m_app->ShowHelpContext(data, 0);
}

int CMainFrame::ActiveHelpContext() const
{
    CQkView *view = GetActiveView();
    QWidget *frame = view ? static_cast<QWidget *>(view->GetFrame()) : nullptr;
    const int id = frame ? frame->property("helpId").toInt() : 0;
    return id > 0 ? kDialogHelpBase + id : 0;
}

namespace {
std::unique_ptr<CHelpButtonGuard> g_helpGuard;
} // namespace

void RegisterHelpServices()
{
    RegisterHelpDialogClasses();
    if (!g_helpGuard)
        g_helpGuard = std::make_unique<CHelpButtonGuard>(QkApp(), nullptr);
}

void UnregisterHelpServices()
{
    g_helpGuard.reset();
}

bool HelpServicesInstalled()
{
    return bool(g_helpGuard);
}

void RegisterHelpCommands(CCommandRegistry *registry, CMainFrame *frame, CQkApp *app)
{
    RegisterHelpDialogClasses();
    auto installed = [app](CCmdUI &ui) {
        ui.enabled = AppHelpInstalled(app);
        if (!ui.enabled)
            ui.reason = AppHelpUnavailableText();
    };
    auto page = [app](const char *topic) {
        return [app, topic] { app->ShowHelpTopic(QString::fromLatin1(topic)); };
    };
    registry->AddCommand(CommandId::HelpFinder, page(HelpPage::Contents), installed);
    registry->AddCommand(CommandId::DefaultHelp, page(HelpPage::Contents), installed);
    registry->AddCommand(CommandId::HelpGettingStarted, page(HelpPage::GettingStarted), installed);
    registry->AddCommand(CommandId::HelpSearch, page(HelpPage::Search), installed);
    // The active main window's page; the contents when no window is open.
    auto currentView = [app, frame] {
        const int context = frame->ActiveHelpContext();
        if (context) {
            // A Report Window that shows a book has the book's page.
            CQkView *view = frame->GetActiveView();
            CSubView *sub = view ? view->GetSubView() : nullptr;
            const bool book = sub && sub->GetViewKind() == SubViewKind::Report && sub->GetSubKind() == 2;
            const int mode = AppHelpMode();
            if (book)
                SetAppHelpMode(1);
            frame->WinHelp(context, 1);
            if (book)
                SetAppHelpMode(mode);
        } else
            app->ShowHelpTopic(QString::fromLatin1(HelpPage::Contents));
    };
    for (int id : {CommandId::HelpCurrentView, CommandId::Help, CommandId::ContextHelp})
        registry->AddCommand(id, currentView, installed);
}

void BindHelpKeys(CMainFrame *frame, CCommandTable *table)
{
    const struct
    {
        int id;
        QKeySequence keys;
    } keys[] = {{CommandId::Help, QKeySequence(Qt::Key_F1)},
                {CommandId::ContextHelp, QKeySequence(Qt::SHIFT | Qt::Key_F1)}};
    if (QAction *current = table->Action(CommandId::HelpCurrentView))
        current->setText(QStringLiteral("Help with &Current View\tF1"));
    for (const auto &key : keys) {
        QAction *action = table->Action(key.id);
        if (!action)
            continue;
        action->setShortcut(key.keys);
        // The main window's own: a dialog's F1 opens the dialog's page.
        action->setShortcutContext(Qt::WindowShortcut);
        frame->addAction(action);
    }
}
