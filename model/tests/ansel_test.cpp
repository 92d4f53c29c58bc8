// ANSEL: reordering and composing of combining marks, the spacing characters, writing
// back, and the asm.dat / asm2.dat data files.

#include "model/stream/ansel.h"

#include "testing/testenv.h"

#include "bytes_testutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using ByteTest::bytes;

QString decode(const QByteArray &in, CharsetDecodeReport *report = nullptr)
{
    return decodeGedcomText(GedcomCharset::Ansel, in, report);
}

QByteArray encode(const QString &text, qint64 *lost = nullptr)
{
    QByteArray out;
    encodeAnsel(text, out, lost);
    return out;
}

// The folder of the shipped data files, data/ansel in the source tree.
QString shippedFolder()
{
    return QDir(LindorelTest::dataDir()).absoluteFilePath(QStringLiteral("../../../data/ansel"));
}

} // namespace

// Catches marks left in front of their letter, not composed, or composed wrongly.
TEST(Ansel, Decode_Table_MarksMovedAndComposed)
{
    const struct {
        const char *label;
        QByteArray in;
        QString expected;
    } cases[] = {
        {"diaeresis a", bytes({0xE8, 'a'}), QStringLiteral("\u00E4")},
        {"acute E", bytes({0xE2, 'E'}), QStringLiteral("\u00C9")},
        {"dot below t", bytes({0xF2, 't'}), QStringLiteral("\u1E6D")},
        {"cedilla c in word", QByteArray("Fran") + bytes({0xF0, 'c', 'o', 'i', 's'}), QStringLiteral("Fran\u00E7ois")},
        {"two marks", bytes({0xE3, 0xE2, 'a'}), QStringLiteral("\u1EA5")},
        {"mark on spacing letter", bytes({0xE2, 0xB2}), QStringLiteral("\u01FF")},
        {"no precomposed form", bytes({0xE9, 'q'}), QStringLiteral("q\u030C")},
        {"spacing letters", bytes({0xA1, 0xB1, 0xCF, 0xC7, 0xA5, 0xB8}), QStringLiteral("\u0141\u0142\u00DF\u00DF\u00C6\u0131")},
        {"mark at end", bytes({'a', 0xE8}), QStringLiteral("a\u00A8")},
        {"mark before line end", bytes({0xE8, '\r', '\n', 'a'}), QStringLiteral("\u00A8\r\na")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(decode(c.in), c.expected);
    }
}

// Catches bytes that ANSEL does not define being dropped instead of kept and reported.
TEST(Ansel, Decode_UndefinedByte_ReadAsCp1252AndReported)
{
    CharsetDecodeReport report;
    EXPECT_EQ(decode(bytes({'x', 0x80, 0xAF}), &report), QStringLiteral("x\u20AC\u00AF"));
    EXPECT_EQ(report.badBytes, 2);
    ASSERT_FALSE(report.badOffsets.empty());
    EXPECT_EQ(report.badOffsets.front(), 1);
}

// Catches marks at a block end being decoded without their letter.
TEST(Ansel, Decode_MarksAtBlockEnd_WaitForLetter)
{
    const QByteArray in = bytes({'a', 'b', 0xE8, 0xE2});
    char16_t out[8];
    CharsetDecodeReport report;
    qsizetype consumed = 0;
    EXPECT_EQ(decodeAnsel(reinterpret_cast<const uchar *>(in.constData()), in.size(), out, false, &consumed, report), 2);
    EXPECT_EQ(consumed, 2);
}

// Catches marks written after the letter, precomposed letters not decomposed, and the
// wrong byte chosen for characters ANSEL has twice.
TEST(Ansel, Encode_Table_MarksFirst)
{
    const struct {
        const char *label;
        QString in;
        QByteArray expected;
    } cases[] = {
        {"precomposed", QStringLiteral("M\u00FCller"), QByteArray("M") + bytes({0xE8, 'u'}) + "ller"},
        {"decomposed input", QStringLiteral("u\u0308"), bytes({0xE8, 'u'})},
        {"two marks", QStringLiteral("\u1EA5"), bytes({0xE3, 0xE2, 'a'})},
        {"eszett written as CF", QStringLiteral("\u00DF"), bytes({0xCF})},
        {"spacing letters", QStringLiteral("\u0141\u00D8\u20AC"), bytes({0xA1, 0xA2, 0xC8})},
        {"mark on spacing letter", QStringLiteral("\u01FF"), bytes({0xE2, 0xB2})},
        {"double acute", QStringLiteral("\u0151"), bytes({0xEE, 'o'})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        qint64 lost = 0;
        EXPECT_EQ(encode(c.in, &lost), c.expected);
        EXPECT_EQ(lost, 0);
    }
}

// Catches characters ANSEL cannot hold being dropped silently or written as junk.
TEST(Ansel, Encode_Unmappable_QuestionMarkCounted)
{
    qint64 lost = 0;
    EXPECT_EQ(encode(QStringLiteral("a\u4E2Db"), &lost), QByteArray("a?b"));
    EXPECT_EQ(lost, 1);
    // A mark ANSEL lacks is dropped, the letter kept.
    lost = 0;
    EXPECT_EQ(encode(QStringLiteral("a\u0337"), &lost), QByteArray("a"));
    EXPECT_EQ(lost, 1);
}

// Catches any table entry that does not survive writing and reading back.
TEST(Ansel, RoundTrip_AllTableCharacters_Survive)
{
    const auto tables = AnselTables::builtin();
    QString text;
    for (int b = 0xA0; b < 0xE0; ++b) {
        const char16_t c = tables->toUnicode(uchar(b));
        if (c >= 0x80)
            text.append(QChar(c));
    }
    for (int mark = 0xE0; mark <= 0xFE; ++mark) {
        for (int base = 'A'; base <= 'z'; ++base) {
            if (const char16_t c = tables->composed(uchar(mark), uchar(base)))
                text.append(QChar(c));
        }
    }
    ASSERT_GT(text.size(), 300);
    qint64 lost = 0;
    EXPECT_EQ(decode(encode(text, &lost)), text);
    EXPECT_EQ(lost, 0);
}

// Catches a data-file writer and reader that disagree, or records of the wrong size.
TEST(AnselData, Records_RoundTripThroughFiles)
{
    const auto builtin = AnselTables::builtin();
    const QByteArray asmDat = builtin->asmRecords();
    const QByteArray asm2Dat = builtin->asm2Records();
    EXPECT_EQ(asmDat.size() % AnselTables::recordSize, 0);
    EXPECT_EQ(asm2Dat.size() % AnselTables::recordSize, 0);
    EXPECT_EQ(asmDat.left(15), QByteArray("A1 0141 S 0000\n"));

    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(builtin->writeFolder(dir.path(), &error)) << error.toStdString();
    const auto loaded = AnselTables::loadFolder(dir.path(), &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(loaded->asmRecords(), asmDat);
    EXPECT_EQ(loaded->asm2Records(), asm2Dat);
    EXPECT_EQ(loaded->fromUnicode(0x00DF), 0xCF);
}

// Catches malformed data files being accepted (or crashing the reader).
TEST(AnselData, BadRecords_RefusedWithRecordNumber)
{
    const QByteArray good = AnselTables::builtin()->asmRecords();
    const struct {
        const char *label;
        QByteArray asmDat;
        QByteArray asm2Dat;
        const char *message;
    } cases[] = {
        {"short file", good.left(20), QByteArray(), "asm.dat: size 20"},
        {"bad hex", good.left(15) + "A2 00ZZ S 0000\n", QByteArray(), "asm.dat: record 2: bad number"},
        {"ascii byte", QByteArray("41 0041 S 0000\n"), QByteArray(), "asm.dat: record 1: bad number"},
        {"combining below E0", QByteArray("A1 0301 C 0000\n"), QByteArray(), "record 1: combining"},
        {"byte twice", QByteArray("A1 0141 S 0000\nA1 0142 S 0000\n"), QByteArray(), "record 2: byte defined twice"},
        {"asm2 mark unknown", QByteArray("A1 0141 S 0000\n"), QByteArray("E861 00E4 0000\n"),
         "asm2.dat: record 1: first byte"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QString error;
        EXPECT_FALSE(AnselTables::fromRecords(c.asmDat, c.asm2Dat, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
    }
}

// Catches the shipped data files drifting from the built-in tables. Regenerate them with
// LINDOREL_REGENERATE_ANSEL=1 lindorel_model_tests --gtest_filter=AnselData.*
TEST(AnselData, ShippedFiles_MatchBuiltin)
{
    const auto builtin = AnselTables::builtin();
    if (qEnvironmentVariableIsSet("LINDOREL_REGENERATE_ANSEL")) {
        ASSERT_TRUE(builtin->writeFolder(shippedFolder()));
    }
    QString error;
    const auto shipped = AnselTables::loadFolder(shippedFolder(), &error);
    ASSERT_TRUE(shipped) << error.toStdString();
    EXPECT_EQ(shipped->asmRecords(), builtin->asmRecords());
    EXPECT_EQ(shipped->asm2Records(), builtin->asm2Records());
}

// Catches installed tables not being used by the decoder and encoder.
TEST(AnselData, SetActive_ChangesMapping)
{
    QByteArray asmDat = AnselTables::builtin()->asmRecords();
    asmDat.replace("A9 266D S 0000\n", "A9 2605 S 0000\n"); // flat sign -> star
    const auto custom = AnselTables::fromRecords(asmDat, AnselTables::builtin()->asm2Records());
    ASSERT_TRUE(custom);
    AnselTables::setActive(custom);
    EXPECT_EQ(decode(bytes({0xA9})), QStringLiteral("\u2605"));
    EXPECT_EQ(encode(QStringLiteral("\u2605")), bytes({0xA9}));
    AnselTables::setActive(nullptr);
    EXPECT_EQ(decode(bytes({0xA9})), QStringLiteral("\u266D"));
}
