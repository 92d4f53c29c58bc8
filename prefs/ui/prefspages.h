#pragma once

// The pages of the Preferences dialog. Each is created by its factory (the
// classes live in their own files); the dialog owns what they return.

class CPrefsPage;

CPrefsPage *NewPrefsPageGen();            // "General" (437)
CPrefsPage *NewPrefsPageNav();            // "Display" (710)
CPrefsPage *NewPrefsPageStartup();        // "Startup" (376)
CPrefsPage *NewPrefsPageFocusWin();       // "Focus Window" (626)
CPrefsPage *NewPrefsPageInternet();       // "Internet Data Matches" (763)
CPrefsPage *NewPrefsPageFamilySearch();   // FamilySearch account (982), not in the tree
CPrefsPage *NewPrefsPageProp();           // "Property Box" (433)
CPrefsPage *NewPrefsPageNote();           // "Notes" (969)
CPrefsPage *NewPrefsPageSources();        // "Sources" (1070)
CPrefsPage *NewPrefsPageDgm();            // "Diagrams" (501)
CPrefsPage *NewPrefsPageRec();            // "Records Window" (673)
CPrefsPage *NewPrefsPageMedia();          // "Media" (765)
CPrefsPage *NewPrefsPageMapWin();         // "Map Window" (896)
CPrefsPage *NewPrefsPageWebSearchWin();   // "Web Search Window" (1180)
CPrefsPage *NewPrefsPageQueryWin();       // "Query Window" (652)
CPrefsPage *NewPrefsPageFile();           // "File Load/Save" (293)
CPrefsPage *NewPrefsPageWorkspace();      // "Workspaces" (788)
CPrefsPage *NewPrefsPageEst();            // "Estimates" (560)
CPrefsPage *NewPrefsPageLists();          // "Named Lists" (438)
CPrefsPage *NewPrefsPageBackup();         // "Backup" (436)
CPrefsPage *NewPrefsPageInternational();  // "International" (555)
CPrefsPage *NewPrefsPageServices();       // "Online Services" (1196)

// The running session's "re-output the current file's header" flag (File
// Load/Save page); not kept in the store.
bool &PrefsSessionReoutputHeader();
// The running program's engineer mode (Notes page); not kept in the store.
bool &PrefsSessionEngineerMode();
