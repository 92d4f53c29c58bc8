#pragma once

// The registry layer: keys and typed values of the two hives the program uses
// (the user's and the machine-wide one), kept in one text file per hive.
//
// Semantics follow what callers expect of a registry: key paths are
// backslash-separated and compared without regard to case, value names too;
// a value has one type (a DWORD value read as a string is "missing");
// opening a missing key fails; Create makes every missing ancestor.
//
// Storage: see docs/core-files.md. Every change goes into the process-wide
// in-memory copy at once (other handles see it immediately) and is written to
// disk when the handle that made it is closed or destroyed, on Flush(), or at
// UtRegFlushAll(). A write re-reads the file under a lock file and replays this
// process's changes onto it, then replaces the file through a temporary file,
// so two processes writing different values never lose each other's values.
//
// Thread safety: all operations may be called from any thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QDateTime;
struct Rect;
struct LogFont;

enum class RegHive {
    CurrentUser,  // HKEY_CURRENT_USER
    LocalMachine, // HKEY_LOCAL_MACHINE
};

// Value types, numbered as the registry numbers them.
enum class RegType : quint32 {
    None = 0,   // no such value
    Sz = 1,     // REG_SZ
    Binary = 3, // REG_BINARY
    Dword = 4,  // REG_DWORD
    Qword = 11, // REG_QWORD
};

enum class RegAccess {
    Read,      // queries and enumeration only
    ReadWrite, // everything
};

// The program's key under either hive.
inline constexpr const char kRegProductKey[] = "Software\\Brindlemoth\\Lindorel\\2.0";

// An open key. Cheap; movable, not copyable. A handle stays usable when its key
// is deleted by someone else, but every write through it then fails.
class CRegKey
{
public:
    CRegKey() = default;
    ~CRegKey();
    CRegKey(CRegKey &&other) noexcept;
    CRegKey &operator=(CRegKey &&other) noexcept;
    CRegKey(const CRegKey &) = delete;
    CRegKey &operator=(const CRegKey &) = delete;

    // Opens an existing key; false (handle closed) when it does not exist.
    // Without rights to write the hive's store, ReadWrite opens for reading.
    bool Open(RegHive hive, const QString &path, RegAccess access = RegAccess::ReadWrite);
    // Opens an existing sub-key of an open key.
    bool Open(const CRegKey &parent, const QString &subPath, RegAccess access = RegAccess::ReadWrite);
    // Opens the key, creating it and every missing ancestor. False when the
    // hive's store cannot be written (for example a machine-wide store without
    // rights) or the path is invalid.
    bool Create(RegHive hive, const QString &path);
    bool Create(const CRegKey &parent, const QString &subPath);
    // Writes pending changes made through this handle, then closes it.
    void Close();

    bool IsOpen() const { return m_open; }
    RegHive Hive() const { return m_hive; }
    QString Path() const { return m_path; }

    // The type of a value, RegType::None when missing.
    RegType ValueType(const QString &name) const;
    bool HasValue(const QString &name) const { return ValueType(name) != RegType::None; }

    // Typed reads: false (out untouched) when the value is missing or of another type.
    bool QueryDwordValue(const QString &name, quint32 *out) const;
    bool QueryQwordValue(const QString &name, quint64 *out) const;
    bool QueryStringValue(const QString &name, QString *out) const;
    bool QueryBinaryValue(const QString &name, QByteArray *out) const;

    // Writes replace a value of any type. False when the handle is closed,
    // read-only or its key was deleted.
    bool SetDwordValue(const QString &name, quint32 value);
    bool SetQwordValue(const QString &name, quint64 value);
    bool SetStringValue(const QString &name, const QString &value);
    bool SetBinaryValue(const QString &name, const QByteArray &value);

    // False when the value did not exist.
    bool DeleteValue(const QString &name);
    // Deletes a direct or deeper sub-key that has no sub-keys of its own
    // (false otherwise), as RegDeleteKey does.
    bool DeleteSubKey(const QString &subPath);
    // Deletes a sub-key with everything below it.
    bool RecurseDeleteKey(const QString &subPath);

    // Names of the values, in the order they were first written.
    QStringList EnumValueNames() const;
    // Names of the direct sub-keys, sorted without regard to case.
    QStringList EnumSubKeyNames() const;

    // Writes the hive's pending changes to disk now; false when that failed.
    bool Flush();

private:
    bool CanWrite() const;

    RegHive m_hive = RegHive::CurrentUser;
    QString m_path;
    RegAccess m_access = RegAccess::Read;
    bool m_open = false;
    bool m_wrote = false;
};

// Defers writing the hives' files while an instance lives: handles that close
// keep their changes pending in memory (every handle of this process sees them
// at once), and the end of the outermost instance, or Commit, writes them. For
// a writer of hundreds of values through one-value calls (the profile
// functions), which would otherwise rewrite the file for every value.
// Instances nest; changes made on other threads meanwhile wait as well.
class CRegFlushBatch
{
public:
    CRegFlushBatch();
    ~CRegFlushBatch();
    CRegFlushBatch(const CRegFlushBatch &) = delete;
    CRegFlushBatch &operator=(const CRegFlushBatch &) = delete;
    // Writes every hive's pending changes now; false when that failed.
    bool Commit();
};

// True when the key exists.
bool UtRegKeyExists(RegHive hive, const QString &path);
// Writes every hive's pending changes; false when any write failed.
bool UtRegFlushAll();
// The file that holds a hive.
QString UtRegStoreFile(RegHive hive);
// Test hook: writes pending changes, then forgets the in-memory copies and the
// store locations, so that the next use reads LINDOREL_HOME again.
void UtRegResetStore();

// ---- Typed value helpers (registry forms of the program's values) ----
//
// `size` is the caller's buffer size in characters, terminating zero included:
// a string value that does not fit counts as missing, as it does for a fixed
// buffer read from the registry.
inline constexpr int kUtRegDefaultBufferSize = 1024;

// REG_SZ "TRUE" (any case) is true, any other REG_SZ text false; missing,
// too long or not REG_SZ gives the default with *present false.
bool UtRegQueryBool(const CRegKey &key, const QString &name, bool defaultValue,
                    int size = kUtRegDefaultBufferSize, bool *present = nullptr);
// The REG_SZ value read as a number (C locale, leading blanks skipped, the
// leading number taken); the default when missing, not REG_SZ or not a number.
double UtRegQueryDouble(const CRegKey &key, const QString &name, double defaultValue,
                        int size = kUtRegDefaultBufferSize);
// The REG_DWORD value, else the default.
quint32 UtRegQueryDword(const CRegKey &key, const QString &name, quint32 defaultValue);
// The REG_SZ value, else the default text.
QString UtRegQueryString(const CRegKey &key, const QString &name, const QString &defaultText,
                         int size = kUtRegDefaultBufferSize);
// A REG_SZ value of any length; true with the text when the value is REG_SZ,
// false with *out emptied otherwise.
bool UtRegQueryLongString(const CRegKey &key, const QString &name, QString *out);
// The font parsed from the REG_SZ value; when it is missing, the parse of the
// default text (the string-table text the caller names). True when the value
// was present.
bool UtRegQueryLogFont(const CRegKey &key, const QString &name, LogFont *out,
                       const QString &defaultText, int size = kUtRegDefaultBufferSize);
// The rectangle parsed from the REG_SZ value; the empty rectangle when missing.
void UtRegQueryRect(Rect *out, const CRegKey &key, const QString &name,
                    int size = kUtRegDefaultBufferSize);
// The REG_SZ value (or the default text when missing) parsed as a local time
// "d/m/y h:mm" by UtParseTime (1 January 1971 00:00 when unreadable).
void UtRegQueryTime(const CRegKey &key, const QString &name, QDateTime *out,
                    const QString &defaultText, int size = kUtRegDefaultBufferSize);

bool UtRegSetBool(CRegKey &key, const QString &name, bool value);       // REG_SZ "TRUE"/"FALSE"
bool UtRegSetDouble(CRegKey &key, const QString &name, double value);   // REG_SZ, 7 decimals
bool UtRegSetDword(CRegKey &key, const QString &name, quint32 value);   // REG_DWORD
bool UtRegSetLogFont(CRegKey &key, const QString &name, const LogFont &font); // REG_SZ
bool UtRegSetRect(CRegKey &key, const QString &name, const Rect &rect); // REG_SZ "{t,l,b,r}"
bool UtRegSetString(CRegKey &key, const QString &name, const QString &value); // REG_SZ
bool UtRegSetTime(CRegKey &key, const QString &name, const QDateTime &time); // REG_SZ "d/m/y h:mm"
