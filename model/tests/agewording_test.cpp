// A recorded age as a sentence says it: the age at a fact with the age word
// (the narrative sentences' "{age}") is worded, not the stored GEDCOM form;
// without the age word the stored form stays (lists and columns show it).

#include "familyfixture.h"

using namespace FamilyTest;

namespace {

class AgeWordingTest : public RecordsTest
{
};

} // namespace

// Catches a sentence that shows the stored "38y" instead of "age 38".
TEST_F(AgeWordingTest, RecordedAgeWithTheAgeWord)
{
    CIndRec *p = Person("Pat /Q/", kSexMale);
    const struct
    {
        const char *stored;
        const char *worded;
    } cases[] = {
        {"38y", " (age 38)"},
        {"38", " (age 38)"},
        {"<5y", " (age under 5)"},
        {">70y", " (age over 70)"},
        {"30y 6m", " (age 30 years 6 months)"},
        {"1y 1m 1d", " (age 1 year 1 month 1 day)"},
        {"6m 12d", " (age 6 months 12 days)"},
        {"STILLBORN", " (stillborn)"},
        {"INFANT", " (as an infant)"},
        {"CHILD", " (as a child)"},
        {"about forty", " (age about forty)"},   // no age the reader knows: as stored
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        CDataNode *fact = Fact(p, 3106, "1878");   // RESI, no birth to compute from
        ASSERT_NE(fact, nullptr);
        ASSERT_TRUE(fact->SetChildText(RecTypeId::Age, QString::fromLatin1(c.stored)));
        QString text;
        p->GetAgeText(text, fact, 0, false, false, true, false);
        EXPECT_EQ(text, QString::fromLatin1(c.worded));
        p->GetAgeText(text, fact, 0, false, false, false, false);
        EXPECT_EQ(text, QString::fromLatin1(c.stored));
    }
}
