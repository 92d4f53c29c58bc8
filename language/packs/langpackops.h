#pragma once

// What the Language Packs window does to the installed packs on disk: clone,
// delete, import and export a pack as a ".qklang" archive, save a pack's
// header (moving its folder when the id changes) and create a new pack from
// the program's template with its text schemes' placeholders filled in. No
// widgets: the windows of language/ui ask and tell the user. Folders come
// from CLangHostSink (langfiles.h). UI thread only.

#include <QList>
#include <QString>
#include <QStringList>

struct CLangTransItem;

// Bounds on what an imported archive may hold: a pack is a few text files.
inline constexpr int kLangArchiveMaxEntries = 2000;
inline constexpr qint64 kLangArchiveMaxEntryBytes = 64LL * 1024 * 1024;
inline constexpr qint64 kLangArchiveMaxTotalBytes = 256LL * 1024 * 1024;
inline constexpr int kLangVariantMaxLength = 20;

// The id a clone of id takes in the packs folder: "ENG" gives "ENG 2" (or
// the next free number), "ENG 3" gives "ENG 4"; empty when no number below
// 500 is free.
QString LangCloneId(const QString &packsFolder, const QString &id);
// Copies the pack with its sub-folders to the clone id; false on failure
// (newId empty when no id was free).
bool LangClonePack(const QString &id, QString *newId);

// The files of the pack with those of its sub-folders; -1 when the folder is missing.
int LangCountPackFiles(const QString &id);
// Deletes the pack folder (files and sub-folders to a depth of 3); true when
// it is gone afterwards.
bool LangDeletePack(const QString &id);

// The folder an imported pack of id goes to: the id's own folder when free,
// else "ID 2", "ID 3" ... (a longer id ending in digits counts on from them);
// empty when none is free or the id is too short.
QString LangImportTargetId(const QString &packsFolder, const QString &id);
// Installs a ".qklang" archive: extracted into the scratch folder "~TEMP" of
// the packs folder, its lang_main.qka's "langid" read and removed, then
// moved to the target id. Refused, with nothing written outside "~TEMP", when
// the archive is unreadable, holds more than the bounds above, or names an
// entry outside the pack (".." steps, absolute paths, drives). error receives
// the reason for the log; the window shows "Language pack import failed".
bool LangImportPack(const QString &archivePath, QString *packId, QString *error);
// The Lua scripts (".qk_lua", ".lua") an archive would install, by entry
// name; empty for none or an archive that cannot be read (its import fails).
QStringList LangArchiveScripts(const QString &archivePath);

// Writes the pack into a ".qklang" archive (every file of the pack folder and
// its sub-folders, entry names relative to it with "\" separators); the
// pack's lang_main.qka carries "langid" only while the archive is written.
// skipFile answers for a file that cannot be read: 0 skip, 1 try again, 2
// abandon the export.
enum class LangExportResult { Done, NoFiles, Cancelled, Failed };
LangExportResult LangExportPack(const QString &id, const QString &archivePath,
                                int (*askUnreadable)(const QString &file) = nullptr);

// The header of a pack as the header dialog edits it.
struct CLangPackHeaderInput
{
    QString code;            // the language's 3-letter code
    QString name;            // display (English) name
    QString internalName;    // endonym
    QString variant;
    QString description;
};
// Checks the header and makes its id (code, or code + " " + variant). The
// error message is empty when the header is good. newMode / initialId: a
// pack of the id must not exist unless it is the one being edited.
QString LangValidatePackHeader(const CLangPackHeaderInput &input, bool newMode, const QString &initialId,
                               QString *id);
// Saves an edited header: moves the folder when the id changed (ignoring
// case), writes name and endonym (removing "author") and the description.
// *moveFailed is set when the folder could not be moved or is missing.
bool LangSavePackHeader(const QString &initialId, const QString &id, const CLangPackHeaderInput &input,
                        bool *moveFailed);

// The 24 words the template's text schemes leave to be translated, in order.
QStringList LangSchemeWords();
// A text scheme's placeholders filled in: "<<~SUB-PLACE_PREPOSITION~>>" by
// " prep " (", " without one), "<<~SUB-WORD~>>" by the word's translation
// (the English word when untranslated); line ends made single line feeds.
QString LangFillSchemePlaceholders(const QString &text, const QString &preposition, const QStringList &words,
                                   const QStringList &translations);
// Whether a text may go into a placeholder (it holds neither "<<~SUB-" nor "~>>").
bool LangPlaceholderTextValid(const QString &text);
// Creates the pack folder from the template pack ("new" in the program's
// language folder), writes its header and fills in its text schemes.
bool LangCreatePack(const QString &id, const CLangPackHeaderInput &header, const QString &preposition,
                    const QStringList &translations);

// The attribute values of the open record tree that the attribute table
// lacks: for every individual, then every family, each direct attribute
// field (not a fact's role list, 3106) by its display text; a woman's
// occupation-like value (3090) with the special case FEMALE. Appended to
// items (empty "to"); the number added.
int LangAddMissingAttributeValues(QList<CLangTransItem> &items);
