// The layer base: rotation about the centre and the order in which the list
// of top-level layers draws and hit-tests.

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rttree.h"

#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class StubRectLayer : public CRtLayer
{
public:
    StubRectLayer(RtRect r, int code, std::vector<int> *drawn) : CRtLayer(kLayerRect), m_r(r), m_code(code), m_drawn(drawn) {}
    bool Draw(QPainter &, const QRect &) override
    {
        m_drawn->push_back(m_code);
        return true;
    }
    int HitTest(CRtHitInfo &, QPoint p) override
    {
        const QPoint q = DiagramToItem(p);
        return q.x() >= m_r.left && q.x() <= m_r.right && q.y() <= m_r.top && q.y() >= m_r.bottom ? m_code : 0;
    }
    RtRect GetRect() const override { return m_r; }
    void Move(int dx, int dy) override { m_r.Offset(dx, dy); }

private:
    RtRect m_r;
    int m_code;
    std::vector<int> *m_drawn;
};

} // namespace

TEST(Layers, RotationTurnsClockwiseAboutTheCentre)
{
    std::vector<int> drawn;
    StubRectLayer l(RtRect{0, 100, 200, 0}, 1, &drawn);
    EXPECT_EQ(l.GetCentre(), QPoint(100, 50));
    EXPECT_FALSE(l.IsTransformed());
    l.rotation = 900;   // a quarter turn clockwise
    EXPECT_TRUE(l.IsTransformed());
    // Straight above the centre turns to straight right of it (y up).
    EXPECT_EQ(l.ItemToDiagram(QPoint(100, 80)), QPoint(130, 50));
    for (const QPoint p : {QPoint(0, 0), QPoint(17, -42), QPoint(200, 100)})
        EXPECT_EQ(l.DiagramToItem(l.ItemToDiagram(p)), p);
    // Turned, the wide rectangle stands upright: a point above the centre,
    // outside the unturned rectangle, is inside the turned one.
    CRtHitInfo hit;
    EXPECT_EQ(l.HitTest(hit, QPoint(100, 120)), 1);
    EXPECT_EQ(l.HitTest(hit, QPoint(180, 50)), 0);
}

TEST(Layers, ListDrawsBottomUpAndHitsTopDown)
{
    std::vector<int> drawn;
    CRtLayerList list;
    list.Append(std::make_unique<StubRectLayer>(RtRect{0, 100, 100, 0}, 1, &drawn));
    CRtLayer *top = list.Append(std::make_unique<StubRectLayer>(RtRect{50, 150, 150, 50}, 2, &drawn));
    QImage img(4, 4, QImage::Format_RGB32);
    QPainter p(&img);
    EXPECT_TRUE(list.Draw(p, QRect()));
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
    CRtHitInfo hit;
    CRtLayer *which = nullptr;
    EXPECT_EQ(list.HitTest(hit, QPoint(75, 75), &which), 2);   // both: the top one
    EXPECT_EQ(which, top);
    EXPECT_EQ(list.HitTest(hit, QPoint(10, 10), &which), 1);
    EXPECT_EQ(list.HitTest(hit, QPoint(500, 500), &which), 0);
    EXPECT_EQ(which, nullptr);
    std::unique_ptr<CRtLayer> taken = list.Remove(top);
    EXPECT_EQ(taken.get(), top);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.HitTest(hit, QPoint(75, 75)), 1);
}

namespace {

// A rectangle item that records how it was scaled.
class ScaledLayer : public CRtLayer
{
public:
    explicit ScaledLayer(RtRect r) : CRtLayer(kLayerRect), m_r(r) {}
    bool Draw(QPainter &, const QRect &) override { return true; }
    int HitTest(CRtHitInfo &hit, QPoint p) override { return HitHandles(hit, p); }
    RtRect GetRect() const override { return m_r; }
    void Move(int dx, int dy) override { m_r.Offset(dx, dy); }
    void Scale(QPoint anchor, double fx, double fy, int anchorHandle) override
    {
        scaled = true;
        lastAnchor = anchor;
        lastFx = fx;
        lastFy = fy;
        lastHandle = anchorHandle;
    }
    bool scaled = false;
    QPoint lastAnchor;
    double lastFx = 0, lastFy = 0;
    int lastHandle = -2;

private:
    RtRect m_r;
};

} // namespace

// Rotation wraps into 0-3599 and snaps to the nearest 45 degrees.
TEST(Layers, RotateWrapsAndSnaps)
{
    struct Case
    {
        int from, change;
        bool snap;
        int want;
    } cases[] = {{0, -10, false, 3590}, {3580, 0, true, 0}, {200, 0, true, 0}, {250, 0, true, 450},
                 {3500, 200, false, 100}, {0, -7300, false, 3500}, {1000, 0, true, 900}};
    for (const Case &c : cases) {
        ScaledLayer l(RtRect{0, 100, 200, 0});
        l.rotation = c.from;
        l.Rotate(c.change, c.snap);
        EXPECT_EQ(l.rotation, c.want) << c.from << " + " << c.change;
    }
}

// Resize factors: by the dragged handle about the opposite one (or the
// centre); a zero denominator keeps the size; keep-aspect takes the larger
// factor on corners with its sign.
TEST(Layers, ResizeByHandleFactors)
{
    const RtRect r{0, 100, 200, 0};
    struct Case
    {
        int handle;
        QPoint point;
        bool centre, aspect;
        double fx, fy;
    } cases[] = {
        {2, {400, 50}, false, false, 2.0, 1.0},     // right middle: double the width
        {0, {100, 50}, false, false, 1.0, 0.5},     // top middle: half the height
        {5, {-200, -100}, false, false, 2.0, 2.0},  // bottom left about the top right
        {1, {300, 100}, true, false, 2.0, 1.0},     // from the centre
        {3, {400, 25}, false, true, 2.0, 2.0},      // keep aspect: the larger factor
        {1, {400, -50}, false, true, 2.0, -2.0},    // signs kept: 2 and -0.5 give 2 and -2
        {4, {100, -100}, false, true, 2.0, 2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handle);
        double fx = 0, fy = 0;
        CRtLayer::ResizeFactors(r, c.point, c.handle, c.centre, c.aspect, &fx, &fy, nullptr);
        EXPECT_DOUBLE_EQ(fx, c.fx);
        EXPECT_DOUBLE_EQ(fy, c.fy);
    }
    // A right edge on the anchor's x: factor 1.
    double fx = 0, fy = 0;
    CRtLayer::ResizeFactors(RtRect{100, 100, 100, 0}, QPoint(300, 50), 2, false, false, &fx, &fy, nullptr);
    EXPECT_DOUBLE_EQ(fx, 1.0);
    // The item is scaled about its own opposite handle.
    ScaledLayer l(r);
    l.ResizeByHandle(r, QPoint(400, 50), 2, false, false);
    ASSERT_TRUE(l.scaled);
    EXPECT_EQ(l.lastHandle, 6);
    EXPECT_EQ(l.lastAnchor, QPoint(0, 50));
    EXPECT_DOUBLE_EQ(l.lastFx, 2.0);
}

// Selection: a selected item joins the head of its list's chain and asks
// for a refresh; selecting again only asks again; unselecting leaves the
// chain without asking; the tree group never joins; a destroyed item leaves
// the chain.
TEST(Layers, SelectionChain)
{
    CRtLayerList list;
    int refreshes = 0;
    list.requestRefresh = [&] { ++refreshes; };
    auto *a = static_cast<ScaledLayer *>(list.Append(std::make_unique<ScaledLayer>(RtRect{0, 10, 10, 0})));
    auto *b = static_cast<ScaledLayer *>(list.Append(std::make_unique<ScaledLayer>(RtRect{0, 10, 10, 0})));
    a->SetSelected(true);
    b->SetSelected(true);
    EXPECT_EQ(list.selectedChain, (std::vector<CRtLayer *>{b, a}));
    EXPECT_EQ(refreshes, 2);
    b->SetSelected(true);
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(list.selectedChain.size(), 2u);
    a->SetSelected(false);
    EXPECT_EQ(list.selectedChain, (std::vector<CRtLayer *>{b}));
    EXPECT_EQ(refreshes, 3);
    std::unique_ptr<CRtLayer> gone = list.Remove(b);
    EXPECT_TRUE(list.selectedChain.empty());
    EXPECT_FALSE(gone->selected);
}

// Handles: a selected item is hit on its eight handles (the index turned
// with the rotation) and on the rotation handle above the top middle; an
// unselected one never.
TEST(Layers, HandlesAreHitWhenSelected)
{
    ScaledLayer l(RtRect{0, 100, 200, 0});
    CRtHitInfo hit;
    hit.lineTolerance = 4;
    hit.rotationHandleOffset = 30;
    EXPECT_EQ(l.HitTest(hit, QPoint(200, 100)), 0);
    l.selected = true;
    EXPECT_EQ(l.HitTest(hit, QPoint(202, 97)), kLayerHitHandle);
    EXPECT_EQ(hit.position, 1);
    EXPECT_EQ(l.HitTest(hit, QPoint(100, 131)), kLayerHitRotate);
    EXPECT_EQ(l.HitTest(hit, QPoint(100, 60)), 0);
    // Turned a quarter: the top-middle handle now shows on the right.
    l.rotation = 900;
    EXPECT_EQ(l.HitTest(hit, l.ItemToDiagram(QPoint(100, 100))), kLayerHitHandle);
    EXPECT_EQ(hit.position, 0);
    EXPECT_EQ(hit.rotatedPosition, 2);
}

// Base records by file version, short reads and the clipboard form.
TEST(Layers, BaseRecords)
{
    ScaledLayer l(RtRect{0, 10, 10, 0});
    l.rotation = 450;
    l.lockAspect = true;
    l.lockPosition = true;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        l.WriteBaseRecord(out);
    }
    ASSERT_EQ(bytes.size(), 6);
    EXPECT_EQ(bytes.at(0), char(0xC2));   // 450 little-endian
    struct Case
    {
        int version;
        int rotation;
        bool aspect, position;
    } cases[] = {{6, 0, false, false}, {16, 450, true, false}, {17, 450, true, true}};
    for (const Case &c : cases) {
        ScaledLayer r(RtRect{0, 10, 10, 0});
        QDataStream in(bytes);
        r.ReadBaseRecord(in, c.version);
        EXPECT_EQ(r.rotation, c.rotation) << c.version;
        EXPECT_EQ(r.lockAspect, c.aspect) << c.version;
        EXPECT_EQ(r.lockPosition, c.position) << c.version;
    }
    ScaledLayer shortRead(RtRect{0, 10, 10, 0});
    QDataStream in(bytes.left(3));
    EXPECT_THROW(shortRead.ReadBaseRecord(in, 17), int);

    QByteArray memory;
    l.WriteBaseMemory(memory);
    ASSERT_EQ(memory.size(), 8);
    ScaledLayer m(RtRect{0, 10, 10, 0});
    int pos = 0;
    ASSERT_TRUE(m.ReadBaseMemory(memory, pos));
    EXPECT_EQ(pos, 8);
    EXPECT_EQ(m.rotation, 450);
    EXPECT_TRUE(m.lockAspect);
    pos = 4;
    EXPECT_FALSE(m.ReadBaseMemory(memory, pos));
}

// Outline pens: none, a hairline on screen for width 0, quarter points to
// diagram units, and the print dash of three widths on, three off.
TEST(Layers, LinePens)
{
    EXPECT_EQ(CRtLayer::LinePen(Qt::red, 4, 2, 300, true).style(), Qt::NoPen);
    EXPECT_EQ(CRtLayer::LinePen(Qt::red, 0, 0, 300, true).width(), 0);
    EXPECT_EQ(CRtLayer::LinePen(Qt::red, 4, 0, 300, true).width(), 4);   // 300 * 4 / 288
    const QPen print = CRtLayer::LinePen(Qt::red, 0, 1, 300, false);
    EXPECT_EQ(print.width(), 1);
    EXPECT_EQ(print.style(), Qt::CustomDashLine);
    EXPECT_EQ(print.dashPattern(), (QList<qreal>{3.0, 3.0}));
    EXPECT_EQ(CRtLayer::FillBrush(Qt::blue, false).style(), Qt::NoBrush);
    EXPECT_EQ(CRtLayer::FillBrush(Qt::blue, true).color(), QColor(Qt::blue));
}
