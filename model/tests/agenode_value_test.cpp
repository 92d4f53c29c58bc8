// An age node holding an age by its parts (a free-standing age, as scripts
// and language packs have): the parts kept within their widths, the tidy
// text made of them, and the parts given up once the text changes.

#include "model/values/agenode.h"

#include <QString>

#include <gtest/gtest.h>

TEST(AgeNodeParts, SetAgeKeepsThePartsAndMakesTheTidyText)
{
    struct Case
    {
        const char *name;
        int kind, years, months, days;
        // What the node holds afterwards.
        int heldKind, heldYears, heldMonths, heldDays;
        const char *text;
        bool empty;
    };
    const int noY = CAgeValue::kUnsetYears, noM = CAgeValue::kUnsetMonths, noD = CAgeValue::kUnsetDays;
    const Case cases[] = {
        {"years and months under", 5, 2, 6, noD, 5, 2, 6, noD, "<2y 6m", false},
        {"all three over", 6, 70, 1, 3, 6, 70, 1, 3, ">70y 1m 3d", false},
        {"stillborn", 1, noY, noM, noD, 1, noY, noM, noD, "STILLBORN", false},
        {"child ignores no numbers", 3, 4, noM, noD, 3, 4, noM, noD, "CHILD", false},
        // "=" without a number: the text cannot say it, the parts keep it.
        {"exact without numbers", 4, noY, noM, noD, 4, noY, noM, noD, "", false},
        {"none", 0, 5, 5, 5, 0, noY, noM, noD, "", true},
        {"unknown kind is none", 9, 5, noM, noD, 0, noY, noM, noD, "", true},
        // Years and days are 16 bits, months a byte (negative: absent).
        {"years wrap at 16 bits", 4, 70000, noM, noD, 4, 4464, noM, noD, "4464y", false},
        {"negative months absent", 4, 1, -1, noD, 4, 1, noM, noD, "1y", false},
        {"months kept as a byte", 4, 1, 300, noD, 4, 1, 44, noD, "1y 44m", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CAgeNode age;
        age.SetAge(c.kind, c.years, c.months, c.days);
        CAgeValue value;
        EXPECT_EQ(age.GetAge(&value), c.heldKind != 0);
        EXPECT_EQ(value.kind, c.heldKind);
        EXPECT_EQ(value.years, c.heldYears);
        EXPECT_EQ(value.months, c.heldMonths);
        EXPECT_EQ(value.days, c.heldDays);
        QString text;
        age.GetDisplayText(text, 0);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        EXPECT_EQ(age.GetValue(), QString::fromLatin1(c.text));
        EXPECT_EQ(age.IsEmpty(), c.empty);
    }
}

TEST(AgeNodeParts, CopyCarriesThePartsAndATextChangeDropsThem)
{
    CAgeNode exact;
    exact.SetAge(CAgeValue::KindAge, CAgeValue::kUnsetYears, CAgeValue::kUnsetMonths, CAgeValue::kUnsetDays);

    // A copy holds the same parts, also those its text cannot say.
    CAgeNode copy;
    ASSERT_TRUE(copy.CopyValueFrom(&exact));
    CAgeValue value;
    EXPECT_TRUE(copy.GetAge(&value));
    EXPECT_EQ(value.kind, CAgeValue::KindAge);
    EXPECT_FALSE(copy.IsEmpty());
    EXPECT_TRUE(copy.CopyValueFrom(&copy));
    EXPECT_EQ(copy.GetAge(&value) ? value.kind : -1, CAgeValue::KindAge);

    // Another text (a file's, a typed one) is read as text again.
    copy.AssignValue(QStringLiteral("> 30y"));
    EXPECT_TRUE(copy.GetAge(&value));
    EXPECT_EQ(value.kind, CAgeValue::KindOlder);
    EXPECT_EQ(value.years, 30);

    // Copying a field read from text takes its text and no parts.
    CAgeNode field;
    field.AssignValue(QStringLiteral("INFANT"));
    exact.CopyValueFrom(&field);
    EXPECT_TRUE(exact.GetAge(&value));
    EXPECT_EQ(value.kind, CAgeValue::KindInfant);

    // Cleared: none.
    exact.ClearValue();
    EXPECT_FALSE(exact.GetAge(&value));
    EXPECT_TRUE(exact.IsEmpty());
}
