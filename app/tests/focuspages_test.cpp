// The Focus Window's family pages in the running program on the sample
// project: the registered pages show the root person's families, and
// clicking a child's focus button moves the focus to the child.

#include "app/tests/appfixture.h"
#include "focus/ui/focussubview.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspageancs.h"
#include "focus/ui/rspagedescs.h"
#include "focus/ui/rspagefamily.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "model/tree/datatree.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "workspace/workspacehost.h"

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

// The program's Focus Window, its frame sized for the pages; null when the
// program gives none.
CSubViewRelship *FocusPagesWindow(CQkApp *app)
{
    CQkView *view = nullptr;
    auto *sub = dynamic_cast<CSubViewRelship *>(SubViewOf(view = app->FindOrOpenSubView(SubViewKind::Focus, true)));
    if (sub)
        if (QWidget *frame = sub->window())
            frame->resize(1200, 800);
    return sub;
}

} // namespace

TEST_F(AppTest, FocusPages_ShowTheRootsFamiliesAndFollowAClickOnAChild)
{
    ASSERT_TRUE(StartApp());
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    CSubViewRelship *sub = FocusPagesWindow(m_app.get());
    ASSERT_NE(sub, nullptr);
    CFocusWnd *wnd = sub->Window();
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

// The Descendants tab in the program: the root's children under his row; the
// record menu of a child's row makes the child the file root (every caption
// follows) and marks him adopted; a new child made from the family panel's
// add row is one undo step.
TEST_F(AppTest, FocusPages_DescendantsTabAndTheRecordMenu)
{
    ASSERT_TRUE(StartApp());
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    ASSERT_NE(root, nullptr);
    CSubViewRelship *sub = FocusPagesWindow(m_app.get());
    ASSERT_NE(sub, nullptr);
    CFocusWnd *wnd = sub->Window();
    wnd->SetRoot(root, 3, 0, false);
    auto *page = dynamic_cast<CRsPageDescs *>(wnd->GetCurrentPage());
    ASSERT_NE(page, nullptr) << "the program registers the descendants page";
    CTreeBoxItem *top = page->Tree()->HeadItem();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(CRsDescTree::Parts(top)->record, root);
    const QList<CIndRec *> children = root->GetChildren();
    ASSERT_FALSE(children.isEmpty());
    int rows = 0;
    for (CTreeBoxItem *r = top->firstChild; r; r = r->nextSibling, ++rows)
        EXPECT_EQ(CRsDescTree::Parts(r)->record, children.value(rows));
    EXPECT_EQ(rows, int(children.size()));
    // The caption names the root the file stores (none: no caption).
    EXPECT_EQ(wnd->TitleCaption(), GetStoredRootIndividual() == root ? QStringLiteral("Root Person") : QString());
    FocusPagesShot(m_app.get(), QStringLiteral("focus-descendants"));

    // The first child's row, selected, then the menu's Make File Root.
    CIndRec *child = children.first();
    top->firstChild->key = 0;
    page->Tree()->SelectItem(top->firstChild, true, true);
    ASSERT_EQ(WorkspaceHost()->CurrentIndividual(), child);
    CFamRec *family = root->FindSpouseFamilyWithChild(child);
    {
        CUtDialogScript script({QStringLiteral("701")});
        wnd->ShowRecordMenu(QPoint(), child, family, false);
    }
    EXPECT_EQ(CDataNode::GetRootIndividual(), child);
    EXPECT_TRUE(wnd->TitleCaption().endsWith(child->GetName(23))) << wnd->TitleCaption().toStdString();
    // Relationship to Parents > a=adopted.
    {
        CUtDialogScript script({QStringLiteral("705")});
        wnd->ShowRecordMenu(QPoint(), child, family, false, true);
    }
    QString letters;
    EXPECT_TRUE(child->GetChildRelationship(family, &letters));
    EXPECT_EQ(letters, QStringLiteral("a"));

    // "Add Child" on the first panel: one new child, one undo step.
    wnd->SetRoot(root, 0, 0, false);
    auto *spouses = dynamic_cast<CRsPageFamily *>(wnd->GetCurrentPage());
    ASSERT_NE(spouses, nullptr);
    CRsFamilyWnd *panel = spouses->FirstPanel();
    ASSERT_NE(panel, nullptr);
    const int before = int(panel->Family()->GetChildren().size());
    const int steps = CUndoLog::GetStepCount();
    {
        CUtDialogScript script({QStringLiteral("103")});
        CUtMessageScript answers;
        answers.SetResponder([](const QString &, const QString &, int) { return kIdYes; });
        ASSERT_NE(panel->AddRelativeForSlot(CRsFamilyWnd::kSlotAddRow), nullptr);
    }
    EXPECT_EQ(int(panel->Family()->GetChildren().size()), before + 1);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
}
