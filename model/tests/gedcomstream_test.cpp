// GedcomStream: reading every charset and line ending, damaged input, block boundaries,
// line syntax, and writing with CONC/CONT splitting in every charset.

#include "model/stream/gedcomstream.h"

#include "testing/testenv.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString fixture(const char *name)
{
    return QDir(LindorelTest::dataDir()).filePath(QStringLiteral("ged/") + QLatin1String(name));
}

struct ReadLine
{
    QString raw, xref, tag, value;
    qint64 number;
    int level;
    quint32 flags;
};

std::vector<ReadLine> readAll(GedcomStream &stream)
{
    std::vector<ReadLine> out;
    GedcomLine line;
    while (stream.readLine(line)) {
        out.push_back({line.raw.toString(), line.xref.toString(), line.tag.toString(), line.value.toString(),
                       line.number, line.level, line.flags});
    }
    return out;
}

std::vector<ReadLine> readBytes(const QByteArray &data, GedcomStream *keep = nullptr)
{
    GedcomStream local;
    GedcomStream &s = keep ? *keep : local;
    s.openReadBytes(data);
    return readAll(s);
}

QStringList raws(const std::vector<ReadLine> &lines)
{
    QStringList out;
    for (const auto &l : lines)
        out << l.raw;
    return out;
}

QByteArray writeToBytes(GedcomCharset charset, bool bom, const std::function<void(GedcomStream &)> &body)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    GedcomStream s;
    EXPECT_TRUE(s.openWrite(&buffer, charset, bom));
    body(s);
    EXPECT_TRUE(s.close());
    return data;
}

QStringList writtenLines(const std::function<void(GedcomStream &)> &body)
{
    const QByteArray data = writeToBytes(GedcomCharset::Utf8, false, body);
    QStringList lines = QString::fromUtf8(data).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.last(), QString()); // every line ends with CR LF
    lines.removeLast();
    return lines;
}

} // namespace

// Catches a charset or line ending that is detected or decoded wrongly: every fixture
// holds the same lines.
TEST(GedcomStreamRead, Fixtures_EveryCharsetAndLineEnd_SameLines)
{
    const struct {
        const char *file;
        GedcomCharset charset;
        const char *charValue;
    } cases[] = {
        {"utf8-bom-crlf.ged", GedcomCharset::Utf8, "UTF-8"},
        {"utf8-lf.ged", GedcomCharset::Utf8, "UTF-8"},
        {"utf16le-bom-crlf.ged", GedcomCharset::Utf16Le, "UNICODE"},
        {"utf16be-bom-cr.ged", GedcomCharset::Utf16Be, "UNICODE"},
        {"utf16le-nobom-lf.ged", GedcomCharset::Utf16Le, "UNICODE"},
        {"ansi-lfcr.ged", GedcomCharset::Ansi, "ANSI"},
        {"ansel-crlf.ged", GedcomCharset::Ansel, "ANSEL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        GedcomStream s;
        ASSERT_TRUE(s.openRead(fixture(c.file)));
        EXPECT_EQ(s.charset(), c.charset);
        const auto lines = readAll(s);
        const QStringList expected = {
            QStringLiteral("0 HEAD"),
            QStringLiteral("1 SOUR TEST"),
            QStringLiteral("1 CHAR ") + QLatin1String(c.charValue),
            QStringLiteral("0 @I1@ INDI"),
            QStringLiteral("1 NAME Jos\u00E9 /M\u00FCller/"),
            QStringLiteral("1 NOTE Stra\u00DFe, \u00D8rsted caf\u00E9 @@ home"),
            QStringLiteral("2 CONC  and more"),
            QStringLiteral("0 TRLR"),
        };
        EXPECT_EQ(raws(lines), expected);
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[3].xref, QStringLiteral("I1"));
        EXPECT_EQ(lines[6].value, QStringLiteral(" and more"));
        EXPECT_EQ(lines[7].number, 8);
        EXPECT_EQ(s.problemCount(), 0);
    }
}

// Catches an ASCII file being read with a different charset.
TEST(GedcomStreamRead, AsciiFixture_ReadAsAscii)
{
    GedcomStream s;
    ASSERT_TRUE(s.openRead(fixture("ascii-crlf.ged")));
    EXPECT_EQ(s.charset(), GedcomCharset::Ascii);
    const auto lines = readAll(s);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[4].value, QStringLiteral("Jose /Muller/"));
}

// Catches a file cut off in mid-line losing its last line or not reporting it.
TEST(GedcomStreamRead, Truncated_LastLineKeptAndReported)
{
    GedcomStream s;
    ASSERT_TRUE(s.openRead(fixture("truncated.ged")));
    const auto lines = readAll(s);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.back().raw, QStringLiteral("0 TR"));
    EXPECT_TRUE(lines.back().flags & GedcomLine::NoLineEnd);
    ASSERT_EQ(s.problems().size(), 1u);
    EXPECT_EQ(s.problems()[0].kind, GedcomProblem::Kind::NoFinalLineEnd);
    EXPECT_EQ(s.problems()[0].line, 8);
}

// Catches junk (control bytes, NULs, invalid bytes, missing levels) crashing the stream
// or going unreported, and NULs surviving into the text.
TEST(GedcomStreamRead, Junk_ReadToEndWithProblems)
{
    GedcomStream s;
    ASSERT_TRUE(s.openRead(fixture("junk.ged")));
    const auto lines = readAll(s);
    ASSERT_GE(lines.size(), 7u);
    for (const auto &l : lines)
        EXPECT_FALSE(l.raw.contains(QChar(0)));
    EXPECT_EQ(lines[3].raw, QStringLiteral("1 NAME John"));
    EXPECT_TRUE(lines[3].flags & GedcomLine::NulRemoved);
    EXPECT_TRUE(lines[2].flags & GedcomLine::NoLevel);
    EXPECT_TRUE(lines[2].flags & GedcomLine::BadBytes);
    EXPECT_EQ(lines.back().raw, QStringLiteral("0 TRLR"));
    bool sawBadXref = false, sawNoTag = false;
    for (const GedcomProblem &p : s.problems()) {
        sawBadXref |= p.kind == GedcomProblem::Kind::BadXref;
        sawNoTag |= p.kind == GedcomProblem::Kind::NoTag;
        EXPECT_GT(p.line, 0);
    }
    EXPECT_TRUE(sawBadXref);
    EXPECT_TRUE(sawNoTag);
    EXPECT_FALSE(s.problems().front().message().isEmpty());
}

// Catches an empty or missing file crashing or producing lines.
TEST(GedcomStreamRead, EmptyAndMissing_NoLines)
{
    GedcomStream s;
    ASSERT_TRUE(s.openRead(fixture("empty.ged")));
    GedcomLine line;
    EXPECT_FALSE(s.readLine(line));
    EXPECT_EQ(s.problemCount(), 0);
    QString error;
    EXPECT_FALSE(s.openRead(fixture("no-such-file.ged"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(s.readLine(line));
}

// Catches wrong cutting of a line into level, xref, tag and value.
TEST(GedcomStreamRead, LineSyntax_Table)
{
    const struct {
        QString text;
        int level;
        const char *xref;
        const char *tag;
        const char *value;
        quint32 flags;
    } cases[] = {
        {QStringLiteral("0 @I1@ INDI"), 0, "I1", "INDI", "", 0},
        {QStringLiteral("1 NAME John /Smith/"), 1, "", "NAME", "John /Smith/", 0},
        {QStringLiteral("2 CONC  lead and trail  "), 2, "", "CONC", " lead and trail  ", 0},
        {QStringLiteral("1 NOTE"), 1, "", "NOTE", "", 0},
        {QStringLiteral("  3\t  DATE 1 JAN 1900"), 3, "", "DATE", "1 JAN 1900", 0},
        {QStringLiteral("0 @N1@ NOTE text @@ at"), 0, "N1", "NOTE", "text @@ at", 0},
        {QStringLiteral("12 _CUSTOM x"), 12, "", "_CUSTOM", "x", 0},
        {QStringLiteral("x junk"), -1, "", "", "", GedcomLine::NoLevel},
        {QStringLiteral("1NAME x"), -1, "", "", "", GedcomLine::NoLevel},
        {QStringLiteral("1 "), 1, "", "", "", GedcomLine::NoTag},
        {QStringLiteral("0 @I1 INDI"), 0, "I1", "INDI", "", GedcomLine::BadXref},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        GedcomLine line;
        parseGedcomLine(c.text, line);
        EXPECT_EQ(line.level, c.level);
        EXPECT_EQ(line.xref, QLatin1String(c.xref));
        EXPECT_EQ(line.tag, QLatin1String(c.tag));
        EXPECT_EQ(line.value, QLatin1String(c.value));
        EXPECT_EQ(line.flags, c.flags);
    }
}

// Catches wrong line numbers and lost or invented lines with every line-end style,
// mixed styles and blank lines.
TEST(GedcomStreamRead, LineEnds_Table_NumbersAndLines)
{
    const struct {
        const char *label;
        QByteArray data;
        QStringList lines;
        QList<qint64> numbers;
    } cases[] = {
        {"CR", "0 A\r1 B\r1 C", {"0 A", "1 B", "1 C"}, {1, 2, 3}},
        {"LF", "0 A\n1 B\n", {"0 A", "1 B"}, {1, 2}},
        {"CR LF", "0 A\r\n1 B\r\n", {"0 A", "1 B"}, {1, 2}},
        {"LF CR", "0 A\n\r1 B\n\r", {"0 A", "1 B"}, {1, 2}},
        {"blank lines", "0 A\r\n\r\n   \r\n1 B\r\n", {"0 A", "1 B"}, {1, 4}},
        {"mixed", "0 A\r\n1 B\n1 C\r1 D", {"0 A", "1 B", "1 C", "1 D"}, {1, 2, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto lines = readBytes(c.data);
        EXPECT_EQ(raws(lines), c.lines);
        QList<qint64> numbers;
        for (const auto &l : lines)
            numbers << l.number;
        EXPECT_EQ(numbers, c.numbers);
    }
}

// Catches breaks, multi-byte characters and ANSEL marks split by the block boundary of
// the decoder (blocks of 256 KiB).
TEST(GedcomStreamRead, BlockBoundaries_NothingSplit)
{
    const qsizetype block = 256 * 1024;
    const struct {
        const char *label;
        QByteArray head; // put so that its last byte is the last byte of the first block
        QByteArray tail;
        QString expected; // the line that straddles
        const char *charLine;
    } cases[] = {
        {"CR LF", "1 NOTE x\r", "\n1 NOTE y\r\n", QStringLiteral("1 NOTE y"), "UTF-8"},
        {"LF CR", "1 NOTE x\n", "\r1 NOTE y\n\r", QStringLiteral("1 NOTE y"), "UTF-8"},
        {"UTF-8", "1 NOTE \xE2\x82", "\xAC\r\n", QStringLiteral("1 NOTE \u20AC"), "UTF-8"},
        {"ANSEL", "1 NOTE \xE8", "u\r\n", QStringLiteral("1 NOTE \u00FC"), "ANSEL"},
        {"ANSEL two marks", "1 NOTE \xE3", "\xE2" "a\r\n", QStringLiteral("1 NOTE \u1EA5"), "ANSEL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray data = QByteArray("0 HEAD\r\n1 CHAR ") + c.charLine + "\r\n";
        const QByteArray filler = "1 NOTE 0123456789012345678901234567890123456789\r\n";
        while (data.size() + filler.size() < block - c.head.size() - 20)
            data += filler;
        const qsizetype pad = block - c.head.size() - data.size() - 2;
        data += "1 " + QByteArray(pad - 2, 'X') + "\r\n";
        data += c.head;
        ASSERT_EQ(data.size(), block);
        data += c.tail;
        data += "0 TRLR\r\n";
        const auto lines = readBytes(data);
        ASSERT_GE(lines.size(), 4u);
        const QString straddling = lines[lines.size() - 2].raw;
        if (QByteArray(c.label).startsWith("CR") || QByteArray(c.label).startsWith("LF")) {
            EXPECT_EQ(lines[lines.size() - 3].raw, QStringLiteral("1 NOTE x"));
            EXPECT_EQ(lines[lines.size() - 2].number, lines[lines.size() - 3].number + 1);
        }
        EXPECT_EQ(straddling, c.expected);
        EXPECT_EQ(lines.back().raw, QStringLiteral("0 TRLR"));
    }
}

// Catches an over-long line exhausting memory or swallowing the next line, and the
// GEDCOM length limit not being flagged.
TEST(GedcomStreamRead, LongLines_FlaggedOrCut)
{
    const QByteArray data = "1 NOTE " + QByteArray(5000, 'a') + "\r\n1 NOTE " + QByteArray(300, 'b') + "\r\n0 TRLR";
    GedcomStream s;
    s.setHardLineLimit(1000);
    const auto lines = readBytes(data, &s);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].raw.size(), 1000);
    EXPECT_TRUE(lines[0].flags & GedcomLine::Cut);
    EXPECT_EQ(lines[1].number, 2);
    EXPECT_EQ(lines[1].value, QString(300, QLatin1Char('b')));
    EXPECT_TRUE(lines[1].flags & GedcomLine::TooLong);
    EXPECT_FALSE(lines[1].flags & GedcomLine::Cut);
    EXPECT_EQ(lines[2].raw, QStringLiteral("0 TRLR"));

    // A line with no end at all (binary junk) is cut the same way.
    GedcomStream junk;
    junk.setHardLineLimit(4096);
    const auto one = readBytes(QByteArray(3 * 256 * 1024, 'z'), &junk);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].raw.size(), 4096);
}

// Catches a forced charset being ignored.
TEST(GedcomStreamRead, ForcedCharset_Overrides)
{
    GedcomStream s;
    s.setForcedCharset(GedcomCharset::Ansel);
    const auto lines = readBytes(QByteArray("0 HEAD\r\n1 CHAR UTF-8\r\n1 NAME \xE8u\r\n"), &s);
    EXPECT_EQ(s.charset(), GedcomCharset::Ansel);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].value, QStringLiteral("\u00FC"));
}

// Catches undecodable bytes not being tied to the right line.
TEST(GedcomStreamRead, BadBytes_ReportedOnTheirLine)
{
    GedcomStream s;
    const auto lines = readBytes(QByteArray("0 HEAD\n1 CHAR UTF-8\n1 NAME ok\n1 NAME Jos\xE9\n0 TRLR\n"), &s);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3].value, QStringLiteral("Jos\u00E9"));
    EXPECT_TRUE(lines[3].flags & GedcomLine::BadBytes);
    EXPECT_FALSE(lines[2].flags & GedcomLine::BadBytes);
    ASSERT_EQ(s.problems().size(), 1u);
    EXPECT_EQ(s.problems()[0].line, 4);
    EXPECT_EQ(s.problems()[0].kind, GedcomProblem::Kind::BadBytes);
}

// Catches a line given back with views that no longer hold its text, also when the
// look-ahead line straddles a block boundary.
TEST(GedcomStreamRead, UnreadLine_ReturnsSameLineAgain)
{
    QByteArray data;
    int n = 0;
    while (data.size() < 600 * 1024)
        data += "1 NOTE line " + QByteArray::number(++n) + "\r\n";
    GedcomStream s;
    s.openReadBytes(data);
    GedcomLine line;
    qint64 expected = 1;
    while (s.readLine(line)) {
        ASSERT_EQ(line.number, expected);
        ASSERT_EQ(line.value, QStringLiteral("line %1").arg(expected));
        if (expected % 3 == 1) {
            s.unreadLine(line);
            GedcomLine again;
            ASSERT_TRUE(s.readLine(again));
            ASSERT_EQ(again.number, expected);
            ASSERT_EQ(again.value, QStringLiteral("line %1").arg(expected));
        }
        ++expected;
    }
    EXPECT_EQ(expected, n + 1);
}

// ---------------------------------------------------------------- writing

// Catches values written without doubling "@", pointers doubled, and lines not ending
// in CR LF.
TEST(GedcomStreamWrite, Lines_AtSignsAndPointers)
{
    const QStringList lines = writtenLines([](GedcomStream &s) {
        EXPECT_TRUE(s.WriteLine(QStringLiteral("0 HEAD")));
        const QString value = QStringLiteral("mail a@b.c");
        EXPECT_TRUE(s.WriteLine(QStringLiteral("1 EMAIL "), &value));
        EXPECT_TRUE(s.writeLine(0, u"I1", u"INDI"));
        EXPECT_TRUE(s.writeLine(1, {}, u"NOTE", u"@@"));
        EXPECT_TRUE(s.writePointerLine(1, u"FAMS", u"F2"));
        EXPECT_TRUE(s.writeText(0, u"N1", u"NOTE", u"x@y"));
        // Line breaks never reach the file inside a line.
        EXPECT_TRUE(s.writeLine(1, {}, u"PLAC", u"a\nb"));
        EXPECT_TRUE(s.WriteLine(QStringLiteral("1 PLAC c\r\nd")));
    });
    EXPECT_EQ(lines, QStringList({"0 HEAD", "1 EMAIL mail a@@b.c", "0 @I1@ INDI", "1 NOTE @@@@", "1 FAMS @F2@",
                                  "0 @N1@ NOTE x@@y", "1 PLAC a", "2 CONT b", "1 PLAC c  d"}));
}

// Catches wrong CONC/CONT splitting: the budgets, blank rule, line breaks, the
// continuation-allowed value, at-signs counting double and the 252-character limit.
TEST(GedcomStreamWrite, LongText_Table)
{
    const QString letters300(300, QLatin1Char('a'));
    QString withBlank = QString(244, QLatin1Char('b')) + QStringLiteral(" cd") + QString(20, QLatin1Char('e'));
    const struct {
        const char *label;
        QString text;
        GedcomLineSplit split;
        QStringList expected;
    } cases[] = {
        {"300 letters", letters300, {}, {"1 NOTE " + QString(245, 'a'), "2 CONC " + QString(55, 'a')}},
        {"blank at the cut", withBlank, {},
         {"1 NOTE " + QString(243, 'b'), "2 CONC b cd" + QString(20, 'e')}},
        {"line breaks", QStringLiteral("a\nb\n"), {}, {"1 NOTE a", "2 CONT b", "2 CONT"}},
        {"CR LF and LF CR breaks", QStringLiteral("a\r\nb\n\rc"), {}, {"1 NOTE a", "2 CONT b", "2 CONT c"}},
        {"no CONC allowed", letters300, {0, 0}, {"1 NOTE " + QString(245, 'a'), "2 CONT " + QString(55, 'a')}},
        {"empty", QString(), {}, {"1 NOTE"}},
        {"empty line inside", QStringLiteral("a\n\nb"), {}, {"1 NOTE a", "2 CONT", "2 CONT b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QStringList lines = writtenLines([&](GedcomStream &s) {
            EXPECT_TRUE(s.writeLongText(u"1 NOTE ", 1, c.text, c.split));
        });
        EXPECT_EQ(lines, c.expected);
    }
}

// Catches at-signs not counting double: 122 of them fit on the first line.
TEST(GedcomStreamWrite, LongText_AtSigns_CountDouble)
{
    const QString ats(200, QLatin1Char('@'));
    const QStringList lines = writtenLines([&](GedcomStream &s) { s.WriteLine(QStringLiteral("1 NOTE "), &ats); });
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "1 NOTE " + QString(244, QLatin1Char('@')));
    EXPECT_EQ(lines[1], "2 CONC " + QString(156, QLatin1Char('@')));
}

// Catches a cut inside a surrogate pair or before a combining mark, and lines over 252.
TEST(GedcomStreamWrite, LongText_NeverSplitsACharacter)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QString text;
    while (text.size() < 1000)
        text += emoji;
    QString marks;
    while (marks.size() < 1000)
        marks += QStringLiteral("e\u0301\u0323");
    for (const QString &t : {text, marks}) {
        const QStringList lines = writtenLines([&](GedcomStream &s) { s.writeLongText(u"1 NOTE ", 1, t); });
        QString joined;
        for (const QString &l : lines) {
            EXPECT_LE(l.size(), 252);
            const QString value = l.mid(7);
            ASSERT_FALSE(value.isEmpty());
            EXPECT_FALSE(value.front().isLowSurrogate());
            EXPECT_NE(value.front().category(), QChar::Mark_NonSpacing);
            joined += value;
        }
        EXPECT_EQ(joined, t);
    }
}

// Catches an encoder, byte-order mark or line end that the reader does not read back.
TEST(GedcomStreamWrite, Charsets_RoundTripThroughReader)
{
    const QString name = QStringLiteral("Jos\u00E9 /M\u00FCller/ \u0141\u00F3d\u017A");
    const struct {
        GedcomCharset charset;
        bool bom;
        QByteArray start;
    } cases[] = {
        {GedcomCharset::Utf8, true, "\xEF\xBB\xBF" "0 HEAD\r\n"},
        {GedcomCharset::Utf8, false, "0 HEAD\r\n"},
        {GedcomCharset::Utf16Le, true, QByteArray("\xFF\xFE" "0\0 \0H\0", 8)},
        {GedcomCharset::Utf16Le, false, QByteArray("0\0 \0H\0", 6)},
        {GedcomCharset::Utf16Be, true, QByteArray("\xFE\xFF\0" "0\0 \0H", 8)},
        {GedcomCharset::Utf16Be, false, QByteArray("\0" "0\0 \0H", 6)},
        {GedcomCharset::Ansel, true, "0 HEAD\r\n"},
        {GedcomCharset::Ansi, false, "0 HEAD\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(gedcomCharsetName(c.charset).toStdString() + (c.bom ? " bom" : ""));
        const QByteArray data = writeToBytes(c.charset, c.bom, [&](GedcomStream &s) {
            s.writeLine(0, {}, u"HEAD");
            s.writeLine(1, {}, u"CHAR", gedcomCharsetName(c.charset));
            s.writeLine(1, {}, u"NAME", name);
            s.writeLine(0, {}, u"TRLR");
            EXPECT_EQ(s.unmappableCount(), c.charset == GedcomCharset::Ansi ? 2 : 0);
        });
        EXPECT_TRUE(data.startsWith(c.start));
        GedcomStream r;
        const auto lines = readBytes(data, &r);
        EXPECT_EQ(r.charset(), c.charset);
        ASSERT_EQ(lines.size(), 4u);
        if (c.charset != GedcomCharset::Ansi) {
            EXPECT_EQ(lines[2].value, name);
        }
        EXPECT_EQ(lines[3].raw, QStringLiteral("0 TRLR"));
    }
}

// Catches the target file being replaced by a failed or abandoned write, and writes
// after close reporting success.
TEST(GedcomStreamWrite, File_CommittedOnCloseOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.ged"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    GedcomStream s;
    ASSERT_TRUE(s.openWrite(path, GedcomCharset::Utf8, false));
    EXPECT_TRUE(s.WriteLine(QStringLiteral("0 HEAD")));
    s.abort();
    EXPECT_FALSE(s.WriteLine(QStringLiteral("0 TRLR")));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old"));
    }
    ASSERT_TRUE(s.openWrite(path, GedcomCharset::Utf8, false));
    EXPECT_TRUE(s.WriteLine(QStringLiteral("0 HEAD")));
    EXPECT_TRUE(s.close());
    EXPECT_FALSE(s.WriteLine(QStringLiteral("0 TRLR")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0 HEAD\r\n"));

    QString error;
    EXPECT_FALSE(s.openWrite(dir.filePath(QStringLiteral("missing/dir/x.ged")), GedcomCharset::Utf8, false, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Catches buffer and boundary faults on hostile input: random bytes rich in line ends,
// NULs, ANSEL marks and UTF-8 lead bytes, in every charset, across several blocks. The
// stream must hand out lines without breaks or NULs, with rising line numbers.
TEST(GedcomStreamRead, RandomJunk_EveryCharset_InvariantsHold)
{
    const uchar alphabet[] = {'\r', '\n', 0, ' ', '@', '0', '1', 'A', 0xE8, 0xE2, 0xC3, 0xA9, 0xF0, 0x9F, 0xFF, 0xD8, 0xDC};
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    const GedcomCharset charsets[] = {GedcomCharset::Utf8, GedcomCharset::Ansel, GedcomCharset::Ansi,
                                      GedcomCharset::Ascii, GedcomCharset::Utf16Le, GedcomCharset::Utf16Be};
    for (GedcomCharset cs : charsets) {
        SCOPED_TRACE(gedcomCharsetName(cs).toStdString());
        QByteArray data;
        const qsizetype size = 600 * 1024 + qsizetype(next() % 1000);
        data.reserve(size);
        while (data.size() < size) {
            const quint32 r = next();
            if (r % 50 == 0)
                data.append(QByteArray(int(r % 3000), 'x')); // now and then a long run
            else
                data.append(char(alphabet[r % sizeof(alphabet)]));
        }
        GedcomStream s;
        s.setForcedCharset(cs);
        s.setHardLineLimit(2000);
        s.openReadBytes(data);
        GedcomLine line;
        qint64 last = 0, count = 0;
        while (s.readLine(line)) {
            ASSERT_GT(line.number, last);
            last = line.number;
            ASSERT_FALSE(line.raw.contains(u'\n'));
            ASSERT_FALSE(line.raw.contains(u'\r'));
            ASSERT_FALSE(line.raw.contains(QChar(0)));
            ASSERT_LE(line.raw.size(), 2000);
            ++count;
        }
        EXPECT_GT(count, isUtf16(cs) ? 10 : 1000); // random pairs seldom make a UTF-16 break
        EXPECT_FALSE(s.readLine(line));
    }
}

// With the rest kept, a line over the hard limit comes in parts flagged Rest
// that give back the whole line: no part longer than the limit, the line
// number of the line they continue, blank parts kept, "@@" never split, and the
// next line whole.
TEST(GedcomStreamRead, LongLines_RestKeptInParts)
{
    QByteArray value;
    for (int i = 0; value.size() < 5000; ++i)
        value += QByteArray::number(i) + ' ';
    value += QByteArray(1200, ' ') + "@@@@" + "end";
    const QByteArray data = "1 NOTE " + value + "\r\n1 NOTE next\r\n0 TRLR";
    GedcomStream s;
    s.setHardLineLimit(1000);
    s.setKeepLineRest(true);
    const auto lines = readBytes(data, &s);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(lines[0].flags & GedcomLine::Cut);
    EXPECT_EQ(lines[0].level, 1);
    QString whole = lines[0].raw;
    size_t i = 1;
    for (; i < lines.size() && (lines[i].flags & GedcomLine::Rest); ++i) {
        EXPECT_LE(lines[i].raw.size(), 1000);
        EXPECT_EQ(lines[i].number, 1);
        EXPECT_FALSE(lines[i].raw.startsWith(u'@') && whole.endsWith(u'@')) << "a run of @ split at " << i;
        whole += lines[i].raw;
    }
    EXPECT_FALSE(lines[i - 1].flags & GedcomLine::Cut) << "the last part ends the line";
    EXPECT_EQ(whole, QString::fromLatin1("1 NOTE " + value));
    ASSERT_EQ(lines.size(), i + 2);
    EXPECT_EQ(lines[i].number, 2);
    EXPECT_EQ(lines[i].value, QStringLiteral("next"));
    EXPECT_EQ(lines[i + 1].raw, QStringLiteral("0 TRLR"));
}

namespace {

struct ModeRun
{
    std::vector<ReadLine> lines;
    std::vector<std::pair<qint64, int>> problems;
    qint64 undecoded = 0;
};

// Reads data to its end, with the byte lines on or off (each undecoded line
// decoded as a reader would ask for it).
ModeRun readInMode(const QByteArray &data, bool byteLines, GedcomCharset forced, qsizetype hardLimit, bool keepRest)
{
    ModeRun run;
    GedcomStream s;
    s.setByteLines(byteLines);
    s.setForcedCharset(forced);
    if (hardLimit > 0)
        s.setHardLineLimit(hardLimit);
    s.setKeepLineRest(keepRest);
    s.setMaxLineLength(40);
    s.openReadBytes(data);
    GedcomLine line;
    while (s.readLine(line)) {
        if (line.has(GedcomLine::Undecoded)) {
            ++run.undecoded;
            s.decodeLine(line);
        }
        run.lines.push_back({line.raw.toString(), line.xref.toString(), line.tag.toString(), line.value.toString(),
                             line.number, line.level, line.flags});
    }
    for (const GedcomProblem &p : s.problems())
        run.problems.emplace_back(p.line, int(p.kind));
    return run;
}

void expectSameRead(const ModeRun &bytes, const ModeRun &decoded)
{
    ASSERT_EQ(bytes.lines.size(), decoded.lines.size());
    for (size_t i = 0; i < bytes.lines.size(); ++i) {
        const ReadLine &a = bytes.lines[i], &b = decoded.lines[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.raw, b.raw);
        EXPECT_EQ(a.xref, b.xref);
        EXPECT_EQ(a.tag, b.tag);
        EXPECT_EQ(a.value, b.value);
        EXPECT_EQ(a.number, b.number);
        EXPECT_EQ(a.level, b.level);
        EXPECT_EQ(a.flags, b.flags) << a.raw.toStdString();
    }
    EXPECT_EQ(bytes.problems, decoded.problems);
}

} // namespace

// A UTF-8 or ASCII file read as byte lines reads line for line as the decoding
// path reads it: the same views, numbers, flags and problems, whatever the
// line ends, bad bytes, NUL characters (the stream turns to decoding there),
// over-long lines (cut or kept in parts) and a missing last line end.
TEST(GedcomStreamRead, ByteLines_ReadAsDecoded_Table)
{
    const struct
    {
        const char *name;
        QByteArray data;
        GedcomCharset forced;
        qsizetype hardLimit;
        bool keepRest;
        qint64 undecoded; // ASCII lines handed out as bytes
    } cases[] = {
        {"plain CR LF", "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n0 TRLR\r\n", {}, 0, false, 5},
        {"every line end", "0 HEAD\n1 A x\r2 B y\n\r3 C z\r\n\r\n  \t \n0 TRLR", {}, 0, false, 5},
        {"non-ASCII and bad UTF-8",
         "0 HEAD\n1 NAME J\xC3\xBCrgen /M\xC3\xBCller/\n1 NOTE bad \xC3\x28 byte\n1 NOTE cut \xE2\x82\n1 X \xF0\x9F\x98\x80"
         "\n0 TRLR\n",
         GedcomCharset::Utf8, 0, false, 2},
        {"syntax damage", "0 HEAD\nnot a line\n1\n1 @X TAG\n2 @I1@TAG v\n  3   TAG   spaced  \n0 TRLR\n", {}, 0, false, 7},
        {"NUL turns to decoding", QByteArray("0 HEAD\n1 NOTE a") + '\0' + "b\n1 NOTE c\n0 TRLR\n", {}, 0, false, 1},
        {"long line cut", "0 HEAD\n1 NOTE " + QByteArray(700, 'x') + "\n1 NOTE after\n", {}, 300, false, 1},
        {"long line kept in parts", "0 HEAD\n1 NOTE " + QByteArray(700, 'y') + "@@\n1 NOTE after", {}, 300, true, 1},
        {"long non-ASCII line", "0 HEAD\n1 NOTE " + QByteArray(150, 'a') + QByteArray(200, '\xC3').replace("\xC3", "\xC3\xA9")
                                    + "\n0 TRLR\n", {}, 300, true, 1},
        {"ASCII with high bytes", "0 HEAD\n1 CHAR ASCII\n1 NOTE caf\xE9\n0 TRLR\n", GedcomCharset::Ascii, 0, false, 3},
        {"byte-order mark", "\xEF\xBB\xBF" "0 HEAD\n1 CHAR UTF-8\n\xEF\xBB\xBF" "0 TRLR\n", {}, 0, false, 2},
        {"long lines flagged", "0 HEAD\n1 NOTE " + QByteArray(60, 'z') + "\n0 TRLR\n", {}, 0, false, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ModeRun bytes = readInMode(c.data, true, c.forced, c.hardLimit, c.keepRest);
        const ModeRun decoded = readInMode(c.data, false, c.forced, c.hardLimit, c.keepRest);
        EXPECT_EQ(decoded.undecoded, 0);
        EXPECT_EQ(bytes.undecoded, c.undecoded);
        expectSameRead(bytes, decoded);
    }
}

// Random bytes (line ends, "@", multi-byte starts, bad bytes, long runs, then a
// line past the hard limit and a NUL): the byte lines read as the decoding path
// in UTF-8 and ASCII; other charsets are never handed out as bytes. (Bad bytes
// stay fewer than the decoding path keeps positions of per block.)
TEST(GedcomStreamRead, ByteLines_RandomJunk_ReadAsDecoded)
{
    const uchar alphabet[] = {'\r', '\n', ' ', ' ', '@', '0', '1', '2', 'A', 'T', 'e', '\t'};
    const uchar high[] = {0xE8, 0xC3, 0xA9, 0xF0, 0x9F, 0xFF, 0xE2, 0x82, 0xAC};
    quint32 seed = 777;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    QByteArray data;
    while (data.size() < 300 * 1024) {
        const quint32 r = next();
        if (r % 300 == 0)
            data.append(QByteArray(int(r % 1500), 'x'));
        else if (r % 7 == 0)
            data.append("\n1 NOTE ");
        else if (r % 23 == 0)
            data.append(char(high[r % sizeof(high)]));
        else
            data.append(char(alphabet[r % sizeof(alphabet)]));
    }
    data.append("\n1 NOTE " + QByteArray(2500, 'y') + "\n1 NOTE after the long line\n");
    data.append(data.left(20000));
    for (GedcomCharset cs : {GedcomCharset::Utf8, GedcomCharset::Ascii}) {
        SCOPED_TRACE(gedcomCharsetName(cs).toStdString());
        const ModeRun bytes = readInMode(data, true, cs, 2000, true);
        EXPECT_GT(bytes.undecoded, 5000);
        expectSameRead(bytes, readInMode(data, false, cs, 2000, true));
        QByteArray withNul = data;
        withNul[withNul.size() / 2] = '\0';
        expectSameRead(readInMode(withNul, true, cs, 2000, false), readInMode(withNul, false, cs, 2000, false));
    }
    for (GedcomCharset cs : {GedcomCharset::Ansel, GedcomCharset::Ansi, GedcomCharset::Utf16Le})
        EXPECT_EQ(readInMode(data, true, cs, 2000, true).undecoded, 0);
}
