#pragma once

// A small writer of Visual FoxPro / FoxPro tables for the importer tests:
// character, integer, numeric, logical, date, double and memo columns,
// nullable ones through the hidden null flags column, memos in a ".fpt"
// beside the table. Texts are written in Windows-1252.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtEndian>

#include <cstring>

namespace DbfTest {

struct Col
{
    QString name;
    char type = 'C';
    int length = 20;
    int decimals = 0;
    bool nullable = false;
};

struct Options
{
    uchar version = 0x30;           // 0x30 Visual FoxPro, 0xF5 FoxPro 2 with memo
    QList<int> deletedRows;         // rows written with the deletion mark
    int declaredExtraRows = 0;      // the header claims this many rows more than written
    bool upperCaseMemoName = false; // ".FPT" instead of ".fpt"
};

inline QByteArray cp1252(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u < 256)
            out.append(char(u));
        else if (u == 0x20AC)
            out.append(char(0x80));
        else
            out.append('?');
    }
    return out;
}

// Writes path (".dbf") and, when a column is a memo, the ".fpt" beside it.
inline bool Write(const QString &path, const QList<Col> &cols, const QList<QVariantList> &rows,
                  const Options &options = Options())
{
    const bool vfp = options.version == 0x30;
    QList<Col> all = cols;
    int nullable = 0;
    for (const Col &c : cols)
        nullable += c.nullable ? 1 : 0;
    if (vfp && nullable > 0)
        all.append(Col{QStringLiteral("_NullFlags"), '0', (nullable + 7) / 8, 0, false});
    int recordLength = 1;
    for (const Col &c : all)
        recordLength += c.length;
    const int headerLength = 32 + 32 * int(all.size()) + 1 + (vfp ? 263 : 0);
    QByteArray data(headerLength, '\0');
    data[0] = char(options.version);
    data[1] = char(124);
    data[2] = 1;
    data[3] = 1;
    qToLittleEndian<quint32>(quint32(rows.size() + options.declaredExtraRows), data.data() + 4);
    qToLittleEndian<quint16>(quint16(headerLength), data.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), data.data() + 10);
    data[29] = 0x03;
    int offset = 1;
    for (int i = 0; i < all.size(); ++i) {
        char *d = data.data() + 32 + 32 * i;
        const QByteArray name = all.at(i).name.toLatin1().left(10);
        std::memcpy(d, name.constData(), size_t(name.size()));
        d[11] = all.at(i).type;
        qToLittleEndian<quint32>(quint32(offset), d + 12);
        d[16] = char(all.at(i).length);
        d[17] = char(all.at(i).decimals);
        d[18] = char(all.at(i).type == '0' ? 0x05 : (all.at(i).nullable ? 0x02 : 0));
        offset += all.at(i).length;
    }
    data[32 + 32 * int(all.size())] = 0x0D;

    QByteArray memo(512, '\0');
    const int blockSize = 64;
    qToBigEndian<quint16>(quint16(blockSize), memo.data() + 6);
    const auto addMemo = [&](const QByteArray &bytes, bool text) {
        while (memo.size() % blockSize)
            memo.append('\0');
        const int block = int(memo.size() / blockSize);
        QByteArray head(8, '\0');
        qToBigEndian<quint32>(text ? 1u : 0u, head.data());
        qToBigEndian<quint32>(quint32(bytes.size()), head.data() + 4);
        memo += head + bytes;
        return block;
    };
    bool anyMemo = false;
    for (int r = 0; r < rows.size(); ++r) {
        QByteArray rec(recordLength, ' ');
        rec[0] = options.deletedRows.contains(r) ? '*' : ' ';
        int at = 1;
        int bit = 0;
        QByteArray nullFlags((nullable + 7) / 8, '\0');
        for (int i = 0; i < cols.size(); ++i) {
            const Col &c = cols.at(i);
            const QVariant v = i < rows.at(r).size() ? rows.at(r).at(i) : QVariant();
            char *p = rec.data() + at;
            const bool isNull = !v.isValid() || v.isNull();
            if (c.nullable) {
                if (isNull)
                    nullFlags[bit / 8] = char(nullFlags[bit / 8] | (1 << (bit % 8)));
                ++bit;
            }
            switch (c.type) {
            case 'C': {
                const QByteArray b = cp1252(v.toString()).left(c.length);
                std::memcpy(p, b.constData(), size_t(b.size()));
                break;
            }
            case 'I':
                qToLittleEndian<qint32>(qint32(v.toInt()), p);
                break;
            case 'B': {
                const double d = v.toDouble();
                std::memcpy(p, &d, 8);
                break;
            }
            case 'N': {
                if (isNull)
                    break;
                const QByteArray b = (c.decimals ? QByteArray::number(v.toDouble(), 'f', c.decimals)
                                                 : QByteArray::number(v.toLongLong()))
                                         .rightJustified(c.length, ' ');
                std::memcpy(p, b.constData(), size_t(c.length));
                break;
            }
            case 'L':
                p[0] = isNull ? '?' : (v.toBool() ? 'T' : 'F');
                break;
            case 'D': {
                const QByteArray b = v.toString().toLatin1().left(8);
                std::memcpy(p, b.constData(), size_t(b.size()));
                break;
            }
            case 'M':
            case 'W': {
                anyMemo = true;
                std::memset(p, 0, size_t(c.length));
                if (isNull)
                    break;
                const QByteArray bytes = c.type == 'W' ? v.toByteArray() : cp1252(v.toString());
                if (bytes.isEmpty())
                    break;
                const int block = addMemo(bytes, c.type == 'M');
                if (c.length == 4)
                    qToLittleEndian<qint32>(block, p);
                else
                    std::memcpy(p, QByteArray::number(block).rightJustified(c.length, ' ').constData(),
                                size_t(c.length));
                break;
            }
            default:
                break;
            }
            at += c.length;
        }
        if (vfp && nullable > 0)
            std::memcpy(rec.data() + at, nullFlags.constData(), size_t(nullFlags.size()));
        data += rec;
    }
    data.append(char(0x1A));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(data) != data.size())
        return false;
    out.close();
    if (anyMemo) {
        qToBigEndian<quint32>(quint32((memo.size() + blockSize - 1) / blockSize), memo.data());
        QString memoPath = path.left(path.size() - 4) + (options.upperCaseMemoName ? QStringLiteral(".FPT")
                                                                                     : QStringLiteral(".fpt"));
        QFile m(memoPath);
        if (!m.open(QIODevice::WriteOnly | QIODevice::Truncate) || m.write(memo) != memo.size())
            return false;
    }
    return true;
}

} // namespace DbfTest
