// What a build and a printed page take from the preferences and the print
// options: the offer to go back to the usual detail level of 300 units per
// inch, lines kept to the page only with "Check Printer Page Boundaries",
// and the tree layers drawn as paper while a page prints.

#include "diagram/ui/tests/viewfixture.h"

#include "core/startup.h"
#include "prefs/prefvalues.h"

#include <QImage>
#include <QPainter>

using namespace DiagramTest;

namespace {

class PrintDpiTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        m_dpi = Prefs::dgmLogicalDpi;
        m_warn = Prefs::dgmLogicalDpiWarn;
        MakeView(QSize(800, 600), QSize(2400, 3300));
        Load(Pedigree(3));
    }
    void TearDown() override
    {
        Prefs::dgmLogicalDpi = m_dpi;
        Prefs::dgmLogicalDpiWarn = m_warn;
        ViewFixture::TearDown();
    }

    int m_dpi = 300;
    bool m_warn = true;
};

} // namespace

TEST_F(PrintDpiTest, ABuildOffersTheUsualDetailLevel)
{
    struct Case
    {
        const char *name;
        int dpi;
        bool warn;
        int answer;          // 0: no question expected
        int wantDpi;         // the window's and the preference's afterwards
    };
    const Case cases[] = {
        {"usual level: no question", 300, true, 0, 300},
        {"warning off: no question", 150, false, 0, 150},
        {"Yes goes back to 300", 150, true, kIdYes, 300},
        {"No keeps the level", 600, true, kIdNo, 600},
        {"Cancel keeps the level", 600, true, kIdCancel, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::dgmLogicalDpi = c.dpi;
        Prefs::dgmLogicalDpiWarn = c.warn;
        CUtMessageScript script;
        if (c.answer)
            script.Push(c.answer);
        ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
        EXPECT_EQ(script.Count(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_TRUE(script.Texts().front().contains(QString::number(c.dpi)));
            EXPECT_EQ(script.Flags().front() & 0xF, kMbYesNoCancel);
        }
        EXPECT_EQ(m_view->LogicalDpi(), c.wantDpi);
        EXPECT_EQ(Prefs::dgmLogicalDpi, c.wantDpi);
    }
    // A rebuild (the options changed) keeps the diagram's level and asks nothing.
    Prefs::dgmLogicalDpi = 150;
    Prefs::dgmLogicalDpiWarn = true;
    const int before = m_view->LogicalDpi();
    CUtMessageScript script;
    m_view->RebuildDiagram();
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(m_view->LogicalDpi(), before);
}

// While a page prints the tree layers draw as paper (whole, with the print
// style of dotted lines); afterwards the screen's passes find them as a
// screen again.
TEST_F(PrintDpiTest, TreeLayersDrawAsPaperOnlyWhilePrinting)
{
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CRtTreeGroup *group = m_view->MainTree();
    ASSERT_NE(group, nullptr);
    bool askedToStop = false;
    auto check = group->passCheck;
    group->passCheck = [&] {
        askedToStop = true;   // asked between units only when not printing
        return 0;
    };
    QImage image(600, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        m_view->PrintGridPage(painter, image.rect(), 0, 100, 100);
    }
    EXPECT_FALSE(askedToStop) << "a printed page is never asked whether to stop";
    EXPECT_FALSE(group->printing);
    group->passCheck = check;
}
