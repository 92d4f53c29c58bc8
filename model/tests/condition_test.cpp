// Condition operators and data-reference qualifiers.

#include "model/schema/condition.h"

#include "model/schema/schema.h"
#include "model/schema/typenode.h"

#include "model/tests/schema_testutil.h"

#include <gtest/gtest.h>

namespace {

class RecordingSink : public CConditionListSink
{
public:
    bool AddItem(const QString &text, int op) override
    {
        if (refuseAfter >= 0 && texts.size() >= refuseAfter)
            return false;
        texts.append(text);
        ops.append(op);
        return true;
    }
    QStringList texts;
    QList<int> ops;
    int refuseAfter = -1;
};

QStringList Operators(int valueType)
{
    RecordingSink sink;
    FillConditionCombo(&sink, valueType);
    return sink.texts;
}

QList<int> Qualifiers(const CTypeNode *type, quint32 mask)
{
    QList<int> ids;
    int index = 0;
    while (int id = type->GetNextQualifier(mask, &index))
        ids.append(id);
    return ids;
}

} // namespace

// Catches value types that do not borrow the rows they should (or borrow extra).
TEST(Condition_Operators, ListsPerValueType)
{
    const QStringList text = {"matches", "comes after", "comes before", "begins with",
                              "ends with", "contains", "is null"};
    EXPECT_EQ(Operators(1), text);
    EXPECT_EQ(Operators(13), text);  // names use the text rows
    EXPECT_EQ(Operators(3), text);   // place words: text rows (shared words have none)
    EXPECT_EQ(Operators(4), (QStringList{"begins with", "ends with", "contains", "is null"}));
    EXPECT_EQ(Operators(20), QStringList{"is set"});
    EXPECT_EQ(Operators(11).first(), QLatin1String("is"));
    EXPECT_EQ(Operators(11).size(), 8);
    EXPECT_TRUE(Operators(15).isEmpty());
    EXPECT_TRUE(Operators(21).isEmpty());
    EXPECT_EQ(Operators(19).size(), 19);
    RecordingSink sink;
    FillConditionCombo(&sink, 12);
    EXPECT_EQ(sink.ops, (QList<int>{3, 4, 5, 8, 1}));
    EXPECT_EQ(GetConditionRows(18).size(), 4);
}

// Catches a filling that goes on after the list refused an item.
TEST(Condition_Operators, StopsAtFirstRefusedItem)
{
    RecordingSink sink;
    sink.refuseAfter = 2;
    FillConditionCombo(&sink, 1);
    EXPECT_EQ(sink.texts.size(), 2);
    RecordingSink generic;
    FillGenericConditionCombo(&generic, 12); // read as 4
    EXPECT_EQ(generic.texts, (QStringList{"equals", "is greater than", "is less than", "is null"}));
}

// Catches wrong texts, keywords and operand kinds.
TEST(Condition_Operators, TextsKeywordsAndOperands)
{
    QString text = QStringLiteral("stale");
    EXPECT_EQ(GetConditionText(6, &text, 12), 0);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(GetConditionText(4, &text, 18), 1);
    EXPECT_EQ(text, QLatin1String("is older than"));
    EXPECT_EQ(GetConditionText(4, &text, 9), 1);
    EXPECT_EQ(text, QLatin1String("sorts after"));
    EXPECT_EQ(GetGenericConditionText(3, &text, 5), 1);
    EXPECT_EQ(text, QLatin1String("is"));
    EXPECT_EQ(GetGenericConditionText(9, &text, 1), 0);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(GetConditionOpFromKeyword(QStringLiteral("CONTAINS")), 8);
    EXPECT_EQ(GetConditionOpFromKeyword(QStringLiteral("null")), 1);
    EXPECT_EQ(GetConditionOpFromKeyword(QStringLiteral("sometimes")), 0);
    EXPECT_EQ(GetConditionOperandKind(7, 3), 7);
    EXPECT_EQ(GetConditionOperandKind(11, 2), 6);
    EXPECT_EQ(GetConditionOperandKind(22, 4), 10);
    EXPECT_EQ(GetConditionOperandKind(12, 6), 0);
}

// Catches repeated keywords resolved in the wrong group, and case rules.
TEST(Condition_Qualifiers, FindByKeywordAndValueType)
{
    struct Case {
        const char *text;
        int valueType;
        bool configurable;
        bool attribute;
        int id;
    };
    const Case cases[] = {
        {"FULL", 13, false, false, 21}, {"FULL", 9, false, false, 39}, {"SHORT", 12, false, false, 8},
        {"SHORT", 9, false, false, 36}, {"MEDIUM", 12, false, false, 9}, {"Year", 12, false, false, 6},
        {"YEAR", 12, false, false, 6}, {"year", 12, false, false, -1}, {"", 12, false, false, 0},
        {"NUMERIC", 1, true, true, 35}, {"NUMERIC", 1, true, false, -1}, {"NUMERIC", 16, false, false, 42},
        {"SURNAME", 12, false, false, -1}, {"AGE_AT", 12, false, false, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindDataRefQualifier(QString::fromLatin1(c.text), c.valueType, c.configurable, c.attribute), c.id);
    }
    EXPECT_EQ(GetDataRefQualifierName(8), QLatin1String("COMPACT"));
    EXPECT_TRUE(GetDataRefQualifierName(49).isNull());
    EXPECT_EQ(GetDataRefQualifierValueType(5), 22);
    EXPECT_EQ(GetDataRefQualifierValueType(0), 0);
    EXPECT_EQ(GetDataRefQualifierLabel(33), QLatin1String("Husband's age at"));
    EXPECT_EQ(GetDataRefQualifierDescriptionId(40), 142);
    EXPECT_EQ(GetDataRefQualifierDescriptionId(-3), 0);
}

// Catches the per-field qualifier walk offering another record kind's ages.
TEST(Condition_Qualifiers, WalkOffersWhatSuitsTheField)
{
    SchemaTest::GlobalSchema();
    const CTypeNode *indiDate = CTypeNode::FindRecordType(QStringLiteral("INDI"))->FindByPath(QStringLiteral("BIRT.DATE"));
    const CTypeNode *famDate = CTypeNode::FindRecordType(QStringLiteral("FAM"))->FindByPath(QStringLiteral("MARR.DATE"));
    ASSERT_TRUE(indiDate && famDate);
    QList<int> dates;
    for (int i = 1; i <= 15; ++i)
        dates.append(i);
    EXPECT_EQ(Qualifiers(indiDate, 1), dates + QList<int>{32});
    EXPECT_EQ(Qualifiers(famDate, 2), dates + QList<int>({33, 34}));
    EXPECT_TRUE(Qualifiers(indiDate, 0).isEmpty());

    const CTypeNode *nchi = CTypeNode::FindRecordType(QStringLiteral("INDI"))->FindChildByTag(QStringLiteral("NCHI"));
    EXPECT_EQ(Qualifiers(nchi, 1), QList<int>{35});
    const CTypeNode *abbr = CTypeNode::FindRecordType(QStringLiteral("SOUR"))->FindChildByTag(QStringLiteral("ABBR"));
    EXPECT_TRUE(Qualifiers(abbr, 8).isEmpty());

    // The walk can be resumed and ends with the index at the row count.
    int index = 0;
    EXPECT_EQ(indiDate->GetNextQualifier(1, &index), 1);
    EXPECT_EQ(index, 1);
    index = 20;
    EXPECT_EQ(indiDate->GetNextQualifier(1, &index), 32);
    EXPECT_EQ(indiDate->GetNextQualifier(1, &index), 0);
    EXPECT_EQ(index, kQualifierCount);
    index = 100;
    EXPECT_EQ(indiDate->GetNextQualifier(1, &index), 0);
    EXPECT_EQ(index, kQualifierCount);
}
