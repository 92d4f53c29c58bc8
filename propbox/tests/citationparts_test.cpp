// The Notes, Text from Source and Media tabs of the Citation Window: the
// "Show:" choice between the source record's entries and the citation's own,
// the "Cit." column, where new entries go, and the Source tab's media links
// opening the Media tab on the matching choice. The Property Box's tabs of
// the same source keep their plain listing.

#include "propbox/tests/propboxfixture.h"

#include "media/ui/mediainsert.h"
#include "model/records/objrec.h"
#include "prefs/prefvalues.h"
#include "propbox/citationwindow.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/pages/proppagemedia.h"
#include "propbox/pages/proppagenotes.h"
#include "propbox/pages/proppagesrcmain.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/droptarget.h"
#include "testing/modalscript.h"

#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QHeaderView>
#include <QTreeWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Eva cites S1 on her record; the citation has its own note, a text from
// source under its data and a media link (O2). S1 itself has a note, a text
// from source and a media link (O1). Olaf cites S1 with a page alone.
const char kCitationGedcom[] = R"(0 HEAD
1 SOUR LINDOREL
1 GEDC
2 VERS 5.5.1
2 FORM LINEAGE-LINKED
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Eva /Holm/
1 SEX F
1 SOUR @S1@
2 PAGE 12
2 NOTE Seen in the vestry copy
2 DATA
3 TEXT Baptised on the third day
2 OBJE @O2@
0 @I2@ INDI
1 NAME Olaf /Dahl/
1 SOUR @S1@
2 PAGE 40
0 @S1@ SOUR
1 TITL Parish register
1 TEXT The whole register
1 NOTE Kept at the county archive
1 OBJE @O1@
0 @O1@ OBJE
1 FILE Media/register.jpg
2 FORM jpg
2 TITL Register cover
0 @O2@ OBJE
1 FILE Media/entry.jpg
2 FORM jpg
2 TITL Baptism entry
0 TRLR
)";

constexpr int kCitationType = 3115;
constexpr int kNoteType = 3085;
constexpr int kTextType = 3125;
constexpr int kDataType = 3041;
constexpr int kMediaLinkType = 3088;

QString TreeDump(const CDataNode *node, int level = 0)
{
    QString out;
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        QString text;
        c->GetText(text);
        out += QString(level * 2, u' ') + QString::number(c->GetTypeId()) + u' ' + text + u'\n';
        out += TreeDump(c, level + 1);
    }
    return out;
}

class CitationPartsTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kCitationGedcom, QStringLiteral("citation.ged"));
        StartUndo();
        newInNoteWin = Prefs::pdNewNotesInNoteWin;
        onePic = Prefs::pdOnePicOnly;
        citWndOpen = Prefs::citWndOpen;
        Prefs::pdNewNotesInNoteWin = false;
        Prefs::pdOnePicOnly = false;
        Prefs::citWndOpen = false;
        ShowBox(600, QRect(400, 0, 500, 600));
    }
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        SetMediaInsertSink(nullptr);
        sink.box = nullptr;
        delete FindCitationWindow(false);
        CloseBox();
        Prefs::pdNewNotesInNoteWin = newInNoteWin;
        Prefs::pdOnePicOnly = onePic;
        Prefs::citWndOpen = citWndOpen;
        FreeTree();
    }
    static CDataNode *Eva() { return Record(0, 1); }
    static CDataNode *Source() { return Record(3, 1); }
    static CDataNode *Citation() { return Eva()->FindChild(kCitationType); }
    // The Citation Window on the citation; it takes the broadcasts.
    CPropertyDlg *OpenWindow()
    {
        CPropertyDlg *window = OpenCitationWindow(Citation(), false, false);
        if (window)
            sink.box = window;
        return window;
    }
    template <class Page> static Page *SelectPage(CPropertyDlg *window, int pageKind)
    {
        const int tab = window->FindTabByPageKind(pageKind);
        if (tab < 0)
            return nullptr;
        window->SelectTab(tab);
        return dynamic_cast<Page *>(window->TabPage(tab));
    }
    // Rows as "kind:text" (notes) or "type:title" (media).
    static QString NoteRows(CQkPropPageNotes *page)
    {
        QStringList rows;
        for (int i = 0; i < page->RowCount(); ++i)
            rows << QString::number(page->RowKind(i)) + u':' + page->RowText(i, CQkPropPageNotes::kColText) + u':'
                        + page->RowText(i, CQkPropPageNotes::kColCitation);
        return rows.join(u'|');
    }
    static QString MediaRows(CQkPropPageMedia *page, int markColumn)
    {
        QStringList rows;
        for (int i = 0; i < page->RowCount(); ++i) {
            QString row = QString::number(page->RowUserType(i)) + u':' + page->RowText(i, 0);
            if (markColumn >= 0)
                row += u':' + page->RowText(i, markColumn);
            rows << row;
        }
        return rows.join(u'|');
    }
    static QString MenuItems(QMenu *menu)
    {
        QStringList items;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                items << QStringLiteral("-");
            else if (a->menu())
                items << a->text() + u'>' + u'(' + MenuItems(a->menu()) + u')';
            else
                items << (a->isEnabled() ? QString() : QStringLiteral("*")) + a->text();
        }
        return items.join(u'|');
    }
    QString Picture()
    {
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        const QString path = pictures.filePath(QStringLiteral("Font.png"));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QTemporaryDir pictures;
    bool newInNoteWin = false;
    bool onePic = false;
    bool citWndOpen = false;
};

std::string Str(const QString &text)
{
    return text.toStdString();
}

TEST_F(CitationPartsTest, ShowChoice_NarrowsNotesTextsAndMedia)
{
    CPropertyDlg *window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetCitation(), Citation());
    auto *notes = SelectPage<CQkPropPageNotes>(window, kPropPageNotes);
    auto *texts = SelectPage<CQkPropPageNotes>(window, kPropPageSrcText);
    auto *media = SelectPage<CQkPropPageMedia>(window, kPropPageMedia);
    ASSERT_TRUE(notes && texts && media);
    for (QComboBox *choice : {notes->PartChoice(), texts->PartChoice(), media->PartChoice()}) {
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->currentIndex(), 0);
        ASSERT_EQ(choice->count(), 3);
        EXPECT_EQ(Str(choice->itemText(2)), "Citation-specific Only");
    }
    EXPECT_EQ(notes->ColumnIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(texts->ColumnIds(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Str(media->Headings().join(u'|')), "Media|Fmt|Pref|Date|Flags|Cit.");
    struct Case
    {
        int choice;
        const char *notes, *texts, *media;
    };
    const Case cases[] = {
        {0, "3:Kept at the county archive:S|9:Seen in the vestry copy:C",
         "2:The whole register:S|1:Baptised on the third day:C", "1:Register cover:S|2:Baptism entry:C"},
        {1, "3:Kept at the county archive:S", "2:The whole register:S", "1:Register cover:S"},
        {2, "9:Seen in the vestry copy:C", "1:Baptised on the third day:C", "2:Baptism entry:C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        notes->PartChoice()->setCurrentIndex(c.choice);
        texts->PartChoice()->setCurrentIndex(c.choice);
        media->PartChoice()->setCurrentIndex(c.choice);
        EXPECT_EQ(Str(NoteRows(notes)), c.notes);
        EXPECT_EQ(Str(NoteRows(texts)), c.texts);
        EXPECT_EQ(Str(MediaRows(media, 5)), c.media);
    }
    // The citation's own note is edited below the list like any other.
    notes->PartChoice()->setCurrentIndex(2);
    notes->SelectRow(0);
    EXPECT_EQ(notes->SelectedNode(), Citation()->FindChild(kNoteType));

    // Another citation of the same source: its own (no) entries, the choice kept.
    media->PartChoice()->setCurrentIndex(0);
    window->ShowCitation(Record(0, 2)->FindChild(kCitationType));
    EXPECT_EQ(notes->RowCount(), 0);
    EXPECT_EQ(notes->PartChoice()->currentIndex(), 2);
    EXPECT_EQ(Str(MediaRows(media, 5)), "1:Register cover:S");
}

TEST_F(CitationPartsTest, SourceTabMediaLinks_OpenTheMediaTabOnTheirChoice)
{
    CPropertyDlg *window = OpenWindow();
    ASSERT_NE(window, nullptr);
    auto *main = SelectPage<CQkPropPageSrcMain>(window, kPropPageSrcMain);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->SourceMediaLink(), nullptr);
    EXPECT_EQ(Str(main->SourceMediaLink()->Text()), "Source media: 1");
    EXPECT_EQ(Str(main->CitationMediaLink()->Text()), "Citation media: 1");
    // First from the Source tab (the Media page is made), then again once the
    // page exists, then asked for while the Media tab is already shown.
    main->OnLinkClicked(main->SourceMediaLink(), 0, 0, 0);
    auto *media = dynamic_cast<CQkPropPageMedia *>(window->GetCurrentPage());
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->PartChoice()->currentIndex(), 1);
    EXPECT_EQ(Str(MediaRows(media, -1)), "1:Register cover");
    EXPECT_EQ(window->PendingCitationView(), -1);

    window->SelectTab(window->FindTabByPageKind(kPropPageSrcMain));
    main = dynamic_cast<CQkPropPageSrcMain *>(window->GetCurrentPage());
    ASSERT_NE(main, nullptr);
    main->OnLinkClicked(main->CitationMediaLink(), 0, 0, 0);
    ASSERT_EQ(window->GetCurrentPage(), media);
    EXPECT_EQ(media->PartChoice()->currentIndex(), 2);
    EXPECT_EQ(Str(MediaRows(media, -1)), "2:Baptism entry");
    EXPECT_EQ(window->PendingCitationView(), -1);

    OpenCitationWindow(Citation(), false, false, false, kPropPageMedia, false, 1);
    EXPECT_EQ(media->PartChoice()->currentIndex(), 0);
    EXPECT_EQ(media->RowCount(), 2);
    // Showing the tab again without a view keeps the user's choice.
    window->SelectTab(window->FindTabByPageKind(kPropPageSrcMain));
    media->PartChoice()->setCurrentIndex(2);
    window->SelectTab(window->FindTabByPageKind(kPropPageMedia));
    EXPECT_EQ(media->PartChoice()->currentIndex(), 2);
}

TEST_F(CitationPartsTest, PropertyBox_HasNoChoiceAndListsTheSourceRecordOnly)
{
    // The citation is shown in the Citation Window too: the Property Box
    // must not pick up its entries.
    ASSERT_NE(OpenWindow(), nullptr);
    sink.box = box.get();
    box->ShowRecord(Source());
    auto *notes = SelectPage<CQkPropPageNotes>(box.get(), kPropPageNotes);
    auto *texts = SelectPage<CQkPropPageNotes>(box.get(), kPropPageSrcText);
    auto *media = SelectPage<CQkPropPageMedia>(box.get(), kPropPageMedia);
    ASSERT_TRUE(notes && texts && media);
    EXPECT_EQ(notes->PartChoice(), nullptr);
    EXPECT_EQ(texts->PartChoice(), nullptr);
    EXPECT_EQ(media->PartChoice(), nullptr);
    EXPECT_EQ(notes->ColumnIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(texts->ColumnIds(), (std::vector<int>{1}));
    EXPECT_EQ(Str(media->Headings().join(u'|')), "Media|Fmt|Pref|Date|Flags");
    for (int view = 1; view <= 3; ++view) {
        SCOPED_TRACE(view);
        notes->SetCitationView(view);
        texts->SetCitationView(view);
        media->SetCitationView(view);
        EXPECT_EQ(Str(NoteRows(notes)), "3:Kept at the county archive:S");
        EXPECT_EQ(Str(NoteRows(texts)), "2:The whole register:S");
        EXPECT_EQ(Str(MediaRows(media, -1)), "1:Register cover");
    }
    // The add menus offer the record's kinds only.
    QMenu menu;
    notes->BuildAddNoteMenu(&menu, false);
    EXPECT_EQ(Str(MenuItems(&menu)), "Local Note|Shared Note Record...|-|Shared Research Note...");
}

TEST_F(CitationPartsTest, CitationSpecificOnly_NewNotesAndTextsGoToTheCitation_UndoRestores)
{
    CPropertyDlg *window = OpenWindow();
    ASSERT_NE(window, nullptr);
    auto *notes = SelectPage<CQkPropPageNotes>(window, kPropPageNotes);
    ASSERT_NE(notes, nullptr);
    // The menu follows the choice.
    const struct
    {
        int choice;
        const char *items;
    } menus[] = {
        {0, "Add to Source Record>(Local Note|Shared Note Record...|-|Shared Research Note...)|"
            "Add to Citation>(Citation Note)"},
        {1, "Add to Source Record>(Local Note|Shared Note Record...|-|Shared Research Note...)"},
        {2, "Add to Citation>(Citation Note)"},
    };
    for (const auto &m : menus) {
        SCOPED_TRACE(m.choice);
        notes->PartChoice()->setCurrentIndex(m.choice);
        QMenu menu;
        notes->BuildAddNoteMenu(&menu, false);
        EXPECT_EQ(Str(MenuItems(&menu)), m.items);
    }
    CDataNode *citation = Citation();
    auto *texts = SelectPage<CQkPropPageNotes>(window, kPropPageSrcText);
    ASSERT_NE(texts, nullptr);
    texts->PartChoice()->setCurrentIndex(2);
    struct Case
    {
        const char *name;
        CQkPropPageNotes *page;
        int menuId;
        int kind;
        CDataNode *parent;
    };
    const Case cases[] = {
        {"note", notes, CQkPropPageNotes::MenuCitationNote, CQkPropPageNotes::kRowCitationNote, citation},
        {"text", texts, CQkPropPageNotes::MenuEmptyCitationText, CQkPropPageNotes::kRowCitationText,
         citation->FindChild(kDataType)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->SelectTab(window->FindTabByPageKind(c.page->GetPageKind()));
        const QString before = TreeDump(Source()) + TreeDump(Eva());
        const int rows = c.page->RowCount();
        c.page->RunMenuId(c.menuId, false);
        CDataNode *added = c.page->SelectedNode();
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->GetParent(), c.parent);
        EXPECT_EQ(added->GetTypeId(), c.kind == CQkPropPageNotes::kRowCitationNote ? kNoteType : kTextType);
        ASSERT_EQ(c.page->RowCount(), rows + 1);
        EXPECT_EQ(c.page->RowKind(rows), c.kind);
        // The source record is untouched.
        EXPECT_EQ(Source()->CountChildren(kNoteType), 1);
        EXPECT_EQ(Source()->CountChildren(kTextType), 1);
        CUndoLog::Undo();
        EXPECT_EQ(Str(TreeDump(Source()) + TreeDump(Eva())), Str(before));
        EXPECT_EQ(c.page->RowCount(), rows);
    }
}

TEST_F(CitationPartsTest, CitationTextWithoutData_MakesTheDataInTheSameStep)
{
    // A citation without data gets its data field with the first text.
    CDataNode *citation = Citation();
    {
        CUndoStep step(CUndoLog::kAutoStep);
        citation->DeleteChild(citation->FindChild(kDataType));
        CDataNode::BroadcastAndCommit();
    }
    CUndoLog::Reset();
    CPropertyDlg *window = OpenWindow();
    ASSERT_NE(window, nullptr);
    auto *texts = SelectPage<CQkPropPageNotes>(window, kPropPageSrcText);
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(Str(NoteRows(texts)), "2:The whole register:S");
    const QString before = TreeDump(Eva());
    texts->RunMenuId(CQkPropPageNotes::MenuEmptyCitationText, false);
    CDataNode *data = citation->FindChild(kDataType);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(texts->SelectedNode(), data->FindChild(kTextType));
    CUndoLog::Undo();
    EXPECT_EQ(Str(TreeDump(Eva())), Str(before));
    EXPECT_EQ(texts->RowCount(), 1);
}

TEST_F(CitationPartsTest, NewMedia_GoWhereTheChoiceOrTheUserSays_UndoRestores)
{
    CPropertyDlg *window = OpenWindow();
    ASSERT_NE(window, nullptr);
    auto *media = SelectPage<CQkPropPageMedia>(window, kPropPageMedia);
    ASSERT_NE(media, nullptr);
    CDataNode *citation = Citation();
    CDataNode *source = Source();

    // The add menu names the two places the choice allows.
    const struct
    {
        int choice;
        const char *items;
    } menus[] = {
        {1, "Add to Source Record>(Insert from File...|Link to Existing Media Record...|-|*Paste Copied Image)"},
        {2, "Add to Citation>(Insert from File...|Link to Existing Media Record...|-|*Paste Copied Image)"},
    };
    QGuiApplication::clipboard()->clear();
    for (const auto &m : menus) {
        SCOPED_TRACE(m.choice);
        media->PartChoice()->setCurrentIndex(m.choice);
        QMenu menu;
        media->BuildMediaMenu(&menu, CQkPropPageMedia::kMenuAdd);
        EXPECT_EQ(Str(MenuItems(&menu)), m.items);
    }

    // Insert from File... for the citation.
    media->PartChoice()->setCurrentIndex(2);
    const QString before = TreeDump(source) + TreeDump(Eva());
    EXPECT_EQ(media->InsertFiles({Picture()}, true), 1);
    EXPECT_EQ(citation->CountChildren(kMediaLinkType), 2);
    EXPECT_EQ(source->CountChildren(kMediaLinkType), 1);
    EXPECT_EQ(media->RowCount(), 2);
    CUndoLog::Undo();
    EXPECT_EQ(Str(TreeDump(source) + TreeDump(Eva())), Str(before));
    EXPECT_EQ(media->RowCount(), 1);

    // A drop: "Citation-specific Only" takes the citation without asking;
    // with both shown the user chooses, and Cancel adds nothing.
    struct Inserter : CUMediaInsertSink
    {
        bool OnDropFiles(const UtMediaInsertRequest &r) override { return InsertMediaFiles(r) > 0; }
        int InsertMediaFiles(const UtMediaInsertRequest &r) override
        {
            std::vector<CDataNode *> made;
            const int n = MeInsertMediaFiles(r.files, static_cast<CDataNode *>(r.context1), r.fromTemporary,
                                             r.suggestedName, &made);
            for (CDataNode *m : made)
                r.results->push_back(m);
            return n;
        }
    } inserter;
    SetMediaInsertSink(&inserter);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(Picture())});
    auto drop = [&] {
        const QPoint at = media->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(media, &enter);
        QDropEvent event(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(media, &event);
    };
    struct Case
    {
        const char *name;
        int choice;
        int answer;          // the destination dialog's answer; -1 not asked
        bool chooseCitation;
        int sourceLinks, citationLinks;
    };
    const Case cases[] = {
        {"citation only", 2, -1, false, 1, 2},
        {"source only", 1, -1, false, 2, 1},
        {"both, citation chosen", 0, QDialog::Accepted, true, 1, 2},
        {"both, source chosen", 0, QDialog::Accepted, false, 2, 1},
        {"both, cancelled", 0, QDialog::Rejected, true, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        media->PartChoice()->setCurrentIndex(c.choice);
        int asked = 0;
        TestModal().OnDialog([&](QDialog *dialog) {
            ++asked;
            EXPECT_EQ(Str(dialog->windowTitle()), "Choose Destination");
            if (auto *button = dialog->findChild<QRadioButton *>(c.chooseCitation ? "3119" : "3118"))
                button->setChecked(true);
            return c.answer;
        });
        const QString start = TreeDump(source) + TreeDump(Eva());
        drop();
        TestModal().OnDialog(nullptr);
        EXPECT_EQ(asked, c.answer < 0 ? 0 : 1);
        EXPECT_EQ(source->CountChildren(kMediaLinkType), c.sourceLinks);
        EXPECT_EQ(citation->CountChildren(kMediaLinkType), c.citationLinks);
        if (c.sourceLinks + c.citationLinks > 2) {
            CUndoLog::Undo();
            EXPECT_EQ(Str(TreeDump(source) + TreeDump(Eva())), Str(start));
        }
    }
}

} // namespace

namespace {

// The citations panel: over a citation's media mark the mouse shows the hand
// (a click there shows the media); beside the mark, and over a row without
// media, the grid's own cursor.
TEST_F(CitationPartsTest, CitationsPanel_HandOverTheMediaMark)
{
    box->ShowRecord(Eva());
    if (!box->SidePanel())
        box->ToggleSidePanel();
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    ASSERT_NE(panel, nullptr);
    panel->SetCurrentField(Eva(), Eva(), nullptr, true, false);
    QCoreApplication::processEvents();
    ASSERT_EQ(panel->RowCount(), 1);
    ASSERT_EQ(panel->RowText(0, CCitationListWnd::kColMedia), QStringLiteral("M"));
    QTreeWidget *grid = panel->Grid();
    QWidget *viewport = grid->viewport();
    const QRect row = grid->visualItemRect(grid->topLevelItem(0));
    const int markLeft = grid->header()->sectionViewportPosition(CCitationListWnd::kColMedia);
    auto moveTo = [viewport](const QPoint &at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        return viewport->cursor().shape();
    };
    EXPECT_EQ(moveTo(QPoint(markLeft + 8, row.center().y())), Qt::PointingHandCursor);
    EXPECT_NE(moveTo(QPoint(markLeft - 30, row.center().y())), Qt::PointingHandCursor);
    EXPECT_EQ(moveTo(QPoint(markLeft + 8, row.center().y())), Qt::PointingHandCursor);
    EXPECT_NE(moveTo(QPoint(markLeft + 8, row.bottom() + 20)), Qt::PointingHandCursor);
}

} // namespace
