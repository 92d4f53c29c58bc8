#include "prefs/prefvalues.h"

#include "prefs/preftable.h"

#include "core/utpassword.h"
#include "core/uttime.h"

#include <QDateTime>

#include <algorithm>
#include <climits>

// ---- The globals, with their built-in defaults ----
namespace Prefs {

int traceLevel = 0;
bool useLanguageEndonyms = false;
QString outputLanguageId;
int shortDateFmt = 0;
QChar shortDateSep = u'/';
int stdDateFmt = 0;
int toolbarSize = 1;
int toolbarText = 2;
bool toolbarIncKeyDgms = false;

bool mainwinFull = false;
bool subwinsFull = true;
bool navPane = true;
Rect windowRect[kWindowRectCount];
bool recWinPane = false;
int windowPaneRatio[kWindowPaneCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int windowPaneNorm[kWindowPaneCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int windowSplit[kWindowSplitCount] = {-1, -1, -1, -1, -1, -1};

CPrefsToolbarPlacement toolbarPlacement[kToolbarSlotCount];

bool autogenKeywords = true;
bool autocheckUpdates = true;
QDateTime lastCheckUpdates;
bool generalFlag[kGeneralFlagCount] = {false, false, false, false};
Rect citWndRect;
int citWndDim = 250;
bool citWndOpen = true;
int citWndCitationListing = 0;
bool citListAddCitMenu = true;
LogFont razFont;
LogFont razTitleFont;
int pdDockEdge = 3;
int pdSwitchOpt = 0;

bool workspaceReuse[kWorkspaceCount] = {true, true, false, true, false, false, true, true};
int workspacePosition[kWorkspaceCount] = {1, 2, 2, 2, 2, 2, 2, 1};
int workspaceAction[kWorkspaceCount] = {1, 2, 2, 2, 2, 2, 2, 1};

int pdDockCx = 408;
int pdDockCy = 250;
Rect pdFloat;
Rect pdCitDlg;
int pdCitRecColCx = 0;
bool pdCitOpen = true;
bool pdDocked = true;
bool pdCloseup = true;
bool pdOnePicOnly = false;
int pdCitDockedPos2 = 1;
int pdCitUndockedPos2 = 1;
int pdCitDockedDim = 330;
int pdCitUndockedDim = 250;
int pdThumbsize = 20;
bool pdShowTimelineFacts = true;
bool pdFactNotes = true;
bool pdNewNotesInNoteWin = true;
bool pdHotButtons = true;
bool pdfmIncCitations = true;
bool pdfmIncSources = true;
bool pdcmShowSourceRecMed = true;
int lsGedcomExts = 0;
bool lsImportSort = true;
bool lsSnapshotAuto = true;
int lsSnapshotFast = 5;
int lsSnapshotSlow = 3;
int surnameSlashes = 1;

bool tgFiltHusbSurn = false;
bool tgFiltAltNames = true;
bool tgFiltAllFirst = true;
bool tgFiltAllSurname = true;
bool tgFiltEstDates = true;
bool tgFiltExUndated = true;
bool tgFiltSrcNameMatchScope = false;
int tgFiltSrcNameMatchType = 1;

bool timelineFact[kTimelineGroupCount][kTimelineEventCount] = {
    {false, false, true, true},  // parents
    {false, true, true, true},   // siblings
    {false, true, true, true},   // spouses
    {true, true, true, true},    // children
    {false, false, false, false} // grandchildren
};
int efTimelineCutoff = 1;
bool pdShowTimelineFullNames = false;
bool pdAlwaysRecWinInNavBar = true;
int pdNavBarText = 1;

int fwMaxRootPics = 9;
bool fwPicsPar = true;
bool fwPicsGPar = false;
bool fwPicsChild = true;
bool fwPicsAnc = false;
int fwAncGens = 5;
int fwDescGens = 3;
bool fwMarrStatus = true;
bool fwChildRelType = true;
bool fwRecIds = false;
bool fwAgeInfo = true;
bool fwNotes = true;
bool fwAncDates = true;
bool fwAncMoreLines = true;
bool fwDescDates = true;
bool fwDescSpoz = true;
bool fwDescSpozDates = false;
bool fwCustomizeLink = true;
bool fwFocusOnDblClick = true;
bool fwIconPossProblem = false;
bool fwIconFamilySearch = true;

bool recWinStartup = false;
bool recPrefSrcShortTitle = true;
bool webSiteListClose = true;
bool familyTreeCdListClose = true;
bool bookListClose = true;
bool bookAutorefresh = false;
int qryPrintMarginT = 500;
int qryPrintMarginL = 500;
int qryPrintMarginB = 500;
int qryPrintMarginR = 500;

int mwThumbsize = 40;
int mwCopyOpt = 1;
bool mwLinkRecs = true;
bool mwLinkFacts = true;
bool mwLinkPlaces = true;
bool mwLinkSources = true;
bool mwIncFamsWithInds = true;
bool enableTitlePaneWithThumbnails = false;
bool enableMediaLinkTool = false;
bool importImageProperties = false;

bool mapAutoGeocoding = true;
int mapLastUsedGeoService = 0;
QDateTime mapGdt;
int mapGul = 0;
bool mapAutoFlagAllTentative = false;
bool mapZoomAnimation = true;
bool mapLimitRefresh = false;
bool mapSliderHideUndated = true;
double mapHrLat = 0.0;
double mapHrLong = 0.0;
double mapHrZoom = -1.0;
int mapPrefType = 0;
int mapUnits = 0;
QString mapCountryCode;

QString webStartPage;
int webZoom = 100;
QString rnoDefAutotext = QStringLiteral("log");
Rect fsmRect;
Rect fsmCompareRect;
Rect fsmMergeRect;
int maxRecentlyUsedItems = 10;

int wdFwClickAction = 0;
int wdFwProminence = 1;
bool wdLinksInExternalBrowser = true;
bool wdLoggingEnabled = false;
int wdProviderRankings[kProviderRankingCount] = {1000, 2000, 3000};
bool wdFmpMatching = true;
int wdFmpMatchStatus = 1;
bool wdMhMatching = true;
int wdMhMatchTypes = 3;
int wdMhMinConfidence = 0;
int wdMhMatchStatus = 1;
QString wdMhExcludeEmails;
bool wdFsHintsEnabled = true;
bool wdFsSaveLoginDets = true;
bool wdFsBypassLogin = true;
bool wdFsAutologinEnabled = false;
QString wdFsUser;
QString wdFsPasswordEnciphered;
bool secretsInPrivateFile = false;
bool wdFsShowListPane = false;
QString wdFsTokenAddress = QStringLiteral("https://identbeta.familysearch.org/cis-web/oauth2/v3/token");
QString wdFsApiAddress = QStringLiteral("https://apibeta.familysearch.org");
QString wdFsClientId = QStringLiteral("b71k388842WQZ5TNBY");

int accentPopup = 0;
bool isdUseExtBrowser = false;
QString colourScheme;
ColorRef routeColour = 255;
int routeThickness = 12;
int routeType = 0;

bool allowNumericDates = true;
bool excludeNonStdTags = false;
bool badDataToNotes = true;
bool autoCleanupFamilyRecords = true;
bool autoRotateImages = true;
bool rememberFocusWindowRoot = true;
int numericDateFormat = 0;
QChar numericDateSeparator = u'/';
int stdLifespanAvg = 50;
int stdLifespanMax = 100;
int stdMumsAgeBirthMin = 12;
int stdMumsAgeBirthMax = 45;
int stdDadsAgeBirthMin = 12;
int stdDadsAgeBirthMax = 70;
int stdHerAgeMarrMin = 16;
int stdHerAgeMarrMax = 50;
int stdHisAgeMarrMin = 16;
int stdHisAgeMarrMax = 50;
int defaultYearRange = 10;
bool estFutureDeathDates = false;
bool useCircaForApproxDates = true;
QString rootRowText = QStringLiteral("root & siblings");
QString qkRootFolder;
QString defaultFile;
QString backupDirectory;
QString backupPrefixProjFull = QStringLiteral("QK Project Backup - ");
QString backupPrefixProjMin = QStringLiteral("QK Project Backup (min) - ");
QString backupPrefixGedcom = QStringLiteral("QK Gedcom Backup - ");
bool hideSplashPanel = true;
QString autoNamedList[kAutoNamedListCount] = {QStringLiteral("Bookmarks"),
                                              QStringLiteral("Work in Progress"),
                                              QStringLiteral("Key Individuals"),
                                              QString(), QString(), QString()};
bool enableAutosave = true;
bool autosaveOnClose = true;
int autosaveMins = 5;
bool backupPrompt = true;
int backupOnExit = 3;
bool backupReverseDate = true;
bool fileOutFamiliesFirst = false;
bool utf16 = false;
bool surnamesInUpperCase = true;
bool allowRelsToSelf = false;
bool autoAddSurnames = true;
QString passwordKey = QString::fromLatin1(kUtDefaultPasswordKey);
bool registerForGedcom = true;
int measurementUnits = 0;
int latLongFormat = 0;
bool spellcheckEnabled = true;
QString spellcheckLangId;
QString spellcheckDic;
QString spellcheckCustomDic = QStringLiteral("Custom");
QString lookupDictionary = QStringLiteral("https://www.dictionary.com/browse/{word}?s=t");
QString lookupThesaurus = QStringLiteral("https://www.thesaurus.com/browse/{word}?s=t");
int language = -1;
bool pluginEditorLineNos = true;
bool centreDiagramsOnRoot = false;
bool enableAutoComplete = true;
bool enableAutoReorderEvents = true;
bool displayQuarterDates = true;
bool use1582 = false;
bool propDlgShowSpouseNote = false;
bool validateOnDataEntry = true;
int atomListPlaceCols = 3;
int atomListAddrCols = 3;
QString pdCaption[kRecordCaptionCount];
QString lastUsedSrcTmpCollection;
bool book2Pages = true;
int bookZoomType = 2;
int bookZoomVal = 0;
bool rpt2Pages = false;
int rptZoomType = 2;
int rptZoomVal = 0;
int rptCacheOpt = 1;
bool win7RptMode = false;
QString narrDefaultWitnessTemplate;
QString narrDefaultEventTemplate;
QString narrDefaultAttributeTemplate;
QString narrDefaultFamEventTemplate;
QString narrDefaultFamAttributeTemplate;
int reportFootnoteStyleBook = 1;
int reportFootnoteStyleTitle = 1;
bool dgmDisplayOrderMoreInfo = false;
int dgmLogicalDpi = 300;
int dgmRptPicDpi = 300;
bool useMaxImageDpiOnPrint = true;
bool dgmLogicalDpiWarn = true;
int instDgmRebuildWarning = 2;
int instDgmCloseWarning = 1;
int dgmCustomSaveOpt = 2;
bool dgmRebuildColourItems = true;
ColorRef dgmRebuildColour = 255;
int saveDiagramMargin = 500;
bool dgmAsyncPicLoad = true;
QString dgmStatsOutputFile;
bool dgmOneClickDisplay = false;
bool dgmRememberOpts = true;
int pcSpec = 0;
bool autoUpdateRelInfo = true;
bool cachePrinterInfo = true;
int thumbnails = 0;
bool smartPdf = true;
int maxUndoLevels = 999;
bool emulatorCompatMode = false;

int defaultPdWidth = 408;
int defaultPdHeight = 545;
int maxColumnWidth = 640;
bool firstRunChoicesMade = true;
bool enableBeginnersHelp = true;

} // namespace Prefs

// ---- The table ----
namespace {

// The per-user copy of "Emulator-Compat-Mode" (an older version stored it there).
bool g_emulatorCompatUser = false;

const char *const kRecordCaptionNames[Prefs::kRecordCaptionCount] = {
    "Ind", "Fam", "Not", "Src", "Rep", "Sbr", "Sbn", "Obj", "Pla", "Rno", "Srt", "Hdr"};
const char *const kRecordCaptionDefaults[Prefs::kRecordCaptionCount] = {
    "Individual: %INDI% [=RecordId()]",
    "Family: %FAM% [=RecordId()]",
    "Note: %NOTE% [=RecordId()]",
    "Source: %SOUR% [=RecordId()]",
    "Repository: %REPO% [=RecordId()]",
    "Submitter: %SUBM% [=RecordId()]",
    "Submission Record",
    "Media: %OBJE% [=RecordId()]",
    "Place: %_PLAC% [=RecordId()]",
    "Research Note: %_RNOT% [=RecordId()]",
    "Source Template: %_SRCT% [=RecordId()]",
    "Header Record"};

const char *const kTimelineGroups[Prefs::kTimelineGroupCount] = {"000", "001", "002", "003", "004"};
const char *const kTimelineEvents[Prefs::kTimelineEventCount] = {"birth", "marriage", "divorce", "death"};
const char *const kToolbarNames[] = {"", "Std", "Rec", "Dgm", "Media"};

constexpr const char kDefaultTimeText[] = "01/01/1971 00:00";


void replaceEmpty(QString &text, int resourceId)
{
    if (text.isEmpty())
        text = PrefsResourceText(resourceId);
}

class TableBuilder
{
public:
    explicit TableBuilder(std::vector<PrefDef> &rows) : m_rows(rows) {}

    void hive(RegHive h) { m_hive = h; }

    PrefDef &add(const QString &name, PrefKind kind, void *value)
    {
        PrefDef def;
        def.hive = m_hive;
        def.name = name;
        def.kind = kind;
        def.value = value;
        m_rows.push_back(std::move(def));
        return m_rows.back();
    }
    PrefDef &add(const QString &name, bool *v, bool d)
    {
        PrefDef &def = add(name, PrefKind::Bool, v);
        def.intDefault = d;
        return def;
    }
    PrefDef &add(const QString &name, int *v, int d)
    {
        PrefDef &def = add(name, PrefKind::Int, v);
        def.intDefault = d;
        return def;
    }
    PrefDef &colour(const QString &name, ColorRef *v, ColorRef d)
    {
        PrefDef &def = add(name, PrefKind::Colour, v);
        def.intDefault = d;
        return def;
    }
    PrefDef &add(const QString &name, QString *v, const QString &d = QString())
    {
        PrefDef &def = add(name, PrefKind::Text, v);
        def.textDefault = d;
        return def;
    }
    PrefDef &add(const QString &name, QChar *v, QChar d)
    {
        PrefDef &def = add(name, PrefKind::Char, v);
        def.textDefault = QString(d);
        return def;
    }
    PrefDef &add(const QString &name, Rect *v) { return add(name, PrefKind::Rect, v); }
    PrefDef &add(const QString &name, LogFont *v, int resourceId)
    {
        PrefDef &def = add(name, PrefKind::Font, v);
        def.textDefault = PrefsResourceText(resourceId);
        return def;
    }
    PrefDef &add(const QString &name, double *v, double d)
    {
        PrefDef &def = add(name, PrefKind::Real, v);
        def.realDefault = d;
        return def;
    }
    PrefDef &time(const QString &name, QDateTime *v)
    {
        PrefDef &def = add(name, PrefKind::Time, v);
        def.textDefault = QString::fromLatin1(kDefaultTimeText);
        return def;
    }
    PrefDef &list(const QString &name, int *v, int count, const QString &d)
    {
        PrefDef &def = add(name, PrefKind::IntList, v);
        def.count = count;
        def.textDefault = d;
        return def;
    }
    void group(PrefGroup g)
    {
        PrefDef &def = add(QString(), PrefKind::Group, nullptr);
        def.group = g;
    }

private:
    std::vector<PrefDef> &m_rows;
    RegHive m_hive = RegHive::CurrentUser;
};

std::vector<PrefDef> buildTable()
{
    using namespace Prefs;
    std::vector<PrefDef> rows;
    rows.reserve(420);
    TableBuilder t(rows);
    auto n = [](const char *text) { return QString::fromLatin1(text); };

    // ---- Per-user values ----
    t.hive(RegHive::CurrentUser);
    t.add(n("Trace Level"), &traceLevel, 0);
    t.add(n("Use Language Endonyms"), &useLanguageEndonyms, false);
    t.add(n("Output Language Id"), &outputLanguageId);
    t.add(n("Short Date Fmt"), &shortDateFmt, 0);
    t.add(n("Short Date Sep"), &shortDateSep, u'/').flags = kPrefDateSeparator;
    t.add(n("Std Date Fmt"), &stdDateFmt, 0);
    t.add(n("Toolbar Size"), &toolbarSize, 1);
    t.add(n("Toolbar Text"), &toolbarText, 2);
    t.add(n("Toolbar Inc Key Dgms"), &toolbarIncKeyDgms, false);

    // Main-window placement: written by Save and again when the main frame closes.
    t.add(n("Mainwin Full"), &mainwinFull, false).flags = kPrefPlacement;
    t.add(n("Subwins Full"), &subwinsFull, true).flags = kPrefPlacement;
    t.add(n("Nav Pane"), &navPane, true).flags = kPrefPlacement;
    for (int i = 0; i < kWindowRectCount; ++i)
        t.add(QStringLiteral("Window Rect %1").arg(i), &windowRect[i]).flags = kPrefPlacement;
    t.add(n("RecWin Pane"), &recWinPane, false).flags = kPrefPlacement;
    for (int i = 0; i < kWindowPaneCount; ++i) {
        t.add(QStringLiteral("Window Pane %1 Ratio").arg(i), &windowPaneRatio[i], -1).flags = kPrefPlacement;
        t.add(QStringLiteral("Window Pane %1 Norm").arg(i), &windowPaneNorm[i], -1).flags = kPrefPlacement;
    }
    for (int i = 0; i < kWindowSplitCount; ++i)
        t.add(QStringLiteral("Window Split %1").arg(i), &windowSplit[i], -1).flags = kPrefPlacement;

    t.group(PrefGroup::RecordColumns);
    t.group(PrefGroup::Dialogs);
    t.group(PrefGroup::Fonts);
    t.group(PrefGroup::Colours);

    for (int slot = 1; slot <= 4; ++slot) {
        const QString base = QStringLiteral("Toolbar-%1-").arg(n(kToolbarNames[slot]));
        t.add(base + n("Rect"), &toolbarPlacement[slot].rect).flags = kPrefWindowStateOnly;
        t.add(base + n("Float"), &toolbarPlacement[slot].floating, false).flags = kPrefWindowStateOnly;
    }

    t.add(n("Autogen Keywords"), &autogenKeywords, true);
    t.add(n("Autocheck Updates"), &autocheckUpdates, true);
    t.time(n("Last check Updates"), &lastCheckUpdates);
    for (int i = 0; i < kGeneralFlagCount; ++i)
        t.add(QStringLiteral("Flag%1").arg(i, 3, 10, QLatin1Char('0')), &generalFlag[i], false);
    t.add(n("CitWnd Rect"), &citWndRect);
    t.add(n("CitWnd Dim"), &citWndDim, 250);
    t.add(n("CitWnd Open"), &citWndOpen, true);
    t.add(n("CitWnd Citation Listing"), &citWndCitationListing, 0);
    t.add(n("CitList Add Cit Menu"), &citListAddCitMenu, true);
    t.add(n("RAZ Font"), &razFont, 404);
    t.add(n("RAZ Title Font"), &razTitleFont, 410);
    t.add(n("PD Dock Edge"), &pdDockEdge, 3);
    t.add(n("PD Switch Opt"), &pdSwitchOpt, 0);

    // Workspaces, read per workspace in the order R, L, A; the eighth is "8b".
    static const bool reuseDefaults[kWorkspaceCount] = {true, true, false, true, false, false, true, true};
    for (int i = 0; i < kWorkspaceCount; ++i) {
        const QString number = i == 7 ? n("8b") : QString::number(i + 1);
        const int numbers = (i == 0 || i == 7) ? 1 : 2;
        t.add(n("Workspace R-") + number, &workspaceReuse[i], reuseDefaults[i]);
        t.add(n("Workspace L") + number, &workspacePosition[i], numbers);
        t.add(n("Workspace A") + number, &workspaceAction[i], numbers);
    }

    t.add(n("PD Dock CX"), &pdDockCx, 408);
    t.add(n("PD Dock CY"), &pdDockCy, 250);
    t.add(n("PD Float"), &pdFloat);
    t.add(n("PD Cit Dlg"), &pdCitDlg);
    t.add(n("PD Cit Rec Col CX"), &pdCitRecColCx, 0);
    t.add(n("PD Cit Open"), &pdCitOpen, true);
    t.add(n("PD Docked"), &pdDocked, true);
    t.add(n("PD Closeup"), &pdCloseup, true);
    t.add(n("PD OnePicOnly"), &pdOnePicOnly, false);
    t.add(n("PD Cit Docked Pos2"), &pdCitDockedPos2, 1);
    t.add(n("PD Cit Undocked Pos2"), &pdCitUndockedPos2, 1);
    t.add(n("PD Cit Docked Dim"), &pdCitDockedDim, 330);
    t.add(n("PD Cit Undocked Dim"), &pdCitUndockedDim, 250);
    t.add(n("PD Thumbsize"), &pdThumbsize, 20);
    t.add(n("PD Show Timeline Facts"), &pdShowTimelineFacts, true);
    t.add(n("PD Fact Notes"), &pdFactNotes, true);
    t.add(n("PD New Notes in NoteWin"), &pdNewNotesInNoteWin, true);
    t.add(n("PD Hot Buttons"), &pdHotButtons, true);
    t.add(n("PDFM Inc Citations"), &pdfmIncCitations, true);
    t.add(n("PDFM Inc Sources"), &pdfmIncSources, true);
    t.add(n("PDCM Show Source Rec Med"), &pdcmShowSourceRecMed, true);
    t.add(n("LS Gedcom Exts"), &lsGedcomExts, 0);
    t.add(n("LS Import Sort"), &lsImportSort, true);
    t.add(n("LS Snapshot Auto"), &lsSnapshotAuto, true);
    t.add(n("LS Snapshot Fast"), &lsSnapshotFast, 5);
    t.add(n("LS Snapshot Slow"), &lsSnapshotSlow, 3);
    t.add(n("Surname Slashes"), &surnameSlashes, 1);
    t.add(n("TG Filt Husb Surn"), &tgFiltHusbSurn, false);
    t.add(n("TG Filt Alt Names"), &tgFiltAltNames, true);
    t.add(n("TG Filt All First"), &tgFiltAllFirst, true);
    t.add(n("TG Filt All Surname"), &tgFiltAllSurname, true);
    t.add(n("TG Filt Est Dates"), &tgFiltEstDates, true);
    t.add(n("TG Filt Ex Undated"), &tgFiltExUndated, true);
    t.add(n("TG Filt Src Name Match Scope"), &tgFiltSrcNameMatchScope, false);
    t.add(n("TG Filt Src Name Match Type"), &tgFiltSrcNameMatchType, 1);

    static const bool timelineDefaults[kTimelineGroupCount][kTimelineEventCount] = {
        {false, false, true, true}, {false, true, true, true}, {false, true, true, true},
        {true, true, true, true}, {false, false, false, false}};
    for (int g = 0; g < kTimelineGroupCount; ++g) {
        for (int e = 0; e < kTimelineEventCount; ++e) {
            t.add(QStringLiteral("TimelineFact-%1-%2").arg(n(kTimelineGroups[g]), n(kTimelineEvents[e])),
                  &timelineFact[g][e], timelineDefaults[g][e]);
        }
    }
    t.add(n("EF Timeline Cutoff"), &efTimelineCutoff, 1);
    t.add(n("PD Show Timeline Full Names"), &pdShowTimelineFullNames, false);
    t.add(n("PD Always RecWin in NavBar"), &pdAlwaysRecWinInNavBar, true);
    t.add(n("PD Nav Bar Text"), &pdNavBarText, 1);

    t.add(n("FW Max Root Pics"), &fwMaxRootPics, 9);
    t.add(n("FW Pics-Par"), &fwPicsPar, true);
    t.add(n("FW Pics-GPar"), &fwPicsGPar, false);
    t.add(n("FW Pics-Child"), &fwPicsChild, true);
    t.add(n("FW Pics-Anc"), &fwPicsAnc, false);
    t.add(n("FW Anc Gens"), &fwAncGens, 5);
    t.add(n("FW Desc Gens"), &fwDescGens, 3);
    t.add(n("FW Marr Status"), &fwMarrStatus, true);
    t.add(n("FW Child RelType"), &fwChildRelType, true);
    t.add(n("FW Rec Ids"), &fwRecIds, false);
    t.add(n("FW Age Info"), &fwAgeInfo, true);
    t.add(n("FW Notes"), &fwNotes, true);
    t.add(n("FW Anc Dates"), &fwAncDates, true);
    t.add(n("FW Anc More Lines"), &fwAncMoreLines, true);
    t.add(n("FW Desc Dates"), &fwDescDates, true);
    t.add(n("FW Desc Spoz"), &fwDescSpoz, true);
    t.add(n("FW Desc Spoz Dates"), &fwDescSpozDates, false);
    t.add(n("FW Customize Link"), &fwCustomizeLink, true);
    t.add(n("FW FocusOnDblClick"), &fwFocusOnDblClick, true);
    t.add(n("FW Icon PossProblem"), &fwIconPossProblem, false);
    t.add(n("FW Icon FamilySearch"), &fwIconFamilySearch, true);

    t.add(n("Rec Win Startup"), &recWinStartup, false);
    t.add(n("Rec Pref Src Short Title"), &recPrefSrcShortTitle, true);
    t.add(n("WebSite List Close"), &webSiteListClose, true);
    t.add(n("Family Tree CD List Close"), &familyTreeCdListClose, true);
    t.add(n("Book List Close"), &bookListClose, true);
    t.add(n("Book Autorefresh"), &bookAutorefresh, false);
    t.add(n("Qry Print Margin-T"), &qryPrintMarginT, 500);
    t.add(n("Qry Print Margin-L"), &qryPrintMarginL, 500);
    t.add(n("Qry Print Margin-B"), &qryPrintMarginB, 500);
    t.add(n("Qry Print Margin-R"), &qryPrintMarginR, 500);

    t.add(n("MW Thumbsize"), &mwThumbsize, 40);
    t.add(n("MW Copy Opt"), &mwCopyOpt, 1);
    t.add(n("MW Link Recs"), &mwLinkRecs, true);
    t.add(n("MW Link Facts"), &mwLinkFacts, true);
    t.add(n("MW Link Places"), &mwLinkPlaces, true);
    t.add(n("MW Link Sources"), &mwLinkSources, true);
    t.add(n("MW Inc Fams with Inds"), &mwIncFamsWithInds, true);
    t.add(n("Enable Title Pane w. Thumbnails"), &enableTitlePaneWithThumbnails, false);
    t.add(n("Enable Media Link Tool"), &enableMediaLinkTool, false);
    t.add(n("Import Image Properties"), &importImageProperties, false);

    t.add(n("Map-AutoGeocoding"), &mapAutoGeocoding, true);
    t.add(n("Map-LastUsedGeoService"), &mapLastUsedGeoService, 0);
    t.time(n("Map-GDT"), &mapGdt);
    t.add(n("Map-GUL"), &mapGul, 0);
    t.add(n("Map-Auto Flag All Tentative"), &mapAutoFlagAllTentative, false);
    t.add(n("Map-Zoom Animation"), &mapZoomAnimation, true);
    t.add(n("Map-Limit Refresh"), &mapLimitRefresh, false);
    t.add(n("Map-Slider Hide Undated"), &mapSliderHideUndated, true);
    t.add(n("Map-HR Lat"), &mapHrLat, 0.0);
    t.add(n("Map-HR Long"), &mapHrLong, 0.0);
    t.add(n("Map-HR Zoom"), &mapHrZoom, -1.0);
    t.add(n("Map-Pref Type"), &mapPrefType, 0);
    t.add(n("Map-Units"), &mapUnits, 0);
    t.add(n("Map-Country Code"), &mapCountryCode);
    t.add(n("Web-Start Page"), &webStartPage);
    t.add(n("Web-Zoom"), &webZoom, 100);
    t.add(n("RNo-Def Autotext"), &rnoDefAutotext, n("log"));
    t.add(n("Fsm Rect"), &fsmRect);
    t.add(n("Fsm Compare Rect"), &fsmCompareRect);
    t.add(n("Fsm Merge Rect"), &fsmMergeRect);
    t.add(n("Emulator-Compat-Mode"), &g_emulatorCompatUser, false).flags = kPrefWriteFalse;
    t.add(n("Max Recently-Used Items"), &maxRecentlyUsedItems, 10);
    t.add(n("WD-FW Click Action"), &wdFwClickAction, 0);
    t.add(n("WD-FW Prominence"), &wdFwProminence, 1);
    t.add(n("WD-Links in External Browser"), &wdLinksInExternalBrowser, true);
    t.add(n("WD-Logging Enabled"), &wdLoggingEnabled, false);
    t.list(n("WD-Provider Rankings"), wdProviderRankings, kProviderRankingCount, n("{1000,2000,3000}"));
    t.add(n("WD-FMP Matching"), &wdFmpMatching, true).flags = kPrefFirstRunChoice;
    t.add(n("WD-FMP MatchStatus"), &wdFmpMatchStatus, 1);
    t.add(n("WD-MH Matching"), &wdMhMatching, true).flags = kPrefFirstRunChoice;
    t.add(n("WD-MH Match Types"), &wdMhMatchTypes, 3);
    t.add(n("WD-MH MinConfidence"), &wdMhMinConfidence, 0);
    t.add(n("WD-MH MatchStatus"), &wdMhMatchStatus, 1);
    t.add(n("WD-MH Exclude Emails"), &wdMhExcludeEmails);
    t.add(n("WD-FS Hints Enabled"), &wdFsHintsEnabled, true);
    t.add(n("WD-FS Save Login Dets"), &wdFsSaveLoginDets, true);
    t.add(n("WD-FS Bypass Login"), &wdFsBypassLogin, true);
    t.add(n("WD-FS Autologin Enabled"), &wdFsAutologinEnabled, false);
    t.add(n("WD-FS User"), &wdFsUser);
    t.add(n("WD-FS S07"), &wdFsPasswordEnciphered).flags = kPrefNoWrite;
    t.add(n("Secrets In Private File"), &secretsInPrivateFile, false);
    t.add(n("WD-FS Show list pane"), &wdFsShowListPane, false);
    t.add(n("WD-FS Token Address"), &wdFsTokenAddress, n("https://identbeta.familysearch.org/cis-web/oauth2/v3/token"));
    t.add(n("WD-FS API Address"), &wdFsApiAddress, n("https://apibeta.familysearch.org"));
    t.add(n("WD-FS Client Id"), &wdFsClientId, n("b71k388842WQZ5TNBY"));
    t.group(PrefGroup::FamilySearchColumns);
    t.add(n("Accent Popup"), &accentPopup, 0);
    t.add(n("ISD-Use Ext Browser"), &isdUseExtBrowser, false);
    t.add(n("Colour Scheme"), &colourScheme);
    t.colour(n("Route Colour"), &routeColour, 255);
    t.add(n("Route Thickness"), &routeThickness, 12);
    t.add(n("Route Type"), &routeType, 0);

    // ---- Machine-wide values ----
    t.hive(RegHive::LocalMachine);
    t.add(n("Allow Numeric Dates"), &allowNumericDates, true);
    t.add(n("Exclude Non Std Tags"), &excludeNonStdTags, false);
    t.add(n("Bad Data To Notes"), &badDataToNotes, true);
    t.add(n("Auto Cleanup Family Reords"), &autoCleanupFamilyRecords, true);
    t.add(n("Auto-rotate Images"), &autoRotateImages, true);
    t.add(n("Remember Focus Window Root"), &rememberFocusWindowRoot, true);
    t.add(n("Numeric Date Format"), &numericDateFormat, 0);
    t.add(n("Numeric Date Separator"), &numericDateSeparator, u'/');
    t.add(n("Std Lifespan Avg"), &stdLifespanAvg, 50);
    t.add(n("Std Lifespan Max"), &stdLifespanMax, 100);
    t.add(n("Std Mums Age Birth Min"), &stdMumsAgeBirthMin, 12);
    t.add(n("Std Mums Age Birth Max"), &stdMumsAgeBirthMax, 45);
    t.add(n("Std Dads Age Birth Min"), &stdDadsAgeBirthMin, 12);
    t.add(n("Std Dads Age Birth Max"), &stdDadsAgeBirthMax, 70);
    t.add(n("Std Her Age Marr Min"), &stdHerAgeMarrMin, 16);
    t.add(n("Std Her Age Marr Max"), &stdHerAgeMarrMax, 50);
    t.add(n("Std His Age Marr Min"), &stdHisAgeMarrMin, 16);
    t.add(n("Std His Age Marr Max"), &stdHisAgeMarrMax, 50);
    t.add(n("Default Year Range"), &defaultYearRange, 10);
    t.add(n("Est Future Death Dates"), &estFutureDeathDates, false);
    t.add(n("Use Circa for Approx Dates"), &useCircaForApproxDates, true);
    t.add(n("Root Row Text"), &rootRowText, n("root & siblings"));
    t.add(n("QK Root Folder"), &qkRootFolder);
    t.add(n("Default File"), &defaultFile);
    t.add(n("Backup Directory"), &backupDirectory);
    t.add(n("Backup Prefix Proj Full"), &backupPrefixProjFull, n("QK Project Backup - "));
    t.add(n("Backup Prefix Proj Min"), &backupPrefixProjMin, n("QK Project Backup (min) - "));
    t.add(n("Backup Prefix Gedcom"), &backupPrefixGedcom, n("QK Gedcom Backup - "));
    t.add(n("Hide Splash Panel"), &hideSplashPanel, true).flags = kPrefNoRead | kPrefWriteTrue;
    static const char *const namedListDefaults[kAutoNamedListCount] = {
        "Bookmarks", "Work in Progress", "Key Individuals", "", "", ""};
    for (int i = 0; i < kAutoNamedListCount; ++i)
        t.add(QStringLiteral("Auto Named List %1").arg(i + 1), &autoNamedList[i], n(namedListDefaults[i]));
    t.add(n("Enable Autosave"), &enableAutosave, true);
    t.add(n("Autosave on Close"), &autosaveOnClose, true);
    t.add(n("Autosave Mins"), &autosaveMins, 5);
    t.add(n("Backup Prompt"), &backupPrompt, true);
    t.add(n("Backup on Exit"), &backupOnExit, 3);
    t.add(n("Backup Reverse Date"), &backupReverseDate, true);
    t.add(n("File Out Families First"), &fileOutFamiliesFirst, false);
    t.add(n("UTF-16"), &utf16, false);
    t.add(n("Surnames in Upper Case"), &surnamesInUpperCase, true);
    t.add(n("Allow Rels To Self"), &allowRelsToSelf, false);
    t.add(n("Auto-add Surnames"), &autoAddSurnames, true);
    // The key that stored passwords are enciphered under; changing it makes
    // passwords stored under the old key unreadable (they must be entered again).
    t.add(n("Password Key"), &passwordKey, n(kUtDefaultPasswordKey));
    t.add(n("Register For GEDCOM"), &registerForGedcom, true);
    t.add(n("Measurement Units"), &measurementUnits, 0);
    t.add(n("Lat-Long Format"), &latLongFormat, 0);
    t.add(n("Spellcheck Enabled"), &spellcheckEnabled, true);
    t.add(n("Spellcheck LangId"), &spellcheckLangId);
    t.add(n("Spellcheck Dic"), &spellcheckDic);
    t.add(n("Spellcheck Custom Dic"), &spellcheckCustomDic, n("Custom"));
    t.add(n("Lookup Dictionary"), &lookupDictionary, n("https://www.dictionary.com/browse/{word}?s=t"));
    t.add(n("Lookup Thesaurus"), &lookupThesaurus, n("https://www.thesaurus.com/browse/{word}?s=t"));
    t.add(n("Language"), &language, -1);
    t.add(n("Plugin Editor Line Nos"), &pluginEditorLineNos, true);
    t.add(n("Centre Diagrams on Root"), &centreDiagramsOnRoot, false);
    t.add(n("Enable AutoComplete"), &enableAutoComplete, true);
    t.add(n("Enable AutoReorder Events"), &enableAutoReorderEvents, true);
    t.add(n("Display Quarter Dates"), &displayQuarterDates, true);
    t.add(n("Use 1582"), &use1582, false);
    t.add(n("Prop Dlg Show Spouse Note"), &propDlgShowSpouseNote, false);
    t.add(n("Validate on Data Entry"), &validateOnDataEntry, true);
    t.add(n("Atom List Place Cols"), &atomListPlaceCols, 3);
    t.add(n("Atom List Addr Cols"), &atomListAddrCols, 3);
    for (int i = 0; i < kRecordCaptionCount; ++i)
        t.add(n("PD Caption - ") + n(kRecordCaptionNames[i]), &pdCaption[i], n(kRecordCaptionDefaults[i]));
    t.add(n("Last-used Src Tmp Collection"), &lastUsedSrcTmpCollection);
    t.add(n("Book 2 Pages"), &book2Pages, true);
    t.add(n("Book ZoomType"), &bookZoomType, 2);
    t.add(n("Book ZoomVal"), &bookZoomVal, 0);
    t.add(n("Rpt 2 Pages"), &rpt2Pages, false);
    t.add(n("Rpt ZoomType"), &rptZoomType, 2);
    t.add(n("Rpt ZoomVal"), &rptZoomVal, 0);
    t.add(n("Rpt Cache Opt"), &rptCacheOpt, 1);
    // The old print path it switched back to does not exist here: off by default.
    t.add(n("Win7 Rpt Mode"), &win7RptMode, false);
    PrefDef &witness = t.add(n("Narr Report Default Witness Template"), &narrDefaultWitnessTemplate, PrefsResourceText(437));
    witness.flags = kPrefNoWrite;
    witness.afterLoad = [] { replaceEmpty(narrDefaultWitnessTemplate, 437); };
    t.add(n("Narr Report Default Event Template"), &narrDefaultEventTemplate, PrefsResourceText(361)).afterLoad =
        [] { replaceEmpty(narrDefaultEventTemplate, 361); };
    t.add(n("Narr Report Default Attribute Template"), &narrDefaultAttributeTemplate, PrefsResourceText(362)).afterLoad =
        [] { replaceEmpty(narrDefaultAttributeTemplate, 362); };
    t.add(n("Narr Report Default Family Event Template"), &narrDefaultFamEventTemplate, PrefsResourceText(363)).afterLoad =
        [] { replaceEmpty(narrDefaultFamEventTemplate, 363); };
    t.add(n("Narr Report Default Family Attribute Template"), &narrDefaultFamAttributeTemplate, PrefsResourceText(364)).afterLoad =
        [] { replaceEmpty(narrDefaultFamAttributeTemplate, 364); };
    t.add(n("Report Footnote Style Book"), &reportFootnoteStyleBook, 1);
    t.add(n("Report Footnote Style Title"), &reportFootnoteStyleTitle, 1);
    t.group(PrefGroup::GenericSourceFormats);
    t.add(n("Dgm Display Order - More Info"), &dgmDisplayOrderMoreInfo, false);
    t.add(n("Dgm Logical DPI"), &dgmLogicalDpi, 300);
    t.add(n("Dgm/Rpt Pic DPI"), &dgmRptPicDpi, 300).afterLoad = [] {
        dgmRptPicDpi = dgmRptPicDpi <= 0 ? 0 : std::clamp(dgmRptPicDpi, 75, 4800);
    };
    t.add(n("Use Max Image DPI On Print"), &useMaxImageDpiOnPrint, true);
    t.add(n("Dgm Logical DPI Warn"), &dgmLogicalDpiWarn, true);
    t.add(n("Inst Dgm Rebuild Warning"), &instDgmRebuildWarning, 2);
    t.add(n("Inst Dgm Close Warning"), &instDgmCloseWarning, 1);
    t.add(n("Dgm Custom Save Opt"), &dgmCustomSaveOpt, 2);
    t.add(n("Dgm Rebuild Colour Items"), &dgmRebuildColourItems, true);
    t.colour(n("Dgm Rebuild Colour"), &dgmRebuildColour, 255);
    t.add(n("Save Diagram Margin"), &saveDiagramMargin, 500);
    t.add(n("Dgm Async Pic Load"), &dgmAsyncPicLoad, true);
    t.add(n("Dgm Stats Output File"), &dgmStatsOutputFile).flags = kPrefNoWrite;
    t.add(n("Dgm One Click Display"), &dgmOneClickDisplay, false);
    t.add(n("Dgm Remember Opts"), &dgmRememberOpts, true);
    t.add(n("PC Spec"), &pcSpec, 0);
    t.add(n("Auto Update Rel Info"), &autoUpdateRelInfo, true);
    t.add(n("Cache Printer Info"), &cachePrinterInfo, true);
    t.add(n("Thumbnails"), &thumbnails, 0);
    t.add(n("Smart Pdf"), &smartPdf, true);
    t.add(n("Max Undo Levels"), &maxUndoLevels, 999).afterLoad = [] {
        maxUndoLevels = std::max(maxUndoLevels, 10);
    };
    t.add(n("Emulator-Compat-Mode"), &emulatorCompatMode, false).afterLoad = [] {
        if (g_emulatorCompatUser)
            emulatorCompatMode = true;
    };
    return rows;
}

} // namespace

const std::vector<PrefDef> &PrefsValueTable()
{
    static const std::vector<PrefDef> table = buildTable();
    return table;
}

// ---- Defaults, reading and writing ----

QString PrefsResourceText(int id)
{
    switch (id) {
    case 404:
        return QStringLiteral("200,0,0,0,400,0,0,0,0,3,2,1,34,Tahoma");
    case 410:
        return QStringLiteral("240,0,0,0,700,0,0,0,0,3,2,1,34,Tahoma");
    case 437:
        return QStringLiteral("{individual} was a {role name} at {label} of {principal} {date} {place}");
    case 361:
        return QStringLiteral("{individual} experienced {label} {date} {place} {age}");
    case 362:
        return QStringLiteral("{individual's} {label} was <'{value}'> {date} {place} {age}");
    case 363:
        return QStringLiteral("{couple} experienced {label} {date} {place} {their ages}");
    case 364:
        return QStringLiteral("{couple} had <'{value}'> as {label} {date} {place} {their ages}");
    default:
        return QString();
    }
}

QString PrefsFormatIntList(const int *values, int count)
{
    QString text = QStringLiteral("{");
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += u',';
        text += QString::number(values[i]);
    }
    return text + u'}';
}

int PrefsParseIntList(const QString &text, int *values, int count)
{
    int pos = text.indexOf(u'{');
    pos = pos < 0 ? 0 : pos + 1;
    int read = 0;
    while (read < count) {
        while (pos < text.size() && (text.at(pos) == u' ' || text.at(pos) == u'\t'))
            ++pos;
        if (pos >= text.size() || !(text.at(pos) >= u'0' && text.at(pos) <= u'9'))
            break;
        qint64 value = 0;
        while (pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9')
            value = std::min<qint64>(value * 10 + (text.at(pos++).unicode() - u'0'), INT_MAX);
        values[read++] = int(value);
        while (pos < text.size() && (text.at(pos) == u' ' || text.at(pos) == u'\t'))
            ++pos;
        if (pos >= text.size() || text.at(pos) != u',')
            break;
        ++pos;
    }
    return read;
}

namespace {

// A fixed 500-character buffer: longer texts count as missing.
constexpr int kPrefBufferSize = 500;

template <typename T> T &as(const PrefDef &def)
{
    return *static_cast<T *>(def.value);
}

LogFont fontFromText(const QString &text)
{
    LogFont font;
    UtParseLogFont(text, font);
    return font;
}

// The REG_SZ text of a value, when it is present, of that type and fits.
bool readText(const CRegKey &key, const QString &name, QString *out)
{
    if (key.ValueType(name) != RegType::Sz)
        return false;
    QString text;
    if (!key.QueryStringValue(name, &text) || text.size() >= kPrefBufferSize)
        return false;
    *out = text;
    return true;
}

} // namespace

void PrefsResetToDefaults()
{
    for (const PrefDef &def : PrefsValueTable()) {
        switch (def.kind) {
        case PrefKind::Bool:
            as<bool>(def) = def.intDefault != 0;
            break;
        case PrefKind::Int:
            as<int>(def) = int(def.intDefault);
            break;
        case PrefKind::Colour:
            as<ColorRef>(def) = ColorRef(def.intDefault);
            break;
        case PrefKind::Text:
            as<QString>(def) = def.textDefault;
            break;
        case PrefKind::Char:
            as<QChar>(def) = def.textDefault.isEmpty() ? QChar(u'/') : def.textDefault.at(0);
            break;
        case PrefKind::Rect:
            as<Rect>(def) = Rect();
            break;
        case PrefKind::Font:
            as<LogFont>(def) = fontFromText(def.textDefault);
            break;
        case PrefKind::Real:
            as<double>(def) = def.realDefault;
            break;
        case PrefKind::Time:
            as<QDateTime>(def) = UtFallbackTime();
            break;
        case PrefKind::IntList:
            PrefsParseIntList(def.textDefault, static_cast<int *>(def.value), def.count);
            break;
        case PrefKind::Group:
            break;
        }
    }
    // Slot 0 and 5 of the tool bars live in memory only.
    Prefs::toolbarPlacement[0] = CPrefsToolbarPlacement();
    Prefs::toolbarPlacement[5] = CPrefsToolbarPlacement();
    Prefs::firstRunChoicesMade = true;
    Prefs::enableBeginnersHelp = true;
    g_emulatorCompatUser = false;
}

bool PrefsReadValue(const CRegKey &key, const PrefDef &def)
{
    if (def.flags & kPrefNoRead)
        return false;
    QString text;
    switch (def.kind) {
    case PrefKind::Bool: {
        bool present = false;
        as<bool>(def) = UtRegQueryBool(key, def.name, as<bool>(def), kPrefBufferSize, &present);
        return present;
    }
    case PrefKind::Int: {
        quint32 value = 0;
        if (!key.QueryDwordValue(def.name, &value))
            return false;
        as<int>(def) = int(value);
        return true;
    }
    case PrefKind::Colour: {
        quint32 value = 0;
        if (!key.QueryDwordValue(def.name, &value))
            return false;
        as<ColorRef>(def) = value;
        return true;
    }
    case PrefKind::Text:
        if (!readText(key, def.name, &text))
            return false;
        as<QString>(def) = text;
        return true;
    case PrefKind::Char: {
        if (!readText(key, def.name, &text))
            return false;
        QChar &sep = as<QChar>(def);
        if (!text.isEmpty() && text.at(0) != u' ' && text.at(0) != u'\t')
            sep = text.at(0);
        if ((def.flags & kPrefDateSeparator) && sep != u'/' && sep != u'.' && sep != u'-')
            sep = u'/';
        return true;
    }
    case PrefKind::Rect: {
        Rect rect;
        if (!readText(key, def.name, &text) || !UtParseRect(text, rect))
            return false;
        as<Rect>(def) = rect;
        return true;
    }
    case PrefKind::Font: {
        LogFont font;
        if (!readText(key, def.name, &text) || !UtParseLogFont(text, font))
            return false;
        as<LogFont>(def) = font;
        return true;
    }
    case PrefKind::Real: {
        if (!readText(key, def.name, &text))
            return false;
        // A text without a leading number keeps the value (a sentinel detects it).
        constexpr double kNoNumber = -1.2345678e300;
        const double value = UtRegQueryDouble(key, def.name, kNoNumber, kPrefBufferSize);
        if (value == kNoNumber)
            return false;
        as<double>(def) = value;
        return true;
    }
    case PrefKind::Time:
        if (!readText(key, def.name, &text))
            return false;
        UtRegQueryTime(key, def.name, &as<QDateTime>(def), def.textDefault, kPrefBufferSize);
        return true;
    case PrefKind::IntList:
        if (!readText(key, def.name, &text))
            return false;
        if (!text.isEmpty())
            PrefsParseIntList(text, static_cast<int *>(def.value), def.count);
        return true;
    case PrefKind::Group:
        return false;
    }
    return false;
}

void PrefsWriteValue(CRegKey &key, const PrefDef &def)
{
    if (def.flags & kPrefNoWrite)
        return;
    switch (def.kind) {
    case PrefKind::Bool: {
        bool value = as<bool>(def);
        if (def.flags & kPrefWriteFalse)
            value = false;
        if (def.flags & kPrefWriteTrue)
            value = true;
        UtRegSetBool(key, def.name, value);
        break;
    }
    case PrefKind::Int:
        UtRegSetDword(key, def.name, quint32(as<int>(def)));
        break;
    case PrefKind::Colour:
        UtRegSetDword(key, def.name, as<ColorRef>(def));
        break;
    case PrefKind::Text:
        UtRegSetString(key, def.name, as<QString>(def));
        break;
    case PrefKind::Char:
        UtRegSetString(key, def.name, QString(as<QChar>(def)));
        break;
    case PrefKind::Rect:
        UtRegSetRect(key, def.name, as<Rect>(def));
        break;
    case PrefKind::Font:
        UtRegSetLogFont(key, def.name, as<LogFont>(def));
        break;
    case PrefKind::Real:
        UtRegSetDouble(key, def.name, as<double>(def));
        break;
    case PrefKind::Time:
        UtRegSetTime(key, def.name, as<QDateTime>(def));
        break;
    case PrefKind::IntList:
        UtRegSetString(key, def.name, PrefsFormatIntList(static_cast<const int *>(def.value), def.count));
        break;
    case PrefKind::Group:
        break;
    }
}

namespace {
// The globals hold their defaults from the start, before CPrefs::Initialise.
const bool g_defaultsSet = (PrefsResetToDefaults(), true);
} // namespace
