// The picture grid of the "Select Icon" chooser and the chooser itself: cell
// sizes, the grid's layout, keys and clicks, the pictures listed and sorted
// by category, the sizes, and OK.

#include "ui/thumbnailviewer.h"
#include "ui/thumbnailviewerdlg.h"

#include "prefs/prefvalues.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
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
    const QString p = folder + QLatin1Char('/') + name;
    if (name.endsWith(QLatin1String(".svg"))) {
        QFile file(p);
        if (file.open(QIODevice::WriteOnly))
            file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                       "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>");
        return p;
    }
    QImage img(24, 24, QImage::Format_ARGB32);
    img.fill(qRgba(200, 40, 40, 255));
    img.save(p);
    return p;
}

// A recording sink.
struct ThumbEvents : CUThumbnailViewerSink
{
    int doubleClicks = 0;
    int changes = 0;
    void DoubleClicked(CUThumbnailViewer *) override { ++doubleClicks; }
    void SelChanged(CUThumbnailViewer *) override { ++changes; }
};

QStringList Paths(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("/nowhere/item%1.png").arg(i);
    return out;
}

} // namespace

// The cell sizes of the four size steps; an unknown step is only recorded.
TEST(UThumbnailViewer, SizeSteps)
{
    CUThumbnailViewer viewer;
    EXPECT_EQ(viewer.ThumbStep(), 40);
    EXPECT_EQ(viewer.CellWidth(), 80);
    viewer.SetThumbSize(40, true);
    EXPECT_EQ(viewer.CellWidth(), 80) << "the current step changes nothing";
    const struct { int step; int cell; } cases[] = {{30, 80}, {20, 50}, {10, 35}, {40, 110}, {25, 110}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        viewer.SetThumbSize(c.step, true);
        EXPECT_EQ(viewer.ThumbStep(), c.step);
        EXPECT_EQ(viewer.CellWidth(), c.cell);
        EXPECT_EQ(viewer.CellHeight(), c.cell);
    }
}

// Twelve items where five columns fit lay out in three rows, the spare width
// widening the gaps and centring the grid; Down on the last row keeps the
// selection; a click in the gap right of a cell selects that cell, one right
// of the last column nothing.
TEST(UThumbnailViewer, LayoutKeysAndClicks)
{
    CUThumbnailViewer viewer;
    ThumbEvents events;
    viewer.SetSink(&events);
    viewer.SetThumbSize(30, false);   // 80 x 80 cells, column pitch 93
    viewer.resize(500 + 2, 1000);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    viewer.SetItems(Paths(12));
    EXPECT_EQ(viewer.GetCurSel(), 0) << "a new list starts at its first item";
    EXPECT_EQ(events.changes, 0) << "without a sink call";
    EXPECT_EQ(viewer.Columns(), 5);
    EXPECT_EQ(viewer.Rows(), 3);
    EXPECT_GT(viewer.HorizontalGap(), 13);
    const QRect first = viewer.CellRect(0);
    const QRect last = viewer.CellRect(4);
    const int right = viewer.viewport()->width() - (last.right() + 1);
    EXPECT_LE(std::abs(first.left() - right), 2) << "centred: " << first.left() << " and " << right;

    viewer.SetCurSel(11, true);
    EXPECT_EQ(events.changes, 1);
    QTest::keyClick(&viewer, Qt::Key_Down);
    EXPECT_EQ(viewer.GetCurSel(), 11) << "no row below";
    QTest::keyClick(&viewer, Qt::Key_Up);
    EXPECT_EQ(viewer.GetCurSel(), 6);
    QTest::keyClick(&viewer, Qt::Key_Left);
    EXPECT_EQ(viewer.GetCurSel(), 5);

    const QRect cell = viewer.ImageRect(1);
    QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, QPoint(cell.right() + 4, cell.center().y()));
    EXPECT_EQ(viewer.GetCurSel(), 1) << "the gap belongs to the cell on its left";
    const QRect edge = viewer.CellRect(4);
    QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {},
                      QPoint(edge.left() + viewer.CellWidth() + viewer.HorizontalGap() + 2, edge.center().y()));
    EXPECT_EQ(viewer.GetCurSel(), -1) << "right of the last column";
    QTest::mouseDClick(viewer.viewport(), Qt::LeftButton, {}, viewer.ImageRect(2).center());
    EXPECT_EQ(events.doubleClicks, 1);
}

// A selection far down scrolls into view; SelectByText ignores case and
// selects nothing for a path not listed.
TEST(UThumbnailViewer, SelectByTextScrolls)
{
    CUThumbnailViewer viewer;
    viewer.SetThumbSize(30, false);
    viewer.resize(220, 200);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    viewer.SetItems(Paths(30));
    viewer.SelectByText(QStringLiteral("/NOWHERE/ITEM29.PNG"));
    EXPECT_EQ(viewer.GetCurSel(), 29);
    EXPECT_GT(viewer.ScrollPosition(), 0);
    const QRect cell = viewer.CellRect(29);
    EXPECT_GE(cell.top(), -viewer.CellHeight());
    EXPECT_LE(cell.top(), viewer.viewport()->height());
    viewer.SelectByText(QStringLiteral("/nowhere/gone.png"));
    EXPECT_EQ(viewer.GetCurSel(), -1);
}

// The chooser lists the svg, emf, png and bmp files of the folder and of its
// categories, sorted by title; choosing a category selects its first picture;
// OK returns the selected path and is disabled without a selection.
TEST(UThumbnailViewerDlg, CategoriesAndChoice)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    WriteIcon(root, QStringLiteral("zebra.png"));
    const QString apple = WriteIcon(root + QStringLiteral("/Fruit"), QStringLiteral("Apple.png"));
    WriteIcon(root + QStringLiteral("/Fruit"), QStringLiteral("banana.bmp"));
    WriteIcon(root + QStringLiteral("/Fruit"), QStringLiteral("Cherry.svg"));
    WriteIcon(root + QStringLiteral("/Tools"), QStringLiteral("hammer.png"));
    QFile(root + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);

    CUThumbnailViewerDlg dlg(root + QLatin1Char('/'), apple.toLower());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Icon"));
    EXPECT_EQ(dlg.Categories()->count(), 3);   // All, Fruit, Tools
    EXPECT_EQ(dlg.Categories()->itemText(0), QStringLiteral("All"));
    EXPECT_EQ(dlg.Sizes()->currentText(), QStringLiteral("Medium"));
    EXPECT_EQ(dlg.Viewer()->ThumbStep(), Prefs::mwThumbsize) << "the grid starts at the Media Window's size";
    const QStringList all = dlg.Pictures();
    ASSERT_EQ(all.size(), 5);
    EXPECT_TRUE(all[0].endsWith(QStringLiteral("Apple.png")));
    EXPECT_TRUE(all[2].endsWith(QStringLiteral("Cherry.svg")));
    EXPECT_TRUE(all[4].endsWith(QStringLiteral("zebra.png")));
    EXPECT_EQ(dlg.Viewer()->GetCurSel(), 0) << "the current icon is found without regard to case";
    EXPECT_TRUE(dlg.OkButton()->isEnabled());

    dlg.Categories()->setCurrentIndex(2);
    ASSERT_EQ(dlg.Pictures().size(), 1);
    EXPECT_EQ(dlg.Viewer()->GetCurSel(), 0);
    dlg.Sizes()->setCurrentIndex(0);
    EXPECT_EQ(dlg.Viewer()->ThumbStep(), 20);
    EXPECT_EQ(dlg.Viewer()->CellWidth(), 50);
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
TEST(UThumbnailViewerDlg, NoCurrentIcon_DoubleClickChooses)
{
    QTemporaryDir dir;
    const QString star = WriteIcon(dir.path(), QStringLiteral("Star.png"));
    CUThumbnailViewerDlg dlg(dir.path(), dir.filePath(QStringLiteral("gone.png")));
    EXPECT_EQ(dlg.Viewer()->GetCurSel(), -1);
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QPoint inside = dlg.Viewer()->ImageRect(0).center();
    QTest::mouseClick(dlg.Viewer()->viewport(), Qt::LeftButton, {}, inside);
    ASSERT_EQ(dlg.Viewer()->GetCurSel(), 0);
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    QTest::mouseDClick(dlg.Viewer()->viewport(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.SelectedPath(), star);
}

// An empty folder gives an empty grid and OK stays off.
TEST(UThumbnailViewerDlg, EmptyFolder)
{
    QTemporaryDir dir;
    CUThumbnailViewerDlg dlg(dir.path(), QString());
    EXPECT_TRUE(dlg.Pictures().isEmpty());
    EXPECT_EQ(dlg.Viewer()->GetCurSel(), -1);
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.accept();
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));
}
