// The "Sources" section of a report and what the citation list asks of the
// report: the pictures a citation shows.

#include "report/engine/newreport.h"

#include "core/utstring.h"
#include "model/records/indrec.h"
#include "model/records/medialinknode.h"
#include "model/records/objrec.h"
#include "model/records/srcrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "report/engine/rptlanguage.h"
#include "report/engine/rptsection.h"
#include "report/engine/rptsrcarr.h"
#include "richtext/kwtwriters.h"

#include <algorithm>

namespace {

// "4.25" for 4250 thousandths: no trailing zeros.
QString SourcesWidthText(int thousandths)
{
    QString width = QString::number(thousandths / 1000.0, 'f', 3);
    while (width.contains(u'.') && (width.endsWith(u'0') || width.endsWith(u'.')))
        width.chop(1);
    return width;
}

// The text fields (TEXT) of a record, or of a citation's DATA field.
void SourcesTextFields(const CDataNode *node, QStringList &out)
{
    if (!node)
        return;
    if (node->GetTypeId() == TypeId::SOUR)
        node = node->FindChild(TypeId::DATA);
    for (const CDataNode *c = node ? node->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (c->GetTypeId() == TypeId::TEXT)
            out.append(c->GetTextShared());
}

// Own notes and the texts of the note records linked.
void SourcesNotes(const CDataNode *node, QStringList &out)
{
    for (const CDataNode *c = node ? node->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
        if (c->GetTypeId() == TypeId::NOTEInline || c->GetTypeId() == TypeId::NOTE)
            out.append(CNewReport::NoteText(c));
    }
}

// Up to max media records of the record's pictures, in order.
QList<const CObjRec *> SourcesPictureObjects(const CNewReport &report, const CDataNode *record, int max)
{
    QList<const CObjRec *> out;
    for (CDataNode *link = report.NextPicture(record, nullptr); link && out.size() < max;
         link = report.NextPicture(record, link))
        out.append(static_cast<CMediaAnnotLinkNode *>(link)->GetMediaRecord());
    return out;
}

QList<const CObjRec *> SourcesCitationPictures(const CNewReport &report, const CDataNode *citation)
{
    QList<const CObjRec *> out;
    if (!citation)
        return out;
    if (citation->GetTypeId() == TypeId::SOUR && report.options.sourcePictures > 0)
        out = SourcesPictureObjects(report, citation->GetLinkedRecord(), report.options.sourcePictures);
    if (report.options.citationPictures > 0)
        out += SourcesPictureObjects(report, citation, report.options.citationPictures);
    return out;
}

}   // namespace

std::unique_ptr<CRptSrcArr> CNewReport::NewCitationList() const
{
    auto list = std::make_unique<CRptSrcArr>();
    list->Reset(options.combineCitations, options.shortFootnotes, options.append[2], options.append[3]);
    return list;
}

CDataNode *CNewReport::NextPicture(const CDataNode *record, const CDataNode *previous) const
{
    if (!record)
        return nullptr;
    CDataNode *c = previous ? previous->GetNextSibling() : record->GetFirstChild();
    for (; c; c = c->GetNextSibling()) {
        if (c->GetTypeId() != TypeId::OBJE)
            continue;
        auto *link = dynamic_cast<CMediaAnnotLinkNode *>(c);
        const CObjRec *media = link ? link->GetMediaRecord() : nullptr;
        if (!media)
            continue;
        if (m_hideLinkedPictures) {
            bool hidden = false;
            for (const CDataNode *back : media->GetBackLinks()) {
                const auto *person = dynamic_cast<const CIndRec *>(back->GetOwnerRecord());
                if (person && (IsExcluded(person) || IsWithheld(person)))
                    hidden = true;
            }
            if (hidden)
                continue;
        }
        return c;
    }
    return nullptr;
}

int CNewReport::CountSourcePictures(const CDataNode *citation) const
{
    return int(SourcesCitationPictures(*this, citation).size());
}

bool CNewReport::SamePictures(const CDataNode *a, const CDataNode *b) const
{
    return SourcesCitationPictures(*this, a) == SourcesCitationPictures(*this, b);
}

bool CNewReport::AddSourcePictures(const CRptSrcArr *citations, CRptSection &section, int itemIndex, int from) const
{
    if (!citations)
        return false;
    const QList<CRptSrcArrItem> &items = citations->Items();
    const int first = itemIndex >= 0 ? itemIndex : std::max(0, from);
    const int last = itemIndex >= 0 ? std::min(itemIndex + 1, int(items.size())) : int(items.size());
    QList<const CRecordNode *> seen;
    bool added = false;
    auto add = [&](const CDataNode *record, int max, auto &&captionOf) {
        int count = 0;
        for (CDataNode *link = NextPicture(record, nullptr); link && count < max; link = NextPicture(record, link)) {
            const CObjRec *media = static_cast<CMediaAnnotLinkNode *>(link)->GetMediaRecord();
            const QString caption = options.sourceCaptions ? captionOf(*media) : QString();
            if (section.AddPicture(Language(), link, 5, &caption, nullptr, &options)) {
                ++count;
                added = true;
            }
        }
    };
    for (int i = first; i < last; ++i) {
        const CRptSrcArrItem &item = items[i];
        const CRecordNode *source = item.source;
        if (!source && item.citation)
            source = item.citation->GetLinkedRecord();
        if (options.sourcePictures > 0 && source && !seen.contains(source)) {
            seen.append(source);
            add(source, options.sourcePictures, [&](const CObjRec &media) {
                return media.GetCaptionText(QString(), options.captionSrcTitle ? source : nullptr, nullptr, false,
                                            false, options.captionPicTitle);
            });
        }
        if (options.citationPictures > 0 && item.citation) {
            add(item.citation, options.citationPictures, [&](const CObjRec &media) {
                QString caption = options.captionSrcTitle
                                      ? TrFormat(QStringLiteral("Citation %d"), {QString::number(i + 1)})
                                      : QString();
                const QString title = options.captionPicTitle ? media.GetTitle() : QString();
                if (!caption.isEmpty() && !title.isEmpty())
                    caption += QStringLiteral(":  ");
                return caption + title;
            });
        }
    }
    return added;
}

CRptSection *CNewReport::WriteSourcesSection(const CRptSrcArr *citations, CNewRptEntry &entry, bool wholeReport,
                                             int from) const
{
    if (!citations)
        return nullptr;
    from = std::clamp(from, 0, int(citations->Count()));
    const int headingIndex = wholeReport ? RptHdg::SrcAll : RptHdg::SrcRec;
    if (citations->Count() == from && options.headings[headingIndex].show != 1)
        return nullptr;
    CRptSection *section = nullptr;
    if (wholeReport) {
        QString heading = Tr(QStringLiteral("Sources"));
        section = entry.CreateRootSection(KwtEncode(heading), nullptr);
    } else {
        if (!entry.Sections())
            return nullptr;
        section = entry.Sections()->AddSubsection(QStringLiteral("Sources"), true, Language());
    }
    section->newPage = options.sourcesNewPage ? 1 : 0;
    const bool pictures = options.sourcePictures > 0 || options.citationPictures > 0;
    // Each citation in a sub-section of its own with its own pictures, or
    // one table with all the pictures beside it.
    const bool perCitation = pictures && options.matchEachCitation;
    if (pictures && !perCitation)
        AddSourcePictures(citations, *section, -1, from);
    const QString width = SourcesWidthText(options.srcNumberingWidth);
    QString body = QStringLiteral("<table=\"%1em|auto\",\"secdata\",\"noborder deflist\">").arg(width);
    const QList<CRptSrcArrItem> &items = citations->Items();
    QList<const CRecordNode *> seen;
    bool previousRepeat = false;
    for (int i = from; i < items.size(); ++i) {
        const CRptSrcArrItem &item = items[i];
        const bool repeat = options.shortFootnotes && item.source && seen.contains(item.source);
        if (item.source && !seen.contains(item.source))
            seen.append(item.source);
        QString text;
        bool ibid = false;
        if (options.useIbid && i > from && item.source && items[i - 1].source == item.source && item.citation &&
            items[i - 1].citation) {
            bool titlesAgree = true;
            if (repeat != previousRepeat) {
                const auto *source = dynamic_cast<const CSrcRec *>(item.source);
                titlesAgree = source && source->GetShortTitleText(true) == source->GetTitleText(true);
            }
            if (titlesAgree)
                ibid = GetRptCitationTextSink().IbidText(items[i - 1].citation, item.citation, Language(), text);
        }
        if (!ibid)
            text = repeat ? item.shortFootnote : item.footnote;
        previousRepeat = repeat;
        // Appended texts: the source's text fields and notes, the citation's.
        QStringList parts;
        if (options.append[0])
            SourcesTextFields(item.source, parts);
        if (options.append[1])
            SourcesNotes(item.source, parts);
        if (options.append[2])
            SourcesTextFields(item.citation, parts);
        if (options.append[3])
            SourcesNotes(item.citation, parts);
        QString appended;
        for (QString part : parts) {
            part = ApplyNoteOptions(part);
            if (part.isEmpty())
                continue;
            if (!appended.isEmpty() || !text.isEmpty())
                appended += u'\n';
            appended += KwtEncode(part);
        }
        const QString row = QStringLiteral("<row><anchor=\"src-%1\",\"%1.\">|").arg(i + 1) + text + appended +
                            QStringLiteral("</row>");
        if (perCitation) {
            CRptSection *sub = section->AddSubsection(QString());
            sub->body.text = QStringLiteral("<table=\"%1em|auto\",\"secdata\",\"deflist noborder\">").arg(width) +
                             row + QStringLiteral("</table>\n");
            sub->body.links.SetMarkup(true);
            AddSourcePictures(citations, *sub, i);
        } else {
            body += u'\n' + row;
        }
    }
    if (!perCitation) {
        body += QStringLiteral("</table>\n");
        section->body.text = body;
        section->body.links.SetMarkup(true);
    }
    return section;
}
