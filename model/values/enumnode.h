#pragma once

// Enumeration nodes: fields whose value comes from the fixed list of their
// field type (CTypeNode::Values: a stored GEDCOM form and a display form per
// entry; an entry stored as "<noval>" means no value when picked in an editor).
//
//   CEnumNode      an index into the list, -1 for none; CEnumPediNode (pedigree,
//                  written as PEDI or _PEDI), CSexNode (sex, guarded against
//                  clearing a spouse's sex) and CEnumLangNode's setters.
//   CEnumEditNode  a text, offered from a list or typed freely.
//   CEnumEditBNode a list word, or free text kept in parentheses.
//   CEnumListNode  a comma list of list words and free texts.
//   (CEnumEditBNode and CEnumListNode share CEnumFormNode: a stored text shown
//   in another form.)
//
// UI thread only.

#include "model/values/valuenode.h"

#include <QString>

class CEnumNode : public CDataNode
{
public:
    CEnumNode() = default;
    explicit CEnumNode(const CTypeNode *type) : CDataNode(type) {}
    const char *GetClassName() const override { return "CEnumNode"; }

    int GetIndex() const { return m_index; }
    // Assigns without undo or change mark (negative values become -1).
    void AssignIndex(int index) { m_index = Normalise(index); }
    // Sets the index as an edit: automatic undo step, old value recorded,
    // change mark, assignment; also when the index does not change. Returns the
    // index stored.
    int SetIndex(int index);

    CDataCtl *CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                           CDataCtlSink *sink) override;
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
    bool IsEmpty() const override { return m_index < 0; }
    // The label and ": " when mode is not 0, then the entry's display form.
    int GetDisplayText(QString &out, int mode = 0) const override;
    // The entry whose stored form matches (case-insensitive; tried again
    // trimmed). False, with no value, when none matches.
    bool SetFromGedcomValue(const QString &value) override;
    bool CopyValueFrom(const CDataNode *other) override;
    bool ValueEquals(const CDataNode *other, const CMergeMaps *maps = nullptr) const override;
    bool MatchEnumValue(int value) const override { return value == m_index; }
    // True only for qualifier 0, operator 3 (equals) and the node's index.
    bool CompareEnum(int qualifier, int op, int index) const override;
    bool GetValueElement(CJsonObject &out) const override;
    bool SetValueElement(const CJsonObject &in) override;
    bool ClearValue() override;
    bool WriteGedcom(GedcomStream &stream, int level) const override;

    // The stored form of the entry at the index; empty when out of range.
    QString GetStoredWord() const;

    static int Normalise(int index) { return qint16(index) < 0 ? -1 : int(qint16(index)); }

protected:
    // The editor save of CEnumNode (also the path CSexNode takes).
    bool SaveEditorIndex(CValueEditor *editor, bool commit);
    // The index an editor selection stands for: -1 for no selection or the
    // "<noval>" entry; noValueChosen tells the latter.
    int IndexFromSelection(int selection, bool *noValueChosen) const;
    bool WriteLine(GedcomStream &stream, int level, QStringView tag) const;

    qint16 m_index = -1;
};

class CEnumPediNode : public CEnumNode
{
public:
    CEnumPediNode() = default;
    explicit CEnumPediNode(const CTypeNode *type) : CEnumNode(type) {}
    const char *GetClassName() const override { return "CEnumPediNode"; }

    // The base marking, then the relationships-changed flag while change
    // tracking is on.
    void MarkChanged() override;
    // Entries 0, 3, 9 and 13 under "PEDI", every other index under "_PEDI".
    bool WriteGedcom(GedcomStream &stream, int level) const override;

    static bool IsStandardPedigreeIndex(int index);
};

class CSexNode : public CEnumNode
{
public:
    CSexNode() = default;
    explicit CSexNode(const CTypeNode *type) : CEnumNode(type) {}
    const char *GetClassName() const override { return "CSexNode"; }

    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
    // The base marking, then the relationships-changed flag while change
    // tracking is on, except for a node added since the last commit.
    void MarkChanged() override;
};

class CEnumLangNode : public CEnumNode
{
public:
    CEnumLangNode() = default;
    explicit CEnumLangNode(const CTypeNode *type) : CEnumNode(type) {}
    const char *GetClassName() const override { return "CEnumLangNode"; }

    // Looks the text up in the given form (1 stored, 0 display) and stores the
    // index found (-1 when none) as an edit; returns it.
    int SetText(const QString &text, int form);
    // Stores 0, 1, or -1 for anything else, as an edit; returns it.
    int SetIndex(int value);
};

// Text chosen from the type's list or typed.
class CEnumEditNode : public CEditNode
{
public:
    CEnumEditNode() = default;
    explicit CEnumEditNode(const CTypeNode *type) : CEditNode(type) {}
    const char *GetClassName() const override { return "CEnumEditNode"; }

    CDataCtl *CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                           CDataCtlSink *sink) override;
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
};

// The text nodes that show their stored text in another form: the editor and
// the display work on DisplayForm, a typed text is stored as StoredForm.
class CEnumFormNode : public CEditNode
{
public:
    CEnumFormNode() = default;
    explicit CEnumFormNode(const CTypeNode *type) : CEditNode(type) {}

    CDataCtl *CreateEditor(const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                           CDataCtlSink *sink) override;
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;
    int GetDisplayText(QString &out, int mode = 0) const override;
    int GetFieldText(QString &out, int size, int format = 0) const override;

    // The stored text as shown, and an entered text as it is stored.
    virtual QString DisplayForm(const QString &stored) const = 0;
    virtual QString StoredForm(const QString &entered) const = 0;

protected:
    // Whether the control is redrawn after it is loaded from the node.
    virtual bool RedrawAfterLoad() const { return false; }
};

// A list word, or free text stored between "(" and ")".
class CEnumEditBNode : public CEnumFormNode
{
public:
    CEnumEditBNode() = default;
    explicit CEnumEditBNode(const CTypeNode *type) : CEnumFormNode(type) {}
    const char *GetClassName() const override { return "CEnumEditBNode"; }

    QString DisplayForm(const QString &stored) const override;
    QString StoredForm(const QString &entered) const override;
};

// A comma list of list words and free texts.
class CEnumListNode : public CEnumFormNode
{
public:
    CEnumListNode() = default;
    explicit CEnumListNode(const CTypeNode *type) : CEnumFormNode(type) {}
    const char *GetClassName() const override { return "CEnumListNode"; }

    QString DisplayForm(const QString &stored) const override;
    QString StoredForm(const QString &entered) const override;

protected:
    bool RedrawAfterLoad() const override { return true; }
};
