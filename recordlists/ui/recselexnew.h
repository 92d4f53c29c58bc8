#pragma once

// New... of the extended record picker for the record kinds whose records
// are made above the record lists: media records (the media file browser,
// "Add a picture or other media"). The library that can make them registers
// a maker; without one New... stays hidden for that kind. A maker answers
// the first record it made (the picker then ends with it), or null when
// cancelled. UI thread only.

#include <functional>

#include <QString>

class CDataNode;
class QWidget;

using RecSelExNewRecordMaker = std::function<CDataNode *(QWidget *parent)>;

// kind: the record kind (7 media); a null maker removes it.
void SetRecSelExNewRecordMaker(int kind, RecSelExNewRecordMaker maker);
bool HasRecSelExNewRecordMaker(int kind);
CDataNode *MakeRecSelExNewRecord(int kind, QWidget *parent);

// New... for research notes: the folder of the research-note templates
// (".kwt" autotext files, sub-folders as sub-menus) and the maker of a note
// from one of them (an empty path: an empty note). Without them the picker
// offers only an empty note and makes it itself.
struct RecSelExResearchNotes
{
    std::function<QString()> templatesFolder;
    std::function<CDataNode *(const QString &templatePath)> make;
};
void SetRecSelExResearchNotes(RecSelExResearchNotes hooks);
