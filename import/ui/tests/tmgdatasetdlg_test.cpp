// "Select Dataset": the data sets sorted by name, OK only with a selection
// (and doing nothing without one), the chosen data set's id; the dialog
// script's answers.

#include "import/ui/tmgdatasetdlg.h"

#include "core/ui/messageservice.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QList<TmgDataset> kSets = {{7, QStringLiteral("Penrose line")}, {3, QStringLiteral("Carver line")},
                                 {9, QStringLiteral("Abbot line")}};

TEST(TmgDatasetDlg, SortedAndOkOnlyWithASelection)
{
    CImportTmg_DatasetSelDlg dialog(kSets);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Dataset"));
    ASSERT_EQ(dialog.List()->count(), 3);
    EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("Abbot line"));
    EXPECT_EQ(dialog.List()->item(2)->text(), QStringLiteral("Penrose line"));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), 0) << "OK without a selection does nothing";
    dialog.List()->item(1)->setSelected(true);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    if (qEnvironmentVariableIsSet("TMG_SHOT")) {
        dialog.show();
        dialog.grab().save(qEnvironmentVariable("TMG_SHOT"));
    }
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.ChosenId(), 3);
}

TEST(TmgDatasetDlg, ScriptedAnswers)
{
    struct Case
    {
        const char *answer;   // nullptr: no answer
        bool chosen;
        int id;
    };
    const Case cases[] = {{"Penrose line", true, 7}, {"No such line", false, 0}, {nullptr, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "(none)");
        CUtDialogScript script;
        if (c.answer)
            script.Push(QString::fromLatin1(c.answer));
        int id = 0;
        EXPECT_EQ(RunTmgDatasetDialog(kSets, &id, nullptr), c.chosen);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("913")});
    }
}

} // namespace
