// The "Import GEDCOM file" dialog answers the button pressed.

#include "import/ui/importdlg.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

TEST(ImportDlg, EachButtonGivesItsAnswer)
{
    struct Case
    {
        const char *button;
        int expected;
    };
    const Case cases[] = {{"6", CImportDlg::kMergeCompare}, {"7", CImportDlg::kOpenGedcom}, {"2", QDialog::Rejected}};
    for (const Case &c : cases) {
        CImportDlg dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import GEDCOM file"));
        auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        EXPECT_EQ(dialog.exec(), c.expected) << c.button;
    }
}
