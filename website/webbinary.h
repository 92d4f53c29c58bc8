#pragma once

// Little-endian reading and writing of the package settings file: 32-bit
// integers, one-byte booleans and counted strings (a 32-bit count, then that
// many UTF-16 code units, or 8-bit characters of the system code page in files
// of version 1 to 3). A short read or a failed write sets the failed flag;
// later calls then do nothing and give zeros.

#include <QString>

class QIODevice;

class CWebBinReader
{
public:
    CWebBinReader(QIODevice &device, int version) : m_device(device), m_version(version) {}
    qint32 Int();
    bool Bool();
    QString String();
    void SetVersion(int version) { m_version = version; }
    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }

private:
    bool ReadBytes(char *out, qint64 n);
    QIODevice &m_device;
    int m_version;
    bool m_failed = false;
};

class CWebBinWriter
{
public:
    explicit CWebBinWriter(QIODevice &device) : m_device(device) {}
    void Int(qint32 value);
    void Bool(bool value);
    void Byte(int value);
    void String(const QString &text);
    bool Failed() const { return m_failed; }

private:
    void WriteBytes(const char *data, qint64 n);
    QIODevice &m_device;
    bool m_failed = false;
};
