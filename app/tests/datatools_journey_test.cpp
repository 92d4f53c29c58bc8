// Journeys through the data tools of the Edit, Add and Tools menus on a small
// file: Re-order Events by Date on a person whose death comes before the
// birth (saved, then undone), Recover Uncategorised Data's questions and
// answer, Fact/Witness Sentences in the Query Window, and Prepare Citation to
// Existing Source on a picked source.

#include "appfixture.h"

#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "model/records/plarec.h"
#include "propbox/datactlatom.h"
#include "propbox/propertydlg.h"
#include "workspace/subview.h"
#include "core/registry.h"
#include "core/startup.h"
#include "model/records/indrec.h"
#include "prefs/prefvalues.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "query/qkresultset.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "records/ui/datatoolsui.h"
#include "records/ui/workwithdatadlg.h"
#include "model/values/atommgr.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include "ui/commands/commandids.h"
#include "ui/commands/subviewkind.h"
#include "testing/modalscript.h"

namespace {

const char kDataToolsFile[] = "0 HEAD\n"
                              "1 CHAR UTF-8\n"
                              "1 GEDC\n"
                              "2 VERS 5.5.1\n"
                              "0 @I1@ INDI\n"
                              "1 NAME Ann /Lee/\n"
                              "1 SEX F\n"
                              "1 DEAT\n"
                              "2 DATE 1980\n"
                              "1 BIRT\n"
                              "2 DATE 1900\n"
                              "2 PLAC Springfield\n"
                              "2 _SENT {individual} came into the world\n"
                              "1 FAMS @F1@\n"
                              "0 @I2@ INDI\n"
                              "1 NAME Bob /Lee/\n"
                              "1 SEX M\n"
                              "1 FAMS @F1@\n"
                              "0 @I3@ INDI\n"
                              "1 NAME Cy /Hart/\n"
                              "1 SEX M\n"
                              "1 RESI\n"
                              "2 PLAC springfield\n"
                              "0 @F1@ FAM\n"
                              "1 HUSB @I2@\n"
                              "1 WIFE @I1@\n"
                              "1 MARR\n"
                              "2 DATE 1925\n"
                              "2 PLAC Shelbyville\n"
                              "2 _SENT {couple} were married\n"
                              "2 _WITN @I3@\n"
                              "3 _SENT {individual} saw it\n"
                              "1 _ODDTAG kept as it is\n"
                              "0 @S1@ SOUR\n"
                              "1 TITL Parish register\n"
                              "0 TRLR\n";

// Where the record's line and its facts' lines stand in the written file.
qsizetype DataToolsIndexIn(const QByteArray &file, const QByteArray &record, const QByteArray &line)
{
    const qsizetype at = file.indexOf(record);
    return at < 0 ? -1 : file.indexOf(line, at);
}

} // namespace

class DataToolsJourney : public AppTest
{
protected:
    void Open()
    {
        m_path = Home() + QStringLiteral("/lee.ged");
        AppTestWriteFile(m_path, kDataToolsFile);
        StartAndOpenFile(m_path, &m_frame);
        ASSERT_NE(m_frame, nullptr);
    }
    CRecordNode *Record(int kind, int id) { return FindRecordById(kind, id); }

    QString m_path;
    CMainFrame *m_frame = nullptr;
};

TEST_F(DataToolsJourney, ReorderEventsByDatePutsBirthFirstAndUndoRestores)
{
    Open();
    auto *ann = dynamic_cast<CIndRec *>(Record(0, 1));
    ASSERT_NE(ann, nullptr);
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = ann});
    Settle();
    Script().Push(kIdOk);   // "... not in date order.  They will now be re-ordered."
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditReorderEventsByDate));
    ASSERT_FALSE(Script().Texts().isEmpty());
    EXPECT_TRUE(Script().Texts().last().contains(QStringLiteral("Events and/or Attributes are not in date order")))
        << Script().Texts().last().toStdString();
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::FileSave));
    QByteArray saved = AppTestReadFile(m_path).replace("\r\n", "\n");
    EXPECT_LT(DataToolsIndexIn(saved, "0 @I1@ INDI", "1 BIRT"), DataToolsIndexIn(saved, "0 @I1@ INDI", "1 DEAT"));

    // Undo puts the death first again.
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditUndoStep));
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::FileSave));
    saved = AppTestReadFile(m_path).replace("\r\n", "\n");
    EXPECT_GT(DataToolsIndexIn(saved, "0 @I1@ INDI", "1 BIRT"), DataToolsIndexIn(saved, "0 @I1@ INDI", "1 DEAT"));

    // In order now: said so, nothing changed.
    Script().Push(kIdOk);
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditReorderEventsByDate));
    Script().Push(kIdOk);
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditReorderEventsByDate));
    EXPECT_TRUE(Script().Texts().last().startsWith(QStringLiteral("No out-of-sequence"))) << Script().Texts().last().toStdString();
}

TEST_F(DataToolsJourney, RecoverUncategorisedDataAsksThenReportsAndKeepsTheFieldWhenCancelled)
{
    Open();
    // Cancel: nothing is touched.
    const int before = Script().Count();
    Script().Push(kIdCancel);
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ToolsRecoverUncategorisedData));
    ASSERT_EQ(Script().Count(), before + 1);
    EXPECT_TRUE(Script().Texts()[before].contains(QStringLiteral("Lindorel will attempt to recover data")));
    // OK: the search runs and answers with its count.
    Script().Push(kIdOk);
    Script().Push(kIdNo);
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ToolsRecoverUncategorisedData));
    ASSERT_GE(Script().Count(), before + 3);
    EXPECT_TRUE(Script().Texts()[before + 2].startsWith(QStringLiteral("Search complete.  ")))
        << Script().Texts()[before + 2].toStdString();
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::FileSave));
    EXPECT_TRUE(AppTestReadFile(m_path).contains("_ODDTAG kept as it is"));
}

TEST_F(DataToolsJourney, FactSentencesListsOwnSentencesOfFactsAndWitnessesInTheQueryWindow)
{
    Open();
    std::unique_ptr<CQkResultSet> set = BuildFactSentenceResultSet();
    ASSERT_EQ(set->ColumnCount(), 12);
    ASSERT_EQ(set->GetRowCount(), 3);   // Ann's birth, the marriage, Cy's witness row
    auto cell = [&set](int row, const char *heading) {
        for (int c = 0; c < set->ColumnCount(); ++c)
            if (set->GetColumn(c)->heading == QLatin1String(heading))
                return set->GetColumn(c)->GetCellText(row);
        return QStringLiteral("<no column>");
    };
    // The death (fact 1) has no sentence: the birth is fact 2.
    EXPECT_EQ(cell(0, "Fact Id"), QStringLiteral("2"));
    EXPECT_EQ(cell(0, "Type"), QStringLiteral("Ind"));
    EXPECT_TRUE(cell(0, "Sentence (display)").contains(QStringLiteral("came into the world")));
    EXPECT_EQ(cell(1, "Type"), QStringLiteral("Fam"));
    EXPECT_TRUE(cell(1, "Sentence (display)").contains(QStringLiteral("were married")));
    EXPECT_TRUE(cell(2, "Witness").contains(QStringLiteral("Cy")));
    EXPECT_TRUE(cell(2, "Sentence (display)").contains(QStringLiteral("saw it")));

    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::DataFactSentences));
    ASSERT_NE(m_app->GetActiveSubView(), nullptr);
    EXPECT_EQ(m_app->GetActiveSubView()->GetViewKind(), int(SubViewKind::Query));
}

TEST_F(DataToolsJourney, PrepareCitationToExistingSourceUsesThePickedSource)
{
    Open();
    CRecordNode *source = Record(3, 1);
    ASSERT_NE(source, nullptr);
    TestModal().OnDialog([source](QDialog *dialog) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(dialog);
        if (!picker)
            return int(QDialog::Rejected);
        picker->m_pResult = source;
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::AddCitationToExistingSource));
    TestModal().OnDialog(nullptr);
    CDataNode *prepared = CDataNode::GetAutoCitation();
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->GetLinkedRecord(), source);
}

// Logging of the data-matching worker left on: asked at start, No turns it off
// and Yes keeps it.
TEST_F(DataToolsJourney, DataMatchingLoggingLeftOnIsAskedAtStart)
{
    const struct
    {
        int answer;
        bool kept;
    } cases[] = {{kIdNo, false}, {kIdYes, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        {
            CRegKey key;
            ASSERT_TRUE(key.Create(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey) + QStringLiteral("\\Preferences")));
            UtRegSetBool(key, QStringLiteral("WD-Logging Enabled"), true);
        }
        Script().Push(c.answer);
        ASSERT_TRUE(StartApp());
        EXPECT_TRUE(Script().Texts().contains(
            QStringLiteral("Logging is enabled for Automatic Internet Data Matching.  Keep logging?")));
        EXPECT_EQ(Prefs::wdLoggingEnabled, c.kept);
        StopApp();
    }
}

// Work with Data > Places: the list with its counts, a filter, a rename onto
// a value the list holds (one undo step, the count in the question), and
// Where Used in the Query Window.
TEST_F(DataToolsJourney, WorkWithDataPlacesRenamesEverywhereAndUndoRestores)
{
    Open();
    QString question;
    int shown = 0;
    CWorkWithDataDlg::SetTestHooks(
        [&](CWorkWithDataDlg &dialog) {
            QTreeWidget *values = dialog.Values();
            shown = values->topLevelItemCount();
            // Springfield is held twice (the list joins the two spellings).
            ASSERT_TRUE(dialog.SelectValue(QStringLiteral("Springfield")));
            EXPECT_EQ(values->currentItem()->data(1, Qt::DisplayRole).toInt(), 2);
            dialog.Filter()->setText(QStringLiteral("shelby"));
            EXPECT_TRUE(values->topLevelItem(0)->isHidden() != values->topLevelItem(1)->isHidden());
            ASSERT_TRUE(dialog.SelectValue(QStringLiteral("Shelbyville")));
            Script().Push(kIdOk);
            dialog.OnRename();
            question = Script().Texts().value(Script().Count() - 1);
            dialog.accept();
        },
        [](const QString &) { return QStringLiteral("Springfield"); });
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::DataPlaces));
    CWorkWithDataDlg::SetTestHooks(nullptr, nullptr);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(question.contains(QStringLiteral("Change \"Shelbyville\" to \"Springfield\" in 1 field?")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("is in the list already"))) << question.toStdString();
    EXPECT_EQ(CAtomMgr::Get(CAtomMgr::Places)->Uses(QStringLiteral("Springfield")), 3);
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::FileSave));
    QByteArray saved = AppTestReadFile(m_path);
    EXPECT_FALSE(saved.contains("Shelbyville"));
    EXPECT_EQ(saved.count("PLAC Springfield"), 2);

    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditUndoStep));
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::FileSave));
    saved = AppTestReadFile(m_path);
    EXPECT_TRUE(saved.contains("PLAC Shelbyville"));
    EXPECT_EQ(CAtomMgr::Get(CAtomMgr::Places)->Uses(QStringLiteral("Shelbyville")), 1);

    // Where Used: the two fields holding Springfield, in the Query Window.
    std::unique_ptr<CQkResultSet> set =
        CWorkWithDataDlg::WhereUsedResultSet(CAtomMgr::Places, QStringLiteral("springfield"));
    EXPECT_EQ(set->GetRowCount(), 2);
    CWorkWithDataDlg::SetTestHooks(
        [](CWorkWithDataDlg &dialog) {
            ASSERT_TRUE(dialog.SelectValue(QStringLiteral("Springfield")));
            dialog.OnWhereUsed();
        },
        nullptr);
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::DataPlaces));
    CWorkWithDataDlg::SetTestHooks(nullptr, nullptr);
    ASSERT_NE(m_app->GetActiveSubView(), nullptr);
    EXPECT_EQ(m_app->GetActiveSubView()->GetViewKind(), int(SubViewKind::Query));
}

// The list's follow-ups reach the windows: from Tools > Work with Data >
// Places, Show on Map opens the Map Window and Place Record shows the place
// in the Property Box; from a place field's button in the Property Box (the
// same list, picking), Where Used opens the Query Window and the field keeps
// its value.
TEST_F(DataToolsJourney, WorkWithDataFollowUpsReachTheMapThePropertyBoxAndTheQueryWindow)
{
    Open();
    // The place gets its Place record, as a place typed into a field does.
    CRecordNode *springfield = nullptr;
    {
        CUndoStep step(CUndoLog::kAutoStep, 0);
        springfield = EnsurePlaceRecord(QStringLiteral("Springfield"));
    }
    CDataNode::BroadcastAndCommit();
    ASSERT_NE(springfield, nullptr);
    auto press = [](const char *button) {
        CWorkWithDataDlg::SetTestHooks(
            [button](CWorkWithDataDlg &dialog) {
                ASSERT_TRUE(dialog.SelectValue(QStringLiteral("Springfield")));
                auto *b = dialog.findChild<QPushButton *>(QString::fromLatin1(button));
                ASSERT_NE(b, nullptr);
                ASSERT_TRUE(b->isEnabled()) << button;
                b->click();
            },
            nullptr);
    };
    press("showOnMap");
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::DataPlaces));
    Settle();
    ASSERT_NE(m_app->GetActiveSubView(), nullptr);
    EXPECT_EQ(m_app->GetActiveSubView()->GetViewKind(), int(SubViewKind::Map));

    press("showRecord");
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::DataPlaces));
    Settle();
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetRecord(), springfield);

    CRecordNode *ann = Record(0, 1);
    m_app->OpenWindow({.kind = WindowKind::PropertyBox, .verb = WindowVerb::ShowRecord, .record = ann, .number = 1});
    Settle();
    ASSERT_EQ(box->GetRecord(), ann);
    auto *place = box->findChild<CDataCtlAtom *>(QStringLiteral("INDI.BIRT[preferred].PLAC"));
    ASSERT_NE(place, nullptr);
    press("whereUsed");
    place->SelectValue();
    CWorkWithDataDlg::SetTestHooks(nullptr, nullptr);
    Settle();
    ASSERT_NE(m_app->GetActiveSubView(), nullptr);
    EXPECT_EQ(m_app->GetActiveSubView()->GetViewKind(), int(SubViewKind::Query));
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::FileSave));
    EXPECT_TRUE(AppTestReadFile(m_path).contains("PLAC Springfield"));
}
