// The operator lists of the condition editors: the table's rows for each
// field kind under the kind equivalences, and the expression rows by result
// type (a decimal result counted as a whole number), each entry carrying its
// operator code.

#include "query/ui/qryopcombo.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStringList>

namespace {

QStringList OcLabels(const QComboBox &box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

QList<int> OcCodes(const QComboBox &box)
{
    QList<int> out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemData(i).toInt();
    return out;
}

const QStringList kOcTextRows = {"matches", "comes after", "comes before", "begins with", "ends with", "contains",
                                 "is null"};

struct OcFieldCase
{
    int fieldKind;
    QStringList labels;
    QList<int> codes;
};

} // namespace

TEST(QryOpCombo, FieldKindsOfferTheirRowsUnderTheEquivalences)
{
    const OcFieldCase cases[] = {
        {1, kOcTextRows, {3, 4, 5, 6, 7, 8, 1}},
        // 2, 13, 16 and 17 take the text rows.
        {2, kOcTextRows, {3, 4, 5, 6, 7, 8, 1}},
        {13, kOcTextRows, {3, 4, 5, 6, 7, 8, 1}},
        {16, kOcTextRows, {3, 4, 5, 6, 7, 8, 1}},
        {17, kOcTextRows, {3, 4, 5, 6, 7, 8, 1}},
        // 3 takes the rows of 1 and 2 (2 has none of its own).
        {3, kOcTextRows, {3, 4, 5, 6, 7, 8, 1}},
        // 4 takes the long-text rows.
        {4, {"begins with", "ends with", "contains", "is null"}, {6, 7, 8, 1}},
        {7, {"matches", "is null"}, {3, 1}},
        {8, {"is null"}, {1}},
        // A relation step: "is" first, then the rows of kind 10.
        {11, QStringList{"is"} + kOcTextRows, {2, 3, 4, 5, 6, 7, 8, 1}},
        {12, {"was on", "was later than", "was earlier than", "contains text", "is null"}, {3, 4, 5, 8, 1}},
        {18, {"equals (yrs)", "is older than", "is younger than", "is null"}, {3, 4, 5, 1}},
        {20, {"is set"}, {9}},
        {22, {"is the same date as", "is later than", "is earlier than", "is null"}, {3, 4, 5, 1}},
        {15, {}, {}},
    };
    for (const OcFieldCase &c : cases) {
        QComboBox box;
        EXPECT_EQ(FillFieldOperatorCombo(&box, c.fieldKind), c.labels.size()) << "kind " << c.fieldKind;
        EXPECT_EQ(OcLabels(box), c.labels) << "kind " << c.fieldKind;
        EXPECT_EQ(OcCodes(box), c.codes) << "kind " << c.fieldKind;
    }
}

TEST(QryOpCombo, ExpressionResultTypesOfferTheirGroupOnly)
{
    const OcFieldCase cases[] = {
        {1, kOcTextRows, {3, 4, 5, 6, 7, 8, 1}},
        {2, {"equals", "is greater than", "is less than", "is null"}, {3, 4, 5, 1}},
        {4, {"equals", "is greater than", "is less than", "is null"}, {3, 4, 5, 1}},
        // A decimal result is offered the whole-number rows.
        {12, {"equals", "is greater than", "is less than", "is null"}, {3, 4, 5, 1}},
        // The record row "is" carries code 3.
        {5, {"is", "is null", "exists"}, {3, 1, 9}},
        {13, {"is true"}, {10}},
        {3, {}, {}},
    };
    for (const OcFieldCase &c : cases) {
        QComboBox box;
        FillExprOperatorCombo(&box, c.fieldKind);
        EXPECT_EQ(OcLabels(box), c.labels) << "result " << c.fieldKind;
        EXPECT_EQ(OcCodes(box), c.codes) << "result " << c.fieldKind;
    }
}

TEST(QryOpCombo, SelectedCodeIsTheEntrysDataAndZeroWithoutOne)
{
    QComboBox box;
    EXPECT_EQ(SelectedOperatorCode(&box), 0);
    FillFieldOperatorCombo(&box, 11);
    box.setCurrentIndex(-1);
    EXPECT_EQ(SelectedOperatorCode(&box), 0);
    box.setCurrentIndex(0);
    EXPECT_EQ(SelectedOperatorCode(&box), 2);
    // Filling adds to what the box holds.
    FillExprOperatorCombo(&box, 13);
    EXPECT_EQ(box.itemText(box.count() - 1), QStringLiteral("is true"));
    EXPECT_EQ(FillFieldOperatorCombo(nullptr, 1), 0);
}
