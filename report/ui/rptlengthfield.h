#pragma once

// The length fields of the report dialogs: a length kept in thousandths of an
// inch, shown and typed in the unit of the "Measurement Units" preference
// (inches, centimetres or millimetres), with enough decimals that a stored
// value comes back unchanged. The unit is the one in force when the field is
// made.

class QDoubleSpinBox;
class QWidget;

// mostInches: the largest length, in inches.
QDoubleSpinBox *RptLengthField(QWidget *parent, double mostInches = 20.0);
// Shows the length (thousandths of an inch) in the field's unit.
void RptSetLength(QDoubleSpinBox *field, int thousandths);
// The field's length in thousandths of an inch (negative for a value below 0,
// such as a field's "n/a" special value).
int RptLength(const QDoubleSpinBox *field);
