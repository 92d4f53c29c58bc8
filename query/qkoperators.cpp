#include "query/qkoperators.h"

namespace {

const std::vector<CQkOperatorRow> kRows = {
    {0, 2, 0, "is"}, {0, 3, 0, "="}, {0, 4, 0, ">"}, {0, 5, 0, "<"}, {0, 6, 0, "begins"}, {0, 7, 0, "ends"},
    {0, 8, 0, "contains"}, {0, 1, 0, "null"}, {0, 9, 0, "exists"}, {0, 10, 0, "true"},
    {19, 3, 1, "matches"}, {19, 4, 1, "comes after"}, {19, 5, 1, "comes before"}, {19, 6, 1, "begins with"},
    {19, 7, 1, "ends with"}, {19, 8, 1, "contains"}, {19, 1, 1, "is null"},
    {19, 3, 4, "equals"}, {19, 4, 4, "is greater than"}, {19, 5, 4, "is less than"}, {19, 1, 4, "is null"},
    {19, 3, 2, "equals"}, {19, 4, 2, "is greater than"}, {19, 5, 2, "is less than"}, {19, 1, 2, "is null"},
    {19, 3, 5, "is"}, {19, 1, 5, "is null"}, {19, 9, 5, "exists"},
    {19, 10, 13, "is true"},
    {1, 3, 1, "matches"}, {1, 4, 1, "comes after"}, {1, 5, 1, "comes before"}, {1, 6, 1, "begins with"},
    {1, 7, 1, "ends with"}, {1, 8, 1, "contains"}, {1, 1, 0, "is null"},
    {5, 6, 1, "begins with"}, {5, 7, 1, "ends with"}, {5, 8, 1, "contains"}, {5, 1, 0, "is null"},
    {6, 6, 1, "begins with"}, {6, 7, 1, "ends with"}, {6, 8, 1, "contains"}, {6, 1, 0, "is null"},
    {7, 3, 7, "matches"}, {7, 1, 0, "is null"},
    {8, 1, 0, "is null"},
    {9, 3, 1, "matches"}, {9, 4, 1, "sorts after"}, {9, 5, 1, "sorts before"}, {9, 6, 1, "begins with"},
    {9, 7, 1, "ends with"}, {9, 8, 1, "contains"}, {9, 1, 0, "is null"},
    {11, 2, 6, "is"},
    {10, 3, 1, "matches"}, {10, 4, 1, "comes after"}, {10, 5, 1, "comes before"}, {10, 6, 1, "begins with"},
    {10, 7, 1, "ends with"}, {10, 8, 1, "contains"}, {10, 1, 0, "is null"},
    {12, 3, 2, "was on"}, {12, 4, 2, "was later than"}, {12, 5, 2, "was earlier than"}, {12, 8, 1, "contains text"},
    {12, 1, 0, "is null"},
    {14, 3, 4, "equals"}, {14, 4, 4, "is greater than"}, {14, 5, 4, "is less than"}, {14, 1, 0, "is null"},
    {18, 3, 4, "equals (yrs)"}, {18, 4, 4, "is older than"}, {18, 5, 4, "is younger than"}, {18, 1, 0, "is null"},
    {20, 9, 0, "is set"},
    {22, 3, 10, "is the same date as"}, {22, 4, 10, "is later than"}, {22, 5, 10, "is earlier than"},
    {22, 1, 0, "is null"},
    {23, 3, 11, "equals"}, {23, 4, 11, "is greater than"}, {23, 5, 11, "is less than"}, {23, 1, 0, "is null"},
};

bool KindMatches(int rowKind, int k)
{
    if (rowKind == k)
        return true;
    switch (k) {
    case 2: case 13: case 16: case 17: return rowKind == 1;
    case 3: return rowKind == 1 || rowKind == 2;
    case 4: return rowKind == 5 || rowKind == 2;
    case 11: return rowKind == 10;
    default: return false;
    }
}

} // namespace

const std::vector<CQkOperatorRow> &QkOperatorTable() { return kRows; }

std::vector<const CQkOperatorRow *> QkOperatorsForFieldKind(int fieldKind)
{
    std::vector<const CQkOperatorRow *> out;
    for (const CQkOperatorRow &r : kRows)
        if (KindMatches(r.fieldKind, fieldKind))
            out.push_back(&r);
    return out;
}

std::vector<const CQkOperatorRow *> QkOperatorsForResultType(int resultType)
{
    const int kind = resultType == 12 ? 4 : resultType;
    std::vector<const CQkOperatorRow *> out;
    for (const CQkOperatorRow &r : kRows)
        if (r.fieldKind == 19 && r.valueKind == kind)
            out.push_back(&r);
    return out;
}

bool OperatorText(int op, int fieldKind, QString &out)
{
    for (const CQkOperatorRow &r : kRows)
        if (r.op == op && KindMatches(r.fieldKind, fieldKind)) {
            out = QLatin1String(r.label);
            return true;
        }
    out.clear();
    return false;
}

QString OperatorKeyword(int op)
{
    QString s;
    OperatorText(op, 0, s);
    return s;
}

int OperatorFromKeyword(QStringView keyword)
{
    for (const CQkOperatorRow &r : kRows)
        if (r.fieldKind == 0 && keyword.compare(QLatin1String(r.label), Qt::CaseInsensitive) == 0)
            return r.op;
    return 0;
}

int GetOperatorValueKind(int fieldKind, int op)
{
    for (const CQkOperatorRow &r : kRows)
        if (r.op == op && KindMatches(r.fieldKind, fieldKind))
            return r.valueKind;
    return 0;
}

bool ExprOperatorText(int op, int resultType, QString &out)
{
    const int kind = resultType == 12 ? 4 : resultType;
    for (const CQkOperatorRow &r : kRows)
        if (r.fieldKind == 19 && r.op == op && r.valueKind == kind) {
            out = QLatin1String(r.label);
            return true;
        }
    out.clear();
    return false;
}
