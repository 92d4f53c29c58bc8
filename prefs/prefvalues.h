#pragma once

// The preference values: program-wide globals that every subsystem reads and
// assigns directly. They hold their built-in defaults until CPrefs::Initialise
// (prefs/prefs.h) loads them, and CPrefs::Save writes them all back. Each value
// is named after its stored name ("PD Dock CX" -> Prefs::pdDockCx); the table in
// prefvalues.cpp (reachable through prefs/preftable.h) gives each one its stored
// name, kind, hive and default.
//
// Thread: the user-interface thread owns them; worker threads only read values
// that do not change while they run. No locking.

#include "core/geometry.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// A main-frame tool bar's saved placement (slots 0-5; 1-4 are stored).
struct CPrefsToolbarPlacement
{
    Rect rect;
    bool floating = false;
};

namespace Prefs {

// Counts of the grouped values.
inline constexpr int kWindowRectCount = 12;
inline constexpr int kWindowPaneCount = 10;
inline constexpr int kWindowSplitCount = 6;
inline constexpr int kGeneralFlagCount = 4;
inline constexpr int kWorkspaceCount = 8;
inline constexpr int kToolbarSlotCount = 6;
inline constexpr int kTimelineGroupCount = 5; // parents, siblings, spouses, children, grandchildren
inline constexpr int kTimelineEventCount = 4; // birth, marriage, divorce, death
inline constexpr int kProviderRankingCount = 3;
inline constexpr int kAutoNamedListCount = 6;
inline constexpr int kRecordCaptionCount = 12;

// ---- Per-user values (HKCU ...\Preferences), in load order ----
extern int traceLevel;                    // "Trace Level"
extern bool useLanguageEndonyms;          // "Use Language Endonyms"
extern QString outputLanguageId;          // "Output Language Id"
extern int shortDateFmt;                  // "Short Date Fmt"
extern QChar shortDateSep;                // "Short Date Sep": '/', '.' or '-'
extern int stdDateFmt;                    // "Std Date Fmt"
extern int toolbarSize;                   // "Toolbar Size": 0 small .. 3 extra large
extern int toolbarText;                   // "Toolbar Text"
extern bool toolbarIncKeyDgms;            // "Toolbar Inc Key Dgms"

// Main-window placement.
extern bool mainwinFull;                  // "Mainwin Full"
extern bool subwinsFull;                  // "Subwins Full"
extern bool navPane;                      // "Nav Pane"
extern Rect windowRect[kWindowRectCount]; // "Window Rect 0".."Window Rect 11"
extern bool recWinPane;                   // "RecWin Pane"
extern int windowPaneRatio[kWindowPaneCount]; // "Window Pane %d Ratio", -1 not set
extern int windowPaneNorm[kWindowPaneCount];  // "Window Pane %d Norm", -1 not set
extern int windowSplit[kWindowSplitCount];    // "Window Split %d", -1 not set

// Tool bar placements ("Toolbar-Std-Rect"/"-Float", Rec, Dgm, Media for slots 1-4).
extern CPrefsToolbarPlacement toolbarPlacement[kToolbarSlotCount];

extern bool autogenKeywords;              // "Autogen Keywords"
extern bool autocheckUpdates;             // "Autocheck Updates"
extern QDateTime lastCheckUpdates;        // "Last check Updates" (local time, minutes)
extern bool generalFlag[kGeneralFlagCount]; // "Flag000".."Flag003"
extern Rect citWndRect;                   // "CitWnd Rect"
extern int citWndDim;                     // "CitWnd Dim"
extern bool citWndOpen;                   // "CitWnd Open"
extern int citWndCitationListing;         // "CitWnd Citation Listing"
extern bool citListAddCitMenu;            // "CitList Add Cit Menu"
extern LogFont razFont;                   // "RAZ Font" (height in twips)
extern LogFont razTitleFont;              // "RAZ Title Font"
extern int pdDockEdge;                    // "PD Dock Edge"
extern int pdSwitchOpt;                   // "PD Switch Opt"

// Workspaces, one per main window kind in view-kind order (Focus, Records,
// Diagram, Media, Query, Report/Book, Map, Web Search).
extern bool workspaceReuse[kWorkspaceCount];    // "Workspace R-1".."R-7", "R-8b"
extern int workspacePosition[kWorkspaceCount];  // "Workspace L1".."L7", "L8b": 0 none, 1 docked, 2 floating
extern int workspaceAction[kWorkspaceCount];    // "Workspace A1".."A7", "A8b": 0 none, 1 open, 2 close, 3 move

extern int pdDockCx;                      // "PD Dock CX"
extern int pdDockCy;                      // "PD Dock CY"
extern Rect pdFloat;                      // "PD Float"
extern Rect pdCitDlg;                     // "PD Cit Dlg"
extern int pdCitRecColCx;                 // "PD Cit Rec Col CX"
extern bool pdCitOpen;                    // "PD Cit Open"
extern bool pdDocked;                     // "PD Docked"
extern bool pdCloseup;                    // "PD Closeup"
extern bool pdOnePicOnly;                 // "PD OnePicOnly"
extern int pdCitDockedPos2;               // "PD Cit Docked Pos2"
extern int pdCitUndockedPos2;             // "PD Cit Undocked Pos2"
extern int pdCitDockedDim;                // "PD Cit Docked Dim"
extern int pdCitUndockedDim;              // "PD Cit Undocked Dim"
extern int pdThumbsize;                   // "PD Thumbsize"
extern bool pdShowTimelineFacts;          // "PD Show Timeline Facts"
extern bool pdFactNotes;                  // "PD Fact Notes"
extern bool pdNewNotesInNoteWin;          // "PD New Notes in NoteWin"
extern bool pdHotButtons;                 // "PD Hot Buttons"
extern bool pdfmIncCitations;             // "PDFM Inc Citations"
extern bool pdfmIncSources;               // "PDFM Inc Sources"
extern bool pdcmShowSourceRecMed;         // "PDCM Show Source Rec Med"
extern int lsGedcomExts;                  // "LS Gedcom Exts"
extern bool lsImportSort;                 // "LS Import Sort"
extern bool lsSnapshotAuto;               // "LS Snapshot Auto"
extern int lsSnapshotFast;                // "LS Snapshot Fast"
extern int lsSnapshotSlow;                // "LS Snapshot Slow"
extern int surnameSlashes;                // "Surname Slashes"

// Record filter options.
extern bool tgFiltHusbSurn;               // "TG Filt Husb Surn"
extern bool tgFiltAltNames;               // "TG Filt Alt Names"
extern bool tgFiltAllFirst;               // "TG Filt All First"
extern bool tgFiltAllSurname;             // "TG Filt All Surname"
extern bool tgFiltEstDates;               // "TG Filt Est Dates"
extern bool tgFiltExUndated;              // "TG Filt Ex Undated"
extern bool tgFiltSrcNameMatchScope;      // "TG Filt Src Name Match Scope"
extern int tgFiltSrcNameMatchType;        // "TG Filt Src Name Match Type": MatchNameText mode

// Timeline facts: [relative group][event], "TimelineFact-%03d-birth" etc.
extern bool timelineFact[kTimelineGroupCount][kTimelineEventCount];
extern int efTimelineCutoff;              // "EF Timeline Cutoff"
extern bool pdShowTimelineFullNames;      // "PD Show Timeline Full Names"
extern bool pdAlwaysRecWinInNavBar;       // "PD Always RecWin in NavBar"
extern int pdNavBarText;                  // "PD Nav Bar Text"

// Focus Window.
extern int fwMaxRootPics;                 // "FW Max Root Pics"
extern bool fwPicsPar;                    // "FW Pics-Par"
extern bool fwPicsGPar;                   // "FW Pics-GPar"
extern bool fwPicsChild;                  // "FW Pics-Child"
extern bool fwPicsAnc;                    // "FW Pics-Anc"
extern int fwAncGens;                     // "FW Anc Gens"
extern int fwDescGens;                    // "FW Desc Gens"
extern bool fwMarrStatus;                 // "FW Marr Status"
extern bool fwChildRelType;               // "FW Child RelType"
extern bool fwRecIds;                     // "FW Rec Ids"
extern bool fwAgeInfo;                    // "FW Age Info"
extern bool fwNotes;                      // "FW Notes"
extern bool fwAncDates;                   // "FW Anc Dates"
extern bool fwAncMoreLines;               // "FW Anc More Lines"
extern bool fwDescDates;                  // "FW Desc Dates"
extern bool fwDescSpoz;                   // "FW Desc Spoz"
extern bool fwDescSpozDates;              // "FW Desc Spoz Dates"
extern bool fwCustomizeLink;              // "FW Customize Link"
extern bool fwFocusOnDblClick;            // "FW FocusOnDblClick"
extern bool fwIconPossProblem;            // "FW Icon PossProblem"
extern bool fwIconFamilySearch;           // "FW Icon FamilySearch"

extern bool recWinStartup;                // "Rec Win Startup"
extern bool recPrefSrcShortTitle;         // "Rec Pref Src Short Title"
extern bool webSiteListClose;             // "WebSite List Close"
extern bool familyTreeCdListClose;        // "Family Tree CD List Close"
extern bool bookListClose;                // "Book List Close"
extern bool bookAutorefresh;              // "Book Autorefresh"
extern int qryPrintMarginT;               // "Qry Print Margin-T" (thousandths of an inch)
extern int qryPrintMarginL;               // "Qry Print Margin-L"
extern int qryPrintMarginB;               // "Qry Print Margin-B"
extern int qryPrintMarginR;               // "Qry Print Margin-R"

// Media Window.
extern int mwThumbsize;                   // "MW Thumbsize"
extern int mwCopyOpt;                     // "MW Copy Opt"
extern bool mwLinkRecs;                   // "MW Link Recs"
extern bool mwLinkFacts;                  // "MW Link Facts"
extern bool mwLinkPlaces;                 // "MW Link Places"
extern bool mwLinkSources;                // "MW Link Sources"
extern bool mwIncFamsWithInds;            // "MW Inc Fams with Inds"
extern bool enableTitlePaneWithThumbnails; // "Enable Title Pane w. Thumbnails"
extern bool enableMediaLinkTool;          // "Enable Media Link Tool"
extern bool importImageProperties;        // "Import Image Properties"

// Maps.
extern bool mapAutoGeocoding;             // "Map-AutoGeocoding"
extern int mapLastUsedGeoService;         // "Map-LastUsedGeoService"
extern QDateTime mapGdt;                  // "Map-GDT" (local time, minutes)
extern int mapGul;                        // "Map-GUL"
extern bool mapAutoFlagAllTentative;      // "Map-Auto Flag All Tentative"
extern bool mapZoomAnimation;             // "Map-Zoom Animation"
extern bool mapLimitRefresh;              // "Map-Limit Refresh"
extern bool mapSliderHideUndated;         // "Map-Slider Hide Undated"
extern double mapHrLat;                   // "Map-HR Lat"
extern double mapHrLong;                  // "Map-HR Long"
extern double mapHrZoom;                  // "Map-HR Zoom": below 0, home from the country
extern int mapPrefType;                   // "Map-Pref Type"
extern int mapUnits;                      // "Map-Units"
extern QString mapCountryCode;            // "Map-Country Code"

extern QString webStartPage;              // "Web-Start Page"
extern int webZoom;                       // "Web-Zoom"
extern QString rnoDefAutotext;            // "RNo-Def Autotext"
extern Rect fsmRect;                      // "Fsm Rect"
extern Rect fsmCompareRect;               // "Fsm Compare Rect"
extern Rect fsmMergeRect;                 // "Fsm Merge Rect"
extern int maxRecentlyUsedItems;          // "Max Recently-Used Items": 0 disables the lists

// Record hints and FamilySearch.
extern int wdFwClickAction;               // "WD-FW Click Action"
extern int wdFwProminence;                // "WD-FW Prominence"
extern bool wdLinksInExternalBrowser;     // "WD-Links in External Browser"
extern bool wdLoggingEnabled;             // "WD-Logging Enabled"
extern int wdProviderRankings[kProviderRankingCount]; // "WD-Provider Rankings"
extern bool wdFmpMatching;                // "WD-FMP Matching"
extern int wdFmpMatchStatus;              // "WD-FMP MatchStatus"
extern bool wdMhMatching;                 // "WD-MH Matching"
extern int wdMhMatchTypes;                // "WD-MH Match Types"
extern int wdMhMinConfidence;             // "WD-MH MinConfidence"
extern int wdMhMatchStatus;               // "WD-MH MatchStatus"
extern QString wdMhExcludeEmails;         // "WD-MH Exclude Emails"
extern bool wdFsHintsEnabled;             // "WD-FS Hints Enabled"
extern bool wdFsSaveLoginDets;            // "WD-FS Save Login Dets"
extern bool wdFsBypassLogin;              // "WD-FS Bypass Login"
extern bool wdFsAutologinEnabled;         // "WD-FS Autologin Enabled"
extern QString wdFsUser;                  // "WD-FS User"
// "WD-FS S07": a FamilySearch password enciphered by an earlier version; read
// only, moved to the secret store by CPrefs::GetFamilySearchPassword. Use
// CPrefs::GetFamilySearchPassword / SetFamilySearchPassword.
extern QString wdFsPasswordEnciphered;
// "Secrets In Private File": the user agreed that, with no keyring running,
// remembered passwords go to a file only they can read.
extern bool secretsInPrivateFile;
extern bool wdFsShowListPane;             // "WD-FS Show list pane"
// Where the FamilySearch login asks for its access token, and the program's
// client id there: settings rather than built-in, so tests and other
// deployments can point them elsewhere.
extern QString wdFsTokenAddress;          // "WD-FS Token Address"
extern QString wdFsApiAddress;            // "WD-FS API Address" (scheme, host, port)
extern QString wdFsClientId;              // "WD-FS Client Id"

extern int accentPopup;                   // "Accent Popup"
extern bool isdUseExtBrowser;             // "ISD-Use Ext Browser"
extern QString colourScheme;              // "Colour Scheme" (CPrefs::SetColourScheme)
extern ColorRef routeColour;              // "Route Colour"
extern int routeThickness;                // "Route Thickness" (quarter points)
extern int routeType;                     // "Route Type"

// ---- Machine-wide values (HKLM ...\Preferences), in load order ----
extern bool allowNumericDates;            // "Allow Numeric Dates"
extern bool excludeNonStdTags;            // "Exclude Non Std Tags"
extern bool badDataToNotes;               // "Bad Data To Notes"
extern bool autoCleanupFamilyRecords;     // "Auto Cleanup Family Reords" (stored name as is)
extern bool autoRotateImages;             // "Auto-rotate Images"
extern bool rememberFocusWindowRoot;      // "Remember Focus Window Root"
extern int numericDateFormat;             // "Numeric Date Format"
extern QChar numericDateSeparator;        // "Numeric Date Separator"
extern int stdLifespanAvg;                // "Std Lifespan Avg"
extern int stdLifespanMax;                // "Std Lifespan Max"
extern int stdMumsAgeBirthMin;            // "Std Mums Age Birth Min"
extern int stdMumsAgeBirthMax;            // "Std Mums Age Birth Max"
extern int stdDadsAgeBirthMin;            // "Std Dads Age Birth Min"
extern int stdDadsAgeBirthMax;            // "Std Dads Age Birth Max"
extern int stdHerAgeMarrMin;              // "Std Her Age Marr Min"
extern int stdHerAgeMarrMax;              // "Std Her Age Marr Max"
extern int stdHisAgeMarrMin;              // "Std His Age Marr Min"
extern int stdHisAgeMarrMax;              // "Std His Age Marr Max"
extern int defaultYearRange;              // "Default Year Range"
extern bool estFutureDeathDates;          // "Est Future Death Dates"
extern bool useCircaForApproxDates;       // "Use Circa for Approx Dates"
extern QString rootRowText;               // "Root Row Text"
extern QString qkRootFolder;              // "QK Root Folder": empty, the standard folder
extern QString defaultFile;               // "Default File"
extern QString backupDirectory;           // "Backup Directory"
extern QString backupPrefixProjFull;      // "Backup Prefix Proj Full"
extern QString backupPrefixProjMin;       // "Backup Prefix Proj Min"
extern QString backupPrefixGedcom;        // "Backup Prefix Gedcom"
extern bool hideSplashPanel;              // "Hide Splash Panel": never read, always TRUE
extern QString autoNamedList[kAutoNamedListCount]; // "Auto Named List 1".."6"
extern bool enableAutosave;               // "Enable Autosave"
extern bool autosaveOnClose;              // "Autosave on Close"
extern int autosaveMins;                  // "Autosave Mins"
extern bool backupPrompt;                 // "Backup Prompt"
extern int backupOnExit;                  // "Backup on Exit"
extern bool backupReverseDate;            // "Backup Reverse Date"
extern bool fileOutFamiliesFirst;         // "File Out Families First"
extern bool utf16;                        // "UTF-16"
extern bool surnamesInUpperCase;          // "Surnames in Upper Case"
extern bool allowRelsToSelf;              // "Allow Rels To Self"
extern bool autoAddSurnames;              // "Auto-add Surnames"
extern QString passwordKey;               // "Password Key": key material of stored passwords
extern bool registerForGedcom;            // "Register For GEDCOM"
extern int measurementUnits;              // "Measurement Units": 0 in, 1 cm, 2 mm
extern int latLongFormat;                 // "Lat-Long Format"
extern bool spellcheckEnabled;            // "Spellcheck Enabled"
extern QString spellcheckLangId;          // "Spellcheck LangId"
extern QString spellcheckDic;             // "Spellcheck Dic"
extern QString spellcheckCustomDic;       // "Spellcheck Custom Dic"
extern QString lookupDictionary;          // "Lookup Dictionary": "{word}" is replaced
extern QString lookupThesaurus;           // "Lookup Thesaurus"
extern int language;                      // "Language": 1 U.S. English, -1 not chosen yet
extern bool pluginEditorLineNos;          // "Plugin Editor Line Nos"
extern bool centreDiagramsOnRoot;         // "Centre Diagrams on Root"
extern bool enableAutoComplete;           // "Enable AutoComplete"
extern bool enableAutoReorderEvents;      // "Enable AutoReorder Events"
extern bool displayQuarterDates;          // "Display Quarter Dates"
extern bool use1582;                      // "Use 1582"
extern bool propDlgShowSpouseNote;        // "Prop Dlg Show Spouse Note"
extern bool validateOnDataEntry;          // "Validate on Data Entry"
extern int atomListPlaceCols;             // "Atom List Place Cols"
extern int atomListAddrCols;              // "Atom List Addr Cols"
// Property Box caption templates by record kind: "PD Caption - Ind", "- Fam",
// "- Not", "- Src", "- Rep", "- Sbr", "- Sbn", "- Obj", "- Pla", "- Rno", "- Srt", "- Hdr".
extern QString pdCaption[kRecordCaptionCount];
extern QString lastUsedSrcTmpCollection;  // "Last-used Src Tmp Collection"
extern bool book2Pages;                   // "Book 2 Pages"
extern int bookZoomType;                  // "Book ZoomType"
extern int bookZoomVal;                   // "Book ZoomVal"
extern bool rpt2Pages;                    // "Rpt 2 Pages"
extern int rptZoomType;                   // "Rpt ZoomType"
extern int rptZoomVal;                    // "Rpt ZoomVal"
extern int rptCacheOpt;                   // "Rpt Cache Opt"
extern bool win7RptMode;                  // "Win7 Rpt Mode"
extern QString narrDefaultWitnessTemplate;    // "Narr Report Default Witness Template" (read only)
extern QString narrDefaultEventTemplate;      // "Narr Report Default Event Template"
extern QString narrDefaultAttributeTemplate;  // "Narr Report Default Attribute Template"
extern QString narrDefaultFamEventTemplate;   // "Narr Report Default Family Event Template"
extern QString narrDefaultFamAttributeTemplate; // "Narr Report Default Family Attribute Template"
extern int reportFootnoteStyleBook;       // "Report Footnote Style Book"
extern int reportFootnoteStyleTitle;      // "Report Footnote Style Title"
extern bool dgmDisplayOrderMoreInfo;      // "Dgm Display Order - More Info"
extern int dgmLogicalDpi;                 // "Dgm Logical DPI"
extern int dgmRptPicDpi;                  // "Dgm/Rpt Pic DPI": 0, or 75-4800
extern bool useMaxImageDpiOnPrint;        // "Use Max Image DPI On Print"
extern bool dgmLogicalDpiWarn;            // "Dgm Logical DPI Warn"
extern int instDgmRebuildWarning;         // "Inst Dgm Rebuild Warning"
extern int instDgmCloseWarning;           // "Inst Dgm Close Warning"
extern int dgmCustomSaveOpt;              // "Dgm Custom Save Opt"
extern bool dgmRebuildColourItems;        // "Dgm Rebuild Colour Items"
extern ColorRef dgmRebuildColour;         // "Dgm Rebuild Colour"
extern int saveDiagramMargin;             // "Save Diagram Margin" (thousandths of an inch)
extern bool dgmAsyncPicLoad;              // "Dgm Async Pic Load"
extern QString dgmStatsOutputFile;        // "Dgm Stats Output File" (read only)
extern bool dgmOneClickDisplay;           // "Dgm One Click Display"
extern bool dgmRememberOpts;              // "Dgm Remember Opts"
extern int pcSpec;                        // "PC Spec": 3 paints without the off-screen bitmap
extern bool autoUpdateRelInfo;            // "Auto Update Rel Info"
extern bool cachePrinterInfo;             // "Cache Printer Info"
extern int thumbnails;                    // "Thumbnails"
extern bool smartPdf;                     // "Smart Pdf"
extern int maxUndoLevels;                 // "Max Undo Levels": at least 10
// "Emulator-Compat-Mode": the value in force (machine-wide, or TRUE per user
// from an older version).
extern bool emulatorCompatMode;

// ---- Values that are not stored ----
// Default Property Box size, chosen from the screen at start-up.
extern int defaultPdWidth;
extern int defaultPdHeight;
// Width of the virtual screen (at least 640): the largest restored column width.
extern int maxColumnWidth;
// Set when the first-run choices ("WD-FMP Matching", "WD-MH Matching") were stored.
extern bool firstRunChoicesMade;
// "Enable Beginners Help": kept and written back; nothing depends on it.
extern bool enableBeginnersHelp;

} // namespace Prefs
