// Function bodies about facts (events and attributes): names, labels and
// kinds of fact types, owners, witnesses and roles, facts found by tag and
// year or index, and the date and place of a fact put into a template.

#include "query/qkfn_p.h"
#include "query/qklanguagetext.h"

#include "model/facts/factsentence.h"
#include "model/facts/facttype.h"
#include "model/records/extfact.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"

#include <QStringList>

namespace QkFn {

namespace {

const CTypeNode *QkFactType(const CDataNode *item)
{
    const CTypeNode *type = item ? item->GetFieldType() : nullptr;
    return type && type->IsFact() ? type : nullptr;
}

CDataNode *QkFactArg(const CQkExpr &n, int i, const CQkEvalContext &c)
{
    CDataNode *item = Arg(n, i).GetItem(c);
    return QkFactType(item) ? item : nullptr;
}

// Qualifier codes of FactText's format letters (0: none).
int QkFactDateFormat(QChar letter)
{
    switch (letter.unicode()) {
    case 'Y': return 6;    // YEAR
    case 'L': return 7;    // LONG
    case 'C': return 8;    // COMPACT
    case '1': return 9;    // ABBREV
    case '2': return 10;   // ABBREV2
    case '3': return 11;   // ABBREV3
    case '4': return 12;   // ABBREV4
    default: return 0;
    }
}

int QkFactPlaceFormat(QChar letter)
{
    switch (letter.unicode()) {
    case 'S': return 36;   // SHORT
    case 'M': return 37;   // MEDIUM
    case 'T': return 38;   // TIDY
    case 'F': return 39;   // FULL
    default: return 0;
    }
}

// A fact specification: a tag and an optional "[year=N]" or "[N]".
struct QkFactSpec
{
    QString tag;
    int year = 0;
    int index = 0;   // 1-based; 0 none
    bool valid = false;
};

QkFactSpec QkParseFactSpec(const QString &text)
{
    QkFactSpec spec;
    const QString t = text.trimmed();
    const int open = int(t.indexOf(u'['));
    spec.tag = (open < 0 ? t : t.left(open)).trimmed();
    if (spec.tag.isEmpty())
        return spec;
    if (open < 0) {
        spec.valid = true;
        return spec;
    }
    const int close = int(t.indexOf(u']', open));
    if (close < 0)
        return spec;
    QString inner = t.mid(open + 1, close - open - 1).trimmed();
    bool ok = false;
    if (inner.startsWith(QLatin1String("year"), Qt::CaseInsensitive)) {
        inner = inner.mid(4).trimmed();
        if (!inner.startsWith(u'='))
            return spec;
        spec.year = inner.mid(1).trimmed().toInt(&ok);
    } else {
        spec.index = inner.toInt(&ok);
    }
    spec.valid = ok && (spec.year > 0 || spec.index > 0);
    return spec;
}

bool QkFactInYear(const CDataNode *fact, int year)
{
    const auto *date = dynamic_cast<const CDateNode *>(fact->FindDate());
    return date && date->IsInYear(year);
}

bool QkFactHasTag(const CDataNode *fact, const QString &tag)
{
    const CTypeNode *type = QkFactType(fact);
    return type && (type->Tag().compare(tag, Qt::CaseInsensitive) == 0
                    || fact->GetTypeTagText().compare(tag, Qt::CaseInsensitive) == 0);
}

// The facts the specification can name for the individual: its own facts of
// the tag, then (withWitnessed) the facts of others that it witnesses, each
// with the witness link (null for its own).
struct QkFactHit
{
    CDataNode *fact = nullptr;
    CDataNode *witnessLink = nullptr;
};

QkFactHit QkFindFact(const CIndRec *ind, const QkFactSpec &spec, bool withWitnessed)
{
    QList<QkFactHit> hits;
    for (CDataNode *ch = ind->GetFirstChild(); ch; ch = ch->GetNextSibling())
        if (QkFactHasTag(ch, spec.tag))
            hits.append(QkFactHit{ch, nullptr});
    if (withWitnessed)
        for (CDataNode *link : ind->GetWitnessBackLinks())
            if (link && QkFactHasTag(link->GetParent(), spec.tag))
                hits.append(QkFactHit{link->GetParent(), link});
    if (spec.index > 0)
        return spec.index <= hits.size() ? hits.at(spec.index - 1) : QkFactHit();
    for (const QkFactHit &hit : hits)
        if (spec.year <= 0 || QkFactInYear(hit.fact, spec.year))
            return hit;
    return QkFactHit();
}

void QkFactKindTest(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o, bool individualKind)
{
    if (!ArityOk(n))
        return;
    const CTypeNode *type = QkFactType(Arg(n, 0).GetItem(c));
    bool individual = false, event = false;
    if (type && type->GetFactKind(&individual, &event))
        o.boolean = individual == individualKind;
}

// The individual's timeline (its own, family and witnessed facts, and its
// relatives' key facts when the timeline shows them) and the entry of the fact.
int QkTimelineEntry(const CIndRec *ind, const CDataNode *fact, CExtFactList &list)
{
    const TimelineChoices choices = GetTimelineSettingsSink().Choices();
    GetExtFacts(ind, list, false, false, true, CQkFunctionSettings::showTimelineFacts, &choices);
    for (int i = 0; i < list.Count(); ++i)
        if (list.At(i).fact == fact)
            return i;
    return -1;
}

} // namespace

void TimelineFactOrder(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *fact = QkFactArg(n, 0, c);
    const CIndRec *ind = IndArg(n, 1, c);
    if (!fact || !ind)
        return;
    // Relatives' facts after the cut-off (death, or years after it) are not shown.
    DTDate cutoff;
    const int years = CQkFunctionSettings::timelineCutoff;
    if (CQkFunctionSettings::showTimelineFacts && years >= 0 && ind->GetEffectiveDeathDate(&cutoff, false, 2, false))
        cutoff.AddYMD(years, 0, 0);
    CExtFactList list;
    const int at = QkTimelineEntry(ind, fact, list);
    if (at < 0)
        return;
    int count = 0;
    for (int i = 0; i <= at; ++i) {
        const CExtFactRec &entry = list.At(i);
        const bool always = entry.relationCode == kExtOwn || entry.relationCode == kExtFamily
                            || entry.relationCode == kExtWitnessed;
        if (cutoff.IsEmpty() || always
            || (!entry.sortDate.IsEmpty() && entry.sortDate.SortCompare(cutoff) <= 0))
            ++count;
    }
    SetInt(o, count);
}

void TimelineFactAge(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *fact = QkFactArg(n, 0, c);
    const CIndRec *ind = IndArg(n, 1, c);
    if (!fact || !ind)
        return;
    CExtFactList list;
    const int at = QkTimelineEntry(ind, fact, list);
    if (at < 0)
        return;
    const int kind = list.At(at).relationCode;
    const int role = kind == kExtOwn ? 0 : kind == kExtFamily ? 1 : 2;
    QString text;
    ind->GetAgeText(text, fact, role, false, false, false, kind == kExtOwn || kind == kExtFamily, c.language);
    o.text = Cut(text, o);
}

void TimelineFactText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *fact = QkFactArg(n, 0, c);
    const CIndRec *ind = IndArg(n, 1, c);
    if (!fact || !ind)
        return;
    CExtFactList list;
    const int at = QkTimelineEntry(ind, fact, list);
    if (at >= 0)
        o.text = Cut(list.At(at).GetSummaryText(ind), o);
}

void FactSentence(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *fact = QkFactArg(n, 0, c);
    CIndRec *ind = IndArg(n, 1, c);
    bool optionNull = true;
    const int option = Arg(n, 2).GetOption(c, optionNull);
    if (!fact)
        return;
    const CDataNode *told = fact;   // the fact, or the witness link it is told through
    const CIndRec *subject = nullptr;
    if (!optionNull && option == 1) {
        // WITNESS: the individual's own witness link under the fact.
        if (!ind)
            return;
        const CDataNode *link = fact->FindChild(TypeId::Witness);
        while (link && link->GetLinkedRecord() != ind)
            link = fact->FindChild(TypeId::Witness, link);
        if (!link)
            return;
        told = link;
        subject = ind;
    } else {
        CRecordNode *owner = fact->GetOwnerRecord();
        if (const CIndRec *own = AsIndRec(owner)) {
            subject = own;
        } else if (const CFamRec *family = AsFamRec(owner)) {
            CIndRec *husband = nullptr;
            CIndRec *wife = nullptr;
            family->GetPartners(&husband, &wife);
            if (ind && (ind == husband || ind == wife))
                subject = ind;
            else
                subject = husband ? husband : wife;
        } else {
            subject = ind;
        }
        if (!subject)
            return;
    }
    // The sentence is given whole or not at all.
    const QString text = ::FactSentence(told, subject);
    if (text.size() < o.textSize)
        o.text = text;
}

void FactName(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    if (const CDataNode *fact = QkFactArg(n, 0, c))
        o.text = Cut(fact->GetTypeTagText(), o);
}

void FactLabel(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    if (const CDataNode *fact = QkFactArg(n, 0, c))
        o.text = Cut(fact->GetTypeLabel(), o);
}

void FactAbbrev(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *fact = QkFactArg(n, 0, c);
    if (const CFactType *factType = fact ? fact->GetFieldType()->FactType() : nullptr)
        o.text = Cut(factType->Abbreviation(), o);
}

void FactValue(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    // An attribute's value is the fact field's own text; an event has none.
    const CDataNode *fact = QkFactArg(n, 0, c);
    if (fact && fact->GetFieldType()->IsAttribute())
        fact->GetFieldText(o.text, o.textSize, 0);
}

void FactSet(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    if (const CTypeNode *type = QkFactType(Arg(n, 0).GetItem(c)))
        o.text = Cut(type->GetFactSetName(), o);
}

void IsFact(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (ArityOk(n))
        o.boolean = QkFactType(Arg(n, 0).GetItem(c)) != nullptr;
}

void IsEvent(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CTypeNode *type = QkFactType(Arg(n, 0).GetItem(c));
    o.boolean = type && type->IsEvent();
}

void IsAttribute(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CTypeNode *type = QkFactType(Arg(n, 0).GetItem(c));
    o.boolean = type && type->IsAttribute();
}

void IsIndividualFact(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { QkFactKindTest(n, c, o, true); }
void IsFamilyFact(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o) { QkFactKindTest(n, c, o, false); }

void FactOwner(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *fact = QkFactArg(n, 0, c);
    bool nNull = true, optionNull = true;
    const int index = Arg(n, 1).GetInteger(c, nNull);
    const int option = Arg(n, 2).GetOption(c, optionNull);
    if (!fact || nNull || (index != 1 && index != 2))
        return;
    CRecordNode *owner = fact->GetOwnerRecord();
    if (CIndRec *ind = AsIndRec(owner)) {
        if (index == 1)
            o.item = ind;
        return;
    }
    const CFamRec *family = AsFamRec(owner);
    if (!family)
        return;
    CIndRec *husband = nullptr;
    CIndRec *wife = nullptr;
    family->GetPartners(&husband, &wife);
    // MALES_FIRST, FEMALES_FIRST, MALES_ONLY, FEMALES_ONLY.
    const int mode = optionNull ? 0 : option;
    const int wanted = mode == 1 || mode == 3 ? kSexFemale : kSexMale;
    QList<CIndRec *> owners;
    for (CIndRec *p : {husband, wife})
        if (p && p->GetSex() == wanted)
            owners.append(p);
    if (mode < 2)
        for (CIndRec *p : {husband, wife})
            if (p && p->GetSex() != wanted)
                owners.append(p);
    if (index <= owners.size())
        o.item = owners.at(index - 1);
}

void FactText(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *fact = QkFactArg(n, 0, c);
    const QString code = Arg(n, 1).GetTextValue(c, 128);
    const QString templ = Arg(n, 2).GetTextValue(c, 128);
    if (!fact || templ.isEmpty() || o.textSize < 2)
        return;
    const int dateFormat = code.size() > 0 ? QkFactDateFormat(code[0]) : 0;
    const int placeFormat = code.size() > 1 ? QkFactPlaceFormat(code[1]) : 0;
    const bool always = code.size() > 2 && code[2] == u'A';
    // Date and place in the context's language when there is one.
    auto fieldText = [&](const CDataNode *field, int size, int format, QString &out) {
        if (!field)
            return;
        if (c.language && GetQkLanguageTextSink().FieldText(c.language, *field, size, format, &out))
            return;
        field->GetFieldText(out, size, format);
    };
    QString date, place;
    if (dateFormat)
        fieldText(fact->FindChild(TypeId::DATE), 128, dateFormat, date);
    if (placeFormat)
        fieldText(fact->FindChild(TypeId::PLAC), 512, placeFormat, place);
    QChar kind;
    if (templ.size() < 2 || templ[1].isDigit())
        return;
    kind = templ[0];
    QStringList parts = templ.mid(1).split(templ[1]);
    while (parts.size() < 6)
        parts.append(QString());
    QString out;
    if (kind == u'E') {
        const bool any = !date.isEmpty() || !place.isEmpty();
        if (any || always)
            out += parts[1];
        out += date;
        if (!date.isEmpty() && !place.isEmpty())
            out += parts[2];
        out += place;
        if (any)
            out += parts[3];
        if (!any)
            out += parts[4];
    } else if (kind == u'A') {
        QString value;
        if (fact->GetFieldType()->IsAttribute()) {
            fact->GetFieldText(value, 512, 0);
            if (c.language && !value.isEmpty())
                GetQkLanguageTextSink().AttributeValue(c.language, *fact, &value);
        }
        const bool any = !value.isEmpty() || !date.isEmpty() || !place.isEmpty();
        if (any || always)
            out += parts[1];
        out += value;
        if (!value.isEmpty() && !date.isEmpty())
            out += parts[2];
        out += date;
        if (!place.isEmpty() && (!value.isEmpty() || !date.isEmpty()))
            out += parts[3];
        out += place;
        if (any)
            out += parts[4];
        else
            out += parts[5];
    } else {
        return;
    }
    o.text = Cut(out, o);
}

void GetFact(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CIndRec *ind = IndArg(n, 0, c);
    const QkFactSpec spec = QkParseFactSpec(Arg(n, 1).GetTextValue(c, 1024));
    if (ind && spec.valid)
        o.item = QkFindFact(ind, spec, false).fact;
}

void GetRole(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CIndRec *ind = IndArg(n, 0, c);
    const QkFactSpec spec = QkParseFactSpec(Arg(n, 1).GetTextValue(c, 1024));
    if (!ind || !spec.valid)
        return;
    // The individual's entry among the witnesses of that fact.
    const QkFactHit hit = QkFindFact(ind, spec, true);
    if (hit.witnessLink)
        o.item = hit.witnessLink->FindChild(TypeId::ROLE);
}

void Witness(const CQkExpr &n, const CQkEvalContext &c, CQkResult &o)
{
    if (!ArityOk(n))
        return;
    const CDataNode *fact = QkFactArg(n, 0, c);
    const QString role = Arg(n, 1).GetTextValue(c, 1024);
    bool isNull = true;
    int index = Arg(n, 2).GetInteger(c, isNull);
    if (!fact || role.isEmpty())
        return;
    if (isNull || index <= 0)
        index = 1;
    for (const CDataNode *link = fact->FindChild(TypeId::Witness); link;
         link = fact->FindChild(TypeId::Witness, link)) {
        const CDataNode *roleField = link->FindChild(TypeId::ROLE);
        QString text;
        if (roleField)
            roleField->GetDisplayText(text, 0);
        if (text.trimmed().compare(role, Qt::CaseInsensitive) != 0 || !link->GetLinkedRecord())
            continue;
        if (--index == 0) {
            o.item = link->GetLinkedRecord();
            return;
        }
    }
}

} // namespace QkFn
