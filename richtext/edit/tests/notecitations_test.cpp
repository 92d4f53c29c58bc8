// The Note Window's Add Source Citation: the citation field under the note's
// text, its link id, the number at the caret, one undo step, and the cases
// that offer nothing.

#include "notewindowfixture.h"

#include "richtext/richlink.h"

#include "core/json.h"
#include "model/records/autocitation.h"
#include "model/records/linking.h"
#include "model/tree/recordnode.h"
#include "testing/modalscript.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

constexpr int kCitation = 3115;
constexpr int kLinkId = 3170;
constexpr int kSourceKind = 3;
constexpr int kTemplateKind = 10;

class CitingSink : public CQkRichEditAppSink
{
public:
    void ShowRecordInPropertyBox(CRecordNode *) override {}
    void ShowMessage(QWidget *, const QString &text) override { messages << text; }
    CDataNode *PickRecordOfKind(QWidget *, const QString &title, int kind) override
    {
        asked << title;
        kinds << kind;
        return answer;
    }
    bool OpenCitationWindow(CDataNode *citation) override
    {
        opened << citation;
        return true;
    }
    CDataNode *answer = nullptr;
    QStringList asked;
    QList<int> kinds;
    QList<CDataNode *> opened;
    QStringList messages;
};

QList<CDataNode *> Citations(const CDataNode *field)
{
    QList<CDataNode *> out;
    for (CDataNode *c = field ? field->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (c->GetTypeId() == kCitation)
            out << c;
    return out;
}

int IdOf(const CDataNode *citation)
{
    QString text;
    if (const CDataNode *id = citation->FindChild(kLinkId))
        id->GetText(text);
    return text.toInt();
}

class NoteCitations : public NoteWindowFixture
{
protected:
    void SetUp() override
    {
        NoteWindowFixture::SetUp();
        SetRichEditAppSink(&sink);
        source = FindRecordByIdCode(QStringLiteral("S1"));
        ASSERT_NE(source, nullptr);
    }
    void TearDown() override
    {
        SetRichEditAppSink(nullptr);
        NoteWindowFixture::TearDown();
    }
    CDataNode *Field() const { return NoteOwner()->FindChild(kOwnerNote); }

    CitingSink sink;
    CDataNode *source = nullptr;
};

} // namespace

TEST_F(NoteCitations, CiteExistingSourceMakesTheFieldAndNumbersTheCitation)
{
    ASSERT_EQ(Field(), nullptr);
    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    Type(QStringLiteral("Baptised "));
    sink.answer = source;
    const int steps = CUndoLog::GetStepCount();
    CDataNode *citation = dlg->RunCitationCommand(CQkRichEditCtrl::kCmdCiteExistingSource);
    ASSERT_NE(citation, nullptr);
    EXPECT_EQ(sink.kinds, QList<int>{kSourceKind});
    EXPECT_EQ(sink.asked, QStringList{QStringLiteral("Select source...")});
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    // The missing field was made, and the citation is its child.
    ASSERT_NE(Field(), nullptr);
    EXPECT_EQ(Citations(Field()), QList<CDataNode *>{citation});
    EXPECT_EQ(citation->GetLinkedRecord(), source);
    EXPECT_EQ(IdOf(citation), 1);
    EXPECT_EQ(sink.opened, QList<CDataNode *>{citation});
    // The number follows the caret's text and the text is changed, not applied.
    EXPECT_EQ(dlg->RichEdit()->toPlainText(), QStringLiteral("Baptised 1"));
    EXPECT_TRUE(dlg->EditButtonsShown());

    // Apply keeps the citation and writes its tag.
    ASSERT_TRUE(dlg->ApplyChanges());
    EXPECT_TRUE(NoteOwnerText().contains(QStringLiteral("<cit=1>"))) << NoteOwnerText().toStdString();
    EXPECT_EQ(Citations(Field()), QList<CDataNode *>{citation});

    // A second citation takes the next id; deleting the first number and
    // applying drops the first citation only.
    CDataNode *second = dlg->RunCitationCommand(CQkRichEditCtrl::kCmdCiteExistingSource);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(IdOf(second), 2);
    EXPECT_EQ(dlg->RichEdit()->toPlainText(), QStringLiteral("Baptised 12"));
    QTextCursor c = dlg->RichEdit()->textCursor();
    c.setPosition(9);
    c.setPosition(10, QTextCursor::KeepAnchor);
    dlg->RichEdit()->setTextCursor(c);
    QTest::keyClick(dlg->RichEdit(), Qt::Key_Delete);
    EXPECT_EQ(dlg->RichEdit()->toPlainText(), QStringLiteral("Baptised 2"));
    ASSERT_TRUE(dlg->ApplyChanges());
    const QList<CDataNode *> left = Citations(Field());
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(IdOf(left.first()), 2);
}

TEST_F(NoteCitations, UndoOfTheCitationTakesTheMadeFieldAway)
{
    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    sink.answer = source;
    ASSERT_NE(dlg->RunCitationCommand(CQkRichEditCtrl::kCmdCiteExistingSource), nullptr);
    ASSERT_NE(Field(), nullptr);
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Field(), nullptr);
}

TEST_F(NoteCitations, IdsSkipTheTextsOwnCitationLinks)
{
    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    // A citation link held by the text alone (as a paste brings it) keeps its id.
    auto *record = dynamic_cast<CRecordNode *>(source);
    ASSERT_NE(record, nullptr);
    dlg->RichEdit()->Links().AddCitLink(5, record, nullptr);
    EXPECT_EQ(dlg->NextCitationLinkId(nullptr), 6);
    sink.answer = source;
    CDataNode *citation = dlg->RunCitationCommand(CQkRichEditCtrl::kCmdCiteExistingSource);
    ASSERT_NE(citation, nullptr);
    EXPECT_EQ(IdOf(citation), 6);
}

TEST_F(NoteCitations, NewGenericSourceAndSourceFromTemplate)
{
    CDataNode *templates = CDataNode::GetRecordRoot(kTemplateKind);
    ASSERT_NE(templates, nullptr);
    CDataNode *templateRecord = templates->AddChild();
    ASSERT_NE(templateRecord, nullptr);
    CDataNode::BroadcastAndCommit();

    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    const int sources = CDataNode::GetRecordCount(kSourceKind);
    const int steps = CUndoLog::GetStepCount();
    CDataNode *generic = dlg->RunCitationCommand(CQkRichEditCtrl::kCmdAddGenericSource);
    ASSERT_NE(generic, nullptr);
    EXPECT_TRUE(sink.kinds.isEmpty());   // nothing to pick
    EXPECT_EQ(CDataNode::GetRecordCount(kSourceKind), sources + 1);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_NE(generic->GetLinkedRecord(), nullptr);
    EXPECT_NE(generic->GetLinkedRecord(), source);

    // From a template: the new source links the template.
    sink.answer = templateRecord;
    CDataNode *fromTemplate = dlg->RunCitationCommand(CQkRichEditCtrl::kCmdAddSourceFromTemplate);
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_EQ(sink.kinds, QList<int>{kTemplateKind});
    CRecordNode *made = fromTemplate->GetLinkedRecord();
    ASSERT_NE(made, nullptr);
    const CDataNode *link = made->FindChild(3174);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetLinkedRecord(), templateRecord);
    EXPECT_EQ(CDataNode::GetRecordCount(kSourceKind), sources + 2);
    EXPECT_EQ(dlg->RichEdit()->toPlainText(), QStringLiteral("12"));

    // Undo takes the source away with its citation.
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CDataNode::GetRecordCount(kSourceKind), sources + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CDataNode::GetRecordCount(kSourceKind), sources);
    EXPECT_EQ(Field(), nullptr);
    templates->DeleteChild(templateRecord);
    CDataNode::BroadcastAndCommit();
}

TEST_F(NoteCitations, NothingIsAddedWhereCitationsAreNotOffered)
{
    // A picker cancelled (or answering a record that is not a source).
    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    const int steps = CUndoLog::GetStepCount();
    for (CDataNode *answer : {static_cast<CDataNode *>(nullptr), NoteOwner()}) {
        sink.answer = answer;
        EXPECT_EQ(dlg->RunCitationCommand(CQkRichEditCtrl::kCmdCiteExistingSource), nullptr);
        EXPECT_EQ(dlg->RunCitationCommand(CQkRichEditCtrl::kCmdAddSourceFromTemplate), nullptr);
    }
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    EXPECT_EQ(Field(), nullptr);
    EXPECT_FALSE(dlg->IsTextModified());
    const qsizetype asked = sink.kinds.size();

    bool enabled = false, checked = false;
    EXPECT_TRUE(dlg->CanAddCitation());
    dlg->OnUpdateCmdUI(CQkRichEditDlg::kBarAddCitation, &enabled, &checked);
    EXPECT_TRUE(enabled);

    // An unbound window has nothing to cite into: greyed, and the picker is
    // not even asked.
    CQkRichEditDlg unbound;
    EXPECT_FALSE(unbound.CanAddCitation());
    unbound.OnUpdateCmdUI(CQkRichEditDlg::kBarAddCitation, &enabled, &checked);
    EXPECT_FALSE(enabled);
    sink.answer = source;
    EXPECT_EQ(unbound.RunCitationCommand(CQkRichEditCtrl::kCmdCiteExistingSource), nullptr);
    EXPECT_EQ(sink.kinds.size(), asked);

    // Constrained mode: never.
    CQkRichEditDlg constrained;
    constrained.SetInitialText(QStringLiteral("x"), nullptr);
    EXPECT_FALSE(constrained.CanAddCitation());
}

TEST_F(NoteCitations, TheBarButtonShowsTheMenuAndRunsTheChoice)
{
    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    sink.answer = source;
    QStringList offered;
    TestModal().OnMenuId([&offered](QMenu *menu) {
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                offered << a->text();
        return int(CQkRichEditCtrl::kCmdCiteExistingSource);
    });
    dlg->OnCmdMsg(CQkRichEditDlg::kBarAddCitation);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Cite Existing Source..."), QStringLiteral("Add New Generic Source"),
                                    QStringLiteral("Add New Source from Template...")}));
    ASSERT_NE(Field(), nullptr);
    EXPECT_EQ(Citations(Field()).size(), 1);
}

// "Paste Citation" of the context menu: the citations copied in the citation
// panels (the clipboard holds their structured form) become citations of
// the edited field, each with the next link id and its number at the caret,
// all in one undo step; the menu item is greyed until a citation is copied.
TEST_F(NoteCitations, PasteCitationPutsTheCopiedCitationsInTheNote)
{
    // Pierre's citation of the parish register, with a page, copied.
    CDataNode *copied = FindRecordByIdCode(QStringLiteral("I5"))->FindChild(kCitation);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->GetLinkedRecord(), source);
    CDataNode *page = copied->AddChildOfType(TypeId::PAGE);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->SetTextValue(QStringLiteral("folio 12")));
    CDataNode::BroadcastAndCommit();
    ClearCitationClipboard();

    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    Type(QStringLiteral("Baptised "));
    auto pasteItem = [this] {
        std::unique_ptr<QMenu> menu(dlg->RichEdit()->CreateContextMenu());
        for (QAction *a : menu->actions())
            if (a->data().toInt() == CQkRichEditCtrl::kCmdPasteCitation)
                return std::make_pair(a->isEnabled(), a->toolTip());
        return std::make_pair(false, QStringLiteral("(absent)"));
    };
    EXPECT_EQ(pasteItem(), std::make_pair(false, QStringLiteral("No citation has been copied.")));

    struct Case
    {
        int copies;            // copied citations on the clipboard
        const char *text;      // the note's text afterwards
        QList<int> ids;        // the link ids of the field's citations
    };
    const Case cases[] = {
        {1, "Baptised 1", {1}},
        {2, "Baptised 123", {1, 2, 3}},   // after the first: the next ids, the numbers in order
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.copies);
        ClearCitationClipboard();
        for (int i = 0; i < c.copies; ++i)
            AppendCitationJson(GetCitationClipboard(), copied);
        ASSERT_TRUE(pasteItem().first);
        const int steps = CUndoLog::GetStepCount();
        TestModal().OnMenuId([](QMenu *) { return int(CQkRichEditCtrl::kCmdPasteCitation); });
        dlg->RichEdit()->ShowContextMenu(QPoint());
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
        EXPECT_EQ(dlg->RichEdit()->toPlainText(), QString::fromLatin1(c.text));
        ASSERT_NE(Field(), nullptr);
        QList<int> ids;
        for (CDataNode *citation : Citations(Field())) {
            ids << IdOf(citation);
            EXPECT_EQ(citation->GetLinkedRecord(), source);
            QString pageText;
            if (CDataNode *p = citation->FindChild(TypeId::PAGE))
                p->GetText(pageText);
            EXPECT_EQ(pageText, QStringLiteral("folio 12"));
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_TRUE(dlg->EditButtonsShown()) << "changed, not applied";
    }
    // The copies stay on the clipboard for the next paste.
    EXPECT_EQ(CQkRichEditCtrl::CopiedCitationCount(), 2);

    // Applied, the text keeps its three citations; undoing the pastes takes
    // the citations (and the field made for them) away again.
    ASSERT_TRUE(dlg->ApplyChanges());
    EXPECT_TRUE(NoteOwnerText().contains(QStringLiteral("<cit=3>"))) << NoteOwnerText().toStdString();
    ASSERT_TRUE(CUndoLog::Undo());   // the apply
    ASSERT_TRUE(CUndoLog::Undo());   // the second paste
    CDataNode::BroadcastAndCommit();
    ASSERT_NE(Field(), nullptr);
    EXPECT_EQ(Citations(Field()).size(), 1);
    ASSERT_TRUE(CUndoLog::Undo());   // the first paste
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Field(), nullptr);

    ClearCitationClipboard();
    copied->DeleteChild(page);
    CDataNode::BroadcastAndCommit();
}

// Where the text cannot hold citations the item stays greyed and says why,
// and a paste asked for anyway adds nothing.
TEST_F(NoteCitations, PasteCitationIsGreyedWhereCitationsCannotGo)
{
    ClearCitationClipboard();
    AppendCitationJson(GetCitationClipboard(), FindRecordByIdCode(QStringLiteral("I5"))->FindChild(kCitation));
    ASSERT_EQ(CQkRichEditCtrl::CopiedCitationCount(), 1);
    auto tipOf = [](CQkRichEditCtrl *ctrl) {
        std::unique_ptr<QMenu> menu(ctrl->CreateContextMenu());
        for (QAction *a : menu->actions())
            if (a->data().toInt() == CQkRichEditCtrl::kCmdPasteCitation)
                return a->isEnabled() ? QStringLiteral("enabled") : a->toolTip();
        return QStringLiteral("(absent)");
    };
    // A text without a field behind it (no window, no host) has nowhere to
    // put them; an unbound Note Window's text takes no citations at all.
    CQkRichEditCtrl bare;
    EXPECT_EQ(tipOf(&bare), QStringLiteral("This text has no field to put citations in."));
    CQkRichEditDlg unbound;
    EXPECT_EQ(tipOf(unbound.RichEdit()), QStringLiteral("This text cannot hold citations."));
    EXPECT_FALSE(unbound.RichEdit()->PasteCitation(NoteOwner(), kOwnerNote, 0));

    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    EXPECT_EQ(tipOf(dlg->RichEdit()), QStringLiteral("enabled"));
    dlg->RichEdit()->SetReadOnly(true);
    EXPECT_EQ(tipOf(dlg->RichEdit()), QStringLiteral("This text cannot hold citations."));
    EXPECT_FALSE(dlg->RichEdit()->PasteCitation(NoteOwner(), kOwnerNote, 0));
    EXPECT_EQ(Field(), nullptr);
    ClearCitationClipboard();
}

// A text with no window of its own (the Property Box's note fields): the
// host names the field, the citations go under it and their numbers in at
// the caret; the field is made when the record has none. The context menu
// taking the focus for a moment neither ends nor starts the host's edit
// (the host would commit and reload the text, and the caret would be lost).
TEST_F(NoteCitations, PasteCitationIntoAFieldTheHostNames)
{
    struct HostSink : CQkRichEditCtrlSink
    {
        void GetRichEditCitationTarget(CDataNode **node, int *typeA, int *typeB) override
        {
            *node = NoteOwner();
            *typeA = kOwnerNote;
            *typeB = 0;
        }
        void OnRichEditSetFocus(CQkRichEditCtrl *) override { ++focusIn; }
        void OnRichEditKillFocus(CQkRichEditCtrl *, QWidget *, int) override { ++focusOut; }
        int focusIn = 0, focusOut = 0;
    } host;
    QWidget window;
    auto *ctrl = new CQkRichEditCtrl(&window);
    ctrl->SetSink(&host);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ctrl->setFocus();
    QTest::keyClicks(ctrl, QStringLiteral("Baptised"));
    ClearCitationClipboard();
    AppendCitationJson(GetCitationClipboard(), FindRecordByIdCode(QStringLiteral("I5"))->FindChild(kCitation));

    const int focusOut = host.focusOut;
    TestModal().OnMenuId([ctrl](QMenu *) {
        // The menu's own focus change, as a shown menu makes it.
        QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(ctrl, &out);
        QFocusEvent in(QEvent::FocusIn, Qt::PopupFocusReason);
        QApplication::sendEvent(ctrl, &in);
        return int(CQkRichEditCtrl::kCmdPasteCitation);
    });
    const int steps = CUndoLog::GetStepCount();
    ctrl->ShowContextMenu(QPoint());
    EXPECT_EQ(host.focusOut, focusOut) << "the menu does not end the edit";
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("Baptised1"));
    ASSERT_NE(Field(), nullptr) << "the field was made";
    const QList<CDataNode *> made = Citations(Field());
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first()->GetLinkedRecord(), source);
    EXPECT_EQ(IdOf(made.first()), 1);
    ASSERT_NE(ctrl->Links().CitLinks(), nullptr);
    EXPECT_EQ(ctrl->Links().CitLinks()->linkId, 1);
    ClearCitationClipboard();
}
