#include "model/gedcom/loadreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <cstring>

void CLoadReport::Add(qint64 line, Severity severity, const QString &text)
{
    ++m_total;
    ++m_bySeverity[int(severity)];
    if (int(m_entries.size()) < m_maxEntries)
        m_entries.push_back(Entry{line, severity, text});
}

void CLoadReport::AddCounted(Severity severity, qint64 count)
{
    Q_ASSERT(count == 0 || !KeepsText());
    m_total += count;
    m_bySeverity[int(severity)] += count;
}

void CLoadReport::Append(const CLoadReport &other)
{
    qint64 kept[3] = {0, 0, 0};
    for (const Entry &e : other.m_entries) {
        Add(e.line, e.severity, e.text);
        ++kept[int(e.severity)];
    }
    m_total += other.m_total - qint64(other.m_entries.size());
    for (int s = 0; s < 3; ++s)
        m_bySeverity[s] += other.m_bySeverity[s] - kept[s];
}

void CLoadReport::Clear()
{
    m_total = 0;
    m_bySeverity[0] = m_bySeverity[1] = m_bySeverity[2] = 0;
    m_entries.clear();
}

namespace {

const char *SeverityWord(CLoadReport::Severity severity)
{
    return severity == CLoadReport::Severity::Error     ? "Error"
           : severity == CLoadReport::Severity::Warning ? "Warning"
                                                        : "Note";
}

} // namespace

QString CLoadReport::HeadingText(const QString &gedcomPath) const
{
    return QStringLiteral("Load report for %1\n\n").arg(QDir::toNativeSeparators(gedcomPath))
           + QStringLiteral("Errors: %1   Warnings: %2   Repairs and notes: %3\n\n")
                 .arg(m_bySeverity[2])
                 .arg(m_bySeverity[1])
                 .arg(m_bySeverity[0]);
}

QString CLoadReport::MoreText() const
{
    if (m_total <= qint64(m_entries.size()))
        return QString();
    return QStringLiteral("\n... and %1 more.\n").arg(m_total - qint64(m_entries.size()));
}

QString CLoadReport::ToText(const QString &gedcomPath) const
{
    return HeadingText(gedcomPath) + EntriesText();
}

QString CLoadReport::EntriesText() const
{
    QString out;
    for (const Entry &e : m_entries) {
        if (e.line > 0)
            out += QStringLiteral("Line %1: %2: %3\n").arg(e.line).arg(QLatin1String(SeverityWord(e.severity)), e.text);
        else
            out += QStringLiteral("%1: %2\n").arg(QLatin1String(SeverityWord(e.severity)), e.text);
    }
    return out + MoreText();
}

namespace {

// A report's text written as UTF-8 with CRLF line ends, through a buffer that
// keeps its room: a report of thousands of lines is never held whole (its
// fresh pages cost more than the writing).
class ReportWriter
{
public:
    explicit ReportWriter(QIODevice &file) : m_file(file) { m_buffer.reserve(kFlushAt + 4096); }

    void Add(QStringView text)
    {
        for (;;) {
            const qsizetype end = text.indexOf(u'\n');
            m_buffer += (end < 0 ? text : text.left(end)).toUtf8();
            if (end < 0)
                break;
            m_buffer += "\r\n";
            text = text.mid(end + 1);
        }
        if (m_buffer.size() >= kFlushAt)
            Flush();
    }
    void AddAscii(const char *text, qsizetype size = -1) { m_buffer += QByteArrayView(text, size < 0 ? qsizetype(std::strlen(text)) : size); }

    bool Flush()
    {
        if (!m_buffer.isEmpty()) {
            m_ok = m_ok && m_file.write(m_buffer) == m_buffer.size();
            m_buffer.resize(0);
        }
        return m_ok;
    }

private:
    static constexpr qsizetype kFlushAt = 64 * 1024;
    QIODevice &m_file;
    QByteArray m_buffer;
    bool m_ok = true;
};

} // namespace

QString CLoadReport::WriteFile(const QString &gedcomPath, const QString &folder) const
{
    const QString dir = folder.isEmpty() ? LoadReportUserFolder() : folder;
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return QString();
    const QString path =
        QDir(dir).filePath(QFileInfo(gedcomPath).completeBaseName() + QStringLiteral(" Load Report.txt"));
    // What ToText gives, its line ends CRLF, after a byte-order mark.
    const auto writeReport = [&](QIODevice &file) {
        ReportWriter out(file);
        out.AddAscii("\xEF\xBB\xBF");
        out.Add(HeadingText(gedcomPath));
        char number[24];
        for (const Entry &e : m_entries) {
            if (e.line > 0) {
                out.AddAscii("Line ");
                out.AddAscii(number, std::snprintf(number, sizeof number, "%lld", static_cast<long long>(e.line)));
                out.AddAscii(": ");
            }
            out.AddAscii(SeverityWord(e.severity));
            out.AddAscii(": ");
            out.Add(e.text);
            out.AddAscii("\r\n");
        }
        out.Add(MoreText());
        return out.Flush();
    };
    return LoadReportWritePrivate(path, writeReport) ? path : QString();
}

QString CLoadReport::AppendToFile(const QString &reportPath, const QString &gedcomPath, const QString &heading,
                                  const QString &folder) const
{
    QByteArray bytes;
    QString path = reportPath;
    QFile existing(reportPath);
    if (!reportPath.isEmpty() && existing.open(QIODevice::ReadOnly)) {
        bytes = existing.readAll();
        existing.close();
        if (!bytes.endsWith("\r\n"))
            bytes += "\r\n";
    } else {
        const QString dir = folder.isEmpty() ? LoadReportUserFolder() : folder;
        if (dir.isEmpty() || !QDir().mkpath(dir))
            return QString();
        path = QDir(dir).filePath(QFileInfo(gedcomPath).completeBaseName() + QStringLiteral(" Load Report.txt"));
        bytes = "\xEF\xBB\xBF" +
                QStringLiteral("Load report for %1\n").arg(QDir::toNativeSeparators(gedcomPath)).toUtf8();
    }
    QString text = QStringLiteral("\n") + heading + QStringLiteral("\n\n") + EntriesText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    bytes += text.toUtf8();
    return LoadReportWritePrivate(path, bytes) ? path : QString();
}

QString LoadReportUserFolder()
{
    QString base = qEnvironmentVariable("LINDOREL_HOME");
    if (base.isEmpty()) {
        base = qEnvironmentVariable("XDG_DATA_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.local/share");
        base += QStringLiteral("/Lindorel");
    }
    const QString folder = base + QStringLiteral("/Log Files");
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return QString();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder;
}

bool LoadReportWritePrivate(const QString &path, const QByteArray &bytes)
{
    return LoadReportWritePrivate(path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}

bool LoadReportWritePrivate(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    // Made readable by the user only before a byte is written, then renamed
    // over the report once complete (a reader sees the old report or the new
    // one). Not synced to the disk: the next load writes a report lost with
    // the system again, and a load of a large file should not wait for the
    // disk (a sync took longer than writing the report's 5,000 lines).
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !write(file) || !file.flush())
        return false;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}
