// What keyboard users met in the main window on the sample project, with real
// key presses: the Places list and the Property Box name their places; a new
// spouse's name takes the keys typed after Create New, and Tab from it goes
// on to a field that takes the next keys; the Fact Types dialog opened
// with Ctrl+I moves its list with the arrow keys; Enter in a record picker
// chooses the row; Escape closes the Witnesses window; Down in a Descendants
// diagram goes from a mother to a child.

#include "app/tests/appfixture.h"
#include "app/tests/propboxjourney.h"

#include "app/commandtable.h"
#include "app/childframe.h"
#include "diagram/ui/diagramsubview.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "recordlists/ui/recordssubview.h"
#include "diagram/engine/rttree.h"
#include "diagram/ui/reltreeview.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/plarec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/ui/addfactdlg.h"
#include "propbox/datactl.h"
#include "propbox/datactldate.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/spousetab.h"
#include "propbox/panels/witnessesdlg.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/recseldlg.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/taggrid.h"
#include "ui/columnheader.h"
#include "ui/commandids.h"
#include "ui/subviewkind.h"
#include "ui/treebox.h"

#include <QComboBox>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class KeyboardJourney : public PropBoxJourneyTest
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

    bool Run(int id) { return RunEnabledCommand(m_frame, id); }


    // The Records Window on the record, and the Property Box on it.
    bool RecordInRecordsWindowAndBox(CRecordNode *record) { return GoToRecordInBox(m_frame, record); }

    CIndRec *Root() const { return dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual()); }

    // The Main tab of the person in the box.
    CQkPropPageIndMain *MainTab()
    {
        CPropertyDlg *box = Box();
        box->SelectTab(box->FindTabByPageKind(kPropPageIndMain));
        Settle();
        return qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
    }

    // The data-entry control that holds the keyboard focus (null: none).
    static CDataCtl *FocusedControl()
    {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (auto *ctl = qobject_cast<CDataCtl *>(w))
                return ctl;
        return nullptr;
    }

    // Runs `inside` once the modal dialog of `open` shows, then closes it.
    static void WhileModal(const std::function<void()> &open, const std::function<void(QWidget *)> &inside)
    {
        bool seen = false;
        std::function<void()> poll;
        poll = [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                QTimer::singleShot(10, poll);
                return;
            }
            seen = true;
            inside(modal);
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        };
        QTimer::singleShot(0, poll);
        open();
        EXPECT_TRUE(seen) << "no dialog opened";
    }

    CMainFrame *m_frame = nullptr;
};

} // namespace

// The Places list names every place and counts the facts that name it; the
// Property Box's caption names the place shown.
TEST_F(KeyboardJourney, Places_ListNamesAndLinksAndBoxCaption)
{
    Start();
    ASSERT_TRUE(Run(CommandId::ViewRecordsWindow));
    auto *sub = dynamic_cast<CRecordsSubView *>(m_app->GetActiveView()->GetSubView());
    ASSERT_NE(sub, nullptr);
    CRecListsWnd *lists = sub->Window()->RecordPane();
    const int placeKind = int(RecordKind::Place);
    ASSERT_TRUE(lists->SelectKindTab(placeKind));
    Settle();
    CTagGrid *grid = lists->Grid(placeKind);
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->Box()->ShownRowCount(), 2);
    int links = -1;
    const CColHdgArray &headings = grid->Header()->Headings();
    for (int c = 1; c < int(headings.size()); ++c)
        if (headings[size_t(c)]->text == QLatin1String("Links"))
            links = c;
    ASSERT_GT(links, 0);

    // Each fact that names the place counts (the sample names Halifax in 22
    // facts, Bayeux in one).
    const struct
    {
        const char *name;
        int links;
    } places[] = {{"Halifax, Yorkshire, England", 22}, {"Bayeux, Calvados, France", 1}};
    for (const auto &p : places) {
        SCOPED_TRACE(p.name);
        CPlaRec *place = FindPlaceRecordByText(QString::fromLatin1(p.name));
        ASSERT_NE(place, nullptr);
        CTreeBoxItem *row = nullptr;
        for (int r = 0; r < grid->Box()->ShownRowCount() && !row; ++r)
            if (grid->RowObject(grid->Box()->GetItemAtRow(r)) == place)
                row = grid->Box()->GetItemAtRow(r);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(grid->LabelText(row), QString::fromLatin1(p.name));
        EXPECT_EQ(grid->CellText(row, links), QString::number(p.links));

        ASSERT_TRUE(RecordInRecordsWindowAndBox(place));
        EXPECT_EQ(Box()->windowTitle(), QStringLiteral("Place: %1 [%2]").arg(QString::fromLatin1(p.name)).arg(place->GetRecordId()));
    }
}

// Create New Record on the Add Spouse/Partner menu: the keys typed next
// go into the new spouse's name, and after Tab into the next field (they
// went to the name row's link, which swallowed them).
TEST_F(KeyboardJourney, NewSpouse_TypedNameLandsInTheNewSpouse)
{
    Start();
    CIndRec *root = Root();
    ASSERT_TRUE(RecordInRecordsWindowAndBox(root));
    CQkPropPageIndMain *main = MainTab();
    ASSERT_TRUE(main && main->SpouseTab());
    CQkSpouseTab *spouses = main->SpouseTab();
    QApplication::setActiveWindow(m_frame);
    const int people = CDataNode::GetRecordCount(0);
    // The last tab adds a spouse in a new family.
    spouses->SelectTab(spouses->TabCount() - 1);
    ASSERT_EQ(spouses->GetSelectedFamily(), nullptr);
    CMainFrame::SetPopupMenuPicker([](QMenu *) -> int { return CQkSpouseTab::ItemCreateNew; });
    spouses->ShowAddSpouseMenu(spouses->mapToGlobal(QPoint(10, 10)));
    CMainFrame::SetPopupMenuPicker(nullptr);
    Settle();
    ASSERT_EQ(CDataNode::GetRecordCount(0), people + 1);
    CIndRec *spouse = spouses->GetSelectedSpouse();
    ASSERT_NE(spouse, nullptr);
    ASSERT_NE(spouse, root);

    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, QStringLiteral("Ann /Lee/"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QPointer<QWidget> afterTab = QApplication::focusWidget();
    EXPECT_TRUE(spouse->CopyName(200).contains(QStringLiteral("Ann")))
        << "the keys went to " << focused->metaObject()->className() << " " << focused->objectName().toStdString();

    // The keys typed after Tab reach the field Tab went to, whatever the
    // new name changed on the way.
    ASSERT_TRUE(afterTab);
    CDataCtl *next = FocusedControl();
    ASSERT_NE(next, nullptr) << "Tab went to " << afterTab->metaObject()->className() << " "
                             << afterTab->objectName().toStdString() << " in "
                             << (afterTab->parentWidget() ? afterTab->parentWidget()->metaObject()->className() : "");
    const QString nextPath = next->objectName();
    QTest::keyClicks(afterTab, QStringLiteral("1850"));
    Settle();
    ASSERT_TRUE(afterTab) << "the field " << nextPath.toStdString() << " was destroyed under the keys";
    CDataCtl *ctl = nullptr;
    for (QWidget *w = afterTab; w && !ctl; w = w->parentWidget())
        ctl = qobject_cast<CDataCtl *>(w);
    ASSERT_NE(ctl, nullptr);
    EXPECT_TRUE(ctl->GetText().contains(QStringLiteral("1850")))
        << nextPath.toStdString() << " shows " << ctl->GetText().toStdString();
}

// Add > Unrelated Individual and Add > Repository open the Property Box with
// the focus on the new record: the keys typed next go into its first field,
// also when the box was on another tab (the Facts tab kept the focus in its
// empty fact list). The new person's name field was framed as if it had the
// focus while the keys went to the Focus Window.
TEST_F(KeyboardJourney, AddRecord_TypedTextLandsInTheNewRecord)
{
    Start();
    // The box was last on a person's Facts tab.
    ASSERT_TRUE(RecordInRecordsWindowAndBox(Root()));
    Box()->SelectTab(Box()->FindTabByPageKind(kPropPageFacts));
    Settle();
    const struct
    {
        const char *name;
        int command;
        int kind;
        const char *typed;
    } cases[] = {{"Unrelated Individual", CommandId::AddUnrelatedIndividual, 0, "Ann /Lee/"},
                 {"Repository", CommandId::AddRepository, 4, "Keighley Library"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setActiveWindow(m_frame);
        const int before = CDataNode::GetRecordCount(c.kind);
        ASSERT_TRUE(Run(c.command));
        Settle();
        ASSERT_EQ(CDataNode::GetRecordCount(c.kind), before + 1);
        auto *added = dynamic_cast<CRecordNode *>(Box()->GetRecord());
        ASSERT_NE(added, nullptr);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        EXPECT_TRUE(Box()->isAncestorOf(focused))
            << "the keys go to " << focused->metaObject()->className() << " outside the Property Box";
        QTest::keyClicks(focused, QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Settle();
        QString shown;
        added->GetText(shown);
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.typed).section(QLatin1Char(' '), 0, 0), Qt::CaseInsensitive))
            << "the record reads " << shown.toStdString();
    }
}

// Add > Child > Create New Record and Add > Unrelated Individual after a date
// typed on the person's Main tab and Tab: the keys typed next go into the
// new record's name. The box kept the page for the new person and put the
// focus back into the field that had it last (the place Tab went to, or a
// date: "Invalid Date: AnnBob").
TEST_F(KeyboardJourney, AddAfterTypingInAField_TypedNameLandsInTheNewRecord)
{
    Start();
    CIndRec *root = Root();
    const struct
    {
        const char *name;
        int command;
        const char *answer;   // the road's question, when it asks one
        const char *typed;
    } cases[] = {{"Add > Child > Create New Record", CommandId::AddChild, "0", "Ann"},
                 {"Add > Unrelated Individual", CommandId::AddUnrelatedIndividual, nullptr, "Bob"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The person in the Focus Window (where the program opens) and in
        // the Property Box beside it.
        ASSERT_TRUE(Run(CommandId::ViewInFocusWindow));
        m_app->ShowInFocusWindow(root, 0, nullptr);
        Settle();
        if (!Box() || Box()->GetRecord() != root)
            Run(CommandId::ViewProperties);
        ASSERT_TRUE(Box() && Box()->GetRecord() == root);
        CQkPropPageIndMain *main = MainTab();
        ASSERT_NE(main, nullptr);
        // A date field of the person's own (not one of the spouse area's),
        // Tab from it goes on to the place beside it.
        QPointer<CDataCtlDate> date;
        for (CDataCtlDate *d : main->findChildren<CDataCtlDate *>())
            if (!date && d->isVisible() && d->LineEdit() && d->GetSink() == static_cast<CDataCtlSink *>(main))
                date = d;
        ASSERT_TRUE(date) << "no date field on the Main tab";
        QApplication::setActiveWindow(Box()->window());
        Settle();
        QTest::mouseClick(date->LineEdit(), Qt::LeftButton);
        Settle();
        ASSERT_EQ(FocusedControl(), date.data());
        date->LineEdit()->selectAll();
        QTest::keyClicks(date->LineEdit(), QStringLiteral("1851"));
        QTest::keyClick(date->LineEdit(), Qt::Key_Tab);
        Settle();

        const int people = CDataNode::GetRecordCount(0);
        std::optional<CUtDialogScript> script;
        if (c.answer) {
            script.emplace();
            script->Push(QString::fromLatin1(c.answer));
        }
        ASSERT_TRUE(Run(c.command));
        Settle();
        script.reset();
        ASSERT_EQ(CDataNode::GetRecordCount(0), people + 1);
        auto *added = dynamic_cast<CIndRec *>(Box()->GetRecord());
        ASSERT_NE(added, nullptr);
        ASSERT_NE(added, root);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        CDataCtl *ctl = FocusedControl();
        ASSERT_NE(ctl, nullptr) << "the keys go to " << focused->metaObject()->className();
        EXPECT_EQ(ctl->objectName(), QStringLiteral("INDI.NAME")) << "the keys go to another field";
        QTest::keyClicks(focused, QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Settle();
        EXPECT_TRUE(added->CopyName(200).contains(QString::fromLatin1(c.typed)))
            << "the new person is named " << added->CopyName(200).toStdString();
        if (date)
            EXPECT_FALSE(date->GetText().contains(QString::fromLatin1(c.typed)));
    }
}

// Ctrl+I on the Facts tab opens Fact Types; Down and Up move the list's
// selection (the filter stays as it was).
TEST_F(KeyboardJourney, FactTypes_CtrlI_ArrowsMoveTheList)
{
    Start();
    ASSERT_TRUE(RecordInRecordsWindowAndBox(Root()));
    CPropertyDlg *box = Box();
    box->SelectTab(box->FindTabByPageKind(kPropPageFacts));
    Settle();
    auto *page = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    QApplication::setActiveWindow(m_frame);
    page->List()->Tree()->setFocus();
    WhileModal([&] { QTest::keyClick(page->List()->Tree(), Qt::Key_I, Qt::ControlModifier); },
               [](QWidget *modal) {
                   auto *dialog = qobject_cast<CAddFactDlg *>(modal);
                   ASSERT_NE(dialog, nullptr);
                   auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("Dummy"));
                   auto *filter = dialog->findChild<QComboBox *>(QStringLiteral("1953"));
                   ASSERT_TRUE(list && filter);
                   ASSERT_GT(list->topLevelItemCount(), 3);
                   const int filterIndex = filter->currentIndex();
                   QWidget *keys = dialog->focusWidget();
                   ASSERT_NE(keys, nullptr);
                   EXPECT_EQ(keys, list) << "the keyboard starts in " << keys->metaObject()->className();
                   QTest::keyClick(keys, Qt::Key_Down);
                   QTest::keyClick(keys, Qt::Key_Down);
                   EXPECT_EQ(filter->currentIndex(), filterIndex);
                   ASSERT_NE(list->currentItem(), nullptr);
                   EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 2);
                   QTest::keyClick(keys, Qt::Key_Up);
                   EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 1);
                   EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem *>{list->currentItem()});
               });
}

// Enter in a record picker's list chooses the row, as OK does (it opened
// the row's fields instead).
TEST_F(KeyboardJourney, RecordPickers_EnterPressesOk)
{
    Start();
    CIndRec *root = Root();
    ASSERT_NE(root, nullptr);
    {
        SCOPED_TRACE("Select Record (link picker)");
        CRecSelDlg dialog(m_frame);
        dialog.m_pListRoot = CDataNode::GetRecordRoot(0);
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(dialog.Grid()->SelectObjectRow(root));
        dialog.Grid()->Box()->setFocus();
        QTest::keyClick(dialog.Grid()->Box(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.m_pResult, root);
        EXPECT_FALSE(dialog.isVisible());
    }
    {
        SCOPED_TRACE("Select Record (general picker)");
        CRecSelExDlg dialog(m_frame);
        dialog.m_pListRoot = CDataNode::GetRecordRoot(0);
        dialog.m_nRecordKind = 0;
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(dialog.Grid()->SelectObjectRow(root));
        dialog.Grid()->Box()->setFocus();
        QTest::keyClick(dialog.Grid()->Box(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.m_pResult, root);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Escape closes the Witnesses window, as its Close button does.
TEST_F(KeyboardJourney, Witnesses_EscapeCloses)
{
    Start();
    CIndRec *root = Root();
    ASSERT_TRUE(RecordInRecordsWindowAndBox(root));
    CDataNode *birth = root->FindChild(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    QPointer<CWitnessesDlg> window = Box()->ShowWitnesses(birth);
    ASSERT_TRUE(window);
    Settle();
    QApplication::setActiveWindow(window);
    window->List()->setFocus();
    QTest::keyClick(window->List(), Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(!window || !window->isVisible()) << "Escape left the window open";
    EXPECT_EQ(Box()->WitnessesWindow(), nullptr);
}

// In a Descendants diagram Down goes from a box to the children's row:
// from the root's wife to their first child, as from the root himself.
TEST_F(KeyboardJourney, DescendantsDiagram_DownFromAMotherGoesToAChild)
{
    Start();
    CIndRec *root = Root();
    ASSERT_NE(root, nullptr);
    m_app->ShowInFocusWindow(root, 0, nullptr);
    Settle();
    ASSERT_TRUE(Run(CommandId::ChartDescendants));
    auto *sub = dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CRelTreeView *view = sub->View();
    ASSERT_NE(view->MainTree(), nullptr);
    CRtNode *rootBox = nullptr, *wifeBox = nullptr;
    for (const CRtTree *t : view->MainTree()->treeList)
        t->ForEachBox([&](CRtNode *b) {
            if (!b->visible || b->AbsGeneration() != 0)
                return;
            if (b->GetRecord() == root && !rootBox)
                rootBox = b;
            else if (b->GetRecord() && b->GetRecord() != root && !wifeBox)
                wifeBox = b;
        });
    ASSERT_TRUE(rootBox && wifeBox);
    if (CChildFrame *child = sub->GetParentView()->GetFrame())
        child->resize(900, 700);
    Settle();
    QApplication::setActiveWindow(m_frame);
    QWidget *port = view->viewport();
    view->CentreOnRoot(true);
    Settle();
    // A click on a box, then Down, as the user does.
    auto downFrom = [&](CRtNode *box) -> CRtNode * {
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, view->BoxCentreClient(*box));
        Settle();
        EXPECT_EQ(view->CurrentBox(), box) << "the click selected another box";
        QTest::keyClick(view, Qt::Key_Down);
        Settle();
        return view->CurrentBox();
    };
    CRtNode *fromRoot = downFrom(rootBox);
    ASSERT_NE(fromRoot, nullptr);
    EXPECT_NE(fromRoot->AbsGeneration(), 0) << "Down from the root";
    CRtNode *fromWife = downFrom(wifeBox);
    ASSERT_NE(fromWife, nullptr);
    EXPECT_NE(fromWife, rootBox) << "Down from the wife went back to her husband";
    EXPECT_EQ(fromWife, fromRoot);
}
