// The word-split question: which samples it lists and in which order, OK
// impossible before a choice, and the answer each choice gives.

#include "records/ui/wordsplitdlg.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

TEST(WordSplitDlg, ListsLetterJoinsFirstAndLeavesOutSamplesWithoutAJoin)
{
    CWordSplitDlg dlg;
    dlg.samples = {QStringLiteral("12-34"), QStringLiteral("the-animal"), QStringLiteral("nohyphen"),
                   QStringLiteral("ends-"), QStringLiteral("Black-smith"), QStringLiteral("a-1-b")};
    ASSERT_TRUE(dlg.Initialise());
    EXPECT_EQ(dlg.ShownSamples(), (QStringList{QStringLiteral("the-animal"), QStringLiteral("Black-smith"),
                                               QStringLiteral("12-34"), QStringLiteral("a-1-b")}));
}

TEST(WordSplitDlg, OkWaitsForAChoiceAndEachChoiceGivesItsAnswer)
{
    struct Case {
        int radio;
        bool repair;
        const char *explanation;
    } const cases[] = {
        {CWordSplitDlg::kTwoWordsId, true,
         "Word-wrapping has not been handled correctly, but Lindorel can now correct the problem."},
        {CWordSplitDlg::kOneWordId, false, "Word-wrapping has been handled correctly"},
        {CWordSplitDlg::kDontKnowId, false, "Lindorel will assume that word-wrapping has been handled correctly."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radio);
        CWordSplitDlg dlg;
        dlg.samples = {QStringLiteral("the-animal")};
        ASSERT_TRUE(dlg.Initialise());
        dlg.show();
        auto *ok = dlg.findChild<QPushButton *>(QStringLiteral("1"));
        ASSERT_TRUE(ok);
        EXPECT_FALSE(ok->isEnabled());
        // OK refused without a choice (a default button pressed by a key).
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));

        dlg.findChild<QRadioButton *>(QString::number(c.radio))->click();
        EXPECT_EQ(dlg.findChild<QLabel *>(QString::number(CWordSplitDlg::kExplanationId))->text(),
                  QString::fromUtf8(c.explanation));
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(dlg.repair, c.repair);
    }
}

} // namespace
