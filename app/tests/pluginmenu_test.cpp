// The Tools menu's plugin commands: built from the installed-plugin list and
// run through the plugin host, as one undo step, with the windows enabled again.

#include "appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "plugins/host/pluginfiles.h"
#include "plugins/host/pluginhost.h"
#include "ui/commands/commandids.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

int PluginMenuNoteCount()
{
    int count = 0;
    for (CDataNode *ind = CDataNode::GetRecordRoot(0)->GetFirstChild(); ind; ind = ind->GetNextSibling())
        count += ind->CountChildren(3085);
    return count;
}

} // namespace

class PluginMenu : public AppTest
{
};

TEST_F(PluginMenu, ListedPluginRunsFromTheToolsMenu)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    const QString folder = m_app->AppFolder(35);
    QDir().mkpath(folder);
    QFile plugin(folder + QStringLiteral("/Mark Everyone.qk_lua"));
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
    plugin.write("local p = qkNewItemPtr()\np:MoveToFirstRecord('INDI')\n"
                 "while p:IsNotNull() do qkSetValueAsText(qkCreateItem('NOTE2', p), 'seen') p:MoveNext() end\n");
    plugin.close();
    FreePluginList();
    AddPluginListEntry(QStringLiteral("Hidden"));   // not on the menu
    AddPluginListEntry(QStringLiteral("Mark Everyone"))->toolsMenu = true;
    SavePluginList();

    QMenu *tools = frame->FindMenuPath(QStringLiteral("Tools"));
    ASSERT_NE(tools, nullptr);
    frame->BuildDynamicMenu(tools, CommandId::PluginsFirst);
    QAction *item = nullptr;
    for (QAction *a : tools->actions())
        if (a->data().toInt() == CommandId::PluginsFirst)
            item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Mark Everyone"));
    EXPECT_TRUE(item->isEnabled());

    const int people = CDataNode::GetRecordCount(0);
    ASSERT_GT(people, 0);
    const int before = PluginMenuNoteCount();
    CUtMessageScript messages;
    ASSERT_TRUE(frame->RunDynamicCommand(CommandId::PluginsFirst));
    EXPECT_EQ(messages.Count(), 0) << messages.Texts().join(u'|').toStdString();
    EXPECT_EQ(PluginMenuNoteCount(), before + people);
    EXPECT_TRUE(frame->isEnabled());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(PluginMenuNoteCount(), before);
    FreePluginList();
}

// A plugin that never ends: after a second the Stop window appears; its Stop
// button ends the run, and the main windows come back.
TEST_F(PluginMenu, StopWindowEndsAnEndlessPlugin)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    const QString folder = m_app->AppFolder(35);
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Forever.qk_lua");
    QFile plugin(path);
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
    plugin.write("while true do end\n");
    plugin.close();

    bool frameDisabledMeanwhile = false;
    bool clicked = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        frameDisabledMeanwhile = frameDisabledMeanwhile || !frame->isEnabled();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("PluginRunWindow") && w->isVisible() && !clicked) {
                if (auto *stop = w->findChild<QPushButton *>(QStringLiteral("1"))) {
                    clicked = true;
                    stop->click();
                }
            }
        }
    });
    poll.start();
    CUtMessageScript messages;
    RunPlugin(frame, path);
    poll.stop();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(frameDisabledMeanwhile);
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(messages.Count(), 0);   // stopped by the user, nothing changed
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("PluginRunWindow") && w->isVisible());
}

// File › Import › Plugin… puts the plugin on the Tools menu at once and after
// a restart, and the menu item runs it. Tools › Plugins… (the manager) is not
// built: it stays disabled and its tip says so.
TEST_F(PluginMenu, ImportedPluginIsOnTheToolsMenuAndRuns)
{
    ASSERT_TRUE(StartApp());
    const QString source = Home() + QStringLiteral("/downloads/Tag Everyone (2).qk_lua");
    AppTestWriteFile(source, "local p = qkNewItemPtr()\np:MoveToFirstRecord('INDI')\n"
                             "while p:IsNotNull() do qkSetValueAsText(qkCreateItem('NOTE2', p), 'tagged') "
                             "p:MoveNext() end\n");
    auto toolsItem = [this](const QString &text) -> QAction * {
        CMainFrame *frame = m_app->GetMainFrame();
        QMenu *tools = frame->FindMenuPath(QStringLiteral("Tools"));
        if (!tools)
            return nullptr;
        emit tools->aboutToShow();   // as opening the menu does
        for (QAction *a : tools->actions())
            if (a->text() == text && a->data().toInt() >= CommandId::PluginsFirst &&
                a->data().toInt() <= CommandId::PluginsLast)
                return a;
        return nullptr;
    };
    {
        CUtDialogScript chooser{source};
        CUtMessageScript messages;
        messages.SetResponder([](const QString &, const QString &, int) { return int(kIdOk); });
        ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::ImportPlugin));
        ASSERT_FALSE(messages.Texts().isEmpty());
        EXPECT_TRUE(messages.Texts().last().contains(QLatin1String("successfully installed")))
            << messages.Texts().join(u'|').toStdString();
    }
    QAction *item = toolsItem(QStringLiteral("Tag Everyone"));
    ASSERT_NE(item, nullptr) << "not on the Tools menu after installing";
    EXPECT_TRUE(item->isEnabled());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "after installing" : "after a restart");
        if (round == 1) {
            StopApp();
            ASSERT_TRUE(StartApp());
            item = toolsItem(QStringLiteral("Tag Everyone"));
            ASSERT_NE(item, nullptr) << "not on the Tools menu after a restart";
        }
        const int people = CDataNode::GetRecordCount(0);
        ASSERT_GT(people, 0);
        const int before = PluginMenuNoteCount();
        CUtMessageScript messages;
        // The menu item runs as its command id, the way the menu bar runs it.
        ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(item->data().toInt()));
        EXPECT_EQ(messages.Count(), 0) << messages.Texts().join(u'|').toStdString();
        EXPECT_EQ(PluginMenuNoteCount(), before + people);
        ASSERT_TRUE(CUndoLog::Undo());
    }

    // The Plugins window opens from Tools > Plugins...
    CCommandTable *table = m_app->GetMainFrame()->Commands();
    table->Update(CommandId::ToolsPlugins);
    QAction *manager = table->Action(CommandId::ToolsPlugins);
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isEnabled());
    FreePluginList();
}
