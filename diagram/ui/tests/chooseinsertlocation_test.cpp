// Choose Location: the captions of a new individual and of a new couple, the
// default choice, what OK answers for each button, and the answers a script
// gives for the dialog.

#include "diagram/ui/chooseinsertlocationdlg.h"

#include "core/ui/messageservice.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

TEST(ChooseInsertLocationTest, CaptionsDefaultAndResult)
{
    const struct
    {
        bool couple;
        const char *what;
    } kinds[] = {{false, "individual"}, {true, "couple"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.what);
        for (const bool chooseNew : {false, true}) {
            CChooseInsertLocationDlg dlg(nullptr, k.couple);
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Choose Location"));
            EXPECT_EQ(dlg.CurrentButton()->text(),
                      QStringLiteral("Insert the new %1 into the current diagram").arg(QLatin1String(k.what)));
            EXPECT_EQ(dlg.NewButton()->text(),
                      QStringLiteral("Insert the new %1 into a new diagram").arg(QLatin1String(k.what)));
            EXPECT_TRUE(dlg.CurrentButton()->isChecked());
            EXPECT_FALSE(dlg.NewButton()->isChecked());
            if (chooseNew)
                dlg.NewButton()->setChecked(true);
            // OK through the dialog's own button.
            auto *box = dlg.findChild<QDialogButtonBox *>();
            ASSERT_NE(box, nullptr);
            box->button(QDialogButtonBox::Ok)->click();
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.m_intoCurrent, chooseNew ? 0 : 1);
        }
    }
    // Cancel leaves the default untouched and is not accepted.
    CChooseInsertLocationDlg dlg;
    dlg.NewButton()->setChecked(true);
    dlg.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.m_intoCurrent, 1);
}

TEST(ChooseInsertLocationTest, ScriptedAnswers)
{
    const struct
    {
        const char *answer;
        int expected;
    } cases[] = {{"ok", CChooseInsertLocationDlg::kCurrentDiagram},
                 {"current", CChooseInsertLocationDlg::kCurrentDiagram},
                 {"new", CChooseInsertLocationDlg::kNewDiagram},
                 {"NEW", CChooseInsertLocationDlg::kNewDiagram},
                 {"", CChooseInsertLocationDlg::kCancel},
                 {"cancel", CChooseInsertLocationDlg::kCancel}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        CUtDialogScript script({QString::fromLatin1(c.answer)});
        EXPECT_EQ(CChooseInsertLocationDlg::Ask(nullptr, false), c.expected);
        EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("543")});
    }
    // An empty queue is Cancel.
    CUtDialogScript script;
    EXPECT_EQ(CChooseInsertLocationDlg::Ask(nullptr, true), CChooseInsertLocationDlg::kCancel);
}
