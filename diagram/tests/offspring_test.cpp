// The no-offspring marker of family and spouse boxes: when the records say a
// couple or a person has no children, and the room it takes on the box's
// children's side.

#include "personbox_fixture.h"

#include "diagram/engine/rttree.h"

#include <QImage>
#include <QPainter>

using DiagramTest::Ged;

namespace {

const CRtNode *BoxOfRecord(const CRtTreeGroup &g, int id, int kind)
{
    for (const CRtNode *n : g.VisibleBoxes())
        if (n->GetBoxKind() == kind && n->GetRecord() && n->GetRecord()->GetRecordId() == id)
            return n;
    return nullptr;
}

// The diagram drawn on a background with a margin of 200 pixels all round,
// and where a box of it lies in that picture.
struct DrawnDiagram
{
    QImage image;
    QRect box;
};
DrawnDiagram DrawWithMargin(CRtTreeGroup &g, const CRtNode &node, const QColor &background)
{
    const RtRect b = g.GetRect();
    DrawnDiagram out{QImage(b.Width() + 400, b.Height() + 400, QImage::Format_RGB32), QRect()};
    out.image.fill(background);
    QPainter p(&out.image);
    p.translate(-b.left + 200, b.top + 200);
    g.Draw(p, QRect());
    p.end();
    const RtRect d = g.orientation.ToDrawing(node.rect);
    out.box = QRect(d.left - b.left + 200, -d.top + b.top + 200, d.Width(), d.Height());
    return out;
}

} // namespace

TEST_F(PersonBoxFixture, NoOffspring_MarkFollowsTheRecords)
{
    struct Case
    {
        const char *what;
        QByteArray husbandExtra, familyExtra;
        bool child, bachelor, mark;
        int alignment;
        bool familyMarked, spouseMarked;
    };
    const Case cases[] = {
        {"no field: no mark", "", "", false, false, true, 0, false, false},
        {"his count 0: both boxes by his rule", "1 NCHI 0\n", "", false, false, true, 0, true, true},
        {"the family's count 0 marks the spouse box", "", "1 NCHI 0\n", false, false, true, 0, false, true},
        {"the family's count 2 keeps the spouse box clear", "1 NCHI 0\n", "1 NCHI 2\n", false, false, true, 0, true,
         false},
        {"a child: no mark whatever the counts", "1 NCHI 0\n", "1 NCHI 0\n", true, false, true, 0, false, false},
        {"no children anywhere with No Child Bachelor", "", "", false, true, true, 0, true, true},
        {"option off", "1 NCHI 0\n", "1 NCHI 0\n", false, false, false, 0, false, false},
        {"rows aligned on their bottoms: no mark", "1 NCHI 0\n", "1 NCHI 0\n", false, false, true, 1, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Ged ged;
        const int husband = ged.AddPerson(0), wife = ged.AddPerson(1);
        ged.people[size_t(husband)].extra = c.husbandExtra;
        const int fam = ged.AddFamily(husband, wife);
        ged.families[size_t(fam)].extra = c.familyExtra;
        if (c.child)
            ged.AddChild(fam, ged.AddPerson(0));
        Load(ged);
        m_options.spouseOption = 2;
        m_options.noChildMark = c.mark;
        m_options.noChildBachelor = c.bachelor;
        m_options.alignment = c.alignment;
        auto g = BuildPerson(kKindDescendants, husband, 0, 2);
        const CRtNode *f = BoxOfRecord(*g, husband, kBoxFamily);
        const CRtNode *s = BoxOfRecord(*g, wife, kBoxSpouse);
        ASSERT_TRUE(f && s);
        EXPECT_EQ(RtNoOffspringMarked(*f, m_options), c.familyMarked);
        EXPECT_EQ(RtNoOffspringMarked(*s, m_options), c.spouseMarked);
        // The marker's room is part of the box's extents below it.
        EXPECT_EQ(RtNoOffspringRoom(*f, m_options), c.familyMarked ? 2 * m_options.scaledNoChildOffset : 0);
        if (c.familyMarked)
            EXPECT_GE(f->extents.bottom, 2 * m_options.scaledNoChildOffset);
        DiagramTest::CheckInvariants(*g);
    }
}

// Drawn: a line of the marker's colour across the box, the offset beyond it
// on the children's side in every orientation (below, right, left, above as
// drawn), nothing on the parents' side; the room is on that side too.
TEST_F(PersonBoxFixture, NoOffspring_MarkIsDrawnOnTheChildrensSide)
{
    struct Case
    {
        int orientation, alignment;
        int dx, dy;   // the children's side in the image (y down)
        bool marked;
    };
    const Case cases[] = {
        {0, 0, 0, 1, true},  {1, 0, 1, 0, true},  {2, 0, -1, 0, true}, {3, 0, 0, -1, true},
        {0, 1, 0, 1, false}, {3, 1, 0, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " alignment " << c.alignment);
        Ged ged;
        const int husband = ged.AddPerson(0);
        ged.people[size_t(husband)].extra = "1 NCHI 0\n";
        ged.AddFamily(husband, ged.AddPerson(1));
        Load(ged);
        m_options.spouseOption = 2;
        m_options.noChildMark = true;
        m_options.noChildColour = qRgb(200, 0, 0);
        m_options.noChildThickness = 12;
        m_options.orientation = c.orientation;
        m_options.alignment = c.alignment;
        auto g = BuildPerson(kKindDescendants, husband, 0, 2);
        ASSERT_EQ(g->orientation.orientation, c.orientation);
        g->personBoxes = m_boxes.get();
        const CRtNode *f = BoxOfRecord(*g, husband, kBoxFamily);
        ASSERT_TRUE(f);
        EXPECT_EQ(RtNoOffspringMarked(*f, m_options), c.marked);
        EXPECT_EQ(f->extents.bottom >= 2 * m_options.scaledNoChildOffset, c.marked) << "room on the layout's lower side";
        // The drawn box in the image, then a point the offset beyond each of
        // its two sides across the generations.
        const DrawnDiagram drawn = DrawWithMargin(*g, *f, Qt::white);
        const QImage &img = drawn.image;
        const QRect &box = drawn.box;
        const int off = m_options.scaledNoChildOffset;
        auto beyond = [&](int sx, int sy) {
            const QPoint centre = box.center();
            const int x = sx > 0 ? box.right() + off : sx < 0 ? box.left() - off : centre.x();
            const int y = sy > 0 ? box.bottom() + off : sy < 0 ? box.top() - off : centre.y();
            const QColor px = img.pixelColor(x, y);
            return px.red() > 150 && px.green() < 80;
        };
        EXPECT_EQ(beyond(c.dx, c.dy), c.marked) << "children's side";
        EXPECT_FALSE(beyond(-c.dx, -c.dy)) << "parents' side";
    }
}

// Spouse numbers: once a person's families stand in another order than the
// records', each spouse box carries its family's place in the records
// beside it, on the side of the family box, and the room for it.
TEST_F(PersonBoxFixture, SpouseNumbers_ShownOnceTheOrderDiffers)
{
    Ged ged;
    const int man = ged.AddPerson(0);
    int wives[3];
    for (int &w : wives) {
        w = ged.AddPerson(1);
        ged.AddFamily(man, w);
    }
    Load(ged);
    m_options.spouseOption = 2;
    m_options.useDuplicatesWithSpouses = true;   // a family box per marriage
    m_options.numSpouses = true;
    auto g = BuildPerson(kKindDescendants, man, 0, 2);
    CRtSet &s = *g->mainTree->sets.front();
    ASSERT_EQ(s.boxes.size(), 3u);
    auto room = [](const CRtNode &n) { return n.extents.left + n.extents.right; };
    for (const auto &b : s.boxes) {
        ASSERT_TRUE(b->spouse);
        EXPECT_EQ(room(*b->spouse), 0) << "records' order: no numbers";
    }
    ASSERT_TRUE(s.boxes[2]->MoveEarlier());
    ASSERT_TRUE(s.flags & kSetOutOfOrder);
    g->MeasureAllBoxes();
    ASSERT_TRUE(g->Relayout());
    for (const auto &b : s.boxes) {
        const CRtNodeSpoz &sp = *b->spouse;
        EXPECT_GT(room(sp), 0);
        // On the side facing the family box.
        if (b->spouseRight)
            EXPECT_GT(sp.extents.left, 0);
        else
            EXPECT_GT(sp.extents.right, 0);
    }
    DiagramTest::CheckInvariants(*g);
    // Off: no room.
    m_options.numSpouses = false;
    g->MeasureAllBoxes();
    for (const auto &b : s.boxes)
        EXPECT_EQ(room(*b->spouse), 0);
}

// A marked box takes the "Marked Boxes" colour as its fill; with that colour
// transparent the box is hollow and what lies under it shows through.
TEST_F(PersonBoxFixture, MarkedBoxFill_HollowWhenTransparent)
{
    Ged ged;
    const int husband = ged.AddPerson(0);
    ged.AddFamily(husband, ged.AddPerson(1));
    Load(ged);
    m_options.spouseOption = 2;
    const QRgb marked = qRgb(250, 240, 10);
    const QRgb background = qRgb(0, 0, 200);
    m_options.colours[0].colour = marked;
    auto g = BuildPerson(kKindDescendants, husband, 0, 1);
    g->personBoxes = m_boxes.get();
    auto *f = const_cast<CRtNode *>(BoxOfRecord(*g, husband, kBoxFamily));
    ASSERT_TRUE(f);
    f->flags |= 0x2;
    auto insideCorner = [&] {
        const DrawnDiagram drawn = DrawWithMargin(*g, *f, background);
        const QImage &img = drawn.image;
        const QRect &box = drawn.box;
        // Inside the frame, below the text, away from the corner's rounding.
        return img.pixel(box.left() + box.width() / 10, box.bottom() - box.height() / 8) & 0xffffff;
    };
    m_options.colours[0].transparent = false;
    EXPECT_EQ(insideCorner(), marked & 0xffffff);
    // Hollow: neither the mark's colour nor the box's own fill, but what lies
    // under the box (its shadow here).
    f->flags &= ~0x2;
    const QRgb ownFill = insideCorner();
    EXPECT_NE(ownFill, marked & 0xffffff);
    f->flags |= 0x2;
    m_options.colours[0].transparent = true;
    const QRgb hollow = insideCorner();
    EXPECT_NE(hollow, marked & 0xffffff);
    EXPECT_NE(hollow, ownFill);
}
