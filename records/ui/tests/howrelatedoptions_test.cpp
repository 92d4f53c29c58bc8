// The How Related window's "Display Options": each choice gives the layout
// flags the path's diagram is drawn with.

#include "records/ui/howrelateddlg.h"

#include <QRadioButton>

#include <gtest/gtest.h>

// Catches a choice mapped to the wrong flags, and "Use Current Diagram"
// offered while the active diagram does not hold the path.
TEST(HowRelatedOptions, EachChoiceGivesItsLayoutFlags)
{
    const struct
    {
        const char *choice;
        bool useCurrent, hideSpouses, hideSiblings;
    } cases[] = {
        {"Default Layout", false, false, false},
        {"Use Current Diagram", true, false, false},
        {"Hide Spouses", false, true, false},
        {"Hide Siblings", false, false, true},
        {"Hide Spouses && Siblings", false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        CHowRelatedHelperDlg dialog(nullptr, true);
        auto *radio = dialog.findChild<QRadioButton *>(QString::fromLatin1(c.choice));
        ASSERT_TRUE(radio);
        radio->setChecked(true);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.useCurrent, c.useCurrent);
        EXPECT_EQ(dialog.hideSpouses, c.hideSpouses);
        EXPECT_EQ(dialog.hideSiblings, c.hideSiblings);
    }
    for (const bool available : {false, true}) {
        CHowRelatedHelperDlg dialog(nullptr, available);
        EXPECT_EQ(dialog.findChild<QRadioButton *>(QStringLiteral("Use Current Diagram"))->isEnabled(), available);
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("Default Layout"))->isChecked());
    }
}
