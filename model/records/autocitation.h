#pragma once

// Automatic source citations and the citation clipboard.
//
// The prepared citation lives in the file header (a source citation, type 3115,
// under the header's automatic-citation field 3206) and is saved with the
// project. While citing is on, every fact the user enters or changes gets a
// copy of it: at once for a field saved from an editor (the value nodes' sink),
// and at the commit for every changed fact that does not cite it yet (the
// record tree's commit sink), so that a fact added by a command is cited too.
// The copies join the undo step of the edit: one undo removes the edit and its
// citation. A commit that follows an undo or redo, or an edit made outside any
// undo step while recording is on, cites nothing (the citation could not be
// undone with the edit).
//
// The citation clipboard is a program-wide JSON value: an array of citation
// objects in their structured form
//   {"type":3115,"tag":"SOUR","assoc":"S12","value":{...},"children":[...]}
// where "assoc" names the linked record by its id code (model/tree/recordrefs.h),
// "value" is the node's value element (CDataNode::GetValueElement) and
// "children" holds the sub-fields in the same form. Every commit empties the
// references to records it deleted, so that a later record given the freed id
// is not cited by mistake. Emptying the record tree empties the clipboard and
// switches citing off.
//
// Threads: user-interface thread only.

class CDataNode;
class CRecordNode;
class CJsonObject;
class CJsonValue;

namespace AutoCitation {

// Registers the value nodes' citation sink, the commit sink (whose thumbnail
// and loader operations do nothing yet) and the reset hook. Safe to call more
// than once.
void RegisterServices();
// Puts the defaults back (tests).
void UnregisterServices();

// The source the prepared citation names, or null.
CRecordNode *PreparedSource();
// True when the prepared citation holds details (a non-empty field below it).
bool PreparedHasDetails();
// True when the fact has a citation equal to the prepared one (same source,
// same fields and values).
bool FactCitesPrepared(const CDataNode *fact);
// Cites the prepared citation on every changed fact of the queued records
// (the commit's step); the number of facts cited.
int ApplyToChangedFacts();

// The structured form of a node (see above); false (out untouched) for a
// node without a field type.
bool NodeToJson(const CDataNode *node, CJsonObject &out);
// Gives node the link, value and sub-fields of the object as edits (sub-fields
// of types the node does not allow are skipped). False when nothing of the
// object fitted.
bool LoadNodeFromJson(CDataNode *node, const CJsonObject &object);

} // namespace AutoCitation

// The program's citation clipboard (a null value while empty).
CJsonValue &GetCitationClipboard();
// Appends the citation's structured form to value, which becomes an empty array
// first unless it is already null or an array. A text citation (type 3116) or a
// node without a structured form adds nothing.
void AppendCitationJson(CJsonValue &value, const CDataNode *citation);
void ClearCitationClipboard();
// True when the clipboard is an array whose single element is an object.
bool CitationClipboardHasOne();
// Called by every commit: empties each "assoc" reference (at any depth) that
// names a record the commit deleted.
void ForgetDeletedInCitationClipboard();
