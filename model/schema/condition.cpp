#include "model/schema/condition.h"

#include "model/schema/typenode.h"

namespace {

// The condition table, in listing order.
const CConditionRow kConditions[] = {
    // Keywords of the stored filter text.
    {0, 2, 0, "is"}, {0, 3, 0, "="}, {0, 4, 0, ">"}, {0, 5, 0, "<"}, {0, 6, 0, "begins"},
    {0, 7, 0, "ends"}, {0, 8, 0, "contains"}, {0, 1, 0, "null"}, {0, 9, 0, "exists"}, {0, 10, 0, "true"},
    // Generic rows, for expression results.
    {19, 3, 1, "matches"}, {19, 4, 1, "comes after"}, {19, 5, 1, "comes before"},
    {19, 6, 1, "begins with"}, {19, 7, 1, "ends with"}, {19, 8, 1, "contains"}, {19, 1, 1, "is null"},
    {19, 3, 4, "equals"}, {19, 4, 4, "is greater than"}, {19, 5, 4, "is less than"}, {19, 1, 4, "is null"},
    {19, 3, 2, "equals"}, {19, 4, 2, "is greater than"}, {19, 5, 2, "is less than"}, {19, 1, 2, "is null"},
    {19, 3, 5, "is"}, {19, 1, 5, "is null"}, {19, 9, 5, "exists"}, {19, 10, 13, "is true"},
    // Text.
    {1, 3, 1, "matches"}, {1, 4, 1, "comes after"}, {1, 5, 1, "comes before"}, {1, 6, 1, "begins with"},
    {1, 7, 1, "ends with"}, {1, 8, 1, "contains"}, {1, 1, 0, "is null"},
    // Multi-line text.
    {5, 6, 1, "begins with"}, {5, 7, 1, "ends with"}, {5, 8, 1, "contains"}, {5, 1, 0, "is null"},
    // Rich text.
    {6, 6, 1, "begins with"}, {6, 7, 1, "ends with"}, {6, 8, 1, "contains"}, {6, 1, 0, "is null"},
    // Enumeration.
    {7, 3, 7, "matches"}, {7, 1, 0, "is null"},
    // Record link.
    {8, 1, 0, "is null"},
    // Place.
    {9, 3, 1, "matches"}, {9, 4, 1, "sorts after"}, {9, 5, 1, "sorts before"}, {9, 6, 1, "begins with"},
    {9, 7, 1, "ends with"}, {9, 8, 1, "contains"}, {9, 1, 0, "is null"},
    // Record.
    {11, 2, 6, "is"},
    // Complex.
    {10, 3, 1, "matches"}, {10, 4, 1, "comes after"}, {10, 5, 1, "comes before"},
    {10, 6, 1, "begins with"}, {10, 7, 1, "ends with"}, {10, 8, 1, "contains"}, {10, 1, 0, "is null"},
    // Date.
    {12, 3, 2, "was on"}, {12, 4, 2, "was later than"}, {12, 5, 2, "was earlier than"},
    {12, 8, 1, "contains text"}, {12, 1, 0, "is null"},
    // Number.
    {14, 3, 4, "equals"}, {14, 4, 4, "is greater than"}, {14, 5, 4, "is less than"}, {14, 1, 0, "is null"},
    // Age.
    {18, 3, 4, "equals (yrs)"}, {18, 4, 4, "is older than"}, {18, 5, 4, "is younger than"}, {18, 1, 0, "is null"},
    // Flag.
    {20, 9, 0, "is set"},
    // Month and day.
    {22, 3, 10, "is the same date as"}, {22, 4, 10, "is later than"}, {22, 5, 10, "is earlier than"},
    {22, 1, 0, "is null"},
    // Whole number.
    {23, 3, 11, "equals"}, {23, 4, 11, "is greater than"}, {23, 5, 11, "is less than"}, {23, 1, 0, "is null"},
};
static_assert(sizeof(kConditions) / sizeof(kConditions[0]) == 84, "condition table has 84 rows");

// Whether a row of rowVt belongs to the asked value type (own or borrowed rows).
bool Takes(int rowVt, int askedVt)
{
    if (rowVt == askedVt)
        return true;
    switch (askedVt) {
    case kVtAtom:
    case kVtName:
    case kVtLatLong:
    case kVtUrl: return rowVt == kVtText;
    case kVtAtomPlaceR: return rowVt == kVtText || rowVt == kVtAtom;
    case kVtAddress: return rowVt == kVtMultiLine || rowVt == kVtAtom;
    case kVtRecord: return rowVt == kVtComplex;
    default: return false;
    }
}

int NormaliseOperand(int kind)
{
    return kind == kOperandNumberAlt ? kOperandNumber : kind;
}

const CQualifierRow kQualifiers[] = {
    {1, 1, 14, "DAY", nullptr, "Day", -1, 59402},
    {2, 1, 1, "DAY_OF_WEEK", nullptr, "Day of the Week", -1, 59452},
    {3, 1, 14, "MONTH_NUMBER", nullptr, "Month Number", -1, 59403},
    {4, 1, 1, "MONTH_NAME", nullptr, "Month Name", -1, 59403},
    {5, 1, 22, "MONTH_AND_DAY", nullptr, "Month & Day", -1, 59404},
    {6, 1, 14, "YEAR", nullptr, "Year", -1, 59405},
    {7, 1, 12, "LONG", nullptr, "Long", -1, 59407},
    {8, 1, 12, "COMPACT", "SHORT", "Compact", -1, 59406},
    {9, 1, 12, "ABBREV", "MEDIUM", "Abbrev", -1, 59426},
    {10, 1, 12, "ABBREV2", nullptr, "Abbrev(2)", -1, 59438},
    {11, 1, 12, "ABBREV3", nullptr, "Abbrev(3)", -1, 59439},
    {12, 1, 12, "ABBREV4", nullptr, "Abbrev(4)", -1, 59440},
    {13, 1, 12, "XDATE1", nullptr, "XDate1", -1, 59449},
    {14, 1, 12, "XDATE2", nullptr, "XDate2", -1, 59450},
    {15, 1, 1, "XDATETYPE", nullptr, "XDateType", -1, 59451},
    {16, 2, 1, "SURNAME", nullptr, "Surname", -1, 59408},
    {17, 2, 1, "FIRST", nullptr, "First", -1, 59409},
    {18, 2, 1, "GIVEN", nullptr, "Given", -1, 59410},
    {19, 2, 1, "GIVEN_ALL", nullptr, "Given (all)", -1, 59446},
    {20, 2, 1, "MIDDLE", nullptr, "Middle", -1, 59447},
    {21, 2, 1, "FULL", nullptr, "Full", -1, 59411},
    {22, 2, 1, "SURNAME_FIRST", nullptr, "Surname First", -1, 59412},
    {23, 2, 1, "PREFERRED", nullptr, "Preferred", -1, 59413},
    {24, 2, 1, "ADORNED", nullptr, "Adorned", -1, 59436},
    {25, 2, 1, "PREFIXED", nullptr, "Prefixed", -1, 59441},
    {26, 2, 1, "SUFFIXED", nullptr, "Suffixed", -1, 59442},
    {27, 2, 1, "ADORNED_FULL", nullptr, "Adorned (full)", -1, 59443},
    {28, 2, 1, "PREFIXED_FULL", nullptr, "Prefixed (full)", -1, 59444},
    {29, 2, 1, "SUFFIXED_FULL", nullptr, "Suffixed (full)", -1, 59445},
    {30, 2, 1, "STORED", nullptr, "Stored", -1, 59448},
    {31, 2, 1, "SOUNDEX", nullptr, "SOUNDEX", -1, 59456},
    {32, 3, 14, "AGE_AT", nullptr, "Age at", 1, 59414},
    {33, 4, 14, "HUSBAND_AGE_AT", nullptr, "Husband's age at", 2, 59415},
    {34, 4, 14, "WIFE_AGE_AT", nullptr, "Wife's age at", 2, 59416},
    {35, 5, 14, "NUMERIC", nullptr, "Numeric", 3, 59435},
    {36, 6, 9, "SHORT", nullptr, "Short", -1, 59453},
    {37, 6, 9, "MEDIUM", nullptr, "Medium", -1, 59454},
    {38, 6, 9, "TIDY", nullptr, "Tidy", -1, 59461},
    {39, 6, 9, "FULL", nullptr, "Full", -1, 59455},
    {40, 7, 16, "DMS", nullptr, "Degs/Mins/Secs", -1, 142},
    {41, 7, 16, "DEGREES", nullptr, "Degrees", -1, 143},
    {42, 7, 16, "NUMERIC", nullptr, "Degrees (+-)", -1, 144},
    {43, 7, 16, "LAT_DMS", nullptr, "Latitude (DMS)", -1, 145},
    {44, 7, 16, "LAT_DEGREES", nullptr, "Latitude", -1, 146},
    {45, 7, 16, "LAT_NUMERIC", nullptr, "Latitude (+-)", -1, 147},
    {46, 7, 16, "LONG_DMS", nullptr, "Longitude (DMS)", -1, 148},
    {47, 7, 16, "LONG_DEGREES", nullptr, "Longitude", -1, 149},
    {48, 7, 16, "LONG_NUMERIC", nullptr, "Longitude (+-)", -1, 150},
};
static_assert(sizeof(kQualifiers) / sizeof(kQualifiers[0]) == kQualifierCount, "48 qualifiers");

bool KeywordMatches(const char *keyword, const QString &text)
{
    if (!keyword || text.isEmpty() || text.at(0) != QLatin1Char(keyword[0]))
        return false;
    return text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

} // namespace

const CConditionRow *ConditionTableRows(int &count)
{
    count = int(sizeof(kConditions) / sizeof(kConditions[0]));
    return kConditions;
}

bool ConditionRowServes(int rowVt, int askedVt)
{
    return Takes(rowVt, askedVt);
}

QList<CConditionRow> GetConditionRows(int valueType)
{
    QList<CConditionRow> rows;
    for (const CConditionRow &r : kConditions) {
        if (Takes(r.valueType, valueType))
            rows.append(r);
    }
    return rows;
}

void FillConditionCombo(CConditionListSink *sink, int valueType)
{
    if (!sink)
        return;
    for (const CConditionRow &r : kConditions) {
        if (Takes(r.valueType, valueType) && !sink->AddItem(QString::fromLatin1(r.text), r.op))
            return;
    }
}

void FillGenericConditionCombo(CConditionListSink *sink, int operandKind)
{
    if (!sink)
        return;
    const int kind = NormaliseOperand(operandKind);
    for (const CConditionRow &r : kConditions) {
        if (r.valueType == kCondVtGeneric && r.operand == kind
            && !sink->AddItem(QString::fromLatin1(r.text), r.op)) {
            return;
        }
    }
}

int GetConditionText(int op, QString *out, int valueType)
{
    for (const CConditionRow &r : kConditions) {
        if (r.op == op && Takes(r.valueType, valueType)) {
            if (out)
                *out = QString::fromLatin1(r.text);
            return 1;
        }
    }
    if (out)
        out->clear();
    return 0;
}

int GetGenericConditionText(int op, QString *out, int operandKind)
{
    const int kind = NormaliseOperand(operandKind);
    for (const CConditionRow &r : kConditions) {
        if (r.valueType == kCondVtGeneric && r.op == op && r.operand == kind) {
            if (out)
                *out = QString::fromLatin1(r.text);
            return 1;
        }
    }
    if (out)
        out->clear();
    return 0;
}

int GetConditionOpFromKeyword(const QString &keyword)
{
    for (const CConditionRow &r : kConditions) {
        if (r.valueType == kCondVtKeywords && keyword.compare(QLatin1String(r.text), Qt::CaseInsensitive) == 0)
            return r.op;
    }
    return 0;
}

int GetConditionOperandKind(int valueType, int op)
{
    for (const CConditionRow &r : kConditions) {
        if (r.op == op && Takes(r.valueType, valueType))
            return r.operand;
    }
    return 0;
}

// --- qualifiers -------------------------------------------------------------

const CQualifierRow *GetDataRefQualifierRow(int id)
{
    if (id < 1 || id > kQualifierCount)
        return nullptr;
    return &kQualifiers[id - 1];
}

bool QualifierGroupSuits(int group, int valueType, bool configurable, bool attribute)
{
    switch (group) {
    case kQualGroupDate:
    case kQualGroupAge:
    case kQualGroupPartnerAge: return valueType == kVtDate;
    case kQualGroupName: return valueType == kVtName;
    case kQualGroupNumber: return valueType == kVtText && configurable && attribute;
    case kQualGroupPlace: return valueType == kVtPlace;
    case kQualGroupMap: return valueType == kVtLatLong;
    default: return false;
    }
}

int FindDataRefQualifier(const QString &text, int valueType, bool configurable, bool attribute)
{
    if (text.isEmpty())
        return 0;
    for (const CQualifierRow &q : kQualifiers) {
        if (!QualifierGroupSuits(q.group, valueType, configurable, attribute))
            continue;
        if (KeywordMatches(q.keyword, text) || KeywordMatches(q.alias, text))
            return q.id;
    }
    return -1;
}

QString GetDataRefQualifierName(int id)
{
    const CQualifierRow *q = GetDataRefQualifierRow(id);
    return q ? QString::fromLatin1(q->keyword) : QString();
}

int GetDataRefQualifierValueType(int id)
{
    const CQualifierRow *q = GetDataRefQualifierRow(id);
    return q ? q->valueType : 0;
}

QString GetDataRefQualifierLabel(int id)
{
    const CQualifierRow *q = GetDataRefQualifierRow(id);
    return q ? QString::fromLatin1(q->label) : QString();
}

int GetDataRefQualifierDescriptionId(int id)
{
    const CQualifierRow *q = GetDataRefQualifierRow(id);
    return q ? q->descriptionId : 0;
}

int CTypeNode::GetNextQualifier(quint32 recordKindMask, int *index) const
{
    if (recordKindMask == 0 || !index)
        return 0;
    if (*index < 0)
        *index = 0;
    if (*index >= kQualifierCount) {
        *index = kQualifierCount;
        return 0;
    }
    const bool configurable = IsConfigurable();
    const bool attribute = IsAttribute();
    while (*index < kQualifierCount) {
        const CQualifierRow &q = kQualifiers[*index];
        ++*index;
        if (q.group < 1 || q.group > 7)
            continue;
        if (!QualifierGroupSuits(q.group, m_valueType, configurable, attribute))
            continue;
        if ((recordKindMask & quint32(q.kindMask)) == 0)
            continue;
        return q.id;
    }
    return 0;
}
