#pragma once

// CNoteRec: the record class of shared note records (GEDCOM NOTE records). A
// note holds one rich-text value in its text field (type 3125, a
// CNoteTextNode) besides the ordinary sub-fields. In GEDCOM the text is the
// value of the record's own head line: it gathers in a load buffer while the
// file is read, moves into the text field when the record is complete
// (CommitLoadedText), and is written back onto the head line with continuation
// lines.
//
// Owned by the record tree (list root of notes). UI thread only.

#include "model/tree/recordnode.h"
#include "model/values/textnode.h"

#include <QString>

// The head line of a record as the record writers start it: "0", then
// " @N12@" when the record has a number above 0, then a blank and the tag
// ("0 @N12@ NOTE"; "0 NOTE" without a number).
QString RecordHeadLine(const CRecordNode *record);
// The record's cross-reference "@N12@"; empty without a number above 0.
QString RecordCrossRef(const CRecordNode *record);

// The conversion of note markup to plain text: CNoteMarkupSink
// (model/values/textnode.h).

class CNoteRec : public CRecordNode
{
public:
    CNoteRec() = default;
    explicit CNoteRec(const CTypeNode *type) : CRecordNode(type) {}
    const char *GetClassName() const override { return "CNoteRec"; }

    // The text field (first child of type 3125); null when there is none.
    CDataNode *GetTextField() const;
    // Moves the load buffer into the text field (created when missing) and
    // empties the buffer. No undo step and no change mark. Once the text is
    // in its field, a second call changes nothing.
    void CommitLoadedText();
    // The text read so far (empty once committed).
    QString GetLoadBuffer() const { return m_loadBuffer.isEmpty() ? m_loadHead.ToString() : m_loadBuffer; }

    int GetDisplayText(QString &out, int mode = 0) const override;
    bool IsLongText() const override;
    bool SetFromGedcomValue(const QString &value) override;
    bool AppendContinuation(const QString &value, int kind) override;
    bool WriteGedcom(GedcomStream &stream, int level) const override;
    int GetMatchScore(const CRecordNode *other, void *context) const override;

private:
    // The text while the file is read: the head line's value in a pooled
    // compact text (a file of a million notes makes no heap string per note),
    // moved into the buffer only when continuation lines follow.
    CCompactText m_loadHead;
    QString m_loadBuffer;
    bool m_loadPending = false;   // text read and not yet committed
};
