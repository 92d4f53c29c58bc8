// The Notes and Text from Source tabs: which entries the list shows for a
// record and how it words them, the editor below the list following the
// selection and storing what is typed, the add, delete and move commands
// (each undone restores the tree), the merge after a change elsewhere that
// keeps the selection, autotext files for a source's text, and the history
// entry that brings back selection and sort.

#include "propbox/pages/proppagenotes.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/tests/propboxfixture.h"

#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/noterec.h"
#include "model/schema/schematypeids.h"
#include "prefs/prefvalues.h"
#include "propbox/datactlrich.h"
#include "propbox/propboxhost.h"
#include "recordlists/ui/noteadddlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "richtext/edit/qkricheditctrl.h"
#include "ui/uiappsink.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

namespace {

std::string NotesStr(const QString &text)
{
    return text.toStdString();
}

// I1 Anna Berg = I2 Karl Lind [F1]; I3 Eva Holm without a family; a shared
// note N1 linked by Anna and by the family, an unlinked N2, a research note
// E1, a source S1 without text and S2 with its text, a place P1 with a note
// link and a research-note link.
const char kNotesGedcom[] = R"(0 HEAD
1 SOUR LINDOREL
1 GEDC
2 VERS 5.5.1
2 FORM LINEAGE-LINKED
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Anna /Berg/
1 SEX F
1 NOTE Anna kept the farm ledger.
1 NOTE @N1@
1 NOTE    
1 BIRT
2 DATE 1860
2 NOTE Born during the flood.
1 DEAT
2 DATE 1920
2 NOTE
1 _RNOT @E1@
1 FAMS @F1@
0 @I2@ INDI
1 NAME Karl /Lind/
1 SEX M
1 FAMS @F1@
0 @I3@ INDI
1 NAME Eva /Holm/
1 SEX F
0 @F1@ FAM
1 HUSB @I2@
1 WIFE @I1@
1 NOTE Married in the winter.
1 NOTE @N1@
1 MARR
2 DATE 1880
2 NOTE Wedding at the mill.
0 @N1@ NOTE The family bible.
0 @N2@ NOTE Letters from Oslo.
0 @E1@ _RNOT
1 TEXT Look for the census of 1870.
0 @S1@ SOUR
1 TITL Parish book
0 @S2@ SOUR
1 TITL Tax roll
1 TEXT Anna Berg, farmer
0 @P1@ _PLAC Vik
1 NOTE @N2@
1 _RNOT @E1@
0 TRLR
)";

using Kind = CQkPropPageNotes::NoteRowKind;

class NotesPageTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kNotesGedcom, QStringLiteral("notes.ged"));
        ASSERT_EQ(CDataNode::GetRecordCount(0), 3);
        StartUndo();
        factNotes = Prefs::pdFactNotes;
        newInNoteWin = Prefs::pdNewNotesInNoteWin;
        Prefs::pdFactNotes = true;
        Prefs::pdNewNotesInNoteWin = false;
        ShowBox(600, QRect(400, 0, 500, 600));
    }
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        TestModal().OnMenuId(nullptr);
        SetUiAppSink(nullptr);
        CloseBox();
        Prefs::pdFactNotes = factNotes;
        Prefs::pdNewNotesInNoteWin = newInNoteWin;
        FreeTree();
    }

    // The record's page of that kind, shown.
    CQkPropPageNotes *ShowPage(CDataNode *record, int pageKind = kPropPageNotes)
    {
        return ShowPageOf<CQkPropPageNotes>(record, pageKind);
    }
    static std::vector<int> Kinds(CQkPropPageNotes *page)
    {
        std::vector<int> kinds;
        for (int i = 0; i < page->RowCount(); ++i)
            kinds.push_back(page->RowKind(i));
        return kinds;
    }
    static int FindRow(CQkPropPageNotes *page, int kind)
    {
        for (int i = 0; i < page->RowCount(); ++i) {
            if (page->RowKind(i) == kind)
                return i;
        }
        return -1;
    }
    static QString Plain(CDataNode *node)
    {
        QString out;
        if (node)
            node->GetDisplayText(out);
        return out;
    }
    static int CountChildren(CDataNode *node, int typeId) { return node->CountChildren(typeId); }

    bool factNotes = true;
    bool newInNoteWin = true;
};

// The folder sink of the autotext tests.
class AutotextFolderSink : public CUiAppSink
{
public:
    QString AppFolder(int id) override { return id == 46 ? folder : QString(); }
    void Broadcast(BroadcastHint, bool) override {}
    QString folder;
};

// ---- listing ----

TEST_F(NotesPageTest, Individual_ListsEveryKindInOrder_WithTheirWording)
{
    CQkPropPageNotes *page = ShowPage(Record(0, 1));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(box->TabText(box->FindTabByPageKind(kPropPageNotes)), QStringLiteral("Notes"));
    struct Row
    {
        int kind;
        const char *text;
        const char *type;
    };
    // Own notes (a blank one included), family notes, fact notes (the empty
    // death note left out), research-note links.
    const Row expected[] = {
        {Kind::kRowLocal, "Anna kept the farm ledger.", "Local"},
        {Kind::kRowNoteLink, "The family bible.", "Note Record (2 links)"},
        {Kind::kRowLocal, "<No text>", "Local"},
        {Kind::kRowFamily, "Married in the winter.", "Marr. to Karl LIND"},
        {Kind::kRowFamilyNoteLink, "The family bible.", "Marr. to Karl LIND - Note Record (2 links)"},
        {Kind::kRowFactNote, "Birth: Born during the flood.", "Birth"},
        {Kind::kRowFactNote, "Marriage: Wedding at the mill.", "Marriage"},
        {Kind::kRowResearchLink, "Look for the census of 1870.", "Research Note (2 links)"},
    };
    ASSERT_EQ(page->RowCount(), int(std::size(expected)));
    for (int i = 0; i < page->RowCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page->RowKind(i), expected[i].kind);
        EXPECT_EQ(NotesStr(page->RowText(i, CQkPropPageNotes::kColText)), expected[i].text);
        EXPECT_EQ(NotesStr(page->RowText(i, CQkPropPageNotes::kColType)), expected[i].type);
    }
}

TEST_F(NotesPageTest, RecordKinds_ListWhatTheirKindAllows)
{
    struct Case
    {
        const char *name;
        int kind;
        int id;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        // A place never lists Note-record links, but its research notes.
        {"place", 8, 1, {Kind::kRowResearchLink}},
        // A person without notes or family: nothing.
        {"empty person", 0, 3, {}},
        // A family: its own notes and its fact's note.
        {"family", 1, 1, {Kind::kRowLocal, Kind::kRowNoteLink, Kind::kRowFactNote}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CRecordNode *record = Record(c.kind, c.id);
        ASSERT_NE(record, nullptr);
        CQkPropPageNotes *page = ShowPage(record);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Kinds(page), c.kinds);
        if (c.kinds.empty()) {
            EXPECT_EQ(page->List()->Tree()->emptyText, QStringLiteral("No Notes"));
            EXPECT_TRUE(page->Editor()->IsReadOnly());
            EXPECT_TRUE(page->Editor()->IsEmpty());
        }
    }
}

TEST_F(NotesPageTest, ShowFactNotes_TogglesFactRowsAndKeepsSelection)
{
    CQkPropPageNotes *page = ShowPage(Record(0, 1));
    ASSERT_NE(page, nullptr);
    page->SelectRow(1);
    CDataNode *selected = page->SelectedNode();
    bool enabled = false, checked = false;
    ASSERT_TRUE(page->OnUpdateCmdUI(CommandId::NoteShowFactNotes, &enabled, &checked));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(checked);
    page->OnCmdMsg(CommandId::NoteShowFactNotes);
    EXPECT_FALSE(Prefs::pdFactNotes);
    EXPECT_EQ(FindRow(page, Kind::kRowFactNote), -1);
    EXPECT_EQ(page->RowCount(), 6);
    EXPECT_EQ(page->SelectedNode(), selected);
    page->OnCmdMsg(CommandId::NoteShowFactNotes);
    EXPECT_EQ(page->RowCount(), 8);

    // A source has no fact notes: the command is off.
    CQkPropPageNotes *source = ShowPage(Record(3, 1));
    ASSERT_NE(source, nullptr);
    source->OnUpdateCmdUI(CommandId::NoteShowFactNotes, &enabled, &checked);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(checked);
}

// ---- the editor ----

TEST_F(NotesPageTest, Editor_FollowsTheSelection)
{
    CQkPropPageNotes *page = ShowPage(Record(0, 1));
    ASSERT_NE(page, nullptr);
    CDataCtlEditRich *editor = page->Editor();
    // The first row is selected when the page fills.
    EXPECT_EQ(editor->GetText().trimmed(), QStringLiteral("Anna kept the farm ledger."));
    EXPECT_FALSE(editor->IsReadOnly());
    // A link row shows the linked record's text.
    page->SelectRow(1);
    EXPECT_EQ(editor->GetText().trimmed(), QStringLiteral("The family bible."));
    // Two rows: empty and read-only.
    page->List()->Tree()->SetItemSelected(page->List()->Tree()->GetItemAtRow(0), true, false);
    page->SelChanged(page->List());
    EXPECT_TRUE(editor->IsReadOnly());
    EXPECT_TRUE(editor->IsEmpty());
    // One again: loaded.
    page->SelectRow(7);
    EXPECT_EQ(editor->GetText().trimmed(), QStringLiteral("Look for the census of 1870."));
}

// Catches the citations panel staying on the row first selected when the
// user picks another note in the list (the list already holding the focus):
// Anna's own note and the birth's note, in turn.
TEST_F(NotesPageTest, SidePanel_FollowsTheSelectedRow)
{
    CQkPropPageNotes *page = ShowPage(Record(0, 1));
    ASSERT_NE(page, nullptr);
    if (!box->SidePanel())
        box->ToggleSidePanel();
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    ASSERT_NE(panel, nullptr);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(page->List()->Tree(), &focusIn);
    // The field whose sources the panel lists for a row: the row's note when
    // it can be cited, else the nearest field above it that can.
    const auto citedFor = [](CDataNode *node) {
        while (node && !node->IsRecord() && !node->CanHoldCitations())
            node = node->GetParent();
        return node;
    };
    int birthNoteRow = -1;
    for (int i = 0; i < page->RowCount() && birthNoteRow < 0; ++i) {
        page->SelectRow(i);
        CDataNode *record = nullptr, *node = nullptr;
        CDataRefPath *path = nullptr;
        page->GetEditContext(&record, &node, &path);
        if (node && node->GetParent() && node->GetParent()->GetTypeId() == TypeId::BIRT)
            birthNoteRow = i;
    }
    ASSERT_GE(birthNoteRow, 0);
    std::vector<CDataNode *> shown;
    for (int row : {0, birthNoteRow, 0}) {
        SCOPED_TRACE(row);
        page->SelectRow(row);
        QApplication::processEvents();
        CDataNode *record = nullptr, *node = nullptr;
        CDataRefPath *path = nullptr;
        page->GetEditContext(&record, &node, &path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(panel->CurrentField(), citedFor(node));
        shown.push_back(panel->CurrentField());
    }
    EXPECT_NE(shown[0], shown[1]);
}

TEST_F(NotesPageTest, TypedText_StoredInTheRowsNode_UndoRestores)
{
    struct Case
    {
        const char *name;
        int row;
    };
    // A local note stores in itself; a Note-record link in the record's text.
    const Case cases[] = {{"local note", 0}, {"note link", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CQkPropPageNotes *page = ShowPage(Record(0, 1));
        ASSERT_NE(page, nullptr);
        page->SelectRow(c.row);
        CDataNode *target = page->Editor()->GetNode();
        ASSERT_NE(target, nullptr);
        const QString before = Plain(target);
        page->Editor()->RichEdit()->setPlainText(QStringLiteral("Rewritten by hand"));
        page->Editor()->RichEdit()->document()->setModified(true);
        page->EndEdit();
        EXPECT_EQ(Plain(target).trimmed(), QStringLiteral("Rewritten by hand"));
        // The row shows the new text after the broadcast.
        EXPECT_EQ(page->RowText(c.row, CQkPropPageNotes::kColText), QStringLiteral("Rewritten by hand"));
        ASSERT_TRUE(CUndoLog::GetUndoText());
        CUndoLog::Undo();
        EXPECT_EQ(Plain(target), before);
    }
}

// ---- adding ----

TEST_F(NotesPageTest, AddMenu_OffersTheRecordsKinds)
{
    struct Case
    {
        const char *name;
        int kind;
        int id;
        QStringList items;   // the menu's items, "-" a separator, "*" a greyed item
    };
    const Case cases[] = {
        {"person with a family", 0, 1,
         {"Note about Anna BERG", "Shared Note for a Couple>", "Shared Note Record...", "-",
          "Shared Research Note..."}},
        {"person without a family", 0, 3,
         {"Note about Eva HOLM", "*Shared Note for a Couple", "Shared Note Record...", "-",
          "Shared Research Note..."}},
        {"place", 8, 1, {"Local Note", "-", "Shared Research Note..."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CQkPropPageNotes *page = ShowPage(Record(c.kind, c.id));
        ASSERT_NE(page, nullptr);
        QMenu menu;
        page->BuildAddNoteMenu(&menu, false);
        QStringList items;
        for (QAction *a : menu.actions()) {
            if (a->isSeparator())
                items << QStringLiteral("-");
            else if (a->menu())
                items << a->text() + QStringLiteral(">");
            else
                items << (a->isEnabled() ? QString() : QStringLiteral("*")) + a->text();
        }
        EXPECT_EQ(NotesStr(items.join(QLatin1Char('|'))), NotesStr(c.items.join(QLatin1Char('|'))));
    }
}

TEST_F(NotesPageTest, AddLocalAndFamilyNote_NewRowSelected_UndoRemoves)
{
    CRecordNode *anna = Record(0, 1);
    CQkPropPageNotes *page = ShowPage(anna);
    ASSERT_NE(page, nullptr);
    auto *family = dynamic_cast<CFamRec *>(Record(1, 1));
    struct Case
    {
        const char *name;
        int menuId;
        CDataNode *owner;
        int kind;
    };
    const Case cases[] = {
        {"local", CQkPropPageNotes::MenuLocalNote, anna, Kind::kRowLocal},
        {"couple", CQkPropPageNotes::MenuFirstCouple, family, Kind::kRowFamily},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int notes = CountChildren(c.owner, 3085);
        const int rows = page->RowCount();
        page->RunMenuId(c.menuId, false);
        EXPECT_EQ(CountChildren(c.owner, 3085), notes + 1);
        EXPECT_EQ(page->RowCount(), rows + 1);
        CDataNode *added = page->SelectedNode();
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->GetParent(), c.owner);
        for (int i = 0; i < page->RowCount(); ++i) {
            if (page->RowNode(i) == added)
                EXPECT_EQ(page->RowKind(i), c.kind);
        }
        EXPECT_FALSE(page->Editor()->IsReadOnly());
        CUndoLog::Undo();
        EXPECT_EQ(CountChildren(c.owner, 3085), notes);
        EXPECT_EQ(page->RowCount(), rows);
    }
}

TEST_F(NotesPageTest, AddSharedNoteLink_PickerChoiceLinked_CancelChangesNothing)
{
    CRecordNode *eva = Record(0, 3);
    CQkPropPageNotes *page = ShowPage(eva);
    ASSERT_NE(page, nullptr);
    CRecordNode *letters = Record(2, 2);
    ASSERT_NE(letters, nullptr);
    // Cancel: nothing.
    TestModal().OnDialog([](QDialog *) { return int(QDialog::Rejected); });
    page->RunMenuId(CQkPropPageNotes::MenuSharedNote, false);
    EXPECT_EQ(CountChildren(eva, 3084), 0);
    // OK with N2.
    QString caption;
    TestModal().OnDialog([&](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(d);
        if (!picker)
            return int(QDialog::Rejected);
        caption = picker->m_strCaption;
        picker->m_pResult = letters;
        return int(QDialog::Accepted);
    });
    page->RunMenuId(CQkPropPageNotes::MenuSharedNote, false);
    EXPECT_EQ(caption, QStringLiteral("Select Note Record..."));
    ASSERT_EQ(CountChildren(eva, 3084), 1);
    EXPECT_EQ(eva->FindChild(3084)->GetLinkedRecord(), letters);
    ASSERT_EQ(page->RowCount(), 1);
    EXPECT_EQ(page->RowText(0, CQkPropPageNotes::kColType), QStringLiteral("Note Record (2 links)"));
    CUndoLog::Undo();
    EXPECT_EQ(CountChildren(eva, 3084), 0);
    EXPECT_EQ(page->RowCount(), 0);
}

TEST_F(NotesPageTest, AddNoteDialog_FamilyChoiceAddsToThatFamily)
{
    CRecordNode *anna = Record(0, 1);
    CQkPropPageNotes *page = ShowPage(anna);
    ASSERT_NE(page, nullptr);
    auto *family = dynamic_cast<CFamRec *>(Record(1, 1));
    TestModal().OnDialog([&](QDialog *d) {
        auto *dialog = dynamic_cast<CNoteAddDlg *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        EXPECT_EQ(dialog->record, anna);
        dialog->choice = CNoteAddDlg::kFamilyNote;
        dialog->family = family;
        return int(QDialog::Accepted);
    });
    const int notes = CountChildren(family, 3085);
    page->AddNoteWithDialog();
    EXPECT_EQ(CountChildren(family, 3085), notes + 1);
    EXPECT_EQ(page->SelectedNode()->GetParent(), family);
}

// ---- deleting, moving ----

TEST_F(NotesPageTest, Delete_AsksFirst_LinkRemovedNoteRecordStays)
{
    CRecordNode *anna = Record(0, 1);
    CQkPropPageNotes *page = ShowPage(anna);
    ASSERT_NE(page, nullptr);
    page->SelectRow(1);
    ASSERT_EQ(page->RowKind(1), Kind::kRowNoteLink);
    CDataNode *link = page->SelectedNode();
    CRecordNode *bible = Record(2, 1);
    {
        CUtMessageScript script({kIdCancel});
        page->OnCmdMsg(CommandId::NoteUnlinkDelete);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().first().startsWith(QStringLiteral("Delete link to Note record?")));
    }
    EXPECT_EQ(anna->FindChild(3084), link);
    EXPECT_EQ(page->RowCount(), 8);
    {
        CUtMessageScript script({kIdOk});
        page->OnCmdMsg(CommandId::NoteUnlinkDelete);
    }
    EXPECT_EQ(anna->FindChild(3084), nullptr);
    EXPECT_EQ(page->RowCount(), 7);
    EXPECT_EQ(Record(2, 1), bible);
    EXPECT_FALSE(bible->IsDeleted());
    CUndoLog::Undo();
    EXPECT_EQ(anna->FindChild(3084), link);
    EXPECT_EQ(page->RowCount(), 8);
}

TEST_F(NotesPageTest, MoveEnables_FollowKindsAndSort)
{
    CQkPropPageNotes *page = ShowPage(Record(0, 1));
    ASSERT_NE(page, nullptr);
    struct Case
    {
        int row;
        bool up, down, goTo;
    };
    // Local notes and Note links move among each other; the family note has
    // no other note of its family; fact notes go to their fact and move
    // only next to local notes.
    const Case cases[] = {
        {0, false, true, false}, {1, true, true, true}, {2, true, false, false},
        {3, false, false, true}, {5, false, false, true}, {7, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        page->SelectRow(c.row);
        bool up = false, down = false, goTo = false;
        page->GetRowEnables(&up, &down, &goTo);
        EXPECT_EQ(up, c.up);
        EXPECT_EQ(down, c.down);
        EXPECT_EQ(goTo, c.goTo);
    }
    // Sorted: no moves.
    page->HeaderClick(page->List(), 0);
    EXPECT_EQ(page->SortColumn(), CQkPropPageNotes::kColText);
    page->SelectRow(1);
    bool up = true, down = true, goTo = false;
    page->GetRowEnables(&up, &down, &goTo);
    EXPECT_FALSE(up);
    EXPECT_FALSE(down);
}

TEST_F(NotesPageTest, MoveDown_MovesFieldAndRow_UndoRestores)
{
    CRecordNode *anna = Record(0, 1);
    CQkPropPageNotes *page = ShowPage(anna);
    ASSERT_NE(page, nullptr);
    CDataNode *first = page->RowNode(0);
    CDataNode *link = page->RowNode(1);
    page->SelectRow(0);
    page->OnCmdMsg(CommandId::NoteMoveDown);
    EXPECT_EQ(page->RowNode(0), link);
    EXPECT_EQ(page->RowNode(1), first);
    EXPECT_EQ(page->SelectedNode(), first);
    EXPECT_EQ(first->GetPrevSibling(), link);
    CUndoLog::Undo();
    EXPECT_EQ(link->GetPrevSibling(), first);
    EXPECT_EQ(page->RowNode(0), first);
}

// ---- merging ----

TEST_F(NotesPageTest, ChangeElsewhere_MergesRowsKeepingTheSelection)
{
    CRecordNode *anna = Record(0, 1);
    CQkPropPageNotes *page = ShowPage(anna);
    ASSERT_NE(page, nullptr);
    page->SelectRow(3);
    CDataNode *selected = page->SelectedNode();
    CDataNode *doomed = page->RowNode(0);
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode *note = anna->AddChildOfType(3085);
        ASSERT_NE(note, nullptr);
        note->SetTextValue(QStringLiteral("Added from the Note Window"));
        anna->DeleteChild(doomed);
        CDataNode::BroadcastAndCommit();
    }
    EXPECT_EQ(page->RowCount(), 8);
    EXPECT_EQ(page->SelectedNode(), selected);
    bool found = false;
    for (int i = 0; i < page->RowCount(); ++i) {
        EXPECT_NE(page->RowNode(i), doomed);
        found = found || page->RowText(i, CQkPropPageNotes::kColText) == QStringLiteral("Added from the Note Window");
    }
    EXPECT_TRUE(found);
}

// ---- text from source ----

TEST_F(NotesPageTest, SourceText_FromAutotextFile_ThenAlreadyAdded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("Census entry.kwt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Name: \nAge: ");
    file.close();
    AutotextFolderSink folders;
    folders.folder = dir.path();
    SetUiAppSink(&folders);

    CRecordNode *source = Record(3, 1);
    CQkPropPageNotes *page = ShowPage(source, kPropPageSrcText);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsSourceTextMode());
    EXPECT_EQ(page->RowCount(), 0);
    EXPECT_EQ(page->List()->Tree()->emptyText, QStringLiteral("No Text from Source"));
    QMenu menu;
    page->BuildAddNoteMenu(&menu, false);
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu *sub = menu.actions().first()->menu();
    ASSERT_NE(sub, nullptr);
    QStringList items;
    for (QAction *a : sub->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Census entry", "-", "<Empty Text>", "-", "How to Create Autotext..."}));

    page->RunMenuId(sub->actions().first()->data().toInt(), false);
    CDataNode *text = source->FindChild(3125);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(Plain(text).startsWith(QStringLiteral("Name:"))) << NotesStr(Plain(text));
    ASSERT_EQ(page->RowCount(), 1);
    EXPECT_EQ(page->RowKind(0), Kind::kRowSourceText);
    EXPECT_TRUE(page->Editor()->GetText().startsWith(QStringLiteral("Name:"))) << NotesStr(page->Editor()->GetText());

    // A second text is refused: the menu says so.
    QMenu again;
    page->BuildAddNoteMenu(&again, false);
    QMenu *sub2 = again.actions().first()->menu();
    ASSERT_NE(sub2, nullptr);
    EXPECT_EQ(sub2->actions().first()->text(), QStringLiteral("(already added)"));
    EXPECT_FALSE(sub2->actions().first()->isEnabled());
    CUndoLog::Undo();
    EXPECT_EQ(source->FindChild(3125), nullptr);
    EXPECT_EQ(page->RowCount(), 0);
}

TEST_F(NotesPageTest, SourceText_EmptyFolder_OnlyEmptyTextAndHowTo)
{
    QTemporaryDir dir;
    AutotextFolderSink folders;
    folders.folder = dir.path();
    SetUiAppSink(&folders);
    CQkPropPageNotes *page = ShowPage(Record(3, 1), kPropPageSrcText);
    ASSERT_NE(page, nullptr);
    QMenu menu;
    page->BuildAddNoteMenu(&menu, false);
    QMenu *sub = menu.actions().first()->menu();
    ASSERT_NE(sub, nullptr);
    QStringList items;
    for (QAction *a : sub->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"<Empty Text>", "-", "How to Create Autotext..."}));
}

// "How to Create Autotext..." opens its help page where the help is installed,
// and is grayed with the reason where it is not.
class AutotextHelpHost final : public CPropBoxHost
{
public:
    AutotextHelpHost() { SetPropBoxHost(this); }
    ~AutotextHelpHost() override { SetPropBoxHost(nullptr); }
    int TrackPopupMenuWithData(QMenu *, const QPoint &) override { return 0; }
    void GoToRecord(CRecordNode *) override {}
    void ShowInFocusWindow(CRecordNode *) override {}
    void PostFrameMessage(int) override {}
    void Broadcast(BroadcastHint) override {}
    QString HelpUnavailableReason() const override { return reason; }
    void ShowHelpTopic(const QString &topic) override { topics << topic; }
    QString reason;
    QStringList topics;
};

TEST_F(NotesPageTest, SourceText_HowToAutotext_OpensHelpOnlyWhereInstalled)
{
    QTemporaryDir dir;
    AutotextFolderSink folders;
    folders.folder = dir.path();
    SetUiAppSink(&folders);
    AutotextHelpHost host;
    CQkPropPageNotes *page = ShowPage(Record(3, 1), kPropPageSrcText);
    ASSERT_NE(page, nullptr);
    const struct
    {
        const char *reason;
        bool enabled;
    } cases[] = {{"", true}, {"The help pages are not installed.", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        host.reason = QString::fromLatin1(c.reason);
        host.topics.clear();
        QMenu menu;
        page->BuildAddNoteMenu(&menu, false);
        QMenu *sub = menu.actions().first()->menu();
        ASSERT_NE(sub, nullptr);
        QAction *howTo = sub->actions().last();
        EXPECT_EQ(howTo->text(), QStringLiteral("How to Create Autotext..."));
        EXPECT_EQ(howTo->isEnabled(), c.enabled);
        if (!c.enabled)
            EXPECT_EQ(howTo->toolTip(), host.reason);
        page->RunMenuId(howTo->data().toInt(), false);
        EXPECT_EQ(host.topics, c.enabled ? QStringList{QStringLiteral("howto_createeditanddeleteautotext.html")}
                                         : QStringList{});
    }
    EXPECT_EQ(page->RowCount(), 0);
}

// ---- history ----

TEST_F(NotesPageTest, HistoryEntry_RestoresSelectionSortAndFactNotes)
{
    CQkPropPageNotes *page = ShowPage(Record(0, 1));
    ASSERT_NE(page, nullptr);
    page->HeaderClick(page->List(), 1);
    page->SelectRow(2);
    CDataNode *selected = page->SelectedNode();
    std::unique_ptr<CPropGoBackRec> entry(page->CreateGoBackRec(Record(0, 1), nullptr, 1));
    ASSERT_NE(entry, nullptr);
    // Elsewhere: fact notes off, another row, no sort.
    page->OnCmdMsg(CommandId::NoteShowFactNotes);
    page->SelectRow(0);
    page->RestoreGoBackRec(entry.get());
    EXPECT_TRUE(Prefs::pdFactNotes);
    EXPECT_EQ(page->RowCount(), 8);
    EXPECT_EQ(page->SortColumn(), CQkPropPageNotes::kColType);
    EXPECT_EQ(page->SelectedNode(), selected);
}

} // namespace
