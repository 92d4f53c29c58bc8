// The Query Window's answers to the application's update hints, over a small
// tree: a person that its filters name (a relationship filter's individual, a
// record given as the answer to a prompt) is deleted, and the query lets go
// of the person before the undo history frees it, so that a click on the
// filter row and a run afterwards read nothing of it; a tree that goes as a
// whole takes the named records with it; and a query stored by another
// window is read again while this window's results stay.

#include "query/ui/querywnd.h"
#include "query/ui/tests/queryfolderstest.h"

#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/undolog.h"
#include "model/ui/comborec.h"
#include "query/qkfilter.h"
#include "query/qkquery.h"
#include "query/qkvalue.h"
#include "query/ui/filterwnd.h"
#include "query/ui/qrypagerow.h"
#include "query/ui/resultswin.h"
#include "ui/colbox.h"
#include "ui/treebox.h"
#include "ui/uiappsink.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const char kQdGedcom[] =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Alder /Quennell/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @I2@ INDI\n1 NAME Corwen /Pask/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Dilys /Pask/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
    "0 TRLR\n";

// What the application does with the tree's hints for a Query Window.
class QdTreeSink final : public CDataNodeSink
{
public:
    CQueryWnd *window = nullptr;
    void OnDataNodeUpdate(void *, BroadcastHint hint, void *, bool) override
    {
        if (window && hint == BroadcastHint::DataChanged)
            window->DropDeletedRows();
    }
};

class QueryWndUpdatesTest : public QueryFoldersTest
{
protected:
    static void SetUpTestSuite()
    {
        QueryFoldersTest::SetUpTestSuite();
        UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
    }
    void SetUp() override
    {
        QueryFoldersTest::SetUp();
        GedcomReadOptions options;
        options.reportFolder = root.path();
        GedcomReadResult result;
        ReadGedcomBytes(QByteArray(kQdGedcom), QStringLiteral("gone.ged"), options, &result);
        ASSERT_EQ(CDataNode::GetRecordCount(0), 3);
        QFile f(QDir(GetQueryFolder(true)).filePath(QStringLiteral("Kin.qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\nTAG=\"Name\",\"INDI.NAME\"\r\n"
                "FILTER=REL,ADD,IF,Y,\"Ancestors of\",ANC,ORG,\r\n"
                "FILTER=GEN,EXC,IF,Y,\"Son of\",\"INDI.~FATHER\",,\"is\"\r\n");
        f.close();
        window.reset(new CQueryWnd);
        window->resize(900, 600);
        QString error;
        window->SetQuery(LoadQuery(QStringLiteral("Kin"), true, error));
        ASSERT_NE(window->GetQuery(), nullptr) << error.toStdString();
        ASSERT_EQ(window->GetQuery()->filters.size(), 2u);
        window->show();
        sink.window = window.get();
        SetDataTreeSink(&sink);
    }
    void TearDown() override
    {
        SetDataTreeSink(nullptr);
        window.reset();
    }
    static CDataNode *Ind(int n)
    {
        CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild();
        while (r && --n > 0)
            r = r->GetNextSibling();
        return r;
    }
    CQkFilterRels *Rels() const { return static_cast<CQkFilterRels *>(window->GetQuery()->filters[0].get()); }
    CQkFilterGen *Gen() const { return static_cast<CQkFilterGen *>(window->GetQuery()->filters[1].get()); }
    // Both filters name the person, as the prompts' answers would.
    void NameInBothFilters(CDataNode *person)
    {
        CQkValue answer;
        answer.SetRecord(person);
        ASSERT_TRUE(Rels()->SetParameterValue(answer));
        ASSERT_TRUE(Gen()->SetParameterValue(answer));
        ASSERT_EQ(Rels()->individual, person);
        ASSERT_EQ(Gen()->value.GetRecord(), person);
    }
    void ClickRow(int row)
    {
        CQryPageRow *page = window->RowsPage();
        CTreeBox *box = page->List()->Tree();
        CTreeBoxItem *item = box->GetItemAtRow(row);
        ASSERT_NE(item, nullptr);
        Rect r;
        ASSERT_TRUE(box->GetItemRect(item, &r, 0));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(r.left + 4, (r.top + r.bottom) / 2));
        QApplication::processEvents();
        ASSERT_EQ(page->SelectedRow(), row);
    }

    QdTreeSink sink;
    std::unique_ptr<CQueryWnd> window;
};

} // namespace

TEST_F(QueryWndUpdatesTest, DeletedPersonLeavesTheFiltersBeforeTheHistoryFreesIt)
{
    CDataNode *alder = Ind(1);
    ASSERT_NO_FATAL_FAILURE(NameInBothFilters(alder));
    window->SelectPage(window->RowsPage());
    ASSERT_NO_FATAL_FAILURE(ClickRow(1));   // the first row was selected before the answers
    ASSERT_NO_FATAL_FAILURE(ClickRow(0));
    EXPECT_EQ(window->RowsPage()->RelationsWindow()->RecordBox()->GetSelectedRecord(), alder);

    // Deleted, committed, and the undo history emptied: the record is freed.
    ASSERT_TRUE(alder->GetParent()->DeleteChild(alder));
    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();
    CUndoLog::Reset();
    ASSERT_EQ(CDataNode::GetRecordCount(0), 2);

    EXPECT_EQ(Rels()->individual, nullptr);
    EXPECT_EQ(Gen()->value.Kind(), int(CQkValue::NONE));
    EXPECT_TRUE(Rels()->IsValueMissing());
    EXPECT_TRUE(Gen()->IsValueMissing());
    // The editor shown dropped the person at once.
    EXPECT_EQ(window->RowsPage()->RelationsWindow()->RecordBox()->GetSelectedRecord(), nullptr);

    // Shown again from a click on each row: no person in either editor.
    ASSERT_NO_FATAL_FAILURE(ClickRow(1));
    EXPECT_EQ(window->RowsPage()->GeneralWindow()->RecordBox()->GetSelectedRecord(), nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickRow(0));
    EXPECT_EQ(window->RowsPage()->RelationsWindow()->RecordBox()->GetSelectedRecord(), nullptr);
    EXPECT_EQ(window->RowsPage()->RelationsWindow()->RecordBox()->FindRecord(alder), -1);

    // A run without asking: the relationship filter has nobody to start from.
    window->RunQuery();
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), 0);

    // Given a person who is there, the same query runs as before.
    CQkValue answer;
    answer.SetRecord(Ind(1));   // Corwen, first now
    ASSERT_TRUE(Rels()->SetParameterValue(answer));
    window->RunQuery();
    ASSERT_EQ(window->ResultGrid()->GetRowCount(), 1);
    EXPECT_EQ(window->ResultGrid()->GetRowData(0), Ind(1));
}

TEST_F(QueryWndUpdatesTest, TreeGoingAsAWholeTakesTheNamedRecords)
{
    ASSERT_NO_FATAL_FAILURE(NameInBothFilters(Ind(2)));
    window->SelectPage(window->RowsPage());
    ASSERT_NO_FATAL_FAILURE(ClickRow(1));   // the first row was selected before the answers
    ASSERT_NO_FATAL_FAILURE(ClickRow(0));
    ASSERT_NE(window->RowsPage()->RelationsWindow()->RecordBox()->GetSelectedRecord(), nullptr);
    window->ClearResults();
    EXPECT_EQ(Rels()->individual, nullptr);
    EXPECT_EQ(Gen()->value.Kind(), int(CQkValue::NONE));
    EXPECT_EQ(window->RowsPage()->RelationsWindow()->RecordBox()->GetSelectedRecord(), nullptr);
    EXPECT_EQ(window->RowsPage()->RelationsWindow()->RecordBox()->FindRecord(Ind(2)), -1);
}

TEST_F(QueryWndUpdatesTest, QueryStoredByAnotherWindowReloadsAndKeepsTheResults)
{
    CQkValue answer;
    answer.SetRecord(Ind(1));
    ASSERT_TRUE(Rels()->SetParameterValue(answer));
    window->RunQuery();   // Alder with his parents
    ASSERT_EQ(window->ResultGrid()->GetRowCount(), 3);
    CQkQuery *query = window->GetQuery();

    // Another window stored the same file with a new title and one filter less.
    QFile f(query->GetFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\nTITLE=\"Stored elsewhere\"\r\n"
            "TAG=\"Name\",\"INDI.NAME\"\r\nFILTER=REL,ADD,IF,Y,\"Ancestors of\",ANC,ORG,\r\n");
    f.close();
    window->OnQueryFileStored(query->GetFilePath());
    EXPECT_EQ(window->GetQuery(), query);   // read again in place
    EXPECT_EQ(query->title.Text(), QStringLiteral("Stored elsewhere"));
    ASSERT_EQ(query->filters.size(), 1u);
    EXPECT_EQ(window->RowsPage()->RowCount(), 1);
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), 3);

}

// Stands in for the parameter dialog: counts the questions and answers them.
struct QdPrompter final : CQkParameterPrompter
{
    int asked = 0;
    bool answer = true;
    bool AskParameters(CQkQuery &) override
    {
        ++asked;
        return answer;
    }
};

// A print (or a save) that has to run the query first asks every parameter
// again, even those answered before; Cancel prints nothing.
TEST_F(QueryWndUpdatesTest, PrintThatRunsTheQueryAsksTheParametersAgain)
{
    ASSERT_NO_FATAL_FAILURE(NameInBothFilters(Ind(1)));
    QdPrompter prompter;
    CQkParameterPrompter *was = GetQkParameterPrompter();
    SetQkParameterPrompter(&prompter);
    prompter.answer = false;
    EXPECT_FALSE(window->ResultGrid()->ReadyToPrint());
    EXPECT_EQ(prompter.asked, 1);
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), 0);
    prompter.answer = true;
    EXPECT_TRUE(window->ResultGrid()->ReadyToPrint());
    EXPECT_EQ(prompter.asked, 2);
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), 3);   // Alder and his parents
    // The grid holds the result now: no second run, no question.
    EXPECT_TRUE(window->ResultGrid()->ReadyToPrint());
    EXPECT_EQ(prompter.asked, 2);
    SetQkParameterPrompter(was);
}
