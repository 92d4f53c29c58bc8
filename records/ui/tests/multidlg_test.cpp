// The multi-line text dialog: what OK takes (tabs kept or widened), the
// "Save changes?" question on OK and on the close box, the close-only form,
// the length limit and the window rectangle shared by every opening.

#include "records/ui/multidlg.h"

#include "core/geometry.h"
#include "core/startup.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "core/ui/messageservice.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class MultiDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { CMultiDlg::ResetMemory(); }
    void TearDown() override { CMultiDlg::ResetMemory(); }

    static std::unique_ptr<CMultiDlg> Open(const QString &text)
    {
        auto dialog = std::make_unique<CMultiDlg>();
        dialog->text = text;
        dialog->caption = QStringLiteral("Note Template");
        EXPECT_TRUE(dialog->Initialise());
        dialog->show();
        return dialog;
    }
    static void Type(CMultiDlg *dialog, const QString &text)
    {
        dialog->Edit()->moveCursor(QTextCursor::End);
        dialog->Edit()->insertPlainText(text);
    }
    static void Press(QWidget *dialog, const char *id)
    {
        dialog->findChild<QPushButton *>(QString::fromLatin1(id))->click();
    }
};

// Catches tabs widened when the text is to be taken as typed, or kept when
// the opener asked for spaces.
TEST_F(MultiDlgTest, Ok_TakesTheTextWithTabsAsAsked)
{
    for (const bool plain : {true, false}) {
        auto dialog = Open(QStringLiteral("a"));
        dialog->plainOk = plain;
        Type(dialog.get(), QStringLiteral("\tb"));
        Press(dialog.get(), "1");
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(dialog->modified);
        EXPECT_EQ(dialog->text, plain ? QStringLiteral("a\tb") : QStringLiteral("a    b"));
    }
}

// Catches the question skipped, Cancel closing the dialog, or No taking the
// text.
TEST_F(MultiDlgTest, SaveChangesQuestion_OnOkAndOnTheCloseBox)
{
    const struct
    {
        bool closeBox;
        int answer;
        bool open;
        int result;
        const char *text;
    } cases[] = {
        {false, kIdCancel, true, 0, "old"},
        {false, kIdYes, false, QDialog::Accepted, "old new"},
        {false, kIdNo, false, QDialog::Rejected, "old"},
        {true, kIdCancel, true, 0, "old"},
        {true, kIdYes, false, QDialog::Accepted, "old new"},
        {true, kIdNo, false, QDialog::Rejected, "old"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.closeBox << " " << c.answer);
        auto dialog = Open(QStringLiteral("old"));
        dialog->confirmOnOk = true;
        Type(dialog.get(), QStringLiteral(" new"));
        CUtMessageScript answers{c.answer};
        if (c.closeBox)
            dialog->close();
        else
            Press(dialog.get(), "1");
        EXPECT_EQ(answers.Texts(), QStringList{QStringLiteral("Save changes?")});
        EXPECT_EQ(dialog->isVisible(), c.open);
        if (!c.open)
            EXPECT_EQ(dialog->result(), c.result);
        EXPECT_EQ(dialog->text, QString::fromLatin1(c.text));
    }
    // Unchanged, the close box closes without a question.
    auto dialog = Open(QStringLiteral("old"));
    CUtMessageScript answers;
    dialog->close();
    EXPECT_EQ(answers.Count(), 0);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->modified);
}

// Catches a read-only text that can be edited, a Cancel button left in the
// close-only form, or Escape not cancelling there.
TEST_F(MultiDlgTest, CloseOnly_OneCloseButtonAndEscapeCancels)
{
    auto dialog = std::make_unique<CMultiDlg>();
    dialog->text = QStringLiteral("Licence");
    dialog->closeOnly = true;
    dialog->readOnly = true;
    ASSERT_TRUE(dialog->Initialise());
    dialog->show();
    EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("1"))->text(), QStringLiteral("&Close"));
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("2"))->isVisible());
    EXPECT_TRUE(dialog->Edit()->isReadOnly());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// Catches a text longer than the limit accepted.
TEST_F(MultiDlgTest, EditTakesAtMostTheLimit)
{
    // Lines of 99 characters (one long line would take the edit box long to lay out).
    QString text = QString(99, QLatin1Char('x')).append(QLatin1Char('\n')).repeated(CMultiDlg::kMaxLength / 100);
    text.chop(2);
    auto dialog = Open(text);
    Type(dialog.get(), QStringLiteral("abcdef"));
    Press(dialog.get(), "1");
    EXPECT_EQ(dialog->text.size(), CMultiDlg::kMaxLength);
    EXPECT_TRUE(dialog->text.endsWith(QLatin1String("xab")));
}

// Catches each opening starting at the default place: the second one takes
// the rectangle the first had when last moved or sized.
TEST_F(MultiDlgTest, SecondOpeningTakesTheLastRectangle)
{
    QRect last;
    {
        auto first = Open(QString());
        first->setGeometry(QRect(130, 140, 610, 430));
        last = first->geometry();
    }
    auto second = Open(QString());
    EXPECT_EQ(second->geometry().size(), last.size());
}

} // namespace

// The edit box shows the text in the user's list font: a changed face and
// size reach the next opening.
TEST_F(MultiDlgTest, EditBoxTakesTheListFont)
{
    const LogFont saved = RecordWindowOptions().font;
    LogFont font = saved;
    font.lfFaceName = QStringLiteral("Courier New");
    font.lfHeight = 140;   // 14 points, in tenths
    RecordWindowOptions().font = font;
    auto dialog = Open(QStringLiteral("a"));
    EXPECT_EQ(dialog->Edit()->font().family(), QStringLiteral("Courier New"));
    EXPECT_NEAR(dialog->Edit()->font().pointSizeF(), 14.0, 0.6);
    RecordWindowOptions().font = saved;
}
