// "Load Diagram Pictures Asynchronously" (Tools > Preferences > General,
// Advanced): on, a Diagram Window's box pictures wait for the background
// loader and arrive in phases; off, they are read as the boxes are measured
// and drawn. The setting is read when the window is made, so a window keeps
// its way of loading when the setting changes later.

#include "diagram/engine/rtpersonbox.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/tests/viewfixture.h"

#include "prefs/prefvalues.h"

#include <gtest/gtest.h>

namespace {

class DiagramAsyncPictures : public DiagramTest::ViewFixture
{
protected:
    void SetUp() override { m_saved = Prefs::dgmAsyncPicLoad; }
    void TearDown() override
    {
        Prefs::dgmAsyncPicLoad = m_saved;
        ViewFixture::TearDown();
    }
    bool m_saved = true;
};

} // namespace

TEST_F(DiagramAsyncPictures, TheSettingDecidesHowANewWindowLoadsPictures)
{
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async);
        Prefs::dgmAsyncPicLoad = async;
        MakeView(QSize(600, 400), QSize(1000, 1500));
        m_view->BuildEmptyDiagram();
        // Options applied again (a rebuild makes the box painter anew).
        m_view->OnOptionsChanged(0, true);
        ASSERT_NE(m_view->PersonBoxes(), nullptr);
        EXPECT_EQ(m_view->PersonBoxes()->backgroundPictures, async);
        EXPECT_EQ(m_view->PersonBoxes()->holdRequests, async);
        // Changing the setting leaves the open window as it was made.
        Prefs::dgmAsyncPicLoad = !async;
        m_view->OnOptionsChanged(0, true);
        EXPECT_EQ(m_view->PersonBoxes()->backgroundPictures, async);
        EXPECT_FALSE(m_view->PicturesLoading());
        m_view.reset();
    }
}
