// The media viewer and its frames: zoom steps and limits, fitting, frames
// drawn with the mouse (too small bands make none), resizing never below
// 9 x 9, frame marking, and the same current frame set twice.

#include "media/ui/meviewer.h"
#include "media/ui/mesearchdlg.h"
#include "media/ui/tests/mediaui_fixture.h"

#include "core/startup.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class RecordingViewerSink : public CMeViewerSink
{
public:
    QList<Rect> newFrames;
    QList<Rect> changedFrames;
    bool adopt = false;
    CMeViewer *viewer = nullptr;
    bool OnNewFrame(CMeViewer *v, CMediaObject *, const Rect &rect, CDataNode *) override
    {
        newFrames.append(rect);
        if (adopt)
            v->SetCurrentFrame(&rect);
        return adopt;
    }
    void OnFrameRectChanged(CMeViewer *, const Rect &rect) override { changedFrames.append(rect); }
};

class ViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        CThumbLoader::Init(nullptr);
        m_media = std::make_unique<MediaUiFakeRecord>(MediaUiWritePicture(m_dir, QStringLiteral("v.png"), 400, 300));
        m_viewer = std::make_unique<CMeViewer>();
        m_viewer->SetSink(&m_sink);
        m_viewer->resize(600, 500);
        m_viewer->show();
        QCoreApplication::processEvents();
        m_viewer->SetMediaObject(m_media.get());
    }
    void TearDown() override
    {
        // The loader's worker stops before the records it may be reading go.
        m_viewer.reset();
        CThumbLoader::Shutdown();
        m_media.reset();
    }
    void Drag(QPoint from, QPoint to)
    {
        QWidget *vp = m_viewer->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QTest::mouseMove(vp, (from + to) / 2);
        QTest::mouseMove(vp, to);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    }

    QTemporaryDir m_dir;
    RecordingViewerSink m_sink;
    std::unique_ptr<MediaUiFakeRecord> m_media;
    std::unique_ptr<CMeViewer> m_viewer;
};

} // namespace

// A picture smaller than the window fits at 100 %; zoom steps go by fives
// and stay within 2 to 200.
TEST_F(ViewerTest, Zoom_StepsAndLimits)
{
    EXPECT_EQ(m_viewer->GetZoom(), 100);
    EXPECT_EQ(m_viewer->DisplayedSize(), Size(400, 300));
    m_viewer->SetZoom(37);
    m_viewer->ZoomIn();
    EXPECT_EQ(m_viewer->GetZoom(), 40);
    m_viewer->SetZoom(37);
    m_viewer->ZoomOut();
    EXPECT_EQ(m_viewer->GetZoom(), 35);
    m_viewer->SetZoom(1);
    EXPECT_EQ(m_viewer->GetZoom(), 2);
    m_viewer->ZoomOut();
    EXPECT_EQ(m_viewer->GetZoom(), 2);
    m_viewer->SetZoom(500);
    EXPECT_EQ(m_viewer->GetZoom(), 200);
    EXPECT_EQ(m_viewer->DisplayedSize(), Size(800, 600));
    EXPECT_FALSE(m_viewer->IsFitToWindow());
    m_viewer->SetFitToWindow(true);
    EXPECT_EQ(m_viewer->GetZoom(), 100);
}

// Pictures larger than the window are fitted with their proportions kept.
TEST_F(ViewerTest, Fit_LargePictureShrinks)
{
    MediaUiFakeRecord big(MediaUiWritePicture(m_dir, QStringLiteral("big.png"), 2000, 1000));
    m_viewer->SetMediaObject(&big);
    const Size shown = m_viewer->DisplayedSize();
    EXPECT_LE(shown.cx, m_viewer->viewport()->width() + 40);
    EXPECT_NEAR(double(shown.cx) / shown.cy, 2.0, 0.02);
    EXPECT_LT(m_viewer->GetZoom(), 100);
    const Rect back = m_viewer->ContentToPicture(m_viewer->PictureToContent(Rect(100, 100, 500, 300)));
    EXPECT_NEAR(back.left, 100, 3);   // integer scaling both ways
    EXPECT_NEAR(back.right, 500, 3);
    EXPECT_NEAR(back.bottom, 300, 3);
    m_viewer->SetMediaObject(m_media.get());
}

// Drawing a band in frame mode: a band of 3 pixels or less makes no frame and
// returns to mode 0; a real band reaches the owner in picture coordinates;
// adopted, the viewer goes on to edit it.
TEST_F(ViewerTest, NewFrame_BandsAndModes)
{
    m_viewer->SetFrameDisplay(CMeViewer::kModeNewFrame);
    const Point o = m_viewer->Origin();
    Drag(QPoint(o.x + 10, o.y + 10), QPoint(o.x + 12, o.y + 12));   // 3 x 3 pixels
    EXPECT_TRUE(m_sink.newFrames.isEmpty());
    EXPECT_EQ(m_viewer->GetFrameDisplay(), int(CMeViewer::kModeNormal));

    m_viewer->SetFrameDisplay(CMeViewer::kModeNewFrame);
    Drag(QPoint(o.x + 20, o.y + 30), QPoint(o.x + 120, o.y + 90));
    ASSERT_EQ(m_sink.newFrames.size(), 1);
    EXPECT_EQ(m_sink.newFrames.first(), Rect(20, 30, 120, 90));   // 100 %: picture = content - origin
    EXPECT_EQ(m_viewer->GetFrameDisplay(), int(CMeViewer::kModeNormal));   // not adopted

    m_sink.adopt = true;
    m_viewer->SetFrameDisplay(CMeViewer::kModeNewFrame);
    Drag(QPoint(o.x + 50, o.y + 50), QPoint(o.x + 150, o.y + 150));
    EXPECT_EQ(m_viewer->GetCurrentFrame(), Rect(50, 50, 150, 150));
    EXPECT_EQ(m_viewer->GetFrameDisplay(), int(CMeViewer::kModeEdit));
}

// Resizing by a handle never makes the frame smaller than 9 x 9; moving keeps its size.
TEST_F(ViewerTest, EditFrame_ResizeFloorAndMove)
{
    const Rect frame(100, 100, 200, 180);
    m_viewer->SetCurrentFrame(&frame);
    m_viewer->SetFrameDisplay(CMeViewer::kModeEdit);
    const Rect c = m_viewer->GetCurrentFrameContent();
    EXPECT_EQ(m_viewer->HitTestHandles(Point(c.right, c.bottom)), 3);
    EXPECT_EQ(m_viewer->HitTestHandles(Point(c.left, c.top)), 7);
    EXPECT_EQ(m_viewer->HitTestHandles(Point(c.left + c.Width() / 2 + 1, c.top)), 0);
    EXPECT_EQ(m_viewer->HitTestHandles(Point(c.left + 30, c.top + 30)), -1);
    // Drag the bottom-right handle far past the top-left corner.
    Drag(QPoint(c.right, c.bottom), QPoint(c.left - 50, c.top - 50));
    ASSERT_EQ(m_sink.changedFrames.size(), 1);
    EXPECT_EQ(m_sink.changedFrames.last(), Rect(100, 100, 109, 109));
    // Move it by (20, 10).
    const Rect moved = m_viewer->GetCurrentFrameContent();
    Drag(QPoint(moved.left + 4, moved.top + 4), QPoint(moved.left + 24, moved.top + 14));
    ASSERT_EQ(m_sink.changedFrames.size(), 2);
    EXPECT_EQ(m_sink.changedFrames.last(), Rect(120, 110, 129, 119));
}

// Marking: frames marked again stay, unmarked ones go; with no current frame
// the first listed one becomes current; marking nothing clears everything.
TEST_F(ViewerTest, FrameMarking_KeepsOnlyMarked)
{
    const Rect a(10, 10, 50, 50), b(60, 60, 90, 90), c(100, 100, 150, 150);
    m_viewer->BeginFrameMarking();
    m_viewer->MarkFrame(a);
    m_viewer->MarkFrame(b);
    m_viewer->MarkFrame(c);
    m_viewer->EndFrameMarking();
    EXPECT_EQ(m_viewer->GetCurrentFrame(), a);   // the first listed became current
    EXPECT_EQ(m_viewer->HotAreas().size(), 2);
    m_viewer->BeginFrameMarking();
    m_viewer->MarkFrame(c);
    m_viewer->EndFrameMarking();
    EXPECT_EQ(m_viewer->GetCurrentFrame(), c);
    EXPECT_TRUE(m_viewer->HotAreas().isEmpty());
    m_viewer->BeginFrameMarking();
    m_viewer->EndFrameMarking();
    EXPECT_TRUE(m_viewer->GetCurrentFrame().IsEmpty());
    EXPECT_TRUE(m_viewer->HotAreas().isEmpty());
}

// Setting the same current frame twice changes nothing the second time.
TEST_F(ViewerTest, SetCurrentFrame_SameTwice_NoChange)
{
    const Rect f(10, 10, 60, 60);
    m_viewer->SetCurrentFrame(&f);
    m_viewer->SetFrameDisplay(CMeViewer::kModeEdit);
    m_viewer->SetCurrentFrame(&f);
    EXPECT_EQ(m_viewer->GetFrameDisplay(), int(CMeViewer::kModeEdit));
    const Rect g(20, 20, 80, 80);
    m_viewer->SetCurrentFrame(&g);
    EXPECT_EQ(m_viewer->GetFrameDisplay(), int(CMeViewer::kModeNormal));
    EXPECT_EQ(m_viewer->GetCurrentFrame(), g);
}

// The animated scroll to a frame outside the window runs to its end: its own
// steps scroll the view without stopping it.
TEST_F(ViewerTest, AnimatedScrollToAFrameRunsToItsEnd)
{
    MediaUiFakeRecord big(MediaUiWritePicture(m_dir, QStringLiteral("wide.png"), 2400, 1800));
    m_viewer->SetMediaObject(&big);
    m_viewer->SetZoom(100);
    QScrollBar *h = m_viewer->horizontalScrollBar(), *v = m_viewer->verticalScrollBar();
    ASSERT_GT(h->maximum(), 1000);
    ASSERT_GT(v->maximum(), 1000);
    // The scroll bars shown take their room before the scroll is worked out.
    QCoreApplication::processEvents();
    const int vw = m_viewer->viewport()->width(), vh = m_viewer->viewport()->height();
    const Rect frame(2000, 1500, 2200, 1700);
    const Rect content = m_viewer->PictureToContent(frame);
    m_viewer->ScrollFrameIntoView(content, true);
    ASSERT_TRUE(m_viewer->IsAnimating());
    QElapsedTimer clock;
    clock.start();
    while (m_viewer->IsAnimating() && clock.elapsed() < 10000)
        QTest::qWait(10);
    EXPECT_FALSE(m_viewer->IsAnimating());
    EXPECT_EQ(h->value(), std::clamp(content.right - vw, h->minimum(), h->maximum()));
    EXPECT_EQ(v->value(), std::clamp(content.bottom - vh, v->minimum(), v->maximum()));
    m_viewer->SetMediaObject(m_media.get());
}

// A scroll of the user's stops the animation where it is.
TEST_F(ViewerTest, UserScrollStopsTheAnimation)
{
    MediaUiFakeRecord big(MediaUiWritePicture(m_dir, QStringLiteral("wide2.png"), 2400, 1800));
    m_viewer->SetMediaObject(&big);
    m_viewer->SetZoom(100);
    m_viewer->ScrollFrameIntoView(m_viewer->PictureToContent(Rect(2000, 1500, 2200, 1700)), true);
    ASSERT_TRUE(m_viewer->IsAnimating());
    m_viewer->verticalScrollBar()->setValue(3);
    EXPECT_FALSE(m_viewer->IsAnimating());
    m_viewer->SetMediaObject(m_media.get());
}

// The search dialog refuses blank text and remembers accepted input; Cancel keeps it.
TEST(MediaSearchDlg, RefusesBlankAndRemembers)
{
    CUtMessageScript script({kIdOk});
    {
        CMeSearchDlg dlg;
        dlg.findChild<QLineEdit *>(QStringLiteral("1362"))->setText(QStringLiteral("   "));
        dlg.accept();
        EXPECT_EQ(dlg.result(), 0);
        ASSERT_EQ(script.Texts(), QStringList{QStringLiteral("Missing search text")});
        dlg.findChild<QLineEdit *>(QStringLiteral("1362"))->setText(QStringLiteral("  smith john "));
        dlg.findChild<QRadioButton *>(QStringLiteral("1361"))->setChecked(true);
        dlg.findChild<QCheckBox *>(QStringLiteral("1358"))->setChecked(true);
        dlg.accept();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(CMeSearchDlg::LastText(), QStringLiteral("smith john"));
    EXPECT_FALSE(CMeSearchDlg::TitleOnly());
    EXPECT_TRUE(CMeSearchDlg::MatchCase());
    {
        CMeSearchDlg dlg;
        EXPECT_EQ(dlg.findChild<QLineEdit *>(QStringLiteral("1362"))->text(), QStringLiteral("smith john"));
        EXPECT_TRUE(dlg.findChild<QRadioButton *>(QStringLiteral("1361"))->isChecked());
        dlg.findChild<QLineEdit *>(QStringLiteral("1362"))->setText(QStringLiteral("other"));
        dlg.reject();
    }
    EXPECT_EQ(CMeSearchDlg::LastText(), QStringLiteral("smith john"));
    CMeSearchDlg::LastText().clear();
    CMeSearchDlg::TitleOnly() = true;
    CMeSearchDlg::MatchCase() = false;
}
