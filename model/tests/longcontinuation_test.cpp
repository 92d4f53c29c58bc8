// Fields with very many continuation lines: the stream counts the bytes of
// the continuation lines ahead (what a field's load buffer is sized from), and
// a field read from tens of thousands of CONT and CONC lines holds exactly its
// text and writes it back, whatever its kind (multi-line note, name, custom
// tag, date kept as a phrase), with the fields after it in place.

#include "gedcomio_fixture.h"

#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/values/datenode.h"

#include <gtest/gtest.h>

using namespace GedioTest;

namespace {

// The stream in the byte mode, its first line read.
qint64 AheadAfterFirstLine(const QByteArray &bytes, int level, qint64 cap = qint64(1) << 30, bool byteLines = true)
{
    GedcomStream stream;
    stream.setByteLines(byteLines);
    EXPECT_TRUE(stream.openReadBytes(bytes));
    GedcomLine line;
    EXPECT_TRUE(stream.readLine(line));
    return stream.continuationBytesAhead(level, cap);
}

} // namespace

TEST(ContinuationBytesAhead, CountsTheValuesOfTheContinuationLinesThatFollow)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int level;
        qint64 expected;
    };
    const Case cases[] = {
        // Each line counts its value and one more (its break).
        {"crlf", "1 NOTE a\r\n2 CONT bc\r\n2 CONC d\r\n2 DATE x\r\n", 2, 3 + 2},
        {"lf", "1 NOTE a\n2 CONT bc\n2 CONC d\n1 SEX M\n", 2, 3 + 2},
        {"cr only", "1 NOTE a\r2 CONT bc\r2 CONC d\r1 SEX M\r", 2, 3 + 2},
        {"lf cr", "1 NOTE a\n\r2 CONT bc\n\r2 CONC d\n\r", 2, 3 + 2},
        {"empty continuation", "1 NOTE a\r\n2 CONT\r\n2 CONT \r\n2 CONT x\r\n", 2, 1 + 1 + 2},
        {"no line end at the end", "1 NOTE a\n2 CONT abc", 2, 4},
        {"blank lines skipped", "1 NOTE a\n\n   \n2 CONT abc\n\n2 CONC de\n", 2, 4 + 3},
        {"indented lines", "1 NOTE a\n  2 CONT abc\n", 2, 4},
        {"other level stops", "1 NOTE a\n3 CONT abc\n2 CONT de\n", 2, 0},
        {"deeper field stops", "1 NOTE a\n2 CONT ab\n2 SOUR @S1@\n2 CONT de\n", 2, 3},
        {"longer tag stops", "1 NOTE a\n2 CONTX ab\n2 CONT de\n", 2, 0},
        {"two-digit level", "11 NOTE a\n12 CONT abc\n12 CONC d\n2 CONT x\n", 12, 4 + 2},
        {"nothing follows", "1 NOTE a\n", 2, 0},
        {"UTF-8 counts bytes", "1 NOTE a\n2 CONT \xc3\xa9t\xc3\xa9\n", 2, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AheadAfterFirstLine(c.bytes, c.level), c.expected);
    }
}

TEST(ContinuationBytesAhead, StopsAtTheCapAndOnlyCountsInTheByteMode)
{
    QByteArray bytes = "1 NOTE a\n";
    for (int i = 0; i < 100; ++i)
        bytes += "2 CONT 123456789\n";
    EXPECT_EQ(AheadAfterFirstLine(bytes, 2), 100 * 10);
    const qint64 capped = AheadAfterFirstLine(bytes, 2, 35);
    EXPECT_GE(capped, 35);
    EXPECT_LT(capped, 50);
    // Decoded lines are not counted; nor is a level out of range.
    EXPECT_EQ(AheadAfterFirstLine(bytes, 2, qint64(1) << 30, false), -1);
    EXPECT_EQ(AheadAfterFirstLine(bytes, 100), -1);
    EXPECT_EQ(AheadAfterFirstLine(bytes, -1), -1);
    // A line given back is read again first: nothing is counted past it.
    GedcomStream stream;
    stream.setByteLines(true);
    ASSERT_TRUE(stream.openReadBytes(bytes));
    GedcomLine line;
    ASSERT_TRUE(stream.readLine(line));
    ASSERT_TRUE(stream.readLine(line));
    stream.unreadLine(line);
    EXPECT_EQ(stream.continuationBytesAhead(2, qint64(1) << 30), -1);
}

class LongContinuation : public GedioTestBase
{
};

// Each kind of field, with enough lines that its buffer is sized ahead, in the
// middle of a record: the text is whole and in order, the fields after it are
// read, and the tree writes the same logical lines back.
TEST_F(LongContinuation, EveryKindReadsWholeAndWritesBack)
{
    struct Kind
    {
        const char *name;
        const char *head;   // the field's line (and its parent's)
        const char *tag;    // the field's tag
        int level;          // its continuation lines' level
    };
    const Kind kinds[] = {
        {"note", "1 NOTE start", "NOTE", 2},
        {"name", "1 NAME Ann /Lind/", "NAME", 2},
        {"custom", "1 _STORY start", "_STORY", 2},
        {"date", "1 BIRT\r\n2 DATE ABT 1850", "DATE", 3},
    };
    for (const Kind &kind : kinds) {
        for (const int lines : {10, 30000}) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(lines));
            QByteArray bytes = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n";
            bytes += kind.head;
            bytes += "\r\n";
            const QByteArray cont = QByteArray::number(kind.level) + " CONT ";
            const QByteArray conc = QByteArray::number(kind.level) + " CONC ";
            for (int i = 0; i < lines; ++i) {
                // Numbered lines (their order shows), every seventh a CONC, a
                // doubled at-sign now and then (the text holds it once).
                bytes += (i % 7 == 3 ? conc : cont) + "line " + QByteArray::number(i);
                if (i % 1000 == 5)
                    bytes += " a@@b";
                bytes += "\r\n";
            }
            bytes += "1 SEX F\r\n0 @I2@ INDI\r\n1 NAME Bo /Lind/\r\n0 TRLR\r\n";

            ASSERT_EQ(ReadBytes(bytes).status, 0);
            CDataNode *ind = FindRecordById(0, 1);
            ASSERT_NE(ind, nullptr);
            ASSERT_NE(FindRecordById(0, 2), nullptr);
            CDataNode *parent = ind;
            if (!std::strcmp(kind.tag, "DATE"))
                parent = ind->FindChildByTag(QStringLiteral("BIRT"));
            ASSERT_NE(parent, nullptr);
            CDataNode *field = !std::strcmp(kind.tag, "NOTE") ? parent->FindChild(TypeId::NOTEInline)
                                                               : parent->FindChildByTag(QString::fromLatin1(kind.tag));
            ASSERT_NE(field, nullptr);
            EXPECT_NE(ind->FindChildByTag(QStringLiteral("SEX")), nullptr);

            if (!std::strcmp(kind.tag, "DATE")) {
                // Kept whole as a phrase, a CONT break read as a blank.
                QString expected = QStringLiteral("ABT 1850");
                for (int i = 0; i < lines; ++i) {
                    expected += (i % 7 == 3 ? QString() : QStringLiteral(" ")) + QStringLiteral("line ") +
                                QString::number(i);
                    if (i % 1000 == 5)
                        expected += QStringLiteral(" a@b");
                }
                auto *date = dynamic_cast<CDateNode *>(field);
                ASSERT_NE(date, nullptr);
                EXPECT_EQ(date->GetPhrase() ? *date->GetPhrase() : QString(), expected);
            } else if (!std::strcmp(kind.tag, "NOTE")) {
                QString expected = QStringLiteral("start");
                for (int i = 0; i < lines; ++i) {
                    expected += (i % 7 == 3 ? QString() : QStringLiteral("\n")) + QStringLiteral("line ") +
                                QString::number(i);
                    if (i % 1000 == 5)
                        expected += QStringLiteral(" a@b");
                }
                EXPECT_EQ(RawText(field), expected);
            }
            // Written back: the same logical lines (a date's phrase in the
            // brackets that mark it as one).
            const QByteArray written = WriteToBytes();
            const QString dateKey = QStringLiteral("@I1@ INDI/BIRT/DATE|");
            for (const QString &line : MissingLines(bytes, written))
                EXPECT_TRUE(line.startsWith(dateKey)) << line.left(200).toStdString();
            for (const QString &line : MissingLines(written, bytes))
                EXPECT_TRUE(line.startsWith(QLatin1String("HEAD")) || line.startsWith(dateKey))
                    << line.left(200).toStdString();
            if (!std::strcmp(kind.tag, "DATE")) {
                const auto in = LogicalLines(bytes);
                const auto out = LogicalLines(written);
                QString inDate, outDate;
                for (const auto &[key, count] : in)
                    if (key.startsWith(dateKey))
                        inDate = key.mid(dateKey.size());
                for (const auto &[key, count] : out)
                    if (key.startsWith(dateKey))
                        outDate = key.mid(dateKey.size());
                EXPECT_EQ(outDate, u'(' + inDate + u')');
            }
        }
    }
}
