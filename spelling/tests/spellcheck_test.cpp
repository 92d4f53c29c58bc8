// The spell checker: which dictionary pair it takes, switching spelling off
// when there is none, and the user's own words.

#include "app/tests/appfixture.h"

#include "projects/ui/projectdlgs.h"
#include "spelling/spellcheck.h"
#include "core/textfile.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

class SpellCheck : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(StartApp());
        common = m_app->AppFolder(42);
        Prefs::spellcheckEnabled = true;
        Prefs::spellcheckLangId.clear();
        Prefs::spellcheckDic.clear();
        Prefs::spellcheckCustomDic = QStringLiteral("Custom");
    }
    void TearDown() override
    {
        ReleaseSpellChecker(m_app.get());
        SetSystemSpellFolder(QStringLiteral("/usr/share/hunspell"));
        AppTest::TearDown();
    }
    QString common;
};

// Catches the wrong dictionary for the chosen English, and the system's
// dictionaries not used when the program's own folder has none.
TEST_F(SpellCheck, ChoosesThePairByLanguageAndFallsBackToTheSystem)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_GB.dic")) ||
        !QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        GTEST_SKIP() << "hunspell-en-gb and hunspell-en-us are not installed";
    Prefs::language = 0;
    CSpellChecker *british = GetSpellChecker(m_app.get());
    ASSERT_NE(british, nullptr);
    EXPECT_EQ(british->DicPath(), QStringLiteral("/usr/share/hunspell/en_GB.dic"));
    EXPECT_TRUE(british->Spell(QStringLiteral("colour")));
    EXPECT_TRUE(british->Spell(QStringLiteral("recognise")));
    EXPECT_FALSE(british->Spell(QStringLiteral("recieve")));
    EXPECT_TRUE(british->Suggest(QStringLiteral("recieve")).contains(QStringLiteral("receive")));

    Prefs::language = 1;
    InitSpellChecker(m_app.get());
    CSpellChecker *american = GetSpellChecker(m_app.get());
    ASSERT_NE(american, nullptr);
    EXPECT_EQ(american->DicPath(), QStringLiteral("/usr/share/hunspell/en_US.dic"));
    EXPECT_TRUE(american->Spell(QStringLiteral("color")));

    // A pair in the program's own folder wins.
    AppTestWriteFile(common + QStringLiteral("/en_US.aff"), "SET UTF-8\n");
    AppTestWriteFile(common + QStringLiteral("/en_US.dic"), "1\nzorblat\n");
    InitSpellChecker(m_app.get());
    CSpellChecker *own = GetSpellChecker(m_app.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->DicPath(), common + QStringLiteral("/en_US.dic"));
    EXPECT_TRUE(own->Spell(QStringLiteral("zorblat")));
    EXPECT_FALSE(own->Spell(QStringLiteral("color")));
}

// Catches spelling left on (and a checker made) without a whole pair, for a
// language pack too.
TEST_F(SpellCheck, MissingDictionary_SwitchesSpellingOff)
{
    SetSystemSpellFolder(Home() + QStringLiteral("/no-system-dictionaries"));
    Prefs::spellcheckLangId = QStringLiteral("Deutsch");
    AppTestWriteFile(m_app->AppFolder(52) + QStringLiteral("/Deutsch/spellcheck/de_DE.aff"), "SET UTF-8\n");
    Prefs::spellcheckDic = QStringLiteral("de_DE");
    EXPECT_EQ(GetSpellChecker(m_app.get()), nullptr);
    EXPECT_FALSE(Prefs::spellcheckEnabled);

    Prefs::spellcheckEnabled = true;
    Prefs::spellcheckLangId.clear();
    Prefs::spellcheckDic.clear();
    EXPECT_EQ(GetSpellChecker(m_app.get()), nullptr);
    EXPECT_FALSE(Prefs::spellcheckEnabled);
}

// Catches a known word written to the user dictionary, an added word lost
// at the next start, and an addition reported when it could not be stored.
TEST_F(SpellCheck, UserWords_AddedStoredAndReadBack)
{
    AppTestWriteFile(common + QStringLiteral("/en_GB-large.aff"), "SET UTF-8\n");
    AppTestWriteFile(common + QStringLiteral("/en_GB-large.dic"), "2\nhouse\ngarden\n");
    Prefs::language = 0;
    CSpellChecker *checker = GetSpellChecker(m_app.get());
    ASSERT_NE(checker, nullptr);
    const QString user = SpellUserDictionaryPath(m_app.get());
    EXPECT_TRUE(AddSpellingWord(m_app.get(), QStringLiteral("house")));
    EXPECT_FALSE(QFileInfo::exists(user));

    EXPECT_TRUE(AddSpellingWord(m_app.get(), QStringLiteral("Brindlemoth")));
    EXPECT_TRUE(AddSpellingWord(m_app.get(), QStringLiteral("Æthelred")));
    EXPECT_TRUE(checker->Spell(QStringLiteral("Brindlemoth")));
    EXPECT_FALSE(AddSpellingWord(m_app.get(), QStringLiteral("two\nwords")));

    // The next checker reads the words back.
    InitSpellChecker(m_app.get());
    checker = GetSpellChecker(m_app.get());
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->Spell(QStringLiteral("Brindlemoth")));
    EXPECT_TRUE(checker->Spell(QStringLiteral("Æthelred")));
    EXPECT_FALSE(checker->Spell(QStringLiteral("two")));

    // A user dictionary that cannot be written: no addition, not even for this run.
    Prefs::spellcheckCustomDic = QStringLiteral("Blocked");
    QDir().mkpath(SpellUserDictionaryPath(m_app.get()));   // a folder in the way
    EXPECT_FALSE(AddSpellingWord(m_app.get(), QStringLiteral("Quoggle")));
    EXPECT_FALSE(checker->Spell(QStringLiteral("Quoggle")));
}

// Catches the Preferences' custom dictionary "Edit..." that did nothing: it
// opens the user's word list in an editor, saves what was typed, and the
// checker knows the new words at once.
TEST_F(SpellCheck, PreferencesEditCustomWords_SavedAndLearnt)
{
    AppTestWriteFile(common + QStringLiteral("/en_GB-large.aff"), "SET UTF-8\n");
    AppTestWriteFile(common + QStringLiteral("/en_GB-large.dic"), "2\nhouse\ngarden\n");
    Prefs::language = 0;
    ASSERT_NE(GetSpellChecker(m_app.get()), nullptr);
    ASSERT_TRUE(AddSpellingWord(m_app.get(), QStringLiteral("Brindlemoth")));
    QString shown, caption;
    CProjectModalDriver user([&](QDialog &dialog) {
        auto *edit = dialog.findChild<QPlainTextEdit *>(QStringLiteral("1038"));   // the multi-line text dialog's
        if (!edit)
            return int(QDialog::Rejected);
        shown = edit->toPlainText();
        caption = dialog.windowTitle();
        edit->setPlainText(shown + QStringLiteral("Quillwort\nFennick\n"));
        return int(QDialog::Accepted);
    });
    {
        CPrefsDlg dlg(7, nullptr, false);
        auto *edit = dlg.GetCurrentPage()->findChild<QPushButton *>(QStringLiteral("1713"));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isEnabled());
        edit->click();
    }
    EXPECT_EQ(caption, QStringLiteral("Custom"));
    EXPECT_EQ(shown.trimmed(), QStringLiteral("Brindlemoth"));
    QString saved;
    ASSERT_TRUE(UtLoadTextFile(SpellUserDictionaryPath(m_app.get()), &saved, 1));
    saved.remove(QLatin1Char('\r'));
    EXPECT_EQ(saved.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Brindlemoth"), QStringLiteral("Quillwort"), QStringLiteral("Fennick")}));
    CSpellChecker *checker = GetSpellChecker(m_app.get());
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->Spell(QStringLiteral("Fennick")));

    // A word ignored after the edit, then the next start: every word is known.
    ASSERT_TRUE(AddSpellingWord(m_app.get(), QStringLiteral("Marwood")));
    InitSpellChecker(m_app.get());
    checker = GetSpellChecker(m_app.get());
    ASSERT_NE(checker, nullptr);
    for (const char *word : {"Brindlemoth", "Quillwort", "Fennick", "Marwood"})
        EXPECT_TRUE(checker->Spell(QString::fromLatin1(word))) << word;
}

// A dictionary an earlier version wrote in UTF-8 keeps that encoding when a
// word is added, and reads back whole.
TEST_F(SpellCheck, UserWords_AddedInTheFilesOwnEncoding)
{
    AppTestWriteFile(common + QStringLiteral("/en_GB-large.aff"), "SET UTF-8\n");
    AppTestWriteFile(common + QStringLiteral("/en_GB-large.dic"), "2\nhouse\ngarden\n");
    Prefs::language = 0;
    ASSERT_NE(GetSpellChecker(m_app.get()), nullptr);
    const QString user = SpellUserDictionaryPath(m_app.get());
    ASSERT_TRUE(UtSaveTextFile(user, QStringLiteral("Pellworth\n"), CUtTextFile::Utf8));
    InitSpellChecker(m_app.get());
    ASSERT_TRUE(AddSpellingWord(m_app.get(), QStringLiteral("Æthelred")));
    InitSpellChecker(m_app.get());
    CSpellChecker *checker = GetSpellChecker(m_app.get());
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->Spell(QStringLiteral("Pellworth")));
    EXPECT_TRUE(checker->Spell(QStringLiteral("Æthelred")));
}
