// Walks every command a user can reach from the main window's menus and tool
// bars, as a new user would try them: the sample project open and a person
// current. A command that looks enabled must do something other than say it
// is not available; a disabled one must say why in its tip.

#include "appfixture.h"
#include "urlcatcher.h"

#include "ui/commands/commandids.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "core/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <functional>

#include <map>
#include <set>

namespace {

// What the user sees of one command: where it is and what it is called.
struct WalkedCommand
{
    QAction *action = nullptr;
    int id = 0;
    QString where;   // "File > Backup/Restore > Full Backup", "tool bar Standard"
};

QString Plain(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

void CollectMenu(QMenu *menu, const QString &path, std::vector<WalkedCommand> &out, std::set<int> &seen)
{
    // Menus listing files, reports and lists fill themselves as they open.
    emit menu->aboutToShow();
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString where = path + QStringLiteral(" > ") + Plain(action->text());
        if (action->menu()) {
            CollectMenu(action->menu(), where, out, seen);
            continue;
        }
        bool numeric = false;
        const int id = action->objectName().toInt(&numeric);
        if (numeric && seen.insert(id).second)
            out.push_back({action, id, where});
    }
}

bool SaysUnavailable(const QString &text)
{
    return text.contains(QStringLiteral("not available"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("not part of this version"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("unavailable"), Qt::CaseInsensitive);
}

} // namespace

class CommandWalk : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_urls, "open");
        m_dialogs = std::make_unique<CUtDialogScript>();   // every chooser answers Cancel
        // A dialog a command opens is closed as a user who only looks would:
        // Cancel. Pop-up menus likewise.
        m_closer.setInterval(20);
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                m_modals << dialog->windowTitle();
                dialog->reject();
            }
        });
        m_closer.start();
    }
    void TearDown() override
    {
        m_closer.stop();
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        m_dialogs.reset();
        AppTest::TearDown();
    }

    std::vector<WalkedCommand> Collect()
    {
        std::vector<WalkedCommand> out;
        std::set<int> seen;
        for (QAction *top : m_frame->menuBar()->actions())
            if (top->menu())
                CollectMenu(top->menu(), Plain(top->text()), out, seen);
        for (QToolBar *bar : m_frame->findChildren<QToolBar *>()) {
            for (QAction *action : bar->actions()) {
                bool numeric = false;
                const int id = action->objectName().toInt(&numeric);
                // A hidden button (a preference leaves it out) is not there to try.
                if (!action->isSeparator() && action->isVisible() && numeric && seen.insert(id).second)
                    out.push_back({action, id, QStringLiteral("tool bar ") + bar->windowTitle() +
                                                   QStringLiteral(" > ") + Plain(action->text())});
            }
        }
        return out;
    }

    static void Settle()
    {
        SpinIdle(6);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SpinIdle(2);
    }

    CMainFrame *m_frame = nullptr;
    UrlCatcher m_urls;
    std::unique_ptr<CUtDialogScript> m_dialogs;
    QTimer m_closer;
    QStringList m_modals;
};

// Catches a command that looks enabled and then only says it is not
// available, and a disabled command that gives no tip.
TEST_F(CommandWalk, EveryMenuAndToolBarCommand_RunsOrSaysWhyNot)
{
    ASSERT_TRUE(StartApp());
    m_frame = m_app->GetMainFrame();
    ASSERT_TRUE(m_app->IsDataOpen());
    const QString sample = m_app->GetDocument()->GetPathName();
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::GoToFileRoot));   // a person current
    Settle();

    const std::vector<WalkedCommand> commands = Collect();
    ASSERT_GT(commands.size(), 200u);
    // What ends the session or puts another file in place is tried by the
    // journey tests; here it would end the walk.
    const std::set<QString> ending = {QStringLiteral("Exit"), QStringLiteral("Close"), QStringLiteral("Close Project"),
                                      QStringLiteral("New Gedcom File"), QStringLiteral("Restore Backup..."),
                                      QStringLiteral("Revert to Snapshot...")};
    std::map<QString, QString> disabled;   // where -> tip
    int ran = 0;
    for (const WalkedCommand &c : commands) {
        SCOPED_TRACE(c.where.toStdString() + " (" + std::to_string(c.id) + ")");
        // Each command is tried from the same place: the root person current
        // in the Focus Window, the main window active.
        QApplication::setActiveWindow(m_frame);
        m_frame->ExecuteCommand(CommandId::GoToFileRoot);
        Settle();
        m_frame->UpdateCommands();
        if (!c.action->isEnabled()) {
            const QString tip = c.action->statusTip().isEmpty() ? c.action->toolTip() : c.action->statusTip();
            disabled[c.where] = tip;
            // A tip that only repeats the command's name does not say why.
            EXPECT_FALSE(tip.isEmpty() || Plain(tip) == Plain(c.action->text()))
                << "a disabled command without a tip saying why: " << tip.toStdString();
            continue;
        }
        if (ending.count(Plain(c.action->text())) ||
            (c.id >= CommandId::FileMru1 && c.id < CommandId::FileMru1 + 9))
            continue;
        const int before = Script().Count();
        c.action->trigger();
        Settle();
        ++ran;
        for (int i = before; i < Script().Count(); ++i)
            EXPECT_FALSE(SaysUnavailable(Script().Texts().at(i))) << Script().Texts().at(i).toStdString();
        // The walk goes on in the same project; a command that closed it
        // without being asked to is a fault.
        ASSERT_TRUE(m_app->IsDataOpen()) << "the project closed";
        if (m_app->GetDocument()->GetPathName() != sample) {
            ADD_FAILURE() << "another file is open: " << m_app->GetDocument()->GetPathName().toStdString();
            return;
        }
    }
    EXPECT_GT(ran, 100);
    // The list the closing notes and the README draw on, for whoever runs
    // the test by hand.
    if (qEnvironmentVariableIsSet("LINDOREL_LIST_DISABLED"))
        fprintf(stderr, "walked %d commands: %d ran, %d disabled\n", int(commands.size()), ran, int(disabled.size()));
    if (qEnvironmentVariableIsSet("LINDOREL_LIST_DISABLED"))
        for (const auto &[where, tip] : disabled)
            fprintf(stderr, "disabled: %s | %s\n", qPrintable(where), qPrintable(tip));
}

// The tool bar each workspace window brings: with its window active, each
// button either works (and says nothing about being unavailable) or says why
// it is disabled.
TEST_F(CommandWalk, WindowToolBars_WithTheirWindowActive)
{
    ASSERT_TRUE(StartApp());
    m_frame = m_app->GetMainFrame();
    ASSERT_TRUE(m_app->IsDataOpen());
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::GoToFileRoot));
    Settle();
    struct Window
    {
        const char *bar;   // the tool bar's title
        std::function<void()> open;
    };
    const Window windows[] = {
        {"Lists", [this] { m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowList}); }},
        {"Diagram", [this] { m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .diagramKind = 0}); }},
        {"Diagram Drawing", [this] { m_app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .diagramKind = 0}); }},
        {"Media", [this] { m_app->OpenView(SubViewKind::Media, nullptr, true); }},
        {"Map", [this] { m_app->OpenWindow({.kind = SubViewKind::Map, .verb = WindowVerb::ShowMarkers, .number = 0}); }},
    };
    for (const Window &window : windows) {
        QToolBar *bar = nullptr;
        for (QToolBar *b : m_frame->findChildren<QToolBar *>())
            if (b->windowTitle() == QString::fromLatin1(window.bar))
                bar = b;
        ASSERT_NE(bar, nullptr) << window.bar;
        for (QAction *action : bar->actions()) {
            bool numeric = false;
            const int id = action->objectName().toInt(&numeric);
            if (action->isSeparator() || !numeric)
                continue;
            const QString where = QString::fromLatin1(window.bar) + QStringLiteral(" > ") + Plain(action->text());
            SCOPED_TRACE(where.toStdString() + " (" + std::to_string(id) + ")");
            // Each button tried in a window as it first opens.
            window.open();
            Settle();
            QApplication::setActiveWindow(m_frame);
            m_frame->UpdateCommands();
            if (!action->isEnabled()) {
                const QString tip = action->statusTip().isEmpty() ? action->toolTip() : action->statusTip();
                EXPECT_FALSE(tip.isEmpty() || Plain(tip) == Plain(action->text()))
                    << "a disabled button without a tip saying why: " << tip.toStdString();
                if (qEnvironmentVariableIsSet("LINDOREL_LIST_DISABLED"))
                    fprintf(stderr, "disabled: %s | %s\n", qPrintable(where), qPrintable(tip));
                continue;
            }
            const int before = Script().Count();
            action->trigger();
            Settle();
            for (int i = before; i < Script().Count(); ++i)
                EXPECT_FALSE(SaysUnavailable(Script().Texts().at(i))) << Script().Texts().at(i).toStdString();
            ASSERT_TRUE(m_app->IsDataOpen());
        }
    }
}
