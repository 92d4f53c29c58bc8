#pragma once

// MD5 digests as hexadecimal text.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The digest of the bytes as 32 hexadecimal digits, lower-case when asked, else upper-case.
QByteArray UtMd5Hex(QByteArrayView bytes, bool lower);

// The digest of the text's UTF-8 form as 32 hexadecimal digits (lower-case when
// asked). False, with out emptied, when the text does not convert to UTF-8 (it
// holds a lone surrogate).
bool UtMd5HexOfText(const QString &text, QString *out, bool lower);

// The digest of the file's bytes as 32 hexadecimal digits; false with out emptied
// when the file cannot be read. The first form gives 8-bit text, the W form a QString.
bool UtMd5HexOfFile(const QString &path, QByteArray *out, bool lower);
bool UtMd5HexOfFileW(const QString &path, QString *out, bool lower);
