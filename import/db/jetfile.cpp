#include "import/db/jetfile.h"

#include "import/db/jetpipe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cstring>

namespace {

QString g_helperOverride;

// The helper beside the program: <build>/libexec/lindorel from a program in
// <build>/<folder>, <prefix>/libexec/lindorel from <prefix>/bin, and
// <folder>/libexec/lindorel from a program at a build folder's root.
QString HelperPath()
{
    if (!g_helperOverride.isEmpty())
        return g_helperOverride;
    const QString name = QStringLiteral("lindorel-jetread");
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (appDir.isEmpty())
        return QString();
    for (const QString &folder : {QStringLiteral("/../libexec/lindorel/"), QStringLiteral("/libexec/lindorel/")}) {
        const QString path = QDir::cleanPath(appDir + folder + name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QString();
}

// The helper's output for one request, read frame by frame as it comes.
class HelperRun
{
public:
    HelperRun(const QStringList &arguments, QString *error) : m_error(error)
    {
        const QString helper = HelperPath();
        if (helper.isEmpty()) {
            *m_error = QStringLiteral("The reader of Access databases (lindorel-jetread) is not installed");
            m_failed = true;
            return;
        }
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.start(helper, arguments, QIODevice::ReadOnly);
        if (!m_process.waitForStarted(30000)) {
            *m_error = QStringLiteral("The reader of Access databases (lindorel-jetread) cannot be started");
            m_failed = true;
        }
    }
    ~HelperRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The next frame; false at the end, when the helper stopped without a
    // complete answer (error set: the file is damaged) or it refused
    // (error set to its refusal).
    bool Next(char *tag, QByteArray *payload)
    {
        if (m_failed || m_ended)
            return false;
        for (;;) {
            if (m_buffer.size() - m_at >= 5) {
                const char t = m_buffer.at(m_at);
                const quint32 length = JetPipe::ReadU32(m_buffer.constData() + m_at + 1);
                if (length > JetPipe::kMaxFrameBytes ||
                    (t != JetPipe::kTable && t != JetPipe::kColumn && t != JetPipe::kRow && t != JetPipe::kError &&
                     t != JetPipe::kEnd))
                    return Damaged();
                if (quint64(m_buffer.size() - m_at) >= 5 + quint64(length)) {
                    *tag = t;
                    *payload = m_buffer.mid(m_at + 5, qsizetype(length));
                    m_at += 5 + qsizetype(length);
                    if (m_at > (1 << 20)) {
                        m_buffer.remove(0, m_at);
                        m_at = 0;
                    }
                    if (t == JetPipe::kError) {
                        *m_error = QString::fromUtf8(*payload);
                        m_failed = true;
                        return false;
                    }
                    if (t == JetPipe::kEnd) {
                        m_ended = true;
                        m_process.waitForFinished(5000);
                        return false;
                    }
                    return true;
                }
            }
            if (!Fill())
                return Damaged();
        }
    }
    bool Ended() const { return m_ended; }
    bool Failed() const { return m_failed; }
    // Gives up a request the caller no longer wants.
    void Stop()
    {
        m_ended = true;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    // More of the helper's output; false when it ended, or fell silent for
    // longer than any read of a sound file takes.
    bool Fill()
    {
        QElapsedTimer quiet;
        quiet.start();
        for (;;) {
            const QByteArray more = m_process.readAllStandardOutput();
            if (!more.isEmpty()) {
                m_buffer.append(more);
                return true;
            }
            if (m_process.state() == QProcess::NotRunning)
                return false;
            if (quiet.elapsed() > kSilenceMs)
                return false;
            m_process.waitForReadyRead(200);
            if (m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0)
                return false;
        }
    }
    bool Damaged()
    {
        m_failed = true;
        m_process.kill();
        m_process.waitForFinished(5000);
        *m_error = QStringLiteral("This database is damaged: it cannot be read");
        return false;
    }

    static constexpr int kSilenceMs = 120000;
    QProcess m_process;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    QString *m_error;
    bool m_failed = false;
    bool m_ended = false;
};

qint64 Little64(const char *p)
{
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return qint64(v);
}

// One row's values; false when the payload does not hold one value per column.
bool ParseRow(const QByteArray &payload, int columns, QList<QVariant> &values)
{
    values.clear();
    const char *p = payload.constData();
    const qsizetype size = payload.size();
    qsizetype at = 0;
    for (int i = 0; i < columns; ++i) {
        if (at >= size)
            return false;
        const char type = p[at++];
        switch (type) {
        case JetPipe::kNull: values.append(QVariant()); break;
        case JetPipe::kInteger:
        case JetPipe::kDouble: {
            if (size - at < 8)
                return false;
            const qint64 bits = Little64(p + at);
            at += 8;
            if (type == JetPipe::kInteger) {
                values.append(QVariant(bits));
            } else {
                double d = 0;
                std::memcpy(&d, &bits, sizeof d);
                values.append(QVariant(d));
            }
            break;
        }
        case JetPipe::kText:
        case JetPipe::kBinary: {
            if (size - at < 4)
                return false;
            const quint32 length = JetPipe::ReadU32(p + at);
            at += 4;
            if (quint64(size - at) < length)
                return false;
            const QByteArray bytes(p + at, qsizetype(length));
            at += qsizetype(length);
            if (type == JetPipe::kText) {
                if (bytes.size() > CJetFile::kMaxTextBytes * 4)
                    return false;
                values.append(QVariant(QString::fromUtf8(bytes)));
            } else {
                if (bytes.size() > CJetFile::kMaxBlobBytes)
                    return false;
                values.append(QVariant(bytes));
            }
            break;
        }
        default: return false;
        }
    }
    return at == size;
}

} // namespace

struct CJetFile::Private
{
    QString path;
    QStringList tables;
    bool open = false;
};

CJetFile::CJetFile() : d(new Private) {}

CJetFile::~CJetFile() = default;

void CJetFile::SetHelperForTests(const QString &path) { g_helperOverride = path; }

bool CJetFile::IsOpen() const { return d->open; }

QStringList CJetFile::TableNames() const { return d->tables; }

bool CJetFile::Open(const QString &path, QString *error)
{
    d.reset(new Private);
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("The file '%1' does not exist").arg(path);
        return false;
    }
    if (info.size() < 4096 || info.size() > kMaxFileBytes) {
        *error = QStringLiteral("The file '%1' is not an Access database").arg(path);
        return false;
    }
    HelperRun run({QStringLiteral("tables"), info.absoluteFilePath()}, error);
    char tag = 0;
    QByteArray payload;
    QStringList names;
    while (run.Next(&tag, &payload)) {
        if (tag != JetPipe::kTable || names.size() >= JetPipe::kMaxNames || payload.size() > 4096) {
            *error = QStringLiteral("This database is damaged: it cannot be read");
            return false;
        }
        names.append(QString::fromUtf8(payload));
    }
    if (!run.Ended())
        return false;
    d->path = info.absoluteFilePath();
    d->tables = names;
    d->open = true;
    return true;
}

bool CJetFile::ReadTable(const QString &name, const std::function<void(const QList<Column> &)> &columns,
                         const std::function<bool(const QList<QVariant> &)> &row, QString *error)
{
    if (!d->open) {
        *error = QStringLiteral("The database is not open");
        return false;
    }
    const auto damaged = [error] {
        *error = QStringLiteral("This database is damaged: it cannot be read");
        return false;
    };
    HelperRun run({QStringLiteral("table"), d->path, name}, error);
    char tag = 0;
    QByteArray payload;
    QList<Column> described;
    bool columnsGiven = false;
    QList<QVariant> values;
    // Columns first, then rows; the rows are handed on only once the columns
    // are complete, so the caller sees the same order as before.
    while (run.Next(&tag, &payload)) {
        if (tag == JetPipe::kColumn) {
            if (columnsGiven || payload.isEmpty() || described.size() >= 256 || payload.size() > 4096)
                return damaged();
            const int kind = quint8(payload.at(0));
            if (kind > int(Kind::Blob))
                return damaged();
            described.append(Column{QString::fromUtf8(payload.mid(1)), Kind(kind)});
            continue;
        }
        if (tag != JetPipe::kRow || described.isEmpty())
            return damaged();
        if (!columnsGiven) {
            columns(described);
            columnsGiven = true;
        }
        if (!ParseRow(payload, int(described.size()), values))
            return damaged();
        if (!row(values)) {
            run.Stop();
            return true;
        }
    }
    if (!run.Ended())
        return false;
    if (described.isEmpty())
        return damaged();
    if (!columnsGiven)
        columns(described);
    return true;
}
