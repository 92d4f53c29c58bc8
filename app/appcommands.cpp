#include "app/appcommands.h"
#include "app/qkview.h"
#include "app/appcommands_p.h"

#include "app/aboutdlg.h"
#include "app/addrelatives.h"
#include "app/appservices.h"
#include "app/apptexts.h"
#include "app/commandtable.h"
#include "app/desktopui.h"
#include "app/modelgedcomio.h"
#include "app/helpservice.h"
#include "app/logfiles.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "propbox/citationwindow.h"
#include "workspace/subview.h"
#include "core/appids.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utmenu.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "model/records/indrec.h"
#include "model/relations/relcache.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "ui/commands/commandids.h"
#include "workspace/workspacehost.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>

namespace {

const std::vector<AppMenuRow> kRows = {
    {AppMenuRow::Command, CommandId::FileProjectWindow, "&File", "Project &Window...", "the Project Window"},
    {AppMenuRow::Command, CommandId::FileNew, "&File|&Gedcom File Tasks", "&New Gedcom File", nullptr},
    {AppMenuRow::Command, CommandId::FileOpen, "&File|&Gedcom File Tasks", "&Open Gedcom File...\tCtrl+O", nullptr},
    {AppMenuRow::Command, CommandId::FileCloseProject, "&File", "&Close", nullptr},
    {AppMenuRow::Command, CommandId::FileSave, "&File", "&Save\tCtrl+S", nullptr},
    {AppMenuRow::Separator, 0, "&File", "", nullptr},
    {AppMenuRow::Command, CommandId::FileMergeCompare, "&File", "&Merge/Compare File...", "the file merge"},
    {AppMenuRow::Command, CommandId::FileSplitTreeHelper, "&File", "Sp&lit Tree Helper...", "the split tree helper"},
    {AppMenuRow::Command, CommandId::FileStatistics, "&File", "File S&tatistics...", "the file statistics window"},
    {AppMenuRow::Separator, 0, "&File", "", nullptr},
    {AppMenuRow::Command, CommandId::BackupSmall, "&File|&Backup/Restore", "&Small Backup (Gedcom File Only)", nullptr},
    {AppMenuRow::Command, CommandId::BackupMedium, "&File|&Backup/Restore", "&Medium Backup (Project File && Project Data Subfolder Only)", nullptr},
    {AppMenuRow::Command, CommandId::BackupFull, "&File|&Backup/Restore", "&Full Backup (Entire Project Folder)", nullptr},
    {AppMenuRow::Command, CommandId::BackupRestore, "&File|&Backup/Restore", "&Restore Backup...", nullptr},
    {AppMenuRow::Command, CommandId::BackupOptions, "&File|&Backup/Restore", "Backup &Options...", "the Preferences"},
    {AppMenuRow::Command, CommandId::RevertToSnapshot, "&File|&Backup/Restore", "Revert to &Snapshot...", nullptr},
    {AppMenuRow::Command, CommandId::ImportGedcom, "&File|&Import/Export|&Import", "&GEDCOM File...", nullptr},
    {AppMenuRow::Command, CommandId::ImportProject, "&File|&Import/Export|&Import", "Lindorel &Project...", "the file merge"},
    {AppMenuRow::Command, CommandId::ImportFamilySearchTree, "&File|&Import/Export|&Import", "&FamilySearch Family Tree...", "the FamilySearch link"},
    {AppMenuRow::Command, CommandId::ImportOtherFamilyTreeFile, "&File|&Import/Export|&Import", "&Other Family Tree File (instructions only)", nullptr},
    {AppMenuRow::Separator, 0, "&File|&Import/Export|&Import", "", nullptr},
    {AppMenuRow::Command, CommandId::ImportChartFile, "&File|&Import/Export|&Import", "Lindorel &Chart File...", "definition-file import"},
    {AppMenuRow::Command, CommandId::ImportDiagramType, "&File|&Import/Export|&Import", "&Diagram Type...", "definition-file import"},
    {AppMenuRow::Command, CommandId::ImportDiagramTextScheme, "&File|&Import/Export|&Import", "Diagram &Text Scheme...", "definition-file import"},
    {AppMenuRow::Command, CommandId::ImportReportType, "&File|&Import/Export|&Import", "&Report Type...", "definition-file import"},
    {AppMenuRow::Command, CommandId::ImportQuery, "&File|&Import/Export|&Import", "&Query...", "definition-file import"},
    {AppMenuRow::Command, CommandId::ImportPropertyBoxTab, "&File|&Import/Export|&Import", "Property &Box Tab...", "definition-file import"},
    {AppMenuRow::Command, CommandId::ImportAccentSet, "&File|&Import/Export|&Import", "&Accent Set...", "definition-file import"},
    {AppMenuRow::Command, CommandId::ImportFactSet, "&File|&Import/Export|&Import", "&Fact Set...", "definition-file import"},
    {AppMenuRow::Command, CommandId::ImportSourceTemplateCollection, "&File|&Import/Export|&Import", "&Source Template Collection...", "definition-file import"},
    {AppMenuRow::Command, CommandId::ImportColourScheme, "&File|&Import/Export|&Import", "&Colour Scheme...", "definition-file import"},
    {AppMenuRow::Command, CommandId::ImportUserCredentials, "&File|&Import/Export|&Import", "&User Credentials...", "definition-file import"},
    {AppMenuRow::Command, CommandId::ImportPlugin, "&File|&Import/Export|&Import", "&Plugin...", "definition-file import"},
    {AppMenuRow::Command, CommandId::ImportAutotext, "&File|&Import/Export|&Import", "A&utotext...", "the autotext manager"},
    {AppMenuRow::Command, CommandId::ImportLanguagePack, "&File|&Import/Export|&Import", "&Language Pack...", "the language packs window"},
    {AppMenuRow::Command, CommandId::ExportGedcom, "&File|&Import/Export|&Export", "&GEDCOM File...", nullptr},
    {AppMenuRow::Separator, 0, "&File|&Import/Export|&Export", "", nullptr},
    {AppMenuRow::Command, CommandId::ExportChartFile, "&File|&Import/Export|&Export", "Lindorel &Chart File...", nullptr},
    {AppMenuRow::Command, CommandId::ExportDiagramType, "&File|&Import/Export|&Export", "&Diagram Type...", nullptr},
    {AppMenuRow::Command, CommandId::ExportDiagramTextScheme, "&File|&Import/Export|&Export", "Diagram &Text Scheme...", nullptr},
    {AppMenuRow::Command, CommandId::ExportReportType, "&File|&Import/Export|&Export", "&Report Type...", nullptr},
    {AppMenuRow::Command, CommandId::ExportQuery, "&File|&Import/Export|&Export", "&Query...", nullptr},
    {AppMenuRow::Command, CommandId::ExportPropertyBoxTab, "&File|&Import/Export|&Export", "Property &Box Tab...", "the Customize Property Box dialog"},
    {AppMenuRow::Command, CommandId::ExportAccentSet, "&File|&Import/Export|&Export", "&Accent Set...", nullptr},
    {AppMenuRow::Command, CommandId::ExportCustomFactSet, "&File|&Import/Export|&Export|&Fact Set", "&Custom Fact Set...", nullptr},
    {AppMenuRow::Command, CommandId::ExportStandardFactSet, "&File|&Import/Export|&Export|&Fact Set", "&Standard Fact Set", nullptr},
    {AppMenuRow::Command, CommandId::ExportSourceTemplateCollection, "&File|&Import/Export|&Export", "&Source Template Collection...", nullptr},
    {AppMenuRow::Command, CommandId::ExportColourScheme, "&File|&Import/Export|&Export", "Current Colour Scheme...", nullptr},
    {AppMenuRow::Command, CommandId::ExportUserCredentials, "&File|&Import/Export|&Export", "&User Credentials...", nullptr},
    {AppMenuRow::Command, CommandId::ExportPlugin, "&File|&Import/Export|&Export", "&Plugin...", nullptr},
    {AppMenuRow::Command, CommandId::ExportAutotext, "&File|&Import/Export|&Export", "A&utotext...", "the autotext manager"},
    {AppMenuRow::Command, CommandId::ExportLanguagePack, "&File|&Import/Export|&Export", "&Language Pack...", "the language packs window"},
    {AppMenuRow::Separator, 0, "&File", "", nullptr},
    {AppMenuRow::Command, CommandId::FilePrintSetup, "&File", "Print Set&up...", nullptr},
    {AppMenuRow::Command, CommandId::FilePrint, "&File", "&Print...\tCtrl+P", nullptr},
    {AppMenuRow::Command, CommandId::FilePrintPreview, "&File", "Print Pre&view", "print preview"},
    {AppMenuRow::Separator, 0, "&File", "", nullptr},
    {AppMenuRow::RecentFiles, CommandId::FileMru1, "&File", "Recent files", nullptr},
    {AppMenuRow::Separator, 0, "&File", "", nullptr},
    {AppMenuRow::Command, CommandId::AppExit, "&File", "E&xit", nullptr},
    {AppMenuRow::Command, CommandId::EditUndoStep, "&Edit", "&Undo\tCtrl+Z", nullptr},
    {AppMenuRow::Command, CommandId::EditRedoStep, "&Edit", "&Redo\tCtrl+Y", nullptr},
    {AppMenuRow::Separator, 0, "&Edit", "", nullptr},
    {AppMenuRow::Command, CommandId::EditCopy, "&Edit", "&Copy\tCtrl+C", "copying in the active window"},
    {AppMenuRow::Command, CommandId::EditPaste, "&Edit", "&Paste\tCtrl+V", "pasting in the active window"},
    {AppMenuRow::Command, CommandId::EditDelete, "&Edit", "&Delete\tDel", "deleting in the active window"},
    {AppMenuRow::Separator, 0, "&Edit", "", nullptr},
    {AppMenuRow::Command, CommandId::EditFind, "&Edit", "&Find...\tCtrl+F", "the Find window"},
    {AppMenuRow::Command, CommandId::EditFindAndReplace, "&Edit", "Find and &Replace...", "the search and replace dialogs"},
    {AppMenuRow::Command, CommandId::EditFindInDiagram, "&Edit", "Find in &Diagram...\tCtrl+H", "the record selector"},
    {AppMenuRow::Command, CommandId::EditGoToRecord, "&Edit", "&Go To Record\tCtrl+G", nullptr},
    {AppMenuRow::Command, CommandId::EditSetFileRoot, "&Edit|File &Root", "&Set as File Root", nullptr},
    {AppMenuRow::Command, CommandId::EditClearFileRoot, "&Edit|File &Root", "&Clear File Root", nullptr},
    {AppMenuRow::Command, CommandId::GoToFileRoot, "&Edit|File &Root", "&Go To File Root\tAlt+Home", nullptr},
    {AppMenuRow::Separator, 0, "&Edit", "", nullptr},
    {AppMenuRow::Command, CommandId::EditAddToNamedList, "&Edit", "Add to &Named List...", "the named list chooser"},
    {AppMenuRow::Command, CommandId::EditRecordFlags, "&Edit", "Record &Flags...", "the record flags dialog"},
    {AppMenuRow::Separator, 0, "&Edit", "", nullptr},
    {AppMenuRow::Command, CommandId::EditMergeCompareRecords, "&Edit", "&Merge/Compare Records...", "the merge/compare dialog"},
    {AppMenuRow::Command, CommandId::EditReorderEventsByDate, "&Edit", "Re-order &Events by Date\tF9", "re-ordering events by date"},
    {AppMenuRow::Command, CommandId::EditUnlinkFromParents, "&Edit|&Unlink From", "&Parents...", nullptr},
    {AppMenuRow::Command, CommandId::EditUnlinkFromSpouse, "&Edit|&Unlink From", "&Spouse...", nullptr},
    {AppMenuRow::Separator, 0, "&Edit", "", nullptr},
    {AppMenuRow::Command, CommandId::MoveUp, "&Edit", "&Move Up\tF7", nullptr},
    {AppMenuRow::Command, CommandId::MoveDown, "&Edit", "Move &Down\tF8", nullptr},
    {AppMenuRow::Command, CommandId::ViewProperties, "&View", "&Properties\tAlt+Enter", "the Property Box"},
    {AppMenuRow::Command, CommandId::ViewInFocusWindow, "&View", "Display in &Focus Window", nullptr},
    {AppMenuRow::Separator, 0, "&View", "", nullptr},
    {AppMenuRow::Command, CommandId::ViewRecordsWindow, "&View|More &Workspace Windows", "&Records Window", nullptr},
    {AppMenuRow::Command, CommandId::ViewDiagramWindow, "&View|More &Workspace Windows", "&Diagram Window", nullptr},
    {AppMenuRow::Command, CommandId::ViewMediaWindow, "&View|More &Workspace Windows", "&Media Window", nullptr},
    {AppMenuRow::Command, CommandId::ViewReportsWindow, "&View|More &Workspace Windows", "R&eports Window", "the Publishing Tools Finder"},
    {AppMenuRow::Command, CommandId::ViewQueryWindow, "&View|More &Workspace Windows", "&Query Window", nullptr},
    {AppMenuRow::Command, CommandId::ViewMapWindow, "&View|More &Workspace Windows", "M&ap Window", nullptr},
    {AppMenuRow::Command, CommandId::ViewWebSearchWindow, "&View|More &Workspace Windows", "&Web Search Window", nullptr},
    {AppMenuRow::Command, CommandId::ViewBookWindow, "&View|More &Workspace Windows", "&Book Window", "the book list window"},
    {AppMenuRow::Command, CommandId::ChartAncestors, "&View|&Charts", "&Ancestors...", nullptr},
    {AppMenuRow::Command, CommandId::ChartDescendants, "&View|&Charts", "&Descendants...", nullptr},
    {AppMenuRow::Command, CommandId::ChartAncestorsAndDescendants, "&View|&Charts", "Ancestors && D&escendants...", nullptr},
    {AppMenuRow::Command, CommandId::ChartAllRelatives, "&View|&Charts", "All &Relatives...", nullptr},
    {AppMenuRow::Command, CommandId::ChartAllRelativesIndirect, "&View|&Charts", "All Relatives + &Indirect Relatives...", nullptr},
    {AppMenuRow::Command, CommandId::ChartEveryone, "&View|&Charts", "E&veryone...", nullptr},
    {AppMenuRow::Command, CommandId::ChartWaterfall, "&View|&Charts", "&Waterfall...", "the Waterfall diagram type"},
    {AppMenuRow::Command, CommandId::ChartPedigree, "&View|&Charts", "&Pedigree Chart...", "the pedigree chart builder and its dialog"},
    {AppMenuRow::Command, CommandId::ChartFan, "&View|&Charts", "&Fan Chart...", "the fan chart builder and its dialog"},
    {AppMenuRow::Command, CommandId::ChartSharedYChromosome, "&View|&Charts|D&NA Diagrams", "Shared &Y Chromosome...", nullptr},
    {AppMenuRow::Command, CommandId::ChartSharedMitochondrialDna, "&View|&Charts|D&NA Diagrams", "Shared &Mitochondrial DNA...", nullptr},
    {AppMenuRow::Command, CommandId::ChartOverlappingXChromosome, "&View|&Charts|D&NA Diagrams", "Overlapping &X Chromosome...", nullptr},
    {AppMenuRow::Command, CommandId::ChartSharedAutosomalDna, "&View|&Charts|D&NA Diagrams", "Shared &Autosomal DNA (Blood Relatives)...", nullptr},
    {AppMenuRow::Separator, 0, "&View|&Charts", "", nullptr},
    {AppMenuRow::Command, CommandId::BlankDiagram, "&View|&Charts", "&Blank Diagram", nullptr},
    {AppMenuRow::Separator, 0, "&View|&Charts", "", nullptr},
    {AppMenuRow::Dynamic, CommandId::MoreDiagramsFirst, "&View|&Charts", "&More Diagrams", nullptr},
    {AppMenuRow::Dynamic, CommandId::CustomDiagramsFirst, "&View|&Charts", "&Custom Diagrams", nullptr},
    {AppMenuRow::Separator, 0, "&View|&Charts", "", nullptr},
    {AppMenuRow::Command, CommandId::ChartSavedCharts, "&View|&Charts", "&Saved Charts...", "the saved charts list"},
    {AppMenuRow::Dynamic, CommandId::ViewQueryWindow, "&View", "&Query", nullptr},
    {AppMenuRow::Command, CommandId::PublishingToolsFinder, "&View|&Publish", "Publishing &Tools Finder...", "the Publishing Tools Finder"},
    {AppMenuRow::Separator, 0, "&View|&Publish", "", nullptr},
    {AppMenuRow::Command, CommandId::ReportIndividualSummary, "&View|&Publish", "&Individual Summary Report", nullptr},
    {AppMenuRow::Command, CommandId::ReportFamilyGroupSheet, "&View|&Publish", "&Family Group Sheet", nullptr},
    {AppMenuRow::Command, CommandId::ReportMedia, "&View|&Publish", "&Media Report", nullptr},
    {AppMenuRow::Separator, 0, "&View|&Publish", "", nullptr},
    {AppMenuRow::Dynamic, CommandId::ReportsNarrativeFirst, "&View|&Publish", "&Narrative Reports", nullptr},
    {AppMenuRow::Dynamic, CommandId::ReportsOutlineFirst, "&View|&Publish", "&Outline Reports", nullptr},
    {AppMenuRow::Dynamic, CommandId::ReportsRecordDetailFirst, "&View|&Publish", "Record &Detail Reports", nullptr},
    {AppMenuRow::Dynamic, CommandId::ReportsSpecialDataFirst, "&View|&Publish", "&Special Data Reports", nullptr},
    {AppMenuRow::Dynamic, CommandId::ReportsMiscellaneousFirst, "&View|&Publish", "Misc&ellaneous Reports", nullptr},
    {AppMenuRow::Dynamic, CommandId::CustomReportsFirst, "&View|&Publish", "&Custom Reports", nullptr},
    {AppMenuRow::Separator, 0, "&View|&Publish", "", nullptr},
    {AppMenuRow::Command, CommandId::ViewBookWindow, "&View|&Publish", "&Books && Booklets...", "the book list window"},
    {AppMenuRow::Command, CommandId::PublishWebsites, "&View|&Publish", "&Websites && Family Tree CD/DVDs...", "the website list window"},
    {AppMenuRow::Dynamic, CommandId::NamedListsFirst, "&View", "&Named Lists", nullptr},
    {AppMenuRow::Command, CommandId::ListIndividuals, "&View|Other Record &Lists", "&Individuals", nullptr},
    {AppMenuRow::Command, CommandId::ListFamilies, "&View|Other Record &Lists", "&Families", nullptr},
    {AppMenuRow::Command, CommandId::ListNotes, "&View|Other Record &Lists", "&Notes", nullptr},
    {AppMenuRow::Command, CommandId::ListSources, "&View|Other Record &Lists", "&Sources", nullptr},
    {AppMenuRow::Command, CommandId::ListRepositories, "&View|Other Record &Lists", "&Repositories", nullptr},
    {AppMenuRow::Command, CommandId::ListMedia, "&View|Other Record &Lists", "&Media", nullptr},
    {AppMenuRow::Command, CommandId::ListPlaces, "&View|Other Record &Lists", "&Places", nullptr},
    {AppMenuRow::Command, CommandId::ListSourceTemplates, "&View|Other Record &Lists", "Source &Templates", nullptr},
    {AppMenuRow::Command, CommandId::ListResearchNotes, "&View", "Research &Notes", nullptr},
    {AppMenuRow::Command, CommandId::RecordSubmitter, "&View|&Special Records", "Su&bmitter Record", nullptr},
    {AppMenuRow::Command, CommandId::RecordSubmission, "&View|&Special Records", "Submi&ssion Record", nullptr},
    {AppMenuRow::Command, CommandId::RecordHeader, "&View|&Special Records", "&Header Record", nullptr},
    {AppMenuRow::Command, CommandId::EditGoToRecord, "&View|&Go To", "&Record\tCtrl+G", nullptr},
    {AppMenuRow::Separator, 0, "&View", "", nullptr},
    {AppMenuRow::Command, CommandId::ViewRecordLinks, "&View", "Record &Links...", "the record-links dialog"},
    {AppMenuRow::Command, CommandId::ViewCitationsToSource, "&View", "&Citations to Source Record...", nullptr},
    {AppMenuRow::Command, CommandId::ViewPreparedCitation, "&View", "Prepared Ci&tation...", "the Citation Window"},
    {AppMenuRow::Separator, 0, "&View", "", nullptr},
    {AppMenuRow::Command, CommandId::ViewNavigationBar, "&View", "&Navigation Bar", nullptr},
    {AppMenuRow::Command, CommandId::AddChild, "&Add", "&Child...", "the add-relative dialogs"},
    {AppMenuRow::Command, CommandId::AddParent, "&Add", "&Parent...", "the add-relative dialogs"},
    {AppMenuRow::Command, CommandId::AddSpouse, "&Add", "&Spouse...", "the add-relative dialogs"},
    {AppMenuRow::Command, CommandId::AddUnrelatedIndividual, "&Add", "&Unrelated Individual", nullptr},
    {AppMenuRow::Separator, 0, "&Add", "", nullptr},
    {AppMenuRow::Command, CommandId::AddIndividualIntoDiagram, "&Add|&Into a Diagram", "New &Individual", nullptr},
    {AppMenuRow::Command, CommandId::AddCoupleIntoDiagram, "&Add|&Into a Diagram", "New &Couple", nullptr},
    {AppMenuRow::Separator, 0, "&Add", "", nullptr},
    {AppMenuRow::Command, CommandId::AddNoteRecord, "&Add", "&Note Record", nullptr},
    {AppMenuRow::Dynamic, CommandId::ResearchNotesFirst, "&Add", "&Research Note", nullptr},
    {AppMenuRow::Command, CommandId::AddRepository, "&Add", "Re&pository", nullptr},
    {AppMenuRow::Command, CommandId::AddSourceFromTemplate, "&Add|Source/&Citation", "Create Source from &Template / Prepare Citation...", "the source template picker"},
    {AppMenuRow::Command, CommandId::AddGenericSource, "&Add|Source/&Citation", "Create &Generic Source Record / Prepare Citation", nullptr},
    {AppMenuRow::Separator, 0, "&Add|Source/&Citation", "", nullptr},
    {AppMenuRow::Command, CommandId::AddCitationToExistingSource, "&Add|Source/&Citation", "Prepare Citation to &Existing Source...", "the source picker"},
    {AppMenuRow::Separator, 0, "&Add", "", nullptr},
    {AppMenuRow::Command, CommandId::AddDocument, "&Add", "&Document...", "the picture file dialog"},
    {AppMenuRow::Command, CommandId::AddPictures, "&Add", "P&ictures...", "the picture file dialog"},
    {AppMenuRow::Command, CommandId::AddOtherMedia, "&Add", "Other &Media...", "the picture file dialog"},
    {AppMenuRow::Command, CommandId::AddPastedPicture, "&Add|Picture From C&lipboard", "&Paste Copied Picture", "the copy-to-project dialog"},
    {AppMenuRow::Command, CommandId::AddOleObject, "&Add", "&OLE Object...", "embedded objects"},
    {AppMenuRow::Command, CommandId::ToolsHowRelated, "&Tools", "&How Related...\tCtrl+R", "the How Related window"},
    {AppMenuRow::Command, CommandId::ToolsFileLinks, "&Tools", "E&xternal File Links...", "the external file links manager"},
    {AppMenuRow::Command, CommandId::ToolsNamedListsAndFlags, "&Tools", "&Named Lists and Record Flags...", "the named lists dialog"},
    {AppMenuRow::Command, CommandId::DataPlaces, "&Tools|&Work with Data", "&Places...", "the work-with-data lists"},
    {AppMenuRow::Command, CommandId::DataAddresses, "&Tools|&Work with Data", "&Addresses...", "the work-with-data lists"},
    {AppMenuRow::Command, CommandId::DataOccupations, "&Tools|&Work with Data", "&Occupations...", "the work-with-data lists"},
    {AppMenuRow::Command, CommandId::DataReligions, "&Tools|&Work with Data", "&Religions...", "the work-with-data lists"},
    {AppMenuRow::Command, CommandId::DataGroupsCastes, "&Tools|&Work with Data", "&Groups/Castes...", "the work-with-data lists"},
    {AppMenuRow::Command, CommandId::DataOrigins, "&Tools|&Work with Data", "National or &Tribal Origins...", "the work-with-data lists"},
    {AppMenuRow::Command, CommandId::DataSourceTypes, "&Tools|&Work with Data", "Generic &Source Types...", "the work-with-data lists"},
    {AppMenuRow::Separator, 0, "&Tools|&Work with Data", "", nullptr},
    {AppMenuRow::Command, CommandId::DataFactSentences, "&Tools|&Work with Data", "&Fact/Witness Sentences...", "wording fact sentences"},
    {AppMenuRow::Command, CommandId::ToolsRecordIdentifiers, "&Tools", "Record &Identifiers...", "the record identifiers dialog"},
    {AppMenuRow::Command, CommandId::ToolsManageAutotext, "&Tools", "Manage &Autotext...", "the autotext manager"},
    {AppMenuRow::Command, CommandId::LanguageVariant, "&Tools", "&Language Packs...", "the language packs window"},
    {AppMenuRow::Command, CommandId::ToolsFactTypes, "&Tools", "&Fact Types...", "the Fact Types dialog"},
    {AppMenuRow::Command, CommandId::ToolsSourceTemplateDefinitions, "&Tools", "Source Template &Definitions...", "the source template browser"},
    {AppMenuRow::Command, CommandId::ToolsAutoCitations, "&Tools", "Automatic Source &Citations", nullptr},
    {AppMenuRow::Command, CommandId::ToolsFindUncategorisedData, "&Tools|&Uncategorised Data", "&Find Uncategorised Data...", "the uncategorised-data search"},
    {AppMenuRow::Command, CommandId::ToolsRecoverUncategorisedData, "&Tools|&Uncategorised Data", "&Recover Uncategorised Data...", "recovering uncategorised data"},
    {AppMenuRow::Command, CommandId::ToolsReorderData, "&Tools", "Re-order &Out-of-Sequence Data...", "the re-order dialog"},
    {AppMenuRow::Command, CommandId::ToolsValidate, "&Tools", "&Validate...", "the validation dialog"},
    {AppMenuRow::Separator, 0, "&Tools", "", nullptr},
    {AppMenuRow::Command, CommandId::ToolsPlugins, "&Tools", "&Plugins...", "the plugins window"},
    {AppMenuRow::Dynamic, CommandId::PluginsFirst, "&Tools", "Plugins", nullptr},
    {AppMenuRow::Separator, 0, "&Tools", "", nullptr},
    {AppMenuRow::Command, CommandId::ToolsPreferences, "&Tools", "&Preferences...", "the Preferences"},
    {AppMenuRow::Command, CommandId::InternetOpenWebSearch, "&Internet", "&Open Web Search Window", nullptr},
    {AppMenuRow::Command, CommandId::InternetSearch, "&Internet", "&Search the Internet...", "the internet search window"},
    {AppMenuRow::Command, CommandId::InternetMatchFamilySearch, "&Internet", "&Match with FamilySearch...", "matching with FamilySearch"},
    {AppMenuRow::Command, CommandId::InternetDataMatches, "&Internet", "Internet Data &Matches...", "the Preferences"},
    {AppMenuRow::Command, CommandId::WindowCascade, "&Window", "&Cascade", nullptr},
    {AppMenuRow::Command, CommandId::WindowTileHorz, "&Window", "Tile &Horizontally", nullptr},
    {AppMenuRow::Command, CommandId::WindowTileVert, "&Window", "Tile &Vertically", nullptr},
    {AppMenuRow::Command, CommandId::WindowArrange, "&Window", "&Arrange Icons", nullptr},
    {AppMenuRow::Separator, 0, "&Window", "", nullptr},
    {AppMenuRow::Command, CommandId::WindowCloseNonEssential, "&Window", "Close &All Non-essential Windows", nullptr},
    {AppMenuRow::Command, CommandId::ViewLockWindow, "&Window", "&Lock Window (prevent reuse)", nullptr},
    {AppMenuRow::Command, CommandId::WindowRefresh, "&Window", "&Refresh", nullptr},
    {AppMenuRow::Command, CommandId::WindowLogFiles, "&Window", "&Log Files...", "the log files dialog"},
    {AppMenuRow::Command, CommandId::ViewResetToolbars, "&Window", "Reset &Toolbars", nullptr},
    {AppMenuRow::Command, CommandId::HelpFinder, "&Help", "Lindorel &Help", nullptr},
    {AppMenuRow::Command, CommandId::HelpGettingStarted, "&Help", "&Getting Started", nullptr},
    {AppMenuRow::Command, CommandId::HelpSearch, "&Help", "&Search Help...", nullptr},
    {AppMenuRow::Command, CommandId::HelpCurrentView, "&Help", "Help with &Current View", nullptr},
    {AppMenuRow::Command, CommandId::HelpLearnToGetStarted, "&Help", "&Learn How to Get Started...", nullptr},
    {AppMenuRow::Separator, 0, "&Help", "", nullptr},
    {AppMenuRow::Command, CommandId::HelpOnlineTour, "&Help", "Online &Tour...", nullptr},
    {AppMenuRow::Command, CommandId::HelpQuickStartOnWeb, "&Help|&Quick Start Guide", "View on the &Web", nullptr},
    {AppMenuRow::Command, CommandId::HelpQuickStartLocal, "&Help|&Quick Start Guide", "Open &Local Copy (requires PDF reader)", nullptr},
    {AppMenuRow::Command, CommandId::HelpVideoTutorials, "&Help", "&Video Tutorials", nullptr},
    {AppMenuRow::Command, CommandId::HelpNoticeBoard, "&Help", "Notice &Board...", nullptr},
    {AppMenuRow::Command, CommandId::HelpWebsite, "&Help", "&Website...", nullptr},
    {AppMenuRow::Command, CommandId::HelpTechnicalSupport, "&Help", "Technical &Support...", nullptr},
    {AppMenuRow::Command, CommandId::HelpUserGroups, "&Help", "&User Groups...", nullptr},
    {AppMenuRow::Separator, 0, "&Help", "", nullptr},
    {AppMenuRow::Command, CommandId::HelpCheckForUpdates, "&Help", "Check for &Updates", nullptr},
    {AppMenuRow::Separator, 0, "&Help", "", nullptr},
    {AppMenuRow::Command, CommandId::AppAbout, "&Help", "&About Lindorel...", nullptr},
    {AppMenuRow::Command, CommandId::FileSaveCopy, "", "Save a Copy...", nullptr},
    {AppMenuRow::Command, CommandId::Help, "", "Help with Current View\tF1", nullptr},
    {AppMenuRow::Command, CommandId::ContextHelp, "", "Help with Current View\tShift+F1", nullptr},
    {AppMenuRow::Command, CommandId::DefaultHelp, "", "Lindorel Help", nullptr},
    {AppMenuRow::Command, CommandId::EditUndoConfirmed, "", "Undo with confirmation", nullptr},
    {AppMenuRow::Command, CommandId::EditRedoConfirmed, "", "Redo with confirmation", nullptr},
    {AppMenuRow::Command, CommandId::HideTip, "", "Hide tip", nullptr},
    {AppMenuRow::Command, CommandId::PublishDropDown, "", "Publish", nullptr},
    {AppMenuRow::Command, CommandId::SourceDropDown, "", "Source", nullptr},
    {AppMenuRow::Command, CommandId::MediaDropDown, "", "Media", nullptr},
    {AppMenuRow::Command, CommandId::ChartsDropDown, "", "More Diagrams...", nullptr},
    {AppMenuRow::Command, CommandId::BeginnersHelp, "", "Beginners' help", nullptr},
    {AppMenuRow::Command, CommandId::DiagramDefaults, "", "Diagram Defaults", nullptr},
    {AppMenuRow::Command, CommandId::RecordWindowOptions, "", "Record Window Options", "the Preferences"},
    {AppMenuRow::Command, CommandId::HelpOpenManual, "", "Open Manual", nullptr},
    {AppMenuRow::Command, CommandId::ShowFileRootInRecords, "", "Go To File Root", nullptr},
    {AppMenuRow::Command, CommandId::ViewMedia, "", "View Media", "the Media Window's lists"},
    {AppMenuRow::Command, CommandId::DiagramAncestors, "", "Ancestors", nullptr},
    {AppMenuRow::Command, CommandId::DiagramDescendants, "", "Descendants", nullptr},
    {AppMenuRow::Command, CommandId::DiagramAncestorsAndDescendants, "", "Ancestors and Descendants", nullptr},
    {AppMenuRow::Command, CommandId::DiagramAllRelatives, "", "All Relatives", nullptr},
    {AppMenuRow::Command, CommandId::AddIndividualIntoDiagramButton, "", "New individual in a diagram", nullptr},
    {AppMenuRow::Command, CommandId::AddCoupleIntoDiagramButton, "", "New couple in a diagram", nullptr},
    {AppMenuRow::Command, CommandId::AddResearchNote, "", "Research note", nullptr},
    {AppMenuRow::Command, CommandId::HelpFaq, "", "FAQ", nullptr},
    {AppMenuRow::Command, CommandId::DeleteCustomDiagram, "", "Delete Custom Diagram...", "the custom-item deletion dialog"},
    {AppMenuRow::Command, CommandId::DeleteCustomReport, "", "Delete Custom Report...", "the custom-item deletion dialog"},
    {AppMenuRow::Command, CommandId::ViewDiagramToolbar, "", "Diagram Toolbar", nullptr},
    {AppMenuRow::Command, CommandId::ViewMediaToolbar, "", "Media Toolbar", nullptr},
    {AppMenuRow::Command, CommandId::ViewListsToolbar, "", "Lists Toolbar", nullptr},
    // The Lists menu of the Records Window (mainframemenus.cpp).
    {AppMenuRow::Command, CommandId::ListsNamedListsPane, "", "Named &Lists Pane", nullptr},
    {AppMenuRow::Command, CommandId::ListsConfigureColumns, "", "Configure &Columns...", nullptr},
    {AppMenuRow::Command, CommandId::ListsKeepCurrentOrder, "", "&Keep Current List Order", nullptr},
    {AppMenuRow::Command, CommandId::ListsAddToNamedList, "", "&Add to Selected Named List\tF4", nullptr},
    {AppMenuRow::Command, CommandId::ListsNewNamedList, "", "&New Named List...", nullptr},
    {AppMenuRow::Command, CommandId::ListsDeleteNamedList, "", "&Delete Named List", nullptr},
    {AppMenuRow::Command, CommandId::ListsEmptyNamedList, "", "&Empty Named List", nullptr},
    {AppMenuRow::Command, CommandId::ListsDeleteListedRecords, "", "Delete Named List Records...", nullptr},
    {AppMenuRow::Command, CommandId::ListsNamedListProperties, "", "Named List &Properties...", nullptr},
    {AppMenuRow::Command, CommandId::QueryAllCustom, "&View|&Query", "All Custom Queries...", "the custom query list"},
    {AppMenuRow::Command, CommandId::QueryNewCustom, "&View|&Query", "New Custom Query...", "the new custom query dialog"},
    {AppMenuRow::Command, CommandId::PublishBooks, "", "Books", "the book list window"},
    {AppMenuRow::Command, CommandId::DiagramSaveAsPdf, "", "&PDF File (.pdf)...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramOptions, "", "Diagram &Options...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramPageSetup, "", "Page Set&up...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramScale, "", "Diagram &Scale...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramResetScaling, "", "Reset Diagram Scaling", nullptr},
    // The Diagram menu (mainframemenus.cpp).
    {AppMenuRow::Command, CommandId::DiagramSave, "", "&Save Diagram", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSaveAsChart, "", "Lindorel Chart...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSaveAsCustomType, "", "&Custom Diagram Type...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramCopyDiagram, "", "&Copy Diagram...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSaveAsEmf, "", "Enhanced Metafile (.emf)...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSaveAsBmp, "", "Bitmap File (.bmp)...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSaveAsJpeg, "", "JPEG File (.jpg)...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSaveAsGif, "", "GIF File (.gif)...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSaveAsTiff, "", "TIFF File (.tif)...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSaveAsPcx, "", "PCX File (.pcx)...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSaveAsTga, "", "Targa TGA File (.tga)...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSaveAsPng, "", "PNG File (.png)...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSaveAsPsd, "", "Adobe Photoshop File (.psd)...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSaveAsWmf, "", "Placeable Metafile (.wmf)...", nullptr},
    {AppMenuRow::Command, CommandId::DrawAncestorTree, "", "&Ancestor Tree...", nullptr},
    {AppMenuRow::Command, CommandId::DrawDescendantTree, "", "&Descendant Tree...", nullptr},
    {AppMenuRow::Command, CommandId::DrawAncestorDescendantTree, "", "A&ncestor && Descendant Tree...", nullptr},
    {AppMenuRow::Command, CommandId::DrawAllRelativesTree, "", "All &Relatives Tree...", nullptr},
    {AppMenuRow::Command, CommandId::DrawFanChart, "", "Fan &Chart...", nullptr},
    {AppMenuRow::Command, CommandId::DrawTextBox, "", "&Text Box", nullptr},
    {AppMenuRow::Command, CommandId::DrawLine, "", "&Line", nullptr},
    {AppMenuRow::Command, CommandId::DrawMultiSegmentLine, "", "&Multi-Segment Line", nullptr},
    {AppMenuRow::Command, CommandId::DrawFreehand, "", "&Freehand", nullptr},
    {AppMenuRow::Command, CommandId::DrawPolygon, "", "Pol&ygon", nullptr},
    {AppMenuRow::Command, CommandId::DrawRectangle, "", "&Rectangle", nullptr},
    {AppMenuRow::Command, CommandId::DrawEllipse, "", "&Ellipse", nullptr},
    {AppMenuRow::Command, CommandId::DrawPieShape, "", "P&ie Shape", nullptr},
    {AppMenuRow::Command, CommandId::DrawPieShapeWithText, "", "&Pie Shape with Text", nullptr},
    {AppMenuRow::Command, CommandId::DrawRoundedRectangle, "", "R&ounded Rectangle", nullptr},
    {AppMenuRow::Command, CommandId::DrawArrow, "", "&Arrow", nullptr},
    {AppMenuRow::Command, CommandId::DrawImage, "", "&Picture...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramMenuPicture5, "", "Group", nullptr},
    {AppMenuRow::Command, CommandId::DiagramMenuPicture6, "", "Ungroup", nullptr},
    {AppMenuRow::Command, CommandId::DiagramMenuPicture1, "", "Bring to Front", nullptr},
    {AppMenuRow::Command, CommandId::DiagramMenuPicture2, "", "Send to Back", nullptr},
    {AppMenuRow::Command, CommandId::DiagramMenuPicture3, "", "Bring Forward", nullptr},
    {AppMenuRow::Command, CommandId::DiagramMenuPicture4, "", "Send Backward", nullptr},
    {AppMenuRow::Command, CommandId::DiagramExpandOneLevel, "", "Expand Branch (one level)", nullptr},
    {AppMenuRow::Command, CommandId::DiagramExpandAllLevels, "", "Expand Branch (all levels)", nullptr},
    {AppMenuRow::Command, CommandId::DiagramCloseBranch, "", "Close Branch", nullptr},
    {AppMenuRow::Command, CommandId::DiagramCloseUnselected, "", "Close Unselected Branches", nullptr},
    {AppMenuRow::Command, CommandId::DiagramHideSelected, "", "&Hide Selected Boxes", nullptr},
    {AppMenuRow::Command, CommandId::DiagramShowHidden, "", "&Show Hidden Boxes", nullptr},
    {AppMenuRow::Command, CommandId::DiagramBoxHidden, "", "Hidden", nullptr},
    {AppMenuRow::Command, CommandId::DiagramAutosizeBox, "", "Autosize Box", nullptr},
    {AppMenuRow::Command, CommandId::DiagramAlignInRow, "", "Align With Others in Same Row", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSizeAffectsRow, "", "Box Size Affects Row Size", nullptr},
    {AppMenuRow::Command, CommandId::DiagramAttachToRow, "", "Attached to Row", nullptr},
    {AppMenuRow::Command, CommandId::DiagramKeepNearParents, "", "Keep Near Parents", nullptr},
    {AppMenuRow::Command, CommandId::DiagramAllBoxesSameHeight, "", "Make All Boxes the Same Height", nullptr},
    {AppMenuRow::Command, CommandId::DiagramRowBoxesSameHeight, "", "Make All Boxes in the Same Row the Same Height", nullptr},
    {AppMenuRow::Command, CommandId::DiagramResetBoxSizes, "", "Reset All Box Sizes/Enable Autosize", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSelectedSameHeightMax, "", "Make Selected Boxes the Same Height (max)", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSelectedSameHeightMin, "", "Make Selected Boxes the Same Height (min)", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSelectedSameWidthMax, "", "Make Selected Boxes the Same Width (max)", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSelectedSameWidthMin, "", "Make Selected Boxes the Same Width (min)", nullptr},
    {AppMenuRow::Command, CommandId::DiagramScalePictures, "", "Scale Pictures to Fit Box Height", nullptr},
    {AppMenuRow::Command, CommandId::DiagramRowsSameHeight, "", "Make All Rows the Same Height", nullptr},
    {AppMenuRow::Command, CommandId::DiagramResetRowHeights, "", "Reset Row Heights", nullptr},
    {AppMenuRow::Command, CommandId::DiagramScaleToFitRows, "", "Scale Diagram To Fit Exact Number of Rows Per Page...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramMoving, "", "Enable Moving/&Resizing", nullptr},
    {AppMenuRow::Command, CommandId::DiagramMovementControlBox, "", "Movement Control Box", nullptr},
    {AppMenuRow::Command, CommandId::DiagramResetChildBar, "", "Reset Child Bar", nullptr},
    {AppMenuRow::Command, CommandId::DiagramResetAncestorBars, "", "Reset Blue Ancestor Bar(s)", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSelectAllBoxes, "", "Select &All Boxes\tCtrl+A", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSelectBranchBoxes, "", "Select &Branch Boxes", nullptr},
    {AppMenuRow::Command, CommandId::DiagramInvertSelection, "", "&Invert Selection", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSelectMarked, "", "&Select Marked Boxes", nullptr},
    {AppMenuRow::Command, CommandId::DiagramMarkBoxes, "", "&Mark/Unmark Boxes\tCtrl+M", nullptr},
    {AppMenuRow::Command, CommandId::DiagramClearSelectedMarks, "", "Clear marks for all selected nodes", nullptr},
    {AppMenuRow::Command, CommandId::DiagramClearAllMarks, "", "&Clear All Marks", nullptr},
    {AppMenuRow::Command, CommandId::DiagramMarksUsingQuery, "", "Set/Clear Marks using &Query...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramFindNextBox, "", "Find &Next Box for Individual\tF3", nullptr},
    {AppMenuRow::Command, CommandId::DiagramCheckDuplicates, "", "&Check for Duplicates...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramFormat, "", "&Format...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramChooseColours, "", "Choose Colours...", nullptr},
    {AppMenuRow::Command, CommandId::ZoomIn, "", "&Zoom In", nullptr},
    {AppMenuRow::Command, CommandId::ZoomOut, "", "Zoom &Out", nullptr},
    {AppMenuRow::Command, CommandId::SelectArea, "", "&Select Area to View", nullptr},
    {AppMenuRow::Command, CommandId::DiagramViewWhole, "", "&View Whole Diagram", nullptr},
    {AppMenuRow::Command, CommandId::DiagramExpansionButtons, "", "Show Expansion &Buttons", nullptr},
    {AppMenuRow::Command, CommandId::DiagramPageBoundaries, "", "S&how Page Boundaries", nullptr},
    {AppMenuRow::Command, CommandId::DiagramAvoidPageBoundaries, "", "Avoid Page Boundaries", nullptr},
    {AppMenuRow::Command, CommandId::DiagramConnectionMapper, "", "Family Connection Ma&pper...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramDragSelect, "", "Enable Drag Select", nullptr},
    {AppMenuRow::Command, CommandId::DiagramDrawingBar, "", "Display Shape Toolbar", nullptr},
    {AppMenuRow::Command, CommandId::DiagramZoom100, "", "Set Zoom to 100%", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSetZoomLevel, "", "&Set Zoom Level...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramZoomSlider, "", "Zoom", nullptr},
    {AppMenuRow::Command, CommandId::DiagramCentreOnRoot, "", "&Centre on Diagram Root", nullptr},
    {AppMenuRow::Command, CommandId::DiagramRoot, "", "Diagram Root...", nullptr},
    {AppMenuRow::Command, CommandId::DiagramNoSpouseInfo, "", "No Spouse Info", nullptr},
    {AppMenuRow::Command, CommandId::DiagramOneBoxPerMarriage, "", "One Box Per Marriage", nullptr},
    {AppMenuRow::Command, CommandId::DiagramSpouseOwnBox, "", "Spouse in Own Box", nullptr},
    {AppMenuRow::Command, CommandId::DiagramStatistics, "", "Dia&gram Statistics...", nullptr},
    {AppMenuRow::Command, CommandId::ReportSaveAsPdf, "", "Save Report as &PDF File...", nullptr},
    {AppMenuRow::Command, CommandId::ReportRefresh, "", "&Refresh Report", nullptr},
    {AppMenuRow::Command, CommandId::ReportCopyPage, "", "&Copy Page...", nullptr},
    {AppMenuRow::Command, CommandId::ReportCopyPageDefault, "", "...in &default formats", nullptr},
    {AppMenuRow::Command, CommandId::ReportCopyPageBitmap, "", "...as &bitmap (100% zoom)", nullptr},
    {AppMenuRow::Command, CommandId::ReportCopyPageZoomed, "", "...as bitmap (current &zoom)", nullptr},
    {AppMenuRow::Command, CommandId::ReportGoToPage, "", "&Go To Page...", nullptr},
    {AppMenuRow::Command, CommandId::ReportSaveHtml, "", "Web &Page (HTML)...", nullptr},
    {AppMenuRow::Command, CommandId::ReportSaveRtf, "", "&Word-Processor Document (RTF)...", nullptr},
    {AppMenuRow::Command, CommandId::ReportSaveText, "", "&Text File...", nullptr},
    {AppMenuRow::Command, CommandId::ReportZoomIn, "", "&Zoom In", nullptr},
    {AppMenuRow::Command, CommandId::ReportZoomOut, "", "Zoom &Out", nullptr},
    {AppMenuRow::Command, CommandId::ReportWholePage, "", "Whole &Page", nullptr},
    {AppMenuRow::Command, CommandId::ReportPageWidth, "", "Page &Width", nullptr},
    {AppMenuRow::Command, CommandId::ReportOptions, "", "Report &Options...", nullptr},
    {AppMenuRow::Command, CommandId::ReportChooseRecords, "", "&Records...", nullptr},
    {AppMenuRow::Command, CommandId::ReportCustomType, "", "&Custom Report Type...", nullptr},
};

// The maker's web pages that the help commands open.
QString makerPage(const QString &path)
{
    return QString::fromLatin1(AppText::kMakerWebSite) + path;
}

} // namespace

const std::vector<AppMenuRow> &AppMenuRows()
{
    return kRows;
}

const char *AppUnavailablePrefix()
{
    return "Not available yet: this needs ";
}

namespace {

// File: new, open, close, save, export, print and exit.
void registerFileCommands(CAppCommandRegistry &registry)
{
    CMainFrame *frame = registry.Frame();
    CQkApp *app = registry.App();
    const AppCommandAdder add{&registry};
    const auto dataOpen = AppDataOpenRule(app);
    const auto whenDataOpen = AppDataOpenGuard(app);
    add(CommandId::FileNew, [app, frame] {
        app->SaveProjectSession();
        app->NewEmptyDocument(false);
        // A new file is data to work on: its menus (and their buttons) are there.
        if (app->IsDataOpen())
            frame->EnableMainMenus(true);
        frame->OnUpdateFrameTitle();
    });
    add(CommandId::FileOpen, [frame] { frame->OnFileOpen(); });
    add(
        CommandId::FileCloseProject, [app] { app->CloseProject(false, false); },
        [app](CCmdUI &ui) {
            ui.enabled = app->IsDataOpen();
            ui.text = app->IsProjectMode() ? QStringLiteral("&Close Project") : QStringLiteral("&Close");
        });
    // An untitled document that nobody changed has nothing to save.
    add(
        CommandId::FileSave, [frame] { frame->OnFileSave(); },
        [app](CCmdUI &ui) {
            const CQkDoc *doc = app->GetDocument();
            ui.enabled = app->IsDataOpen() && doc && (!doc->GetPathName().isEmpty() || doc->IsModified());
            if (!ui.enabled && app->IsDataOpen())
                ui.reason = QStringLiteral("Nothing to save: this untitled file holds no changes.");
        });
    add(CommandId::ExportGedcom, whenDataOpen([app, frame] { RunGedcomExport(frame, app); }), dataOpen);
    auto hasPath = [app](CCmdUI &ui) {
        ui.enabled = app->GetDocument() && !app->GetDocument()->GetPathName().isEmpty();
    };
    add(
        CommandId::FileSaveCopy,
        [app] {
            if (app->GetDocument())
                app->GetDocument()->OnFileSaveCopy();
        },
        hasPath);
    add(CommandId::FilePrintSetup, whenDataOpen([app] {
            CSubView *sub = app->GetActiveSubView();
            if (!sub) {
                UtMessageBox(app->GetMainFrame(), QStringLiteral("No printer detected."));
                return;
            }
            if (sub->PrintSetup())
                app->Broadcast(nullptr, BroadcastHint::PrinterChanged, nullptr, false);
        }),
        dataOpen);
    add(CommandId::FilePrint, whenDataOpen([frame] { frame->OnFilePrint(); }), dataOpen);
    add(CommandId::AppExit, [frame] { frame->close(); });
}

// Edit: undo and redo, setting and clearing the file root, the relatives.
void registerEditCommands(CAppCommandRegistry &registry)
{
    CMainFrame *frame = registry.Frame();
    CQkApp *app = registry.App();
    const AppCommandAdder add{&registry};
    const auto dataOpen = AppDataOpenRule(app);
    const auto whenDataOpen = AppDataOpenGuard(app);
    auto undoText = [](bool redo) {
        QString description;
        const bool can = redo ? CUndoLog::GetRedoText(&description) : CUndoLog::GetUndoText(&description);
        QString text = redo ? QStringLiteral("&Redo") : QStringLiteral("&Undo");
        if (!description.isEmpty())
            text += QLatin1Char(' ') + description;
        text += redo ? QStringLiteral("\tCtrl+Y") : QStringLiteral("\tCtrl+Z");
        return std::make_pair(can, text);
    };
    add(
        CommandId::EditUndoStep,
        [app] {
            app->CommitAllEdits(true);
            CUndoLog::Undo();
        },
        [undoText](CCmdUI &ui) {
            const auto [can, text] = undoText(false);
            ui.enabled = can;
            ui.text = text;
            if (!can)
                ui.reason = QStringLiteral("Nothing to undo.");
        });
    add(
        CommandId::EditRedoStep,
        [app] {
            app->CommitAllEdits(true);
            CUndoLog::Redo();
        },
        [undoText](CCmdUI &ui) {
            const auto [can, text] = undoText(true);
            ui.enabled = can;
            ui.text = text;
            if (!can)
                ui.reason = QStringLiteral("Nothing to redo: undo a change first.");
        });
    auto confirmed = [app, frame](bool redo) {
        QString description;
        const bool can = redo ? CUndoLog::GetRedoText(&description) : CUndoLog::GetUndoText(&description);
        if (!can)
            return;
        QString question = redo ? QStringLiteral("Redo") : QStringLiteral("Undo");
        if (!description.isEmpty())
            question += QLatin1Char(' ') + description;
        question += QLatin1Char('?');
        if (UtMessageBox(frame, question, QString(), kMbOkCancel) != kIdOk)
            return;
        app->CommitAllEdits(true);
        if (redo)
            CUndoLog::Redo();
        else
            CUndoLog::Undo();
    };
    add(CommandId::EditUndoConfirmed, [confirmed] { confirmed(false); });
    add(CommandId::EditRedoConfirmed, [confirmed] { confirmed(true); });
    add(CommandId::EditSetFileRoot, whenDataOpen([app] {
            RefreshRelCaches(nullptr, true);
            if (CIndRec *person = WorkspaceHost() ? WorkspaceHost()->CurrentIndividual() : nullptr) {
                SetRootIndividual(person, true);
                app->RedrawAllWindows(false);
            }
        }),
        [app](CCmdUI &ui) { ui.enabled = app->IsDataOpen() && WorkspaceHost() && WorkspaceHost()->CurrentIndividual(); });
    add(CommandId::EditClearFileRoot, whenDataOpen([app] {
            if (!GetStoredRootIndividual())
                return;
            RefreshRelCaches(nullptr, true);
            SetRootIndividual(nullptr, true);
            app->RedrawAllWindows(false);
        }),
        [app](CCmdUI &ui) { ui.enabled = app->IsDataOpen() && GetStoredRootIndividual(); });
    // Edit > Find in Diagram is the diagram feature's (RegisterDiagramUi).
    // Add › Child, Parent, Spouse and Unlink From › Parents, Spouse.
    RegisterRelativeCommands(registry);
    // Delete Custom Report / Diagram of the custom types' menus.
    RegisterCustomItemCommands(registry);
}

// View > Publish: the book and website lists, project features. Their tool
// windows come from the books and website features' registrations (the
// website command converts old settings files first).
void registerViewCommands(CAppCommandRegistry &registry)
{
    CMainFrame *frame = registry.Frame();
    CQkApp *app = registry.App();
    const AppCommandAdder add{&registry};
    const auto project164 = AppProjectOnlyNotice(frame);
    add(
        CommandId::ViewBookWindow,
        [app, project164] {
            if (!app->IsProjectMode()) {
                project164();
                return;
            }
            app->OpenToolWindow(ToolWindow::BookList, true);
        },
        [app](CCmdUI &ui) {
            // Outside project mode the command explains itself; inside it needs
            // the book list window.
            ui.enabled = !app->IsProjectMode() || CQkApp::HasToolWindowFactory(ToolWindow::BookList);
            if (!ui.enabled)
                ui.reason = QString::fromLatin1(AppUnavailablePrefix()) +
                            QStringLiteral("the book list window, which is not part of this version.");
        });
    add(
        CommandId::PublishWebsites,
        [app, project164] {
            if (!app->IsProjectMode()) {
                project164();
                return;
            }
            QString packages;
            app->GetProjectFolder(ProjectFolder::Packages, packages, false);
            if (!packages.isEmpty())
                UtCreateFolderPath(packages);
            if (!ConvertOldPackageSettings(app, packages, QStringLiteral("CreateWeb.qka"), QStringLiteral("website")) ||
                !ConvertOldPackageSettings(app, packages, QStringLiteral("CreateCD.qka"),
                                           QStringLiteral("Family Tree CD or DVD")))
                return;
            app->OpenToolWindow(ToolWindow::WebsiteList, true);
        },
        [app](CCmdUI &ui) {
            ui.enabled = !app->IsProjectMode() || CQkApp::HasToolWindowFactory(ToolWindow::WebsiteList);
            if (!ui.enabled)
                ui.reason = QString::fromLatin1(AppUnavailablePrefix()) +
                            QStringLiteral("the website list window, which is not part of this version.");
        });
}

} // namespace

// A new generic Source record that becomes the prepared citation's source, in
// one undo step; the Citation Window then opens on the prepared citation.
// Automatic citing (which would cite the old source on every edit) is
// switched off first, once the user has agreed.
CRecordNode *AddGenericSourceAndPrepareCitation(CQkApp *app)
{
    if (!app || app->IsProjectModeWithoutProject())
        return nullptr;
    CMainFrame *frame = app->GetMainFrame();
    if (CDataNode::IsAutoCitationOn()) {
        if (UtMessageBox(frame, QString::fromLatin1(AppText::kAutoCitationWillBeDisabled), QString(), kMbOkCancel) !=
            kIdOk)
            return nullptr;
        // The pane and the status bar follow the switch's broadcast.
        CDataNode::SetAutoCitationOn(false);
    }
    CDataNode *sources = CDataNode::GetRecordRoot(3);
    if (!sources)
        return nullptr;
    CRecordNode *source = nullptr;
    {
        CUndoStep step(488, 2);
        source = static_cast<CRecordNode *>(sources->AddChild());
        if (!source) {
            step.cancel();
            return nullptr;
        }
        CDataNode::SetAutoCitationSource(source, 0, false);
        CDataNode::BroadcastAndCommit();
    }
    if (CDataNode *prepared = CDataNode::GetAutoCitation())
        OpenCitationWindow(prepared, true, false, true, 0, true);
    return source;
}

namespace {

// Add: new records of the document (into a diagram: the diagram's).
void registerAddCommands(CAppCommandRegistry &registry)
{
    CQkApp *app = registry.App();
    const AppCommandAdder add{&registry};
    const auto dataOpen = AppDataOpenRule(app);
    const auto whenDataOpen = AppDataOpenGuard(app);
    add(CommandId::AddUnrelatedIndividual, whenDataOpen([app] { app->AddRecord(0); }), dataOpen);
    add(CommandId::AddNoteRecord, whenDataOpen([app] { app->AddRecord(2); }), dataOpen);
    add(CommandId::AddRepository, whenDataOpen([app] { app->AddRecord(4); }), dataOpen);
    add(CommandId::AddResearchNote, whenDataOpen([app] { app->AddRecord(9); }), dataOpen);
    // Add > Source/Citation > Create Generic Source Record / Prepare Citation.
    add(CommandId::AddGenericSource, whenDataOpen([app] { AddGenericSourceAndPrepareCitation(app); }), dataOpen);

    // Add > Research Note: the research-note templates (autotext files), then
    // an empty note. The new note shows in the Records Window, its text in
    // the Note Window.
    CMenuContainer notes;
    notes.first = CommandId::ResearchNotesFirst;
    notes.last = CommandId::ResearchNotesEmpty;
    notes.fill = [&registry](QMenu &menu) {
        const bool greyed = registry.IsProjectModeWithoutProject();
        int next = CommandId::ResearchNotesFirst;
        int counter = 0;
        const bool any = UtAddFolderFilesToMenu(&menu, &next, CommandId::ResearchNotesLastTemplate,
                                                registry.AppFolderPath(AppFolder::AutotextResearch),
                                                QStringLiteral("kwt"), &counter, -1, nullptr);
        for (QAction *action : menu.actions())
            if (!action->menu())
                action->setEnabled(!greyed);
        if (any)
            menu.addSeparator();
        registry.AddListItem(menu, CommandId::ResearchNotesEmpty, QStringLiteral("<Empty Research Note>"));
    };
    notes.run = [&registry, app](int id) {
        QString path;
        if (id != CommandId::ResearchNotesEmpty) {
            int next = CommandId::ResearchNotesFirst, counter = 0;
            if (!UtAddFolderFilesToMenu(nullptr, &next, CommandId::ResearchNotesLastTemplate,
                                        registry.AppFolderPath(AppFolder::AutotextResearch), QStringLiteral("kwt"),
                                        &counter, id - CommandId::ResearchNotesFirst, &path))
                return;
        }
        if (CRecordNode *note = app->AddResearchNote(path)) {
            registry.OpenWindow(SubViewKind::Records, WindowVerb::ShowRecord, note);
            // The new note's text opens in the Note Window.
            OpenRichEditDlg(app, note, TypeId::TEXT, 0, true);
        }
    };
    registry.AddMenuContainer(CommandId::ResearchNotesFirst, std::move(notes));
}

// Tools: automatic citations (a switch of the main frame).
void registerToolsCommands(CAppCommandRegistry &registry)
{
    CMainFrame *frame = registry.Frame();
    CQkApp *app = registry.App();
    const AppCommandAdder add{&registry};
    const auto whenDataOpen = AppDataOpenGuard(app);
    add(CommandId::ToolsAutoCitations, whenDataOpen([frame] { frame->SetAutoCitationOn(!frame->IsAutoCitationOn()); }),
        [app, frame](CCmdUI &ui) {
            ui.enabled = app->IsDataOpen();
            ui.checkable = true;
            ui.checked = frame->IsAutoCitationOn();
        });
}

// Window: refresh and the log files (the frame adds the arrangement).
void registerWindowCommands(CAppCommandRegistry &registry)
{
    CMainFrame *frame = registry.Frame();
    CQkApp *app = registry.App();
    const AppCommandAdder add{&registry};
    add(CommandId::WindowRefresh, [app] { app->OnWindowRefresh(); });
    add(CommandId::WindowLogFiles, [app, frame] { RunLogFilesDialog(app, frame); });
}

// Help: the installed help, the maker's pages and the About box.
void registerHelpCommands(CAppCommandRegistry &registry)
{
    CMainFrame *frame = registry.Frame();
    CQkApp *app = registry.App();
    const AppCommandAdder add{&registry};
    // help: disabled, with the reason, until it is installed.
    auto helpReady = [app](CCmdUI &ui) {
        ui.enabled = AppHelpInstalled(app);
        if (!ui.enabled)
            ui.reason = AppHelpUnavailableText();
    };
    add(
        CommandId::HelpLearnToGetStarted,
        [app] { app->ShowHelpTopic(QStringLiteral("introductiontosourcedrivendataentry.html")); }, helpReady);
    const struct
    {
        int id;
        const char *path;
    } pages[] = {{CommandId::HelpOnlineTour, "tour"},
                 {CommandId::HelpQuickStartOnWeb, "quick-start-guide"},
                 {CommandId::HelpVideoTutorials, "support/videos"},
                 {CommandId::HelpNoticeBoard, "notice-board"},
                 {CommandId::HelpWebsite, ""},
                 {CommandId::HelpTechnicalSupport, "support"},
                 {CommandId::HelpUserGroups, "user-groups"},
                 {CommandId::HelpFaq, "faq"}};
    for (const auto &page : pages)
        add(
            page.id, [frame, path = QString::fromLatin1(page.path)] { UtOpenUrl(frame, makerPage(path)); }, helpReady);
    auto openDocument = [app, frame](const QString &file, const QString &failure) {
        QString folder;
        app->GetInstallationFolder(folder);
        const QString path = folder + file;
        QString error;
        if (!QFileInfo::exists(path) ||
            UtShellExecute(frame, QStringLiteral("open"), path, QString(), folder, 1, &error) != kUtShellOk)
            UtMessageBox(frame, failure);
    };
    // The two guides are documents of their own: offered only when installed.
    auto documentReady = [app](const QString &file) {
        return [app, file](CCmdUI &ui) {
            QString folder;
            ui.enabled = app->GetInstallationFolder(folder) && QFileInfo::exists(folder + file);
            if (!ui.enabled)
                ui.reason = QString::fromLatin1(AppUnavailablePrefix()) + QStringLiteral("the guide \"%1\", which is "
                                                                                      "not part of this version.")
                                                                           .arg(file);
        };
    };
    add(
        CommandId::HelpQuickStartLocal,
        [openDocument] {
            openDocument(
                QStringLiteral("Quick Start Guide.pdf"),
                QStringLiteral("Unable to open the Quick Start Guide.  Do you have a PDF reader installed?  Free "
                               "PDF readers are available for download from the Internet.  Your desktop's "
                               "software centre offers several."));
        },
        documentReady(QStringLiteral("Quick Start Guide.pdf")));
    add(
        CommandId::HelpOpenManual,
        [openDocument] {
            openDocument(QStringLiteral("Getting the Most From Lindorel 5.pdf"),
                         QStringLiteral("Unable to open the Manual.  Do you have a PDF reader installed?  Your "
                                        "desktop's software centre offers several."));
        },
        documentReady(QStringLiteral("Getting the Most From Lindorel 5.pdf")));
    add(CommandId::AppAbout, [frame] { RunAboutBox(frame); });
}

// Tool-bar and short-cut commands outside the menus.
void registerToolBarCommands(CAppCommandRegistry &registry)
{
    CQkApp *app = registry.App();
    const AppCommandAdder add{&registry};
    const auto dataOpen = AppDataOpenRule(app);
    add(CommandId::HideTip, [app] { app->HideTrackingTip(nullptr); });
    // Drop-down buttons: their menus are the frame's; the button itself does nothing.
    add(
        CommandId::PublishDropDown, [] {}, dataOpen);
    add(
        CommandId::SourceDropDown, [] {}, dataOpen);
    add(
        CommandId::MediaDropDown, [] {}, dataOpen);
    add(
        CommandId::ChartsDropDown, [] {}, dataOpen);
    add(CommandId::BeginnersHelp, [] {});

    // The Publish drop-down: a copy of View > Publish, each submenu filled by
    // its container when it opens.
    CMenuContainer publish;
    publish.fill = [&registry](QMenu &menu) {
        CMainFrame *frame = registry.Frame();
        QMenu *source = frame ? frame->FindMenuPath(QStringLiteral("View|Publish")) : nullptr;
        if (!source)
            return;
        for (QAction *action : source->actions()) {
            if (action->isSeparator()) {
                menu.addSeparator();
            } else if (QMenu *sub = action->menu()) {
                QMenu *copy = menu.addMenu(sub->title());
                const int first = sub->property("firstId").toInt();
                QObject::connect(copy, &QMenu::aboutToShow, frame,
                                 [frame, copy, first] { frame->BuildDynamicMenu(copy, first); });
                copy->addAction(QStringLiteral("(empty)"))->setData(first);
            } else {
                menu.addAction(action);
            }
        }
    };
    registry.AddMenuContainer(CommandId::PublishDropDown, std::move(publish));
}

} // namespace

void RegisterAppCommands(CMainFrame *frame, CQkApp *app, CCommandTable *t)
{
    auto *registry = new CAppCommandRegistry(frame, app, t);   // owned by the table
    // Each row first gets its text and, when it names what is missing, a
    // disabled entry giving the reason; the handlers below replace the
    // entries of the commands that work.
    for (const AppMenuRow &row : kRows) {
        if (row.kind != AppMenuRow::Command || t->Contains(row.id))
            continue;
        QString text = QString::fromUtf8(row.text);
        text = text.section(QLatin1Char('\t'), 0, 0);
        if (row.reason)
            t->AddUnavailable(row.id, text,
                              QString::fromLatin1(AppUnavailablePrefix()) + QString::fromUtf8(row.reason) +
                                  QStringLiteral(", which is not part of this version."));
        else
            t->AddUnavailable(row.id, text, QStringLiteral("Not available."));
    }
    if (!app || !frame)
        return;   // a frame on its own (tests): every command stays disabled
    const struct
    {
        const char *owner;
        void (*add)(CAppCommandRegistry &);
    } menus[] = {{"File", registerFileCommands},     {"Edit", registerEditCommands},
                 {"View", registerViewCommands},     {"Add", registerAddCommands},
                 {"Tools", registerToolsCommands},   {"Window", registerWindowCommands},
                 {"Help", registerHelpCommands},     {"Tool bars", registerToolBarCommands}};
    for (const auto &menu : menus) {
        registry->SetOwner(QString::fromLatin1(menu.owner));
        menu.add(*registry);
    }
    RegisterFeatureUis(*registry);
    registry->SetOwner(QStringLiteral("Frame"));
}

bool ConvertOldPackageSettings(CQkApp *app, const QString &packagesFolder, const QString &oldFileName,
                               const QString &displayName)
{
    QString settings;
    app->GetProjectFolder(ProjectFolder::Settings, settings, false);
    const QString oldFile = settings + QLatin1Char('/') + oldFileName;
    if (settings.isEmpty() || !QFileInfo::exists(oldFile))
        return true;
    QWidget *frame = app->GetMainFrame();
    if (UtMessageBox(frame, QStringLiteral("Old %1 settings file found?  Convert to new format?").arg(displayName),
                     QString(), kMbOkCancel) != kIdOk)
        return false;
    QString target = packagesFolder + QLatin1Char('/') + displayName;
    bool free = !QFileInfo::exists(target);
    for (int n = 2; !free && n <= 199; ++n) {
        target = packagesFolder + QLatin1Char('/') + displayName + QStringLiteral(" %1").arg(n);
        free = !QFileInfo::exists(target);
    }
    const bool moved =
        free && UtCreateFolderPath(target) && QFile::rename(oldFile, target + QStringLiteral("/Settings.qka"));
    if (!moved && UtMessageBox(frame, QStringLiteral("Unable to convert old %1.  Continue anyway?").arg(displayName),
                               QString(), kMbOkCancel) != kIdOk)
        return false;
    return true;
}
