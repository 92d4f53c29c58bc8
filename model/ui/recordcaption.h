#pragma once

// The title of a record as the Property Box shows it: the user's caption
// template of the record's kind (Preferences > Property Box > Captions...),
// or the built-in one when that is empty, expanded for the record and kept to
// one line. Windows that name the record they work on (the Note Window) use it
// too, so that a record is called the same everywhere.

class CDataNode;
class QString;

// Empty for no record, or a node that is no record of a known kind.
QString RecordCaptionTitle(const CDataNode *record);
