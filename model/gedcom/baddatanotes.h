#pragma once

// "Move invalid data into note fields where possible": a value that no field
// of its place can hold (the reader keeps it as text in a plain text field of
// the type, "1 FAMC Smith family") is moved, after the file is read, into a
// NOTE of the field or record it stood under, as "<field name>: <value>",
// with a line in the load report. A value with fields of its own below it,
// or under a field that takes no note, stays as the reader kept it. The
// value of a record line that the record cannot hold (and that has no text
// field to go to) becomes a note of the record instead of being left out.
//
// Off, the reader keeps such values as it always has. The application sets
// the switch from the preference; it is on by default, as the preference is.
//
// UI thread only (the load runs there).

#include <QString>

#include <functional>

class CDataNode;

void SetGedcomBadDataToNotes(bool on);
bool GedcomBadDataToNotes();

// A NOTE under parent holding "<label>: <value>" (or the value alone when the
// label is empty), linked right after `after` (first for null); null when the
// parent's type takes no note. No undo step and no change mark: for the load.
CDataNode *AddLoadNote(CDataNode *parent, CDataNode *after, const QString &label, const QString &value);

// The pass's work on a tree already read (the roots of the record kinds):
// moves every value kept as text into a note where it can; the number moved.
// Each move is reported through report (line 0) when given. cancelled, when
// given, is asked between records; true stops before anything is moved.
int MoveBadDataToNotes(CDataNode *const *roots, int rootCount, class CLoadReport *report,
                       const std::function<bool()> &cancelled = {});
