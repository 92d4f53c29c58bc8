// Ages as files and users write them, read into the age value that the
// language packs word.

#include "model/values/agevalue.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

constexpr int kAgeTestNoYears = CAgeValue::kUnsetYears;
constexpr int kAgeTestNoMonths = CAgeValue::kUnsetMonths;
constexpr int kAgeTestNoDays = CAgeValue::kUnsetDays;

} // namespace

TEST(AgeValueText, ReadsEveryFormAndKeepsUnsetPartsUnset)
{
    struct Case
    {
        const char *text;
        int kind, years, months, days;
    };
    const Case cases[] = {
        {"30y", CAgeValue::KindAge, 30, kAgeTestNoMonths, kAgeTestNoDays},
        {"30", CAgeValue::KindAge, 30, kAgeTestNoMonths, kAgeTestNoDays},
        {"30y 6m", CAgeValue::KindAge, 30, 6, kAgeTestNoDays},
        {"6m 12d", CAgeValue::KindAge, kAgeTestNoYears, 6, 12},
        {"45d", CAgeValue::KindAge, kAgeTestNoYears, kAgeTestNoMonths, 45},
        {"0y", CAgeValue::KindAge, 0, kAgeTestNoMonths, kAgeTestNoDays},
        {"< 30y", CAgeValue::KindYounger, 30, kAgeTestNoMonths, kAgeTestNoDays},
        {">70Y 2M", CAgeValue::KindOlder, 70, 2, kAgeTestNoDays},
        {" INFANT ", CAgeValue::KindInfant, kAgeTestNoYears, kAgeTestNoMonths, kAgeTestNoDays},
        {"child", CAgeValue::KindChild, kAgeTestNoYears, kAgeTestNoMonths, kAgeTestNoDays},
        {"STILLBORN", CAgeValue::KindStillborn, kAgeTestNoYears, kAgeTestNoMonths, kAgeTestNoDays},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CAgeValue age;
        ASSERT_TRUE(ParseAgeText(QString::fromLatin1(c.text), &age));
        EXPECT_EQ(age.kind, c.kind);
        EXPECT_EQ(age.years, c.years);
        EXPECT_EQ(age.months, c.months);
        EXPECT_EQ(age.days, c.days);
    }
}

TEST(AgeValueText, TextThatIsNoAgeLeavesAnEmptyValue)
{
    for (const char *text : {"", "  ", "<", "about thirty", "30 years", "y", "< INFANT", "30y 6m 2d 1y"}) {
        SCOPED_TRACE(text);
        CAgeValue age;
        age.kind = CAgeValue::KindAge;
        age.years = 5;
        EXPECT_FALSE(ParseAgeText(QString::fromLatin1(text), &age));
        EXPECT_TRUE(age.IsEmpty());
        EXPECT_EQ(age.years, kAgeTestNoYears);
    }
}
