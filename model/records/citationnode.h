#pragma once

// The note link (NOTE pointer, type 3084) and the source citation (SOUR
// pointer, type 3115): links that name their record by kind and id, like the
// reader's stand-in link they derive from, so that loading, writing, counting
// the citations of a source and deleting the linked record treat them alike.
// Being the schema's own classes for these types, they are what
// CDataNode::AddChildOfType makes for a new note link or citation, and
// CGedcomReaderLink::SetTarget(record) points them at a record as an undoable
// edit.
//
// Pooled like every node; UI thread only.

#include "model/gedcom/gedcomreaderlink.h"

class CAssocNoteNode : public CGedcomReaderLink
{
public:
    CAssocNoteNode() = default;
    explicit CAssocNoteNode(const CTypeNode *type) : CGedcomReaderLink(type) {}
    const char *GetClassName() const override { return "CAssocNoteNode"; }
};

class CCitationNode : public CGedcomReaderLink
{
public:
    CCitationNode() = default;
    explicit CCitationNode(const CTypeNode *type) : CGedcomReaderLink(type) {}
    const char *GetClassName() const override { return "CCitationNode"; }
    // The citation's source-data field (a CSdFieldNode) with that code (any
    // case) and kind; null if none (model/records/srtrec.cpp).
    CDataNode *FindSourceDataField(const QString &code, int kind) const;
};
