// The condition prefix of a template line: the words it reads, the two
// messages of a strict reading (a prefix in the wrong format, a contradiction)
// with where they point, and the lenient reading that keeps the line as text.

#include "diagram/textschemes/texttemplate.h"

#include "testing/diagramfixture.h"

namespace {

const char *const kFormat = "You appear to be adding a condition to the line, but the format is not correct.";
const char *const kConflict =
    "Line contains an invalid combination of conditions.  For example, {if male & female} is an invalid condition.";

} // namespace

TEST(TemplateConditions, StrictReadingNamesTheFaultAndWhere)
{
    struct Case
    {
        const char *text;
        const char *message;   // the start of it; null: reads
        int errorPos;
        int sex, spouses, duplicates;
    };
    const Case cases[] = {
        {"{if male and spouses} x", nullptr, -1, 1, 1, 0},
        {"{IF Female & No Duplicates}x", nullptr, -1, 2, 0, 2},
        {"{if no spouses}", nullptr, -1, 0, 2, 0},
        {"{if male & female} x", kConflict, 0, 0, 0, 0},
        {"{if spouses & no spouses} x", kConflict, 0, 0, 0, 0},
        {"{if duplicates no duplicates}", kConflict, 0, 0, 0, 0},
        {"{if no male} x", kFormat, 7, 0, 0, 0},
        {"{if tall} x", kFormat, 4, 0, 0, 0},
        {"{if male x", kFormat, 9, 0, 0, 0},
        {"{if male", kFormat, 8, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CTextTemplateLine line;
        QString error;
        int pos = -2;
        const bool ok = line.CheckText(QString::fromUtf8(c.text), error, &pos, false, true);
        if (!c.message) {
            ASSERT_TRUE(ok) << error.toStdString();
            EXPECT_EQ(line.boxKinds[0].sex, c.sex);
            EXPECT_EQ(line.boxKinds[0].spouses, c.spouses);
            EXPECT_EQ(line.boxKinds[0].duplicates, c.duplicates);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_EQ(pos, c.errorPos);
        EXPECT_TRUE(line.items.empty());
    }
    // The whole message of a prefix in the wrong format ends by pointing at
    // the null condition and Help.
    CTextTemplateLine line;
    QString error;
    ASSERT_FALSE(line.CheckText(QStringLiteral("{abc}"), error, nullptr, false, true));
    EXPECT_TRUE(error.contains(QStringLiteral("you should add \"{}\" (a null condition) before your text.  See Help "
                                              "for more details.")));
}

TEST(TemplateConditions, LenientReadingKeepsABadPrefixAsText)
{
    struct Case
    {
        const char *text;
        const char *literal;   // the line's text as read
        int sex;
    };
    const Case cases[] = {
        // A prefix in the wrong format: the whole line, "{" included, is text,
        // and a condition read before the fault stays.
        {"{abc} x", "{abc} x", 0},
        {"{if male tall} x", "{if male tall} x", 1},
        {"{if male", "{if male", 1},
        // A contradiction: the later word wins and the text starts after "}".
        {"{if male & female} x", " x", 2},
        {"{}{abc}", "{abc}", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CTextTemplateLine line;
        QString error;
        ASSERT_TRUE(line.CheckText(QString::fromUtf8(c.text), error, nullptr, true, true)) << error.toStdString();
        QString literal;
        for (const auto &item : line.items)
            literal += item.text;
        EXPECT_EQ(literal.toStdString(), std::string(c.literal));
        EXPECT_EQ(line.boxKinds[0].sex, c.sex);
    }
}
