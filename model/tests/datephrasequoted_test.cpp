// Date phrases typed in quotes ("Treat as Date Phrase", or the answer Yes to
// "save it as quoted text"): the file holds the phrase in its parentheses
// once, also when the user typed it in the parentheses the file uses.

#include "model/dates/dateparse.h"
#include "model/dates/datevalue.h"

#include <gtest/gtest.h>

namespace {

struct QuotedPhraseCase
{
    const char16_t *typed;
    const char16_t *phrase;   // the phrase kept
    const char16_t *gedcom;   // the DATE value written
};

const QuotedPhraseCase kQuotedPhrases[] = {
    {u"\"(during the winter after the flood)\"", u"during the winter after the flood",
     u"(during the winter after the flood)"},
    {u"\" ( during the winter ) \"", u"during the winter", u"(during the winter)"},
    {u"'(before the war)'", u"before the war", u"(before the war)"},
    {u"\"during the winter after the flood\"", u"during the winter after the flood",
     u"(during the winter after the flood)"},
    // Parentheses that do not enclose the whole phrase are the phrase's own.
    {u"\"(a) or (b)\"", u"(a) or (b)", u"((a) or (b))"},
    {u"\"the flood (1912)\"", u"the flood (1912)", u"(the flood (1912))"},
};

} // namespace

// Catches a quoted phrase in parentheses written with two pairs of them.
TEST(DatePhraseQuoted, TypedPhraseWrittenOnceWrapped)
{
    for (const QuotedPhraseCase &c : kQuotedPhrases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        CDateValue value;
        ASSERT_TRUE(value.ParseText(typed, false));
        ASSERT_EQ(value.GetKind(), CDateValue::KindPhrase);
        ASSERT_NE(value.GetPhrase(), nullptr);
        EXPECT_EQ(*value.GetPhrase(), QString::fromUtf16(c.phrase));
        EXPECT_EQ(value.ToGedcom(), QString::fromUtf16(c.gedcom));
    }
}

// Catches the written phrase not reading back to itself: the file's text read
// (strictly, as a file is) gives the same phrase and the same text again.
TEST(DatePhraseQuoted, WrittenPhraseReadsBackTheSame)
{
    for (const QuotedPhraseCase &c : kQuotedPhrases) {
        const QString written = QString::fromUtf16(c.gedcom);
        SCOPED_TRACE(written.toStdString());
        CDateValue value;
        ASSERT_TRUE(value.ParseText(written, true));
        ASSERT_EQ(value.GetKind(), CDateValue::KindPhrase);
        EXPECT_EQ(*value.GetPhrase(), QString::fromUtf16(c.phrase));
        EXPECT_EQ(value.ToGedcom(), written);
    }
}
