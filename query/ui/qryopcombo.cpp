#include "query/ui/qryopcombo.h"

#include "query/qkoperators.h"

#include <QComboBox>

namespace {

int AddOperatorRows(QComboBox *combo, const std::vector<const CQkOperatorRow *> &rows)
{
    if (!combo)
        return 0;
    int added = 0;
    for (const CQkOperatorRow *row : rows) {
        const int before = combo->count();
        combo->addItem(QString::fromLatin1(row->label), row->op);
        if (combo->count() == before)   // the box refused the entry (full)
            break;
        ++added;
    }
    return added;
}

} // namespace

int FillFieldOperatorCombo(QComboBox *combo, int fieldKind)
{
    return AddOperatorRows(combo, QkOperatorsForFieldKind(fieldKind));
}

int FillExprOperatorCombo(QComboBox *combo, int resultType)
{
    return AddOperatorRows(combo, QkOperatorsForResultType(resultType));
}

int SelectedOperatorCode(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return 0;
    return combo->currentData().toInt();
}
