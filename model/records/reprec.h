#pragma once

// CRepRec: the record class of Repository records (REPO): a name (NAME, 3078)
// and an address (ADDR, 3002, with its line, city, state, postal code and
// country sub-fields) besides notes and links.
//
// Owned by the record tree (list root of repositories). UI thread only.

#include "model/tree/recordnode.h"

#include <QString>

class CRepRec : public CRecordNode
{
public:
    CRepRec() = default;
    explicit CRepRec(const CTypeNode *type) : CRecordNode(type) {}
    const char *GetClassName() const override { return "CRepRec"; }

    QString GetName() const;
    // The address value and its sub-fields, one per line (empty ones left out).
    QString GetAddressText() const;

    // The record lists' filter test: every non-empty text must occur at the
    // start of a word (case ignored) of the name, of the address.
    bool MatchesFilter(const QString &name, const QString &address) const;
};
