#include "report/ui/rptlengthfield.h"

#include "prefs/measure.h"

#include <QDoubleSpinBox>
#include <QVariant>

#include <cmath>

namespace {

constexpr char kUnitFactor[] = "lindorelUnitsPerInch";

double UnitsPerInch(const QDoubleSpinBox *field)
{
    const QVariant factor = field->property(kUnitFactor);
    return factor.isValid() ? factor.toDouble() : 1.0;
}

} // namespace

QDoubleSpinBox *RptLengthField(QWidget *parent, double mostInches)
{
    auto *field = new QDoubleSpinBox(parent);
    double factor = 1.0;
    int decimals = 3;
    QString suffix = QStringLiteral(" in");
    switch (PrefsMeasureUnit()) {
    case MeasureUnit::Centimetres:
        factor = 2.54;
        suffix = QStringLiteral(" cm");
        break;
    case MeasureUnit::Millimetres:
        factor = 25.4;
        decimals = 2;
        suffix = QStringLiteral(" mm");
        break;
    case MeasureUnit::Inches:
        break;
    }
    field->setProperty(kUnitFactor, factor);
    field->setDecimals(decimals);
    field->setRange(0.0, mostInches * factor);
    field->setSingleStep(factor == 1.0 ? 0.1 : factor == 2.54 ? 0.25 : 1.0);
    field->setSuffix(suffix);
    return field;
}

void RptSetLength(QDoubleSpinBox *field, int thousandths)
{
    field->setValue(thousandths / 1000.0 * UnitsPerInch(field));
}

int RptLength(const QDoubleSpinBox *field)
{
    return int(std::lround(field->value() / UnitsPerInch(field) * 1000.0));
}
