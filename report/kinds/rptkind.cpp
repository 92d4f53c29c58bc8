// Shared writers of the record-based report kinds.

#include "report/kinds/rptkind.h"

#include "core/utstring.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/noterec.h"
#include "model/values/namenode.h"
#include "model/relations/relatives.h"
#include "model/facts/templatestring.h"
#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "report/engine/rptlanguage.h"
#include "report/engine/rptsection.h"
#include "richtext/kwtwriters.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kRptTypeIdPlace = 3096;
constexpr int kRptTypeIdAddress = 3002;
constexpr int kRptTypeIdOwnNote = 3085;
constexpr int kRptTypeIdCause = 3025;

bool RptHasFlag(const CRecordNode *record, const CTypeNode *flag)
{
    if (!record || !flag)
        return false;
    const CDataNode *flags = record->FindChild(RecTypeId::Flags);
    return flags && flags->FindChildOfTypeDef(flag);
}

QString RptNodeText(const CDataNode *node)
{
    if (!node)
        return QString();
    QString out;
    node->GetDisplayText(out, 0);
    return out.trimmed();
}

}   // namespace

CRptKindReport::CRptKindReport(int typeIndex, const QString &name, int location, void *owner)
    : CNewReport(typeIndex, name, location, owner)
{
}

QString CRptKindReport::EntryTitle(const CNewRptEntry &entry) const
{
    if (entry.kind != CNewRptEntry::kSubject || !entry.record)
        return QString();
    return RptNodeText(entry.record);
}

QString CRptKindReport::GetTitle() const
{
    if (!m_title.isEmpty())
        return m_title;
    if (EntryCount() > 0 && Entry(0)->record) {
        const QString text = CTemplateString(DisplayName()).Expand(Entry(0)->record).trimmed();
        if (!text.isEmpty() && !text.contains(u'%'))
            return text;
    }
    return GetReportName();
}

void CRptKindReport::ResolvePrivacyFlags()
{
    // Options may change between generations: resolved for every entry.
    m_excludeFlag = options.excludePrivate ? FindFlagType(QStringLiteral("Private"), false) : nullptr;
    m_withholdFlag = nullptr;
    if (options.hideDetails) {
        const QString name = options.hideDetailsFlag.isEmpty() ? QStringLiteral("Living") : options.hideDetailsFlag;
        m_withholdFlag = FindFlagType(name, false);
    }
}

bool CRptKindReport::IsExcluded(const CRecordNode *record) const
{
    return RptHasFlag(record, m_excludeFlag);
}

bool CRptKindReport::IsWithheld(const CRecordNode *record) const
{
    return RptHasFlag(record, m_withholdFlag);
}

QString CRptKindReport::Tr(const QString &label) const
{
    QString text = label;
    if (Language())
        GetRptLanguageSink().TranslateText(Language(), text);
    return text;
}

QString CRptKindReport::PersonName(const CIndRec *person, bool forceDates) const
{
    if (!person)
        return Tr(QStringLiteral("(unknown)"));
    DisplayNameOptions o;
    o.lifeDates = (forceDates || options.flags[RptFlag::DatesWithNames]) && !IsWithheld(person);
    return person->GetDisplayName(o);
}

void CRptKindReport::AppendPersonIndexMark(QString &out, const CIndRec *person) const
{
    if (!person || !options.idxEnabled || !options.idxNames)
        return;
    DisplayNameOptions o;
    o.lifeDates = options.idxNameDates && !IsWithheld(person);
    o.recordId = options.idxNameRecIds;
    AppendIndexMark(out, person->GetDisplayName(o));
}

void CRptKindReport::AppendPersonLink(QString &out, CRptSection &section, CIndRec *person) const
{
    if (!person) {
        QString text = Tr(QStringLiteral("(unknown)"));
        out += KwtEncode(text);
        return;
    }
    AppendPersonIndexMark(out, person);
    QString tag;
    out += FormatRecLinkTag(person, tag, section.body.links, PersonName(person));
}

QString CRptKindReport::HeadingText(int heading, CDataNode *record, const QString &defaultWording) const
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

void CRptKindReport::SetEntryHeading(CRptSection &section, int heading, CRecordNode *subject,
                                     const QString &defaultWording) const
{
    if (options.headings[heading].show != 0)
        return;
    const QString text = IsWithheld(subject) ? RptNodeText(subject) : HeadingText(heading, subject, defaultWording);
    if (!text.isEmpty())
        section.SetText(text, true, Language());
}

QString CRptKindReport::ApplyNoteOptions(QString text) const
{
    if (!options.flags[RptFlag::IncPrivateNotes]) {
        UtRemovePrivateText(text);
    } else if (options.flags[RptFlag::RemoveBrackets]) {
        text.remove(QStringLiteral("[["));
        text.remove(QStringLiteral("]]"));
    }
    return text.trimmed();
}

QString CRptKindReport::NoteText(const CDataNode *note)
{
    if (!note)
        return QString();
    if (note->GetTypeId() == RecTypeId::Note) {
        // A link to a shared note record: that record's text field.
        if (auto *target = dynamic_cast<const CNoteRec *>(note->GetLinkedRecord()))
            return RptNodeText(target->GetTextField());
        return RptNodeText(note);
    }
    return note->GetTextShared().trimmed();
}

void CRptKindReport::OpenLabelTable(QString &out, int columns)
{
    AppendKwtTableCommand(out, columns, QStringLiteral("autostyle"), true, true, true, 0, true);
}

void CRptKindReport::WriteMarkupRow(QString &out, int columns, const QString &label, const QString &valueMarkup) const
{
    QString l = label;
    out += QStringLiteral("\n<row>") + KwtEncode(l) + u'|' + valueMarkup;
    for (int c = 3; c <= columns; ++c)
        out += QStringLiteral("<|>");
    out += QStringLiteral("</row>");
}

QList<CDataNode *> CRptKindReport::CollectPersonFacts(const CIndRec *person, bool withFamilies,
                                                      const CFamRec *onlyFamily) const
{
    QList<CDataNode *> list;
    if (!person)
        return list;
    CollectFactsOptions o;
    o.skipPrivateQualifier = options.excPrivateFacts;
    o.withFamilyFacts = withFamilies && !onlyFamily;
    o.skipFlagType = m_excludeFlag;
    o.ownFilterMode = options.indEventsMode;
    o.ownFilter = [this](const CDataNode *f) { return options.indEvents.ContainsId(f->GetTypeId()); };
    o.familyFilterMode = options.famEventsMode;
    o.familyFilter = [this](const CDataNode *f) { return options.famEvents.ContainsId(f->GetTypeId()); };
    CollectFacts(person, list, o);
    if (withFamilies && onlyFamily)
        list += CollectFamilyFacts(onlyFamily);
    if (options.flags[RptFlag::WitnessedEvents])
        AddWitnessedFacts(person, list, o, true);
    return list;
}

QList<CDataNode *> CRptKindReport::CollectFamilyFacts(const CFamRec *family) const
{
    QList<CDataNode *> list;
    if (!family)
        return list;
    for (CDataNode *c = family->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!c->GetFieldType() || !c->GetFieldType()->IsFact())
            continue;
        if (options.excPrivateFacts) {
            const CDataNode *flags = c->FindChild(RecTypeId::Flags);
            if (flags && flags->FindChild(RecTypeId::QualPrivate))
                continue;
        }
        const bool listed = options.famEvents.ContainsId(c->GetTypeId());
        if ((options.famEventsMode == 1 && !listed) || (options.famEventsMode == 2 && listed))
            continue;
        list.append(c);
    }
    return list;
}

QString CRptKindReport::FactLabel(const CDataNode *fact)
{
    if (fact->GetTypeId() == RecTypeId::WitnessLink) {
        // A witnessed fact: the role, then the fact it belongs to.
        const CDataNode *owner = fact->GetParent();
        return owner ? owner->GetTypeLabel() : fact->GetTypeLabel();
    }
    return fact->GetTypeLabel();
}

QString CRptKindReport::FactDate(const CDataNode *fact)
{
    const CDataNode *owner = fact->GetTypeId() == RecTypeId::WitnessLink ? fact->GetParent() : fact;
    return owner ? RptNodeText(owner->FindDate()) : QString();
}

QString CRptKindReport::FactPlaceText(const CDataNode *fact)
{
    const CDataNode *owner = fact->GetTypeId() == RecTypeId::WitnessLink ? fact->GetParent() : fact;
    if (!owner)
        return QString();
    QStringList parts;
    // An attribute's value (an occupation, a description) comes before its place.
    const QString value = owner->GetTextShared().trimmed();
    if (!value.isEmpty())
        parts.append(value);
    const QString place = RptNodeText(owner->FindChild(kRptTypeIdPlace));
    if (!place.isEmpty())
        parts.append(place);
    return parts.join(QStringLiteral(", "));
}

QString CRptKindReport::FactAdditionalText(const CDataNode *fact) const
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

void CRptKindReport::WriteFactRow(QString &out, int columns, const CDataNode *fact, bool withNotes) const
{
    const QString label = FactLabel(fact);
    const QString date = FactDate(fact);
    const QString place = FactPlaceText(fact);
    out += QStringLiteral("\n<row>");
    if (options.idxEnabled) {
        IndexMarkForPlaceText(out, RptNodeText(fact->FindChild(kRptTypeIdPlace)));
        if (options.idxAttrs && fact->GetFieldType() && fact->GetFieldType()->IsAttribute()) {
            const QString value = fact->GetTextShared().trimmed();
            if (!value.isEmpty())
                AppendIndexMark(out, fact->GetTypeLabel() + QStringLiteral(": ") + value);
        }
    }
    WriteRow(out, columns, false, label, &date, place.isEmpty() ? nullptr : &place);
    out += QStringLiteral("</row>");
    if (withNotes) {
        QString extra = FactAdditionalText(fact);
        if (!extra.isEmpty()) {
            const QString value = QStringLiteral("<style=\"subdata\">") + KwtEncode(extra) + QStringLiteral("</style>");
            WriteRow(out, columns, true, QString(), &value, nullptr, nullptr, true);
        }
    }
}

void CRptKindReport::WriteOutlineFacts(QString &out, const CIndRec *person, const CFamRec *family) const
{
    const QList<CDataNode *> facts = CollectPersonFacts(person, true, family);
    bool first = true;
    if (options.textLayout == 1)
        out += u'\n';
    for (const CDataNode *fact : facts) {
        QString label = FactLabel(fact);
        const QString date = FactDate(fact);
        const QString place = FactPlaceText(fact);
        if (date.isEmpty() && place.isEmpty())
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
        if (options.idxEnabled)
            IndexMarkForPlaceText(out, RptNodeText(fact->FindChild(kRptTypeIdPlace)));
        out += KwtEncode(text);
        first = false;
    }
    if (options.textLayout == 2 && !first)
        out += QStringLiteral("</bullet>");
}

void CRptKindReport::WriteOutlineNotes(QString &out, const CIndRec *person, const CFamRec *family) const
{
    if (!person)
        return;
    if (options.flags[RptFlag::SectionIndNotes]) {
        for (const CDataNode *c = person->GetFirstChild(); c; c = c->GetNextSibling()) {
            const bool shared = c->GetTypeId() == RecTypeId::Note;
            if (c->GetTypeId() != kRptTypeIdOwnNote && !(shared && options.flags[RptFlag::SectionSharedNotes]))
                continue;
            QString t = ApplyNoteOptions(NoteText(c));
            if (t.isEmpty())
                continue;
            if (!QStringLiteral(".!?").contains(t.back()))
                t += u'.';
            out += u'\n' + KwtEncode(t);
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
            QString t = ApplyNoteOptions(NoteText(c));
            if (t.isEmpty())
                continue;
            QString lead = Tr(QStringLiteral("Note on Marriage to %1: ")).arg(who);
            out += QStringLiteral("\n<i>") + KwtEncode(lead) + QStringLiteral("</i>") + KwtEncode(t);
        }
    }
}

void CRptKindReport::WriteIndividualItems(QString &out, int columns, CRptSection &section, CIndRec *person,
                                          bool withheld, int familyContext) const
{
    // Items whose second flag byte is set stay out for a withheld person.
    static const bool kPrivateItem[15] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1};
    auto fieldRow = [&](const QString &label, const CDataNode *field, int state, const QString &def) {
        QString value = RptNodeText(field);
        if (value.isEmpty() && state != 2)
            return;
        if (value.isEmpty())
            value = def;
        WriteMarkupRow(out, columns, Tr(label), KwtEncode(value));
    };
    auto personRow = [&](const QString &label, CIndRec *who) {
        QString value = QStringLiteral("-");
        if (who) {
            value.clear();
            AppendPersonLink(value, section, who);
        }
        WriteMarkupRow(out, columns, label, value);
    };
    for (const CBOOL3Item &item : options.itemLists[CRptSettings::kIndItems]) {
        if (item.state == 0)
            continue;
        if (item.index < 0) {
            QString value = CTemplateString(item.expression).Expand(person).trimmed();
            if (value.isEmpty() && item.state != 2)
                continue;
            QString label = item.label.isEmpty() ? QString() : Tr(item.label) + u':';
            WriteMarkupRow(out, columns, label, value.isEmpty() ? QStringLiteral("-") : KwtEncode(value));
            continue;
        }
        if (item.index >= 15 || (withheld && kPrivateItem[item.index]))
            continue;
        const CDataNode *name = person->FindChild(RecTypeId::Name);
        switch (item.index) {
        case 0:
            if (options.idxEnabled) {
                QString mark;
                AppendPersonIndexMark(mark, person);
                out += mark;
            }
            fieldRow(QStringLiteral("Name:"), name, item.state, QStringLiteral("-"));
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
        case 7: WriteMarkupRow(out, columns, Tr(QStringLiteral("Record Id:")), QString::number(person->GetRecordId())); break;
        case 8: fieldRow(QStringLiteral("Custom Id:"), person->FindChild(3102), item.state, QStringLiteral("-")); break;
        case 9:
            if (familyContext != 2) {
                CFamRec *fam = person->GetNextParentFamily();
                CIndRec *father = nullptr, *mother = nullptr;
                if (fam)
                    person->GetParentsInFamily(fam, &father, &mother);
                if (father && IsExcluded(father))
                    father = nullptr;
                if (mother && IsExcluded(mother))
                    mother = nullptr;
                if (father || item.state == 2)
                    personRow(Tr(QStringLiteral("Father:")), father);
                if (mother || item.state == 2)
                    personRow(Tr(QStringLiteral("Mother:")), mother);
            }
            break;
        case 10:
            if (familyContext != 2) {
                int n = 1;
                for (CFamRec *fam = person->GetNextParentFamily(person->GetNextParentFamily()); fam;
                     fam = person->GetNextParentFamily(fam)) {
                    ++n;
                    CIndRec *father = nullptr, *mother = nullptr;
                    person->GetParentsInFamily(fam, &father, &mother);
                    if (father && !IsExcluded(father))
                        personRow(Tr(QStringLiteral("Father (%1):")).arg(n), father);
                    if (mother && !IsExcluded(mother))
                        personRow(Tr(QStringLiteral("Mother (%1):")).arg(n), mother);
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
                    personRow(families.size() == 1 ? Tr(QStringLiteral("Spouse:"))
                                                   : Tr(QStringLiteral("Spouse (%1):")).arg(i + 1),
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
                        personRow(done.isEmpty() ? Tr(QStringLiteral("Children:")) : QString(), child);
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
                                    ? Tr(shared ? QStringLiteral("Note (shared):") : QStringLiteral("Note:"))
                                    : Tr(shared ? QStringLiteral("Note %1 (shared):") : QStringLiteral("Note %1:")).arg(i + 1);
                QString t = ApplyNoteOptions(NoteText(notes[i]));
                WriteMarkupRow(out, columns, label, t.isEmpty() ? QStringLiteral("-") : KwtEncode(t));
            }
            if (notes.isEmpty() && item.state == 2)
                WriteMarkupRow(out, columns, Tr(QStringLiteral("Note:")), QStringLiteral("-"));
            break;
        }
        default:
            break;
        }
    }
}

void CRptKindReport::AddNoteSections(CRptSection &section, const CDataNode *record, int hdg, CDataNode *headingRecord,
                                     const std::function<QString(int, int, bool)> &labelFor) const
{
    QList<const CDataNode *> notes;
    for (const CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetTypeId() == kRptTypeIdOwnNote || c->GetTypeId() == RecTypeId::Note)
            notes.append(c);
    for (int i = 0; i < notes.size(); ++i) {
        const bool shared = notes[i]->GetTypeId() == RecTypeId::Note;
        QString text = ApplyNoteOptions(NoteText(notes[i]));
        if (text.isEmpty())
            continue;
        const QString heading = HeadingText(hdg, headingRecord, labelFor(i + 1, int(notes.size()), shared));
        CRptSection *sub = section.AddSubsection(heading, true, Language());
        sub->record = section.record;
        sub->body.text = KwtEncode(text);
    }
}

QList<const CDataNode *> CRptKindReport::CollectOrdinances(const CRecordNode *record)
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

void CRptKindReport::WriteLdsRow(QString &out, const CDataNode *ordinance) const
{
    const QString date = RptNodeText(ordinance->FindDate());
    const QString temple = RptNodeText(ordinance->FindChild(3124));
    const QString place = RptNodeText(ordinance->FindChild(kRptTypeIdPlace));
    WriteRow(out, 4, false, ordinance->GetTypeLabel(), &date, &temple, place.isEmpty() ? nullptr : &place, true);
}

void CRptKindReport::WriteLdsSection(CRptSection &section, const QList<const CRecordNode *> &records) const
{
    QList<const CDataNode *> ordinances;
    for (const CRecordNode *record : records)
        ordinances += CollectOrdinances(record);
    const RptHeadingOpt &h = options.headings[RptHdg::LdsOrd];
    if (ordinances.isEmpty() && h.show != 1)
        return;
    CRptSection *sub = section.AddSubsection(h.show == 2 ? QString() : h.text, true, Language());
    sub->record = section.record;
    if (ordinances.isEmpty()) {
        GiveEmptyText(*sub);
        return;
    }
    QString &out = sub->body.text;
    OpenLabelTable(out, 4);
    for (const CDataNode *ordinance : ordinances)
        WriteLdsRow(out, ordinance);
    CloseLabelTable(out);
}

void CRptKindReport::GiveEmptyText(CRptSection &section) const
{
    WriteEmptySectionText(section.body.text);
}
