// Saved Charts opens at its working size and can be made larger but not
// smaller than that.

#include "diagram/ui/chartlistdlg.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ChartListSize, GrowsButNeverShrinksBelowItsOpeningSize)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CRtChartListDlg dlg(nullptr, folder.path());
    const QSize opening = dlg.size();
    dlg.show();
    dlg.resize(opening / 2);
    EXPECT_GE(dlg.width(), opening.width());
    EXPECT_GE(dlg.height(), opening.height());
    dlg.resize(opening * 2);
    EXPECT_EQ(dlg.size(), opening * 2);
}
