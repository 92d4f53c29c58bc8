#pragma once

// CResNoteRec: the record class of Research Note records (_RNOT). A research
// note is one rich-text field (TEXT, 3125) written from a template: its first
// line is the title, and labelled lines ("Type: Census search",
// "Status: Open") carry the details the record lists show in their columns.
// It is not a CNoteRec: the note lists and the Note Window's tests keep the
// two kinds apart.
//
// Owned by the record tree (list root of research notes). UI thread only.

#include "model/tree/recordnode.h"

#include <QString>

class CResNoteRec : public CRecordNode
{
public:
    CResNoteRec() = default;
    explicit CResNoteRec(const CTypeNode *type) : CRecordNode(type) {}
    const char *GetClassName() const override { return "CResNoteRec"; }
    // A research note has no NAME: lists, pickers and links name it by its
    // title (the first line of its text).
    int GetDisplayText(QString &out, int mode = 0) const override;

    CDataNode *GetTextField() const;
    // The text as plain text (markup removed, private text kept).
    QString GetPlainText() const;
    // The first non-blank line, trimmed.
    QString GetTitle() const;
    // The rest of the line that starts with label ("Type:"), trimmed; empty
    // when no line has it.
    QString GetLabelledValue(const QString &label) const;

    // The record lists' filter test: every non-empty text must occur at the
    // start of a word (case ignored) of the title, of the "Type:" line's
    // value, of the "Status:" line's value.
    bool MatchesFilter(const QString &title, const QString &type, const QString &status) const;
};
