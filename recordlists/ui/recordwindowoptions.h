#pragma once

// CRecordWindowOptions: the program-wide display options of the record grids
// and the Records Window: name order, ids after linked records, pedigree,
// double-click behaviour, which back-links to show, which record kinds get a
// tab, colours by record kind and the grid font. One object for the program
// (RecordWindowOptions()); the first record grid loads it, the preferences
// pages edit copies and save them. Stored in the application profile sections
// "Record Window Options" and "Record Window Colours" ("RW Font").

#include "core/geometry.h"

#include <QString>

struct CRecordWindowColour
{
    int set = 1;
    ColorRef colour = 0;
    const char *key = nullptr;      // the settings key (static text)
    bool hasTransparent = false;
    bool transparent = false;
};

class CRecordWindowOptions
{
public:
    enum : int { kColourCount = 40, kTabCount = 12 };
    // Parts of SetDefaults / Assign.
    enum : int { kPartAll = 0, kPartColours = 1, kPartFlags = 2, kPartBackLinks = 3 };
    // Colour entries by name.
    enum : int { kColourRecursive = 37, kColourPrompt = 38, kColourSentence = 39 };

    CRecordWindowOptions() { SetDefaults(kPartAll); }

    // part 0 all; 1 colours; 2 the six flags, tab settings and font; 3 the four back-link options.
    void SetDefaults(int part);
    // part 0 all; 1 colours; 2 the six flags and tab settings; 3 the font and the back-link options.
    void Assign(const CRecordWindowOptions &other, int part);
    void Load();
    void Save() const;

    // Colour entry of a record kind: 0 record, 1 tag label, 2 tag value
    // (3 background: sources only; other kinds give -1).
    ColorRef KindColour(int recordKind, int which) const;

    bool surnamesFirst = true;
    bool linkedRecordIds = true;
    bool idsExceptFamilies = true;
    bool showPedigree = true;
    bool doubleClickOpensPropertyBox = true;
    bool doubleClickInNamedListGoesTo = false;
    int tabSettings[kTabCount] = {};
    CRecordWindowColour colours[kColourCount];
    LogFont font;
    int showSpouse = 1;
    int showChild = 2;
    int showFamilyAsSpouse = 2;
    int showFamilyAsChild = 2;
    bool loaded = false;
};

// The program's one set of options (not loaded until a grid or the
// preferences load it).
CRecordWindowOptions &RecordWindowOptions();
// The default font text ("100,0,0,0,400,0,0,0,0,0,0,5,34,Tahoma").
QString RecordWindowDefaultFontText();
