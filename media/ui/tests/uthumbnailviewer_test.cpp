// The icon grid and the "Select Icon" dialog: cell sizes by step, the grid
// layout, clicks in gaps and beyond the last column, keys, and the dialog's
// categories, sorting and OK.

#include "media/ui/uthumbnailviewer.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString WriteIcon(const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    QImage img(24, 24, QImage::Format_ARGB32);
    img.fill(qRgba(200, 40, 40, 255));
    const QString p = folder + QLatin1Char('/') + name;
    img.save(p);
    return p;
}

} // namespace

TEST(UThumbnailViewer, SetThumbSize_Steps)
{
    CUThumbnailViewer viewer;
    EXPECT_EQ(viewer.ThumbStep(), 40);
    EXPECT_EQ(viewer.CellSize(), QSize(80, 80));
    viewer.SetThumbSize(40, true);
    EXPECT_EQ(viewer.CellSize(), QSize(80, 80));
    viewer.SetThumbSize(30, true);
    EXPECT_EQ(viewer.CellSize(), QSize(80, 80));
    viewer.SetThumbSize(20, true);
    EXPECT_EQ(viewer.CellSize(), QSize(50, 50));
}

// Twelve items with room for five columns: three rows, widened gaps, centred;
// clicks in a gap pick the cell before it, beyond the last column nothing;
// Down on the last row keeps the selection.
TEST(UThumbnailViewer, LayoutClicksAndKeys)
{
    CUThumbnailViewer viewer;
    QStringList items;
    for (int i = 0; i < 12; ++i)
        items << QStringLiteral("/nowhere/icon%1.txt").arg(i);
    const int bar = viewer.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    viewer.resize(5 * 93 + 60 + bar + 2 * viewer.frameWidth(), 300);
    viewer.show();
    viewer.SetItems(items);
    ASSERT_EQ(viewer.Columns(), 5);
    EXPECT_EQ(viewer.Rows(), 3);
    EXPECT_GT(viewer.HorizontalGap(), 13);
    EXPECT_GT(viewer.LeftMargin(), 10);
    EXPECT_EQ(viewer.GetCurSel(), 0);
    const QRect cell = viewer.CellRect(2);
    QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, QPoint(cell.right() + 3, cell.top() + 20));
    EXPECT_EQ(viewer.GetCurSel(), 2);
    const QRect last = viewer.CellRect(4);
    EXPECT_EQ(viewer.HitTest(last.right() + viewer.HorizontalGap() + 5, last.top() + 5), -1);
    viewer.SetCurSel(11, false);
    QTest::keyClick(&viewer, Qt::Key_Down);
    EXPECT_EQ(viewer.GetCurSel(), 11);
    QTest::keyClick(&viewer, Qt::Key_Up);
    EXPECT_EQ(viewer.GetCurSel(), 6);
    viewer.SelectByText(QStringLiteral("/NOWHERE/ICON3.TXT"));
    EXPECT_EQ(viewer.GetCurSel(), 3);
    viewer.SelectByText(QString());
    EXPECT_EQ(viewer.GetCurSel(), -1);
}

// The dialog lists emf, png and bmp files of the folder and its categories,
// sorted by title; choosing a category selects its first picture; OK returns
// the selected path and is disabled without a selection.
TEST(UThumbnailViewerDlg, CategoriesAndChoice)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    WriteIcon(root, QStringLiteral("zebra.png"));
    const QString apple = WriteIcon(root + QStringLiteral("/Fruit"), QStringLiteral("Apple.png"));
    WriteIcon(root + QStringLiteral("/Fruit"), QStringLiteral("banana.bmp"));
    WriteIcon(root + QStringLiteral("/Tools"), QStringLiteral("hammer.png"));
    QFile(root + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);

    CUThumbnailViewerDlg dlg(root + QLatin1Char('/'), apple);
    EXPECT_EQ(dlg.Categories()->count(), 3);   // All, Fruit, Tools
    EXPECT_EQ(dlg.Categories()->itemText(0), QStringLiteral("All"));
    const QStringList all = dlg.Viewer()->Items();
    ASSERT_EQ(all.size(), 4);
    EXPECT_TRUE(all[0].endsWith(QStringLiteral("Apple.png")));
    EXPECT_TRUE(all[3].endsWith(QStringLiteral("zebra.png")));
    EXPECT_EQ(dlg.Viewer()->GetSelectedText(), apple);
    EXPECT_TRUE(dlg.OkButton()->isEnabled());

    dlg.Categories()->setCurrentIndex(2);
    ASSERT_EQ(dlg.Viewer()->Items().size(), 1);
    EXPECT_EQ(dlg.Viewer()->GetCurSel(), 0);
    dlg.Sizes()->setCurrentIndex(0);
    EXPECT_EQ(dlg.Viewer()->ThumbStep(), 20);
    dlg.Viewer()->SetCurSel(-1, true);
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.accept();
    EXPECT_EQ(dlg.result(), 0);
    dlg.Viewer()->SetCurSel(0, true);
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_TRUE(dlg.SelectedPath().endsWith(QStringLiteral("hammer.png")));
}
