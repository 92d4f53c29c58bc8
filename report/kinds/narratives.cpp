// The narrative report kinds: an individual's narrative, ancestors and
// descendants by generation. Each person is told in a paragraph of
// sentences made from the facts' sentence templates, then his or her
// families with their children.

#include "core/utprogress.h"
#include "report/engine/rptlanguage.h"
#include "report/kinds/rptkinds_p.h"

#include "core/utformat.h"
#include "model/facts/factsentence.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/noterec.h"
#include "model/schema/typenode.h"
#include "model/values/datenode.h"
#include "model/values/namenode.h"
#include "model/tree/datanode.h"
#include "report/engine/rptsection.h"
#include "richtext/kwtwriters.h"

#include <functional>

namespace {

constexpr int kNarrTypeIdOwnNote = 3085;
constexpr int kNarrTypeIdPlace = 3096;
constexpr int kNarrTypeIdAddress = 3002;

QString NarrEsc(QString text)
{
    return KwtEncode(text);
}

QString NarrNodeText(const CDataNode *node)
{
    QString out;
    if (node)
        node->GetDisplayText(out, 0);
    return out.trimmed();
}

// Whether the text ends with ".", "!" or "?" (closing tags and trailing
// blanks looked past); with lineBreakEnds a line break ends it too (the text
// so far ends a sentence), else trailing line breaks are looked past as well.
bool NarrEndsSentence(const QString &text, bool lineBreakEnds)
{
    QString t = text;
    while (t.endsWith(u'>')) {   // look past closing tags
        const qsizetype open = t.lastIndexOf(u'<');
        if (open < 0)
            break;
        t.truncate(open);
    }
    while (!t.isEmpty() && (t.back() == u' ' || (!lineBreakEnds && t.back().isSpace())))
        t.chop(1);
    return !t.isEmpty() && QStringLiteral(".!?\n").contains(t.back());
}

// A sentence's date part told in the report's "Date Format" style, its
// separating blank kept.
QString NarrDateText(const CSentencePart &part, const CDataNode *fact, int code)
{
    const auto *date = fact ? dynamic_cast<const CDateNode *>(fact->FindDate()) : nullptr;
    if (!date || date->IsEmpty())
        return part.before;
    QString text;
    date->GetSentenceText(text, true, code);
    return (part.before.startsWith(u' ') ? QStringLiteral(" ") : QString()) + text.trimmed();
}

bool NarrEndsWithPunctuation(const QString &text)
{
    return NarrEndsSentence(text, false);
}

QString NarrCapitalised(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLetter()) {
            text[i] = text[i].toUpper();
            break;
        }
        if (!text[i].isSpace())
            break;
    }
    return text;
}

constexpr const char *kNarrRowEnd = "</row></table>\n";

// Where the markup of a name goes into a translated format: the format is
// filled with this character, escaped, and the character replaced.
constexpr char16_t kNarrSlot = u'\uE000';

// Family status values that make the partners a couple without marriage.
constexpr int kNarrUnmarriedCouple = 2;
constexpr int kNarrNeverMarried = 3;
constexpr int kNarrUnknownStatus = 4;

}   // namespace

// ------------------------------------------------------------------ shared

CNewReportNarr::CNewReportNarr(int typeIndex, const QString &name, int location, void *owner)
    : CRptKindReport(typeIndex, name, location, owner)
{
    recordKind = 0;
}

DisplayNameOptions CNewReportNarr::ParagraphNameOptions() const
{
    DisplayNameOptions o;
    const bool adorned = options.flags[RptFlag::AdornNames];
    const bool preferred = options.flags[RptFlag::PreferredNames];
    o.nameForm = adorned ? (preferred ? kNameAdorned : kNameAdornedFull) : (preferred ? kNamePreferred : kNameFull);
    o.alsoKnownAs = options.flags[RptFlag::IncAltNames];
    return o;
}

QString CNewReportNarr::FillSlot(const QString &format, const QString &markup) const
{
    return NarrEsc(TrFormat(format, {QString(QChar(kNarrSlot))})).replace(QChar(kNarrSlot), markup);
}

QString CNewReportNarr::PronounFor(const CIndRec *person, bool capitalise) const
{
    const int sex = person->GetSex();
    const QString pronoun = Language() ? GetRptLanguageSink().Pronoun(Language(), sex)
                                       : GetRptLanguageSink().CRptLanguageSink::Pronoun(nullptr, sex);
    return NarrEsc(capitalise ? NarrCapitalised(pronoun) : pronoun);
}

QString CNewReportNarr::NarrRowStart(int number) const
{
    QString width = QString::number(options.mainNumberingWidth / 1000.0, 'f', 3);
    while (width.contains(u'.') && (width.endsWith(u'0') || width.endsWith(u'.')))
        width.chop(1);
    QString out = QStringLiteral("<table=\"%1em|auto\",\"secdata\",\"noborder\"><row>").arg(width);
    if (number)
        out += QStringLiteral("%1.").arg(number);
    return out + u'|';
}

void CNewReportNarr::SetEntryLinkHeading(CRptSection &root, CIndRec *subject)
{
    if (SetBookEntryHeading(root, subject) || options.headings[RptHdg::RecInd].show != 0)
        return;
    QString text;
    if (IsWithheld(subject))
        subject->GetDisplayText(text, 0);
    else
        text = HeadingText(RptHdg::RecInd, subject);
    if (text.trimmed().isEmpty())
        return;
    root.heading.links.SetMarkup(true);
    QString tag;
    root.heading.text = FormatRecLinkTag(subject, tag, root.heading.links, text.trimmed());
}

QString CNewReportNarr::GenerationTitle(int generation) const
{
    return TrFormat(QStringLiteral("%s Generation"), {Tr(NarrCapitalised(UtOrdinalWords(generation)))});
}

CNewRdg_Desc *CNewReportNarr::FindNumbered(const CIndRec *person)
{
    const int index = m_numberIndex.value(person, -1);
    return index >= 0 ? &m_numbering[index] : nullptr;
}

void CNewReportNarr::ClearNumbering()
{
    m_numbering.clear();
    m_numberIndex.clear();
}

void CNewReportNarr::AddNumbered(CIndRec *person, int number)
{
    m_numberIndex.insert(person, int(m_numbering.size()));
    m_numbering.append({person, number, false});
}

bool CNewReportNarr::HasMoreToTell(const CIndRec *child) const
{
    if (options.flags[RptFlag::OneSectionPer] || !child->GetSpouseFamilies().isEmpty())
        return true;
    int facts = 0;
    for (const CDataNode *c = child->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetFieldType() && c->GetFieldType()->IsFact())
            ++facts;
    if (facts >= 5)
        return true;
    if (options.maxPics[0] != 0 && NextPicture(child, nullptr))
        return true;
    if (options.flags[RptFlag::SectionIndNotes]) {
        for (const CDataNode *c = child->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->GetTypeId() == kNarrTypeIdOwnNote ||
                (c->GetTypeId() == RecTypeId::Note && options.flags[RptFlag::SectionSharedNotes]))
                return true;
    }
    return false;
}

void CNewReportNarr::WritePersonBlock(CRptSection &parent, CIndRec *person, int number, int generation,
                                      CIndRec *placedPartner, CFamRec *skipFamily, bool continueChildren)
{
    UtProgressStep();
    CRptSection *section = parent.AddSubsection(QString(), false);
    section->record = person;
    m_mentioned.clear();
    m_mentioned.append(person);
    const bool withheld = IsWithheld(person);
    QList<CDataNode *> facts;
    if (!withheld) {
        CFamRec *only = m_ancestors && placedPartner ? person->FindSpouseFamilyWith(placedPartner) : nullptr;
        // Families without events stand in the list as their records when
        // "Virtual Facts" is on, to be told as "... married ...".
        facts = CollectPersonFacts(person, true, only, options.flags[RptFlag::VirtualFacts]);
        // The person's, the partners' (in the ancestors not the partner the
        // person was reached with) and the facts' pictures.
        CollectPicturesWithSpouses(*section, person, facts, 0, options.maxPics[0], options.maxPics[3],
                                   m_ancestors ? placedPartner : nullptr, 0);
    }
    QString &out = section->body.text;
    const bool parentage = generation == 1 || options.flags[RptFlag::ParentInfo];
    // The second of an ancestral couple leaves its row open: the couple's
    // family paragraph continues it ("She and ... had the following children:").
    const bool leaveOpen = m_ancestors && placedPartner && !withheld;
    bool rowOpen = WritePersonParagraph(out, *section, person, number, parentage, facts, leaveOpen);
    if (withheld)
        return;
    for (CFamRec *family : person->GetSpouseFamilies()) {
        if (family == skipFamily)
            continue;
        const bool continues = rowOpen && person->GetSpouseInFamily(family) == placedPartner;
        if (rowOpen && !continues)
            out += QLatin1String(kNarrRowEnd);
        WriteFamilyParagraph(out, *section, person, family, placedPartner, continueChildren, continues);
        rowOpen = false;
    }
    if (rowOpen)
        out += QLatin1String(kNarrRowEnd);
}

bool CNewReportNarr::WritePersonParagraph(QString &out, CRptSection &section, CIndRec *person, int number,
                                          bool withParentage, const QList<CDataNode *> &facts, bool leaveOpen)
{
    out += NarrRowStart(number);
    const bool withheld = IsWithheld(person);
    const DisplayNameOptions nameOptions = ParagraphNameOptions();
    if (withheld || facts.isEmpty()) {
        WritePersonName(out, section, person, 0, true, withParentage, &nameOptions);
    } else {
        if (withParentage && !ParentageText(person, false, false, false).isEmpty())
            WritePersonName(out, section, person, 0, true, true, &nameOptions);
        WriteFactSentences(out, section, person, facts, false);
    }
    bool rowOpen = true;
    if (!withheld && options.flags[RptFlag::SectionIndNotes])
        WriteNoteRows(out, section, person, rowOpen);
    if (rowOpen && !leaveOpen) {
        out += QLatin1String(kNarrRowEnd);
        rowOpen = false;
    }
    return rowOpen;
}

void CNewReportNarr::WriteFactSentences(QString &out, CRptSection &section, CIndRec *person,
                                        const QList<CDataNode *> &facts, bool brief)
{
    using namespace SentencePartKind;
    // 0 nobody, 1 the person, 2 the person with a partner.
    int previousAbout = 0;
    const CFamRec *previousFamily = nullptr;
    // A paragraph that opened with the person's name and parentage goes on
    // with pronouns. Only this paragraph counts: the section's text before
    // it holds other people's paragraphs (a partner's follows the person's).
    const qsizetype paragraphStart = std::max<qsizetype>(0, out.lastIndexOf(QStringLiteral("<table=\"")));
    bool named = out.indexOf(QStringLiteral("<b>"), paragraphStart) >= 0;
    // The last sentence ended with a note of several paragraphs: the next
    // one starts after a blank line.
    bool afterLongNote = false;
    auto isLongNote = [](const CDataNode *note) { return NoteText(note).contains(u'\n'); };
    auto separate = [&](QString &text) {
        if (afterLongNote)
            text += QStringLiteral("\n\n");
        else if (!text.isEmpty() && !text.endsWith(u' ') && !text.endsWith(u'\n') && !text.endsWith(u'|'))
            text += u' ';
        afterLongNote = false;
    };
    if (named && !brief)
        previousAbout = 1;
    auto personName = [&](CIndRec *who, bool first, bool possessive) {
        QString text;
        if (brief && who == person) {
            DisplayNameOptions o;
            o.nameForm = options.flags[RptFlag::PreferredNames] ? kNameGiven : kNameFirst;
            text = NarrEsc(NameInLanguage(who, o));
        } else {
            IndexMarkForPerson(text, who);
            const DisplayNameOptions o = ParagraphNameOptions();
            QString tag;
            FormatRecLinkTag(who, tag, section.body.links, NameInLanguage(who, o));
            text += first ? QStringLiteral("<b>") + tag + QStringLiteral("</b>") : tag;
            // The first mention carries the name's citations (and the
            // whole-record ones) and the life dates, as a paragraph that
            // opens with the name and parentage does.
            if (first) {
                AddCitations(text, section.body.links, who->FindChild(RecTypeId::Name));
                if (options.wholeRecordSources && !IsWithheld(who))
                    AddCitations(text, section.body.links, who);
                text += NameDatesText(who);
            }
            if (first && options.flags[RptFlag::RecordIds])
                text += QStringLiteral(" [%1]").arg(who->GetRecordId());
        }
        if (possessive)
            text += QStringLiteral("'s");
        return text;
    };
    auto otherName = [&](CIndRec *who) {
        const bool first = !m_mentioned.contains(who);
        if (first)
            m_mentioned.append(who);
        QString text;
        IndexMarkForPerson(text, who);
        QString tag;
        text += FormatRecLinkTag(who, tag, section.body.links, NameInLanguage(who, DisplayNameOptions()));
        if (first)
            text += NameDatesText(who);
        if (first && options.flags[RptFlag::RecordIds])
            text += QStringLiteral(" [%1]").arg(who->GetRecordId());
        return text;
    };
    // The sentences' templates and words in the report's language.
    const std::unique_ptr<CSentenceLanguage> words =
        Language() ? GetRptLanguageSink().SentenceLanguage(Language()) : nullptr;
    for (CDataNode *fact : facts) {
        if (auto *couple = dynamic_cast<CFamRec *>(fact)) {
            // A family without events, told by its status.
            CIndRec *partner = couple->GetOtherPartner(person);
            if (!partner || IsExcluded(partner))
                continue;
            separate(out);
            QString who;
            if (previousAbout == 0 || (brief && !named)) {
                who = personName(person, !named && !brief, false);
                named = true;
            } else {
                who = PronounFor(person, true);
            }
            const QString partnerName = otherName(partner);
            const int status = couple->GetStatus();
            QString s;
            if (status == kNarrUnmarriedCouple) {
                const QString andWord = Language() ? GetRptLanguageSink().AndWord(Language()) : QStringLiteral(" and ");
                s = FillSlot(QStringLiteral("%s were an unmarried couple"), who + NarrEsc(andWord) + partnerName);
                s = NarrCapitalised(s);
            } else if (status == kNarrNeverMarried || status == kNarrUnknownStatus) {
                s = who + FillSlot(QStringLiteral(" had a relationship with %s"), partnerName);
            } else {
                s = who + FillSlot(QStringLiteral(" married %s"), partnerName);
            }
            if (!NarrEndsWithPunctuation(s))
                s += u'.';
            if (options.wholeRecordSources)
                AddCitations(s, section.body.links, couple);
            out += s;
            previousAbout = 2;
            previousFamily = couple;
            continue;
        }
        QList<CSentencePart> parts;
        int wording = SentenceWording::Template;
        if (IsExcludedFact(fact) || !BuildSentence(fact, person, parts, words.get(), &wording))
            continue;
        const CDataNode *owner = fact->GetTypeId() == RecTypeId::WitnessLink ? fact->GetParent() : fact;
        const auto *family = dynamic_cast<const CFamRec *>(owner->GetOwnerRecord());
        separate(out);
        if (options.idxEnabled && fact->GetTypeId() != RecTypeId::WitnessLink) {
            if (fact->GetFieldType() && fact->GetFieldType()->IsAttribute())
                IndexMarkForAttribute(out, fact);
            IndexMarkForPlaceText(out, NarrNodeText(fact->FindChild(kNarrTypeIdPlace)));
        }
        QString s;
        int about = 0;
        bool usedNote = false, usedAddress = false;
        int lastKind = Literal;
        for (const CSentencePart &p : parts) {
            // The date in the report's style; a pack's sentence words its
            // dates itself.
            QString before = p.kind == Date && !words ? NarrDateText(p, owner, options.dateFormat) : p.before;
            if (p.capitalise && (p.kind != Individual && p.kind != IndividualObject && p.kind != IndividualPossessive &&
                                 p.kind != Couple))
                before = NarrCapitalised(before);
            s += NarrEsc(before);
            const bool sameCouple = previousAbout == 2 && previousFamily == family && family;
            switch (p.kind) {
            case Literal: {
                QString text = p.text;
                while (text.endsWith(u' '))
                    text.chop(1);
                s += NarrEsc(p.capitalise ? NarrCapitalised(text) : text);
                break;
            }
            case Individual:
            case IndividualObject:
            case IndividualPossessive:
                if (previousAbout == 0 || (brief && !named)) {
                    s += personName(person, !named && !brief, p.kind == IndividualPossessive);
                    named = true;
                } else if (p.kind == Individual && Language()) {
                    s += PronounFor(person, p.capitalise);   // the pack's word for he or she
                } else {
                    s += NarrEsc(p.capitalise ? NarrCapitalised(p.pronoun) : p.pronoun);
                }
                about = std::max(about, 1);
                break;
            case Spouse: {
                auto *partner = dynamic_cast<CIndRec *>(p.record);
                if (partner && !IsExcluded(partner))
                    s += sameCouple ? NarrEsc(p.pronoun) : otherName(partner);
                about = 2;
                break;
            }
            case Couple: {
                if (sameCouple) {
                    s += NarrEsc(p.capitalise ? NarrCapitalised(p.pronoun) : p.pronoun);
                } else {
                    if (previousAbout == 0) {
                        s += personName(person, !named && !brief, false);
                        named = true;
                    } else {
                        s += PronounFor(person, p.capitalise);
                    }
                    CIndRec *partner = family ? family->GetOtherPartner(person) : nullptr;
                    s += NarrEsc(Language() ? GetRptLanguageSink().AndWord(Language()) : QStringLiteral(" and "));
                    if (partner && !IsExcluded(partner))
                        s += otherName(partner);
                    else
                        s += NarrEsc(UnnamedPartnerWords(person, family));   // "his wife"
                }
                about = 2;
                break;
            }
            case Principal:
                if (auto *principal = dynamic_cast<CIndRec *>(p.record)) {
                    if (!IsExcluded(principal))
                        s += otherName(principal);
                } else if (auto *fam = dynamic_cast<CFamRec *>(p.record)) {
                    QStringList names;
                    for (CIndRec *partner : {fam->GetPartner1(), fam->GetPartner2()})
                        if (partner && !IsExcluded(partner))
                            names.append(otherName(partner));
                    s += names.join(NarrEsc(Tr(QStringLiteral(" and "))));
                }
                break;
            case RoleHolders:
            case RoleHolderSingle:
            case RoleHoldersPlural: {
                QStringList names;
                for (int i = 0; i < p.records.size(); ++i) {
                    auto *holder = dynamic_cast<CIndRec *>(p.records[i]);
                    if (holder && IsExcluded(holder))
                        continue;
                    names.append(holder ? otherName(holder) : NarrEsc(p.names.value(i)));
                }
                if (names.size() > 1)
                    s += names.mid(0, names.size() - 1).join(QStringLiteral(", ")) +
                         NarrEsc(Tr(QStringLiteral(" and "))) + names.back();
                else
                    s += names.join(QString());
                break;
            }
            case Note: {
                // The sentence's note is the fact's first note, written as
                // report markup (a rich-text note keeps its formatting).
                const CDataNode *note = nullptr;
                for (const CDataNode *c = fact->GetFirstChild(); c && !note; c = c->GetNextSibling())
                    if (c->GetTypeId() == kNarrTypeIdOwnNote || c->GetTypeId() == RecTypeId::Note)
                        note = c;
                const QString noteMarkup = NoteWithFullStop(note, section.body.links);
                // A note of several paragraphs starts a paragraph of its own
                // unless the text so far ends a sentence.
                if (!noteMarkup.isEmpty() && isLongNote(note)) {
                    while (s.endsWith(u' '))
                        s.chop(1);
                    if (!NarrEndsSentence(out + s, true))
                        s += QStringLiteral("\n\n");
                    afterLongNote = true;
                }
                s += noteMarkup;
                AddCitations(s, section.body.links, fact->FindChild(kNarrTypeIdOwnNote));
                usedNote = true;
                break;
            }
            case Address:
                usedAddress = true;
                break;
            default:
                break;
            }
            s += NarrEsc(p.after);
            lastKind = p.kind;
        }
        if (s.trimmed().isEmpty()) {
            afterLongNote = false;
            continue;
        }
        if (lastKind != Note && lastKind != NewLine && lastKind != NewParagraph && !NarrEndsWithPunctuation(s))
            s += u'.';
        AddCitations(s, section.body.links, fact);
        // A sentence in English where the pack has no template, or the
        // fact's own sentence, highlighted as the language's options ask.
        if (words)
            words->HighlightSentence(s, wording);
        out += s;
        previousAbout = usedNote ? 0 : about;
        previousFamily = family;
        if (brief || fact->GetTypeId() == RecTypeId::WitnessLink)
            continue;
        if (options.flags[RptFlag::IncFactAddrs] && !usedAddress) {
            const QString address = ApplyNoteOptions(NarrNodeText(fact->FindChild(kNarrTypeIdAddress)));
            if (!address.isEmpty())
                out += u' ' + NarrEsc(Tr(QStringLiteral("The address was: ")) + address +
                                      (QStringLiteral(".!?").contains(address.back()) ? QString() : QStringLiteral(".")));
        }
        if (options.flags[RptFlag::IncFactNotes] && !usedNote) {
            for (const CDataNode *c = fact->GetFirstChild(); c; c = c->GetNextSibling()) {
                if (c->GetTypeId() != kNarrTypeIdOwnNote && c->GetTypeId() != RecTypeId::Note)
                    continue;
                const QString text = NoteWithFullStop(c, section.body.links);
                if (text.isEmpty())
                    continue;
                const bool longNote = isLongNote(c);
                out += longNote && !NarrEndsSentence(out, true) ? QStringLiteral("\n\n") : QStringLiteral(" ");
                out += text;
                AddCitations(out, section.body.links, c);
                previousAbout = 0;
                afterLongNote = longNote;
            }
        }
    }
}

QString CNewReportNarr::UnnamedPartnerWords(const CIndRec *person, const CFamRec *family) const
{
    const int sex = person->GetSex();
    QString out = Tr(sex == 0 ? QStringLiteral("his ") : sex == 1 ? QStringLiteral("her ") : QStringLiteral("his/her "));
    // The family's word for the partner who is not named: the other slot's.
    const int status = family ? family->GetStatus() : -1;
    if (status == kNarrUnmarriedCouple || status == kNarrNeverMarried || status == kNarrUnknownStatus)
        return out + Tr(QStringLiteral("partner"));
    CIndRec *first = nullptr, *second = nullptr;
    bool firstIsHusband = true, secondIsHusband = false;
    if (family)
        family->GetPartners(&first, &second, &firstIsHusband, &secondIsHusband);
    if (first == person)
        return out + Tr(firstIsHusband ? QStringLiteral("wife") : QStringLiteral("husband"));
    if (second == person)
        return out + Tr(secondIsHusband ? QStringLiteral("wife") : QStringLiteral("husband"));
    return out + Tr(QStringLiteral("spouse"));
}

QString CNewReportNarr::NoteWithFullStop(const CDataNode *note, CRichLinkTable &links) const
{
    const QString plain = ApplyNoteOptions(NoteText(note));
    QString markup = plain.isEmpty() ? QString() : NoteMarkup(note, links);
    if (!markup.isEmpty() && !QStringLiteral(".!?").contains(plain.back()))
        markup += u'.';
    return markup;
}

bool CNewReportNarr::WriteNoteRows(QString &out, CRptSection &section, const CRecordNode *record, bool &rowOpen)
{
    bool any = false;
    for (const CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
        const bool shared = c->GetTypeId() == RecTypeId::Note;
        if (c->GetTypeId() != kNarrTypeIdOwnNote && !(shared && options.flags[RptFlag::SectionSharedNotes]))
            continue;
        const QString text = NoteWithFullStop(c, section.body.links);
        if (text.isEmpty())
            continue;
        if (rowOpen)
            out += QLatin1String(kNarrRowEnd);
        out += NarrRowStart(0) + text;   // with the note's citations
        out += QLatin1String(kNarrRowEnd);
        rowOpen = false;
        any = true;
    }
    return any;
}

void CNewReportNarr::WriteFamilyParagraph(QString &out, CRptSection &section, CIndRec *person, CFamRec *family,
                                          CIndRec *placedPartner, bool continueChildren, bool rowOpen)
{
    CIndRec *spouse = family->GetOtherPartner(person);
    DropIfExcluded(spouse);
    QList<CIndRec *> children;
    for (CIndRec *child : family->GetChildren())
        if (!IsExcluded(child))
            children.append(child);
    if (!spouse && children.isEmpty()) {
        if (rowOpen)
            out += QLatin1String(kNarrRowEnd);
        return;
    }
    const bool listChildren = m_descendants || options.flags[RptFlag::SectionSpouses];
    const bool childFacts = m_descendants || options.flags[RptFlag::SectionIndEvents];
    // whose paragraph row is open: the person's own, left open for this family
    CIndRec *openFor = rowOpen ? person : nullptr;
    auto closeRow = [&] {
        if (rowOpen)
            out += QLatin1String(kNarrRowEnd);
        rowOpen = false;
        openFor = nullptr;
    };
    if (spouse && spouse != placedPartner && !IsWithheld(spouse) && options.flags[RptFlag::SpouseEvents]) {
        const QList<CDataNode *> facts = CollectPersonFacts(spouse, true, family);
        if (!facts.isEmpty()) {
            closeRow();
            out += NarrRowStart(0);
            WriteFactSentences(out, section, spouse, facts, false);
            if (!m_mentioned.contains(spouse))
                m_mentioned.append(spouse);
            rowOpen = true;
            openFor = spouse;
        }
    }
    if (openFor != spouse && spouse && spouse != placedPartner && options.flags[RptFlag::SpouseParents] &&
        !ParentageText(spouse, false, false, false).isEmpty()) {
        closeRow();
        out += NarrRowStart(0);
        WritePersonName(out, section, spouse, 0, false, true);
        if (!m_mentioned.contains(spouse))
            m_mentioned.append(spouse);
        rowOpen = true;
        openFor = spouse;
    }
    if (options.flags[RptFlag::SectionIndNotes2] && spouse && !IsWithheld(spouse))
        WriteNoteRows(out, section, spouse, rowOpen);
    if (options.flags[RptFlag::SectionMarrNotes] && !IsWithheld(person) && !(spouse && IsWithheld(spouse)))
        WriteNoteRows(out, section, family, rowOpen);
    if (!rowOpen)
        openFor = nullptr;   // a note row closed it
    if (!children.isEmpty() && listChildren) {
        const QString personTitle = NameInLanguage(person, DisplayNameOptions());
        if (rowOpen && openFor) {
            const int sex = openFor->GetSex();
            // The other partner of the couple whose row is open.
            const CIndRec *other = openFor == person ? spouse : person;
            const QString otherTitle = other ? NameInLanguage(other, DisplayNameOptions()) : QString();
            if (Language()) {
                out += NarrEsc(GetRptLanguageSink().ChildrenIntro(Language(), sex, otherTitle));
            } else {
                out += NarrEsc(sex == 0 ? QStringLiteral("  He and ") : sex == 1 ? QStringLiteral("  She and ")
                                                                                 : QStringLiteral("  He/she and "));
                out += NarrEsc(TrFormat(QStringLiteral("%s had the following children:"), {otherTitle}));
            }
        } else {
            if (rowOpen)
                out += QLatin1String(kNarrRowEnd);
            out += NarrRowStart(0);
            if (spouse) {
                QString tag;
                IndexMarkForPerson(out, spouse);
                out += FormatRecLinkTag(spouse, tag, section.body.links, NameInLanguage(spouse, DisplayNameOptions()));
                if (spouse != placedPartner && !m_mentioned.contains(spouse)) {   // not named yet
                    m_mentioned.append(spouse);
                    out += NameDatesText(spouse);
                }
                out += NarrEsc(Language() ? GetRptLanguageSink().AndWord(Language()) : QStringLiteral(" and "));
            }
            out += NarrEsc(TrFormat(QStringLiteral("%s had the following children:"), {personTitle}));
        }
        out += QLatin1String(kNarrRowEnd);
        rowOpen = false;
        out += QStringLiteral("\n><table=\"2tab|1tab|auto\",\"secdata\",\"noborder\">");
        for (CIndRec *child : children) {
            out += QStringLiteral("\n<row>");
            bool toldHere = true;
            if (m_descendants) {
                const int index = m_numberIndex.value(child, -1);
                if (continueChildren && HasMoreToTell(child)) {
                    int number = index >= 0 ? m_numbering[index].number : ++m_childCounter;
                    if (index < 0) {
                        AddNumbered(child, number);
                        m_nextGeneration.append(child);
                    }
                    out += QStringLiteral("<align=\"r\">+%1").arg(number);
                    toldHere = false;
                } else {
                    out += QStringLiteral("<align=\"r\">%1").arg(++m_childCounter);
                }
            } else if (const CNewRdg_Desc *d = FindNumbered(child)) {
                out += QStringLiteral("<align=\"r\">%1").arg(d->number);
                toldHere = false;
            }
            out += QStringLiteral("||<indent=1,-1>");
            DisplayNameOptions o;
            o.lifeDates = !IsWithheld(child);
            o.recordId = options.flags[RptFlag::RecordIds];
            if (toldHere && options.flags[RptFlag::PreferredNames])
                o.nameForm = kNamePreferred;
            IndexMarkForPerson(out, child);
            QString tag;
            out += FormatRecLinkTag(child, tag, section.body.links, NameInLanguage(child, o));
            if (toldHere && !IsWithheld(child) && childFacts) {
                const QList<CDataNode *> facts = CollectPersonFacts(child, false);
                QString brief;
                WriteFactSentences(brief, section, child, facts, true);
                if (!brief.trimmed().isEmpty())
                    out += QStringLiteral(".   <i>") + brief.trimmed() + QStringLiteral("</i>");
            }
            out += QStringLiteral("</row>");
        }
        out += QStringLiteral("</table>\n");
    }
    if (rowOpen)
        out += QLatin1String(kNarrRowEnd);
}

// ----------------------------------------------------------- the three kinds

CNewReportIndNarr::CNewReportIndNarr(int typeIndex, const QString &name, int location, void *owner)
    : CNewReportNarr(typeIndex, name, location, owner)
{
}

QString CNewReportIndNarr::DisplayName() const
{
    return QStringLiteral("Individual Report for %INDI.NAME:ADORNED% (=LifeDates2())");
}

bool CNewReportIndNarr::WriteEntry(CNewRptEntry &entry)
{
    auto *subject = dynamic_cast<CIndRec *>(entry.record);
    if (!subject)
        return false;
    ClearNumbering();
    CRptSection *root = entry.CreateRootSection(QString(), subject);
    SetEntryLinkHeading(*root, subject);
    WritePersonBlock(*root, subject, 0, 1, nullptr, nullptr, false);
    return true;
}

CNewReportAncsGen::CNewReportAncsGen(int typeIndex, const QString &name, int location, void *owner)
    : CNewReportNarr(typeIndex, name, location, owner)
{
    m_ancestors = true;
}

QString CNewReportAncsGen::DisplayName() const
{
    return QStringLiteral("Ancestors of %INDI.NAME:ADORNED% (=LifeDates2())");
}

bool CNewReportAncsGen::WriteEntry(CNewRptEntry &entry)
{
    auto *subject = dynamic_cast<CIndRec *>(entry.record);
    if (!subject)
        return false;
    const int gens = std::max(1, options.gens);
    auto parentsOf = [&](CIndRec *person, const std::function<void(CFamRec *, CIndRec *, CIndRec *)> &visit) {
        for (CFamRec *fam = person->GetNextParentFamily(); fam; fam = person->GetNextParentFamily(fam)) {
            CIndRec *father = nullptr, *mother = nullptr;
            fam->GetPartners(&father, &mother);
            visit(fam, father, mother);
            if (!options.flags[RptFlag::AltParents])
                break;
        }
    };
    // Numbers breadth first; an ancestor met again keeps the first number.
    ClearNumbering();
    AddNumbered(subject, 1);
    QList<QList<CIndRec *>> generations{{subject}};
    while (generations.size() < gens) {
        QList<CIndRec *> next;
        for (CIndRec *person : generations.back()) {
            parentsOf(person, [&](CFamRec *, CIndRec *father, CIndRec *mother) {
                for (CIndRec *parent : {father, mother}) {
                    if (parent && !FindNumbered(parent)) {
                        AddNumbered(parent, int(m_numbering.size()) + 1);
                        next.append(parent);
                    }
                }
            });
        }
        if (next.isEmpty())
            break;
        generations.append(next);
    }
    CRptSection *root = entry.CreateRootSection(QString(), subject);
    SetEntryLinkHeading(*root, subject);
    WritePersonBlock(*root, subject, 1, 1, nullptr, nullptr, false);
    m_numbering[0].written = true;
    for (int g = 2; g <= generations.size(); ++g) {
        CRptSection *section = nullptr;
        for (CIndRec *person : generations[g - 2]) {
            parentsOf(person, [&](CFamRec *fam, CIndRec *father, CIndRec *mother) {
                DropIfExcluded(father);
                DropIfExcluded(mother);
                if (!father && !mother)
                    return;
                if (!section)
                    section = root->AddSubsection(GenerationTitle(g), true);   // in the language already
                auto tell = [&](CIndRec *who, CIndRec *partner, CFamRec *skip) {
                    CNewRdg_Desc *d = who ? FindNumbered(who) : nullptr;
                    if (!d || d->written)
                        return;
                    d->written = true;
                    const int number = d->number;
                    WritePersonBlock(*section, who, number, g, partner, skip, false);
                };
                // The couple's family is told once, after the second partner.
                tell(father, mother, mother ? fam : nullptr);
                tell(mother, father, nullptr);
            });
        }
    }
    return true;
}

CNewReportDescsGen::CNewReportDescsGen(int typeIndex, const QString &name, int location, void *owner)
    : CNewReportNarr(typeIndex, name, location, owner)
{
    m_descendants = true;
}

QString CNewReportDescsGen::DisplayName() const
{
    return QStringLiteral("Descendants of %INDI.NAME:ADORNED% (=LifeDates2())");
}

bool CNewReportDescsGen::WriteEntry(CNewRptEntry &entry)
{
    auto *subject = dynamic_cast<CIndRec *>(entry.record);
    if (!subject)
        return false;
    const int gens = std::max(1, options.gens);
    ClearNumbering();
    AddNumbered(subject, 1);
    m_childCounter = 1;
    CRptSection *root = entry.CreateRootSection(QString(), subject);
    SetEntryLinkHeading(*root, subject);
    QList<CIndRec *> current{subject};
    for (int g = 1; g <= gens && !current.isEmpty(); ++g) {
        m_nextGeneration.clear();
        CRptSection *section = g == 1 ? root : nullptr;
        for (CIndRec *person : current) {
            CNewRdg_Desc *d = FindNumbered(person);
            if (!d || d->written)
                continue;
            d->written = true;
            const int number = d->number;
            if (!section)
                section = root->AddSubsection(GenerationTitle(g), true);   // in the language already
            WritePersonBlock(*section, person, number, g, nullptr, nullptr, g < gens);
        }
        current = m_nextGeneration;
    }
    return true;
}
