// The "Select Icon" dialog: its categories, the pictures listed and sorted,
// the sizes, and OK.

#include "media/ui/meselecticondlg.h"
#include "media/ui/methumbnailviewer.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString WriteSelectIcon(const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    QImage img(24, 24, QImage::Format_ARGB32);
    img.fill(qRgba(200, 40, 40, 255));
    const QString p = folder + QLatin1Char('/') + name;
    img.save(p);
    return p;
}

} // namespace

// The dialog lists emf, png and bmp files of the folder and its categories,
// sorted by title; choosing a category selects its first picture; OK returns
// the selected path and is disabled without a selection.
TEST(MeSelectIconDlg, CategoriesAndChoice)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    WriteSelectIcon(root, QStringLiteral("zebra.png"));
    const QString apple = WriteSelectIcon(root + QStringLiteral("/Fruit"), QStringLiteral("Apple.png"));
    WriteSelectIcon(root + QStringLiteral("/Fruit"), QStringLiteral("banana.bmp"));
    WriteSelectIcon(root + QStringLiteral("/Tools"), QStringLiteral("hammer.png"));
    QFile(root + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);

    CMeSelectIconDlg dlg(root + QLatin1Char('/'), apple.toLower());
    EXPECT_EQ(dlg.Categories()->count(), 3);   // All, Fruit, Tools
    EXPECT_EQ(dlg.Categories()->itemText(0), QStringLiteral("All"));
    const QStringList all = dlg.Pictures();
    ASSERT_EQ(all.size(), 4);
    EXPECT_TRUE(all[0].endsWith(QStringLiteral("Apple.png")));
    EXPECT_TRUE(all[3].endsWith(QStringLiteral("zebra.png")));
    EXPECT_EQ(dlg.Viewer()->ItemCount(), 4);
    EXPECT_EQ(dlg.CurrentPicture(), apple) << "the current icon is found without regard to case";
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    EXPECT_TRUE(dlg.Viewer()->SquareCells());
    EXPECT_EQ(dlg.Viewer()->BoxSize(), Size(80, 80));

    dlg.Categories()->setCurrentIndex(2);
    ASSERT_EQ(dlg.Pictures().size(), 1);
    EXPECT_EQ(dlg.Viewer()->GetCurSel(), 0);
    dlg.Sizes()->setCurrentIndex(0);
    EXPECT_EQ(dlg.Viewer()->ThumbStep(), 20);
    EXPECT_EQ(dlg.Viewer()->BoxSize(), Size(50, 50));
    dlg.Viewer()->SetCurSel(-1, true);
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.accept();
    EXPECT_EQ(dlg.result(), 0);
    dlg.Viewer()->SetCurSel(0, true);
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_TRUE(dlg.SelectedPath().endsWith(QStringLiteral("hammer.png")));
}

// No current icon (or one not in the folder) leaves nothing selected and OK
// off; a double click on a picture chooses it.
TEST(MeSelectIconDlg, NoCurrentIcon_DoubleClickChooses)
{
    QTemporaryDir dir;
    const QString star = WriteSelectIcon(dir.path(), QStringLiteral("Star.png"));
    CMeSelectIconDlg dlg(dir.path(), dir.filePath(QStringLiteral("gone.png")));
    EXPECT_EQ(dlg.Viewer()->GetCurSel(), -1);
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.show();
    QCoreApplication::processEvents();
    const Rect cell = dlg.Viewer()->CellRect(0);
    QTest::mouseClick(dlg.Viewer()->viewport(), Qt::LeftButton, {}, QPoint(cell.left + 5, cell.top + 20));
    ASSERT_EQ(dlg.Viewer()->GetCurSel(), 0) << cell.left << "," << cell.top << " " << dlg.Viewer()->viewport()->width();
    QTest::mouseDClick(dlg.Viewer()->viewport(), Qt::LeftButton, {}, QPoint(cell.left + 5, cell.top + 20));
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.SelectedPath(), star);
}
