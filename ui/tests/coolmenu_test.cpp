#include "ui/coolmenu.h"

#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

QAction *addCommand(QMenu *menu, int id, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QString::number(id));
    return action;
}

class CoolMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiTest::UseSourceImages();
        menu = frame.menuBar()->addMenu(QStringLiteral("&Edit"));
        add = addCommand(menu, 100, QStringLiteral("&Add"));
        del = addCommand(menu, 101, QStringLiteral("&Delete"));
        addCommand(menu, 102, QStringLiteral("&Duplicate"));
        addCommand(menu, 103, QStringLiteral("&Details"));
        window = addCommand(menu, 0xF120, QStringLiteral("&Restore"));
        foreign = addCommand(menu, 104, QStringLiteral("&Find"));
        foreign->setData(42);
        // Strip 1: add, delete; strip 2 maps "delete" again and find.
        manager.AddStrip({QStringLiteral("kit-buttons.svg"), QString(), 16, 16, {0, 100, 101}});
        manager.AddStrip({QStringLiteral("kit-buttons.svg"), QString(), 16, 16, {0, 0, 0, 101, 104}});
        manager.Install(&frame);
        manager.Refresh();
    }
    QMainWindow frame;
    QMenu *menu = nullptr;
    QAction *add = nullptr;
    QAction *del = nullptr;
    QAction *window = nullptr;
    QAction *foreign = nullptr;
    CCoolMenuManager manager;
};

// A command listed in two strips takes its picture from the first one.
TEST_F(CoolMenuTest, FirstStripWins)
{
    EXPECT_EQ(manager.ImageCount(), 8);
    EXPECT_EQ(manager.GetCommandImage(100), 1);
    EXPECT_EQ(manager.GetCommandImage(101), 2);
    EXPECT_EQ(manager.GetCommandImage(104), 7);
    EXPECT_EQ(manager.GetCommandImage(555), -1);
    EXPECT_FALSE(manager.GetCommandIcon(100).isNull());
    EXPECT_TRUE(manager.GetCommandIcon(555).isNull());
    CQkToolBarImageStrip big{QStringLiteral("kit-buttons.svg"), QString(), 24, 24, {1}};
    EXPECT_FALSE(manager.AddStrip(big));
}

// An alias gives its target the source's picture; a source without a
// picture gives none; an alias text lends a picture to matching items.
TEST_F(CoolMenuTest, Aliases)
{
    manager.SetCommandAliases({{200, 100, QString()}, {201, 999, QString()}, {0, 101, QStringLiteral("&Dup")}});
    manager.Refresh();
    EXPECT_EQ(manager.GetCommandImage(200), manager.GetCommandImage(100));
    EXPECT_EQ(manager.GetCommandImage(201), -1);
    manager.OnInitMenuPopup(menu);
    EXPECT_FALSE(menu->actions()[2]->icon().isNull());   // "&Duplicate" through the alias text
    EXPECT_TRUE(menu->actions()[3]->icon().isNull());    // "&Details": no picture
    manager.RestoreMenus();
}

// Opening converts (pictures beside texts), skipping window-menu commands and
// items with data of their own; closing the last menu restores every item.
TEST_F(CoolMenuTest, OpenConvertsCloseRestores)
{
    // A command's action that carries its own id as data (as the command
    // table's do) is the manager's to convert.
    del->setData(101);
    menu->popup(QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_TRUE(manager.IsConverted(add));
    EXPECT_FALSE(add->icon().isNull());
    EXPECT_TRUE(manager.IsConverted(del));
    EXPECT_FALSE(del->icon().isNull());
    EXPECT_FALSE(manager.IsConverted(window));
    EXPECT_FALSE(manager.IsConverted(foreign));
    EXPECT_TRUE(foreign->icon().isNull());
    EXPECT_EQ(manager.ConvertedMenuCount(), 1);
    menu->hide();
    QApplication::processEvents();
    EXPECT_EQ(manager.ConvertedMenuCount(), 0);
    for (QAction *action : menu->actions()) {
        EXPECT_FALSE(manager.IsConverted(action)) << action->text().toStdString();
        EXPECT_TRUE(action->icon().isNull());
    }
    EXPECT_EQ(add->text(), QStringLiteral("&Add"));
}

// Two items with the same mnemonic: the first key press selects the first,
// the next the second, the one after wraps; a single match runs its command.
TEST_F(CoolMenuTest, Mnemonics_CycleThroughClashes)
{
    menu->popup(QPoint(10, 10));
    QApplication::processEvents();
    QAction *dup = menu->actions()[2];
    QAction *details = menu->actions()[3];
    QTest::keyClick(menu, Qt::Key_D);
    EXPECT_EQ(menu->activeAction(), del);
    QTest::keyClick(menu, Qt::Key_D);
    EXPECT_EQ(menu->activeAction(), dup);
    QTest::keyClick(menu, Qt::Key_D);
    EXPECT_EQ(menu->activeAction(), details);
    QTest::keyClick(menu, Qt::Key_D);
    EXPECT_EQ(menu->activeAction(), del);
    int triggered = 0;
    QObject::connect(add, &QAction::triggered, [&] { ++triggered; });
    QTest::keyClick(menu, Qt::Key_A);
    EXPECT_EQ(triggered, 1);
    QApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(manager.ConvertedMenuCount(), 0);
}

// A single match in a submenu runs its command and closes every menu up to
// the menu bar: the menu that opened the submenu stayed open over what the
// command showed.
TEST_F(CoolMenuTest, Mnemonics_SingleMatchInASubmenuClosesTheMenusAboveIt)
{
    QMenu *more = menu->addMenu(QStringLiteral("&More"));
    QAction *media = addCommand(more, 100, QStringLiteral("&Media Window"));
    manager.TrackMenu(more);
    int triggered = 0;
    QObject::connect(media, &QAction::triggered, [&] { ++triggered; });
    frame.show();
    frame.menuBar()->setActiveAction(menu->menuAction());
    QApplication::processEvents();
    ASSERT_TRUE(menu->isVisible());
    menu->setActiveAction(more->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    QApplication::processEvents();
    ASSERT_TRUE(more->isVisible());
    ASSERT_TRUE(manager.IsConverted(media));
    QTest::keyClick(more, Qt::Key_M);
    QApplication::processEvents();
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(more->isVisible());
    EXPECT_FALSE(menu->isVisible()) << "the menu that opened the submenu stayed open";
    EXPECT_EQ(frame.menuBar()->activeAction(), nullptr);
}

// A context menu made later as a child of the frame is hooked too.
TEST_F(CoolMenuTest, LaterMenus_AreTracked)
{
    QMenu context;
    addCommand(&context, 100, QStringLiteral("&Add"));
    manager.TrackMenu(&context);
    context.popup(QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_FALSE(context.actions()[0]->icon().isNull());
    context.hide();
    QApplication::processEvents();
    EXPECT_TRUE(context.actions()[0]->icon().isNull());
}

} // namespace
