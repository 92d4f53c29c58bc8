#pragma once

// New... of the extended record picker for the record kinds whose records
// are made above the record lists: media records (the media file browser,
// "Add a picture or other media"). The library that can make them registers
// a maker; without one New... stays hidden for that kind. A maker answers
// the first record it made (the picker then ends with it), or null when
// cancelled. UI thread only.

#include <QString>

class CDataNode;
class QWidget;

class CRecSelExNewRecordMaker
{
public:
    virtual ~CRecSelExNewRecordMaker() = default;
    // The first record made, or null when cancelled.
    virtual CDataNode *MakeNewRecord(QWidget *parent) = 0;
};

// kind: the record kind (7 media); not owned; a null maker removes it.
void SetRecSelExNewRecordMaker(int kind, CRecSelExNewRecordMaker *maker);
bool HasRecSelExNewRecordMaker(int kind);
CDataNode *MakeRecSelExNewRecord(int kind, QWidget *parent);

// New... for research notes: the folder of the research-note templates
// (".kwt" autotext files, sub-folders as sub-menus) and the maker of a note
// from one of them (an empty path: an empty note). The application
// registers them; the default has no templates and makes an empty note.
class CRecSelExResearchNoteSink
{
public:
    virtual ~CRecSelExResearchNoteSink() = default;
    // Empty: no templates.
    virtual QString ResearchTemplatesFolder() = 0;
    // The note made, or null.
    virtual CDataNode *MakeResearchNote(const QString &templatePath) = 0;
};
void SetRecSelExResearchNoteSink(CRecSelExResearchNoteSink *sink);   // not owned; null resets to the default
CRecSelExResearchNoteSink &GetRecSelExResearchNoteSink();             // never null
