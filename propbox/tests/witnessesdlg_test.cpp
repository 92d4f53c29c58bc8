// The witnesses window and the witness details dialog: the list follows the
// fact, adding (linked and name-only), editing, deleting and moving
// witnesses are one undo step each that undo takes back exactly, and the
// details dialog's role choice and checks.
#include "propbox/panels/witnessesdlg.h"
#include "propbox/panels/witnesseditdlg.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/propertydlg.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/tests/propboxfixture.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"
#include "richtext/edit/qkricheditctrl.h"
#include "richtext/richtext.h"

#include "core/startup.h"
#include "model/facts/factsentence.h"
#include "model/facts/facttype.h"
#include "model/records/witnesslinknode.h"
#include "model/schema/typenode.h"
#include "propbox/tests/displaylanguage.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTreeWidget>

namespace {

using PropBoxTest::BoxFixture;

// Every field of a subtree as indented "type text" lines.
QString WitnessTreeDump(const CDataNode *node, int level = 0)
{
    QString out;
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        QString text;
        c->GetText(text);
        out += QString(level * 2, u' ') + QString::number(c->GetTypeId()) + u' ' + text + u'\n';
        out += WitnessTreeDump(c, level + 1);
    }
    return out;
}

class WitnessesTest : public BoxFixture
{
protected:
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        BoxFixture::TearDown();
    }
    CIndRec *Person(int id) const { return static_cast<CIndRec *>(Ind(id)); }
    // John's birth, shown in the box, with the witnesses window on it.
    CWitnessesDlg *OpenOnBirth()
    {
        // As from the Facts tab: the birth selected there, so that the
        // window keeps following it.
        box->ShowRecord(Ind(1));
        birth = Ind(1)->FindChild(TypeId::BIRT);
        const int tab = box->FindTabByPageKind(kPropPageFacts);
        if (!birth || tab < 0)
            return nullptr;
        box->SelectTab(tab);
        if (auto *facts = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage()))
            facts->SelectFacts({birth});
        return box->ShowWitnesses(birth);
    }
    QStringList Column(CWitnessesDlg *dlg, int column) const
    {
        QStringList out;
        for (int i = 0; i < dlg->List()->topLevelItemCount(); ++i)
            out << dlg->List()->topLevelItem(i)->text(column);
        return out;
    }
    // A name-only witness with a role, made through the details dialog.
    CDataNode *AddNameOnly(const QString &name, const QString &role)
    {
        CWitnessEditDlg dlg;
        dlg.fact = birth;
        dlg.newWitness = true;
        EXPECT_TRUE(dlg.Initialise());
        dlg.NameEdit()->setText(name);
        dlg.SelectRole(role);
        dlg.accept();
        return dlg.Created();
    }
    CDataNode *birth = nullptr;
};

TEST_F(WitnessesTest, AddIndividuals_OneStep_ListedAndUndone)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->Fact(), birth);
    EXPECT_TRUE(dlg->List()->topLevelItemCount() == 0);
    EXPECT_FALSE(dlg->Button(3)->isEnabled());   // Edit needs a row
    const QString before = WitnessTreeDump(Ind(1));
    const int steps = CUndoLog::GetStepCount();

    EXPECT_EQ(dlg->AddIndividuals({Person(5), Person(1)}, false), 2);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    const QStringList names = Column(dlg, 0);
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].contains(QStringLiteral("Pierre"))) << names[0].toStdString();
    // John witnessing his own birth is the principal.
    EXPECT_TRUE(names[1].endsWith(QStringLiteral(" (principal)"))) << names[1].toStdString();
    EXPECT_EQ(dlg->SelectedFields().size(), 2u);   // the new rows are selected
    EXPECT_TRUE(dlg->windowTitle().startsWith(QStringLiteral("Witnesses for ")));

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(WitnessTreeDump(Ind(1)), before);
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 0);
}

TEST_F(WitnessesTest, NameOnly_AddEditDelete_EachOneStep)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    const QString empty = WitnessTreeDump(Ind(1));
    int steps = CUndoLog::GetStepCount();

    CDataNode *w = AddNameOnly(QStringLiteral("Ann Baker"), QStringLiteral("Midwife"));
    ASSERT_TRUE(w);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(Column(dlg, 0), QStringList{QStringLiteral("Ann Baker")});
    EXPECT_EQ(Column(dlg, 1), QStringList{QStringLiteral("Midwife")});
    const QString added = WitnessTreeDump(Ind(1));

    // Edit: new name and role in one step; a name-only witness has no note.
    steps = CUndoLog::GetStepCount();
    {
        CWitnessEditDlg edit;
        edit.fact = birth;
        edit.nameOnly = w;
        ASSERT_TRUE(edit.Initialise());
        EXPECT_EQ(edit.NameEdit()->text(), QStringLiteral("Ann Baker"));
        EXPECT_EQ(edit.RoleList()->currentText(), QStringLiteral("Midwife"));
        EXPECT_FALSE(edit.NoteEdit()->isEnabled());
        edit.NameEdit()->setText(QStringLiteral("Ann Cooper"));
        edit.SelectRole(QStringLiteral("Nurse"));
        edit.accept();
        EXPECT_EQ(edit.result(), QDialog::Accepted);
    }
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(Column(dlg, 0), QStringList{QStringLiteral("Ann Cooper")});
    EXPECT_EQ(Column(dlg, 1), QStringList{QStringLiteral("Nurse")});
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(WitnessTreeDump(Ind(1)), added);

    // Delete: one step, undone exactly.
    dlg->SelectRows(0, 0);
    steps = CUndoLog::GetStepCount();
    dlg->DeleteSelected();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 0);
    EXPECT_EQ(WitnessTreeDump(Ind(1)), empty);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(WitnessTreeDump(Ind(1)), added);
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 1);
}

TEST_F(WitnessesTest, Moves_FollowTheRows_OneStep)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    for (const char *name : {"Ann", "Bob", "Cy"})
        ASSERT_TRUE(AddNameOnly(QString::fromLatin1(name), QStringLiteral("Witness")));
    const QString before = WitnessTreeDump(Ind(1));
    const struct { int first, last; bool up; QStringList order; } cases[] = {
        {0, 0, false, {"Bob", "Ann", "Cy"}},
        {2, 2, true, {"Ann", "Cy", "Bob"}},
        {1, 2, true, {"Bob", "Cy", "Ann"}},
        {0, 0, true, {"Ann", "Bob", "Cy"}},   // the first row stays
    };
    for (const auto &c : cases) {
        dlg->SelectRows(c.first, c.last);
        const int steps = CUndoLog::GetStepCount();
        dlg->MoveSelected(c.up);
        EXPECT_EQ(Column(dlg, 0), c.order) << c.first << c.up;
        // The fields stand in the order of the rows.
        QStringList fields;
        for (CDataNode *f = birth->FindNextSourceField(); f; f = birth->FindNextSourceField(f)) {
            QString t;
            fields << f->GetText(t);
        }
        EXPECT_EQ(fields, c.order);
        const bool moved = c.order != QStringList{"Ann", "Bob", "Cy"};
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + (moved ? 1 : 0)) << c.first << c.up;
        if (moved) {
            ASSERT_TRUE(CUndoLog::Undo());
            EXPECT_EQ(WitnessTreeDump(Ind(1)), before);
        }
    }
}

// The role choice: a prefix selects the listed role, an unlisted role goes
// first; in multiple mode a role differing only in case is not written.
TEST_F(WitnessesTest, Roles_SelectAndCommon)
{
    ASSERT_TRUE(OpenOnBirth());
    CWitnessEditDlg dlg;
    dlg.fact = birth;
    dlg.newWitness = true;
    ASSERT_TRUE(dlg.Initialise());
    EXPECT_EQ(dlg.RoleList()->itemText(dlg.RoleList()->count() - 1), QStringLiteral("Create new role type..."));
    const struct { const char *text; const char *selected; int index; } cases[] = {
        {"Wit", "Witness", 1},
        {"godparent", "Godparent", 2},
        {"Clerk", "Clerk", 0},
        {"", "", -1},
    };
    for (const auto &c : cases) {
        dlg.RoleList()->clear();
        dlg.RoleList()->addItems({QStringLiteral("Officiant"), QStringLiteral("Witness"),
                                  QStringLiteral("Godparent"), QStringLiteral("Create new role type...")});
        dlg.SelectRole(QString::fromLatin1(c.text));
        EXPECT_EQ(dlg.RoleList()->currentIndex(), c.index) << c.text;
        EXPECT_EQ(dlg.RoleList()->currentText(), QString::fromLatin1(c.selected)) << c.text;
    }

    CDataNode *a = AddNameOnly(QStringLiteral("Ann"), QStringLiteral("Witness"));
    CDataNode *b = AddNameOnly(QStringLiteral("Bob"), QStringLiteral("witness"));
    CDataNode *c = AddNameOnly(QStringLiteral("Cy"), QStringLiteral("Clerk"));
    ASSERT_TRUE(a && b && c);
    CWitnessEditDlg two;
    two.fact = birth;
    two.witnesses = {a, b};
    ASSERT_TRUE(two.Initialise());
    EXPECT_EQ(two.GetCommonRole(), QStringLiteral("Witness"));
    EXPECT_FALSE(two.NameEdit()->isEnabled());
    two.witnesses = {a, c};
    EXPECT_EQ(two.GetCommonRole(), QString());

    // Case-only differences are left alone; a new role is one step.
    two.witnesses = {a, b, c};
    two.SelectRole(QStringLiteral("WITNESS"));
    const int steps = CUndoLog::GetStepCount();
    two.accept();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    QString role;
    EXPECT_EQ(b->FindChild(TypeId::ROLE)->GetText(role), QStringLiteral("witness"));
    EXPECT_EQ(c->FindChild(TypeId::ROLE)->GetText(role), two.RoleList()->currentText());
}

// A linked witness: its role and note; an emptied note loses its field.
TEST_F(WitnessesTest, Link_RoleAndNote_EmptiedNoteDeleted)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    ASSERT_EQ(dlg->AddIndividuals({Person(5)}, false), 1);
    CDataNode *link = dlg->RowFields().front();
    const QString added = WitnessTreeDump(Ind(1));
    auto edit = [&](const QString &role, const QString &note) {
        CWitnessEditDlg e;
        e.fact = birth;
        e.witnessLink = link;
        ASSERT_TRUE(e.Initialise());
        EXPECT_TRUE(e.NameEdit()->isReadOnly());
        EXPECT_TRUE(e.NameEdit()->text().contains(QStringLiteral("Pierre")));
        e.SelectRole(role);
        e.NoteEdit()->setPlainText(note);
        e.accept();
    };
    int steps = CUndoLog::GetStepCount();
    edit(QStringLiteral("Godfather"), QStringLiteral("came from Paris"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(Column(dlg, 1), QStringList{QStringLiteral("Godfather")});
    EXPECT_EQ(Column(dlg, 2), QStringList{QStringLiteral("came from Paris")});
    const QString noted = WitnessTreeDump(Ind(1));
    steps = CUndoLog::GetStepCount();
    edit(QStringLiteral("Godfather"), QString());
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(link->FindChild(TypeId::NOTEInline), nullptr);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(WitnessTreeDump(Ind(1)), noted);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(WitnessTreeDump(Ind(1)), added);
}

// The note is edited in the rich-text control, its button opening the
// rich-text editor; a witness's note cannot carry the markup mark in the
// schema, so the editor's bold text is kept as the text it shows (never as
// codes); blanks added at its end alone write nothing.
bool WitnessNoteAnswer(CRichText &value)
{
    value = CRichText(QStringLiteral("<b>came</b> from Paris"), true);
    return true;
}

TEST_F(WitnessesTest, Link_NoteIsRichTextAndBlanksAloneAreNoChange)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    ASSERT_EQ(dlg->AddIndividuals({Person(5)}, false), 1);
    CDataNode *link = dlg->RowFields().front();
    CWitnessEditDlg::SetNoteEditorHook(&WitnessNoteAnswer);
    int steps = CUndoLog::GetStepCount();
    {
        CWitnessEditDlg e;
        e.fact = birth;
        e.witnessLink = link;
        ASSERT_TRUE(e.Initialise());
        ASSERT_NE(e.NoteControl(), nullptr);
        e.SelectRole(QStringLiteral("Godfather"));
        e.OnEditRichButton(e.NoteControl());
        e.accept();
    }
    CWitnessEditDlg::SetNoteEditorHook(nullptr);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    CDataNode *note = link->FindChild(TypeId::NOTEInline);
    ASSERT_NE(note, nullptr);
    QString stored;
    note->GetText(stored);
    EXPECT_EQ(stored, QStringLiteral("came from Paris"));

    steps = CUndoLog::GetStepCount();
    const QString before = WitnessTreeDump(Ind(1));
    {
        CWitnessEditDlg e;
        e.fact = birth;
        e.witnessLink = link;
        ASSERT_TRUE(e.Initialise());
        EXPECT_EQ(e.NoteEdit()->toPlainText(), QStringLiteral("came from Paris"));
        QTextCursor end = e.NoteEdit()->textCursor();
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("   \n"));
        e.accept();
        EXPECT_EQ(e.result(), QDialog::Accepted);
    }
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    EXPECT_EQ(WitnessTreeDump(Ind(1)), before);
}

// Refusals: no role, no name; nothing written and the dialog stays open.
TEST_F(WitnessesTest, Details_RefusesMissingRoleOrName)
{
    ASSERT_TRUE(OpenOnBirth());
    const QString before = WitnessTreeDump(Ind(1));
    const struct { const char *name; const char *role; const char *message; } cases[] = {
        {"Ann", "", "Please select a role"},
        {"  ", "Witness", "Missing witness name"},
    };
    for (const auto &c : cases) {
        CUtMessageScript script({kIdOk});
        CWitnessEditDlg dlg;
        dlg.fact = birth;
        dlg.newWitness = true;
        ASSERT_TRUE(dlg.Initialise());
        dlg.NameEdit()->setText(QString::fromLatin1(c.name));
        dlg.SelectRole(QString::fromLatin1(c.role));
        dlg.accept();
        EXPECT_EQ(script.Texts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(dlg.Created(), nullptr);
        EXPECT_EQ(WitnessTreeDump(Ind(1)), before);
    }
    CWitnessEditDlg none;   // no fact, no mode
    EXPECT_FALSE(none.Initialise());
}

// The window follows the field: a sub-field leads to its fact, a record
// field that is no fact to none; another kind of record closes it.
TEST_F(WitnessesTest, Follows_FieldAndRecord)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    AddNameOnly(QStringLiteral("Ann"), QStringLiteral("Witness"));
    dlg->FollowField(birth->FindDate(), false);
    EXPECT_EQ(dlg->Fact(), birth);
    dlg->FollowField(Ind(1)->FindChild(TypeId::NAME), false);
    EXPECT_EQ(dlg->Fact(), nullptr);
    EXPECT_EQ(dlg->List()->topLevelItemCount(), 0);
    EXPECT_FALSE(dlg->Button(2426)->isEnabled());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Witnesses"));
    box->ShowRecord(FindRecordById(3, 1));   // a source
    EXPECT_EQ(box->WitnessesWindow(), nullptr);
}

// The list taking the focus makes the window the box's citation editor: its
// edit context is the one selected witness (none for two), and the citations
// panel follows it to the nearest field that holds citations (a witness
// holds none of its own, so the fact). Closing takes it out of the registry.
TEST_F(WitnessesTest, ListFocus_MakesTheWindowTheCitationEditor)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    ASSERT_EQ(dlg->AddIndividuals({Person(5), Person(2)}, false), 2);
    const std::vector<CDataNode *> rows = dlg->RowFields();
    ASSERT_EQ(rows.size(), 2u);
    if (!box->SidePanel())
        box->ToggleSidePanel();
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    ASSERT_TRUE(panel);
    panel->SetCurrentField(Ind(1), Ind(1), nullptr, true, false);
    dlg->show();
    dlg->SelectRows(1, 1);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(dlg->List(), &focusIn);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->Fact(), birth);   // still the fact of the Facts tab
    EXPECT_EQ(panel->CurrentField(), birth);

    CDataNode *record = nullptr, *node = nullptr;
    CDataRefPath *path = nullptr;
    dlg->GetEditContext(&record, &node, &path);
    EXPECT_EQ(node, rows[1]);
    EXPECT_EQ(record, Ind(1));
    dlg->SelectRows(0, 1);
    dlg->GetEditContext(&record, &node, &path);
    EXPECT_EQ(node, nullptr);

    dlg->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(box->WitnessesWindow(), nullptr);
    QCoreApplication::processEvents();   // nothing asks the gone window
}

// A fact that already has a linked witness opens with that witness selected
// and its sentence shown, as if the user had selected it.
TEST_F(WitnessesTest, Opening_FirstWitnessSentenceShows)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    ASSERT_EQ(dlg->AddIndividuals({Person(5)}, false), 1);
    dlg->SetFact(nullptr, false);
    EXPECT_EQ(dlg->CurrentWitness(), nullptr);
    dlg->SetFact(birth, false);
    ASSERT_EQ(dlg->RowFields().size(), 1u);
    EXPECT_EQ(dlg->CurrentWitness(), dlg->RowFields().front());
    EXPECT_TRUE(dlg->SentenceLine()->isEnabled());
    EXPECT_FALSE(dlg->SentenceLine()->Text().isEmpty());
}

// The Facts tab's Witnesses command opens the window on the selected fact.
TEST_F(WitnessesTest, FactsTab_OpensTheWindow)
{
    box->ShowRecord(Ind(1));
    const int tab = box->FindTabByPageKind(kPropPageFacts);
    ASSERT_GE(tab, 0);
    box->SelectTab(tab);
    auto *page = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    ASSERT_TRUE(page);
    CTreeBox *tree = page->List()->Tree();
    tree->DeselectAll(nullptr, true, false);
    tree->SetCaretItem(tree->GetItemAtRow(0), true);
    bool enabled = false, checked = false;
    page->OnUpdateCmdUI(CQkPropPageFacts::CmdWitnesses, &enabled, &checked);
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(page->OnCmdMsg(CQkPropPageFacts::CmdWitnesses));
    ASSERT_TRUE(box->WitnessesWindow());
    EXPECT_EQ(box->WitnessesWindow()->Fact(), page->GetSelectedFact());
}

} // namespace

namespace {

// The witness sentence: the selected link's sentence; editing shows its
// template; an own text is kept on the link, the role's template removes
// it; Exclude and Reset; each change one undo step undone exactly; a
// name-only witness has none.
TEST_F(WitnessesTest, Sentence_OwnExcludeReset)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    CQkEditSentence *line = dlg->SentenceLine();
    EXPECT_FALSE(line->Edit()->isEnabled());
    ASSERT_EQ(dlg->AddIndividuals({Person(5)}, false), 1);
    dlg->SelectRows(0, 0);
    CDataNode *link = dlg->CurrentWitness();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(line->Edit()->isEnabled());
    EXPECT_FALSE(line->OwnLook());
    EXPECT_EQ(line->Text(), FactSentence(link, Person(5)).replace(u'\n', QChar(0x00B6)));

    const struct
    {
        const char *typed;   // null: the role's template typed back
        bool own;
    } edits[] = {{"Pierre watched closely", true}, {nullptr, false}, {"  ", false}};
    for (const auto &e : edits) {
        SCOPED_TRACE(e.typed ? e.typed : "(template)");
        const QString before = WitnessTreeDump(Ind(1));
        const int steps = CUndoLog::GetStepCount();
        dlg->OnSentenceBeginEdit(line);
        EXPECT_EQ(line->Text(), FactSentenceTemplate(link, true));
        line->Edit()->setPlainText(e.typed ? QString::fromLatin1(e.typed) : FactSentenceTemplate(link, false));
        dlg->OnSentenceChanged(line);
        dlg->OnSentenceCommit(line);
        CDataNode *own = link->FindChild(TypeId::Sentence);
        EXPECT_EQ(own != nullptr, e.own);
        EXPECT_EQ(line->OwnLook(), e.own);
        if (own) {
            QString text;
            own->GetText(text);
            EXPECT_EQ(text, QString::fromLatin1(e.typed));
            EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
            ASSERT_TRUE(CUndoLog::Undo());
            EXPECT_EQ(WitnessTreeDump(Ind(1)), before);
        } else {
            EXPECT_EQ(CUndoLog::GetStepCount(), steps);
        }
    }

    // Exclude, then Reset: one step each.
    QString before = WitnessTreeDump(Ind(1));
    int steps = CUndoLog::GetStepCount();
    dlg->OnSentenceCommand(CWitnessesDlg::SentenceExclude);
    EXPECT_TRUE(IsSentenceExcluded(link));
    EXPECT_EQ(line->Text(), QStringLiteral("Sentence Excluded from Narrative Reports"));
    EXPECT_FALSE(line->Edit()->isEnabled());
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    const QString excluded = WitnessTreeDump(Ind(1));
    dlg->OnSentenceCommand(CWitnessesDlg::SentenceReset);
    EXPECT_EQ(link->FindChild(TypeId::Sentence), nullptr);
    EXPECT_EQ(WitnessTreeDump(Ind(1)), before);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(WitnessTreeDump(Ind(1)), excluded);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(WitnessTreeDump(Ind(1)), before);

    // A name-only witness: no sentence to edit.
    ASSERT_TRUE(AddNameOnly(QStringLiteral("Ann Baker"), QStringLiteral("Midwife")));
    const std::vector<CDataNode *> rows = dlg->RowFields();
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[size_t(i)]->GetTypeId() == 3158)
            dlg->SelectRows(i, i);
    EXPECT_EQ(dlg->CurrentWitness(), nullptr);
    EXPECT_TRUE(line->Text().startsWith(QStringLiteral("Not applicable for 'name only' witness")));
    EXPECT_FALSE(line->Edit()->isEnabled());
    steps = CUndoLog::GetStepCount();
    dlg->OnSentenceCommand(CWitnessesDlg::SentenceExclude);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
}

// Catches the witness's name cut at half the list while the Note column stood
// empty beside it, and the sentence's second line cut at its foot; a column
// the user narrowed stays narrow when the list is filled again.
// Catches the witness's sentence staying English while a display language
// is set: the role's sentence of the current language's pack, and a pack
// whose script does not load said on a disabled line.
TEST_F(WitnessesTest, Sentence_InTheDisplayLanguage)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    ASSERT_EQ(dlg->AddIndividuals({Person(5)}, false), 1);
    auto *link = dynamic_cast<CWitnessLinkNode *>(dlg->RowFields().front());
    ASSERT_TRUE(link && birth->GetFieldType() && birth->GetFieldType()->FactType());
    QString role;
    link->GetRoleLabel(role);
    ASSERT_FALSE(role.isEmpty());
    const QByteArray key = birth->GetFieldType()->FactType()->GetKey().toUtf8();
    CQkEditSentence *line = dlg->SentenceLine();
    PropBoxTest::DisplayLanguagePack pack(QStringLiteral("FRA"));
    ASSERT_TRUE(pack.Write(QStringLiteral("lang_facts.qkf"),
                           "[" + key + "-ROLE]\nRoles=1\nRole1=" + role.toUtf8() + "\nRole1-Sentence={individual} assistait\n"));
    dlg->SelectRows(0, 0);
    QString name;
    Person(5)->GetDisplayName(name, DisplayNameOptions());
    EXPECT_EQ(line->Text(), name + QStringLiteral(" assistait."));
    ASSERT_TRUE(pack.Write(QStringLiteral("lang.qk_lua"), "this script does not load"));
    dlg->SelectRows(0, 0);
    EXPECT_EQ(line->Text(), QStringLiteral("(language pack error)"));
    EXPECT_FALSE(line->Edit()->isEnabled());
}

// Catches a role made from the details dialog ("Create new role type...")
// whose holders the fact's sentence never told: the fact type's sentence
// template is built again with the new role.
TEST_F(WitnessesTest, NewRole_HoldersToldInTheFactSentence)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    ASSERT_EQ(dlg->AddIndividuals({Person(5)}, false), 1);
    CDataNode *link = dlg->RowFields().front();
    CFactType *type = birth->GetFieldType() ? birth->GetFieldType()->FactType() : nullptr;
    ASSERT_TRUE(type);
    const QString savedTemplate = type->Template();
    const int savedRoles = type->RoleCount();
    QString name;
    Person(5)->GetDisplayName(name, DisplayNameOptions());
    ASSERT_FALSE(FactSentence(birth, Person(1)).contains(name));

    CWitnessEditDlg e;
    e.fact = birth;
    e.witnessLink = link;
    ASSERT_TRUE(e.Initialise());
    e.AddNewRole(type, CFactRole(QStringLiteral("Midwife"), QString(), QStringLiteral("{individual} helped")));
    EXPECT_EQ(e.RoleList()->currentText(), QStringLiteral("Midwife"));
    EXPECT_EQ(e.RoleList()->itemText(e.RoleList()->count() - 1), QStringLiteral("Create new role type..."));
    e.accept();
    ASSERT_TRUE(type->FindRole(QStringLiteral("midwife")));
    const QString sentence = FactSentence(birth, Person(1));
    EXPECT_TRUE(sentence.contains(QStringLiteral("with ") + name + QStringLiteral(" as midwife"))) << sentence.toStdString();

    // A second new role leaves the first role's clause as it is.
    const QString once = type->Template();
    e.AddNewRole(type, CFactRole(QStringLiteral("Nurse"), QString(), QString()));
    EXPECT_TRUE(type->Template().startsWith(once));
    EXPECT_EQ(type->Template().count(QStringLiteral("{role=Midwife}")), 1);

    while (type->RoleCount() > savedRoles)
        type->RemoveRole(type->RoleAt(type->RoleCount() - 1));
    type->SetTemplate(savedTemplate);
    type->Save();
}

TEST_F(WitnessesTest, Layout_NamesAndSentenceWhole)
{
    CWitnessesDlg *dlg = OpenOnBirth();
    ASSERT_TRUE(dlg);
    dlg->show();
    dlg->resize(700, dlg->height());
    QApplication::processEvents();
    const QString name = QStringLiteral("Alexandrina Wilhelmina Theodora Montgomery-Fitzwilliam");
    ASSERT_TRUE(AddNameOnly(name, QStringLiteral("Midwife")));
    QApplication::processEvents();
    QTreeWidget *list = dlg->List();
    const QFontMetrics fm(list->font());
    ASSERT_GT(fm.horizontalAdvance(name), list->viewport()->width() / 2) << "the name must want more than half";
    EXPECT_GE(list->columnWidth(0), fm.horizontalAdvance(name));
    EXPECT_GE(list->columnWidth(1), fm.horizontalAdvance(QStringLiteral("Midwife")));
    EXPECT_LE(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());

    QPlainTextEdit *edit = dlg->SentenceLine()->Edit();
    const QFontMetrics em(edit->font());
    EXPECT_GE(edit->viewport()->height(),
              2 * em.lineSpacing() + 2 * int(edit->document()->documentMargin()))
        << "two lines of the sentence show whole";

    list->header()->resizeSection(0, 90);
    ASSERT_TRUE(AddNameOnly(QStringLiteral("Ann Baker"), QStringLiteral("Nurse")));
    QApplication::processEvents();
    EXPECT_EQ(list->columnWidth(0), 90) << "the user's width stays";
}

} // namespace

namespace {

// The witness details dialog keeps its rectangle in its own layout record
// (not the witnesses window's) and the next one opens at that size; it
// bears the Witnesses picture.
TEST_F(WitnessesTest, Details_KeepsItsRectangle)
{
    ASSERT_TRUE(OpenOnBirth());
    CPrefsWndLayout *details = CPrefs::GetWndLayout(CWitnessEditDlg::kLayoutKind, 0);
    CPrefsWndLayout *window = CPrefs::GetWndLayout(CWitnessesDlg::kLayoutKind, 0);
    ASSERT_TRUE(details && window);
    const CPrefsWndLayout savedDetails = *details, savedWindow = *window;
    *details = CPrefsWndLayout();
    const Rect windowBefore = window->rect;
    QSize kept;
    {
        CWitnessEditDlg dlg;
        dlg.fact = birth;
        dlg.newWitness = true;
        ASSERT_TRUE(dlg.Initialise());
        dlg.show();
        QCoreApplication::processEvents();
        dlg.resize(dlg.width() + 70, dlg.height() + 30);
        QCoreApplication::processEvents();
        kept = dlg.size();
        EXPECT_EQ(details->rect.ToQRect().size(), kept);
        dlg.hide();
    }
    EXPECT_EQ(window->rect.ToQRect(), windowBefore.ToQRect());
    CWitnessEditDlg again;
    again.fact = birth;
    again.newWitness = true;
    ASSERT_TRUE(again.Initialise());
    again.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(again.size(), kept);
    // It bears the Witnesses command's picture, as the witnesses window does.
    ASSERT_FALSE(again.windowIcon().isNull());
    EXPECT_EQ(again.windowIcon().pixmap(16, 16).toImage(),
              UiCommandIcon(CommandId::FactWitnesses).pixmap(16, 16).toImage());
    again.hide();
    *details = savedDetails;
    *window = savedWindow;
}

} // namespace
