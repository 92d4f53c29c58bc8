// The layer base: rotation about the centre and the order in which the list
// of top-level layers draws and hit-tests.

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rttree.h"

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
