#pragma once

// Multi-line text nodes: notes, descriptions, transcripts and every other free
// text of a record (CEditMultiNode), the rich-text node built on it
// (CEditRichNode) and the "_TEXT" field of a note record (CNoteTextNode); with
// the private-text filter (SplitBracketedText) and the GEDCOM line splitter
// (SplitLongTextForGedcom) that other record classes use too.
//
// Line breaks are stored as LF alone. Any part of a text between "[[" and the
// next "]]" is private: stored as typed, markers included, and shown, kept
// without markers or dropped when the text is read out, as three process-wide
// switches say:
//   - includePrivate (on) and stripMarkers (off): set by the report engine for
//     the span of one report, read by display and report texts;
//   - exportExcludesPrivate (off): on only while a GEDCOM export that leaves
//     private text out is running;
//   - exportUnwrapsPrivate (off): on only while a plain-text export for another
//     program keeps private text: it is written without its markers.
// UI thread only (reports and exports run there).

#include "model/values/valuenode.h"

#include <QString>

#include <optional>

class GedcomStream;

// out = the text filtered for read-out. With includePrivate and without
// stripMarkers, or without any "[[", the text as it is. Otherwise private parts
// keep their text without markers (includePrivate; an unclosed "[[" loses only
// its marker) or are dropped with their "]]" and the blanks after it (an
// unclosed "[[" drops the rest). With fullStop a non-empty result ends with a
// punctuation mark ("." appended after trailing blanks are trimmed).
QString &SplitBracketedText(const QString &text, QString &out, bool includePrivate, bool stripMarkers,
                            bool fullStop);

// Writes text as a GEDCOM line that starts with prefix (level, blank, tag,
// blank) followed by "CONC" and "CONT" continuation lines one level deeper;
// continuationAllowed 0 writes every continuation as CONT. Private parts are
// removed first while exportExcludesPrivate is on (their markers while
// exportUnwrapsPrivate is on), unless keepPrivate. False at
// the first line the stream refuses.
bool SplitLongTextForGedcom(GedcomStream &stream, const QString &text, int level, const QString &prefix,
                            int continuationAllowed, bool keepPrivate);

class CEditMultiNode : public CDataNode
{
public:
    // The read-out switches (see the file comment).
    static inline bool includePrivate = true;
    static inline bool stripMarkers = false;
    static inline bool exportExcludesPrivate = false;
    static inline bool exportUnwrapsPrivate = false;

    CEditMultiNode() = default;
    explicit CEditMultiNode(const CTypeNode *type) : CDataNode(type) {}
    const char *GetClassName() const override { return "CEditMultiNode"; }

    QString GetValue() const { return m_value.ToString(); }
    // The value without a copy (see CCompactText::View).
    QAnyStringView ValueView() const { return m_value.View(); }

    // --- base operations ---
    CDataCtl *CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                           CDataCtlSink *sink) override;
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
    bool IsEmpty() const override { return m_value.IsEmpty(); }
    // The label and ": " when mode is not 0; the (filtered) value, first 500
    // characters with line breaks as blanks, "..." after a longer text.
    int GetDisplayText(QString &out, int mode = 0) const override;
    // The last blank-separated word to the end of the text; false for a text of
    // fewer than two words.
    bool GetLastWord(QString &out) const override;
    bool SetFromGedcomValue(const QString &value) override;
    bool AppendContinuation(const QString &value, int kind) override;
    bool CopyValueFrom(const CDataNode *other) override;
    bool ValueEquals(const CDataNode *other, const CMergeMaps *maps = nullptr) const override;
    bool MatchText(int qualifier, int op, bool caseSensitive, const QString &text) const override;
    bool MatchesTextQuery(const QStringList &words, int mode, bool matchCase = false,
                          bool searchChildren = true) const override;
    bool GetValueElement(CJsonObject &out) const override;
    bool SetValueElement(const CJsonObject &in) override;
    bool ClearValue() override;
    bool WriteGedcom(GedcomStream &stream, int level) const override;
    bool IsLongText() const override { return true; }

    // --- own operations ---
    // The value up to its first CR, LF or end, at most size - 1 characters.
    QString GetFirstLine(int size) const;
    // Through the edit bracket (the old text recorded) when it differs; no commit.
    virtual void SetText(const QString &text);
    // Assigns only: no undo record, no change mark.
    void AssignText(const QString &text) { m_value.Set(text); }
    // Takes text's value without a copy (text gets the old value); assigns
    // only, as AssignText.
    void SwapText(CCompactText &text) { m_value.Swap(text); }
    // The value of the first line beginning with the label (case-insensitive),
    // blanks after the label skipped; with removePrivate its private parts
    // removed. Empty optional for an empty label or value, or no such line.
    std::optional<QString> GetLabelledLine(const QString &label, bool removePrivate) const;
    // Replaces the first labelled line by label, blank and value (null: by
    // nothing, its line break kept), or appends one; through SetText. False
    // for an empty or multi-line label or value, or when nothing changed.
    bool SetLabelledLine(const QString &label, const QString *value);
    // Deletes every private part from the stored value, as one edit.
    void RemovePrivateText();
    // The (filtered) lines joined by single blanks, empty lines skipped.
    QString &GetOneLineText(QString &out, bool append) const;
    // The (filtered) text as a comma list: items at commas, tabs, line breaks
    // and runs of blanks, joined by ", ".
    QString &GetListText(QString &out, bool append) const;
    QString GetTextCopy() const { return GetValue(); }
    // The whole stored text, not cut for display (flags reserved, 0).
    QString &GetWholeText(QString &out, int flags = 0) const
    {
        out = GetValue();
        return out;
    }
    QString &GetFilteredText(QString &out, bool includePrivateParts, bool stripPrivateMarkers,
                             bool fullStop) const;
    // One display line (leading blanks skipped, private parts removed).
    std::optional<QString> GetDisplayLine(int line) const;
    // The next piece of the value for streaming read-out: at most length - 1
    // characters from pos, cut at a break point when the text goes on; pos
    // becomes -1 at the end. insidePrivate carries the private state between
    // pieces when markers are stripped. Returns the characters written.
    int ReadTextPiece(QString &out, int length, bool includePrivateParts, bool stripPrivateMarkers,
                      int &pos, bool &insidePrivate) const;

protected:
    // The text read out under the process-wide switches (no full stop).
    QString ReadOutText() const;
    // text filtered by the switches as ReadOutText does.
    static QString ReadOutText(const QString &text);
    // The display form of a read-out text: first 500 characters, line
    // breaks as blanks, "..." after a longer text; appended to out.
    static void AppendDisplayText(QString text, QString &out);

    CCompactText m_value;
};

// Rich text: a multi-line text whose markup the rich-text layer reads. This
// layer keeps its value and its no-reload flag; the markup belongs to the rich
// text code.
class CEditRichNode : public CEditMultiNode
{
public:
    CEditRichNode() = default;
    explicit CEditRichNode(const CTypeNode *type) : CEditMultiNode(type) {}
    const char *GetClassName() const override { return "CEditRichNode"; }
    // As the multi-line text's, from the plain rendering of the markup
    // (CNoteMarkupSink::FieldPlainText) instead of the stored text.
    int GetDisplayText(QString &out, int mode = 0) const override;
    // The stored text (markup) in the multi-line text's display form: the
    // value the field holds, not its rendering.
    QString &GetText(QString &out) const override;
    // The registered editor factory moves markup and links; the rich edit
    // control is above the model.
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override
    {
        return CDataNode::LoadEditor(control, toNode, commit);
    }

    // While set, editors do not reload the text from the node after a commit.
    bool GetNoReload() const { return m_noReload; }
    void SetNoReload(bool noReload) { m_noReload = noReload; }

    // Set while a GEDCOM export writes notes as plain text (the record layer
    // sets it for the span of the export): the markup's plain text
    // (CNoteMarkupSink), private parts dropped while exportExcludesPrivate is
    // on. Then a rich-text field writes that text, and of its sub-fields
    // neither the markup's link table nor the citations placed in the text.
    static inline bool exportPlainText = false;
    bool WriteGedcom(GedcomStream &stream, int level) const override;

private:
    bool m_noReload = false;
};

// The program's markup as plain text: the rich-text engine's conversion,
// which the application registers.
class CNoteMarkupSink
{
public:
    virtual ~CNoteMarkupSink() = default;
    // For exports and searches that ask for it. The default writes the markup
    // as it is, less the bracketed private text when that is not kept.
    virtual QString MarkupToPlainText(const QString &markup, bool keepPrivate) = 0;
    // The display of a rich-text field: formatting tags gone, record links as
    // their names, private passages still in their brackets; a field whose
    // text is not markup gives its text as it is. The default gives the
    // stored text.
    virtual QString FieldPlainText(const CEditRichNode &field) { return field.GetValue(); }
};
void SetNoteMarkupSink(CNoteMarkupSink *sink);   // not owned; null resets to the default
CNoteMarkupSink &GetNoteMarkupSink();             // never null

// The "_TEXT" field of a note record: the note writes its text itself; the
// field writes only its sub-fields (citations, links) under a "_TEXT" line.
class CNoteTextNode : public CEditRichNode
{
public:
    CNoteTextNode() = default;
    explicit CNoteTextNode(const CTypeNode *type) : CEditRichNode(type) {}
    const char *GetClassName() const override { return "CNoteTextNode"; }

    bool WriteGedcom(GedcomStream &stream, int level) const override;
};
