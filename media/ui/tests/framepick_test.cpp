// Which frame a click on the picture picks when frames overlap: the smallest
// positive order number among the frames under the point; a frame without
// an order number only when no frame before it was under the point.

#include "media/ui/medisplaypane.h"

#include <gtest/gtest.h>

TEST(FramePick, OverlappingFrames_Table)
{
    const Rect group(0, 0, 100, 100);    // the whole group
    const Rect face(40, 40, 60, 60);     // a face inside it
    const Rect other(50, 50, 120, 120);  // overlapping the face's corner
    const struct
    {
        const char *what;
        QList<MeFrameCandidate> frames;
        Point point;
        int expected;
    } cases[] = {
        {"nothing under the point", {{1, group}, {2, face}}, Point(150, 10), -1},
        {"one frame", {{1, group}, {2, face}}, Point(10, 10), 0},
        {"smaller order wins though larger", {{1, group}, {2, face}}, Point(45, 45), 0},
        {"smaller order wins later in the list", {{3, group}, {2, face}}, Point(45, 45), 1},
        {"ordered beats an earlier unordered", {{0, group}, {5, face}}, Point(45, 45), 1},
        {"unordered after an ordered never wins", {{5, group}, {0, face}}, Point(45, 45), 0},
        {"first of two unordered", {{0, group}, {0, face}}, Point(45, 45), 0},
        {"three deep", {{4, group}, {3, face}, {2, other}}, Point(55, 55), 2},
        {"right and bottom edges are outside", {{1, face}}, Point(60, 50), -1},
        {"left and top edges are inside", {{1, face}}, Point(40, 40), 0},
        {"empty frame never picked", {{1, Rect()}, {0, group}}, Point(0, 0), 1},
        {"negative order counts as none", {{-2, group}, {7, face}}, Point(45, 45), 1},
        {"no frames", {}, Point(0, 0), -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MePickFrame(c.frames, c.point), c.expected) << c.what;
}
