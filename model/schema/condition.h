#pragma once

// Condition operators and data-reference qualifiers: the two fixed vocabularies
// that go with the schema's value types.
//
// Condition operators say what a query filter may test on a field of a value
// type ("matches", "was later than", "is set", ...), each with an operator code
// and the kind of operand it takes. Data-reference qualifiers are the format
// codes that may follow a data reference after a colon ("DATE:YEAR",
// "NAME:SURNAME"); their ids are the codes by which value nodes are asked for
// formatted texts. Both are constant tables; lookups are thread-safe.

#include <QList>
#include <QString>
#include <QtGlobal>

// Operator codes.
enum ConditionOp : int {
    kCondIsNull = 1,
    kCondIs = 2,
    kCondEquals = 3,
    kCondGreater = 4,
    kCondLess = 5,
    kCondBegins = 6,
    kCondEnds = 7,
    kCondContains = 8,
    kCondExists = 9,
    kCondIsTrue = 10,
};

// Operand kinds (what the filter's value editor asks for).
enum ConditionOperand : int {
    kOperandNone = 0,
    kOperandText = 1,
    kOperandDate = 2,
    kOperandNumber = 4,
    kOperandAnyRecord = 5,
    kOperandLinkedRecord = 6,
    kOperandEnumValue = 7,
    kOperandMonthDay = 10,
    kOperandInteger = 11,
    kOperandNumberAlt = 12,   // read as 4 by the lookups by operand kind
    kOperandTruth = 13,
};

// Pseudo value types of the condition table.
inline constexpr int kCondVtKeywords = 0;
inline constexpr int kCondVtGeneric = 19;
inline constexpr int kCondVtMonthDay = 22;
inline constexpr int kCondVtInteger = 23;

struct CConditionRow {
    int valueType;
    int op;
    int operand;
    const char *text;
};

// The condition table's rows, in listing order (count set to their number):
// the one table of the filter operators, which the query layer reads too.
const CConditionRow *ConditionTableRows(int &count);
// Whether a row of the value type rowVt serves a field of askedVt: its own
// rows, or the rows it borrows (a name field takes the text rows).
bool ConditionRowServes(int rowVt, int askedVt);

// Receives the items of an operator list (stands in for the combo box so that
// this layer needs no widgets). Returns false to refuse an item, which ends the
// filling.
class CConditionListSink
{
public:
    virtual ~CConditionListSink() = default;
    virtual bool AddItem(const QString &text, int op) = 0;
};

// The rows a value type takes (own and borrowed), in table order. Value type 19
// gives all generic rows.
QList<CConditionRow> GetConditionRows(int valueType);
void FillConditionCombo(CConditionListSink *sink, int valueType);
void FillGenericConditionCombo(CConditionListSink *sink, int operandKind);
// 1 with the text, or 0 with an empty text.
int GetConditionText(int op, QString *out, int valueType);
int GetGenericConditionText(int op, QString *out, int operandKind);
// Operator code of a keyword (value type 0 rows), case ignored; 0 when none.
int GetConditionOpFromKeyword(const QString &keyword);
int GetConditionOperandKind(int valueType, int op);

// --- data-reference qualifiers ---

enum QualifierGroup : int {
    kQualGroupDate = 1,
    kQualGroupName = 2,
    kQualGroupAge = 3,
    kQualGroupPartnerAge = 4,
    kQualGroupNumber = 5,
    kQualGroupPlace = 6,
    kQualGroupMap = 7,
};

inline constexpr int kQualifierCount = 48;

struct CQualifierRow {
    int id;
    int group;
    int valueType;
    const char *keyword;
    const char *alias;        // null when none
    const char *label;
    int kindMask;             // -1 every kind
    int descriptionId;
};

// Row of a qualifier id (1-48), null otherwise.
const CQualifierRow *GetDataRefQualifierRow(int id);
// Whether a qualifier group suits a field of the value type (group 5 needs an
// attribute that is configurable).
bool QualifierGroupSuits(int group, int valueType, bool configurable, bool attribute);
// Id of the first qualifier whose group suits and whose keyword or alias
// matches (first character exactly, then the whole text ignoring case); 0 for
// an empty text, -1 when none.
int FindDataRefQualifier(const QString &text, int valueType, bool configurable, bool attribute);
QString GetDataRefQualifierName(int id);         // null QString when unknown
int GetDataRefQualifierValueType(int id);        // 0 when unknown
QString GetDataRefQualifierLabel(int id);        // null QString when unknown
int GetDataRefQualifierDescriptionId(int id);    // 0 when unknown
