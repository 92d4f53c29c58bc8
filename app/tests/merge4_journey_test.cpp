// Branch merging through the running program: Edit > Merge/Compare
// Records... on two copies of a man, in the review his two spouse-family
// links matched (the families merged with the two men, and the wives with
// them, after the question), Merge; the saved file holds one couple with one
// family and the son, and Edit > Undo gives the file back. File >
// Merge/Compare File...: a spouse-family link opened in the review shows the
// family's fields on both sides.

#include "appfixture.h"

#include "app/mainframe.h"
#include "core/ui/messageservice.h"
#include "merge/ui/mergereviewdlg.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "recordlists/ui/selectordlg.h"
#include "ui/commands/commandids.h"
#include "testing/activeselection.h"

#include <QFile>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

const char kMerge4Tree[] = "0 HEAD\n1 SOUR LINDOREL\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME John /Hart/\n1 SEX M\n1 FAMS @F1@\n"
                           "0 @I2@ INDI\n1 NAME Mary /Hart/\n1 SEX F\n1 FAMS @F1@\n"
                           "0 @I3@ INDI\n1 NAME John /Hart/\n1 SEX M\n1 BIRT\n2 DATE 1870\n1 FAMS @F2@\n"
                           "0 @I4@ INDI\n1 NAME Mary /Hart/\n1 SEX F\n1 OCCU Dressmaker\n1 FAMS @F2@\n"
                           "0 @I5@ INDI\n1 NAME Tom /Hart/\n1 SEX M\n1 FAMC @F1@\n"
                           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I5@\n"
                           "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 MARR\n2 DATE 1895\n"
                           "0 TRLR\n";

const char kMerge4Cousin[] = "0 HEAD\n1 SOUR OTHERPROGRAM\n1 CHAR UTF-8\n"
                             "0 @P1@ INDI\n1 NAME John /Hart/\n1 SEX M\n1 FAMS @FA@\n"
                             "0 @P2@ INDI\n1 NAME Mary /Hart/\n1 SEX F\n1 FAMS @FA@\n"
                             "0 @P3@ INDI\n1 NAME Alice /Hart/\n1 SEX F\n1 FAMC @FA@\n"
                             "0 @FA@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @P3@\n"
                             "0 TRLR\n";

QStringList Merge4Body(const QString &path)
{
    QFile file(path);
    QStringList out;
    if (!file.open(QIODevice::ReadOnly))
        return out;
    bool header = false;
    int skipBelow = -1;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")))) {
        if (line.isEmpty())
            continue;
        const int level = line.section(u' ', 0, 0).toInt();
        if (level == 0)
            header = line == QLatin1String("0 HEAD");
        if (skipBelow >= 0 && level > skipBelow)
            continue;
        skipBelow = -1;
        if (line.section(u' ', 1, 1) == QLatin1String("CHAN")) {
            skipBelow = level;
            continue;
        }
        if (!header)
            out << line;
    }
    return out;
}

} // namespace

class Merge4Journey : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();
        m_messages = std::make_unique<CUtMessageScript>();
        m_messages->SetResponder([](const QString &, const QString &, int flags) {
            return (flags & 0xF) == kMbYesNo ? kIdYes : kIdOk;
        });
    }
    void TearDown() override
    {
        m_messages.reset();
        m_dialogs.reset();
        AppTest::TearDown();
    }
    void OpenTree()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndOpenTree(*m_dialogs, kMerge4Tree, QStringLiteral("Hart.ged"), &m_frame, &m_path));
    }
    QStringList Saved()
    {
        EXPECT_TRUE(m_frame->ExecuteCommand(CommandId::FileSave));
        SpinIdle(5);
        return Merge4Body(m_path);
    }

    std::unique_ptr<CUtDialogScript> m_dialogs;
    std::unique_ptr<CUtMessageScript> m_messages;
    CMainFrame *m_frame = nullptr;
    QString m_path;
};

TEST_F(Merge4Journey, TwoCouplesMergedByMatchingTheirFamilyLinks)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    const QStringList before = Saved();
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = CDataTree::LookupRecord(0, 1)});
    SpinIdle(5);
    auto active = std::make_unique<LindorelTest::SelectedRecords>(
        QList<CRecordNode *>{CDataTree::LookupRecord(0, 1), CDataTree::LookupRecord(0, 3)});
    m_dialogs->Push(QStringLiteral("ok"));   // the selector with the two Johns
    QStringList tabs;
    bool matched = false;
    CMergeReviewDriver driver([&](CMrgDialog &dialog) {
        CRecordNode *john = CDataTree::LookupRecord(0, 1);
        CRecordNode *other = CDataTree::LookupRecord(0, 3);
        EXPECT_TRUE(dialog.SelectRecord(john, true));
        EXPECT_TRUE(dialog.SelectInGrid(john->FindChild(TypeId::FAMS), true));
        EXPECT_TRUE(dialog.SelectInGrid(other->FindChild(TypeId::FAMS), false, true));
        matched = dialog.OnMatch();
        for (int i = 0; i < dialog.Tabs()->count(); ++i)
            tabs << dialog.Tabs()->tabText(i);
        EXPECT_TRUE(dialog.OnMerge());
        return dialog.result();
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::EditMergeCompareRecords));
    SpinIdle(5);
    active.reset();
    EXPECT_TRUE(matched);
    EXPECT_EQ(tabs, (QStringList{"Individuals", "Families"}));
    EXPECT_TRUE(m_messages->Texts().contains(
        QStringLiteral("You can only match the selected links if you also match the records they link to.  In this "
                       "case, the linked records are family records and if they are matched the respective wife "
                       "(mother) records must also be matched.  Do you wish these records to be matched?")));
    const QString text = Saved().join(u'\n');
    // The second John's birth and the second Mary's occupation are the
    // first ones' now.
    EXPECT_EQ(text.count(QLatin1String("2 DATE 1870")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QLatin1String("1 FAMS @F1@")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("1 OCCU Dressmaker"))) << text.toStdString();
    // The second family's marriage in its place among the first's fields.
    EXPECT_TRUE(text.contains(
        QLatin1String("0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1895\n1 CHIL @I5@\n0 TRLR")))
        << text.toStdString();
    for (const char *gone : {"@I3@", "@I4@", "@F2@"})
        EXPECT_FALSE(text.contains(QLatin1String(gone))) << gone;
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::EditUndoStep));
    SpinIdle(5);
    EXPECT_EQ(Saved(), before);
}

TEST_F(Merge4Journey, AnOpenedFamilyLinkShowsTheFamilies)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    const QString cousin = Home() + QStringLiteral("/trees/cousin.ged");
    ASSERT_NO_FATAL_FAILURE(AppTestWriteFile(cousin, kMerge4Cousin));
    m_dialogs->Push(cousin);
    m_dialogs->Push(QStringLiteral("ok"));   // suggest candidate matches
    QStringList lines;
    CMergeReviewDriver driver([&](CMrgDialog &dialog) {
        CRecordNode *john = CDataTree::LookupRecord(0, 1);
        EXPECT_TRUE(dialog.SelectRecord(john, true));
        QTreeWidgetItem *link = dialog.FieldRowOf(john->FindChild(TypeId::FAMS));
        EXPECT_TRUE(link);
        if (!link)
            return int(QDialog::Rejected);
        dialog.Twin(MergeKinds::kIndividual)->SetExpanded(link, true);
        for (int i = 0; i < link->childCount(); ++i)
            lines << link->child(i)->text(CMrgDialog::kActionColumn) + u' '
                         + link->child(i)->text(CMrgDialog::kMatchColumn);
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::FileMergeCompare));
    SpinIdle(5);
    // John's family in the current file and the cousin's: husband, wife
    // and child on both sides (paired families); nothing merged.
    EXPECT_EQ(lines, (QStringList{">>>> (matched rec)", ">>>> (matched rec)", ">>>> (matched rec)",
                                  ">>>> (matched rec)"}));
    EXPECT_EQ(CDataTree::LookupRecord(0, 3) != nullptr, true);
}
