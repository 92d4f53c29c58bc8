// Saved Charts opens at its working size and can be made larger but not
// smaller than that; in select mode it chooses one chart for its caller.

#include "diagram/ui/chartlistdlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ChartListSize, GrowsButNeverShrinksBelowItsOpeningSize)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CRtChartListDlg dlg(nullptr, folder.path());
    const QSize opening = dlg.size();
    dlg.show();
    dlg.resize(opening / 2);
    EXPECT_GE(dlg.width(), opening.width());
    EXPECT_GE(dlg.height(), opening.height());
    dlg.resize(opening * 2);
    EXPECT_EQ(dlg.size(), opening * 2);
}

// The "Charts" heading is a column heading one text line tall, sitting on the
// list's top edge, as wide as the list, at the opening and a larger size.
TEST(ChartListSize, HeadingSitsOnTheList)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CRtChartListDlg dlg(nullptr, folder.path());
    dlg.show();
    for (const QSize size : {dlg.size(), dlg.size() * 2}) {
        dlg.resize(size);
        QCoreApplication::processEvents();
        auto *heading = dlg.findChild<QHeaderView *>(QStringLiteral("chartsHeading"));
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Charts"));
        EXPECT_LE(heading->height(), heading->fontMetrics().height() * 2);
        EXPECT_EQ(heading->geometry().bottom() + 1, dlg.List()->geometry().top());
        EXPECT_EQ(heading->width(), dlg.List()->width());
    }
}

// Select mode: "Select Chart" with OK and Cancel only, one chart at a time,
// nothing deleted or imported from it; OK hands back the chosen chart.
TEST(ChartListSelectMode, ChoosesOneChartAndChangesNone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *name : {"Alpha.qkc", "Beta.qkc"}) {
        QFile f(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    bool imported = false;
    CRtChartListDlg dlg(nullptr, folder.path(), true);
    dlg.importChart = [&imported](QWidget *) { return imported = true; };
    dlg.exportChart = [](QWidget *, const QString &) {};
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Chart"));
    EXPECT_EQ(dlg.OpenButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dlg.CloseButton()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(dlg.OpenButton()->isVisible() && dlg.CloseButton()->isVisible());
    for (QPushButton *b : {dlg.ImportButton(), dlg.ExportButton(), dlg.DeleteButton()})
        EXPECT_FALSE(b->isVisible()) << b->text().toStdString();
    EXPECT_EQ(dlg.List()->selectionMode(), QAbstractItemView::SingleSelection);

    ASSERT_EQ(dlg.List()->count(), 2);
    dlg.List()->setCurrentRow(1);
    dlg.DeleteSelected();
    dlg.ImportChart();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("Beta.qkc"))));
    EXPECT_FALSE(imported);
    dlg.OpenButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.ChosenPath(), QDir(folder.path()).filePath(QStringLiteral("Beta.qkc")));
    EXPECT_EQ(dlg.OpenMode(), 0);

    // The ordinary list keeps its buttons.
    CRtChartListDlg plain(nullptr, folder.path());
    plain.show();
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Saved Charts"));
    EXPECT_TRUE(plain.DeleteButton()->isVisible());
    EXPECT_EQ(plain.CloseButton()->text(), QStringLiteral("Close"));
}
