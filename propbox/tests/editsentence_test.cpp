// The sentence line control: its edit and menu button share the width with
// the edit never narrower than its smallest width, the own-sentence look
// switches the tint, and the owner hears only the user's changes.

#include "propbox/panels/editsentence.h"

#include "propbox/datactl.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class RecordingSink final : public CQkEditSentenceSink
{
public:
    void OnSentenceBeginEdit(CQkEditSentence *) override { events << QStringLiteral("begin"); }
    void OnSentenceCommit(CQkEditSentence *) override { events << QStringLiteral("commit"); }
    void OnSentenceChanged(CQkEditSentence *) override { events << QStringLiteral("changed"); }
    void OnSentenceButton(CQkEditSentence *) override { events << QStringLiteral("button"); }
    QStringList events;
};

}   // namespace

// Wide: the button is a strip at the right edge inside the frame. Narrow:
// the edit keeps its smallest width and the button lies past the edge.
TEST(EditSentence, Layout_ButtonStripAndSmallestEdit)
{
    const int button = GetDataCtlButtonSize(true);
    const int smallest = GetDataCtlMinEditWidth();
    const struct { int width; int editWidth; } cases[] = {
        {300, 300 - 2 - button},
        {smallest + button + 2, smallest},
        {smallest / 2, smallest},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        QWidget window;
        window.resize(400, 100);
        auto *ctl = new CQkEditSentence(&window);
        ctl->setGeometry(0, 0, c.width, 40);
        window.show();
        EXPECT_EQ(ctl->Edit()->geometry().left(), 1);
        EXPECT_EQ(ctl->Edit()->width(), c.editWidth);
        EXPECT_EQ(ctl->MenuButton()->geometry().left(), 1 + c.editWidth);
        EXPECT_EQ(ctl->MenuButton()->width(), button);
        EXPECT_EQ(ctl->Edit()->height(), 38);
    }
}

TEST(EditSentence, OwnLook_WhiteElseTinted)
{
    CQkEditSentence ctl;
    const QColor tinted = ctl.EditBackground(true);
    EXPECT_FALSE(ctl.OwnLook());
    ctl.SetOwnLook(true);
    EXPECT_TRUE(ctl.OwnLook());
    EXPECT_EQ(ctl.EditBackground(true), ctl.palette().color(QPalette::Base));
    EXPECT_EQ(ctl.Edit()->palette().color(QPalette::Active, QPalette::Base), ctl.EditBackground(true));
    ctl.SetOwnLook(false);
    EXPECT_EQ(ctl.EditBackground(true), tinted);
    EXPECT_EQ(ctl.Edit()->palette().color(QPalette::Active, QPalette::Base), tinted);
    ctl.EnableAll(false);
    EXPECT_FALSE(ctl.Edit()->isEnabled());
    EXPECT_FALSE(ctl.MenuButton()->isEnabled());
    ctl.EnableAll(true);
    EXPECT_TRUE(ctl.MenuButton()->isEnabled());
}

// SetText is the owner's own doing and is not reported; typing, focus and
// the button are.
TEST(EditSentence, Sink_HearsTheUserOnly)
{
    QWidget window;
    auto *ctl = new CQkEditSentence(&window);
    auto *other = new QToolButton(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    ctl->setGeometry(0, 0, 200, 40);
    other->setGeometry(0, 50, 40, 20);
    RecordingSink sink;
    ctl->sink = &sink;
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus(Qt::OtherFocusReason);
    sink.events.clear();
    ctl->SetText(QStringLiteral("Shown by the owner"));
    EXPECT_TRUE(sink.events.isEmpty());
    ctl->setFocus(Qt::TabFocusReason);   // passed on to the edit
    EXPECT_TRUE(ctl->Edit()->hasFocus());
    QTest::keyClicks(ctl->Edit(), QStringLiteral("x"));
    QTest::keyClick(ctl->Edit(), Qt::Key_Escape);   // swallowed
    other->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(ctl->MenuButton(), Qt::LeftButton);
    EXPECT_EQ(sink.events, (QStringList{QStringLiteral("begin"), QStringLiteral("changed"), QStringLiteral("commit"),
                                        QStringLiteral("button")}));
}

// HeightForLines(n) shows n lines whole with no scroll bar beside the menu
// button: n lines of their own, and a sentence the edit wraps to n lines.
TEST(EditSentence, HeightForLines_ShowsTheLinesWithoutScrollBar)
{
    const QString sentence = QStringLiteral(
        "Thomas ASHWORTH gave information about the birth of William ASHWORTH on 4 February 1867 in Hebden Bridge, "
        "Yorkshire, England.");
    const struct { const char *name; int lines; QString text; } cases[] = {
        {"one line", 1, QStringLiteral("Thomas ASHWORTH was a witness.")},
        {"two lines", 2, QStringLiteral("First line\nSecond line")},
        {"three lines", 3, QStringLiteral("First line\nSecond line\nThird line")},
        {"wrapped sentence", 2, sentence},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *ctl = new CQkEditSentence(&window);
        ctl->SetText(c.text);
        // Wide enough for the sentence in two lines but not in one.
        const int width = c.text == sentence ? ctl->fontMetrics().horizontalAdvance(sentence) * 2 / 3 : 400;
        ctl->setGeometry(0, 0, width, ctl->HeightForLines(c.lines));
        window.resize(width + 20, ctl->height() + 20);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        QPlainTextEdit *edit = ctl->Edit();
        EXPECT_EQ(edit->document()->lineCount(), c.lines);
        EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0);
        EXPECT_FALSE(edit->verticalScrollBar()->isVisible());
        qreal textHeight = 0;
        for (QTextBlock b = edit->document()->firstBlock(); b.isValid(); b = b.next()) {
            for (int i = 0; i < b.layout()->lineCount(); ++i)
                textHeight += b.layout()->lineAt(i).height();
        }
        EXPECT_LE(edit->document()->documentMargin() + textHeight, edit->viewport()->height());
    }
}
