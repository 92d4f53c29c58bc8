// How the running program looks on the Smith project (John, his wife Mary,
// their daughter Alice; John is the root person): the fact detail's heading
// beside its type, the Records Window's "Relationship to Root" after edits,
// the Note Window as a window of its own, message boxes as wide as their
// titles.

#include "appfixture.h"
#include "app/tests/gridjourney.h"

#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "core/ui/titlefit.h"
#include "diagram/engine/rtformat.h"
#include "diagram/ui/rtfmtpagetext.h"
#include "model/schema/schematypeids.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "propbox/datactl.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/spousetab.h"
#include "propbox/propertydlg.h"
#include "propbox/proppage.h"
#include "propbox/scrollablepanel.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/recordssubview.h"
#include "recordlists/ui/taggrid.h"
#include "richtext/edit/qkricheditdlg.h"
#include "ui/columnheader.h"
#include "ui/commands/commandids.h"
#include "ui/fontcombo.h"
#include "ui/treebox.h"
#include "app/appservices.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QtTest/QTest>

namespace {

class FinishedLook2 : public AppTest
{
protected:
    void Start()
    {
        ASSERT_TRUE(StartAppOnSmith());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        // A window of a usual desktop's size (the offscreen screen is
        // smaller; the program shows its window maximised at first).
        m_frame->showNormal();
        m_frame->resize(1300, 850);
        SpinIdle();
    }

    bool Run(int id) { return RunEnabledCommand(m_frame, id); }

    static CRecordNode *Person(int id) { return FindRecordById(0, id); }
    // "I<id>:<cell>" of each record listed, sorted.
    static QStringList ListedWith(CTagGrid *grid, int column)
    {
        QStringList out = GridListed(grid, column, QStringLiteral("I"));
        out.sort();
        return out;
    }

    // Lists > Records Window, its individuals' tab.
    CTagGrid *OpenIndividualsGrid()
    {
        return Run(CommandId::ViewRecordsWindow) ? IndividualsGridOf(m_app.get()) : nullptr;
    }

    CPropertyDlg *ShowInPropertyBox(CRecordNode *person)
    {
        CTagGrid *grid = OpenIndividualsGrid();
        if (!grid || !grid->SelectObjectRow(person))
            return nullptr;
        SpinIdle(10);
        CPropertyDlg *box = FindPropertyBox(m_app.get());
        if (!box || !IsPropertyBoxShown(box))
            Run(CommandId::ViewProperties);
        box = FindPropertyBox(m_app.get());
        return box && box->GetRecord() == person ? box : nullptr;
    }

    // Person 1 in the docked Property Box on its Main tab (without the side
    // panel when asked); null when the box is not so.
    CPropertyDlg *DockedOnPersonsMainTab(bool withoutSidePanel)
    {
        CPropertyDlg *box = ShowInPropertyBox(Person(1));
        if (!box)
            return nullptr;
        Settle();
        if (!box->IsDocked())
            return nullptr;
        if (withoutSidePanel && box->SidePanel())
            box->ToggleSidePanel();
        box->SelectTab(box->FindTabByPageKind(kPropPageIndMain));
        Settle();
        return box;
    }

    static CDataCtl *MainField(CPropertyDlg *box, const QString &ref)
    {
        const int tab = box->FindTabByPageKind(kPropPageIndMain);
        if (tab < 0)
            return nullptr;
        box->SelectTab(tab);
        auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
        if (!page)
            return nullptr;
        for (CDataCtl *ctl : page->findChildren<CDataCtl *>(ref)) {
            bool inSpouse = false;
            for (QObject *o = ctl->parent(); o && o != page; o = o->parent())
                inSpouse = inSpouse || qobject_cast<CQkSpouseTab *>(o);
            if (!inSpouse && ctl->GetEditWnd())
                return ctl;
        }
        return nullptr;
    }

    static void TypeInto(CPropertyDlg *box, CDataCtl *field, const QString &text)
    {
        QApplication::setActiveWindow(box->window());
        field->GetEditWnd()->setFocus();
        field->SelectAll();
        QTest::keyClicks(field->GetEditWnd(), text);
        QTest::keyClick(field->GetEditWnd(), Qt::Key_Tab);
        SpinIdle(10);
    }

    CMainFrame *m_frame = nullptr;
};

} // namespace

// Facts tab on John, his marriage selected: the heading "Marriage to Mary
// Jones" is wider than the label column; the type beside it starts after it
// instead of being written over it.
TEST_F(FinishedLook2, FactHeading_TypeFollowsALongHeading)
{
    Start();
    CRecordNode *john = Person(1);
    ASSERT_NE(john, nullptr);
    CPropertyDlg *box = ShowInPropertyBox(john);
    ASSERT_NE(box, nullptr);
    const int factsTab = box->FindTabByPageKind(kPropPageFacts);
    ASSERT_GE(factsTab, 0);
    box->SelectTab(factsTab);
    Settle();
    auto *facts = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    ASSERT_NE(facts, nullptr);
    CDataNode *family = FindRecordById(1, 1);
    ASSERT_NE(family, nullptr);
    CDataNode *marriage = family->FindChild(TypeId::MARR);
    ASSERT_NE(marriage, nullptr);
    facts->SelectFacts({marriage});
    Settle();
    QLabel *heading = facts->FactLabel();
    auto *type = facts->findChild<QLabel *>(QStringLiteral("factTypeLine"));
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(heading->text().contains(QStringLiteral("Mary"))) << heading->text().toStdString();
    const int headingText = heading->fontMetrics().horizontalAdvance(heading->text());
    // The heading is drawn whole.
    EXPECT_GE(heading->width(), headingText);
    if (type->isVisibleTo(facts) && !type->text().isEmpty()) {
        EXPECT_GE(type->x(), heading->x() + headingText) << type->text().toStdString();
        EXPECT_GE(type->width(), type->fontMetrics().horizontalAdvance(type->text()));
    }
    // A narrow box leaves the type out rather than over the heading.
    box->resize(360, box->height());
    facts->LayoutBlocks();
    if (type->isVisibleTo(facts))
        EXPECT_GE(type->x(), heading->x() + std::min(heading->width(), headingText));
}

// Records Window, "Relationship to Root": after an edit of a name in the
// Property Box, and after a new child is added to the family, every person
// still shows how they are related to John.
TEST_F(FinishedLook2, RelationshipColumn_KeepsItsTextsAfterEdits)
{
    Start();
    CTagGrid *grid = OpenIndividualsGrid();
    ASSERT_NE(grid, nullptr);
    const int relation = GridColumnHeaded(grid, QStringLiteral("Relationship to Root"));
    ASSERT_GT(relation, 0);
    const QStringList before = ListedWith(grid, relation);
    ASSERT_EQ(before, (QStringList{QStringLiteral("I1:root"), QStringLiteral("I2:wife"), QStringLiteral("I3:daughter")}))
        << before.join(u'|').toStdString();

    CRecordNode *alice = Person(3);
    CPropertyDlg *box = ShowInPropertyBox(alice);
    ASSERT_NE(box, nullptr);
    CDataCtl *name = MainField(box, QStringLiteral("INDI.NAME"));
    ASSERT_NE(name, nullptr);
    TypeInto(box, name, QStringLiteral("Alicia /Smith/"));
    Settle();
    grid = OpenIndividualsGrid();
    ASSERT_NE(grid, nullptr);
    const QStringList renamed = ListedWith(grid, relation);
    EXPECT_EQ(renamed, before) << renamed.join(u'|').toStdString();

    // Her birth place typed: every row keeps its text.
    CDataCtl *place = MainField(box, QStringLiteral("INDI.BIRT[preferred].PLAC"));
    ASSERT_NE(place, nullptr);
    TypeInto(box, place, QStringLiteral("York, Yorkshire, England"));
    Settle();
    grid = OpenIndividualsGrid();
    ASSERT_NE(grid, nullptr);
    const QStringList placed = ListedWith(grid, relation);
    EXPECT_EQ(placed, before) << placed.join(u'|').toStdString();
}

// Add > Research Note > <Empty Research Note>: the Note Window is a window
// of its own over the main window (a dialog with the window manager's
// frame and a background of its own), not a part drawn inside the main
// window with its format bar over the lists behind.
TEST_F(FinishedLook2, NoteWindow_IsAFramedWindowWithItsOwnBackground)
{
    Start();
    ASSERT_TRUE(ChooseCommand(m_frame, CommandId::ResearchNotesEmpty));
    CQkRichEditDlg *window = GetRichEditDlg();
    ASSERT_NE(window, nullptr);
    SpinIdle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowType(), Qt::Dialog);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->parentWidget(), m_frame);
    EXPECT_TRUE(window->autoFillBackground());
    EXPECT_FALSE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(window->testAttribute(Qt::WA_NoSystemBackground));
    // Wide enough for its title as well.
    EXPECT_GE(window->width(), TitleBarWidthFor(window->windowTitle(), QApplication::font()));
    window->OnCloseButton();
    SpinIdle();
}

// A message box of the program with a short text: as wide as its title.
TEST_F(FinishedLook2, MessageBox_TitleFits)
{
    Start();
    QMessageBox box(QMessageBox::Information, QStringLiteral("Lindorel"), QStringLiteral("Saved."), QMessageBox::Ok,
                    m_frame);
    box.show();
    SpinIdle();
    EXPECT_GE(box.width(), TitleBarWidthFor(box.windowTitle(), QApplication::font()));
}

// The Property Box docked the first time, its citations panel open beside
// the fields: as wide as the preferences' docked width for the screen (at
// most half the window), the panel giving way, so that a birth place shows
// twenty characters instead of eight.
TEST_F(FinishedLook2, DockedPropertyBox_PlaceFieldsFitAPlaceName)
{
    // A screen less than 1024 high: the citations panel sits beside the
    // fields when it is open.
    CPrefs::SetScreenForTesting(1600, 1000, 1600);
    Start();
    CPropertyDlg *box = ShowInPropertyBox(Person(1));
    ASSERT_NE(box, nullptr);
    Settle();
    ASSERT_TRUE(box->IsDocked());
    if (!box->SidePanel())
        box->ToggleSidePanel();
    Settle();
    ASSERT_NE(box->SidePanel(), nullptr);
    auto *dock = m_frame->findChild<QWidget *>(QStringLiteral("propertyBoxDock"));
    ASSERT_NE(dock, nullptr);
    EXPECT_GE(dock->width(), std::min(Prefs::pdDockCx, m_frame->width() / 2) - 8)
        << "dock " << dock->width() << " frame " << m_frame->width() << " pref " << Prefs::pdDockCx;
    CDataCtl *place = MainField(box, QStringLiteral("INDI.BIRT[preferred].PLAC"));
    ASSERT_NE(place, nullptr);
    // The box was 375 pixels wide, the panel took 272 of them and left the
    // place eight characters; now at least twenty.
    const QFontMetrics fm(place->GetEditWnd()->font());
    EXPECT_GE(place->GetEditWnd()->width(), 20 * fm.averageCharWidth())
        << "dock " << dock->width() << " box " << box->width() << " panel " << box->SidePanel()->width()
        << " page " << box->GetCurrentPage()->width();
}

// A maximised window at the desktop's 150% on a 1600 by 1000 screen is some
// 1040 by 640: held to half of it, the docked box scrolled the person's Main
// tab sideways, its place fields and "more..." cut at the box's edge. The
// box now takes up to three fifths of the window when that shows the rows
// whole (its citations panel closed); the place holds its usual name.
TEST_F(FinishedLook2, DockedPropertyBox_SmallScreenShowsTheRowsWhole)
{
    Start();
    m_frame->resize(1040, 640);
    Settle();
    CPropertyDlg *box = ShowInPropertyBox(Person(1));
    ASSERT_NE(box, nullptr);
    Settle();
    ASSERT_TRUE(box->IsDocked());
    if (box->SidePanel())
        box->ToggleSidePanel();
    CDataCtl *place = MainField(box, QStringLiteral("INDI.BIRT[preferred].PLAC"));
    ASSERT_NE(place, nullptr);
    Settle();
    auto *dock = m_frame->findChild<QWidget *>(QStringLiteral("propertyBoxDock"));
    ASSERT_NE(dock, nullptr);
    CQkScrollablePanel *panel = box->GetCurrentPage()->Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_LE(panel->Content()->width(), panel->viewport()->width())
        << "the rows scroll sideways; dock " << dock->width() << " of " << m_frame->width();
    const int right = place->mapTo(panel->viewport(), QPoint(place->width(), 0)).x();
    EXPECT_LE(right, panel->viewport()->width()) << "the place runs past the box";
    EXPECT_LE(dock->width(), m_frame->width() * 3 / 5);
}

// The docked Property Box set to "Very Large" text in a window of a laptop's
// width: the dock widens as far as half the window, and a tab row still too
// long there scrolled. Its tabs' text steps down instead, so every tab shows,
// and the pages still get the box's own text size.
TEST_F(FinishedLook2, DockedPropertyBox_VeryLargeTextShowsEveryTab)
{
    Start();
    m_frame->resize(900, 800);
    CPropertyDlg *box = ShowInPropertyBox(Person(1));
    ASSERT_NE(box, nullptr);
    Settle();
    ASSERT_TRUE(box->IsDocked());
    box->RunMenuCommand(CPropertyDlg::MenuVeryLarge);
    Settle();
    auto *dock = m_frame->findChild<QWidget *>(QStringLiteral("propertyBoxDock"));
    ASSERT_NE(dock, nullptr);
    EXPECT_LE(dock->width(), m_frame->width() / 2);
    int last = -1;
    bool allFit = false, noneVisible = true;
    box->Tabs()->FindLastVisible(&last, &allFit, &noneVisible, false);
    EXPECT_TRUE(allFit) << "tabs to " << last << " of " << box->TabCount() << "; dock " << dock->width()
                        << ", box " << box->width();
    EXPECT_EQ(box->font().pointSizeF(), 14.0) << "the pages keep the chosen size";
}

// The docked Property Box on John's Main tab held the main window at about
// 800 pixels (its least width was the widest row's). The window now goes
// down to 640: the box keeps a usual short row's width at least, its fields
// shrink and the page scrolls sideways; its least width follows the page
// shown, and with no record it is the host's floor.
TEST_F(FinishedLook2, DockedPropertyBox_MainWindowNarrowsTo640)
{
    Start();
    CPropertyDlg *box = DockedOnPersonsMainTab(false);
    ASSERT_NE(box, nullptr);
    CQkPropPage *page = box->GetCurrentPage();
    ASSERT_TRUE(page && page->Panel());
    const int wide = box->minimumWidth();
    EXPECT_GE(wide, 280);
    EXPECT_LT(wide, page->NeededWidth()) << "the box keeps the widest row's width";
    m_frame->resize(640, 700);
    Settle();
    EXPECT_EQ(m_frame->width(), 640) << "least " << m_frame->minimumSizeHint().width() << ", box " << box->minimumWidth();
    EXPECT_LT(box->width(), page->NeededWidth());
    EXPECT_GT(page->Panel()->horizontalScrollBar()->maximum(), 0) << "the rows are cut without a scroll bar";
    // No record: the floor.
    box->ShowNoRecord(false);
    Settle();
    EXPECT_EQ(box->minimumWidth(), 280);
    box->ShowRecord(Person(1));
    Settle();
    EXPECT_EQ(box->minimumWidth(), wide);
}

// The docked Property Box in a narrow main window: its least width was a
// usual short row's (about 40 characters), and the window, narrowed, took the
// room from its central windows first, so at 640 pixels the Focus Window kept
// about 200. The dock now gives way as the window narrows: the central
// windows keep about half, the box at least its floor with its page
// scrolling sideways; widened again, the box takes back the person's rows
// whole where they fit in three fifths of the window.
TEST_F(FinishedLook2, DockedPropertyBox_NarrowWindowLeavesTheCentralWindowsHalf)
{
    Start();
    CPropertyDlg *box = DockedOnPersonsMainTab(true);
    ASSERT_NE(box, nullptr);
    QWidget *central = m_frame->centralWidget();
    auto *dock = m_frame->findChild<QWidget *>(QStringLiteral("propertyBoxDock"));
    ASSERT_TRUE(central && dock);
    CQkScrollablePanel *panel = box->GetCurrentPage()->Panel();
    ASSERT_NE(panel, nullptr);
    // Widths in the order a user drags the window: in from wide, and out again.
    const struct
    {
        int width;
        bool rowsWhole;   // the person's rows fit in three fifths of it
    } steps[] = {{1040, true}, {800, false}, {640, false}, {1040, true}};
    for (const auto &step : steps) {
        m_frame->resize(step.width, 700);
        Settle();
        const QString where = QStringLiteral("window %1: central %2, dock %3, box %4 (least %5), rows %6")
                                  .arg(m_frame->width())
                                  .arg(central->width())
                                  .arg(dock->width())
                                  .arg(box->width())
                                  .arg(box->minimumWidth())
                                  .arg(box->GetCurrentPage()->NeededWidth());
        ASSERT_EQ(m_frame->width(), step.width) << where.toStdString();
        EXPECT_GE(box->width(), 280) << where.toStdString();
        const bool whole = panel->Content()->width() <= panel->viewport()->width();
        if (step.rowsWhole) {
            EXPECT_TRUE(whole) << where.toStdString();
            EXPECT_LE(dock->width(), step.width * 3 / 5) << where.toStdString();
        } else {
            EXPECT_GE(central->width(), step.width / 2 - 2) << where.toStdString();
            if (!whole)
                EXPECT_GT(panel->horizontalScrollBar()->maximum(), 0) << "cut without a scroll bar; "
                                                                      << where.toStdString();
        }
    }
    EXPECT_LT(m_frame->minimumSizeHint().width(), 640);
}

// The diagram's Format dialog, Text page, on a text in "Arial" (the face a
// diagram made elsewhere names, not installed here): the Font box names the
// face instead of showing nothing; its other faces stay listed, and a
// choice of several items' different faces still leaves it empty.
TEST(FinishedLookFormat, FontBox_NamesAFaceThisMachineLacks)
{
    const QString missing = QStringLiteral("Arial Zz Not Installed");
    CRtFmtTextValues values;
    values.text = QStringLiteral("John Smith");
    values.font.lfFaceName = missing;
    values.font.lfHeight = 40;
    CRtFmtPageText page(values);
    ASSERT_NE(page.faceCombo, nullptr);
    EXPECT_EQ(page.faceCombo->currentText(), missing);
    EXPECT_GT(page.faceCombo->count(), 2);
    EXPECT_EQ(page.faceCombo->findText(missing), page.faceCombo->currentIndex());
    // Shown again, the face has one row.
    page.ShowValues();
    int rows = 0;
    for (int i = 0; i < page.faceCombo->count(); ++i)
        rows += page.faceCombo->itemText(i) == missing ? 1 : 0;
    EXPECT_EQ(rows, 1);
    // An installed face is chosen from its own row.
    const QString installed = page.faceCombo->itemText(page.faceCombo->count() - 1);
    EXPECT_EQ(page.faceCombo->SelectFace(installed.toUpper()), page.faceCombo->count() - 1);

    CRtFmtTextValues mixed = values;
    mixed.mixedFont = true;
    CRtFmtPageText mixedPage(mixed);
    EXPECT_TRUE(mixedPage.faceCombo->currentText().isEmpty());
}
