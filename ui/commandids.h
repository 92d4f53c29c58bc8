#pragma once

// Command ids of the main frame's menus, tool bars and status bars. Menus,
// tool bars, plugins and stored settings refer to these numbers, so they are
// fixed: never renumber one.

namespace CommandId {
enum : int {
    // File
    FileNew = 57600,
    FileOpen = 57601,
    FileClose = 57602,
    FileSave = 57603,
    FileSaveCopy = 57604,
    FilePrintSetup = 57606,
    FilePrint = 57607,
    FilePrintDirect = 57608,
    FilePrintPreview = 57609,
    FileMru1 = 57616,          // recent files 57616..57624 (nine entries)
    AppAbout = 57664,
    AppExit = 57665,
    // Edit
    EditCopy = 57634,
    EditPaste = 57637,
    EditUndo = 57643,
    EditRedo = 57644,
    // Window
    WindowArrange = 57649,
    WindowCascade = 57650,
    WindowTileHorz = 57651,
    WindowTileVert = 57652,
    WindowCloseNonEssential = 33633,
    // Export
    ExportGedcom = 33262,
    // Charts: the tool bar's standard diagrams and the Charts menu
    DiagramAncestors = 32856,
    DiagramDescendants = 32857,
    DiagramAncestorsAndDescendants = 32774,
    DiagramAllRelatives = 32900,
    ChartAncestors = 33678,
    ChartDescendants = 33679,
    ChartAncestorsAndDescendants = 33682,
    ChartAllRelatives = 33681,
    BlankDiagram = 33549,
    // Publish
    ReportIndividualSummary = 33048,
    ReportFamilyGroupSheet = 33075,
    ReportMedia = 33311,
    // Saving a window's pages as a PDF file (Diagram and Report Windows)
    DiagramSaveAsPdf = 33345,
    ReportSaveAsPdf = 33346,
    // View
    ViewNavigationBar = 33126,
    ViewRecordsWindow = 32771,
    GoToFileRoot = 33317,
    // Help
    HelpFinder = 57667,
    ContextHelp = 57669,
    Help = 57670,
    DefaultHelp = 57671,
    HelpGettingStarted = 33305,
    HelpCurrentView = 33306,
    HelpSearch = 33307,
    Placeholder = 33783,
    // View commands
    ViewAllowReuse = 32781,
    ViewLockWindow = 32923,
    CloseInPlaceItem = 32768,
    DocNoAction = 32818,
};
} // namespace CommandId

// Status bars (control ids) and their panes.
namespace StatusBarId {
enum : int {
    Default = 59393,
    Diagram = 59398,
    Map = 223,
    Query = 59142,
    Report = 79,
    Progress = 59432,
};
} // namespace StatusBarId

namespace PaneId {
enum : int {
    ProjectLanguage = 34049,
    Individuals = 59394,
    Families = 59395,
    AutoCitation = 61461,
    ProgressControl = 59433,
    ProgressText = 59434,
    SubMessage = 59399,
    ProgressCtrlId = 65,
};
} // namespace PaneId

// Private messages of the main frame (posted by workers and windows).
namespace FrameMessage {
enum : int {
    ClosePropertyBox = 1025,
    Validate = 1026,
    MediaZoom = 1027,
    ThumbnailsReady = 1035,
    PictureLoaded = 1037,
    ShowPreferences = 1125,
    HintResults = 1129,
    ServiceStatus = 1130,
    GeocodeResults = 1131,
    FamilySearchDone = 1134,
    DiagLogFlush = 1136,
    HintNotifications = 1137,
};
} // namespace FrameMessage

// Timers.
inline constexpr int kAutoSaveTimerId = 111;
