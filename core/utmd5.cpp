#include "core/utmd5.h"

#include "core/codepage.h"

#include <QCryptographicHash>
#include <QFile>

QByteArray UtMd5Hex(QByteArrayView bytes, bool lower)
{
    QByteArray hex = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    return lower ? hex : hex.toUpper();
}

bool UtMd5HexOfText(const QString &text, QString *out, bool lower)
{
    QByteArray utf8;
    if (!UtWideToMultiByte(text, &utf8, kUtCodePageUtf8Type, 0, nullptr)) {
        out->clear();
        return false;
    }
    *out = QString::fromLatin1(UtMd5Hex(utf8, lower));
    return true;
}

bool UtMd5HexOfFile(const QString &path, QByteArray *out, bool lower)
{
    out->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return false;
    *out = lower ? hash.result().toHex() : hash.result().toHex().toUpper();
    return true;
}

bool UtMd5HexOfFileW(const QString &path, QString *out, bool lower)
{
    QByteArray hex;
    const bool ok = UtMd5HexOfFile(path, &hex, lower);
    *out = QString::fromLatin1(hex);
    return ok;
}
