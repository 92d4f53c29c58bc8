#include "core/ui/messageservice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

// Scripted answers reach both the widget API and the core API once the service is registered.
TEST(MessageService, Script_AnswersBothApis)
{
    CUtMessageSink *fallback = &UtGetMessageSink();
    UtInitMessageService();
    EXPECT_NE(&UtGetMessageSink(), fallback);
    CUtMessageScript script{kIdNo, kIdCancel};
    QWidget parent;
    EXPECT_EQ(UtMessageBox(&parent, "Save changes?", "Lindorel", kMbYesNoCancel), kIdNo);
    EXPECT_EQ(UtCoreMessageBox("From the model", "", kMbOkCancel), kIdCancel);
    EXPECT_EQ(UtMessageBox("Plain"), kIdOk);
    EXPECT_EQ(script.Texts(), (QStringList{"Save changes?", "From the model", "Plain"}));
    UtShutdownMessageService();
    EXPECT_EQ(&UtGetMessageSink(), fallback);
}

// Without a script on the offscreen platform no modal box opens: the default button answers.
TEST(MessageService, Offscreen_NoScript_NeverBlocks)
{
    ASSERT_FALSE(UtCanShowModalBoxes());
    UtInitMessageService();
    EXPECT_EQ(UtMessageBox(nullptr, "Continue?", "", kMbYesNo | kMbDefButton2), kIdNo);
    EXPECT_EQ(UtCoreMessageBox("Retry?", "", kMbRetryCancel), kIdRetry);
    EXPECT_EQ(UtCoreMessageBox("Copy failed.", "", kMbAbortRetryIgnore), kIdAbort);
    EXPECT_EQ(UtCoreMessageBox("Copy failed.", "", kMbAbortRetryIgnore | kMbDefButton3), kIdIgnore);
    UtShutdownMessageService();
}

// Each button set shows its own buttons, in order.
TEST(MessageService, ButtonSetsShowTheirButtons)
{
    struct Case
    {
        int flags;
        QMessageBox::StandardButtons buttons;
    };
    const Case cases[] = {
        {kMbOk, QMessageBox::Ok},
        {kMbOkCancel, QMessageBox::Ok | QMessageBox::Cancel},
        {kMbAbortRetryIgnore, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore},
        {kMbYesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
        {kMbYesNo, QMessageBox::Yes | QMessageBox::No},
        {kMbRetryCancel, QMessageBox::Retry | QMessageBox::Cancel},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QMessageBox> box = UtNewMessageBox(nullptr, "Text", "Lindorel", c.flags);
        EXPECT_EQ(box->standardButtons(), c.buttons) << c.flags;
    }
}

// The box is as wide as its text: a short confirmation shows every word on
// one line, a long one wraps and is as tall as its wrapped lines; in the
// owner's larger font too.
TEST(MessageService, BoxSizesItselfToItsText)
{
    struct Case
    {
        const char *text;
        int pointSize;   // of the owner; 0 the application's font
        bool oneLine;
        int flags = kMbOkCancel;
    };
    const Case cases[] = {
        {"Plugin \"hdr\" will be deleted", 0, true},
        {"Plugin \"hdr\" will be deleted", 16, true},
        {"Plugin \"Census transcriptions for the Calder valley\" will be deleted", 0, true},
        {"First line\nA second line that is a good deal longer than the first", 0, true},
        {"The plugin's list could not be saved because the folder it is kept in cannot be written to; "
         "its entries stay as they were until the program closes, and the change will be lost then.",
         0, false},
        // A short text over a single OK: the box is no narrower than the text.
        {"Missing GEDCOM file name", 0, true, kMbOk},
        {"Missing GEDCOM file name", 16, true, kMbOk},
        {"Saved.", 0, true, kMbOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QWidget owner;
        if (c.pointSize) {
            QFont font = owner.font();
            font.setPointSize(c.pointSize);
            owner.setFont(font);
        }
        const QString text = QString::fromUtf8(c.text);
        std::unique_ptr<QMessageBox> box = UtNewMessageBox(&owner, text, QString(), c.flags);
        box->show();
        QApplication::processEvents();
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), text);
        const QFontMetrics fm(label->font());
        const QRect room = label->contentsRect();
        if (c.oneLine) {
            int longest = 0;
            for (const QString &line : text.split(u'\n'))
                longest = std::max(longest, fm.horizontalAdvance(line));
            EXPECT_GE(room.width(), longest);
        } else {
            EXPECT_GE(room.height(), fm.boundingRect(room, Qt::TextWordWrap, text).height());
        }
        // The label lies inside the box.
        EXPECT_LE(label->geometry().right(), box->contentsRect().right());
        EXPECT_LE(label->geometry().bottom(), box->contentsRect().bottom());
        box->hide();
    }
}

// A box is made at the size it keeps: its native window is made at that size
// (never at the placeholder size of a widget not yet sized), and a late
// report from the window manager of another size (as the window manager
// sends when its first look at the window comes after the box fixed its
// size) is answered by the box asking for its own size again, so its text
// is never cut off.
TEST(MessageService, BoxKeepsItsSizeAgainstALateWindowManagerReport)
{
    const struct
    {
        const char *text;
        int flags;
    } cases[] = {
        {"Missing GEDCOM file name", kMbOk},
        {"Missing family tree file name", kMbOk | kMbIconWarning},
        {"First line\nA second line that is a good deal longer than the first", kMbYesNoCancel},
        {"The plugin's list could not be saved because the folder it is kept in cannot be written to; "
         "its entries stay as they were until the program closes, and the change will be lost then.",
         kMbOkCancel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QWidget owner;
        const QString text = QString::fromUtf8(c.text);
        std::unique_ptr<QMessageBox> box = UtNewMessageBox(&owner, text, QString(), c.flags);
        const QSize before = box->size();
        box->show();
        QApplication::processEvents();
        const QSize fixed = box->size();
        EXPECT_EQ(before, fixed);
        EXPECT_EQ(box->minimumSize(), fixed);
        EXPECT_EQ(box->maximumSize(), fixed);
        ASSERT_NE(box->windowHandle(), nullptr);
        // The window manager reports the placeholder size.
        box->windowHandle()->resize(100, 30);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(box->size(), fixed);
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        const QFontMetrics fm(label->font());
        const QRect room = label->contentsRect();
        EXPECT_GE(room.height(), fm.boundingRect(room, Qt::TextWordWrap, text).height());
        int longest = 0;
        for (const QString &line : text.split(u'\n'))
            longest = std::max(longest, fm.horizontalAdvance(line));
        if (longest < 400)   // a line that short is never wrapped
            EXPECT_GE(room.width(), longest);
        EXPECT_LE(label->geometry().right(), box->contentsRect().right());
        box->hide();
    }
}

// A box without an icon keeps no indent where the icon would stand: its text
// starts at the box's margin, as far left as its buttons may go. A box with
// an icon has its text right of the icon.
TEST(MessageService, TextStartsAtTheMarginWithoutAnIcon)
{
    const struct
    {
        int flags;
        bool icon;
    } cases[] = {{kMbOk, false}, {kMbYesNoCancel, false}, {kMbOk | kMbIconWarning, true},
                 {kMbYesNo | kMbIconQuestion, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        QWidget owner;
        std::unique_ptr<QMessageBox> box = UtNewMessageBox(&owner, QStringLiteral("No named lists found"), QString(), c.flags);
        box->show();
        QApplication::processEvents();
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        const int margin = box->layout()->contentsMargins().left();
        if (c.icon) {
            auto *icon = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
            ASSERT_TRUE(icon);
            EXPECT_GT(label->x(), icon->geometry().right());
        } else {
            EXPECT_EQ(label->x(), margin);
        }
        box->hide();
    }
}

// The text label's widest never crowds the box past the width Qt's message
// box keeps to, so the ends of long lines are never cut off: at 150% on a
// 1600-pixel screen (1066 wide) the box may be 586 wide, and on a wide
// screen at most 1000.
TEST(MessageService, LabelLimitLeavesRoomInTheBox)
{
    const struct
    {
        int screen, limit;
    } cases[] = {{800, 500}, {1024, 512}, {1066, 436}, {1280, 640}, {1600, 800}, {1920, 850}, {2560, 850}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen);
        EXPECT_EQ(UtMessageLabelWidthLimit(c.screen), c.limit);
    }
}

// The chooser script answers in order and records where each chooser started.
TEST(MessageService, DialogScript_QueueAndStarts)
{
    CUtDialogScript script{"/a", ""};
    QString answer;
    EXPECT_TRUE(script.Answer("/start1", &answer));
    EXPECT_EQ(answer, QString("/a"));
    EXPECT_FALSE(script.Answer("/start2", &answer)); // empty = Cancel
    EXPECT_FALSE(script.Answer("/start3", &answer)); // queue empty = Cancel
    EXPECT_EQ(script.Starts(), (QStringList{"/start1", "/start2", "/start3"}));
    EXPECT_EQ(CUtDialogScript::Active(), &script);
}

} // namespace
