// The tab row: the tabs of each record kind, user tabs placed by their
// positions, pages made on first selection; ShowField's choice of tab; an
// edit on the All tab stored in one undo step; Text Size enlarging the box at
// once.

#include "propbox/pages/proppageall.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/proppage.h"
#include "propbox/tests/propboxfixture.h"

#include "core/geometry.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordids.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/taggrid.h"
#include "ui/cloudiconwnd.h"
#include "ui/columnheader.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"

#include <QHelpEvent>
#include <QImage>
#include <QSet>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

namespace {

using PropBoxTest::BoxFixture;

class PropTabsTest : public BoxFixture
{
protected:
    QStringList Captions() const
    {
        QStringList out;
        for (int i = 0; i < box->TabCount(); ++i)
            out << box->TabText(i);
        return out;
    }
    CDataNode *Family() const { return FindRecordById(1, 1); }
    // A layout folder whose individual layout has user tabs at the given
    // positions: tab 1 at 0, tabs 2 and 3 both at 3, tab 4 disabled, tab 5
    // far beyond the row.
    void UseCustomLayout()
    {
        QFile f(m_folder.filePath(QStringLiteral("PB-INDI.qkdata")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[.index]\r\nCustom Page Count=5\r\n"
                "CustomPage1=\"\"First\",\"\r\nCustomPage2=\"\"Third\",\"\r\nCustomPage3=\"\"Fourth\",\"\r\n"
                "CustomPage4=\"\"Off\",\"\r\nCustomPage5=\"\"Far\",\"\r\n"
                "[S-1]\r\nCount=1\r\nItem1=NAME\r\n"
                "[C-1]\r\nPosition=0\r\nCount=1\r\nItem1=CUSTOM-\"RFN\",N,\"INDI.RFN\",\"RFN:\"\r\n"
                "[C-2]\r\nPosition=3\r\nCount=1\r\nItem1=SEX+OCCUP\r\n"
                "[C-3]\r\nPosition=3\r\nCount=1\r\nItem1=SEX+OCCUP\r\n"
                "[C-4]\r\nEnabled=0\r\nPosition=2\r\nCount=1\r\nItem1=SEX+OCCUP\r\n"
                "[C-5]\r\nPosition=9\r\nCount=1\r\nItem1=SEX+OCCUP\r\n");
        f.close();
        CPropertyDlg::FreeTabCaches();
        box->SetLayoutFolder(m_folder.path());
    }
    QTemporaryDir m_folder;
};

// The standard tabs with pages, then All, for each kind the family holds.
TEST_F(PropTabsTest, TabsPerKind)
{
    struct Case
    {
        CDataNode *record;
        QStringList captions;
    };
    const Case cases[] = {
        {Ind(1),
         {QStringLiteral("Main"), QStringLiteral("Facts"), QStringLiteral("Notes"), QStringLiteral("Media"),
          QStringLiteral("All")}},
        {Family(),
         {QStringLiteral("Main"), QStringLiteral("Facts"), QStringLiteral("Notes"), QStringLiteral("Media"),
          QStringLiteral("All")}},
        {FindRecordById(3, 1),
         {QStringLiteral("Main"), QStringLiteral("Text from Source"), QStringLiteral("Notes"), QStringLiteral("Media"),
          QStringLiteral("All")}},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.record, nullptr);
        box->ShowRecord(c.record);
        EXPECT_EQ(Captions(), c.captions);
        // Only the selected tab has its page.
        EXPECT_NE(box->TabPage(0), nullptr);
        const int all = int(c.captions.size()) - 1;
        for (int i = 1; i <= all; ++i)
            EXPECT_EQ(box->TabPage(i), nullptr);
        EXPECT_EQ(box->TabPageKind(all), kPropPageAll);
    }
}

// User tabs: a position of 0 goes second; two at 3 go third and fourth; a
// disabled tab is left out; one beyond the row follows All.
TEST_F(PropTabsTest, CustomTabPlacement)
{
    UseCustomLayout();
    box->ShowRecord(Ind(1));
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Main"), QStringLiteral("First"), QStringLiteral("Third"),
                                       QStringLiteral("Fourth"), QStringLiteral("Facts"), QStringLiteral("Notes"),
                                       QStringLiteral("Media"), QStringLiteral("All"), QStringLiteral("Far")}));
    EXPECT_EQ(box->TabNumber(1), 101);
    EXPECT_EQ(box->TabNumber(8), 105);   // the disabled tab's number is not reused
}

// Whether the strip shows the picture somewhere: its opaque pixels found
// together in the grab (the transparent ones take the tab's fill).
bool StripShows(const QImage &grab, const QPixmap &picture)
{
    const QImage p = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage g = grab.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y + p.height() <= g.height(); ++y)
        for (int x = 0; x + p.width() <= g.width(); ++x) {
            bool same = true;
            for (int py = 0; py < p.height() && same; ++py)
                for (int px = 0; px < p.width() && same; ++px) {
                    const QRgb want = p.pixel(px, py);
                    same = qAlpha(want) < 255 || g.pixel(x + px, y + py) == want;
                }
            if (same)
                return true;
        }
    return false;
}

// Every tab has its picture: a main tab its record kind's, the others the
// box's own (a user tab's for the user's tabs), and the row draws them.
TEST_F(PropTabsTest, TabImages_PerTabAndDrawnInTheRow)
{
    const struct {
        CDataNode *record;
        QList<int> images;
        bool userTabs;
    } cases[] = {
        {Ind(1), {1, 102, 103, 104, 106}, false},
        {Family(), {2, 102, 103, 104, 106}, false},
        {FindRecordById(3, 1), {4, 112, 103, 104, 106}, false},
        {Ind(1), {1, 107, 107, 107, 102, 103, 104, 106, 107}, true},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.record, nullptr);
        if (c.userTabs)
            UseCustomLayout();
        box->ShowRecord(c.record);
        QList<int> images;
        for (int i = 0; i < box->TabCount(); ++i) {
            const int image = box->Tabs()->Tab(i).image;
            images << image;
            const QPixmap picture = box->TabPicture(image);
            ASSERT_FALSE(picture.isNull()) << "image " << image;
            // 16 by 16 where the tab draws it, in as many pixels as the
            // screen's scale gives the record kinds' pictures.
            EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(16, 16));
        }
        EXPECT_EQ(images, c.images);
    }
    box->SetLayoutFolder(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Property Box"));
    CPropertyDlg::FreeTabCaches();
    // The pictures differ from one another.
    QSet<QByteArray> looks;
    for (int image : {1, 2, 4, 102, 103, 104, 106, 107, 112}) {
        const QImage look = box->TabPicture(image).toImage().convertToFormat(QImage::Format_ARGB32);
        looks.insert(QByteArray(reinterpret_cast<const char *>(look.constBits()), int(look.sizeInBytes())));
    }
    EXPECT_EQ(looks.size(), 9);
    EXPECT_TRUE(box->TabPicture(0).isNull());
    EXPECT_TRUE(box->TabPicture(108).isNull());
    // The family's row shows the Facts and All pictures.
    box->ShowRecord(Family());
    box->Tabs()->resize(std::max(box->Tabs()->width(), box->Tabs()->NeededWidth() + 40), box->Tabs()->height());
    const QImage grab = box->Tabs()->grab().toImage();
    EXPECT_TRUE(StripShows(grab, box->TabPicture(CPropertyDlg::kTabImageFacts, box->Tabs()->devicePixelRatioF())));
    EXPECT_TRUE(StripShows(grab, box->TabPicture(CPropertyDlg::kTabImageAll, box->Tabs()->devicePixelRatioF())));
}

// F1: each tab asks for its own help page; the main tab of a kind laid out
// by its file asks for that kind's page, a user tab for the general one.
TEST_F(PropTabsTest, HelpTopic_PerTab)
{
    struct Case
    {
        CDataNode *record;
        QStringList topics;
    };
    const Case cases[] = {
        {Ind(1),
         {"PropertyBoxMainTabForIndividual.html", "PropertyBoxFactsTab.html", "PropertyBoxNotesTab.html",
          "PropertyBoxMediaTab.html", "PropertyBoxAllTab.html"}},
        {Family(),
         {"PropertyBoxMainTabForFamily.html", "PropertyBoxFactsTab.html", "PropertyBoxNotesTab.html",
          "PropertyBoxMediaTab.html", "PropertyBoxAllTab.html"}},
        {FindRecordById(3, 1),
         {"PropertyBoxMainTabForSource.html", "PropertyBox.html", "PropertyBoxNotesTab.html",
          "PropertyBoxMediaTab.html", "PropertyBoxAllTab.html"}},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.record, nullptr);
        box->ShowRecord(c.record);
        QStringList topics;
        for (int i = 0; i < box->TabCount(); ++i) {
            box->SelectTab(i);
            topics << box->HelpTopic();
        }
        EXPECT_EQ(topics, c.topics);
    }
    UseCustomLayout();
    box->ShowRecord(Ind(1));
    box->SelectTab(1);
    EXPECT_EQ(box->HelpTopic(), QStringLiteral("PropertyBox.html"));
}

// Ctrl+Tab and Ctrl+Shift+Tab from a field step through the tabs and wrap
// at both ends; the field's own Tab handling does not swallow them.
TEST_F(PropTabsTest, CtrlTab_StepsThroughTabsAndWraps)
{
    box->ShowRecord(Ind(1));
    const int count = box->TabCount();
    ASSERT_GT(count, 2);
    auto press = [this](Qt::KeyboardModifiers mods) {
        CQkPropPage *page = box->GetCurrentPage();
        ASSERT_NE(page, nullptr);
        QWidget *target = page;
        if (auto *edit = page->findChild<QLineEdit *>(); edit && edit->isVisible())
            target = edit;
        QTest::keyClick(target, Qt::Key_Tab, mods);
    };
    const struct
    {
        int from;
        Qt::KeyboardModifiers mods;
        int to;
    } cases[] = {{0, Qt::ControlModifier, 1},
                 {count - 1, Qt::ControlModifier, 0},
                 {0, Qt::ControlModifier | Qt::ShiftModifier, count - 1},
                 {2, Qt::ControlModifier | Qt::ShiftModifier, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        box->SelectTab(c.from);
        press(c.mods);
        EXPECT_EQ(box->GetCurrentTab(), c.to);
    }
}

// ShowField chooses the tab that shows the field: the first name on the
// main tab, a field of a user tab there, a field on no tab on All, a family
// through its first partner.
TEST_F(PropTabsTest, ShowField_TabChoice)
{
    UseCustomLayout();
    CDataNode *name = Ind(1)->FindChild(TypeId::NAME);
    CDataNode *birth = Ind(1)->FindChild(TypeId::BIRT);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(birth, nullptr);
    CDataRefPath rfnPath;
    ASSERT_TRUE(rfnPath.Parse(QStringLiteral("INDI.RFN")));
    CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
    CDataNode *rfn = rfnPath.FindFirstMatch(Ind(1), false, 1);
    CUndoLog::EndStep();
    ASSERT_NE(rfn, nullptr);

    box->ShowRecord(Ind(2));
    box->ShowField(name);
    EXPECT_EQ(box->GetRecord(), Ind(1));
    EXPECT_EQ(box->GetCurrentTab(), 0);

    box->ShowField(rfn);
    EXPECT_EQ(box->TabText(box->GetCurrentTab()), QStringLiteral("First"));

    // A fact's field: the Facts tab with the fact selected.
    box->ShowField(birth->GetFirstChild());
    EXPECT_EQ(box->TabPageKind(box->GetCurrentTab()), kPropPageFacts);
    auto *facts = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(facts->GetSelectedFact(), birth);

    box->ShowField(name, true);
    auto *all = qobject_cast<CQkPropPageAll *>(box->GetCurrentPage());
    ASSERT_NE(all, nullptr);
    ASSERT_NE(all->Grid(), nullptr);
    EXPECT_EQ(box->TabPageKind(box->GetCurrentTab()), kPropPageAll);
    EXPECT_EQ(all->Grid()->GetCaretObject(), name);

    box->ShowField(Family(), false, true);
    EXPECT_EQ(box->GetRecord(), Ind(2));   // the second partner first
    EXPECT_EQ(box->GetCurrentTab(), 0);
}

// A field edited on the All tab is stored in one undo step; undo takes it back.
TEST_F(PropTabsTest, AllTabEdit_OneUndoStep)
{
    box->ShowRecord(Ind(1));
    box->SelectTab(box->FindTabByPageKind(kPropPageAll));
    auto *all = qobject_cast<CQkPropPageAll *>(box->GetCurrentPage());
    ASSERT_NE(all, nullptr);
    CTagGrid *grid = all->Grid();
    ASSERT_NE(grid, nullptr);
    CDataNode *name = Ind(1)->FindChild(TypeId::NAME);
    ASSERT_TRUE(grid->SelectNode(name));
    CTreeBoxItem *row = grid->Box()->FindItemByData(reinterpret_cast<quintptr>(name));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(grid->OpenEditor(row));
    QWidget *editorWindow = grid->ActiveEditorWindow();
    ASSERT_NE(editorWindow, nullptr);
    auto *edit = editorWindow->findChild<QLineEdit *>();
    if (!edit)
        edit = qobject_cast<QLineEdit *>(editorWindow);
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("Jack /Smith/"));
    const int steps = CUndoLog::GetStepCount();
    sink.hints.clear();

    // Another show commits the open edit first.
    box->ShowRecord(Ind(2));
    EXPECT_EQ(FieldText(Ind(1), TypeId::NAME), QStringLiteral("Jack /Smith/"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(grid->ActiveEditor(), nullptr);

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(FieldText(Ind(1), TypeId::NAME), QStringLiteral("John /Smith/"));
}

// Text Size > Large sets both fonts and the shown page takes the new size at
// once; choosing the size it has changes nothing.
TEST_F(PropTabsTest, TextSizeLarge_EnlargesAtOnce)
{
    const LogFont savedMain = Prefs::razFont;
    const LogFont savedTitle = Prefs::razTitleFont;
    UtParseLogFont(QStringLiteral("160,0,0,0,400,0,0,0,0,3,2,1,34,Sans"), Prefs::razFont);
    UtParseLogFont(QStringLiteral("240,0,0,0,700,0,0,0,0,3,2,1,34,Sans"), Prefs::razTitleFont);
    box->RebuildFonts();
    box->ShowRecord(Ind(1));
    ASSERT_NE(box->GetCurrentPage(), nullptr);
    const qreal before = box->GetCurrentPage()->font().pointSizeF();
    EXPECT_EQ(before, 8.0);

    box->RunMenuCommand(CPropertyDlg::MenuLarge);
    EXPECT_EQ(Prefs::razFont.lfHeight, 240);
    EXPECT_EQ(Prefs::razTitleFont.lfHeight, 280);
    ASSERT_NE(box->GetCurrentPage(), nullptr);
    EXPECT_EQ(box->GetCurrentPage()->font().pointSizeF(), 12.0);
    EXPECT_EQ(box->GetRecord(), Ind(1));

    QMenu menu;
    box->BuildMenu(&menu);
    auto *size = menu.findChild<QMenu *>(QStringLiteral("textSize"));
    ASSERT_NE(size, nullptr);
    QStringList checked;
    for (QAction *a : size->actions()) {
        if (a->isChecked())
            checked << a->text();
    }
    EXPECT_EQ(checked, QStringList{QStringLiteral("Large")});
    // Items whose dialogs are not built are disabled and say so.
    for (QAction *a : menu.actions()) {
        if (a->text().startsWith(QStringLiteral("Customize")))
            EXPECT_TRUE(a->isEnabled());
        if (a->text() == QStringLiteral("Open Character Map"))
            EXPECT_EQ(a->isEnabled(), !CPropertyDlg::CharacterMapProgram().isEmpty());
    }
    Prefs::razFont = savedMain;
    Prefs::razTitleFont = savedTitle;
}

} // namespace

// Ctrl+I pressed in a field of the Facts, Notes or Media tab runs that page's
// insert command (the Fact Types dialog, the Add Note dialog, the Add Media
// menu); on the All tab it opens nothing.
TEST_F(PropTabsTest, CtrlI_RunsThePagesInsertCommand)
{
    box->ShowRecord(Ind(1));
    QWidget *window = box->window();
    const struct
    {
        int pageKind;
        const char *opened;   // class of the modal window or pop-up, "" for none
    } cases[] = {{kPropPageFacts, "CAddFactDlg"},
                 {kPropPageNotes, "CNoteAddDlg"},
                 {kPropPageMedia, "QMenu"},
                 {kPropPageAll, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pageKind);
        const int tab = box->FindTabByPageKind(c.pageKind);
        ASSERT_GE(tab, 0);
        box->SelectTab(tab);
        CQkPropPage *page = box->GetCurrentPage();
        ASSERT_NE(page, nullptr);
        // (Again: the window closed by the previous case took the activation.)
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The key goes to a child of the page that takes the focus (not a
        // rich-text editor, whose Ctrl+I is italic).
        QWidget *target = nullptr;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || qobject_cast<QTextEdit *>(w)
                || (w->parentWidget() && qobject_cast<QTextEdit *>(w->parentWidget())))
                continue;
            w->setFocus(Qt::OtherFocusReason);
            QWidget *focus = QApplication::focusWidget();
            if (focus && page->isAncestorOf(focus) && !qobject_cast<QTextEdit *>(focus)
                && !(focus->parentWidget() && qobject_cast<QTextEdit *>(focus->parentWidget()))) {
                target = focus;
                break;
            }
        }
        ASSERT_NE(target, nullptr);
        QString opened;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activePopupWidget();
            if (!w)
                w = QApplication::activeModalWidget();
            if (!w)
                return;
            opened = QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
        poll.start();
        // Record dialogs (Add Note) run through the record dialogs' hook.
        TestModal().OnDialog([&opened](QDialog *dialog) {
            opened = QString::fromLatin1(dialog->metaObject()->className());
            return int(QDialog::Rejected);
        });
        QTest::keyClick(target, Qt::Key_I, Qt::ControlModifier);
        TestModal().OnDialog({});
        QTest::qWait(60);
        poll.stop();
        EXPECT_EQ(opened, QString::fromLatin1(c.opened));
    }
}

namespace {

// The All tab heads its tree "Record", then "Record Id" and "Updated" (the
// file header only "Updated"); no heading sorts, also after another record
// of the kind is loaded into the page.
TEST_F(PropTabsTest, AllTab_HeadingsAndNoSorting)
{
    const struct
    {
        CDataNode *first;
        CDataNode *second;
        QStringList headings;
    } cases[] = {{Ind(1), Ind(2), {QStringLiteral("Record"), QStringLiteral("Record Id"), QStringLiteral("Updated")}},
                 {CDataNode::GetRecordRoot(11)->GetFirstChild(), nullptr,
                  {QStringLiteral("Record"), QStringLiteral("Updated")}}};
    for (const auto &c : cases) {
        ASSERT_NE(c.first, nullptr);
        SCOPED_TRACE(c.headings.join(u'|').toStdString());
        for (CDataNode *record : {c.first, c.second}) {
            if (!record)
                continue;
            box->ShowRecord(record);
            box->SelectTab(box->FindTabByPageKind(kPropPageAll));
            auto *all = qobject_cast<CQkPropPageAll *>(box->GetCurrentPage());
            ASSERT_NE(all, nullptr);
            ASSERT_NE(all->Grid(), nullptr);
            CColumnHeader *header = all->Grid()->Header();
            ASSERT_NE(header, nullptr);
            QStringList headings;
            for (int i = 0; i < header->GetColumnCount(); ++i) {
                headings << header->GetColumn(i)->text;
                EXPECT_FALSE(header->GetColumn(i)->clickable) << i;
            }
            EXPECT_EQ(headings, c.headings);
        }
    }
}

// A date's "Possible Error" balloon goes when its tab is left: it stood
// over the next page's rows, pointing at nothing.
TEST_F(PropTabsTest, LeavingATab_HidesTheWarningOfItsField)
{
    box->ShowRecord(Ind(1));
    box->SelectTab(0);
    QApplication::processEvents();
    CQkPropPage *main = box->GetCurrentPage();
    ASSERT_NE(main, nullptr);
    auto *date = main->findChild<CDataCtl *>(QStringLiteral("INDI.BIRT[preferred].DATE"));
    ASSERT_NE(date, nullptr);
    UiShowTrackingTip(date, QStringLiteral("Date is before 100 A.D."), nullptr);
    ASSERT_EQ(UiTrackingTipControl(), date);
    ASSERT_TRUE(UiTrackingTipWindow() && UiTrackingTipWindow()->isVisible());
    box->SelectTab(box->FindTabByPageKind(kPropPageFacts));
    EXPECT_EQ(UiTrackingTipControl(), nullptr);
    EXPECT_FALSE(UiTrackingTipWindow()->isVisible());
    // A warning of a field elsewhere stays.
    QWidget other;
    other.show();
    UiShowTrackingTip(&other, QStringLiteral("Elsewhere"), nullptr);
    box->SelectTab(0);
    EXPECT_EQ(UiTrackingTipControl(), &other);
    UiHideTrackingTip(nullptr);
}

// In a narrow box the All tab cuts an event's sentence short (all of a
// person's events then read alike, "John Smith ..."): the tip over the label
// shows the whole sentence, and over a value cut at the grid's edge the
// whole value; a label or value that shows whole has no tip.
TEST_F(PropTabsTest, AllTab_TipShowsACutLabelOrValueWhole)
{
    const QString trade = QStringLiteral("Carpenter and joiner, later a builder of mill wheels in the valley");
    CDataNode *occupation = nullptr;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        occupation = Ind(1)->AddChildOfType(TypeId::OCCU);
        if (occupation)
            occupation->SetTextValue(trade);
    }
    CDataNode::BroadcastAndCommit();
    ASSERT_NE(occupation, nullptr);
    box->ShowRecord(Ind(1));
    box->SelectTab(box->FindTabByPageKind(kPropPageAll));
    auto *all = qobject_cast<CQkPropPageAll *>(box->GetCurrentPage());
    ASSERT_TRUE(all && all->Grid());
    box->resize(320, 500);
    QApplication::processEvents();
    CTagGrid *grid = all->Grid();
    CTreeBox *tree = grid->Box();
    auto rowOf = [tree](CDataNode *node) { return tree->FindItemByData(reinterpret_cast<quintptr>(node)); };
    auto labelAt = [grid, tree](CTreeBoxItem *row) {
        return QPoint(grid->GetLabelLeft(row) + 4 - tree->HorizontalPosition(), tree->RowTop(row) + tree->RowHeight() / 2);
    };
    auto valueAt = [grid, tree](CTreeBoxItem *row) {
        return QPoint(grid->Header()->EffectiveRight(0) + 8 - tree->HorizontalPosition(),
                      tree->RowTop(row) + tree->RowHeight() / 2);
    };
    CTreeBoxItem *birth = rowOf(Ind(1)->FindChild(TypeId::BIRT));
    CTreeBoxItem *name = rowOf(Ind(1)->FindChild(TypeId::NAME));
    CTreeBoxItem *trades = rowOf(occupation);
    ASSERT_TRUE(birth && name && trades);
    const QString sentence = grid->LabelText(birth);
    const QFontMetrics fm(tree->font());
    ASSERT_GT(grid->GetLabelLeft(birth) + fm.horizontalAdvance(sentence), grid->Header()->EffectiveRight(0))
        << "the sentence shows whole: " << sentence.toStdString();
    EXPECT_EQ(all->ClippedTextAt(labelAt(birth)), sentence);
    EXPECT_EQ(all->ClippedTextAt(labelAt(name)), QString());
    EXPECT_EQ(all->ClippedTextAt(valueAt(trades)), trade);
    EXPECT_EQ(all->ClippedTextAt(valueAt(name)), QString());
    // Through the viewport's tip event, as the mouse rests there.
    const QPoint at = labelAt(birth);
    QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), sentence);
    QToolTip::hideText();
}

} // namespace

namespace {

// The split bars of the Notes and Media tabs: dragged to the very bottom,
// 46 pixels stay below the list; dragged to the top, the list keeps 6.
TEST_F(PropTabsTest, ListSplitBars_KeepTheirLeastSizes)
{
    box->ShowRecord(Ind(1));
    box->resize(420, 600);
    for (const auto &[pageKind, name] : {std::pair{kPropPageNotes, "notesSplit"}, std::pair{kPropPageMedia, "mediaTabSplit"}}) {
        SCOPED_TRACE(name);
        box->SelectTab(box->FindTabByPageKind(pageKind));
        CQkPropPage *page = box->GetCurrentPage();
        ASSERT_NE(page, nullptr);
        auto *split = page->findChild<QSplitter *>(QString::fromLatin1(name));
        ASSERT_NE(split, nullptr);
        QApplication::processEvents();
        ASSERT_GT(split->height(), 100);
        const auto moveTo = [split](int y) {
            // What a drag of the bar does.
            struct Mover : QSplitter
            {
                using QSplitter::moveSplitter;
            };
            static_cast<Mover *>(split)->moveSplitter(y, 1);
        };
        moveTo(split->height());
        EXPECT_GE(split->height() - split->sizes().at(0), 46);
        moveTo(0);
        EXPECT_GE(split->sizes().at(0), 6);
    }
}

} // namespace

namespace {

// ShowField of a family's event shows it among the first partner's facts;
// of a source citation, the citations panel opens with that citation
// selected.
TEST_F(PropTabsTest, ShowField_FamilyEventOnAPartnerAndCitationInThePanel)
{
    CDataNode *marriage = Family()->FindChild(TypeId::MARR);
    ASSERT_NE(marriage, nullptr);
    box->ShowRecord(Ind(3));
    box->ShowField(marriage);
    EXPECT_EQ(box->GetRecord(), Ind(1));
    EXPECT_EQ(box->GetCurrentTab(), box->FindTabByPageKind(kPropPageFacts));
    box->ShowField(marriage, false, true);
    EXPECT_EQ(box->GetRecord(), Ind(2));

    CDataNode *citation = Ind(5)->FindChild(TypeId::SOUR);
    ASSERT_NE(citation, nullptr);
    if (box->SidePanel())
        box->ToggleSidePanel();
    ASSERT_EQ(box->SidePanel(), nullptr);
    box->ShowField(citation);
    EXPECT_EQ(box->GetRecord(), Ind(5));
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSelectedCitation(), citation);
}

} // namespace
