// What two new users met in the main window, driven through its commands on
// the sample project: the Property Box follows the person chosen in the Focus
// Window in every way a person is chosen; its heading keeps one line, so a
// click after typing a long source title lands in the field under the mouse;
// the main window keeps the view the user is in; an Add Note given up in the
// Note Window adds nothing to the file; a disabled command says why when the
// mouse rests on it.

#include "app/tests/appfixture.h"

#include "app/commandtable.h"
#include "focus/ui/focussubview.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "workspace/subview.h"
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
#include "propbox/pages/proppageindmain.h"
#include "propbox/pages/proppagenotes.h"
#include "propbox/panels/childgrid.h"
#include "propbox/panels/spousetab.h"
#include "ui/dlgtoolbar.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/noteadddlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "richtext/edit/qkricheditdlg.h"
#include "ui/colbox.h"
#include "ui/commands/commandids.h"
#include "ui/commands/subviewkind.h"
#include "app/appservices.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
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

QByteArray ShellRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of a written file, without line ends.
QList<QByteArray> ShellLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

bool ShellHasLine(const QByteArray &bytes, const QByteArray &line)
{
    return ShellLines(bytes).contains(line);
}

// The records of a written file without the header and the change stamps
// (a record touched and put back gets a new one).
QList<QByteArray> ShellRecords(const QByteArray &bytes)
{
    QList<QByteArray> kept;
    bool skip = true;
    int skipBelow = -1;
    for (const QByteArray &line : ShellLines(bytes)) {
        const int level = line.isEmpty() ? -1 : line.at(0) - '0';
        if (level == 0)
            skip = line.startsWith("0 HEAD");
        if (skipBelow >= 0 && level > skipBelow)
            continue;
        skipBelow = -1;
        if (line.startsWith("1 CHAN")) {
            skipBelow = 1;
            continue;
        }
        if (!skip)
            kept << line;
    }
    return kept;
}

class ShellJourney : public AppTest
{
protected:
    // Started with the root in focus, where Move Up is disabled: its action,
    // its reason, the message bar and its tool-bar button.
    struct DisabledMoveUp
    {
        QAction *action = nullptr;
        QString reason;
        QStatusBar *bar = nullptr;
        QToolButton *button = nullptr;
    };
    void StartWithMoveUpDisabled(DisabledMoveUp *out)
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NE(FocusOnRoot(), nullptr);   // the title box holds the selection: nothing to move up
        m_frame->UpdateCommands();
        out->action = m_frame->Commands()->Action(CommandId::MoveUp);
        ASSERT_TRUE(out->action && !out->action->isEnabled());
        out->reason = m_frame->Commands()->DisabledReason(CommandId::MoveUp);
        ASSERT_FALSE(out->reason.isEmpty());
        out->bar = m_frame->GetMessageBar();
        ASSERT_NE(out->bar, nullptr);
        out->button = m_frame->GetToolBarButton(CommandId::MoveUp);
        ASSERT_TRUE(out->button && !out->button->isEnabled());
    }

    // The Edit menu, popped up near the window's top left corner.
    QMenu *PopUpEditMenu()
    {
        QMenu *edit = m_frame->FindMenu(QStringLiteral("&Edit"));
        if (!edit)
            return nullptr;
        edit->popup(m_frame->mapToGlobal(QPoint(40, 40)));
        SpinIdle(4);
        return edit;
    }

    // The mouse comes onto a widget, near its top left corner.
    static void SendEnter(QWidget *widget)
    {
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(widget->mapToGlobal(QPoint(3, 3))));
        QApplication::sendEvent(widget, &enter);
    }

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

    bool Run(int id) { return RunEnabledCommand(m_frame, id); }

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
        auto *sub = dynamic_cast<CSubViewRelship *>(SubViewOf(view = m_app->FindOrOpenSubView(SubViewKind::Focus, true)));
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

    // The Records Window on the root person, and the Property Box on him.
    CIndRec *RootInRecordsWindowAndBox()
    {
        auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        if (!root || !Run(CommandId::ViewRecordsWindow))
            return nullptr;
        m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = root});
        Settle();
        if (!Run(CommandId::ViewProperties) || !Box() || Box()->GetRecord() != root)
            return nullptr;
        return root;
    }

    // The Notes tab's Add Note drop-down, "Note about ...": the new local note
    // opens in the Note Window (the preference's default).
    CQkRichEditDlg *AddLocalNoteOnNotesTab(CQkPropPageNotes **pageOut)
    {
        CPropertyDlg *box = Box();
        box->SelectTab(box->FindTabByPageKind(kPropPageNotes));
        auto *page = dynamic_cast<CQkPropPageNotes *>(box->GetCurrentPage());
        *pageOut = page;
        if (!page)
            return nullptr;
        TestModal().OnMenuId([](QMenu *menu) -> int {
            for (QAction *a : menu->actions())
                if (a->data().toInt() == CQkPropPageNotes::MenuLocalNote && a->isEnabled())
                    return CQkPropPageNotes::MenuLocalNote;
            return 0;
        });
        if (auto *add = page->List()->ToolBar()->findChild<QAction *>(QString::number(CommandId::NoteAdd)))
            add->trigger();
        TestModal().OnMenuId(nullptr);
        Settle();
        CQkRichEditDlg *window = GetRichEditDlg();
        if (window) {
            // The user clicks into it: the main window is no longer the active one.
            QApplication::setActiveWindow(window);
            window->RichEdit()->setFocus();
        }
        return window;
    }

    // File > Save; the written file.
    QByteArray Saved()
    {
        EXPECT_TRUE(Run(CommandId::FileSave));
        return ShellRead(m_app->GetDocPathName());
    }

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


// Typing a long source title in the docked box, then clicking the Author
// field where it was seen: the heading grew to three lines as the title was
// committed and pushed every field down, so the click and the typing went into
// another field. The heading keeps one line (the whole title is its tip).
TEST_F(ShellJourney, PropertyBox_HeadingKeepsOneLine_TextTypedAfterALongTitleLandsInTheClickedField)
{
    Start();
    // A plain new source in the docked box (Add's generic source opens the
    // Citation Window on its prepared citation instead).
    ASSERT_NE(m_app->AddRecord(3), nullptr);
    Settle();
    CPropertyDlg *box = Box();
    ASSERT_TRUE(box && box->IsDocked() && box->GetRecord());
    auto *title = box->findChild<CDataCtl *>(QStringLiteral("SOUR.TITL"));
    auto *author = box->findChild<CDataCtl *>(QStringLiteral("SOUR.AUTH"));
    auto *caption = box->findChild<QLabel *>(QStringLiteral("caption"));
    ASSERT_TRUE(title && title->GetEditWnd() && author && author->GetEditWnd() && caption);
    const int captionHeight = caption->height();
    QWidget *authorEdit = author->GetEditWnd();
    const QPoint authorSeenAt = authorEdit->mapTo(box, authorEdit->rect().center());

    const QString longTitle = QStringLiteral("Register of Baptisms, Marriages and Burials of the Parish of Saint Mary "
                                             "the Virgin, Little Snoring, Norfolk");
    QApplication::setActiveWindow(m_frame);
    title->GetEditWnd()->setFocus();
    QTest::keyClicks(title->GetEditWnd(), longTitle);
    QTest::keyClick(title->GetEditWnd(), Qt::Key_Tab);
    Settle();
    EXPECT_TRUE(box->windowTitle().contains(longTitle));
    EXPECT_EQ(caption->height(), captionHeight);

    QWidget *under = box->childAt(authorSeenAt);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(box, authorSeenAt));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hill"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    const QByteArray saved = Saved();
    EXPECT_TRUE(ShellHasLine(saved, "1 TITL " + longTitle.toUtf8()));
    EXPECT_TRUE(ShellHasLine(saved, "1 AUTH Hill"));
}

// Working in the Records Window: OK in the Note Window switched the main
// window to the Focus Window; a name typed into the children grid and Return
// took the keyboard out of the Property Box into the window behind it. The
// Records Window stays, the keyboard stays in the grid, both edits are saved.
TEST_F(ShellJourney, MainWindowKeepsItsWindow_NoteWindowOkAndReturnInTheChildrenGrid)
{
    Start();
    CIndRec *root = RootInRecordsWindowAndBox();
    ASSERT_NE(root, nullptr);
    const int records = ActiveKind();
    ASSERT_EQ(records, int(SubViewKind::Records));

    CQkPropPageNotes *notes = nullptr;
    CQkRichEditDlg *window = AddLocalNoteOnNotesTab(&notes);
    ASSERT_NE(window, nullptr);
    QTest::keyClicks(window->RichEdit(), QStringLiteral("Moved to Leeds in 1851."));
    window->OnOk();
    Settle();
    EXPECT_EQ(ActiveKind(), records) << "after OK in the Note Window";

    CPropertyDlg *box = Box();
    box->SelectTab(box->FindTabByPageKind(kPropPageIndMain));
    auto *main = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
    ASSERT_TRUE(main && main->SpouseTab());
    main->SpouseTab()->SelectTab(0);
    CQkChildGrid *grid = main->SpouseTab()->Children();
    ASSERT_TRUE(grid && grid->ChildCount() > 0);
    CIndRec *child = grid->ChildAt(0);
    QApplication::setActiveWindow(m_frame);
    ASSERT_TRUE(grid->OpenCell(0, CQkChildGrid::ColName));
    ASSERT_TRUE(grid->CellEditor() && grid->CellEditor()->GetEditWnd());
    QWidget *edit = grid->CellEditor()->GetEditWnd();
    edit->setFocus();
    grid->CellEditor()->SetEditText(QString());
    QTest::keyClicks(edit, QStringLiteral("Walter Renamed /Smith/"));
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    EXPECT_EQ(ActiveKind(), records) << "after Return in the children grid";
    QWidget *focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && grid->isAncestorOf(focused)) << "the keyboard left the children grid for "
                                                         << (focused ? focused->metaObject()->className() : "none");
    EXPECT_TRUE(child->CopyName(200).contains(QStringLiteral("Walter Renamed")));

    const QByteArray saved = Saved();
    EXPECT_TRUE(ShellHasLine(saved, "1 NOTE Moved to Leeds in 1851."));
    EXPECT_TRUE(ShellHasLine(saved, "1 NAME Walter Renamed /Smith/"));
}

// Add Note from the Notes tab, then Cancel in the Note Window: a "<No text>"
// row stayed and the file got an empty note. Nothing is added.
TEST_F(ShellJourney, AddNoteGivenUpInTheNoteWindow_AddsNothingToTheFile)
{
    Start();
    CIndRec *root = RootInRecordsWindowAndBox();
    ASSERT_NE(root, nullptr);
    const QByteArray before = Saved();
    const int notes = root->CountChildren(TypeId::NOTEInline);

    struct Way
    {
        const char *name;
        const char *typed;                          // typed and not applied (empty: nothing)
        std::function<void(CQkRichEditDlg *)> leave;
    };
    const Way ways[] = {
        {"Cancel", "", [](CQkRichEditDlg *w) { w->OnCloseButton(); }},
        {"typed, then Cancel", "Not sure yet", [](CQkRichEditDlg *w) { w->OnCloseButton(); }},
        {"OK with nothing typed", "", [](CQkRichEditDlg *w) { w->OnOk(); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        CQkPropPageNotes *page = nullptr;
        CQkRichEditDlg *window = AddLocalNoteOnNotesTab(&page);
        ASSERT_TRUE(window && page);
        const int rows = page->RowCount();
        ASSERT_EQ(root->CountChildren(TypeId::NOTEInline), notes + 1);
        QTest::keyClicks(window->RichEdit(), QString::fromLatin1(way.typed));
        way.leave(window);
        Settle();
        EXPECT_EQ(root->CountChildren(TypeId::NOTEInline), notes);
        EXPECT_EQ(page->RowCount(), rows - 1);
        for (int r = 0; r < page->RowCount(); ++r)
            EXPECT_NE(page->RowText(r, CQkPropPageNotes::kColText), QStringLiteral("<No text>"));
    }
    // The file as it was (the record's change stamp aside).
    EXPECT_EQ(ShellRecords(Saved()), ShellRecords(before));
}

// A disabled command says why where the user looks: as the tip of its tool
// button and menu item while the mouse rests there, and in the status bar.
TEST_F(ShellJourney, DisabledCommands_ShowTheirReasonOnHoverAndInTheStatusBar)
{
    DisabledMoveUp d;
    ASSERT_NO_FATAL_FAILURE(StartWithMoveUpDisabled(&d));
    auto &[moveUp, reason, bar, button] = d;

    // The tool-bar button.
    SendEnter(button);
    EXPECT_EQ(bar->currentMessage(), reason);
    QHelpEvent buttonTip(QEvent::ToolTip, QPoint(3, 3), button->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(button, &buttonTip);
    EXPECT_EQ(QToolTip::text(), reason);
    QToolTip::hideText();
    bar->clearMessage();

    // The Edit menu's item.
    QMenu *edit = PopUpEditMenu();
    ASSERT_NE(edit, nullptr);
    const QRect item = edit->actionGeometry(moveUp);
    ASSERT_FALSE(item.isEmpty());
    QMouseEvent move(QEvent::MouseMove, QPointF(item.center()), QPointF(edit->mapToGlobal(item.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    EXPECT_EQ(bar->currentMessage(), reason);
    QHelpEvent menuTip(QEvent::ToolTip, item.center(), edit->mapToGlobal(item.center()));
    QApplication::sendEvent(edit, &menuTip);
    EXPECT_EQ(QToolTip::text(), reason);
    QToolTip::hideText();
    edit->hide();
    SpinIdle(2);

    // No disabled command is left without a reason to show.
    for (int id : m_frame->Commands()->Ids()) {
        QAction *action = m_frame->Commands()->Action(id);
        if (action && action->isVisible() && !action->isEnabled() && !action->text().isEmpty())
            EXPECT_FALSE(m_frame->Commands()->DisabledReason(id).isEmpty()) << qPrintable(action->text());
    }
}

// The reason of a disabled command stays in the status bar only while the
// mouse is on the command: moving on (to a separator, to an enabled item, out
// of the menu, off the button) gives the status bar back to its idle text.
TEST_F(ShellJourney, DisabledCommands_ReasonLeavesTheStatusBarWithTheMouse)
{
    DisabledMoveUp d;
    ASSERT_NO_FATAL_FAILURE(StartWithMoveUpDisabled(&d));
    auto &[moveUp, reason, bar, button] = d;

    // The tool-bar button: the mouse comes in and goes out again.
    SendEnter(button);
    ASSERT_EQ(bar->currentMessage(), reason);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_TRUE(bar->currentMessage().isEmpty()) << qPrintable(bar->currentMessage());

    // The Edit menu's item, then each place the mouse may go next.
    QMenu *edit = PopUpEditMenu();
    ASSERT_NE(edit, nullptr);
    QAction *separator = nullptr, *enabled = nullptr;
    for (QAction *action : edit->actions()) {
        if (action->isSeparator() && !separator)
            separator = action;
        else if (!action->isSeparator() && action->isEnabled() && !action->menu() && !enabled)
            enabled = action;
    }
    ASSERT_NE(separator, nullptr);
    ASSERT_NE(enabled, nullptr);
    auto moveTo = [edit](const QPoint &at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(edit->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &move);
    };
    const struct
    {
        const char *where;
        QString after;   // the item's own tip, or the idle (empty) message
        std::function<void()> go;
    } nexts[] = {
        {"a separator", QString(), [&] { moveTo(edit->actionGeometry(separator).center()); }},
        {"an enabled item", enabled->statusTip(), [&] { moveTo(edit->actionGeometry(enabled).center()); }},
        {"out of the menu", QString(),
         [&] {
             QEvent out(QEvent::Leave);
             QApplication::sendEvent(edit, &out);
         }},
    };
    for (const auto &next : nexts) {
        moveTo(edit->actionGeometry(moveUp).center());
        ASSERT_EQ(bar->currentMessage(), reason) << next.where;
        next.go();
        EXPECT_EQ(bar->currentMessage(), next.after) << next.where << ": " << qPrintable(bar->currentMessage());
    }
    edit->hide();
    SpinIdle(2);
}

// The reason "Open a project or a file first" shown while no data was open
// does not stay in the status bar once the data is open again (the mouse
// rested on a greyed button while the project opened).
TEST_F(ShellJourney, NoDataReason_LeavesTheStatusBarWhenDataOpens)
{
    Start();
    m_frame->EnableMainMenus(false);
    QToolButton *button = m_frame->GetToolBarButton(CommandId::ViewProperties);
    ASSERT_TRUE(button && !button->isEnabled());
    QStatusBar *bar = m_frame->GetMessageBar();
    ASSERT_NE(bar, nullptr);
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(button->mapToGlobal(QPoint(3, 3))));
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(bar->currentMessage().startsWith(QStringLiteral("Open a project or a file first")))
        << qPrintable(bar->currentMessage());
    m_frame->EnableMainMenus(true);
    EXPECT_TRUE(bar->currentMessage().isEmpty()) << qPrintable(bar->currentMessage());
}
