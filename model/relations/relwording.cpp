#include "model/relations/relwording.h"

#include "core/utformat.h"
#include "model/relations/relcache.h"

namespace {

struct NearTerm
{
    const char *male;
    const char *female;
    bool inLawAtStart;
    bool inLawAtEnd;
};

// Rows for up and down 0..3; (0, 0) is never looked up.
const NearTerm kNear[4][4] = {
    // up 0
    {{"", "", false, false},
     {"son", "daughter", false, true},
     {"grandson", "granddaughter", false, false},
     {"great grandson", "great granddaughter", false, false}},
    // up 1
    {{"father", "mother", true, false},
     {"brother", "sister", false, false},
     {"nephew", "niece", false, false},
     {"great-nephew", "great-niece", false, false}},
    // up 2
    {{"grandfather", "grandmother", false, false},
     {"uncle", "aunt", false, false},
     {"cousin", "cousin", false, false},
     {"1st cousin once-removed", "1st cousin once-removed", false, false}},
    // up 3
    {{"great grandfather", "great grandmother", false, false},
     {"great-uncle", "great-aunt", false, false},
     {"1st cousin once-removed", "1st cousin once-removed", false, false},
     {"2nd cousin", "2nd cousin", false, false}},
};

QString NearWord(int up, int down, bool male)
{
    const NearTerm &t = kNear[up][down];
    return QString::fromLatin1(male ? t.male : t.female);
}

// The generated term of far relationships (up or down of 4 or more).
QString FarWord(int up, int down, bool male)
{
    const QString n = QStringLiteral("great (x%1)");
    if (up == 0)
        return n.arg(down - 2) + (male ? QStringLiteral(" grandson") : QStringLiteral(" granddaughter"));
    if (down == 0)
        return n.arg(up - 2) + (male ? QStringLiteral(" grandfather") : QStringLiteral(" grandmother"));
    if (up == 1) {
        const QString tail = male ? QStringLiteral(" great-nephew") : QStringLiteral(" great-niece");
        return down == 4 ? QStringLiteral("great") + tail : n.arg(down - 3) + tail;
    }
    if (down == 1) {
        const QString tail = male ? QStringLiteral(" great-uncle") : QStringLiteral(" great-aunt");
        return up == 4 ? QStringLiteral("great") + tail : n.arg(up - 3) + tail;
    }
    const int m = qMin(up, down);
    const int r = qAbs(up - down);
    QString g = QString::number(m - 1) + UtOrdinalSuffix(m - 1, true);
    switch (r) {
    case 0: g += QStringLiteral(" cousin"); break;
    case 1: g += QStringLiteral(" cousin once removed"); break;
    case 2: g += QStringLiteral(" cousin twice removed"); break;
    default: g += QStringLiteral(" cousin %1 times removed").arg(r); break;
    }
    return g;
}

QString CutToCapacity(const QString &text, int capacity)
{
    return text.size() < capacity ? text : text.left(qMax(0, capacity - 1));
}

QString Word(const RelWordingInput &in, bool ofForm)
{
    const QString S = SpouseWord(in.startSpouseKind, in.startSpouseMale, in.rootMale);
    const QString E = SpouseWord(in.endSpouseKind, in.targetMale, in.endRelativeMale);
    const bool hasStart = in.startSpouseKind != 0;
    const bool hasEnd = in.endSpouseKind != 0;

    if (in.up == 0 && in.down == 0) {
        if (!hasStart && !hasEnd)
            return QStringLiteral("root");
        if (!hasStart)
            return E;
        if (!hasEnd)
            return S;
        return ofForm ? E + QStringLiteral(" of ") + S : S + QStringLiteral("'s ") + E;
    }

    const QString H = in.half ? QStringLiteral("half ") : QString();
    const QString Sp = hasStart ? S + QStringLiteral("'s ") : QString();
    const QString So = hasStart ? QStringLiteral(" of ") + S : QString();
    const QString Ep = hasEnd ? QStringLiteral("'s ") + E : QString();
    const QString Eo = hasEnd ? E + QStringLiteral(" of ") : QString();
    // The blood term names the last blood relative when the path ends with a
    // spouse link.
    const bool R = hasEnd ? in.endRelativeMale : in.targetMale;

    if (in.up >= 0 && in.down >= 0 && in.up <= 3 && in.down <= 3) {
        const NearTerm &row = kNear[in.up][in.down];
        if (in.startSpouseKind == 1 && row.inLawAtStart) {
            if (ofForm)
                return H + Eo + NearWord(in.up, in.down, R) + QStringLiteral("-in-law");
            QString t = H + NearWord(in.up, in.down, R) + QStringLiteral("-in-law");
            if (hasEnd)
                t += QStringLiteral("'s ") + E;
            return t;
        }
        if (in.endSpouseKind == 1 && row.inLawAtEnd) {
            const QString t = H + NearWord(in.up, in.down, in.targetMale) + QStringLiteral("-in-law");
            return ofForm ? t + So : Sp + t;
        }
        const QString t = NearWord(in.up, in.down, R);
        return ofForm ? Eo + H + t + So : Sp + H + t + Ep;
    }
    const QString G = FarWord(in.up, in.down, R);
    return ofForm ? Eo + H + G + So : Sp + H + G + Ep;
}

} // namespace

QString SpouseWord(int kind, bool namedSpouseMale, bool otherPartnerMale)
{
    if (namedSpouseMale == otherPartnerMale || kind == 3)
        return QStringLiteral("partner");
    if (kind == 2)
        return namedSpouseMale ? QStringLiteral("ex-husband") : QStringLiteral("ex-wife");
    return namedSpouseMale ? QStringLiteral("husband") : QStringLiteral("wife");
}

QString RelationshipWording(const RelWordingInput &in, int capacity)
{
    if (capacity < 100)
        return QString();
    return CutToCapacity(Word(in, false), capacity);
}

QString RelationshipWordingOf(const RelWordingInput &in, int capacity)
{
    if (capacity < 100)
        return QString();
    return CutToCapacity(Word(in, true), capacity);
}

QString RelationshipText(const CRType *entry, bool aMale, bool bMale, int capacity, int textKind,
                         bool reverse, bool ofForm)
{
    if (capacity < 25 || !entry)
        return QString();
    RelWordingInput in;
    in.half = entry->IsHalf();
    in.reserved = entry->IsReserved();
    if (!reverse) {
        in.up = entry->up;
        in.down = entry->down;
        in.startSpouseKind = entry->StartSpouseKind();
        in.startSpouseMale = entry->StartSpouseMale();
        in.endSpouseKind = entry->EndSpouseKind();
        in.endRelativeMale = entry->EndRelativeMale();
        in.rootMale = aMale;
        in.targetMale = bMale;
    } else {
        in.up = entry->down;
        in.down = entry->up;
        in.startSpouseKind = entry->EndSpouseKind();
        in.startSpouseMale = entry->EndRelativeMale();
        in.endSpouseKind = entry->StartSpouseKind();
        in.endRelativeMale = entry->StartSpouseMale();
        in.rootMale = bMale;
        in.targetMale = aMale;
    }
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    switch (textKind) {
    case kRelTextTerm:
        return ofForm ? RelationshipWordingOf(in, capacity) : RelationshipWording(in, capacity);
    case kRelTextNumbers: {
        if (capacity < 120)
            return QString();
        const QString t = QStringLiteral("Gens. Up=%1, Gens. Down=%2, Half=%3, Spouse Start=%4, Spouse End=%5")
                              .arg(in.up)
                              .arg(in.down)
                              .arg(in.half ? 1 : 0)
                              .arg(in.startSpouseKind)
                              .arg(in.endSpouseKind);
        return t.size() < capacity ? t : QString();
    }
    case kRelTextGenDiff: return QString::number(in.down - in.up);
    case kRelTextUp: return QString::number(in.up);
    case kRelTextDown: return QString::number(in.down);
    case kRelTextHalf: return flag(in.half);
    case kRelTextStartLink: return flag(in.startSpouseKind != 0);
    case kRelTextEndLink: return flag(in.endSpouseKind != 0);
    default: return QString();
    }
}

QString NoRelationshipText(const QString &nameA, const QString &nameB)
{
    return QStringLiteral("No relationship found between ") + nameA + QStringLiteral(" and ") + nameB;
}

bool DirectRelationshipText(const CRType *first, const CRType *second, bool aMale, bool bMale,
                            bool cMale, const QString &nameA, const QString &nameB,
                            const QString &nameC, const QString &nameC2, bool firstFromA,
                            QString *text)
{
    if (!first || !second || !text)
        return false;
    *text = QStringLiteral("No direct relationship found between ") + nameA + QStringLiteral(" and ")
            + nameB + QStringLiteral(".\r\n\r\n") + nameA + QStringLiteral(" is ");
    // What A is to C.
    const QString one = firstFromA ? RelationshipText(first, aMale, cMale, 512, kRelTextTerm, true, true)
                                   : RelationshipText(first, cMale, aMale, 512, kRelTextTerm, false, true);
    if (one.isEmpty())
        return false;
    *text += one + QStringLiteral(" of ") + nameC + QStringLiteral(" and ") + nameC2 + QStringLiteral(" is ");
    // What C is to B: the second entry is counted from C.
    const QString two = RelationshipText(second, cMale, bMale, 512, kRelTextTerm, true, true);
    if (two.isEmpty())
        return false;
    *text += two + QStringLiteral(" of ") + nameB;
    return true;
}
