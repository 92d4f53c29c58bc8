// The record tools on a small hand-made file: Find, Find and Replace (plain,
// whole word, match case, names, rich text, confirmations and undo),
// Re-order Out-of-Sequence Data and the Record Identifiers tasks, driven by
// control id with scripted answers.

#include "records/ui/finddlg.h"
#include "records/ui/howrelateddlg.h"
#include "model/relations/relpathlist.h"
#include "records/ui/recidsdlg.h"
#include "records/ui/recordtoolsui.h"
#include "records/ui/reorderdlg.h"
#include "records/ui/searchreplacedlg.h"
#include "records/ui/textsearch.h"
#include "records/ui/validatedlg.h"

#include "core/startup.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/ordercheck.h"
#include "model/schema/typenode.h"
#include "model/relations/relcache.h"
#include "model/tree/recordids.h"
#include "model/tree/undolog.h"
#include "model/values/namenode.h"
#include "model/values/textnode.h"
#include "query/qkresultset.h"
#include "recordlists/tests/records_fixture.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/modalscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

using Answer = CTextReplaceRun::Answer;

const char kFile[] = "0 HEAD\n1 CHAR UTF-8\n"
                     "0 @I1@ INDI\n1 NAME Ann /Ashworth/\n1 SEX F\n1 OCCU Weaver of Annan\n"
                     "1 NOTE The <b>Ash</b>worth farm\n2 _FMT 1\n"
                     "0 @I2@ INDI\n1 NAME Joanne /Smith/\n1 SEX F\n1 DEAT\n2 DATE 1950\n1 BIRT\n2 DATE 1880\n"
                     "1 NOTE Anna met ann at SMITH's\n"
                     "0 @I3@ INDI\n1 NAME Tom /Ashworth/\n1 SEX M\n1 BIRT\n2 DATE 1 MAR 1885\n1 FAMC @F1@\n"
                     "0 @I4@ INDI\n1 NAME Sam /Ashworth/\n1 SEX M\n1 BIRT\n2 DATE 1 MAR 1882\n1 FAMC @F1@\n"
                     "0 @F1@ FAM\n1 CHIL @I3@\n1 CHIL @I4@\n"
                     "0 TRLR\n";

// What the tools hand to the application.
class RecordingHost : public CRecordToolsHost
{
public:
    std::unique_ptr<CQkResultSet> lastSet;
    QStringList listsShown;
    void OpenResultSet(CQkResultSet *resultSet) override { lastSet.reset(resultSet); }
    void ShowNamedList(const QString &name) override { listsShown.append(name); }
    void CommitAllEdits() override {}
    void ListenToBroadcasts(QObject *, std::function<void(BroadcastHint)>) override {}
    bool IsProjectOpen() const override { return false; }
    void RunValidation(int flags) override { validations.append(flags); }
    QList<int> validations;
};

CIndRec *Person(int id)
{
    return dynamic_cast<CIndRec *>(FindRecordById(0, id));
}

QString NoteOf(int id)
{
    auto *note = dynamic_cast<CEditMultiNode *>(Person(id)->FindChild(3085));
    return note ? note->GetValue() : QString();
}

QString NameOf(int id)
{
    return TextSearch::ValueText(Person(id)->FindChild(3078));
}

class RecordToolsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RecordsTest::StartRecordsModel()); }
    static void TearDownTestSuite() { RecordsTest::StopRecordsModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(kFile)));
        CUndoLog::SetMaxLevels(50);
        CUndoLog::Reset();
        ClearRelCaches(true, false);
        SetRecordToolsHost(&host);
    }
    void TearDown() override
    {
        SetRecordToolsHost(nullptr);
        CQkSearchReplaceConfirmDlg::SetScript({});
        CReorderProgressDlg::SetScript({});
        TestModal().OnDialog({});
        CWorkWithRecIdsDlg::SetRenumberFaultForTesting(false);
    }

    // Runs Find and Replace with the given options, answering every match.
    int Replace(const QString &search, const QString &with, bool matchCase, bool wholeWord,
                std::function<Answer(CQkSearchReplaceConfirmDlg &)> answer = {})
    {
        CQkSearchReplaceDlg options;
        options.options.searchText = search;
        options.options.matchCase = matchCase;
        options.options.wholeWord = wholeWord;
        options.replaceText = with;
        options.confirm = bool(answer);
        if (answer)
            CQkSearchReplaceConfirmDlg::SetScript(answer);
        CQkSearchReplaceConfirmDlg run(nullptr, options);
        EXPECT_EQ(run.DoModal(), 1);
        return run.Replacements();
    }

    RecordingHost host;
};

// Whole words and case: the match rule both tools share.
TEST(TextSearchMatch, WholeWordAndCaseTable)
{
    const struct
    {
        const char *text, *pattern;
        bool matchCase, wholeWord;
        int expected;
    } cases[] = {
        {"Ann Anna Joanne", "ann", false, true, 0},
        {"Anna Ann", "ann", false, true, 5},
        {"Joanne Anna", "ann", false, true, -1},
        {"Joanne", "ann", false, false, 2},
        {"Smith smith SMITH", "SMITH", true, false, 12},
        {"Smith smith", "smith", true, false, 6},
        {"Smith", "smith", false, false, 0},
        {"x-Ann-y", "ann", false, true, 2},
        {"Ann2", "ann", false, true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TextSearch::Options options;
        options.searchText = QString::fromLatin1(c.pattern);
        options.matchCase = c.matchCase;
        options.wholeWord = c.wholeWord;
        EXPECT_EQ(TextSearch::FindMatch(QString::fromLatin1(c.text), options.MatchingText(), 0, c.matchCase,
                                        c.wholeWord),
                  c.expected);
    }
}

TEST(TextSearchMatch, ReplaceSummaryWording)
{
    EXPECT_EQ(ReplaceSummaryText(0, 0), QStringLiteral("0 replacements have been made"));
    EXPECT_EQ(ReplaceSummaryText(1, 1), QStringLiteral("1 replacement has been made.  Do you wish to view the "
                                                       "replacement in the Results Window?"));
    EXPECT_EQ(ReplaceSummaryText(3, 2), QStringLiteral("3 replacements have been made in 2 fields.  Do you wish to "
                                                       "view the replacements in the Results Window?"));
}

// Find lists one row per field, in tree order, and hands them on as a Result Set.
TEST_F(RecordToolsTest, Find_ListsFieldsAndHandsThemToTheQueryWindow)
{
    CQkFindDlg dialog;
    dialog.show();
    auto *findNow = dialog.findChild<QPushButton *>(QStringLiteral("1"));
    auto *display = dialog.findChild<QPushButton *>(QStringLiteral("4"));
    EXPECT_FALSE(findNow->isEnabled());   // no search text yet
    dialog.findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ashworth"));
    ASSERT_TRUE(findNow->isEnabled());
    QTest::mouseClick(findNow, Qt::LeftButton);
    // Three names; the note's markup splits the word, its plain text does not.
    EXPECT_EQ(dialog.MatchCount(), 3);
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("Matches: 3"));
    EXPECT_TRUE(display->isEnabled());
    for (CDataNode *field : dialog.ResultFields())
        EXPECT_EQ(field->GetTypeId(), 3078);

    QTest::mouseClick(display, Qt::LeftButton);
    ASSERT_TRUE(host.lastSet);
    EXPECT_EQ(host.lastSet->title, QStringLiteral("Search Results"));
    ASSERT_EQ(host.lastSet->ColumnCount(), 5);
    EXPECT_EQ(host.lastSet->GetColumn(0)->ValueCount(), 3);
    EXPECT_EQ(host.lastSet->GetColumn(4)->GetCellText(0), QStringLiteral("1"));
}

TEST_F(RecordToolsTest, Find_BoxesWholeWordAndRefusals)
{
    CUtMessageScript messages;
    CQkFindDlg dialog;
    dialog.show();
    auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("2786"));
    search->setText(QStringLiteral("  ann "));
    dialog.findChild<QCheckBox *>(QStringLiteral("2561"))->setChecked(true);
    dialog.FindNow();
    // Ann (name) and "ann" in Joanne's note; not Anna, Joanne or Annan.
    EXPECT_EQ(dialog.MatchCount(), 2);
    EXPECT_EQ(search->text(), QStringLiteral("ann"));

    // Only Notes: the name goes.
    for (const char *id : {"1733", "1734", "1776", "1743", "2795"})
        dialog.findChild<QCheckBox *>(QString::fromLatin1(id))->setChecked(false);
    dialog.FindNow();
    EXPECT_EQ(dialog.MatchCount(), 1);

    // No box at all: refused with the message, the list stays.
    dialog.findChild<QCheckBox *>(QStringLiteral("1738"))->setChecked(false);
    dialog.FindNow();
    EXPECT_EQ(messages.Texts().value(0), QStringLiteral("Please choose one or more field types to look in."));
    EXPECT_EQ(dialog.MatchCount(), 1);
}

// The two buttons under the list keep their own width before the first
// search (no count beside them) and after it.
TEST_F(RecordToolsTest, Find_BottomButtonsKeepTheirWidth)
{
    CUtMessageScript messages;
    CQkFindDlg dialog;
    dialog.resize(900, 500);
    dialog.show();
    QCoreApplication::processEvents();
    for (int pass = 0; pass < 2; ++pass) {
        for (const char *id : {"4", "5"}) {
            auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(id));
            ASSERT_TRUE(button);
            EXPECT_LE(button->width(), button->sizeHint().width() + 2) << pass << ' ' << id;
        }
        dialog.findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("ann"));
        dialog.FindNow();
        QCoreApplication::processEvents();
    }
}

// A deleted record's rows go at the next change broadcast.
TEST_F(RecordToolsTest, Find_RowsOfDeletedRecordsGoOnTheBroadcast)
{
    CQkFindDlg dialog;
    dialog.findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ashworth"));
    dialog.FindNow();
    ASSERT_EQ(dialog.MatchCount(), 3);
    {
        CUndoStep step(489);
        CDataNode::GetRecordRoot(0)->DeleteChild(Person(3));
    }
    dialog.OnHint(BroadcastHint::DataChanged);   // as the commit's broadcast does while the node is still listed
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(dialog.MatchCount(), 2);
}

// A row follows an edit of its field (and of its record's name) on the
// commit's broadcast; rows of untouched records keep their texts.
TEST_F(RecordToolsTest, Find_RowsAreWordedAgainAfterAnEditOfTheirField)
{
    CQkFindDlg dialog;
    dialog.findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ashworth"));
    dialog.FindNow();
    auto *list = dialog.findChild<QTreeWidget *>();
    ASSERT_NE(list, nullptr);
    CDataNode *tomsName = Person(3)->FindChild(3078);
    const int row = int(dialog.ResultFields().indexOf(tomsName));
    ASSERT_GE(row, 0);
    const QString before = list->topLevelItem(row)->text(0);
    ASSERT_TRUE(before.contains(QStringLiteral("Tom"))) << before.toStdString();
    QStringList others;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (i != row)
            others << list->topLevelItem(i)->text(0) + list->topLevelItem(i)->text(2);
    {
        CUndoStep step(489);
        ASSERT_TRUE(static_cast<CNameNode *>(tomsName)->SetText(QStringLiteral("Thomas /Ashworth/")));
    }
    dialog.OnHint(BroadcastHint::DataChanged);   // as the commit's broadcast does
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(list->topLevelItem(row)->text(0).contains(QStringLiteral("Thomas")));
    EXPECT_TRUE(list->topLevelItem(row)->text(2).contains(QStringLiteral("Thomas")));
    QStringList othersAfter;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (i != row)
            othersAfter << list->topLevelItem(i)->text(0) + list->topLevelItem(i)->text(2);
    EXPECT_EQ(othersAfter, others);
}

// Replace All without confirmations: every match, one undo step that takes
// back the whole run.
TEST_F(RecordToolsTest, Replace_AllIsOneUndoStep)
{
    const QByteArray before = RecordsTest::WriteRecordsGedcom();
    EXPECT_EQ(Replace(QStringLiteral("smith"), QStringLiteral("Smythe"), false, false), 2);
    EXPECT_EQ(NameOf(2), QStringLiteral("Joanne /Smythe/"));
    EXPECT_EQ(NoteOf(2), QStringLiteral("Anna met ann at Smythe's"));
    QString undo;
    ASSERT_TRUE(CUndoLog::GetUndoText(&undo));
    EXPECT_EQ(undo, QStringLiteral("Find and Replace"));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(RecordsTest::WriteRecordsGedcom(), before);
}

TEST_F(RecordToolsTest, Replace_MatchCaseAndWholeWordTable)
{
    const struct
    {
        const char *search, *with;
        bool matchCase, wholeWord;
        int count;
        const char *note2;
    } cases[] = {
        {"ann", "Jo", false, true, 2, "Anna met Jo at SMITH's"},
        {"ann", "Jo", true, true, 1, "Anna met Jo at SMITH's"},
        {"Ann", "X", true, false, 3, "Xa met ann at SMITH's"},
        {"SMITH", "smith", true, false, 1, "Anna met ann at smith's"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search);
        ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(kFile)));
        CUndoLog::Reset();
        EXPECT_EQ(Replace(QString::fromLatin1(c.search), QString::fromLatin1(c.with), c.matchCase, c.wholeWord),
                  c.count);
        EXPECT_EQ(NoteOf(2), QString::fromLatin1(c.note2));
    }
}

// The confirmations: Skip keeps a match, Replace All stops asking, Cancel
// keeps what was replaced before it; a replacement containing the search
// text does not loop.
TEST_F(RecordToolsTest, Replace_ConfirmationsSkipReplaceAllAndCancel)
{
    QStringList shown;
    int asked = 0;
    const int count = Replace(QStringLiteral("Ashworth"), QStringLiteral("Ashworth-Ashworth"), false, false,
                              [&](CQkSearchReplaceConfirmDlg &dlg) {
                                  shown.append(dlg.SelectedText());
                                  EXPECT_TRUE(dlg.MatchLabel().startsWith(QStringLiteral("Match Found (")));
                                  return ++asked == 1 ? Answer::Skip : Answer::ReplaceAll;
                              });
    EXPECT_EQ(asked, 2);   // the skipped match, then Replace All
    EXPECT_EQ(count, 3);   // the rich note, Tom and Sam
    EXPECT_EQ(shown.value(0), QStringLiteral("Ashworth"));
    EXPECT_EQ(NameOf(1), QStringLiteral("Ann /Ashworth/"));
    EXPECT_EQ(NameOf(3), QStringLiteral("Tom /Ashworth-Ashworth/"));

    ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(kFile)));
    CUndoLog::Reset();
    asked = 0;
    EXPECT_EQ(Replace(QStringLiteral("Ashworth"), QStringLiteral("Ash"), false, false,
                      [&](CQkSearchReplaceConfirmDlg &) { return ++asked == 1 ? Answer::Replace : Answer::Cancel; }),
              1);
    EXPECT_EQ(NameOf(1), QStringLiteral("Ann /Ash/"));
    EXPECT_EQ(NameOf(3), QStringLiteral("Tom /Ashworth/"));
}

// Rich text: a word that spans a bold tag keeps the tag after the new text.
TEST_F(RecordToolsTest, Replace_RichTextKeepsFormattingTags)
{
    EXPECT_EQ(Replace(QStringLiteral("Ashworth"), QStringLiteral("Aspin<all>"), false, false), 4);
    EXPECT_EQ(NoteOf(1), QStringLiteral("The <b>Aspin\\<all\\></b> farm"));
}

// The options dialog: refusals keep it open and change nothing.
TEST_F(RecordToolsTest, ReplaceOptions_RefusalsKeepTheDialogOpen)
{
    CUtMessageScript messages({kIdCancel});
    CQkSearchReplaceDlg dialog;
    dialog.show();
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("1"));
    EXPECT_FALSE(ok->isEnabled());
    dialog.findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ann"));
    EXPECT_TRUE(ok->isEnabled());
    dialog.accept();   // empty replacement: the question, answered Cancel
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.Texts().value(0), QStringLiteral("Replace text is empty.  Matched text will be removed."));
    dialog.findChild<QLineEdit *>(QStringLiteral("2562"))->setText(QStringLiteral("Jo\r\nan"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.replaceText, QStringLiteral("Joan"));
}

// Re-order: the children and the facts out of order are put right, one undo
// step per record, the updated records listed.
TEST_F(RecordToolsTest, Reorder_WithoutPromptingListsUpdatedRecords)
{
    CUtMessageScript messages({kIdNo});
    CReorderDlg options;
    options.prompt = false;
    options.listName = QStringLiteral("Re-ordered");
    CReorderProgressDlg run(nullptr, options);
    EXPECT_EQ(run.DoModal(), 1);
    EXPECT_EQ(run.IndividualsUpdated(), 1);   // Joanne's death before her birth
    EXPECT_EQ(run.FamiliesUpdated(), 1);      // Tom (1885) before Sam (1882)
    auto *family = dynamic_cast<CFamRec *>(FindRecordById(1, 1));
    EXPECT_TRUE(family->AreChildrenInBirthOrder());
    EXPECT_TRUE(Person(2)->AreFactsInDateOrder());
    CNamedList *list = FindNamedList(QStringLiteral("Re-ordered"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_TRUE(messages.Texts().value(0).startsWith(QStringLiteral("Re-ordering complete.  1 individual records")));
    QString undo;
    ASSERT_TRUE(CUndoLog::GetUndoText(&undo));
    EXPECT_EQ(undo, QStringLiteral("Re-order"));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_FALSE(family->AreChildrenInBirthOrder());
}

// Facts of one date go into time-frame order (the check finds them out of
// order too); an undated fact moves only past undated neighbours of a later
// time frame.
TEST_F(RecordToolsTest, Reorder_EqualDatesGoInTimeFrameOrder)
{
    ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(
        "0 HEAD\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Eve /Lark/\n1 SEX F\n"
        "1 BURI\n2 DATE 3 MAY 1950\n1 DEAT\n2 DATE 3 MAY 1950\n1 CHR\n2 DATE 1900\n1 BIRT\n2 DATE 1900\n"
        "0 @I2@ INDI\n1 NAME Ray /Lark/\n1 SEX M\n"
        "1 OCCU Miller\n1 BURI\n1 BIRT\n2 DATE 1890\n1 RESI\n1 CHR\n"
        "0 @I3@ INDI\n1 NAME Ida /Lark/\n1 SEX F\n1 BIRT\n2 DATE 1900\n1 CHR\n2 DATE 1900\n"
        "0 TRLR\n")));
    const auto facts = [](int id) {
        QStringList tags;
        for (CDataNode *n = Person(id)->GetFirstChild(); n; n = n->GetNextSibling())
            if (OrderCheck::IsOrderedFact(n))
                tags << n->GetFieldType()->Tag();
        return tags;
    };
    EXPECT_FALSE(Person(1)->AreFactsInDateOrder());
    EXPECT_FALSE(Person(2)->AreFactsInDateOrder());
    EXPECT_TRUE(Person(3)->AreFactsInDateOrder());
    CUtMessageScript messages({kIdOk});
    CReorderDlg options;
    options.prompt = false;
    options.spouses = false;
    options.children = false;
    CReorderProgressDlg run(nullptr, options);
    EXPECT_EQ(run.DoModal(), 1);
    EXPECT_EQ(run.IndividualsUpdated(), 2);
    EXPECT_EQ(facts(1), (QStringList{"BIRT", "CHR", "DEAT", "BURI"}));
    // The birth passes the undated occupation and burial; the undated
    // residence passes the burial and stops at the occupation (one time
    // frame); the undated christening passes those three and stops at the
    // dated birth.
    EXPECT_EQ(facts(2), (QStringList{"BIRT", "CHR", "OCCU", "RESI", "BURI"}));
    EXPECT_TRUE(Person(1)->AreFactsInDateOrder());
    EXPECT_TRUE(Person(2)->AreFactsInDateOrder());
    EXPECT_EQ(facts(3), (QStringList{"BIRT", "CHR"}));
}

TEST_F(RecordToolsTest, Reorder_PromptSkipAndUncheckedParts)
{
    CUtMessageScript messages;
    CReorderDlg options;
    options.spouses = false;
    options.facts = false;
    options.lds = false;   // only children: individuals are not walked
    QList<CRecordNode *> shown;
    CReorderProgressDlg::SetScript([&](CReorderProgressDlg &dlg) {
        shown.append(dlg.ShownRecord());
        EXPECT_TRUE(dlg.findChild<QCheckBox *>(QStringLiteral("1638"))->isChecked());
        return CReorderProgressDlg::Answer::Skip;
    });
    CReorderProgressDlg run(nullptr, options);
    run.DoModal();
    EXPECT_EQ(run.CountText(0, 0), QStringLiteral("n/a"));
    EXPECT_EQ(run.CountText(1, 0), QStringLiteral("1"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.value(0), FindRecordById(1, 1));
    EXPECT_EQ(run.FamiliesUpdated(), 0);
    EXPECT_FALSE(dynamic_cast<CFamRec *>(FindRecordById(1, 1))->AreChildrenInBirthOrder());
}

TEST_F(RecordToolsTest, ReorderOptions_Refusals)
{
    CUtMessageScript messages;
    CReorderDlg dialog;
    dialog.show();
    for (const char *id : {"1170", "1638", "1639", "1640"})
        dialog.findChild<QCheckBox *>(QString::fromLatin1(id))->setChecked(false);
    dialog.accept();
    EXPECT_EQ(messages.Texts().value(0), QStringLiteral("You have not selected any field types to check"));
    dialog.findChild<QCheckBox *>(QStringLiteral("1638"))->setChecked(true);
    auto *keep = dialog.findChild<QCheckBox *>(QStringLiteral("1654"));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("1645"));
    EXPECT_FALSE(name->isEnabled());
    keep->setChecked(true);
    EXPECT_TRUE(name->isEnabled());
    name->setText(QStringLiteral("   "));
    dialog.accept();
    EXPECT_TRUE(messages.Texts().value(1).startsWith(QStringLiteral("If you wish a list to be kept")));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// Record ids: renumbering gives 1, 2, 3 ... and empties the undo history.
TEST_F(RecordToolsTest, RecordIds_RenumberAndTheFailedRun)
{
    {
        CUndoStep step(48);
        Person(1)->SetRecordId(5);
        Person(2)->SetRecordId(9);
        Person(3)->SetRecordId(12);
    }
    CDataNode::BroadcastAndCommit();
    CUtMessageScript messages({kIdOk, kIdOk, kIdOk});
    CWorkWithRecIdsDlg dialog;
    ASSERT_TRUE(dialog.Initialise());
    dialog.PerformTask();
    QList<int> ids;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling())
        ids.append(static_cast<CRecordNode *>(n)->GetRecordId());
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(CUndoLog::GetStepCount(), 0);
    EXPECT_EQ(messages.Texts().value(2), QStringLiteral("Record id renumbering has completed successfully."));

    // A failure says so, and the history starts again.
    CWorkWithRecIdsDlg::SetRenumberFaultForTesting(true);
    CUtMessageScript failing({kIdOk, kIdOk, kIdOk});
    dialog.PerformTask();
    EXPECT_TRUE(failing.Texts().value(2).startsWith(QStringLiteral("A problem occurred while renumbering")));
    EXPECT_TRUE(CUndoLog::IsRecordingOn());
}

TEST_F(RecordToolsTest, RecordIds_CustomIdTasksAndKindRule)
{
    CWorkWithRecIdsDlg dialog;
    ASSERT_TRUE(dialog.Initialise());
    auto *kind = dialog.findChild<QComboBox *>(QStringLiteral("1103"));
    auto *copyCustom = dialog.findChild<QRadioButton *>(QStringLiteral("1527"));
    copyCustom->setChecked(true);
    kind->setCurrentIndex(5);   // submitters
    EXPECT_FALSE(copyCustom->isEnabled());
    EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("1524"))->isChecked());
    kind->setCurrentIndex(0);
    copyCustom->setChecked(true);
    {
        CUtMessageScript messages({kIdOk, kIdOk});
        dialog.PerformTask();
        EXPECT_EQ(messages.Texts().value(1), QStringLiteral("Record ids have been copied successfully"));
    }
    EXPECT_EQ(TextSearch::DisplayText(Person(3)->FindChild(3102)), QStringLiteral("3"));

    // Back from Custom Id after changing one: refused on a duplicate.
    Person(4)->FindChild(3102)->SetTextValue(QStringLiteral("3"));
    CDataNode::BroadcastAndCommit();
    dialog.findChild<QRadioButton *>(QStringLiteral("1525"))->setChecked(true);
    CUtMessageScript messages({kIdOk, kIdOk});
    dialog.PerformTask();
    EXPECT_TRUE(messages.Texts().value(1).contains(QStringLiteral("same number")));
    EXPECT_EQ(Person(4)->GetRecordId(), 4);
}

// Validate: the undo history is emptied first; without a project the media
// box is hidden and its correction not asked for.
TEST_F(RecordToolsTest, Validate_OptionsReachTheValidation)
{
    {
        CUndoStep step(48);
        Person(1)->FindChild(3078)->SetTextValue(QStringLiteral("Ann /Ash/"));
    }
    CDataNode::BroadcastAndCommit();
    ASSERT_GT(CUndoLog::GetStepCount(), 0);
    bool mediaShown = true;
    TestModal().OnDialog([&mediaShown](QDialog *dialog) {
        auto *validate = dynamic_cast<CValidateDlg *>(dialog);
        if (!validate || !validate->Initialise())
            return int(QDialog::Rejected);
        mediaShown = !validate->findChild<QCheckBox *>(QStringLiteral("1735"))->isHidden();
        validate->accept();
        return validate->result();
    });
    RunValidateTool(nullptr);
    EXPECT_EQ(CUndoLog::GetStepCount(), 0);
    EXPECT_FALSE(mediaShown);
    EXPECT_EQ(host.validations, (QList<int>{1}));
}

// How Related: siblings are worded, strangers get the engine's "no
// relationship" text, one person twice gives nothing; a deleted person is
// let go at the broadcast.
TEST_F(RecordToolsTest, HowRelated_SiblingsStrangersAndDeletion)
{
    CHowRelatedDlg dialog;
    dialog.SetPersons(Person(3), Person(4));
    EXPECT_EQ(dialog.DetailsText(), QStringLiteral("Tom ASHWORTH is brother of Sam ASHWORTH\n"));
    EXPECT_TRUE(dialog.findChild<QPushButton *>(QStringLiteral("32978"))->isEnabled());

    dialog.Swap();
    EXPECT_EQ(dialog.DetailsText(), QStringLiteral("Sam ASHWORTH is brother of Tom ASHWORTH\n"));
    dialog.findChild<QCheckBox *>(QStringLiteral("2497"))->setChecked(true);   // Show Record Ids
    EXPECT_TRUE(dialog.DetailsText().startsWith(QStringLiteral("Sam ASHWORTH [4]"))) << dialog.DetailsText().toStdString();

    dialog.SetPersons(Person(1), Person(3));
    EXPECT_TRUE(dialog.DetailsText().startsWith(QStringLiteral("No relationship found")))
        << dialog.DetailsText().toStdString();

    dialog.SetPersons(Person(3), Person(3));
    EXPECT_TRUE(dialog.DetailsText().isEmpty());
    EXPECT_FALSE(dialog.findChild<QPushButton *>(QStringLiteral("32978"))->isEnabled());

    // Display Graphically: only with somebody to draw it, and then it hands
    // over the path from the first person to the second.
    QPushButton *graph = dialog.findChild<QPushButton *>(QStringLiteral("1702"));
    dialog.SetPersons(Person(3), Person(4));
    SetHowRelatedPathDisplayer(nullptr);
    dialog.Recompute();
    EXPECT_FALSE(graph->isEnabled());
    std::vector<std::pair<CIndRec *, CIndRec *>> shown;
    SetHowRelatedPathDisplayer([&shown](QWidget *, const CRelPath &path, const CRelPath *second, CIndRec *) {
        EXPECT_EQ(second, nullptr) << "a direct relationship";
        shown.emplace_back(path.GetStep(0)->individual, path.GetStep(path.GetCount() - 1)->individual);
        return true;
    });
    dialog.Recompute();
    ASSERT_TRUE(graph->isEnabled());
    ASSERT_TRUE(dialog.Paths());
    dialog.pathChooser = [](int count) { return count - 1; };
    QTest::mouseClick(graph, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, Person(3));
    EXPECT_EQ(shown[0].second, Person(4));
    dialog.SetPersons(Person(1), Person(3));   // strangers: nothing to draw
    EXPECT_FALSE(graph->isEnabled());

    dialog.SetPersons(Person(3), Person(4));
    {
        CUndoStep step(489);
        CDataNode::GetRecordRoot(0)->DeleteChild(Person(4));
    }
    dialog.OnHint(BroadcastHint::DataChanged);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(dialog.SecondPerson(), nullptr);
    EXPECT_TRUE(dialog.DetailsText().isEmpty());
    EXPECT_EQ(dialog.Paths(), nullptr) << "paths through a deleted person are dropped";
    EXPECT_FALSE(graph->isEnabled());
    SetHowRelatedPathDisplayer(nullptr);
}

// Catches "Display Graphically..." that draws nothing for an indirect
// relationship: it hands over both persons' paths to the person who links
// them, and the plan roots the diagram as the shapes of the paths say.
TEST_F(RecordToolsTest, HowRelated_IndirectRelationshipIsDrawnWithBothPaths)
{
    // Al married Bea; her brother Cy married Di; Di's sister is Eve.
    ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArrayLiteral(
        "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Al /Ash/\n1 SEX M\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Bea /Birch/\n1 SEX F\n1 FAMS @F1@\n1 FAMC @F2@\n"
        "0 @I3@ INDI\n1 NAME Cy /Birch/\n1 SEX M\n1 FAMS @F3@\n1 FAMC @F2@\n"
        "0 @I4@ INDI\n1 NAME Di /Dale/\n1 SEX F\n1 FAMS @F3@\n1 FAMC @F4@\n"
        "0 @I5@ INDI\n1 NAME Eve /Dale/\n1 SEX F\n1 FAMC @F4@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
        "0 @F2@ FAM\n1 CHIL @I2@\n1 CHIL @I3@\n"
        "0 @F3@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n"
        "0 @F4@ FAM\n1 CHIL @I4@\n1 CHIL @I5@\n"
        "0 TRLR\n")));
    ClearRelCaches(true, false);
    struct Shown
    {
        CIndRec *firstStart = nullptr, *secondStart = nullptr, *firstEnd = nullptr, *secondEnd = nullptr;
        CIndRec *linking = nullptr;
        HowRelatedDiagramPlan plan;
    };
    std::vector<Shown> shown;
    SetHowRelatedPathDisplayer([&shown](QWidget *, const CRelPath &path, const CRelPath *second, CIndRec *linking) {
        if (!second)
            return false;
        Shown s;
        s.firstStart = path.GetStep(0)->individual;
        s.firstEnd = path.GetStep(path.GetCount() - 1)->individual;
        s.secondStart = second->GetStep(0)->individual;
        s.secondEnd = second->GetStep(second->GetCount() - 1)->individual;
        s.linking = linking;
        s.plan = PlanIndirectHowRelatedDiagram(path, *second, linking);
        shown.push_back(s);
        return true;
    });
    CHowRelatedDlg dialog;
    dialog.SetPersons(Person(1), Person(5));
    if (!dialog.SecondPaths())
        GTEST_SKIP() << "the engine relates them directly: " << dialog.DetailsText().toStdString();
    QPushButton *graph = dialog.findChild<QPushButton *>(QStringLiteral("1702"));
    ASSERT_TRUE(graph->isEnabled());
    QTest::mouseClick(graph, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].firstStart, Person(1));
    EXPECT_EQ(shown[0].secondStart, Person(5));
    EXPECT_EQ(shown[0].firstEnd, dialog.LinkingPerson());
    EXPECT_EQ(shown[0].secondEnd, dialog.LinkingPerson());
    EXPECT_EQ(shown[0].linking, dialog.LinkingPerson());
    EXPECT_TRUE(shown[0].plan.family || shown[0].plan.person) << "the diagram has a root";
    EXPECT_TRUE(shown[0].plan.kind == 2 || shown[0].plan.kind == 3);
    SetHowRelatedPathDisplayer(nullptr);
}

} // namespace
