// The Result Set grid over a small hand-written family: the query's shown
// columns and rows, heading sorts (Alt descending, missing values first),
// CSV and text files against golden files in both encodings, and deleting
// the data behind selected cells (one column, data-linked only, one undo step).

#include "query/ui/resultswin.h"

#include "core/startup.h"
#include "query/ui/tests/querytreetest.h"
#include "core/ui/messageservice.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "query/qkquery.h"
#include "query/qkresultset.h"
#include "query/ui/qryoutputdlgs.h"
#include "testing/quietsink.h"
#include "ui/gridpane.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char kRwGedcom[] =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Alder /Quennell/\n1 BIRT\n2 DATE 3 MAR 1871\n2 PLAC Yarrow, Bexshire\n"
    "0 @I2@ INDI\n1 NAME Zo\xc3\xab /Quennell/\n1 BIRT\n2 DATE 1902\n2 PLAC Tolbury\n"
    "0 @I3@ INDI\n1 NAME Corwen /Pask/\n1 BIRT\n2 PLAC The \"Old\" Mill\n"
    "0 @I4@ INDI\n1 NAME Dilys /Pask/\n1 BIRT\n2 DATE 1845\n2 PLAC Ashcombe\n"
    "0 TRLR\n";

const char kRwQuery[] =
    "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
    "TAG=\"Name\",\"INDI.NAME\",,ASC,160\r\n"
    "TAG=\"Born\",\"INDI.BIRT.DATE\"\r\n"
    "TAG=\"Birth Place\",\"INDI.BIRT.PLAC\",,,160\r\n"
    "TAG=\"Place Text\",\"=Text(%INDI.BIRT.PLAC%)\"\r\n"
    "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"exists\"\r\n";

class ResultsWinTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(StartQueryTree(QByteArray(kRwGedcom), QStringLiteral("rw.ged"), &folder));
        ASSERT_EQ(CDataNode::GetRecordCount(0), 4);
        CUndoLog::SetRecordingOn(true);
        SetQueryFolders(folder->path(), folder->path());
        QFile f(QDir(folder->path()).filePath(QStringLiteral("people.qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kRwQuery);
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
        QString ResultsDialogFolder() const override { return folderText; }
        void SetResultsDialogFolder(const QString &f) override { folderText = f; }
        QString folderText;
    };

    void SetUp() override
    {
        QString error;
        query.reset(LoadQuery(QStringLiteral("people"), true, error));
        ASSERT_NE(query, nullptr) << error.toStdString();
        owner.query = query.get();
        host = new QWidget;
        host->resize(700, 300);
        grid = new CResultsWin(host, &owner);
        grid->resize(700, 300);
        ASSERT_TRUE(query->Execute());
        grid->LoadFromQuery(query.get());
        query->ClearResult();
    }
    void TearDown() override
    {
        delete host;
        query.reset();
    }

    static CDataNode *Ind(int n)
    {
        CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild();
        while (r && --n > 0)
            r = r->GetNextSibling();
        return r;
    }
    std::vector<CDataNode *> Rows() const { return grid->RowNodes(); }
    static QByteArray Golden(const char *name)
    {
        QFile f(QStringLiteral(LINDOREL_SOURCE_DIR "/query/ui/tests/data/") + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }
    QByteArray Written(const QString &path) const
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void SelectColumnRows(int column, int firstRow, int lastRow, int lastColumn = -1)
    {
        grid->SetCaret(firstRow, column);
        grid->SetCaret(lastRow, lastColumn < 0 ? column : lastColumn, true);
    }

    static inline QTemporaryDir *folder = nullptr;
    std::unique_ptr<CQkQuery> query;
    Owner owner;
    QWidget *host = nullptr;
    CResultsWin *grid = nullptr;   // child of host
};

TEST_F(ResultsWinTest, LoadsTheShownColumnsAndTheSortedRows)
{
    ASSERT_EQ(grid->GetColumnCount(), 4);
    QString heading;
    grid->GetColumn(2, &heading, nullptr);
    EXPECT_EQ(heading, QStringLiteral("Birth Place"));
    EXPECT_GT(grid->GetColumnWidth(2), grid->GetColumnWidth(1));   // 160 quarters against 80
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_TRUE(grid->IsLoaded());
    EXPECT_FALSE(grid->IsResorted());
    // The query sorts by name (surname first).
    EXPECT_EQ(Rows(), (std::vector<CDataNode *>{Ind(3), Ind(4), Ind(1), Ind(2)}));
    EXPECT_EQ(grid->CellText(0, 2), QStringLiteral("The \"Old\" Mill"));
    EXPECT_TRUE(grid->IsColumnDataLinked(2));
    EXPECT_FALSE(grid->IsColumnDataLinked(3));
    EXPECT_EQ(grid->GetCellItem(0, 0)->GetParent(), Ind(3));   // the NAME field of the row
    EXPECT_EQ(grid->GetCellItem(0, 3), nullptr);
}

TEST_F(ResultsWinTest, HeadingClickSortsAndAltReverses)
{
    host->show();
    QApplication::processEvents();
    // Born: the row without a date first when ascending, last when descending.
    const auto clickHeading = [&](int column, Qt::KeyboardModifiers modifiers) {
        int x = 0;
        for (int c = 0; c < column; ++c)
            x += grid->GetColumnWidth(c) + 1;
        const QPoint at(x + grid->GetColumnWidth(column) / 2, grid->GetHeaderHeight() / 2);
        QTest::mouseClick(grid->Header(), Qt::LeftButton, modifiers, at);
    };
    grid->SortByColumn(1, false);
    EXPECT_EQ(Rows(), (std::vector<CDataNode *>{Ind(3), Ind(4), Ind(1), Ind(2)}));
    EXPECT_TRUE(grid->IsResorted());
    grid->SortByColumn(1, true);
    EXPECT_EQ(Rows(), (std::vector<CDataNode *>{Ind(2), Ind(1), Ind(4), Ind(3)}));
    // A computed column sorts by its text.
    grid->SortByColumn(3, false);
    EXPECT_EQ(Rows(), (std::vector<CDataNode *>{Ind(4), Ind(3), Ind(2), Ind(1)}));
    // Through the header: plain click ascending, Alt held descending.
    clickHeading(2, Qt::NoModifier);
    EXPECT_EQ(Rows().front(), Ind(4));
    clickHeading(2, Qt::AltModifier);
    EXPECT_EQ(Rows().front(), Ind(1));
}

TEST_F(ResultsWinTest, CsvAndTextFilesMatchTheGoldenFiles)
{
    struct Case
    {
        const char *golden;
        int kind;
        bool headings;
        bool comma;
    };
    const Case cases[] = {
        {"people.csv", CResultsWin::SaveCsv, true, false},
        {"people-noheadings.csv", CResultsWin::SaveCsv, false, false},
        {"people-ansi.csv", CResultsWin::SaveCsvAnsi, true, false},
        {"people-tab.txt", CResultsWin::SaveText, true, false},
        {"people-comma-ansi.txt", CResultsWin::SaveTextAnsi, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        const QString path = QDir(folder->path()).filePath(QLatin1String(c.golden));
        bool ok = false;
        switch (c.kind) {
        case CResultsWin::SaveCsv: ok = grid->WriteCsv(path, c.headings, false); break;
        case CResultsWin::SaveCsvAnsi: ok = grid->WriteCsv(path, c.headings, true); break;
        case CResultsWin::SaveText: ok = grid->WriteText(path, c.headings, c.comma, false); break;
        default: ok = grid->WriteText(path, c.headings, c.comma, true); break;
        }
        ASSERT_TRUE(ok);
        // LINDOREL_UPDATE_GOLDEN=1 writes the golden files anew (to be read and checked by eye).
        if (qEnvironmentVariableIsSet("LINDOREL_UPDATE_GOLDEN")) {
            QFile out(QStringLiteral(LINDOREL_SOURCE_DIR "/query/ui/tests/data/") + QLatin1String(c.golden));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(Written(path));
        }
        EXPECT_EQ(Written(path), Golden(c.golden));
    }
    // Quoting rules of a CSV field.
    EXPECT_EQ(CResultsWin::CsvField(QStringLiteral("Pask")), QStringLiteral("Pask"));
    EXPECT_EQ(CResultsWin::CsvField(QStringLiteral("Pask, Corwen")), QStringLiteral("\"Pask, Corwen\""));
    EXPECT_EQ(CResultsWin::CsvField(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \"\"hi\"\"\""));
    EXPECT_EQ(CResultsWin::CsvField(QStringLiteral("Zo\u00eb")), QStringLiteral("\"Zo\u00eb\""));
    EXPECT_EQ(CResultsWin::CsvField(QStringLiteral("a\tb")), QStringLiteral("\"a\tb\""));
    EXPECT_EQ(CResultsWin::QuotedField(QStringLiteral("42")), QStringLiteral("\"42\""));
}

TEST_F(ResultsWinTest, SaveToFileAsksHeadingsAndPlaceThenWrites)
{
    const QString path = QDir(folder->path()).filePath(QStringLiteral("asked.csv"));
    {
        CUtMessageScript messages({kIdNo, kIdNo});   // no headings; do not view the file
        CUtDialogScript files({path});
        ASSERT_TRUE(grid->SaveToFile(CResultsWin::SaveCsv));
        ASSERT_EQ(messages.Count(), 2);
        EXPECT_EQ(messages.Texts()[0], QStringLiteral("Include column headings in the file?"));
        EXPECT_EQ(messages.Texts()[1], QStringLiteral("Do you wish to view the newly-created file?"));
        EXPECT_EQ(files.Starts().size(), 1);
        EXPECT_TRUE(files.Starts()[0].endsWith(QStringLiteral("people.csv")));
    }
    EXPECT_EQ(Written(path), Golden("people-noheadings.csv"));
    EXPECT_EQ(owner.folderText, folder->path());

    // A re-sorted grid asks first; Cancel stops; Yes runs the query again in its order.
    grid->SortByColumn(1, true);
    {
        CUtMessageScript messages({kIdCancel});
        EXPECT_FALSE(grid->SaveToFile(CResultsWin::SaveCsv));
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("The result set has been re-sorted")));
    }
    {
        CUtMessageScript messages({kIdYes, kIdNo});
        CUtDialogScript files({QStringLiteral("headings,tab"), path});
        ASSERT_TRUE(grid->SaveToFile(CResultsWin::SaveText));
        EXPECT_FALSE(grid->IsResorted());
    }
    EXPECT_EQ(Written(path), Golden("people-tab.txt"));

    // The text options: defaults headings and tab; Cancel leaves them.
    CQryOutputFileOptsDlg options(nullptr);
    EXPECT_TRUE(options.HeadingsBox()->isChecked());
    EXPECT_TRUE(options.TabButton()->isChecked());
    {
        CUtDialogScript cancel({QString()});
        EXPECT_FALSE(options.Ask());
        EXPECT_TRUE(options.includeHeadings);
        EXPECT_FALSE(options.comma);
    }
    // No query: nothing to save.
    owner.query = nullptr;
    CResultsWin empty(host, &owner);
    CUtMessageScript messages;
    EXPECT_FALSE(empty.SaveToFile(CResultsWin::SaveCsv));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("No query - nothing to save to file.")});
}

TEST_F(ResultsWinTest, DeleteRefusesMixedOrComputedCellsAndDeletesOneColumnAsOneStep)
{
    {
        SelectColumnRows(1, 0, 1, 2);   // two columns
        CUtMessageScript messages({kIdOk});
        EXPECT_FALSE(grid->DeleteCells());
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("Selection is not valid for this action.")));
    }
    {
        SelectColumnRows(3, 0, 1);   // a computed column
        CUtMessageScript messages({kIdOk});
        EXPECT_FALSE(grid->DeleteCells());
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("Invalid selection for this action.")));
    }
    {
        SelectColumnRows(2, 2, 3);
        CUtMessageScript messages({kIdCancel});
        EXPECT_FALSE(grid->DeleteCells());
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("Careful! If you continue 2 fields will be deleted.")));
    }
    EXPECT_EQ(grid->CellText(2, 2), QStringLiteral("Yarrow, Bexshire"));

    // The birth places of two rows go, nothing else; one step undoes both.
    const int stepsBefore = CUndoLog::GetStepCount();
    const QString lastPlace = grid->CellText(3, 2);
    SelectColumnRows(2, 2, 3);
    CUtMessageScript messages({kIdOk});
    ASSERT_TRUE(grid->DeleteCells());
    EXPECT_TRUE(grid->CellText(2, 2).isEmpty());
    EXPECT_TRUE(grid->CellText(3, 2).isEmpty());
    EXPECT_FALSE(grid->CellText(1, 2).isEmpty());
    EXPECT_FALSE(grid->CellText(2, 1).isEmpty());   // the birth date stays
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(CUndoLog::GetStepCount(), stepsBefore + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(grid->CellText(2, 2), QStringLiteral("Yarrow, Bexshire"));
    EXPECT_EQ(grid->CellText(3, 2), lastPlace);
}

TEST_F(ResultsWinTest, SelectedItemsAndDeletedRowsFollowTheTree)
{
    SelectColumnRows(0, 1, 2, 2);
    int cursor = 0;
    int count = 0;
    while (grid->NextSelectedItem(cursor, false))
        ++count;
    EXPECT_EQ(count, 6);   // 2 rows by 3 data-linked columns
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(grid->NextSelectedItem(cursor, true), nullptr);   // fields only
    // The records of the selected rows.
    const std::vector<CDataNode *> records = grid->SelectedRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], Rows()[1]);

    // A record deleted elsewhere leaves the grid at the commit.
    CDataNode *gone = Rows()[1];
    ASSERT_TRUE(gone->GetParent()->DeleteChild(gone));
    grid->OnUpdateHint(BroadcastHint::DataChanged);
    EXPECT_EQ(grid->GetRowCount(), 3);
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(CDataNode::GetRecordCount(0), 4);
}

TEST_F(ResultsWinTest, AHandedOverResultSetShowsItsColumnsInItsOwnOrder)
{
    auto *set = new CQkResultSet;
    set->name = QStringLiteral("Handed over");
    auto *who = new CQkResultSetColumn;
    who->SetType(CQkResultSetColumn::Items);
    who->heading = QStringLiteral("Who");
    auto *number = new CQkResultSetColumn;
    number->SetType(CQkResultSetColumn::Integers);
    number->heading = QStringLiteral("Number");
    number->alignment = 1;
    number->sortPriority = 1;
    number->ascending = false;
    for (int i = 1; i <= 3; ++i) {
        who->AddItem(Ind(i));
        number->AddInteger(i * 10, false);
    }
    set->AddColumn(who);
    set->AddColumn(number);
    grid->LoadResultSet(set);
    ASSERT_EQ(grid->GetColumnCount(), 2);
    EXPECT_EQ(grid->GetColumnAlign(1), 1);
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->CellText(0, 1), QStringLiteral("30"));   // its own sort: descending numbers
    EXPECT_EQ(grid->GetCellItem(0, 0), Ind(3));
    EXPECT_TRUE(grid->RowNodes().empty());
    grid->SortByColumn(1, false);
    EXPECT_EQ(grid->CellText(0, 1), QStringLiteral("10"));
    grid->Clear(false);   // a result set takes its columns along
    EXPECT_EQ(grid->GetColumnCount(), 0);
    EXPECT_EQ(grid->ResultSet(), nullptr);
}

} // namespace
