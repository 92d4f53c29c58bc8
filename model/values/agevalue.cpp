#include "model/values/agevalue.h"

#include "model/schema/typenode.h"
#include "model/tree/datanode.h"

#include <QRegularExpression>

void CAgeValue::Reset()
{
    kind = KindNone;
    years = kUnsetYears;
    months = kUnsetMonths;
    days = kUnsetDays;
}

bool CAgeValue::GetAgeBound(bool forLatest, int *outYears, int *outMonths, int *outDays) const
{
    int y = -1, m = -1, d = -1;
    switch (kind) {
    case KindStillborn:
        y = m = d = 0;
        break;
    case KindInfant:
        y = forLatest ? 0 : 1;
        m = d = 0;
        break;
    case KindChild:
        y = forLatest ? 0 : 8;
        m = d = 0;
        break;
    case KindYounger:
    case KindOlder:
        if ((kind == KindYounger) == forLatest)
            return false;
        Q_FALLTHROUGH();
    case KindAge:
        y = YearsSet() ? years : -1;
        m = MonthsSet() ? months : -1;
        d = DaysSet() ? days : -1;
        break;
    default:
        return false;
    }
    *outYears = y;
    *outMonths = m;
    *outDays = d;
    return true;
}

bool CAgeValue::FitsAgeRange(int minimum, int maximum) const
{
    const int y = YearsSet() ? years : 0;
    const bool beyondYears = (MonthsSet() && months > 0) || (DaysSet() && days > 0);
    switch (kind) {
    case KindStillborn:
        return minimum <= 0 && maximum <= 0;
    case KindInfant:
        return minimum < 6;
    case KindChild:
        return minimum <= 18;
    case KindAge:
        return minimum <= y && y <= maximum;
    case KindYounger:
        return minimum < y || (minimum == y && beyondYears);
    case KindOlder:
        return maximum >= y;
    default:
        return true;
    }
}

bool ParseAgeText(const QString &text, CAgeValue *out)
{
    out->Reset();
    QString t = text.trimmed().toLower();
    int kind = CAgeValue::KindAge;
    if (t.startsWith(u'<')) {
        kind = CAgeValue::KindYounger;
        t = t.mid(1).trimmed();
    } else if (t.startsWith(u'>')) {
        kind = CAgeValue::KindOlder;
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty())
        return false;
    if (kind == CAgeValue::KindAge) {
        static const struct { const char *word; int kind; } words[] = {
            {"stillborn", CAgeValue::KindStillborn}, {"infant", CAgeValue::KindInfant}, {"child", CAgeValue::KindChild}};
        for (const auto &w : words) {
            if (t == QLatin1String(w.word)) {
                out->kind = w.kind;
                return true;
            }
        }
    }
    static const QRegularExpression bare(QStringLiteral("^(\\d{1,5})$"));
    static const QRegularExpression parts(
        QStringLiteral("^(?:(\\d{1,5})\\s*y)?\\s*(?:(\\d{1,3})\\s*m)?\\s*(?:(\\d{1,5})\\s*d)?$"));
    QRegularExpressionMatch m = bare.match(t);
    if (m.hasMatch()) {
        out->kind = kind;
        out->years = m.captured(1).toInt();
        return true;
    }
    m = parts.match(t);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    out->kind = kind;
    if (!m.captured(1).isEmpty())
        out->years = m.captured(1).toInt();
    if (!m.captured(2).isEmpty())
        out->months = qMin(m.captured(2).toInt(), 254);   // 255 means unset
    if (!m.captured(3).isEmpty())
        out->days = m.captured(3).toInt();
    return true;
}

bool GetFieldAgeValue(const CDataNode &field, CAgeValue *out)
{
    out->Reset();
    const CTypeNode *type = field.GetFieldType();
    if (!type || type->ValueType() != kVtAge)
        return false;
    QString text;
    field.GetText(text);
    return ParseAgeText(text, out);
}

namespace {

// The age in comparable parts; false when the record carries no age.
bool AgeInfoValue(const CFactAgeInfo &info, int *y, int *m, int *d)
{
    const bool computed = info.kind == 0 && info.years != CFactAgeInfo::kNoYears;
    const bool recorded = info.kind >= CAgeValue::KindAge && info.kind <= CAgeValue::KindOlder;
    if (!computed && !recorded)
        return false;
    // Unset months are stored as 255 in a recorded age; both count as nothing.
    const auto part = [](int v, bool monthPart) {
        if (v < 0 || (monthPart && v == CAgeValue::kUnsetMonths))
            return 0;
        return v;
    };
    *y = computed ? info.years : (info.years < 0 ? 0 : info.years);
    *m = part(info.months, true);
    *d = part(info.days, false);
    return true;
}

int QualifierRank(int kind)
{
    if (kind == CAgeValue::KindYounger)
        return 0;
    if (kind == CAgeValue::KindOlder)
        return 2;
    return 1;
}

int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

int CompareAgeInfo(const CFactAgeInfo &a, const CFactAgeInfo &b)
{
    int ay = 0, am = 0, ad = 0, by = 0, bm = 0, bd = 0;
    const bool aHas = AgeInfoValue(a, &ay, &am, &ad);
    const bool bHas = AgeInfoValue(b, &by, &bm, &bd);
    const bool aBirth = a.typeId == kAgeInfoBirthTypeId;
    const bool bBirth = b.typeId == kAgeInfoBirthTypeId;
    if (!aHas && !bHas)
        return 0;
    if (!aHas)
        return aBirth ? -1 : 1;
    if (!bHas)
        return bBirth ? 1 : -1;
    if (ay != by)
        return Sign(ay - by);
    if (am != bm)
        return Sign(am - bm);
    if (ad != bd)
        return Sign(ad - bd);
    const int qa = QualifierRank(a.kind), qb = QualifierRank(b.kind);
    if (qa != qb)
        return Sign(qa - qb);
    if (aBirth != bBirth)
        return aBirth ? -1 : 1;
    return 0;
}
