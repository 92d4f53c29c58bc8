// The page panel's wheel: its own turns and the ones a rich-text field inside
// lets go, counted in units of 40 with the remainder kept for the next turn
// the same way.
#include "propbox/scrollablepanel.h"

#include "richtext/edit/qkricheditctrl.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kLine = 20;    // line step 15 + gap 5
constexpr int kStart = 500;

struct PanelFixture
{
    PanelFixture()
    {
        panel.resize(300, 200);
        panel.Content()->setMinimumHeight(3000);
        panel.SetLineStep(15, 5);
        panel.show();
        QApplication::processEvents();
        panel.verticalScrollBar()->setValue(kStart);
    }
    int Pos() const { return panel.verticalScrollBar()->value(); }
    CQkScrollablePanel panel;
};

void Wheel(QWidget *target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

TEST(ScrollablePanelWheel, TurnsScrollWholeLinesAndKeepTheRest)
{
    struct Case
    {
        const char *name;
        std::vector<int> deltas;
        int lines;       // lines moved up (negative: down)
        int remainder;
    };
    const Case cases[] = {
        {"one notch up is one line", {120}, 1, 0},
        {"one notch down", {-120}, -1, 0},
        {"one unit is one line", {40}, 1, 0},
        {"two units are two lines", {80}, 2, 0},
        {"two notches at once", {240}, 2, 0},
        {"halves add up", {20, 20}, 1, 0},
        {"part of a unit waits", {100}, 2, 20},
        {"a turn back drops the rest", {30, -30}, 0, -30},
        {"a turn back after a rest", {-30, 50}, 1, 10},
    };
    for (const Case &c : cases) {
        PanelFixture f;
        for (int d : c.deltas)
            Wheel(f.panel.viewport(), d);
        EXPECT_EQ(f.Pos(), kStart - c.lines * kLine) << c.name;
        EXPECT_EQ(f.panel.WheelRemainder(), c.remainder) << c.name;
    }
}

TEST(ScrollablePanelWheel, StopsAtTheEndsAndDoesNothingWithoutABar)
{
    PanelFixture f;
    f.panel.verticalScrollBar()->setValue(10);
    f.panel.PassWheel(120 * 3);
    EXPECT_EQ(f.Pos(), 0);
    f.panel.verticalScrollBar()->setValue(f.panel.verticalScrollBar()->maximum());
    f.panel.PassWheel(-40);
    EXPECT_EQ(f.Pos(), f.panel.verticalScrollBar()->maximum());

    CQkScrollablePanel small;
    small.resize(300, 200);
    small.show();
    QApplication::processEvents();
    ASSERT_FALSE(small.verticalScrollBar()->isVisible());
    small.PassWheel(120);
    EXPECT_EQ(small.WheelRemainder(), 0);
}

TEST(ScrollablePanelWheel, ARichTextFieldHandsOnWhatItCannotUse)
{
    PanelFixture f;
    auto *edit = new CQkRichEditCtrl(f.panel.Content());
    edit->setGeometry(10, kStart + 20, 200, 80);
    edit->setPlainText(QStringLiteral("A short note"));
    edit->show();
    QApplication::processEvents();
    ASSERT_EQ(f.Pos(), kStart);
    // Nothing to scroll in the field: the page scrolls.
    Wheel(edit->viewport(), -120);
    EXPECT_EQ(f.Pos(), kStart + kLine);

    // A long text scrolls first; at its end the page takes over.
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Line %1\n").arg(i);
    edit->setPlainText(text);
    QApplication::processEvents();
    QScrollBar *own = edit->verticalScrollBar();
    ASSERT_GT(own->maximum(), 0);
    own->setValue(0);
    const int page = f.Pos();
    Wheel(edit->viewport(), -120);
    EXPECT_GT(own->value(), 0);
    EXPECT_EQ(f.Pos(), page);
    own->setValue(own->maximum());
    Wheel(edit->viewport(), -120);
    EXPECT_EQ(f.Pos(), page + kLine);
}

} // namespace
