#pragma once

// Profile functions: INI files read and written the way the Windows profile
// functions (GetPrivateProfileString / WritePrivateProfileString) read and
// write them, so definition and settings files move between systems unchanged.
//
// Files: UTF-16LE with a byte-order mark, or 8-bit (code page 1252), CR LF line
// ends, "[section]" and "key=value" lines, ";" comments. A file is written in
// the form it was found in (a new file without a byte-order mark is 8-bit, as
// Windows makes it; UtCreateUnicodeIniFile makes a UTF-16 one). Only the lines
// a write touches change; everything else keeps its bytes.
//
// Reading: section and key names are compared without regard to case, with
// blanks around them ignored; values lose surrounding blanks and tabs and one
// pair of matching enclosing quotes (single or double); the first of duplicate
// sections or keys counts.
//
// Every first argument is the "application" profile: null means the named INI
// file; otherwise the application's own profile in the registry (a key per
// section under the application's key, integers as REG_DWORD, texts as REG_SZ)
// and the file argument is ignored.
//
// Writes reach the file before the call returns (through a temporary file that
// replaces it). Parsed files are cached per path and re-read when the file
// changes on disk; UtFlushProfile drops a file's cache entry.
//
// Thread safety: all functions may be called from any thread.

#include <QString>
#include <QStringList>

class QDateTime;
struct LogFont;

// The application's profile: the registry key under the user's hive that holds
// one sub-key per section.
struct UtAppProfile
{
    QString registryKey;
};

// The program's profile (HKEY_CURRENT_USER "Software\Brindlemoth\Lindorel\2.0").
const UtAppProfile *UtTheAppProfile();

// ---- reading ----

// The integer value as GetPrivateProfileInt reads it: leading blanks, a sign,
// decimal digits (or "0x" hexadecimal) up to the first other character; a
// value without digits is 0; the default when the key is missing or empty.
// A number of items read from a file (a "Count" key): as UtGetProfileInt,
// but never more than the file can hold (every item takes at least an entry
// of its own: a line of the file, a value or key of the application
// profile), and 0 for a negative number; the default when the key is missing.
// A loop or allocation driven by a count from a file uses this, so that a
// two-line file saying "Count=2000000000" costs nothing.
int UtGetProfileCount(const UtAppProfile *app, const QString &iniFile, const QString &section,
                      const QString &key, int defaultValue);
int UtGetProfileInt(const UtAppProfile *app, const QString &iniFile, const QString &section,
                    const QString &key, int defaultValue);
uint UtGetProfileUInt(const UtAppProfile *app, const QString &iniFile, const QString &section,
                      const QString &key, uint defaultValue);
// True only when the integer read is 1.
bool UtGetProfileBool(const UtAppProfile *app, const QString &iniFile, const QString &section,
                      const QString &key, bool defaultValue);
// Reads the integer with default 2: for 0 or 1 stores it in *out and returns
// true; otherwise *out = false and false.
bool UtGetProfileBoolIfSet(const UtAppProfile *app, const QString &iniFile,
                           const QString &section, const QString &key, bool *out);
// The string value (any length), or the default with trailing blanks removed
// when the key is missing.
QString UtGetProfileString(const UtAppProfile *app, const QString &iniFile,
                           const QString &section, const QString &key,
                           const QString &defaultText);
inline void UtGetProfileString(const UtAppProfile *app, const QString &iniFile,
                               const QString &section, const QString &key,
                               const QString &defaultText, QString *out)
{
    *out = UtGetProfileString(app, iniFile, section, key, defaultText);
}
// The string value as read into a buffer of `size` characters: from a file cut
// to size - 1 characters; from the application profile a value of size or more
// characters gives the default when that fits, else an empty text.
QString UtGetProfileStringBuf(const UtAppProfile *app, const QString &iniFile,
                              const QString &section, const QString &key,
                              const QString &defaultText, int size);
// A multi-line text kept in the section "Text-<section>-<key>" (see
// UtWriteProfileText); line breaks are CR LF, or LF with lfOnly. Empty when
// nothing is stored.
void UtGetProfileText(const UtAppProfile *app, const QString &iniFile, const QString &section,
                      const QString &key, QString *out, bool lfOnly);
// The same; the default text is ignored, as its callers expect.
void UtGetProfileTextLines(const UtAppProfile *app, const QString &iniFile,
                           const QString &section, const QString &key,
                           const QString &ignoredDefault, QString *out, bool lfOnly);
// Parses the font text; when the key is missing, parses the default text and
// returns false.
bool UtGetProfileLogFont(const UtAppProfile *app, const QString &iniFile,
                         const QString &section, const QString &key,
                         const QString &defaultText, LogFont *out);
// Reads "y-m-d h:m:s" (any non-digits between the numbers, clamped); when the
// key is missing or empty, 1 January of the default year and false.
bool UtGetProfileTime(const UtAppProfile *app, const QString &iniFile, const QString &section,
                      const QString &key, int defaultYear, QDateTime *out);
// Lengths in thousandths of an inch whose older form (the key without its
// first character) held hundredths.
int UtGetProfileLegacyLength(const UtAppProfile *app, const QString &iniFile,
                             const QString &section, const QString &key, int defaultValue);

// Names of the sections of a file / keys of a section, in file order
// (comments skipped). Files only.
QStringList UtGetProfileSectionNames(const QString &iniFile);
QStringList UtGetProfileKeyNames(const QString &iniFile, const QString &section);

// ---- writing (true on success) ----

bool UtWriteProfileInt(const UtAppProfile *app, const QString &iniFile, const QString &section,
                       const QString &key, int value);
bool UtWriteProfileUInt(const UtAppProfile *app, const QString &iniFile,
                        const QString &section, const QString &key, uint value);
// "1" or "0" (REG_DWORD 1 or 0 in the application profile).
bool UtWriteProfileBool(const UtAppProfile *app, const QString &iniFile,
                        const QString &section, const QString &key, bool value);
// Writes the value; in a file, a value that begins with a double or single
// quote is wrapped in double quotes so that reading gives it back unchanged.
// Line breaks inside a value would break the file apart and are written as
// blanks. To delete a key (the "null value" of the Windows call) use
// UtDeleteProfileKey.
bool UtWriteProfileString(const UtAppProfile *app, const QString &iniFile,
                          const QString &section, const QString &key, const QString &value);
bool UtDeleteProfileKey(const UtAppProfile *app, const QString &iniFile, const QString &section,
                        const QString &key);
// Writes a multi-line text into the section "Text-<section>-<key>": pieces cut
// at each line break (CR, LF, CR LF or LF CR count as one) and after 80
// characters, as "Line1".. with the value: "n" when a line break ended the
// piece, else "0", then ";", the piece and ";"; surplus lines of an older text
// are deleted; "Count" is written last.
bool UtWriteProfileText(const UtAppProfile *app, const QString &iniFile, const QString &section,
                        const QString &key, const QString &text);
inline bool UtWriteProfileTextLines(const UtAppProfile *app, const QString &iniFile,
                                    const QString &section, const QString &key,
                                    const QString &text)
{
    return UtWriteProfileText(app, iniFile, section, key, text);
}
bool UtWriteProfileLogFont(const UtAppProfile *app, const QString &iniFile,
                           const QString &section, const QString &key, const LogFont &font);
// "y-m-d h:m:s" of the local time.
bool UtWriteProfileTime(const UtAppProfile *app, const QString &iniFile,
                        const QString &section, const QString &key, const QDateTime &time);

bool UtDeleteProfileSection(const UtAppProfile *app, const QString &iniFile,
                            const QString &section);
// Deletes the "Text-<section>-<key>" section.
bool UtDeleteProfileText(const UtAppProfile *app, const QString &iniFile,
                         const QString &section, const QString &key);
// Forgets the cached copy of the file (the application profile: writes the
// registry's pending changes), so that later reads see the file as it is.
bool UtFlushProfile(const UtAppProfile *app, const QString &iniFile);

// Defers the writes to one file (file functions only) until Commit or the end
// of the batch, so that a writer of hundreds of keys rewrites the file once.
// Reads in this process see the pending values. Batches of one file nest; the
// outermost end writes. A failed write drops the pending changes.
class CUtProfileBatch
{
public:
    explicit CUtProfileBatch(const QString &iniFile);
    ~CUtProfileBatch();
    CUtProfileBatch(const CUtProfileBatch &) = delete;
    CUtProfileBatch &operator=(const CUtProfileBatch &) = delete;
    // Writes the pending changes now; true when there were none or they were written.
    bool Commit();

private:
    QString m_file;
};

// ---- files ----

// Unless the file exists and is not empty, creates it holding only the
// UTF-16LE byte-order mark and, when ver1 > 0, writes ".index" "Ver1" and
// "Ver2". True when it created the file.
bool UtCreateUnicodeIniFile(const QString &path, int ver1, int ver2);
// Creates a missing or empty file holding only the UTF-16LE byte-order mark,
// converts an 8-bit file to UTF-16LE (same lines, same line ends); true when
// the file is UTF-16 afterwards.
bool UtEnsureUnicodeIniFile(const QString &path);
