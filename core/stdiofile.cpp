#include "core/stdiofile.h"

#include "core/codepage.h"
#include "core/geometry.h"
#include "core/uterror.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <cstring>

namespace {

constexpr int kFaceUnits = 32;     // UTF-16 units of the stored face name, terminator included
constexpr int kFaceBytesAnsi = 32; // bytes of the face name in 8-bit files

} // namespace

CUtStdioFile::CUtStdioFile(QIODevice *device) : m_device(device) {}

CUtStdioFile::~CUtStdioFile()
{
    Close();
}

bool CUtStdioFile::Open(const QString &path, int mode)
{
    if (IsOpen()) {
        m_error = QStringLiteral("The file is already open.");
        return false;
    }
    m_error.clear();
    m_writeFailed = false;
    m_wide = true;
    auto file = std::make_unique<QFile>(path);
    const QIODevice::OpenMode flags = mode == ModeWrite ? (QIODevice::WriteOnly | QIODevice::Truncate)
                                                    : QIODevice::ReadOnly;
    if (!file->open(flags)) {
        m_error = file->errorString();
        return false;
    }
    m_file = std::move(file);
    m_device = m_file.get();
    return true;
}

bool CUtStdioFile::Close()
{
    bool ok = !m_writeFailed;
    if (m_file) {
        if (m_file->isOpen() && (m_file->openMode() & QIODevice::WriteOnly))
            ok = m_file->flush() && ok;
        m_file->close();
        m_file.reset();
        m_device = nullptr;
    }
    return ok;
}

bool CUtStdioFile::IsOpen() const
{
    return m_device && m_device->isOpen();
}

qint64 CUtStdioFile::Read(void *buffer, qint64 count)
{
    if (!m_device || count <= 0)
        return 0;
    const qint64 n = m_device->read(static_cast<char *>(buffer), count);
    return n < 0 ? 0 : n;
}

qint64 CUtStdioFile::Write(const void *buffer, qint64 count)
{
    if (!m_device || count <= 0)
        return 0;
    const qint64 n = m_device->write(static_cast<const char *>(buffer), count);
    if (n != count)
        m_writeFailed = true;
    return n < 0 ? 0 : n;
}

void CUtStdioFile::ReadExact(void *buffer, qint64 count)
{
    if (count < 0 || Read(buffer, count) != count)
        UtThrowShortRead();
}

qint64 CUtStdioFile::BytesLeft() const
{
    if (!m_device)
        return 0;
    if (m_device->isSequential())
        return m_device->bytesAvailable();
    return qMax<qint64>(0, m_device->size() - m_device->pos());
}

template <typename T>
bool CUtStdioFile::WriteLe(T value)
{
    const T le = qToLittleEndian(value);
    return Write(&le, sizeof(T)) == qint64(sizeof(T));
}

template <typename T>
T CUtStdioFile::ReadLe()
{
    T le;
    ReadExact(&le, sizeof(T));
    return qFromLittleEndian(le);
}

bool CUtStdioFile::WriteInt32(qint32 value) { return WriteLe(value); }
bool CUtStdioFile::WriteUInt32(quint32 value) { return WriteLe(value); }
bool CUtStdioFile::WriteInt16(qint16 value) { return WriteLe(value); }
bool CUtStdioFile::WriteByte(quint8 value) { return Write(&value, 1) == 1; }
bool CUtStdioFile::WriteInt64(qint64 value) { return WriteLe(value); }
qint32 CUtStdioFile::ReadInt32() { return ReadLe<qint32>(); }
quint32 CUtStdioFile::ReadUInt32() { return ReadLe<quint32>(); }
qint16 CUtStdioFile::ReadInt16() { return ReadLe<qint16>(); }
qint64 CUtStdioFile::ReadInt64() { return ReadLe<qint64>(); }

quint8 CUtStdioFile::ReadByte()
{
    quint8 b = 0;
    ReadExact(&b, 1);
    return b;
}

bool CUtStdioFile::WriteHeader(quint32 magic, const char *signature, qint32 version)
{
    m_wide = true;
    bool ok = WriteUInt32(magic);
    if (signature) {
        const auto len = qint32(std::strlen(signature));
        ok = WriteInt32(len) && ok;
        ok = Write(signature, len) == len && ok;
    }
    return WriteInt32(version) && ok;
}

bool CUtStdioFile::ReadHeader(quint32 magic, const char *signature, int *version,
                              int wideFromVersion, int maxVersion)
{
    quint32 stored = 0;
    if (Read(&stored, 4) != 4 || qFromLittleEndian(stored) != magic)
        return false;
    if (signature) {
        const qint32 len = ReadInt32();
        if (len < 0 || len > BytesLeft())
            UtThrowShortRead();
        QByteArray text(len, Qt::Uninitialized);
        ReadExact(text.data(), len);
        if (text != QByteArray(signature))
            return false;
    }
    const qint32 v = ReadInt32();
    if (version)
        *version = v;
    m_wide = !(v > 0 && v < wideFromVersion);
    if (maxVersion > 0 && v > maxVersion) {
        m_error = QStringLiteral("The file was written by a newer version of the program (file version %1).").arg(v);
        return false;
    }
    return true;
}

bool CUtStdioFile::WriteCountedString(QStringView text)
{
    bool ok = WriteInt32(qint32(text.size()));
    if (text.isEmpty())
        return ok;
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
    return Write(bytes.constData(), bytes.size()) == bytes.size() && ok;
}

void CUtStdioFile::ReadCountedString(QString *out)
{
    const qint32 count = ReadInt32();
    if (count < 1) {
        out->clear();
        return;
    }
    const qint64 bytes = m_wide ? qint64(count) * 2 : qint64(count);
    if (bytes > BytesLeft())
        UtThrowShortRead();
    QByteArray raw(bytes, Qt::Uninitialized);
    ReadExact(raw.data(), bytes);
    if (m_wide) {
        QString text(count, Qt::Uninitialized);
        qFromLittleEndian<quint16>(raw.constData(), count, text.data());
        *out = std::move(text);
    } else {
        *out = UtAnsiToUnicode(raw);
    }
}

bool CUtStdioFile::WriteLogFont(const LogFont &font)
{
    bool ok = WriteInt32(font.lfHeight) && WriteInt32(font.lfWidth) && WriteInt32(font.lfEscapement)
              && WriteInt32(font.lfOrientation) && WriteInt32(font.lfWeight);
    const quint8 bytes[8] = {font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet,
                             font.lfOutPrecision, font.lfClipPrecision, font.lfQuality,
                             font.lfPitchAndFamily};
    ok = Write(bytes, 8) == 8 && ok;
    qsizetype len = qMin<qsizetype>(font.lfFaceName.size(), kFaceUnits - 1);
    if (len > 0 && len < font.lfFaceName.size() && font.lfFaceName[len - 1].isHighSurrogate())
        --len; // do not keep half a character
    quint16 face[kFaceUnits] = {};
    for (qsizetype i = 0; i < len; ++i)
        face[i] = qToLittleEndian<quint16>(font.lfFaceName[i].unicode());
    return Write(face, sizeof(face)) == qint64(sizeof(face)) && ok;
}

void CUtStdioFile::ReadLogFont(LogFont *font)
{
    LogFont f;
    f.lfHeight = ReadInt32();
    f.lfWidth = ReadInt32();
    f.lfEscapement = ReadInt32();
    f.lfOrientation = ReadInt32();
    f.lfWeight = ReadInt32();
    quint8 bytes[8];
    ReadExact(bytes, 8);
    f.lfItalic = bytes[0];
    f.lfUnderline = bytes[1];
    f.lfStrikeOut = bytes[2];
    f.lfCharSet = bytes[3];
    f.lfOutPrecision = bytes[4];
    f.lfClipPrecision = bytes[5];
    f.lfQuality = bytes[6];
    f.lfPitchAndFamily = bytes[7];
    if (m_wide) {
        char raw[kFaceUnits * 2];
        ReadExact(raw, sizeof(raw));
        QString name;
        for (int i = 0; i < kFaceUnits - 1; ++i) {
            const quint16 u = qFromLittleEndian<quint16>(raw + 2 * i);
            if (u == 0)
                break;
            name.append(QChar(char16_t(u)));
        }
        f.lfFaceName = name;
    } else {
        char raw[kFaceBytesAnsi];
        ReadExact(raw, sizeof(raw));
        const qsizetype len = qstrnlen(raw, kFaceBytesAnsi - 1);
        f.lfFaceName = UtAnsiToUnicode(QByteArrayView(raw, len));
    }
    *font = f;
}

bool CUtStdioFile::WriteImage(const QImage *image)
{
    QByteArray encoded;
    if (image && !image->isNull()) {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        if (!image->save(&buffer, "PNG"))
            encoded.clear();
    }
    if (encoded.isEmpty() || encoded.size() > 0x7FFFFFFF)
        return WriteUInt32(0);
    bool ok = WriteUInt32(quint32(encoded.size()));
    ok = WriteInt32(ImagePng) && ok;
    return Write(encoded.constData(), encoded.size()) == encoded.size() && ok;
}

bool CUtStdioFile::ReadImage(QImage *out)
{
    *out = QImage();
    const quint32 size = ReadUInt32();
    if (size == 0)
        return false;
    const qint32 format = ReadInt32();
    if (qint64(size) > BytesLeft())
        UtThrowShortRead();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    ReadExact(bytes.data(), size);
    const char *hint = format == ImagePng ? "PNG" : format == ImageJpeg ? "JPG" : format == ImageBmp ? "BMP" : nullptr;
    if (!out->loadFromData(bytes, hint) && !(hint && out->loadFromData(bytes)))
        return false;
    return true;
}
