// Picture arrivals and repaints: every picture the loader hands back asks for
// one repaint, also when no waiting box took it (a reopened chart's boxes are
// sized from the file and ask for their copy only while drawing).

#include "diagram/engine/rtpersonbox.h"
#include "diagram/textschemes/texttemplate.h"
#include "media/pictureloader.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Catches arrivals that leave the diagram unrepainted: each arrival is told
// once, failed reads included, and nothing is told without one.
TEST(PictureArrivals, EachArrivalAsksOneRepaint)
{
    CTextTemplate scheme = CTextTemplate::DefaultScheme();
    CRtPersonBoxes boxes(&scheme, 300);
    int told = 0;
    boxes.onPicturesArrived = [&told] { ++told; };
    EXPECT_FALSE(boxes.TakeArrivals());
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        CPictureResult result;
        result.request.path = ok ? QStringLiteral("/pictures/a.png") : QStringLiteral("/pictures/b.png");
        result.request.maxHeight = 100;
        result.ok = ok;
        result.pixels = QSize(40, 60);
        result.image = QImage(40, 60, QImage::Format_RGB32);
        boxes.PictureLoaded(result);
        EXPECT_TRUE(boxes.TakeArrivals());
        EXPECT_FALSE(boxes.TakeArrivals()) << "told once";
    }
    EXPECT_EQ(told, 2);
}

} // namespace
