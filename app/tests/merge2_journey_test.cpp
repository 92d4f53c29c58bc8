// A cousin's GEDCOM file merged into the sample project through the running
// program: File > Merge/Compare File..., the matching choice, the review
// (Thomas and Mary paired with the project's, their fields side by side, a
// field discarded), Merge... with the media copy on, the source details and
// the results. The project's file as saved holds the new daughter with the
// next free id, linked into the family and citing the new source; her
// picture is copied into the project's Media folder and linked there. Edit >
// Undo gives the file back. Edit > Merge/Compare Records... refuses a father
// and his son in the record selector itself.

#include "appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "core/ui/messageservice.h"
#include "merge/ui/mergereviewdlg.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "recordlists/ui/selectordlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/subviewkind.h"
#include "workspace/subview.h"
#include "testing/activeselection.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

// Thomas and Mary again (Mary's birth given as a plain year), Thomas's
// residence, and their daughter Jane with her picture.
const char kMerge2Cousin[] = "0 HEAD\n1 SOUR OTHERPROGRAM\n1 CHAR UTF-8\n"
                       "0 @P1@ INDI\n1 NAME Thomas /Ashworth/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1842\n"
                       "2 PLAC Heptonstall, Yorkshire, England\n1 DEAT\n2 DATE 3 NOV 1911\n"
                       "1 RESI\n2 PLAC Mill Lane, Hebden Bridge\n1 FAMS @FA@\n"
                       "0 @P2@ INDI\n1 NAME Mary /Pryce/\n1 SEX F\n1 BIRT\n2 DATE 1845\n1 FAMS @FA@\n"
                       "0 @P3@ INDI\n1 NAME Jane /Ashworth/\n1 SEX F\n1 BIRT\n2 DATE 1888\n1 FAMC @FA@\n"
                       "1 OBJE @M1@\n"
                       "0 @FA@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @P3@\n"
                       "0 @M1@ OBJE\n1 FILE pics/jane.jpg\n2 FORM jpg\n2 TITL Jane Ashworth\n"
                       "0 TRLR\n";

// The records of a saved file, each as its lines joined by newlines, by
// cross-reference; without the header and the change stamps (a save and a
// merge stamp the moment).
QMap<QString, QString> Merge2Records(const QString &path)
{
    QFile file(path);
    QMap<QString, QString> out;
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QString xref;
    int skipBelow = -1;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")))) {
        if (line.isEmpty())
            continue;
        const int level = line.section(u' ', 0, 0).toInt();
        if (skipBelow >= 0 && level > skipBelow)
            continue;
        skipBelow = -1;
        if (level == 0)
            xref = line == QLatin1String("0 HEAD") ? QString() : line.section(u' ', 1, 1);
        if (line.section(u' ', 1, 1) == QLatin1String("CHAN")) {
            skipBelow = level;
            continue;
        }
        if (!xref.isEmpty())
            out[xref] += line + u'\n';
    }
    return out;
}

QByteArray Merge2Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class Merge2Journey : public AppTest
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
    void StartOnSample()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        SpinIdle();
        m_gedcom = m_app->GetDocPathName();
        ASSERT_TRUE(m_gedcom.endsWith(QLatin1String("Lindorel Sample Project.ged"))) << m_gedcom.toStdString();
        m_dataFolder = QFileInfo(m_gedcom).absolutePath();
    }
    void Save()
    {
        ASSERT_TRUE(ChooseCommand(m_frame, CommandId::FileSave));
    }

    std::unique_ptr<CUtDialogScript> m_dialogs;
    std::unique_ptr<CUtMessageScript> m_messages;
    CMainFrame *m_frame = nullptr;
    QString m_gedcom, m_dataFolder;
};

TEST_F(Merge2Journey, CousinsFileMergedIntoTheSampleProject)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSample());
    ASSERT_NO_FATAL_FAILURE(Save());
    const QMap<QString, QString> was = Merge2Records(m_gedcom);
    ASSERT_TRUE(was.contains(QStringLiteral("@I40@")));
    ASSERT_FALSE(was.contains(QStringLiteral("@I41@")));

    const QString cousin = Home() + QStringLiteral("/cousin/cousin.ged");
    ASSERT_NO_FATAL_FAILURE(AppTestWriteFile(cousin, kMerge2Cousin));
    QDir().mkpath(Home() + QStringLiteral("/cousin/pics"));
    {
        QFile picture(Home() + QStringLiteral("/cousin/pics/jane.jpg"));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("Jane's picture");
    }
    m_dialogs->Push(cousin);                   // the file chooser
    m_dialogs->Push(QStringLiteral("ok"));     // suggest candidate matches
    m_dialogs->Push(QStringLiteral("ok"));     // merge options: the media copy is on
    m_dialogs->Push(QStringLiteral("ok"));     // source details
    m_dialogs->Push(QStringLiteral("ok"));     // results
    QStringList people, families;
    bool mediaOffered = false;
    CMergeReviewDriver driver([&](CMrgDialog &dialog) {
        QTreeWidget *tree = dialog.Tree(MergeKinds::kIndividual);
        QTreeWidget *fams = dialog.Tree(MergeKinds::kFamily);
        EXPECT_TRUE(tree && fams);
        if (!tree || !fams)
            return int(QDialog::Rejected);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (!tree->topLevelItem(i)->text(CMrgDialog::kIncomingColumn).isEmpty())
                people << tree->topLevelItem(i)->text(CMrgDialog::kActionColumn) + u' '
                              + tree->topLevelItem(i)->text(CMrgDialog::kIncomingColumn).section(u' ', 1);
        for (int i = 0; i < fams->topLevelItemCount(); ++i)
            if (!fams->topLevelItem(i)->text(CMrgDialog::kIncomingColumn).isEmpty())
                families << fams->topLevelItem(i)->text(CMrgDialog::kActionColumn);
        // Thomas expanded: his birth on one line on both sides; the cousin's
        // residence on its own line, discarded and struck through.
        CRecordNode *thomas = CDataTree::LookupRecord(MergeKinds::kIndividual, 1);
        EXPECT_TRUE(dialog.SelectRecord(thomas, true));
        QTreeWidgetItem *row = dialog.RowOf(thomas);
        const auto *pair = row ? reinterpret_cast<const CMrgPair *>(row->data(0, Qt::UserRole).value<quintptr>())
                               : nullptr;
        EXPECT_TRUE(pair && pair->current == thomas && pair->incoming);
        if (!pair || !pair->incoming)
            return int(QDialog::Rejected);
        QTreeWidgetItem *birth = dialog.FieldRowOf(thomas->FindChild(TypeId::BIRT));
        EXPECT_TRUE(birth && birth->text(CMrgDialog::kIncomingColumn) == birth->text(CMrgDialog::kCurrentColumn)
                    && !birth->text(CMrgDialog::kCurrentColumn).isEmpty());
        CDataNode *residence = pair->incoming->FindChild(TypeId::RESI);
        QTreeWidgetItem *residenceRow = dialog.FieldRowOf(residence);
        EXPECT_TRUE(residenceRow && residenceRow->text(CMrgDialog::kCurrentColumn).isEmpty());
        EXPECT_TRUE(dialog.SelectField(residence));
        EXPECT_TRUE(dialog.OnDiscard());
        residenceRow = dialog.FieldRowOf(residence);
        EXPECT_TRUE(residenceRow && residenceRow->font(CMrgDialog::kIncomingColumn).strikeOut());
        mediaOffered = true;
        EXPECT_TRUE(dialog.OnMerge());
        return dialog.result();
    });
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::FileMergeCompare));
    EXPECT_TRUE(mediaOffered);
    // Mary's plain birth year has no room beside the project's date: left
    // out, nothing new from her.
    EXPECT_EQ(people, (QStringList{"* Merge * Thomas ASHWORTH", "Null Merge Mary PRYCE", "* Add * Jane ASHWORTH"}));
    EXPECT_EQ(families, (QStringList{"* Merge *"}));
    // The new daughter in the Records Window's tree, which the merge opened.
    CRecordNode *jane = CDataTree::LookupRecord(MergeKinds::kIndividual, 41);
    ASSERT_TRUE(jane);
    ASSERT_NE(m_app->GetActiveSubView(), nullptr);
    EXPECT_EQ(m_app->GetActiveSubView()->GetViewKind(), int(SubViewKind::Records));

    ASSERT_NO_FATAL_FAILURE(Save());
    const QMap<QString, QString> now = Merge2Records(m_gedcom);
    const QString janeText = now.value(QStringLiteral("@I41@"));
    EXPECT_TRUE(janeText.startsWith(QLatin1String("0 @I41@ INDI\n1 NAME Jane /Ashworth/\n1 SEX F\n1 BIRT\n")))
        << janeText.toStdString();
    EXPECT_TRUE(janeText.contains(QLatin1String("1 FAMC @F1@\n"))) << janeText.toStdString();
    EXPECT_TRUE(janeText.contains(QLatin1String("1 OBJE @O5@\n"))) << janeText.toStdString();
    EXPECT_TRUE(janeText.contains(QLatin1String("1 SOUR @S6@\n2 NOTE Record originated in...\n")))
        << janeText.toStdString();
    EXPECT_TRUE(now.value(QStringLiteral("@F1@")).contains(QLatin1String("1 CHIL @I41@\n")))
        << now.value(QStringLiteral("@F1@")).toStdString();
    EXPECT_TRUE(now.value(QStringLiteral("@S6@")).contains(QLatin1String("1 TITL File (merged): cousin.ged\n")))
        << now.value(QStringLiteral("@S6@")).toStdString();
    // Thomas: no second birth or death, no residence (discarded).
    const QString thomasText = now.value(QStringLiteral("@I1@"));
    EXPECT_EQ(thomasText.count(QLatin1String("1 BIRT")), 1) << thomasText.toStdString();
    EXPECT_EQ(thomasText.count(QLatin1String("1 DEAT")), 1) << thomasText.toStdString();
    EXPECT_FALSE(thomasText.contains(QLatin1String("Mill Lane"))) << thomasText.toStdString();
    // Jane's picture, copied into the project and linked there.
    EXPECT_TRUE(now.value(QStringLiteral("@O5@")).contains(QLatin1String("1 FILE Media/jane.jpg\n")))
        << now.value(QStringLiteral("@O5@")).toStdString();
    // With automatic keywords on, it has the keyword of its kind.
    EXPECT_EQ(now.value(QStringLiteral("@O5@")).contains(QLatin1String("\n1 _KEYS Picture\n")), CObjRec::autogenKeywords)
        << now.value(QStringLiteral("@O5@")).toStdString();
    EXPECT_EQ(Merge2Bytes(m_dataFolder + QStringLiteral("/Media/jane.jpg")), QByteArray("Jane's picture"));
    // The file as it was before the merge, kept as a snapshot.
    const QString preMerge = m_dataFolder + QStringLiteral("/Snapshots/")
                             + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("MPre-merge.qkss");
    EXPECT_TRUE(QFileInfo::exists(preMerge)) << preMerge.toStdString();
    // The records nobody touched are as they were.
    for (const char *xref : {"@I5@", "@I20@", "@F7@", "@S1@", "@O1@"})
        EXPECT_EQ(now.value(QLatin1String(xref)), was.value(QLatin1String(xref))) << xref;

    // Edit > Undo takes the merge back.
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::EditUndoStep));
    ASSERT_NO_FATAL_FAILURE(Save());
    EXPECT_EQ(Merge2Records(m_gedcom), was);
}

// Edit > Merge/Compare Records... on the sample: a father and his son are
// refused by the record selector's OK, before any review; nothing changes.
TEST_F(Merge2Journey, RecordSelectorRefusesFatherAndSon)
{
    ASSERT_NO_FATAL_FAILURE(StartOnSample());
    ASSERT_NO_FATAL_FAILURE(Save());
    const QMap<QString, QString> was = Merge2Records(m_gedcom);
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = CDataTree::LookupRecord(MergeKinds::kIndividual, 1)});
    SpinIdle(5);
    auto active = std::make_unique<LindorelTest::SelectedRecords>(
        QList<CRecordNode *>{CDataTree::LookupRecord(MergeKinds::kIndividual, 1),
                             CDataTree::LookupRecord(MergeKinds::kIndividual, 3)});
    m_dialogs->Push(QStringLiteral("ok"));
    bool reviewed = false;
    CMergeReviewDriver driver([&](CMrgDialog &) {
        reviewed = true;
        return int(QDialog::Rejected);
    });
    ChooseCommand(m_frame, CommandId::EditMergeCompareRecords);
    active.reset();
    EXPECT_FALSE(reviewed);
    EXPECT_TRUE(m_messages->Texts().contains(
        QStringLiteral("The selected records cannot be matched.  Parents cannot be matched with their own children.")))
        << m_messages->Texts().join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(Save());
    EXPECT_EQ(Merge2Records(m_gedcom), was);
}
