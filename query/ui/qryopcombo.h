#pragma once

// The operator lists of the condition editors: the labels of the filter
// operator table's rows for a field kind or an expression result type, in
// table order, each entry carrying its operator code as item data.

class QComboBox;

// Adds every row offered for the field kind (under the kind equivalences).
// Returns the number of entries added.
int FillFieldOperatorCombo(QComboBox *combo, int fieldKind);
// Adds the expression rows whose value kind is the result type (a decimal
// result counted as a whole number). Returns the number of entries added.
int FillExprOperatorCombo(QComboBox *combo, int resultType);
// The operator code of the combo's current entry; 0 when none is selected.
int SelectedOperatorCode(const QComboBox *combo);
