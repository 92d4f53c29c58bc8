#include "website/webbinary.h"

#include <QIODevice>
#include <QtEndian>

// A count above this is taken as damage, not as a string to allocate.
static constexpr qint32 kWebMaxStringUnits = 16 * 1024 * 1024;

bool CWebBinReader::ReadBytes(char *out, qint64 n)
{
    if (m_failed)
        return false;
    if (m_device.read(out, n) != n) {
        m_failed = true;
        return false;
    }
    return true;
}

qint32 CWebBinReader::Int()
{
    char b[4];
    if (!ReadBytes(b, 4))
        return 0;
    return qFromLittleEndian<qint32>(b);
}

bool CWebBinReader::Bool()
{
    char b = 0;
    if (!ReadBytes(&b, 1))
        return false;
    return b != 0;
}

QString CWebBinReader::String()
{
    const qint32 n = Int();
    if (m_failed)
        return QString();
    if (n < 0 || n > kWebMaxStringUnits) {
        m_failed = true;
        return QString();
    }
    if (m_version >= 1 && m_version <= 3) {
        QByteArray bytes(n, Qt::Uninitialized);
        if (!ReadBytes(bytes.data(), n))
            return QString();
        return QString::fromLocal8Bit(bytes);
    }
    QByteArray bytes(qsizetype(n) * 2, Qt::Uninitialized);
    if (!ReadBytes(bytes.data(), bytes.size()))
        return QString();
    QString out(n, Qt::Uninitialized);
    for (qint32 i = 0; i < n; ++i)
        out[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return out;
}

void CWebBinWriter::WriteBytes(const char *data, qint64 n)
{
    if (m_failed)
        return;
    if (m_device.write(data, n) != n)
        m_failed = true;
}

void CWebBinWriter::Int(qint32 value)
{
    char b[4];
    qToLittleEndian<qint32>(value, b);
    WriteBytes(b, 4);
}

void CWebBinWriter::Bool(bool value)
{
    Byte(value ? 1 : 0);
}

void CWebBinWriter::Byte(int value)
{
    const char b = char(value);
    WriteBytes(&b, 1);
}

void CWebBinWriter::String(const QString &text)
{
    Int(qint32(text.size()));
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), bytes.data() + 2 * i);
    WriteBytes(bytes.constData(), bytes.size());
}
