// The program's pictures in the running main frame: every tool-bar button is
// drawn at the bar's size and drawn again when "Toolbar Size" changes, every
// command of the menu strips has a menu picture, windows get the
// application's icon and dialogs their command's picture.

#include "appfixture.h"

#include "app/mainframe.h"
#include "app/navigationwnd.h"
#include "prefs/prefvalues.h"
#include "ui/coolmenu.h"
#include "ui/picturestrips.h"
#include "ui/uiimages.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QToolBar>

namespace {

bool hasInk(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

class Pictures : public AppTest
{
protected:
    void StartSample()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
    }
    // Every picture button of the eight bars: an icon that holds a pixmap of
    // exactly `size` (so nothing is scaled up) with something drawn on it.
    void ExpectBarsAt(int size)
    {
        const qreal dpr = m_frame->devicePixelRatioF();
        for (int id : {520, 518, 2, 291, 157, 694, 229, 725}) {
            QToolBar *bar = m_frame->GetToolBar(id);
            ASSERT_NE(bar, nullptr) << id;
            EXPECT_EQ(bar->iconSize(), QSize(size, size)) << id;
            for (QAction *action : bar->actions()) {
                if (action->isSeparator() || !bar->widgetForAction(action) || action->objectName().isEmpty() ||
                    action->property("lindorelStrip").toString().isEmpty())
                    continue;
                const QList<QSize> sizes = action->icon().availableSizes();
                EXPECT_TRUE(sizes.contains(QSize(size, size) * dpr))
                    << "bar " << id << " command " << action->objectName().toStdString() << " at " << size;
                EXPECT_TRUE(hasInk(action->icon().pixmap(QSize(size, size))))
                    << "bar " << id << " command " << action->objectName().toStdString();
            }
        }
    }
    CMainFrame *m_frame = nullptr;
};

} // namespace

TEST_F(Pictures, ToolBarsAreDrawnAtEachToolbarSize)
{
    StartSample();
    ExpectBarsAt(16 + 8 * Prefs::toolbarSize);
    for (int pref : {2, 0, 1}) {
        Prefs::toolbarSize = pref;
        m_frame->RebuildToolBars();
        ExpectBarsAt(16 + 8 * pref);
    }
    // Every button of every bar took a picture from its strip (the main bar's
    // 15 less Match with FamilySearch, which is on the Internet menu only).
    int pictured = 0;
    for (int id : {518, 2, 291, 157, 694, 229, 725})
        for (QAction *action : m_frame->GetToolBar(id)->actions())
            if (!action->isSeparator() && !action->icon().isNull())
                ++pictured;
    EXPECT_GE(pictured, 5 + 14 + 2 + 13 + 17 + 11 + 8);
}

TEST_F(Pictures, EveryCommandOfTheMenuStripsHasAMenuPicture)
{
    StartSample();
    CCoolMenuManager *menus = m_frame->MenuManager();
    ASSERT_NE(menus, nullptr);
    for (const UiPictureStrip &strip : kUiMenuStrips)
        for (int i = 0; i < strip.cells; ++i)
            if (strip.ids[i] != 0) {
                const QIcon icon = menus->GetCommandIcon(strip.ids[i]);
                EXPECT_FALSE(icon.isNull()) << strip.file << " cell " << i;
                EXPECT_TRUE(hasInk(icon.pixmap(QSize(16, 16)))) << strip.file << " cell " << i;
            }
    // The Charts menu's Ancestors shows the Ancestors button's picture.
    EXPECT_EQ(menus->GetCommandImage(CommandId::ChartAncestors), menus->GetCommandImage(CommandId::DiagramAncestors));
    // Dialog icons come from the same pictures.
    EXPECT_FALSE(m_app->GetCommandIcon(CommandId::NoteWindow).isNull());
    EXPECT_FALSE(m_app->GetCommandIcon(CommandId::ToolsFactTypes).isNull());
    EXPECT_TRUE(m_app->GetCommandIcon(CommandId::FileNew).isNull());
}

TEST_F(Pictures, WindowsShowTheApplicationIcon)
{
    StartSample();
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(hasInk(icon.pixmap(QSize(32, 32))));
    EXPECT_EQ(m_frame->windowIcon().cacheKey(), icon.cacheKey());
}
