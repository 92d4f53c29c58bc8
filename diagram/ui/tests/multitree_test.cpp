// The Diagram Window's linked-tree diagrams (Everyone, all relatives plus
// indirect relatives) and the relationship columns beside a diagram.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreebuild.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreecommands.h"
#include "diagram/ui/tests/viewfixture.h"
#include "diagram/engine/rtdups.h"

#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datatree.h"
#include "model/tree/undolog.h"
#include "testing/diagramfixture.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <map>

using DiagramTest::Ged;

namespace {

class MultiTreeViewTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override { MakeView(QSize(800, 600), QSize(1000, 1500)); }

    std::vector<const CRtTreeGroup *> Groups() const
    {
        std::vector<const CRtTreeGroup *> out;
        for (int i = 0; i < m_view->CountLayers(); ++i)
            if (auto *g = dynamic_cast<const CRtTreeGroup *>(m_view->GetLayerAt(i)))
                out.push_back(g);
        return out;
    }
};

// Three unconnected groups of people: three trees, the root's in front, the
// others below it; titled "Everyone Diagram"; a rebuild gives the same.
TEST_F(MultiTreeViewTest, Everyone_OneTreePerGroup)
{
    Ged g;
    const int h = g.AddPerson(0), w = g.AddPerson(1);
    g.AddChild(g.AddFamily(h, w), g.AddPerson(0));
    const int h2 = g.AddPerson(0), w2 = g.AddPerson(1);
    g.AddChild(g.AddFamily(h2, w2), g.AddPerson(1));
    const int single = g.AddPerson(0);
    Load(g);
    CRelTreeView::DefaultOptions().fixedLayout = true;
    CRelTreeView::DefaultOptions().spouseOption = 0;
    ASSERT_TRUE(m_view->BuildMultiTreeDiagram(1, Ind(h2), nullptr));
    // Spouses in their own boxes, boxes sizing themselves, all generations.
    EXPECT_EQ(m_view->Options().spouseOption, 2);
    EXPECT_FALSE(m_view->Options().fixedLayout);
    EXPECT_EQ(m_view->Options().ancGens, kAllGenerations);
    EXPECT_EQ(m_view->ShortTitle(), QStringLiteral("Everyone Diagram"));
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups.front(), m_view->MainTree());
    EXPECT_EQ(m_view->RootIndividual(), Ind(h2));
    const RtRect main = groups.front()->GetRect();
    for (size_t i = 1; i < groups.size(); ++i)
        EXPECT_LT(groups[i]->GetRect().top, main.bottom) << i;
    // Everyone of the file has a box.
    for (int person : {h, w, h2, w2, single, 3, 6}) {
        bool found = false;
        for (const CRtTreeGroup *group : groups)
            found = found || group->FindBox(Ind(person));
        EXPECT_TRUE(found) << person;
    }
    m_view->RebuildDiagram();
    EXPECT_EQ(Groups().size(), 3u);
    EXPECT_EQ(m_view->Options().special, 1);
    EXPECT_EQ(m_view->RootIndividual(), Ind(h2));
}

// Everyone by progenitors: three unrelated families give three descendant
// trees, the largest first and each centred under the one before; the
// husband of a daughter of the first family is in her parents' tree, not in
// a tree of his own. A rebuild and a records change keep the three trees,
// and a diagram type of this kind read without a root (as a book reads it)
// builds the same.
TEST_F(MultiTreeViewTest, Everyone_DescendantTreesOfTheProgenitors)
{
    // 1 x 2 with a son 3; 4 alone; 5 x 6 with children 7, 8, 9; 9 married
    // to 10, with a son 11.
    Ged g;
    for (int sex : {0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 0})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(1, 2), 3);
    const int single = 4;
    const int big = g.AddFamily(5, 6);
    for (int child : {7, 8, 9})
        g.AddChild(big, child);
    const int sonInLaw = 10;
    g.AddChild(g.AddFamily(sonInLaw, 9), 11);
    Load(g);

    const auto checkTrees = [&] {
        EXPECT_EQ(m_view->ShortTitle(), QStringLiteral("Everyone Diagram"));
        const auto groups = Groups();
        ASSERT_EQ(groups.size(), 3u);
        EXPECT_EQ(groups[0]->mainTree->rootPerson, Ind(5));
        EXPECT_EQ(groups[1]->mainTree->rootPerson, Ind(1));
        EXPECT_EQ(groups[2]->mainTree->rootPerson, Ind(single));
        EXPECT_EQ(groups[0], m_view->MainTree());
        EXPECT_TRUE(groups[0]->FindBox(Ind(sonInLaw)));
        EXPECT_TRUE(groups[0]->FindBox(Ind(11)));
        const int gap = m_view->Options().Dim(kDimTreeGapY);
        for (size_t i = 1; i < groups.size(); ++i) {
            SCOPED_TRACE(i);
            const RtRect above = groups[i - 1]->GetRect(), r = groups[i]->GetRect();
            EXPECT_GE(groups[i - 1]->BoxCount(), groups[i]->BoxCount());
            EXPECT_EQ(r.top, above.bottom - gap);
            EXPECT_LE(std::abs((r.left + r.right) / 2 - (above.left + above.right) / 2), 1);
        }
        for (int person = 1; person <= 11; ++person) {
            bool found = false;
            for (const CRtTreeGroup *group : groups)
                found = found || group->FindBox(Ind(person));
            EXPECT_TRUE(found) << person;
        }
    };
    ASSERT_TRUE(m_view->Builder().CollectProgenitors());
    EXPECT_EQ(m_view->Options().contents, kKindDescendants);
    EXPECT_EQ(m_view->Options().special, 1);
    {
        SCOPED_TRACE("built");
        checkTrees();
    }
    m_view->RebuildDiagram();
    {
        SCOPED_TRACE("rebuilt");
        checkTrees();
    }
    m_view->OnUpdate(BroadcastHint::DataChanged, nullptr);
    {
        SCOPED_TRACE("after a records change");
        checkTrees();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Progenitors.qkdx"));
    QString error;
    ASSERT_TRUE(m_view->SaveDiagramAs(path, &error)) << error.toStdString();
    m_view->ClearDiagram();
    ASSERT_TRUE(m_view->ReadDiagramFile(path, nullptr, nullptr, &error)) << error.toStdString();
    {
        SCOPED_TRACE("read from a diagram type");
        EXPECT_EQ(m_view->CustomTypeName(), QStringLiteral("Progenitors"));
        m_view->SetCustomTypeName(QString());
        checkTrees();
    }
}

// The linked trees follow a record edit refreshed in place:
//   1 x 2 (F1) with a son 10; the wife 2 is the child of 3 x 4 (F2), with a
//   sister 5; apart from them 6 x 7 (F3), and 7 the child of 8 x 9 (F4).
Ged LinkedEditFamily()
{
    Ged g;
    for (int sex : {0, 1, 0, 1, 1, 0, 1, 0, 1, 0})
        g.AddPerson(sex);
    g.AddChild(g.AddFamily(1, 2), 10);
    const int wifeParents = g.AddFamily(3, 4);
    g.AddChild(wifeParents, 2);
    g.AddChild(wifeParents, 5);
    g.AddFamily(6, 7);
    g.AddChild(g.AddFamily(8, 9), 7);
    return g;
}

CFamRec *LinkedFam(int id)
{
    return dynamic_cast<CFamRec *>(CDataTree::LookupRecord(1, id));
}

// Where each tree stands against the root's tree: left edge and top against
// the root tree's left edge and bottom, by the tree's root record.
std::map<QString, std::pair<int, int>> TreePlaces(const std::vector<const CRtTreeGroup *> &groups)
{
    std::map<QString, std::pair<int, int>> out;
    if (groups.empty())
        return out;
    const RtRect main = groups.front()->GetRect();
    for (const CRtTreeGroup *g : groups) {
        const RtLinkedKey key = CRtLinkedTree::KeyOfGroup(*g);
        const RtRect r = g->GetRect();
        out[QStringLiteral("%1%2").arg(key.family ? 'F' : 'I').arg(key.id)] = {r.left - main.left, r.top - main.bottom};
    }
    return out;
}

// An edit that keeps the trees refreshes them in place and places the
// linked trees again where a fresh build puts them (not over the grown root
// tree); an edit that needs another tree builds the diagram again.
TEST_F(MultiTreeViewTest, LinkedTrees_PlacedAgainAfterRefresh)
{
    struct Case
    {
        const char *name;
        int type;
        std::function<void()> edit;
        bool inPlace;       // the same tree groups after the edit
        size_t treesAfter;
    };
    const Case cases[] = {
        // The root's tree loses its lower row: the wife's parents' tree
        // moves up under it.
        {"son unlinked (all relatives plus)", 4,
         [] { ASSERT_TRUE(Ind(10)->UnlinkFromFamily(LinkedFam(1), false, false)); }, true, 2},
        // ... and, in an Everyone diagram, stands alone: a tree of his own.
        {"son unlinked (everyone)", 1,
         [] { ASSERT_TRUE(Ind(10)->UnlinkFromFamily(LinkedFam(1), false, false)); }, false, 4},
        // 6 becomes the couple's son: his wife's parents need a tree of
        // their own under the root's.
        {"son with in-laws linked (all relatives plus)", 4,
         [] { ASSERT_TRUE(LinkedFam(1)->AddChildLink(Ind(6))); }, false, 3},
        {"son with in-laws linked (everyone)", 1,
         [] { ASSERT_TRUE(LinkedFam(1)->AddChildLink(Ind(6))); }, false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load(LinkedEditFamily());
        ASSERT_TRUE(m_view->BuildMultiTreeDiagram(c.type, Ind(1), nullptr));
        const auto before = Groups();
        ASSERT_GE(before.size(), 2u);
        {
            CUndoStep step(489);
            c.edit();
        }
        m_view->OnUpdate(BroadcastHint::DataChanged, nullptr);
        const auto after = Groups();
        ASSERT_EQ(after.size(), c.treesAfter);
        EXPECT_EQ(after == before, c.inPlace);
        const RtRect main = after.front()->GetRect();
        for (size_t i = 1; i < after.size(); ++i)
            EXPECT_LT(after[i]->GetRect().top, main.bottom) << "tree " << i << " overlaps the root's tree";
        const auto places = TreePlaces(after);
        m_view->RebuildDiagram();
        EXPECT_EQ(places, TreePlaces(Groups()));
        CUndoLog::Reset();
    }
}

// A linked tree taken out of the diagram stays out after an edit; the trees
// left are placed again as if it had never been planned (the other group's
// tree moves up into its room).
TEST_F(MultiTreeViewTest, LinkedTrees_RemovedTreeStaysOutAfterRefresh)
{
    Load(LinkedEditFamily());
    ASSERT_TRUE(m_view->BuildMultiTreeDiagram(1, Ind(1), nullptr));
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 3u);
    const CRtTreeGroup *wifeTree = nullptr;
    for (const CRtTreeGroup *g : groups)
        if (CRtLinkedTree::KeyOfGroup(*g) == RtLinkedKey{false, 2})
            wifeTree = g;
    ASSERT_NE(wifeTree, nullptr);
    ASSERT_TRUE(m_view->BoxCommands().UnlinkLayer(const_cast<CRtTreeGroup *>(wifeTree)));
    const RtRect main = m_view->MainTree()->GetRect();
    const int otherTop = Groups().back()->GetRect().top;
    {
        CUndoStep step(489);
        ASSERT_TRUE(LinkedFam(2)->AddNewChild(nullptr, true, false));
    }
    m_view->OnUpdate(BroadcastHint::DataChanged, nullptr);
    groups = Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.front()->GetRect().top, main.top);
    EXPECT_LT(groups.back()->GetRect().top, main.bottom);
    EXPECT_GT(groups.back()->GetRect().top, otherTop);
    CUndoLog::Reset();
}

// A tree added by hand, even one from the root of a linked tree, is
// refreshed but not placed: the diagram is not built again and the tree
// keeps its place.
TEST_F(MultiTreeViewTest, LinkedTrees_TreeAddedByHandKeepsItsPlace)
{
    Load(LinkedEditFamily());
    ASSERT_TRUE(m_view->BuildMultiTreeDiagram(1, Ind(1), nullptr));
    const CRtTreeGroup *main = m_view->MainTree();
    CRtAddTreeRequest request;
    request.kind = kKindAllRelatives;
    request.person = Ind(2);
    ASSERT_TRUE(m_view->AddTree(request));
    const auto before = Groups();
    ASSERT_EQ(before.size(), 4u);
    const CRtTreeGroup *added = before.front();
    ASSERT_NE(added, main);
    const QPoint origin = added->GetOrigin();
    {
        CUndoStep step(489);
        ASSERT_TRUE(LinkedFam(2)->AddNewChild(nullptr, true, false));
    }
    m_view->OnUpdate(BroadcastHint::DataChanged, nullptr);
    EXPECT_EQ(Groups(), before);
    EXPECT_EQ(m_view->MainTree(), main);
    EXPECT_EQ(added->GetOrigin(), origin);
    CUndoLog::Reset();
}

// A family without partners gives an Everyone diagram nothing to start
// from: the message, and an empty diagram.
TEST_F(MultiTreeViewTest, Everyone_FamilyWithoutPartners_Message)
{
    Ged g;
    g.AddChild(g.AddFamily(0, 0), g.AddPerson(0));
    Load(g);
    CUtMessageScript script;
    EXPECT_FALSE(m_view->BuildMultiTreeDiagram(1, nullptr, Ind(1)->GetNextParentFamily()));
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().front(), QStringLiteral("An error has occurred."));
    EXPECT_EQ(m_view->CountLayers(), 0);
}

// Relationship columns on both sides widen the extent by the label width and
// the gap and are drawn; switching them off takes them away.
TEST_F(MultiTreeViewTest, RelationshipColumns_BothSides)
{
    Load(DiagramTest::Pedigree(3));
    CRelTreeView::DefaultOptions().relationshipDescriptions = 2;
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    const CRtRelColumns &columns = m_view->RelColumns();
    ASSERT_TRUE(columns.IsShown());
    EXPECT_TRUE(columns.showLeft && columns.showRight);
    ASSERT_EQ(columns.rows.size(), 3u);
    EXPECT_EQ(columns.rows.front().text, QStringLiteral("grandparents"));
    const RtRect trees = m_view->MainTree()->GetRect();
    const RtRect all = m_view->Geometry().GetDiagramExtent(false, true);
    const int gap = m_view->Options().Dim(kDimRelTextGap);
    EXPECT_EQ(all.left, trees.left - gap - columns.labelWidth);
    EXPECT_EQ(all.right, trees.right + gap + columns.labelWidth);

    // Drawn: the left column holds dark pixels.
    m_view->Geometry().ZoomToRect(all);
    QImage image(m_view->ClientSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        m_view->Painter().RenderScreen(p, image.rect(), false);
    }
    const QPointF a = m_view->LogicalToClient(QPointF(columns.left.left, all.top));
    const QPointF b = m_view->LogicalToClient(QPointF(columns.left.right, all.bottom));
    const QRect column = QRectF(a, b).normalized().toRect().intersected(image.rect());
    ASSERT_FALSE(column.isEmpty());
    int dark = 0;
    for (int y = column.top(); y <= column.bottom(); ++y)
        for (int x = column.left(); x <= column.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10) << "no label drawn in the left column";

    m_view->Options().relationshipDescriptions = 3;
    m_view->RelayoutTrees();
    EXPECT_FALSE(m_view->RelColumns().IsShown());
    EXPECT_EQ(m_view->Geometry().GetDiagramExtent(false, true).left, trees.left);
}

// Generations across (left to right): the columns stand above and below the
// diagram and their labels run along them, inside the column.
TEST_F(MultiTreeViewTest, RelationshipColumns_TurnedWithTheDiagram)
{
    Load(DiagramTest::Pedigree(3));
    CRelTreeView::DefaultOptions().relationshipDescriptions = 0;
    CRelTreeView::DefaultOptions().orientation = 1;
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    const CRtRelColumns &columns = m_view->RelColumns();
    ASSERT_TRUE(columns.IsShown());
    const RtRect all = m_view->Geometry().GetDiagramExtent(false, true);
    m_view->Geometry().ZoomToRect(all);
    QImage image(m_view->ClientSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        m_view->Painter().RenderScreen(p, image.rect(), false);
    }
    const RtRect cell = m_view->MainTree()->orientation.ToDrawing(columns.left);
    const QRect column = QRectF(m_view->LogicalToClient(QPointF(cell.left, cell.top)),
                                m_view->LogicalToClient(QPointF(cell.right, cell.bottom)))
                             .normalized()
                             .toRect();
    if (qEnvironmentVariableIsSet("LINDOREL_DIAGRAM_DUMP"))
        image.save(qEnvironmentVariable("LINDOREL_DIAGRAM_DUMP") + QStringLiteral("/turned-columns.png"));
    int inside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inside += qGray(image.pixel(x, y)) < 128 && column.adjusted(-1, -1, 1, 1).contains(QPoint(x, y));
    EXPECT_GT(inside, 10) << "no label in the column";
    // The generations run across: the column lies above the diagram, as
    // long as the diagram is wide, as deep as the widest label.
    EXPECT_GT(column.width(), column.height());
    const RtRect trees = m_view->MainTree()->GetRect();
    EXPECT_EQ(cell.bottom, trees.top + m_view->Options().Dim(kDimRelTextGap));
}

} // namespace

namespace {

// A couple (1 x 2) with a son 3 and a daughter 4; the son with his wife 5
// has a son 6 and a daughter 7; the daughter with her husband 8 has a son 9
// and a daughter 10.
Ged DnaFamily()
{
    Ged g;
    for (int sex : {0, 1, 0, 1, 1, 0, 1, 0, 0, 1})
        g.AddPerson(sex);
    const int top = g.AddFamily(1, 2);
    g.AddChild(top, 3);
    g.AddChild(top, 4);
    const int sons = g.AddFamily(3, 5);
    g.AddChild(sons, 6);
    g.AddChild(sons, 7);
    const int daughters = g.AddFamily(8, 4);
    g.AddChild(daughters, 9);
    g.AddChild(daughters, 10);
    return g;
}

} // namespace

// The DNA lines keep the people who can share that DNA with the starting
// person and hide the others: the Y chromosome goes from father to son, the
// mitochondrial DNA from mother to every child but only daughters pass it on.
// Asked for someone, the Y and mitochondrial lines start at the top of his
// line and name him.
TEST_F(MultiTreeViewTest, DnaLines_HideThoseWhoCannotShare)
{
    Load(DnaFamily());
    struct Case
    {
        int line, start;
        std::vector<int> shown, hidden;
        const char *title;
    };
    const Case cases[] = {
        {1, 1, {1, 3, 6}, {4, 7, 9, 10}, "Shared Y Chromosome"},
        {2, 2, {2, 3, 4, 9, 10}, {6, 7}, "Shared Mitochondrial DNA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(m_view->Builder().BuildDnaDiagram(c.line, Ind(c.start)));
        EXPECT_EQ(m_view->DnaLine(), c.line);
        EXPECT_EQ(m_view->ShortTitle(), QString::fromLatin1(c.title));
        const CRtTreeGroup *group = m_view->MainTree();
        ASSERT_NE(group, nullptr);
        for (int p : c.shown)
            EXPECT_NE(group->FindBox(Ind(p)), nullptr) << p << " is hidden";
        for (int p : c.hidden)
            EXPECT_EQ(group->FindBox(Ind(p)), nullptr) << p << " is shown";
        // A rebuild keeps the line.
        m_view->RebuildDiagram();
        EXPECT_EQ(m_view->DnaLine(), c.line);
        for (int p : c.hidden)
            EXPECT_EQ(m_view->MainTree()->FindBox(Ind(p)), nullptr) << p << " is shown after a rebuild";
    }
    // Asked for a grandson (View > Charts): the Y line from his father's
    // father, the mitochondrial line of a granddaughter from her mother's
    // mother; titled with the one asked for, whose box is in sight.
    const struct
    {
        int line, asked, start;
        std::vector<int> hidden;
        const char *title;
    } partners[] = {
        {1, 6, 1, {4, 7, 9, 10}, "Shared Y Chromosome with "},
        {2, 9, 2, {6, 7}, "Shared Mitochondrial DNA with "},
    };
    for (const auto &c : partners) {
        SCOPED_TRACE(c.title);
        m_view->ZoomIn();
        m_view->ZoomIn();
        ASSERT_TRUE(m_view->BuildDnaDiagramFor(c.line, Ind(c.asked)));
        const QString title = QString::fromLatin1(c.title) + Ind(c.asked)->GetPreferredName(300);
        const auto check = [&] {
            EXPECT_EQ(m_view->RootIndividual(), Ind(c.start));
            EXPECT_EQ(m_view->DnaPartner(), Ind(c.asked));
            EXPECT_EQ(m_view->ShortTitle(), title);
            for (int p : c.hidden)
                EXPECT_EQ(m_view->MainTree()->FindBox(Ind(p)), nullptr) << p << " is shown";
        };
        check();
        const CRtNode *box = m_view->MainTree()->FindBox(Ind(c.asked));
        ASSERT_NE(box, nullptr);
        const RtRect r = CRelTreeSelection::DrawnRect(*box);
        const QPoint centre = m_view->LogicalToClient(QPointF((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0))
                                  .toPoint();
        EXPECT_TRUE(m_view->viewport()->rect().contains(centre)) << "the box asked for is out of sight";
        m_view->RebuildDiagram();
        SCOPED_TRACE("rebuilt");
        check();
    }
    // The autosomal line from a grandson: his aunt's husband is no blood
    // relative, his cousins are; titled with the starting person.
    ASSERT_TRUE(m_view->Builder().BuildDnaDiagram(4, Ind(6)));
    EXPECT_EQ(m_view->ShortTitle(), QStringLiteral("Shared Autosomal DNA with ") + Ind(6)->GetPreferredName(300));
    EXPECT_NE(m_view->MainTree()->FindBox(Ind(9)), nullptr);
    EXPECT_NE(m_view->MainTree()->FindBox(Ind(10)), nullptr);
    // The X chromosome of a grandson comes from his mother alone: his
    // father's side is hidden, his mother and his sister stay.
    ASSERT_TRUE(m_view->Builder().BuildDnaDiagram(3, Ind(6)));
    EXPECT_EQ(m_view->ShortTitle(), QStringLiteral("Overlapping X Chromosome with ") + Ind(6)->GetPreferredName(300));
    for (int p : {5, 7})
        EXPECT_NE(m_view->MainTree()->FindBox(Ind(p)), nullptr) << p << " is hidden";
    for (int p : {3, 1, 4, 9})
        EXPECT_EQ(m_view->MainTree()->FindBox(Ind(p)), nullptr) << p << " is shown";
    // An ordinary build forgets the line.
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    EXPECT_EQ(m_view->DnaLine(), 0);
    EXPECT_NE(m_view->MainTree()->FindBox(Ind(4)), nullptr);
}

namespace {

// Two groups of people apart, each with a pedigree collapse (cousins 6 and
// 8 marry; their family and child show under both of them), and a wife
// whose parents stand in a linked tree: duplicates in several trees.
Ged TwoCousinMarriages()
{
    Ged g;
    for (int group = 0; group < 2; ++group) {
        const int base = int(g.people.size()) - 1;
        for (int sex : {0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1})
            g.AddPerson(sex);
        const auto p = [base](int i) { return base + i; };
        const int top = g.AddFamily(p(1), p(2));
        g.AddChild(top, p(3));
        g.AddChild(top, p(4));
        g.AddChild(g.AddFamily(p(3), p(5)), p(6));
        g.AddChild(g.AddFamily(p(7), p(4)), p(8));
        g.AddChild(g.AddFamily(p(6), p(8)), p(9));
        // 9's wife 11 is the child of 10 alone.
        const int wifeParents = g.AddFamily(p(10), 0);
        g.AddChild(wifeParents, p(11));
        g.AddFamily(p(9), p(11));
    }
    return g;
}

// What one duplicate group of the registry holds.
struct DupGroupState
{
    const void *record;
    int colour;
    bool valid, closed;
    std::vector<const CRtNode *> boxes;
    bool operator==(const DupGroupState &) const = default;
};

std::vector<DupGroupState> DupState(const CRtDupMap &map)
{
    std::vector<DupGroupState> out;
    for (const auto &g : map.Groups()) {
        const void *record = g->person ? static_cast<const void *>(g->person) : g->family;
        out.push_back({record, g->colour, g->valid, g->closed, {g->boxes.begin(), g->boxes.end()}});
    }
    return out;
}

// A registering pass over the groups in the given order, as the window's
// duplicate pass makes it.
void RegisterInOrder(CRtDupMap &map, const std::vector<CRtTreeGroup *> &groups)
{
    struct Host : CRtVisitHost
    {
        CRtDupMap &map;
        explicit Host(CRtDupMap &m) : map(m) {}
        void SelectBox(CRtNode *) override {}
        void DeselectBox(CRtNode *) override {}
        void AddIndividualBox(CRtNode *box, int kind, CIndRec *person) override { map.AddIndividualBox(box, kind, person); }
        void AddFamilyBox(CRtNode *box, int kind, CFamRec *family) override { map.AddFamilyBox(box, kind, family); }
    } host(map);
    map.ClearBoxes(true);
    for (int op : {kVisitDupStart, kVisitDupCount, kVisitDupRegister})
        for (CRtTreeGroup *g : groups)
            g->VisitBoxes(host, op);
    map.FinishRegistration();
}

} // namespace

// The duplicates of linked trees: the colours are dealt in planning order
// (the trees after the root's first, as they were linked in), each
// record's boxes registered in the order of the layers (the root's tree
// first), as two registering passes in those orders leave them; another
// pass changes nothing. Built again, the diagram keeps its colours.
TEST_F(MultiTreeViewTest, LinkedTrees_DuplicatesColouredInPlanningOrder)
{
    for (int type : {1, 4}) {
        SCOPED_TRACE(type);
        Load(TwoCousinMarriages());
        CRelTreeView::DefaultOptions().dupsCheckFor = true;
        CRelTreeView::DefaultOptions().dupIndCols = 3;
        CRelTreeView::DefaultOptions().dupFamCols = 3;
        ASSERT_TRUE(m_view->BuildMultiTreeDiagram(type, Ind(1), nullptr));
        std::vector<CRtTreeGroup *> layers;
        for (const CRtTreeGroup *g : Groups())
            layers.push_back(const_cast<CRtTreeGroup *>(g));
        ASSERT_GE(layers.size(), type == 1 ? 3u : 2u);
        const auto built = DupState(m_view->BoxCommands().DupMap());
        ASSERT_GE(built.size(), type == 1 ? 4u : 2u);
        size_t open = 0;
        for (const DupGroupState &g : built)
            open += !g.closed;
        EXPECT_GE(open, type == 1 ? 4u : 2u);

        CTreeOpts options = m_view->Options();
        CRtDupMap expected;
        expected.SetOwner(&options);
        RegisterInOrder(expected, std::vector<CRtTreeGroup *>(layers.rbegin(), layers.rend()));
        RegisterInOrder(expected, layers);
        EXPECT_TRUE(built == DupState(expected));

        m_view->BoxCommands().RefreshDuplicates(false);
        EXPECT_TRUE(built == DupState(m_view->BoxCommands().DupMap()));

        std::map<const void *, int> colours;
        for (const DupGroupState &g : built)
            colours[g.record] = g.colour;
        m_view->RebuildDiagram();
        for (const DupGroupState &g : DupState(m_view->BoxCommands().DupMap()))
            EXPECT_EQ(g.colour, colours[g.record]);
        m_view->ClearDiagram();
        m_view->BoxCommands().DupMap().RemoveAll();
    }
}
