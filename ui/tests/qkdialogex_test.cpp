#include "ui/qkdialogex.h"

#include "prefs/prefvalues.h"
#include "ui/occmanager.h"
#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

class QkDialogExTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = Prefs::razFont;
        Prefs::razFont.lfFaceName = QStringLiteral("Serif");
        Prefs::razFont.lfHeight = 17 * 20;   // twentieths of a point
    }
    void TearDown() override { Prefs::razFont = saved; }
    LogFont saved;
};

// The Property Box dialogs appear in the Property Box font, modal or not;
// the request is used once.
TEST_F(QkDialogExTest, DialogsTakeThePropertyBoxFont)
{
    CQkDialogEx modal(701, nullptr);
    QTimer::singleShot(0, &modal, [&modal] { modal.accept(); });
    EXPECT_EQ(modal.DoModal(), QDialog::Accepted);
    EXPECT_EQ(modal.font().family(), QStringLiteral("Serif"));
    EXPECT_EQ(modal.font().pointSize(), 17);
    EXPECT_EQ(modal.TemplateId(), 701);
    EXPECT_FALSE(GetOccManager().IsRequested());

    QWidget owner;
    CQkDialogEx modeless;
    EXPECT_TRUE(modeless.Create(QStringLiteral("IDD_NAME"), &owner));
    EXPECT_TRUE(modeless.isVisible());
    EXPECT_EQ(modeless.font().pointSize(), 17);
    EXPECT_EQ(modeless.parentWidget(), &owner);
    modeless.hide();
    modeless.setParent(nullptr);

    // A dialog prepared without the request keeps its own font.
    QDialog plain;
    const QFont before = plain.font();
    EXPECT_FALSE(GetOccManager().PrepareDialog(&plain));
    EXPECT_EQ(plain.font(), before);
}

} // namespace
