#include "ui/subedit.h"

#include "prefs/prefvalues.h"
#include "ui/accentpopup.h"
#include "ui/subcombo.h"
#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <string>
#include <vector>

namespace {

class RecordingEditSink : public CUSubEditSink
{
public:
    bool KeyDown(CUSubEdit *, int key, int, int) override
    {
        events.push_back("key");
        return key != refuseKey;
    }
    void EndKey(CUSubEdit *, int c) override { events.push_back("end " + std::to_string(c)); }
    void SetFocus(CUSubEdit *) override { events.push_back("setfocus"); }
    void KillFocus(CUSubEdit *, QWidget *getting, bool afterPaste) override
    {
        events.push_back(std::string("killfocus") + (getting ? " to" : "") + (afterPaste ? " paste" : ""));
    }
    void Changed(CUSubEdit *) override { events.push_back("changed"); }
    void Escape(CUSubEdit *) override { events.push_back("escape"); }
    void Pasted(CUSubEdit *) override { events.push_back("pasted"); }
    bool LButtonDblClk(CUSubEdit *, int, int, int) override { return allowDblClk; }

    // The events without the key-down calls, which come first for every key.
    std::vector<std::string> notes() const
    {
        std::vector<std::string> out;
        for (const std::string &e : events)
            if (e != "key")
                out.push_back(e);
        return out;
    }
    std::vector<std::string> events;
    int refuseKey = -1;
    bool allowDblClk = true;
};

class SubEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 100);
        edit = new CUSubEdit(&window);
        edit->setGeometry(10, 10, 300, 30);
        other = new QLineEdit(&window);
        other->setGeometry(10, 50, 100, 24);
        window.show();
        edit->SetSink(&sink);
        edit->setFocus();
        QApplication::processEvents();
        sink.events.clear();
    }
    QMimeData *text(const QString &t)
    {
        auto *data = new QMimeData;
        data->setText(t);
        return data;
    }
    void drop(CUSubEdit *target, const QString &t, QPoint pos)
    {
        std::unique_ptr<QMimeData> data(text(t));
        QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &enter);
        QDropEvent dropEvent(QPointF(pos), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &dropEvent);
    }
    RecordingEditSink sink;   // outlives the window
    QWidget window;
    CUSubEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(SubEditTest, Typing_ReportsEachChange)
{
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), QString());
    EXPECT_EQ(sink.notes(), (std::vector<std::string>{"changed", "changed", "changed", "changed"}));
    EXPECT_EQ(sink.events.size(), 9u);   // every key went to KeyDown first
}

// Tab, Enter and Escape end the edit through the sink instead of the edit.
TEST_F(SubEditTest, EndKeys_GoToTheSink)
{
    edit->SetTextQuiet(QStringLiteral("x"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(edit, Qt::Key_Escape);   // consumed after the Escape call
    EXPECT_EQ(sink.notes(), (std::vector<std::string>{"end 13", "end 9", "escape"}));
    sink.events.clear();
    edit->SetEscapeConsumed(false);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(sink.notes(), (std::vector<std::string>{"escape", "end 27"}));
    EXPECT_EQ(edit->Text(), QStringLiteral("x"));
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(SubEditTest, KeyDownFalse_ConsumesTheKey)
{
    sink.refuseKey = Qt::Key_A;
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(edit->Text(), QStringLiteral("b"));
}

TEST_F(SubEditTest, SetTextQuiet_SameTextLeavesTheEditAlone)
{
    int changes = 0;
    QObject::connect(edit, &QPlainTextEdit::textChanged, [&] {
        ++changes;
        EXPECT_TRUE(edit->IsSettingText());
    });
    edit->SetTextQuiet(QStringLiteral("Smith"));
    edit->SetTextQuiet(QStringLiteral("Smith"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(edit->IsSettingText());
    EXPECT_TRUE(sink.notes().empty());
}

TEST_F(SubEditTest, FocusChanges_ReachTheSink)
{
    other->setFocus();
    QApplication::processEvents();
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(sink.notes(), (std::vector<std::string>{"killfocus to", "setfocus"}));
}

// Ctrl+V with the short-cuts on pastes (Changed, KillFocus after paste,
// Pasted) and reports one more change; Shift+Insert only the three.
TEST_F(SubEditTest, PasteShortcuts_NotifyAsAFinishedEdit)
{
    edit->EnableClipboardShortcuts(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("line one\r\nline two"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("line oneline two"));   // single-line: breaks removed
    EXPECT_EQ(sink.notes(), (std::vector<std::string>{"changed", "killfocus paste", "pasted", "changed"}));
    sink.events.clear();
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(sink.notes(), (std::vector<std::string>{"changed", "killfocus paste", "pasted"}));
}

TEST_F(SubEditTest, CopyAndCutShortcuts)
{
    edit->EnableClipboardShortcuts(true);
    edit->EnableCtrlA(true);
    edit->SetTextQuiet(QStringLiteral("Jones"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->GetSelectedText(), QStringLiteral("Jones"));
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Jones"));
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QString());
}

// Dropping two lines on a single-line edit runs them together; in
// insert-at-point mode, a drop after the end is appended after one blank.
TEST_F(SubEditTest, Drop_SingleLine)
{
    edit->SetInsertAtPoint(false);
    edit->SetTextQuiet(QStringLiteral("old"));
    drop(edit, QStringLiteral("first\r\nsecond"), QPoint(5, 5));
    EXPECT_EQ(edit->Text(), QStringLiteral("firstsecond"));
    EXPECT_EQ(sink.notes(), (std::vector<std::string>{"changed", "killfocus paste", "pasted"}));
    edit->SetInsertAtPoint(true);
    drop(edit, QStringLiteral("word"), QPoint(280, 10));
    EXPECT_EQ(edit->Text(), QStringLiteral("firstsecond word"));
    // A drop without text is refused.
    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &enter);
    EXPECT_FALSE(edit->IsDragAccepted());
}

TEST_F(SubEditTest, DoubleClick_SelectsTheWord)
{
    edit->SetTextQuiet(QStringLiteral("John_Smith born 1850"));
    const QRect first = edit->cursorRect(edit->textCursor());
    QTextCursor c = edit->textCursor();
    c.setPosition(3);
    edit->setTextCursor(c);
    const QPoint at = edit->cursorRect().center();
    QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(edit->GetSelectedText(), QStringLiteral("John_Smith"));
    Q_UNUSED(first);
    // A refusing sink skips the word selection.
    c.setPosition(18);
    edit->setTextCursor(c);
    sink.allowDblClk = false;
    QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, edit->cursorRect().center());
    EXPECT_EQ(edit->GetSelectedText(), QString());
}

TEST(SubEditText, WordAtCaretAndLines)
{
    CUSubEdit edit(nullptr, true);
    edit.SetTextQuiet(QStringLiteral("alpha beta_2\r\nsecond line\nthird"));
    QTextCursor c = edit.textCursor();
    c.setPosition(8);
    edit.setTextCursor(c);
    EXPECT_EQ(edit.GetWordAtCaret(), QStringLiteral("beta_2"));
    c.setPosition(5);   // just after "alpha": touches it
    edit.setTextCursor(c);
    EXPECT_EQ(edit.GetWordAtCaret(), QStringLiteral("alpha"));
    edit.SelectLine(1);
    EXPECT_EQ(edit.GetSelectedText(), QStringLiteral("second line"));
    edit.SelectLine(0);
    EXPECT_EQ(edit.GetSelectedText(), QStringLiteral("alpha beta_2"));   // up to the CR
    edit.GoToLine(2);
    EXPECT_EQ(edit.textCursor().position(), edit.Text().indexOf(QStringLiteral("third")));
    edit.GoToLine(7);   // no such line: nothing
    EXPECT_EQ(edit.textCursor().position(), edit.Text().indexOf(QStringLiteral("third")));
    edit.AppendText(QStringLiteral("!"));
    EXPECT_TRUE(edit.Text().endsWith(QStringLiteral("third!")));
}

TEST(SubEditNum, AcceptsOnlyNumbers)
{
    const struct { bool decimal; const char *typed; const char *expected; } cases[] = {
        {false, "-12.5x 3", "-1253"},
        {true, "-12.5x 3", "-12.53"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        RecordingEditSink sink;
        QWidget window;
        auto *edit = new CUSubEditNum(&window);
        edit->SetAllowDecimal(c.decimal);
        edit->SetSink(&sink);
        window.show();
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->Text(), QString::fromLatin1(c.expected));
        EXPECT_TRUE(sink.notes().empty());   // typed characters are not reported
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(sink.notes(), (std::vector<std::string>{"end 13"}));
    }
}

class RecordingAccentPopup : public CAccentPopupSink
{
public:
    bool ShowAccentPopup(QWidget *edit, const QPoint &, QChar typed, QChar *chosen) override
    {
        shownFor.append(typed);
        textWhileShown = static_cast<CUSubEdit *>(edit)->Text();
        showing = static_cast<CUSubEdit *>(edit)->IsAccentPopupShowing();
        if (answer.isNull())
            return false;
        *chosen = answer;
        return true;
    }
    QString shownFor;
    QString textWhileShown;
    bool showing = false;
    QChar answer;
};

// A held key (repeated without a release) opens the popup in mode 0; a
// letter typed once, or two different letters, do not.
TEST_F(SubEditTest, AccentPopup_HeldKey)
{
    RecordingAccentPopup popup;
    SetAccentPopupSink(&popup);
    const int savedMode = Prefs::accentPopup;
    Prefs::accentPopup = 0;
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_TRUE(popup.shownFor.isEmpty());
    popup.answer = QChar(0x00E9);
    QTest::keyPress(edit, Qt::Key_E);
    QTest::keyPress(edit, Qt::Key_E);   // held: no release in between
    QTest::keyRelease(edit, Qt::Key_E);
    EXPECT_EQ(popup.shownFor, QStringLiteral("e"));
    EXPECT_EQ(popup.textWhileShown, QStringLiteral("ab") + QChar(0x25B2));
    EXPECT_TRUE(popup.showing);
    EXPECT_EQ(edit->Text(), QStringLiteral("ab") + QChar(0x00E9));
    EXPECT_EQ(edit->textCursor().position(), 3);
    // Cancelled: the typed character stays.
    popup.answer = QChar();
    QTest::keyPress(edit, Qt::Key_O);
    QTest::keyPress(edit, Qt::Key_O);
    QTest::keyRelease(edit, Qt::Key_O);
    EXPECT_EQ(edit->Text(), QStringLiteral("ab") + QChar(0x00E9) + QStringLiteral("o"));
    // Digits never open it.
    QTest::keyPress(edit, Qt::Key_1);
    QTest::keyPress(edit, Qt::Key_1);
    QTest::keyRelease(edit, Qt::Key_1);
    EXPECT_EQ(popup.shownFor, QStringLiteral("eo"));
    Prefs::accentPopup = savedMode;
    SetAccentPopupSink(nullptr);
}

class RecordingComboSink : public CUSubComboSink
{
public:
    void Notify(CUSubCombo *, int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

TEST(SubCombo, NotifiesSelectionAndEndKeys)
{
    RecordingComboSink sink;
    QWidget window;
    auto *combo = new CUSubCombo(&window);
    combo->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("100%")});
    combo->SetSink(&sink);
    window.show();
    QApplication::setActiveWindow(&window);
    combo->lineEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(combo->HasFocus());
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    ASSERT_FALSE(sink.codes.empty());
    EXPECT_EQ(sink.codes.front(), 13);   // before the key is processed
    sink.codes.clear();
    QTest::keyClick(combo->lineEdit(), Qt::Key_Tab);
    ASSERT_FALSE(sink.codes.empty());
    EXPECT_EQ(sink.codes.front(), 9);
    sink.codes.clear();
    combo->activated(1);   // what the list reports when the user picks an item
    EXPECT_EQ(sink.codes, std::vector<int>{0});
}

// A drop on a sub-combo replaces its text, or after the end is appended
// without a separating blank.
TEST(SubCombo, DropOnEditPart)
{
    QWidget window;
    window.resize(300, 60);
    auto *combo = new CUSubCombo(&window);
    combo->setGeometry(5, 5, 250, 28);
    window.show();
    combo->setEditText(QStringLiteral("100"));
    QLineEdit *edit = combo->lineEdit();
    auto dropText = [&](const QString &t, QPoint pos) {
        QMimeData data;
        data.setText(t);
        QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent dropEvent(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &dropEvent);
    };
    dropText(QStringLiteral("50\r\n%"), QPoint(2, 5));
    EXPECT_EQ(combo->currentText(), QStringLiteral("50%"));
    combo->SetInsertAtPoint(true);
    dropText(QStringLiteral("x"), QPoint(edit->width() - 3, 5));
    EXPECT_EQ(combo->currentText(), QStringLiteral("50%x"));
}

} // namespace

#include "ui/subeditatom.h"

namespace {

class PlaceList : public CUAtomSource
{
public:
    QString FindPrefix(const QString &prefix, bool) const override
    {
        for (const QString &v : values)
            if (v.startsWith(prefix, Qt::CaseInsensitive))
                return v;
        return QString();
    }
    QString FindExact(const QString &text) const override
    {
        for (const QString &v : values)
            if (v.compare(text, Qt::CaseInsensitive) == 0)
                return v;
        return QString();
    }
    QStringList values{QStringLiteral("Aberdeen"), QStringLiteral("London"), QStringLiteral("Londonderry")};
};

// Typing the first letters of a known value shows the whole value with the
// rest selected; leaving keeps the whole value in the list's spelling.
TEST(SubEditAtom, CompletesFromTheValueList)
{
    const bool saved = Prefs::enableAutoComplete;
    Prefs::enableAutoComplete = true;
    PlaceList places;
    RecordingEditSink sink;
    QWidget window;
    auto *edit = new CUSubEditAtom(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    edit->SetAtomSource(&places);
    edit->SetSink(&sink);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("lo"));
    EXPECT_EQ(edit->Text(), QStringLiteral("london"));
    EXPECT_EQ(edit->GetSelectedText(), QStringLiteral("ndon"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->Text(), QStringLiteral("London"));
    // Typing on overwrites the completion; no value: typed as is.
    edit->setFocus();
    edit->SetTextQuiet(QString());
    QTest::keyClicks(edit, QStringLiteral("Lox"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Lox"));
    Prefs::enableAutoComplete = false;
    edit->SetTextQuiet(QString());
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(edit->Text(), QStringLiteral("ab"));
    Prefs::enableAutoComplete = saved;
}

} // namespace
