#pragma once

// The shared-value field nodes: a field whose value is one of a list the
// whole project shares (CAtomMgr): source types, occupations and the like
// (CAtomNode), an event's place (CPlaceNode), a place record's name
// (CAtomPlaceRNode) and addresses (CAddressNode, whose values span lines).
// They keep the text as read, so files are written back as they came; an
// edit through the field editor moves one use in the shared list from the
// old value to the new.

#include "model/tree/datanode.h"

class CAtomMgr;
class CAtomPlaceRNode;

class CAtomNode : public CPlainTextNode
{
public:
    CAtomNode() = default;
    explicit CAtomNode(const CTypeNode *type) : CPlainTextNode(type) {}
    const char *GetClassName() const override { return "CAtomNode"; }
    bool IsAtomNode() const final { return true; }

    // The shared list of the field (null when its type names none).
    CAtomMgr *GetAtomManager() const;
    // Sets the value as an edit and keeps the shared list.
    bool SetAtomText(const QString &text);

    // Loading shows the value (an address's line breaks as pilcrows);
    // saving stores the trimmed text as one edit, nothing when unchanged.
    bool LoadEditor(CDataCtl *control, bool toNode, bool commit) override;

    // The shared list keeps its counts: a field of the open tree that is
    // deleted gives up its use, one restored by undo takes it again, and a
    // value put back by undo or redo moves its use.
    void OnDeleteNotify(bool applies) override;
    bool CopyValueFrom(const CDataNode *other) override;

protected:
    virtual bool SpansLines() const { return false; }
    // After an editor's new text is stored (before: the old text), inside the
    // edit's undo step and before its commit.
    virtual void OnEditorSaved(const QString &before) { (void)before; }
};

// An event's place. A new text typed or picked for a place of the open tree
// gets a Place record of that name (through the sink below) when none stands
// for it yet, so that the place can be given coordinates and shows on the map.
class CPlaceNode : public CAtomNode
{
public:
    CPlaceNode() = default;
    explicit CPlaceNode(const CTypeNode *type) : CAtomNode(type) {}
    const char *GetClassName() const override { return "CPlaceNode"; }
    // An export for another program adds the coordinates of the place's
    // Place record under the place, as GEDCOM 5.5.1 has them (MAP with LATI
    // and LONG), when the field has no MAP of its own.
    bool WriteGedcom(GedcomStream &stream, int level) const override;

protected:
    void OnEditorSaved(const QString &before) override;
};

// The Place records that places stand for; the record classes register it
// (InitDataModel). The default makes none.
class CPlaceRecordSink
{
public:
    virtual ~CPlaceRecordSink() = default;
    // A place field of the open tree took a new, non-empty text through its
    // editor: a Place record of that name is made, as an edit of the open
    // undo step, when no Place record stands for the text.
    virtual void PlaceEntered(CPlaceNode *field) = 0;
    // A Place record of the open tree took a new name (its name field, the
    // old name) through its editor: the place fields outside the Place
    // records that held the old name take the new one, as edits of the open
    // undo step.
    virtual void PlaceRenamed(CAtomPlaceRNode *name, const QString &before) = 0;
    // While an export for another program runs: the coordinates of the Place
    // record the field stands for, as GEDCOM 5.5.1 writes them ("N53.725000",
    // "W1.863000"); false outside such an export or without coordinates.
    virtual bool ExportCoordinates(const CPlaceNode *field, QString *latitude, QString *longitude)
    {
        (void)field;
        (void)latitude;
        (void)longitude;
        return false;
    }
};
void SetPlaceRecordSink(CPlaceRecordSink *sink);   // not owned; null resets to the default
CPlaceRecordSink &GetPlaceRecordSink();             // never null

// A Place record's name. A new name given through its editor renames the
// place in the fields that held the old name (through the sink below), so
// that they keep their Place record.
class CAtomPlaceRNode : public CAtomNode
{
public:
    CAtomPlaceRNode() = default;
    explicit CAtomPlaceRNode(const CTypeNode *type) : CAtomNode(type) {}
    const char *GetClassName() const override { return "CAtomPlaceRNode"; }

protected:
    void OnEditorSaved(const QString &before) override;
};

class CAddressNode : public CAtomNode
{
public:
    CAddressNode() = default;
    explicit CAddressNode(const CTypeNode *type) : CAtomNode(type) {}
    const char *GetClassName() const override { return "CAddressNode"; }

protected:
    bool SpansLines() const override { return true; }
};

// The pilcrow the one-line edits show for a line break.
inline constexpr QChar kAtomPilcrow = QChar(0x00B6);

// Registers the four classes with the node factory.
void RegisterAtomNodeClasses();
