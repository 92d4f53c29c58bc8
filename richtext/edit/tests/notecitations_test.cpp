// The Note Window's Add Source Citation: the citation field under the note's
// text, its link id, the number at the caret, one undo step, and the cases
// that offer nothing.

#include "notewindowfixture.h"

#include "richtext/richlink.h"

#include "model/records/linking.h"
#include "model/tree/recordnode.h"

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
    SetRichEditMenuHook([&offered](QMenu *menu) {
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
