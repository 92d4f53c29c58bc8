// Find and Replace lets messages run by time (every 25 ms) rather than after
// every record: the fields it changes must be exactly those a walk without
// any pumping changes, with and without confirmations, and a Cancel pressed
// while the walk runs is heard at its first pump.

#include "records/ui/searchreplacedlg.h"
#include "records/ui/textsearch.h"

#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "recordlists/tests/records_fixture.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace replacepacing {

using Answer = CTextReplaceRun::Answer;

// Enough records for many pumps to fall inside the walk, with the word in
// names, occupations, places, notes (inline and records), in several cases
// and glued to other words.
QByteArray Fixture()
{
    QByteArray f = "0 HEAD\n1 CHAR UTF-8\n";
    const char *surnames[] = {"Smith", "Smithson", "Ashworth", "SMITH", "Blacksmith"};
    const char *jobs[] = {"smith", "Weaver", "Locksmith of Smithfield", "farmer", "smith and smith"};
    for (int i = 1; i <= 1500; ++i) {
        f += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Ann" + QByteArray::number(i % 7) + " /" +
             surnames[i % 5] + "/\n1 SEX " + (i % 2 ? "F" : "M") + "\n1 OCCU " + jobs[i % 5] + "\n";
        if (i % 3 == 0)
            f += "1 BIRT\n2 DATE " + QByteArray::number(1800 + i % 150) + "\n2 PLAC Smith Hill, Kent\n";
        if (i % 4 == 0)
            f += "1 NOTE Met a smith at SMITH's forge; smithy\n";
        if (i % 11 == 0)
            f += "1 NOTE @N" + QByteArray::number(i) + "@\n";
    }
    for (int i = 11; i <= 1500; i += 11)
        f += "0 @N" + QByteArray::number(i) + "@ NOTE The Smith family of Smithfield\n";
    f += "0 TRLR\n";
    return f;
}

// Every field of every record kind the tool walks: record id, field type and
// stored text, in tree order.
QStringList Fields()
{
    QStringList out;
    for (int kind = 0; kind <= TextSearch::LastKindSearched(false); ++kind) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        if (!root)
            continue;
        for (CDataNode *record = root->GetFirstChild(); record; record = record->GetNextSibling()) {
            for (CDataNode *node = record; node;) {
                out.append(QStringLiteral("%1/%2 %3=%4")
                               .arg(kind)
                               .arg(static_cast<CRecordNode *>(record)->GetRecordId())
                               .arg(node->GetTypeId())
                               .arg(TextSearch::ValueText(node)));
                CDataNode *next = node->NextInTree(true);
                node = (next && next != record && next->IsDescendantOf(record)) ? next : nullptr;
            }
        }
    }
    return out;
}

struct Case
{
    const char *search, *with;
    bool matchCase, wholeWord, confirm;
};

const Case kCases[] = {
    {"smith", "Smythe", false, false, false},
    {"smith", "Smythe", false, true, false},
    {"Smith", "Smyth", true, false, false},
    {"SMITH", "x", true, true, false},
    // Confirmations: every third match skipped, the rest replaced one by one.
    {"smith", "Smythe", false, false, true},
};

class ReplacePacingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RecordsTest::StartRecordsModel()); }
    static void TearDownTestSuite() { RecordsTest::StopRecordsModel(); }
    void TearDown() override { CQkSearchReplaceConfirmDlg::SetScript({}); }

    static void Load()
    {
        ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(Fixture()));
        CUndoLog::SetMaxLevels(50);
        CUndoLog::Reset();
    }
    static void SetOptions(CQkSearchReplaceDlg &options, const Case &c)
    {
        options.options.searchText = QString::fromLatin1(c.search);
        options.options.matchCase = c.matchCase;
        options.options.wholeWord = c.wholeWord;
        options.replaceText = QString::fromLatin1(c.with);
        options.confirm = c.confirm;
    }
};

TEST_F(ReplacePacingTest, PacedRunChangesTheSameFieldsAsAnUnpumpedWalk)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.search) + (c.matchCase ? " case" : "") + (c.wholeWord ? " word" : "") +
                     (c.confirm ? " confirm" : ""));
        // The reference: the walk alone, no message pumping at all.
        Load();
        const QStringList before = Fields();
        CQkSearchReplaceDlg options;
        SetOptions(options, c);
        int refAsked = 0;
        int refCount = 0;
        {
            CTextReplaceRun run(options.options, options.replaceText);
            run.SetConfirmations(c.confirm);
            run.SetConfirm([&](CDataNode *, const QString &, int, int) {
                return ++refAsked % 3 == 0 ? Answer::Skip : Answer::Replace;
            });
            CUndoStep step(130);
            EXPECT_TRUE(run.Run());
            CDataNode::BroadcastAndCommit();
            refCount = run.Replacements();
        }
        const QStringList expected = Fields();
        ASSERT_NE(expected, before);

        // The dialog's paced run over the same file.
        Load();
        int asked = 0;
        if (c.confirm)
            CQkSearchReplaceConfirmDlg::SetScript(
                [&](CQkSearchReplaceConfirmDlg &) { return ++asked % 3 == 0 ? Answer::Skip : Answer::Replace; });
        CQkSearchReplaceConfirmDlg dialog(nullptr, options);
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_FALSE(dialog.Run().Cancelled());
        EXPECT_EQ(dialog.Replacements(), refCount);
        EXPECT_EQ(asked, refAsked);
        EXPECT_EQ(Fields(), expected);
        CQkSearchReplaceConfirmDlg::SetScript({});
    }
}

// Cancel pressed before the walk's first pump (a click queued as the run
// begins) stops it after the first record: nothing after it is changed.
TEST_F(ReplacePacingTest, CancelIsHeardAtTheFirstPump)
{
    Load();
    const QStringList before = Fields();
    CQkSearchReplaceDlg options;
    SetOptions(options, kCases[0]);
    CQkSearchReplaceConfirmDlg dialog(nullptr, options);
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("2"));
    ASSERT_NE(cancel, nullptr);
    QTimer::singleShot(0, cancel, [cancel] { cancel->click(); });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_TRUE(dialog.Run().Cancelled());
    EXPECT_EQ(dialog.Run().Visited(), 1);
    // Only the first person's fields changed.
    const QStringList after = Fields();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            EXPECT_TRUE(after[i].startsWith(QStringLiteral("0/1 "))) << qPrintable(after[i]);
}

// While a match waits for Replace or Skip, the bar stands at the record
// shown: every record before it and this one (the people come first, the
// n-th person being record n), never empty because no pump fell due yet.
TEST_F(ReplacePacingTest, ProgressStandsAtTheRecordShownWhileAsking)
{
    Load();
    CQkSearchReplaceDlg options;
    SetOptions(options, kCases[4]);
    int asked = 0;
    QList<QPair<int, int>> shown;   // record id, bar value
    int maximum = -1;
    CQkSearchReplaceConfirmDlg::SetScript([&](CQkSearchReplaceConfirmDlg &dialog) {
        auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("2793"));
        auto *id = dialog.findChild<QLineEdit *>(QStringLiteral("2789"));
        if (!bar || !id)
            return Answer::Cancel;
        maximum = bar->maximum();
        shown.append({id->text().toInt(), bar->value()});
        // Replace some, skip some; enough records to pass many paced pumps.
        return ++asked >= 120 ? Answer::Cancel : asked % 2 ? Answer::Skip : Answer::Replace;
    });
    CQkSearchReplaceConfirmDlg dialog(nullptr, options);
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_TRUE(dialog.Run().Cancelled());
    EXPECT_EQ(maximum, TextSearch::CountRecords(false));
    ASSERT_EQ(shown.size(), 120);
    ASSERT_GT(shown.last().first, 20);
    for (const auto &[id, value] : shown)
        EXPECT_EQ(value, id) << "record " << id;
}

} // namespace replacepacing
