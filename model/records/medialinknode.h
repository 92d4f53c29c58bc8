#pragma once

// CMediaAnnotLinkNode: a media link (OBJE, type id 3088), the field by which a
// record (or a field of it) points at a media record; the link's sub-fields
// give the frame (rectangle, note, frame id). The media record keeps the chain
// of links that point at it (CObjRec::GetBackLinks, newest first); the link
// adds itself at the head whenever it points at the media record while in the
// tree (linking, loading, undo and redo of an edit or of its deletion) and
// removes itself when it is deleted or pointed elsewhere.
//
// Pooled like every node; UI thread only.

#include "model/records/linking.h"

class CObjRec;

class CMediaAnnotLinkNode : public CAssocNode
{
public:
    CMediaAnnotLinkNode() = default;
    explicit CMediaAnnotLinkNode(const CTypeNode *type) : CAssocNode(type) {}
    const char *GetClassName() const override { return "CMediaAnnotLinkNode"; }

    CObjRec *GetMediaRecord() const;
    // The next link of the media record's chain, null at the end or when the
    // link points at no media record.
    CDataNode *GetNextFrameLink() const;

    bool TargetListsLink() const override { return true; }

protected:
    void OnTargetLive(CRecordNode *target, bool live) override;
};

// Deletes, as edits, the media links in other records that point at the media
// record (it is being deleted). Nothing while undo or redo replays.
void DeleteMediaLinksTo(CObjRec *media);
