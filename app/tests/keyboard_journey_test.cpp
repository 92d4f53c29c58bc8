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
#include "focus/ui/focussubview.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspagefamily.h"
#include "focus/ui/rspagewnd.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "recordlists/ui/recordssubview.h"
#include "diagram/engine/rttree.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/plarec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/ui/addfactdlg.h"
#include "propbox/datactl.h"
#include "propbox/datactldate.h"
#include "propbox/datactledit.h"
#include "propbox/datactlname.h"
#include "ui/cloudiconwnd.h"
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
#include "ui/commands/commandids.h"
#include "ui/commands/subviewkind.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QFile>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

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

    // The Property Box on the person's Main tab, a year typed in its first
    // date field (the last: its burial date) and Tab pressed (unless not):
    // the field, or null (a failure said why).
    QPointer<CDataCtlDate> TypeADateAndTab(CIndRec *person, bool last = false, bool tab = true)
    {
        QPointer<CDataCtlDate> date;
        EXPECT_TRUE(RecordInRecordsWindowAndBox(person));
        CQkPropPageIndMain *main = MainTab();
        EXPECT_NE(main, nullptr);
        if (!main)
            return date;
        for (CDataCtlDate *d : main->findChildren<CDataCtlDate *>())
            if ((!date || last) && d->isVisible() && d->LineEdit() &&
                (!main->SpouseTab() || !main->SpouseTab()->isAncestorOf(d)))
                date = d;
        EXPECT_TRUE(date) << "no date field on the Main tab";
        if (!date)
            return date;
        QApplication::setActiveWindow(Box()->window());
        date->LineEdit()->setFocus(Qt::OtherFocusReason);
        Settle();
        EXPECT_EQ(FocusedControl(), date.data());
        date->LineEdit()->selectAll();
        QTest::keyClicks(date->LineEdit(), QStringLiteral("1851"));
        if (tab)
            QTest::keyClick(date->LineEdit(), Qt::Key_Tab);
        Settle();
        return date;
    }

    // The box shows a new person other than before: the keys typed now go
    // into that person's name, not into the date typed before.
    void ExpectTypedNameLandsInTheNewPerson(CIndRec *before, const QPointer<CDataCtlDate> &date, const char *typed)
    {
        auto *added = dynamic_cast<CIndRec *>(Box()->GetRecord());
        ASSERT_NE(added, nullptr);
        ASSERT_NE(added, before);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        CDataCtl *ctl = FocusedControl();
        ASSERT_NE(ctl, nullptr) << "the keys go to " << focused->metaObject()->className();
        EXPECT_EQ(qobject_cast<CDataCtlDate *>(ctl), nullptr)
            << "the keys go to the date field " << ctl->objectName().toStdString();
        QTest::keyClicks(focused, QString::fromLatin1(typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Settle();
        EXPECT_TRUE(added->CopyName(200).contains(QString::fromLatin1(typed)))
            << "the new person is named " << added->CopyName(200).toStdString();
        if (date)
            EXPECT_FALSE(date->GetText().contains(QString::fromLatin1(typed)));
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
    TestModal().OnMenuId([](QMenu *) -> int { return CQkSpouseTab::ItemCreateNew; });
    spouses->ShowAddSpouseMenu(spouses->mapToGlobal(QPoint(10, 10)));
    TestModal().OnMenuId(nullptr);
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
// focus back into the field that had it last (the date, or the field Tab
// went to), so the name was typed into a date ("Invalid Date: AnnBob").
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
        QPointer<CDataCtlDate> date = TypeADateAndTab(root);
        ASSERT_TRUE(date);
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
        ExpectTypedNameLandsInTheNewPerson(root, date, c.typed);
    }
}

// A quick user adds six children one after another and types each name the
// moment the command is over, before the program has had an idle moment:
// every key goes into the newest child's name. The focus was put into the
// name field only at the next idle pass, so the keys typed before it went
// into the field that had it for the person shown before (a date: "Invalid
// Date: AnnBob"), and the children were saved without names.
TEST_F(KeyboardJourney, QuickChildren_KeysTypedAtOnceLandInEachNewName)
{
    Start();
    CIndRec *root = Root();
    QPointer<CDataCtlDate> date = TypeADateAndTab(root);
    ASSERT_TRUE(date);
    const char *names[] = {"Ann", "Bob", "Cid", "Dot", "Eve", "Fay"};
    std::vector<CIndRec *> added;
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const int people = CDataNode::GetRecordCount(0);
        {
            // Create New Record; the sex of a parent who has none yet.
            CUtDialogScript script({QStringLiteral("0"), QStringLiteral("0")});
            ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::AddChild));
        }
        ASSERT_EQ(CDataNode::GetRecordCount(0), people + 1);
        auto *child = dynamic_cast<CIndRec *>(Box()->GetRecord());
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(std::find(added.begin(), added.end(), child) == added.end());
        added.push_back(child);
        // No idle pass: the keys come as fast as the user types them.
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        CDataCtl *ctl = FocusedControl();
        ASSERT_NE(ctl, nullptr) << "the keys go to " << focused->metaObject()->className();
        EXPECT_EQ(qobject_cast<CDataCtlDate *>(ctl), nullptr)
            << "the keys go to the date field " << ctl->objectName().toStdString();
        QTest::keyClicks(focused, QString::fromLatin1(name));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    Settle();
    for (size_t i = 0; i < added.size(); ++i)
        EXPECT_TRUE(added[i]->CopyName(200).contains(QString::fromLatin1(names[i])))
            << "child " << i + 1 << " is named \"" << added[i]->CopyName(200).toStdString() << "\"";
    if (date)
        EXPECT_EQ(date->GetText().indexOf(QLatin1Char('A')), -1) << date->GetText().toStdString();
}

// A name of 4,990 characters pasted into the Name field, a surname typed
// after it: both are kept, and the saved file holds no line over GEDCOM's
// 255 characters (it was one line of 5,011) yet reads back the whole name.
// A paste that would take the field past its 5,000 characters is refused
// with a message that says so, and what the field held stays.
TEST_F(KeyboardJourney, LongName_PastedAndTyped_KeptWholeOnLinesWithinTheLimit)
{
    Start();
    CIndRec *person = Root();
    ASSERT_TRUE(RecordInRecordsWindowAndBox(person));
    CQkPropPageIndMain *main = MainTab();
    ASSERT_NE(main, nullptr);
    CDataCtlName *name = nullptr;
    for (CDataCtlName *n : main->findChildren<CDataCtlName *>())
        if (!name && n->isVisible() && (!main->SpouseTab() || !main->SpouseTab()->isAncestorOf(n)))
            name = n;
    ASSERT_NE(name, nullptr);
    QLineEdit *edit = name->LineEdit();
    QApplication::setActiveWindow(Box()->window());
    edit->setFocus(Qt::OtherFocusReason);
    Settle();
    edit->selectAll();
    QString given;
    for (int i = 0; given.size() < 4990; ++i)
        given += QStringLiteral("Word%1 ").arg(i % 10);
    given.truncate(4990);
    QApplication::clipboard()->setText(given);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral(" /Smith/"));
    EXPECT_EQ(edit->text(), given + QStringLiteral(" /Smith/"));
    // A second paste at the end would pass the limit: refused, and said so.
    QTest::keyClick(edit, Qt::Key_End);
    QApplication::clipboard()->setText(QStringLiteral(" and more besides"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), given + QStringLiteral(" /Smith/"));
    EXPECT_TRUE(UiTrackingTipText().contains(QStringLiteral("at most 5000 characters")))
        << UiTrackingTipText().toStdString();
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    ASSERT_TRUE(Run(CommandId::FileSave));
    Settle();
    QFile file(m_app->GetDocPathName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    int longest = 0;
    QString joined;
    bool inName = false;
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        longest = std::max(longest, int(line.size()));
        if (line.startsWith(QLatin1String("1 NAME ")) && line.contains(QLatin1String("Word0"))) {
            joined = line.mid(7);
            inName = true;
        } else if (inName && line.startsWith(QLatin1String("2 CONC "))) {
            joined += line.mid(7);
        } else {
            inName = false;
        }
    }
    EXPECT_LE(longest, 255);
    EXPECT_EQ(joined.simplified(), (given + QStringLiteral(" /Smith/")).simplified());
}

// View > More Workspace Windows > Media Window by the keys (Alt+V, W, M):
// the window opens and every menu closes (the View menu stayed open over
// the new window).
TEST_F(KeyboardJourney, SubmenuItemByItsLetter_OpensTheWindowAndClosesTheMenus)
{
    Start();
    QMenuBar *bar = m_frame->menuBar();
    QAction *viewAction = nullptr;
    for (QAction *a : bar->actions())
        if (a->text() == QLatin1String("&View"))
            viewAction = a;
    ASSERT_NE(viewAction, nullptr);
    QMenu *sub = m_frame->FindMenuPath(QStringLiteral("View|More Workspace Windows"));
    ASSERT_NE(sub, nullptr);
    const auto openMenus = [] {
        QStringList open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
                open << menu->title();
        return open;
    };
    QApplication::setActiveWindow(m_frame);
    bar->setActiveAction(viewAction);
    QCoreApplication::processEvents();
    ASSERT_TRUE(viewAction->menu()->isVisible());
    QTest::keyClick(viewAction->menu(), Qt::Key_W);
    QCoreApplication::processEvents();
    ASSERT_TRUE(sub->isVisible());
    QTest::keyClick(sub, Qt::Key_M);
    Settle();
    ASSERT_NE(m_frame->GetActiveView(), nullptr);
    EXPECT_EQ(m_frame->GetActiveView()->GetViewKind(), int(SubViewKind::Media));
    EXPECT_EQ(openMenus(), QStringList());
}

// After File > Save, looking at records (the Records Window, every tab of
// the Property Box, the Focus Window) changes nothing: the file stays
// unmodified, and an auto-save that comes due leaves the user's saved file
// as it is (it was rewritten 51 s after an explicit save).
TEST_F(KeyboardJourney, BrowsingAfterSave_KeepsTheFileUnmodifiedAndAutoSaveLeavesIt)
{
    Start();
    ASSERT_TRUE(Run(CommandId::FileSave));
    Settle();
    const QString path = m_app->GetDocPathName();
    ASSERT_FALSE(m_app->GetDocument()->IsModified());
    const QByteArray saved = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(saved.isEmpty());
    int looked = 0;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && looked < 6; n = n->GetNextSibling()) {
        auto *person = dynamic_cast<CIndRec *>(n);
        if (!person || person->IsDeleted())
            continue;
        ++looked;
        SCOPED_TRACE(person->CopyName(100).toStdString());
        ASSERT_TRUE(RecordInRecordsWindowAndBox(person));
        for (int tab = 0; tab < Box()->TabCount(); ++tab) {
            Box()->SelectTab(tab);
            Settle();
            EXPECT_FALSE(m_app->GetDocument()->IsModified()) << "tab " << tab;
        }
        QCoreApplication::processEvents();
        Settle();
        EXPECT_FALSE(m_app->GetDocument()->IsModified());
    }
    ASSERT_GT(looked, 0);
    // The Focus Window on a few people, each of its pages.
    CQkView *view = nullptr;
    auto *focus = dynamic_cast<CSubViewRelship *>(SubViewOf(view = m_app->FindOrOpenSubView(SubViewKind::Focus, true)));
    ASSERT_NE(focus, nullptr);
    looked = 0;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && looked < 4; n = n->GetNextSibling()) {
        auto *person = dynamic_cast<CIndRec *>(n);
        if (!person || person->IsDeleted())
            continue;
        ++looked;
        for (int page = 0; page < 4; ++page) {
            focus->Window()->SetRoot(person, page, 0, false);
            Settle();
            EXPECT_FALSE(m_app->GetDocument()->IsModified()) << "Focus Window page " << page;
        }
    }
    m_app->SetAutoSaveDue(true);
    Settle();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved) << "the auto-save rewrote the saved file";
}

// The Focus Window's "Add Father" and "Add ...'s Mother" > Create New Record
// after a date typed in the Property Box's burial field: the keys typed
// next go into the new parent's name (they went to the burial field, where
// the box had the focus for the person shown before).
TEST_F(KeyboardJourney, FocusWindowAddParentAfterTypingInAField_TypedNameLandsInTheNewParent)
{
    Start();
    // A person without parents: the parents page offers "Add Father".
    CIndRec *person = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !person; n = n->GetNextSibling())
        if (auto *ind = dynamic_cast<CIndRec *>(n); ind && ind->GetParentFamilies().isEmpty())
            person = ind;
    ASSERT_NE(person, nullptr) << "the sample has someone without parents";
    CQkView *view = nullptr;
    auto *focus = dynamic_cast<CSubViewRelship *>(SubViewOf(view = m_app->FindOrOpenSubView(SubViewKind::Focus, true)));
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(view, nullptr);
    const struct
    {
        const char *name;
        int slot;   // on the person's parents page (the grandparent slots: the new father's parents)
        const char *typed;
    } cases[] = {{"Add Father", CRsFamilyWnd::kSlotPartner1, "Carl"},
                 {"Add ...'s Mother", CRsFamilyWnd::kSlotMother1, "Dora"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<CDataCtlDate> date = TypeADateAndTab(person, true, false);
        ASSERT_TRUE(date);
        // The user turns to the Focus Window (its frame as large as the main
        // window's, so that every slot has room).
        ASSERT_NE(view->GetFrame(), nullptr);
        view->GetFrame()->showMaximized();
        focus->Window()->SetRoot(person, 1, 0, false);
        Settle();
        auto *page = dynamic_cast<CRsPageFamily *>(focus->Window()->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(page->IsSpouseMode());
        // The panel of the person's parents (the first, while there are none).
        CRsFamilyWnd *panel = page->FirstPanel();
        for (int i = 0; i < page->PanelCount(); ++i)
            if (CRsFamilyWnd *p = page->Panel(i); p && p->Family() && p->Family() == person->GetParentFamilies().value(0))
                panel = p;
        ASSERT_NE(panel, nullptr);
        QString text;
        ASSERT_TRUE(panel->GetAddText(c.slot, &text));
        const int people = CDataNode::GetRecordCount(0);
        CIndRec *added = nullptr;
        {
            CUtDialogScript script({QString::number(kRsAddCreate)});
            added = panel->AddRelativeForSlot(c.slot);
        }
        Settle();
        ASSERT_NE(added, nullptr) << text.toStdString();
        ASSERT_EQ(CDataNode::GetRecordCount(0), people + 1);
        ASSERT_EQ(Box()->GetRecord(), added) << "the Property Box shows the new parent";
        ExpectTypedNameLandsInTheNewPerson(person, date, c.typed);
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
    m_app->OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord, .record = root});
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
        QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, view->Selection().BoxCentreClient(*box));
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
