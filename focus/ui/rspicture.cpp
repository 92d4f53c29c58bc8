#include "focus/ui/rspicture.h"

#include "core/geometry.h"
#include "model/records/filenode.h"
#include "model/records/medialinknode.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"

CMediaObject *RsFieldPicture(CDataNode *field, Rect *frame)
{
    CMediaObject *media = nullptr;
    if (auto *link = dynamic_cast<CMediaAnnotLinkNode *>(field))
        media = link->GetMediaRecord();
    else if (auto *own = dynamic_cast<CObjNode *>(field))
        media = own;
    if (!media || media->GetKind() != CMediaObject::KindPicture)
        return nullptr;
    *frame = Rect();
    if (auto *r = dynamic_cast<const CRectNode *>(field->FindChild(TypeId::FrameRect)))
        *frame = r->GetRect();
    return media;
}
