// Drawing in row order and in slices: the pass's units, a pass stopped by a
// waiting zoom key (never while printing), and a sliced pass drawing the
// same picture as a whole one.

#include "diagram/tests/personbox_fixture.h"
#include "testing/diagramfixture.h"

#include <QImage>
#include <QPainter>

#include <set>

using namespace DiagramTest;

namespace {

// The group drawn into a white image through `draw`.
QImage DrawPassPicture(CRtTreeGroup &g, const std::function<void(QPainter &)> &draw)
{
    const RtRect r = g.GetRect();
    QImage image(r.Width() / 4 + 40, r.Height() / 4 + 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(20, 20);
    p.scale(0.25, 0.25);
    p.translate(-r.left, r.top);
    draw(p);
    return image;
}

} // namespace

// Every shown box once and every line once; rows from the top down in each
// tree; a set's family and spouse boxes in one unit.
TEST_F(DiagramFixture, DrawPass_RowOrderUnits)
{
    Load(Population(4, 8, 5));
    auto g = BuildPerson(kKindBoth, 30, 4, 4);
    ASSERT_TRUE(g->mainTree);
    const CRtDrawPass pass = g->BeginDrawPass();
    const std::vector<const CRtNode *> shown = g->VisibleBoxes();
    EXPECT_EQ(std::set<const CRtNode *>(pass.boxes.begin(), pass.boxes.end()).size(), shown.size());
    EXPECT_EQ(pass.boxes.size(), shown.size());
    EXPECT_EQ(pass.lines.size(), g->CollectLines().size());
    ASSERT_FALSE(pass.units.empty());
    for (size_t i = 1; i < pass.boxes.size(); ++i)
        if (pass.boxes[i]->tree == pass.boxes[i - 1]->tree)
            EXPECT_LE(pass.boxes[i]->generation, pass.boxes[i - 1]->generation);
    for (const CRtDrawPass::Unit &u : pass.units) {
        ASSERT_LT(u.firstBox, u.endBox);
        const CRtNode *first = pass.boxes[u.firstBox];
        for (size_t i = u.firstBox; i < u.endBox; ++i) {
            const CRtNode *n = pass.boxes[i];
            if (n->GetBoxKind() == kBoxAncestor) {
                EXPECT_EQ(u.endBox - u.firstBox, 1u);
                continue;
            }
            auto setOf = [](const CRtNode *b) {
                return b->GetBoxKind() == kBoxFamily ? static_cast<const CRtNodeFam *>(b)->set
                                                     : static_cast<const CRtNodeSpoz *>(b)->owner->set;
            };
            EXPECT_EQ(setOf(n), setOf(first));
        }
        // A unit's lines start at its own boxes.
        for (size_t i = u.firstLine; i < u.endLine; ++i) {
            const CRtNode *from = pass.lines[pass.lineOrder[i]].from;
            EXPECT_TRUE(std::find(pass.boxes.begin() + std::ptrdiff_t(u.firstBox),
                                  pass.boxes.begin() + std::ptrdiff_t(u.endBox), from)
                        != pass.boxes.begin() + std::ptrdiff_t(u.endBox));
        }
    }
}

// A waiting zoom key ends the pass after the current set; while printing the
// check is never asked; ending slices only pauses the pass.
TEST_F(DiagramFixture, DrawPass_StopsOnlyWhenAskedAndNotPrinting)
{
    Load(Descendants(4, 3));
    auto g = BuildFamily(kKindDescendants, Ind(1)->GetNextSpouseFamily(nullptr), 0, 4);
    ASSERT_GT(g->BeginDrawPass().units.size(), 3u);
    const struct
    {
        const char *name;
        int answer;
        bool printing;
        bool drawn;          // Draw's answer
        size_t unitsDrawn;   // 0: all of them
    } cases[] = {
        {"zoom key waiting", 2, false, false, 1},
        {"zoom key while printing", 2, true, true, 0},
        {"nothing waiting", 0, false, true, 0},
        {"slice ends (a whole Draw goes on)", 1, false, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        g->passCheck = [&asked, &c] {
            ++asked;
            return c.answer;
        };
        g->printing = c.printing;
        CRtDrawPass pass = g->BeginDrawPass();
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        int r = 0;
        while ((r = g->DrawPass(pass, p, QRect())) == 0) {
        }
        EXPECT_EQ(r == 1, c.drawn);
        EXPECT_EQ(pass.next, c.unitsDrawn ? c.unitsDrawn : pass.units.size());
        EXPECT_EQ(asked == 0, c.printing);
        EXPECT_EQ(g->Draw(p, QRect()), c.drawn);
    }
    g->passCheck = nullptr;
    g->printing = false;
}

// Slices of one unit each, between which anything may happen, give the
// picture of a whole pass.
TEST_F(DiagramFixture, DrawPass_SlicedPassDrawsTheSamePicture)
{
    Load(Population(3, 8, 11));
    auto g = BuildPerson(kKindAllRelatives, 20, kAllGenerations, kAllGenerations);
    const QImage whole = DrawPassPicture(*g, [&](QPainter &p) { EXPECT_TRUE(g->Draw(p, QRect())); });
    int slices = 0;
    g->passCheck = [] { return 1; };
    const QImage sliced = DrawPassPicture(*g, [&](QPainter &p) {
        CRtDrawPass pass = g->BeginDrawPass();
        while (g->DrawPass(pass, p, QRect()) == 0)
            ++slices;
    });
    g->passCheck = nullptr;
    EXPECT_GT(slices, 2);
    EXPECT_EQ(sliced, whole);
}

// An expansion button stays a button under the thickest connectors: inside
// it shows the "Buttons" fill, not the outline or the line drawn through it,
// and a transparent "Buttons" colour lets the thick line show.
TEST_F(DiagramFixture, DrawPass_ButtonsStayVisibleUnderThickLines)
{
    Load(Descendants(5, 3));
    m_options.showExpansionButtons = 1;
    const QRgb lineColour = qRgb(10, 20, 30);
    const QRgb buttonColour = qRgb(200, 150, 100);
    m_options.colours[2].colour = lineColour;
    m_options.colours[4].colour = buttonColour;
    auto g = BuildPerson(kKindDescendants, 1, 0, 4);
    const CRtNode *open = nullptr;
    for (const CRtNode *n : g->VisibleBoxes())
        if (n->GetBoxKind() == kBoxFamily && n->expansion == kExpShown)
            open = n;
    ASSERT_TRUE(open);
    QPoint centre;
    int radius = 0;
    ASSERT_TRUE(g->ExpansionButtonOf(*open, &centre, &radius));
    ASSERT_GT(radius, 4);
    const QPoint drawn = g->orientation.ToDrawing(centre);
    auto middle = [&] {
        QImage image(4 * radius, 4 * radius, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.translate(2 * radius - drawn.x(), 2 * radius + drawn.y());
        EXPECT_TRUE(g->Draw(p, QRect()));
        p.end();
        // Three quarters of the way to the rim, beside the line.
        return image.pixel(2 * radius + 3 * radius / 4, 2 * radius) & 0xffffff;
    };
    const struct
    {
        const char *name;
        int quarterPoints;
        bool transparent;
        QRgb expected;
    } cases[] = {
        {"thin lines", 4, false, buttonColour},
        {"lines as wide as the button's radius", radius * 288 / 300, false, buttonColour},
        {"lines thicker than the button", 200, false, buttonColour},
        {"transparent buttons", 200, true, lineColour},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_options.lineThickness = c.quarterPoints;
        m_options.colours[4].transparent = c.transparent;
        EXPECT_EQ(middle(), c.expected & 0xffffff);
    }
}

// A group drawn through a window's clip (as the Diagram Window paints: the
// window mapped into the painter frame, a little larger) gives the picture
// it gives when seen through that window afresh (its layout new to it),
// wherever the window stands: over the group, across its edges, just beside
// it and far from it; after the buttons are switched on and the lines
// thickened without a new layout, and after a new layout. (A group learns
// where it draws from its last pass, and draws nothing through a window
// well clear of that.)
TEST_F(DiagramFixture, DrawPass_ClippedDrawingMatchesAFreshOne)
{
    Load(Population(3, 8, 11));
    auto g = BuildPerson(kKindAllRelatives, 20, 1, 1);
    const RtRect r = g->GetRect();   // drawing frame, y up
    const QRect extent(r.left, -r.top, r.Width(), r.Height());   // painter frame
    const QSize window(240, 160);
    const int inch = 300;
    // Where its lines and boxes reach (painter frame).
    QRect ink = extent;
    {
        const CRtDrawPass pass = g->BeginDrawPass();
        for (const CRtLine &l : pass.lines)
            for (const QPoint &pt : l.points) {
                const QPoint d = g->orientation.ToDrawing(pt);
                ink |= QRect(d.x(), -d.y(), 1, 1);
            }
    }
    // Where the window's top left corner stands, in the painter frame: its
    // edge two units clear of the lines and boxes on every side, then
    // further out.
    const QPoint corners[] = {
        QPoint(ink.right() + 6, ink.center().y() - window.height() / 2),
        QPoint(ink.left() - window.width() - 6, ink.center().y() - window.height() / 2),
        QPoint(ink.center().x() - window.width() / 2, ink.top() - window.height() - 6),
        QPoint(ink.center().x() - window.width() / 2, ink.bottom() + 6),
        extent.center(),
        extent.topLeft() - QPoint(window.width() / 2, window.height() / 2),
        extent.bottomRight() - QPoint(window.width() / 2, window.height() / 2),
        QPoint(extent.right() + 10, extent.center().y()),
        QPoint(extent.left() - window.width() - 10, extent.top()),
        QPoint(extent.center().x(), extent.bottom() + inch),
        QPoint(extent.center().x(), extent.top() - window.height() - 3 * inch),
        QPoint(extent.right() + 5 * inch, extent.bottom() + 5 * inch),
        QPoint(extent.left() - 100 * inch, extent.top()),
    };
    const auto picture = [&](QPoint corner, bool clipped) {
        QImage image(window, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(-corner.x(), -corner.y());
        const QRect clip = clipped ? QRect(corner, window).adjusted(-4, -4, 4, 4) : QRect();
        EXPECT_TRUE(g->Draw(p, clip));
        return image;
    };
    const auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < std::size(corners); ++i) {
                const unsigned serial = g->layoutSerial;
                g->layoutSerial = RtNextLayoutSerial();
                const QImage fresh = picture(corners[i], true);
                g->layoutSerial = serial;
                EXPECT_TRUE(picture(corners[i], true) == fresh) << "window " << i << ", round " << round;
            }
    };
    check("built");
    // The group shows through the first window, whole and clipped alike.
    QImage blank(window, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    const QPoint middle = extent.center() - QPoint(window.width() / 2, window.height() / 2);
    EXPECT_FALSE(picture(middle, true) == blank);
    EXPECT_TRUE(picture(middle, true) == picture(middle, false));
    m_options.showExpansionButtons = 1;
    check("buttons switched on");
    m_options.lineThickness = 200;
    check("thick lines");
    ASSERT_TRUE(g->Relayout());
    check("laid out again");
}

// Two trees far apart, the current box in the first: every tree's drawing
// ends with the focus frame, so the tree out of sight draws it too (here
// the only one to draw it), and draws the same through a window over the
// first tree whether it sees its layout afresh or knows it lies out of
// sight.
TEST_F(PersonBoxFixture, DrawPass_TreeOutOfSightDrawsTheFocusFrameAsBefore)
{
    Load(Population(3, 8, 11));
    auto near = BuildPerson(kKindAllRelatives, 20, 1, 1);
    auto far = BuildPerson(kKindAllRelatives, 40, 1, 1);
    for (CRtTreeGroup *g : {near.get(), far.get()})
        g->personBoxes = m_boxes.get();
    far->MoveLaidOut(0, -100 * 300);
    const std::vector<const CRtNode *> boxes = near->VisibleBoxes();
    ASSERT_FALSE(boxes.empty());
    const CRtNode *current = boxes.front();
    far->focusBox = current;
    const QRect box = RtPainterRect(*current);
    const QSize window(box.width() + 80, box.height() + 80);
    const QPoint corner = box.topLeft() - QPoint(40, 40);
    const auto picture = [&] {
        QImage image(window, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(-corner.x(), -corner.y());
        const QRect clip = QRect(corner, window).adjusted(-4, -4, 4, 4);
        EXPECT_TRUE(near->Draw(p, clip));
        EXPECT_TRUE(far->Draw(p, clip));
        return image;
    };
    far->layoutSerial = RtNextLayoutSerial();
    const QImage fresh = picture();
    EXPECT_TRUE(picture() == fresh);
    // Without the focus frame of the far tree the picture is another.
    far->focusBox = nullptr;
    EXPECT_FALSE(picture() == fresh);
}
