// The Focus Window's family pages in the running program on the sample
// project: the registered pages show the root person's families, and
// clicking a child's focus button moves the focus to the child.

#include "app/tests/appfixture.h"
#include "app/focussubview.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspageancs.h"
#include "focus/ui/rspagefamily.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"

#include <QTest>

namespace {

// A picture of the main window for a person to look at; only with
// LINDOREL_FOCUS_SHOTS set to a folder.
void FocusPagesShot(CQkApp *app, const QString &name)
{
    const QString dir = qEnvironmentVariable("LINDOREL_FOCUS_SHOTS");
    if (dir.isEmpty())
        return;
    CMainFrame *frame = app->GetMainFrame();
    frame->resize(1300, 850);
    frame->show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    frame->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

TEST_F(AppTest, FocusPages_ShowTheRootsFamiliesAndFollowAClickOnAChild)
{
    ASSERT_TRUE(StartApp());
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    CQkView *view = nullptr;
    auto *sub = dynamic_cast<CSubViewRelship *>(m_app->FindFocusWindow(&view, true));
    ASSERT_NE(sub, nullptr);
    CFocusWnd *wnd = sub->Window();
    if (QWidget *frame = sub->window())
        frame->resize(1200, 800);
    wnd->SetRoot(root, 0, 0, false);
    auto *page = dynamic_cast<CRsPageFamily *>(wnd->GetCurrentPage());
    ASSERT_NE(page, nullptr) << "the program registers the family pages";
    EXPECT_TRUE(page->IsSpouseMode());
    const QList<CFamRec *> families = root->GetSpouseFamilies();
    ASSERT_FALSE(families.isEmpty()) << "the sample's root has a spouse family";
    ASSERT_EQ(page->PanelCount(), int(families.size()));
    CRsFamilyWnd *panel = page->FirstPanel();
    EXPECT_EQ(panel->Family(), families.first());
    CIndRec *h = nullptr;
    CIndRec *w = nullptr;
    families.first()->GetPartners(&h, &w);
    EXPECT_EQ(panel->GetSlotPerson(4), h);
    EXPECT_EQ(panel->GetSlotPerson(5), w);
    EXPECT_EQ(panel->RootSlot(), root == h ? 4 : 5);
    const QList<CIndRec *> children = families.first()->GetChildren();
    ASSERT_EQ(panel->ChildRowCount(), int(children.size()));
    ASSERT_FALSE(children.isEmpty());
    FocusPagesShot(m_app.get(), QStringLiteral("focus-spouses"));

    // The last child's focus button makes the child the focus person.
    CIndRec *child = children.last();
    const int slot = CRsFamilyWnd::kSlotFirstChild + int(children.size()) - 1;
    page->ScrollIntoView(QRect(panel->mapToGlobal(panel->FocusButtonRect(slot).topLeft()),
                               panel->FocusButtonRect(slot).size()));
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->FocusButtonRect(slot).center());
    EXPECT_EQ(wnd->FocusPerson(), child);
    QString long_title;
    sub->GetLongTitle(long_title);
    QString text;
    child->GetDisplayText(text);
    EXPECT_EQ(long_title, text + QStringLiteral(" - Focus Window"));

    // Parents & Siblings of the child: the family it came from, the child framed.
    wnd->SetRoot(child, 1, 0, false);
    page = dynamic_cast<CRsPageFamily *>(wnd->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsSpouseMode());
    ASSERT_NE(page->FirstPanel(), nullptr);
    EXPECT_EQ(page->FirstPanel()->Family(), families.first());
    EXPECT_EQ(page->FirstPanel()->GetSlotPerson(page->FirstPanel()->RootSlot()), child);
    FocusPagesShot(m_app.get(), QStringLiteral("focus-parents"));

    // The ancestors page of the child: the couple are its parents.
    wnd->SetRoot(child, 2, 0, false);
    auto *ancestors = dynamic_cast<CRsPageAncs *>(wnd->GetCurrentPage());
    ASSERT_NE(ancestors, nullptr);
    ASSERT_GE(ancestors->GenerationsShown(), 2);
    EXPECT_EQ(ancestors->Root()->record, child);
    EXPECT_EQ(ancestors->Root()->father->record, h);
    EXPECT_EQ(ancestors->Root()->mother->record, w);
    FocusPagesShot(m_app.get(), QStringLiteral("focus-ancestors"));
}
