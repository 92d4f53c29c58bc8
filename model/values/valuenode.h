#pragma once

// Value nodes: the record-tree nodes that hold one value of a field (a text, a
// name, a choice from a list, a flag ...), and the text node CEditNode on which
// the common behaviour rests.
//
// Every change of a value made through a node operation follows one edit
// bracket (CValueEdit below): an automatic undo step of kind 0xFFFF when
// recording is on and no step is open, the old value recorded, the assignment,
// the automatic citation for editor saves, the change mark, and for editor saves
// with the commit flag the commit with the control's busy flag set. Reading a
// file (SetFromGedcomValue, AppendContinuation) and CopyValueFrom bypass it.
//
// Services of the layers above that the value nodes use (automatic citation,
// the individual's spouse families, the application's idle command) are sinks
// that those layers register; without one the default does nothing.
//
// Nodes are made by the node factory under their class names
// (RegisterValueNodeClasses) and owned by the record tree. UI thread only.

#include "model/tree/datanode.h"

#include <QByteArray>
#include <QCollatorSortKey>
#include <QString>

#include <optional>
#include <unordered_map>

class CValueEditor;
class QCollator;
class CTypeNode;

// The automatic source citation for a field just changed in an editor; the
// citation code registers it. The default is off and cites nothing.
class CAutoCitationSink
{
public:
    virtual ~CAutoCitationSink() = default;
    // Whether automatic source citation is on.
    virtual bool AutoCitationOn() = 0;
    // Adds the citation to the field.
    virtual void ApplyAutoCitation(CDataNode *node) = 0;
};
void SetAutoCitationSink(CAutoCitationSink *sink);   // not owned; null resets to the default
CAutoCitationSink &GetAutoCitationSink();             // never null

// The application's pending idle command (14: redisplay the name); the
// application registers it. The default drops the command.
class CIdleCommandSink
{
public:
    virtual ~CIdleCommandSink() = default;
    virtual void SetPendingIdleCommand(int command) = 0;
};
void SetIdleCommandSink(CIdleCommandSink *sink);   // not owned; null resets to the default
CIdleCommandSink &GetIdleCommandSink();             // never null

// The individual's spouse families, which the sex field must respect; the
// record classes register it (InitDataModel). The default knows of no spouse
// family and re-links nothing.
class CSpouseFamilySink
{
public:
    virtual ~CSpouseFamilySink() = default;
    // The individual record has a spouse family (clearing its sex is refused).
    virtual bool HasSpouseFamily(const CDataNode *individual) = 0;
    // Re-links the individual's spouse families after a change of sex.
    virtual void UpdateSpouseRoles(CDataNode *individual) = 0;
};
void SetSpouseFamilySink(CSpouseFamilySink *sink);   // not owned; null resets to the default
CSpouseFamilySink &GetSpouseFamilySink();             // never null

// Registers every value-node class of this library with the node factory under
// the class names the schema uses. Safe to call more than once.
void RegisterValueNodeClasses();

// Registers the tree's node classes and every value and date node class:
// the classes a record tree without record classes needs. Safe to call more
// than once.
void RegisterStandardNodeClasses();

namespace ValueNode {

// The tag a value node writes: the field type's tag, less its last character
// for the inline twin form (flags & 0x180 == 0x100). Empty without a type.
QString GedcomTag(const CTypeNode *type);
// The same as a view into the type's tag (valid while the type lives): no
// string copy, whose shared count the threads of a save writing records side
// by side would otherwise all change.
QStringView GedcomTagView(const CTypeNode *type);
// The field's label for display (the bound fact type's label when there is
// one), empty without a type.
QString FieldLabel(const CDataNode *node);
// out = label + ": " when withLabel, else emptied.
void StartDisplayText(const CDataNode *node, QString &out, bool withLabel);
// Writes every child of the node at the level; false at the first failure.
bool WriteChildren(const CDataNode *node, GedcomStream &stream, int level);
// Writes the source citations among the node's children at level + 1 as an
// export that rewrites text keeps them: a citation of a source record only
// when it is no in-text citation (no link id) and the running export writes
// its source (CDataNode::LinksToWrittenRecord); a citation written as text
// always. With withLinkTable the other children (the rich text's link table
// and the in-text citations it points at) come first, as they stand. False
// when a line is refused.
bool WriteFilteredCitations(const CDataNode *node, GedcomStream &stream, int level, bool withLinkTable = false);
// Every "@@" collapsed to one "@" (GEDCOM doubles at-signs).
QString CollapseAts(const QString &text);
// Whether the text holds "@@" (a plain scan: a string search for so short a
// needle costs more than the rest of reading a value).
inline bool HasDoubledAt(QStringView text)
{
    if (text.size() < 2)
        return false;
    const char16_t *p = text.utf16();
    const char16_t *last = p + text.size() - 1;
    for (; p < last; ++p)
        if (*p == u'@' && p[1] == u'@')
            return true;
    return false;
}
// Locale collation without regard to case: -1, 0, 1.
int CollateNoCase(const QString &a, const QString &b);
// A text made ready for many comparisons: CompareCollationKeys of two keys
// gives what CollateNoCase of their texts gives, with a byte comparison.
// Sorting makes one per row instead of collating in every comparison.
struct CollationKey
{
    QByteArray bytes;                     // without a locale: the folded text
    std::optional<QCollatorSortKey> icu;  // with one: the collator's own key
    bool empty = true;   // the collator puts an empty text before every other
};
CollationKey MakeCollationKey(const QString &text);
// Collation keys of texts, each distinct text keyed once (a list repeats its
// surnames and given names). References stay valid while the cache lives.
class CollationKeyCache
{
public:
    const CollationKey &KeyOf(const QString &text);

private:
    std::unordered_map<QString, CollationKey> m_keys;
};
// The same for another collator (tests compare locales with it).
CollationKey MakeCollationKey(const QCollator &collator, const QString &text);
int CompareCollationKeys(const CollationKey &a, const CollationKey &b);
// Appends a key of the text to out: texts whose keys are appended one after
// another in the same way compare, byte by byte, as CollateNoCase compares
// them one text after another. False (out unchanged) when the program's
// collator has a locale: its keys are then at hand only as CollationKey.
bool AppendCollationKey(QByteArray &out, QStringView text);
// The text cut to size - 1 characters (size counts a terminating zero, as the
// callers' buffers do); empty for size 1 or less.
QString CutToBuffer(const QString &text, int size);
// True while automatic citation is on (the hook's answer).
bool AutoCitationOn();
// The text query of the text nodes (all words, mode 2): true when every word
// occurs in value (exactly with matchCase, else through the lower-/upper-case
// pair search), or, with searchChildren, when a child whose field type is not
// hidden matches. False for no words.
bool TextMatchesQuery(const CDataNode *node, const QString &value, const QStringList &words, int mode,
                      bool matchCase, bool searchChildren);
// The common body of the value nodes' CreateEditor: makes the control through
// the editor factory (CDataNode::CreateEditor), loads it from the node, lets
// prepare ready the editor (may be null), then shows and focuses it. When the
// control has no value face or loading throws, the control is destroyed and
// null returned.
CDataCtl *CreateLoadedEditor(CDataNode *node, const Rect &rect, QWidget *parent, int controlId,
                             const QFont *font, CDataCtlSink *sink,
                             void (*prepare)(CValueEditor *editor) = nullptr);
// The common opening of a one-line value node's LoadEditor. Sets done when
// the call is settled here - no value face (the answer is then false), a busy
// editor, or a load into the editor (shown is set as its text); the answer is
// then editor != nullptr. Otherwise the caller saves from the returned editor.
// With clearModified the load also clears the editor's modified mark.
CValueEditor *EditorToSave(CDataCtl *control, bool toNode, const QString &shown, bool &done,
                           bool clearModified = false);

} // namespace ValueNode

// Scope guard of one value change: opens the automatic undo step when
// recording is on and none is open, and closes it on every exit (exceptions
// included) when it opened it.
class CValueEdit
{
public:
    CValueEdit();
    ~CValueEdit();
    CValueEdit(const CValueEdit &) = delete;
    CValueEdit &operator=(const CValueEdit &) = delete;

    // The editor-save tail of the bracket after the assignment: automatic
    // citation (when asked and on), the change mark, and with commit the commit
    // with the control's busy flag set around it.
    static void FinishEditorSave(CDataNode *node, CValueEditor *editor, bool commit, bool citation);
    // The commit of an editor save, with the control's busy flag set around it
    // (no flag without an editor).
    static void CommitFromEditor(CValueEditor *editor);

private:
    bool m_began = false;
};

// CEditNode: one single-line text value. Value texts hold no line break.
class CEditNode : public CDataNode
{
public:
    CEditNode() = default;
    explicit CEditNode(const CTypeNode *type) : CDataNode(type) {}
    const char *GetClassName() const override { return "CEditNode"; }

    // The stored value.
    QString GetValue() const { return m_value.ToString(); }
    // The value without a copy (see CCompactText::View).
    QAnyStringView ValueView() const { return m_value.View(); }
    // See CCompactText::Prefetch.
    void PrefetchValue() const override { m_value.Prefetch(); }
    // Sets the value through the edit bracket when it differs (exact
    // comparison); no commit, no automatic citation. Always true.
    virtual bool SetText(const QString &text);
    // Assigns without undo or change mark, trimmed at both ends; a text that
    // the name test finds untidy is normalised as a typed name (records being
    // built from other programs' data).
    void AssignTrimmed(const QString &text);
    // Assigns as given, without undo or change mark.
    void AssignValue(const QString &text) { m_value.Set(text); }
    // What SetFromGedcomValue stores, straight from the reader's line ("@@"
    // collapsed, one copy).
    void AssignGedcomView(QStringView value) { m_value.SetCollapsingAts(value); }
    void AssignGedcomBytes(QByteArrayView value) { m_value.SetLatin1CollapsingAts(value); }

    CDataCtl *CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                           CDataCtlSink *sink) override;
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
    bool IsEmpty() const override { return m_value.IsEmpty(); }
    int GetDisplayText(QString &out, int mode = 0) const override;
    int GetFieldText(QString &out, int size, int format = 0) const override;
    bool SetFromGedcomValue(const QString &value) override;
    bool AppendContinuation(const QString &value, int kind) override;
    bool CopyValueFrom(const CDataNode *other) override;
    int CompareText(const CDataNode *other, int flags = 0) const override;
    bool SupportsFormat(int code) const override;
    bool ValueEquals(const CDataNode *other, const CMergeMaps *maps = nullptr) const override;
    bool MatchesTextQuery(const QStringList &words, int mode, bool matchCase = false,
                          bool searchChildren = true) const override;
    bool GetValueElement(CJsonObject &out) const override;
    bool SetValueElement(const CJsonObject &in) override;
    bool ClearValue() override;
    bool WriteGedcom(GedcomStream &stream, int level) const override;

    // Format code 35 ("NUMERIC"): the field type carries the numeric-text mark
    // (flag bits 1 and 3).
    bool IsNumericText() const;

protected:
    // The edit bracket of an editor save: old value recorded, newText
    // assigned, citation when asked, change mark, optional commit.
    void SaveFromEditor(CValueEditor *editor, const QString &newText, bool commit, bool citation);
    // Selects the text of edit-like controls, then shows and focuses it; the
    // common tail of CreateEditor.
    CDataCtl *CreateAndLoad(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                            CDataCtlSink *sink, bool selectAll);

    CCompactText m_value;
};
