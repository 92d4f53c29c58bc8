#include "propbox/custom/propitemdef.h"
#include "model/schema/schematypeids.h"

#include "core/utstring.h"
#include "model/facts/facttype.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"

#include <climits>

namespace {

constexpr int kItemDefaultMinWidth = 67;
const QLatin1String kItemNoPart("<NONE>");

bool ItemIsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

void ItemSkipBlanks(const QString &line, int &pos)
{
    while (pos < line.size() && ItemIsBlank(line.at(pos)))
        ++pos;
}

// Skips to the next comma (or "+", which ends a part) without passing it.
void ItemSkipToSeparator(const QString &line, int &pos)
{
    while (pos < line.size() && line.at(pos) != QLatin1Char(',') && line.at(pos) != QLatin1Char('+'))
        ++pos;
}

// At a comma that opens a further field: consumes it. False when the field
// (and every one after it) was left out.
bool ItemNextField(const QString &line, int &pos)
{
    ItemSkipBlanks(line, pos);
    if (pos < line.size() && line.at(pos) == QLatin1Char(',')) {
        ++pos;
        ItemSkipBlanks(line, pos);
        return true;
    }
    return false;
}

// A decimal integer at pos (text that is no number reads as 0); the rest of
// the field is skipped. Values beyond 32 bits read as out of every range.
qint64 ItemReadNumber(const QString &line, int &pos)
{
    ItemSkipBlanks(line, pos);
    bool negative = false;
    if (pos < line.size() && (line.at(pos) == QLatin1Char('-') || line.at(pos) == QLatin1Char('+'))) {
        // A "+" right here would end the part: only a sign before digits counts.
        if (pos + 1 < line.size() && line.at(pos + 1).isDigit()) {
            negative = line.at(pos) == QLatin1Char('-');
            ++pos;
        }
    }
    qint64 value = 0;
    while (pos < line.size() && line.at(pos).isDigit()) {
        if (value < qint64(INT_MAX) * 16)
            value = value * 10 + (line.at(pos).unicode() - '0');
        ++pos;
    }
    ItemSkipToSeparator(line, pos);
    return negative ? -value : value;
}

int ItemInRange(qint64 value, int low, int high, int otherwise)
{
    return (value < low || value > high) ? otherwise : int(value);
}

// The name a field shows: its fact type's abbreviation or label, else its own.
QString ItemFieldName(const CTypeNode *type, bool preferAbbreviation)
{
    if (!type)
        return QString();
    if (const CFactType *fact = type->FactType()) {
        if (preferAbbreviation && !fact->Abbreviation().isEmpty())
            return fact->Abbreviation();
        if (!fact->Label().isEmpty())
            return fact->Label();
    }
    return type->Label();
}

// The type of the step n of a data reference text, or null.
const CTypeNode *ItemRefStepType(const QString &ref, int n)
{
    CDataRefPath path;
    if (!path.Parse(ref))
        return nullptr;
    return path.GetStepType(n);
}

} // namespace

// ---- CQkPropPartDef ----

bool CQkPropPartDef::ParseText(const QString &line, int &pos, bool isPart1)
{
    *this = CQkPropPartDef();
    ItemSkipBlanks(line, pos);
    if (line.mid(pos, kItemNoPart.size()).compare(kItemNoPart, Qt::CaseInsensitive) == 0) {
        pos += kItemNoPart.size();
        ItemSkipBlanks(line, pos);
        absent = true;
        return true;
    }
    absent = false;
    // 1: the data reference, required.
    if (!UtParseQuotedString(line, pos, dataRef))
        return false;
    // 2: the label; its position is required.
    if (!ItemNextField(line, pos))
        return false;
    if (!UtParseQuotedString(line, pos, label)) {
        label.clear();
        ItemSkipToSeparator(line, pos);
    }
    if (label.isEmpty()) {
        // An empty label takes the name of the field the reference names.
        CDataRefPath path;
        if (!path.Parse(dataRef))
            return false;
        label = ItemFieldName(path.GetLastFieldType(), true);
    } else {
        ItemSkipToSeparator(line, pos);
    }
    indentOrLabelGroup = isPart1 ? 0 : 1;
    valueGroup = isPart1 ? 0 : 2;
    minWidth = kItemDefaultMinWidth;
    fixedWidth = false;
    percent = 0;
    height = SingleLine;
    weight = 0;
    labelAbove = false;
    if (ItemNextField(line, pos)) {
        const qint64 v = ItemReadNumber(line, pos);
        indentOrLabelGroup = isPart1 ? ItemInRange(v, 0, INT_MAX, 0) : ItemInRange(v, 0, kPropAlignGroups - 1, 0);
        if (ItemNextField(line, pos)) {
            valueGroup = ItemInRange(ItemReadNumber(line, pos), 0, kPropAlignGroups - 1, 0);
            if (ItemNextField(line, pos)) {
                minWidth = ItemInRange(ItemReadNumber(line, pos), INT_MIN, INT_MAX, 0);
                if (ItemNextField(line, pos)) {
                    fixedWidth = pos < line.size() && line.at(pos) == QLatin1Char('Y');
                    ItemSkipToSeparator(line, pos);
                    if (ItemNextField(line, pos)) {
                        percent = ItemInRange(ItemReadNumber(line, pos), 0, 100, 0);
                        if (ItemNextField(line, pos)) {
                            const QChar letter = pos < line.size() ? line.at(pos) : QChar();
                            ++pos;
                            if (letter == QLatin1Char('F')) {
                                height = SingleLine;
                            } else if (letter == QLatin1Char('V') || letter == QLatin1Char('M')) {
                                const QChar side = pos < line.size() ? line.at(pos) : QChar();
                                if (side != QLatin1Char('B') && side != QLatin1Char('R'))
                                    return false;
                                ++pos;
                                labelAbove = side == QLatin1Char('B');
                                const qint64 n = ItemReadNumber(line, pos);
                                if (letter == QLatin1Char('V')) {
                                    height = Variable;
                                    weight = ItemInRange(n, 0, 20, 0);
                                } else {
                                    height = MultiLine;
                                    weight = ItemInRange(n, 1, 20, 1);
                                }
                            } else if (letter == QLatin1Char('B')) {
                                labelAbove = true;
                            } else if (letter == QLatin1Char('R')) {
                                labelAbove = false;
                            } else {
                                return false;
                            }
                        }
                    }
                }
            }
        }
    }
    // The rest of the part up to the next "+" is ignored.
    while (pos < line.size() && line.at(pos) != QLatin1Char('+'))
        ++pos;
    return true;
}

void CQkPropPartDef::WriteText(QString &text) const
{
    if (absent) {
        text += kItemNoPart;
        return;
    }
    text += UtQuoteString(dataRef, UtQuoteStyle::DoubledQuote);
    text += QLatin1Char(',');
    text += UtQuoteString(label, UtQuoteStyle::DoubledQuote);
    text += QStringLiteral(",%1,%2,%3,%4,%5")
                .arg(indentOrLabelGroup)
                .arg(valueGroup)
                .arg(minWidth)
                .arg(fixedWidth ? QLatin1Char('Y') : QLatin1Char('N'))
                .arg(percent);
    const QChar side = labelAbove ? QLatin1Char('B') : QLatin1Char('R');
    if (height == MultiLine)
        text += QStringLiteral(",M%1%2").arg(side).arg(weight);
    else if (height == Variable)
        text += QStringLiteral(",V%1%2").arg(side).arg(weight);
    else
        text += QStringLiteral(",F");
}

// ---- CQkPropItemDef ----

void CQkPropItemDef::SetStandardItem(int itemKind, const QString &prefix, const CTypeNode *field)
{
    kind = itemKind;
    part1 = CQkPropPartDef();
    part2 = CQkPropPartDef();
    bigGap = false;
    auto setPart = [](CQkPropPartDef &part, const QString &label, const QString &ref, int group1, int group2,
                      int width, bool fixed, int percent) {
        part.absent = false;
        part.label = label;
        part.dataRef = ref;
        part.indentOrLabelGroup = group1;
        part.valueGroup = group2;
        part.minWidth = width;
        part.fixedWidth = fixed;
        part.percent = percent;
        part.height = CQkPropPartDef::SingleLine;
        part.weight = 0;
    };
    switch (itemKind) {
    case KindName:
        setPart(part1, QStringLiteral("Name:"), QStringLiteral("INDI.NAME"), 0, 0, 67, false, 100);
        break;
    case KindSexOccupation:
        setPart(part1, QStringLiteral("Sex:"), QStringLiteral("INDI.SEX"), 0, 0, 44, true, 30);
        setPart(part2, QStringLiteral("Occupation:"), QStringLiteral("INDI.OCCU[preferred]"), 3, 4, 22, false, 70);
        bigGap = true;
        break;
    case KindIndividualEvent:
    case KindFamilyEvent: {
        const QString tag = field ? field->Tag() : QString();
        setPart(part1, ItemFieldName(field, true) + QLatin1Char(':'),
                prefix + tag + QStringLiteral("[preferred].DATE"), 0, 0, 67, false, 40);
        setPart(part2, QStringLiteral("in"), prefix + tag + QStringLiteral("[preferred].PLAC"), 1, 2, 22, false, 60);
        name.clear();
        break;
    }
    case KindMarriageStatus:
        setPart(part1, QStringLiteral("Status:"), QStringLiteral("FAM._STAT"), 0, 0, 72, true, 40);
        setPart(part2, QStringLiteral("Note:"), QStringLiteral("FAM.NOTE2"), 1, 3, 44, false, 60);
        part2.height = CQkPropPartDef::MultiLine;
        part2.weight = 2;
        bigGap = true;
        break;
    default:
        break;
    }
}

bool CQkPropItemDef::ParseText(const CTypeNode *recordType, int recordKind, const QString &line)
{
    Q_UNUSED(recordKind);
    kind = KindUnset;
    auto eventItem = [&](const QLatin1String &keyword, int itemKind, int familyKind) {
        if (!line.startsWith(keyword + QLatin1Char('-')))
            return false;
        const QString tag = line.mid(keyword.size() + 1).trimmed();
        const CTypeNode *owner = GetRecordTypeNode(familyKind);
        const CTypeNode *type = (owner && !tag.isEmpty()) ? owner->FindChildByTag(tag) : nullptr;
        if (!type || !type->IsFact())
            return false;
        SetStandardItem(itemKind, itemKind == KindIndividualEvent ? QStringLiteral("INDI.") : QStringLiteral("FAM."),
                        type);
        return true;
    };
    if (line.startsWith(QLatin1String("CUSTOM-"))) {
        int pos = 7;
        ItemSkipBlanks(line, pos);
        QString itemName;
        if (!UtParseQuotedString(line, pos, itemName))
            return false;
        ItemSkipBlanks(line, pos);
        if (pos >= line.size() || line.at(pos) != QLatin1Char(','))
            return false;
        ++pos;
        if (pos + 1 >= line.size() || line.at(pos + 1) != QLatin1Char(','))
            return false;
        if (line.at(pos) != QLatin1Char('Y') && line.at(pos) != QLatin1Char('N'))
            return false;
        const bool made = line.at(pos) == QLatin1Char('Y');
        pos += 2;
        CQkPropPartDef first, second;
        bool gap = false;
        if (!first.ParseText(line, pos, true))
            return false;
        ItemSkipBlanks(line, pos);
        auto atBigGap = [&](int at) {
            int p = at;
            if (p >= line.size() || line.at(p) != QLatin1Char('B'))
                return false;
            ++p;
            ItemSkipBlanks(line, p);
            return p >= line.size();
        };
        if (pos < line.size() && line.at(pos) == QLatin1Char('+')) {
            ++pos;
            ItemSkipBlanks(line, pos);
            if (atBigGap(pos)) {
                gap = true;
            } else if (pos < line.size()) {
                if (!second.ParseText(line, pos, false))
                    return false;
                ItemSkipBlanks(line, pos);
                if (pos < line.size() && line.at(pos) == QLatin1Char('+')) {
                    ++pos;
                    ItemSkipBlanks(line, pos);
                    gap = pos < line.size() && line.at(pos) == QLatin1Char('B');
                }
            }
        }
        // Complete the shares of the row.
        if (!first.absent && first.percent == 0) {
            if (second.absent)
                first.percent = 100;
            else if (second.percent == 0)
                first.percent = second.percent = 50;
            else
                first.percent = 100 - second.percent;
        } else if (!second.absent && second.percent == 0) {
            second.percent = first.absent ? 100 : 100 - first.percent;
        }
        kind = KindCustom;
        name = itemName;
        userMade = made;
        part1 = first;
        part2 = second;
        bigGap = gap;
        return true;
    }
    if (line.startsWith(QLatin1String("FAM_EVENT")))
        return eventItem(QLatin1String("FAM_EVENT"), KindFamilyEvent, 1);
    if (line.startsWith(QLatin1String("IND_EVENT")))
        return eventItem(QLatin1String("IND_EVENT"), KindIndividualEvent, 0);
    if (line.startsWith(QLatin1String("MARR_STATUS+NOTE"))) {
        SetStandardItem(KindMarriageStatus, QString(), nullptr);
        return true;
    }
    if (line.startsWith(QLatin1String("NAME"))) {
        SetStandardItem(KindName, QString(), nullptr);
        if (line.mid(4, 2) == QLatin1String("(\"")) {
            int pos = 5;
            QString label;
            if (UtParseQuotedString(line, pos, label)) {
                label = label.trimmed();
                if (!label.isEmpty())
                    part1.label = label;
            }
        }
        return true;
    }
    if (line.startsWith(QLatin1String("SEX+OCCUP"))) {
        SetStandardItem(KindSexOccupation, QString(), nullptr);
        return true;
    }
    if (line.startsWith(QLatin1String("SEP"))) {
        kind = KindSeparator;
        return true;
    }
    if (line.startsWith(QLatin1String("SRT_FIELDS"))) {
        kind = KindTemplateFields;
        return true;
    }
    Q_UNUSED(recordType);
    return false;
}

void CQkPropItemDef::WriteText(QString &text) const
{
    text.clear();
    switch (kind) {
    case KindName:
        text = QStringLiteral("NAME");
        if (part1.label != QLatin1String("Name:"))
            text += QLatin1Char('(') + UtQuoteString(part1.label, UtQuoteStyle::DoubledQuote) + QLatin1Char(')');
        break;
    case KindSexOccupation: text = QStringLiteral("SEX+OCCUP"); break;
    case KindIndividualEvent:
    case KindFamilyEvent: {
        text = kind == KindIndividualEvent ? QStringLiteral("IND_EVENT-") : QStringLiteral("FAM_EVENT-");
        if (const CTypeNode *type = ItemRefStepType(part1.dataRef, 1))
            text += type->Tag();
        break;
    }
    case KindMarriageStatus: text = QStringLiteral("MARR_STATUS+NOTE"); break;
    case KindTemplateFields: text = QStringLiteral("SRT_FIELDS"); break;
    case KindSeparator: text = QStringLiteral("SEP"); break;
    case KindCustom:
        text = QStringLiteral("CUSTOM-") + UtQuoteString(name, UtQuoteStyle::DoubledQuote)
               + (userMade ? QStringLiteral(",Y,") : QStringLiteral(",N,"));
        part1.WriteText(text);
        if (!part2.absent) {
            text += QLatin1Char('+');
            part2.WriteText(text);
            if (bigGap)
                text += QStringLiteral("+B");
        }
        break;
    default: break;
    }
}

QString CQkPropItemDef::WriteText() const
{
    QString text;
    WriteText(text);
    return text;
}

void CQkPropItemDef::GetDisplayText(QString &text, int recordKind, int area) const
{
    text = name;
    if (text.isEmpty()) {
        switch (kind) {
        case KindName: text = QStringLiteral("Name"); break;
        case KindSexOccupation: text = QStringLiteral("Sex & Occupation"); break;
        case KindIndividualEvent:
        case KindFamilyEvent: {
            const CTypeNode *type = ItemRefStepType(part1.dataRef, 1);
            text = type ? ItemFieldName(type, false) : QString();
            if (text.isEmpty())
                text = QStringLiteral("<unknown>");
            break;
        }
        case KindMarriageStatus: text = QStringLiteral("Marriage Status & Note"); break;
        case KindTemplateFields: text = QStringLiteral("<Template Fields>"); break;
        case KindSeparator: text = QStringLiteral("<Separator>"); break;
        default: text = QStringLiteral("<unknown item>"); break;
        }
    }
    if (area == 2) {
        if (recordKind == 0)
            text.prepend(IsSharedDetail() ? QStringLiteral("Shared Details: ") : QStringLiteral("Spouse Details: "));
        else if (recordKind == 3)
            text.prepend(QStringLiteral("Citation Details: "));
    }
}

bool CQkPropItemDef::MakeEventItem(const CTypeNode *factType, bool individual)
{
    if (!factType)
        return false;
    SetStandardItem(individual ? KindIndividualEvent : KindFamilyEvent,
                    individual ? QStringLiteral("INDI.") : QStringLiteral("FAM."), factType);
    return true;
}

bool CQkPropItemDef::MakeAttributeItem(const CTypeNode *factType, bool individual)
{
    if (!factType)
        return false;
    kind = KindCustom;
    name = ItemFieldName(factType, false);
    part1 = CQkPropPartDef();
    part2 = CQkPropPartDef();
    bigGap = false;
    part1.absent = false;
    part1.label = name + QLatin1Char(':');
    part1.dataRef = (individual ? QStringLiteral("INDI.") : QStringLiteral("FAM.")) + factType->Tag()
                    + QStringLiteral("[preferred]") + (factType->TypeId() == TypeId::RESI ? QStringLiteral(".PLAC") : QString());
    part1.minWidth = kItemDefaultMinWidth;
    part1.percent = 100;
    return true;
}

bool CQkPropItemDef::MakeFieldItem(const CTypeNode *contextType, const QString &dataRef)
{
    CDataRefPath path;
    if (!path.Parse(dataRef, contextType))
        return false;
    const CTypeNode *last = path.GetLastFieldType();
    if (!last)
        return false;
    kind = KindCustom;
    name = ItemFieldName(last, false);
    part1 = CQkPropPartDef();
    part2 = CQkPropPartDef();
    bigGap = false;
    part1.absent = false;
    part1.label = name + QLatin1Char(':');
    part1.dataRef = dataRef;
    part1.minWidth = kItemDefaultMinWidth;
    part1.percent = 100;
    if (last->TypeId() == TypeId::TEXT) {
        // A note text: four lines with the label above.
        part1.height = CQkPropPartDef::MultiLine;
        part1.weight = 4;
        part1.labelAbove = true;
    }
    return true;
}

CQkPropItemDef *CQkPropItemDef::Clone() const
{
    auto *copy = new CQkPropItemDef;
    copy->CopyFrom(*this);
    return copy;
}

void CQkPropItemDef::CopyFrom(const CQkPropItemDef &other)
{
    kind = other.kind;
    name = other.name;
    part1 = other.part1;
    part2 = other.part2;
    bigGap = other.bigGap;
    userMade = other.userMade;
}

bool CQkPropItemDef::IsSharedDetail() const
{
    return part1.dataRef.left(4).compare(QLatin1String("FAM."), Qt::CaseInsensitive) == 0;
}

// ---- CQkPropItemList ----

CQkPropItemList::~CQkPropItemList()
{
    while (m_first) {
        CQkPropItemDef *next = m_first->next;
        delete m_first;
        m_first = next;
    }
    delete m_second;
}

int CQkPropItemList::Count() const
{
    int n = 0;
    for (const CQkPropItemDef *item = m_first; item; item = item->next)
        ++n;
    return n;
}

void CQkPropItemList::SetSecondArea(CQkPropItemList *list)
{
    if (list == m_second)
        return;
    delete m_second;
    m_second = list;
}

CQkPropItemDef *CQkPropItemList::Last() const
{
    CQkPropItemDef *item = m_first;
    while (item && item->next)
        item = item->next;
    return item;
}

CQkPropItemDef *CQkPropItemList::FindPrevious(const CQkPropItemDef *item) const
{
    for (CQkPropItemDef *p = m_first; p; p = p->next) {
        if (p->next == item)
            return p;
    }
    return nullptr;
}

void CQkPropItemList::Insert(CQkPropItemDef *item, CQkPropItemDef *before)
{
    if (!item)
        return;
    if (!before || before == m_first) {
        if (before) {
            item->next = m_first;
            m_first = item;
            return;
        }
        item->next = nullptr;
        if (CQkPropItemDef *last = Last())
            last->next = item;
        else
            m_first = item;
        return;
    }
    CQkPropItemDef *prev = FindPrevious(before);
    if (!prev) {
        Insert(item, nullptr);
        return;
    }
    item->next = before;
    prev->next = item;
}

bool CQkPropItemList::Unlink(CQkPropItemDef *item)
{
    if (!item)
        return false;
    if (m_first == item) {
        m_first = item->next;
        item->next = nullptr;
        return true;
    }
    CQkPropItemDef *prev = FindPrevious(item);
    if (!prev)
        return false;
    prev->next = item->next;
    item->next = nullptr;
    return true;
}

bool CQkPropItemList::Contains(const CQkPropItemDef *item) const
{
    for (const CQkPropItemDef *p = m_first; p; p = p->next) {
        if (p == item)
            return true;
    }
    return false;
}

bool CQkPropItemList::MoveUp(CQkPropItemDef *item)
{
    if (!item)
        return false;
    if (!Contains(item))
        return m_second ? m_second->MoveUpWithin(item, this) : false;
    return MoveUpWithin(item, nullptr);
}

bool CQkPropItemList::MoveUpWithin(CQkPropItemDef *item, CQkPropItemList *mainArea)
{
    if (!Contains(item))
        return false;
    if (CQkPropItemDef *prev = FindPrevious(item)) {
        Unlink(item);
        Insert(item, prev);
        return true;
    }
    // The first item of the second area moves to the end of the main area;
    // the first item of the tab does not move up.
    if (!mainArea)
        return false;
    Unlink(item);
    mainArea->Append(item);
    return true;
}

bool CQkPropItemList::MoveDown(CQkPropItemDef *item)
{
    if (!item)
        return false;
    if (!Contains(item))
        return m_second ? m_second->MoveDown(item) : false;
    if (CQkPropItemDef *after = item->next) {
        Unlink(item);
        Insert(item, after->next);
        return true;
    }
    // The last item of the main area opens the second area.
    if (!m_second || !m_second->m_first)
        return false;
    Unlink(item);
    m_second->Insert(item, m_second->m_first);
    return true;
}
