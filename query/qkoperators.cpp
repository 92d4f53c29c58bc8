#include "query/qkoperators.h"

#include "model/schema/condition.h"

namespace {

// The model's condition table, in the query's terms.
const std::vector<CQkOperatorRow> &Rows()
{
    static const std::vector<CQkOperatorRow> rows = [] {
        int count = 0;
        const CConditionRow *table = ConditionTableRows(count);
        std::vector<CQkOperatorRow> out;
        out.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            out.push_back({table[i].valueType, table[i].op, table[i].operand, table[i].text});
        return out;
    }();
    return rows;
}

bool KindMatches(int rowKind, int k)
{
    return ConditionRowServes(rowKind, k);
}

} // namespace

const std::vector<CQkOperatorRow> &QkOperatorTable() { return Rows(); }

std::vector<const CQkOperatorRow *> QkOperatorsForFieldKind(int fieldKind)
{
    std::vector<const CQkOperatorRow *> out;
    for (const CQkOperatorRow &r : Rows())
        if (KindMatches(r.fieldKind, fieldKind))
            out.push_back(&r);
    return out;
}

std::vector<const CQkOperatorRow *> QkOperatorsForResultType(int resultType)
{
    const int kind = resultType == 12 ? 4 : resultType;
    std::vector<const CQkOperatorRow *> out;
    for (const CQkOperatorRow &r : Rows())
        if (r.fieldKind == 19 && r.valueKind == kind)
            out.push_back(&r);
    return out;
}

bool OperatorText(int op, int fieldKind, QString &out)
{
    for (const CQkOperatorRow &r : Rows())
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
    for (const CQkOperatorRow &r : Rows())
        if (r.fieldKind == 0 && keyword.compare(QLatin1String(r.label), Qt::CaseInsensitive) == 0)
            return r.op;
    return 0;
}

int GetOperatorValueKind(int fieldKind, int op)
{
    for (const CQkOperatorRow &r : Rows())
        if (r.op == op && KindMatches(r.fieldKind, fieldKind))
            return r.valueKind;
    return 0;
}

bool ExprOperatorText(int op, int resultType, QString &out)
{
    const int kind = resultType == 12 ? 4 : resultType;
    for (const CQkOperatorRow &r : Rows())
        if (r.fieldKind == 19 && r.op == op && r.valueKind == kind) {
            out = QLatin1String(r.label);
            return true;
        }
    out.clear();
    return false;
}
