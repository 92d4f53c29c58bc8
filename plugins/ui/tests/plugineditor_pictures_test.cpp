// The plugin editor's pictures come from the debugging strip
// (data/ui/plugin-debug.svg): the gutter's breakpoint and the tool bar's Go
// and step buttons.

#include "plugins/ui/plugineditorwnd.h"

#include "plugins/tests/plugins_fixture.h"

#include "ui/uiappsink.h"
#include "testing/grab.h"

#include <QAction>
#include <QImage>
#include <QPlainTextEdit>
#include <QToolBar>

namespace {

class PluginEditorPicturesTest : public PluginTest::PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        m_folder = UiImageFolder();
        UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
    }
    void TearDown() override
    {
        for (CPluginEditorWnd *editor : PluginEditors())
            delete editor;
        UiSetImageFolder(m_folder);
        PluginFixture::TearDown();
    }
    QString m_folder;
};

// Counts the strongly red pixels of a region (the breakpoint disc).
int RedPixels(const QImage &image, const QRect &area)
{
    int red = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
                ++red;
        }
    return red;
}

TEST_F(PluginEditorPicturesTest, GutterBreakpointAndToolBarButtonsHavePictures)
{
    CPluginEditorWnd *editor = OpenPluginEditor(QString());
    ASSERT_NE(editor, nullptr);
    editor->resize(700, 500);
    editor->CodeEdit()->setPlainText(QStringLiteral("local a = 1\nlocal b = 2\nprint(a + b)\n"));
    editor->show();
    CCodeBar *bar = editor->CodeBar();
    ASSERT_NE(bar, nullptr);
    const QRect row = bar->LineRect(1);
    QImage before = LindorelTest::GrabImage(bar);
    EXPECT_EQ(RedPixels(before, QRect(row.left(), row.top(), 20, row.height())), 0);
    bar->ToggleBreakpoint(1);
    QImage after = LindorelTest::GrabImage(bar);
    EXPECT_GT(RedPixels(after, QRect(row.left(), row.top(), 20, row.height())), 40);
    // The other rows stay bare.
    const QRect first = bar->LineRect(0);
    EXPECT_EQ(RedPixels(after, QRect(first.left(), first.top(), 20, first.height())), 0);

    const QList<QToolBar *> bars = editor->findChildren<QToolBar *>();
    ASSERT_FALSE(bars.isEmpty());
    int withIcons = 0;
    for (QAction *action : bars.first()->actions())
        if (!action->icon().isNull())
            ++withIcons;
    EXPECT_EQ(withIcons, 4);
}

} // namespace
