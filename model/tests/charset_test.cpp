// Charset names, detection, the bulk decoders and the encoders with their fallback.

#include "model/stream/charset.h"

#include "testing/testenv.h"

#include "bytes_testutil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using ByteTest::bytes;

QByteArray utf16le(const QString &s)
{
    return encodeGedcomText(GedcomCharset::Utf16Le, s);
}

} // namespace

// Catches CHAR values other programs write (aliases, case) being taken as unknown, or
// unknown names being taken as some charset.
TEST(Charset, FromName_AliasesAndCase_MapToCharset)
{
    const struct {
        const char *name;
        GedcomCharset expected;
    } cases[] = {
        {"ANSEL", GedcomCharset::Ansel},     {"ansel", GedcomCharset::Ansel},
        {"UTF-8", GedcomCharset::Utf8},      {"UTF8", GedcomCharset::Utf8},
        {"UNICODE", GedcomCharset::Utf16Le}, {"ANSI", GedcomCharset::Ansi},
        {"IBM WINDOWS", GedcomCharset::Ansi}, {"Windows-1252", GedcomCharset::Ansi},
        {"ISO-8859-1", GedcomCharset::Ansi}, {"ASCII", GedcomCharset::Ascii},
        {"IBMPC", GedcomCharset::Cp437},     {"MACINTOSH", GedcomCharset::MacRoman},
        {"EBCDIC", GedcomCharset::Unknown},  {"", GedcomCharset::Unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gedcomCharsetFromName(c.name), c.expected);
    }
    EXPECT_EQ(gedcomCharsetName(GedcomCharset::Utf16Be), QStringLiteral("UNICODE"));
    EXPECT_EQ(gedcomCharsetName(GedcomCharset::Ansi), QStringLiteral("ANSI"));
}

// Catches the wrong precedence of byte-order mark, byte layout, CHAR line and content,
// and a CHAR line of a later record being taken for the header's.
TEST(Charset, Detect_Sources_GiveCharset)
{
    using S = GedcomCharsetDetection::Source;
    const struct {
        const char *label;
        QByteArray data;
        GedcomCharset charset;
        S source;
        int bom;
    } cases[] = {
        {"utf8 bom", QByteArray("\xEF\xBB\xBF" "0 HEAD\r\n1 CHAR ANSEL\r\n"), GedcomCharset::Utf8, S::ByteOrderMark, 3},
        {"utf16le bom", QByteArray("\xFF\xFE") + utf16le(QStringLiteral("0 HEAD\r\n")), GedcomCharset::Utf16Le,
         S::ByteOrderMark, 2},
        {"utf16be bom", QByteArray("\xFE\xFF") + encodeGedcomText(GedcomCharset::Utf16Be, u"0 HEAD\r\n"),
         GedcomCharset::Utf16Be, S::ByteOrderMark, 2},
        {"utf16le layout", utf16le(QStringLiteral("0 HEAD\r\n1 CHAR UNICODE\r\n")), GedcomCharset::Utf16Le,
         S::ByteLayout, 0},
        {"utf16be layout", encodeGedcomText(GedcomCharset::Utf16Be, u"0 HEAD\r\n1 CHAR UNICODE\r\n"),
         GedcomCharset::Utf16Be, S::ByteLayout, 0},
        {"char ansel", QByteArray("0 HEAD\n1 SOUR X\n1 CHAR ANSEL\n2 VERS 1\n0 TRLR\n"), GedcomCharset::Ansel,
         S::CharLine, 0},
        {"char unicode in 8 bits", QByteArray("0 HEAD\r\n  1   CHAR   UNICODE  \r\n"), GedcomCharset::Utf8,
         S::CharLine, 0},
        {"char ascii", QByteArray("0 HEAD\r1 CHAR ASCII\r"), GedcomCharset::Ascii, S::CharLine, 0},
        {"no char, utf8", QByteArray("0 HEAD\n1 NAME J\xC3\xA9r\xC3\xB4me\n"), GedcomCharset::Utf8, S::Content, 0},
        {"no char, 1252", QByteArray("0 HEAD\n1 NAME J\xE9r\xF4me\n"), GedcomCharset::Ansi, S::Content, 0},
        {"char after header ignored", QByteArray("0 HEAD\n1 SOUR X\n0 @N1@ NOTE\n1 CHAR ANSEL\n"),
         GedcomCharset::Utf8, S::Content, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const GedcomCharsetDetection d = detectGedcomCharset(c.data);
        EXPECT_EQ(d.charset, c.charset);
        EXPECT_EQ(d.source, c.source);
        EXPECT_EQ(d.bomLength, c.bom);
    }
}

// Catches the header's CHAR value going missing when the bytes decided the charset (the
// reader reports a header that contradicts the file).
TEST(Charset, Detect_ByBytes_StillNotesCharValue)
{
    const QByteArray le = QByteArray("\xFF\xFE") + utf16le(QStringLiteral("0 HEAD\r\n1 CHAR ANSEL\r\n"));
    const GedcomCharsetDetection d16 = detectGedcomCharset(le);
    EXPECT_EQ(d16.charset, GedcomCharset::Utf16Le);
    EXPECT_EQ(d16.charValue, QByteArray("ANSEL"));
    EXPECT_EQ(d16.charLineNumber, 2);
    const GedcomCharsetDetection d8 = detectGedcomCharset("\xEF\xBB\xBF" "0 HEAD\n1 CHAR UTF-8\n");
    EXPECT_EQ(d8.charValue, QByteArray("UTF-8"));
}

// Catches an unknown CHAR value being silently accepted without a report.
TEST(Charset, Detect_UnknownCharValue_FlaggedAndContentUsed)
{
    const GedcomCharsetDetection d = detectGedcomCharset("0 HEAD\r\n1 SOUR X\r\n1 CHAR EBCDIC\r\n");
    EXPECT_TRUE(d.charValueUnknown);
    EXPECT_EQ(d.charValue, QByteArray("EBCDIC"));
    EXPECT_EQ(d.charLineNumber, 3);
    EXPECT_EQ(d.source, GedcomCharsetDetection::Source::Content);
}

// Catches invalid UTF-8 being dropped or replaced (data loss) instead of read as 1252,
// overlong forms and surrogates being accepted, and wrong report offsets.
TEST(Charset, DecodeUtf8_InvalidBytes_ReadAsCp1252AndReported)
{
    const QByteArray in = QByteArray("ab\xE9" "c\xC0\x80" "d\xED\xA0\x80" "e\xF0\x9F\x98\x80" "f");
    QString out(in.size(), Qt::Uninitialized);
    CharsetDecodeReport report;
    qsizetype consumed = 0;
    const qsizetype n = decodeUtf8(reinterpret_cast<const uchar *>(in.constData()), in.size(),
                                   reinterpret_cast<char16_t *>(out.data()), true, &consumed, report);
    out.truncate(n);
    EXPECT_EQ(consumed, in.size());
    const QString expected = QStringLiteral("ab\u00E9c\u00C0\u20ACd\u00ED\u00A0\u20ACe") + QString::fromUcs4(U"\U0001F600")
        + QStringLiteral("f");
    EXPECT_EQ(out, expected);
    EXPECT_EQ(report.badBytes, 6);
    ASSERT_EQ(report.badOffsets.size(), 6u);
    EXPECT_EQ(report.badOffsets[0], 2);
}

// Catches a UTF-8 sequence cut at a block end being decoded as junk instead of waiting.
TEST(Charset, DecodeUtf8_CutSequenceNotFinal_LeftForNextBlock)
{
    const QByteArray in("ab\xE2\x82");
    char16_t out[8];
    CharsetDecodeReport report;
    qsizetype consumed = 0;
    EXPECT_EQ(decodeUtf8(reinterpret_cast<const uchar *>(in.constData()), in.size(), out, false, &consumed, report), 2);
    EXPECT_EQ(consumed, 2);
    EXPECT_EQ(report.badBytes, 0);
    // At the end of the file the same bytes are kept as 1252 characters.
    EXPECT_EQ(decodeUtf8(reinterpret_cast<const uchar *>(in.constData()), in.size(), out, true, &consumed, report), 4);
    EXPECT_EQ(report.badBytes, 2);
}

// Catches a wrong 1252 table: every byte must come back as itself.
TEST(Charset, Cp1252_AllBytes_RoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeGedcomText(GedcomCharset::Ansi, all);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    qint64 lost = 0;
    EXPECT_EQ(encodeGedcomText(GedcomCharset::Ansi, text, &lost), all);
    EXPECT_EQ(lost, 0);
}

// Catches a high surrogate split from its partner at a block end, and a file with an
// odd number of bytes losing its last byte.
TEST(Charset, DecodeUtf16_SurrogateAndOddByte_Handled)
{
    const QString s = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600");
    const QByteArray le = utf16le(s);
    char16_t out[8];
    qsizetype consumed = 0;
    EXPECT_EQ(decodeUtf16(reinterpret_cast<const uchar *>(le.constData()), 4, false, out, false, &consumed), 1);
    EXPECT_EQ(consumed, 2);
    const QByteArray odd = le + "Z";
    EXPECT_EQ(decodeUtf16(reinterpret_cast<const uchar *>(odd.constData()), odd.size(), false, out, true, &consumed),
              4);
    EXPECT_EQ(out[3], u'Z');
}

// Catches high bytes in an "ASCII" file being lost or not reported.
TEST(Charset, DecodeAscii_HighBytes_KeptAndReported)
{
    CharsetDecodeReport report;
    EXPECT_EQ(decodeGedcomText(GedcomCharset::Ascii, QByteArray("Jos\xE9"), &report), QStringLiteral("Jos\u00E9"));
    EXPECT_EQ(report.badBytes, 1);
}

// Catches the unmappable-character fallback writing wrong bytes or not counting.
TEST(Charset, Encode8Bit_Unmappable_DecomposedOrQuestionMark)
{
    const struct {
        GedcomCharset charset;
        QString text;
        QByteArray expected;
        qint64 lost;
    } cases[] = {
        {GedcomCharset::Ascii, QStringLiteral("Jos\u00E9"), "Jose", 1},
        {GedcomCharset::Ascii, QStringLiteral("\u20AC5"), "?5", 1},
        {GedcomCharset::Ansi, QStringLiteral("\u20AC\u00E9"), bytes({0x80, 0xE9}), 0},
        {GedcomCharset::Ansi, QStringLiteral("Erd\u0151s"), "Erdos", 1},
        {GedcomCharset::Ansi, QStringLiteral("\u4E2D") + QString::fromUcs4(U"\U0001F600"), "??", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        qint64 lost = 0;
        EXPECT_EQ(encodeGedcomText(c.charset, c.text, &lost), c.expected);
        EXPECT_EQ(lost, c.lost);
    }
}

// Catches wrong byte order in UTF-16 output and wrong byte-order marks.
TEST(Charset, EncodeUtf16AndBom_ByteOrder)
{
    EXPECT_EQ(encodeGedcomText(GedcomCharset::Utf16Be, u"A\u00E9"), bytes({0, 'A', 0, 0xE9}));
    EXPECT_EQ(encodeGedcomText(GedcomCharset::Utf16Le, u"A\u00E9"), bytes({'A', 0, 0xE9, 0}));
    EXPECT_EQ(gedcomByteOrderMark(GedcomCharset::Utf8), bytes({0xEF, 0xBB, 0xBF}));
    EXPECT_EQ(gedcomByteOrderMark(GedcomCharset::Utf16Be), bytes({0xFE, 0xFF}));
    EXPECT_TRUE(gedcomByteOrderMark(GedcomCharset::Ansel).isEmpty());
}

// Catches the settings code's file check answering the wrong code.
TEST(Charset, ConvertFileCharset_DetectOnly_Codes)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray data;
        int code;
    } cases[] = {
        {"empty.txt", QByteArray(), 1},
        {"ansi.txt", QByteArray("[a]\r\nb=\xE9\r\n"), 2},
        {"utf16.txt", QByteArray("\xFF\xFE") + utf16le(QStringLiteral("[a]\r\n")), 3},
        {"utf16be.txt", QByteArray("\xFE\xFF") + encodeGedcomText(GedcomCharset::Utf16Be, u"[a]\r\n"), 4},
        {"utf8bom.txt", QByteArray("\xEF\xBB\xBF[a]\r\n"), 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        f.close();
        EXPECT_EQ(ConvertFileCharset(path), c.code);
    }
    EXPECT_EQ(ConvertFileCharset(dir.filePath(QStringLiteral("missing.txt"))), 1);
}

// Catches the export dialog's format list being mapped to the wrong charset or mark.
TEST(Charset, ExportFormat_Index_CharsetAndBom)
{
    const struct {
        int index;
        GedcomCharset charset;
        bool bom;
        bool known;
    } cases[] = {
        {0, GedcomCharset::Ansi, false, true},    {1, GedcomCharset::Utf16Le, true, true},
        {2, GedcomCharset::Utf16Le, false, true}, {3, GedcomCharset::Utf16Be, true, true},
        {4, GedcomCharset::Utf16Be, false, true}, {5, GedcomCharset::Utf8, true, true},
        {6, GedcomCharset::Utf8, false, true},    {7, GedcomCharset::Ansel, false, true},
        {8, GedcomCharset::Ascii, false, true},   {9, GedcomCharset::Utf8, true, false},
        {-1, GedcomCharset::Utf8, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        GedcomCharset charset;
        bool bom;
        EXPECT_EQ(gedcomExportFormat(c.index, &charset, &bom), c.known);
        EXPECT_EQ(charset, c.charset);
        EXPECT_EQ(bom, c.bom);
    }
}

// Catches a wrong UTF-8 writer: two-, three- and four-byte forms and lone surrogates.
TEST(Charset, EncodeUtf8_AllLengthsAndLoneSurrogate)
{
    const QString text = QStringLiteral("a\u00E9\u20AC") + QString::fromUcs4(U"\U0001F600") + QChar(0xD800)
        + QStringLiteral("b");
    EXPECT_EQ(encodeGedcomText(GedcomCharset::Utf8, text),
              QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD" "b"));
    EXPECT_EQ(decodeGedcomText(GedcomCharset::Utf8, encodeGedcomText(GedcomCharset::Utf8, text.left(5))),
              text.left(5));
}

// Catches the DOS and Mac code pages being read as Windows-1252: their bytes
// above 0x7F are other letters, and every byte comes back when written.
TEST(Charset, CodePage437AndMacRoman_DecodeAndRoundTrip)
{
    const struct
    {
        GedcomCharset charset;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {GedcomCharset::Cp437, QByteArray("Jos\x82 M\x81ller \xE1"), QStringLiteral("Jos\u00E9 M\u00FCller \u00DF")},
        {GedcomCharset::MacRoman, QByteArray("Ren\x8E Fa\x8D" "ade \xDB"), QStringLiteral("Ren\u00E9 Fa\u00E7ade \u20AC")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(gedcomCharsetName(c.charset).toStdString());
        EXPECT_EQ(decodeGedcomText(c.charset, c.bytes), c.text);
        EXPECT_EQ(encodeGedcomText(c.charset, c.text), c.bytes);
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        qint64 unmappable = 0;
        EXPECT_EQ(encodeGedcomText(c.charset, decodeGedcomText(c.charset, all), &unmappable), all);
        EXPECT_EQ(unmappable, 0);
    }
    const GedcomCharsetDetection d = detectGedcomCharset("0 HEAD\r\n1 CHAR IBMPC\r\n");
    EXPECT_EQ(d.charset, GedcomCharset::Cp437);
    EXPECT_FALSE(d.charValueUnknown);
}
