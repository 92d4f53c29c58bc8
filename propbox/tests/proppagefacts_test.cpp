// The Facts tab: the list of own, family and relatives' facts, the detail
// panel, and the commands (add, delete, move, flags, copy and paste, go to),
// each one undo step that undo takes back exactly.

#include "propbox/pages/proppagefacts.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/tests/propboxfixture.h"
#include "propbox/tests/treedump.h"
#include "model/schema/typenode.h"
#include "model/tree/recordids.h"
#include "recordlists/ui/recdlgbase.h"

#include "core/startup.h"
#include "model/facts/facttype.h"
#include "propbox/tests/displaylanguage.h"
#include "model/facts/factsentence.h"
#include "model/records/famrec.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/tree/nodeclipboard.h"
#include "prefs/prefvalues.h"
#include "propbox/datactl.h"
#include "propbox/panels/editsentence.h"
#include "propbox/propboxhost.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"

#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <map>

namespace {

using PropBoxTest::BoxFixture;

// Every field of a record as indented "TAG value" lines.
QString DumpNode(const CDataNode *node, int level = 0)
{
    QString out;
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        QString text;
        c->GetText(text);
        out += QString(level * 2, u' ') + QString::number(c->GetTypeId()) + u' ' + text + u'\n';
        out += DumpNode(c, level + 1);
    }
    return out;
}

// Chooses the menu item with the given text (records the menu's texts).
class MenuPicker final : public CPropBoxHost
{
public:
    int TrackPopupMenuWithData(QMenu *menu, const QPoint &) override
    {
        texts.clear();
        int found = 0;
        Walk(menu, &found);
        return found;
    }
    void GoToRecord(CRecordNode *) override {}
    void ShowInFocusWindow(CRecordNode *) override {}
    void PostFrameMessage(int) override {}
    void Broadcast(BroadcastHint) override {}

    QString choose;
    QStringList texts;
    QStringList disabled;

private:
    void Walk(QMenu *menu, int *found)
    {
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            texts << a->text();
            if (!a->isEnabled())
                disabled << a->text();
            if (a->menu())
                Walk(a->menu(), found);
            else if (a->text() == choose && a->isEnabled())
                *found = a->data().toInt();
        }
    }
};

class FactsPageTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        m_savedTimeline = Prefs::pdShowTimelineFacts;
        m_savedCutoff = Prefs::efTimelineCutoff;
        m_savedReorder = Prefs::enableAutoReorderEvents;
        Prefs::pdShowTimelineFacts = false;
        Prefs::efTimelineCutoff = 1;
        SetPropBoxHost(&picker);
    }
    void TearDown() override
    {
        SetPropBoxHost(nullptr);
        Prefs::pdShowTimelineFacts = m_savedTimeline;
        Prefs::efTimelineCutoff = m_savedCutoff;
        Prefs::enableAutoReorderEvents = m_savedReorder;
        ClearNodeClipboard();
        BoxFixture::TearDown();
    }
    CFamRec *Family() const { return static_cast<CFamRec *>(FindRecordById(1, 1)); }
    // Shows the record on its Facts tab.
    CQkPropPageFacts *ShowFacts(CDataNode *record)
    {
        box->ShowRecord(record);
        const int tab = box->FindTabByPageKind(kPropPageFacts);
        if (tab < 0)
            return nullptr;
        box->SelectTab(tab);
        return qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    }
    QStringList Summaries(CQkPropPageFacts *page) const
    {
        QStringList out;
        for (const CExtFactRec *e : page->RowEntries())
            out << page->CellText(*e, 1);
        return out;
    }
    static bool Enabled(CQkPropPageFacts *page, int command)
    {
        bool enabled = false, checked = false;
        page->OnUpdateCmdUI(command, &enabled, &checked);
        return enabled;
    }
    static void SelectRow(CQkPropPageFacts *page, int index)
    {
        CTreeBox *tree = page->List()->Tree();
        tree->DeselectAll(nullptr, true, false);
        tree->SetCaretItem(tree->GetItemAtRow(index), true);
        page->LoadDetails();
    }
    const CTypeNode *FieldType(int recordKind, int typeId) const
    {
        return GetRecordTypeNode(recordKind)->FindChildById(typeId);
    }

    MenuPicker picker;
    bool m_savedTimeline = false;
    int m_savedCutoff = 1;
    bool m_savedReorder = true;
};

// An individual's list: own facts and the marriage of the family, worded for
// the person, in date order; a family lists its own facts.
TEST_F(FactsPageTest, List_OwnAndFamilyFacts)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    // Own events by their abbreviations, the family's by its label and the spouse.
    EXPECT_EQ(Summaries(page), (QStringList{QStringLiteral("b. in London, England"),
                                             "Marriage to " + static_cast<CIndRec *>(Ind(2))->GetPreferredName(),
                                             QStringLiteral("d.")}))
        << Summaries(page).join(u'|').toStdString();
    const auto rows = page->RowEntries();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(page->CellText(*rows[0], 0), QStringLiteral("1850"));
    EXPECT_EQ(rows[1]->relationCode, kExtFamily);

    page = ShowFacts(Family());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->EntryCount(), 1);
    EXPECT_EQ(page->AgeColumn(), -1);
}

// Timeline facts come with the setting, within the cut-off after the death.
TEST_F(FactsPageTest, Timeline_CutoffAfterDeath)
{
    // John died in 1910; his son's birth is moved to 1912, his daughter's undated.
    CDataNode *williamBirth = Ind(3)->FindChild(TypeId::BIRT);
    ASSERT_TRUE(williamBirth->FindChild(TypeId::DATE)->SetTextValue(QStringLiteral("1912")));
    CDataNode::BroadcastAndCommit();
    const struct { int cutoff; bool listed; } cases[] = {{0, false}, {1, false}, {2, true}, {-1, true}};
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->EntryCount(), 3);
    Prefs::pdShowTimelineFacts = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cutoff);
        Prefs::efTimelineCutoff = c.cutoff;
        page->RebuildKeepSelection(false, CQkPropPageFacts::SortChronological);
        bool found = false;
        for (const CExtFactRec *e : page->RowEntries())
            if (e->fact == williamBirth) {
                found = true;
                EXPECT_TRUE(page->CellText(*e, 1).startsWith(QStringLiteral("Birth of son William")))
                    << page->CellText(*e, 1).toStdString();
            }
        EXPECT_EQ(found, c.listed);
    }
    // The toggle turns them off again.
    page->ToggleTimeline();
    EXPECT_FALSE(Prefs::pdShowTimelineFacts);
    EXPECT_EQ(page->EntryCount(), 3);
}

// A custom event read from another program's file ("1 EVEN Church of
// Scotland" with "2 TYPE Baptism"): the list words it by its type, not as a
// bare "Custom Event", and the detail panel's type line shows the type; an
// EVEN without a TYPE still reads "Custom Event".
const char kCustomEventGedcom[] = "0 HEAD\n1 SOUR OTHERPROG\n1 CHAR UTF-8\n"
                                  "0 @I1@ INDI\n1 NAME Ann /Reid/\n1 SEX F\n"
                                  "1 EVEN Church of Scotland\n2 TYPE Baptism\n2 DATE 1850\n"
                                  "1 EVEN\n2 DATE 1860\n"
                                  "0 TRLR\n";

class CustomEventFactsTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kCustomEventGedcom, QStringLiteral("custom.ged"));
        StartUndo();
        timeline = Prefs::pdShowTimelineFacts;
        Prefs::pdShowTimelineFacts = false;
        ShowBox(600, QRect(400, 0, 500, 600));
    }
    void TearDown() override
    {
        CloseBox();
        Prefs::pdShowTimelineFacts = timeline;
        FreeTree();
    }
    bool timeline = false;
};

TEST_F(CustomEventFactsTest, ListAndTypeLineShowTheType)
{
    CRecordNode *ind = Record(0, 1);
    ASSERT_NE(ind, nullptr);
    box->ShowRecord(ind);
    const int tab = box->FindTabByPageKind(kPropPageFacts);
    ASSERT_GE(tab, 0);
    box->SelectTab(tab);
    auto *page = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    const auto rows = page->RowEntries();
    ASSERT_EQ(rows.size(), 2u);
    const struct { const char *cell; const char *typeLine; } expected[] = {
        {"Baptism", "Baptism"},
        {"Custom Event", ""},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page->CellText(*rows[size_t(i)], 1).trimmed(), QString::fromLatin1(expected[i].cell));
        CTreeBox *tree = page->List()->Tree();
        tree->DeselectAll(nullptr, true, false);
        tree->SetCaretItem(tree->GetItemAtRow(i), true);
        page->LoadDetails();
        ASSERT_NE(page->TypeLine(), nullptr);
        EXPECT_EQ(page->TypeLine()->text(), QString::fromLatin1(expected[i].typeLine));
    }
    // The value on the EVEN line is kept.
    QString value;
    rows[0]->fact->GetText(value);
    EXPECT_EQ(value, QStringLiteral("Church of Scotland"));
}

// The detail panel follows the selected fact.
TEST_F(FactsPageTest, Details_FollowTheSelection)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    SelectRow(page, 0);   // birth
    CDataCtl *date = page->DetailControl(CQkPropPageFacts::DetDate);
    CDataCtl *place = page->DetailControl(CQkPropPageFacts::DetPlace);
    ASSERT_NE(date, nullptr);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetText(), QStringLiteral("London, England"));
    EXPECT_FALSE(page->IsDetailShown(CQkPropPageFacts::DetCause));
    EXPECT_FALSE(date->IsReadOnly());
    SelectRow(page, 2);   // death
    EXPECT_TRUE(page->IsDetailShown(CQkPropPageFacts::DetCause));
    EXPECT_TRUE(place->GetText().isEmpty());
    // Two rows: nothing to edit.
    page->List()->Tree()->SelectItem(page->List()->Tree()->GetItemAtRow(0), true, false);
    page->LoadDetails();
    EXPECT_TRUE(date->IsReadOnly());
    EXPECT_TRUE(date->GetText().isEmpty());
}

// Catches the citations panel left on the fact first shown: picking another
// fact in the list (the list already holding the focus) left "Sources For:"
// on the old one, so a citation added next went to the wrong fact.
TEST_F(FactsPageTest, SidePanel_FollowsTheSelectedFact)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    if (!box->SidePanel())
        box->ToggleSidePanel();
    auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
    ASSERT_NE(panel, nullptr);
    CTreeBox *tree = page->List()->Tree();
    // The list takes the focus (as a click gives it), with the birth selected.
    tree->DeselectAll(nullptr, true, false);
    tree->SetCaretItem(tree->GetItemAtRow(0), true);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(tree, &focusIn);
    QApplication::processEvents();
    EXPECT_EQ(panel->CurrentField(), Ind(1)->FindChild(TypeId::BIRT));
    // Another row picked in the list: the panel follows it.
    const struct { int row; int type; } cases[] = {{2, TypeId::DEAT}, {0, TypeId::BIRT}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        tree->DeselectAll(nullptr, true, false);
        tree->SetCaretItem(tree->GetItemAtRow(c.row), true);
        QApplication::processEvents();
        ASSERT_NE(page->GetSelectedFact(), nullptr);
        EXPECT_EQ(page->GetSelectedFact()->GetTypeId(), c.type);
        EXPECT_EQ(panel->CurrentField(), page->GetSelectedFact());
    }
}

// Migrations label their second place by direction.
TEST_F(FactsPageTest, Details_SecondPlaceLabel)
{
    const struct { int type; const char *label; } cases[] = {{TypeId::EMIG, "To:"}, {TypeId::IMMI, "From:"}};
    for (const auto &c : cases) {
        CQkPropPageFacts *page = ShowFacts(Ind(5));
        ASSERT_NE(page, nullptr);
        CDataNode *fact = page->AddFactOfType(FieldType(0, c.type), nullptr);
        ASSERT_NE(fact, nullptr);
        EXPECT_EQ(page->GetSelectedFact(), fact);
        EXPECT_TRUE(page->IsDetailShown(CQkPropPageFacts::DetPlace2));
        EXPECT_EQ(page->Place2Label()->text(), QString::fromLatin1(c.label));
    }
}

// A date typed into the panel is one undo step; undo restores the record.
TEST_F(FactsPageTest, DetailEdit_OneUndoStep)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    SelectRow(page, 2);   // death, no place yet
    const QString before = DumpNode(Ind(1));
    const int steps = CUndoLog::GetStepCount();
    CDataCtl *place = page->DetailControl(CQkPropPageFacts::DetPlace);
    place->SetText(QStringLiteral("York"));
    page->OnCtlCommit(place, nullptr, true, false);
    EXPECT_EQ(FieldText(Ind(1)->FindChild(TypeId::DEAT), TypeId::PLAC), QStringLiteral("York"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpNode(Ind(1)), before);
}

// The Date column fits the widest date of the rows: the heading alone for a
// person without facts; wider when a longer date is typed in the details;
// never so wide that a short fact name has no room beside it.
TEST_F(FactsPageTest, DateColumn_FitsItsTexts)
{
    CQkPropPageFacts *page = ShowFacts(Ind(4));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->EntryCount(), 0);
    const QFontMetrics fm(page->font());
    const int empty = page->DateColumnWidth();
    EXPECT_GE(empty, fm.horizontalAdvance(QStringLiteral("Date")));
    EXPECT_LT(empty, fm.horizontalAdvance(QStringLiteral("12 January 1910")));
    // A box of a usual width, whatever size the tests before left it at (in
    // a narrow one the column is at its limit from the start).
    page->window()->resize(700, 600);
    QApplication::processEvents();
    page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    auto widest = [&] {
        int w = 0;
        for (const CExtFactRec *e : page->RowEntries())
            w = std::max(w, fm.horizontalAdvance(page->CellText(*e, 0)));
        return w;
    };
    const int dated = page->DateColumnWidth();
    EXPECT_GE(dated, widest());
    SelectRow(page, 2);   // death
    CDataCtl *date = page->DetailControl(CQkPropPageFacts::DetDate);
    ASSERT_NE(date, nullptr);
    date->SetText(QStringLiteral("ABT 12 JAN 1910"));
    page->OnCtlCommit(date, nullptr, true, false);
    EXPECT_GT(page->DateColumnWidth(), dated);
    EXPECT_GE(page->DateColumnWidth(), widest());
    date->SetText(QStringLiteral("BET 1 JAN 1900 AND 31 DEC 1910 (the year of the census and the war)"));
    page->OnCtlCommit(date, nullptr, true, false);
    // Cut at its limit: the Fact column keeps room for a short fact name.
    EXPECT_LE(page->DateColumnWidth(), page->List()->width() - fm.horizontalAdvance(QStringLiteral("Marriage")));
}

// Menu > Timeline Facts...: the dialog's Cancel changes nothing; after OK an
// individual's page asks before showing relatives' facts, and shows them
// when the user agrees.
TEST_F(FactsPageTest, TimelineFactsDialog_AsksThenShows)
{
    CQkPropPageFacts *page = ShowFacts(Ind(3));
    ASSERT_NE(page, nullptr);
    Prefs::efTimelineCutoff = -1;
    const int own = page->EntryCount();
    TestModal().OnDialog([](QDialog *d) {
        d->reject();
        return d->result();
    });
    EXPECT_FALSE(page->TimelineFactsCommand());
    TestModal().OnDialog([](QDialog *d) {
        d->accept();
        return d->result();
    });
    {
        CUtMessageScript script({kIdCancel});
        EXPECT_FALSE(page->TimelineFactsCommand());
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Display Timeline Facts?")});
        EXPECT_FALSE(Prefs::pdShowTimelineFacts);
        EXPECT_EQ(page->EntryCount(), own);
    }
    CUtMessageScript script({kIdOk});
    EXPECT_TRUE(page->TimelineFactsCommand());
    TestModal().OnDialog(nullptr);
    EXPECT_TRUE(Prefs::pdShowTimelineFacts);
    EXPECT_GT(page->EntryCount(), own);
}

// Adding a fact of a type, to the person or to a family, is one undo step.
TEST_F(FactsPageTest, AddFact_OwnAndFamily_Undone)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    const QString person = DumpNode(Ind(1)), family = DumpNode(Family());
    CDataNode *occu = page->AddFactOfType(FieldType(0, TypeId::OCCU), nullptr);
    ASSERT_NE(occu, nullptr);
    EXPECT_EQ(occu->GetOwnerRecord(), Ind(1));
    EXPECT_EQ(page->GetSelectedFact(), occu);
    CDataNode *div = page->AddFactOfType(FieldType(1, TypeId::DIV), Family());
    ASSERT_NE(div, nullptr);
    EXPECT_EQ(div->GetOwnerRecord(), Family());
    int kind = 0;
    EXPECT_EQ(page->GetSelectedFact(&kind), div);
    EXPECT_EQ(kind, kExtFamily);
    // A family fact needs a family.
    EXPECT_EQ(page->AddFactOfType(FieldType(1, TypeId::DIV), nullptr), nullptr);
    ASSERT_TRUE(CUndoLog::Undo());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpNode(Ind(1)), person);
    EXPECT_EQ(DumpNode(Family()), family);
    EXPECT_EQ(page->EntryCount(), 3);
}

// Private toggles a flag; twice leaves no flags field, one undo step each.
TEST_F(FactsPageTest, FactFlags_ToggleTwice)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    SelectRow(page, 0);
    CDataNode *birth = page->GetSelectedFact();
    const QString before = DumpNode(Ind(1));
    page->ToggleFactFlag(CQkPropPageFacts::FlagPrivate);
    bool flags[4];
    CQkPropPageFacts::GetFactFlags(birth, flags);
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    page->ToggleFactFlag(CQkPropPageFacts::FlagPrivate);
    EXPECT_EQ(birth->FindChild(TypeId::Flags), nullptr);
    EXPECT_EQ(DumpNode(Ind(1)), before);
    ASSERT_TRUE(CUndoLog::Undo());
    CQkPropPageFacts::GetFactFlags(birth, flags);
    EXPECT_TRUE(flags[0]);
    // The context menu offers the flags checked as they are.
    picker.choose = QStringLiteral("Tentative");
    SelectRow(page, 0);
    page->ShowFactMenu(CQkPropPageFacts::MenuContext, QPoint());
    CQkPropPageFacts::GetFactFlags(birth, flags);
    EXPECT_TRUE(flags[2]);
    EXPECT_TRUE(picker.texts.contains(QStringLiteral("Private")));
}

// Equal-dated own facts swap; other dates or kinds never do.
TEST_F(FactsPageTest, Moves_OnlyEqualDatedNeighbours)
{
    CQkPropPageFacts *page = ShowFacts(Ind(5));
    ASSERT_NE(page, nullptr);
    Prefs::enableAutoReorderEvents = false;
    CDataNode *a = page->AddFactOfType(FieldType(0, TypeId::RESI), nullptr);
    CDataNode *b = page->AddFactOfType(FieldType(0, TypeId::RESI), nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->GetNextSibling(), b);
    page->RebuildKeepSelection(false, CQkPropPageFacts::SortChronological);
    page->SelectFacts({b});
    EXPECT_TRUE(Enabled(page, CQkPropPageFacts::CmdMoveUp));
    const QString before = DumpNode(Ind(5));
    page->MoveSelected(true);
    EXPECT_EQ(b->GetNextSibling(), a);
    EXPECT_EQ(page->GetSelectedFact(), b);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpNode(Ind(5)), before);
    // With different dates they stay.
    page->SelectFacts({b});
    page->DetailControl(CQkPropPageFacts::DetDate)->SetText(QStringLiteral("1900"));
    page->OnCtlCommit(page->DetailControl(CQkPropPageFacts::DetDate), nullptr, true, false);
    page->SelectFacts({a});
    page->DetailControl(CQkPropPageFacts::DetDate)->SetText(QStringLiteral("1901"));
    page->OnCtlCommit(page->DetailControl(CQkPropPageFacts::DetDate), nullptr, true, false);
    page->SelectFacts({a});
    EXPECT_FALSE(Enabled(page, CQkPropPageFacts::CmdMoveUp));
    EXPECT_FALSE(Enabled(page, CQkPropPageFacts::CmdMoveDown));
}

// Deleting two facts asks once and is one undo step.
TEST_F(FactsPageTest, Delete_AsksOnce_Undone)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    const QString before = DumpNode(Ind(1));
    const auto rows = page->RowEntries();
    page->SelectFacts({rows[0]->fact, rows[2]->fact});
    {
        CUtMessageScript script{kIdCancel};
        page->DeleteFacts();
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Delete selected events/attributes?")});
        EXPECT_EQ(page->EntryCount(), 3);
    }
    CUtMessageScript script{kIdOk};
    page->DeleteFacts();
    EXPECT_EQ(page->EntryCount(), 1);
    EXPECT_EQ(Ind(1)->FindChild(TypeId::BIRT), nullptr);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpNode(Ind(1)), before);
    EXPECT_EQ(page->EntryCount(), 3);
}

// Copy takes own facts only; paste adds them to another person.
TEST_F(FactsPageTest, CopyPaste_OwnFactsOnly)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    SelectRow(page, 1);   // the family's marriage
    {
        CUtMessageScript script;
        page->CopyFacts();
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral(
                                      "Only individual facts marked with a blue dot may be copied in this context.")});
        EXPECT_FALSE(NodeClipboardHasFields(true));
    }
    SelectRow(page, 2);   // death
    page->CopyFacts();
    EXPECT_TRUE(NodeClipboardHasFields(true));
    page = ShowFacts(Ind(4));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Enabled(page, CQkPropPageFacts::CmdPasteFact));
    const QString before = DumpNode(Ind(4));
    page->PasteFacts();
    CDataNode *pasted = Ind(4)->FindChild(TypeId::DEAT);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(page->GetSelectedFact(), pasted);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpNode(Ind(4)), before);
}

// Go To shows a family fact on the other partner; own facts have no Go To.
TEST_F(FactsPageTest, GoTo_FamilyFactOnTheOtherPartner)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    SelectRow(page, 0);
    EXPECT_FALSE(Enabled(page, CQkPropPageFacts::CmdGoTo));
    SelectRow(page, 1);
    EXPECT_TRUE(Enabled(page, CQkPropPageFacts::CmdGoTo));
    CDataNode *marr = page->GetSelectedFact();
    page->GoToFact();
    // John is the family's first partner: the fact is shown among Mary's.
    EXPECT_EQ(box->GetRecord(), Ind(2));
    auto *shown = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetSelectedFact(), marr);
}

// The Add Fact menu offers the fast-add types, family types per spouse.
TEST_F(FactsPageTest, AddMenu_FamilyTypesPerSpouse)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    const auto types = page->CollectMenuFactTypes();
    if (types.empty())
        GTEST_SKIP() << "no fast-add fact types in the test's fact sets";
    picker.choose = QStringLiteral("with Mary Jones");
    page->ShowFactMenu(CQkPropPageFacts::MenuAdd, QPoint());
    EXPECT_TRUE(picker.texts.contains(QStringLiteral("More Fact Types...")));
    EXPECT_FALSE(picker.disabled.contains(QStringLiteral("Other spouse...")));
}

// The list's state goes into the history and comes back.
TEST_F(FactsPageTest, History_SelectionAndSortComeBack)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    SelectRow(page, 2);
    CDataNode *death = page->GetSelectedFact();
    std::unique_ptr<CPropGoBackRec> entry(page->CreateGoBackRec(Ind(1), nullptr, 1));
    SelectRow(page, 0);
    page->RestoreGoBackRec(entry.get());
    EXPECT_EQ(page->GetSelectedFact(), death);
    // Sorting by the summary and back by date.
    page->HeaderClick(page->List(), 1);
    EXPECT_EQ(page->SortModeValue(), CQkPropPageFacts::SortSummary);
    EXPECT_TRUE(Summaries(page).last().startsWith(QStringLiteral("Marriage")));
    page->HeaderClick(page->List(), 0);
    EXPECT_EQ(Summaries(page).last(), QStringLiteral("d."));
}

// Sorting by the Age column: the birth first, then stated ages ascending
// ("<30y" before "30y" before ">30y") whatever the facts' dates, facts with
// no age last.
TEST_F(FactsPageTest, SortByAge_StatedAgesBirthFirstUnagedLast)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    const CTypeNode *residence = FieldType(0, TypeId::RESI);
    ASSERT_NE(residence, nullptr);
    for (const char *age : {">30y", "30y", "<30y", ""}) {
        CDataNode *fact = page->AddFactOfType(residence, nullptr);
        ASSERT_NE(fact, nullptr);
        if (*age)
            ASSERT_TRUE(fact->SetChildText(TypeId::AGE, QString::fromLatin1(age)));
    }
    CDataNode::BroadcastAndCommit();
    page->RebuildList();
    ASSERT_GE(page->AgeColumn(), 0);
    page->HeaderClick(page->List(), page->AgeColumn());
    EXPECT_EQ(page->SortModeValue(), CQkPropPageFacts::SortAge);
    QStringList order;
    for (const CExtFactRec *e : page->RowEntries()) {
        if (e->fact->GetTypeId() == TypeId::BIRT)
            order << QStringLiteral("birth");
        else if (e->fact->GetTypeId() == TypeId::RESI)
            order << (FieldText(e->fact, TypeId::AGE).isEmpty() ? QStringLiteral("none") : FieldText(e->fact, TypeId::AGE));
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("birth"), QStringLiteral("<30y"), QStringLiteral("30y"),
                                  QStringLiteral(">30y"), QStringLiteral("none")}))
        << order.join(u'|').toStdString();
}

} // namespace

namespace {

// The sentence line of the Facts tab: it shows the sentence made for the
// person, and editing it stores, replaces or removes the fact's own
// sentence, each change one undo step that undo takes back exactly.
class FactsSentenceTest : public FactsPageTest
{
protected:
    // Types into the line as the user would (focus in, text, focus out).
    static void Type(CQkPropPageFacts *page, const QString &text)
    {
        CQkEditSentence *line = page->SentenceEditor();
        page->OnSentenceBeginEdit(line);
        line->Edit()->setPlainText(text);
        page->OnSentenceCommit(line);
    }
    static QString OwnSentence(const CDataNode *fact)
    {
        const CDataNode *own = fact->FindChild(TypeId::Sentence);
        QString text;
        if (own)
            own->GetText(text);
        return own ? text : QStringLiteral("<none>");
    }
};

}   // namespace

TEST_F(FactsSentenceTest, ShowsTheSentenceAndEditsTheTemplate)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    SelectRow(page, 0);   // birth
    CDataNode *birth = page->GetSelectedFact();
    ASSERT_NE(birth, nullptr);
    const QString defaultTemplate = FactSentenceTemplate(birth, false);
    ASSERT_FALSE(defaultTemplate.isEmpty());
    CQkEditSentence *line = page->SentenceEditor();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Text(), FactSentence(birth, static_cast<CIndRec *>(Ind(1))));
    EXPECT_TRUE(line->Edit()->isEnabled());
    EXPECT_FALSE(line->OwnLook());
    // Focus in: the template itself is edited, not the sentence.
    page->OnSentenceBeginEdit(line);
    EXPECT_EQ(line->Text(), defaultTemplate);
    // Nothing typed: leaving changes nothing and makes no undo step.
    const int idle = CUndoLog::GetStepCount();
    page->OnSentenceCommit(line);
    EXPECT_EQ(CUndoLog::GetStepCount(), idle);
    // Two facts selected: an empty, disabled line.
    page->List()->Tree()->SelectItem(page->List()->Tree()->GetItemAtRow(1), true, false);
    page->LoadDetails();
    EXPECT_TRUE(line->Text().isEmpty());
    EXPECT_FALSE(line->isEnabled());
}

// Catches the sentence line staying English while a display language is
// set: the line takes the current language's template for the fact, and a
// pack whose script does not load says so on a disabled line.
TEST_F(FactsSentenceTest, WordedInTheDisplayLanguage)
{
    CDataNode *birth = Ind(1)->FindChild(RecTypeId::Birt);
    ASSERT_TRUE(birth && birth->GetFieldType() && birth->GetFieldType()->FactType());
    QString name;
    static_cast<CIndRec *>(Ind(1))->GetDisplayName(name, DisplayNameOptions());
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    CQkEditSentence *line = page->SentenceEditor();
    {
        PropBoxTest::DisplayLanguagePack pack(QStringLiteral("FRA"));
        ASSERT_TRUE(pack.Write(QStringLiteral("lang_facts.qkf"), "[" + birth->GetFieldType()->FactType()->GetKey().toUtf8() +
                                                                  "]\nTemplate={individual} est n\xC3\xA9\n"));
        SelectRow(page, 0);
        ASSERT_EQ(page->GetSelectedFact(), birth);
        EXPECT_EQ(line->Text(), name + QStringLiteral(" est n\u00e9."));
        EXPECT_TRUE(line->Edit()->isEnabled());

        ASSERT_TRUE(pack.Write(QStringLiteral("lang.qk_lua"), "this script does not load"));
        SelectRow(page, 0);
        EXPECT_EQ(line->Text(), QStringLiteral("(language pack error)"));
        EXPECT_FALSE(line->Edit()->isEnabled());
    }
    SelectRow(page, 0);
    EXPECT_EQ(line->Text(), FactSentence(birth, static_cast<CIndRec *>(Ind(1))));
    EXPECT_TRUE(line->Edit()->isEnabled());
}

// A sentence of two lines (a birth with its place in a docked box) shows
// both whole: the line was 20 dialog units high and cut the second one.
TEST_F(FactsSentenceTest, TwoLineSentenceShowsWhole)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    SelectRow(page, 0);
    box->resize(420, 640);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    CQkEditSentence *line = page->SentenceEditor();
    ASSERT_NE(line, nullptr);
    QPlainTextEdit *edit = line->Edit();
    // Words enough for a third as much again as the line's width.
    QString text;
    const QFontMetrics fm(edit->font());
    const QStringList words = QStringLiteral("John Smith was born in London in the year of the great fire").split(u' ');
    for (int i = 0; fm.horizontalAdvance(text) < edit->viewport()->width() * 4 / 3; ++i)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + words.at(i % words.size());
    line->SetText(text);
    QApplication::processEvents();
    EXPECT_EQ(edit->document()->lineCount(), 2);
    EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0) << "line " << line->height() << " px";
}

// A table of typed texts: other text is stored as the own sentence (line
// breaks folded, blanks trimmed); the default template or nothing removes it.
TEST_F(FactsSentenceTest, TypedText_OwnOrDefault_OneUndoStepEach)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    SelectRow(page, 0);
    CDataNode *birth = page->GetSelectedFact();
    ASSERT_NE(birth, nullptr);
    const QString defaultTemplate = FactSentenceTemplate(birth, false);
    const struct { QString typed; QString stored; bool ownLook; } cases[] = {
        {QStringLiteral("  {individual} came\ninto the world {date}.  "), QStringLiteral("{individual} came into the world {date}."), true},
        {QStringLiteral("{individual} was born."), QStringLiteral("{individual} was born."), true},
        {defaultTemplate, QStringLiteral("<none>"), false},
        {QStringLiteral("{individual} arrived."), QStringLiteral("{individual} arrived."), true},
        {QStringLiteral("   "), QStringLiteral("<none>"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString before = PropBoxTest::DumpWholeTree();
        const QString ownBefore = OwnSentence(birth);
        const int steps = CUndoLog::GetStepCount();
        Type(page, c.typed);
        EXPECT_EQ(OwnSentence(birth), c.stored);
        EXPECT_EQ(page->SentenceEditor()->OwnLook(), c.ownLook);
        if (c.ownLook)
            EXPECT_EQ(page->SentenceEditor()->Text(), FactSentence(birth, static_cast<CIndRec *>(Ind(1))));
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(PropBoxTest::DumpWholeTree(), before);
        EXPECT_EQ(OwnSentence(birth), ownBefore);
        ASSERT_TRUE(CUndoLog::Redo());
        page->LoadDetails();
    }
}

// Exclude marks the sentence left out of narratives and shows so; Reset
// removes the own sentence again; the menu grays Reset without one.
TEST_F(FactsSentenceTest, Menu_ExcludeAndReset)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    SelectRow(page, 2);   // death
    CDataNode *death = page->GetSelectedFact();
    ASSERT_NE(death, nullptr);
    CQkEditSentence *line = page->SentenceEditor();
    const QString shown = line->Text();

    picker.choose = QStringLiteral("Exclude Sentence");
    page->ShowSentenceMenu();
    EXPECT_EQ(picker.texts, (QStringList{QStringLiteral("Edit Sentence"), QStringLiteral("Exclude Sentence"),
                                         QStringLiteral("Reset Sentence")}));
    EXPECT_EQ(picker.disabled, QStringList{QStringLiteral("Reset Sentence")});
    EXPECT_EQ(OwnSentence(death), QStringLiteral("{blank}"));
    EXPECT_TRUE(IsSentenceExcluded(death));
    EXPECT_EQ(line->Text(), QStringLiteral("Sentence Excluded from Narrative Reports"));
    EXPECT_FALSE(line->Edit()->isEnabled());
    EXPECT_TRUE(line->OwnLook());
    // An excluded fact tells nothing in a narrative.
    EXPECT_TRUE(FactSentence(death, static_cast<CIndRec *>(Ind(1))).isEmpty());

    const QString excluded = PropBoxTest::DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();
    page->OnSentenceCommand(CQkPropPageFacts::SentenceReset);
    EXPECT_EQ(OwnSentence(death), QStringLiteral("<none>"));
    EXPECT_EQ(line->Text(), shown);
    EXPECT_TRUE(line->Edit()->isEnabled());
    EXPECT_FALSE(line->OwnLook());
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(PropBoxTest::DumpWholeTree(), excluded);
}

namespace {

// The context menu's items carry the pictures of the buttons that do the
// same (the list's tool bar, the box's Show Sources).
TEST_F(FactsPageTest, ContextMenu_ItemsShowTheirButtonsPictures)
{
    CQkPropPageFacts *page = ShowFacts(Ind(1));
    ASSERT_NE(page, nullptr);
    SelectRow(page, 0);
    QMenu menu;
    ASSERT_TRUE(page->BuildFactMenu(&menu, CQkPropPageFacts::MenuContext, nullptr, nullptr));
    std::map<int, QAction *> items;
    for (QAction *a : menu.actions())
        items[a->data().toInt()] = a;
    for (int id : {int(CQkPropPageFacts::ItemShowWitnesses), int(CQkPropPageFacts::ItemShowMedia),
                   int(CQkPropPageFacts::ItemShowSources), int(CQkPropPageFacts::ItemCopy),
                   int(CQkPropPageFacts::ItemGoTo), int(CQkPropPageFacts::ItemDelete)}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(items.count(id));
        EXPECT_FALSE(items[id]->icon().isNull());
    }
}

} // namespace
