// Menu pictures are drawn when first asked for, not when the lists are built:
// whichever command is asked first, and through which road (an icon, a menu
// opening), each gets its own strip's cell, and a Refresh after a drawn
// picture draws it again from its strip.

#include "ui/coolmenu.h"
#include "ui/uiimages.h"

#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Both at the scale the manager draws at (its frame's), so that a cell is
// compared with a cell drawn the same way, not with one scaled from another.
QImage cellImage(const QString &file, int cell, qreal dpr = 1.0)
{
    return UiLoadStripCell(file, cell, QSize(16, 16), dpr).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage iconImage(const QIcon &icon, qreal dpr)
{
    return icon.pixmap(QSize(16, 16), dpr).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(CoolMenuDraw, EachCommandGetsItsOwnCellInAnyOrder)
{
    UiTest::UseSourceImages();
    const QString strip = QStringLiteral("kit-buttons.svg");
    // Two strips of the same file, the second's cells in another order.
    const QList<int> first{100, 101, 102};
    const QList<int> second{0, 0, 0, 0, 0, 0, 203, 204};
    ASSERT_NE(cellImage(strip, 0), cellImage(strip, 6));

    for (const bool menuFirst : {false, true}) {
        SCOPED_TRACE(menuFirst ? "menu first" : "icons first");
        QMainWindow frame;
        QMenu *menu = frame.menuBar()->addMenu(QStringLiteral("&Edit"));
        QAction *late = menu->addAction(QStringLiteral("&Late"));
        late->setObjectName(QStringLiteral("204"));
        QAction *early = menu->addAction(QStringLiteral("&Early"));
        early->setObjectName(QStringLiteral("101"));
        CCoolMenuManager manager;
        manager.AddStrip({strip, QString(), 16, 16, first});
        manager.AddStrip({strip, QString(), 16, 16, second});
        manager.Install(&frame);
        manager.Refresh();
        const qreal dpr = frame.devicePixelRatioF();
        EXPECT_EQ(manager.ImageCount(), 11);
        if (menuFirst) {
            manager.OnInitMenuPopup(menu);
            EXPECT_EQ(iconImage(late->icon(), dpr), cellImage(strip, 7, dpr));
            EXPECT_EQ(iconImage(early->icon(), dpr), cellImage(strip, 1, dpr));
            manager.RestoreMenus();
        }
        // Asked in reverse order of their strips.
        EXPECT_EQ(iconImage(manager.GetCommandIcon(204), dpr), cellImage(strip, 7, dpr));
        EXPECT_EQ(iconImage(manager.GetCommandIcon(203), dpr), cellImage(strip, 6, dpr));
        EXPECT_EQ(iconImage(manager.GetCommandIcon(100), dpr), cellImage(strip, 0, dpr));
        EXPECT_FALSE(manager.GetCommandIcon(102).pixmap(QSize(16, 16), QIcon::Disabled).isNull());
        // Built again: the same pictures.
        manager.Refresh();
        EXPECT_EQ(manager.ImageCount(), 11);
        EXPECT_EQ(iconImage(manager.GetCommandIcon(101), dpr), cellImage(strip, 1, dpr));
        EXPECT_EQ(iconImage(manager.GetCommandIcon(204), dpr), cellImage(strip, 7, dpr));
        manager.OnInitMenuPopup(menu);
        EXPECT_EQ(iconImage(late->icon(), dpr), cellImage(strip, 7, dpr));
        manager.RestoreMenus();
    }
}
