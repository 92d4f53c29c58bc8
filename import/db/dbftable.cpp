#include "import/db/dbftable.h"

#include "model/stream/charset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace {

// The sibling file of the path with another extension, found ignoring case
// (tables copied from Windows come in any mixture of cases).
QString siblingIgnoringCase(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    const QString wanted = info.completeBaseName() + QLatin1Char('.') + extension;
    const QDir folder = info.dir();
    const QStringList names = folder.entryList(QDir::Files);
    for (const QString &name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return QString();
}

bool readWhole(const QString &path, qint64 limit, QByteArray *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot open '%1': %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    if (file.size() > limit) {
        *error = QStringLiteral("'%1' is too large to import (%2 bytes)").arg(QDir::toNativeSeparators(path))
                     .arg(file.size());
        return false;
    }
    *out = file.readAll();
    if (out->size() != file.size()) {
        *error = QStringLiteral("Cannot read '%1'").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

// Code page mark of the header (byte 29) to a Windows code page; those
// this reader cannot decode fall back to 1252, which loses no byte.
int codePageOfMark(uchar mark)
{
    switch (mark) {
    case 0x01: return 437;
    case 0x02: return 850;
    case 0x64: return 852;
    case 0xC8: return 1250;
    case 0xC9: return 1251;
    default: return 1252;
    }
}

CDbfTable::ColumnKind kindOfType(char type, int decimals)
{
    switch (type) {
    case 'N':
    case 'F': return decimals > 0 ? CDbfTable::ColumnKind::Double : CDbfTable::ColumnKind::Integer;
    case 'I':
    case '+': return CDbfTable::ColumnKind::Integer;
    case 'B':
    case 'Y':
    case 'O': return CDbfTable::ColumnKind::Double;
    case 'L': return CDbfTable::ColumnKind::Boolean;
    case 'D':
    case 'T':
    case '@': return CDbfTable::ColumnKind::Date;
    case 'G':
    case 'P':
    case 'Q':
    case 'W': return CDbfTable::ColumnKind::Blob;
    default: return CDbfTable::ColumnKind::Text;   // C, M, V and unknown letters
    }
}

qint32 le32(const char *p) { return qFromLittleEndian<qint32>(p); }
quint32 be32(const char *p) { return qFromBigEndian<quint32>(p); }

// Julian day number to "YYYY-MM-DD" (the proleptic Gregorian calendar).
QString julianDayText(qint32 jd)
{
    if (jd <= 0)
        return QString();
    qint64 a = qint64(jd) + 32044;
    const qint64 b = (4 * a + 3) / 146097;
    const qint64 c = a - 146097 * b / 4;
    const qint64 d = (4 * c + 3) / 1461;
    const qint64 e = c - 1461 * d / 4;
    const qint64 m = (5 * e + 2) / 153;
    const int day = int(e - (153 * m + 2) / 5 + 1);
    const int month = int(m + 3 - 12 * (m / 10));
    const qint64 year = 100 * b + d - 4800 + m / 10;
    return QStringLiteral("%1-%2-%3").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

} // namespace

bool CDbfTable::Open(const QString &path, QString *error)
{
    QString dummy;
    if (!error)
        error = &dummy;
    *this = CDbfTable();
    if (!readWhole(path, kMaxTableBytes, &m_data, error))
        return false;
    const QString shown = QDir::toNativeSeparators(path);
    const auto damaged = [&](const QString &why) {
        *error = QStringLiteral("'%1' is not a readable table (%2)").arg(shown, why);
        m_data.clear();
        return false;
    };
    if (m_data.size() < 33)
        return damaged(QStringLiteral("the file is too short"));
    const char *h = m_data.constData();
    const uchar version = uchar(h[0]);
    const quint32 declaredCount = qFromLittleEndian<quint32>(h + 4);
    m_headerLength = qFromLittleEndian<quint16>(h + 8);
    m_recordLength = qFromLittleEndian<quint16>(h + 10);
    m_codePage = codePageOfMark(uchar(h[29]));
    if (m_headerLength < 33 || m_headerLength > m_data.size())
        return damaged(QStringLiteral("bad header length"));
    if (m_recordLength < 1)
        return damaged(QStringLiteral("bad record length"));
    const bool visualFoxPro = version == 0x30 || version == 0x31 || version == 0x32;

    // Field descriptors: 32 bytes each up to the 0x0D terminator.
    int used = 1;   // the deletion byte
    int nextBit = 0;
    for (int at = 32; at + 32 <= m_headerLength; at += 32) {
        if (h[at] == 0x0D)
            break;
        Column c;
        const int nameLength = int(qstrnlen(h + at, 11));
        c.name = QString::fromLatin1(h + at, nameLength).trimmed();
        c.type = char(QChar::fromLatin1(h[at + 11]).toUpper().toLatin1());
        c.length = uchar(h[at + 16]);
        c.decimals = uchar(h[at + 17]);
        const uchar flags = uchar(h[at + 18]);
        if (c.type == 'C' && !visualFoxPro)
            c.length += uchar(h[at + 17]) * 256;   // Clipper's long character fields
        if (c.type == 'C' && !visualFoxPro)
            c.decimals = 0;
        c.offset = used;
        used += c.length;
        if (used > m_recordLength)
            return damaged(QStringLiteral("field '%1' lies outside the record").arg(c.name));
        if (c.type == '0') {   // Visual FoxPro's hidden null flags
            m_nullFlagsOffset = c.offset;
            m_nullFlagsLength = c.length;
            continue;
        }
        if (flags & 0x01)      // other system columns stay hidden too
            continue;
        if (visualFoxPro && (c.type == 'V' || c.type == 'Q'))
            c.varBit = nextBit++;
        if (visualFoxPro && (flags & 0x02))
            c.nullBit = nextBit++;
        c.kind = kindOfType(c.type, c.decimals);
        if (c.name.isEmpty())
            return damaged(QStringLiteral("a field without a name"));
        m_columns.append(c);
        if (m_columns.size() > 255)
            return damaged(QStringLiteral("too many fields"));
    }
    if (m_columns.isEmpty())
        return damaged(QStringLiteral("no fields"));

    // The count the header gives, but never more records than the file holds.
    const qint64 room = (m_data.size() - m_headerLength) / m_recordLength;
    m_recordCount = int(qMin<qint64>(declaredCount, room));

    bool needsMemo = false;
    for (const Column &c : std::as_const(m_columns))
        needsMemo = needsMemo || c.type == 'M' || c.type == 'G' || c.type == 'P';
    if (needsMemo) {
        QString memoPath = siblingIgnoringCase(path, QStringLiteral("fpt"));
        if (memoPath.isEmpty()) {
            memoPath = siblingIgnoringCase(path, QStringLiteral("dbt"));
            m_memoIsDbt = !memoPath.isEmpty();
        }
        if (!memoPath.isEmpty()) {
            if (!readWhole(memoPath, kMaxTableBytes, &m_memo, error))
                return false;
            if (m_memoIsDbt) {
                m_memoBlockSize = 512;
            } else if (m_memo.size() >= 8) {
                m_memoBlockSize = qFromBigEndian<quint16>(m_memo.constData() + 6);
                if (m_memoBlockSize <= 0)
                    m_memoBlockSize = 64;
            }
        }
    }
    return true;
}

bool CDbfTable::IsDeleted(int record) const
{
    if (record < 0 || record >= m_recordCount)
        return true;
    return m_data.at(m_headerLength + qsizetype(record) * m_recordLength) == '*';
}

QString CDbfTable::Decode(const char *data, int length) const
{
    QString out(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        out[i] = QChar(cp1252ToUnicode(uchar(data[i])));
    return out;
}

QVariant CDbfTable::Memo(quint32 block, bool binary) const
{
    if (block == 0)
        return QVariant();
    const qint64 start = qint64(block) * m_memoBlockSize;
    if (m_memo.isEmpty() || start >= m_memo.size()) {
        ++m_badMemos;
        return binary ? QVariant(QByteArray()) : QVariant(QString());
    }
    const char *p = m_memo.constData() + start;
    qint64 length = 0;
    if (m_memoIsDbt) {
        const char *end = static_cast<const char *>(memchr(p, 0x1A, size_t(m_memo.size() - start)));
        length = end ? end - p : m_memo.size() - start;
    } else {
        if (start + 8 > m_memo.size()) {
            ++m_badMemos;
            return binary ? QVariant(QByteArray()) : QVariant(QString());
        }
        length = be32(p + 4);
        p += 8;
        if (length < 0 || length > kMaxMemoBytes || start + 8 + length > m_memo.size()) {
            ++m_badMemos;
            return binary ? QVariant(QByteArray()) : QVariant(QString());
        }
    }
    m_memoBytesRead += length;
    if (binary)
        return QByteArray(p, int(length));
    return Decode(p, int(length));
}

QVariant CDbfTable::Value(int record, int column) const
{
    if (record < 0 || record >= m_recordCount || column < 0 || column >= m_columns.size())
        return QVariant();
    const Column &c = m_columns.at(column);
    const char *row = m_data.constData() + m_headerLength + qsizetype(record) * m_recordLength;
    const auto bitSet = [&](int bit) {
        if (bit < 0 || m_nullFlagsOffset < 0 || bit / 8 >= m_nullFlagsLength)
            return false;
        return ((uchar(row[m_nullFlagsOffset + bit / 8]) >> (bit % 8)) & 1) != 0;
    };
    if (bitSet(c.nullBit))
        return QVariant();
    const char *p = row + c.offset;
    switch (c.type) {
    case 'C': {
        int n = c.length;
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
            --n;
        return Decode(p, n);
    }
    case 'V':
    case 'Q': {
        int n = c.length;
        if (bitSet(c.varBit))
            n = qMin(n, int(uchar(p[c.length - 1])));
        if (c.type == 'Q')
            return QByteArray(p, n);
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
            --n;
        return Decode(p, n);
    }
    case 'N':
    case 'F': {
        const QByteArray text = QByteArray(p, c.length).trimmed();
        if (text.isEmpty() || text.startsWith('*'))
            return QVariant();
        bool ok = false;
        if (c.kind == ColumnKind::Integer) {
            const qint64 v = text.toLongLong(&ok);
            if (ok)
                return v;
        }
        const double d = text.toDouble(&ok);
        if (!ok)
            return QVariant();
        if (c.kind == ColumnKind::Integer)
            return qint64(d);
        return d;
    }
    case 'I':
    case '+':
        return c.length >= 4 ? QVariant(qint64(le32(p))) : QVariant();
    case 'B':
        if (c.length == 8) {
            double d = 0;
            std::memcpy(&d, p, 8);
            return d;
        }
        return QVariant();
    case 'Y':
        if (c.length == 8)
            return double(qFromLittleEndian<qint64>(p)) / 10000.0;
        return QVariant();
    case 'L': {
        const char v = p[0];
        if (v == 'T' || v == 't' || v == 'Y' || v == 'y')
            return true;
        if (v == 'F' || v == 'f' || v == 'N' || v == 'n')
            return false;
        return QVariant();
    }
    case 'D': {
        const QByteArray text = QByteArray(p, c.length).trimmed();
        if (text.size() != 8)
            return QVariant();
        return QStringLiteral("%1-%2-%3").arg(QString::fromLatin1(text.left(4)), QString::fromLatin1(text.mid(4, 2)),
                                               QString::fromLatin1(text.mid(6, 2)));
    }
    case 'T':
        if (c.length == 8) {
            const QString day = julianDayText(le32(p));
            return day.isEmpty() ? QVariant() : QVariant(day);
        }
        return QVariant();
    case 'M':
    case 'G':
    case 'P':
    case 'W': {
        const bool binary = c.type != 'M';
        if (c.length == 4)
            return Memo(quint32(le32(p)), binary);
        const QByteArray text = QByteArray(p, c.length).trimmed();
        bool ok = false;
        const quint32 block = text.toUInt(&ok);
        return ok ? Memo(block, binary) : QVariant();
    }
    default:
        return Decode(p, c.length).trimmed();
    }
}
