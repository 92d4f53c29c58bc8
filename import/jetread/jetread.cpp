// lindorel-jetread: reads one Access (Jet) file for the program and writes
// what it found as the frames of import/db/jetpipe.h on its standard output.
// The program runs it for each table it needs; whatever libmdb does with a
// damaged file happens in here.
//
//   lindorel-jetread tables FILE        the user tables' names
//   lindorel-jetread table FILE NAME    one table's columns and rows

#include "import/db/jetpipe.h"
#include "import/jetread/jetdirect.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

bool WriteAll(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size_t(left));
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

bool Frame(char tag, const QByteArray &payload)
{
    if (quint64(payload.size()) > JetPipe::kMaxFrameBytes)
        return false;
    QByteArray out;
    out.reserve(payload.size() + 5);
    out.append(tag);
    JetPipe::AppendU32(out, quint32(payload.size()));
    out.append(payload);
    return WriteAll(out);
}

int Refuse(const QString &text)
{
    Frame(JetPipe::kError, text.toUtf8().left(4000));
    return 2;
}

void AppendBytes(QByteArray &row, char type, const QByteArray &bytes)
{
    row.append(type);
    JetPipe::AppendU32(row, quint32(bytes.size()));
    row.append(bytes);
}

void AppendValue(QByteArray &row, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        row.append(JetPipe::kNull);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        row.append(JetPipe::kInteger);
        const quint64 bits = quint64(v.toLongLong());
        for (int i = 0; i < 8; ++i)
            row.append(char((bits >> (8 * i)) & 0xff));
        return;
    }
    case QMetaType::Double: {
        row.append(JetPipe::kDouble);
        const double d = v.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        for (int i = 0; i < 8; ++i)
            row.append(char((bits >> (8 * i)) & 0xff));
        return;
    }
    case QMetaType::QByteArray: AppendBytes(row, JetPipe::kBinary, v.toByteArray()); return;
    default: AppendBytes(row, JetPipe::kText, v.toString().toUtf8()); return;
    }
}

// A damaged file can send libmdb after memory it will never need: the
// helper gets a bounded address space (none under the address sanitizer,
// whose shadow memory needs far more).
void LimitMemory(const char *path)
{
#if !defined(__SANITIZE_ADDRESS__) && !(defined(__has_feature) && __has_feature(address_sanitizer))
    struct stat info{};
    const rlim_t file = ::stat(path, &info) == 0 ? rlim_t(info.st_size) : 0;
    const rlim_t limit = rlim_t(1536) * 1024 * 1024 + 2 * file;
    struct rlimit r{limit, limit};
    ::setrlimit(RLIMIT_AS, &r);
#else
    Q_UNUSED(path);
#endif
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool tables = mode == QLatin1String("tables") && argc == 3;
    const bool table = mode == QLatin1String("table") && argc == 4;
    if (!tables && !table) {
        std::fprintf(stderr, "usage: lindorel-jetread tables FILE | table FILE NAME\n");
        return 64;
    }
    LimitMemory(argv[2]);
    CJetDirect jet;
    QString error;
    if (!jet.Open(QString::fromLocal8Bit(argv[2]), &error))
        return Refuse(error);
    if (tables) {
        const QStringList names = jet.TableNames();
        if (names.size() > JetPipe::kMaxNames)
            return Refuse(QStringLiteral("Too many tables"));
        for (const QString &name : names) {
            if (!Frame(JetPipe::kTable, name.toUtf8()))
                return 1;
        }
        return Frame(JetPipe::kEnd, QByteArray()) ? 0 : 1;
    }
    bool written = true;
    bool tooLarge = false;
    const bool ok = jet.ReadTable(
        QString::fromUtf8(argv[3]),
        [&](const QList<CJetDirect::Column> &columns) {
            for (const CJetDirect::Column &c : columns) {
                QByteArray payload(1, char(c.kind));
                payload.append(c.name.toUtf8());
                written = written && Frame(JetPipe::kColumn, payload);
            }
        },
        [&](const QList<QVariant> &values) {
            QByteArray row;
            for (const QVariant &v : values)
                AppendValue(row, v);
            if (quint64(row.size()) > JetPipe::kMaxFrameBytes) {
                tooLarge = true;
                return false;
            }
            written = written && Frame(JetPipe::kRow, row);
            return written;
        },
        &error);
    if (!written)
        return 1;
    if (tooLarge)
        return Refuse(QStringLiteral("A row of table '%1' is too large").arg(QString::fromUtf8(argv[3])));
    if (!ok)
        return Refuse(error);
    return Frame(JetPipe::kEnd, QByteArray()) ? 0 : 1;
}
