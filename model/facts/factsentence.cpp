// The sentence builder of facts: templates turned into sentence parts.

#include "model/facts/factsentence.h"

#include "model/facts/facttype.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/noterec.h"
#include "model/records/witnesslinknode.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/values/agenode.h"
#include "model/values/datenode.h"

namespace {

CSentenceExprSink g_defaultSentenceExprSink;
CSentenceExprSink *g_sentenceExprSink = &g_defaultSentenceExprSink;

} // namespace

void SetSentenceExprSink(CSentenceExprSink *sink)
{
    g_sentenceExprSink = sink ? sink : &g_defaultSentenceExprSink;
}

CSentenceExprSink &GetSentenceExprSink() { return *g_sentenceExprSink; }

namespace {

constexpr int kSentenceTypeIdAddress = 3002;
constexpr int kSentenceTypeIdCause = 3025;
constexpr int kSentenceTypeIdOwnNote = 3085;
constexpr int kSentenceTypeIdPlace = 3096;

QString SentenceNodeText(const CDataNode *node)
{
    QString out;
    if (node)
        node->GetDisplayText(out, 0);
    return out.trimmed();
}

// he/she, him/her, his/her by sex (0 male, 1 female, other unknown); a
// given sex (0 or more) stands in for the person's own.
QString SentencePronoun(const CIndRec *person, int form, int givenSex = -1)
{
    static const char *const kForms[3][3] = {
        {"he", "she", "he/she"}, {"him", "her", "him/her"}, {"his", "her", "his/her"}};
    const int sex = givenSex >= 0 ? givenSex : person ? person->GetSex() : 2;
    return QLatin1String(kForms[form][sex == 0 ? 0 : sex == 1 ? 1 : 2]);
}

QString SentenceNoteText(const CDataNode *fact)
{
    for (const CDataNode *c = fact->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetTypeId() == kSentenceTypeIdOwnNote)
            return c->GetTextShared().trimmed();
        if (c->GetTypeId() == RecTypeId::Note) {
            if (auto *note = dynamic_cast<const CNoteRec *>(c->GetLinkedRecord()))
                return SentenceNodeText(note->GetTextField());
        }
    }
    return QString();
}

// The template, the fact and the people one sentence is built from.
struct SentenceContext
{
    CSentenceLanguage *language = nullptr;   // null: English
    const CDataNode *fact = nullptr;         // the fact (the witnessed fact for a witness)
    const CIndRec *person = nullptr;         // told about
    const CFamRec *family = nullptr;         // owner of a family fact
    const CRecordNode *principal = nullptr;  // owner of a witnessed fact
    const CDataNode *witnessLink = nullptr;  // the link the person is told through, as a witness
    QString roleName;
    int sex = -1;                            // the told-about person's sex when given by the caller
};

// A pronoun form of the person (or of the given sex) in the sentence's language.
QString ContextPronoun(const SentenceContext &c, const CIndRec *person, int form, int givenSex = -1)
{
    if (!c.language)
        return SentencePronoun(person, form, givenSex);
    const int sex = givenSex >= 0 ? givenSex : person ? person->GetSex() : 2;
    return c.language->Pronoun(form, sex);
}

// Expands one code into a part; false when the code has no value (the
// part is dropped, and an optional group holding it too).
bool SentenceCodePart(const SentenceContext &c, const QString &code, CSentencePart &part)
{
    using namespace SentencePartKind;
    const QString lower = code.toLower();
    auto value = [&](int kind, const QString &text) {
        part.kind = kind;
        part.before = text;
        return !text.isEmpty();
    };
    if (lower == u"individual" || lower == u"individual/him/her" || lower == u"individual's") {
        part.kind = lower == u"individual" ? Individual : lower == u"individual's" ? IndividualPossessive : IndividualObject;
        part.record = const_cast<CIndRec *>(c.person);
        part.pronoun = ContextPronoun(c, c.person, part.kind == Individual ? 0 : part.kind == IndividualObject ? 1 : 2, c.sex);
        return c.person != nullptr;
    }
    if (lower == u"spouse/her/him" || lower == u"spouse") {
        const CIndRec *spouse = c.family ? c.family->GetOtherPartner(c.person) : nullptr;
        part.kind = Spouse;
        part.record = const_cast<CIndRec *>(spouse);
        part.pronoun = ContextPronoun(c, spouse, 1);
        return spouse != nullptr;
    }
    if (lower == u"couple") {
        part.kind = Couple;
        part.record = const_cast<CFamRec *>(c.family);
        part.pronoun = c.language ? c.language->Pronoun(3, 2) : QStringLiteral("they");
        return c.family != nullptr;
    }
    if (lower == u"principal" || lower == u"principals") {
        part.kind = Principal;
        part.record = const_cast<CRecordNode *>(c.principal);
        return c.principal != nullptr;
    }
    if (lower == u"his/her")
        return value(HisHer, ContextPronoun(c, c.person, 2, c.sex));
    if (lower == u"him/her")
        return value(HimHer, ContextPronoun(c, c.person, 1, c.sex));
    if (lower == u"date") {
        QString text;
        if (auto *date = dynamic_cast<const CDateNode *>(c.fact->FindDate()); date && !date->IsEmpty())
            if (!c.language || !c.language->DateText(*date, &text))
                date->GetSentenceText(text, true);
        return value(Date, text.trimmed());
    }
    if (lower == u"place" || lower == u"_place") {
        const CDataNode *field = c.fact->FindChild(kSentenceTypeIdPlace);
        const QString place = SentenceNodeText(field);
        QString worded;
        if (!place.isEmpty() && c.language && c.language->PlaceText(*field, lower == u"place", &worded) &&
            !worded.trimmed().isEmpty())
            return value(Place, worded.trimmed());
        return value(Place, place.isEmpty() || lower == u"_place" ? place : QStringLiteral("in ") + place);
    }
    if (lower == u"age") {
        QString text;
        if (c.person && !c.principal && (!c.language || !c.language->AgeText(*c.fact, *c.person, &text)))
            c.person->GetAgeText(text, c.fact, 0, false, false, true, false);
        return value(Age, text.trimmed());
    }
    if (lower == u"their ages") {
        QString text;
        if (c.family && (!c.language || !c.language->PartnerAges(*c.fact, &text)))
            text = PartnerAgesPhrase(*c.fact, true);
        return value(Age, text.trimmed());
    }
    if (lower == u"value") {
        QString text = c.fact->GetTextShared().trimmed();
        if (c.language && !text.isEmpty())
            c.language->TranslateValue(*c.fact, text);
        return value(Value, text);
    }
    if (lower == u"a/an value") {
        QString text = c.fact->GetTextShared().trimmed();
        if (text.isEmpty())
            return value(Value, text);
        if (c.language) {
            // The article is English grammar: a value the pack translated
            // stands alone.
            const QString english = text;
            c.language->TranslateValue(*c.fact, text);
            if (text != english)
                return value(Value, text);
        }
        const bool vowel = QStringLiteral("aeiouAEIOU").contains(text.front());
        return value(Value, (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + text);
    }
    if (lower == u"address")
        return value(Address, SentenceNodeText(c.fact->FindChild(kSentenceTypeIdAddress)));
    if (lower == u"cause")
        return value(Cause, SentenceNodeText(c.fact->FindChild(kSentenceTypeIdCause)));
    if (lower == u"note") {
        part.kind = Note;
        part.text = SentenceNoteText(c.fact);
        return !part.text.isEmpty();
    }
    if (lower == u"label") {
        QString label;
        if (c.language && c.language->Label(*c.fact, &label) && !label.isEmpty())
            return value(Label, label);
        return value(Label, c.fact->GetTypeLabel().toLower());
    }
    if (lower == u"abbr") {
        const CFactType *ft = c.fact->GetFieldType() ? c.fact->GetFieldType()->FactType() : nullptr;
        return value(Abbreviation, ft ? ft->Abbreviation() : QString());
    }
    if (lower == u"role name")
        return value(RoleName, c.roleName.toLower());
    if (lower == u"'children'" || lower == u"'spouses'") {
        const bool one = c.fact->GetTextShared().trimmed() == u"1";
        const bool children = lower == u"'children'";
        return value(Counted, children ? (one ? QStringLiteral("child") : QStringLiteral("children"))
                                       : (one ? QStringLiteral("spouse") : QStringLiteral("spouses")));
    }
    const qsizetype eq = lower.indexOf(u'=');
    if (eq > 0) {
        // Role holders: {role=Godparent}, {other=...}, with (single)/(plural).
        const QString head = lower.left(eq);
        const QString role = code.mid(eq + 1).trimmed();
        const bool other = head.startsWith(u"other");
        part.kind = head.endsWith(u"(single)") ? RoleHolderSingle : head.endsWith(u"(plural)") ? RoleHoldersPlural
                                                                                              : RoleHolders;
        for (const CDataNode *w = c.fact->GetFirstChild(); w; w = w->GetNextSibling()) {
            if (w->GetTypeId() != RecTypeId::WitnessLink)
                continue;
            QString label;
            if (auto *link = dynamic_cast<const CWitnessLinkNode *>(w)) {
                link->GetRoleLabel(label);
                if ((label.compare(role, Qt::CaseInsensitive) == 0) == other)
                    continue;
                if (link->GetWitness() == c.person)
                    continue;
                part.records.append(link->GetWitness());
                part.names.append(SentenceNodeText(w));
            }
        }
        if (part.kind == RoleHolderSingle && part.records.size() != 1)
            return false;
        if (part.kind == RoleHoldersPlural && part.records.size() < 2)
            return false;
        return !part.records.isEmpty();
    }
    // Expressions and data references, evaluated for the fact with its
    // principals and witness.
    if (code.startsWith(u'=') || (code.size() > 2 && code.startsWith(u'%') && code.endsWith(u'%'))) {
        QString text;
        GetSentenceExprSink().Evaluate(code, c.fact, c.witnessLink, c.person, &text);
        return value(DataReference, text.trimmed());
    }
    part.kind = DataReference;
    return false;
}

// A value kind: the part's text is its before text.
bool IsValuePartKind(int kind)
{
    using namespace SentencePartKind;
    switch (kind) {
    case Date: case Place: case Age: case Value: case Address: case Cause: case Label: case Abbreviation:
    case HisHer: case HimHer: case RoleName: case Counted:
        return true;
    default:
        return false;
    }
}

// An optional group of one value and its words ("at the age of {age}"):
// the language may word the texts around the value; the group then becomes
// the one value part.
void SentenceWrapGroup(const SentenceContext &c, QStringView group, QList<CSentencePart> &inner)
{
    const qsizetype open = group.indexOf(u'{');
    const qsizetype close = open >= 0 ? group.indexOf(u'}', open + 1) : -1;
    if (open < 0 || close < 0 || group.indexOf(u'{', close + 1) >= 0 || group.contains(u'<'))
        return;
    int valueIndex = -1;
    for (int i = 0; i < inner.size(); ++i) {
        if (IsValuePartKind(inner[i].kind) && valueIndex < 0)
            valueIndex = i;
        else if (inner[i].kind != SentencePartKind::Literal)
            return;
    }
    if (valueIndex < 0)
        return;
    const QString value = inner[valueIndex].before.trimmed();
    QString before = group.left(open).toString();
    QString after = group.mid(close + 1).toString();
    if (!c.language->WrapValue(group.toString(), &before, &after, value))
        return;
    const bool leadingBlank = !inner.isEmpty() && inner.front().before.startsWith(u' ');
    CSentencePart part = inner[valueIndex];
    part.before = (leadingBlank ? QStringLiteral(" ") : QString()) + (before + value + after).trimmed();
    inner = {part};
}

// Parses the template into parts; a group "<...>" keeps its text only when
// every code in it has a value.
void SentenceParse(const SentenceContext &c, QStringView text, QList<CSentencePart> &parts, bool &pendingBlank)
{
    using namespace SentencePartKind;
    QString literal;
    auto flushLiteral = [&] {
        // Blanks become one separating blank before the next part.
        const QStringList words = literal.split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty()) {
            CSentencePart part;
            part.kind = Literal;
            const bool leading = literal.front().isSpace();
            part.before = (pendingBlank || leading) ? QStringLiteral(" ") : QString();
            part.text = words.join(u' ');
            parts.append(part);
            pendingBlank = literal.back().isSpace();
        } else if (!literal.isEmpty()) {
            pendingBlank = true;
        }
        literal.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar ch = text[i];
        if (ch == u'{') {
            const qsizetype end = text.indexOf(u'}', i + 1);
            if (end < 0) {
                literal += text.mid(i);
                break;
            }
            flushLiteral();
            CSentencePart part;
            if (SentenceCodePart(c, text.mid(i + 1, end - i - 1).toString(), part)) {
                if (pendingBlank)
                    part.before.prepend(u' ');
                parts.append(part);
                pendingBlank = false;
            }
            i = end + 1;
            continue;
        }
        if (ch == u'<') {
            if (text.mid(i).startsWith(u"<br>")) {
                flushLiteral();
                CSentencePart part;
                part.kind = NewLine;
                part.before = QStringLiteral("\n");
                parts.append(part);
                pendingBlank = false;
                i += 4;
                continue;
            }
            if (text.mid(i).startsWith(u"<para>")) {
                flushLiteral();
                CSentencePart part;
                part.kind = NewParagraph;
                part.before = QStringLiteral("\n\n");
                parts.append(part);
                pendingBlank = false;
                i += 6;
                continue;
            }
            const qsizetype end = text.indexOf(u'>', i + 1);
            if (end > i) {
                flushLiteral();
                const QStringView group = text.mid(i + 1, end - i - 1);
                // Kept only when every code of the group has a value.
                bool complete = true;
                for (qsizetype k = group.indexOf(u'{'); k >= 0 && complete; k = group.indexOf(u'{', k + 1)) {
                    const qsizetype close = group.indexOf(u'}', k + 1);
                    CSentencePart probe;
                    complete = close > k && SentenceCodePart(c, group.mid(k + 1, close - k - 1).toString(), probe);
                }
                if (complete) {
                    QList<CSentencePart> inner;
                    bool innerBlank = pendingBlank;
                    SentenceParse(c, group, inner, innerBlank);
                    if (c.language)
                        SentenceWrapGroup(c, group, inner);
                    if (!inner.isEmpty() && pendingBlank && !inner.front().before.startsWith(u' '))
                        inner.front().before.prepend(u' ');
                    parts += inner;
                    pendingBlank = innerBlank;
                }
                i = end + 1;
                continue;
            }
        }
        literal += ch;
        ++i;
    }
    flushLiteral();
}

}   // namespace

QString FactSentenceTemplate(const CDataNode *node, bool useOwn)
{
    return FactSentenceTemplate(node, useOwn, nullptr, nullptr);
}

QString FactSentenceTemplate(const CDataNode *node, bool useOwn, CSentenceLanguage *language, int *wording)
{
    if (wording)
        *wording = SentenceWording::Template;
    if (!node)
        return QString();
    if (useOwn)
        if (const CDataNode *own = node->FindChild(TypeId::Sentence)) {
            QString text;
            own->GetText(text);
            if (!text.isEmpty()) {
                if (wording)
                    *wording = SentenceWording::Own;
                return text;
            }
        }
    QString translated;
    const bool witness = node->GetTypeId() == RecTypeId::WitnessLink;
    const CDataNode *fact = witness ? node->GetParent() : node;
    QString role;
    if (auto *link = witness ? dynamic_cast<const CWitnessLinkNode *>(node) : nullptr)
        link->GetRoleLabel(role);
    const CFactType *ft = fact && fact->GetFieldType() ? fact->GetFieldType()->FactType() : nullptr;
    if (language && ft && (!witness || !role.isEmpty()) && language->Template(*ft, role, &translated) &&
        !translated.trimmed().isEmpty())
        return translated;
    QString text;
    if (witness) {
        text = ft ? ft->GetRoleSentenceForLanguage(role, 0, nullptr) : QString();
        if (text.isEmpty())
            text = GetFactTemplateDefaultsSink().DefaultWitnessTemplate();
    } else {
        text = ft ? ft->GetTemplateForLanguage(0, nullptr) : QString();
    }
    // In a language the English wording stands in for the pack's.
    if (language && wording && !text.trimmed().isEmpty())
        *wording = SentenceWording::Untranslated;
    return text;
}

bool IsSentenceExcluded(const CDataNode *node)
{
    const CDataNode *own = node ? node->FindChild(TypeId::Sentence) : nullptr;
    QString text;
    if (own)
        own->GetText(text);
    return text.trimmed() == QStringView(kExcludedSentence);
}

bool BuildSentence(const CDataNode *fact, const CIndRec *person, QList<CSentencePart> &parts,
                   CSentenceLanguage *language, int *wording)
{
    parts.clear();
    if (wording)
        *wording = SentenceWording::Template;
    if (!fact || IsSentenceExcluded(fact))
        return false;
    SentenceContext c;
    c.language = language;
    c.fact = fact;
    c.person = person;
    const QString templateText = FactSentenceTemplate(fact, true, language, wording);
    if (fact->GetTypeId() == RecTypeId::WitnessLink) {
        // A witness: the witnessed fact told through the role's template.
        c.fact = fact->GetParent();
        if (!c.fact)
            return false;
        c.principal = c.fact->GetOwnerRecord();
        c.witnessLink = fact;
        if (auto *link = dynamic_cast<const CWitnessLinkNode *>(fact))
            link->GetRoleLabel(c.roleName);
    }
    c.family = dynamic_cast<const CFamRec *>(c.fact->GetOwnerRecord());
    if (templateText.trimmed().isEmpty())
        return false;
    bool pendingBlank = false;
    SentenceParse(c, templateText, parts, pendingBlank);
    if (!parts.isEmpty()) {
        parts.front().before = parts.front().before.trimmed();
        parts.front().capitalise = true;
    }
    return !parts.isEmpty();
}

namespace {

// The parts joined, people by their display names, without the sentence's
// capital letter and full stop.
QString SentencePartsJoined(const QList<CSentencePart> &parts, CSentenceLanguage *language = nullptr)
{
    using namespace SentencePartKind;
    const QString andWord = language ? language->AndWord() : QStringLiteral(" and ");
    QString out;
    auto name = [&](const CRecordNode *record) {
        if (auto *person = dynamic_cast<const CIndRec *>(record))
            return person->GetDisplayName(DisplayNameOptions());
        if (auto *family = dynamic_cast<const CFamRec *>(record)) {
            QString text;
            CIndRec *first = nullptr, *second = nullptr;
            family->GetPartners(&first, &second);
            if (language && first && second)
                return first->GetDisplayName(DisplayNameOptions()) + andWord + second->GetDisplayName(DisplayNameOptions());
            family->GetDisplayName(text, false, false, false, false, false);
            return text;
        }
        return QString();
    };
    for (const CSentencePart &p : parts) {
        out += p.before;
        switch (p.kind) {
        case Literal:
        case Note:
            out += p.text;
            break;
        case Individual:
        case IndividualObject:
        case Spouse:
        case Couple:
        case Principal:
            out += name(p.record);
            break;
        case IndividualPossessive:
            out += name(p.record) + QStringLiteral("'s");
            break;
        case RoleHolders:
        case RoleHolderSingle:
        case RoleHoldersPlural: {
            QStringList names;
            for (int i = 0; i < p.records.size(); ++i)
                names.append(p.records[i] ? name(p.records[i]) : p.names.value(i));
            out += names.size() > 1 ? names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + andWord + names.back()
                                    : names.join(QString());
            break;
        }
        default:
            break;
        }
        out += p.after;
    }
    return out.trimmed();
}

}   // namespace

QString SentencePartsText(const QList<CSentencePart> &parts, CSentenceLanguage *language)
{
    QString out = SentencePartsJoined(parts, language);
    if (!out.isEmpty()) {
        out[0] = out[0].toUpper();
        if (!QStringLiteral(".!?").contains(out.back()))
            out += u'.';
    }
    return out;
}

bool GetPartnerAgeSide(const CDataNode &fact, bool husbandSide, CPartnerAgeSide *out)
{
    *out = CPartnerAgeSide();
    auto *family = dynamic_cast<const CFamRec *>(fact.GetOwnerRecord());
    if (!family)
        return false;
    CIndRec *first = nullptr, *second = nullptr;
    bool firstIsHusband = true, secondIsHusband = false;
    family->GetPartners(&first, &second, &firstIsHusband, &secondIsHusband);
    const bool sameLink = first && second && firstIsHusband == secondIsHusband;
    out->partner = sameLink ? (husbandSide ? first : second) : nullptr;
    out->husband = husbandSide ? firstIsHusband : secondIsHusband;
    const CDataNode *part = fact.FindChild(husbandSide ? RecTypeId::Husb : RecTypeId::Wife);
    out->age = part ? part->FindChild(RecTypeId::Age) : nullptr;
    if (out->age && out->age->IsEmpty())
        out->age = nullptr;
    out->date = dynamic_cast<const CDateNode *>(fact.FindChild(RecTypeId::Date));
    return true;
}

QString PartnerAgeText(const CDataNode &fact, bool husbandSide, bool compute)
{
    CPartnerAgeSide side;
    if (!GetPartnerAgeSide(fact, husbandSide, &side))
        return QString();
    if (side.age) {
        QString wording;
        CAgeValue value;
        if (GetFieldAgeValue(*side.age, &value) && !value.IsEmpty()) {
            wording = value.kind == CAgeValue::KindInfant  ? QStringLiteral("an infant")
                      : value.kind == CAgeValue::KindChild ? QStringLiteral("a child")
                                                           : AgeSentenceText(value, false);
        } else {
            side.age->GetText(wording);
            wording = wording.trimmed();
        }
        if (!wording.isEmpty()) {
            const QString subject = side.partner ? side.partner->CopyName(100)
                                    : side.husband ? QStringLiteral("he")
                                                   : QStringLiteral("she");
            return subject + QStringLiteral(" was ") + wording;
        }
    }
    if (!compute || !side.partner || !side.date || side.date->IsEmpty())
        return QString();
    return side.partner->GetAgePhrase(200, husbandSide ? 33 : 34, side.date, side.husband, true);
}

QString PartnerAgesPhrase(const CDataNode &fact, bool compute)
{
    const QString husband = PartnerAgeText(fact, true, compute);
    const QString wife = PartnerAgeText(fact, false, compute);
    if (husband.isEmpty() && wife.isEmpty())
        return QString();
    return QStringLiteral("when ") + husband + (husband.isEmpty() || wife.isEmpty() ? QString() : QStringLiteral(" and ")) +
           wife;
}

QString FactSentence(const CDataNode *fact, const CIndRec *person, CSentenceLanguage *language)
{
    QList<CSentencePart> parts;
    if (!BuildSentence(fact, person, parts, language))
        return QString();
    return SentencePartsText(parts, language);
}

QString SentenceCodeText(const CDataNode *fact, const CDataNode *roleLink, const QString &code,
                         const CIndRec *subject, int sex)
{
    if (!fact)
        return QString();
    SentenceContext c;
    c.fact = fact;
    c.person = subject;
    c.sex = sex == 0 || sex == 1 ? sex : subject ? -1 : 2;
    c.family = dynamic_cast<const CFamRec *>(fact->GetOwnerRecord());
    if (auto *link = dynamic_cast<const CWitnessLinkNode *>(roleLink)) {
        c.principal = fact->GetOwnerRecord();
        c.witnessLink = roleLink;
        link->GetRoleLabel(c.roleName);
    }
    CSentencePart part;
    if (!SentenceCodePart(c, code, part))
        return QString();
    return SentencePartsJoined({part});
}
