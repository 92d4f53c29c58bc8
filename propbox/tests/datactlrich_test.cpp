// The rich-text field control on a note's tab: typed text reaches the note's
// text field in one undo step when the focus leaves, undo restores tree and
// box, a stored value with a record link loads and, untouched, writes
// nothing back, and keys reach the host as the field controls' keys do.

#include "propbox/datactledit.h"
#include "propbox/datactlrich.h"
#include "propbox/proppage.h"
#include "propbox/tests/propboxfixture.h"

#include "core/json.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/autocitation.h"
#include "model/records/linking.h"
#include "model/records/noterec.h"
#include "model/values/textnode.h"
#include "richtext/edit/qkricheditctrl.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/richlink.h"
#include "testing/modalscript.h"

#include <QToolButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

using PropBoxTest::BoxFixture;

constexpr int kNoteKind = 2;

class RichFieldTest : public BoxFixture
{
protected:
    void AddToFrame() override
    {
        other = new QLineEdit(&frame);
        other->setGeometry(0, 0, 200, 24);
    }
    QRect DockHostRect() const override { return QRect(400, 0, 500, 600); }
    // A new note record, as Add > Note Record makes it.
    static CNoteRec *NewNote()
    {
        CDataNode *root = CDataNode::GetRecordRoot(kNoteKind);
        auto *note = root ? dynamic_cast<CNoteRec *>(root->AddChild()) : nullptr;
        CDataNode::BroadcastAndCommit();
        return note;
    }
    static CEditRichNode *TextOf(CNoteRec *note)
    {
        return note ? dynamic_cast<CEditRichNode *>(note->GetTextField()) : nullptr;
    }
    CDataCtlEditRich *RichField() const { return box->findChild<CDataCtlEditRich *>(QStringLiteral("NOTE.TEXT")); }
    void FocusRich()
    {
        box->activateWindow();
        QApplication::setActiveWindow(box.get());
        RichField()->RichEdit()->setFocus();
        QApplication::processEvents();
    }

    // The focus goes to another window, as a click elsewhere does.
    void Leave()
    {
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
        other->setFocus();
        QApplication::processEvents();
    }

    QLineEdit *other = nullptr;     // child of frame: where the focus goes
};

// The acceptance road: a typed paragraph is stored when the focus leaves, in
// one undo step with one DataChanged; undo empties note and box again.
TEST_F(RichFieldTest, TypedParagraph_StoredInOneStep_UndoRestores)
{
    CNoteRec *note = NewNote();
    ASSERT_NE(note, nullptr);
    box->ShowRecord(note, true);
    EXPECT_EQ(box->TabText(0), QStringLiteral("Main"));
    CDataCtlEditRich *field = RichField();
    ASSERT_NE(field, nullptr);
    EXPECT_GT(field->height(), 3 * QLineEdit().sizeHint().height());
    const int steps = CUndoLog::GetStepCount();
    sink.hints.clear();

    FocusRich();
    QTest::keyClicks(field->RichEdit(), QStringLiteral("Born in a mill."));
    QTest::keyClick(field->RichEdit(), Qt::Key_Return);
    QTest::keyClicks(field->RichEdit(), QStringLiteral("Second line"));
    // Enter stays in the text: nothing is stored yet.
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    Leave();

    ASSERT_NE(TextOf(note), nullptr);
    EXPECT_EQ(TextOf(note)->GetValue(), QStringLiteral("Born in a mill.\nSecond line"));
    EXPECT_EQ(TextOf(note)->FindChild(kRichMarkerType), nullptr) << "plain typing stays plain";
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(Hint1Count(), 1);
    QString display;
    note->GetDisplayText(display, 0);
    EXPECT_TRUE(display.contains(QStringLiteral("Born in a mill."))) << display.toStdString();

    // Focus in and out again without typing stores nothing.
    FocusRich();
    Leave();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_TRUE(TextOf(note)->GetValue().isEmpty());
    EXPECT_TRUE(RichField()->RichEdit()->IsEmpty());
}

// Paste Citation on a note record's text in the box: the citation copied in
// a citations panel goes under the text field and its number in at the
// caret, and the typing around it survives the commit the paste makes (the
// field is not reloaded meanwhile); leaving the field stores text and link.
TEST_F(RichFieldTest, PasteCitation_NumberAtTheCaretStoredWithTheText)
{
    CDataNode *source = CDataNode::GetRecordRoot(3) ? CDataNode::GetRecordRoot(3)->GetFirstChild() : nullptr;
    ASSERT_NE(source, nullptr);
    CDataNode *copied = Ind(1)->AddChildOfType(3115);
    ASSERT_NE(copied, nullptr);
    if (auto *assoc = dynamic_cast<CAssocNode *>(copied))
        assoc->LinkToRecord(static_cast<CRecordNode *>(source));
    else if (auto *named = dynamic_cast<CGedcomReaderLink *>(copied))
        named->SetTarget(static_cast<CRecordNode *>(source));
    ASSERT_EQ(copied->GetLinkedRecord(), source);
    CDataNode::BroadcastAndCommit();
    ClearCitationClipboard();
    AppendCitationJson(GetCitationClipboard(), copied);
    Ind(1)->DeleteChild(copied);
    CDataNode::BroadcastAndCommit();

    CNoteRec *note = NewNote();
    ASSERT_NE(note, nullptr);
    box->ShowRecord(note, true);
    CDataCtlEditRich *field = RichField();
    ASSERT_NE(field, nullptr);
    FocusRich();
    QTest::keyClicks(field->RichEdit(), QStringLiteral("Baptised"));
    TestModal().OnMenuId([](QMenu *) { return int(CQkRichEditCtrl::kCmdPasteCitation); });
    field->RichEdit()->ShowContextMenu(QPoint());
    TestModal().OnMenuId({});
    EXPECT_EQ(field->RichEdit()->toPlainText(), QStringLiteral("Baptised1"));
    Leave();

    CEditRichNode *text = TextOf(note);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->GetValue().startsWith(QStringLiteral("Baptised<cit=1>"))) << text->GetValue().toStdString();
    CDataNode *citation = text->FindChild(3115);
    ASSERT_NE(citation, nullptr);
    EXPECT_EQ(citation->GetLinkedRecord(), source);
    ClearCitationClipboard();
}

// Bold text typed after a stored record link: the link, its id and its
// target survive the round through the control, the marker says markup, and
// undo puts back the old text and links together.
TEST_F(RichFieldTest, StoredLinkSurvivesEdit_UndoRestoresTextAndLinks)
{
    CNoteRec *note = NewNote();
    CEditRichNode *text = TextOf(note);
    ASSERT_NE(text, nullptr);
    {
        CUndoPause pause;
        text->AssignText(QStringLiteral("See <rec=5,\"John\">."));
        CRichLinkTable links;
        links.SetMarkup(true);
        links.AddRecLink(5, Ind(1), LinkFieldTypeForRecordType(Ind(1)->GetTypeId()));
        ASSERT_TRUE(links.WriteToNode(text));
    }
    box->ShowRecord(note, true);
    CDataCtlEditRich *field = RichField();
    ASSERT_NE(field, nullptr);
    // An auto-named link shows the record's current name.
    EXPECT_TRUE(field->RichEdit()->toPlainText().startsWith(QStringLiteral("See John")))
        << field->RichEdit()->toPlainText().toStdString();
    const int steps = CUndoLog::GetStepCount();

    // Untouched: nothing written, though the link's name is newer.
    FocusRich();
    Leave();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);

    FocusRich();
    QTextCursor c = field->RichEdit()->textCursor();
    c.movePosition(QTextCursor::End);
    field->RichEdit()->setTextCursor(c);
    field->RichEdit()->SetSelectionBold(true);
    QTest::keyClicks(field->RichEdit(), QStringLiteral(" Bold"));
    Leave();

    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    const QString stored = text->GetValue();
    EXPECT_TRUE(stored.contains(QStringLiteral("<rec=5"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("<b> Bold</b>"))) << stored.toStdString();
    CRichLinkTable back;
    back.LoadFromNode(text);
    EXPECT_TRUE(back.IsMarkup());
    ASSERT_NE(back.FindLinkById(kRichRecLinks, 5), nullptr);
    EXPECT_EQ(back.FindLinkById(kRichRecLinks, 5)->target, Ind(1));

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(text->GetValue(), QStringLiteral("See <rec=5,\"John\">."));
    back.LoadFromNode(text);
    ASSERT_NE(back.FindLinkById(kRichRecLinks, 5), nullptr);
}

// Tab leaves the rich text for the next field without typing a tab; Escape
// reloads the stored text, so leaving then stores nothing.
TEST_F(RichFieldTest, TabLeaves_EscapeReloads)
{
    CNoteRec *note = NewNote();
    box->ShowRecord(note, true);
    CDataCtlEditRich *field = RichField();
    ASSERT_NE(field, nullptr);
    const int steps = CUndoLog::GetStepCount();

    FocusRich();
    QTest::keyClicks(field->RichEdit(), QStringLiteral("Draft"));
    QTest::keyClick(field->RichEdit(), Qt::Key_Escape);
    EXPECT_TRUE(field->RichEdit()->IsEmpty());
    Leave();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);

    FocusRich();
    QTest::keyClicks(field->RichEdit(), QStringLiteral("Kept"));
    QTest::keyClick(field->RichEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(field->RichEdit()->hasFocus());
    EXPECT_EQ(TextOf(note)->GetValue(), QStringLiteral("Kept"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
}

// Stands for the application's Note Window: the field it edits, as the
// window binds it (the field itself, or its owner and type while the field
// is not made yet).
class NoteWindowStandIn : public CQkRichEditAppSink
{
public:
    NoteWindowStandIn() { SetRichEditAppSink(this); }
    ~NoteWindowStandIn() override { SetRichEditAppSink(nullptr); }
    void ShowRecordInPropertyBox(CRecordNode *) override {}
    void ShowMessage(QWidget *, const QString &) override {}
    bool CanOpenNoteWindow() const override { return true; }
    bool OpenNoteWindow(CDataNode *node, int typeA, int typeB) override
    {
        field = typeA ? node->FindChild(typeA) : node;
        owner = field ? nullptr : node;
        this->typeA = field ? 0 : typeA;
        ++opened;
        return true;
    }
    bool IsNoteWindowEditing(const CDataNode *node, int a, int b) const override
    {
        if (field)
            return (a ? node->FindChild(a) : node) == field;
        return owner && node == owner && a == typeA && b == 0;
    }
    void ActivateNoteWindow() override { ++activated; }

    CDataNode *field = nullptr;
    CDataNode *owner = nullptr;
    int typeA = 0;
    int opened = 0;
    int activated = 0;
};

// Catches a field edited in two places at once: while the Note Window edits
// a note's text, the Property Box shows "(see Note Window)" in its place, and
// the text comes back, editable, once the window goes to another note.
TEST_F(RichFieldTest, LockedWhileTheNoteWindowEditsTheField)
{
    NoteWindowStandIn window;
    CNoteRec *note = NewNote();
    ASSERT_NE(TextOf(note), nullptr);
    {
        CUndoPause pause;
        TextOf(note)->AssignText(QStringLiteral("Mill records"));
    }
    box->ShowRecord(note, true);
    ASSERT_NE(RichField(), nullptr);
    EXPECT_FALSE(RichField()->IsLocked());

    // The field's button opens the window; its broadcast locks the field.
    RichField()->Button()->click();
    ASSERT_EQ(window.opened, 1);
    box->OnUpdate(nullptr, BroadcastHint::NoteWindowChanged, nullptr);
    CDataCtlEditRich *field = RichField();
    EXPECT_TRUE(field->IsLocked());
    EXPECT_TRUE(field->LockLabel()->isVisibleTo(field));
    EXPECT_FALSE(field->RichEdit()->isVisibleTo(field));
    EXPECT_TRUE(field->RichEdit()->isReadOnly());
    QTest::mouseDClick(field->LockLabel(), Qt::LeftButton);
    EXPECT_EQ(window.activated, 1);

    // The window goes to another note: editable again, the text still there.
    CNoteRec *other = NewNote();
    window.OpenNoteWindow(other, 0, 0);
    window.field = TextOf(other);
    box->OnUpdate(nullptr, BroadcastHint::NoteWindowChanged, nullptr);
    field = RichField();
    EXPECT_FALSE(field->IsLocked());
    EXPECT_FALSE(field->LockLabel()->isVisibleTo(field));
    EXPECT_TRUE(field->RichEdit()->isVisibleTo(field));
    EXPECT_FALSE(field->RichEdit()->isReadOnly());
    EXPECT_EQ(field->RichEdit()->toPlainText(), QStringLiteral("Mill records"));

    // A window bound to the note's owner and type while no field is made
    // locks the same way (the control asks with its node).
    window.field = nullptr;
    window.owner = note;
    window.typeA = 0;
    box->OnUpdate(nullptr, BroadcastHint::NoteWindowChanged, nullptr);
    EXPECT_FALSE(RichField()->IsLocked()) << "another field of the record";
}

} // namespace

namespace {

// What the text dialog was shown, and what it answers.
QString g_rawShown;
bool g_rawReadOnly = false;
QString g_rawAnswer;
bool RawTextAnswer(const QString &, QString &text, bool readOnly)
{
    g_rawShown = text;
    g_rawReadOnly = readOnly;
    text = g_rawAnswer;
    return true;
}

// Alt+Ctrl on the field's button: the stored markup in the text dialog,
// written back on OK (the field made when missing, its rich-text mark kept
// as it was); Alt+Ctrl+Shift: the plain text, read-only, nothing written.
TEST_F(RichFieldTest, AltCtrlButtonEditsTheMarkupAndShiftShowsThePlainText)
{
    NoteWindowStandIn window;
    CNoteRec *note = NewNote();
    ASSERT_NE(note, nullptr);
    box->ShowRecord(note, true);
    CDataCtlEditRich *field = RichField();
    ASSERT_NE(field, nullptr);
    CDataCtlEditMulti::SetTextDialogHook(&RawTextAnswer);
    g_rawAnswer = QStringLiteral("<b>Bold</b> words");
    const int steps = CUndoLog::GetStepCount();
    QTest::mouseClick(field->Button(), Qt::LeftButton, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_TRUE(g_rawShown.isEmpty());
    EXPECT_FALSE(g_rawReadOnly);
    ASSERT_NE(TextOf(note), nullptr);
    EXPECT_EQ(TextOf(note)->GetValue(), QStringLiteral("<b>Bold</b> words"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);

    // The mark stays as it was.
    TextOf(note)->AddChildOfType(kRichMarkerType)->SetTextValue(QStringLiteral("1"));
    g_rawAnswer = QStringLiteral("<i>New</i> words");
    field = RichField();
    ASSERT_TRUE(field->EditRawText(false));
    EXPECT_EQ(g_rawShown, QStringLiteral("<b>Bold</b> words"));
    EXPECT_EQ(TextOf(note)->GetValue(), QStringLiteral("<i>New</i> words"));
    EXPECT_NE(TextOf(note)->FindChild(kRichMarkerType), nullptr);

    // The plain view changes nothing.
    const int before = CUndoLog::GetStepCount();
    g_rawAnswer = QStringLiteral("typed over");
    QTest::mouseClick(RichField()->Button(), Qt::LeftButton,
                      Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(g_rawReadOnly);
    EXPECT_FALSE(g_rawShown.contains(u'<')) << g_rawShown.toStdString();
    EXPECT_TRUE(g_rawShown.contains(QStringLiteral("New words"))) << g_rawShown.toStdString();
    EXPECT_EQ(TextOf(note)->GetValue(), QStringLiteral("<i>New</i> words"));
    EXPECT_EQ(CUndoLog::GetStepCount(), before);
    // Neither opened the Note Window; a plain click does.
    EXPECT_EQ(window.opened, 0);
    QTest::mouseClick(RichField()->Button(), Qt::LeftButton);
    EXPECT_EQ(window.opened, 1);
    CDataCtlEditMulti::SetTextDialogHook(nullptr);
}

} // namespace
