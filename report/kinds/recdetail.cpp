// The record reports: every field of a record as an indented outline, a
// person's families followed into their records when asked.

#include "report/kinds/rptkinds_p.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/objrec.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/values/namenode.h"
#include "model/values/textnode.h"
#include "report/engine/rptsection.h"
#include "richtext/kwtwriters.h"

namespace {

constexpr int kRecTypeIdFamc = 3056;
constexpr int kRecTypeIdFams = 3058;
constexpr int kRecFlagShowGraphics = 24;
constexpr int kRecFlagLinkedFamilies = 27;
constexpr int kRecFlagTypePrefix = 25;
constexpr int kRecFlagSlashes = 26;

// The record kind's letter of the record-type table ("I" for individuals);
// nothing for a record whose type is not in the table.
QString RecKindLetter(const CRecordNode *record)
{
    const CTypeNode *type = record->GetFieldType();
    const int row = type ? type->GetRecordTableIndex() : -1;
    if (row < 0)
        return QString();
    const CSchema *schema = type->Schema() ? type->Schema() : &CSchema::Global();
    const char16_t letter = schema->Row(row).letter;
    return letter ? QString(QChar(letter)) : QString();
}

}   // namespace

CNewReportRec::CNewReportRec(int typeIndex, const QString &name, int location, void *owner, int kind)
    : CRptKindReport(typeIndex, name, location, owner)
{
    recordKind = kind;
}

QString CNewReportRec::DisplayName() const
{
    return QStringLiteral("=RecordName()");
}

QString CNewReportRec::EntryTitle(const CNewRptEntry &entry) const
{
    return entry.record ? RecordHeadingText(entry.record) : QString();
}

QString CNewReportRec::RecordHeadingText(const CRecordNode *record) const
{
    QString out;
    if (!record)
        return out;
    if (options.flags[RptFlag::RecordIds]) {
        out += u'[';
        if (options.flags[kRecFlagTypePrefix])
            out += RecKindLetter(record);
        out += QStringLiteral("%1] ").arg(record->GetRecordId());
    }
    if (const auto *person = dynamic_cast<const CIndRec *>(record)) {
        DisplayNameOptions o;
        o.lifeDates = options.flags[RptFlag::DatesWithNames] && !IsWithheld(person);
        return out + person->GetDisplayName(o);
    }
    if (const auto *family = dynamic_cast<const CFamRec *>(record))
        return out + FamilyTitle(family);
    QString title = RecordTitle(record);
    if (title.size() > 250) {
        qsizetype cut = title.lastIndexOf(u' ', 250);
        title = title.left(cut > 0 ? cut : 250) + QStringLiteral("...");
    }
    return out + title;
}

bool CNewReportRec::WriteEntry(CNewRptEntry &entry)
{
    CRecordNode *record = entry.record;
    if (!record)
        return false;
    const bool person = dynamic_cast<CIndRec *>(record) != nullptr;
    const bool withheld = person && (IsExcluded(record) || IsWithheld(record));
    CRptSection *root = entry.CreateRootSection(QString(), record);
    if (!SetBookEntryHeading(*root, record) && options.headings[0].show == 0) {
        const QString title = RecordHeadingText(record);
        QString text = withheld ? title : HeadingText(0, record, title);
        if (!text.trimmed().isEmpty())
            root->SetText(text, true, withheld ? nullptr : HeadingLanguage(0));
    }
    // Pictures of the records written in detail: a person's own and its
    // facts', a family's, source's or place's own, a media record itself.
    const int kind = record->GetRecordKind();
    if (person && !withheld) {
        CollectPictures(*root, record, 0, options.maxPics[0], nullptr, 0);
        CollectFactPictures(*root, CollectPersonFacts(static_cast<CIndRec *>(record), false));
    } else if (kind == 1 || kind == 3 || kind == 8) {
        CollectPictures(*root, record, kind == 1 ? 1 : 0, options.maxPics[0], nullptr, 0);
    } else if (kind == 7 && options.maxPics[0] != 0) {
        AddMediaRecordPicture(*root, dynamic_cast<CObjRec *>(record), 0);
    }
    WriteFieldOutline(root->body.text, *root, record, 0, false, withheld);
    return true;
}

void CNewReportRec::WriteFieldOutline(QString &out, CRptSection &section, const CDataNode *node, int depth,
                                      bool inLinked, bool withheld)
{
    if (options.idxEnabled)
        IndexMarkForPerson(out, node);
    QString line;
    QString lineMarkup;   // a line that is already markup (a rich-text value)
    QString block;
    bool subFields = true;
    bool childWithheld = withheld;
    const CRecordNode *target = nullptr;
    if (depth == 0) {
        line = RecordHeadingText(dynamic_cast<const CRecordNode *>(node));
    } else {
        // A fact by its label in the report's language, any other field by its
        // type's label as a program text.
        const QString label = node->GetFieldType() && node->GetFieldType()->IsFact() ? FactLabel(node)
                                                                                      : TrMarked(node->GetTypeLabel());
        target = node->GetLinkedRecord();
        if (target) {
            const auto *person = dynamic_cast<const CIndRec *>(target);
            const auto *family = dynamic_cast<const CFamRec *>(target);
            const bool hidden = (person && IsExcluded(person)) ||
                                (family && (IsExcluded(family->GetPartner1()) || IsExcluded(family->GetPartner2())));
            if (hidden) {
                line = label;
                subFields = false;
                target = nullptr;
            } else {
                line = label + QStringLiteral(": ") + RecordHeadingText(target);
                childWithheld = childWithheld || (person && IsWithheld(person));
            }
        } else if (dynamic_cast<const CEditRichNode *>(node)) {
            // Rich text keeps its formatting and links; its citations are
            // the outline's own lines below it, not marks in the text.
            const bool sources = options.includeSources;
            options.includeSources = false;
            const QString markup = NoteMarkup(node, section.body.links);
            options.includeSources = sources;
            if (markup.isEmpty()) {
                line = label;
            } else if (markup.contains(u'\n') || markup.contains(QStringLiteral("<row>"))) {
                line = label + u':';
                block = markup;
            } else {
                QString text = label + u':';
                lineMarkup = KwtEncode(text) + u' ' + markup;
            }
        } else {
            QString value;
            // A name as stored ("John /Smith/") with "Slashes round Surnames".
            if (dynamic_cast<const CNameNode *>(node) && options.flags[kRecFlagSlashes])
                node->GetText(value);
            else
                node->GetDisplayText(value, 0);
            value = ApplyNoteOptions(value);
            if (value.isEmpty())
                line = label;
            else if (value.contains(u'\n'))
                line = label + u':', block = KwtEncode(value);
            else
                line = label + QStringLiteral(": ") + value;
        }
    }
    out += u'\n';
    if (depth >= 1)
        out += QString(depth - 1, u'>');
    if (options.flags[kRecFlagShowGraphics]) {
        if (depth == 1)
            out += QStringLiteral("\u2022 ");
        else if (depth == 2)
            out += inLinked ? QStringLiteral("\u25BA ") : QStringLiteral("\u25E6 ");
        else if (depth == 3 && inLinked)
            out += QStringLiteral("\u25E6 ");
    }
    out += lineMarkup.isEmpty() ? KwtEncode(line) : lineMarkup;
    if (!block.isEmpty())
        out += QStringLiteral("\n<body-indent=%1>").arg(depth) + block + QStringLiteral("\n<body-indent=0>");
    if (!subFields)
        return;
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetFieldType() && c->GetFieldType()->IsHidden())
            continue;
        if (childWithheld && !c->GetLinkedRecord())
            continue;
        if (c->GetTypeId() == RecTypeId::Flags)
            continue;
        WriteFieldOutline(out, section, c, depth + 1, inLinked, childWithheld);
    }
    // A person's family links lead into the family records.
    if (target && depth >= 1 && options.flags[kRecFlagLinkedFamilies] && !inLinked &&
        (node->GetTypeId() == kRecTypeIdFamc || node->GetTypeId() == kRecTypeIdFams) &&
        dynamic_cast<const CIndRec *>(node->GetOwnerRecord())) {
        for (const CDataNode *c = target->GetFirstChild(); c; c = c->GetNextSibling()) {
            if ((c->GetFieldType() && c->GetFieldType()->IsHidden()) || c->GetTypeId() == RecTypeId::Flags)
                continue;
            if (childWithheld && !c->GetLinkedRecord())
                continue;
            WriteFieldOutline(out, section, c, depth + 1, true, childWithheld);
        }
    }
}
