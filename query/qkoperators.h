#pragma once

// The filter operator table: which comparison operators a condition filter
// offers for a field kind or an expression result, the kind of value each
// compares with, its wording, and (field kind 0) the keywords of FILTER lines.
//
// Operator codes: 1 null, 2 is (a record), 3 equals / matches, 4 greater /
// later / after, 5 less / earlier / before, 6 begins with, 7 ends with,
// 8 contains, 9 exists / is set, 10 is true. Value kinds are CQkValue kinds.

#include <QString>
#include <QStringList>
#include <vector>

struct CQkOperatorRow
{
    int fieldKind;   // 0 keywords; 19 expressions (told apart by valueKind)
    int op;
    int valueKind;
    const char *label;
};

// The 84 rows in table order.
const std::vector<CQkOperatorRow> &QkOperatorTable();

// Rows for a field kind under the kind equivalences, in table order.
std::vector<const CQkOperatorRow *> QkOperatorsForFieldKind(int fieldKind);
// Kind-19 rows for an expression result type (12, float, counted as 4).
std::vector<const CQkOperatorRow *> QkOperatorsForResultType(int resultType);

// The label of the first row with that code for the field kind; false when none.
bool OperatorText(int op, int fieldKind, QString &out);
QString OperatorKeyword(int op);
int OperatorFromKeyword(QStringView keyword);   // 0 when none
int GetOperatorValueKind(int fieldKind, int op);
bool ExprOperatorText(int op, int resultType, QString &out);
