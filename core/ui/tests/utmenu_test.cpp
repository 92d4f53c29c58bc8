#include "core/ui/utmenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

// The menu's command ids and the path lookup by index must agree, so a chosen
// item opens the file it shows.
TEST(UtMenu, AddFolderFilesToMenu_IdsMatchLookup)
{
    QTemporaryDir dir;
    touch(dir.filePath("b.qkq"));
    touch(dir.filePath("A&B.QKQ"));
    touch(dir.filePath("skip.txt"));
    touch(dir.filePath("Sub/inner.qkq"));
    QDir().mkpath(dir.filePath("Empty"));

    QMenu menu;
    int next = 1000, counter = 0;
    QString unused;
    ASSERT_TRUE(UtAddFolderFilesToMenu(&menu, &next, 1999, dir.path(), ".qkq", &counter, -1, &unused));
    const QList<QAction *> actions = menu.actions();
    ASSERT_EQ(actions.size(), 3); // "Sub" sub-menu, then two files; "Empty" left out
    EXPECT_EQ(actions.at(0)->text(), QString("Sub"));
    EXPECT_EQ(actions.at(1)->text(), QString("A&&B"));
    EXPECT_EQ(actions.at(2)->text(), QString("b"));
    EXPECT_EQ(actions.at(0)->menu()->actions().at(0)->data().toInt(), 1000);
    EXPECT_EQ(actions.at(1)->data().toInt(), 1001);
    EXPECT_EQ(counter, 3);

    const QString expected[] = {dir.filePath("Sub/inner.qkq"), dir.filePath("A&B.QKQ"),
                                dir.filePath("b.qkq")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        int n = 1000, c = 0;
        QString path;
        EXPECT_TRUE(UtAddFolderFilesToMenu(nullptr, &n, 1999, dir.path(), "qkq", &c, i, &path));
        EXPECT_EQ(path, expected[i]);
    }
    int n = 1000, c = 0;
    QString path;
    EXPECT_FALSE(UtAddFolderFilesToMenu(nullptr, &n, 1999, dir.path(), "qkq", &c, 3, &path));

    QMenu limited;
    next = 1000;
    counter = 0;
    UtAddFolderFilesToMenu(&limited, &next, 1001, dir.path(), "qkq", &counter, -1, &unused);
    EXPECT_EQ(counter, 2); // stops after the last id
}

TEST(UtMenu, TranslateDialogAccelerator_OnlyListedKeys)
{
    QAction save, find, copy;
    save.setShortcut(QKeySequence("Ctrl+S"));
    find.setShortcut(QKeySequence("Ctrl+F"));
    copy.setShortcut(QKeySequence("Ctrl+C"));
    int saved = 0, copied = 0;
    QObject::connect(&save, &QAction::triggered, [&] { ++saved; });
    QObject::connect(&copy, &QAction::triggered, [&] { ++copied; });
    const QList<QAction *> actions{&save, &find, &copy};
    QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(UtTranslateDialogAccelerator(actions, &ctrlS));
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(UtTranslateDialogAccelerator(actions, &ctrlC)); // C is the dialog's own
    EXPECT_EQ(copied, 0);
    EXPECT_FALSE(UtTranslateDialogAccelerator(actions, &release));
    save.setEnabled(false);
    EXPECT_FALSE(UtTranslateDialogAccelerator(actions, &ctrlS));
}

TEST(UtMenu, ImageToolBar_ButtonsAndSeparators)
{
    QTemporaryDir dir;
    QImage strip(32, 16, QImage::Format_ARGB32);
    strip.fill(Qt::green);
    ASSERT_TRUE(strip.save(dir.filePath("tb.png")));
    QToolBar bar;
    ASSERT_TRUE(UtCreateImageToolBar(&bar, {101, 0, 102}, 16, 16, dir.filePath("tb.png")));
    const QList<QAction *> actions = bar.actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions.at(1)->isSeparator());
    EXPECT_EQ(actions.at(2)->data().toInt(), 102);
    EXPECT_FALSE(actions.at(2)->icon().isNull());
    QToolBar none;
    EXPECT_FALSE(UtCreateImageToolBar(&none, {1}, 16, 16, QString()));
    EXPECT_FALSE(UtCreateImageToolBar(&none, {1}, 16, 16, dir.filePath("missing.png")));
}

TEST(UtMenu, SysColorBitmap_MapsFace)
{
    QTemporaryDir dir;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(qRgb(192, 192, 192));
    image.setPixel(0, 0, qRgb(10, 20, 30));
    ASSERT_TRUE(image.save(dir.filePath("b.png")));
    QWidget w;
    const QImage out = UtLoadSysColorButtonBitmap(&w, dir.filePath("b.png"), 4, 4, 1).toImage();
    EXPECT_EQ(QColor(out.pixel(1, 1)), w.palette().color(QPalette::Button));
    EXPECT_EQ(out.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_TRUE(UtLoadSysColorButtonBitmap(&w, dir.filePath("none.png"), 4, 4, 1).isNull());
}

} // namespace
