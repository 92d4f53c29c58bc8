// The review window on a real pairing, offscreen: its tabs and row texts,
// both records' fields on the same lines, the buttons with their refusals,
// struck-out discards, Check, Merge... through its questions and dialogs,
// the results table, and Cancel leaving the open file as it was.

#include "merge/mergesession.h"
#include "merge/ui/mergedialogs.h"
#include "merge/ui/mergereviewdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "testing/gedcomtest.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace MergeKinds;

const char *const kCurrent = "0 HEAD\n1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n1 FAMS @F1@\n"
                             "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                             "0 @I3@ INDI\n1 NAME Peter /Brown/\n1 SEX M\n"
                             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                             "0 TRLR\n";

const char *const kIncoming = "0 HEAD\n1 SOUR OTHER\n1 CHAR UTF-8\n"
                              "0 @I7@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n"
                              "1 DEAT\n2 DATE 1970\n1 FAMS @F3@\n"
                              "0 @I8@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F3@\n"
                              "0 @I9@ INDI\n1 NAME Alice /Smith/\n1 SEX F\n1 FAMC @F3@\n"
                              "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n1 CHIL @I9@\n"
                              "0 TRLR\n";

class MergeReviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kCurrent), QStringLiteral("current.ged")), 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
        m_before = Bytes();
        m_session = std::make_unique<CMergeSession>();
        GedcomReadOptions options;
        options.reportFolder = m_reports.path();
        GedcomReadResult result;
        ASSERT_EQ(m_session->ReadBytes(QByteArray(kIncoming), QStringLiteral("relative.ged"), options, &result), 0);
        ASSERT_TRUE(m_session->Match(true, nullptr));
        m_dialog = std::make_unique<CMrgDialog>(*m_session, QString());
    }
    void TearDown() override
    {
        m_dialog.reset();
        m_session.reset();
        FreeDataModel();
    }
    static QByteArray Bytes()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        GedcomStream stream;
        EXPECT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
        GedcomWriteSettings settings;
        settings.now = QDateTime(QDate(2020, 1, 1), QTime(12, 0));
        EXPECT_TRUE(WriteGedcomTree(stream, settings));
        stream.close();
        return buffer.data();
    }
    static CRecordNode *Rec(int kind, int id) { return CDataTree::LookupRecord(kind, id); }
    CRecordNode *Incoming(int kind, int nth) const
    {
        CDataNode *n = m_session->IncomingRoot(kind)->GetFirstChild();
        while (n && nth-- > 0)
            n = n->GetNextSibling();
        return static_cast<CRecordNode *>(n);
    }
    QStringList TabTexts() const
    {
        QStringList out;
        for (int i = 0; i < m_dialog->Tabs()->count(); ++i)
            out << m_dialog->Tabs()->tabText(i);
        return out;
    }
    static QString Row(const QTreeWidgetItem *item)
    {
        return item->text(0) + u'|' + item->text(1) + u'|' + item->text(2) + u'|' + item->text(3);
    }

    QTemporaryDir m_reports;
    QByteArray m_before;
    std::unique_ptr<CMergeSession> m_session;
    std::unique_ptr<CMrgDialog> m_dialog;
};

TEST_F(MergeReviewTest, TabsRowsAndAlignedFields)
{
    EXPECT_EQ(TabTexts(), (QStringList{"Individuals", "Families", "Headers"}));
    QTreeWidget *people = m_dialog->Tree(kIndividual);
    ASSERT_TRUE(people);
    ASSERT_EQ(people->topLevelItemCount(), 4);
    EXPECT_EQ(people->topLevelItem(0)->text(CMrgDialog::kActionColumn), QStringLiteral("* Merge *"));
    EXPECT_TRUE(people->topLevelItem(0)->text(0).contains(QLatin1String("John")));
    EXPECT_TRUE(people->topLevelItem(0)->text(1).contains(QLatin1String("John")));
    EXPECT_GT(people->topLevelItem(0)->text(CMrgDialog::kScoreColumn).toInt(), 0);
    EXPECT_EQ(people->topLevelItem(0)->text(CMrgDialog::kMatchColumn), QStringLiteral("Compatible"));
    EXPECT_EQ(people->topLevelItem(2)->text(CMrgDialog::kActionColumn), QStringLiteral("Keep"));
    EXPECT_EQ(people->topLevelItem(3)->text(CMrgDialog::kActionColumn), QStringLiteral("* Add *"));
    EXPECT_TRUE(people->topLevelItem(3)->text(0).isEmpty());
    // Expanding John shows both records' fields: the birth on one line, the
    // death only on the right, to be added.
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    QTreeWidgetItem *john = people->topLevelItem(0);
    ASSERT_GE(john->childCount(), 4);
    QTreeWidgetItem *birth = m_dialog->FieldRowOf(Rec(kIndividual, 1)->FindChildByTag(QStringLiteral("BIRT")));
    ASSERT_TRUE(birth);
    EXPECT_FALSE(birth->text(0).isEmpty());
    EXPECT_FALSE(birth->text(1).isEmpty());
    EXPECT_EQ(birth->text(CMrgDialog::kActionColumn), QStringLiteral(">> Null Merge"));
    QTreeWidgetItem *death = m_dialog->FieldRowOf(Incoming(kIndividual, 0)->FindChildByTag(QStringLiteral("DEAT")));
    ASSERT_TRUE(death);
    EXPECT_TRUE(death->text(0).isEmpty());
    EXPECT_EQ(death->text(CMrgDialog::kActionColumn), QStringLiteral(">> * Add *"));
    EXPECT_EQ(death->childCount(), 1);   // its date
}

// The buttons refuse what the selection does not allow, each with its message.
TEST_F(MergeReviewTest, ButtonRefusals)
{
    CUtMessageScript messages;
    messages.SetResponder([](const QString &, const QString &, int) { return kIdOk; });
    // A list row of a matched pair: Match wants one item in each grid;
    // Discard and Retain leave a matched pair as it is.
    m_dialog->SelectRecord(Rec(kIndividual, 1));
    EXPECT_FALSE(m_dialog->OnMatch());
    EXPECT_FALSE(m_dialog->OnDiscard());
    EXPECT_FALSE(m_dialog->OnRetain());
    m_dialog->SelectRecord(Rec(kIndividual, 3));
    EXPECT_FALSE(m_dialog->OnUnmatch());
    ASSERT_TRUE(m_dialog->AddToSelection(Rec(kIndividual, 2)));
    EXPECT_FALSE(m_dialog->OnMatch());   // list rows, not grid items
    const QString invalid = QStringLiteral(
        "Invalid selection.  To match 2 fields or 2 records, you must select one item from the centre pane and one "
        "item from the right pane only.  Only selections in the left column of each pane are valid for these "
        "purposes.  You cannot match 2 items in the same pane.\n\nTip: To select the second item, without "
        "unselecting the first item, press and hold the Ctrl key while clicking on the second item.");
    EXPECT_EQ(messages.Texts(),
              (QStringList{invalid, "Selection includes no matches.  No Unmatching will occur.", invalid}));
}

// Unmatch, Match by hand, Discard (struck out) and Retain, Check.
TEST_F(MergeReviewTest, ReviewActions)
{
    CUtMessageScript messages;
    QTreeWidget *people = m_dialog->Tree(kIndividual);
    // Unmatch Mary: her incoming record gets a row of its own right after.
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 2)));
    ASSERT_TRUE(m_dialog->OnUnmatch());
    ASSERT_EQ(people->topLevelItemCount(), 5);
    EXPECT_EQ(people->topLevelItem(1)->text(CMrgDialog::kActionColumn), QStringLiteral("Keep"));
    EXPECT_EQ(people->topLevelItem(2)->text(CMrgDialog::kActionColumn), QStringLiteral("* Add *"));
    // Match her again by hand: one row, compared.
    ASSERT_TRUE(m_dialog->SelectInGrid(Rec(kIndividual, 2), true));
    ASSERT_TRUE(m_dialog->SelectInGrid(Incoming(kIndividual, 1), false, true));
    ASSERT_TRUE(m_dialog->OnMatch());
    ASSERT_EQ(people->topLevelItemCount(), 4);
    EXPECT_FALSE(people->topLevelItem(1)->text(CMrgDialog::kMatchColumn).isEmpty());
    // Her family is no longer matched: the link to it is new on the right.
    EXPECT_EQ(people->topLevelItem(1)->text(CMrgDialog::kActionColumn), QStringLiteral("* Merge *"));
    // Discard John's incoming death: struck through, "Discard"; Retain undoes it.
    CDataNode *death = Incoming(kIndividual, 0)->FindChildByTag(QStringLiteral("DEAT"));
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    ASSERT_TRUE(m_dialog->SelectField(death));
    ASSERT_TRUE(m_dialog->OnDiscard());
    QTreeWidgetItem *row = m_dialog->FieldRowOf(death);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(CMrgDialog::kActionColumn), QStringLiteral(">> Discard"));
    EXPECT_TRUE(row->font(CMrgDialog::kIncomingColumn).strikeOut());
    // Its date, below it, is discarded with it.
    EXPECT_TRUE(row->child(0)->font(CMrgDialog::kIncomingColumn).strikeOut());
    ASSERT_TRUE(m_dialog->SelectField(death));
    ASSERT_TRUE(m_dialog->OnRetain());
    row = m_dialog->FieldRowOf(death);
    EXPECT_FALSE(row->font(CMrgDialog::kIncomingColumn).strikeOut());
    EXPECT_EQ(row->text(CMrgDialog::kActionColumn), QStringLiteral(">> * Add *"));
    // Check flags the selected rows.
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 3)));
    ASSERT_TRUE(m_dialog->OnCheck(true));
    EXPECT_EQ(people->topLevelItem(2)->text(CMrgDialog::kCheckedColumn), QStringLiteral("Y"));
    EXPECT_EQ(m_session->CountUnchecked(kIndividual), 3);
    EXPECT_EQ(messages.Count(), 0);
}

// Merge...: the unchecked question, the options, the source details; the
// merge is made and counted; the new source is cited on the new person.
TEST_F(MergeReviewTest, MergeThroughItsDialogs)
{
    CUtMessageScript messages{kIdOk};
    CUtDialogScript dialogs{QStringLiteral("ok"), QStringLiteral("ok")};
    ASSERT_TRUE(m_dialog->OnMerge());
    EXPECT_TRUE(m_dialog->Merged());
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.Texts().first().startsWith(QLatin1String("Not all records have been flagged as 'checked'.")));
    EXPECT_TRUE(messages.Texts().first().contains(QLatin1String("Unchecked Individual records: 4\n")));
    const CMergeCounts &counts = m_dialog->Counts();
    EXPECT_EQ(counts.merged[kIndividual], 2);
    EXPECT_EQ(counts.added[kIndividual], 1);
    ASSERT_TRUE(counts.source);
    CMrgResultsDlg results(counts);
    EXPECT_EQ(results.CellText(kIndividual, 0), QStringLiteral("2"));
    EXPECT_EQ(results.CellText(kIndividual, 2), QStringLiteral("1"));
    EXPECT_EQ(results.CellText(kFamily, 0), QStringLiteral("1"));
    const QByteArray after = Bytes();
    EXPECT_TRUE(after.contains("1 TITL File (merged): relative.ged")) << after.constData();
    EXPECT_TRUE(after.contains("1 NAME Alice /Smith/")) << after.constData();
    // One undo step gives the file back.
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Bytes(), m_before);
}

// Cancel at any question leaves the file unchanged and the review open.
TEST_F(MergeReviewTest, CancelChangesNothing)
{
    {
        CUtMessageScript messages{kIdCancel};
        EXPECT_FALSE(m_dialog->OnMerge());
    }
    {
        CUtMessageScript messages{kIdOk};
        CUtDialogScript dialogs{QStringLiteral("cancel")};
        EXPECT_FALSE(m_dialog->OnMerge());
    }
    {
        CUtMessageScript messages{kIdOk};
        CUtDialogScript dialogs{QStringLiteral("ok"), QStringLiteral("cancel")};
        EXPECT_FALSE(m_dialog->OnMerge());
    }
    EXPECT_FALSE(m_dialog->Merged());
    EXPECT_EQ(Bytes(), m_before);
}

// The source details refuse empty titles and empty notes where a note is the
// only way to cite.
TEST_F(MergeReviewTest, SourceDetailsRefusals)
{
    CUtMessageScript messages;
    messages.SetResponder([](const QString &, const QString &, int) { return kIdOk; });
    CMrgDialogOpts dialog(QStringLiteral("/home/someone/trees/relative.ged"));
    // The file by its name, never this computer's folders.
    EXPECT_EQ(dialog.TitleEdit()->text(), QStringLiteral("File (merged): relative.ged"));
    dialog.TitleEdit()->setText(QStringLiteral("  "));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.TitleEdit()->setText(QStringLiteral("Cousin's file"));
    dialog.NoteNewEdit()->clear();
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.LinkBox(kMedia)->setChecked(false);
    dialog.LinkBox(kRepository)->setChecked(false);
    dialog.LinkBox(kSubmission)->setChecked(false);
    dialog.LinkBox(kSubmitter)->setChecked(false);
    dialog.LinkBox(kSource)->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(messages.Texts(),
              (QStringList{"You must specify either a title or a short title (or both) for the new source record",
                           "You must supply a note if you wish to create record links for Source records, Repository "
                           "records, Submission records, Submitter records or Multimedia records."}));
}

} // namespace
