// The Note Window on the small family's John Smith (I1) and his note written
// in place (3085), which does not exist at first: apply in one undo step,
// empty apply deleting the field, the closing questions, the keep-changes
// question of SetData, constrained mode; and links as protected text in the
// control.

#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/richtext.h"

#include "core/startup.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/recordrefs.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "prefs/prefswndlayout.h"
#include "testing/smallfamily.h"

#include "notewindowfixture.h"
#include "qstringprint.h"
#include "testing/modalscript.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using NoteWindow = NoteWindowFixture;

TEST_F(NoteWindow, ApplyMakesTheMissingFieldInOneUndoStep)
{
    ASSERT_EQ(NoteOwner()->FindChild(kOwnerNote), nullptr);
    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    EXPECT_TRUE(dlg->IsBound());
    EXPECT_TRUE(dlg->RichEdit()->LinksAllowed());
    EXPECT_FALSE(dlg->EditButtonsShown());
    EXPECT_TRUE(dlg->IsEditingField(NoteOwner(), kOwnerNote, 0));
    const QString caption = dlg->windowTitle();
    EXPECT_TRUE(caption.contains(QStringLiteral(" for "))) << caption.toStdString();

    // An empty apply writes nothing.
    EXPECT_TRUE(dlg->ApplyChanges());
    EXPECT_EQ(NoteOwner()->FindChild(kOwnerNote), nullptr);

    Type(QStringLiteral("Parish register"));
    EXPECT_TRUE(dlg->EditButtonsShown());
    EXPECT_TRUE(dlg->windowTitle().endsWith(u'*')) << dlg->windowTitle().toStdString();
    const int steps = CUndoLog::GetStepCount();
    EXPECT_TRUE(dlg->ApplyChanges());
    EXPECT_EQ(NoteOwnerText(), QStringLiteral("Parish register"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_FALSE(dlg->windowTitle().endsWith(u'*'));
    EXPECT_TRUE(dlg->IsEditingField(NoteOwner(), kOwnerNote, 0));
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(NoteOwner()->FindChild(kOwnerNote), nullptr);
}

// The caption: the path to the field, then the record by the Property Box's
// caption template of its kind (the user's, else the built-in one).
TEST_F(NoteWindow, CaptionNamesTheFieldAndTheRecordByItsCaptionTemplate)
{
    const QString saved = Prefs::pdCaption[0];
    Prefs::pdCaption[0] = QStringLiteral("Our John");
    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    const QString caption = dlg->windowTitle();
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" for Our John"))) << caption.toStdString();
    EXPECT_FALSE(caption.startsWith(QStringLiteral(" for "))) << caption.toStdString();
    Prefs::pdCaption[0] = saved;
}

TEST_F(NoteWindow, PlacementIsKeptInItsLayoutRecord)
{
    CPrefsWndLayout *record = CPrefs::GetWndLayout(CQkRichEditDlg::kNoteWindowLayout, 0);
    ASSERT_NE(record, nullptr);
    const CPrefsWndLayout saved = *record;
    record->rect = Rect();
    EXPECT_EQ(dlg->WndLayout(), record);   // taken at the first show

    // Moves and sizes of the shown window are written into the record...
    dlg->setGeometry(120, 90, 500, 380);
    QCoreApplication::processEvents();
    EXPECT_EQ(record->rect.ToQRect(), QRect(120, 90, 500, 380));
    // ...but not those of a hidden or maximised one.
    dlg->hide();
    dlg->setGeometry(10, 10, 300, 300);
    EXPECT_EQ(record->rect.ToQRect(), QRect(120, 90, 500, 380));

    // The next window opens where the last one was left.
    auto next = std::make_unique<CQkRichEditDlg>();
    next->show();
    EXPECT_EQ(next->geometry(), QRect(120, 90, 500, 380));
    next.reset();

    // The read-only display keeps a record of its own.
    CQkRichEditDlg details;
    details.SetWndLayout(CPrefs::GetWndLayout(CQkRichEditDlg::kDetailsLayout, 0));
    details.show();
    details.setGeometry(30, 40, 200, 150);
    EXPECT_EQ(record->rect.ToQRect(), QRect(120, 90, 500, 380));
    *record = saved;
}

TEST_F(NoteWindow, EmptyApplyDeletesTheField)
{
    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    Type(QStringLiteral("x"));
    ASSERT_TRUE(dlg->ApplyChanges());
    ASSERT_NE(NoteOwner()->FindChild(kOwnerNote), nullptr);
    dlg->RichEdit()->selectAll();
    QTest::keyClick(dlg->RichEdit(), Qt::Key_Delete);
    ASSERT_TRUE(dlg->ApplyChanges());
    EXPECT_EQ(NoteOwner()->FindChild(kOwnerNote), nullptr);
    // Typing again makes it anew.
    Type(QStringLiteral("y"));
    ASSERT_TRUE(dlg->ApplyChanges());
    EXPECT_EQ(NoteOwnerText(), QStringLiteral("y"));
}

TEST_F(NoteWindow, ClosingWithEditsAsksApplyChanges)
{
    struct Case
    {
        const char *name;
        int answer;
        bool closes;
        const char *stored;
    };
    const Case cases[] = {
        {"Cancel stays open, nothing stored", kIdCancel, false, ""},
        {"No closes, nothing stored", kIdNo, true, ""},
        {"Yes stores and closes", kIdYes, true, "Letters"},
    };
    for (const Case &c : cases) {
        if (!dlg) {
            dlg = new CQkRichEditDlg;
            dlg->show();
        }
        ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false)) << c.name;
        Type(QStringLiteral("Letters"));
        CUtMessageScript script({c.answer});
        dlg->close();
        ASSERT_EQ(script.Count(), 1) << c.name;
        EXPECT_EQ(script.Texts()[0], QStringLiteral("Apply changes?"));
        EXPECT_EQ(dlg->IsClosing(), c.closes) << c.name;
        EXPECT_EQ(NoteOwnerText(), QString::fromUtf8(c.stored)) << c.name;
        if (!c.closes) {
            // Escape does nothing; the third button closes without asking.
            QTest::keyClick(dlg.data(), Qt::Key_Escape);
            EXPECT_FALSE(dlg->IsClosing());
            dlg->OnCloseButton();
            EXPECT_EQ(script.Count(), 1);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dlg.isNull()) << c.name;
    }
}

TEST_F(NoteWindow, SetDataKeepChangesQuestion)
{
    ASSERT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
    Type(QStringLiteral("draft"));
    CDataNode *person = FindRecordByIdCode(QStringLiteral("I2"));
    {
        CUtMessageScript script({kIdCancel});
        EXPECT_FALSE(dlg->SetData(person, kOwnerNote, 0, false));
        EXPECT_EQ(script.Count(), 1);
        EXPECT_TRUE(dlg->IsEditingField(NoteOwner(), kOwnerNote, 0));
        EXPECT_EQ(dlg->RichEdit()->toPlainText(), QStringLiteral("draft"));
    }
    {
        // No: the edits are dropped and the window binds again.
        CUtMessageScript script({kIdNo});
        EXPECT_TRUE(dlg->SetData(NoteOwner(), kOwnerNote, 0, false));
        EXPECT_EQ(NoteOwnerText(), QString());
        EXPECT_TRUE(dlg->RichEdit()->toPlainText().isEmpty());
    }
    // A field that is not rich text: refused, window emptied and read-only.
    EXPECT_FALSE(dlg->SetData(person, 0, 0, false));
    EXPECT_FALSE(dlg->IsBound());
    EXPECT_TRUE(dlg->RichEdit()->isReadOnly());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Note Window"));
}

TEST_F(NoteWindow, ConstrainedMode_OkKeepsCancelDrops)
{
    struct Case
    {
        bool ok;
        const char *result;
    };
    for (const Case &c : {Case{true, "<b>Dear</b> Sir"}, Case{false, "<b>Dear</b>"}}) {
        CQkRichEditDlg modal;
        modal.SetInitialText(QStringLiteral("<b>Dear</b>"), nullptr);
        TestModal().OnDialog([&modal, &c](QDialog *) {
            EXPECT_EQ(modal.windowTitle(), QStringLiteral("Note (constrained mode)"));
            EXPECT_TRUE(modal.RichEdit()->IsConstrainedMode());
            QTextCursor end(modal.RichEdit()->document());
            end.movePosition(QTextCursor::End);
            modal.RichEdit()->setTextCursor(end);
            modal.RichEdit()->insertPlainText(QStringLiteral(" Sir"));
            // The bold of "Dear" stops at its end.
            QTextCursor sir(modal.RichEdit()->document());
            sir.setPosition(4);
            sir.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            QTextCharFormat plain;
            plain.setFontWeight(QFont::Normal);
            sir.mergeCharFormat(plain);
            if (c.ok)
                modal.OnOk();
            else
                modal.OnCloseButton();
            return modal.result();
        });
        EXPECT_EQ(modal.DoModal(), c.ok ? QDialog::Accepted : QDialog::Rejected);
        QString text;
        CRichLinkTable links;
        EXPECT_TRUE(modal.GetResultText(text, links));
        EXPECT_EQ(text, QString::fromUtf8(c.result));
    }
}

// ---- links are protected text ----

class ProtectedLinks : public EditCtrlFixture
{
protected:
    void SetUp() override
    {
        EditCtrlFixture::SetUp();
        ctrl = std::make_unique<CQkRichEditCtrl>();
        ctrl->resize(400, 200);
        ctrl->show();
        const QString markup = QStringLiteral("see <web=\"https://a.example/\",\"there\"> now");
        CRichLinkTable links;
        links.SetMarkup(true);
        ASSERT_TRUE(ctrl->SetRichTextAndLinks(&markup, &links, true));
        ctrl->setFocus();
    }
};

TEST_F(ProtectedLinks, TypingInsideRefusedEraseTakesTheWholeLink)
{
    Select(6, 6);   // inside "there"
    QTest::keyClicks(ctrl.get(), QStringLiteral("xy"));
    QTest::keyClick(ctrl.get(), Qt::Key_Return);
    EXPECT_EQ(Markup(), "see <web=\"https://a.example/\",\"there\"> now");

    // Backspace after the link's last character takes the whole link.
    Select(9, 9);
    QTest::keyClick(ctrl.get(), Qt::Key_Backspace);
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("see  now"));
    ctrl->undo();
    EXPECT_EQ(Markup(), "see <web=\"https://a.example/\",\"there\"> now");
    // Delete before its first character as well.
    Select(4, 4);
    QTest::keyClick(ctrl.get(), Qt::Key_Delete);
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("see  now"));
    ctrl->undo();
    // A selection that cuts into the link takes all of it.
    Select(2, 6);
    QTest::keyClicks(ctrl.get(), QStringLiteral("Z"));
    EXPECT_EQ(ctrl->toPlainText(), QStringLiteral("seZ now"));
    // Typing right after a link is ordinary text.
    ctrl->undo();
    EXPECT_EQ(Markup(), "see <web=\"https://a.example/\",\"there\"> now");
    Select(9, 9);
    QTest::keyClicks(ctrl.get(), QStringLiteral("!"));
    EXPECT_EQ(Markup(), "see <web=\"https://a.example/\",\"there\">! now");
}

} // namespace
