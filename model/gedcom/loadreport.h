#pragma once

// CLoadReport: what the GEDCOM reader found wrong in a file, line by line, and
// the text file it writes for the user when anything was found.
//
// The reader adds one entry per problem (line number, short text, the line's
// own text when it helps); repairs are entries too, so that the user can check
// them. Entries beyond a limit are only counted, so a file of pure junk cannot
// make the report grow without bound. Owned by the reader for one load; plain
// value class, any thread.

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
#include <QtGlobal>

#include <algorithm>
#include <vector>

class CLoadReport
{
public:
    enum class Severity : int {
        Note = 0,      // a repair or a normalisation worth knowing
        Warning = 1,   // something was kept in another form
        Error = 2,     // a line could not be read into the tree
    };

    struct Entry
    {
        qint64 line = 0;   // 0: the file as a whole
        Severity severity = Severity::Note;
        QString text;
    };

    explicit CLoadReport(int maxEntries = 5000) : m_maxEntries(maxEntries) {}

    void Add(qint64 line, Severity severity, const QString &text);
    void Note(qint64 line, const QString &text) { Add(line, Severity::Note, text); }
    void Warn(qint64 line, const QString &text) { Add(line, Severity::Warning, text); }
    void Error(qint64 line, const QString &text) { Add(line, Severity::Error, text); }

    // Whether the next entry's text is kept (the report keeps the first
    // maxEntries and counts the rest): a caller of many entries makes the
    // text only while it is.
    bool KeepsText() const { return int(m_entries.size()) < m_maxEntries; }
    int MaxEntries() const { return m_maxEntries; }
    // Counts count entries of a severity that come after the ones kept and
    // are not kept (only for a report whose room is full: what another
    // report only counted, past this one's room).
    void AddCounted(Severity severity, qint64 count);
    bool IsEmpty() const { return m_total == 0; }
    qint64 Count() const { return m_total; }
    qint64 CountOf(Severity severity) const { return m_bySeverity[int(severity)]; }
    const std::vector<Entry> &Entries() const { return m_entries; }
    void Clear();

    // An empty report for entries that follow this one's, made elsewhere (a
    // pass on another thread): it keeps texts while this one has room for
    // them, so that what it gives Append is what adding them here gives.
    CLoadReport Continuation() const { return CLoadReport(std::max(0, m_maxEntries - int(m_entries.size()))); }
    // Adds other's entries after this one's, as if each had been added here;
    // what other only counted is counted.
    void Append(const CLoadReport &other);

    // The report as text: a title naming the file, then one line per entry
    // ("Line 12: ..."), then a count of the entries left out.
    QString ToText(const QString &gedcomPath) const;
    // Writes the text as UTF-8 (with byte-order mark, CR LF line ends) into the
    // folder (created when missing; empty: LoadReportUserFolder()) under the
    // name "<file base name> Load Report.txt", readable by the user only; the
    // path written, or an empty text when it could not be.
    QString WriteFile(const QString &gedcomPath, const QString &folder) const;

    // Adds what was done to the file's records after the load (a heading, then
    // this report's entries) to the load report at reportPath; when there is
    // none yet, writes this report as the file's load report (WriteFile, the
    // heading first). The path written, or an empty text when it could not be.
    QString AppendToFile(const QString &reportPath, const QString &gedcomPath, const QString &heading,
                         const QString &folder) const;

private:
    QString EntriesText() const;
    // The lines above the entries (the file, the counts), the line below them
    // (the entries only counted).
    QString HeadingText(const QString &gedcomPath) const;
    QString MoreText() const;

    int m_maxEntries;
    qint64 m_total = 0;
    qint64 m_bySeverity[3] = {0, 0, 0};
    std::vector<Entry> m_entries;
};

// Where reports of the GEDCOM code go when the caller names no folder: "Log
// Files" in the user's own data folder (under LINDOREL_HOME when set, else
// $XDG_DATA_HOME/Lindorel), never the shared temporary folder: reports hold
// people's names. Created readable by the user only.
QString LoadReportUserFolder();
// Writes a report file's bytes through a temporary file beside it, readable
// by the user only from the start; false when it could not.
bool LoadReportWritePrivate(const QString &path, const QByteArray &bytes);
// The same, the bytes written by write (false: not written).
bool LoadReportWritePrivate(const QString &path, const std::function<bool(QIODevice &)> &write);
