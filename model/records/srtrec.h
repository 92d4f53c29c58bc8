#pragma once

// CSrtRec: the record class of Source Template records (_SRCT): a name
// (3078), category (3175), subcategory (3176) and collection (3177), the
// description and the four citation formats, and the field definitions
// (3181) that a source following the template fills in.
//
// Owned by the record tree (list root of source templates). UI thread only.

#include "model/tree/recordnode.h"

#include <QString>

class CSrtRec : public CRecordNode
{
public:
    CSrtRec() = default;
    explicit CSrtRec(const CTypeNode *type) : CRecordNode(type) {}
    const char *GetClassName() const override { return "CSrtRec"; }

    // A field's text, trimmed (empty when the field is missing).
    QString FieldText(int typeId) const;

    // The record lists' filter test: every non-empty text must occur at the
    // start of a word (case ignored) of the name, the collection, the
    // category, the subcategory.
    bool MatchesFilter(const QString &name, const QString &collection, const QString &category,
                       const QString &subcategory) const;
};
