#include "model/gedcom/loadreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

QString CLoadReport::ToText(const QString &gedcomPath) const
{
    QString out;
    out += QStringLiteral("Load report for %1\n\n").arg(QDir::toNativeSeparators(gedcomPath));
    out += QStringLiteral("Errors: %1   Warnings: %2   Repairs and notes: %3\n\n")
               .arg(m_bySeverity[2])
               .arg(m_bySeverity[1])
               .arg(m_bySeverity[0]);
    out += EntriesText();
    return out;
}

QString CLoadReport::EntriesText() const
{
    QString out;
    for (const Entry &e : m_entries) {
        const char *kind = e.severity == Severity::Error     ? "Error"
                           : e.severity == Severity::Warning ? "Warning"
                                                             : "Note";
        if (e.line > 0)
            out += QStringLiteral("Line %1: %2: %3\n").arg(e.line).arg(QLatin1String(kind), e.text);
        else
            out += QStringLiteral("%1: %2\n").arg(QLatin1String(kind), e.text);
    }
    if (m_total > qint64(m_entries.size()))
        out += QStringLiteral("\n... and %1 more.\n").arg(m_total - qint64(m_entries.size()));
    return out;
}

QString CLoadReport::WriteFile(const QString &gedcomPath, const QString &folder) const
{
    const QString dir = folder.isEmpty() ? LoadReportUserFolder() : folder;
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return QString();
    const QString path =
        QDir(dir).filePath(QFileInfo(gedcomPath).completeBaseName() + QStringLiteral(" Load Report.txt"));
    QString text = ToText(gedcomPath);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return LoadReportWritePrivate(path, "\xEF\xBB\xBF" + text.toUtf8()) ? path : QString();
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before a byte is written: the temporary file becomes the report.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}
