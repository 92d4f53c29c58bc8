// The pictures of report sections: the picture items, adding them to a
// section, their order for layout, and the report's writers that collect a
// record's pictures (with its spouses', its facts' and places') into a
// section. Layout and drawing on pages come with the picture layout.

#include "report/engine/newreport.h"
#include "report/engine/rptpicitem.h"
#include "report/engine/rptsection.h"

#include "model/records/famrec.h"
#include "model/records/filenode.h"
#include "model/records/indrec.h"
#include "model/records/medialinknode.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"

#include <algorithm>

namespace {

constexpr int kPicCaption = 0, kPicCaptionYear = 1, kPicCaptionAge = 2, kPicCaptionTitle = 3,
              kPicCaptionTitleIfAll = 4;

Rect PicLinkFrame(const CDataNode *link)
{
    auto *rect = link ? dynamic_cast<const CRectNode *>(link->FindChild(TypeId::FrameRect)) : nullptr;
    return rect ? rect->GetRect() : Rect();
}

// The caption a link's media gives (empty when the link does not resolve).
QString PicLinkCaption(const CDataNode *link, const QString &prefix, const CDataNode *recordToName,
                       const CRptSettings *options)
{
    auto *annot = dynamic_cast<const CMediaAnnotLinkNode *>(link);
    CObjRec *media = annot ? annot->GetMediaRecord() : nullptr;
    if (!media)
        return QString();
    bool year = true, age = true, title = false;
    if (options) {
        year = options->captions[kPicCaptionYear];
        age = options->captions[kPicCaptionAge];
        title = options->captions[kPicCaptionTitle] &&
                !(options->captions[kPicCaptionTitleIfAll] && link->FindChild(TypeId::FrameRect));
    }
    // A link set to use its note as caption shows the note (nothing
    // without one).
    if (link->FindChild(TypeId::MediaCaption)) {
        QString note;
        if (const CDataNode *text = link->FindChild(TypeId::MediaFrame))
            text->GetDisplayText(note, 0);
        return note.trimmed();
    }
    const CDataNode *owner = recordToName ? recordToName : link->GetOwnerRecord();
    return media->GetCaptionText(prefix, owner, dynamic_cast<const CIndRec *>(owner), year, age, title).trimmed();
}

}   // namespace

CMediaObject *CRptPicItem::GetMediaObject() const
{
    if (mediaLink) {
        auto *annot = dynamic_cast<const CMediaAnnotLinkNode *>(mediaLink);
        return annot ? annot->GetMediaRecord() : nullptr;
    }
    return mediaRecord;
}

bool CRptSection::AddPicture(CQkLanguage *, CDataNode *node, int kind, const QString *caption,
                             const CDataNode *recordToName, const CRptSettings *options)
{
    if (!node || node->GetTypeId() != TypeId::OBJE)
        return false;
    auto item = std::make_unique<CRptPicItem>();
    item->kind = kind;
    if (auto *media = dynamic_cast<CObjRec *>(node)) {
        item->mediaRecord = media;
        item->caption = caption ? *caption : media->GetTitle();
    } else {
        auto *annot = dynamic_cast<CMediaAnnotLinkNode *>(node);
        if (!annot || !annot->GetMediaRecord())
            return false;
        item->mediaLink = node;
        item->frame = PicLinkFrame(node);
        item->caption = caption ? *caption : PicLinkCaption(node, QString(), recordToName, options);
    }
    pictures.push_back(std::move(item));
    return true;
}

void CRptSection::OrderPicturesByOptions(const CRptSettings &options, bool &hasOther, bool &hasBelow)
{
    hasOther = hasBelow = false;
    auto placement = [&options](const CRptPicItem &item) {
        const RptPicOpts *o = const_cast<CRptSettings &>(options).GetPicOpts(item.kind);
        return o ? o->position : -1;
    };
    std::stable_partition(pictures.begin(), pictures.end(),
                          [&](const std::unique_ptr<CRptPicItem> &p) { return placement(*p) != 4; });
    for (const auto &p : pictures) {
        const int at = placement(*p);
        if (at == 5)
            hasBelow = true;
        else if (at != 4)
            hasOther = true;
    }
}

// ---- the report's picture writers ----

int CNewReport::CollectPictures(CRptSection &section, const CDataNode *record, int kind, int max,
                                const CDataNode *otherRecord, int labelMode) const
{
    int added = 0;
    if (!record || max <= 0)
        return 0;
    QString prefix;
    if (const auto *person = dynamic_cast<const CIndRec *>(record)) {
        const int sex = person->GetSex();
        if (kind == 1 && labelMode == 1)
            prefix = sex == 0 ? Tr(QStringLiteral("Father: ")) : sex == 1 ? Tr(QStringLiteral("Mother: "))
                                                                          : Tr(QStringLiteral("Parent: "));
        else if (kind == 2 && labelMode != 2)
            prefix = sex == 0 ? Tr(QStringLiteral("Son: ")) : sex == 1 ? Tr(QStringLiteral("Daughter: "))
                                                                       : Tr(QStringLiteral("Child: "));
        else if (kind == 3 && labelMode != 2)
            prefix = Tr(QStringLiteral("Spouse: "));
    } else if (const auto *family = dynamic_cast<const CFamRec *>(record); family && kind == 1) {
        prefix = FamilyTitle(family) + QStringLiteral(": ");
    }
    const CDataNode *toName = kind == 4 ? nullptr : (otherRecord ? otherRecord : record);
    for (CDataNode *link = NextPicture(record, nullptr); link && added < max; link = NextPicture(record, link)) {
        QString caption;
        if (options.captions[kPicCaption]) {
            CRptSettings captionOptions = options;
            if (kind == 4)
                captionOptions.captions[kPicCaptionTitle] = true;
            caption = PicLinkCaption(link, prefix, toName, &captionOptions);
        }
        if (section.AddPicture(Language(), link, kind, &caption, toName, &options))
            ++added;
    }
    return added;
}

int CNewReport::CollectFactPictures(CRptSection &section, const QList<CDataNode *> &facts)
{
    if (!options.picFacts && !options.picPlaces)
        return 0;
    int added = 0;
    for (const CDataNode *fact : facts) {
        if (!fact)
            continue;
        if (options.picFacts)
            added += CollectPictures(section, fact, 4, options.maxPics[4], nullptr, 0);
        if (options.picPlaces) {
            const CDataNode *place = fact->FindChild(TypeId::PLAC);
            CRecordNode *placeRecord = place ? place->GetLinkedRecord() : nullptr;
            if (placeRecord && !MarkWritten(placeRecord))
                added += CollectPictures(section, placeRecord, 4, options.maxPics[4], nullptr, 0);
        }
    }
    return added;
}

int CNewReport::CollectPicturesWithSpouses(CRptSection &section, CIndRec *person, const QList<CDataNode *> &facts,
                                           int kind, int max, int spouseMax, const CIndRec *exceptSpouse,
                                           int labelMode)
{
    if (!person)
        return 0;
    if (max < 0)
        max = options.maxPics[0];
    if (spouseMax < 0)
        spouseMax = options.maxPics[3];
    int added = CollectPictures(section, person, kind, max, nullptr, labelMode);
    if (spouseMax > 0) {
        for (CFamRec *family : person->GetSpouseFamilies()) {
            CIndRec *partner = person->GetSpouseInFamily(family);
            if (!partner || partner == exceptSpouse || IsExcluded(partner) || IsWithheld(partner))
                continue;
            added += CollectPictures(section, partner, 3, spouseMax, nullptr, labelMode);
        }
    }
    return added + CollectFactPictures(section, facts);
}

bool CNewReport::AddMediaRecordPicture(CRptSection &section, CObjRec *media, int kind)
{
    if (!media)
        return false;
    QString caption;
    if (options.flags[32]) {   // "Caption Date"
        if (const CDataNode *date = media->FindChild(3134))
            date->GetDisplayText(caption, 0);
        caption = caption.trimmed();
    }
    int notes = 0;
    const CDataNode *firstNote = nullptr;
    for (const CDataNode *c = media->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetTypeId() == TypeId::NOTEInline && ++notes == 1)
            firstNote = c;
    if (options.flags[33] && firstNote) {   // "Caption Note"
        const QString note = ApplyNoteOptions(NoteText(firstNote));
        if (!note.isEmpty())
            caption += caption.isEmpty() ? note : QStringLiteral(".  ") + note;
    }
    section.AddPicture(Language(), media, kind, &caption, nullptr, &options);
    return notes == 1;
}
