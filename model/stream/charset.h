#pragma once

// Character sets of GEDCOM files: naming (the header's CHAR value), detection from the
// byte-order mark, the byte layout or the CHAR line, and bulk decoders/encoders between
// the file's bytes and UTF-16.
//
// The decoders work on whole blocks and never allocate; they are the hot path of
// loading a file (see GedcomStream). Every decoder writes at most one UTF-16 unit per
// input byte, so an output buffer as long as the input in bytes always suffices.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

enum class GedcomCharset : int {
    Unknown = 0,
    Ansel = 1,
    Utf8 = 2,
    Utf16Le = 3,
    Utf16Be = 4,
    Ansi = 5,  // Windows code page 1252
    Ascii = 6,
    Cp437 = 7,     // IBM PC code page 437 (CHAR IBMPC)
    MacRoman = 8,  // Mac OS Roman (CHAR MACINTOSH)
};

// The CHAR value written for a charset: "ANSEL", "UTF-8", "UNICODE" (both UTF-16 forms),
// "ANSI", "ASCII", "IBMPC", "MACINTOSH"; empty for Unknown.
QString gedcomCharsetName(GedcomCharset charset);

// The charset a CHAR value names, compared without regard to case, with the aliases
// other programs write ("UTF8", "UNICODE", "IBM WINDOWS", "WINDOWS-1252", "LATIN1",
// "ISO-8859-1", ...). Unknown for anything else. An 8-bit file that says "UNICODE" is
// read as UTF-8 by the detection (the UTF-16 forms are recognised from the bytes).
GedcomCharset gedcomCharsetFromName(QByteArrayView name);

bool isUtf16(GedcomCharset charset);

// The choices of the GEDCOM export's "Export Format Options", in their order:
// 0 "ANSI", 1 "Unicode", 2 "Unicode (without BOM)", 3 "Unicode (Big Endian)",
// 4 "Unicode (Big Endian without BOM)", 5 "UTF-8", 6 "UTF-8 (without BOM)", 7 "ANSEL",
// 8 "ASCII". False (and UTF-8 with a byte-order mark) for any other index.
bool gedcomExportFormat(int index, GedcomCharset *charset, bool *withBom);

// How the charset of a file was found.
struct GedcomCharsetDetection
{
    enum class Source {
        None,          // empty input
        ByteOrderMark, // EF BB BF, FF FE or FE FF
        ByteLayout,    // UTF-16 without a byte-order mark, seen from its zero bytes
        CharLine,      // the header's CHAR line
        Content,       // no usable CHAR line: valid UTF-8 or else code page 1252
        Forced,        // set by the caller
    };
    GedcomCharset charset = GedcomCharset::Unknown;
    Source source = Source::None;
    int bomLength = 0;        // bytes of the byte-order mark to skip
    QByteArray charValue;     // the header's CHAR value as written (also when the bytes decided), or empty
    qint64 charLineNumber = 0; // its line number, 0 when there is none
    bool charValueUnknown = false; // a CHAR line was there but named no known charset
};

// Detects the charset of a GEDCOM file from its bytes. `bytes` should be the whole
// file (the content check on a file without a usable CHAR line looks at all of it; the
// CHAR line is looked for only in the header, at most the first megabyte).
GedcomCharsetDetection detectGedcomCharset(QByteArrayView bytes);

// The text-file check used by the settings code: 1 the file is missing or empty, 2 8-bit
// text, 3 UTF-16 little-endian (byte-order mark or byte layout), 4 UTF-16 big-endian,
// 5 UTF-8 with byte-order mark. Only detection is offered; `convert` must be false.
int ConvertFileCharset(const QString &path, bool convert = false);

// Counters and positions of bytes a decoder could not map. The decoders keep going:
// such a byte is read as code page 1252 (so no text is lost) and its output offset is
// recorded (at most `maxOffsets` of them) for reporting with line numbers.
struct CharsetDecodeReport
{
    qint64 badBytes = 0;
    std::vector<qsizetype> badOffsets; // offsets into the output, ascending
    bool combiningLeft = false; // ANSEL: a combining mark was kept uncomposed (needs NFC)
    static constexpr size_t maxOffsets = 4096;
    void noteBad(qsizetype outOffset)
    {
        ++badBytes;
        if (badOffsets.size() < maxOffsets)
            badOffsets.push_back(outOffset);
    }
};

// Bulk decoders. Each decodes in[0..n) to out and returns the number of UTF-16 units
// written; *consumed receives the number of input bytes used. Unless `final` is set, an
// incomplete sequence at the end (a cut UTF-8 sequence, a trailing odd byte or high
// surrogate of UTF-16, ANSEL combining marks still waiting for their letter) is left
// unconsumed for the next call. `outBase` is added to the offsets put in the report.
qsizetype decodeUtf8(const uchar *in, qsizetype n, char16_t *out, bool final, qsizetype *consumed,
                     CharsetDecodeReport &report, qsizetype outBase = 0);
qsizetype decodeCp1252(const uchar *in, qsizetype n, char16_t *out, qsizetype *consumed);
// ASCII: bytes above 127 are reported and read as code page 1252.
qsizetype decodeAscii(const uchar *in, qsizetype n, char16_t *out, qsizetype *consumed,
                      CharsetDecodeReport &report, qsizetype outBase = 0);
// A single-byte code page given by its table of bytes 0x80-0xFF (codepages.h).
qsizetype decodeTable(const char16_t *high, const uchar *in, qsizetype n, char16_t *out, qsizetype *consumed);
// UTF-16: a lone surrogate becomes U+FFFD and is reported.
qsizetype decodeUtf16(const uchar *in, qsizetype n, bool bigEndian, char16_t *out, bool final,
                      qsizetype *consumed, CharsetDecodeReport &report, qsizetype outBase = 0);
inline qsizetype decodeUtf16(const uchar *in, qsizetype n, bool bigEndian, char16_t *out, bool final,
                             qsizetype *consumed)
{
    CharsetDecodeReport report;
    return decodeUtf16(in, n, bigEndian, out, final, consumed, report);
}
qsizetype decodeBytes(GedcomCharset charset, const uchar *in, qsizetype n, char16_t *out, bool final,
                      qsizetype *consumed, CharsetDecodeReport &report, qsizetype outBase = 0);

// Whole-text convenience forms (tests, small files). ANSEL text is composed (NFC).
QString decodeGedcomText(GedcomCharset charset, QByteArrayView bytes, CharsetDecodeReport *report = nullptr);

// Encoders. Characters the charset cannot hold (ASCII, ANSI, ANSEL) are written by the
// fallback: the character's canonical decomposition when every part of it can be
// written (for ASCII and ANSI the accents that cannot be written are dropped, so "ő"
// becomes "o"), otherwise "?". Each character that needed the fallback is counted in
// *unmappable. UTF-8 and UTF-16 write everything (a lone surrogate becomes U+FFFD).
void encodeGedcomText(GedcomCharset charset, QStringView text, QByteArray &out, qint64 *unmappable = nullptr);
QByteArray encodeGedcomText(GedcomCharset charset, QStringView text, qint64 *unmappable = nullptr);

// The byte-order mark of a charset (UTF-8 and both UTF-16 forms), else empty.
QByteArray gedcomByteOrderMark(GedcomCharset charset);

// Code page 1252: the character of a byte (undefined bytes 81, 8D, 8F, 90 and 9D map
// to the C1 control of the same value, as Windows does), and the byte of a character
// (-1 when the code page has none).
char16_t cp1252ToUnicode(uchar byte);
int unicodeToCp1252(char16_t ch);
