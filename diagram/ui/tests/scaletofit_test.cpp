// Scale Diagram to Fit Exact Number of Rows per Page: with a uniform row
// height the page holds exactly the rows asked for; without one nothing
// changes; the dialog starts at 6 and refuses a count below 1.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/scaletofitdlg.h"

#include "core/startup.h"
#include "viewfixture.h"
#include "ui/commands/commandids.h"

#include <QLineEdit>

namespace {

class ScaleToFitTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(800, 600), QSize(2400, 3000));
        Load(DiagramTest::Pedigree(4));
    }
};

} // namespace

TEST_F(ScaleToFitTest, PageHoldsTheRowsAskedFor)
{
    for (int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        CRelTreeView::DefaultOptions().orientation = orientation;
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
        EXPECT_EQ(m_view->ScalesRows(), orientation == 0);
        // Without a uniform row height nothing is scaled.
        EXPECT_FALSE(m_view->Geometry().ScaleToFitRowsPerPage(4));
        EXPECT_EQ(m_view->Options().scaling, 10000);
        EXPECT_FALSE(m_view->Geometry().RowsScaledToFit());

        ASSERT_TRUE(m_view->OnBoxCommand(CommandId::DiagramRowsSameHeight));
        ASSERT_GT(m_view->UniformRowHeight(), 0);
        // A row and its gap to the next generation: every band is this high.
        const int row = m_view->Geometry().RowPitch();
        ASSERT_GE(row, m_view->UniformRowHeight());
        m_view->SetEdited(false);
        for (int rows : {3, 7}) {
            ASSERT_TRUE(m_view->Geometry().ScaleToFitRowsPerPage(rows));
            EXPECT_TRUE(m_view->IsEdited());
            EXPECT_NE(m_view->Options().scaling, 10000);
            // One printed page (less its margins) is `rows` rows high (or wide).
            const int printed = orientation == 0 ? m_view->Geometry().PageLogHeight() : m_view->PageLogWidth();
            EXPECT_NEAR(printed, rows * row, rows * row / 200 + 2);
            EXPECT_TRUE(m_view->Geometry().RowsScaledToFit());
        }
    }
    CRelTreeView::DefaultOptions().orientation = 0;
}

TEST_F(ScaleToFitTest, DialogStartsAtSixAndRefusesZero)
{
    CScaleToFitDlg columns(false, 0);
    EXPECT_EQ(columns.windowTitle(), QStringLiteral("Specify Columns Per Page"));
    EXPECT_EQ(columns.CountEdit()->text(), QStringLiteral("6"));
    CUtMessageScript script;
    columns.CountEdit()->setText(QStringLiteral("0"));
    columns.accept();
    EXPECT_EQ(columns.result(), int(QDialog::Rejected));
    EXPECT_EQ(script.Count(), 1);
    columns.CountEdit()->setText(QStringLiteral("5"));
    columns.accept();
    EXPECT_EQ(columns.result(), int(QDialog::Accepted));
    EXPECT_EQ(columns.m_count, 5);
}
