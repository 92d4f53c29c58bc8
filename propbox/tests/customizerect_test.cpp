// The Customize Property Box dialog reopens where it was left: the
// rectangle it had when it closed (OK or Cancel) is kept while the program
// runs.

#include "propbox/custom/pdcustomizedlg.h"
#include "propbox/tests/propboxfixture.h"

#include <QApplication>

namespace {

using PropBoxTest::BoxFixture;

const char kCrProgramFolder[] = LINDOREL_BUILD_DATA_DIR "/Property Box";

class CustomizeRectTest : public BoxFixture
{
protected:
    std::unique_ptr<CPdCustomizeDlg> Open()
    {
        auto dlg = std::make_unique<CPdCustomizeDlg>(nullptr, 0, -1, false, false);
        dlg->SetFolders(QString::fromUtf8(kCrProgramFolder), QString::fromUtf8(kCrProgramFolder));
        EXPECT_TRUE(dlg->Initialise());
        return dlg;
    }
};

TEST_F(CustomizeRectTest, ReopensWhereTheLastOneClosed)
{
    const QRect left(30, 40, 660, 470);
    {
        auto first = Open();
        first->show();
        QApplication::processEvents();
        first->setGeometry(left);
        QApplication::processEvents();
        first->reject();   // Cancel keeps the place too
    }
    EXPECT_EQ(CPdCustomizeDlg::KeptRect(), left);
    auto again = Open();
    again->show();
    QApplication::processEvents();
    EXPECT_EQ(again->geometry(), left);
    // Moved and closed with OK (nothing changed): the new place is kept.
    const QRect moved(50, 60, 640, 460);
    again->setGeometry(moved);
    QApplication::processEvents();
    again->accept();
    EXPECT_EQ(CPdCustomizeDlg::KeptRect(), moved);
}

} // namespace
