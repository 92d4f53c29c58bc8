// The Diagram Window's Shapes button as a user takes it: the drawing bar
// comes and goes with the button, which is checked while the bar shows; its
// tools work on the diagram; the bar stays with another Diagram Window and
// is put away, off for good, when a window of another kind becomes active.

#include "app/tests/appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/reltreeview.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"
#include "workspace/subview.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>

namespace {

class DrawingBarJourney : public AppTest
{
protected:
    void Start()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        m_root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        ASSERT_NE(m_root, nullptr);
        SpinIdle();
    }

    // A diagram of the root from the Charts menu, as the active window.
    CSubViewRelTree *OpenDiagram(int command)
    {
        m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = m_root});
        Settle();
        if (!ChooseCommand(m_frame, command))
            return nullptr;
        return dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    }

    void Activate(QWidget *window)
    {
        for (QMdiSubWindow *frame : m_frame->MdiArea()->subWindowList())
            if (frame == window || frame->isAncestorOf(window))
                m_frame->MdiArea()->setActiveSubWindow(frame);
        Settle();
    }

    // The Shapes button clicked as it shows on the Diagram Window's bar.
    void ClickShapes()
    {
        QToolButton *button = m_frame->GetToolBarButton(CommandId::DiagramDrawingBar);
        ASSERT_NE(button, nullptr);
        m_frame->Commands()->Update(CommandId::DiagramDrawingBar);
        ASSERT_TRUE(button->isEnabled()) << Action()->toolTip().toStdString();
        button->click();
        Settle();
        m_frame->Commands()->Update(CommandId::DiagramDrawingBar);
    }

    QAction *Action() const { return m_frame->Commands()->Action(CommandId::DiagramDrawingBar); }
    bool BarShown() const { return m_frame->GetToolBar(694)->isVisibleTo(m_frame); }
    bool Checked() const
    {
        m_frame->Commands()->Update(CommandId::DiagramDrawingBar);
        return Action()->isChecked();
    }

    CMainFrame *m_frame = nullptr;
    CIndRec *m_root = nullptr;
};

} // namespace

TEST_F(DrawingBarJourney, ShapesButtonShowsTheDrawingBarWhileDiagramsAreActive)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CSubViewRelTree *first = OpenDiagram(CommandId::ChartAncestors);
    ASSERT_NE(first, nullptr);
    // Off at start.
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(Checked());

    ASSERT_NO_FATAL_FAILURE(ClickShapes());
    EXPECT_TRUE(BarShown());
    EXPECT_TRUE(Checked());
    EXPECT_TRUE(m_frame->GetToolBar(157)->isVisibleTo(m_frame));

    // The bar's tools work on the diagram: the rectangle tool is taken up.
    m_frame->Commands()->Update(CommandId::DrawRectangle);
    QAction *rectangle = m_frame->Commands()->Action(CommandId::DrawRectangle);
    ASSERT_TRUE(rectangle->isEnabled()) << rectangle->toolTip().toStdString();
    ASSERT_TRUE(m_frame->GetToolBar(694)->actions().contains(rectangle));
    rectangle->trigger();
    Settle();
    EXPECT_EQ(first->View()->ToolMode(), int(CRelTreeView::kToolRectangle));

    // Another Diagram Window, opened from this one, keeps the bar.
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::ChartDescendants));
    auto *second = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_TRUE(BarShown());
    EXPECT_TRUE(Checked());

    // A window of another kind: the bar goes, and the flag with it, so that
    // the bar is still off when a diagram is active again.
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = m_root});
    Settle();
    ASSERT_NE(m_app->GetActiveSubView()->GetViewKind(), int(SubViewKind::Diagram));
    EXPECT_FALSE(BarShown());
    Activate(first);
    ASSERT_EQ(m_app->GetActiveSubView(), first);
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(Checked());

    // On and off again with the button.
    ASSERT_NO_FATAL_FAILURE(ClickShapes());
    EXPECT_TRUE(BarShown());
    ASSERT_NO_FATAL_FAILURE(ClickShapes());
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(Checked());
}

TEST_F(DrawingBarJourney, ShapesButtonWorksOnlyInTheDiagramWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = m_root});
    Settle();
    // With the Focus Window active the command is the Diagram Window's:
    // off, and running it shows nothing.
    m_frame->Commands()->Update(CommandId::DiagramDrawingBar);
    EXPECT_FALSE(Action()->isEnabled());
    m_frame->ExecuteCommand(CommandId::DiagramDrawingBar);
    Settle();
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(m_frame->IsToolBarShown(694));
}

// The Diagram bar shares the standard and main bars' row in a wide window;
// in a window too narrow for the three it takes a row of its own, shown at
// its full width, and comes back to the first row when the window is wide
// again.
TEST_F(DrawingBarJourney, DiagramBarTakesARowOfItsOwnInANarrowWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NE(OpenDiagram(CommandId::ChartAncestors), nullptr);
    QToolBar *main = m_frame->GetToolBar(2);
    QToolBar *diagram = m_frame->GetToolBar(157);
    ASSERT_TRUE(diagram->isVisibleTo(m_frame));
    const int all = m_frame->GetToolBar(518)->sizeHint().width() + main->sizeHint().width() +
                    diagram->sizeHint().width();
    auto sizeTo = [this](int width) {
        m_frame->showNormal();
        m_frame->resize(width, 700);
        Settle();
    };

    sizeTo(all + 200);
    EXPECT_FALSE(m_frame->ModeBarHasOwnRow());
    EXPECT_EQ(diagram->geometry().top(), main->geometry().top());

    sizeTo(diagram->sizeHint().width() + 100);
    EXPECT_TRUE(m_frame->ModeBarHasOwnRow());
    EXPECT_GE(diagram->geometry().top(), main->geometry().bottom());
    EXPECT_GE(diagram->width(), diagram->sizeHint().width()) << "the bar's buttons are behind its arrow";

    sizeTo(all + 200);
    EXPECT_FALSE(m_frame->ModeBarHasOwnRow());
    EXPECT_EQ(diagram->geometry().top(), main->geometry().top());
}
