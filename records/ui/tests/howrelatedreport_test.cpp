// How Related's "View Report...": with several direct relationships the user
// chooses one of them or all of them (dismissing the choice cancels), and the
// report is asked for that relationship; with one the report comes at once.
#include "records/ui/howrelateddlg.h"

#include "core/startup.h"
#include "model/records/indrec.h"
#include "model/relations/relcache.h"
#include "model/relations/relpathlist.h"
#include "model/tree/recordids.h"
#include "model/tree/undolog.h"
#include "recordlists/tests/records_fixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Tom and Sam are children of two families (their birth parents' and a
// second family that took both in): two sibling relationships.
const char kHrTwoWays[] = "0 HEAD\n1 CHAR UTF-8\n"
                        "0 @I3@ INDI\n1 NAME Tom /Ashworth/\n1 SEX M\n1 FAMC @F1@\n1 FAMC @F2@\n"
                        "0 @I4@ INDI\n1 NAME Sam /Ashworth/\n1 SEX M\n1 FAMC @F1@\n1 FAMC @F2@\n"
                        "0 @F1@ FAM\n1 CHIL @I3@\n1 CHIL @I4@\n"
                        "0 @F2@ FAM\n1 CHIL @I3@\n1 CHIL @I4@\n"
                        "0 TRLR\n";
// Only the birth family: one relationship.
const char kHrOneWay[] = "0 HEAD\n1 CHAR UTF-8\n"
                       "0 @I3@ INDI\n1 NAME Tom /Ashworth/\n1 SEX M\n1 FAMC @F1@\n"
                       "0 @I4@ INDI\n1 NAME Sam /Ashworth/\n1 SEX M\n1 FAMC @F1@\n"
                       "0 @F1@ FAM\n1 CHIL @I3@\n1 CHIL @I4@\n"
                       "0 TRLR\n";

CIndRec *HrPerson(int id)
{
    return dynamic_cast<CIndRec *>(FindRecordById(0, id));
}

struct HrOpened
{
    CIndRec *first = nullptr;
    CIndRec *second = nullptr;
    int route = -99;
    int times = 0;
};

class HowRelatedReportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RecordsTest::StartRecordsModel()); }
    static void TearDownTestSuite() { RecordsTest::StopRecordsModel(); }
    void Load(const char *file)
    {
        ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(file)));
        CUndoLog::Reset();
        ClearRelCaches(true, false);
    }
    void Wire(CHowRelatedDlg &dialog)
    {
        dialog.SetReportOpener([this](CIndRec *first, CIndRec *second, bool, int route) {
            opened.first = first;
            opened.second = second;
            opened.route = route;
            ++opened.times;
        });
    }
    HrOpened opened;
};

TEST_F(HowRelatedReportTest, SeveralRelationshipsAskWhichOneOrAll)
{
    Load(kHrTwoWays);
    CHowRelatedDlg dialog;
    Wire(dialog);
    dialog.SetPersons(HrPerson(3), HrPerson(4));
    ASSERT_TRUE(dialog.Paths());
    const int count = dialog.Paths()->GetCount(false);
    ASSERT_GE(count, 2) << dialog.DetailsText().toStdString();

    // Each answer of the choice: the n-th relationship, all of them, or cancel.
    const struct { int answer; bool reported; int route; } cases[] = {
        {1, true, 1}, {0, true, 0}, {-1, true, -1}, {-2, false, 0}, {count, false, 0}};
    for (const auto &c : cases) {
        opened = HrOpened();
        int offered = 0;
        dialog.reportChooser = [&](int n) {
            offered = n;
            return c.answer;
        };
        EXPECT_EQ(dialog.ViewReport(), c.reported) << c.answer;
        EXPECT_EQ(offered, count);
        EXPECT_EQ(opened.times, c.reported ? 1 : 0) << c.answer;
        if (c.reported) {
            EXPECT_EQ(opened.route, c.route);
            EXPECT_EQ(opened.first, HrPerson(3));
            EXPECT_EQ(opened.second, HrPerson(4));
        }
    }
}

TEST_F(HowRelatedReportTest, OneRelationshipReportsAtOnceThroughTheButton)
{
    Load(kHrOneWay);
    CHowRelatedDlg dialog;
    Wire(dialog);
    dialog.SetPersons(HrPerson(4), HrPerson(3));
    bool asked = false;
    dialog.reportChooser = [&](int) {
        asked = true;
        return 0;
    };
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("1717"));
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_FALSE(asked);
    EXPECT_EQ(opened.times, 1);
    EXPECT_EQ(opened.route, -1);
    EXPECT_EQ(opened.first, HrPerson(4));

    // The same person twice: nothing to report.
    opened = HrOpened();
    dialog.SetPersons(HrPerson(3), HrPerson(3));
    EXPECT_FALSE(dialog.ViewReport());
    EXPECT_EQ(opened.times, 0);
}

} // namespace
