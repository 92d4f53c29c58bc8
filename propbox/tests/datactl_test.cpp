// The data-entry control base and the text controls over real nodes of a
// small family: ending an edit (discard, commit, twice), keys that commit or
// stay in the control, focus reports, and the multi-line control's one-line
// form and text dialog.

#include "propbox/datactl.h"
#include "propbox/datactledit.h"
#include "propbox/tests/propboxfixture.h"

#include "core/geometry.h"
#include "ui/cloudiconwnd.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>

namespace {

using PropBoxTest::FamilyFixture;

// A host that records what its controls report.
struct RecordingCtlSink : CDataCtlSink
{
    void OnCtlEditChange(CDataCtl *) override { ++changes; }
    void OnCtlDestroyed(CDataCtl *) override { ++destroyed; }
    bool OnCtlKey(CDataCtl *, int key) override
    {
        keys.push_back(key);
        return true;
    }
    void OnCtlSetFocus(CDataCtl *) override { ++focusIns; }
    void OnCtlCommit(CDataCtl *, QWidget *, bool applyNow, bool) override { commits.push_back(applyNow); }
    bool OnCtlValidate(CDataCtl *) override
    {
        ++validations;
        return accept;
    }
    int changes = 0;
    int destroyed = 0;
    int focusIns = 0;
    int validations = 0;
    bool accept = true;
    std::vector<int> keys;
    std::vector<bool> commits;
};

class DataCtlTest : public FamilyFixture
{
protected:
    void SetUp() override
    {
        FamilyFixture::SetUp();
        host.resize(400, 200);
        other = new QLineEdit(&host);
        other->setObjectName(QStringLiteral("other"));
        other->setGeometry(0, 100, 200, 24);
        host.show();
        QApplication::setActiveWindow(&host);
    }
    // The name control of John Smith, made by the name node itself.
    CDataCtlEdit *NameControl()
    {
        CDataNode *name = Ind(1)->FindChild(TypeId::NAME);
        auto *ctl = dynamic_cast<CDataCtlEdit *>(name->CreateEditor(Rect(0, 0, 300, 24), &host, 700, nullptr, &ctlSink));
        EXPECT_NE(ctl, nullptr);
        return ctl;
    }
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static void Retype(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    RecordingCtlSink ctlSink;
    QWidget host;
    QLineEdit *other = nullptr;
};

// The node made and loaded its control: the stored name shows (without its
// slashes, as "Surname Slashes" is on by default).
TEST_F(DataCtlTest, NodeMadeControl_ShowsStoredValue)
{
    CDataCtlEdit *ctl = NameControl();
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral("John Smith"));
    EXPECT_FALSE(ctl->IsModified());
    EXPECT_EQ(ctl->GetFieldType()->TypeId(), int(TypeId::NAME));
}

// EndEdit(0) throws the typing away; (1) writes and commits once; a second
// EndEdit is refused; an unchanged value ends without any commit.
TEST_F(DataCtlTest, EndEdit_ModesAndRepeat)
{
    struct Case {
        int mode;
        const char *typed;
        const char *stored;
        int commits;
    };
    const Case cases[] = {
        {CDataCtl::EndDiscard, "Jack /Smith/", "John /Smith/", 0},
        {CDataCtl::EndCommit, "John /Smith/", "John /Smith/", 0},
        {CDataCtl::EndCommit, "Jack /Smith/", "Jack /Smith/", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.typed);
        FamilyFixture::sink.hints.clear();
        QPointer<CDataCtlEdit> ctl = NameControl();
        ASSERT_TRUE(ctl);
        ctl->setFocus();
        ctl->LineEdit()->setText(QString::fromUtf8(c.typed));
        ctl->LineEdit()->setModified(true);
        EXPECT_TRUE(ctl->EndEdit(c.mode));
        EXPECT_FALSE(ctl->EndEdit(c.mode));   // already ending
        Flush();
        EXPECT_TRUE(ctl.isNull());
        EXPECT_EQ(FieldText(Ind(1), TypeId::NAME), QString::fromUtf8(c.stored));
        EXPECT_EQ(Hint1Count(), c.commits);
        // Put the name back for the next case.
        if (c.commits) {
            ASSERT_TRUE(CUndoLog::Undo());
            EXPECT_EQ(FieldText(Ind(1), TypeId::NAME), QStringLiteral("John /Smith/"));
        }
    }
}

// F5 applies the value and keeps the control; Enter and Escape reach the host
// as keys; losing the focus commits; a busy control reports no focus loss.
TEST_F(DataCtlTest, Keys_AndFocusReports)
{
    CDataCtlEdit *ctl = NameControl();
    ASSERT_NE(ctl, nullptr);
    QLineEdit *edit = ctl->LineEdit();
    edit->setFocus();
    EXPECT_GE(ctlSink.focusIns, 1);
    QTest::keyClick(edit, Qt::Key_F5);
    ASSERT_EQ(ctlSink.commits.size(), 1u);
    EXPECT_TRUE(ctlSink.commits[0]);
    EXPECT_TRUE(ctl->isVisible());
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(ctlSink.keys, (std::vector<int>{13, 27}));

    other->setFocus();
    ASSERT_EQ(ctlSink.commits.size(), 2u);
    EXPECT_FALSE(ctlSink.commits[1]);

    edit->setFocus();
    ctl->SetBusyFlag(true);
    other->setFocus();
    EXPECT_EQ(ctlSink.commits.size(), 2u);
    ctl->SetBusyFlag(false);
}

// Tab out of a modified control whose host rejects the value: the focus stays
// and nothing is committed; accepted, the focus moves on and the value commits.
TEST_F(DataCtlTest, Tab_RejectedValidationKeepsFocus)
{
    CDataCtlEdit *ctl = NameControl();
    ASSERT_NE(ctl, nullptr);
    QWidget::setTabOrder(ctl, other);
    Retype(ctl->LineEdit(), QStringLiteral("X"));
    ASSERT_TRUE(ctl->IsModified());
    ctlSink.accept = false;
    QTest::keyClick(ctl->LineEdit(), Qt::Key_Tab);
    EXPECT_EQ(ctlSink.validations, 1);
    EXPECT_TRUE(ctl->LineEdit()->hasFocus());
    EXPECT_TRUE(ctlSink.commits.empty());
    ctlSink.accept = true;
    QTest::keyClick(ctl->LineEdit(), Qt::Key_Tab);
    EXPECT_FALSE(ctl->LineEdit()->hasFocus());
    EXPECT_EQ(ctlSink.commits.size(), 1u);
}

// Typing reports changes; Ctrl+Space types nothing; the clipboard keys act on
// the edit and never reach the host.
TEST_F(DataCtlTest, Typing_ReportsChanges_CtrlSpaceTypesNothing)
{
    CDataCtlEdit *ctl = NameControl();
    ASSERT_NE(ctl, nullptr);
    Retype(ctl->LineEdit(), QStringLiteral("Ab"));
    EXPECT_EQ(ctlSink.changes, 2);
    QTest::keyClick(ctl->LineEdit(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral("Ab"));
    ctl->LineEdit()->selectAll();
    QTest::keyClick(ctl->LineEdit(), Qt::Key_C, Qt::ControlModifier);
    ctl->LineEdit()->end(false);
    QTest::keyClick(ctl->LineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral("AbAb"));
    EXPECT_TRUE(ctlSink.keys.empty());
    // The single-line control takes at most 5000 characters: a paste that
    // would go past the limit is refused whole (it was cut, and the keys
    // typed after it were dropped), and the control says so; typing at the
    // limit is refused too. A longer text loaded from a file is shown
    // whole and may be shortened.
    const QString full(CDataCtlEdit::kMaxText - 2, QLatin1Char('x'));
    ctl->LineEdit()->setText(full);
    ctl->LineEdit()->end(false);
    QApplication::clipboard()->setText(QStringLiteral("Smith"));
    QTest::keyClick(ctl->LineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ctl->LineEdit()->text(), full) << "the paste was cut to fit";
    QCoreApplication::processEvents();
    EXPECT_TRUE(UiTrackingTipText().contains(QStringLiteral("at most 5000 characters"))) << UiTrackingTipText().toStdString();
    QTest::keyClicks(ctl->LineEdit(), QStringLiteral("abc"));
    EXPECT_EQ(ctl->LineEdit()->text(), full + QStringLiteral("ab"));
    UiHideTrackingTip(nullptr);
    const QString loaded(6000, QLatin1Char('y'));
    ctl->LineEdit()->setText(loaded);
    EXPECT_EQ(ctl->LineEdit()->text(), loaded);
    QTest::keyClick(ctl->LineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(ctl->LineEdit()->text().size(), 5999);
    QTest::keyClick(ctl->LineEdit(), Qt::Key_Z);
    EXPECT_EQ(ctl->LineEdit()->text().size(), 5999);
}

// The one-line multi-line control: Enter inserts a line break (a pilcrow)
// instead of leaving; the text dialog gets the real lines, titled "Note"
// without caption or field, and its OK commits at once.
TEST_F(DataCtlTest, EditMulti_OneLineForm_AndTextDialog)
{
    auto *ctl = new CDataCtlEditMulti;
    ASSERT_TRUE(ctl->Create(true, Rect(0, 0, 300, 24), &host, nullptr, 710, nullptr, &ctlSink, nullptr, 0));
    ctl->show();
    ctl->SetText(QStringLiteral("one"));
    ctl->Edit()->setFocus();
    ctl->Edit()->moveCursor(QTextCursor::End);
    QTest::keyClick(ctl->Edit(), Qt::Key_Return);
    QTest::keyClicks(ctl->Edit(), QStringLiteral("two"));
    EXPECT_EQ(ctl->GetText(), QStringLiteral("one\u00B6two"));
    EXPECT_TRUE(ctlSink.keys.empty());

    static QString seenTitle, seenText;
    CDataCtlEditMulti::SetTextDialogHook([](const QString &title, QString &text, bool) {
        seenTitle = title;
        seenText = text;
        text = QStringLiteral("a\r\nb");
        return true;
    });
    QTest::keyClick(ctl->Edit(), Qt::Key_Space, Qt::ControlModifier);
    CDataCtlEditMulti::SetTextDialogHook(nullptr);
    EXPECT_EQ(seenTitle, QStringLiteral("Note"));
    EXPECT_EQ(seenText, QStringLiteral("one\ntwo"));
    EXPECT_EQ(ctl->GetText(), QStringLiteral("a\u00B6b"));
    ASSERT_FALSE(ctlSink.commits.empty());
    EXPECT_TRUE(ctlSink.commits.back());

    // Read-only with text: Ctrl+Space still shows the text, in a read-only
    // dialog, and nothing is written back; read-only and empty: no dialog.
    static int dialogs;
    static bool seenReadOnly;
    dialogs = 0;
    seenReadOnly = false;
    CDataCtlEditMulti::SetTextDialogHook([](const QString &, QString &text, bool readOnly) {
        ++dialogs;
        seenReadOnly = readOnly;
        text = QStringLiteral("changed");
        return true;
    });
    ctl->SetReadOnly(true);
    QTest::keyClick(ctl->Edit(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(seenReadOnly);
    EXPECT_EQ(ctl->GetText(), QStringLiteral("a\u00B6b"));
    ctl->SetReadOnly(false);
    ctl->SetText(QString());
    ctl->SetReadOnly(true);
    QTest::keyClick(ctl->Edit(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 1);
    CDataCtlEditMulti::SetTextDialogHook(nullptr);
    delete ctl;
    EXPECT_EQ(ctlSink.destroyed, 1);
}

} // namespace

// Text dropped on a one-line field: over its text it replaces the whole
// text, at or after the end it is appended after one blank (none when the
// text ends with one); line breaks go; data without text is refused.
TEST(DataCtlEditDrop, ReplacesOverTheTextAppendsAtTheEnd)
{
    const struct
    {
        const char *name;
        const char *shown;
        const char *dropped;
        bool atEnd;
        bool withText;
        const char *after;
    } cases[] = {
        {"appended after a blank", "Smith", "John", true, true, "Smith John"},
        {"text ending with a blank", "Smith ", "John", true, true, "Smith John"},
        {"over the text replaces it", "Smith", "John", false, true, "John"},
        {"line breaks removed", "", "Jo\r\nhn", true, true, "John"},
        {"no text: refused", "Smith", "", true, false, "Smith"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(300, 40);
        CDataCtlEdit ctl;
        ASSERT_TRUE(ctl.Create(true, Rect(0, 0, 280, 24), &host, nullptr, 1, nullptr, nullptr, nullptr, 0));
        host.show();
        QLineEdit *edit = ctl.LineEdit();
        edit->setText(QString::fromLatin1(c.shown));
        edit->setModified(false);
        QMimeData data;
        if (c.withText)
            data.setText(QString::fromLatin1(c.dropped));
        else
            data.setData(QStringLiteral("application/x-other"), QByteArray("x"));
        const QPoint at = c.atEnd ? QPoint(edit->width() - 4, edit->height() / 2) : QPoint(6, edit->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        EXPECT_EQ(enter.isAccepted(), c.withText);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.after));
        EXPECT_EQ(edit->isModified(), c.withText);
    }
}

// A read-only one-line field looks it: its text in the grey-text colour and
// the arrow over it; made editable again it takes the palette and cursor it
// inherits. A host that turns the grey off keeps the normal look.
TEST(DataCtlEditReadOnly, GreyTextAndArrowWhileReadOnly)
{
    QWidget host;
    host.resize(300, 40);
    CDataCtlEdit ctl;
    ASSERT_TRUE(ctl.Create(true, Rect(0, 0, 280, 24), &host, nullptr, 1, nullptr, nullptr, nullptr, 0));
    host.show();
    QLineEdit *edit = ctl.LineEdit();
    const QColor normal = edit->palette().color(QPalette::Active, QPalette::Text);
    const QColor grey = edit->palette().color(QPalette::Disabled, QPalette::Text);
    ASSERT_NE(normal, grey);
    EXPECT_NE(edit->cursor().shape(), Qt::ArrowCursor);

    ctl.SetReadOnly(true);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text), grey);
    EXPECT_EQ(edit->palette().color(QPalette::Inactive, QPalette::Text), grey);
    EXPECT_EQ(edit->cursor().shape(), Qt::ArrowCursor);

    ctl.SetReadOnly(false);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text), normal);
    EXPECT_NE(edit->cursor().shape(), Qt::ArrowCursor);

    ctl.SetGreyText(false);
    ctl.SetReadOnly(true);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text), normal);
    ctl.SetGreyText(true);
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Text), grey);
}
