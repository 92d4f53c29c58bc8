#pragma once

// Conversions between UTF-16 text and 8-bit text at file, Zip, network and hash
// boundaries.
//
// The "ANSI code page" of the program is Windows code page 1252 on every host, so
// files written by the Windows program read the same here: bytes 0x80-0x9F use the
// 1252 table (euro sign, curly quotes, dashes...), the five bytes 1252 leaves
// undefined map to U+0081, U+008D, U+008F, U+0090 and U+009D, and the rest is
// Latin-1. Converting to 1252 never uses best-fit look-alikes: a character without
// a 1252 byte becomes the default character ("?").

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Conversion types of UtMultiByteToWide / UtWideToMultiByte. Code page numbers are
// accepted as well.
inline constexpr int kUtCodePageAnsiType = 1;   // the ANSI code page (1252)
inline constexpr int kUtCodePageUtf8Type = 2;   // UTF-8
inline constexpr int kUtCodePage1252 = 1252;
inline constexpr int kUtCodePageUtf8 = 65001;
inline constexpr int kUtCodePageAscii = 20127;

// Converts 8-bit text to UTF-16. UTF-8 must be well-formed (a byte-order mark is
// kept as U+FEFF); 1252 always converts; ASCII turns bytes above 127 into "?".
// False, with out emptied, on malformed UTF-8 or an unknown type.
bool UtMultiByteToWide(QByteArrayView bytes, int type, QString *out);

// Converts UTF-16 text to 8-bit. For 1252 and ASCII a character without a byte
// becomes the default character ('?' when 0 is given) and *lossy is set; for UTF-8
// the text must be well-formed UTF-16 (no lone surrogate). False, with out emptied,
// on failure or an unknown type. *lossy, when given, is always set.
bool UtWideToMultiByte(QStringView text, QByteArray *out, int type, char defaultChar = 0,
                       bool *lossy = nullptr);

// Shorthands for the ANSI code page (1252).
QString UtAnsiToUnicode(QByteArrayView bytes);
QByteArray UtUnicodeToAnsi(QStringView text, bool *lossy = nullptr);
// The 1252 byte of a character, or -1 when it has none.
int UtUnicodeToAnsiChar(char16_t c);

// Classes of text files, as ConvertFileCharset answers them.
inline constexpr int kUtCharsetFailed = 0;
inline constexpr int kUtCharsetMissingOrEmpty = 1;
inline constexpr int kUtCharsetEightBit = 2;
inline constexpr int kUtCharsetUtf16 = 3;

// With mode 0 only classifies the text file: 1 missing or empty, 2 8-bit text,
// 3 UTF-16 (byte-order mark FF FE or FE FF, or a first character whose high byte
// is zero). With mode 3 an 8-bit file is rewritten as UTF-16LE with a byte-order
// mark (its text read as UTF-8 when it has the UTF-8 mark or is well-formed UTF-8,
// else as 1252); with mode 2 a UTF-16 file is rewritten as 1252 text. The file is
// replaced only when the new one is complete. Returns the class afterwards, 0 when
// the file cannot be read or written.
int ConvertFileCharset(const QString &path, int mode);
