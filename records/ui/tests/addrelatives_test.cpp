// The roads that add a parent, a spouse or a child on a small hand-made
// file: the missing-parent and "already has parents" questions, creating
// and linking, the family-link choice with its refusals (each keeps the
// dialog open and changes nothing), and one undo step per relative.

#include "records/ui/addreldlgs.h"
#include "records/ui/addrelroad.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/tree/recordids.h"
#include "model/tree/undolog.h"
#include "recordlists/tests/records_fixture.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <deque>
#include <ostream>

// Readable failures of text comparisons.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// I1 Tom Ashworth (M) is a child of F1 (I2 Henry, I3 Ruth, complete) and of
// F2 (I4 Walter, no wife). I5 Jane Corbett (F) is the wife of F3, which has
// no husband. I6 Ned Corbett (M) is a child of F3. I7 has no name and no
// families.
const char kAddRelFile[] = "0 HEAD\n1 CHAR UTF-8\n"
                     "0 @I1@ INDI\n1 NAME Tom /Ashworth/\n1 SEX M\n1 FAMC @F1@\n1 FAMC @F2@\n"
                     "0 @I2@ INDI\n1 NAME Henry /Ashworth/\n1 SEX M\n1 FAMS @F1@\n"
                     "0 @I3@ INDI\n1 NAME Ruth /Lowe/\n1 SEX F\n1 FAMS @F1@\n"
                     "0 @I4@ INDI\n1 NAME Walter /Brennick/\n1 SEX M\n1 FAMS @F2@\n"
                     "0 @I5@ INDI\n1 NAME Jane /Corbett/\n1 SEX F\n1 FAMS @F3@\n"
                     "0 @I6@ INDI\n1 NAME Ned /Corbett/\n1 SEX M\n1 FAMC @F3@\n"
                     "0 @I7@ INDI\n"
                     "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
                     "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I1@\n"
                     "0 @F3@ FAM\n1 WIFE @I5@\n1 CHIL @I6@\n"
                     "0 TRLR\n";

CIndRec *Ind(int id)
{
    return dynamic_cast<CIndRec *>(FindRecordById(0, id));
}

CFamRec *Fam(int id)
{
    return dynamic_cast<CFamRec *>(FindRecordById(1, id));
}

int CountRecords(int kind)
{
    int count = 0;
    CDataNode *root = CDataNode::GetRecordRoot(kind);
    for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        ++count;
    return count;
}

// What the record operations ask: the person to link and the sex come from
// queues; the family choice is the real dialog (driven by the test's hook).
class ScriptedRecordSink : public CRecordUiSink
{
public:
    std::deque<CIndRec *> picks;
    std::deque<int> sexes;
    QStringList pickTitles;
    int AskSex(const QString &) override
    {
        if (sexes.empty())
            return -1;
        const int sex = sexes.front();
        sexes.pop_front();
        return sex;
    }
    CIndRec *PickIndividual(const QString &title, int, const CIndRec *, const CFamRec *) override
    {
        pickTitles.append(title);
        if (picks.empty())
            return nullptr;
        CIndRec *person = picks.front();
        picks.pop_front();
        return person;
    }
    CFamRec *ChooseFamily(int mode, const QList<CFamRec *> &families, CIndRec *subject, CIndRec *other, int *role,
                          bool *cancelled) override
    {
        return ChooseLinkFamily(nullptr, mode, families, subject, other, role, cancelled);
    }
    CFamRec *PickFamily(const QString &, const QList<CFamRec *> &) override { return nullptr; }
    bool ShowMessage(const QString &, bool) override { return true; }
};

void Click(QWidget *dialog, const char *id)
{
    auto *button = dialog->findChild<QAbstractButton *>(QString::fromLatin1(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

class AddRelativesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RecordsTest::StartRecordsModel()); }
    static void TearDownTestSuite() { RecordsTest::StopRecordsModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(kAddRelFile)));
        CUndoLog::SetMaxLevels(50);
        CUndoLog::Reset();
        SetRecordUiSink(&sink);
    }
    void TearDown() override
    {
        SetRecordUiSink(nullptr);
        TestModal().OnDialog({});
    }

    // Answers each question by its dialog: the handler gets the shown
    // dialog and presses its buttons; the dialog's code is returned.
    void Answer(std::function<void(QDialog *)> handler)
    {
        TestModal().OnDialog([this, handler](QDialog *dialog) {
            titles.append(dialog->windowTitle());
            auto *base = dynamic_cast<CRecDlgBase *>(dialog);
            if (!base || !base->Initialise())
                return int(QDialog::Rejected);
            dialog->show();
            handler(dialog);
            const int code = dialog->isVisible() ? int(QDialog::Rejected) : dialog->result();
            dialog->hide();
            return code;
        });
    }

    ScriptedRecordSink sink;
    QStringList titles;
};

// Catches a child family list that drops the last line or words it wrongly
// (names as the program shows them: surnames in capitals).
TEST_F(AddRelativesTest, ChooseFamDlg_LinesForEachSpouseFamilyAndANewOne)
{
    const struct
    {
        int person;
        QStringList lines;
    } cases[] = {
        {2, {QStringLiteral("Henry ASHWORTH and Ruth LOWE"), QStringLiteral("Henry ASHWORTH and another spouse/partner")}},
        {5, {QStringLiteral("Jane CORBETT and an unknown spouse/partner"),
             QStringLiteral("Jane CORBETT and another spouse/partner")}},
        {7, {QStringLiteral("[unnamed person]")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.person);
        CAddRelChooseFamDlg dialog;
        dialog.m_pIndividual = Ind(c.person);
        ASSERT_TRUE(dialog.Initialise());
        QStringList lines;
        for (int i = 0; i < dialog.List()->count(); ++i)
            lines.append(dialog.List()->item(i)->text());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(dialog.List()->currentRow(), 0);
        // One size: no resize handle along its bottom edge.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    }
    CAddRelChooseFamDlg empty;
    EXPECT_FALSE(empty.Initialise()) << "without an individual the dialog ends at once";
}

// Catches the missing-parent question asked for a complete family, or the
// new mother placed anywhere but the second family's empty wife slot.
TEST_F(AddRelativesTest, AddParent_AsksOnlyForTheFamilyWithoutAMother)
{
    const int steps = CUndoLog::GetStepCount();
    Answer([](QDialog *dialog) {
        if (dialog->objectName() == QLatin1String("624"))
            Click(dialog, "6");   // yes, this family
        else
            Click(dialog, "2393");   // create
    });
    const AddRelativeOutcome outcome = RunAddRelativeRoad(nullptr, Ind(1), AddRelativeKind::Parent, true);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Choose Position for New Parent"), QStringLiteral("Create or Link?")}));
    ASSERT_NE(outcome.added, nullptr);
    EXPECT_EQ(outcome.family, Fam(2));
    CIndRec *husband = nullptr;
    CIndRec *wife = nullptr;
    Fam(2)->GetPartners(&husband, &wife);
    EXPECT_EQ(wife, outcome.added) << "the father is there: the new parent is the mother, no sex asked";
    EXPECT_EQ(outcome.added->GetName(0).trimmed(), QString()) << "a mother takes no surname";
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    Fam(2)->GetPartners(&husband, &wife);
    EXPECT_EQ(wife, nullptr);
    EXPECT_EQ(CountRecords(0), 7);
}

// Catches "No" to "already has parents" still adding a family, and "Yes"
// not making a new one.
TEST_F(AddRelativesTest, AddParent_AlreadyHasParentsNoChangesNothingYesMakesANewFamily)
{
    CIndRec *ned = Ind(6);
    ASSERT_EQ(ned->GetParentFamilies().size(), 1);
    // F3 lacks a husband: decline it, then decline another set.
    Answer([](QDialog *dialog) { Click(dialog, "7"); });
    {
        CUtMessageScript messages{kIdNo};
        const int steps = CUndoLog::GetStepCount();
        EXPECT_EQ(RunAddRelativeRoad(nullptr, ned, AddRelativeKind::Parent, true).added, nullptr);
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().first(), QStringLiteral("Ned CORBETT already has parents.  Add another set?"));
        EXPECT_EQ(CUndoLog::GetStepCount(), steps);
        EXPECT_EQ(CountRecords(1), 3);
    }
    Answer([](QDialog *dialog) {
        Click(dialog, dialog->objectName() == QLatin1String("624") ? "7" : "2393");
    });
    sink.sexes = {kSexMale};
    CUtMessageScript messages{kIdYes};
    const AddRelativeOutcome outcome = RunAddRelativeRoad(nullptr, ned, AddRelativeKind::Parent, true);
    ASSERT_NE(outcome.added, nullptr);
    EXPECT_EQ(ned->GetParentFamilies().size(), 2);
    EXPECT_EQ(CountRecords(1), 4);
    EXPECT_EQ(outcome.added->GetSex(), kSexMale);
    EXPECT_EQ(outcome.added->GetName(0).trimmed(), QStringLiteral("CORBETT")) << "a new father takes the surname";
}

// Catches the Create or Link? texts following the wrong mode.
TEST_F(AddRelativesTest, CreateOrLinkDlg_TextsFollowTheMode)
{
    for (const int mode : {CAddRelCreateOrLinkDlg::kParentMode, CAddRelCreateOrLinkDlg::kSpouseMode}) {
        CAddRelCreateOrLinkDlg dialog;
        dialog.m_nMode = mode;
        dialog.m_pIndividual = Ind(7);
        ASSERT_TRUE(dialog.Initialise());
        const QString role = mode == CAddRelCreateOrLinkDlg::kSpouseMode ? QStringLiteral("spouse")
                                                                          : QStringLiteral("parent");
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("1336"))->text(),
                  QStringLiteral("New %1 for [unnamed person]").arg(role));
        EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("1295"))->text().endsWith(
            QStringLiteral("link an existing person as %1?").arg(role)));
        dialog.show();
        Click(&dialog, "2394");
        EXPECT_EQ(dialog.result(), kAddRelNoLink);
    }
}

// Catches a linked spouse not offered the wifeless (here husbandless)
// family, or joined in the wrong slot; one undo step removes the link.
TEST_F(AddRelativesTest, AddSpouse_LinkedSpouseIsOfferedHerFamilyWithoutHusband)
{
    CIndRec *tom = Ind(1);
    const int steps = CUndoLog::GetStepCount();
    sink.picks = {Ind(5)};
    Answer([](QDialog *dialog) {
        if (dialog->objectName() == QLatin1String("625")) {
            Click(dialog, "2394");   // link
            return;
        }
        auto *choice = dynamic_cast<CLinkChoiceDlg *>(dialog);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->windowTitle(), QStringLiteral("Specify Family for Spouse"));
        EXPECT_TRUE(choice->findChild<QLabel *>(QStringLiteral("1295"))->text().contains(
            QStringLiteral("is already a mother/wife")));
        EXPECT_EQ(choice->findChild<QRadioButton *>(QStringLiteral("1357"))->text(),
                  QStringLiteral("Make Tom ASHWORTH the husband in one of the listed families (requires selection)"));
        Click(dialog, "1357");   // selects the first listed family
        EXPECT_TRUE(choice->findChild<QRadioButton *>(QStringLiteral("1357"))->isChecked());
        Click(dialog, "1");
    });
    const AddRelativeOutcome outcome = RunAddRelativeRoad(nullptr, tom, AddRelativeKind::Spouse, true);
    EXPECT_EQ(sink.pickTitles, QStringList{QStringLiteral("Select Individual to Link as Spouse")});
    ASSERT_EQ(outcome.added, Ind(5));
    CIndRec *husband = nullptr;
    CIndRec *wife = nullptr;
    Fam(3)->GetPartners(&husband, &wife);
    EXPECT_EQ(husband, tom);
    EXPECT_EQ(wife, Ind(5));
    EXPECT_EQ(CountRecords(1), 3) << "no new family";
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    Fam(3)->GetPartners(&husband, &wife);
    EXPECT_EQ(husband, nullptr);
    EXPECT_TRUE(tom->GetSpouseFamilies().isEmpty());
}

// Catches the family-link choice closing on a refusal: no row, a family
// whose father slot is taken, and Cancel on "selection will be ignored"
// each keep it open and change nothing; "Create a new family" then makes
// the child's new family.
TEST_F(AddRelativesTest, LinkChoice_RefusalsKeepTheDialogOpen)
{
    CIndRec *walter = Ind(4);   // linking Ned (a child of F3, whose wife is Jane) as Walter's child
    sink.picks = {Ind(6)};
    QStringList refusals;
    Answer([&refusals](QDialog *dialog) {
        if (dialog->objectName() == QLatin1String("623")) {
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("2241"));
            list->setCurrentRow(list->count() - 1);   // "and another spouse/partner": no family given
            Click(dialog, "2394");
            return;
        }
        auto *choice = dynamic_cast<CLinkChoiceDlg *>(dialog);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->windowTitle(), QStringLiteral("Specify Family for Parent and Child"));
        CUtMessageScript messages;
        // The listed-family radio with nothing selected.
        choice->findChild<QRadioButton *>(QStringLiteral("1357"))->setChecked(true);
        Click(dialog, "1");
        EXPECT_TRUE(choice->isVisible());
        // Selecting Ned's family F3 in the grid.
        choice->Grid()->SelectRow(choice->Grid()->Box()->GetTopLevelItemAt(0), false, true, true);
        EXPECT_TRUE(choice->findChild<QRadioButton *>(QStringLiteral("1357"))->isChecked())
            << "selecting a family checks the listed-family radio";
        // Create-new with the row still selected: Cancel keeps the dialog.
        Click(dialog, "1356");
        choice->Grid()->SelectRow(choice->Grid()->Box()->GetTopLevelItemAt(0), false, true, true);
        choice->findChild<QRadioButton *>(QStringLiteral("1356"))->setChecked(true);
        messages.Push(kIdCancel);
        Click(dialog, "1");
        EXPECT_TRUE(choice->isVisible());
        refusals = messages.Texts();
        // Now OK on "Create a new family" with the question answered OK.
        messages.Push(kIdOk);
        Click(dialog, "1");
    });
    const int families = CountRecords(1);
    const AddRelativeOutcome outcome = RunAddRelativeRoad(nullptr, walter, AddRelativeKind::Child, true);
    ASSERT_EQ(refusals.size(), 2);
    EXPECT_EQ(refusals.at(0), QStringLiteral("Please select a family in the list"));
    EXPECT_TRUE(refusals.at(1).startsWith(QStringLiteral("You have selected a family in the list")));
    ASSERT_EQ(outcome.added, Ind(6));
    EXPECT_EQ(CountRecords(1), families + 1) << "a new family for Walter and Ned";
    EXPECT_EQ(Ind(6)->GetParentFamilies().size(), 2);
}

// Catches a join into a family whose slot is taken, and the individual
// joined as a member twice.
TEST_F(AddRelativesTest, LinkChoice_TakenSlotAndMemberAreRefused)
{
    const struct
    {
        int mode, person, individual, family;
        const char *message;
    } cases[] = {
        // Linking Tom as Walter's child, joining F2: Walter is its husband already.
        {CLinkChoiceDlg::kChildMode, 1, 4, 2, "Invalid selection.  Walter BRENNICK is already a member of this family"},
        // Linking Tom as Henry's child in F2 (Walter holds the husband slot).
        {CLinkChoiceDlg::kChildMode, 1, 2, 2, "This family already has a father/husband/partner"},
        // Linking Tom as Ruth's child in F1, where Ruth already is the wife.
        {CLinkChoiceDlg::kChildMode, 1, 3, 1, "Invalid selection.  Ruth LOWE is already a member of this family"},
        // Jane as a mother in F1 (Ruth holds the wife slot).
        {CLinkChoiceDlg::kChildMode, 1, 5, 1, "This family already has a mother/wife/partner"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        CLinkChoiceDlg dialog;
        dialog.m_nMode = c.mode;
        dialog.m_pPerson = Ind(c.person);
        dialog.m_pIndividual = Ind(c.individual);
        dialog.m_families = {Fam(c.family)};
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        CUtMessageScript messages;
        dialog.Grid()->SelectRow(dialog.Grid()->Box()->GetTopLevelItemAt(0), false, true, true);
        Click(&dialog, "1");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(messages.Texts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_FALSE(dialog.m_bJoinListed);
    }
}

// Catches a linked child not joined to the chosen family as its parent, or
// the step not undone as one.
TEST_F(AddRelativesTest, AddChild_LinkedChildJoinsAListedFamily)
{
    // Walter has no wife in F2; linking Jane's son Ned as Walter's child
    // offers F3 (Ned's family, no husband): Walter joins it as husband.
    CIndRec *walter = Ind(4);
    sink.picks = {Ind(6)};
    const int steps = CUndoLog::GetStepCount();
    Answer([](QDialog *dialog) {
        if (dialog->objectName() == QLatin1String("623")) {
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("2241"));
            list->setCurrentRow(1);
            Click(dialog, "2394");
            return;
        }
        auto *choice = dynamic_cast<CLinkChoiceDlg *>(dialog);
        ASSERT_NE(choice, nullptr);
        choice->Grid()->SelectRow(choice->Grid()->Box()->GetTopLevelItemAt(0), false, true, true);
        Click(dialog, "1");
    });
    const AddRelativeOutcome outcome = RunAddRelativeRoad(nullptr, walter, AddRelativeKind::Child, true);
    ASSERT_EQ(outcome.added, Ind(6));
    EXPECT_EQ(outcome.family, Fam(3));
    EXPECT_EQ(Fam(3)->GetPartner1(), walter);
    EXPECT_EQ(walter->GetSpouseFamilies().last(), Fam(3)) << "the joined family comes last";
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_FALSE(Fam(3)->HasMember(walter));
}

// Catches Cancel anywhere on the road leaving a change or an undo step.
TEST_F(AddRelativesTest, CancelAtEachQuestionChangesNothing)
{
    const struct
    {
        AddRelativeKind kind;
        int person;
        const char *cancelAt;
    } cases[] = {
        {AddRelativeKind::Parent, 7, "625"},
        {AddRelativeKind::Spouse, 1, "625"},
        {AddRelativeKind::Child, 2, "623"},
        {AddRelativeKind::Spouse, 1, "280"},   // link Jane, then cancel the family choice
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cancelAt);
        sink.picks = {Ind(5)};
        const int steps = CUndoLog::GetStepCount();
        const QString cancelAt = QString::fromLatin1(c.cancelAt);
        Answer([cancelAt](QDialog *dialog) {
            if (dialog->objectName() == cancelAt)
                Click(dialog, "2");
            else
                Click(dialog, "2394");
        });
        EXPECT_EQ(RunAddRelativeRoad(nullptr, Ind(c.person), c.kind, true).added, nullptr);
        EXPECT_EQ(CUndoLog::GetStepCount(), steps);
        EXPECT_EQ(CountRecords(0), 7);
        EXPECT_EQ(CountRecords(1), 3);
        EXPECT_TRUE(Ind(1)->GetSpouseFamilies().isEmpty());
    }
}

// Catches the scripted answers (used by the application's tests) not
// reaching the same outputs as the buttons.
TEST_F(AddRelativesTest, ScriptAnswersChooseLikeTheButtons)
{
    CUtDialogScript script{QStringLiteral("create")};
    sink.sexes = {kSexFemale};
    const AddRelativeOutcome outcome = RunAddRelativeRoad(nullptr, Ind(7), AddRelativeKind::Spouse, true);
    EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("Create or Link?")});
    ASSERT_NE(outcome.added, nullptr);
    EXPECT_EQ(Ind(7)->GetSex(), kSexFemale);
    EXPECT_EQ(outcome.added->GetSex(), kSexMale);

    CUtDialogScript child{QStringLiteral("1")};
    const AddRelativeOutcome second = RunAddRelativeRoad(nullptr, Ind(2), AddRelativeKind::Child, true);
    ASSERT_NE(second.added, nullptr);
    EXPECT_NE(second.family, Fam(1)) << "line 1 is a new family";
    EXPECT_EQ(second.added->GetName(0).trimmed(), QStringLiteral("ASHWORTH"));
}

} // namespace
