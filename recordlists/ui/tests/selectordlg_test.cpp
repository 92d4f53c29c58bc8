// The multi-record selector over the small family (I1-I5; F1 the Smiths):
// ">" and ">>" never add a record twice, families come from the chosen
// individuals' spouse families (with the message when there are none), a
// query adds in its own order and removes, Up/Down leave "Custom Order"
// checked, and OK enforces the purposes' counts and a caller's limit.

#include "recordlists/ui/selectordlg.h"
#include "recordlists/ui/tests/recwndfixture.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "query/qkquery.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"

#include "testing/scopedruns.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QRadioButton>
#include <QTabWidget>

namespace {

using RecordsTest::FamilyWindowTest;

class SelectorTest : public FamilyWindowTest
{
protected:
    static CDataNode *Record(int kind, int n)
    {
        CDataNode *r = CDataNode::GetRecordRoot(kind)->GetFirstChild();
        while (r && --n > 0)
            r = r->GetNextSibling();
        return r;
    }
    static void SelectSourceRows(CTagGrid *grid, std::initializer_list<const CDataNode *> records)
    {
        grid->Box()->DeselectAll(nullptr, true, false);
        for (const CDataNode *record : records) {
            CTreeBoxItem *row = grid->FindRecordRow(record);
            ASSERT_NE(row, nullptr);
            grid->Box()->SetItemSelected(row, true, false);
        }
    }
};

} // namespace

TEST_F(SelectorTest, RecordsAreNeverAddedTwice)
{
    // Once in one walk, once with the rows and the records' ids read in runs
    // of two on several threads.
    LindorelTest::ScopedRuns runs;
    for (const RecordChunks::Tuning &tuning : {runs.Saved(), LindorelTest::ScopedRuns::kSplitSmall}) {
        SCOPED_TRACE(tuning.minItems);
        RecordChunks::Settings() = tuning;
        CSelectorDlg dialog(0);
        ASSERT_TRUE(dialog.Prepare());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Records"));
        SelectSourceRows(dialog.AvailableGrid(), {Record(0, 1), Record(0, 3)});
        EXPECT_EQ(dialog.AddSelected(false), 2);
        EXPECT_EQ(dialog.AddSelected(false), 0);
        EXPECT_EQ(dialog.AddAll(), 3);
        EXPECT_EQ(dialog.AddAll(), 0);
        // Each row opens as the source list's row of its record does.
        for (CTreeBoxItem *row = dialog.SelectionGrid()->Box()->HeadItem(); row; row = row->nextSibling) {
            CDataNode *record = dialog.SelectionGrid()->RowObject(row);
            const CTreeBoxItem *source = dialog.AvailableGrid()->FindRecordRow(record);
            ASSERT_NE(source, nullptr);
            EXPECT_EQ(row->expandState, source->expandState);
            EXPECT_EQ(row->expandState, 2);   // every fixture individual has a name
        }
        EXPECT_EQ(dialog.AddRecords({Record(0, 2), Record(0, 2), Record(1, 1)}), 0);
        const std::vector<CDataNode *> rows = dialog.Rows();
        ASSERT_EQ(rows.size(), 5u);
        std::set<CDataNode *> distinct(rows.begin(), rows.end());
        EXPECT_EQ(distinct.size(), 5u);
        // Removing and adding back.
        dialog.RemoveAll();
        EXPECT_EQ(dialog.RowCount(), 0);
        EXPECT_EQ(dialog.AddRecords({Record(0, 4), Record(0, 4)}), 1);
        {
            CUtMessageScript messages({kIdOk});
            dialog.SelectionGrid()->Box()->DeselectAll(nullptr, true, false);
            EXPECT_FALSE(dialog.RemoveSelected());
            EXPECT_EQ(messages.Texts().value(0), QStringLiteral("Nothing selected"));
        }
    }
}

TEST_F(SelectorTest, FamiliesComeFromTheIndividualsSpouseFamilies)
{
    CSelectorDlg dialog(1);
    ASSERT_TRUE(dialog.Prepare());
    ASSERT_NE(dialog.IndividualsGrid(), nullptr);
    ASSERT_EQ(dialog.Tabs()->count(), 3);   // individuals, families, named lists
    dialog.SelectPage(0);
    // John and Mary share one family: it is added once.
    SelectSourceRows(dialog.IndividualsGrid(), {Record(0, 1), Record(0, 2)});
    EXPECT_EQ(dialog.AddSelected(true), 1);
    ASSERT_EQ(dialog.Rows().size(), 1u);
    EXPECT_EQ(dialog.Rows()[0], Record(1, 1));
    // Pierre has no spouse family.
    SelectSourceRows(dialog.IndividualsGrid(), {Record(0, 5)});
    CUtMessageScript messages({kIdOk});
    EXPECT_EQ(dialog.AddSelected(true), 0);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0], QStringLiteral("The individual(s) in the selection have no spouse families"));
    // Nothing chosen on the page.
    dialog.IndividualsGrid()->Box()->DeselectAll(nullptr, true, false);
    EXPECT_EQ(dialog.AddSelected(true), 0);
    EXPECT_EQ(messages.Texts().value(1), QStringLiteral("Nothing selected"));
}

TEST_F(SelectorTest, AQueryAddsInItsOrderAndRemoves)
{
    CSelectorDlg dialog(0);
    ASSERT_TRUE(dialog.Prepare());
    dialog.AddRecords({Record(0, 1)});
    // Every individual born before 1860: John, Mary and Pierre.
    CQkQuery query;
    query.recordType = Record(0, 1)->GetFieldType();
    auto *born = new CQkFilterGen;
    born->SetConditionText(QStringLiteral("INDI.BIRT.DATE"));
    born->op = 5;
    DTDate date;
    ASSERT_TRUE(date.ParseText(u"1860"));
    born->value.SetDate(date);
    query.AddFilter(born);
    ASSERT_TRUE(dialog.ApplyQuery(query, false));
    EXPECT_TRUE(dialog.CustomOrderButton()->isChecked());
    EXPECT_EQ(dialog.RowCount(), 3);
    ASSERT_TRUE(dialog.ApplyQuery(query, true));
    EXPECT_EQ(dialog.RowCount(), 0);
}

// In the default order, records added to a selection that holds some
// already go into their places by name, the rows there before equal new
// ones and the new ones in the order they came; the new rows are the ones
// selected.
TEST_F(SelectorTest, AddedRecordsGoIntoTheDefaultOrderAndAreSelected)
{
    CSelectorDlg dialog(0);
    ASSERT_TRUE(dialog.Prepare());
    const int count = CDataNode::GetRecordCount(0);
    ASSERT_GE(count, 4);
    // Every other individual first, then the rest from the last one back.
    std::vector<CDataNode *> first, second;
    for (int i = 1; i <= count; ++i)
        (i % 2 ? first : second).push_back(Record(0, i));
    std::reverse(second.begin(), second.end());
    dialog.AddRecords(first);
    dialog.AddRecords(second);
    EXPECT_TRUE(dialog.DefaultOrderButton()->isChecked());
    // Each new one after every row that does not sort after it.
    std::vector<CDataNode *> expected = first;
    std::stable_sort(expected.begin(), expected.end(),
                     [](CDataNode *a, CDataNode *b) { return a->CompareText(b) < 0; });
    for (CDataNode *x : second) {
        auto at = expected.begin();
        for (auto it = expected.begin(); it != expected.end() && (*it)->CompareText(x) <= 0; ++it)
            at = it + 1;
        expected.insert(at, x);
    }
    EXPECT_EQ(dialog.Rows(), expected);
    std::vector<CDataNode *> selected;
    CTreeBoxItem *row = nullptr;
    while (CDataNode *object = dialog.SelectionGrid()->GetNextSelectedObject(&row))
        selected.push_back(object);
    std::sort(selected.begin(), selected.end());
    std::vector<CDataNode *> added = second;
    std::sort(added.begin(), added.end());
    EXPECT_EQ(selected, added);
}

TEST_F(SelectorTest, UpAndDownMakeACustomOrder)
{
    CSelectorDlg dialog(0);
    ASSERT_TRUE(dialog.Prepare());
    dialog.AddRecords({Record(0, 1), Record(0, 2), Record(0, 3)});
    EXPECT_TRUE(dialog.DefaultOrderButton()->isChecked());
    const std::vector<CDataNode *> before = dialog.Rows();
    CTreeBoxItem *last = dialog.SelectionGrid()->Box()->GetItemAtRow(2);
    dialog.SelectionGrid()->Box()->SelectItem(last, true, true);
    dialog.SelectionGrid()->Box()->SetCaretItem(last, true);
    dialog.MoveSelection(true);
    EXPECT_TRUE(dialog.CustomOrderButton()->isChecked());
    const std::vector<CDataNode *> after = dialog.Rows();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1], before[2]);
    EXPECT_EQ(after[2], before[1]);
    dialog.SetDefaultOrder();
    EXPECT_EQ(dialog.Rows(), before);
}

TEST_F(SelectorTest, OkEnforcesThePurposeAndTheCallersLimit)
{
    const struct {
        int purpose, max, min, rows;
        const char *message;   // null: accepted
    } cases[] = {
        {CSelectorDlg::kGeneral, -1, -1, 0, "No selection.  Please select one or more records by adding them to the list on the right."},
        {CSelectorDlg::kGeneral, 1, -1, 2, "No more than 1 item may be selected."},
        {CSelectorDlg::kGeneral, 2, 2, 3, "Exactly 2 items must be selected."},
        {CSelectorDlg::kGeneral, 2, 2, 2, nullptr},
        {CSelectorDlg::kGeneral, 3, -1, 3, nullptr},
        {CSelectorDlg::kMerge, -1, -1, 1, "You must select two, and only two, records for merging."},
        {CSelectorDlg::kTwoIndividuals, -1, -1, 3, "You must select two, and only two, Individual records."},
        {CSelectorDlg::kTwoIndividuals, -1, -1, 2, nullptr},
    };
    for (const auto &c : cases) {
        CSelectorDlg dialog(0, nullptr, c.purpose);
        ASSERT_TRUE(dialog.Prepare());
        dialog.maxCount = c.max;
        dialog.minCount = c.min;
        std::vector<CDataNode *> records;
        for (int i = 1; i <= c.rows; ++i)
            records.push_back(Record(0, i));
        dialog.AddRecords(records);
        CUtMessageScript messages({kIdOk});
        dialog.accept();
        if (c.message) {
            ASSERT_EQ(messages.Count(), 1) << c.message;
            EXPECT_EQ(messages.Texts()[0].toStdString(), std::string(c.message));
            EXPECT_NE(dialog.result(), int(QDialog::Accepted)) << c.message;
        } else {
            EXPECT_EQ(messages.Count(), 0) << c.purpose << " " << c.rows;
            EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        }
    }
}

// The merge purpose's check: a refusal is prefixed and keeps the dialog
// open; a family pair that merges partners too asks first, and Cancel keeps
// the dialog open.
TEST_F(SelectorTest, MergeCheckRefusesOrAsksAboutTheFamiliesPartners)
{
    const struct {
        const char *why;
        bool husbands, wives;
        int answer;   // to the question
        const char *message;
        bool accepted;
    } cases[] = {
        {"Parents cannot be matched with their own children.", false, false, kIdOk,
         "The selected records cannot be matched.  Parents cannot be matched with their own children.", false},
        {"", false, false, kIdOk, nullptr, true},
        {"", true, false, kIdCancel, "respective husbands to be merged too.", false},
        {"", false, true, kIdOk, "respective wives to be merged too.", true},
        {"", true, true, kIdOk, "respective husbands and the respective wives to be merged too.", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message ? c.message : "accepted");
        CSelectorDlg dialog(0, nullptr, CSelectorDlg::kMerge);
        ASSERT_TRUE(dialog.Prepare());
        dialog.mergeCheck = [&c](CRecordNode *, CRecordNode *, bool *husbands, bool *wives) {
            *husbands = c.husbands;
            *wives = c.wives;
            return QString::fromUtf8(c.why);
        };
        dialog.AddRecords({Record(0, 1), Record(0, 2)});
        CUtMessageScript messages({c.answer});
        dialog.accept();
        if (c.message) {
            ASSERT_EQ(messages.Count(), 1);
            EXPECT_TRUE(messages.Texts()[0].contains(QString::fromUtf8(c.message))) << messages.Texts()[0].toStdString();
            if (c.husbands || c.wives)
                EXPECT_TRUE(messages.Texts()[0].startsWith(
                    QStringLiteral("A family can only be merged if the spouses, where known, are either already the "
                                   "same or are themselves merged.  Merging this pair of family records will force the ")));
        } else {
            EXPECT_EQ(messages.Count(), 0);
        }
        EXPECT_EQ(dialog.result() == int(QDialog::Accepted), c.accepted);
    }
}
