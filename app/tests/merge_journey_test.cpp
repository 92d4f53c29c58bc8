// A relative's GEDCOM file brought into the open tree through the running
// program: File > Merge/Compare File... (and the Import GEDCOM dialog's File
// Merge/Compare button), the matching choice, the side-by-side review where a
// field is discarded, Merge... with its options, source details and results;
// the file written by File > Save holds the merged people, the new source
// cites the new person; Edit > Undo gives the file back as it was; Cancel at
// the first question changes nothing. Import > Lindorel Project... merges a
// project's GEDCOM file the same way.

#include "appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "merge/ui/mergereviewdlg.h"
#include "recordlists/ui/selectordlg.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "ui/commands/commandids.h"
#include "testing/activeselection.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

namespace {

const char kTree[] = "0 HEAD\n1 SOUR LINDOREL\n2 VERS 7.0\n2 NAME Lindorel\n1 GEDC\n2 VERS 5.5.1\n"
                     "2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                     "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1901\n1 FAMS @F1@\n"
                     "0 @I2@ INDI\n1 NAME Tom /Lee/\n1 SEX M\n1 FAMS @F1@\n"
                     "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n"
                     "0 TRLR\n";

// The relative's file: Ann again with her death and an occupation, Tom, their
// son Jim, and a note on Jim.
const char kRelative[] = "0 HEAD\n1 SOUR OTHERPROGRAM\n1 CHAR UTF-8\n"
                         "0 @P1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1901\n"
                         "1 DEAT\n2 DATE 1980\n1 OCCU Weaver\n1 FAMS @FA@\n"
                         "0 @P2@ INDI\n1 NAME Tom /Lee/\n1 SEX M\n1 FAMS @FA@\n"
                         "0 @P3@ INDI\n1 NAME Jim /Lee/\n1 SEX M\n1 FAMC @FA@\n1 NOTE @N7@\n"
                         "0 @FA@ FAM\n1 HUSB @P2@\n1 WIFE @P1@\n1 CHIL @P3@\n"
                         "0 @N7@ NOTE Jim emigrated in 1950\n"
                         "0 TRLR\n";

// A saved file's lines without the header (its date, time and file name
// name the moment and place of the save).
QStringList BodyLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no file)")};
    QStringList out;
    bool header = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("0 ")))
            header = line == QLatin1String("0 HEAD");
        if (!header)
            out << line;
    }
    return out;
}

} // namespace

class MergeJourney : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();
        m_messages = std::make_unique<CUtMessageScript>();
        m_messages->SetResponder([](const QString &, const QString &, int) { return kIdOk; });
    }
    void TearDown() override
    {
        m_messages.reset();
        m_dialogs.reset();
        AppTest::TearDown();
    }

    void OpenTree(const char *tree = kTree)
    {
        m_relative = Home() + QStringLiteral("/trees/cousin.ged");
        ASSERT_NO_FATAL_FAILURE(AppTestWriteFile(m_relative, kRelative));
        ASSERT_NO_FATAL_FAILURE(StartAndOpenTree(*m_dialogs, tree, QStringLiteral("Lee.ged"), &m_frame, &m_path));
    }
    QStringList Saved()
    {
        EXPECT_TRUE(m_frame->ExecuteCommand(CommandId::FileSave));
        SpinIdle(5);
        return BodyLines(m_path);
    }
    bool Enabled(int id)
    {
        m_frame->Commands()->Update(id);
        QAction *action = m_frame->Commands()->Action(id);
        return action && action->isEnabled();
    }

    std::unique_ptr<CUtDialogScript> m_dialogs;
    std::unique_ptr<CUtMessageScript> m_messages;
    CMainFrame *m_frame = nullptr;
    QString m_path, m_relative;
};

TEST_F(MergeJourney, RelativesFileMergedAfterReview_UndoGivesTheFileBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    const QStringList before = Saved();
    ASSERT_TRUE(Enabled(CommandId::FileMergeCompare));
    // The file chooser, the matching choice; then (after the review) the
    // options, the source details and the results.
    m_dialogs->Push(m_relative);
    m_dialogs->Push(QStringLiteral("ok"));
    m_dialogs->Push(QStringLiteral("ok"));
    m_dialogs->Push(QStringLiteral("ok"));
    m_dialogs->Push(QStringLiteral("ok"));
    QStringList shown;
    bool reviewed = false;
    CMergeReviewDriver driver([&](CMrgDialog &dialog) {
        reviewed = true;
        QTreeWidget *people = dialog.Tree(0);
        EXPECT_TRUE(people);
        if (!people)
            return int(QDialog::Rejected);
        for (int i = 0; i < people->topLevelItemCount(); ++i)
            shown << people->topLevelItem(i)->text(CMrgDialog::kActionColumn);
        // Ann: expand her and discard the relative's occupation.
        CRecordNode *ann = CDataTree::LookupRecord(0, 1);
        EXPECT_TRUE(dialog.SelectRecord(ann, true));
        QTreeWidgetItem *annRow = people->topLevelItem(0);
        QTreeWidgetItem *occupation = nullptr;
        for (int i = 0; i < annRow->childCount(); ++i)
            if (annRow->child(i)->text(CMrgDialog::kIncomingColumn).contains(QLatin1String("Weaver")))
                occupation = annRow->child(i);
        EXPECT_TRUE(occupation);
        if (occupation) {
            people->clearSelection();
            occupation->setSelected(true);
            EXPECT_TRUE(dialog.OnDiscard());
        }
        EXPECT_TRUE(dialog.OnMerge());
        return dialog.result();
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::FileMergeCompare));
    SpinIdle(5);
    EXPECT_TRUE(reviewed);
    EXPECT_EQ(shown, (QStringList{"* Merge *", "Null Merge", "* Add *"}));
    const QStringList after = Saved();
    const QString text = after.join(u'\n');
    // Ann gains her death, not the discarded occupation; Jim comes in as the
    // couple's son with his note; the new source cites him.
    // The death added to Ann cites the new source.
    EXPECT_TRUE(text.contains(QLatin1String("0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1901\n"
                                            "1 DEAT\n2 DATE 1980\n2 SOUR @S1@\n1 FAMS @F1@\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Weaver"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("0 @I3@ INDI\n1 NAME Jim /Lee/\n1 SEX M\n1 FAMC @F1@\n"
                                            "1 SOUR @S1@\n2 NOTE Record originated in...\n1 NOTE @N1@\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("1 CHIL @I3@"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("0 @N1@ NOTE Jim emigrated in 1950"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("0 @S1@ SOUR"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("1 TITL File (merged): cousin.ged\n"))) << text.toStdString();
    EXPECT_EQ(after.filter(QStringLiteral("0 @F")).size(), 1);

    // Edit > Undo takes the whole merge back.
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::EditUndoStep));
    SpinIdle(5);
    EXPECT_EQ(Saved(), before);
}

// The Import GEDCOM dialog's File Merge/Compare button leads to the same
// merge; Cancel at the matching choice leaves the file as it was.
TEST_F(MergeJourney, ImportDialogButton_CancelChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    const QStringList before = Saved();
    m_dialogs->Push(QStringLiteral("6"));          // Import GEDCOM: File Merge/Compare
    m_dialogs->Push(m_relative);                   // the file chooser
    m_dialogs->Push(QStringLiteral("cancel"));     // the matching choice
    bool reviewed = false;
    CMergeReviewDriver driver([&](CMrgDialog &) {
        reviewed = true;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::ImportGedcom));
    SpinIdle(5);
    EXPECT_FALSE(reviewed);
    EXPECT_EQ(Saved(), before);
    // Merging the open file with itself is refused before anything is read.
    m_dialogs->Push(m_path);
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::FileMergeCompare));
    EXPECT_TRUE(m_messages->Texts().contains(QStringLiteral("You cannot merge a file with itself")));
    EXPECT_FALSE(reviewed);
}

// Import > Lindorel Project...: a project's GEDCOM file merged the same way
// (here without matching: every record of the project added).
TEST_F(MergeJourney, ProjectImportedThroughTheMerge)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    const QString folder = Home() + QStringLiteral("/projects/Cousin");
    QDir().mkpath(folder + QStringLiteral("/Cousin.qk_data"));
    ASSERT_NO_FATAL_FAILURE(AppTestWriteFile(folder + QStringLiteral("/Cousin.qk_data/Cousin.ged"), kRelative));
    ASSERT_NO_FATAL_FAILURE(AppTestWriteFile(folder + QStringLiteral("/Cousin.qk_proj"), "[Project]\n"));
    ASSERT_TRUE(Enabled(CommandId::ImportProject));
    m_dialogs->Push(folder + QStringLiteral("/Cousin.qk_proj"));
    m_dialogs->Push(QStringLiteral("ok"));   // matching choice (scripted: suggest)
    m_dialogs->Push(QStringLiteral("ok"));   // options
    m_dialogs->Push(QStringLiteral("ok"));   // source details
    m_dialogs->Push(QStringLiteral("ok"));   // results
    int rows = 0;
    CMergeReviewDriver driver([&](CMrgDialog &dialog) {
        rows = dialog.Tree(0) ? dialog.Tree(0)->topLevelItemCount() : 0;
        return int(QDialog::Accepted);   // Merge... run by the road
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::ImportProject));
    SpinIdle(5);
    EXPECT_EQ(rows, 3);
    const QString text = Saved().join(u'\n');
    EXPECT_TRUE(text.contains(QLatin1String("1 NAME Jim /Lee/"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("1 OCCU Weaver"))) << text.toStdString();
}

// Edit > Merge/Compare Records...: two records of the open file (the two
// selected in the active window), the review of the pair, the merge; the
// second record is gone, its facts and family link are the first's.
TEST_F(MergeJourney, TwoDuplicateRecordsMerged)
{
    static const char kDuplicates[] = "0 HEAD\n1 CHAR UTF-8\n"
                                      "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1901\n"
                                      "0 @I2@ INDI\n1 NAME Tom /Lee/\n1 SEX M\n1 FAMS @F1@\n"
                                      "0 @I3@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 OCCU Weaver\n1 FAMS @F1@\n"
                                      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n"
                                      "0 TRLR\n";
    ASSERT_NO_FATAL_FAILURE(OpenTree(kDuplicates));
    const QStringList before = Saved();
    ASSERT_TRUE(Enabled(CommandId::EditMergeCompareRecords));
    // Ann is the current record (the Records Window on her).
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = CDataTree::LookupRecord(0, 1)});
    SpinIdle(5);
    auto active = std::make_unique<LindorelTest::SelectedRecords>(
        QList<CRecordNode *>{CDataTree::LookupRecord(0, 1), CDataTree::LookupRecord(0, 3)});
    m_dialogs->Push(QStringLiteral("ok"));   // the selector with the two records
    QString shown;
    CMergeReviewDriver driver([&](CMrgDialog &dialog) {
        QTreeWidget *people = dialog.Tree(0);
        if (people && people->topLevelItemCount() == 1)
            shown = people->topLevelItem(0)->text(CMrgDialog::kActionColumn);
        EXPECT_TRUE(dialog.OnMerge());
        return dialog.result();
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::EditMergeCompareRecords));
    SpinIdle(5);
    active.reset();
    EXPECT_EQ(shown, QStringLiteral("* Merge *"));
    const QString text = Saved().join(u'\n');
    EXPECT_TRUE(text.contains(QLatin1String("0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1901\n"
                                            "1 OCCU Weaver\n1 FAMS @F1@\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("@I3@"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@"))) << text.toStdString();
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::EditUndoStep));
    SpinIdle(5);
    EXPECT_EQ(Saved(), before);
}
