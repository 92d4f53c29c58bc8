#include "app/appcommands.h"
#include "app/reportsubview.h"

#include "app/aboutdlg.h"
#include "app/addrelatives.h"
#include "app/prefswiring.h"
#include "app/apptexts.h"
#include "app/childframe.h"
#include "app/commandids.h"
#include "app/commandtable.h"
#include "projects/ui/deffiles.h"
#include "app/logfiles.h"
#include "media/ui/filelinks.h"
#include "recordlists/ui/filestatsdlg.h"
#include "app/gedcomexportcmd.h"
#include "app/helpavailability.h"
#include "projects/ui/projectdlgs.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "projects/ui/snapshotdlg.h"
#include "app/subview.h"
#include "updates/ui/updatecheck.h"
#include "projects/ui/zipbackup.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "familysearch/ui/fsimportdlg.h"
#include "import/ui/importdlg.h"
#include "model/records/famrec.h"
#include "model/ui/addfactdlg.h"
#include "model/relations/relcache.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "report/engine/reportfactory.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

const std::vector<AppMenuRow> kRows = {
    {AppMenuRow::Command, 33342, "&File", "Project &Window...", "the Project Window"},
    {AppMenuRow::Command, 57600, "&File|&Gedcom File Tasks", "&New Gedcom File", nullptr},
    {AppMenuRow::Command, 57601, "&File|&Gedcom File Tasks", "&Open Gedcom File...\tCtrl+O", nullptr},
    {AppMenuRow::Command, 33324, "&File", "&Close", nullptr},
    {AppMenuRow::Command, 57603, "&File", "&Save\tCtrl+S", nullptr},
    {AppMenuRow::Separator, 0, "&File", "", nullptr},
    {AppMenuRow::Command, 32851, "&File", "&Merge/Compare File...", "the file merge"},
    {AppMenuRow::Command, 32966, "&File", "Sp&lit Tree Helper...", "the split tree helper"},
    {AppMenuRow::Command, 33146, "&File", "File S&tatistics...", "the file statistics window"},
    {AppMenuRow::Separator, 0, "&File", "", nullptr},
    {AppMenuRow::Command, 33553, "&File|&Backup/Restore", "&Small Backup (Gedcom File Only)", nullptr},
    {AppMenuRow::Command, 33556, "&File|&Backup/Restore", "&Medium Backup (Project File && Project Data Subfolder Only)", nullptr},
    {AppMenuRow::Command, 33550, "&File|&Backup/Restore", "&Full Backup (Entire Project Folder)", nullptr},
    {AppMenuRow::Command, 33084, "&File|&Backup/Restore", "&Restore Backup...", nullptr},
    {AppMenuRow::Command, 33677, "&File|&Backup/Restore", "Backup &Options...", "the Preferences"},
    {AppMenuRow::Command, 33910, "&File|&Backup/Restore", "Revert to &Snapshot...", nullptr},
    {AppMenuRow::Command, 33256, "&File|&Import/Export|&Import", "&GEDCOM File...", nullptr},
    {AppMenuRow::Command, 33674, "&File|&Import/Export|&Import", "Lindorel &Project...", "the file merge"},
    {AppMenuRow::Command, 33956, "&File|&Import/Export|&Import", "&FamilySearch Family Tree...", "the FamilySearch link"},
    {AppMenuRow::Command, 33675, "&File|&Import/Export|&Import", "&Other Family Tree File (instructions only)", nullptr},
    {AppMenuRow::Separator, 0, "&File|&Import/Export|&Import", "", nullptr},
    {AppMenuRow::Command, 33352, "&File|&Import/Export|&Import", "Lindorel &Chart File...", "definition-file import"},
    {AppMenuRow::Command, 33259, "&File|&Import/Export|&Import", "&Diagram Type...", "definition-file import"},
    {AppMenuRow::Command, 33258, "&File|&Import/Export|&Import", "Diagram &Text Scheme...", "definition-file import"},
    {AppMenuRow::Command, 33261, "&File|&Import/Export|&Import", "&Report Type...", "definition-file import"},
    {AppMenuRow::Command, 33260, "&File|&Import/Export|&Import", "&Query...", "definition-file import"},
    {AppMenuRow::Command, 33565, "&File|&Import/Export|&Import", "Property &Box Tab...", "definition-file import"},
    {AppMenuRow::Command, 33791, "&File|&Import/Export|&Import", "&Accent Set...", "definition-file import"},
    {AppMenuRow::Command, 33257, "&File|&Import/Export|&Import", "&Fact Set...", "definition-file import"},
    {AppMenuRow::Command, 33923, "&File|&Import/Export|&Import", "&Source Template Collection...", "definition-file import"},
    {AppMenuRow::Command, 33747, "&File|&Import/Export|&Import", "&Colour Scheme...", "definition-file import"},
    {AppMenuRow::Command, 33740, "&File|&Import/Export|&Import", "&User Credentials...", "definition-file import"},
    {AppMenuRow::Command, 33561, "&File|&Import/Export|&Import", "&Plugin...", "definition-file import"},
    {AppMenuRow::Command, 34032, "&File|&Import/Export|&Import", "A&utotext...", "the autotext manager"},
    {AppMenuRow::Command, 34046, "&File|&Import/Export|&Import", "&Language Pack...", "the language packs window"},
    {AppMenuRow::Command, CommandId::ExportGedcom, "&File|&Import/Export|&Export", "&GEDCOM File...", nullptr},
    {AppMenuRow::Separator, 0, "&File|&Import/Export|&Export", "", nullptr},
    {AppMenuRow::Command, 33353, "&File|&Import/Export|&Export", "Lindorel &Chart File...", nullptr},
    {AppMenuRow::Command, 33265, "&File|&Import/Export|&Export", "&Diagram Type...", nullptr},
    {AppMenuRow::Command, 33266, "&File|&Import/Export|&Export", "Diagram &Text Scheme...", nullptr},
    {AppMenuRow::Command, 33267, "&File|&Import/Export|&Export", "&Report Type...", nullptr},
    {AppMenuRow::Command, 33264, "&File|&Import/Export|&Export", "&Query...", nullptr},
    {AppMenuRow::Command, 33566, "&File|&Import/Export|&Export", "Property &Box Tab...", "the Customize Property Box dialog"},
    {AppMenuRow::Command, 33790, "&File|&Import/Export|&Export", "&Accent Set...", nullptr},
    {AppMenuRow::Command, 33263, "&File|&Import/Export|&Export|&Fact Set", "&Custom Fact Set...", nullptr},
    {AppMenuRow::Command, 33881, "&File|&Import/Export|&Export|&Fact Set", "&Standard Fact Set", "definition-file export"},
    {AppMenuRow::Command, 33925, "&File|&Import/Export|&Export", "&Source Template Collection...", nullptr},
    {AppMenuRow::Command, 33748, "&File|&Import/Export|&Export", "Current Colour Scheme...", "definition-file export"},
    {AppMenuRow::Command, 33742, "&File|&Import/Export|&Export", "&User Credentials...", nullptr},
    {AppMenuRow::Command, 33563, "&File|&Import/Export|&Export", "&Plugin...", nullptr},
    {AppMenuRow::Command, 34031, "&File|&Import/Export|&Export", "A&utotext...", "the autotext manager"},
    {AppMenuRow::Command, 34048, "&File|&Import/Export|&Export", "&Language Pack...", "the language packs window"},
    {AppMenuRow::Separator, 0, "&File", "", nullptr},
    {AppMenuRow::Command, 57606, "&File", "Print Set&up...", nullptr},
    {AppMenuRow::Command, 57607, "&File", "&Print...\tCtrl+P", nullptr},
    {AppMenuRow::Command, 57609, "&File", "Print Pre&view", "print preview"},
    {AppMenuRow::Separator, 0, "&File", "", nullptr},
    {AppMenuRow::RecentFiles, 57616, "&File", "Recent files", nullptr},
    {AppMenuRow::Separator, 0, "&File", "", nullptr},
    {AppMenuRow::Command, 57665, "&File", "E&xit", nullptr},
    {AppMenuRow::Command, 33312, "&Edit", "&Undo\tCtrl+Z", nullptr},
    {AppMenuRow::Command, 33313, "&Edit", "&Redo\tCtrl+Y", nullptr},
    {AppMenuRow::Separator, 0, "&Edit", "", nullptr},
    {AppMenuRow::Command, 57634, "&Edit", "&Copy\tCtrl+C", "copying in the active window"},
    {AppMenuRow::Command, 57637, "&Edit", "&Paste\tCtrl+V", "pasting in the active window"},
    {AppMenuRow::Separator, 0, "&Edit", "", nullptr},
    {AppMenuRow::Command, 32982, "&Edit", "&Find...\tCtrl+F", "the Find window"},
    {AppMenuRow::Command, 33762, "&Edit", "Find and &Replace...", "the search and replace dialogs"},
    {AppMenuRow::Command, 33230, "&Edit", "Find in &Diagram...\tCtrl+H", "the record selector"},
    {AppMenuRow::Command, 32780, "&Edit", "&Go To Record\tCtrl+G", nullptr},
    {AppMenuRow::Command, 33281, "&Edit|File &Root", "&Set as File Root", nullptr},
    {AppMenuRow::Command, 33283, "&Edit|File &Root", "&Clear File Root", nullptr},
    {AppMenuRow::Command, 33317, "&Edit|File &Root", "&Go To File Root\tAlt+Home", nullptr},
    {AppMenuRow::Separator, 0, "&Edit", "", nullptr},
    {AppMenuRow::Command, 33085, "&Edit", "Add to &Named List...", "the named list chooser"},
    {AppMenuRow::Command, 33216, "&Edit", "Record &Flags...", "the record flags dialog"},
    {AppMenuRow::Separator, 0, "&Edit", "", nullptr},
    {AppMenuRow::Command, 33123, "&Edit", "&Merge/Compare Records...", "the merge/compare dialog"},
    {AppMenuRow::Command, 33143, "&Edit", "Re-order &Events by Date\tF9", "re-ordering events by date"},
    {AppMenuRow::Command, 33060, "&Edit|&Unlink From", "&Parents...", nullptr},
    {AppMenuRow::Command, 33061, "&Edit|&Unlink From", "&Spouse...", nullptr},
    {AppMenuRow::Command, 32802, "&View", "&Properties\tAlt+Enter", "the Property Box"},
    {AppMenuRow::Command, 33309, "&View", "Display in &Focus Window", nullptr},
    {AppMenuRow::Separator, 0, "&View", "", nullptr},
    {AppMenuRow::Command, 32771, "&View|More &Workspace Windows", "&Records Window", nullptr},
    {AppMenuRow::Command, 33778, "&View|More &Workspace Windows", "&Diagram Window", nullptr},
    {AppMenuRow::Command, 32843, "&View|More &Workspace Windows", "&Media Window", nullptr},
    {AppMenuRow::Command, 33781, "&View|More &Workspace Windows", "R&eports Window", "the Publishing Tools Finder"},
    {AppMenuRow::Command, 32871, "&View|More &Workspace Windows", "&Query Window", nullptr},
    {AppMenuRow::Command, 33722, "&View|More &Workspace Windows", "M&ap Window", nullptr},
    {AppMenuRow::Command, 33764, "&View|More &Workspace Windows", "&Web Search Window", nullptr},
    {AppMenuRow::Command, 33648, "&View|More &Workspace Windows", "&Book Window", "the book list window"},
    {AppMenuRow::Command, CommandId::ChartAncestors, "&View|&Charts", "&Ancestors...", nullptr},
    {AppMenuRow::Command, CommandId::ChartDescendants, "&View|&Charts", "&Descendants...", nullptr},
    {AppMenuRow::Command, CommandId::ChartAncestorsAndDescendants, "&View|&Charts", "Ancestors && D&escendants...", nullptr},
    {AppMenuRow::Command, CommandId::ChartAllRelatives, "&View|&Charts", "All &Relatives...", nullptr},
    {AppMenuRow::Command, 33975, "&View|&Charts", "All Relatives + &Indirect Relatives...", "the builder of all-relatives-plus diagrams"},
    {AppMenuRow::Command, 33227, "&View|&Charts", "E&veryone...", "the builder of Everyone diagrams"},
    {AppMenuRow::Command, 33973, "&View|&Charts", "&Waterfall...", "the Waterfall diagram type"},
    {AppMenuRow::Command, 33980, "&View|&Charts", "&Pedigree Chart...", "the pedigree chart builder and its dialog"},
    {AppMenuRow::Command, 33536, "&View|&Charts", "&Fan Chart...", "the fan chart builder and its dialog"},
    {AppMenuRow::Command, 33989, "&View|&Charts|D&NA Diagrams", "Shared &Y Chromosome...", "the builder of DNA diagrams"},
    {AppMenuRow::Command, 33991, "&View|&Charts|D&NA Diagrams", "Shared &Mitochondrial DNA...", "the builder of DNA diagrams"},
    {AppMenuRow::Command, 33993, "&View|&Charts|D&NA Diagrams", "Overlapping &X Chromosome...", "the builder of DNA diagrams"},
    {AppMenuRow::Command, 34015, "&View|&Charts|D&NA Diagrams", "Shared &Autosomal DNA (Blood Relatives)...", "the builder of DNA diagrams"},
    {AppMenuRow::Separator, 0, "&View|&Charts", "", nullptr},
    {AppMenuRow::Command, 33549, "&View|&Charts", "&Blank Diagram", nullptr},
    {AppMenuRow::Separator, 0, "&View|&Charts", "", nullptr},
    {AppMenuRow::Dynamic, 26001, "&View|&Charts", "&More Diagrams", nullptr},
    {AppMenuRow::Dynamic, 26051, "&View|&Charts", "&Custom Diagrams", nullptr},
    {AppMenuRow::Separator, 0, "&View|&Charts", "", nullptr},
    {AppMenuRow::Command, 33350, "&View|&Charts", "&Saved Charts...", "the saved charts list"},
    {AppMenuRow::Dynamic, 32871, "&View", "&Query", nullptr},
    {AppMenuRow::Command, 33665, "&View|&Publish", "Publishing &Tools Finder...", "the Publishing Tools Finder"},
    {AppMenuRow::Separator, 0, "&View|&Publish", "", nullptr},
    {AppMenuRow::Command, 33048, "&View|&Publish", "&Individual Summary Report", nullptr},
    {AppMenuRow::Command, 33075, "&View|&Publish", "&Family Group Sheet", nullptr},
    {AppMenuRow::Command, 33311, "&View|&Publish", "&Media Report", nullptr},
    {AppMenuRow::Separator, 0, "&View|&Publish", "", nullptr},
    {AppMenuRow::Dynamic, 27201, "&View|&Publish", "&Narrative Reports", nullptr},
    {AppMenuRow::Dynamic, 27231, "&View|&Publish", "&Outline Reports", nullptr},
    {AppMenuRow::Dynamic, 27101, "&View|&Publish", "Record &Detail Reports", nullptr},
    {AppMenuRow::Dynamic, 27151, "&View|&Publish", "&Special Data Reports", nullptr},
    {AppMenuRow::Dynamic, 27001, "&View|&Publish", "Misc&ellaneous Reports", nullptr},
    {AppMenuRow::Dynamic, 27251, "&View|&Publish", "&Custom Reports", nullptr},
    {AppMenuRow::Separator, 0, "&View|&Publish", "", nullptr},
    {AppMenuRow::Command, 33648, "&View|&Publish", "&Books && Booklets...", "the book list window"},
    {AppMenuRow::Command, 33268, "&View|&Publish", "&Websites && Family Tree CD/DVDs...", "the website list window"},
    {AppMenuRow::Dynamic, 27751, "&View", "&Named Lists", nullptr},
    {AppMenuRow::Command, 32985, "&View|Other Record &Lists", "&Individuals", nullptr},
    {AppMenuRow::Command, 32986, "&View|Other Record &Lists", "&Families", nullptr},
    {AppMenuRow::Command, 32987, "&View|Other Record &Lists", "&Notes", nullptr},
    {AppMenuRow::Command, 32988, "&View|Other Record &Lists", "&Sources", nullptr},
    {AppMenuRow::Command, 32989, "&View|Other Record &Lists", "&Repositories", nullptr},
    {AppMenuRow::Command, 32992, "&View|Other Record &Lists", "&Media", nullptr},
    {AppMenuRow::Command, 33754, "&View|Other Record &Lists", "&Places", nullptr},
    {AppMenuRow::Command, 34003, "&View|Other Record &Lists", "Source &Templates", nullptr},
    {AppMenuRow::Command, 34007, "&View", "Research &Notes", nullptr},
    {AppMenuRow::Command, 32990, "&View|&Special Records", "Su&bmitter Record", nullptr},
    {AppMenuRow::Command, 32991, "&View|&Special Records", "Submi&ssion Record", nullptr},
    {AppMenuRow::Command, 32993, "&View|&Special Records", "&Header Record", nullptr},
    {AppMenuRow::Command, 32780, "&View|&Go To", "&Record\tCtrl+G", nullptr},
    {AppMenuRow::Separator, 0, "&View", "", nullptr},
    {AppMenuRow::Command, 32855, "&View", "Record &Links...", "the record-links dialog"},
    {AppMenuRow::Command, 34022, "&View", "&Citations to Source Record...", nullptr},
    {AppMenuRow::Command, 34040, "&View", "Prepared Ci&tation...", "the Citation Window"},
    {AppMenuRow::Separator, 0, "&View", "", nullptr},
    {AppMenuRow::Command, 33126, "&View", "&Navigation Bar", nullptr},
    {AppMenuRow::Command, 33322, "&Add", "&Child...", "the add-relative dialogs"},
    {AppMenuRow::Command, 33320, "&Add", "&Parent...", "the add-relative dialogs"},
    {AppMenuRow::Command, 33321, "&Add", "&Spouse...", "the add-relative dialogs"},
    {AppMenuRow::Command, 33188, "&Add", "&Unrelated Individual", nullptr},
    {AppMenuRow::Separator, 0, "&Add", "", nullptr},
    {AppMenuRow::Command, 33187, "&Add|&Into a Diagram", "New &Individual", nullptr},
    {AppMenuRow::Command, 33189, "&Add|&Into a Diagram", "New &Couple", nullptr},
    {AppMenuRow::Separator, 0, "&Add", "", nullptr},
    {AppMenuRow::Command, 32848, "&Add", "&Note Record", nullptr},
    {AppMenuRow::Dynamic, 27801, "&Add", "&Research Note", nullptr},
    {AppMenuRow::Command, 32850, "&Add", "Re&pository", nullptr},
    {AppMenuRow::Command, 34025, "&Add|Source/&Citation", "Create Source from &Template / Prepare Citation...", "the source template picker"},
    {AppMenuRow::Command, 32849, "&Add|Source/&Citation", "Create &Generic Source Record / Prepare Citation", nullptr},
    {AppMenuRow::Separator, 0, "&Add|Source/&Citation", "", nullptr},
    {AppMenuRow::Command, 34038, "&Add|Source/&Citation", "Prepare Citation to &Existing Source...", "the source picker"},
    {AppMenuRow::Separator, 0, "&Add", "", nullptr},
    {AppMenuRow::Command, 33009, "&Add", "&Document...", "the picture file dialog"},
    {AppMenuRow::Command, 32924, "&Add", "P&ictures...", "the picture file dialog"},
    {AppMenuRow::Command, 32954, "&Add", "Other &Media...", "the picture file dialog"},
    {AppMenuRow::Command, 33853, "&Add|Picture From C&lipboard", "&Paste Copied Picture", "the copy-to-project dialog"},
    {AppMenuRow::Command, 57856, "&Add", "&OLE Object...", "embedded objects"},
    {AppMenuRow::Command, 33357, "&Tools", "How &Related...\tCtrl+R", "the How Related window"},
    {AppMenuRow::Command, 33023, "&Tools", "E&xternal File Links...", "the external file links manager"},
    {AppMenuRow::Command, 33213, "&Tools", "&Named Lists and Record Flags...", "the named lists dialog"},
    {AppMenuRow::Command, 33131, "&Tools|&Work with Data", "&Places...", "the work-with-data lists"},
    {AppMenuRow::Command, 33635, "&Tools|&Work with Data", "&Addresses...", "the work-with-data lists"},
    {AppMenuRow::Command, 33132, "&Tools|&Work with Data", "&Occupations...", "the work-with-data lists"},
    {AppMenuRow::Command, 33135, "&Tools|&Work with Data", "&Religions...", "the work-with-data lists"},
    {AppMenuRow::Command, 33133, "&Tools|&Work with Data", "&Groups/Castes...", "the work-with-data lists"},
    {AppMenuRow::Command, 33134, "&Tools|&Work with Data", "National or &Tribal Origins...", "the work-with-data lists"},
    {AppMenuRow::Command, 33145, "&Tools|&Work with Data", "Generic &Source Types...", "the work-with-data lists"},
    {AppMenuRow::Separator, 0, "&Tools|&Work with Data", "", nullptr},
    {AppMenuRow::Command, 33977, "&Tools|&Work with Data", "&Fact/Witness Sentences...", "wording fact sentences"},
    {AppMenuRow::Command, 33042, "&Tools", "Record &Identifiers...", "the record identifiers dialog"},
    {AppMenuRow::Command, 34027, "&Tools", "Manage &Autotext...", "the autotext manager"},
    {AppMenuRow::Command, 33164, "&Tools", "&Fact Types...", "the Fact Types dialog"},
    {AppMenuRow::Command, 33918, "&Tools", "Source Template &Definitions...", "the source template browser"},
    {AppMenuRow::Command, 33839, "&Tools", "Automatic Source &Citations", nullptr},
    {AppMenuRow::Command, 33125, "&Tools|&Uncategorised Data", "&Find Uncategorised Data...", "the uncategorised-data search"},
    {AppMenuRow::Command, 33906, "&Tools|&Uncategorised Data", "&Recover Uncategorised Data...", "recovering uncategorised data"},
    {AppMenuRow::Command, 33062, "&Tools", "Re-order &Out-of-Sequence Data...", "the re-order dialog"},
    {AppMenuRow::Command, 33110, "&Tools", "&Validate...", "the validation dialog"},
    {AppMenuRow::Separator, 0, "&Tools", "", nullptr},
    {AppMenuRow::Command, 33372, "&Tools", "&Plugins...", "the plugins window"},
    {AppMenuRow::Dynamic, 25500, "&Tools", "Plugins", nullptr},
    {AppMenuRow::Separator, 0, "&Tools", "", nullptr},
    {AppMenuRow::Command, 32960, "&Tools", "&Preferences...", "the Preferences"},
    {AppMenuRow::Command, 33767, "&Internet", "&Open Web Search Window", nullptr},
    {AppMenuRow::Command, 33272, "&Internet", "&Search the Internet...", "the internet search window"},
    {AppMenuRow::Command, 33927, "&Internet", "&Match with FamilySearch...", "matching with FamilySearch"},
    {AppMenuRow::Command, 33768, "&Internet", "Internet Data &Matches...", "the Preferences"},
    {AppMenuRow::Command, 57650, "&Window", "&Cascade", nullptr},
    {AppMenuRow::Command, 57651, "&Window", "Tile &Horizontally", nullptr},
    {AppMenuRow::Command, 57652, "&Window", "Tile &Vertically", nullptr},
    {AppMenuRow::Command, 57649, "&Window", "&Arrange Icons", nullptr},
    {AppMenuRow::Separator, 0, "&Window", "", nullptr},
    {AppMenuRow::Command, 33633, "&Window", "Close &All Non-essential Windows", nullptr},
    {AppMenuRow::Command, 32923, "&Window", "&Lock Window (prevent reuse)", nullptr},
    {AppMenuRow::Command, 32811, "&Window", "&Refresh", nullptr},
    {AppMenuRow::Command, 33359, "&Window", "&Log Files...", "the log files dialog"},
    {AppMenuRow::Command, 33004, "&Window", "Reset &Toolbars", nullptr},
    {AppMenuRow::Command, 57667, "&Help", "Lindorel &Help", nullptr},
    {AppMenuRow::Command, 33305, "&Help", "&Getting Started", nullptr},
    {AppMenuRow::Command, 33307, "&Help", "&Search Help...", nullptr},
    {AppMenuRow::Command, 34090, "&Help", "&Learn How to Get Started...", nullptr},
    {AppMenuRow::Separator, 0, "&Help", "", nullptr},
    {AppMenuRow::Command, 33144, "&Help", "Online &Tour...", nullptr},
    {AppMenuRow::Command, 33878, "&Help|&Quick Start Guide", "View on the &Web", nullptr},
    {AppMenuRow::Command, 33871, "&Help|&Quick Start Guide", "Open &Local Copy (requires PDF reader)", nullptr},
    {AppMenuRow::Command, 33919, "&Help", "&Video Tutorials", nullptr},
    {AppMenuRow::Command, 34098, "&Help", "Notice &Board...", nullptr},
    {AppMenuRow::Command, 33045, "&Help", "&Website...", nullptr},
    {AppMenuRow::Command, 33269, "&Help", "Technical &Support...", nullptr},
    {AppMenuRow::Command, 33270, "&Help", "&User Groups...", nullptr},
    {AppMenuRow::Separator, 0, "&Help", "", nullptr},
    {AppMenuRow::Command, 33287, "&Help", "Check for &Updates", nullptr},
    {AppMenuRow::Separator, 0, "&Help", "", nullptr},
    {AppMenuRow::Command, 57664, "&Help", "&About Lindorel...", nullptr},
    {AppMenuRow::Command, 57604, "", "Save a Copy...", nullptr},
    {AppMenuRow::Command, 33448, "", "Undo with confirmation", nullptr},
    {AppMenuRow::Command, 33450, "", "Redo with confirmation", nullptr},
    {AppMenuRow::Command, 33567, "", "Hide tip", nullptr},
    {AppMenuRow::Command, 34042, "", "Publish", nullptr},
    {AppMenuRow::Command, 34043, "", "Source", nullptr},
    {AppMenuRow::Command, 33340, "", "Media", nullptr},
    {AppMenuRow::Command, 33970, "", "More Diagrams...", nullptr},
    {AppMenuRow::Command, 32953, "", "Beginners' help", nullptr},
    {AppMenuRow::Command, 33024, "", "Diagram Defaults", "the Diagram Options"},
    {AppMenuRow::Command, 32965, "", "Record Window Options", "the Preferences"},
    {AppMenuRow::Command, 33044, "", "Open Manual", nullptr},
    {AppMenuRow::Command, 33282, "", "Go To File Root", nullptr},
    {AppMenuRow::Command, 32921, "", "View Media", "the Media Window's lists"},
    {AppMenuRow::Command, CommandId::DiagramAncestors, "", "Ancestors", nullptr},
    {AppMenuRow::Command, CommandId::DiagramDescendants, "", "Descendants", nullptr},
    {AppMenuRow::Command, CommandId::DiagramAncestorsAndDescendants, "", "Ancestors and Descendants", nullptr},
    {AppMenuRow::Command, CommandId::DiagramAllRelatives, "", "All Relatives", nullptr},
    {AppMenuRow::Command, 32869, "", "New individual in a diagram", nullptr},
    {AppMenuRow::Command, 32870, "", "New couple in a diagram", nullptr},
    {AppMenuRow::Command, 34009, "", "Research note", nullptr},
    {AppMenuRow::Command, 33271, "", "FAQ", nullptr},
    {AppMenuRow::Command, 33138, "", "Delete Custom Diagram...", "the custom-item deletion dialog"},
    {AppMenuRow::Command, 33139, "", "Delete Custom Report...", "the custom-item deletion dialog"},
    {AppMenuRow::Command, 32911, "", "Diagram Toolbar", nullptr},
    {AppMenuRow::Command, 32943, "", "Media Toolbar", nullptr},
    {AppMenuRow::Command, 33056, "", "Lists Toolbar", nullptr},
    {AppMenuRow::Command, 34080, "&View|&Query", "All Custom Queries...", "the custom query list"},
    {AppMenuRow::Command, 34082, "&View|&Query", "New Custom Query...", "the new custom query dialog"},
    {AppMenuRow::Command, 33273, "", "Books", "the book list window"},
    {AppMenuRow::Command, CommandId::DiagramSaveAsPdf, "", "Save as &PDF File...", nullptr},
    {AppMenuRow::Command, CommandId::ReportSaveAsPdf, "", "Save Report as &PDF File...", nullptr},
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

int RunImportGedcomDialog(CImportDlg &dialog)
{
    // Tests answer through the dialog script: "6" (File Merge/Compare), "7"
    // (Open Gedcom File); anything else, or no answer, is Cancel.
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(dialog.objectName(), &answer))
            return QDialog::Rejected;
        const int value = answer.trimmed().toInt();
        return value == CImportDlg::kMergeCompare || value == CImportDlg::kOpenGedcom ? value : int(QDialog::Rejected);
    }
    if (!UtCanShowModalBoxes())
        return QDialog::Rejected;
    return dialog.exec();
}

const char *AppUnavailablePrefix()
{
    return "Not available yet: this needs ";
}

void RegisterAppCommands(CMainFrame *frame, CQkApp *app, CCommandTable *t)
{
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
    auto textOf = [t](int id) {
        QAction *action = t->Action(id);
        return action ? action->text() : QString();
    };
    auto add = [&](int id, CCommandTable::Handler handler, CCommandTable::UpdateHandler update = {}) {
        t->Add(id, textOf(id), std::move(handler), std::move(update));
    };
    auto dataOpen = [app](CCmdUI &ui) { ui.enabled = app && app->IsDataOpen(); };
    auto whenDataOpen = [app](std::function<void()> fn) {
        return [app, fn] {
            if (app && app->IsDataOpen())
                fn();
        };
    };
    auto project164 = [frame] {
        UtMessageBox(frame, QStringLiteral("This feature is only available within the context of a Lindorel project."));
    };

    // ---- File ----
    add(57600, [app, frame] {
        app->SaveProjectSession();
        app->NewEmptyDocument(false);
        frame->OnUpdateFrameTitle();
    });
    add(57601, [frame] { frame->OnFileOpen(); });
    add(33324, [app] { app->CloseProject(false, false); }, [app](CCmdUI &ui) {
        ui.enabled = app->IsDataOpen();
        ui.text = app->IsProjectMode() ? QStringLiteral("&Close Project") : QStringLiteral("&Close");
    });
    add(33342, [app] { app->ShowProjectWindow(false); });
    add(33146, whenDataOpen([app, frame] {
            CFileStatsDlg dialog(app->GetDocPathName(), frame);
            RunProjectModal(dialog);
        }),
        dataOpen);
    add(33023, whenDataOpen([app, frame] {
            QString data, title;
            if (app->IsProjectMode()) {
                app->GetProjectDataFolder(data, false);
                app->GetProjectFolder(1, title, false);
            } else {
                data = app->GetDocFolder(false);
                title = app->GetDocPathName();
            }
            CFileMgrDlg dialog(app->IsProjectMode(), data, title, frame);
            if (RunProjectModal(dialog) == 3 && dialog.GoToLink())
                if (CRecordNode *record = CFileLinkTree::RecordOf(dialog.GoToLink()))
                    app->ShowInRecordsWindow(record);
        }),
        dataOpen);
    add(33125, whenDataOpen([frame] {
            CFindUdfsDlg dialog(frame);
            if (RunProjectModal(dialog) == QDialog::Accepted)
                UtMessageBox(frame, CFindUdfsDlg::ResultText(dialog.Count(), dialog.ListName()));
        }),
        dataOpen);
    add(57603, [frame] { frame->OnFileSave(); }, dataOpen);
    // A GEDCOM file is not imported: the dialog sends the user to the file
    // merge or to opening the file.
    add(33256, [frame] {
        CImportDlg dialog(frame);
        const int answer = RunImportGedcomDialog(dialog);
        if (answer == CImportDlg::kMergeCompare)
            frame->ExecuteCommand(32851);
        else if (answer == CImportDlg::kOpenGedcom)
            frame->ExecuteCommand(57601);
    });
    add(33956, whenDataOpen([frame] { FsImportFamilyTree(frame); }), dataOpen);
    add(CommandId::ExportGedcom, whenDataOpen([app, frame] { RunGedcomExport(frame, app); }), dataOpen);
    add(33675, [frame] {
        UtMessageBox(frame, QString::fromLatin1(AppText::kOtherFamilyTreeFile));
    });
    // ---- Backup/Restore ----
    auto hasPath = [app](CCmdUI &ui) {
        ui.enabled = app->GetDocument() && !app->GetDocument()->GetPathName().isEmpty();
    };
    auto projectOpen = [app](CCmdUI &ui) { ui.enabled = app->IsProjectMode() && app->IsProjectOpen(); };
    add(33553, [app, frame] { BackupProject(frame, app, false, false, true); }, hasPath);
    add(33556, [app, frame] {
            if (app->IsProjectMode() && app->IsProjectOpen())
                BackupProject(frame, app, true, false, true);
        },
        projectOpen);
    add(33550, [app, frame] {
            if (app->IsProjectMode() && app->IsProjectOpen())
                BackupProject(frame, app, true, true, true);
        },
        projectOpen);
    add(33084, [app, frame] { RestoreBackup(frame, app); });
    add(33287, [app, frame] { CheckForUpdates(frame, app, UpdateCheckKind::User, false); });
    add(57604, [app] {
            if (app->GetDocument())
                app->GetDocument()->OnFileSaveCopy();
        },
        hasPath);
    // ---- Definition files ----
    add(33265, [app, frame] { ExportDefinitionItem(frame, app, 5); });
    add(33266, [app, frame] { ExportDefinitionItem(frame, app, 6); });
    add(33267, [app, frame] { ExportDefinitionItem(frame, app, 7); });
    add(33264, [app, frame] { ExportDefinitionItem(frame, app, 3); });
    add(33790, [app, frame] { ExportDefinitionItem(frame, app, 12); });
    add(33263, [app, frame] { ExportDefinitionItem(frame, app, 2); });
    add(33925, [app, frame] { ExportDefinitionItem(frame, app, 13); });
    add(33563, [app, frame] { ExportDefinitionItem(frame, app, 8); });
    add(33353, [app, frame] { ExportDefinitionItem(frame, app, 4); });
    add(33742, [app, frame] { ExportUserCredentials(frame, app); });
    // Installing belongs to the command line's installer, plugged in at start-up.
    auto installerReady = [](CCmdUI &ui) {
        ui.enabled = HasDefinitionInstaller();
        if (!ui.enabled)
            ui.reason = QString::fromLatin1(AppUnavailablePrefix()) +
                        QStringLiteral("the installer of definition files, which is not part of this version.");
    };
    add(33352, [app, frame] { ImportDefinitionFile(frame, app, 4, false); }, installerReady);
    add(33259, [app, frame] { ImportDefinitionFile(frame, app, 5, false); }, installerReady);
    add(33258, [app, frame] { ImportDefinitionFile(frame, app, 6, false); }, installerReady);
    add(33261, [app, frame] { ImportDefinitionFile(frame, app, 7, false); }, installerReady);
    add(33260, [app, frame] { ImportDefinitionFile(frame, app, 3, false); }, installerReady);
    add(33565, [app, frame] { ImportDefinitionFile(frame, app, 9, false); }, installerReady);
    add(33791, [app, frame] { ImportDefinitionFile(frame, app, 12, false); }, installerReady);
    add(33257, [app, frame] { ImportDefinitionFile(frame, app, 2, false); }, installerReady);
    add(33923, [app, frame] { ImportDefinitionFile(frame, app, 13, false); }, installerReady);
    add(33747, [app, frame] { ImportDefinitionFile(frame, app, 10, false); }, installerReady);
    add(33740, [app, frame] { ImportDefinitionFile(frame, app, 11, false); }, installerReady);
    add(33561, [app, frame] { ImportDefinitionFile(frame, app, 8, false); }, installerReady);
    add(33910, [app, frame] {
            if (!app->IsProjectMode() || !app->IsProjectOpen())
                return;
            // A revert the user wants to see reopens the project; a project
            // closed for a revert without reopening leaves the start page's
            // choice to the Project Window.
            RunSnapshotManager(frame, app, app->ProjectFilePath());
        },
        projectOpen);

    add(57606, whenDataOpen([app] {
            CSubView *sub = app->GetActiveSubView();
            if (!sub) {
                UtMessageBox(app->GetMainFrame(), QStringLiteral("No printer detected."));
                return;
            }
            if (sub->PrintSetup())
                app->Broadcast(nullptr, BroadcastHint::PrinterChanged, nullptr, false);
        }),
        dataOpen);
    add(57607, whenDataOpen([frame] { frame->OnFilePrint(); }), dataOpen);
    add(57665, [frame] { frame->close(); });

    // ---- Tools ----
    add(33164, [frame] { ShowFactTypesDialog(frame); });

    // ---- Edit ----
    auto undoText = [](bool redo) {
        QString description;
        const bool can = redo ? CUndoLog::GetRedoText(&description) : CUndoLog::GetUndoText(&description);
        QString text = redo ? QStringLiteral("&Redo") : QStringLiteral("&Undo");
        if (!description.isEmpty())
            text += QLatin1Char(' ') + description;
        text += redo ? QStringLiteral("\tCtrl+Y") : QStringLiteral("\tCtrl+Z");
        return std::make_pair(can, text);
    };
    add(33312, [app] { app->CommitAllEdits(true); CUndoLog::Undo(); }, [undoText](CCmdUI &ui) {
        const auto [can, text] = undoText(false);
        ui.enabled = can;
        ui.text = text;
        if (!can)
            ui.reason = QStringLiteral("Nothing to undo.");
    });
    add(33313, [app] { app->CommitAllEdits(true); CUndoLog::Redo(); }, [undoText](CCmdUI &ui) {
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
    add(33448, [confirmed] { confirmed(false); });
    add(33450, [confirmed] { confirmed(true); });
    add(32780, whenDataOpen([app] { app->ShowInRecordsWindow(app->GetCurrentRecord()); }),
        [app](CCmdUI &ui) { ui.enabled = app->IsDataOpen() && app->GetCurrentRecord(); });
    add(33281, whenDataOpen([app] {
            RefreshRelCaches(nullptr, true);
            if (CIndRec *person = app->GetCurrentIndividual()) {
                SetRootIndividual(person, true);
                app->RedrawAllWindows(false);
            }
        }),
        [app](CCmdUI &ui) { ui.enabled = app->IsDataOpen() && app->GetCurrentIndividual(); });
    add(33283, whenDataOpen([app] {
            if (!GetStoredRootIndividual())
                return;
            RefreshRelCaches(nullptr, true);
            SetRootIndividual(nullptr, true);
            app->RedrawAllWindows(false);
        }),
        [app](CCmdUI &ui) { ui.enabled = app->IsDataOpen() && GetStoredRootIndividual(); });
    add(33317, whenDataOpen([app, frame] {
            app->ShowInFocusWindow(CDataNode::GetRootIndividual(), 0, nullptr);
            if (QMdiSubWindow *active = frame->MdiArea()->activeSubWindow())
                if (!active->isMaximized())
                    active->showMaximized();
            app->OnSubViewActivated(app->GetActiveView());
        }),
        dataOpen);
    add(33282, whenDataOpen([app] { app->ShowInRecordsWindow(GetStoredRootIndividual()); }),
        [app](CCmdUI &ui) { ui.enabled = app->IsDataOpen() && GetStoredRootIndividual(); });
    // Add › Child, Parent, Spouse and Unlink From › Parents, Spouse.
    RegisterRelativeCommands(frame, app, t);

    // ---- View ----
    add(33309, whenDataOpen([app] {
            if (CIndRec *person = app->GetCurrentIndividual())
                app->ShowInFocusWindow(person, 0, nullptr);
        }),
        [app](CCmdUI &ui) { ui.enabled = app->IsDataOpen() && app->GetCurrentIndividual(); });
    add(32771, whenDataOpen([app] { app->OpenRecordsWindow(-1, false); }), dataOpen);
    add(33778, whenDataOpen([app] { app->OpenDiagram(2, -1, nullptr, nullptr, false); }), dataOpen);
    add(33549, whenDataOpen([app] { app->OpenDiagram(2, -1, nullptr, nullptr, false); }), dataOpen);
    add(32843, whenDataOpen([app] { app->ShowInMediaWindow(nullptr); }), dataOpen);
    add(32871, whenDataOpen([app] { app->OpenQueryWindow(QString(), false, false); }), dataOpen);
    add(33722, whenDataOpen([app] { app->OpenMapWindow(4, nullptr); }), dataOpen);
    add(33764, whenDataOpen([app] { app->OpenWebSearchWindow(QString(), nullptr); }), dataOpen);
    add(33767, [app] {
        if (app->IsDataOpen())
            app->OpenWebSearchWindow(QString(), nullptr);
    });
    const struct { int id, kind; } lists[] = {{32985, 0}, {32986, 1}, {32987, 2}, {32988, 3}, {32989, 4},
                                              {32992, 7}, {33754, 8}, {34003, 10}, {34007, 9}};
    for (const auto &list : lists)
        add(list.id, whenDataOpen([app, kind = list.kind] { app->ShowRecordsList(kind); }), dataOpen);
    add(32990, whenDataOpen([app, frame] {
            CDataNode *root = CDataNode::GetRecordRoot(5);
            int count = 0;
            for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
                ++count;
            if (count > 1) {
                if (UtMessageBox(frame,
                                 QStringLiteral("This file contains multiple submitter records.  Would you like to "
                                                "view the submitter record list?"),
                                 QString(), kMbOkCancel) == kIdOk)
                    app->ShowRecordsList(5);
                return;
            }
            app->ShowSingleRecord(5);
        }),
        dataOpen);
    add(32991, whenDataOpen([app] { app->ShowSingleRecord(6); }), dataOpen);
    add(32993, whenDataOpen([app] { app->ShowSingleRecord(11); }), dataOpen);
    add(34022, whenDataOpen([app] {
            CRecordNode *record = app->GetCurrentRecord();
            if (record && record->GetRecordKind() == 3)
                app->ShowSourceCitations(record);
        }),
        [app](CCmdUI &ui) {
            // Choosing another source needs the record picker: enabled on a source.
            CRecordNode *record = app->GetCurrentRecord();
            ui.enabled = app->IsDataOpen() && record && record->GetRecordKind() == 3;
            if (!ui.enabled && app->IsDataOpen())
                ui.reason = QString::fromLatin1(AppUnavailablePrefix()) +
                            QStringLiteral("a source record selected (the source picker is not part of this version).");
        });
    add(33648, [project164] { project164(); }, [app](CCmdUI &ui) {
        // Outside project mode the command explains itself; inside it needs
        // the book list window.
        ui.enabled = !app->IsProjectMode() || CQkApp::HasToolWindowFactory(ToolWindow::BookList);
        if (!ui.enabled)
            ui.reason = QString::fromLatin1(AppUnavailablePrefix()) +
                        QStringLiteral("the book list window, which is not part of this version.");
    });
    add(33268, [app, project164] {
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
    }, [app](CCmdUI &ui) {
        ui.enabled = !app->IsProjectMode() || CQkApp::HasToolWindowFactory(ToolWindow::WebsiteList);
        if (!ui.enabled)
            ui.reason = QString::fromLatin1(AppUnavailablePrefix()) +
                        QStringLiteral("the website list window, which is not part of this version.");
    });
    // A report whose kind is not part of the program yet stays disabled (its
    // window would only show the placeholder page).
    const struct { int id; const char *name; } reports[] = {{CommandId::ReportIndividualSummary, "Individual Summary"},
                                                            {CommandId::ReportFamilyGroupSheet, "Family Group Sheet"},
                                                            {CommandId::ReportMedia, "Media Report"}};
    for (const auto &report : reports)
        add(report.id, whenDataOpen([app, name = QString::fromLatin1(report.name)] {
                CReportSubView::SetPendingSubject(CReportSubView::SubjectForCommand(app));
                app->OpenReportWindow(name, 0);
            }),
            [app, name = QString::fromLatin1(report.name)](CCmdUI &ui) {
                ui.enabled = app->IsDataOpen() && IsStdReportAvailable(name);
                if (app->IsDataOpen() && !ui.enabled)
                    ui.reason = QString::fromLatin1(AppUnavailablePrefix()) + QStringLiteral("the ") + name.toLower() +
                                QStringLiteral(", which is not part of this version.");
            });
    // Standard diagrams (tool bar) and the Charts menu's diagrams of the four
    // built kinds. Until the diagram root chooser exists, both open the
    // diagram at once on the current person or couple, else on the file root.
    auto chartRoot = [app](CIndRec **person, CFamRec **family) {
        app->GetCurrentIndividualOrFamily(person, family);
        if (!*person && !*family)
            *person = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        return *person || *family;
    };
    auto openChart = [app, chartRoot](int kind) {
        CIndRec *person = nullptr;
        CFamRec *family = nullptr;
        if (chartRoot(&person, &family))
            app->OpenDiagram(0, kind, person, family, false);
    };
    auto chartUpdate = [app, chartRoot](CCmdUI &ui) {
        CIndRec *person = nullptr;
        CFamRec *family = nullptr;
        ui.enabled = app->IsDataOpen() && chartRoot(&person, &family);
        if (app->IsDataOpen() && !ui.enabled)
            ui.reason = QStringLiteral("Make a person or family current first: the diagram opens on it.");
    };
    const struct { int id, kind; } charts[] = {
        {CommandId::DiagramAncestors, 0}, {CommandId::DiagramDescendants, 1},
        {CommandId::DiagramAncestorsAndDescendants, 2}, {CommandId::DiagramAllRelatives, 3},
        {CommandId::ChartAncestors, 0}, {CommandId::ChartDescendants, 1},
        {CommandId::ChartAncestorsAndDescendants, 2}, {CommandId::ChartAllRelatives, 3}};
    for (const auto &chart : charts)
        add(chart.id, whenDataOpen([openChart, kind = chart.kind] { openChart(kind); }), chartUpdate);

    // Saving as a PDF file: the Diagram and Report Windows take these
    // commands while they are active and have pages.
    add(CommandId::DiagramSaveAsPdf, [] {}, [](CCmdUI &ui) {
        ui.enabled = false;
        ui.reason = QStringLiteral("Open a diagram in the Diagram Window first: this saves its pages as a PDF file.");
    });
    add(CommandId::ReportSaveAsPdf, [] {}, [](CCmdUI &ui) {
        ui.enabled = false;
        ui.reason = QStringLiteral("Open a report in the Report Window first: this saves its pages as a PDF file.");
    });

    // ---- Add ----
    add(33188, whenDataOpen([app] { app->AddRecord(0); }), dataOpen);
    add(32848, whenDataOpen([app] { app->AddRecord(2); }), dataOpen);
    add(32850, whenDataOpen([app] { app->AddRecord(4); }), dataOpen);
    add(34009, whenDataOpen([app] { app->AddRecord(9); }), dataOpen);
    // Generic source: with no citation being prepared it is a new source record.
    add(32849, whenDataOpen([app] { app->AddRecord(3); }), dataOpen);
    auto newIntoDiagram = [app]() {
        const bool recording = CUndoLog::IsRecording();
        if (recording)
            CUndoLog::BeginStep(485, 1);
        CRecordNode *person = nullptr;
        try {
            if (CDataNode *root = CDataNode::GetRecordRoot(0))
                person = static_cast<CRecordNode *>(root->AddChild());
            CDataNode::BroadcastAndCommit();
            if (person)
                app->OpenDiagram(0, 3, person, nullptr, false);
        } catch (...) {
            UtMessageBox(app->GetMainFrame(), QString::fromLatin1(AppText::kProblemOccurred));
        }
        if (recording)
            CUndoLog::EndStep();
    };
    add(33187, whenDataOpen(newIntoDiagram), dataOpen);
    add(32869, whenDataOpen(newIntoDiagram), dataOpen);
    auto newCoupleIntoDiagram = [app]() {
        const bool recording = CUndoLog::IsRecording();
        if (recording)
            CUndoLog::BeginStep(487);
        try {
            CDataNode *root = CDataNode::GetRecordRoot(0);
            auto *person = root ? dynamic_cast<CIndRec *>(root->AddChild()) : nullptr;
            CFamRec *family = nullptr;
            bool newFamily = false, cancelled = false;
            if (person)
                person->AddSpouse(&family, false, &newFamily, &cancelled);
            CDataNode::BroadcastAndCommit();
            if (family)
                app->OpenDiagram(0, 3, nullptr, family, false);
            else if (person)
                app->OpenDiagram(0, 3, person, nullptr, false);
        } catch (...) {
            UtMessageBox(app->GetMainFrame(), QString::fromLatin1(AppText::kProblemOccurred));
        }
        if (recording)
            CUndoLog::EndStep();
    };
    add(33189, whenDataOpen(newCoupleIntoDiagram), dataOpen);
    add(32870, whenDataOpen(newCoupleIntoDiagram), dataOpen);

    // ---- Tools ----
    add(33839, whenDataOpen([frame] { frame->SetAutoCitationOn(!frame->IsAutoCitationOn()); }),
        [app, frame](CCmdUI &ui) {
            ui.enabled = app->IsDataOpen();
            ui.checkable = true;
            ui.checked = frame->IsAutoCitationOn();
        });

    // ---- Tool windows: open when their window exists, else say what is missing ----
    auto reasonOf = [](int id) {
        for (const AppMenuRow &row : kRows)
            if (row.id == id && row.reason)
                return QString::fromLatin1(AppUnavailablePrefix()) + QString::fromUtf8(row.reason) +
                       QStringLiteral(", which is not part of this version.");
        return QString();
    };
    const struct { int id, window; bool needsData; } toolCommands[] = {
        {32982, ToolWindow::Find, true},          {33357, ToolWindow::HowRelated, false},
        {33372, ToolWindow::PluginManager, false}, {33272, ToolWindow::InternetSearch, false},
        {34046, ToolWindow::LanguagePacks, false}, {34048, ToolWindow::LanguagePacks, false},
        {32802, ToolWindow::PropertyBox, true}};
    for (const auto &tool : toolCommands)
        add(tool.id,
            [app, window = tool.window] {
                // The Property Box opens on what the active window has selected.
                if (window == ToolWindow::PropertyBox)
                    app->ShowPropertyBox();
                else
                    app->OpenToolWindow(window, true);
            },
            [app, window = tool.window, needsData = tool.needsData, reason = reasonOf(tool.id)](CCmdUI &ui) {
                const bool exists = CQkApp::HasToolWindowFactory(window);
                ui.enabled = exists && (!needsData || app->IsDataOpen());
                if (!exists)
                    ui.reason = reason;
            });

    // ---- Window ----
    add(32811, [app] { app->OnWindowRefresh(); });
    add(33359, [app, frame] { ShowLogFilesWindow(frame, LogFilesFolder(app)); });

    // ---- Help ----
    // The help pages and the maker's pages about the program belong to the
    // help: disabled, with the reason, until it is installed.
    auto helpReady = [app](CCmdUI &ui) {
        ui.enabled = AppHelpInstalled(app);
        if (!ui.enabled)
            ui.reason = AppHelpUnavailableText();
    };
    add(34090, [app] { app->ShowHelpTopic(QStringLiteral("introductiontosourcedrivendataentry.html")); }, helpReady);
    const struct { int id; const char *path; } pages[] = {
        {33144, "tour"},      {33878, "quick-start-guide"}, {33919, "support/videos"}, {34098, "notice-board"},
        {33045, ""},          {33269, "support"},           {33270, "user-groups"},    {33271, "faq"}};
    for (const auto &page : pages)
        add(page.id, [frame, path = QString::fromLatin1(page.path)] { UtOpenUrl(frame, makerPage(path)); },
            helpReady);
    auto openDocument = [app, frame](const QString &file, const QString &failure) {
        QString folder;
        app->GetInstallationFolder(folder);
        const QString path = folder + file;
        QString error;
        if (!QFileInfo::exists(path) ||
            UtShellExecute(frame, QStringLiteral("open"), path, QString(), folder, 1, &error) != kUtShellOk)
            UtMessageBox(frame, failure);
    };
    add(33871, [openDocument] {
        openDocument(QStringLiteral("Quick Start Guide.pdf"),
                     QStringLiteral("Unable to open the Quick Start Guide.  Do you have a PDF reader installed?  Free "
                                    "PDF readers are available for download from the Internet.  Your desktop's "
                                    "software centre offers several."));
    }, helpReady);
    add(33044, [openDocument] {
        openDocument(QStringLiteral("Getting the Most From Lindorel 5.pdf"),
                     QStringLiteral("Unable to open the Manual.  Do you have a PDF reader installed?  Your "
                                    "desktop's software centre offers several."));
    }, helpReady);
    add(57664, [frame] { RunAboutBox(frame); });
    // ---- Preferences (at the General, Internet Data Matches and Records Window pages) ----
    add(32960, [app, frame] { RunPreferencesDialog(app, frame, 0); });
    add(33768, [app, frame] { RunPreferencesDialog(app, frame, 4); });
    add(32965, [app, frame] { RunPreferencesDialog(app, frame, 10); });
    add(33567, [app] { app->HideTrackingTip(nullptr); });
    // Drop-down buttons: their menus are the frame's; the button itself does nothing.
    add(34042, [] {}, dataOpen);
    add(34043, [] {}, dataOpen);
    add(33340, [] {}, dataOpen);
    add(33970, [] {}, dataOpen);
    add(32953, [] {});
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
    const bool moved = free && UtCreateFolderPath(target) &&
                       QFile::rename(oldFile, target + QStringLiteral("/Settings.qka"));
    if (!moved &&
        UtMessageBox(frame, QStringLiteral("Unable to convert old %1.  Continue anyway?").arg(displayName), QString(),
                     kMbOkCancel) != kIdOk)
        return false;
    return true;
}
