#pragma once

// Zip archives over zlib's minizip.
//
// Entry names are written as UTF-8 with the language-encoding flag (bit 11 of the
// general purpose flags) set, so other tools show non-ASCII names correctly. On
// reading, a name with that flag is UTF-8; a name without it is taken as UTF-8
// when it is well-formed UTF-8 and otherwise as code page 1252, which is how the
// Windows program wrote its archives. Paths on disk are passed in the local 8-bit
// file name encoding (UTF-8).
//
// Callers use CUtZipWriter / CUtZipReader; code that drives minizip itself
// includes core/utminizip.h for the thin wrappers.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class CUtProgressSink;

// The general purpose flag bit that marks a UTF-8 entry name.
inline constexpr unsigned long kUtZipUtf8NameFlag = 1UL << 11;

// Decodes a stored entry name by the rules above.
QString UtZipDecodeEntryName(const QByteArray &rawName, unsigned long flags);

// The relative path under which an entry may be extracted ("/" separators, "."
// steps dropped), or an empty text when the name is unsafe: empty, absolute
// ("/..." or "\..."), with a drive or any colon, or with a ".." step. Backslashes
// count as separators, as in archives written on Windows.
QString UtZipSafeRelativePath(const QString &entryName);

// Ceilings on what an archive may unpack, whatever it declares: all entries
// together at most kUtZipMaxExtractBytes, and an entry over
// kUtZipRatioFloorBytes at most kUtZipMaxRatio times its compressed size.
inline constexpr qint64 kUtZipMaxExtractBytes = 64LL * 1024 * 1024 * 1024;
inline constexpr qint64 kUtZipMaxRatio = 200;
inline constexpr qint64 kUtZipRatioFloorBytes = 10LL * 1024 * 1024;
// (The free space is asked of UtFreeDiskSpace, core/utdisk.h.)

// One entry of an archive's directory.
struct CUtZipEntry
{
    QString name;              // as stored (decoded)
    qint64 size = 0;           // uncompressed
    qint64 compressedSize = 0;
    QDateTime modified;        // local time as stored
    bool isFolder = false;     // name ends with "/" or "\"
};

// Writes a new archive (or adds to an existing one). Closes the archive when destroyed.
class CUtZipWriter
{
public:
    CUtZipWriter() = default;
    ~CUtZipWriter();
    CUtZipWriter(const CUtZipWriter &) = delete;
    CUtZipWriter &operator=(const CUtZipWriter &) = delete;

    // Creates the archive (replacing a file of that name), or with append adds
    // entries to an existing archive. False on failure.
    bool Open(const QString &path, bool append = false);
    bool IsOpen() const { return m_zip != nullptr; }
    // Adds an entry holding the bytes (deflated at the level, 0 = stored); the time
    // defaults to now. Entry names are written with "/" ("a\b" becomes "a/b").
    bool AddBytes(const QString &entryName, const QByteArray &data, int level = -1,
                  const QDateTime &modified = QDateTime());
    // Adds an entry holding the file's bytes, read in blocks, with its modification time.
    bool AddFile(const QString &entryName, const QString &filePath, int level = -1);
    // Writes the directory and closes the archive; false when that fails.
    bool Close(const QString &globalComment = QString());
    QString ErrorString() const { return m_error; }

private:
    bool Begin(const QString &entryName, const QDateTime &modified, int level, bool zip64);
    bool Fail(const QString &message);

    void *m_zip = nullptr; // owned (minizip zipFile)
    QString m_error;
};

// Reads an archive. Closes it when destroyed.
class CUtZipReader
{
public:
    CUtZipReader() = default;
    ~CUtZipReader();
    CUtZipReader(const CUtZipReader &) = delete;
    CUtZipReader &operator=(const CUtZipReader &) = delete;

    // Opens the archive and reads its directory; false when it is no readable archive.
    bool Open(const QString &path);
    void Close();
    bool IsOpen() const { return m_unz != nullptr; }

    const QList<CUtZipEntry> &Entries() const { return m_entries; }
    // Index of the entry with that name (compared without regard to case, "\" and
    // "/" alike), or -1; the first of several alike. Looked up in an index
    // built when the archive is opened.
    int IndexOf(const QString &entryName) const;
    bool Contains(const QString &entryName) const { return IndexOf(entryName) >= 0; }

    // Reads the entry's bytes (CRC checked). With maxSize >= 0, an entry that turns
    // out larger fails instead of filling memory. False with out emptied on failure.
    bool ReadEntry(const QString &entryName, QByteArray *out, qint64 maxSize = -1);
    bool ReadEntry(int index, QByteArray *out, qint64 maxSize = -1);
    // Whether the entries may be unpacked into the folder: refused, with the
    // reason in ErrorString, when they declare more than the ceilings above
    // (the limit named) or more than the disk holding the folder has free.
    bool CheckExtraction(const QList<int> &indices, const QString &destinationFolder);
    // Writes the entry's bytes to the given file (its folder created when missing);
    // the file is replaced only when the entry was read completely. Checked
    // first as CheckExtraction; an entry that holds more than it declares fails.
    bool ExtractEntry(const QString &entryName, const QString &destinationFile);
    // Extracts every entry under the folder. Refuses, writing nothing, when any
    // entry name would land outside the folder (see UtZipSafeRelativePath) or
    // CheckExtraction refuses them.
    bool ExtractAll(const QString &destinationFolder, QStringList *written = nullptr);
    // Served while an entry is unpacked (every block): its messages pumped
    // and its Cancel honoured, so a large entry can be stopped midway. Not
    // owned; null for none.
    void SetProgress(CUtProgressSink *progress) { m_progress = progress; }
    // Whether the last extraction stopped on the progress sink's Cancel.
    bool WasCancelled() const { return m_cancelled; }
    QString ErrorString() const { return m_error; }
    // What the last failed extraction could not do, for a caller that tells
    // the user in its own words.
    enum class Failure {
        None,
        Write,       // the destination could not be created or written (or the disk is too small)
        Memory,      // no room for the copy buffer
        Entry,       // the entry could not be found or opened in the archive
        Read,        // the entry's data could not be read whole (damaged, larger than declared)
        Cancelled,
    };
    Failure LastFailure() const { return m_failure; }

private:
    bool Fail(const QString &message);
    bool FailAs(Failure kind, const QString &message);
    bool ExtractTo(int index, const QString &destinationFile);

    void *m_unz = nullptr; // owned (minizip unzFile)
    QList<CUtZipEntry> m_entries;
    // Directory position of each entry (minizip's unz64_file_pos, kept as plain
    // numbers so its header stays out of this one).
    struct Position { quint64 inDirectory = 0; quint64 fileNumber = 0; };
    QList<Position> m_positions;
    QHash<QString, int> m_index;   // normalised, case-folded name -> first entry
    CUtProgressSink *m_progress = nullptr;
    bool m_cancelled = false;
    Failure m_failure = Failure::None;
    QString m_error;
};
