// The Tools menu's plugin commands: built from the installed-plugin list and
// run through the plugin host, as one undo step, with the windows enabled again.

#include "appfixture.h"

#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "plugins/host/pluginfiles.h"
#include "plugins/host/pluginhost.h"

#include "core/startup.h"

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
    frame->BuildDynamicMenu(tools, 25500);
    QAction *item = nullptr;
    for (QAction *a : tools->actions())
        if (a->data().toInt() == 25500)
            item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Mark Everyone"));
    EXPECT_TRUE(item->isEnabled());

    const int people = CDataNode::GetRecordCount(0);
    ASSERT_GT(people, 0);
    const int before = PluginMenuNoteCount();
    CUtMessageScript messages;
    ASSERT_TRUE(frame->RunDynamicCommand(25500));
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
