// The diagram dialogs that send the user to their help page have a Help
// button the program's dialog help answers with the dialog's own page: the
// Family Connection Mapper, Duplicate Options, Advanced Diagram Features
// (whose caution text asks for it) and the text scheme item editor.

#include "diagram/ui/famconnmapdlg.h"
#include "diagram/ui/options/treeoptsmoredlgs.h"
#include "diagram/ui/tests/viewfixture.h"
#include "diagram/ui/textschemes/textschemedlgs.h"

#include "ui/dialoghelp.h"

#include <QAbstractButton>
#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class DiagramHelpButtons : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override { MakeView(QSize(800, 600), QSize(2500, 3300)); }
    void TearDown() override
    {
        if (CFamConnMapDlg::Instance())
            CFamConnMapDlg::Toggle(nullptr, nullptr);
        m_view.reset();
    }
};

} // namespace

TEST_F(DiagramHelpButtons, EachDialogHasAHelpButtonForItsOwnPage)
{
    const CTextTemplateLine line;
    const struct
    {
        const char *dialog;
        int page;   // the dialog's template number
        std::function<std::unique_ptr<QDialog>()> make;
    } cases[] = {
        {"Duplicate Options", 508, [] { return std::make_unique<CDupOptsDlg>(); }},
        {"Advanced Diagram Features", 547, [this] { return std::make_unique<CAdvancedFeaturesDlg>(m_view.get()); }},
        {"text scheme item editor", 470, [&line] { return std::make_unique<CEditTempLineDlg>(line); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        std::unique_ptr<QDialog> dlg = c.make();
        dlg->show();
        QWidget *window = dlg.get();
        QAbstractButton *help = DialogHelpButton(window);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->objectName(), QStringLiteral("57670"));
        EXPECT_TRUE(IsDialogHelpButton(help));
        // Nothing in the dialog answers it itself: the program's help does,
        // with the dialog's page.
        EXPECT_FALSE(HelpButtonHasHandler(help));
        EXPECT_EQ(DialogTemplateId(window), c.page);
    }

    // The mapper, a tool window of its own.
    CFamConnMapDlg::Toggle(m_view.get(), nullptr);
    CFamConnMapDlg *mapper = CFamConnMapDlg::Instance();
    ASSERT_NE(mapper, nullptr);
    QAbstractButton *help = DialogHelpButton(mapper);
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(HelpButtonHasHandler(help));
    EXPECT_EQ(DialogTemplateId(mapper), 664);
}
