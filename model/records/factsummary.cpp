// The one-line wording of an extended fact: its summary and the relation
// phrase that names the relatives.

#include "model/records/extfact.h"

#include "model/facts/factsentence.h"
#include "model/facts/facttype.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/values/agenode.h"
#include "model/values/agevalue.h"
#include "model/values/datenode.h"

namespace {

enum : int {
    kSumAddr = 3002,
    kSumAge = 3007,
    kSumBapm = 3016,
    kSumBirt = 3019,
    kSumDate = 3042,
    kSumDiv = 3047,
    kSumEduc = 3050,
    kSumEmig = 3051,
    kSumEnga = 3053,
    kSumImmi = 3068,
    kSumIndi = 3069,
    kSumMarr = 3075,
    kSumOccu = 3090,
    kSumPlac = 3096,
    kSumResi = 3106,
    kSumRole = 3111,
    kSumPlace2 = 3148,
    kSumEven = 3054,
    kSumType = 3128,
    kSumFamFact = 3137,
    kSumIndFact = 3203,
};

QString SumChildText(const CDataNode *fact, int typeId)
{
    const CDataNode *child = fact ? fact->FindChild(typeId) : nullptr;
    if (!child)
        return QString();
    QString text;
    child->GetDisplayText(text);
    return text.trimmed();
}

// The fact's label. A generic fact (EVEN or an untyped attribute, as other
// programs write them) is named by its TYPE line when it has one, not a bare
// "Custom Event".
QString SumFactLabel(const CDataNode *fact)
{
    const int t = fact->GetTypeId();
    if (t == kSumEven || t == kSumFamFact || t == kSumIndFact)
        if (const QString named = SumChildText(fact, kSumType); !named.isEmpty())
            return named;
    return fact->GetTypeLabel();
}

// Who a summary is worded for: the subject (may be null), its sex and the
// witness link through which it takes part (null for its own fact).
struct SumSubject
{
    const CDataNode *roleLink = nullptr;
    const CIndRec *subject = nullptr;
    int sex = 2;
};

QString SumPlaceholderValue(const CDataNode *fact, const QString &name, const SumSubject &who)
{
    const CFactType *ft = fact->GetFieldType() ? fact->GetFieldType()->FactType() : nullptr;
    if (name == u"label")
        return SumFactLabel(fact);
    if (name == u"abbr") {
        if (ft && !ft->Abbreviation().isEmpty())
            return ft->Abbreviation();
        return SumFactLabel(fact);
    }
    if (name == u"value") {
        QString text;
        fact->GetDisplayText(text);
        return text.trimmed();
    }
    if (name == u"date") {
        const auto *date = dynamic_cast<const CDateNode *>(fact->FindChild(kSumDate));
        return date ? date->GetDisplayText(7).trimmed() : QString();
    }
    if (name == u"place") {
        const QString place = SumChildText(fact, kSumPlac);
        return place.isEmpty() ? place : QStringLiteral("in ") + place;
    }
    if (name == u"_place")
        return SumChildText(fact, kSumPlac);
    if (name == u"_place2")
        return SumChildText(fact, kSumPlace2);
    // The people, pronouns, roles and the other codes of fact templates are
    // worded as sentences word them.
    return SentenceCodeText(fact, who.roleLink, name, who.subject, who.sex);
}

// Expands the placeholders of one part of a template; empty is set when a
// placeholder of it had no value.
QString SumExpandPart(const CDataNode *fact, QStringView part, bool *empty, const SumSubject &who)
{
    QString out;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (part[i] == u'{') {
            const qsizetype close = part.indexOf(u'}', i + 1);
            if (close > i) {
                QString name = part.mid(i + 1, close - i - 1).toString();
                const qsizetype colon = name.indexOf(u':');
                if (colon >= 0)
                    name.truncate(colon);
                const QString value = SumPlaceholderValue(fact, name, who);
                if (value.isEmpty())
                    *empty = true;
                out += value;
                i = close;
                continue;
            }
        }
        out += part[i];
    }
    return out;
}

// The summary wording without the narrative sentence builder.
class CSummaryWording final : public CFactWordingSink
{
public:
    QString Expand(const CDataNode *fact, const CDataNode *roleLink, const QString &pattern,
                   const CDataNode *subject, int sex) override
    {
        if (!fact)
            return QString();
        const SumSubject who{roleLink, dynamic_cast<const CIndRec *>(subject), sex};
        QString out;
        bool unused = false;
        qsizetype i = 0;
        while (i < pattern.size()) {
            const qsizetype open = pattern.indexOf(u'<', i);
            const qsizetype close = open < 0 ? -1 : pattern.indexOf(u'>', open + 1);
            if (open < 0 || close < 0) {
                out += SumExpandPart(fact, QStringView(pattern).mid(i), &unused, who);
                break;
            }
            out += SumExpandPart(fact, QStringView(pattern).mid(i, open - i), &unused, who);
            bool empty = false;
            const QString part = SumExpandPart(fact, QStringView(pattern).mid(open + 1, close - open - 1), &empty, who);
            if (!empty)
                out += part;
            i = close + 1;
        }
        return out.simplified();
    }
};
CSummaryWording g_summaryWording;
CFactWordingSink *g_factWordingSink = &g_summaryWording;   // not owned

QString SumFullName(const CIndRec *ind, int size)
{
    return ind ? ind->GetPreferredName(size) : QString();
}

int SumSexOf(const CDataNode *node)
{
    const auto *ind = dynamic_cast<const CIndRec *>(node);
    if (!ind)
        return kSexUnknown;
    const int sex = ind->GetSex();
    return sex == kSexMale || sex == kSexFemale ? sex : kSexUnknown;
}

// Appends text when it fits in size characters, else nothing.
bool SumAppendIfRoom(QString &out, const QString &text, int size)
{
    if (out.size() + text.size() > size)
        return false;
    out += text;
    return true;
}

// Appends text cut to the room left.
void SumAppendCut(QString &out, const QString &text, int size)
{
    const qsizetype room = size - out.size();
    if (room > 0)
        out += text.left(room);
}

} // namespace

void SetFactWordingSink(CFactWordingSink *sink)
{
    g_factWordingSink = sink ? sink : &g_summaryWording;
}

CFactWordingSink &GetFactWordingSink()
{
    return *g_factWordingSink;
}

void CExtFactRec::GetRelatedPair(CIndRec **first, CIndRec **second) const
{
    *first = nullptr;
    *second = nullptr;
    CRecordNode *owner = fact ? fact->GetOwnerRecord() : nullptr;
    if (auto *ind = dynamic_cast<CIndRec *>(owner)) {
        *first = ind;
        return;
    }
    if (auto *fam = dynamic_cast<CFamRec *>(owner)) {
        CIndRec *h = nullptr, *w = nullptr;
        fam->GetPartners(&h, &w);
        *first = secondValue ? w : h;
        *second = secondValue ? h : w;
    }
}

QString CExtFactRec::GetRelationText(const CDataNode *subject, const CIndRec *first, const CIndRec *second,
                                     int size) const
{
    QString out;
    if (!first || !fact)
        return out;
    const int sex = SumSexOf(first);
    const int t = fact->GetTypeId();
    bool both = false;
    auto word = [sex](const char *male, const char *female, const char *unknown) {
        return QString::fromLatin1(sex == kSexMale ? male : sex == kSexFemale ? female : unknown);
    };
    switch (relationCode) {
    case kExtChildren:
        out = word("son ", "daughter ", "child ");
        break;
    case kExtParents: {
        const auto *fam = dynamic_cast<const CFamRec *>(fact->GetOwnerRecord());
        const auto *child = dynamic_cast<const CIndRec *>(subject);
        if ((t == kSumDiv || t == kSumMarr) && child && subject->GetTypeId() == kSumIndi && fam
            && fam->HasChild(child)) {
            out = QStringLiteral("parents ");
            both = true;
        } else {
            out = word("father ", "mother ", "parent ");
        }
        break;
    }
    case kExtSiblings:
        out = word("brother ", "sister ", "sibling ");
        break;
    case kExtHalfSiblings:
        out = word("half-brother ", "half-sister ", "half-sibling ");
        break;
    case kExtSpouses:
        out = relationValue >= -1 && relationValue <= 1 ? QStringLiteral("spouse ") : QStringLiteral("partner ");
        break;
    case kExtGrandchildren:
        out = word("grandson ", "granddaughter ", "grandchild ");
        break;
    default:
        break;
    }
    out = out.left(size);

    bool named = false;
    if (size - out.size() > 2) {
        const bool full = relationCode == kExtWitnessed || GetTimelineSettingsSink().FullNames();
        SumAppendCut(out, full ? SumFullName(first, size) : first->CopyName(size), size);
        named = true;
    }
    if (named && (t == kSumDiv || t == kSumMarr)) {
        bool joined = false;
        if (t == kSumDiv && size - out.size() > 7)
            joined = SumAppendIfRoom(out, both ? QStringLiteral(" and ") : QStringLiteral(" from "), size);
        else if (t == kSumMarr && size - out.size() > 6)
            joined = SumAppendIfRoom(out, both ? QStringLiteral(" and ") : QStringLiteral(" to "), size);
        if (joined) {
            if (second)
                SumAppendCut(out, both ? second->CopyName(size) : SumFullName(second, size), size);
            else if (size - out.size() > 7)
                SumAppendIfRoom(out, QStringLiteral("unknown"), size);
        }
    }
    if (t == kSumBirt) {
        const auto *age = dynamic_cast<const CAgeNode *>(fact->FindChild(kSumAge));
        CAgeValue value;
        if (age && age->GetAge(&value) && value.kind == CAgeValue::KindStillborn)
            SumAppendIfRoom(out, QStringLiteral(" (stillborn)"), size);
    }
    return out;
}

QString CExtFactRec::GetSummaryText(const CDataNode *subject, bool *hasDate) const
{
    if (hasDate)
        *hasDate = false;
    if (!fact)
        return QString();
    const int t = fact->GetTypeId();
    const CTypeNode *type = fact->GetFieldType();
    const CFactType *ft = type ? type->FactType() : nullptr;
    const CDataNode *witness = relationCode == kExtWitnessed ? link : nullptr;
    const QString role = witness ? SumChildText(witness, kSumRole) : QString();

    QString pattern;
    bool byRole = false;
    bool ownWording = false;
    if (witness && ft && !role.isEmpty()) {
        if (const QString *roleTemplate = ft->GetRoleSummaryTemplate(role); roleTemplate && !roleTemplate->isEmpty()) {
            pattern = *roleTemplate;
            byRole = true;
        }
    }
    if (pattern.isEmpty() && (relationCode == kExtOwn || relationCode == kExtFamily) && ft
        && !ft->SummaryTemplate().isEmpty()) {
        pattern = ft->SummaryTemplate();
        ownWording = true;
    }
    if (pattern.isEmpty()) {
        const bool event = type && type->IsEvent();
        if (!event && t != kSumResi) {
            if (t == kSumEduc)
                pattern = QStringLiteral("Educ. {value}");
            else if (t == kSumOccu)
                pattern = QStringLiteral("Occup. {value}");
            else
                pattern = QStringLiteral("<{abbr}:> {value}");
        } else if (relationCode != kExtOwn) {
            pattern = QStringLiteral("{label}");
        } else if (t == kSumBapm) {
            pattern = QStringLiteral("Baptised {place}");
        } else if (t == kSumEmig) {
            pattern = QStringLiteral("{abbr} <from {_place}> <to {_place2}>");
        } else if (t == kSumImmi) {
            pattern = QStringLiteral("{abbr} <to {_place}> <from {_place2}> ");
        } else if (t == kSumResi) {
            pattern = QStringLiteral("Resident {place}");
        } else {
            pattern = QStringLiteral("{abbr} {place}");
        }
    }
    if (hasDate) {
        for (qsizetype at = pattern.indexOf(u"{date"); at >= 0; at = pattern.indexOf(u"{date", at + 1)) {
            const qsizetype next = at + 5;
            if (next < pattern.size() && (pattern[next] == u'}' || pattern[next] == u':')) {
                *hasDate = true;
                break;
            }
        }
    }

    const bool individual = subject && subject->GetTypeId() == kSumIndi;
    QString text = GetFactWordingSink().Expand(fact, witness, pattern, byRole || individual ? subject : nullptr,
                                               byRole ? SumSexOf(subject) : int(kSexUnknown));

    if (relationCode == kExtFamily && !ownWording) {
        const auto *fam = dynamic_cast<const CFamRec *>(fact->GetOwnerRecord());
        if (!text.isEmpty() && !text.endsWith(u' '))
            text += u' ';
        QString close;
        if (t == kSumDiv) {
            text += QStringLiteral("from ");
        } else if (t == kSumEnga || t == kSumMarr) {
            text += QStringLiteral("to ");
        } else if (fam && fam->FindChild(kSumMarr)) {
            text += QStringLiteral("(marr. ");
            close = QStringLiteral(")");
        } else {
            text += QStringLiteral("(with ");
            close = QStringLiteral(")");
        }
        const auto *ind = dynamic_cast<const CIndRec *>(subject);
        const CIndRec *spouse = ind && fam ? ind->GetSpouseInFamily(fam) : nullptr;
        text += spouse ? SumFullName(spouse, kRelationTextSize) : QStringLiteral("<no spouse>");
        text += close;
    } else if (relationCode >= kExtChildren && relationCode <= kExtWitnessed && !byRole) {
        text += text.isEmpty() || text.endsWith(u' ') ? QStringLiteral("of ") : QStringLiteral(" of ");
        CIndRec *first = nullptr, *second = nullptr;
        GetRelatedPair(&first, &second);
        text += GetRelationText(subject, first, second, kRelationTextSize);
        if (relationCode == kExtWitnessed) {
            QString phrase;
            if (role.isEmpty())
                phrase = QStringLiteral("Witnessed");
            else if (ft)
                phrase = ft->GetRoleLabel(role);
            else
                phrase = QStringLiteral("Role as %1").arg(role);
            text = phrase + u' ' + text;
        }
    }
    return text;
}
