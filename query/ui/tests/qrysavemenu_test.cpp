// The Save Results to File button's menu names each file kind as "Save As
// ...", while the Query Menu's "Save Result Set As..." sub-menu lists the
// same commands by the kind alone; both reach the same commands and follow
// the same enabled state.

#include "query/ui/querywnd.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/quietsink.h"
#include "ui/tests/uitestsupport.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

class QrySaveMenuTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    static QStringList Texts(const QMenu *menu)
    {
        QStringList out;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                out << a->text();
        return out;
    }
    static QList<int> Commands(const QMenu *menu)
    {
        QList<int> out;
        for (QAction *a : menu->actions())
            out << a->data().toInt();
        return out;
    }
};

TEST_F(QrySaveMenuTest, ButtonMenuSaysSaveAsAndTheSubMenuNamesTheKinds)
{
    UiTest::UseSourceImages();
    CQueryWnd window(nullptr, nullptr);
    CQryBarWnd *bar = window.QueryBar();
    ASSERT_NE(bar->SaveMenu(), nullptr);
    ASSERT_NE(bar->SaveSubMenu(), nullptr);
    EXPECT_EQ(Texts(bar->SaveMenu()),
              (QStringList{"Save As PDF File...", "Save As Comma-Separated CSV File...",
                           "Save As Comma-Separated CSV File (ANSI)...", "Save As Text File...",
                           "Save As Text File (ANSI)..."}));
    EXPECT_EQ(Texts(bar->SaveSubMenu()),
              (QStringList{"PDF File...", "Comma-Separated CSV File...", "Comma-Separated CSV File (ANSI)...",
                           "Text File...", "Text File (ANSI)..."}));
    EXPECT_EQ(bar->SaveSubMenu()->title(), QStringLiteral("Save Result Set As..."));
    // Same commands, same order.
    EXPECT_EQ(Commands(bar->SaveMenu()), Commands(bar->SaveSubMenu()));
    // The sub-menu hangs in the Query Menu; the button's menu does not.
    bool subInQueryMenu = false, buttonMenuInQueryMenu = false;
    for (QAction *a : bar->QueryMenu()->actions()) {
        subInQueryMenu |= a->menu() == bar->SaveSubMenu();
        buttonMenuInQueryMenu |= a->menu() == bar->SaveMenu();
    }
    EXPECT_TRUE(subInQueryMenu);
    EXPECT_FALSE(buttonMenuInQueryMenu);
    // With no query and no result set, no save item is enabled in either.
    bar->UpdateCommands();
    for (const QMenu *menu : {bar->SaveMenu(), bar->SaveSubMenu()})
        for (QAction *a : menu->actions())
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

// Both menu buttons drop their menus from the whole button: a press on the
// drop-down arrow opens the menu as a press on the picture does (a button
// with no menu of its own would ignore the arrow); a second press within
// 500 ms of the opening does not open it again.
TEST_F(QrySaveMenuTest, ArrowAndPictureBothOpenTheMenu)
{
    UiTest::UseSourceImages();
    CQueryWnd window(nullptr, nullptr);
    window.resize(900, 400);
    window.show();
    CQryBarWnd *bar = window.QueryBar();
    auto *button = qobject_cast<QToolButton *>(bar->ToolBar()->widgetForAction(bar->Action(kQryCmdQueryMenu)));
    ASSERT_NE(button, nullptr);
    QStyleOptionToolButton option;
    option.initFrom(button);
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    option.features = QStyleOptionToolButton::MenuButtonPopup;
    const QRect arrow =
        button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button);
    ASSERT_TRUE(arrow.isValid());

    QList<QMenu *> opened;
    TestModal().OnMenuId([&opened](QMenu *menu) {
        opened << menu;
        return 0;
    });
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, arrow.center());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), bar->QueryMenu());
    // At once again: the click that closes the menu does not reopen it.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, arrow.center());
    EXPECT_EQ(opened.size(), 1);
    QTest::qWait(600);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
    EXPECT_EQ(opened.size(), 2);
    TestModal().OnMenuId(nullptr);
}

} // namespace
