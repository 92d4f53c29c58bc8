// Date texts longer than the parser's stack copy (a date gathered from many
// continuation lines, a keyword far from the start, keywords' first letters
// inside other words): each way of reading gives what the short forms give,
// and one reading does not leave anything behind for the next.

#include "model/dates/dateparse.h"

#include "model/values/datenode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace datelongtext {

std::string describe(const CDateValue &v)
{
    return std::to_string(v.GetKind()) + "/" + std::to_string(v.GetQualifier()) + " "
        + v.ToGedcom().toStdString();
}

std::string strictParse(const QString &text)
{
    CDateValue v;
    return v.Parse(text, true) ? describe(v) : "fail";
}

std::string lenientParse(const QString &text)
{
    CDateValue v;
    return v.Parse(text, false) ? describe(v) : "fail";
}

std::string fromText(const QString &text)
{
    CDateValue v;
    v.SetFromText(text);
    return describe(v);
}

std::string fromGedcom(const QString &text)
{
    CDateValue v;
    v.SetFromGedcomValue(text);
    return describe(v);
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

QString repeated(const char *piece, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += QLatin1String(piece);
    return out;
}

} // namespace datelongtext

TEST(DateLongText, KeywordsFarFromTheStartAndInsideWords)
{
    struct Case
    {
        QString text;
        const char *strict;
        const char *lenient;
        const char *fromText;
        const char *fromGedcom;
    };
    const Case cases[] = {
        // The keyword's first letter stands inside earlier words.
        {QStringLiteral("5 DECEMBER 1900 EST"), "fail", "4/9 EST 5 DEC 1900", "4/9 EST 5 DEC 1900", "4/9 EST 5 DEC 1900"},
        {QStringLiteral("5 dec 1900") + datelongtext::blanks(200) + QStringLiteral("est"), "fail", "4/9 EST 5 DEC 1900", "4/9 EST 5 DEC 1900", "4/9 EST 5 DEC 1900"},
        {QStringLiteral("1850") + datelongtext::blanks(300) + QStringLiteral("(EST)"), "fail", "4/9 EST 1850", "4/9 EST 1850", "4/9 EST 1850"},
        {QStringLiteral("BET 1850") + datelongtext::blanks(200) + QStringLiteral("AND 1860"), "3/6 BET 1850 AND 1860", "3/6 BET 1850 AND 1860", "3/6 BET 1850 AND 1860", "3/6 BET 1850 AND 1860"},
        {QStringLiteral("between 1850") + datelongtext::blanks(200) + QStringLiteral("and 1860"), "fail", "3/6 BET 1850 AND 1860", "3/6 BET 1850 AND 1860", "3/6 BET 1850 AND 1860"},
        {QStringLiteral("FROM 1850") + datelongtext::blanks(200) + QStringLiteral("TO 1860"), "2/3 FROM 1850 TO 1860", "2/3 FROM 1850 TO 1860", "2/3 FROM 1850 TO 1860", "2/3 FROM 1850 TO 1860"},
        {QStringLiteral("1850") + datelongtext::blanks(200) + QStringLiteral("- 1860"), "fail", "2/3 FROM 1850 TO 1860", "2/3 FROM 1850 TO 1860", "2/3 FROM 1850 TO 1860"},
        {QStringLiteral("1850 CANDLE") + datelongtext::blanks(200) + QStringLiteral("C"), "fail", "fail", "PHRASE", "PHRASE"},
        // An upper case that is ASCII ("\u017f" is a long s).
        {QStringLiteral("1850") + datelongtext::blanks(200) + QString::fromUtf8("e\u017ft"), "fail", "4/9 EST 1850", "4/9 EST 1850", "4/9 EST 1850"},
        {QStringLiteral("INT 1850 (") + datelongtext::repeated("said so ", 40) + QStringLiteral("then)"), "INT", "fail", "INT", "INT"},
        // A date followed by many continuation lines; with marks to blank out.
        {QStringLiteral("ABT 1850") + datelongtext::repeated(" line", 2000), "fail", "fail", "PHRASE", "PHRASE"},
        {QStringLiteral("abt, 1850") + datelongtext::repeated(" line.", 2000), "fail", "fail", "PHRASE", "PHRASE"},
        {datelongtext::repeated("x ", 200) + QStringLiteral("1850"), "fail", "fail", "PHRASE", "PHRASE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        // "PHRASE": the whole text kept as a phrase; "INT": read as written.
        const auto expected = [&c](const char *e) {
            if (!std::strcmp(e, "PHRASE"))
                return "6/0 (" + c.text.toStdString() + ")";
            if (!std::strcmp(e, "INT"))
                return "5/0 " + c.text.toStdString();
            return std::string(e);
        };
        EXPECT_EQ(datelongtext::strictParse(c.text), expected(c.strict));
        EXPECT_EQ(datelongtext::lenientParse(c.text), expected(c.lenient));
        EXPECT_EQ(datelongtext::fromText(c.text), expected(c.fromText));
        EXPECT_EQ(datelongtext::fromGedcom(c.text), expected(c.fromGedcom));
    }
}

// One reading's long text leaves nothing for the next: short dates read after
// (and between) long ones read as they do alone, on the same value and on
// fresh ones.
TEST(DateLongText, ReadingsAfterALongTextAreUnaffected)
{
    const QString shortDates[] = {QStringLiteral("ABT 1850"), QStringLiteral("BET 1 JAN 1900 AND 1910"),
                                  QStringLiteral("5 dec 1900 est"), QStringLiteral("abt, 1850")};
    std::string alone[std::size(shortDates)];
    for (size_t i = 0; i < std::size(shortDates); ++i)
        alone[i] = datelongtext::fromGedcom(shortDates[i]);
    const QString longText = QStringLiteral("FROM 1850") + datelongtext::repeated(" line", 5000);
    const QString longer = QStringLiteral("5 DEC 1900") + datelongtext::blanks(20000) + QStringLiteral("EST");
    CDateValue same;
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < std::size(shortDates); ++i) {
            SCOPED_TRACE(shortDates[i].toStdString());
            same.SetFromGedcomValue(round ? longer : longText);
            same.SetFromGedcomValue(shortDates[i]);
            EXPECT_EQ(datelongtext::describe(same), alone[i]);
            EXPECT_EQ(datelongtext::fromText(shortDates[i]), datelongtext::fromText(shortDates[i].toLower()));
        }
    }
    EXPECT_EQ(datelongtext::fromGedcom(longer), "4/9 EST 5 DEC 1900");
    EXPECT_EQ(datelongtext::fromGedcom(longText), "6/0 (" + longText.toStdString() + ")");
}

// A text whose marks are blanked out in two steps ("," then ".") reads the
// same with a long run of blanks in front as without it.
TEST(DateLongText, MarksBlankedInStepsReadAsTheShortForm)
{
    const char *texts[] = {"abt. 1850,", "{5.3.1900}", "bet. 1850; and 1860.", "(1850)"};
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        const QString text = QString::fromLatin1(t);
        const std::string alone = datelongtext::fromText(text);
        EXPECT_NE(alone.substr(0, 2), "6/");
        EXPECT_EQ(datelongtext::fromText(datelongtext::blanks(300) + text), alone);
        EXPECT_EQ(datelongtext::fromGedcom(datelongtext::blanks(300) + text), datelongtext::fromGedcom(text));
    }
}
