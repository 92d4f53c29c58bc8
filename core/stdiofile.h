#pragma once

// CUtStdioFile: the binary document file. Every number is little-endian on every
// host and is written field by field; every stored length is checked against the
// bytes left before anything is allocated; a short read throws the integer -1
// (UtThrowShortRead), which the document readers catch around a whole load.
//
// Header: 32-bit magic, then with a signature its length in bytes (32-bit) and its
// single-byte characters (no terminator), then the 32-bit version. Counted strings
// are a 32-bit count and that many UTF-16 code units, or single-byte 1252
// characters in files older than the reader's first wide version.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>

#include <memory>

class QIODevice;
class QImage;
struct LogFont;

class CUtStdioFile
{
public:
    enum Mode : int { ModeRead = 0, ModeWrite = 1 };

    // Image format codes stored before a picture's bytes (never renumbered).
    enum ImageFormat : qint32 { ImageUnknown = 0, ImageBmp = 1, ImageJpeg = 2, ImagePng = 3 };

    CUtStdioFile() = default;
    // Works on an open device that the caller keeps (not owned), e.g. a QBuffer.
    explicit CUtStdioFile(QIODevice *device);
    ~CUtStdioFile();
    CUtStdioFile(const CUtStdioFile &) = delete;
    CUtStdioFile &operator=(const CUtStdioFile &) = delete;

    // Opens the file for reading or for writing (create or truncate); false on failure.
    bool Open(const QString &path, int mode);
    // Closes; false when a write failed or the file could not be flushed.
    bool Close();
    bool IsOpen() const;
    // The device read or written (records that stream themselves share it).
    QIODevice *Device() const { return m_device; }
    QString ErrorString() const { return m_error; }

    // Raw bytes: how many were moved.
    qint64 Read(void *buffer, qint64 count);
    qint64 Write(const void *buffer, qint64 count);
    // Reads exactly count bytes or throws -1.
    void ReadExact(void *buffer, qint64 count);
    // Bytes between the position and the end of the file.
    qint64 BytesLeft() const;
    // False once any write has failed.
    bool WriteOk() const { return !m_writeFailed; }

    // Little-endian integers; the readers throw -1 on a short read.
    bool WriteInt32(qint32 value);
    bool WriteUInt32(quint32 value);
    bool WriteInt16(qint16 value);
    bool WriteByte(quint8 value);
    bool WriteInt64(qint64 value);
    qint32 ReadInt32();
    quint32 ReadUInt32();
    qint16 ReadInt16();
    quint8 ReadByte();
    qint64 ReadInt64();

    // Writes the magic, the counted signature (when given) and the version.
    bool WriteHeader(quint32 magic, const char *signature, qint32 version);
    // False when the file is shorter than the magic, the magic differs, or, with a
    // signature, the stored one differs (compared case-sensitively); a short read of
    // the signature or the version throws -1. On success *version holds the version
    // and later strings and face names are wide unless 0 < version < wideFromVersion.
    // With maxVersion above 0 a newer version is refused (false, *version still set).
    bool ReadHeader(quint32 magic, const char *signature, int *version, int wideFromVersion,
                    int maxVersion = 0);
    // Whether strings are read as UTF-16 (true for a file being written).
    bool IsWide() const { return m_wide; }
    void SetWide(bool wide) { m_wide = wide; }

    // 32-bit count of UTF-16 code units, then the units.
    bool WriteCountedString(QStringView text);
    // A count below 1 gives an empty text; a count larger than the bytes left throws -1.
    void ReadCountedString(QString *out);

    // Five 32-bit fields, eight bytes, then the face name as 64 bytes of UTF-16
    // (32 units, zero-padded, at most 31 characters).
    bool WriteLogFont(const LogFont &font);
    // Reads that form; in old (8-bit) files the face name is 32 bytes of 1252 text.
    void ReadLogFont(LogFont *font);

    // 32-bit size of the encoded picture (0 for none or one that cannot be encoded;
    // then nothing follows), 32-bit format code, then the bytes (PNG).
    bool WriteImage(const QImage *image);
    // Reads that form: true with the picture; false (a null image) for no picture or
    // bytes that do not decode. A short read throws -1.
    bool ReadImage(QImage *out);

private:
    template <typename T> bool WriteLe(T value);
    template <typename T> T ReadLe();

    QIODevice *m_device = nullptr;  // not owned when attached; else m_file
    std::unique_ptr<QFile> m_file;  // owned
    QString m_error;
    bool m_wide = true;
    bool m_writeFailed = false;
};
