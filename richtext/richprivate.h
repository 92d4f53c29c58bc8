#pragma once

// Whole-project text clean-ups of the record tree's note and text fields:
// private passages ("[[...]]") taken out of every multi-line and rich-text
// field, or every rich-text field turned into plain text. The Split Tree
// Helper runs them inside its undo step; each field changes through the
// ordinary edit bracket (its old text recorded), so nothing here commits.
// UI thread only.

#include <QString>

#include <set>

class CDataNode;
class CEditMultiNode;

// Markup without its private passages: their text, line breaks, record and
// citation tags go, with the blanks after "]]"; a formatting tag inside a
// passage stays unless its closing tag is in the same passage too (so
// "<b>a [[b</b> c]] d" keeps its bold closed: "<b>a </b>d"). An unclosed "[["
// drops the rest of the text. Escapes ("\[") are text, never markers.
// recIds, when given, receives the ids of the record-link tags left.
QString KwtRemovePrivateText(const QString &markup, std::set<int> *recIds);

// The field's private passages removed: plain text as the text node itself
// removes them; markup by KwtRemovePrivateText, the record links no tag names
// any more dropped (citations are kept with their details). False when the
// field had nothing private.
bool RemoveFieldPrivateText(CEditMultiNode *field);
// A rich-text field's value as plain text (record links keep their shown
// text); its format marker and record links go, its citations stay as plain
// citations of the field. False for a field that is plain already.
bool ConvertFieldToPlainText(CEditMultiNode *field);

// The same over every field below node (node itself included); the number of
// fields changed.
int RemovePrivateNoteText(CDataNode *node);
int ConvertRichTextToPlain(CDataNode *node);
