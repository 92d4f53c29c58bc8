#include "model/records/medialinknode.h"

#include "model/records/objrec.h"
#include "model/tree/undolog.h"

CObjRec *CMediaAnnotLinkNode::GetMediaRecord() const
{
    return dynamic_cast<CObjRec *>(GetLinkedRecord());
}

CDataNode *CMediaAnnotLinkNode::GetNextFrameLink() const
{
    const CObjRec *media = GetMediaRecord();
    if (!media)
        return nullptr;
    const QList<CDataNode *> &chain = media->GetBackLinks();
    const qsizetype i = chain.indexOf(const_cast<CMediaAnnotLinkNode *>(this));
    return i >= 0 && i + 1 < chain.size() ? chain.at(i + 1) : nullptr;
}

void CMediaAnnotLinkNode::OnTargetLive(CRecordNode *target, bool live)
{
    auto *media = dynamic_cast<CObjRec *>(target);
    // A media record's own link is the "Continued In" link of embedded data
    // split over records, not a frame of the picture.
    if (!media || dynamic_cast<const CObjRec *>(GetParent()))
        return;
    if (live)
        media->AddBackLink(this);
    else
        media->RemoveBackLink(this);
}

void DeleteMediaLinksTo(CObjRec *media)
{
    if (!media || CUndoLog::IsReplaying())
        return;
    const QList<CDataNode *> links = media->GetBackLinks();
    for (CDataNode *link : links) {
        if (link->IsDeleted() || !link->GetParent() || link->GetOwnerRecord() == media)
            continue;
        link->GetParent()->DeleteChild(link);
    }
}
