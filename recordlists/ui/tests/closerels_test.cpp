// The close-relatives pane on a small hand-made step-family: the groups and
// their headings, a person listed once, the history of at most ten, "<<",
// and the list's events passed on to the owner grid's sink.

#include "recordlists/ui/closerelsdlg.h"

#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/undolog.h"
#include "recordlists/tests/records_fixture.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"

#include <QComboBox>
#include <QToolButton>

namespace {

// I1 Ann (F) is the child of F1 (I2 Hugh and I3 Rose, married) and of F2
// (only its wife I3). Ann has two couples: F3 with I4 Tom (married, child
// I6) and F4 with I5 Ned (unmarried couple, children I6 again and I7).
// I7 is also Rose's child in F2 (a sibling and a child at once).
const char kCloseRelsFile[] = "0 HEAD\n1 CHAR UTF-8\n"
                              "0 @I1@ INDI\n1 NAME Ann /Hale/\n1 SEX F\n1 FAMC @F1@\n1 FAMC @F2@\n1 FAMS @F3@\n"
                              "1 FAMS @F4@\n"
                              "0 @I2@ INDI\n1 NAME Hugh /Hale/\n1 SEX M\n1 FAMS @F1@\n"
                              "0 @I3@ INDI\n1 NAME Rose /Dunn/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
                              "0 @I4@ INDI\n1 NAME Tom /Reed/\n1 SEX M\n1 FAMS @F3@\n"
                              "0 @I5@ INDI\n1 NAME Ned /Cole/\n1 SEX M\n1 FAMS @F4@\n"
                              "0 @I6@ INDI\n1 NAME Joe /Reed/\n1 SEX M\n1 FAMC @F3@\n1 FAMC @F4@\n"
                              "0 @I7@ INDI\n1 NAME May /Cole/\n1 SEX F\n1 FAMC @F2@\n1 FAMC @F4@\n"
                              "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
                              "0 @F2@ FAM\n1 WIFE @I3@\n1 CHIL @I1@\n1 CHIL @I7@\n"
                              "0 @F3@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n1 CHIL @I6@\n"
                              "0 @F4@ FAM\n1 HUSB @I5@\n1 WIFE @I1@\n1 _STAT UNMARRIED\n1 CHIL @I6@\n1 CHIL @I7@\n"
                              "0 TRLR\n";

CIndRec *Rel(int id)
{
    return dynamic_cast<CIndRec *>(FindRecordById(0, id));
}

// What the owner grid's sink is told.
class OwnerSink : public CTagGridSink
{
public:
    QList<CTagGrid *> selections;
    int focus = 0;
    void OnSelChanged(CTagGrid *grid) override { selections.append(grid); }
    void OnSetFocus(CTagGrid *) override { ++focus; }
};

class CloseRelsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RecordsTest::StartRecordsModel()); }
    static void TearDownTestSuite() { RecordsTest::StopRecordsModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(kCloseRelsFile)));
        ASSERT_TRUE(owner.Create(true, 0, Rect(0, 0, 300, 300), &window, 87, false, 0, 0, &sink, false, false, 0,
                                 false, 0));
        pane = std::make_unique<CCloseRelsDlg>(&owner, &window);
        window.resize(640, 400);
        window.show();
    }
    void TearDown() override { pane.reset(); }

    // The texts of the pane's rows, names without their life dates.
    QStringList Rows() const
    {
        QStringList rows = pane->RowTexts();
        for (QString &row : rows)
            row = row.section(QLatin1Char(' '), 0, 1).remove(QLatin1Char(','));
        return rows;
    }

    QWidget window;
    OwnerSink sink;
    CTagGrid owner;
    std::unique_ptr<CCloseRelsDlg> pane;
};

// Catches a relative listed twice, a partner-less family adding rows, a
// heading without rows, or the wrong word for mixed couples.
TEST_F(CloseRelsTest, GroupsUnderTheirHeadings_EachPersonOnce)
{
    pane->ShowIndividual(Rel(1));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Parents:"), QStringLiteral("Hugh HALE"),
                                   QStringLiteral("Rose DUNN"), QStringLiteral("Siblings:"),
                                   QStringLiteral("May COLE"), QStringLiteral("Spouses/Partners:"),
                                   QStringLiteral("Tom REED"), QStringLiteral("Ned COLE"),
                                   QStringLiteral("Children:"), QStringLiteral("Joe REED")}));
    // The first record row is selected; "<<" steps to it.
    EXPECT_EQ(pane->List()->GetSelectedObject(nullptr, true), Rel(2));
    auto *step = pane->findChild<QToolButton *>(QStringLiteral("1702"));
    ASSERT_TRUE(step->isEnabled());
    step->click();
    EXPECT_EQ(pane->Current(), Rel(2));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Spouses:"), QStringLiteral("Rose DUNN"),
                                   QStringLiteral("Children:"), QStringLiteral("Ann HALE")}));
    // Joe: two parent families, no children of his own.
    pane->ShowIndividual(Rel(6));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Parents:"), QStringLiteral("Tom REED"),
                                   QStringLiteral("Ann HALE"), QStringLiteral("Ned COLE"),
                                   QStringLiteral("Siblings:"), QStringLiteral("May COLE")}));
}

// Catches a history that grows past ten, keeps a person twice, or does not
// bring an entry back to the top.
TEST_F(CloseRelsTest, HistoryKeepsTenWithTheLatestFirst)
{
    QComboBox *history = pane->History();
    for (int round = 0; round < 2; ++round)
        for (int id = 1; id <= 7; ++id)
            pane->ShowIndividual(Rel(id));
    EXPECT_EQ(history->count(), 7) << "each person once";
    pane->ShowIndividual(Rel(3));
    EXPECT_EQ(history->itemData(0).toInt(), 3);
    EXPECT_EQ(history->toolTip(), history->itemText(0));
    EXPECT_EQ(history->count(), 7);
    // Choosing an older entry shows that person.
    history->setCurrentIndex(history->findData(5));
    EXPECT_EQ(pane->Current(), Rel(5));
    // The box may be narrower than the name: its tip holds the whole name.
    EXPECT_EQ(history->toolTip(), history->itemText(history->findData(5)));
    EXPECT_FALSE(history->toolTip().isEmpty());
    // Eleven people: the oldest goes.
    for (int i = 0; i < 4; ++i) {
        auto *extra = dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->AddChild());
        ASSERT_NE(extra, nullptr);
        pane->ShowIndividual(extra);
    }
    EXPECT_EQ(history->count(), CCloseRelsDlg::kHistorySize);
    pane->ShowIndividual(nullptr);
    EXPECT_EQ(pane->Current(), nullptr);
    EXPECT_TRUE(history->toolTip().isEmpty());
    EXPECT_FALSE(pane->List()->isEnabled());
    EXPECT_TRUE(pane->RowTexts().isEmpty());
}

// Catches the owner's sink not told of the list's events, or the pane not
// noting that it was used last.
TEST_F(CloseRelsTest, ListEventsGoToTheOwnersSink)
{
    pane->ShowIndividual(Rel(1));
    sink.selections.clear();
    pane->SetUsedLast(false);
    CTreeBoxItem *row = pane->List()->FindRecordRow(Rel(4));
    ASSERT_NE(row, nullptr);
    pane->List()->SelectRow(row, false, true, true);
    ASSERT_FALSE(sink.selections.isEmpty());
    EXPECT_EQ(sink.selections.last(), pane->List());
    pane->OnSetFocus(pane->List());
    EXPECT_EQ(sink.focus, 1);
    EXPECT_TRUE(pane->UsedLast());
}

// Catches a pane that keeps showing a person after his record was deleted.
TEST_F(CloseRelsTest, DeletedCurrentPersonEmptiesThePane)
{
    pane->ShowIndividual(Rel(2));
    pane->ShowIndividual(Rel(7));
    CUndoLog::Reset();
    {
        CUndoStep step(489);
        CDataNode::GetRecordRoot(0)->DeleteChild(Rel(7));
    }
    CDataNode::BroadcastAndCommit();
    pane->OnUpdate();
    EXPECT_EQ(pane->Current(), nullptr);
    EXPECT_EQ(pane->History()->count(), 0);
    EXPECT_TRUE(pane->RowTexts().isEmpty());
}

} // namespace
