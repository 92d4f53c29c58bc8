#pragma once

// Language-pack files and the language table.
//
// Folders come from the application through CLangHostSink: the language
// packs folder (application folder 52, one sub-folder per installed pack,
// named by the pack id) and the program's language folder (53, holding
// languages.csv and the template pack "new"). The language table is 184
// records in the fixed order of languages.csv: a project's language field
// stores a position in it, so positions never shift. UI thread only.

#include <QList>
#include <QString>

inline constexpr int kLangTableSize = 184;

class CLangHostSink
{
public:
    virtual ~CLangHostSink() = default;
    // Application folder 52 (installed packs), without a trailing separator.
    virtual QString LanguagePacksFolder() { return QString(); }
    // Application folder 53 (languages.csv, template pack), without a trailing separator.
    virtual QString ProgramLanguageFolder() { return QString(); }
    // The language-table code of the open project's language; empty when none.
    virtual QString ProjectLanguageCode() { return QString(); }
};
void SetLangHostSink(CLangHostSink *sink);   // not owned; null resets
CLangHostSink &GetLangHostSink();             // never null

// One language of the table, or one installed pack.
struct CQkLangHeader
{
    QString code;        // upper case
    QString ownName;
    QString englishName;
    QString text;        // a pack's description (ReadMe.txt); empty in the table

    bool IsEmpty() const { return code.isEmpty() && englishName.isEmpty(); }
};

// The table of 184 languages, read from languages.csv on first use.
const QList<CQkLangHeader> &LangGetLanguageTable();
// Reads languages.csv again (the program folder may have changed); all records
// empty when it cannot be opened.
void LangReadLanguageTable();
// First record whose code equals code exactly; null when none.
const CQkLangHeader *LangFindLanguage(const QString &code);
// "own name (CODE)" or "English name (CODE)".
QString LangHeaderDisplayName(const CQkLangHeader &record, bool ownName);
// Table entry as a project's language field shows it: "English/own (CODE)".
QString LangTableEntryText(int position);

// The pack folder of a pack id (no trailing separator). Pack ids come from
// files (diagram types, saved charts, report and book options, preferences),
// so this is the one place an id becomes a path: only the plain name of an
// entry directly inside the packs folder is taken (see UtChildPathOf); empty
// for anything else and without a packs folder.
QString LangPackFolder(const QString &packId);
// A file of that folder ("lang_main.qka"); empty when the folder is.
QString LangPackFile(const QString &packId, const QString &fileName);
// The folder of an installed pack (one holding lang_main.qka) for a pack id
// from a file; empty otherwise, with why set to "Language Id "ID" is not the
// name of an installed language pack".
QString LangInstalledPackFolder(const QString &packId, QString *why = nullptr);
// "name (ID)" from the pack's lang_main.qka ("endonym" with the preference
// "Use Language Endonyms"); empty for an id of two characters or fewer.
QString LangGetPackDisplayName(const QString &packId);
// The installed packs in folder order (ignoring case); with withText the
// description of each.
void LangListPacks(QList<CQkLangHeader> &list, bool withText);
CQkLangHeader LangReadPackHeader(const QString &folderName, const QString &langMainPath, bool withText);
// The language-table code for a language as a file or field names it: a
// table code ("DEU"), an English or own name ("German", "Deutsch"), either
// with a variant after a hyphen ("English-US"); case is ignored. Empty when
// the table has no such language.
QString LangCodeOfLanguageName(const QString &name);
// The code of the open record tree's language: the header's LANG field
// (type 3070) by its stored word; empty without a header or a LANG value.
QString LangHeaderLanguageCode();
// The project's language for display ("Default" when none); code receives the code.
QString LangProjectLanguageDisplayName(QString *code);

// Translation tables (lang_trans_misc/attr/place.qk_lua): one Lua table line per item.
struct CLangTransItem
{
    QString from;
    QString to;
    QString special;   // empty, or a name such as FEMALE
};
// One line: table["key"] = "to", with the quoting rule of the table files.
QString LangFormatTransLine(const QString &tableName, const CLangTransItem &item);
// Reads one line; false when it is not an item of the table.
bool LangParseTransLine(const QString &tableName, const QString &line, CLangTransItem &item);
// Files larger than this are refused (read as no table).
inline constexpr qint64 kLangTransTableMaxBytes = 16LL * 1024 * 1024;
bool LangReadTransTable(const QString &path, const QString &tableName, QList<CLangTransItem> &items);
bool LangWriteTransTable(const QString &path, const QString &tableName, const QList<CLangTransItem> &items);
