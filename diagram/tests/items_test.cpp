// Drawn items: file records (this version and the older layouts), memory
// images and their damaged forms, clones, hit codes of rotated and grouped
// items, the group's transforms, and pictures that keep their bytes.

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtitemtext.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

RtRect ItemsRect(int l, int t, int r, int b)
{
    RtRect x;
    x.left = l;
    x.top = t;
    x.right = r;
    x.bottom = b;
    return x;
}

QByteArray ItemsPng(QColor colour, const char *format = "PNG")
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

// One item of every kind made here, each with values away from the defaults.
std::vector<std::unique_ptr<CRtLayer>> ItemsOfEveryKind()
{
    std::vector<std::unique_ptr<CRtLayer>> items;
    auto rect = std::make_unique<CRtItemRect>();
    rect->rect = ItemsRect(10, 200, 300, 20);
    rect->lineColour = 0x0000ff;
    rect->lineWidth = 8;
    rect->lineStyle = 1;
    rect->fillColour = 0x00ff00;
    rect->filled = 0;
    rect->rotation = 300;
    rect->lockAspect = true;
    rect->lockPosition = true;
    items.push_back(std::move(rect));
    auto ellipse = std::make_unique<CRtItemEllipse>();
    ellipse->rect = ItemsRect(-50, 50, 50, -50);
    items.push_back(std::move(ellipse));
    auto round = std::make_unique<CRtItemRoundRect>();
    round->rect = ItemsRect(0, 100, 400, 0);
    round->roundness = 1250;
    items.push_back(std::move(round));
    auto arrow = std::make_unique<CRtItemArrow>();
    arrow->rect = ItemsRect(0, 100, 400, 0);
    arrow->headLength = 4000;
    arrow->shaftThickness = 5000;
    items.push_back(std::move(arrow));
    auto line = std::make_unique<CRtItemLine>();
    line->vertices = {{0, 0}, {100, 50}, {200, -30}};
    line->lineColour = 0x123456;
    line->lineStyle = 2;
    items.push_back(std::move(line));
    auto poly = std::make_unique<CRtItemPolygon>();
    poly->vertices = {{0, 0}, {100, 0}, {50, 80}};
    poly->fillColour = 0x654321;
    poly->filled = 0;
    items.push_back(std::move(poly));
    auto pic = std::make_unique<CRtItemPic>();
    pic->rect = ItemsRect(0, 60, 80, 0);
    pic->SetData(ItemsPng(Qt::red), 22);
    pic->fade = 40;
    items.push_back(std::move(pic));
    auto group = std::make_unique<CRtItemGroup>();
    group->xScale = 2.0f;
    group->yScale = 0.5f;
    auto inner = std::make_unique<CRtItemRect>();
    inner->rect = ItemsRect(0, 10, 10, 0);
    group->AppendChild(std::move(inner));
    auto nested = std::make_unique<CRtItemGroup>();
    auto l2 = std::make_unique<CRtItemLine>();
    l2->vertices = {{5, 5}, {6, 6}};
    nested->AppendChild(std::move(l2));
    group->AppendChild(std::move(nested));
    items.push_back(std::move(group));
    auto text = std::make_unique<CRtItemText>();
    text->rect = ItemsRect(0, 300, 600, 0);
    text->SetText(QStringLiteral("A title"));
    text->relation = QStringLiteral("%INDI.FAMC>HUSB>%");
    text->alignment = 1;
    items.push_back(std::move(text));
    auto pie = std::make_unique<CRtItemPie>();
    pie->rect = ItemsRect(-400, 400, 400, -400);
    pie->toAngle = 1800;
    pie->fromAngle = 900;
    pie->rotation = 150;
    items.push_back(std::move(pie));
    auto textPie = std::make_unique<CRtItemTextPie>();
    textPie->rect = ItemsRect(-900, 900, 900, -900);
    textPie->SetText(QStringLiteral("Anne Ashby\r\n1850-1920"));
    textPie->relation = QStringLiteral("%INDI.FAMC>WIFE>%");
    textPie->basePersonId = 12;
    textPie->alignment = 2;
    textPie->margins[0] = 40;
    textPie->margins[2] = 300;
    textPie->toAngle = 2700;
    textPie->fromAngle = 1800;
    textPie->textColour = 0x102030;
    items.push_back(std::move(textPie));
    return items;
}

QByteArray ItemsFileRecord(const CRtLayer &l)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    l.WriteToFile(out);
    return bytes;
}

QByteArray ItemsMemory(const CRtLayer &l)
{
    QByteArray bytes;
    l.WriteToMemory(bytes);
    return bytes;
}

} // namespace

// Every kind reads back what it wrote, in files (this version) and in
// memory images, and its memory image has the size it announces.
TEST(Items, RecordsAndMemoryImagesRoundTrip)
{
    for (const auto &item : ItemsOfEveryKind()) {
        SCOPED_TRACE(item->Kind());
        const QByteArray file = ItemsFileRecord(*item);
        std::unique_ptr<CRtLayer> read = CRtLayer::CreateLayer(item->Kind());
        ASSERT_TRUE(read);
        QDataStream in(file);
        in.setByteOrder(QDataStream::LittleEndian);
        read->ReadFromFile(in, 18);
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(ItemsFileRecord(*read), file);

        const QByteArray memory = ItemsMemory(*item);
        EXPECT_EQ(memory.size(), item->GetMemorySize());
        std::unique_ptr<CRtLayer> pasted = CRtLayer::CreateLayer(item->Kind());
        RtMemReader reader(memory);
        ASSERT_TRUE(pasted->ReadFromMemory(reader)) << reader.error.toStdString();
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(ItemsMemory(*pasted), memory);
        EXPECT_EQ(pasted->rotation, item->rotation);
    }
    // The record sizes the files and the clipboard keep.
    CRtItemRect rect;
    EXPECT_EQ(ItemsFileRecord(rect).size(), 42);
    EXPECT_EQ(ItemsMemory(rect).size(), 44);
    CRtItemArrow arrow;
    EXPECT_EQ(ItemsMemory(arrow).size(), 52);
    EXPECT_EQ(CRtLayer::CreateLayer(12), nullptr);
    EXPECT_EQ(CRtLayer::CreateLayer(-1), nullptr);
}

// Older files: no base part before version 7 (rectangles with no-line and
// no-fill flags, lines with exactly two points and no count, pictures without
// fill values, fade from version 4); lock position from version 17.
TEST(Items, OlderRecordLayouts)
{
    auto stream = [](const std::function<void(QDataStream &)> &fill) {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        fill(out);
        return b;
    };
    {
        const QByteArray v6 = stream([](QDataStream &o) {
            o << qint32(1) << qint32(90) << qint32(80) << qint32(10) << quint32(0xff) << qint32(4) << qint32(0)
              << quint8(1) << quint32(0xabcdef) << quint8(1);
        });
        CRtItemRect r;
        QDataStream in(v6);
        r.ReadFromFile(in, 6);
        EXPECT_EQ(r.rect.left, 1);
        EXPECT_EQ(r.rect.bottom, 10);
        EXPECT_EQ(r.lineStyle, 2) << "the no-line flag";
        EXPECT_EQ(r.filled, 0) << "the no-fill flag";
        EXPECT_EQ(r.fillColour, 0xabcdefu);
        EXPECT_EQ(r.rotation, 0);
        QDataStream cut(v6.left(v6.size() - 1));
        CRtItemRect shortRead;
        EXPECT_THROW(shortRead.ReadFromFile(cut, 6), int);
    }
    {
        const QByteArray v6 = stream([](QDataStream &o) {
            o << qint32(0) << qint32(0) << qint32(0) << qint32(100) << quint32(0x80) << qint32(2) << qint32(1);
        });
        CRtItemLine l;
        QDataStream in(v6);
        l.ReadFromFile(in, 6);
        ASSERT_EQ(l.vertices.size(), 2u);
        EXPECT_EQ(l.vertices[1], QPoint(0, 100));
        EXPECT_EQ(l.lineStyle, 1);
        EXPECT_TRUE(in.atEnd());
        // A count below two is no line.
        const QByteArray one = stream([](QDataStream &o) {
            o << qint32(0) << quint8(0) << quint8(0) << qint32(1) << qint32(0) << qint32(0);
        });
        QDataStream bad(one);
        CRtItemLine l2;
        EXPECT_THROW(l2.ReadFromFile(bad, 18), int);
    }
    {
        const QByteArray png = ItemsPng(Qt::blue);
        const QByteArray v3 = stream([&](QDataStream &o) {
            o << qint32(0) << qint32(60) << qint32(80) << qint32(0) << quint32(0) << qint32(0) << qint32(0)
              << quint8(0) << quint8(1) << qint32(6) << qint32(png.size());
            o.writeRawData(png.constData(), int(png.size()));
        });
        CRtItemPic p;
        p.fade = 70;
        QDataStream in(v3);
        p.ReadFromFile(in, 3);
        EXPECT_EQ(p.fade, 0);
        EXPECT_EQ(p.imageKind, 6u);
        EXPECT_EQ(p.data, png);
        EXPECT_TRUE(p.lockAspect);
        EXPECT_TRUE(p.CanShow());
    }
    {
        // Version 16: rotation and lock aspect, no lock position.
        CRtItemRect r;
        r.rotation = 450;
        r.lockAspect = true;
        r.lockPosition = true;
        QByteArray v18 = ItemsFileRecord(r);
        QByteArray v16 = v18;
        v16.remove(5, 1);
        CRtItemRect back;
        QDataStream in(v16);
        back.ReadFromFile(in, 16);
        EXPECT_EQ(back.rotation, 450);
        EXPECT_TRUE(back.lockAspect);
        EXPECT_FALSE(back.lockPosition);
        EXPECT_EQ(back.rect.top, r.rect.top);
    }
}

// Clones copy every setting; a picture's clone has no picture and a group's
// is empty.
TEST(Items, Clones)
{
    for (const auto &item : ItemsOfEveryKind()) {
        SCOPED_TRACE(item->Kind());
        std::unique_ptr<CRtLayer> copy = item->Clone();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Kind(), item->Kind());
        if (item->Kind() == kLayerGroup) {
            EXPECT_EQ(static_cast<CRtItemGroup &>(*copy).CountChildren(), 0);
        } else if (item->Kind() == kLayerPicture) {
            EXPECT_TRUE(static_cast<CRtItemPic &>(*copy).data.isEmpty());
            EXPECT_EQ(static_cast<CRtItemPic &>(*copy).rect.top, static_cast<CRtItemPic &>(*item).rect.top);
        } else {
            EXPECT_EQ(ItemsMemory(*copy), ItemsMemory(*item));
        }
    }
}

// Hit codes of items turned by their own rotation and by a group.
TEST(Items, HitCodesOfRotatedAndGroupedItems)
{
    CRtHitInfo hit;
    hit.lineTolerance = 4;
    hit.rotationHandleOffset = 20;

    CRtItemRect filled;
    filled.rect = ItemsRect(0, 100, 200, 0);
    filled.rotation = 900;   // a quarter turn about (100, 50)
    CRtItemRect hollow;
    hollow.rect = filled.rect;
    hollow.filled = 0;
    CRtItemPolygon poly;
    poly.vertices = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    CRtItemRoundRect round;
    round.rect = ItemsRect(0, 100, 200, 0);
    CRtItemArrow arrow;
    arrow.rect = ItemsRect(0, 100, 200, 0);
    const struct Case
    {
        const char *what;
        CRtLayer *item;
        bool select;
        QPoint point;
        int code;
    } cases[] = {
        {"inside the turned box", &filled, false, {100, 140}, kLayerHitBody},
        {"where it stood before the turn", &filled, false, {190, 50}, 0},
        {"a handle of the turned box", &filled, true, {150, 150}, kLayerHitHandle},
        {"its rotation handle", &filled, true, {170, 50}, kLayerHitRotate},
        {"the middle of a hollow box", &hollow, false, {100, 50}, 0},
        {"the edge of a hollow box", &hollow, false, {2, 50}, kLayerHitBody},
        {"a vertex, not selected", &poly, false, {100, 100}, kLayerHitSegment},
        {"a vertex, selected", &poly, true, {100, 100}, kLayerHitVertex},
        {"the closing segment", &poly, false, {0, 50}, kLayerHitClosing},
        {"a segment", &poly, false, {50, 1}, kLayerHitSegment},
        {"inside the polygon", &poly, false, {50, 50}, kLayerHitBody},
        {"the roundness handle", &round, true, {20, 110}, kLayerHitAdjust1},
        {"the arrow's adjustment", &arrow, true, {140, 65}, kLayerHitAdjust1},
        {"the arrow's shaft", &arrow, false, {20, 50}, kLayerHitBody},
        {"beside the arrow's shaft", &arrow, false, {20, 95}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.item->selected = c.select;
        EXPECT_EQ(c.item->HitTest(hit, c.point), c.code);
        c.item->selected = false;
    }

    // A rectangle inside a group turned a quarter turn and scaled twice across.
    CRtItemGroup group;
    auto *inner = static_cast<CRtItemRect *>(group.AppendChild(std::make_unique<CRtItemRect>()));
    inner->rect = ItemsRect(0, 100, 200, 0);
    group.rotation = 900;
    group.xScale = 2.0f;
    // Scaled about (100, 50): x from -100 to 300; then turned: y from -150 to 250, x from 50 to 150.
    EXPECT_EQ(group.HitTest(hit, QPoint(100, 240)), kLayerHitBody);
    EXPECT_EQ(group.lastHit, inner);
    EXPECT_EQ(group.HitTest(hit, QPoint(250, 50)), 0);
    group.selected = true;
    EXPECT_EQ(group.HitTest(hit, QPoint(50, 250)), kLayerHitHandle);
}

// ItemToDiagram and DiagramToItem undo each other through nested groups
// that turn and scale.
TEST(Items, TransformsThroughNestedGroups)
{
    CRtItemGroup outer;
    outer.rotation = 300;
    outer.yScale = 1.5f;
    auto *inner = static_cast<CRtItemGroup *>(outer.AppendChild(std::make_unique<CRtItemGroup>()));
    inner->rotation = 1250;
    inner->xScale = 0.5f;
    auto *item = static_cast<CRtItemRect *>(inner->AppendChild(std::make_unique<CRtItemRect>()));
    item->rect = ItemsRect(-300, 400, 500, -100);
    item->rotation = 450;
    auto *other = static_cast<CRtItemRect *>(outer.AppendChild(std::make_unique<CRtItemRect>()));
    other->rect = ItemsRect(1000, 2000, 1600, 1500);
    for (const QPoint p : {QPoint(0, 0), QPoint(-300, 400), QPoint(500, -100), QPoint(123, 77)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        const QPoint d = item->ItemToDiagram(p);
        const QPoint back = item->DiagramToItem(d);
        EXPECT_LE(std::abs(back.x() - p.x()), 3);
        EXPECT_LE(std::abs(back.y() - p.y()), 3);
        // The painter's chain agrees with the point chain.
        const QPointF t = item->ItemTransform().map(QPointF(p));
        EXPECT_NEAR(t.x(), d.x(), 3);
        EXPECT_NEAR(t.y(), d.y(), 3);
    }
    EXPECT_TRUE(item->IsTransformed());
    EXPECT_TRUE(item->IsTopLevelSelected() == false);
    outer.selected = true;
    EXPECT_TRUE(item->IsTopLevelSelected());
    EXPECT_TRUE(outer.IsOrContainsKind(kLayerRect));
    EXPECT_FALSE(outer.HasText());
    item->selected = true;
    EXPECT_TRUE(outer.VisitDescendants(1));
    EXPECT_FALSE(item->selected);
}

// Pictures write back the bytes they were given, whatever their kind; a kind
// that cannot be shown draws a crossed frame and is kept.
TEST(Items, PicturesKeepTheirBytes)
{
    const QByteArray jpeg = ItemsPng(Qt::green, "JPG");
    QByteArray unknown("8BPS\x00\x01 a picture kind this system does not read", 48);
    const struct
    {
        const char *what;
        QByteArray bytes;
        unsigned kind;
        bool shows;
    } cases[] = {{"jpeg", jpeg, 0, true}, {"png", ItemsPng(Qt::red), 6, true}, {"unreadable", unknown, 14, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CRtItemPic pic;
        pic.rect = ItemsRect(0, 60, 80, 0);
        pic.SetData(c.bytes, c.kind);
        EXPECT_EQ(pic.CanShow(), c.shows);
        // Saved twice: the same bytes each time.
        CRtItemPic again;
        QDataStream in(ItemsFileRecord(pic));
        in.setByteOrder(QDataStream::LittleEndian);
        again.ReadFromFile(in, 18);
        EXPECT_EQ(again.data, c.bytes);
        EXPECT_EQ(ItemsFileRecord(again), ItemsFileRecord(pic));
        QImage img(100, 80, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QPainter p(&img);
        p.translate(10, 70);
        EXPECT_TRUE(again.Draw(p, QRect()));
        p.end();
        const QRgb centre = img.pixel(50, 40);
        if (c.shows)
            EXPECT_NE(centre, QColor(Qt::gray).rgb());
        else
            EXPECT_EQ(img.pixel(30, 40), qRgb(255, 255, 255)) << "the crossed frame's white";
    }
}

// Clipboard images cut at every length, or naming a kind that does not
// exist, stop the paste with a message and keep the items before the damage.
TEST(Items, DamagedMemoryImagesStopThePaste)
{
    CRtLayerList source;
    std::set<int> boundaries{0};   // where one item's image ends
    for (auto &item : ItemsOfEveryKind()) {
        boundaries.insert(*boundaries.rbegin() + 4 + item->GetMemorySize());
        CRtLayer *l = source.Append(std::move(item));
        l->SetSelected(true);
    }
    const QByteArray image = source.CopySelected();
    {
        CRtLayerList target;
        QString message;
        EXPECT_EQ(target.Paste(image, &message), int(boundaries.size()) - 1);
        EXPECT_TRUE(message.isEmpty());
    }
    for (int cut = 0; cut < image.size(); ++cut) {
        CRtLayerList target;
        QString message;
        const int pasted = target.Paste(image.left(cut), &message);
        EXPECT_EQ(pasted, target.Count());
        EXPECT_EQ(message.isEmpty(), boundaries.count(cut) == 1) << "cut at " << cut;
        EXPECT_EQ(pasted, int(std::distance(boundaries.begin(), boundaries.upper_bound(cut))) - 1);
    }
    // A kind that no item has, after the first item.
    QByteArray bad = image;
    const int firstSize = 4 + 44;
    qint32 wrong = qToLittleEndian<qint32>(42);
    bad.replace(firstSize, 4, reinterpret_cast<const char *>(&wrong), 4);
    CRtLayerList target;
    QString message;
    EXPECT_EQ(target.Paste(bad, &message), 1);
    EXPECT_TRUE(message.contains(QStringLiteral("unknown kind"))) << message.toStdString();
    // A picture or line announcing more than there is.
    for (int kind : {kLayerPicture, kLayerLine, kLayerGroup}) {
        SCOPED_TRACE(kind);
        QByteArray huge;
        for (qint32 v : {qint32(kind), 0, 0})
            huge.append(reinterpret_cast<const char *>(&v), 4);
        const int extra = kind == kLayerPicture ? 11 : kind == kLayerGroup ? 2 : 0;
        for (int i = 0; i < extra; ++i) {
            const qint32 z = 0;
            huge.append(reinterpret_cast<const char *>(&z), 4);
        }
        const qint32 big = 0x7ffffff0;
        huge.append(reinterpret_cast<const char *>(&big), 4);
        CRtLayerList t;
        QString m;
        EXPECT_EQ(t.Paste(huge, &m), 0);
        EXPECT_FALSE(m.isEmpty());
    }
}

// Wrapping a top-level item in a group: the group takes its place and its
// selection, and the item becomes its only child.
TEST(Items, WrapInGroup)
{
    CRtLayerList list;
    CRtLayer *a = list.Append(std::make_unique<CRtItemRect>());
    CRtLayer *b = list.Append(std::make_unique<CRtItemEllipse>());
    b->SetSelected(true);
    CRtItemGroup *g = list.WrapInGroup(b);
    ASSERT_TRUE(g);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(0), a);
    EXPECT_EQ(list.At(1), g);
    EXPECT_EQ(g->CountChildren(), 1);
    EXPECT_EQ(g->Child(0), b);
    EXPECT_EQ(b->parent, g);
    EXPECT_TRUE(g->selected);
    EXPECT_FALSE(b->selected);
    ASSERT_EQ(list.selectedChain.size(), 1u);
    EXPECT_EQ(list.WrapInGroup(b), nullptr) << "a member of a group is not wrapped";
}

namespace {

// The device pixels of a picture drawn 1:1 with y turned down, as the
// diagram window's painter does at 100 % with the origin at the top left.
constexpr QRgb kItemsYellow = 0xffffff00;

int ItemsCount(const QImage &img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == colour;
    return n;
}

QImage ItemsDrawn(CRtLayer &item)
{
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    item.Draw(p, QRect());
    return img;
}

} // namespace

// A selected item's adjustment handles (roundness, the arrow's head, a
// segment's two angles) are drawn as yellow diamonds where the hit test
// finds them, also when the item is turned; an unselected item shows none.
TEST(Items, AdjustmentHandlesAreDrawnWhereTheyAreGrabbed)
{
    CRtItemRoundRect round;
    round.rect = ItemsRect(60, -80, 300, -260);
    round.roundness = 4000;
    CRtItemArrow arrow;
    arrow.rect = ItemsRect(60, -80, 300, -260);
    arrow.rotation = 300;
    CRtItemPie pie;
    pie.rect = ItemsRect(60, -60, 340, -340);
    CRtItemTextPie textPie;
    textPie.rect = ItemsRect(60, -60, 340, -340);
    textPie.fromAngle = 2700;
    textPie.toAngle = 900;
    textPie.rotation = 450;
    const struct Case
    {
        const char *what;
        CRtLayer *item;
        int diamonds;
    } cases[] = {{"rounded rectangle", &round, 1},
                 {"turned arrow", &arrow, 1},
                 {"segment", &pie, 2},
                 {"turned text along a segment", &textPie, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.item->selected = false;
        EXPECT_EQ(ItemsCount(ItemsDrawn(*c.item), kItemsYellow), 0);
        c.item->selected = true;
        const QImage img = ItemsDrawn(*c.item);
        // Each diamond's centre: a yellow pixel whose four neighbours are
        // yellow too; hit-testing its diagram point grabs an adjustment.
        std::set<int> codes;
        int centres = 0;
        for (int y = 1; y + 1 < img.height(); ++y)
            for (int x = 1; x + 1 < img.width(); ++x) {
                if (img.pixel(x, y) != kItemsYellow || img.pixel(x - 2, y) != kItemsYellow
                    || img.pixel(x + 2, y) != kItemsYellow || img.pixel(x, y - 2) != kItemsYellow
                    || img.pixel(x, y + 2) != kItemsYellow)
                    continue;
                ++centres;
                CRtHitInfo hit;
                hit.lineTolerance = 3;
                hit.rotationHandleOffset = 20;   // six-pixel handles at 96 dpi, drawn 1:1
                codes.insert(c.item->HitTest(hit, QPoint(x, -y)));
            }
        EXPECT_GT(centres, 0);
        std::set<int> expected{kLayerHitAdjust1};
        if (c.diamonds == 2)
            expected.insert(kLayerHitAdjust2);
        EXPECT_EQ(codes, expected);
        c.item->selected = false;
    }
}

// A text along a segment selected inside its group shows the corners of its
// text band as grey squares (no diamonds: the group is what the user drags).
TEST(Items, TextBandCornersOfASegmentSelectedInAGroup)
{
    CRtItemGroup group;
    auto *text = static_cast<CRtItemTextPie *>(group.AppendChild(std::make_unique<CRtItemTextPie>()));
    text->rect = ItemsRect(60, -60, 340, -340);
    text->margins[0] = 100;   // the outer edge a tenth of an inch in
    text->margins[2] = 200;   // the inner circle a fifth of an inch round
    text->SetText(QString());
    const QRgb grey = qRgb(128, 128, 128);
    EXPECT_EQ(ItemsCount(ItemsDrawn(group), grey), 0);
    text->selected = true;
    const QImage img = ItemsDrawn(group);
    EXPECT_EQ(ItemsCount(img, kItemsYellow), 0);
    const std::vector<QPoint> corners = text->TextBandCorners();
    ASSERT_EQ(corners.size(), 4u);
    // The outer corners lie on the ellipse inset by 30 units, the inner
    // ones on the circle of 60 units about the centre (200, -200).
    for (const QPoint &c : corners) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.x()).arg(c.y()).toStdString());
        EXPECT_EQ(img.pixel(c.x(), -c.y()), grey);
    }
    const double outer = std::hypot(corners[0].x() - 200, corners[0].y() + 200);
    const double inner = std::hypot(corners[2].x() - 200, corners[2].y() + 200);
    EXPECT_NEAR(outer, 110, 2);
    EXPECT_NEAR(inner, 60, 2);
}

// Inserting a picture file: its kind from the contents, else the name; bytes
// that do not decode in that kind are refused with the imaging error, so no
// empty crossed frame is placed as if the picture had loaded.
TEST(Items, PictureFilesThatDoNotLoadAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&dir](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QByteArray png = ItemsPng(Qt::red);
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool loads;
        const char *message;
    } cases[] = {
        {"red.png", png, true, ""},
        {"red named as a jpeg.jpg", png, true, ""},
        {"damaged.png", png.left(40), false, "Unable to load picture.bad PNG file"},
        {"words.png", QByteArray("not a picture at all"), false, "Unable to load picture.bad PNG file"},
        {"words.xyz", QByteArray("not a picture at all"), false, "Unable to load picture.  Format not recognised."},
        {"empty.png", QByteArray(), false, "Unable to load picture.bad user param"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CRtItemPic pic;
        QString message;
        EXPECT_EQ(pic.LoadPictureFile(write(c.name, c.bytes), &message), c.loads);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
        EXPECT_EQ(pic.CanShow(), c.loads);
    }
}

// A picture is drawn whole when the part being drawn meets it, and skipped
// (not decoded or drawn) when that part lies wholly elsewhere.
TEST(Items, PictureOutsideThePartDrawnIsSkipped)
{
    CRtItemPic pic;
    pic.rect = ItemsRect(10, -10, 90, -70);
    pic.SetData(ItemsPng(Qt::red), 6);
    const struct
    {
        const char *what;
        QRect clip;
        bool drawn;
    } cases[] = {{"everything", QRect(), true},
                 {"a corner of it", QRect(80, 60, 100, 100), true},
                 {"beside it", QRect(120, 0, 50, 50), false},
                 {"below it", QRect(0, 75, 100, 20), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QImage img(100, 80, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QPainter p(&img);
        EXPECT_TRUE(pic.Draw(p, c.clip));
        p.end();
        EXPECT_EQ(img.pixel(20, 20) == QColor(Qt::red).rgb(), c.drawn);
    }
}
