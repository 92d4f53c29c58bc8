// The Result Set's columns as wide as what they show: a query stores its
// widths in quarter characters for another machine's font, and a Name column
// of a few characters cut every name.

#include "query/ui/resultswin.h"

#include "core/startup.h"
#include "query/ui/tests/querytreetest.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "prefs/prefs.h"
#include "query/qkquery.h"
#include "testing/quietsink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>

namespace {

const char kRcGedcom[] =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Bartholomew Aldous /Featherstonehaugh/\n1 BIRT\n2 DATE 3 MAR 1871\n"
    "2 PLAC Kirkby Lonsdale, Westmorland, England\n"
    "0 @I2@ INDI\n1 NAME Ann /Pike/\n1 BIRT\n2 DATE 1902\n2 PLAC Ely\n"
    "0 TRLR\n";

// Widths of 8 and 12 quarter characters (two and three characters); the
// last column keeps a generous width of its own.
const char kRcQuery[] =
    "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
    "TAG=\"Name\",\"INDI.NAME\",,ASC,8\r\n"
    "TAG=\"Birth Place\",\"INDI.BIRT.PLAC\",,,12\r\n"
    "TAG=\"Born\",\"INDI.BIRT.DATE\",,,400\r\n"
    "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"exists\"\r\n";

// A column of the records themselves beside a column of a field.
const char kRcRecordsQuery[] =
    "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
    "TAG=\"Person\",\"INDI\",,ASC,400\r\n"
    "TAG=\"Name\",\"INDI.NAME\",,,400\r\n"
    "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"exists\"\r\n";

class ResultsColumns : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(StartQueryTree(QByteArray(kRcGedcom), QStringLiteral("rc.ged"), &folder));
        ASSERT_EQ(CDataNode::GetRecordCount(0), 2);
        SetQueryFolders(folder->path(), folder->path());
        QFile f(QDir(folder->path()).filePath(QStringLiteral("narrow.qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kRcQuery);
        QFile records(QDir(folder->path()).filePath(QStringLiteral("records.qkq")));
        ASSERT_TRUE(records.open(QIODevice::WriteOnly));
        records.write(kRcRecordsQuery);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        delete folder;
    }

    struct Owner : CResultsWinOwner
    {
        CQkQuery *query = nullptr;
        CQkQuery *ResultsQuery() const override { return query; }
        QString ResultsDialogFolder() const override { return QString(); }
        void SetResultsDialogFolder(const QString &) override {}
    };

    static inline QTemporaryDir *folder = nullptr;
};

} // namespace

TEST_F(ResultsColumns, NarrowStoredWidthsGrowToTheHeadingAndTheTexts)
{
    QString error;
    std::unique_ptr<CQkQuery> query(LoadQuery(QStringLiteral("narrow"), true, error));
    ASSERT_NE(query, nullptr) << error.toStdString();
    Owner owner;
    owner.query = query.get();
    QWidget host;
    host.resize(900, 300);
    auto *grid = new CResultsWin(&host, &owner);
    grid->resize(900, 300);
    ASSERT_TRUE(query->Execute());
    grid->LoadFromQuery(query.get());
    query->ClearResult();
    ASSERT_EQ(grid->GetColumnCount(), 3);
    ASSERT_EQ(grid->GetRowCount(), 2);
    const QFontMetrics fm(grid->Font());
    for (int c = 0; c < 2; ++c) {
        QString heading;
        grid->GetColumn(c, &heading, nullptr);
        SCOPED_TRACE(heading.toStdString());
        EXPECT_GE(grid->GetColumnWidth(c), fm.horizontalAdvance(heading));
        for (int r = 0; r < grid->GetRowCount(); ++r)
            EXPECT_GE(grid->GetColumnWidth(c), fm.horizontalAdvance(grid->CellText(r, c))) << grid->CellText(r, c).toStdString();
    }
    // A column wider than its texts keeps its width; the query keeps what it stores.
    EXPECT_GE(grid->GetColumnWidth(2), 100 * fm.averageCharWidth() - 1);
    for (const auto &column : query->columns)
        if (column->heading == QStringLiteral("Name"))
            EXPECT_EQ(column->width, 8);
}

// Catches records shown without their kind's icon, icons on fields, and the
// icon's room counted into the width the query stores.
TEST_F(ResultsColumns, RecordCellsShowTheirKindsIcon)
{
    QString error;
    std::unique_ptr<CQkQuery> query(LoadQuery(QStringLiteral("records"), true, error));
    ASSERT_NE(query, nullptr) << error.toStdString();
    Owner owner;
    owner.query = query.get();
    QWidget host;
    host.resize(900, 300);
    auto *grid = new CResultsWin(&host, &owner);
    grid->resize(900, 300);
    ASSERT_TRUE(query->Execute());
    grid->LoadFromQuery(query.get());
    query->ClearResult();
    ASSERT_EQ(grid->GetColumnCount(), 2);
    ASSERT_EQ(grid->GetRowCount(), 2);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        int image = -1, kind = 0;
        QPixmap bitmap;
        const QString text = grid->GetCellText(grid, &bitmap, &image, &kind, 0, c, nullptr, 0, nullptr, nullptr);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(kind, c == 0 ? 1 : 0) << "the record column only";
        if (c == 0) {
            // An individual: the first picture of the record kinds.
            EXPECT_EQ(image, 0);
            EXPECT_LT(image, grid->cellImageLists[0].size());
        }
    }
    // Both columns store 400 quarter characters: the record column is wider
    // on screen by the icon's room, and a resize stores the text's width only.
    const int allowance = grid->imageWidth + grid->imageGap + 2;
    EXPECT_EQ(grid->GetColumnWidth(0) - grid->GetColumnWidth(1), allowance);
    const QFontMetrics fm(grid->Font());
    const int average = qMax(1, fm.averageCharWidth());
    grid->SetColumnWidth(0, 20 * average + allowance);
    grid->OnColumnResized(grid, 0);
    EXPECT_EQ(query->columns[0]->width, 80);
}
