// The add-named-relative dialog (a name dropped on the Property Box) on a
// small hand-made file: the match count, creating a father, mother, spouse
// or child with the dropped name (in the given family or a new one), the
// taken slot and the cancelled new family that keep the dialog open and
// change nothing, linking through the picker with its refusal, and one undo
// step per action.

#include "records/ui/addnamedreldlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/tree/recordids.h"
#include "model/tree/undolog.h"
#include "model/values/namenode.h"
#include "recordlists/tests/records_fixture.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/namedrelative.h"
#include "recordlists/ui/recseldlg.h"
#include "testing/modalscript.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// I1 Tom Ashworth (M) is a child of F1 (I2 Henry Ashworth, I3 Ruth Lowe)
// and of F2 (I4 Walter Brennick, no wife). I5 Jane Corbett (F) is the wife
// of F3, which has no husband. I6 has no name, sex or families.
const char kAnrFile[] = "0 HEAD\n1 CHAR UTF-8\n"
                        "0 @I1@ INDI\n1 NAME Tom /Ashworth/\n1 SEX M\n1 FAMC @F1@\n1 FAMC @F2@\n"
                        "0 @I2@ INDI\n1 NAME Henry /Ashworth/\n1 SEX M\n1 FAMS @F1@\n"
                        "0 @I3@ INDI\n1 NAME Ruth /Lowe/\n1 SEX F\n1 FAMS @F1@\n"
                        "0 @I4@ INDI\n1 NAME Walter /Brennick/\n1 SEX M\n1 FAMS @F2@\n"
                        "0 @I5@ INDI\n1 NAME Jane /Corbett/\n1 SEX F\n1 FAMS @F3@\n"
                        "0 @I6@ INDI\n"
                        "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
                        "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I1@\n"
                        "0 @F3@ FAM\n1 WIFE @I5@\n"
                        "0 TRLR\n";

CIndRec *AnrInd(int id)
{
    return dynamic_cast<CIndRec *>(FindRecordById(0, id));
}

CFamRec *AnrFam(int id)
{
    return dynamic_cast<CFamRec *>(FindRecordById(1, id));
}

int AnrCount(int kind)
{
    int count = 0;
    for (CDataNode *n = CDataNode::GetRecordRoot(kind)->GetFirstChild(); n; n = n->GetNextSibling())
        ++count;
    return count;
}

QString AnrName(const CIndRec *person)
{
    const CNameNode *name = person ? person->GetPrimaryNameNode() : nullptr;
    QString text;
    if (name)
        name->GetText(text);
    return text;
}

// The sex question is cancelled; nothing else is asked here.
class AnrCancellingSink : public CRecordUiSink
{
public:
    int asked = 0;
    int AskSex(const QString &) override
    {
        ++asked;
        return -1;
    }
    CIndRec *PickIndividual(const QString &, int, const CIndRec *, const CFamRec *) override { return nullptr; }
    CFamRec *ChooseFamily(int, const QList<CFamRec *> &, CIndRec *, CIndRec *, int *, bool *cancelled) override
    {
        *cancelled = true;
        return nullptr;
    }
    CFamRec *PickFamily(const QString &, const QList<CFamRec *> &) override { return nullptr; }
    bool ShowMessage(const QString &, bool) override { return true; }
};

class AddNamedRelativeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RecordsTest::StartRecordsModel()); }
    static void TearDownTestSuite() { RecordsTest::StopRecordsModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(kAnrFile)));
        CUndoLog::SetMaxLevels(50);
        CUndoLog::Reset();
        SetRecordUiSink(&sink);
    }
    void TearDown() override
    {
        SetRecordUiSink(nullptr);
        TestModal().OnDialog({});
    }
    AnrCancellingSink sink;
};

} // namespace

TEST_F(AddNamedRelativeTest, CountsTheIndividualsOfTheName)
{
    const struct {
        const char *dropped;
        const char *surname, *given, *count;
    } cases[] = {
        {"  Tom /Ashworth/ ", "Ashworth", "Tom", "1 Individual record matches this name"},
        {"Henry Ashworth", "Ashworth", "Henry", "1 Individual record matches this name"},
        {"/Ashworth/", "Ashworth", "", "2 Individual records match this name"},
        {"Zed /Nobody/", "Nobody", "Zed", "0 Individual records match this name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dropped);
        CAddNamedRelativeDlg dialog(nullptr, CAddNamedRelativeDlg::kChild);
        dialog.name = QString::fromLatin1(c.dropped);
        dialog.individual = AnrInd(5);
        ASSERT_TRUE(dialog.Initialise());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Child"));
        EXPECT_EQ(dialog.Surname(), QString::fromLatin1(c.surname));
        EXPECT_EQ(dialog.GivenPart(), QString::fromLatin1(c.given));
        EXPECT_EQ(dialog.CountLabel()->text(), QString::fromLatin1(c.count));
    }
    // A mode outside 0-3 ends the dialog.
    CAddNamedRelativeDlg odd(nullptr, 4);
    odd.individual = AnrInd(5);
    EXPECT_FALSE(odd.Initialise());
}

TEST_F(AddNamedRelativeTest, CreatesTheRelativeWithTheNameInOneStep)
{
    // family 0: none (a new one is made); slot: where the relative must be.
    enum Slot { kHusband, kWife, kChild };
    const struct {
        int mode, individual, family;
        Slot slot;
        int newFamilies;
    } cases[] = {
        {CAddNamedRelativeDlg::kMother, 1, 2, kWife, 0},
        {CAddNamedRelativeDlg::kFather, 5, 0, kHusband, 1},
        {CAddNamedRelativeDlg::kSpouse, 5, 3, kHusband, 0},
        {CAddNamedRelativeDlg::kSpouse, 5, 0, kHusband, 1},
        {CAddNamedRelativeDlg::kChild, 5, 3, kChild, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " I" << c.individual << " F" << c.family);
        ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(kAnrFile)));
        CUndoLog::Reset();
        const int people = AnrCount(0), families = AnrCount(1), steps = CUndoLog::GetStepCount();
        CAddNamedRelativeDlg dialog(nullptr, c.mode);
        dialog.name = QStringLiteral("Ann Smallwood");
        dialog.individual = AnrInd(c.individual);
        dialog.family = c.family ? AnrFam(c.family) : nullptr;
        ASSERT_TRUE(dialog.Initialise());
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Ann /Smallwood/"));
        dialog.NameEdit()->setText(QStringLiteral("Anne /Smallwood/"));
        ASSERT_TRUE(dialog.CreateNew());
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        CIndRec *made = dialog.relative;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(AnrName(made), QStringLiteral("Anne /Smallwood/"));
        ASSERT_NE(dialog.family, nullptr);
        CIndRec *husband = nullptr, *wife = nullptr;
        dialog.family->GetPartners(&husband, &wife);
        switch (c.slot) {
        case kHusband: EXPECT_EQ(husband, made); break;
        case kWife: EXPECT_EQ(wife, made); break;
        case kChild: EXPECT_TRUE(dialog.family->HasMember(made)); EXPECT_NE(husband, made); EXPECT_NE(wife, made); break;
        }
        EXPECT_TRUE(dialog.family->HasMember(AnrInd(c.individual)));
        EXPECT_EQ(AnrCount(0), people + 1);
        EXPECT_EQ(AnrCount(1), families + c.newFamilies);
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(AnrCount(0), people);
        EXPECT_EQ(AnrCount(1), families);
    }
}

TEST_F(AddNamedRelativeTest, NothingDoneKeepsTheDialogOpen)
{
    const int people = AnrCount(0), families = AnrCount(1);
    // F2 already has a father.
    CAddNamedRelativeDlg father(nullptr, CAddNamedRelativeDlg::kFather);
    father.name = QStringLiteral("Ben Brennick");
    father.family = AnrFam(2);
    father.individual = AnrInd(1);
    ASSERT_TRUE(father.Initialise());
    EXPECT_FALSE(father.CreateNew());
    EXPECT_NE(father.result(), int(QDialog::Accepted));
    // I6's sex is unknown: the new spouse family asks it, and it is cancelled.
    CAddNamedRelativeDlg child(nullptr, CAddNamedRelativeDlg::kChild);
    child.name = QStringLiteral("Kit");
    child.individual = AnrInd(6);
    ASSERT_TRUE(child.Initialise());
    EXPECT_FALSE(child.CreateNew());
    EXPECT_EQ(sink.asked, 1);
    EXPECT_EQ(child.relative, nullptr);
    EXPECT_NE(child.result(), int(QDialog::Accepted));
    EXPECT_EQ(AnrCount(0), people);
    EXPECT_EQ(AnrCount(1), families);
}

TEST_F(AddNamedRelativeTest, LinksThePickedPersonOrRefusesAMember)
{
    CIndRec *picked = nullptr;
    QString pickerFilter;
    TestModal().OnDialog([&](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelDlg *>(d);
        if (!picker || !picked)
            return int(QDialog::Rejected);
        pickerFilter = picker->m_strFilter1;
        picker->m_pResult = picked;
        return int(QDialog::Accepted);
    });
    // Henry is already in F1.
    CAddNamedRelativeDlg member(nullptr, CAddNamedRelativeDlg::kChild);
    member.name = QStringLiteral("Henry /Ashworth/");
    member.family = AnrFam(1);
    member.individual = AnrInd(2);
    ASSERT_TRUE(member.Initialise());
    picked = AnrInd(2);
    {
        CUtMessageScript messages({kIdOk});
        EXPECT_FALSE(member.LinkExisting());
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts()[0], QStringLiteral("The selected Individual is already a member of this family"));
    }
    EXPECT_EQ(pickerFilter, QStringLiteral("Ashworth"));
    EXPECT_NE(member.result(), int(QDialog::Accepted));
    // I6 (sex unknown) becomes the husband of Jane's F3.
    CUndoLog::Reset();
    CAddNamedRelativeDlg spouse(nullptr, CAddNamedRelativeDlg::kSpouse);
    spouse.name = QStringLiteral("Anyone");
    spouse.family = AnrFam(3);
    spouse.individual = AnrInd(5);
    ASSERT_TRUE(spouse.Initialise());
    picked = AnrInd(6);
    ASSERT_TRUE(spouse.LinkExisting());
    EXPECT_EQ(spouse.relative, AnrInd(6));
    EXPECT_EQ(AnrFam(3)->GetPartner1() == AnrInd(6) || AnrFam(3)->GetPartner2() == AnrInd(6), true);
    EXPECT_EQ(CUndoLog::GetStepCount(), 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_FALSE(AnrFam(3)->HasMember(AnrInd(6)));
    // A cancelled picker changes nothing.
    picked = nullptr;
    CAddNamedRelativeDlg cancelled(nullptr, CAddNamedRelativeDlg::kChild);
    cancelled.name = QStringLiteral("Anyone");
    cancelled.family = AnrFam(3);
    cancelled.individual = AnrInd(5);
    ASSERT_TRUE(cancelled.Initialise());
    EXPECT_FALSE(cancelled.LinkExisting());
    EXPECT_EQ(CUndoLog::GetStepCount(), 0);
}

TEST_F(AddNamedRelativeTest, PropertyBoxReachesTheDialogThroughTheRunner)
{
    SetAddNamedRelativeRunner(nullptr);
    EXPECT_EQ(AddNamedRelative(nullptr, CAddNamedRelativeDlg::kMother, QStringLiteral("Mary"), AnrFam(2), AnrInd(1)),
              nullptr);
    SetAddNamedRelativeRunner(&RunAddNamedRelative);
    QString title;
    TestModal().OnDialog([&title](QDialog *d) {
        auto *dialog = dynamic_cast<CAddNamedRelativeDlg *>(d);
        if (!dialog || !dialog->Initialise())
            return int(QDialog::Rejected);
        title = dialog->windowTitle();
        dialog->CreateNew();
        return dialog->result();
    });
    CIndRec *mother =
        AddNamedRelative(nullptr, CAddNamedRelativeDlg::kMother, QStringLiteral("Mary Brennick"), AnrFam(2), AnrInd(1));
    SetAddNamedRelativeRunner(nullptr);
    EXPECT_EQ(title, QStringLiteral("Add Mother"));
    ASSERT_NE(mother, nullptr);
    EXPECT_EQ(AnrFam(2)->GetPartner2() == mother || AnrFam(2)->GetPartner1() == mother, true);
    EXPECT_EQ(AnrName(mother), QStringLiteral("Mary /Brennick/"));
}
