#pragma once

// New... of the extended record picker for the record kinds whose records
// are made above the record lists: media records (the media file browser,
// "Add a picture or other media"). The library that can make them registers
// a maker; without one New... stays hidden for that kind. A maker answers
// the first record it made (the picker then ends with it), or null when
// cancelled. UI thread only.

#include <functional>

class CDataNode;
class QWidget;

using RecSelExNewRecordMaker = std::function<CDataNode *(QWidget *parent)>;

// kind: the record kind (7 media); a null maker removes it.
void SetRecSelExNewRecordMaker(int kind, RecSelExNewRecordMaker maker);
bool HasRecSelExNewRecordMaker(int kind);
CDataNode *MakeRecSelExNewRecord(int kind, QWidget *parent);
