// Dragging away from a box where the diagram cannot take the new relative:
// an uncle among his brother's row in an All Relatives diagram takes a
// spouse or a child but sends his parents to the father's box above, the
// father's own stand-in in that row sends spouses and children back to his
// real box; a box where the generations the options ask for end takes no
// child; the status line says so and releasing there adds nothing. Below
// the root row the new parent partners the one on record, so only the other
// sex is offered.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreecommands.h"
#include "diagram/ui/tests/viewfixture.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <vector>

using DiagramTest::Ged;

namespace {

const QString kParentWrongPlace =
    QStringLiteral("You can add a parent for this person - but this is the wrong place in the diagram to do it");
const QString kSpouseWrongPlace =
    QStringLiteral("You can add another spouse for this person - but this is the wrong place in the diagram to do it");
const QString kChildWrongPlace =
    QStringLiteral("You can add a child for this person - but this is the wrong place in the tree to do it");
const QString kChildBeyondOptions = QStringLiteral("Can't add child - the current diagram options do not allow "
                                                   "children of this relative to be displayed (see diagram options)");
const QString kChildrenHidden = QStringLiteral("Can't add child - other children are hidden (click on button to show)");

class AddRelWrongPlaceTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(900, 700), QSize(1000, 1500));
        m_view->Geometry().SetZoomPercent(10000);
    }

    // Every visible box of the person in the view's trees and sub-trees.
    std::vector<CRtNode *> BoxesOf(int person) const
    {
        std::vector<CRtNode *> out;
        std::function<void(const CRtTree &)> walk = [&](const CRtTree &tree) {
            tree.ForEachBox([&](CRtNode *box) {
                if (box->visible && box->GetRecord() == Ind(person))
                    out.push_back(box);
            });
            tree.ForEachSubTree([&](CRtTree &sub) { walk(sub); });
        };
        walk(*m_view->MainTree()->mainTree);
        return out;
    }

    // The status texts shown while dragging from the box's centre one box
    // height up (dy 1), down (dy -1) or one box width to the right (dx 1),
    // and the menu the release brought up, if any (the script cancels it).
    QStringList DragFrom(CRtNode *box, int dx, int dy, QStringList *menus)
    {
        const RtRect r = CRelTreeSelection::DrawnRect(*box);
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(r.CentreX(), r.bottom + r.Height() / 2, c.width() / 2, c.height() / 2, true);
        const QPoint from = m_view->Selection().BoxCentreClient(*box);
        const QPointF l = m_view->ClientToLogical(QPointF(from));
        const QPoint to =
            m_view->LogicalToClient(l + QPointF(dx * (r.Width() * 3 / 4), dy * (r.Height() * 3 / 2))).toPoint();
        QSignalSpy status(m_view.get(), &CRelTreeView::statusTextChanged);
        CUtDialogScript script({QStringLiteral("2")});
        QWidget *port = m_view->viewport();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(port, from + (to - from) / 4);
        QTest::mouseMove(port, to);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
        if (menus)
            *menus = script.Starts();
        QStringList texts;
        for (const QList<QVariant> &args : status)
            texts << args.value(0).toString();
        return texts;
    }

    struct Case
    {
        const char *what;
        CRtNode *box;
        int dx, dy;
        QString expected;   // the text the status line shows at the end of the drag
        bool offered;       // the release brings up the menu
    };

    // Each drag ends on the expected status text, then an empty status
    // line; a refused one brings up no menu, and nothing is ever added (the
    // script cancels the menus).
    void ExpectDrags(const std::vector<Case> &cases)
    {
        const int records = CDataNode::GetRecordCount(0);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_NE(c.box, nullptr);
            QStringList menus;
            const QStringList texts = DragFrom(c.box, c.dx, c.dy, &menus);
            ASSERT_GE(texts.size(), 2);
            EXPECT_EQ(texts[texts.size() - 2], c.expected) << texts.join(u'|').toStdString();
            EXPECT_TRUE(texts.last().isEmpty()) << "the status line is emptied at the end";
            EXPECT_EQ(!menus.isEmpty(), c.offered);
            EXPECT_EQ(CDataNode::GetRecordCount(0), records) << "nothing added";
            // The drag made the box the selection; the next case starts afresh.
            m_view->Selection().ClearSelection();
        }
    }
};

} // namespace

TEST_F(AddRelWrongPlaceTest, AncestorsRowOfBrothersSendsRelativesToTheirPlace)
{
    Load(DiagramTest::UncleFamily());
    // The father stands again among his brothers (a stand-in box).
    CRelTreeView::DefaultOptions().proxyBoxes = 2;
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAllRelatives));
    const std::vector<CRtNode *> uncles = BoxesOf(6);
    ASSERT_EQ(uncles.size(), 1u);
    CRtNode *uncle = uncles.front();
    ASSERT_NE(uncle->tree->anchor, nullptr) << "the uncle stands in his brother's sub-tree";

    // The father's stand-in beside his brother.
    CRtNode *standIn = nullptr;
    for (CRtNode *box : BoxesOf(2))
        if (box->GetBoxKind() == kBoxFamily && static_cast<CRtNodeFam *>(box)->set
            && (static_cast<CRtNodeFam *>(box)->set->flags & kSetAnchor))
            standIn = box;
    ASSERT_NE(standIn, nullptr);

    ExpectDrags({
        {"uncle up", uncle, 0, 1, kParentWrongPlace, false},
        {"uncle right", uncle, 1, 0, QStringLiteral("Add spouse"), true},
        {"uncle down", uncle, 0, -1, QStringLiteral("Add child"), true},
        {"stand-in up", standIn, 0, 1, kParentWrongPlace, false},
        {"stand-in left", standIn, -1, 0, kSpouseWrongPlace, false},
        {"stand-in right", standIn, 1, 0, kSpouseWrongPlace, false},
        {"stand-in down", standIn, 0, -1, kChildWrongPlace, false},
    });
}

// A descendants diagram two generations down: the childless daughter (4)
// stands where the options' generations end, so a child of hers would not
// be drawn; her brother (3) has a son on record behind his closed button.
// Once the user opens the brother's branch, children join the ones shown,
// and the son the branch brought in takes one too (the user went past the
// options there). With every generation asked for, the daughter takes one.
TEST_F(AddRelWrongPlaceTest, ChildBeyondTheGenerationsTheOptionsShowIsRefused)
{
    Ged g;
    for (int sex : {0, 1, 0, 1, 1, 0})
        g.AddPerson(sex);   // 1 and 2 a couple, 3 and 4 their children, 5 the wife of 3, 6 their son
    const int parents = g.AddFamily(1, 2);
    g.AddChild(parents, 3);
    g.AddChild(parents, 4);
    g.AddChild(g.AddFamily(3, 5), 6);
    Load(g);
    CRelTreeView::DefaultOptions().SetKindAndGenerations(kKindDescendants, kAllGenerations, 2, false, 0);
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    auto box = [this](int person) { return m_view->MainTree()->FindBox(Ind(person)); };
    ASSERT_EQ(box(6), nullptr) << "the grandson lies beyond the two generations";
    ExpectDrags({
        {"father down", box(1), 0, -1, QStringLiteral("Add child"), true},
        {"daughter down", box(4), 0, -1, kChildBeyondOptions, false},
        {"daughter right", box(4), 1, 0, QStringLiteral("Add spouse"), true},
        {"son down", box(3), 0, -1, kChildrenHidden, false},
    });

    m_view->BoxCommands().ToggleBranch(box(3));
    ASSERT_NE(box(6), nullptr);
    ExpectDrags({
        {"son opened down", box(3), 0, -1, QStringLiteral("Add child"), true},
        {"grandson down", box(6), 0, -1, QStringLiteral("Add child"), true},
        {"daughter still down", box(4), 0, -1, kChildBeyondOptions, false},
    });

    CRelTreeView::DefaultOptions().SetKindAndGenerations(kKindDescendants, kAllGenerations, kAllGenerations, false, 0);
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    ExpectDrags({{"daughter, all generations", box(4), 0, -1, QStringLiteral("Add child"), true}});
}

// A son (3) whose father (1) is on record without a mother: dragging up from
// the son's box offers the mother only; the father item is greyed, so the
// script's choice of it adds nothing, and the mother item adds a woman as
// the father's wife.
TEST_F(AddRelWrongPlaceTest, BelowTheRootTheNewParentPartnersTheKnownOne)
{
    Ged g;
    g.AddPerson(0);   // 1
    g.AddPerson(0);   // 2: the son
    g.AddChild(g.AddFamily(1, 0), 2);
    Load(g);
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    CRtNode *son = m_view->MainTree()->FindBox(Ind(2));
    ASSERT_NE(son, nullptr);
    ASSERT_LT(son->generation, 0);
    const RtRect r = CRelTreeSelection::DrawnRect(*son);
    const int records = CDataNode::GetRecordCount(0);
    for (const char *choice : {"702", "703"}) {
        SCOPED_TRACE(choice);
        const QSize c = m_view->ClientSize();
        m_view->ScrollPointTo(r.CentreX(), r.bottom + r.Height() / 2, c.width() / 2, c.height() / 2, true);
        son = m_view->MainTree()->FindBox(Ind(2));
        const QPoint from = m_view->Selection().BoxCentreClient(*son);
        const QPoint to =
            m_view->LogicalToClient(m_view->ClientToLogical(QPointF(from)) + QPointF(0, r.Height() * 3 / 2)).toPoint();
        CUtDialogScript script({QString::fromLatin1(choice)});
        QWidget *port = m_view->viewport();
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(port, from + (to - from) / 4);
        QTest::mouseMove(port, to);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("Add Relative Menu")});
        m_view->Selection().ClearSelection();
    }
    EXPECT_EQ(CDataNode::GetRecordCount(0), records + 1) << "only the mother was added";
    CFamRec *parents = Ind(2)->GetNextParentFamily(nullptr);
    ASSERT_NE(parents, nullptr);
    CIndRec *father = nullptr, *mother = nullptr;
    parents->GetPartners(&father, &mother);
    EXPECT_EQ(father, Ind(1));
    ASSERT_NE(mother, nullptr);
    EXPECT_EQ(mother->GetSex(), kSexFemale);
}
