#pragma once

// Building blocks of the records' add-field menus and field lists, shared by
// the individual and family records (CIndRec::BuildAddMenu,
// CFamRec::BuildAddMenu, CFamRec::FillFieldCombo). They only describe menus
// (CMenuDesc); the UI library makes widgets of them.

#include "model/records/menudesc.h"

#include <QList>
#include <QString>

class CDataNode;
class CTypeNode;

namespace AddMenu {

// Command of the "Properties" item that ends a record's add-field menu
// (the model cannot see the command ids; app/ checks that they agree).
inline constexpr unsigned kPropertiesCommand = 32802;

// True when the node already holds as many fields of the type as its maximum
// count allows (types without a positive maximum are never full).
bool IsTypeFull(const CDataNode *node, const CTypeNode *type);

// Appends the entries of a link field type (value types 8, 9) to menu:
// "Add Link to New <kind> Record" (command with context) and "Link to Existing
// <kind> Record" (plain add-field command), both greyed when the node holds the
// type's maximum count, and, when the type has an inline twin (NOTE / NOTE2),
// "Add <twin label>". Returns true when
// the twin was covered, so that the caller skips it.
bool AppendAddMenu(const CDataNode *node, const CTypeNode *linkType, CMenuDesc &menu);

// Appends the "Add <label>" entry of one fact (or plain) field type, greyed when
// the node already holds the maximum number of such fields.
void BuildFactAddMenu(const CDataNode *node, const CTypeNode *factType, CMenuDesc &popup);

// Fills the "Set Flag" pop-up with the record-flag types under _FLGS (3149):
// checkable items, checked when the record has the flag set.
void BuildFlagMenu(const CDataNode *record, const CTypeNode *flagsType, CMenuDesc &popup);

// Adds one entry for each child of the node with that type id: prefix and the
// field type's label, numbered " [n]" from 1 when the type repeats.
void AddFieldComboEntries(QList<CFieldComboEntry> &entries, int typeId, const QString &prefix,
                          const CDataNode *node);

// The record's own entries of a field list: its visible fields in order, one
// run of AddFieldComboEntries per field type.
void FillFieldCombo(const CDataNode *record, QList<CFieldComboEntry> &entries);

} // namespace AddMenu
