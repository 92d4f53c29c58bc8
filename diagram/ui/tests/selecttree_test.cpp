// Insert into Diagram > ... Tree...: the Choose Tree dialog (alignment lists
// by orientation and kind, rows shown by kind, refusals keeping it open, the
// parent-family question) and the tree it adds to the diagram; the Spouse
// Display Options dialog from the options' General page.

#include "diagram/ui/selecttreedlg.h"

#include "diagram/engine/rteveryone.h"
#include "diagram/ui/selectdgmrootdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "diagram/engine/rttree.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "viewfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class SelectTreeTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override { MakeView(QSize(900, 700), QSize(1000, 1500)); }
};

QStringList Entries(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

} // namespace

TEST_F(SelectTreeTest, AlignmentListsAndRows)
{
    Load(DiagramTest::Pedigree(2));
    CSelectTreeDlg dlg;
    dlg.rootIndividual = Ind(1);
    dlg.treeType = 3;
    dlg.alignment = 1;   // what the caller gives is not shown: the first entry is
    dlg.Prepare();
    EXPECT_EQ(Entries(dlg.AlignmentCombo()), QStringList({"Top", "Bottom"}));
    EXPECT_EQ(dlg.AlignmentCombo()->currentIndex(), 0);
    // Top-down to right-left: "Right", "Left", "Right" selected.
    dlg.OrientationCombo()->setCurrentIndex(2);
    emit dlg.OrientationCombo()->activated(2);
    EXPECT_EQ(Entries(dlg.AlignmentCombo()), QStringList({"Right", "Left"}));
    EXPECT_EQ(dlg.AlignmentCombo()->currentText(), QStringLiteral("Right"));
    // Ancestors and descendants add the inner and outer entries.
    dlg.TypeCombo()->setCurrentIndex(2);
    emit dlg.TypeCombo()->activated(2);
    EXPECT_EQ(Entries(dlg.AlignmentCombo()), QStringList({"Right", "Left", "Inner", "Outer"}));

    const struct
    {
        int type;
        bool up, down;
    } rows[] = {{0, true, false}, {1, false, true}, {2, true, true}, {3, true, true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.type);
        dlg.TypeCombo()->setCurrentIndex(r.type);
        emit dlg.TypeCombo()->activated(r.type);
        EXPECT_EQ(dlg.UpRowShown(), r.up);
        EXPECT_EQ(dlg.DownRowShown(), r.down);
    }
    // Counting down matters for all relatives while Down is not "All".
    dlg.DownCombo()->setCurrentText(QStringLiteral("All"));
    EXPECT_FALSE(dlg.CountCombo()->isEnabled());
    dlg.DownCombo()->setCurrentText(QStringLiteral("4"));
    EXPECT_TRUE(dlg.CountCombo()->isEnabled());
    dlg.TypeCombo()->setCurrentIndex(2);
    emit dlg.TypeCombo()->activated(2);
    EXPECT_FALSE(dlg.CountCombo()->isEnabled());
}

// OK with a bad generation count or without a root keeps the dialog open and
// changes nothing; a person with two parent families is asked which (Cancel
// keeps the dialog open); a couple root has no person.
TEST_F(SelectTreeTest, RefusalsAndRoots)
{
    DiagramTest::Ged g;
    for (int sex : {0, 0, 1, 0, 1, 1})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(2, 3), 1);
    g.AddChild(g.AddFamily(4, 5), 1);
    g.AddFamily(1, 6);
    Load(g);

    CSelectTreeDlg dlg;
    dlg.rootIndividual = Ind(1);
    dlg.treeType = 0;
    int asked = 0;
    CFamRec *answer = nullptr;
    dlg.chooseParentFamily = [&](CIndRec *) {
        ++asked;
        return answer;
    };
    dlg.Prepare();
    CUtMessageScript script;
    dlg.UpCombo()->setCurrentText(QStringLiteral("0"));
    dlg.DownCombo()->setCurrentText(QStringLiteral("nonsense"));   // hidden for ancestors: not checked
    dlg.accept();
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts().front().contains(QStringLiteral("between 1 and 999")));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.generationsUp, 1000);

    dlg.UpCombo()->setCurrentText(QStringLiteral("3"));
    dlg.accept();
    EXPECT_EQ(asked, 1);
    EXPECT_NE(dlg.result(), QDialog::Accepted);   // the family question was cancelled
    answer = Ind(1)->GetNextParentFamily(Ind(1)->GetNextParentFamily(nullptr));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.rootIndividual, Ind(1));
    EXPECT_EQ(dlg.rootFamily, answer);
    EXPECT_EQ(dlg.generationsUp, 3);

    // A couple root: the chooser lists families; none chosen is refused.
    CFamRec *marriage = Ind(1)->GetNextSpouseFamily(nullptr);
    ASSERT_NE(marriage, nullptr);
    CSelectTreeDlg couple;
    couple.rootFamily = marriage;
    couple.Prepare();
    EXPECT_EQ(couple.RootTypeCombo()->currentIndex(), 1);
    couple.accept();
    EXPECT_EQ(couple.result(), QDialog::Accepted);
    EXPECT_EQ(couple.rootIndividual, nullptr);
    EXPECT_EQ(couple.rootFamily, marriage);
    couple.setResult(0);
    couple.RootTypeCombo()->setCurrentIndex(0);
    emit couple.RootTypeCombo()->activated(0);   // the roots are cleared
    CUtMessageScript none;
    couple.accept();
    ASSERT_EQ(none.Count(), 1);
    EXPECT_EQ(none.Texts().front(), QStringLiteral("Please select a root for the tree"));
    EXPECT_NE(couple.result(), QDialog::Accepted);
}

// The added tree stands in front with its own kind and orientation, the
// diagram's main tree and root stay, the diagram is edited and tree moving
// is on; the counting-down option is given back.
TEST_F(SelectTreeTest, AddTreeAddsALayerOfItsOwnKind)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtTreeGroup *main = m_view->MainTree();
    ASSERT_NE(main, nullptr);
    const int before = m_view->CountTreeLayers();
    const int countDown = m_view->Options().relsCountDownFromTop;
    m_view->SetEdited(false);

    CRtAddTreeRequest request;
    request.kind = kKindAncestors;
    request.person = Ind(2);
    request.orientation = 1;
    request.countDownFromEach = !countDown;
    ASSERT_TRUE(m_view->AddTree(request));
    EXPECT_EQ(m_view->CountTreeLayers(), before + 1);
    auto *added = dynamic_cast<CRtTreeGroup *>(m_view->GetLayerAt(0));
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added, main);
    EXPECT_EQ(added->kind, kKindAncestors);
    EXPECT_EQ(added->orientation.orientation, 1);
    ASSERT_NE(added->mainTree, nullptr);
    EXPECT_GT(added->CountVisibleBoxes(), 1);   // the person's parents came with it
    EXPECT_EQ(m_view->MainTree(), main);
    EXPECT_EQ(m_view->RootIndividual(), Ind(1));
    EXPECT_TRUE(m_view->IsEdited());
    EXPECT_EQ(m_view->GetMoveMode(), CRelTreeView::kMoveTree);
    EXPECT_EQ(m_view->Options().relsCountDownFromTop, countDown);
    EXPECT_EQ(m_view->Options().contents, kKindDescendants);   // the diagram's own kind is kept

    // Into an empty diagram the tree becomes the main tree and its root the root.
    m_view->ClearDiagram();
    request.kind = kKindAllRelatives;
    request.person = Ind(1);
    ASSERT_TRUE(m_view->AddTree(request));
    EXPECT_EQ(m_view->CountTreeLayers(), 1);
    EXPECT_NE(m_view->MainTree(), nullptr);
    EXPECT_EQ(m_view->RootIndividual(), Ind(1));
}

TEST_F(SelectTreeTest, SpouseDisplayOptions)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        CSpozDisplayOptsDlg dlg;
        dlg.showRemarriageBoxes = 0;
        dlg.remarriageLine = 1;
        dlg.Prepare();
        EXPECT_FALSE(dlg.RemarriageCheck()->isChecked());
        EXPECT_EQ(dlg.LineCombo()->currentText(), QStringLiteral("Stretchy Line"));
        dlg.RemarriageCheck()->setChecked(true);
        dlg.LineCombo()->setCurrentIndex(4);
        if (ok)
            dlg.accept();
        else
            dlg.reject();
        EXPECT_EQ(dlg.showRemarriageBoxes, ok ? 1 : 0);
        EXPECT_EQ(dlg.remarriageLine, ok ? 4 : 1);
    }
}

// Pictures of the two dialogs to look at (run with LINDOREL_SHOTS set to a
// folder, under a real display).
TEST_F(SelectTreeTest, Pictures)
{
    const QString folder = qEnvironmentVariable("LINDOREL_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "LINDOREL_SHOTS not set";
    Load(DiagramTest::Pedigree(3));
    CSelectTreeDlg tree;
    tree.rootIndividual = Ind(1);
    tree.treeType = 3;
    tree.show();
    QApplication::processEvents();
    tree.grab().save(folder + QStringLiteral("/choose-tree.png"));
    CSpozDisplayOptsDlg spouse;
    spouse.show();
    QApplication::processEvents();
    spouse.grab().save(folder + QStringLiteral("/spouse-display-options.png"));
}

// An Everyone diagram saved as a diagram type opens again around another
// root when opened from the program's chart list (its builder is part of the
// program now).
TEST_F(SelectTreeTest, EveryoneTypeOpensAroundARoot)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildMultiTreeDiagram(CRtMultiTreePlan::kEveryone, Ind(1), nullptr));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Everyone test.qkdx"));
    QString error;
    ASSERT_TRUE(m_view->SaveDiagramAs(path, &error)) << error.toStdString();
    m_view->ClearDiagram();
    ASSERT_TRUE(m_view->ReadDiagramFile(path, Ind(2), nullptr, &error, true)) << error.toStdString();
    EXPECT_GE(m_view->CountTreeLayers(), 1);
    EXPECT_EQ(m_view->Options().special, 1);
    EXPECT_EQ(m_view->RootIndividual(), Ind(2));
    EXPECT_FALSE(m_view->IsEdited());
}

// "Diagram Root..." builds the diagram again around the chosen person;
// Cancel changes nothing.
TEST_F(SelectTreeTest, DiagramRootRebuildsAroundTheChoice)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->SetEdited(false);
    {
        CSelectDgmRootDriver cancel([](CSelectDgmRootDlg &) { return int(QDialog::Rejected); });
        m_view->ChooseDiagramRoot();
    }
    EXPECT_EQ(m_view->RootIndividual(), Ind(1));
    EXPECT_FALSE(m_view->IsEdited());
    {
        CSelectDgmRootDriver choose([this](CSelectDgmRootDlg &dlg) {
            dlg.SetChosen(Ind(2));
            dlg.accept();
            return dlg.result();
        });
        m_view->ChooseDiagramRoot();
    }
    EXPECT_EQ(m_view->RootIndividual(), Ind(2));
    ASSERT_NE(m_view->MainTree(), nullptr);
    EXPECT_EQ(m_view->MainTree()->mainTree->rootPerson, Ind(2));
    EXPECT_EQ(m_view->MainTree()->kind, kKindAncestors);
    EXPECT_TRUE(m_view->IsEdited());
}
