#pragma once

// GEDCOM 5.5 multimedia (BLOB) encoding of binary data as text.
//
// Every group of three bytes becomes four characters of the alphabet
// "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz" (values 0-63).
// A last group of one or two bytes is padded with 0xFF bytes before encoding, so
// the text always holds whole groups; the format carries no length, so decoding
// gives those padding bytes back as data (image decoders ignore bytes after the
// end of the picture).

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// The encoded text, high bits first. Empty for no bytes.
QString UtBlobEncode(const char *bytes, qsizetype size);
QString UtBlobEncode(const QByteArray &bytes);

// The reverse, high bits first: each complete group of four characters gives
// three bytes; a trailing incomplete group is dropped unread. nullopt when a
// character of a complete group lies outside the alphabet.
std::optional<QByteArray> UtBlobDecode(QStringView text);

// The same with the other bit order, for files written by the program's versions
// 2 and 3: the first character gives the low six bits of the 24-bit group, and the
// three bytes are taken low byte first.
std::optional<QByteArray> UtBlobDecodeLowFirst(QStringView text);
