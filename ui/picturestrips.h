#pragma once

// The picture strips of the image folder and what each cell shows, written
// by devtools/ui/make_toolbar_pictures.py from its tables (docs/pictures.md):
// change them there and run it again rather than editing this file.

#include "ui/commands/commandids.h"

struct UiPictureStrip
{
    const char *file;   // in the image folder
    int cellSize;       // logical pixels; cells are square
    const int *ids;     // a command per cell (0: none); null for lists by meaning
    int cells;
};

inline constexpr int kPicToolbar520[] = {CommandId::FileSave, CommandId::GoToFileRoot, CommandId::ViewInFocusWindow, CommandId::EditGoToRecord, CommandId::ViewMedia, CommandId::ViewNavigationBar, CommandId::FileProjectWindow};
inline constexpr int kPicToolbar518[] = {CommandId::FileSave, CommandId::GoToFileRoot, CommandId::ViewInFocusWindow, CommandId::SourceDropDown, CommandId::MediaDropDown};
inline constexpr int kPicToolbar2[] = {CommandId::DiagramAncestors, CommandId::DiagramDescendants, CommandId::DiagramAncestorsAndDescendants, CommandId::DiagramAllRelatives, CommandId::ChartsDropDown, CommandId::PublishDropDown, CommandId::ViewQueryWindow, CommandId::ViewMapWindow, CommandId::ViewWebSearchWindow, CommandId::InternetMatchFamilySearch, CommandId::ViewProperties, CommandId::EditFind, CommandId::MoveUp, CommandId::MoveDown, CommandId::ToolsAutoCitations};
inline constexpr int kPicToolbar291[] = {CommandId::ListsNamedListsPane, CommandId::ListsAddToNamedList};
inline constexpr int kPicToolbar157[] = {CommandId::DiagramSpouseDisplay, CommandId::DiagramExpansionButtons, CommandId::DiagramPageBoundaries, CommandId::DiagramAvoidPageBoundaries, CommandId::DiagramRoot, CommandId::ZoomIn, CommandId::ZoomOut, CommandId::DiagramViewWhole, CommandId::SelectArea, CommandId::DiagramZoomSlider, CommandId::DiagramConnectionMapper, CommandId::DiagramMoving, CommandId::DiagramDragSelect, CommandId::DiagramDrawingBar, CommandId::DiagramProjectLanguage};
inline constexpr int kPicToolbar694[] = {CommandId::DrawAncestorTree, CommandId::DrawDescendantTree, CommandId::DrawAncestorDescendantTree, CommandId::DrawAllRelativesTree, CommandId::DrawFanChart, CommandId::DrawTextBox, CommandId::DrawImage, CommandId::DrawRectangle, CommandId::DrawRoundedRectangle, CommandId::DrawEllipse, CommandId::DrawPolygon, CommandId::DrawLine, CommandId::DrawMultiSegmentLine, CommandId::DrawArrow, CommandId::DrawPieShape, CommandId::DrawPieShapeWithText, CommandId::DrawFreehand};
inline constexpr int kPicToolbar229[] = {CommandId::MediaPaneLayout, CommandId::MediaEnableLinkTool, CommandId::MediaTogglePictureView, CommandId::MediaSelectPrevious, CommandId::MediaSelectNext, CommandId::ZoomIn, CommandId::ZoomOut, CommandId::MediaAutosize, CommandId::MediaFullSize, CommandId::MediaGrabber, CommandId::MediaOpenInEditor};
inline constexpr int kPicToolbar725[] = {CommandId::ZoomIn, CommandId::ZoomOut, CommandId::MapHomeRegion, CommandId::MapViewAllMarkers, CommandId::MapViewWorld, CommandId::SelectArea, CommandId::MapTimeSlider, CommandId::MapMarkerDragging};
inline constexpr int kPicMenu836[] = {CommandId::FileProjectWindow, CommandId::FileStatistics, CommandId::FilePrint, CommandId::FilePrintPreview, CommandId::FilePrintSetup};
inline constexpr int kPicMenu837[] = {CommandId::EditUndoStep, CommandId::EditRedoStep, CommandId::EditCopy, CommandId::EditPaste, CommandId::EditDelete, CommandId::EditRecordFlags};
inline constexpr int kPicMenu838[] = {CommandId::ViewBack, CommandId::ViewForward, CommandId::EditGoToRecord, CommandId::ViewRecordsWindow, CommandId::ViewDiagramWindow, CommandId::ViewMediaWindow, CommandId::ViewReportsWindow, CommandId::ViewWebSearchWindow, CommandId::ViewNavigationBar, CommandId::ChartSavedCharts, CommandId::ChartFan, CommandId::ChartAllRelativesIndirect, CommandId::ChartEveryone, CommandId::ChartPedigree, CommandId::ChartWaterfall};
inline constexpr int kPicMenu839[] = {CommandId::PublishingToolsFinder, CommandId::ViewBookWindow, CommandId::PublishWebsites, CommandId::PublishBooks, CommandId::ReportIndividualSummary, CommandId::ReportFamilyGroupSheet, CommandId::ReportMedia, CommandId::PublishAncestorsByGeneration, CommandId::PublishMenuPicture2, CommandId::PublishMenuPicture3, CommandId::PublishMenuPicture4, CommandId::PublishMenuPicture5, CommandId::PublishMenuPicture6, CommandId::PublishMenuPicture7, CommandId::PublishMenuPicture8, CommandId::PublishMenuPicture9};
inline constexpr int kPicMenu1136[] = {CommandId::AddGenericSource, CommandId::AddSourceFromTemplate};
inline constexpr int kPicMenu840[] = {CommandId::ToolsHowRelated, CommandId::ToolsFileLinks, CommandId::ToolsManageAutotext, CommandId::LanguageVariant, CommandId::ToolsFactTypes, CommandId::ToolsSourceTemplateDefinitions, CommandId::ToolsMenuSparePicture, CommandId::ToolsPlugins};
inline constexpr int kPicMenu842[] = {CommandId::InternetOpenWebSearch, CommandId::InternetSearch, CommandId::InternetMatchFamilySearch};
inline constexpr int kPicMenu841[] = {CommandId::ViewLockWindow, CommandId::WindowCascade, CommandId::WindowTileHorz, CommandId::WindowTileVert, CommandId::WindowLogFiles};
inline constexpr int kPicMenu843[] = {CommandId::HelpFinder};
inline constexpr int kPicMenu844[] = {CommandId::DiagramMenuPicture1, CommandId::DiagramMenuPicture2, CommandId::DiagramMenuPicture3, CommandId::DiagramMenuPicture4, CommandId::DiagramMenuPicture5, CommandId::DiagramMenuPicture6, CommandId::DiagramStatistics};
inline constexpr int kPicMenu845[] = {CommandId::PasteImage};
inline constexpr int kPicMenu858[] = {CommandId::AddDocument, CommandId::AddPictures, CommandId::AddOtherMedia, CommandId::ConfigureAccents, CommandId::OpenCharacterMap, CommandId::NamesTitlesWindow, CommandId::FactWitnesses, CommandId::NoteWindow, CommandId::InfoWindow, CommandId::AddMenuPicture10, CommandId::AddMenuPicture11, CommandId::PropParentsWindow};
inline constexpr int kPicMenu1002[] = {CommandId::PropMenuPicture1, CommandId::PropMenuPicture2, CommandId::PropMenuPicture3, CommandId::ViewProperties, CommandId::LocateInPropertyBox};
inline constexpr int kPicMenu710[] = {CommandId::PropBack, CommandId::PropForward, 0, CommandId::PropGoToParent, CommandId::PropShowInFocus, CommandId::CitShowMedia, CommandId::PropGoToRecord, 0, CommandId::PropShowSources, CommandId::PropParentsWindow, CommandId::PropSync, CommandId::PropMenu, 0, CommandId::PropFloat, CommandId::PropClose, CommandId::PropBarPicture1, CommandId::PropBarPicture2};
inline constexpr int kPicMenu866[] = {CommandId::FactAdd, 0, CommandId::FactCopy, CommandId::FactPaste, CommandId::FactDelete, 0, CommandId::FactWitnesses, CommandId::FactShowMedia, 0, CommandId::MediaLinkMoveUp, CommandId::MediaLinkMoveDown, 0, CommandId::FactShowTimeline, CommandId::MapBalloonMenu, 0, CommandId::MediaLinkGoTo};
inline constexpr int kPicMenu868[] = {CommandId::NoteAdd, 0, CommandId::NoteUnlinkDelete, 0, CommandId::MediaLinkMoveUp, CommandId::MediaLinkMoveDown, 0, CommandId::NoteShowFactNotes, 0, CommandId::NoteGoTo};
inline constexpr int kPicMenu870[] = {CommandId::MediaAdd, 0, CommandId::MediaEdit, 0, CommandId::MediaUnlinkDelete, 0, CommandId::MediaHigherPreference, CommandId::MediaLowerPreference, 0, CommandId::MediaToggleThumbnails, CommandId::MediaShowFace, CommandId::MediaOpenEditorPlayer, CommandId::MapBalloonMenu, 0, CommandId::MediaGoToRecord};
inline constexpr int kPicMenu1057[] = {CommandId::FactPrivate, CommandId::DnaMenuPicture2, CommandId::DnaMenuPicture3, CommandId::DnaMenuPicture4, CommandId::ChartSharedYChromosome, CommandId::ChartOverlappingXChromosome, CommandId::ChartSharedMitochondrialDna, CommandId::DnaMenuPicture8, CommandId::ChartSharedAutosomalDna, CommandId::CitationMenuPicture1, CommandId::ViewPreparedCitation, CommandId::CitationMenuPicture3, CommandId::HelpOnlineTour, CommandId::HelpVideoTutorials, CommandId::HelpTechnicalSupport, CommandId::HelpUserGroups};
inline constexpr int kPicMenu861[] = {CommandId::HelpTechnicalSupport, CommandId::RecordHeader, CommandId::ListFamilies, CommandId::ListIndividuals, CommandId::ListMedia, CommandId::ListNotes, CommandId::ListRepositories, CommandId::ListSources, CommandId::RecordSubmitter, CommandId::RecordSubmission, CommandId::ListPlaces, CommandId::ListResearchNotes, CommandId::ListSourceTemplates};

inline constexpr UiPictureStrip kUiToolBarStrips[] = {
    {"toolbar-520.svg", 16, kPicToolbar520, 7},
    {"toolbar-518.svg", 16, kPicToolbar518, 5},
    {"toolbar-2.svg", 16, kPicToolbar2, 15},
    {"toolbar-291.svg", 16, kPicToolbar291, 2},
    {"toolbar-157.svg", 16, kPicToolbar157, 15},
    {"toolbar-694.svg", 16, kPicToolbar694, 17},
    {"toolbar-229.svg", 16, kPicToolbar229, 11},
    {"toolbar-725.svg", 16, kPicToolbar725, 8},
};

inline constexpr UiPictureStrip kUiMenuStrips[] = {
    {"menu-836.svg", 16, kPicMenu836, 5},
    {"menu-837.svg", 16, kPicMenu837, 6},
    {"menu-838.svg", 16, kPicMenu838, 15},
    {"menu-839.svg", 16, kPicMenu839, 16},
    {"menu-1136.svg", 16, kPicMenu1136, 2},
    {"menu-840.svg", 16, kPicMenu840, 8},
    {"menu-842.svg", 16, kPicMenu842, 3},
    {"menu-841.svg", 16, kPicMenu841, 5},
    {"menu-843.svg", 16, kPicMenu843, 1},
    {"menu-844.svg", 16, kPicMenu844, 7},
    {"menu-845.svg", 16, kPicMenu845, 1},
    {"menu-858.svg", 16, kPicMenu858, 12},
    {"menu-1002.svg", 16, kPicMenu1002, 5},
    {"menu-710.svg", 16, kPicMenu710, 17},
    {"menu-866.svg", 16, kPicMenu866, 16},
    {"menu-868.svg", 16, kPicMenu868, 10},
    {"menu-870.svg", 16, kPicMenu870, 15},
    {"menu-1057.svg", 16, kPicMenu1057, 16},
    {"menu-861.svg", 16, kPicMenu861, 13},
};

inline constexpr UiPictureStrip kUiMeaningStrips[] = {
    {"record-kinds.svg", 16, nullptr, 12},
    {"window-kinds.svg", 32, nullptr, 10},
    {"window-kinds-locked.svg", 32, nullptr, 10},
    {"note-format.svg", 16, nullptr, 23},
    {"toolbar-753.svg", 16, nullptr, 10},
    {"toolbar-868.svg", 16, nullptr, 6},
    {"toolbar-870.svg", 16, nullptr, 10},
    {"toolbar-883.svg", 16, nullptr, 5},
    {"shared-marks.svg", 16, nullptr, 17},
    {"propbox-tabs.svg", 16, nullptr, 9},
    {"type-tree.svg", 16, nullptr, 3},
};

namespace RecordKindsPicture {
enum : int { Individual = 0, Family = 1, Note = 2, Source = 3, Repository = 4, Submitter = 5, Submission = 6, Media = 7, Place = 8, ResearchNote = 9, SourceTemplate = 10, Header = 11 };
inline constexpr const char *kFile = "record-kinds.svg";
} // namespace RecordKindsPicture

namespace WindowKindsPicture {
enum : int { Focus = 0, Records = 1, Diagram = 2, SavedDiagram = 3, Media = 4, Query = 5, Report = 6, Book = 7, WebSearch = 8, Map = 9 };
inline constexpr const char *kFile = "window-kinds.svg";
} // namespace WindowKindsPicture

namespace WindowKindsLockedPicture {
enum : int { Focus = 0, Records = 1, Diagram = 2, SavedDiagram = 3, Media = 4, Query = 5, Report = 6, Book = 7, WebSearch = 8, Map = 9 };
inline constexpr const char *kFile = "window-kinds-locked.svg";
} // namespace WindowKindsLockedPicture

namespace NoteFormatPicture {
enum : int { Cut = 0, Copy = 1, Paste = 2, Undo = 3, Redo = 4, Bold = 5, Italic = 6, Underline = 7, Strike = 8, TextColour = 9, Highlight = 10, Bullets = 11, AlignLeft = 12, Centre = 13, AlignRight = 14, Justify = 15, IndentLess = 16, IndentMore = 17, AddTable = 18, AddLink = 19, AddCitation = 20, AddHashtag = 21, Options = 22 };
inline constexpr const char *kFile = "note-format.svg";
} // namespace NoteFormatPicture

namespace Toolbar753Picture {
enum : int { AddFrameLink = 0, AddSimpleLink = 1, AddFrameOnly = 2, SelectFrame = 3, DeleteLink = 4, MoveUp = 5, MoveDown = 6, ShowAllFrames = 7, LocateInPropertyBox = 8, GoTo = 9 };
inline constexpr const char *kFile = "toolbar-753.svg";
} // namespace Toolbar753Picture

namespace Toolbar868Picture {
enum : int { NoteAdd = 0, NoteUnlinkDelete = 1, NoteMoveUp = 2, NoteMoveDown = 3, NoteShowFactNotes = 4, NoteGoTo = 5 };
inline constexpr const char *kFile = "toolbar-868.svg";
} // namespace Toolbar868Picture

namespace Toolbar870Picture {
enum : int { MediaAdd = 0, MediaEdit = 1, MediaUnlinkDelete = 2, MediaHigherPreference = 3, MediaLowerPreference = 4, MediaToggleThumbnails = 5, MediaShowFace = 6, MediaOpenEditorPlayer = 7, MediaViewMenu = 8, MediaGoToRecord = 9 };
inline constexpr const char *kFile = "toolbar-870.svg";
} // namespace Toolbar870Picture

namespace Toolbar883Picture {
enum : int { Delete = 0, MoveUp = 1, MoveDown = 2, ConnectTwoBoxes = 3, Menu = 4 };
inline constexpr const char *kFile = "toolbar-883.svg";
} // namespace Toolbar883Picture

namespace SharedMarksPicture {
enum : int { Spare0 = 0, Spare1 = 1, Spare2 = 2, Timeline = 3, Witness = 4, Media = 5, Note = 6, Source = 7, Spare8 = 8, Spare9 = 9, Spare10 = 10, Spare11 = 11, Spare12 = 12, Private = 13, Preferred = 14, Tentative = 15, Rejected = 16 };
inline constexpr const char *kFile = "shared-marks.svg";
} // namespace SharedMarksPicture

namespace PropboxTabsPicture {
enum : int { Facts = 0, Notes = 1, Media = 2, Links = 3, All = 4, CustomTab = 5, Citation = 6, PreparedCitation = 7, TextFromSource = 8 };
inline constexpr const char *kFile = "propbox-tabs.svg";
} // namespace PropboxTabsPicture

namespace TypeTreePicture {
enum : int { FolderClosed = 0, FolderOpen = 1, Root = 2 };
inline constexpr const char *kFile = "type-tree.svg";
} // namespace TypeTreePicture
