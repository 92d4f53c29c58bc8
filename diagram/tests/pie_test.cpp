// Fan-chart segments and the text laid along them: sector bounds and the
// point-in-sector test, hit codes, adjustment handles, extents, file records
// of older versions and cut records, the text's placement along its arcs
// and when it is laid out again, and the Text page over several items.

#include "diagram/engine/rtformat.h"
#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitempie.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

RtRect PieRect(int l, int t, int r, int b)
{
    RtRect x;
    x.left = l;
    x.top = t;
    x.right = r;
    x.bottom = b;
    return x;
}

const RtRect kCircle = PieRect(-1000, 1000, 1000, -1000);

CRtHitInfo PieHit()
{
    CRtHitInfo hit;
    hit.lineTolerance = 10;
    hit.rotationHandleOffset = 50;
    return hit;
}

QByteArray PieRecord(const CRtLayer &l)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    l.WriteToFile(out);
    return bytes;
}

// A text item on a circle of radius 3000 with a font every system has.
std::unique_ptr<CRtItemTextPie> PieText(const QString &text, int from = 3150, int to = 450)
{
    auto item = std::make_unique<CRtItemTextPie>();
    item->rect = PieRect(-3000, 3000, 3000, -3000);
    item->font.lfFaceName = QStringLiteral("DejaVu Sans");
    item->fromAngle = from;
    item->toAngle = to;
    item->SetText(text);
    return item;
}

} // namespace

// The sector's bounds: the centre, the radial end points and the extreme
// points the sweep passes (a half fan of three rings among them).
TEST(Pie, SectorBounds)
{
    struct Case {
        const char *name;
        RtRect rect;
        int from, to;
        RtRect want;
    };
    const Case cases[] = {
        {"new segment across the top", kCircle, 3150, 450, PieRect(-707, 1000, 707, 0)},
        {"equal angles: whole ellipse", kCircle, 600, 600, kCircle},
        {"upper half, outer ring", kCircle, 2700, 900, PieRect(-1000, 1000, 1000, 0)},
        {"upper half, middle ring", PieRect(-500, 500, 500, -500), 2700, 900, PieRect(-500, 500, 500, 0)},
        {"quarter of a ring", kCircle, 0, 900, PieRect(0, 1000, 1000, 0)},
        {"eighth of a ring", kCircle, 0, 450, PieRect(0, 1000, 707, 0)},
        {"lower half", kCircle, 900, 2700, PieRect(-1000, 0, 1000, -1000)},
        {"across the bottom", kCircle, 1350, 2250, PieRect(-707, 0, 707, -1000)},
        {"all but a notch at the top", kCircle, 100, 3500, PieRect(-1000, 984, 1000, -1000)},
        {"wide ellipse, right quarter", PieRect(0, 500, 2000, -500), 450, 1350, PieRect(1000, 353, 2000, -353)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RtRect b = PieSectorBounds(c.rect, c.to, c.from);
        EXPECT_EQ(b.left, c.want.left);
        EXPECT_EQ(b.top, c.want.top);
        EXPECT_EQ(b.right, c.want.right);
        EXPECT_EQ(b.bottom, c.want.bottom);
    }
    // Rotated: the bounds of the sector's handles turned about the centre.
    const RtRect turned = PieRotatedBounds(kCircle, 450, 3150, 900);
    EXPECT_EQ(turned.left, 0);
    EXPECT_EQ(turned.right, 1000);
    EXPECT_EQ(turned.top, 707);
    EXPECT_EQ(turned.bottom, -707);
    const RtRect same = PieRotatedBounds(kCircle, 450, 3150, 0);
    EXPECT_EQ(same.bottom, 0);
}

// Directions inside and outside the sweep, on a circle and on a wide
// ellipse, where the radial line to the 45 degree point is not at 45 degrees.
TEST(Pie, PointInSector)
{
    struct Case {
        RtRect rect;
        int from, to;
        QPoint point;
        bool inside;
    };
    const RtRect wide = PieRect(-2000, 1000, 2000, -1000);
    const Case cases[] = {
        {kCircle, 3150, 450, {0, 500}, true},
        {kCircle, 3150, 450, {0, -500}, false},
        {kCircle, 3150, 450, {500, 0}, false},
        {kCircle, 3150, 450, {400, 400}, true},     // on the to-angle line
        {kCircle, 3150, 450, {-400, 400}, true},    // on the from-angle line
        {kCircle, 3150, 450, {402, 398}, false},
        {kCircle, 3150, 450, {0, 0}, true},         // the centre
        {kCircle, 900, 2700, {0, -10}, true},
        {kCircle, 900, 2700, {0, 10}, false},
        {kCircle, 1350, 2250, {-100, -900}, true},
        {kCircle, 1350, 2250, {-900, -100}, false},
        {kCircle, 300, 300, {-900, -100}, true},    // equal angles: everywhere
        {wide, 0, 450, {1400, 720}, true},          // beyond 45 degrees, inside the radial line
        {wide, 0, 450, {1400, 690}, false},
        {wide, 0, 450, {-10, 900}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "-" << c.to << " at " << c.point.x() << "," << c.point.y());
        EXPECT_EQ(PointInSector(c.point, c.rect, c.to, c.from), c.inside);
    }
}

// Hit codes of filled and unfilled, selected and rotated segments.
TEST(Pie, HitCodes)
{
    struct Case {
        const char *name;
        bool filled, selected;
        int rotation;
        QPoint point;
        int code;
    };
    const Case cases[] = {
        {"filled body", true, false, 0, {0, 500}, kLayerHitBody},
        {"filled, outside the sweep", true, false, 0, {0, -500}, 0},
        {"filled, outside the ellipse", true, false, 0, {800, 800}, 0},
        {"far away", true, false, 0, {5000, 0}, 0},
        {"to-angle handle", true, true, 0, {707, 707}, kLayerHitAdjust1},
        {"from-angle handle", true, true, 0, {-705, 709}, kLayerHitAdjust2},
        {"handles need a selection", true, false, 0, {-705, 709}, kLayerHitBody},
        {"resize handle", true, true, 0, {1000, -1000}, kLayerHitHandle},
        {"rotation handle", true, true, 0, {0, 1050}, kLayerHitRotate},
        {"unfilled inside", false, false, 0, {0, 500}, 0},
        {"unfilled rim", false, false, 0, {0, 995}, kLayerHitBody},
        {"unfilled, just outside a radial line", false, false, 0, {510, 490}, kLayerHitBody},
        {"unfilled, outside the sweep", false, false, 0, {600, 300}, 0},
        {"unfilled rim outside the sweep", false, false, 0, {0, -995}, 0},
        {"rotated a quarter: body on the right", true, false, 900, {500, 0}, kLayerHitBody},
        {"rotated a quarter: top is empty", true, false, 900, {0, 500}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CRtItemPie pie;
        pie.rect = kCircle;
        pie.filled = c.filled;
        pie.rotation = c.rotation;
        pie.selected = c.selected;
        CRtHitInfo hit = PieHit();
        EXPECT_EQ(pie.HitTest(hit, c.point), c.code);
    }
    // Inside a turned and scaled group: the body follows the group.
    CRtItemGroup group;
    auto child = std::make_unique<CRtItemPie>();
    child->rect = kCircle;
    CRtItemPie *pie = static_cast<CRtItemPie *>(group.AppendChild(std::move(child)));
    group.rotation = 300;
    group.xScale = 2.0f;
    CRtHitInfo hit = PieHit();
    EXPECT_EQ(pie->HitTest(hit, pie->ItemToDiagram(QPoint(300, 800))), kLayerHitBody);
    EXPECT_EQ(pie->HitTest(hit, pie->ItemToDiagram(QPoint(0, -500))), 0);
    EXPECT_NE(pie->ItemToDiagram(QPoint(300, 800)), QPoint(300, 800));
}

// Dragging the adjustment handles, the text they show, and the text item's
// hit test, which counts the body whatever the fill.
TEST(Pie, AdjustmentHandles)
{
    CRtItemPie pie;
    pie.rect = kCircle;
    EXPECT_EQ(pie.GetAdjustText(), QStringLiteral("315° - 45°"));
    pie.DragAdjustHandle(QPoint(-500, 0), 10);
    EXPECT_EQ(pie.fromAngle, 2700);
    pie.DragAdjustHandle(QPoint(0, -300), 9);
    EXPECT_EQ(pie.toAngle, 1800);
    pie.DragAdjustHandle(QPoint(300, 0), 11);
    EXPECT_EQ(pie.toAngle, 1800);
    EXPECT_EQ(pie.fromAngle, 2700);
    pie.fromAngle = 2705;
    EXPECT_EQ(pie.GetAdjustText(), QStringLiteral("270.5° - 180°"));
    pie.toAngle = -1;
    EXPECT_TRUE(pie.GetAdjustText().isEmpty());

    auto text = PieText(QStringLiteral("X"));
    text->filled = 0;
    text->Layout();
    ASSERT_FALSE(text->needsLayout);
    CRtHitInfo hit = PieHit();
    EXPECT_EQ(text->HitTest(hit, QPoint(0, 1500)), kLayerHitBody);
    EXPECT_EQ(text->HitTest(hit, QPoint(0, -1500)), 0);
    text->DragAdjustHandle(QPoint(-10, -2000), 9);
    EXPECT_TRUE(text->needsLayout);
    EXPECT_EQ(text->HitTest(hit, QPoint(0, -1500)), kLayerHitBody);
}

// Extents: a top-level segment starts from nothing and reaches its sector
// only; the bounds turn with the item.
TEST(Pie, Extents)
{
    CRtItemPie pie;
    pie.rect = kCircle;
    RtRect extent = PieRect(-99999, 99999, 99999, -99999);
    pie.AddToExtent(extent);
    EXPECT_EQ(extent.top, 1000);
    EXPECT_EQ(extent.bottom, 0);
    EXPECT_EQ(extent.left, -707);
    EXPECT_EQ(extent.right, 707);
    pie.rotation = 1800;
    pie.AddToExtent(extent);
    EXPECT_NEAR(extent.top, 0, 1);
    EXPECT_NEAR(extent.bottom, -1000, 1);
    const RtRect b = pie.GetRotatedBounds();
    EXPECT_NEAR(b.bottom, -1000, 1);
    EXPECT_NEAR(b.top, 0, 1);
}

// Files of version 14 keep no lock-position byte; records cut anywhere
// fail with -1, and a text count beyond the record is refused before it
// is read.
TEST(Pie, OlderAndCutRecords)
{
    auto text = PieText(QStringLiteral("Name"));
    text->lockPosition = true;
    text->rotation = 450;
    CRtItemPie pie;
    pie.rect = kCircle;
    pie.toAngle = 1200;
    pie.lockPosition = true;
    for (const CRtLayer *item : {static_cast<const CRtLayer *>(&pie), static_cast<const CRtLayer *>(text.get())}) {
        SCOPED_TRACE(item->Kind());
        const QByteArray current = PieRecord(*item);
        QByteArray older = current;
        older.remove(5, 1);
        auto read = CRtLayer::CreateLayer(item->Kind());
        QDataStream in(older);
        in.setByteOrder(QDataStream::LittleEndian);
        read->ReadFromFile(in, 14);
        EXPECT_TRUE(in.atEnd());
        EXPECT_FALSE(read->lockPosition);
        read->lockPosition = true;
        EXPECT_EQ(PieRecord(*read), current);

        for (int cut = 0; cut < current.size(); ++cut) {
            auto partial = CRtLayer::CreateLayer(item->Kind());
            QDataStream cutIn(current.left(cut));
            cutIn.setByteOrder(QDataStream::LittleEndian);
            bool threw = false;
            try {
                partial->ReadFromFile(cutIn, 18);
            } catch (int e) {
                threw = e == -1;
            }
            EXPECT_TRUE(threw) << "cut at " << cut;
        }
    }
    // The text's count announces far more than the record holds.
    QByteArray bad = PieRecord(*text);
    const qint32 huge = 0x3fffffff;
    bad.replace(6 + 36, 4, reinterpret_cast<const char *>(&huge), 4);
    CRtItemTextPie read;
    QDataStream in(bad);
    in.setByteOrder(QDataStream::LittleEndian);
    EXPECT_THROW(read.ReadFromFile(in, 18), int);
    // The clipboard form: 44 + 2 x (text, relation, font text) + 42 bytes.
    QByteArray memory;
    text->WriteToMemory(memory);
    EXPECT_EQ(memory.size(), text->GetMemorySize());
    CRtItemPie defaults;
    memory.clear();
    defaults.WriteToMemory(memory);
    EXPECT_EQ(memory.size(), 52);
    EXPECT_EQ(CRtLayer::CreateLayer(kLayerPie)->Kind(), kLayerPie);
    EXPECT_EQ(CRtLayer::CreateLayer(kLayerTextPie)->Kind(), kLayerTextPie);
}

// Where the text goes: one centred line midway for a short text, in the
// quadrant of its segment; new lines, cut words, overflow and a segment
// too small for any line.
TEST(Pie, TextPlacement)
{
    // A short text on a new segment: one line across the top, centred.
    {
        auto item = PieText(QStringLiteral("Ann"));
        item->Layout();
        ASSERT_NE(item->GlyphPath(), nullptr);
        int used = 0;
        for (const auto &l : item->Lines())
            used += l.count > 0;
        EXPECT_EQ(used, 1);
        const QRectF b = item->GlyphPath()->boundingRect();
        EXPECT_NEAR(b.center().x(), 0.0, b.width() * 0.2);
        // Midway between the outer circle (3000) and the inner one.
        EXPECT_GT(b.center().y(), 1000.0);
        EXPECT_LT(b.center().y(), 2200.0);
        EXPECT_GT(b.top(), 0.0);
    }
    // The text of each quarter stays in its quarter.
    struct Quarter {
        int from, to;
        int sx, sy;   // signs of the text's centre
    };
    for (const Quarter &q : {Quarter{0, 900, 1, 1}, Quarter{900, 1800, 1, -1}, Quarter{1800, 2700, -1, -1},
                             Quarter{2700, 0, -1, 1}}) {
        SCOPED_TRACE(q.from);
        auto item = PieText(QStringLiteral("Mary Jones"), q.from, q.to);
        item->Layout();
        ASSERT_NE(item->GlyphPath(), nullptr);
        const QRectF b = item->GlyphPath()->boundingRect();
        EXPECT_GT(b.left() * q.sx, -1.0) << b.left();
        EXPECT_GT(b.right() * q.sx, -1.0);
        EXPECT_GT(b.top() * q.sy, -1.0);
        EXPECT_GT(b.bottom() * q.sy, -1.0);
    }
    // A CR LF starts a new line, the outer one first.
    {
        auto item = PieText(QStringLiteral("Ann\r\nLee"));
        item->Layout();
        const auto &lines = item->Lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(item->LaidOutText().mid(lines[0].first, lines[0].count), QStringLiteral("Ann"));
        EXPECT_EQ(item->LaidOutText().mid(lines[1].first, lines[1].count), QStringLiteral("Lee"));
        EXPECT_GT(lines[0].width, lines[1].width);
    }
    // A narrow segment: a word longer than a line is cut where it overflows,
    // and a long text shows as much as the lines hold.
    {
        auto item = PieText(QStringLiteral("AbcdefghijklmnopqrstuvwxyzAbcdefghijklmnopqrstuvwxyz"), 3550, 50);
        item->rect = PieRect(-600, 600, 600, -600);
        item->Layout();
        const auto &lines = item->Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_GT(lines[0].count, 0);
        EXPECT_LT(lines[0].count, 52);
        int total = 0;
        for (const auto &l : lines)
            total += l.count;
        EXPECT_LT(total, 52);
    }
    // Words break at blanks.
    {
        auto item = PieText(QStringLiteral("Johann Sebastian Bach von Eisenach"), 3300, 300);
        item->rect = PieRect(-1000, 1000, 1000, -1000);
        item->Layout();
        const QString t = item->LaidOutText();
        for (const auto &l : item->Lines()) {
            if (l.count == 0 || l.first + l.count >= t.size())
                continue;
            EXPECT_TRUE(t[l.first + l.count] == u' ') << t.mid(l.first, l.count).toStdString();
        }
    }
    // Too small for one line: the shape without text.
    {
        auto item = PieText(QStringLiteral("Ann"));
        item->rect = PieRect(-40, 40, 40, -40);
        item->Layout();
        EXPECT_EQ(item->GlyphPath(), nullptr);
        QImage img(200, 200, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        EXPECT_TRUE(item->Draw(p, QRect()));
    }
}

// The alignments place the line's start along its arc.
TEST(Pie, TextAlignment)
{
    qreal starts[3] = {0, 0, 0};
    for (int a = 0; a < 3; ++a) {
        auto item = PieText(QStringLiteral("Ann"));
        item->alignment = a;
        item->margins[1] = 100;   // 30 units at the start of every line
        item->Layout();
        ASSERT_FALSE(item->Lines().empty());
        starts[a] = item->Lines()[0].start;
    }
    EXPECT_FLOAT_EQ(starts[0], 30.0f);
    EXPECT_GT(starts[1], starts[0]);
    EXPECT_GT(starts[2], starts[1]);
    EXPECT_NEAR(starts[1] - starts[0], (starts[2] - starts[0]) / 2, 1.0);
}

// Moving keeps the glyph path; scaling or editing makes a new one.
TEST(Pie, TextLaidOutAgainWhenChanged)
{
    auto item = PieText(QStringLiteral("Ann"));
    QImage img(100, 100, QImage::Format_ARGB32);
    QPainter p(&img);
    item->Draw(p, QRect());
    EXPECT_FALSE(item->needsLayout);
    const QPainterPath *before = item->GlyphPath();
    ASSERT_NE(before, nullptr);
    item->Move(500, 200);
    EXPECT_FALSE(item->needsLayout);
    EXPECT_EQ(item->GlyphPath(), before);

    struct Change {
        const char *name;
        std::function<void(CRtItemTextPie &)> apply;
    };
    const Change changes[] = {
        {"scale", [](CRtItemTextPie &t) { t.Scale(QPoint(0, 0), 2.0, 2.0, -1); }},
        {"text", [](CRtItemTextPie &t) { t.SetText(QStringLiteral("Bob")); }},
        {"angle", [](CRtItemTextPie &t) { t.DragAdjustHandle(QPoint(100, 0), 9); }},
        {"text page", [](CRtItemTextPie &t) {
             CRtFmtTextValues page;
             t.ExchangeTextPage(page, false);
             page.margins[0] = 200;
             t.ExchangeTextPage(page, true);
         }},
        {"line page", [](CRtItemTextPie &t) {
             CRtFmtLineValues page;
             t.ExchangeLinePage(page, false);
             t.ExchangeLinePage(page, true);
         }},
        {"file record", [](CRtItemTextPie &t) {
             QDataStream in(PieRecord(t));
             in.setByteOrder(QDataStream::LittleEndian);
             t.ReadFromFile(in, 18);
         }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        item->Layout();
        ASSERT_FALSE(item->needsLayout);
        c.apply(*item);
        EXPECT_TRUE(item->needsLayout);
    }
    // Margins that leave no room: no text at all.
    item->margins[0] = 100000;
    item->Layout();
    EXPECT_EQ(item->GlyphPath(), nullptr);
}

// Two text items with different fonts show the font mixed; applying only
// a colour keeps each item's font.
TEST(Pie, TextPageOverTwoItems)
{
    auto a = PieText(QStringLiteral("A"));
    auto b = PieText(QStringLiteral("A"));
    b->font.lfFaceName = QStringLiteral("DejaVu Serif");
    CRtFmtTextValues page;
    a->ExchangeTextPage(page, false);
    b->ExchangeTextPage(page, false);
    EXPECT_TRUE(page.hideWordWrap);
    EXPECT_TRUE(page.scalableOnly) << "its glyphs are outlines";
    EXPECT_TRUE(page.mixedFont);
    EXPECT_FALSE(page.mixedText);
    page.colour = 0x0000ff;
    a->ExchangeTextPage(page, true);
    b->ExchangeTextPage(page, true);
    EXPECT_EQ(a->font.lfFaceName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(b->font.lfFaceName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(a->textColour, 0x0000ffu);
    EXPECT_EQ(b->textColour, 0x0000ffu);
    // A clone carries every setting.
    auto copy = b->Clone();
    EXPECT_EQ(PieRecord(*copy), PieRecord(*b));
}

// A half fan of three rings (sweeps of 180, 90 and 45 degrees), drawn: each
// segment shows its text in its own band, readable (glyph colour present)
// in every segment. LINDOREL_DIAGRAM_DUMP=<folder> keeps the picture.
TEST(Pie, HalfFanOfThreeRings)
{
    struct Seg {
        int ring, from, to;
    };
    std::vector<Seg> segs;
    const int sweeps[3] = {1800, 900, 450};
    for (int ring = 2; ring >= 0; --ring)   // outer rings first, inner on top
        for (int from = 2700; from < 2700 + 1800; from += sweeps[ring])
            segs.push_back({ring, from % 3600, (from + sweeps[ring]) % 3600});
    const int radius[3] = {1000, 2000, 3000};
    std::vector<std::unique_ptr<CRtItemTextPie>> items;
    for (const Seg &s : segs) {
        auto item = PieText(QStringLiteral("Anne Marie Ashby\r\n1850-1920"), s.from, s.to);
        const int r = radius[s.ring];
        item->rect = PieRect(-r, r, r, -r);
        item->margins[2] = s.ring == 0 ? 0 : radius[s.ring - 1] * 1000 / 300;
        item->textColour = 0x0000ff;   // pure red
        items.push_back(std::move(item));
    }
    QImage img(800, 440, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.translate(400, 420);
        p.scale(400.0 / 3100, 400.0 / 3100);
        for (auto &item : items)
            EXPECT_TRUE(item->Draw(p, QRect()));
    }
    if (const QByteArray dump = qgetenv("LINDOREL_DIAGRAM_DUMP"); !dump.isEmpty())
        img.save(QString::fromLocal8Bit(dump) + QStringLiteral("/halffan.png"));
    // Red pixels in every segment's band and angle range.
    for (size_t i = 0; i < segs.size(); ++i) {
        const Seg &s = segs[i];
        SCOPED_TRACE(testing::Message() << "ring " << s.ring << " from " << s.from);
        ASSERT_NE(items[i]->GlyphPath(), nullptr);
        const double rIn = s.ring == 0 ? 0 : radius[s.ring - 1], rOut = radius[s.ring];
        const int sweep = (s.to - s.from + 3600) % 3600;
        int red = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                if (qRed(c) < 180 || qGreen(c) > 120 || qBlue(c) > 120)
                    continue;
                const double dx = (x - 400) * 3100.0 / 400, dy = (420 - y) * 3100.0 / 400;
                const double r = std::hypot(dx, dy);
                double a = std::atan2(dx, dy) * 1800 / M_PI;
                if (a < 0)
                    a += 3600;
                const double rel = std::fmod(a - s.from + 3600, 3600);
                if (r > rIn && r < rOut && rel < sweep)
                    ++red;
            }
        EXPECT_GT(red, 20);
    }
}
