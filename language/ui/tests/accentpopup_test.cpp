// The accent popup: which list a held key reads, at most 11 cells, where the
// popup goes near a screen edge, and choosing by digit, arrows, Enter, Escape
// and clicks.

#include "language/ui/accentdlg.h"
#include "language/ui/languagepacksui.h"

#include "core/ui/messageservice.h"
#include "ui/accentpopup.h"
#include "ui/fontsettings.h"
#include "ui/subedit.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QScopeGuard>
#include <QLineEdit>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(AccentPopup, KeyNames)
{
    struct Case { char16_t held; const char *key; };
    const Case cases[] = {{u'e', "le"}, {u'E', "UE"}, {u' ', "space"}, {u'\u00A3', "pound"}, {u'!', "xmark"},
                          {u'"', "dquote"}, {u'\'', "squote"}, {u'.', "fstop"}, {u'-', "hyphen"}, {u',', "comma"},
                          {u'/', "slash"}, {u'?', "qmark"}, {u'$', "dollar"}, {u'1', ""}, {u'#', ""}};
    for (const Case &c : cases)
        EXPECT_EQ(AccentKeyName(QChar(c.held)), QString::fromUtf8(c.key)) << char(c.held);
}

TEST(AccentPopup, ShippedListsHoldEveryKey)
{
    const QString file = QStringLiteral(LINDOREL_ACCENT_SOURCE);
    EXPECT_EQ(LoadAccentList(QChar(u'e'), file).left(4), QStringLiteral("èéêë"));
    EXPECT_EQ(LoadAccentList(QChar(u'E'), file).left(2), QStringLiteral("ÈÉ"));
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        if (QStringLiteral("aceginorsuyz").contains(QChar(c)))
            EXPECT_FALSE(LoadAccentList(QChar(c), file).isEmpty()) << char(c);
    }
    for (char16_t c : {u'$', u'\u00A3', u'!', u'?', u'"', u'\'', u'.', u'-', u' ', u',', u'/'})
        EXPECT_FALSE(LoadAccentList(QChar(c), file).isEmpty()) << char(c);
}

TEST(AccentPopup, FifteenCharactersShowAsElevenAndControlsEndTheList)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("accent.dat"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[main]\nlx=abcdefghijklmno\nly=ab\x01" "cd\n");
    f.close();
    EXPECT_EQ(LoadAccentList(QChar(u'x'), file), QStringLiteral("abcdefghijk"));
    EXPECT_EQ(LoadAccentList(QChar(u'y'), file), QStringLiteral("ab"));
    EXPECT_TRUE(LoadAccentList(QChar(u'z'), file).isEmpty());
}

TEST(AccentPopup, PlacementAboveTheCharacterAndOnTheScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    struct Case { QPoint anchor; QRect expected; };
    const Case cases[] = {
        {{800, 500}, QRect(800 - 55, 500 - 40, 110 + 30, 40)},     // centred above
        {{1590, 500}, QRect(1600 - 140, 460, 140, 40)},            // moved left at the right edge
        {{10, 500}, QRect(0, 460, 140, 40)},                        // moved right at the left edge
        {{800, 20}, QRect(745, 0, 140, 40)},                        // moved down at the top
    };
    for (const Case &c : cases)
        EXPECT_EQ(AccentPopupRect(c.anchor, 11, 10, 15, 25, 30, screen), c.expected) << c.anchor.x() << "," << c.anchor.y();
}

class AccentPopupDlg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("accent.dat"));
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[main]\nle=èéêë\n").toUtf8());
    }
    QTemporaryDir m_dir;
    QString m_file;
};

TEST_F(AccentPopupDlg, ChoosingByKeysAndClicks)
{
    struct Case
    {
        const char *what;
        std::function<void(CUtAccentDlg &)> act;
        int result;
        QChar chosen;
    };
    const Case cases[] = {
        {"digit 2 pressed and released",
         [](CUtAccentDlg &d) {
             QTest::keyPress(d.Grid(), Qt::Key_2);
             EXPECT_EQ(d.Grid()->Current(), 1);
             QTest::keyRelease(d.Grid(), Qt::Key_2);
         },
         QDialog::Accepted, QChar(u'é')},
        {"digit for a missing cell",
         [](CUtAccentDlg &d) {
             QTest::keyPress(d.Grid(), Qt::Key_7);
             QTest::keyRelease(d.Grid(), Qt::Key_7);
             EXPECT_EQ(d.Grid()->Current(), 0);
         },
         -1, QChar()},
        {"arrows then Enter",
         [](CUtAccentDlg &d) {
             QTest::keyClick(d.Grid(), Qt::Key_End);
             QTest::keyClick(d.Grid(), Qt::Key_Left);
             QTest::keyClick(d.Grid(), Qt::Key_Right);
             QTest::keyClick(d.Grid(), Qt::Key_Right);
             QTest::keyClick(d.Grid(), Qt::Key_Return);
         },
         QDialog::Accepted, QChar(u'ë')},
        {"Escape", [](CUtAccentDlg &d) { QTest::keyClick(d.Grid(), Qt::Key_Escape); }, QDialog::Rejected, QChar()},
        {"click on the third cell",
         [](CUtAccentDlg &d) {
             const QPoint at(d.CellWidth() * 2 + 2, d.NumberRowHeight() + 2);
             QTest::mouseClick(d.Grid(), Qt::LeftButton, Qt::NoModifier, at);
         },
         QDialog::Accepted, QChar(u'ê')},
        {"press on a cell, release off it",
         [](CUtAccentDlg &d) {
             QTest::mousePress(d.Grid(), Qt::LeftButton, Qt::NoModifier, QPoint(2, d.NumberRowHeight() + 2));
             QTest::mouseRelease(d.Grid(), Qt::LeftButton, Qt::NoModifier,
                                 QPoint(d.CellWidth() * 3 + 2, d.NumberRowHeight() + 2));
         },
         -1, QChar()},
    };
    for (const Case &c : cases) {
        CUtAccentDlg popup(nullptr, QChar(u'e'), QPoint(400, 300), m_file);
        EXPECT_EQ(popup.objectName(), QStringLiteral("QK_ACCENT_DIALOG"));
        EXPECT_EQ(popup.Accents(), QStringLiteral("èéêë"));
        EXPECT_EQ(popup.Grid()->HitTest(QPoint(2, 1)), -1);   // the number row is no cell
        popup.setResult(-1);
        c.act(popup);
        EXPECT_EQ(popup.result(), c.result) << c.what;
        EXPECT_EQ(popup.Chosen(), c.chosen) << c.what;
        // The popup sits above the anchor.
        EXPECT_EQ(popup.geometry().bottom() + 1, 300) << c.what;
    }
}

class AccentFolders : public CLanguageUiHost
{
public:
    QString AppFolder(int id) override { return id == 1 ? program : QString(); }
    QString program;
};

// Holding e in a text field: the first e is typed, the repeat opens the
// popup above it, and 2 puts the second letter in its place; Escape leaves
// the e.
TEST_F(AccentPopupDlg, HoldingAKeyInATextField)
{
    AccentFolders folders;
    folders.program = m_dir.path();
    SetLanguageUiHost(&folders);
    RegisterAccentPopup();
    struct Case
    {
        Qt::Key key;
        const char *expected;
    };
    const Case cases[] = {{Qt::Key_2, "é"}, {Qt::Key_Escape, "e"}};
    for (const Case &c : cases) {
        CUSubEdit edit;
        edit.setGeometry(300, 300, 200, 30);   // away from the screen edges
        QRect popupAt;
        QString shown;
        TestModal().Prepare([&](QDialog *dialog) {
            auto *popup = qobject_cast<CUtAccentDlg *>(dialog);
            ASSERT_NE(popup, nullptr);
            popupAt = popup->geometry();
            shown = popup->Accents();
            QTest::keyPress(popup->Grid(), c.key);
            QTest::keyRelease(popup->Grid(), c.key);
        });
        CUtDialogScript script({QStringLiteral("ok")});
        QKeyEvent first(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
        QApplication::sendEvent(&edit, &first);
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("e"));
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"), true);
        QApplication::sendEvent(&edit, &repeat);
        EXPECT_EQ(shown, QStringLiteral("èéêë"));
        EXPECT_EQ(edit.toPlainText(), QString::fromUtf8(c.expected));
        // Above the character: the popup's bottom is the character's top.
        const QPoint top = edit.viewport()->mapToGlobal(edit.cursorRect(QTextCursor(edit.document())).topLeft());
        EXPECT_EQ(popupAt.y() + popupAt.height(), top.y());
    }
    TestModal().Prepare(nullptr);
    SetAccentPopupSink(nullptr);
    SetLanguageUiHost(nullptr);
}

// A one-line edit with the hook behaves as the sub-edit: the held e opens the
// popup, 2 gives é, Escape leaves the e; two e typed one after the other (the
// key released between them) stay two e.
TEST_F(AccentPopupDlg, HoldingAKeyInAOneLineField)
{
    AccentFolders folders;
    folders.program = m_dir.path();
    SetLanguageUiHost(&folders);
    RegisterAccentPopup();
    struct Case
    {
        Qt::Key key;
        const char *expected;
    };
    const Case cases[] = {{Qt::Key_2, "Thié"}, {Qt::Key_Escape, "Thie"}};
    for (const Case &c : cases) {
        QLineEdit edit;
        InstallAccentPopup(&edit);
        edit.setGeometry(300, 300, 200, 30);
        edit.setText(QStringLiteral("Thi"));
        QString shown;
        TestModal().Prepare([&](QDialog *dialog) {
            auto *popup = qobject_cast<CUtAccentDlg *>(dialog);
            ASSERT_NE(popup, nullptr);
            shown = popup->Accents();
            EXPECT_EQ(edit.text(), QStringLiteral("Thi\u25b2"));
            QTest::keyPress(popup->Grid(), c.key);
            QTest::keyRelease(popup->Grid(), c.key);
        });
        CUtDialogScript script({QStringLiteral("ok")});
        QKeyEvent first(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
        QApplication::sendEvent(&edit, &first);
        EXPECT_EQ(edit.text(), QStringLiteral("Thie"));
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"), true);
        QApplication::sendEvent(&edit, &repeat);
        EXPECT_EQ(shown, QStringLiteral("èéêë"));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.expected));
    }
    {
        QLineEdit edit;
        InstallAccentPopup(&edit);
        bool opened = false;
        TestModal().Prepare([&](QDialog *) { opened = true; });
        for (int i = 0; i < 2; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
            QApplication::sendEvent(&edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
            QApplication::sendEvent(&edit, &release);
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(edit.text(), QStringLiteral("ee"));
    }
    TestModal().Prepare(nullptr);
    SetAccentPopupSink(nullptr);
    SetLanguageUiHost(nullptr);
}

} // namespace

// The popup draws with the font settings "Accent Number" and "Accent
// Character": a larger character font gives wider cells and a taller row,
// a larger number font a taller number row.
TEST_F(AccentPopupDlg, FontsComeFromTheFontSettings)
{
    InitFontSettings();
    const auto restore = qScopeGuard([] { InitFontSettings(); });
    struct Measure { int cell, accentRow, numberRow; };
    const auto measure = [this] {
        CUtAccentDlg popup(nullptr, QChar(u'e'), QPoint(400, 300), m_file);
        EXPECT_EQ(popup.AccentFont(), *GetPrefFont(kAccentCharacterFont));
        EXPECT_EQ(popup.NumberFont(), *GetPrefFont(kAccentNumberFont));
        return Measure{popup.CellWidth(), popup.height() - popup.NumberRowHeight(), popup.NumberRowHeight()};
    };
    const Measure before = measure();
    FontSettingsTable()[kAccentCharacterFont].size *= 3;
    TakeCachedPrefFont(kAccentCharacterFont);
    const Measure bigAccents = measure();
    EXPECT_GT(bigAccents.cell, before.cell);
    EXPECT_GT(bigAccents.accentRow, before.accentRow);
    EXPECT_EQ(bigAccents.numberRow, before.numberRow);
    FontSettingsTable()[kAccentNumberFont].size *= 3;
    TakeCachedPrefFont(kAccentNumberFont);
    EXPECT_GT(measure().numberRow, bigAccents.numberRow);
}
