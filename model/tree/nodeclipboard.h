#pragma once

// The node clipboard: detached copies of record-tree nodes made by Copy, pasted
// into a target by Paste (CDataNode::BeginClipboardCopy ... PasteFromClipboard).
// The copies are owned by the clipboard, so that deleting or undoing the
// originals never leaves it with dangling nodes.
//
// The system clipboard is a user-interface service: the UI library registers a
// CNodeClipboardSink that opens it, offers the private format and takes text.
// The default keeps the copies to the program (nothing reaches the system
// clipboard; putting text fails).
//
// Threads: user-interface thread only.

#include <QList>
#include <QString>

class CDataNode;

// Name of the private clipboard format (a MIME type name on this platform).
inline constexpr const char kNodeClipboardFormat[] = "Lindorel Data";

class CNodeClipboardSink
{
public:
    virtual ~CNodeClipboardSink() = default;
    // Opens and empties the system clipboard; false when it cannot be opened.
    virtual bool OpenClipboard() = 0;
    // Offers the private format; its data is supplied when asked for.
    virtual void OfferFormat(const QString &formatName) = 0;
    virtual void CloseClipboard() = 0;
    // Puts plain text on the system clipboard; false on failure.
    virtual bool PutText(const QString &text) = 0;
};

void SetNodeClipboardSink(CNodeClipboardSink *sink);   // not owned; null resets to the default
CNodeClipboardSink &GetNodeClipboardSink();             // never null

// True when the node clipboard holds nodes, and, with fieldsOnly, its first node
// is not a record.
bool NodeClipboardHasFields(bool fieldsOnly);
// The system clipboard was taken by another program: the node clipboard is
// emptied and the clipboard's users are told (NodeClipboardChanged).
void ReleaseNodeClipboard();
// Empties the node clipboard without telling anyone (resets, exit).
void ClearNodeClipboard();
// The copies held (owned by the clipboard).
const QList<CDataNode *> &GetNodeClipboard();
// The text form of nodes: one line per node and sub-field, indented by level,
// "label: value" (the label is the field type's label, else its tag).
QString NodeListText(const QList<CDataNode *> &nodes);
