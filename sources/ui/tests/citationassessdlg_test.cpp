// The citation assessment dialog: the mask shown on opening (a pair with both
// bits shows its second choice), one choice per pair, and the mask rebuilt
// on OK; Cancel leaves it.

#include "sources/ui/citationassessdlg.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

QCheckBox *AssessBox(CCitationAssessDlg &dlg, int id)
{
    return dlg.findChild<QCheckBox *>(QString::number(id));
}

const int kAllAssessBoxes[] = {CCitationAssessDlg::kOriginal, CCitationAssessDlg::kDerivative,
                               CCitationAssessDlg::kPrimary,  CCitationAssessDlg::kSecondary,
                               CCitationAssessDlg::kDirect,   CCitationAssessDlg::kIndirect,
                               CCitationAssessDlg::kQuestionable, CCitationAssessDlg::kUnreliable};

} // namespace

TEST(CitationAssessDlg, MaskShownAndReturned)
{
    const struct {
        unsigned mask;
        std::initializer_list<int> ticked;
        unsigned after;   // OK without a change
    } cases[] = {
        {0, {}, 0},
        {0xC0, {CCitationAssessDlg::kDerivative}, 64},
        {168, {CCitationAssessDlg::kOriginal, CCitationAssessDlg::kPrimary, CCitationAssessDlg::kDirect}, 168},
        {0xFF,
         {CCitationAssessDlg::kDerivative, CCitationAssessDlg::kSecondary, CCitationAssessDlg::kIndirect,
          CCitationAssessDlg::kUnreliable},
         64 + 16 + 4 + 1},
        {2, {CCitationAssessDlg::kQuestionable}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        CCitationAssessDlg dlg(nullptr, c.mask);
        for (int id : kAllAssessBoxes)
            EXPECT_EQ(AssessBox(dlg, id)->isChecked(), std::find(c.ticked.begin(), c.ticked.end(), id) != c.ticked.end())
                << id;
        dlg.findChild<QPushButton *>(QStringLiteral("1"))->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.Mask(), c.after);
    }
}

TEST(CitationAssessDlg, OneChoicePerPair_CancelKeepsTheMask)
{
    CCitationAssessDlg dlg(nullptr, 0);
    AssessBox(dlg, CCitationAssessDlg::kDerivative)->click();
    AssessBox(dlg, CCitationAssessDlg::kOriginal)->click();
    EXPECT_FALSE(AssessBox(dlg, CCitationAssessDlg::kDerivative)->isChecked());
    AssessBox(dlg, CCitationAssessDlg::kPrimary)->click();
    AssessBox(dlg, CCitationAssessDlg::kDirect)->click();
    // Unticking leaves the pair empty.
    AssessBox(dlg, CCitationAssessDlg::kUnreliable)->click();
    AssessBox(dlg, CCitationAssessDlg::kUnreliable)->click();
    EXPECT_FALSE(AssessBox(dlg, CCitationAssessDlg::kQuestionable)->isChecked());
    dlg.accept();
    EXPECT_EQ(dlg.Mask(), 168u);

    CCitationAssessDlg cancelled(nullptr, 32);
    AssessBox(cancelled, CCitationAssessDlg::kSecondary)->click();
    cancelled.findChild<QPushButton *>(QStringLiteral("2"))->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.Mask(), 32u);
}
