// Tests of the common value-node behaviour: the edit bracket, editor exchange,
// GEDCOM reading and writing, the numeric-text format, the structured
// (clipboard) value and the text search of CEditNode.

#include "values_fixture.h"

#include "core/json.h"

using namespace ValuesTest;

namespace {

class EditNodeTest : public ValuesTestBase
{
};

int g_citations = 0;

// Citation always on; counts the citations made.
class CountingCitations final : public CAutoCitationSink
{
public:
    bool AutoCitationOn() override { return true; }
    void ApplyAutoCitation(CDataNode *) override { ++g_citations; }
};
CountingCitations g_countingCitations;

} // namespace

// Catches a bracket that records or marks an unchanged value, or misses a
// change of case.
TEST_F(EditNodeTest, SetText_RecordsOnlyRealChanges)
{
    auto *title = Add<CEditNode>(kTitle);
    ASSERT_TRUE(title);
    title->SetText(QStringLiteral("Baron"));
    CDataNode::BroadcastAndCommit();
    const int steps = CUndoLog::GetStepCount();

    title->SetText(QStringLiteral("Baron"));
    EXPECT_FALSE(RecordChanged());
    EXPECT_FALSE(CUndoLog::HasPendingChanges());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);

    title->SetText(QStringLiteral("BARON"));
    EXPECT_TRUE(RecordChanged());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(title->GetValue(), QStringLiteral("Baron"));
}

// Catches an automatic step left open (or opened inside a caller's step).
TEST_F(EditNodeTest, SetText_InsideCallersStep_JoinsIt)
{
    auto *title = Add<CEditNode>(kTitle);
    const int steps = CUndoLog::GetStepCount();
    {
        CUndoStep step(1234);
        title->SetText(QStringLiteral("One"));
        EXPECT_EQ(CUndoLog::GetOpenStepKind(), 1234);
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
}

// Catches line breaks pasted into a single-line field, a save that records an
// unchanged text, and a commit without the busy flag.
TEST_F(EditNodeTest, EditorSave_StripsBreaksAndCommitsWithBusyFlag)
{
    auto *title = Add<CEditNode>(kTitle);
    SetAutoCitationSink(&g_countingCitations);
    g_citations = 0;

    CDataCtl *control = title->CreateEditor(Rect(), nullptr, 1, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    FakeEditor *editor = ui.editors.back().get();
    EXPECT_TRUE(editor->selectedAll);
    EXPECT_TRUE(editor->shown);

    editor->text = QStringLiteral("Lord\r\nof the\nManor");
    const int updates = sink.updates;
    EXPECT_TRUE(title->LoadEditor(control, true, true));
    EXPECT_EQ(title->GetValue(), QStringLiteral("Lordof theManor"));
    EXPECT_EQ(editor->busySets, 1);
    EXPECT_FALSE(editor->busy);
    EXPECT_GT(sink.updates, updates);   // committed
    EXPECT_EQ(g_citations, 1);

    // Same text again: nothing recorded, no citation.
    const int steps = CUndoLog::GetStepCount();
    EXPECT_TRUE(title->LoadEditor(control, true, true));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    EXPECT_EQ(g_citations, 1);

    // A busy control is neither read nor written.
    editor->busy = true;
    editor->text = QStringLiteral("Other");
    EXPECT_TRUE(title->LoadEditor(control, true, false));
    EXPECT_EQ(title->GetValue(), QStringLiteral("Lordof theManor"));
}

// Catches setters (not editor saves) applying the automatic citation.
TEST_F(EditNodeTest, SetText_NoAutomaticCitation)
{
    auto *title = Add<CEditNode>(kTitle);
    SetAutoCitationSink(&g_countingCitations);
    g_citations = 0;
    title->SetText(QStringLiteral("x"));
    CJsonObject o;
    o.AddString(QStringLiteral("sl_text"), QStringLiteral("y"));
    title->SetValueElement(o);
    title->ClearValue();
    EXPECT_EQ(g_citations, 0);
}

// Catches a control that stays alive when it cannot be filled.
TEST_F(EditNodeTest, CreateEditor_WithoutValueFace_DestroysControl)
{
    auto *title = Add<CEditNode>(kTitle);
    // Makes the control like the fake UI but gives it no value face.
    class NoFace : public FakeUi
    {
    public:
        CValueEditor *GetEditor(CDataCtl *) override { return nullptr; }
        void DestroyControl(CDataCtl *) override { ++destroyed; }
        int destroyed = 0;
    } noFace;
    SetEditorFactory(&noFace);
    EXPECT_EQ(title->CreateEditor(Rect(), nullptr, 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(noFace.destroyed, 1);
    SetEditorFactory(&ui);
}

// Catches at-signs stored doubled, written single, or continuation lines
// joined the multi-line way.
TEST_F(EditNodeTest, Gedcom_AtSignsAndContinuations)
{
    auto node = Make<CEditNode>(kTitle);
    ASSERT_TRUE(node->SetFromGedcomValue(QStringLiteral("me@@example.org")));
    EXPECT_EQ(node->GetValue(), QStringLiteral("me@example.org"));
    EXPECT_EQ(Written(node.get()), QByteArray("1 TITL me@@example.org\r\n"));

    node->AppendContinuation(QStringLiteral("and more"), 2);
    EXPECT_EQ(node->GetValue(), QStringLiteral("me@example.org and more"));
    node->AppendContinuation(QStringLiteral("@@x"), 1);
    EXPECT_EQ(node->GetValue(), QStringLiteral("me@example.org and more@x"));
}

// Catches empty fields written as lines, or fields with sub-fields dropped.
TEST_F(EditNodeTest, Gedcom_EmptyFieldLines)
{
    struct Case {
        int typeId;
        bool withChild;
        QByteArray expected;
    };
    const Case cases[] = {
        {kTitle, false, ""},
        {kRefn, false, "1 REFN\r\n"},                  // attribute bit: always written
        {kTitle, true, "1 TITL\r\n2 TITL inner\r\n"},  // sub-field keeps its owner's line
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typeId);
        auto node = Make<CEditNode>(c.typeId);
        if (c.withChild) {
            auto *child = new CEditNode(node->GetFieldType()->FindChildById(kTitle));
            child->AssignValue(QStringLiteral("inner"));
            node->InsertChild(child, nullptr, false);
        }
        bool ok = false;
        EXPECT_EQ(Written(node.get(), 1, &ok), c.expected);
        EXPECT_TRUE(ok);
    }
}

// A single-line value too long for a GEDCOM line (255 characters at most)
// goes on on a CONC line, cut where the reader joins it back as it was; a
// value that fits stays on its line.
TEST_F(EditNodeTest, Gedcom_LongValueContinuesOnConcLines)
{
    auto node = Make<CEditNode>(kTitle);
    const QString longText(400, u'x');
    node->AssignValue(longText);
    EXPECT_EQ(Written(node.get()),
              "1 TITL " + QByteArray(245, 'x') + "\r\n2 CONC " + QByteArray(155, 'x') + "\r\n");
    const QString fits(245, u'y');
    node->AssignValue(fits);
    EXPECT_EQ(Written(node.get()), "1 TITL " + fits.toUtf8() + "\r\n");
}

// Catches a writer that reports success on a stream that refused the line.
TEST_F(EditNodeTest, Gedcom_StreamFailureReported)
{
    auto node = Make<CEditNode>(kTitle);
    node->AssignValue(QStringLiteral("x"));
    GedcomStream closed;
    EXPECT_FALSE(node->WriteGedcom(closed, 1));
}

// Catches numeric-text sorting done as text ("10" before "9") and letters not
// sorting first.
TEST_F(EditNodeTest, NumericFormat_SortsByNumber)
{
    auto a = Make<CEditNode>(kNumText);
    auto b = Make<CEditNode>(kNumText);
    struct Case {
        const char *left;
        const char *right;
        int expected;
    };
    const Case cases[] = {
        {"10", "9", 1},
        {"9", "10", -1},
        {" \t7", "7b", 0},
        {"abc", "9", -1},
        {"9", "abc", 1},
        {"abc", "xyz", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        a->AssignValue(QString::fromLatin1(c.left));
        b->AssignValue(QString::fromLatin1(c.right));
        EXPECT_EQ(a->CompareText(b.get(), 35), c.expected);
    }
    QString out;
    a->AssignValue(QStringLiteral("  42 Main Street"));
    EXPECT_TRUE(a->SupportsFormat(35));
    EXPECT_EQ(a->GetFieldText(out, 10, 35), 2);
    EXPECT_EQ(out, QStringLiteral("42"));
    EXPECT_EQ(a->GetFieldText(out, 2, 35), 0);   // does not fit: nothing
    a->AssignValue(QStringLiteral("none"));
    a->GetFieldText(out, 10, 35);
    EXPECT_EQ(out, QStringLiteral("0"));

    // Without the mark the code is not known and the text compares as text.
    auto plain = Make<CEditNode>(kTitle);
    EXPECT_FALSE(plain->SupportsFormat(35));
    plain->AssignValue(QStringLiteral("10"));
    auto plain2 = Make<CEditNode>(kTitle);
    plain2->AssignValue(QStringLiteral("9"));
    EXPECT_LT(plain->CompareText(plain2.get(), 35), 0);
}

// Catches a clipboard value that loses escapes, or a setter that accepts a
// missing or empty member.
TEST_F(EditNodeTest, ValueElement_RoundTripAndRefusals)
{
    auto *title = Add<CEditNode>(kTitle);
    title->SetText(QStringLiteral("Quote \" and back\\slash"));
    CJsonObject element;
    ASSERT_TRUE(title->GetValueElement(element));
    const QString json = element.ToText();
    EXPECT_EQ(json, QStringLiteral("{\"sl_text\":\"Quote \\\" and back\\\\slash\"}"));

    auto *other = Add<CEditNode>(kTitle);
    CJsonObject parsed;
    ASSERT_TRUE(parsed.Parse(QStringLiteral("{\"SL_TEXT\":\"Quote \\\" and back\\\\slash\"}")));
    EXPECT_TRUE(other->SetValueElement(parsed));
    EXPECT_EQ(other->GetValue(), title->GetValue());

    for (const char *text : {"{}", "{\"sl_text\":\"\"}", "{\"sl_text\":5}", "{\"ml_text\":\"x\"}"}) {
        SCOPED_TRACE(text);
        CJsonObject o;
        ASSERT_TRUE(o.Parse(QString::fromLatin1(text)));
        EXPECT_FALSE(other->SetValueElement(o));
        EXPECT_EQ(other->GetValue(), title->GetValue());
    }
}

// Catches ClearValue that bypasses undo.
TEST_F(EditNodeTest, ClearValue_IsUndoable)
{
    auto *title = Add<CEditNode>(kTitle);
    title->SetText(QStringLiteral("Keep me"));
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(title->ClearValue());
    EXPECT_TRUE(title->IsEmpty());
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(title->GetValue(), QStringLiteral("Keep me"));
}

// Catches a search that ignores the exact flag or skips the sub-fields.
TEST_F(EditNodeTest, MatchesTextQuery_WordsAndSubFields)
{
    auto node = Make<CEditNode>(kTitle);
    node->AssignValue(QStringLiteral("Lord of Ashby"));
    auto *child = new CEditNode(node->GetFieldType()->FindChildById(kTitle));
    child->AssignValue(QStringLiteral("Warden"));
    node->InsertChild(child, nullptr, false);

    const QStringList both{QStringLiteral("lord"), QStringLiteral("ashby")};
    EXPECT_TRUE(node->MatchesTextQuery(both, 2, false, false));
    EXPECT_FALSE(node->MatchesTextQuery(both, 2, true, false));
    const QStringList warden{QStringLiteral("warden")};
    EXPECT_FALSE(node->MatchesTextQuery(warden, 2, false, false));
    EXPECT_TRUE(node->MatchesTextQuery(warden, 2, false, true));
}

// Catches a case-sensitive value comparison and a copy from itself counted
// as done.
TEST_F(EditNodeTest, EqualsAndCopy)
{
    auto a = Make<CEditNode>(kTitle);
    auto b = Make<CEditNode>(kTitle);
    a->AssignValue(QStringLiteral("Smith"));
    b->AssignValue(QStringLiteral("SMITH"));
    EXPECT_TRUE(a->ValueEquals(b.get()));
    EXPECT_FALSE(a->CopyValueFrom(a.get()));
    b->AssignValue(QStringLiteral("Jones"));
    EXPECT_TRUE(a->CopyValueFrom(b.get()));
    EXPECT_EQ(a->GetValue(), QStringLiteral("Jones"));
}

// Catches labels missing from display texts, or untidy names kept by the
// record-building assignment.
TEST_F(EditNodeTest, DisplayTextAndAssignTrimmed)
{
    auto node = Make<CEditNode>(kTitle);
    node->AssignTrimmed(QStringLiteral("  John Smith  "));
    EXPECT_EQ(node->GetValue(), QStringLiteral("John /Smith/"));
    QString out;
    node->GetDisplayText(out, 1);
    EXPECT_EQ(out, QStringLiteral("Title: John /Smith/"));
    node->GetDisplayText(out, 0);
    EXPECT_EQ(out, QStringLiteral("John /Smith/"));
    node->AssignTrimmed(QStringLiteral("  Plain title "));   // untidy as a name: tidied too
    EXPECT_EQ(node->GetValue(), QStringLiteral("Plain /title/"));
}

// Catches value classes that the undo log cannot snapshot (class name not
// registered, or not matching the class).
TEST_F(EditNodeTest, EveryValueClass_RegisteredUnderItsOwnName)
{
    const char *names[] = {"CEditNode", "CEditMultiNode", "CEditRichNode", "CNoteTextNode", "CEnumNode",
                           "CEnumPediNode", "CSexNode", "CEnumLangNode", "CEnumEditNode", "CEnumEditBNode",
                           "CEnumListNode", "CNameNode", "CFlagNode"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        std::unique_ptr<CDataNode> node(NodeFactory::Create(QString::fromLatin1(name)));
        ASSERT_NE(node, nullptr);
        EXPECT_STREQ(node->GetClassName(), name);
    }
}

// Catches any value kind that does not write back the GEDCOM text it read:
// names, texts with at-signs and continuations, enumerations, pedigree tags,
// list-and-free-text values and record flags (golden file, byte for byte).
TEST_F(EditNodeTest, GoldenRoundTrip_EveryValueKind)
{
    const QByteArray golden = ReadFixture(QStringLiteral("values_roundtrip.ged"));
    ASSERT_FALSE(golden.isEmpty());
    QString error;
    ASSERT_TRUE(ReadFields(person, golden, &error)) << error.toStdString();
    const QByteArray written = WriteRecord(person, "0 @I1@ INDI");
    EXPECT_EQ(QString::fromUtf8(written).toStdString(), QString::fromUtf8(golden).toStdString());

    // What was read is the value, not the file text.
    auto *note = dynamic_cast<CEditMultiNode *>(person->FindChild(kNote));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetValue(),
              QStringLiteral("First line\nsecond line with an at-sign me@example.org\n\nafter an empty line"));
    auto *pedi = dynamic_cast<CEnumPediNode *>(person->FindChild(kPedi, person->FindChild(kPedi)));
    ASSERT_NE(pedi, nullptr);
    EXPECT_EQ(pedi->GetStoredWord(), QStringLiteral("step"));
}
