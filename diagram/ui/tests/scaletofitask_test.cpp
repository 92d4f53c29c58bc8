// Scale Diagram to Fit Exact Number of Rows per Page from the window: while
// the rows differ in height the dialog offers to make them the same first
// (Cancel keeps the dialog and changes nothing); a count of 0 or less names
// rows or columns.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/scaletofitdlg.h"

#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "viewfixture.h"
#include "testing/modalscript.h"

#include <QLineEdit>

namespace {

class ScaleToFitAskTest : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override
    {
        MakeView(QSize(800, 600), QSize(2400, 3000));
        Load(DiagramTest::Pedigree(4));
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    }
};

const QString kResizeRows =
    QStringLiteral("In order to fit an exact number of rows onto each page, all rows must have the same height.  "
                   "Resize rows now?");

} // namespace

TEST_F(ScaleToFitAskTest, UnevenRowsAreMadeTheSameHeightFirst)
{
    ASSERT_EQ(m_view->UniformRowHeight(), 0);

    // Cancel on the question: the dialog stays (so the script's OK is refused
    // and the command ends), nothing changes.
    {
        CUtDialogScript dialogs({QStringLiteral("ok")});
        CUtMessageScript messages({kIdCancel});
        EXPECT_FALSE(m_view->ScaleToFitRows(nullptr));
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().front(), kResizeRows);
        EXPECT_EQ(messages.Flags().front() & kMbOkCancel, kMbOkCancel);
        EXPECT_EQ(m_view->UniformRowHeight(), 0);
        EXPECT_EQ(m_view->Options().scaling, 10000);
    }

    // OK: the rows are made the same height and the page then holds the
    // rows asked for.
    TestModal().Prepare([](QDialog *dialog) {
        if (auto *dlg = qobject_cast<CScaleToFitDlg *>(dialog))
            dlg->CountEdit()->setText(QStringLiteral("5"));
    });
    {
        CUtDialogScript dialogs({QStringLiteral("ok")});
        CUtMessageScript messages({kIdOk});
        EXPECT_TRUE(m_view->ScaleToFitRows(nullptr));
        EXPECT_EQ(messages.Count(), 1);
        EXPECT_GT(m_view->UniformRowHeight(), 0);
        EXPECT_TRUE(m_view->Geometry().RowsScaledToFit());
        EXPECT_NEAR(m_view->Geometry().PageLogHeight(), 5 * m_view->Geometry().RowPitch(), 5 * m_view->Geometry().RowPitch() / 200 + 2);
    }

    // Once the rows are even the question is not asked again.
    {
        CUtDialogScript dialogs({QStringLiteral("ok")});
        CUtMessageScript messages;
        EXPECT_TRUE(m_view->ScaleToFitRows(nullptr));
        EXPECT_EQ(messages.Count(), 0);
    }
    TestModal().Prepare({});
}

TEST_F(ScaleToFitAskTest, CountBelowOneNamesRowsOrColumns)
{
    struct Case
    {
        bool rows;
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {true, "0", "Please specify number of rows per page"},
        {false, "-3", "Please specify number of columns per page"},
        {true, "many", "Please enter an integer."},
        {false, "10000", "Please enter an integer between 1 and 9999."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CScaleToFitDlg dlg(c.rows, 0);
        bool asked = false;
        dlg.m_rowsUniform = [&asked] { asked = true; return true; };
        CUtMessageScript messages;
        dlg.CountEdit()->setText(QString::fromUtf8(c.text));
        dlg.accept();
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().front(), QString::fromUtf8(c.message));
        EXPECT_FALSE(asked) << "a refused count asks nothing about the rows";
    }
    // Columns mode asks about widths.
    CScaleToFitDlg columns(false, 0);
    columns.m_rowsUniform = [] { return false; };
    CUtMessageScript messages({kIdCancel});
    columns.accept();
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts().front(),
              QStringLiteral("In order to fit an exact number of columns onto each page, all columns must have the "
                             "same width.  Resize columns now?"));
    EXPECT_EQ(columns.result(), int(QDialog::Rejected));
}
