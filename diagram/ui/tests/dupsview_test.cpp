// The Diagram Window's duplicate registry (its pass on every layout, Check
// for Duplicates, the registry in chart files) and Diagram Statistics.

#include "diagram/ui/chartfile.h"
#include "diagram/ui/chartlistdlg.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaths.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreefiles.h"
#include "diagram/ui/reltreecommands.h"
#include "diagram/ui/rtdiagramstatsdlg.h"
#include "diagram/ui/tests/sourceimages.h"
#include "diagram/ui/tests/viewfixture.h"
#include "diagram/ui/zoomsliderdlg.h"
#include "diagram/ui/reusewindowdlg.h"
#include "core/ui/messageservice.h"

#include "core/startup.h"
#include "core/stdiofile.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

using namespace DiagramTest;

namespace {

// Cousins 6 and 8 marry (F4): their family and their child 9 show under both
// of them in a descendants diagram of F1.
Ged ViewCousinMarriage()
{
    Ged g;
    for (int sex : {0, 1, 0, 1, 1, 0, 0, 1, 0})
        g.AddPerson(sex);
    const int f1 = g.AddFamily(1, 2);
    g.AddChild(f1, 3);
    g.AddChild(f1, 4);
    g.AddChild(g.AddFamily(3, 5), 6);
    g.AddChild(g.AddFamily(7, 4), 8);
    g.AddChild(g.AddFamily(6, 8), 9);
    return g;
}

CFamRec *CousinFam(int id)
{
    return dynamic_cast<CFamRec *>(FindRecordById(1, id));
}

class DupsViewTest : public ViewFixture
{
protected:
    void SetUp() override { MakeView(QSize(800, 600), QSize(2400, 3300)); }

    void BuildCousins(bool autoClose)
    {
        Load(ViewCousinMarriage());
        CRelTreeView::DefaultOptions().dupsCheckFor = true;
        CRelTreeView::DefaultOptions().dupsAutoClose = autoClose;
        CRelTreeView::DefaultOptions().spouseOption = 1;
        ASSERT_TRUE(m_view->BuildDiagramFromRootCouple(CousinFam(1), true, kKindDescendants));
    }

    int ShownBoxesOf(const CIndRec *person) const
    {
        int n = 0;
        for (const CRtNode *b : m_view->MainTree()->VisibleBoxes())
            n += b->GetRecord() == person;
        return n;
    }

    static QByteArray ChartBytes(const CRelTreeView &view)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CUtStdioFile file(&buffer);
        view.Files().WriteChartFile(file, QStringLiteral("{ID}"), QStringLiteral("Cousins"));
        return bytes;
    }

    static bool ReadChart(CRelTreeView &view, QByteArray bytes)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CUtStdioFile file(&buffer);
        try {
            RtChartHeader header;
            if (RtReadChartHeader(file, &header))
                return false;
            view.ReadChartFile(file, header.version, QStringLiteral("/charts/Cousins.qkc"), 0);
        } catch (int) {
            return false;
        }
        return true;
    }
};

} // namespace

// Every layout registers the boxes again: the cousins' family and child are
// linked after the build; Check for Duplicates then closes the later
// branch, and the child's group is left closed with its colour.
TEST_F(DupsViewTest, LayoutRegistersAndCheckClosesLaterBranch)
{
    BuildCousins(false);
    CRtDupMap &map = m_view->BoxCommands().DupMap();
    ASSERT_NE(map.FindFamily(CousinFam(4)), nullptr);
    EXPECT_EQ(map.FindFamily(CousinFam(4))->boxes.size(), 2u);
    ASSERT_NE(map.FindIndividual(Ind(9)), nullptr);
    EXPECT_EQ(ShownBoxesOf(Ind(9)), 2);

    CUtMessageScript script({kIdOk});
    ASSERT_TRUE(m_view->OnBoxCommand(CommandId::DiagramCheckDuplicates));
    EXPECT_EQ(script.Count(), 1);
    EXPECT_FALSE(m_view->Options().dupsAutoClose);
    EXPECT_EQ(ShownBoxesOf(Ind(9)), 1);
    const CRtDupList *child = m_view->BoxCommands().DupMap().FindIndividual(Ind(9));
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->closed);
    EXPECT_TRUE(child->boxes.empty());
    // The family is still shown twice (only its children closed).
    ASSERT_NE(m_view->BoxCommands().DupMap().FindFamily(CousinFam(4)), nullptr);
    EXPECT_FALSE(m_view->BoxCommands().DupMap().FindFamily(CousinFam(4))->closed);

    // Checking switched off: nothing registered.
    m_view->Options().dupsCheckFor = false;
    m_view->RelayoutTrees();
    EXPECT_TRUE(m_view->BoxCommands().DupMap().FindFamily(CousinFam(4))->boxes.empty());
}

// The registry goes into the chart with its colours and comes back in a new
// window, where the boxes are registered again; the chart written again is
// the same. A chart that ends with the earlier bare zero count still reads.
TEST_F(DupsViewTest, RegistryRoundTripsThroughChart)
{
    BuildCousins(false);
    // Colours other than the first ones, so that a fresh deal would differ.
    CRtDupMap &map = m_view->BoxCommands().DupMap();
    map.ResetColours();
    m_view->RelayoutTrees();
    const int familyColour = map.FindFamily(CousinFam(4))->colour;
    const int childColour = map.FindIndividual(Ind(9))->colour;
    ASSERT_EQ(familyColour, 1);
    ASSERT_EQ(childColour, 1);
    const QByteArray bytes = ChartBytes(*m_view);

    CRelTreeView read;
    read.resize(800, 600);
    ASSERT_TRUE(ReadChart(read, bytes));
    const CRtDupList *family = read.BoxCommands().DupMap().FindFamily(CousinFam(4));
    const CRtDupList *child = read.BoxCommands().DupMap().FindIndividual(Ind(9));
    ASSERT_NE(family, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(family->colour, familyColour);
    EXPECT_EQ(child->colour, childColour);
    EXPECT_EQ(family->boxes.size(), 2u);
    EXPECT_EQ(child->boxes.size(), 2u);
    EXPECT_EQ(read.BoxCommands().DupMap().LastFamilyColour(), map.LastFamilyColour());
    EXPECT_EQ(ChartBytes(read), bytes);

    // The earlier form: the block is a bare zero count.
    const qsizetype block = 12 + 14 * qsizetype(map.Groups().size());
    QByteArray older = bytes.left(bytes.size() - block);
    older.append(QByteArray(4, '\0'));
    CRelTreeView old;
    old.resize(800, 600);
    ASSERT_TRUE(ReadChart(old, older));
    ASSERT_NE(old.BoxCommands().DupMap().FindFamily(CousinFam(4)), nullptr);
    EXPECT_EQ(old.BoxCommands().DupMap().FindFamily(CousinFam(4))->colour, 0);
    // A non-zero bare count is damage.
    older.back() = 1;
    CRelTreeView damaged;
    EXPECT_FALSE(ReadChart(damaged, older));
}

// Statistics of a three-generation pedigree and of the cousins' diagram
// (boxes counted per box, people once), the scaling with its decimals, and
// the command opening the statistics window with that text.
TEST_F(DupsViewTest, StatisticsFigures)
{
    Load(Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    QString text = m_view->BoxCommands().StatisticsText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Number of Boxes = 7\r\nNumber of Individuals = 7\r\n"
                                               "Number of Trees = 1\r\nPages = 1\r\nCurrent Scaling = 100%\r\n")))
        << text.toStdString();
    const RtRect e = m_view->Geometry().GetDiagramExtent();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Diagram Extents in Diagram Units:\r\n    Top=%1\r\n    Left=%2\r\n"
                                             "    Bottom=%3\r\n    Right=%4\r\n")
                                  .arg(e.top)
                                  .arg(e.left)
                                  .arg(e.bottom)
                                  .arg(e.right)));
    // An 8 x 11 inch page at 300 dpi without unprintable edges.
    EXPECT_TRUE(text.contains(QStringLiteral("Minimum Margins Supported by Printer:\r\n    Top = 0\"")));
    m_view->Options().scaling = 12550;
    EXPECT_TRUE(m_view->BoxCommands().StatisticsText().contains(QStringLiteral("Current Scaling = 125.5%\r\n")));
}

// The cousins' diagram counts boxes per box and people once; the command
// opens the statistics window with that text.
TEST_F(DupsViewTest, StatisticsCommandShowsCounts)
{
    BuildCousins(false);
    ASSERT_EQ(ShownBoxesOf(Ind(9)), 2);
    const CRelTreeView::DiagramStatistics s = m_view->BoxCommands().CountStatistics();
    // The root couple 1 and 2 in boxes of their own, then one box per
    // marriage: 3 (with 5), 4 (with 7), 6 and 8 (each with the other) and
    // 9 under each of them.
    EXPECT_EQ(s.individuals, 9);
    EXPECT_EQ(s.boxes, 8);
    EXPECT_EQ(s.trees, 1);

    QString shown;
    QTimer::singleShot(0, [&shown] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dlg = qobject_cast<CRtDiagramStatsDlg *>(w)) {
                shown = dlg->TextEdit()->toPlainText();
                dlg->accept();
            }
    });
    ASSERT_TRUE(m_view->OnBoxCommand(CommandId::DiagramStatistics));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Number of Boxes = 8\nNumber of Individuals = 9\n"))) << shown.toStdString();
    bool enabled = false, checked = false;
    QString caption;
    m_view->OnUpdateBoxCommand(CommandId::DiagramStatistics, &enabled, &checked, &caption);
    EXPECT_TRUE(enabled);
}

// The zoom popup: 750 typed gives 500 % with the slider at its end; 0 and
// letters give 1 %; "+" and "-" step by five; the edit shows the window's
// zoom in whole percent.
TEST_F(DupsViewTest, ZoomSliderEditAndSteps)
{
    Load(Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->Geometry().SetZoomPercent(5000);
    CZoomSliderDlg dlg(m_view.get());
    EXPECT_EQ(dlg.Slider()->value(), 50);
    EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("50"));
    struct Case
    {
        const char *typed;
        int slider, percent;
    };
    const Case cases[] = {{"750", 100, 500}, {" 120 ", 100, 120}, {"0", 1, 1}, {"abc", 1, 1}, {"80", 80, 80}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        dlg.Edit()->setText(QString::fromLatin1(c.typed));
        dlg.ApplyEdit();
        EXPECT_EQ(dlg.Slider()->value(), c.slider);
        EXPECT_EQ((m_view->GetZoomPercent() + 50) / 100, c.percent);
        EXPECT_EQ(dlg.Edit()->text(), QString::number(c.percent));
    }
    dlg.PlusButton()->click();
    EXPECT_EQ(dlg.Slider()->value(), 85);
    EXPECT_EQ((m_view->GetZoomPercent() + 50) / 100, 85);
    dlg.Slider()->setValue(3);
    dlg.MinusButton()->click();
    EXPECT_EQ(dlg.Slider()->value(), 1);
    dlg.ResetButton()->click();
    EXPECT_EQ(m_view->GetZoomPercent(), 10000);
    EXPECT_EQ(dlg.Edit()->text(), QStringLiteral("100"));
}

// The window-reuse question: "More >>" shows the explanation and reads
// "<< Less"; the answers map to a new window, reuse and cancel; with no
// dialog possible and no script the window is reused.
TEST(ReuseWindowDlg, MoreAndAnswers)
{
    CResuseWindowDlg dlg;
    EXPECT_TRUE(dlg.IsCollapsed());
    dlg.ToggleMore();
    EXPECT_FALSE(dlg.IsCollapsed());
    EXPECT_EQ(dlg.MoreButton()->text(), QStringLiteral("<< Less"));
    dlg.ToggleMore();
    EXPECT_EQ(dlg.MoreButton()->text(), QStringLiteral("More >>"));
    {
        CUtDialogScript script({QStringLiteral("ok"), QStringLiteral("reuse"), QStringLiteral("cancel")});
        EXPECT_EQ(CResuseWindowDlg::Ask(nullptr), CResuseWindowDlg::kNewWindow);
        EXPECT_EQ(CResuseWindowDlg::Ask(nullptr), CResuseWindowDlg::kReuse);
        EXPECT_EQ(CResuseWindowDlg::Ask(nullptr), CResuseWindowDlg::kCancel);
    }
    if (!UtCanShowModalBoxes())
        EXPECT_EQ(CResuseWindowDlg::Ask(nullptr), CResuseWindowDlg::kReuse);
}

// The chart name: OK stays off while the edit is empty; blanks are refused
// as no name and a slash with the file-name message, the dialog staying
// open; a good name closes it, trimmed.
TEST(ChartNameDlg, RefusesBlankAndSlashNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CRtChartDlg dlg(nullptr, QString(), folder.path(), QStringLiteral("qkc"), true);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Save Diagram as Chart"));
    auto *ok = dlg.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    struct Case
    {
        const char *typed;
        bool accepted;
        const char *message;   // the start of the message shown, if any
    };
    const Case cases[] = {{"   ", false, "Please enter new chart name"},
                          {"a/b", false, ""},
                          {"  Cousins  ", true, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        dlg.setResult(QDialog::Rejected);
        dlg.Edit()->setText(QString::fromLatin1(c.typed));
        EXPECT_TRUE(ok->isEnabled());
        CUtMessageScript script({kIdOk});
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(script.Count(), c.message ? 1 : 0);
        if (c.message && script.Count())
            EXPECT_TRUE(script.Texts().front().startsWith(QString::fromLatin1(c.message))) << script.Texts().front().toStdString();
    }
    EXPECT_EQ(dlg.Name(), QStringLiteral("Cousins"));
}

// Saved charts: two selected charts leave only Delete on; deleting asks
// (plural wording), removes the files and rows; an empty folder says "No
// Charts" with every button off; one chart opens by its path.
TEST(ChartListDlg, SelectionButtonsAndDelete)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *name : {"Alpha", "Beta", "Gamma"}) {
        QFile f(QDir(folder.path()).filePath(QString::fromLatin1(name) + QStringLiteral(".qkc")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        CRtChartListDlg dlg(nullptr, folder.path());
        ASSERT_EQ(dlg.List()->count(), 3);
        EXPECT_TRUE(dlg.OpenButton()->isEnabled());
        dlg.List()->item(0)->setSelected(true);
        dlg.List()->item(1)->setSelected(true);
        EXPECT_FALSE(dlg.OpenButton()->isEnabled());
        EXPECT_FALSE(dlg.ExportButton()->isEnabled());
        EXPECT_TRUE(dlg.DeleteButton()->isEnabled());
        {
            CUtMessageScript cancel({kIdCancel});
            dlg.DeleteSelected();
            ASSERT_EQ(cancel.Count(), 1);
            EXPECT_EQ(cancel.Texts().front(), QStringLiteral("Selected charts will be deleted"));
        }
        EXPECT_EQ(dlg.List()->count(), 3);
        {
            CUtMessageScript ok({kIdOk});
            dlg.DeleteSelected();
        }
        ASSERT_EQ(dlg.List()->count(), 1);
        EXPECT_EQ(dlg.List()->item(0)->text(), QStringLiteral("Gamma"));
        EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("Alpha.qkc"))));
        EXPECT_TRUE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("Gamma.qkc"))));
        dlg.List()->clearSelection();
        dlg.List()->item(0)->setSelected(true);
        dlg.OpenSelected();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.ChosenPath(), QDir(folder.path()).filePath(QStringLiteral("Gamma.qkc")));
        EXPECT_EQ(dlg.OpenMode(), 0);
    }
    QFile::remove(QDir(folder.path()).filePath(QStringLiteral("Gamma.qkc")));
    CRtChartListDlg empty(nullptr, folder.path());
    ASSERT_EQ(empty.List()->count(), 1);
    EXPECT_EQ(empty.List()->item(0)->text(), QStringLiteral("No Charts"));
    empty.List()->selectAll();
    EXPECT_FALSE(empty.OpenButton()->isEnabled());
    EXPECT_FALSE(empty.DeleteButton()->isEnabled());
    empty.Choose(0, 0);
    EXPECT_TRUE(empty.ChosenPath().isEmpty());
}

// The saved charts and the statistics wear their commands' pictures.
TEST(ChartListDlg, WindowIconsAreTheirCommandsPictures)
{
    const DiagramTest::SourceImages images;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const CRtChartListDlg list(nullptr, folder.path());
    const CRtDiagramStatsDlg stats(nullptr, QStringLiteral("Boxes: 3"));
    const struct
    {
        const QDialog *dialog;
        int command;
    } cases[] = {{&list, CommandId::ChartSavedCharts}, {&stats, CommandId::DiagramStatistics}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog->windowTitle().toStdString());
        // Drawn at the window's scale, as the window draws its own.
        const QImage expected = UiCommandIcon(c.command, c.dialog->devicePixelRatioF()).pixmap(16).toImage();
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(c.dialog->windowIcon().pixmap(16).toImage(), expected);
    }
}

// Connecting two boxes of different sub-trees: the root's father's sister
// (in his sibling sub-tree) and the root are joined through the father's
// box, from which that sub-tree hangs; the mother stays off the route.
TEST_F(DupsViewTest, RouteAcrossSubTrees)
{
    Ged g;
    const int gpf = g.AddFamily(g.AddPerson(0), g.AddPerson(1));   // 1, 2
    const int father = g.AddPerson(0);                              // 3
    g.AddChild(gpf, father);
    g.AddChild(gpf, g.AddPerson(1));                                // 4
    g.AddChild(gpf, g.AddPerson(0));                                // 5
    const int pf = g.AddFamily(father, g.AddPerson(1));             // mother 6
    g.AddChild(pf, g.AddPerson(0));                                 // 7
    Load(g);
    CRelTreeView::DefaultOptions().proxyBoxes = 2;
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(7), nullptr, true, kKindAllRelatives));
    CRtTree *main = m_view->MainTree()->mainTree.get();
    ASSERT_TRUE(main->parents.father && main->parents.father->siblingTree);
    CRtTree *sib = main->parents.father->siblingTree.get();
    CRtNode *aunt = nullptr;
    sib->ForEachBox([&](CRtNode *b) {
        if (b->visible && b->GetRecord() == Ind(4))
            aunt = b;
    });
    ASSERT_NE(aunt, nullptr);
    CRtNode *root = main->rootBox;
    ASSERT_NE(root, nullptr);
    const int id = m_view->Paths().AddRoute();
    m_view->SelectBox(aunt, false);
    m_view->SelectBox(root, true);
    CUtMessageScript script;
    ASSERT_TRUE(m_view->Paths().ConnectRouteBoxes(id));
    EXPECT_EQ(script.Count(), 0);
    EXPECT_TRUE(aunt->HasRoute(id));
    EXPECT_TRUE(root->HasRoute(id));
    EXPECT_TRUE(main->parents.father->HasRoute(id));
    EXPECT_FALSE(main->parents.mother && main->parents.mother->HasRoute(id));
}

// Keep Near Parents on the parent boxes of an all-relatives diagram: the
// father's box (with a sibling sub-tree) takes the side and shows checked;
// asked on the mother's box (without one) it leaves neither side.
TEST_F(DupsViewTest, KeepNearParentsOnParentBoxes)
{
    Ged g;
    const int gpf = g.AddFamily(g.AddPerson(0), g.AddPerson(1));   // 1, 2
    const int father = g.AddPerson(0);                              // 3
    g.AddChild(gpf, father);
    g.AddChild(gpf, g.AddPerson(1));                                // 4
    const int pf = g.AddFamily(father, g.AddPerson(1));             // mother 5
    g.AddChild(pf, g.AddPerson(0));                                 // 6
    Load(g);
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(6), nullptr, true, kKindAllRelatives));
    CRtTree *main = m_view->MainTree()->mainTree.get();
    ASSERT_TRUE(main->parents.father && main->parents.mother);
    main->soleAncFatherSide = main->soleAncMotherSide = false;
    bool enabled = false, checked = true;
    QString text;
    m_view->SelectBox(main->parents.father.get(), false);
    m_view->OnUpdateBoxCommand(CommandId::DiagramKeepNearParents, &enabled, &checked, &text);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(checked);
    ASSERT_TRUE(m_view->OnBoxCommand(CommandId::DiagramKeepNearParents));
    EXPECT_TRUE(main->soleAncFatherSide);
    m_view->OnUpdateBoxCommand(CommandId::DiagramKeepNearParents, &enabled, &checked, &text);
    EXPECT_TRUE(checked);
    m_view->SelectBox(main->parents.mother.get(), false);
    m_view->OnUpdateBoxCommand(CommandId::DiagramKeepNearParents, &enabled, &checked, &text);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(checked);
    ASSERT_TRUE(m_view->OnBoxCommand(CommandId::DiagramKeepNearParents));
    EXPECT_FALSE(main->soleAncFatherSide);
    EXPECT_FALSE(main->soleAncMotherSide);
}

// Close Unselected Branches from the menu: with a grandchild selected the
// branch down to it stays open and its cousins' branches close.
TEST_F(DupsViewTest, CloseUnselectedBranchesKeepsTheWayToTheSelection)
{
    Load(Descendants(4, 7));
    CRelTreeView::DefaultOptions().showExpansionButtons = true;
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    // Every generation opened from the root.
    ASSERT_TRUE(m_view->OnBoxCommand(CommandId::DiagramExpandAllLevels));
    CRtTree *main = m_view->MainTree()->mainTree.get();
    CRtNodeFam *deep = nullptr;
    int openBefore = 0;
    main->ForEachBox([&](CRtNode *b) {
        if (!b->visible || b->GetBoxKind() != kBoxFamily)
            return;
        openBefore += b->expansion == kExpShown;
        if (!deep && b->AbsGeneration() == -2)
            deep = static_cast<CRtNodeFam *>(b);
    });
    ASSERT_NE(deep, nullptr);
    ASSERT_GT(openBefore, 2);
    m_view->SelectBox(deep, false);
    ASSERT_TRUE(m_view->OnBoxCommand(CommandId::DiagramCloseUnselected));
    int openAfter = 0;
    main->ForEachBox([&](CRtNode *b) {
        if (b->visible && b->GetBoxKind() == kBoxFamily && b->expansion == kExpShown)
            ++openAfter;
    });
    EXPECT_EQ(openAfter, 2);   // the root's family and the child's above the selected grandchild
    EXPECT_TRUE(deep->visible);
    EXPECT_EQ(deep->set->parentBox->expansion, kExpShown);
}
