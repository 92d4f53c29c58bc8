// Tests of the enumeration nodes: index setters and their undo records, file
// values, pedigree and sex specialities, editor exchange with the "<noval>"
// entry, and the list-and-free-text nodes.

#include "values_fixture.h"

#include "core/json.h"

using namespace ValuesTest;

namespace {

class EnumNodeTest : public ValuesTestBase
{
};

bool g_hasSpouse = false;
int g_spouseRoleUpdates = 0;
int g_updatesAtRoleUpdate = -1;
NullSink *g_sink = nullptr;

// A spouse family as g_hasSpouse says; counts the re-links and notes how many
// updates the tree had broadcast by then.
class ScriptedSpouses final : public CSpouseFamilySink
{
public:
    bool HasSpouseFamily(const CDataNode *) override { return g_hasSpouse; }
    void UpdateSpouseRoles(CDataNode *) override
    {
        ++g_spouseRoleUpdates;
        g_updatesAtRoleUpdate = g_sink->updates;
    }
};
ScriptedSpouses g_scriptedSpouses;

} // namespace

// Catches SetIndex skipping the undo record for an unchanged index, and
// negative values stored as they are.
TEST_F(EnumNodeTest, SetIndex_AlwaysRecordsAndNormalises)
{
    auto *excl = Add<CEnumNode>(kExcl);
    ASSERT_TRUE(excl);
    EXPECT_EQ(excl->GetIndex(), -1);
    EXPECT_EQ(excl->SetIndex(1), 1);
    CDataNode::BroadcastAndCommit();
    const int steps = CUndoLog::GetStepCount();
    excl->SetIndex(1);
    EXPECT_TRUE(RecordChanged());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);

    EXPECT_EQ(excl->SetIndex(-7), -1);
    EXPECT_EQ(excl->SetIndex(0xFFFF), -1);   // a negative 16-bit value
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(excl->GetIndex(), 1);
}

// Catches file values matched case-sensitively, not retried trimmed, or a
// failed match reported as success.
TEST_F(EnumNodeTest, SetFromGedcomValue_Matching)
{
    const struct {
        const char *value;
        bool ok;
        int index;
    } cases[] = {
        {"1", true, 1}, {"2", true, 2}, {"  0 ", true, 0}, {"7", false, -1}, {"", false, -1},
    };
    auto node = Make<CEnumNode>(kExcl);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        node->AssignIndex(2);
        EXPECT_EQ(node->SetFromGedcomValue(QString::fromUtf8(c.value)), c.ok);
        EXPECT_EQ(node->GetIndex(), c.index);
    }
    auto sex = Make<CSexNode>(kSex);
    EXPECT_TRUE(sex->SetFromGedcomValue(QStringLiteral("f")));
    EXPECT_EQ(sex->GetIndex(), 1);
    QString out;
    sex->GetDisplayText(out, 1);
    EXPECT_EQ(out, QStringLiteral("Sex: Female"));
}

// Catches pedigree entries written under the wrong tag, and an empty field
// with sub-fields losing its line.
TEST_F(EnumNodeTest, Pedigree_TagByIndex)
{
    auto pedi = Make<CEnumPediNode>(kPedi);
    const int count = pedi->GetFieldType()->GetEnumValueCount();
    ASSERT_EQ(count, 17);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        pedi->AssignIndex(i);
        const QByteArray tag = CEnumPediNode::IsStandardPedigreeIndex(i) ? "PEDI" : "_PEDI";
        EXPECT_EQ(Written(pedi.get()),
                  "1 " + tag + " " + pedi->GetFieldType()->GetEnumValueText(i, false).toUtf8() + "\r\n");
    }
    pedi->AssignIndex(-1);
    EXPECT_EQ(Written(pedi.get()), QByteArray());
    auto *child = new CEditNode(pedi->GetFieldType()->FindChildById(kTitle));
    child->AssignValue(QStringLiteral("note"));
    pedi->InsertChild(child, nullptr, false);
    EXPECT_EQ(Written(pedi.get()), QByteArray("1 _PEDI\r\n2 TITL note\r\n"));
}

// Catches pedigree and sex changes that leave relationship caches stale, and
// a new sex field that marks them.
TEST_F(EnumNodeTest, PedigreeAndSex_MarkRelationshipsChanged)
{
    auto *pedi = Add<CEnumPediNode>(kPedi);
    GetDataTreeFlags().relationshipsChanged = false;
    pedi->SetIndex(3);
    EXPECT_TRUE(GetDataTreeFlags().relationshipsChanged);
    CDataNode::BroadcastAndCommit();

    auto *sex = dynamic_cast<CSexNode *>(person->AddChildOfType(kSex));
    ASSERT_NE(sex, nullptr);
    GetDataTreeFlags().relationshipsChanged = false;
    sex->SetIndex(0);   // still new: the flag stays as it was
    EXPECT_FALSE(GetDataTreeFlags().relationshipsChanged);
    CDataNode::BroadcastAndCommit();
    GetDataTreeFlags().relationshipsChanged = false;
    sex->SetIndex(1);
    EXPECT_TRUE(GetDataTreeFlags().relationshipsChanged);
}

// Catches the "<noval>" entry stored as a value, and its commit lost on an
// already empty field.
TEST_F(EnumNodeTest, Editor_NoValueEntry)
{
    auto *sex = Add<CSexNode>(kSex);
    sex->SetIndex(0);
    CDataNode::BroadcastAndCommit();
    ui.nextKind = CValueEditor::KindEnum;
    CDataCtl *control = sex->CreateEditor(Rect(), nullptr, 1, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    FakeEditor *editor = ui.editors.back().get();
    EXPECT_EQ(editor->curSel, 0);
    EXPECT_TRUE(editor->changedCleared);

    editor->curSel = 3;   // "<noval>"
    int updates = sink.updates;
    EXPECT_TRUE(sex->LoadEditor(control, true, true));
    EXPECT_EQ(sex->GetIndex(), -1);
    EXPECT_GT(sink.updates, updates);
    EXPECT_EQ(editor->busySets, 0);   // cleared: the reload may empty the control

    updates = sink.updates;
    EXPECT_TRUE(sex->LoadEditor(control, true, true));
    EXPECT_GT(sink.updates, updates);   // picked again on the empty field: still commits

    editor->curSel = -1;
    EXPECT_TRUE(sex->LoadEditor(control, true, false));
    EXPECT_TRUE(editor->cleared);

    editor->curSel = 1;
    EXPECT_TRUE(sex->LoadEditor(control, true, true));
    EXPECT_EQ(sex->GetIndex(), 1);
    EXPECT_EQ(editor->busySets, 1);
}

// Catches a spouse's sex cleared in the editor, and spouse roles not updated
// before the commit of a change of sex.
TEST_F(EnumNodeTest, SexEditor_SpouseRules)
{
    auto *sex = Add<CSexNode>(kSex);
    sex->SetIndex(0);
    CDataNode::BroadcastAndCommit();
    g_hasSpouse = true;
    g_spouseRoleUpdates = 0;
    g_sink = &sink;
    SetSpouseFamilySink(&g_scriptedSpouses);
    ui.nextKind = CValueEditor::KindEnum;
    CDataCtl *control = sex->CreateEditor(Rect(), nullptr, 1, nullptr, nullptr);
    FakeEditor *editor = ui.editors.back().get();

    editor->curSel = -1;
    EXPECT_FALSE(sex->LoadEditor(control, true, true));
    EXPECT_EQ(sex->GetIndex(), 0);

    g_hasSpouse = false;
    EXPECT_TRUE(sex->LoadEditor(control, true, false));
    EXPECT_EQ(sex->GetIndex(), -1);

    const int updates = sink.updates;
    editor->curSel = 1;
    EXPECT_TRUE(sex->LoadEditor(control, true, true));
    EXPECT_EQ(sex->GetIndex(), 1);
    EXPECT_EQ(g_spouseRoleUpdates, 1);
    EXPECT_EQ(g_updatesAtRoleUpdate, updates);   // before the commit's broadcast
    EXPECT_GT(sink.updates, updates);
}

// Catches a clipboard value that is not the decimal index, or a setter that
// bypasses SetIndex.
TEST_F(EnumNodeTest, ValueElement_Index)
{
    auto *excl = Add<CEnumNode>(kExcl);
    excl->SetIndex(2);
    CJsonObject o;
    excl->GetValueElement(o);
    EXPECT_EQ(o.ToText(), QStringLiteral("{\"enum_index\":\"2\"}"));
    auto *other = Add<CEnumNode>(kExcl);
    CJsonObject in;
    in.AddString(QStringLiteral("Enum_Index"), QStringLiteral(" 1x"));
    EXPECT_TRUE(other->SetValueElement(in));
    EXPECT_EQ(other->GetIndex(), 1);
    EXPECT_TRUE(RecordChanged());
    CJsonObject none;
    none.AddString(QStringLiteral("enum_index"), QString());
    EXPECT_FALSE(other->SetValueElement(none));
}

// Catches equality, copy and the condition test answering for other
// operators or qualifiers.
TEST_F(EnumNodeTest, EqualsCopyAndCondition)
{
    auto a = Make<CEnumNode>(kExcl);
    auto b = Make<CEnumNode>(kExcl);
    a->AssignIndex(2);
    EXPECT_FALSE(a->ValueEquals(b.get()));
    EXPECT_TRUE(b->CopyValueFrom(a.get()));
    EXPECT_TRUE(a->ValueEquals(b.get()));
    EXPECT_FALSE(a->CopyValueFrom(a.get()));
    EXPECT_TRUE(a->CompareEnum(0, 3, 2));
    EXPECT_FALSE(a->CompareEnum(0, 4, 2));
    EXPECT_FALSE(a->CompareEnum(1, 3, 2));
    EXPECT_FALSE(a->CompareEnum(0, 3, 1));
}

// Catches the language setters storing indexes outside the three-way value.
TEST_F(EnumNodeTest, EnumLang_Setters)
{
    auto *lang = Add<CEnumLangNode>(kLang);
    EXPECT_EQ(lang->SetText(QStringLiteral("english (us)"), 0), 1);
    EXPECT_EQ(lang->SetText(QStringLiteral("English"), 1), 0);
    EXPECT_EQ(lang->SetText(QStringLiteral("Welsh"), 1), -1);
    EXPECT_EQ(lang->SetIndex(1), 1);
    EXPECT_EQ(lang->SetIndex(5), -1);
}

// Catches free text not kept in parentheses, or list words shown in their
// stored form.
TEST_F(EnumNodeTest, EnumEditB_StoredAndDisplayForms)
{
    auto node = Make<CEnumEditBNode>(kType);
    const struct {
        const char *entered;
        const char *stored;
        const char *shown;
    } cases[] = {
        {"Married name", "married", "Married name"},
        {"  birth NAME ", "birth", "Birth name"},
        {"(Birth name)", "birth", "Birth name"},
        {"civil", "(civil)", "civil"},
        {"  ", "", ""},
        {"()", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entered);
        const QString stored = node->StoredForm(QString::fromUtf8(c.entered));
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        EXPECT_EQ(node->DisplayForm(stored), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(node->DisplayForm(QStringLiteral("other")), QStringLiteral("other"));
}

// Catches list items stored in display form or parentheses, and empty items
// kept.
TEST_F(EnumNodeTest, EnumList_StoredAndDisplayForms)
{
    auto node = Make<CEnumListNode>(kRela);
    const QString stored = node->StoredForm(QStringLiteral("Godparent, (friend),, WITN ,  "));
    EXPECT_EQ(stored, QStringLiteral("GODP, friend, WITN"));
    EXPECT_EQ(node->DisplayForm(stored), QStringLiteral("Godparent, (friend), Witness"));
    node->AssignValue(stored);
    QString out;
    node->GetDisplayText(out, 1);
    EXPECT_EQ(out, QStringLiteral("Relationship: Godparent, (friend), Witness"));
    EXPECT_EQ(node->GetFieldText(out, 10, 0), 9);
    EXPECT_EQ(out, QStringLiteral("Godparent"));
    // The file form is the stored text.
    EXPECT_EQ(Written(node.get()), QByteArray("1 RELA GODP, friend, WITN\r\n"));
}

// Catches an editor save that rewrites a value whose display form the user
// did not change.
TEST_F(EnumNodeTest, EnumEditB_EditorSaveOnlyOnChange)
{
    auto *type = Add<CEnumEditBNode>(kType);
    type->SetText(QStringLiteral("married"));
    CDataNode::BroadcastAndCommit();
    ui.nextKind = CValueEditor::KindEnumEdit;
    CDataCtl *control = type->CreateEditor(Rect(), nullptr, 1, nullptr, nullptr);
    FakeEditor *editor = ui.editors.back().get();
    EXPECT_EQ(editor->text, QStringLiteral("Married name"));
    const int steps = CUndoLog::GetStepCount();
    EXPECT_TRUE(type->LoadEditor(control, true, true));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    editor->text = QStringLiteral("Adopted\r\n");
    EXPECT_TRUE(type->LoadEditor(control, true, true));
    EXPECT_EQ(type->GetValue(), QStringLiteral("(Adopted)"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
}

// Catches the free-text-with-list node losing the select-all on load.
TEST_F(EnumNodeTest, EnumEdit_LoadSelectsText)
{
    auto *cause = Add<CEnumEditNode>(kCaus);
    cause->SetText(QStringLiteral("Fever"));
    ui.nextKind = CValueEditor::KindEnumEdit;
    CDataCtl *control = cause->CreateEditor(Rect(), nullptr, 1, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    FakeEditor *editor = ui.editors.back().get();
    EXPECT_EQ(editor->text, QStringLiteral("Fever"));
    EXPECT_TRUE(editor->selectedAll);
    editor->text = QStringLiteral("Old age");
    EXPECT_TRUE(cause->LoadEditor(control, true, false));
    EXPECT_EQ(cause->GetValue(), QStringLiteral("Old age"));
}

// Catches the comma-list control not being redrawn after a load (it draws its
// items itself), or the list-word control being redrawn needlessly.
TEST_F(EnumNodeTest, EnumListAndEditB_LoadRedrawsOnlyTheList)
{
    auto *rela = Add<CEnumListNode>(kRela);
    rela->SetText(QStringLiteral("GODP, Friend"));
    auto *type = Add<CEnumEditBNode>(kType);
    type->SetText(QStringLiteral("married"));
    ui.nextKind = CValueEditor::KindEnumEdit;
    ASSERT_NE(rela->CreateEditor(Rect(), nullptr, 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(ui.editors.back()->text, QStringLiteral("Godparent, (Friend)"));
    EXPECT_EQ(ui.editors.back()->redraws, 1);
    ASSERT_NE(type->CreateEditor(Rect(), nullptr, 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(ui.editors.back()->text, QStringLiteral("Married name"));
    EXPECT_EQ(ui.editors.back()->redraws, 0);
}
