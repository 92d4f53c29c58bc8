// The diagram root dialog: generation fields ("All", numbers, refused
// values), the root type switch keeping the relation, the parent family
// question (Cancel keeps the dialog open) and the options taking the values.

#include "diagram/ui/selectdgmrootdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "diagram/options/treeopts.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "testing/diagramfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Person 1 with two sets of parents (F1: 2 x 3, F2: 4 x 5), married to 6 (F3).
DiagramTest::Ged TwoParentFamilies()
{
    DiagramTest::Ged g;
    for (int sex : {0, 0, 1, 0, 1, 1})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(2, 3), 1);
    g.AddChild(g.AddFamily(4, 5), 1);
    g.AddFamily(1, 6);
    return g;
}

class SelectDgmRootTest : public DiagramTest::DiagramFixture
{
};

} // namespace

TEST(SelectDgmRoot, GenerationTexts)
{
    const struct
    {
        const char *text;
        bool ok;
        int value;
    } cases[] = {{"All", true, 1000}, {" all ", true, 1000}, {"ALL", true, 1000}, {"1", true, 1},
                 {"999", true, 999}, {"0", false, 0},     {"1000", false, 0},  {"-3", false, 0},
                 {"abc", false, 0},  {"", false, 0},      {"5x", false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        int v = 0;
        EXPECT_EQ(CSelectDgmRootDlg::ParseGenerations(QString::fromLatin1(c.text), &v), c.ok);
        if (c.ok)
            EXPECT_EQ(v, c.value);
    }
    EXPECT_EQ(CSelectDgmRootDlg::GenerationsText(1000), QStringLiteral("All"));
    EXPECT_EQ(CSelectDgmRootDlg::GenerationsText(4), QStringLiteral("4"));
}

// "all" gives 1000, 0 is refused with the field kept, the hidden Down field of
// an ancestors diagram is not checked; the options take the values on OK.
TEST_F(SelectDgmRootTest, GenerationFieldsAndOptions)
{
    Load(DiagramTest::Pedigree(2));
    CTreeOpts opts;
    opts.SetDefaults(0);
    CSelectDgmRootDlg dlg;
    dlg.diagramKind = 0;
    dlg.rootIndividual = Ind(2);
    dlg.options = &opts;
    dlg.SetChosen(Ind(2));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Root for Ancestor Diagram"));
    EXPECT_FALSE(dlg.DownCombo()->isVisibleTo(&dlg));
    CUtMessageScript script;
    dlg.UpCombo()->setCurrentText(QStringLiteral("0"));
    dlg.DownCombo()->setCurrentText(QStringLiteral("nonsense"));
    dlg.accept();
    ASSERT_EQ(script.Count(), 1);   // the Up field only: Down is hidden
    EXPECT_TRUE(script.Texts().front().contains(QStringLiteral("between 1 and 999")));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(opts.ancGens, CTreeOpts().ancGens);   // nothing taken
    dlg.UpCombo()->setCurrentText(QStringLiteral(" all "));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.generationsUp, 1000);
    EXPECT_EQ(opts.ancGens, 1000);
    EXPECT_EQ(dlg.rootIndividual, Ind(2));
    EXPECT_EQ(dlg.rootFamily, Ind(2)->GetNextParentFamily(nullptr));   // one parent family: not asked
}

// Switching the root type keeps the relation; Couple roots clear the person.
TEST_F(SelectDgmRootTest, RootTypeSwitchKeepsTheRelation)
{
    Load(TwoParentFamilies());
    CSelectDgmRootDlg dlg;
    dlg.diagramKind = 1;
    dlg.rootIndividual = Ind(1);
    dlg.SetChosen(Ind(1));
    EXPECT_FALSE(dlg.UpCombo()->isVisibleTo(&dlg));
    dlg.RootTypeCombo()->setCurrentIndex(1);
    CFamRec *marriage = Ind(1)->GetNextSpouseFamily(nullptr);
    ASSERT_TRUE(marriage);
    EXPECT_EQ(dlg.Chosen(), marriage);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.rootFamily, marriage);
    EXPECT_EQ(dlg.rootIndividual, nullptr);
    // And back: the family's husband.
    CSelectDgmRootDlg back;
    back.rootFamily = marriage;
    back.SetChosen(marriage);
    back.RootTypeCombo()->setCurrentIndex(0);
    EXPECT_EQ(back.Chosen(), Ind(1));
    // Without a chosen record OK does nothing.
    CSelectDgmRootDlg empty;
    empty.SetChosen(nullptr);
    EXPECT_FALSE(empty.OkButton()->isEnabled());
    empty.accept();
    EXPECT_NE(empty.result(), QDialog::Accepted);
}

// Two parent families: the question comes; Cancel keeps the dialog open with
// its values, a choice becomes the root family. A descendants diagram does
// not ask.
TEST_F(SelectDgmRootTest, TwoParentFamiliesAskWhich)
{
    Load(TwoParentFamilies());
    CFamRec *second = Ind(1)->GetNextParentFamily(Ind(1)->GetNextParentFamily(nullptr));
    ASSERT_TRUE(second);
    CFamRec *answer = nullptr;
    int asked = 0;
    CSelectDgmRootDlg dlg;
    dlg.diagramKind = 2;
    dlg.rootIndividual = Ind(1);
    dlg.chooseParentFamily = [&](CIndRec *) {
        ++asked;
        return answer;
    };
    dlg.SetChosen(Ind(1));
    dlg.UpCombo()->setCurrentText(QStringLiteral("3"));
    dlg.accept();
    EXPECT_EQ(asked, 1);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.generationsUp, 1000);   // nothing taken yet
    EXPECT_EQ(dlg.UpCombo()->currentText(), QStringLiteral("3"));
    answer = second;
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.rootFamily, second);
    EXPECT_EQ(dlg.generationsUp, 3);

    CSelectDgmRootDlg down;
    down.diagramKind = 1;
    down.rootIndividual = Ind(1);
    down.chooseParentFamily = [&](CIndRec *) {
        ++asked;
        return answer;
    };
    down.SetChosen(Ind(1));
    down.accept();
    EXPECT_EQ(asked, 2);   // not asked again
    EXPECT_EQ(down.result(), QDialog::Accepted);
    EXPECT_EQ(down.rootFamily, nullptr);
}

// The record picker the caller gives fills the root, shown from the name's
// start; a record of the wrong kind is ignored.
TEST_F(SelectDgmRootTest, PickerFillsTheRoot)
{
    Load(TwoParentFamilies());
    CSelectDgmRootDlg dlg;
    dlg.diagramKind = 3;
    dlg.preferPerson = true;
    CRecordNode *give = Ind(6);
    dlg.pickRecord = [&](int kind, CRecordNode *) { return kind == 0 ? give : nullptr; };
    dlg.SetChosen(nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Root for All Relatives Diagram"));
    dlg.ChooseButton()->click();
    EXPECT_EQ(dlg.Chosen(), Ind(6));
    EXPECT_FALSE(dlg.RootEdit()->text().isEmpty());
    EXPECT_EQ(dlg.RootEdit()->cursorPosition(), 0); // a long name shows its start
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    give = Ind(1)->GetNextSpouseFamily(nullptr);
    dlg.ChooseButton()->click();
    EXPECT_EQ(dlg.Chosen(), Ind(6));
}

// DNA diagrams: one starting person (no couples), a caption naming the line;
// the shared Y chromosome needs a man ("This diagram requires a male as the
// starting person", the dialog stays); the others take any individual.
TEST_F(SelectDgmRootTest, DnaDiagramsTakeOnePerson)
{
    Load(TwoParentFamilies());
    struct Case
    {
        int dna, person;
        bool accepted;
        const char *caption;
    };
    const Case cases[] = {
        {7, 3, false, "Select Starting Person for Shared Y Chromosome Diagram"},
        {7, 2, true, "Select Starting Person for Shared Y Chromosome Diagram"},
        {8, 3, true, "Select Starting Person for Shared Mitochondrial DNA Diagram"},
        {9, 1, true, "Select Starting Person for Overlapping X Chromosome Diagram"},
        {10, 6, true, "Select Starting Person for Shared Autosomal DNA Diagram"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        CSelectDgmRootDlg dlg;
        dlg.dnaDiagram = c.dna;
        dlg.diagramKind = c.dna <= 8 ? 1 : 3;
        dlg.noGenerations = true;
        dlg.rootFamily = Ind(1)->GetNextSpouseFamily(nullptr);   // dropped: no couples
        dlg.rootIndividual = Ind(c.person);
        dlg.chooseParentFamily = [](CIndRec *individual) { return individual->GetNextParentFamily(nullptr); };
        dlg.SetChosen(Ind(c.person));
        EXPECT_EQ(dlg.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dlg.RootTypeCombo()->count(), 1);
        EXPECT_EQ(dlg.RootTypeCombo()->currentText(), QStringLiteral("Individual"));
        CUtMessageScript script;
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(script.Count(), 0);
            EXPECT_EQ(dlg.rootIndividual, Ind(c.person));
        } else {
            ASSERT_EQ(script.Count(), 1);
            EXPECT_EQ(script.Texts().front(), QStringLiteral("This diagram requires a male as the starting person"));
        }
    }
}
