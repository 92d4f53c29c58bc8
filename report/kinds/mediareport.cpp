// The media report: one entry per media record: the picture with its
// caption, the media's items, and what the picture is linked to (people in
// regions of it, families, source citations and the media's own notes).

#include "report/kinds/rptkinds_p.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/medialinknode.h"
#include "model/records/objrec.h"
#include "model/records/srcrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "richtext/kwtwriters.h"
#include "model/facts/templatestring.h"
#include "model/records/filenode.h"

#include <memory>

namespace {

constexpr int kMediaFrame = 3171;   // a frame: a note on a region of the picture
constexpr int kMediaOwnNote = 3085;

QString MediaEsc(QString text)
{
    return KwtEncode(text);
}

QString MediaNodeText(const CDataNode *node)
{
    QString out;
    if (node)
        node->GetDisplayText(out, 0);
    return out.trimmed();
}

// The items of a media record, in the order of the options' list.
struct MediaItemRow
{
    const char *label;
    int kind;     // 0 field of the record, 1 field of the file item, 2 record id, 3 notes, 4 the file's media type
    int typeId;
};
// In the order of the options' media item table (its indexes are stored in
// definitions): title, date, type, format, file, record id, custom id, notes.
const MediaItemRow kMediaItems[] = {
    {"Title", 1, TypeId::TITL},     {"Date", 0, TypeId::MediaDate}, {"Type", 4, TypeId::MEDI},
    {"Format", 1, TypeId::FORM},    {"File", 0, TypeId::FILE},      {"Record Id", 2, 0},
    {"Custom Id", 0, TypeId::REFN}, {"Notes", 3, 0},
};

}   // namespace

CNewReportMedia::CNewReportMedia(int typeIndex, const QString &name, int location, void *owner)
    : CNewReportNarr(typeIndex, name, location, owner)
{
    recordKind = 7;
}

CNewReportMedia::~CNewReportMedia() = default;

QString CNewReportMedia::EntryTitle(const CNewRptEntry &entry) const
{
    return CRptKindReport::EntryTitle(entry);
}

QString CNewReportMedia::DisplayName() const
{
    const QString text = options.headings[RptHdg::RecObj].text;
    return text.isEmpty() ? QStringLiteral("%OBJE%") : text;
}

QList<CNewReportMedia::Link> CNewReportMedia::CollectLinks(CObjRec *media)
{
    QList<Link> out;
    if (!media)
        return out;
    for (CDataNode *f : media->CollectFrames(true, true)) {
        Link l;
        l.hasRegion = f->FindChild(TypeId::FrameRect) != nullptr;
        if (f->GetParent() == media && f->GetTypeId() == kMediaFrame) {
            l.frame = f;   // the media's own note on a region: no target
            out.append(l);
            continue;
        }
        l.link = f;
        CDataNode *holder = f->GetParent();
        l.target = f->GetOwnerRecord();
        if (holder && holder->GetTypeId() == TypeId::SOUR && holder->GetLinkedRecord()) {
            l.citation = holder;   // a picture of a citation: the source is the target
        } else if (holder && holder != l.target) {
            l.fact = holder;
        }
        if (!dynamic_cast<CIndRec *>(l.target) && !dynamic_cast<CFamRec *>(l.target) && !l.citation &&
            !dynamic_cast<CSrcRec *>(l.target))
            l.target = nullptr;   // another kind of record: told as a note
        out.append(l);
    }
    return out;
}

bool CNewReportMedia::WriteEntry(CNewRptEntry &entry)
{
    auto *media = dynamic_cast<CObjRec *>(entry.record);
    if (!media)
        return false;
    ClearNumbering();
    m_firstNoteUsed = false;
    const QList<Link> links = CollectLinks(media);
    CRptSection *root = entry.CreateRootSection(QString(), media);
    SetEntryHeading(*root, RptHdg::RecObj, media);
    if (AddMediaRecordPicture(*root, media, 0) && options.flags[33])
        m_firstNoteUsed = true;   // the caption told the only note
    WriteObjItemTable(root->body.text, media);

    QList<const Link *> people, details;
    for (const Link &l : links) {
        if (!l.hasRegion) {
            WriteLink(*root, media, l, nullptr);
            continue;
        }
        auto *person = l.citation ? nullptr : dynamic_cast<CIndRec *>(l.target);
        if (person) {
            if (!IsExcluded(person))
                people.append(&l);
        } else {
            details.append(&l);
        }
    }
    if (!people.isEmpty()) {
        CRptSection *sub = root->AddSubsection(QString());
        if (options.headings[RptHdg::People].show == 0)
            sub->SetText(HeadingText(RptHdg::People, media), true, HeadingLanguage(RptHdg::People));
        int n = 0;
        for (const Link *l : people)
            WriteLink(*sub, media, *l, &n);
    }
    if (!details.isEmpty()) {
        CRptSection *sub = root->AddSubsection(QString());
        if (options.headings[RptHdg::Details].show == 0)
            sub->SetText(HeadingText(RptHdg::Details, nullptr), true, HeadingLanguage(RptHdg::Details));
        int n = 0;
        for (const Link *l : details)
            WriteLink(*sub, media, *l, &n);
    }
    return true;
}

void CNewReportMedia::WriteObjItemTable(QString &out, CObjRec *media)
{
    QString rows;
    const CDataNode *file = media->FindChild(TypeId::FILE);
    for (const CBOOL3Item &item : options.itemLists[CRptSettings::kObjItems]) {
        if (item.state == 0 || item.index < 0 || item.index >= int(std::size(kMediaItems)))
            continue;
        const MediaItemRow &row = kMediaItems[item.index];
        if (row.kind == 3) {
            WriteNoteRows(rows, 2, media, item.state == 2);
            continue;
        }
        const QString label = TrMarked(item.label.isEmpty() ? QLatin1String(row.label) : item.label) + u':';
        QString value;
        switch (row.kind) {
        case 0: value = MediaNodeText(media->FindChild(row.typeId)); break;
        case 1: value = file ? MediaNodeText(file->FindChild(row.typeId)) : QString(); break;
        case 2: value = QString::number(media->GetRecordId()); break;
        case 4: {
            // The media type stands under the file's format ("FORM" / "MEDI", or "TYPE").
            const CDataNode *form = file ? file->FindChild(TypeId::FORM) : nullptr;
            const CDataNode *type = form ? form->FindChild(TypeId::MEDI) : nullptr;
            if (!type && form)
                type = form->FindChild(TypeId::TYPE);
            value = MediaNodeText(type);
            break;
        }
        default: break;
        }
        if (value.isEmpty() && item.state != 2)
            continue;
        WriteMarkupRow(rows, 2, label, value.isEmpty() ? QStringLiteral("-") : MediaEsc(value));
    }
    if (rows.isEmpty())
        return;
    OpenLabelTable(out, 2);
    out += rows;
    CloseLabelTable(out);
}

void CNewReportMedia::WriteNoteRows(QString &out, int columns, const CRecordNode *record, bool placeholder)
{
    QList<const CDataNode *> notes;
    bool skipped = false;
    for (const CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
        const bool own = c->GetTypeId() == kMediaOwnNote;
        if (!own && c->GetTypeId() != RecTypeId::Note)
            continue;
        if (own && m_firstNoteUsed) {
            // The caption shows it already.
            m_firstNoteUsed = false;
            skipped = true;
            continue;
        }
        notes.append(c);
    }
    for (int i = 0; i < notes.size(); ++i) {
        const bool shared = notes[i]->GetTypeId() == RecTypeId::Note;
        const QString label =
            notes.size() == 1 ? TrMarked(shared ? QStringLiteral("Note (shared):") : QStringLiteral("Note:"))
                              : TrFormatMarked(shared ? QStringLiteral("Note %d (shared):") : QStringLiteral("Note %d:"),
                                         {QString::number(i + 1)});
        const QString text = ApplyNoteOptions(NoteText(notes[i]));
        WriteMarkupRow(out, columns, label, text.isEmpty() ? QStringLiteral("-") : MediaEsc(text));
    }
    if (notes.isEmpty() && placeholder && !skipped)
        WriteMarkupRow(out, columns, TrMarked(QStringLiteral("Note:")), QStringLiteral("-"));
}

void CNewReportMedia::WriteFamilyItemRows(QString &out, CFamRec *family, CIndRec *husband, bool husbandWithheld,
                                          CIndRec *wife, bool wifeWithheld)
{
    // A withheld partner keeps the family's dates and notes out.
    const bool reduced = husbandWithheld || wifeWithheld;
    static const struct { const char *label; int kind; int typeId; bool privateItem; } kRows[] = {
        {"Husband", 7, 0, false}, {"Wife", 7, 0, false},    {"Married", 0, TypeId::MARR, true},
        {"Divorced", 0, 3047, true}, {"Children", 7, 0, false}, {"Notes", 5, 0, true},
    };
    for (const CBOOL3Item &item : options.itemLists[CRptSettings::kFamItems]) {
        if (item.state == 0)
            continue;
        if (item.index < 0) {
            const QString value = CTemplateString(item.expression).Expand(family).trimmed();
            if (!value.isEmpty() || item.state == 2)
                WriteMarkupRow(out, 2, item.label.isEmpty() ? QString() : TrMarked(item.label) + u':',
                               value.isEmpty() ? QStringLiteral("-") : MediaEsc(value));
            continue;
        }
        if (item.index >= int(std::size(kRows)))
            continue;
        const auto &row = kRows[item.index];
        if (reduced && row.privateItem)
            continue;
        const QString label = TrMarked(item.label.isEmpty() ? QLatin1String(row.label) : item.label) + u':';
        if (row.kind == 7 && item.index < 2) {
            CIndRec *partner = item.index == 0 ? husband : wife;
            if (partner)
                WriteMarkupRow(out, 2, label, MediaEsc(PersonName(partner)));
            else if (item.state == 2)
                WriteMarkupRow(out, 2, label, QStringLiteral("-"));
        } else if (row.kind == 7) {
            bool first = true;
            for (CIndRec *child : family->GetChildren()) {
                if (!child || IsExcluded(child))
                    continue;
                WriteMarkupRow(out, 2, first ? label : QString(), MediaEsc(PersonName(child)));
                first = false;
            }
        } else if (row.kind == 5) {
            QList<const CDataNode *> notes;
            for (const CDataNode *c = family->GetFirstChild(); c; c = c->GetNextSibling())
                if (c->GetTypeId() == TypeId::NOTEInline || c->GetTypeId() == TypeId::NOTE)
                    notes.append(c);
            for (int i = 0; i < notes.size(); ++i) {
                const bool shared = notes[i]->GetTypeId() == TypeId::NOTE;
                const QString noteLabel =
                    notes.size() == 1 ? TrMarked(shared ? QStringLiteral("Note (shared):") : QStringLiteral("Note:"))
                                      : TrFormatMarked(shared ? QStringLiteral("Note %d (shared):") : QStringLiteral("Note %d:"),
                                                 {QString::number(i + 1)});
                const QString text = ApplyNoteOptions(NoteText(notes[i]));
                WriteMarkupRow(out, 2, noteLabel, text.isEmpty() ? QStringLiteral("-") : MediaEsc(text));
            }
            if (notes.isEmpty() && item.state == 2)
                WriteMarkupRow(out, 2, TrMarked(QStringLiteral("Note:")), QStringLiteral("-"));
        } else {
            // A fact gives its date and place.
            const CDataNode *field = family->FindChild(row.typeId);
            QString value = field ? (FactDate(field) + u' ' + FactPlaceText(field)).trimmed() : QString();
            if (value.isEmpty())
                value = MediaNodeText(field);
            if (!value.isEmpty() || item.state == 2)
                WriteMarkupRow(out, 2, label, value.isEmpty() ? QStringLiteral("-") : MediaEsc(value));
        }
    }
}

void CNewReportMedia::WriteLink(CRptSection &section, CObjRec *media, const Link &link, int *counter)
{
    auto *person = link.citation ? nullptr : dynamic_cast<CIndRec *>(link.target);
    auto *family = link.citation ? nullptr : dynamic_cast<CFamRec *>(link.target);
    bool personWithheld = false;
    CIndRec *husband = nullptr, *wife = nullptr;
    bool husbandWithheld = false, wifeWithheld = false;
    if (person) {
        if (IsExcluded(person))
            return;
        personWithheld = IsWithheld(person);
    } else if (family) {
        bool excluded = false;
        husband = family->GetPartner1();
        wife = family->GetPartner2();
        CheckPrivacy(husband, excluded, husbandWithheld);
        CheckPrivacy(wife, excluded, wifeWithheld);
        if ((!husband && !wife) || (husbandWithheld && wifeWithheld))
            return;
    }

    QString heading;
    if (counter)
        heading = QStringLiteral("%1. ").arg(++*counter);
    if (person) {
        if (link.fact && link.fact->GetOwnerRecord() == person && link.fact->GetParent() == person) {
            // The fact as an outline tells it: label, date, then what it
            // says, where and who else took part ("Occupation Spinner, Mill Lane").
            heading += FactLabel(link.fact);
            const QString date = FactDate(link.fact);
            const QString summary = FactPlaceText(link.fact);
            if (!date.isEmpty())
                heading += u' ' + date;
            if (!summary.isEmpty())
                heading += (date.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ")) + summary;
            heading += QStringLiteral(": ");
        } else if (link.fact) {
            heading += MediaNodeText(link.fact) + QStringLiteral(": ");
        }
        heading += PersonName(person);
    } else if (family) {
        if (link.fact)
            heading += FactLabel(link.fact) + QStringLiteral(": ");
        const bool h = husband && !husbandWithheld, w = wife && !wifeWithheld;
        if (h || w) {
            if (h)
                heading += PersonName(husband);
            if (h && w)
                heading += Tr(QStringLiteral(" and "));
            if (w)
                heading += PersonName(wife);
        } else {
            heading += FamilyTitle(family);
        }
    } else if (link.citation || dynamic_cast<CSrcRec *>(link.target)) {
        const auto *source = dynamic_cast<const CSrcRec *>(link.citation ? link.citation->GetLinkedRecord()
                                                                          : link.target);
        const QString title = source ? RecordTitle(source) : QString();
        heading += Tr(QStringLiteral("Source: ")) +
                   (title.isEmpty() ? Tr(QStringLiteral("[unnamed source]")) : title);
    } else {
        heading += Tr(QStringLiteral("Note"));
    }
    CRptSection *sub = section.AddSubsection(MediaEsc(heading));
    sub->record = link.target;

    // The link's note (a frame's own text for the media's frames).
    const CDataNode *noteNode = link.frame ? link.frame : link.link->FindChild(kMediaFrame);
    const QString noteText = ApplyNoteOptions(link.frame ? MediaNodeText(link.frame) : NoteText(noteNode));
    QString note;
    if (!noteText.isEmpty()) {
        note = QStringLiteral("\n<style=\"subdata\">") + MediaEsc(noteText);
        if (noteNode)
            AddCitations(note, sub->body.links, noteNode);
        note += QStringLiteral("</style>");
    }
    if (link.hasRegion && link.link) {
        sub->AddPicture(Language(), link.link, 4, nullptr, nullptr, &options);
    } else if (link.hasRegion && link.frame) {
        // A frame of the media's own: the cut-out of the picture it marks.
        auto *rect = dynamic_cast<const CRectNode *>(link.frame->FindChild(TypeId::FrameRect));
        if (rect && rect->GetRect().Width() > 0 && rect->GetRect().Height() > 0) {
            auto item = std::make_unique<CRptPicItem>();
            item->kind = 4;
            item->mediaRecord = media;
            item->frame = rect->GetRect();
            sub->pictures.push_back(std::move(item));
        }
    }

    QString &out = sub->body.text;
    if (person) {
        out += note;
        if (options.flags[34]) {   // "Ind Narr": the person's life told as a narrative
            m_mentioned.clear();
            m_mentioned.append(person);
            const QList<CDataNode *> facts = personWithheld ? QList<CDataNode *>()
                                                            : CollectPersonFacts(person, true, nullptr,
                                                                                 options.flags[RptFlag::VirtualFacts]);
            WritePersonParagraph(out, *sub, person, 0, true, facts, false);
            if (!personWithheld)
                for (CFamRec *fam : person->GetSpouseFamilies())
                    WriteFamilyParagraph(out, *sub, person, fam, nullptr, false, false);
        } else {
            QString rows;
            WriteItemTable(rows, 2, *sub, person, personWithheld, 0);
            if (!rows.isEmpty()) {
                OpenLabelTable(out, 2);
                out += rows;
                CloseLabelTable(out);
            }
        }
    } else if (family) {
        if (!husbandWithheld && !wifeWithheld)
            out += note;
        QString rows;
        WriteFamilyItemRows(rows, family, husband, husbandWithheld, wife, wifeWithheld);
        if (!rows.isEmpty()) {
            OpenLabelTable(out, 2);
            out += rows;
            CloseLabelTable(out);
        }
    } else if (link.citation || link.target) {
        out += note;
        QString rows;
        const auto *source = dynamic_cast<const CRecordNode *>(link.citation ? link.citation->GetLinkedRecord()
                                                                             : link.target);
        if (source)
            WriteRecordItemRows(*this, rows, 2, CRptSettings::kSrcItems, source);
        if (!rows.isEmpty()) {
            OpenLabelTable(out, 2);
            out += rows;
            CloseLabelTable(out);
        }
    } else {
        out += note;
    }
}
