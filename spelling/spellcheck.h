#pragma once

// The program's one spell checker: a Hunspell instance made from a dictionary
// pair (".aff" and ".dic") and extended with the user's own words (a text
// file "<Spellcheck Custom Dic>.qkdic", one word a line).
//
// The checker belongs to the application (one per process, made on first
// need when "Spellcheck Enabled" is set, made again when the spelling
// preferences change, released at exit). Windows learn of it through the
// change broadcast: 27 after it was made, 28 after a word was added, 29
// before it goes.
//
// Dictionaries: the dictionary folder is the common "Spellcheck" folder
// (application folder 42) or, with "Spellcheck LangId" set, the language
// pack's "spellcheck" folder. A pair missing there is looked for in the
// system's Hunspell folder (Debian's hunspell-en-gb and hunspell-en-us put
// en_GB and en_US there); the program's "en_GB-large" is the system's
// "en_GB". Without a pair spelling is switched off.

#include <QString>
#include <QStringList>

#include <memory>

class CSpellingHost;
class Hunspell;

class CSpellChecker
{
public:
    // Loads the pair; IsValid tells whether it could.
    CSpellChecker(const QString &affPath, const QString &dicPath);
    ~CSpellChecker();
    CSpellChecker(const CSpellChecker &) = delete;
    CSpellChecker &operator=(const CSpellChecker &) = delete;

    bool Spell(const QString &word) const;
    QStringList Suggest(const QString &word) const;
    // Adds the word for this run (not to any file).
    bool Add(const QString &word);
    QString AffPath() const { return m_aff; }
    QString DicPath() const { return m_dic; }

private:
    std::string Encode(const QString &word) const;
    QString Decode(const std::string &word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_aff;
    QString m_dic;
    bool m_utf8 = true;
};

// The checker, made first when there is none and spelling is enabled; null
// when spelling is off or no dictionary could be found.
CSpellChecker *GetSpellChecker(CSpellingHost *app);
// (Re)makes the checker from the preferences (broadcasts 29 and 27 around it).
void InitSpellChecker(CSpellingHost *app);
// Adds the word to the checker and appends it to the user dictionary in the
// common "Spellcheck" folder; true when the checker knew it or it was added.
bool AddSpellingWord(CSpellingHost *app, const QString &word);
// Releases the checker (broadcasts 29 first). Called at exit.
void ReleaseSpellChecker(CSpellingHost *app);

// Where the dictionaries are looked for, and the pair to use (empty when none).
QString SpellDictionaryFolder(CSpellingHost *app);
QString SpellDictionaryBaseName();
bool FindSpellDictionary(CSpellingHost *app, QString *affPath, QString *dicPath);
// The user dictionary that words are appended to.
QString SpellUserDictionaryPath(CSpellingHost *app);

// The system's Hunspell folder (a setting for tests).
void SetSystemSpellFolder(const QString &folder);
