#include "spelling/spellcheck.h"

#include "core/appids.h"
#include "spelling/spellinghost.h"
#include "core/textfile.h"
#include "core/utfile.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

#include <hunspell/hunspell.hxx>

#include <QFile>
#include <QFileInfo>

namespace {

// Owned here for the process (the application object is its only user).
std::unique_ptr<CSpellChecker> g_spellChecker;
QString g_systemSpellFolder = QStringLiteral("/usr/share/hunspell");

bool spellPairIn(const QString &folder, const QString &base, QString *aff, QString *dic)
{
    if (folder.isEmpty() || base.isEmpty())
        return false;
    const QString stem = folder + QLatin1Char('/') + base;
    if (!QFileInfo(stem + QStringLiteral(".aff")).isFile() || !QFileInfo(stem + QStringLiteral(".dic")).isFile())
        return false;
    *aff = stem + QStringLiteral(".aff");
    *dic = stem + QStringLiteral(".dic");
    return true;
}

void spellBroadcast(CSpellingHost *app, BroadcastHint hint)
{
    if (app)
        app->Broadcast(nullptr, hint, nullptr, false);
}

} // namespace

CSpellChecker::CSpellChecker(const QString &affPath, const QString &dicPath) : m_aff(affPath), m_dic(dicPath)
{
    m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(affPath).constData(),
                                            QFile::encodeName(dicPath).constData());
    m_utf8 = m_hunspell->get_dict_encoding().find("UTF-8") != std::string::npos ||
             m_hunspell->get_dict_encoding().find("utf-8") != std::string::npos;
}

CSpellChecker::~CSpellChecker() = default;

std::string CSpellChecker::Encode(const QString &word) const
{
    return m_utf8 ? word.toStdString() : word.toLatin1().toStdString();
}

QString CSpellChecker::Decode(const std::string &word) const
{
    return m_utf8 ? QString::fromStdString(word) : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

bool CSpellChecker::Spell(const QString &word) const
{
    return m_hunspell && m_hunspell->spell(Encode(word));
}

QStringList CSpellChecker::Suggest(const QString &word) const
{
    QStringList out;
    if (m_hunspell)
        for (const std::string &s : m_hunspell->suggest(Encode(word)))
            out << Decode(s);
    return out;
}

bool CSpellChecker::Add(const QString &word)
{
    return m_hunspell && !word.isEmpty() && m_hunspell->add(Encode(word)) == 0;
}

void SetSystemSpellFolder(const QString &folder)
{
    g_systemSpellFolder = folder;
}

QString SpellDictionaryFolder(CSpellingHost *app)
{
    if (!app)
        return QString();
    if (!Prefs::spellcheckLangId.isEmpty())
        return app->AppFolder(AppFolder::Lang) + QLatin1Char('/') + Prefs::spellcheckLangId + QStringLiteral("/spellcheck");
    return app->AppFolder(AppFolder::Spellcheck);
}

QString SpellDictionaryBaseName()
{
    if (!Prefs::spellcheckDic.isEmpty())
        return Prefs::spellcheckDic;
    return Prefs::language == 1 ? QStringLiteral("en_US") : QStringLiteral("en_GB-large");
}

bool FindSpellDictionary(CSpellingHost *app, QString *affPath, QString *dicPath)
{
    affPath->clear();
    dicPath->clear();
    const QString base = SpellDictionaryBaseName();
    if (spellPairIn(SpellDictionaryFolder(app), base, affPath, dicPath))
        return true;
    // A language pack brings its own dictionaries: no system fallback for it.
    if (!Prefs::spellcheckLangId.isEmpty())
        return false;
    if (spellPairIn(g_systemSpellFolder, base, affPath, dicPath))
        return true;
    // The program's own large British dictionary is the system's en_GB here.
    if (base.endsWith(QStringLiteral("-large")))
        return spellPairIn(g_systemSpellFolder, base.chopped(6), affPath, dicPath);
    return false;
}

QString SpellUserDictionaryPath(CSpellingHost *app)
{
    const QString name = Prefs::spellcheckCustomDic.isEmpty() ? QStringLiteral("Custom") : Prefs::spellcheckCustomDic;
    return (app ? app->AppFolder(AppFolder::Spellcheck) : QString()) + QLatin1Char('/') + name + QStringLiteral(".qkdic");
}

void ReleaseSpellChecker(CSpellingHost *app)
{
    if (!g_spellChecker)
        return;
    spellBroadcast(app, BroadcastHint::SpellCheckerReleasing);
    g_spellChecker.reset();
}

void InitSpellChecker(CSpellingHost *app)
{
    ReleaseSpellChecker(app);
    if (!Prefs::spellcheckEnabled)
        return;
    QString aff, dic;
    if (!FindSpellDictionary(app, &aff, &dic)) {
        // For good: the setting is saved with the other preferences.
        Prefs::spellcheckEnabled = false;
        return;
    }
    g_spellChecker = std::make_unique<CSpellChecker>(aff, dic);
    // The user's words, from the dictionary folder (a language pack's own
    // words live beside its dictionaries).
    const QString name = Prefs::spellcheckCustomDic.isEmpty() ? QStringLiteral("Custom") : Prefs::spellcheckCustomDic;
    const QString user = SpellDictionaryFolder(app) + QLatin1Char('/') + name + QStringLiteral(".qkdic");
    if (QFileInfo(user).isFile()) {
        CUtTextFile file(CUtTextFile::Utf16Le);
        if (file.Open(user, CUtTextFile::Read)) {
            QString line;
            while (file.ReadString(&line))
                if (!line.trimmed().isEmpty())
                    g_spellChecker->Add(line.trimmed());
        }
    }
    spellBroadcast(app, BroadcastHint::SpellCheckerReady);
}

CSpellChecker *GetSpellChecker(CSpellingHost *app)
{
    if (!g_spellChecker && Prefs::spellcheckEnabled)
        InitSpellChecker(app);
    return g_spellChecker.get();
}

bool AddSpellingWord(CSpellingHost *app, const QString &word)
{
    CSpellChecker *checker = g_spellChecker.get();
    if (!checker || word.trimmed().isEmpty())
        return false;
    if (checker->Spell(word))
        return true;
    // One word a line: a line break inside it would add two.
    if (word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char('\r')))
        return false;
    const QString path = SpellUserDictionaryPath(app);
    UtCreateFolderPath(QFileInfo(path).absolutePath());
    // Appended in the encoding the file already has (its byte-order mark):
    // one file in two encodings loses the words after the change.
    int encoding = CUtTextFile::Utf16Le;
    {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.read(3) == QByteArrayLiteral("\xEF\xBB\xBF"))
            encoding = CUtTextFile::Utf8;
    }
    CUtTextFile file(encoding);
    if (!file.Open(path, CUtTextFile::Append))
        return false;
    const bool written = file.WriteString(word + QStringLiteral("\r\n")) && file.Close();
    if (!written)
        return false;
    checker->Add(word);
    spellBroadcast(app, BroadcastHint::SpellingWordAdded);
    return true;
}
