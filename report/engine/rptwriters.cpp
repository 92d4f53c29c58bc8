// Markup writers that every report kind shares: rows and label tables,
// empty-section texts, names and parentage, index marks, citations, fact
// rows and outline lines, item tables, note and LDS sections.

#include "report/engine/newreport.h"

#include "core/utstring.h"
#include "model/facts/facttype.h"
#include "model/facts/templatestring.h"
#include "model/records/extfact.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/noterec.h"
#include "model/records/rolesummary.h"
#include "model/records/witnesslinknode.h"
#include "model/relations/relatives.h"
#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/values/datenode.h"
#include "model/values/namenode.h"
#include "model/values/textnode.h"
#include "report/engine/rptlanguage.h"
#include "report/engine/rptsection.h"
#include "richtext/kwtparser.h"
#include "richtext/kwtwriters.h"
#include "richtext/richtext.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kRptTypeIdPlace = 3096;
constexpr int kRptTypeIdAddress = 3002;
constexpr int kRptTypeIdOwnNote = 3085;
constexpr int kRptTypeIdCause = 3025;
constexpr int kRptTypeIdCitation = 3115;

QString RptNodeText(const CDataNode *node)
{
    if (!node)
        return QString();
    QString out;
    node->GetDisplayText(out, 0);
    return out.trimmed();
}

}   // namespace


void CNewReport::WriteEmptySectionText(QString &out) const
{
    QString text = Tr(options.emptySectionText);
    out += QStringLiteral("\n\t") + KwtEncode(text);
}

void CNewReport::WriteRow(QString &out, int columns, bool raw, const QString &label, const QString *value2,
                          const QString *value3, const QString *value4, bool withRowTags) const
{
    const int last = value4 ? 4 : value3 ? 3 : value2 ? 2 : 1;
    const QString *values[5] = {nullptr, nullptr, value2, value3, value4};
    if (withRowTags)
        out += QStringLiteral("\n<row>");
    QString scratch;
    out += raw ? label : KwtEncodeIfNeeded(label, scratch);
    for (int c = 2; c <= columns && c <= 4; ++c) {
        if (c > last) {
            out += QStringLiteral("<|>");
            continue;
        }
        out += u'|';
        if (values[c])
            out += raw ? *values[c] : KwtEncodeIfNeeded(*values[c], scratch);
    }
    if (withRowTags)
        out += QStringLiteral("</row>");
}

void CNewReport::AppendIndexMark(QString &out, const QString &text)
{
    if (text.isEmpty())
        return;
    QString param = text;
    out += QStringLiteral("<index=\"") + KwtParamEncode(param) + QStringLiteral("\">");
}

void CNewReport::IndexMarkForPlaceText(QString &out, const QString &placeText) const
{
    if (!options.idxEnabled || !options.idxPlaces)
        return;
    for (const QString &part : placeText.split(u',')) {
        const QString t = part.trimmed();
        if (t.isEmpty())
            continue;
        bool digitsOnly = true;
        for (QChar c : t)
            digitsOnly = digitsOnly && c.isDigit();
        if (!digitsOnly)
            AppendIndexMark(out, t);
    }
}

CRptSection *CNewReport::AddNotesSection(CRptSection &section, const QString &notesMarkup,
                                         const QString &heading) const
{
    if (notesMarkup.trimmed().isEmpty())
        return nullptr;
    CRptSection *sub = section.AddSubsection(heading, true);
    sub->body.text = notesMarkup;
    return sub;
}

QString CNewReport::Tr(const QString &label) const
{
    QString text = label;
    if (Language())
        GetRptLanguageSink().TranslateText(Language(), text);
    return text;
}

QString CNewReport::TrMarked(const QString &label) const
{
    QString text = label;
    if (Language())
        GetRptLanguageSink().TranslateText(Language(), text, true);
    return text;
}

QString CNewReport::TrFormat(const QString &format, const QStringList &args) const
{
    return LangFormatTranslated(format, args, Language());
}

QString CNewReport::PersonName(const CIndRec *person, bool forceDates) const
{
    if (!person)
        return Tr(QStringLiteral("(unknown)"));
    DisplayNameOptions o;
    o.lifeDates = (forceDates || options.flags[RptFlag::DatesWithNames]) && !IsWithheld(person);
    QString out;
    person->GetDisplayName(out, o, Language());
    return out;
}

QString CNewReport::NameInLanguage(const CIndRec *person, const DisplayNameOptions &o) const
{
    QString out;
    if (person)
        person->GetDisplayName(out, o, Language());
    return out;
}

void CNewReport::IndexMarkForPerson(QString &out, const CDataNode *record) const
{
    if (!record || !options.idxEnabled)
        return;
    auto personMark = [&](const CIndRec *person) {
        if (!person || !options.idxNames)
            return;
        // Surname first ("ASHWORTH, Thomas"), so that the index, sorted by
        // its entries' texts, lists people by surname.
        DisplayNameOptions o;
        o.nameForm = kNameSurnameFirst;
        o.lifeDates = options.idxNameDates && !IsWithheld(person);
        o.recordId = options.idxNameRecIds;
        AppendIndexMark(out, person->GetDisplayName(o));
    };
    if (const auto *person = dynamic_cast<const CIndRec *>(record)) {
        personMark(person);
        return;
    }
    if (const auto *family = dynamic_cast<const CFamRec *>(record)) {
        CIndRec *husband = nullptr, *wife = nullptr;
        family->GetPartners(&husband, &wife);
        personMark(husband);
        personMark(wife);
        return;
    }
    if (record->GetTypeId() == RecTypeId::Name) {
        personMark(dynamic_cast<const CIndRec *>(record->GetOwnerRecord()));
        return;
    }
    if (record->GetTypeId() == kRptTypeIdPlace) {
        IndexMarkForPlaceText(out, RptNodeText(record));
        return;
    }
    if (record->GetFieldType() && record->GetFieldType()->IsAttribute()) {
        IndexMarkForAttribute(out, record);
        return;
    }
    personMark(dynamic_cast<const CIndRec *>(record->GetOwnerRecord()));
}

void CNewReport::IndexMarkForAttribute(QString &out, const CDataNode *fact) const
{
    if (!fact || !options.idxEnabled || !options.idxAttrs)
        return;
    QString value = RptNodeText(fact->FindChild(kRptTypeIdPlace));
    if (value.isEmpty() || !fact->GetTextShared().trimmed().isEmpty())
        value = fact->GetTextShared().trimmed();
    if (!value.isEmpty())
        AppendIndexMark(out, fact->GetTypeLabel() + QStringLiteral(": ") + value);
}

void CNewReport::AppendPersonLink(QString &out, CRptSection &section, CIndRec *person) const
{
    if (!person) {
        QString text = Tr(QStringLiteral("(unknown)"));
        out += KwtEncode(text);
        return;
    }
    IndexMarkForPerson(out, person);
    QString tag;
    out += FormatRecLinkTag(person, tag, section.body.links, PersonName(person));
}

QString CNewReport::HeadingText(int heading, CDataNode *record, const QString &defaultWording) const
{
    const RptHeadingOpt &h = options.headings[heading];
    if (h.show == 2)
        return QString();
    QString text = h.text;
    if (record && text.contains(u'%'))
        text = CTemplateString(text).Expand(record).trimmed();
    const int at = text.indexOf(QStringLiteral("{default}"));
    if (at >= 0)
        text.replace(at, 9, defaultWording);
    return text;
}

CQkLanguage *CNewReport::HeadingLanguage(int heading) const
{
    const QString &text = options.headings[heading].text;
    return text.contains(u'%') || text.contains(QStringLiteral("{default}")) ? nullptr : Language();
}

bool CNewReport::SetBookEntryHeading(CRptSection &section, CRecordNode *subject) const
{
    if (!IsBookPart())
        return false;
    QString text = bookItemHeading;
    if (subject && text.contains(u'%'))
        text = CTemplateString(text).Expand(subject);
    text = text.trimmed();
    if (!text.isEmpty())
        section.SetText(text, true, nullptr);
    return true;
}

void CNewReport::SetEntryHeading(CRptSection &section, int heading, CRecordNode *subject,
                                     const QString &defaultWording) const
{
    if (SetBookEntryHeading(section, subject) || options.headings[heading].show != 0)
        return;
    const bool withheld = IsWithheld(subject);
    const QString text = withheld ? RptNodeText(subject) : HeadingText(heading, subject, defaultWording);
    if (!text.isEmpty())
        section.SetText(text, true, withheld ? nullptr : HeadingLanguage(heading));
}

QString CNewReport::RecordTitle(const CRecordNode *record)
{
    if (!record)
        return QString();
    QString title;
    record->GetDisplayText(title, 0);
    title = title.simplified();
    if (title.isEmpty())
        title = RptNodeText(record->FindChild(RecTypeId::Name)).simplified();
    return title;
}

QString CNewReport::ApplyNoteOptions(QString text) const
{
    if (!options.flags[RptFlag::IncPrivateNotes]) {
        UtRemovePrivateText(text);
    } else if (options.flags[RptFlag::RemoveBrackets]) {
        text.remove(QStringLiteral("[["));
        text.remove(QStringLiteral("]]"));
    }
    return text.trimmed();
}

namespace {

// The field that holds a note's text: a note link's shared note record's
// text field, or the own note itself.
const CDataNode *NoteTextField(const CDataNode *note)
{
    if (note && note->GetTypeId() == RecTypeId::Note) {
        if (auto *target = dynamic_cast<const CNoteRec *>(note->GetLinkedRecord()))
            return target->GetTextField();
    }
    return note;
}

// Markup with trailing blanks and line breaks removed (an escaped blank stays).
void TrimMarkupEnd(QString &markup)
{
    qsizetype end = markup.size();
    while (end > 0 && markup.at(end - 1).isSpace() && !(end > 1 && markup.at(end - 2) == u'\\'))
        --end;
    markup.truncate(end);
    qsizetype start = 0;
    while (start < markup.size() && (markup.at(start) == u'\n' || markup.at(start) == u'\r'))
        ++start;
    markup.remove(0, start);
}

} // namespace

QString CNewReport::NoteText(const CDataNode *note)
{
    const CDataNode *field = NoteTextField(note);
    if (!field)
        return QString();
    if (const auto *rich = dynamic_cast<const CEditRichNode *>(field))
        return RichFieldPlainText(*rich).trimmed();
    if (const auto *multi = dynamic_cast<const CEditMultiNode *>(field))
        return multi->GetValue().trimmed();
    return field->GetTextShared().trimmed();
}

QString CNewReport::NoteMarkup(const CDataNode *note, CRichLinkTable &links) const
{
    const CDataNode *field = NoteTextField(note);
    const auto *rich = dynamic_cast<const CEditRichNode *>(field);
    CRichLinkTable own;
    if (rich)
        own.LoadFromNode(rich);
    QString stored;
    if (rich && own.IsMarkup())
        rich->GetText(stored);
    QString syntaxErrors;
    const bool parses = rich && own.IsMarkup() && KwtCheckSyntax(CRichText(stored, true), syntaxErrors);
    QString markup;
    if (!parses) {
        // Plain text, or markup the engine cannot read: the text as stored.
        QString text = ApplyNoteOptions(stored.isEmpty() ? NoteText(note) : stored);
        if (text.isEmpty())
            return QString();
        markup = KwtEncode(text);
        if (options.includeSources) {
            CiteNode(markup, links, field);
            if (note != field)
                CiteNode(markup, links, note);
        }
        return markup;
    }
    const bool keepPrivate = options.flags[RptFlag::IncPrivateNotes];
    const bool unwrapPrivate = keepPrivate && options.flags[RptFlag::RemoveBrackets];
    if (!links.IsMarkup())
        links.SetMarkup(true);
    GetNodeRichText(markup, links, rich, keepPrivate, unwrapPrivate, options.includeSources, true);
    TrimMarkupEnd(markup);
    // Nothing shown (only tags, or only private text) counts as empty.
    if (CRichText(markup, true).GetPlainText().trimmed().isEmpty())
        return QString();
    if (options.includeSources) {
        CiteUnlinked(markup, links, field);
        if (note != field)
            CiteNode(markup, links, note);
    }
    return markup;
}

void CNewReport::OpenLabelTable(QString &out, int columns)
{
    AppendKwtTableCommand(out, columns, QStringLiteral("autostyle"), true, true, true, 0, true);
}

void CNewReport::WriteMarkupRow(QString &out, int columns, const QString &label, const QString &valueMarkup) const
{
    QString l = label;
    out += QStringLiteral("\n<row>") + KwtEncode(l) + u'|' + valueMarkup;
    for (int c = 3; c <= columns; ++c)
        out += QStringLiteral("<|>");
    out += QStringLiteral("</row>");
}

QList<CDataNode *> CNewReport::CollectPersonFacts(const CIndRec *person, bool withFamilies,
                                                      const CFamRec *onlyFamily, bool keepFamiliesWithoutFacts) const
{
    QList<CDataNode *> list;
    if (!person)
        return list;
    CollectFactsOptions o;
    o.skipPrivateQualifier = m_excludePrivateFacts;
    o.withFamilyFacts = withFamilies && !onlyFamily;
    o.skipFlagType = m_excludeFlag;
    o.ownFilterMode = options.indEventsMode;
    o.ownFilter = [this](const CDataNode *f) { return options.indEvents.ContainsFactType(f); };
    o.familyFilterMode = options.famEventsMode;
    o.familyFilter = [this](const CDataNode *f) { return options.famEvents.ContainsFactType(f); };
    o.keepFamiliesWithoutFacts = keepFamiliesWithoutFacts;
    CollectFacts(person, list, o);
    if (withFamilies && onlyFamily) {
        const QList<CDataNode *> familyFacts = CollectFamilyFacts(onlyFamily);
        list += familyFacts;
        if (familyFacts.isEmpty() && keepFamiliesWithoutFacts && onlyFamily->GetOtherPartner(person))
            list.append(const_cast<CFamRec *>(onlyFamily));
    }
    if (options.flags[RptFlag::WitnessedEvents])
        AddWitnessedFacts(person, list, o, true);
    // A family's facts are its partners' too: with the other partner
    // withheld or excluded they would tell that partner's marriage.
    list.removeIf([&](const CDataNode *fact) {
        const auto *family = dynamic_cast<const CFamRec *>(fact);
        if (!family)
            family = dynamic_cast<const CFamRec *>(fact->GetParent());
        if (!family)
            return false;
        for (const CIndRec *partner : {family->GetPartner1(), family->GetPartner2()})
            if (partner && partner != person && (IsExcluded(partner) || IsWithheld(partner)))
                return true;
        return false;
    });
    return list;
}

QList<CDataNode *> CNewReport::CollectFamilyFacts(const CFamRec *family) const
{
    QList<CDataNode *> list;
    if (!family)
        return list;
    for (CDataNode *c = family->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!c->GetFieldType() || !c->GetFieldType()->IsFact())
            continue;
        if (m_excludePrivateFacts) {
            const CDataNode *flags = c->FindChild(RecTypeId::Flags);
            if (flags && flags->FindChild(RecTypeId::QualPrivate))
                continue;
        }
        const bool listed = options.famEvents.ContainsFactType(c);
        if ((options.famEventsMode == 1 && !listed) || (options.famEventsMode == 2 && listed))
            continue;
        list.append(c);
    }
    return list;
}

QString CNewReport::FactLabel(const CDataNode *fact) const
{
    // A witnessed fact is labelled by the witness's role ("Witness",
    // "Godparent"): the fact itself is someone else's.
    const auto *link = dynamic_cast<const CWitnessLinkNode *>(fact);
    QString label;
    const bool translated = Language() && GetRptLanguageSink().FactLabel(Language(), *fact, &label);
    if (!translated && link)
        link->GetRoleLabel(label);
    else if (!translated)
        label = fact->GetTypeLabel();
    // "Event/Attr Insts": one of several facts of a type in its record is
    // numbered, "Census (2)".
    if (!link && options.flags[RptFlag::EventInsts] && fact->GetParent()) {
        int count = 0;
        for (const CDataNode *c = fact->GetParent()->GetFirstChild(); c; c = c->GetNextSibling())
            count += c->GetTypeId() == fact->GetTypeId() ? 1 : 0;
        if (count > 1)
            label += QStringLiteral(" (%1)").arg(fact->GetSiblingIndex() + 1);
    }
    return label;
}

QString CNewReport::WitnessSummary(const CDataNode *link)
{
    const auto *witness = dynamic_cast<const CWitnessLinkNode *>(link);
    if (!witness || !link->GetParent())
        return QString();
    // The role's phrase, the fact and whose it was: "Witness at Marriage of
    // William HARTLEY to Ellen BROOK". (The role's sentence template is for
    // the narratives; worded here it would lose the principals.)
    const CDataNode *fact = link->GetParent();
    CExtFactRec entry;
    entry.fact = const_cast<CDataNode *>(fact);
    entry.link = const_cast<CDataNode *>(link);
    entry.relationCode = kExtWitnessed;
    CIndRec *first = nullptr, *second = nullptr;
    entry.GetRelatedPair(&first, &second);
    QString role;
    witness->GetRoleLabel(role);
    const CFactType *type = fact->GetFieldType() ? fact->GetFieldType()->FactType() : nullptr;
    const QString phrase = type ? type->GetRoleLabel(role) : QStringLiteral("Role as %1").arg(role);
    QString text = phrase + u' ' + fact->GetTypeLabel();
    const QString whose = entry.GetRelationText(witness->GetWitness(), first, second);
    if (!whose.isEmpty())
        text += QStringLiteral(" of ") + whose;
    return text.simplified();
}

QString CNewReport::FactDate(const CDataNode *fact, const CIndRec *person) const
{
    const bool witnessed = fact->GetTypeId() == RecTypeId::WitnessLink;
    const CDataNode *owner = witnessed ? fact->GetParent() : fact;
    if (!owner)
        return QString();
    QString text;
    if (const auto *date = dynamic_cast<const CDateNode *>(owner->FindDate()); date && !date->IsEmpty())
        date->GetDisplayText(text, false, options.dateFormat, Language());
    // A witness's age at someone else's fact is not the fact's.
    if (person && !witnessed && options.flags[RptFlag::AgesIfKnown]) {
        QString age;
        person->GetAgeText(age, owner, 0, !options.flags[RptFlag::AgesOrCalc], false, true, false, Language());
        text += age;
    }
    return text.trimmed();
}

QString CNewReport::FactPlaceText(const CDataNode *fact) const
{
    // A witnessed fact as the witness sees it ("Witness at Marriage of ...").
    if (fact->GetTypeId() == RecTypeId::WitnessLink)
        return WitnessSummary(fact);
    // What the fact says, where, and who else took part in it; a witness the
    // report leaves out is not named.
    return GetRoleSummary(fact, QStringLiteral(", "), [this](const CIndRec *witness) {
        return IsExcluded(witness) ? QString() : PersonName(witness);
    });
}

QString CNewReport::FactAdditionalText(const CDataNode *fact) const
{
    QStringList parts;
    if (options.flags[RptFlag::IncFactNotes]) {
        for (const CDataNode *c = fact->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c->GetTypeId() == kRptTypeIdOwnNote || c->GetTypeId() == RecTypeId::Note) {
                const QString t = ApplyNoteOptions(NoteText(c));
                if (!t.isEmpty())
                    parts.append(t);
            }
        }
    }
    if (options.flags[RptFlag::IncFactAddrs]) {
        const QString t = ApplyNoteOptions(RptNodeText(fact->FindChild(kRptTypeIdAddress)));
        if (!t.isEmpty())
            parts.append(t);
    }
    return parts.join(u'\n');
}

void CNewReport::WriteFactRow(QString &out, CRichLinkTable &links, int columns, const CDataNode *fact,
                              bool withNotes, const CIndRec *person) const
{
    if (IsExcludedFact(fact))
        return;
    const QString label = FactLabel(fact);
    const QString place = FactPlaceText(fact);
    // A witness row without text says nothing.
    if (fact->GetTypeId() == RecTypeId::WitnessLink && place.isEmpty())
        return;
    const QString date = FactDate(fact, person);
    out += QStringLiteral("\n<row>");
    if (options.idxEnabled) {
        IndexMarkForPlaceText(out, RptNodeText(fact->FindChild(kRptTypeIdPlace)));
        if (fact->GetTypeId() != RecTypeId::WitnessLink && fact->GetFieldType() && fact->GetFieldType()->IsAttribute())
            IndexMarkForAttribute(out, fact);
    }
    WriteRow(out, columns, false, label, &date, place.isEmpty() ? nullptr : &place);
    // The citations follow the last filled column, before the spanned ones.
    QString cites;
    AddCitations(cites, links, fact);
    if (!cites.isEmpty()) {
        qsizetype at = out.size();
        while (at >= 3 && QStringView(out).mid(at - 3, 3) == u"<|>")
            at -= 3;
        out.insert(at, cites);
    }
    out += QStringLiteral("</row>");
    if (withNotes) {
        QString extra = FactAdditionalText(fact);
        if (!extra.isEmpty()) {
            const QString value = QStringLiteral("<style=\"subdata\">") + KwtEncode(extra) + QStringLiteral("</style>");
            WriteRow(out, columns, true, QString(), &value, nullptr, nullptr, true);
        }
    }
}

void CNewReport::WriteOutlineFacts(QString &out, CRichLinkTable &links, const CIndRec *person,
                                   const CFamRec *family) const
{
    const QList<CDataNode *> facts = CollectPersonFacts(person, true, family);
    bool first = true;
    if (options.textLayout == 1)
        out += u'\n';
    for (const CDataNode *fact : facts) {
        // A witnessed fact has no label of its own: its summary tells it.
        QString label = fact->GetTypeId() == RecTypeId::WitnessLink ? QString() : FactLabel(fact);
        QString date = FactDate(fact);
        const QString place = FactPlaceText(fact);
        // A fact with neither date nor place is told by its label alone.
        if (label.isEmpty() && date.isEmpty() && place.isEmpty())
            continue;
        // A marriage names the partner it was with.
        if (fact->GetTypeId() == RecTypeId::Marr) {
            const auto *fam = dynamic_cast<const CFamRec *>(fact->GetParent());
            const CIndRec *partner = fam ? fam->GetOtherPartner(person) : nullptr;
            if (partner && !IsExcluded(partner)) {
                const QString name = RptNodeText(partner->GetPrimaryNameNode()).left(100);
                if (!name.isEmpty())
                    label += u' ' + name;
            }
        }
        QString text = label;
        if (!date.isEmpty() && text.isEmpty())
            UtCapitaliseFirst(date);   // "Before 1850, ..." starts the fact
        if (!date.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + date;
        if (!place.isEmpty())
            text += (date.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ")) + place;
        text = text.trimmed();
        if (!text.isEmpty() && !QStringLiteral(".!?").contains(text.back()))
            text += u'.';
        if (options.textLayout == 2) {
            out += first ? QStringLiteral("\n<bullet>") : QStringLiteral("\n");
        } else if (!first || (!out.isEmpty() && !out.back().isSpace())) {
            out += u' ';
        }
        if (options.idxEnabled) {
            if (fact->GetTypeId() != RecTypeId::WitnessLink && fact->GetFieldType() && fact->GetFieldType()->IsAttribute())
                IndexMarkForAttribute(out, fact);
            IndexMarkForPlaceText(out, RptNodeText(fact->FindChild(kRptTypeIdPlace)));
        }
        out += KwtEncode(text);
        AddCitations(out, links, fact);
        first = false;
    }
    if (options.textLayout == 2 && !first)
        out += QStringLiteral("</bullet>");
}

void CNewReport::WriteOutlineNotes(QString &out, CRichLinkTable &links, const CIndRec *person,
                                   const CFamRec *family) const
{
    if (!person)
        return;
    if (options.flags[RptFlag::SectionIndNotes]) {
        for (const CDataNode *c = person->GetFirstChild(); c; c = c->GetNextSibling()) {
            const bool shared = c->GetTypeId() == RecTypeId::Note;
            if (c->GetTypeId() != kRptTypeIdOwnNote && !(shared && options.flags[RptFlag::SectionSharedNotes]))
                continue;
            const QString t = ApplyNoteOptions(NoteText(c));
            QString m = NoteMarkup(c, links);
            if (t.isEmpty() || m.isEmpty())
                continue;
            if (!QStringLiteral(".!?").contains(t.back()))
                m += u'.';
            out += u'\n' + m;   // its citations are in it
        }
    }
    if (options.flags[RptFlag::SectionMarrNotes] && family) {
        CIndRec *partner = family->GetOtherPartner(person);
        if (partner && IsExcluded(partner))
            return;
        QString who = partner ? PersonName(partner) : Tr(QStringLiteral("<unknown>"));
        for (const CDataNode *c = family->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c->GetTypeId() != kRptTypeIdOwnNote && c->GetTypeId() != RecTypeId::Note)
                continue;
            const QString t = NoteMarkup(c, links);
            if (t.isEmpty())
                continue;
            QString lead = TrFormat(QStringLiteral("Note on Marriage to %s: "), {who});
            out += QStringLiteral("\n<i>") + KwtEncode(lead) + QStringLiteral("</i>") + t;
        }
    }
}

void CNewReport::WriteItemTable(QString &out, int columns, CRptSection &section, CIndRec *person, bool withheld,
                                int familyContext) const
{
    for (const CBOOL3Item &item : options.itemLists[CRptSettings::kIndItems])
        WriteIndividualItem(out, columns, section, person, item, withheld, familyContext);
}

void CNewReport::WriteIndividualItem(QString &out, int columns, CRptSection &section, CIndRec *person,
                                     const CBOOL3Item &item, bool withheld, int familyContext) const
{
    // Items whose second flag byte is set stay out for a withheld person.
    static const bool kPrivateItem[15] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1};
    // The index mark of a field, when given, stands inside the row just
    // before its value: outside a row the table parser drops it, and the
    // person's own page would be missing from the index.
    // A row with a value cites the field's own citations, then those of
    // citeRecord (the record's whole-record citations after the name); a
    // withheld person's rows cite nothing.
    auto fieldRow = [&](const QString &label, const CDataNode *field, int state, const QString &def,
                        bool indexMark = false, const CDataNode *citeRecord = nullptr) {
        QString value = RptNodeText(field);
        if (value.isEmpty() && state != 2)
            return;
        QString mark;
        QString citations;
        if (value.isEmpty()) {
            value = def;
        } else {
            if (indexMark)
                IndexMarkForPerson(mark, field);
            if (!withheld) {
                AddCitations(citations, section.body.links, field);
                AddCitations(citations, section.body.links, citeRecord);
            }
        }
        WriteMarkupRow(out, columns, TrMarked(label), mark + KwtEncode(value) + citations);
    };
    auto personRow = [&](const QString &label, CIndRec *who) {
        QString value = QStringLiteral("-");
        if (who) {
            value.clear();
            AppendPersonLink(value, section, who);
        }
        WriteMarkupRow(out, columns, label, value);
    };
    {
        if (item.state == 0)
            return;
        if (item.index < 0) {
            QString value = CTemplateString(item.expression).Expand(person).trimmed();
            if (value.isEmpty() && item.state != 2)
                return;
            QString label = item.label.isEmpty() ? QString() : TrMarked(item.label) + u':';
            WriteMarkupRow(out, columns, label, value.isEmpty() ? QStringLiteral("-") : KwtEncode(value));
            return;
        }
        if (item.index >= 15 || (withheld && kPrivateItem[item.index]))
            return;
        const CDataNode *name = person->FindChild(RecTypeId::Name);
        switch (item.index) {
        case 0:
            fieldRow(QStringLiteral("Name:"), name, item.state, QStringLiteral("-"), true,
                     options.wholeRecordSources ? person : nullptr);
            break;
        case 1: fieldRow(QStringLiteral("Sex:"), person->FindChild(RecTypeId::Sex), item.state, Tr(QStringLiteral("Unknown"))); break;
        case 2: fieldRow(QStringLiteral("Name Prefix:"), name ? name->FindChild(3086) : nullptr, item.state, QStringLiteral("-")); break;
        case 3: fieldRow(QStringLiteral("Name Suffix:"), name ? name->FindChild(3087) : nullptr, item.state, QStringLiteral("-")); break;
        case 4: fieldRow(QStringLiteral("Nickname:"), name ? name->FindChild(3082) : nullptr, item.state, QStringLiteral("-")); break;
        case 5:
            if (item.state == 1 && name)
                for (const CDataNode *n = person->FindChild(RecTypeId::Name, name); n; n = person->FindChild(RecTypeId::Name, n))
                    fieldRow(QStringLiteral("Alt. Name:"), n, 1, QString());
            break;
        case 6: fieldRow(QStringLiteral("Given Name Used:"), name ? name->FindChild(RecTypeId::KnownAs) : nullptr, item.state, QStringLiteral("-")); break;
        case 7: WriteMarkupRow(out, columns, TrMarked(QStringLiteral("Record Id:")), QString::number(person->GetRecordId())); break;
        case 8: fieldRow(QStringLiteral("Custom Id:"), person->FindChild(3102), item.state, QStringLiteral("-")); break;
        case 9:
            if (familyContext != 2) {
                // The family's husband and wife, whatever the child's link to
                // them (an adopted or step child has parents in the family too).
                CFamRec *fam = person->GetNextParentFamily();
                CIndRec *father = nullptr, *mother = nullptr;
                if (fam)
                    fam->GetPartners(&father, &mother);
                if (father && IsExcluded(father))
                    father = nullptr;
                if (mother && IsExcluded(mother))
                    mother = nullptr;
                if (father || item.state == 2)
                    personRow(TrMarked(QStringLiteral("Father:")), father);
                if (mother || item.state == 2)
                    personRow(TrMarked(QStringLiteral("Mother:")), mother);
            }
            break;
        case 10:
            if (familyContext != 2) {
                int n = 1;
                for (CFamRec *fam = person->GetNextParentFamily(person->GetNextParentFamily()); fam;
                     fam = person->GetNextParentFamily(fam)) {
                    ++n;
                    CIndRec *father = nullptr, *mother = nullptr;
                    fam->GetPartners(&father, &mother);
                    if (father && !IsExcluded(father))
                        personRow(TrFormat(QStringLiteral("Father (%d):"), {QString::number(n)}), father);
                    if (mother && !IsExcluded(mother))
                        personRow(TrFormat(QStringLiteral("Mother (%d):"), {QString::number(n)}), mother);
                }
            }
            break;
        case 11:
            if (familyContext != 1 && item.state == 1) {
                const QList<CFamRec *> families = person->GetSpouseFamilies();
                for (int i = 0; i < families.size(); ++i) {
                    CIndRec *spouse = person->GetSpouseInFamily(families[i]);
                    if (!spouse || IsExcluded(spouse))
                        continue;
                    personRow(families.size() == 1 ? TrMarked(QStringLiteral("Spouse:"))
                                                   : TrFormat(QStringLiteral("Spouse (%d):"), {QString::number(i + 1)}),
                              spouse);
                }
            }
            break;
        case 12: {
            const CDataNode *death = person->FindChild(RecTypeId::Deat);
            fieldRow(QStringLiteral("Cause of Death:"), death ? death->FindChild(kRptTypeIdCause) : nullptr,
                     item.state, QStringLiteral("-"));
            break;
        }
        case 13:
            if (familyContext != 1) {
                QList<CIndRec *> done;
                for (CFamRec *fam : person->GetSpouseFamilies()) {
                    for (CIndRec *child : fam->GetChildren()) {
                        if (done.contains(child) || IsExcluded(child))
                            continue;
                        personRow(done.isEmpty() ? TrMarked(QStringLiteral("Children:")) : QString(), child);
                        done.append(child);
                    }
                }
            }
            break;
        case 14: {
            QList<const CDataNode *> notes;
            for (const CDataNode *c = person->GetFirstChild(); c; c = c->GetNextSibling())
                if (c->GetTypeId() == kRptTypeIdOwnNote || c->GetTypeId() == RecTypeId::Note)
                    notes.append(c);
            for (int i = 0; i < notes.size(); ++i) {
                const bool shared = notes[i]->GetTypeId() == RecTypeId::Note;
                QString label = notes.size() == 1
                                    ? TrMarked(shared ? QStringLiteral("Note (shared):") : QStringLiteral("Note:"))
                                    : TrFormat(shared ? QStringLiteral("Note %d (shared):") : QStringLiteral("Note %d:"), {QString::number(i + 1)});
                const QString t = NoteMarkup(notes[i], section.body.links);
                WriteMarkupRow(out, columns, label, t.isEmpty() ? QStringLiteral("-") : t);
            }
            if (notes.isEmpty() && item.state == 2)
                WriteMarkupRow(out, columns, TrMarked(QStringLiteral("Note:")), QStringLiteral("-"));
            break;
        }
        default:
            break;
        }
    }
}

void CNewReport::WriteItemNotes(CRptSection &section, const CDataNode *record, int hdg, CDataNode *headingRecord,
                                     const std::function<QString(int, int, bool)> &labelFor, bool ownOnly) const
{
    QList<const CDataNode *> notes;
    for (const CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetTypeId() == kRptTypeIdOwnNote || (c->GetTypeId() == RecTypeId::Note && !ownOnly))
            notes.append(c);
    for (int i = 0; i < notes.size(); ++i) {
        const bool shared = notes[i]->GetTypeId() == RecTypeId::Note;
        CRichText body(QString(), true);   // a section body is markup
        body.text = NoteMarkup(notes[i], body.links);
        if (body.text.isEmpty())
            continue;
        const QString heading = HeadingText(hdg, headingRecord, labelFor(i + 1, int(notes.size()), shared));
        CRptSection *sub = section.AddSubsection(heading, true, HeadingLanguage(hdg));
        sub->record = section.record;
        sub->body = body;   // with the note's citations
    }
}

QList<const CDataNode *> CNewReport::CollectOrdinances(const CRecordNode *record)
{
    static const int kOrdinanceIds[] = {3015, 3035, 3052, 3113, 3114};
    QList<const CDataNode *> out;
    if (!record)
        return out;
    for (const CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (std::find(std::begin(kOrdinanceIds), std::end(kOrdinanceIds), c->GetTypeId()) == std::end(kOrdinanceIds))
            continue;
        if (c->GetFirstChild() || !c->GetTextShared().trimmed().isEmpty())
            out.append(c);
    }
    return out;
}

void CNewReport::WriteLdsRow(QString &out, CRichLinkTable &links, const CDataNode *ordinance) const
{
    const QString date = FactDate(ordinance, dynamic_cast<const CIndRec *>(ordinance->GetOwnerRecord()));
    const QString temple = RptNodeText(ordinance->FindChild(3124));
    const QString place = RptNodeText(ordinance->FindChild(kRptTypeIdPlace));
    WriteRow(out, 4, false, FactLabel(ordinance), &date, &temple, place.isEmpty() ? nullptr : &place, true);
    QString cites;
    AddCitations(cites, links, ordinance);
    if (!cites.isEmpty()) {
        qsizetype at = out.size() - 6;   // before "</row>"
        while (at >= 3 && QStringView(out).mid(at - 3, 3) == u"<|>")
            at -= 3;
        out.insert(at, cites);
    }
}

void CNewReport::WriteLdsSection(CRptSection &section, const QList<const CRecordNode *> &records, bool withNotes) const
{
    QList<const CDataNode *> ordinances;
    for (const CRecordNode *record : records)
        ordinances += CollectOrdinances(record);
    const RptHeadingOpt &h = options.headings[RptHdg::LdsOrd];
    if (ordinances.isEmpty() && h.show != 1)
        return;
    CRptSection *sub = section.AddSubsection(h.show == 2 ? QString() : h.text, true, HeadingLanguage(RptHdg::LdsOrd));
    sub->record = section.record;
    if (ordinances.isEmpty()) {
        GiveEmptyText(*sub);
        return;
    }
    QString &out = sub->body.text;
    OpenLabelTable(out, 4);
    for (const CDataNode *ordinance : ordinances)
        WriteLdsRow(out, sub->body.links, ordinance);
    CloseLabelTable(out);
    if (withNotes && options.addInfoLoc == 1 && options.flags[RptFlag::IncFactNotes])
        WriteLdsNotes(*sub, ordinances);
}

void CNewReport::WriteLdsNotes(CRptSection &section, const QList<const CDataNode *> &ordinances) const
{
    QString body;
    OpenLabelTable(body, 2);
    bool any = false;
    for (const CDataNode *ordinance : ordinances) {
        QStringList texts;
        for (const CDataNode *c = ordinance->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c->GetTypeId() != kRptTypeIdOwnNote && c->GetTypeId() != RecTypeId::Note)
                continue;
            const QString t = ApplyNoteOptions(NoteText(c));
            if (!t.isEmpty())
                texts.append(t);
        }
        if (texts.isEmpty())
            continue;
        QString value = texts.join(u'\n');
        WriteMarkupRow(body, 2, FactLabel(ordinance), KwtEncode(value));
        any = true;
    }
    CloseLabelTable(body);
    if (!any)
        return;
    const RptHeadingOpt &h = options.headings[RptHdg::Add];
    CRptSection *sub = section.AddSubsection(h.show == 2 ? QString() : HeadingText(RptHdg::Add, nullptr), true, HeadingLanguage(RptHdg::Add));
    sub->record = section.record;
    sub->body.text = body;
}

void CNewReport::GiveEmptyText(CRptSection &section) const
{
    WriteEmptySectionText(section.body.text);
}

bool CNewReport::WriteAdditionalInfo(CRptSection &section, const QList<CDataNode *> &facts) const
{
    if (!options.flags[RptFlag::IncFactNotes] && !options.flags[RptFlag::IncFactAddrs])
        return options.flags[RptFlag::IncFactNotes];
    QString body;
    OpenLabelTable(body, 2);
    bool any = false;
    for (const CDataNode *fact : facts) {
        const QString text = FactAdditionalText(fact);
        if (text.isEmpty())
            continue;
        QString value = text;
        WriteMarkupRow(body, 2, FactLabel(fact), KwtEncode(value));
        any = true;
    }
    CloseLabelTable(body);
    if (any) {
        CRptSection *sub = section.AddSubsection(HeadingText(RptHdg::Add, nullptr), true, HeadingLanguage(RptHdg::Add));
        sub->body.text = body;
    }
    return options.flags[RptFlag::IncFactNotes];
}

// ---- citations ----

void CNewReport::AddCitations(QString &out, CRichLinkTable &links, const CDataNode *recordA,
                              const CDataNode *recordB) const
{
    if (!options.includeSources)
        return;
    if (recordB)
        CiteNode(out, links, recordB);
    if (recordA)
        CiteNode(out, links, recordA);
}

void CNewReport::CiteNode(QString &out, CRichLinkTable &links, const CDataNode *node)
{
    if (!node)
        return;
    for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetTypeId() != kRptTypeIdCitation || !c->GetLinkedRecord())
            continue;
        if (!links.IsMarkup())
            links.SetMarkup(true);
        if (CRichCitLink *link = links.GetCitLinkFor(c))
            out += QStringLiteral("<cit=%1>").arg(link->linkId);
    }
}

void CNewReport::CiteUnlinked(QString &out, CRichLinkTable &links, const CDataNode *field)
{
    if (!field)
        return;
    CRichLinkTable own;
    own.LoadFromNode(field);
    for (CDataNode *c = field->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetTypeId() != kRptTypeIdCitation || !c->GetLinkedRecord())
            continue;
        bool linked = false;
        for (const CRichLink *l = own.CitLinks(); l && !linked; l = l->next)
            linked = static_cast<const CRichCitLink *>(l)->citation == c;
        if (linked)
            continue;
        if (!links.IsMarkup())
            links.SetMarkup(true);
        if (CRichCitLink *link = links.GetCitLinkFor(c))
            out += QStringLiteral("<cit=%1>").arg(link->linkId);
    }
}

// ---- names ----

QString CNewReport::ParentageText(const CIndRec *person, bool withDates, bool shortForm, bool leadingComma) const
{
    if (!person)
        return QString();
    CIndRec *father = nullptr, *mother = nullptr;
    if (CFamRec *fam = person->GetNextParentFamily())
        fam->GetPartners(&father, &mother);
    DropIfExcluded(father);
    DropIfExcluded(mother);
    if (!father && !mother)
        return QString();
    QString words;
    if (leadingComma)
        words += QStringLiteral(", ");
    const int sex = person->GetSex();
    if (sex == 1 && shortForm)
        words += Tr(QStringLiteral("dau. of "));
    else if (Language())
        words += GetRptLanguageSink().ChildOfPhrase(Language(), sex) + u' ';
    else
        words += sex == 0 ? QStringLiteral("son of ") : sex == 1 ? QStringLiteral("daughter of ") : QStringLiteral("child of ");
    QString out = KwtEncode(words);
    // Each parent with its index mark, so that the index finds the parents
    // where they are named.
    auto name = [&](const CIndRec *who) {
        DisplayNameOptions o;
        o.lifeDates = withDates && !IsWithheld(who);
        IndexMarkForPerson(out, who);
        QString text = NameInLanguage(who, o);
        out += KwtEncode(text);
    };
    if (father)
        name(father);
    if (father && mother) {
        QString andWord = Language() ? GetRptLanguageSink().AndWord(Language()) : QStringLiteral(" and ");
        out += KwtEncode(andWord);
    }
    if (mother)
        name(mother);
    return out;
}

QString CNewReport::LifeDates(const CIndRec &person) const
{
    QString dates;
    if (Language() && GetRptLanguageSink().LifeDatesText(Language(), person, &dates))
        return dates;
    return dates.isEmpty() ? person.GetLifeDatesText() : dates;
}

QString CNewReport::NameDatesText(const CIndRec *person) const
{
    if (!person || !options.flags[RptFlag::DatesWithNames] || IsWithheld(person))
        return QString();
    const QString dates = LifeDates(*person);
    if (dates.isEmpty())
        return QString();
    QString text = QStringLiteral(" (") + dates + u')';
    return KwtEncode(text);
}

void CNewReport::WritePersonName(QString &out, CRptSection &section, CIndRec *person, int mode, bool bold,
                                 bool withParentage, const DisplayNameOptions *nameOptions) const
{
    IndexMarkForPerson(out, person);
    DisplayNameOptions o;
    if (nameOptions) {
        o.nameForm = nameOptions->nameForm;
        o.knownAs = nameOptions->knownAs;
        o.alsoKnownAs = nameOptions->alsoKnownAs;
    }
    QString tag;
    FormatRecLinkTag(person, tag, section.body.links, NameInLanguage(person, o));
    out += bold ? QStringLiteral("<b>") + tag + QStringLiteral("</b>") : tag;
    QString second;
    if (options.flags[RptFlag::DatesWithNames] && !IsWithheld(person)) {
        const QString dates = LifeDates(*person);
        if (!dates.isEmpty())
            second += QStringLiteral(" (") + dates + u')';
    }
    if (options.flags[RptFlag::RecordIds])
        second += QStringLiteral(" [%1]").arg(person->GetRecordId());
    const QString parentage =
        withParentage ? ParentageText(person, options.flags[RptFlag::DatesWithNames], mode >= 2, false) : QString();
    // The phrase after the name, as markup (the parents carry index marks).
    QString phrase;
    if (!parentage.isEmpty()) {
        QString lead = mode == 0 ? Tr(QStringLiteral(" was the ")) : QStringLiteral(", ");
        phrase = KwtEncode(lead) + parentage;
    } else if (mode == 0 && options.flags[RptFlag::VirtualFacts]) {
        const int sex = person->GetSex();
        QString words = Tr(QStringLiteral(" has few details recorded about ")) +
                        Tr(sex == 0 ? QStringLiteral("him") : sex == 1 ? QStringLiteral("her") : QStringLiteral("him/her"));
        phrase = KwtEncode(words);
    }
    const CDataNode *name = person->FindChild(RecTypeId::Name);
    AddCitations(out, section.body.links, name);
    if (options.wholeRecordSources && !IsWithheld(person))
        AddCitations(out, section.body.links, person);
    QString tail = KwtEncode(second) + phrase;
    while (tail.endsWith(u' ') && !tail.endsWith(QStringLiteral("\\ ")))
        tail.chop(1);
    out += tail;
    if (mode == 0 || mode == 2) {
        if (!out.endsWith(u'.'))
            out += u'.';
    } else if (mode == 1 && !parentage.isEmpty()) {
        out += u',';
    }
}

QString CNewReport::FamilyTitle(const CFamRec *family) const
{
    if (!family)
        return QString();
    QString out;
    family->GetDisplayName(out, IsExcluded(family->GetPartner1()), IsExcluded(family->GetPartner2()), false, false,
                           false, Language());
    return out;
}
