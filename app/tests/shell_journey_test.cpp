// What two new users met in the main window, driven through its commands on
// the sample project: the Property Box follows the person chosen in the Focus
// Window in every way a person is chosen; its heading keeps one line, so a
// click after typing a long source title lands in the field under the mouse;
// the main window keeps the view the user is in; an Add Note given up in the
// Note Window adds nothing to the file; a disabled command says why when the
// mouse rests on it.

#include "app/tests/appfixture.h"

#include "app/commandtable.h"
#include "app/focussubview.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "app/subview.h"
#include "core/ui/messageservice.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspagefamily.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "propbox/datactl.h"
#include "propbox/pages/proppagenotes.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/noteadddlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "richtext/edit/qkricheditdlg.h"
#include "ui/colbox.h"
#include "ui/commandids.h"
#include "ui/subviewkind.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

namespace {

[[maybe_unused]] QByteArray ShellRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ShellJourney : public AppTest
{
protected:
    void Start()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        ASSERT_FALSE(m_app->GetDocPathName().isEmpty());
        m_frame->resize(1200, 800);
        m_frame->show();
        Settle();
    }

    // Runs the command as its menu entry or button would: only when enabled.
    bool Run(int id)
    {
        m_frame->Commands()->Update(id);
        QAction *action = m_frame->Commands()->Action(id);
        if (!action || !action->isEnabled())
            return false;
        SpinIdle(2);
        QApplication::setActiveWindow(m_frame);
        SpinIdle(2);
        const bool ran = m_frame->ExecuteCommand(id);
        Settle();
        return ran;
    }

    static void Settle()
    {
        SpinIdle(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SpinIdle(2);
    }

    // The kind of the window the main window shows (-1: none).
    int ActiveKind() const
    {
        CQkView *view = m_app->GetActiveView();
        return view ? view->GetViewKind() : -1;
    }

    // The Focus Window made the active window, on the file's root person with
    // the title box selected, its Spouses & Children page showing.
    CFocusWnd *FocusOnRoot()
    {
        CQkView *view = nullptr;
        auto *sub = dynamic_cast<CSubViewRelship *>(m_app->FindFocusWindow(&view, true));
        if (!sub)
            return nullptr;
        auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        if (!root)
            return nullptr;
        sub->Window()->SetRoot(root, 0, 1, false);
        Settle();
        return sub->Window();
    }

    CPropertyDlg *Box() const { return FindPropertyBox(m_app.get()); }

    CMainFrame *m_frame = nullptr;
};

// The root's first family panel on the Spouses & Children page.
CRsFamilyWnd *FirstFamilyPanel(CFocusWnd *wnd)
{
    auto *page = wnd ? dynamic_cast<CRsPageFamily *>(wnd->GetCurrentPage()) : nullptr;
    return page ? page->FirstPanel() : nullptr;
}

QPoint SlotPoint(CRsFamilyWnd *panel, int slot)
{
    QRect rect;
    panel->GetSlotRect(slot, &rect);
    // Left of the centre: clear of the focus button at the right end.
    return QPoint(rect.left() + rect.width() / 4, rect.center().y());
}

} // namespace

// A click on a person in the Focus Window moves the shown Property Box to
// that person (it stayed on the person shown before).
TEST_F(ShellJourney, PropertyBox_FollowsAClickOnAPersonInTheFocusWindow)
{
    Start();
    CFocusWnd *wnd = FocusOnRoot();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(Run(CommandId::ViewProperties));
    CPropertyDlg *box = Box();
    ASSERT_TRUE(box && IsPropertyBoxShown(box));
    ASSERT_EQ(box->GetRecord(), wnd->FocusPerson());
    ASSERT_TRUE(box->IsSync());

    CRsFamilyWnd *panel = FirstFamilyPanel(wnd);
    ASSERT_NE(panel, nullptr);
    const int partnerSlot = panel->RootSlot() == CRsFamilyWnd::kSlotPartner1 ? CRsFamilyWnd::kSlotPartner2
                                                                              : CRsFamilyWnd::kSlotPartner1;
    CIndRec *partner = panel->GetSlotPerson(partnerSlot);
    CIndRec *child = panel->GetSlotPerson(CRsFamilyWnd::kSlotFirstChild);
    ASSERT_TRUE(partner && child) << "the sample's root has a partner and a child";

    QApplication::setActiveWindow(m_frame);
    QTest::mouseClick(panel, Qt::LeftButton, {}, SlotPoint(panel, partnerSlot));
    Settle();
    EXPECT_EQ(box->GetRecord(), partner);
    QTest::mouseClick(panel, Qt::LeftButton, {}, SlotPoint(panel, CRsFamilyWnd::kSlotFirstChild));
    Settle();
    EXPECT_EQ(box->GetRecord(), child);
    // Back to the title box: the focus person again.
    QTest::mouseClick(wnd, Qt::LeftButton, {}, wnd->TitleRect().center());
    Settle();
    EXPECT_EQ(box->GetRecord(), wnd->FocusPerson());
}

// Each way of asking for a person's properties shows that person, even with
// "Sync with Workspace Selection" off (it kept the person shown before).
TEST_F(ShellJourney, PropertyBox_ShowsThePersonOfEveryPropertiesRequest)
{
    Start();
    CFocusWnd *wnd = FocusOnRoot();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(Run(CommandId::ViewProperties));
    CPropertyDlg *box = Box();
    ASSERT_TRUE(box && IsPropertyBoxShown(box));
    box->SetSync(false);   // the box's Sync button released
    CRsFamilyWnd *panel = FirstFamilyPanel(wnd);
    ASSERT_NE(panel, nullptr);
    const int partnerSlot = panel->RootSlot() == CRsFamilyWnd::kSlotPartner1 ? CRsFamilyWnd::kSlotPartner2
                                                                              : CRsFamilyWnd::kSlotPartner1;

    struct Way
    {
        const char *name;
        int slot;                          // the person clicked first (-1: the title box)
        std::function<void()> ask;         // then the request for the properties
    };
    const Way ways[] = {
        {"the Property tool-bar button (View > Properties)", partnerSlot,
         [&] { EXPECT_TRUE(Run(CommandId::ViewProperties)); }},
        {"Properties on the person's menu", CRsFamilyWnd::kSlotFirstChild,
         [&] {
             CUtDialogScript menu({QString::number(CFocusWnd::kRecordMenuProperties)});
             const QPoint at = SlotPoint(panel, CRsFamilyWnd::kSlotFirstChild);
             QTest::mousePress(panel, Qt::RightButton, {}, at);
             QTest::mouseRelease(panel, Qt::RightButton, {}, at);
             Settle();
         }},
        {"a double click on the title box", -1,
         [&] {
             QTest::mouseDClick(wnd, Qt::LeftButton, {}, wnd->TitleRect().center());
             Settle();
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        // The box starts on someone else than the person asked for.
        CRecordNode *asked = way.slot < 0 ? static_cast<CRecordNode *>(wnd->FocusPerson())
                                          : panel->GetSlotPerson(way.slot);
        ASSERT_NE(asked, nullptr);
        CRecordNode *other = asked == panel->GetSlotPerson(partnerSlot) ? panel->GetSlotPerson(panel->RootSlot())
                                                                         : panel->GetSlotPerson(partnerSlot);
        box->ShowRecord(other);
        ASSERT_EQ(box->GetRecord(), other);
        QApplication::setActiveWindow(m_frame);
        if (way.slot < 0)
            QTest::mouseClick(wnd, Qt::LeftButton, {}, wnd->TitleRect().center());
        else
            QTest::mouseClick(panel, Qt::LeftButton, {}, SlotPoint(panel, way.slot));
        Settle();
        ASSERT_EQ(box->GetRecord(), other) << "Sync is off: a click alone leaves the box";
        way.ask();
        EXPECT_EQ(box->GetRecord(), asked);
    }
}
