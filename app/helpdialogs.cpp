#include "app/helpservice.h"

#include "ui/dialoghelp.h"

// The dialogs and main windows that ask for help by number. Each id's page is
// named in the Help folder's contexts.ini (kDialogHelpBase + id); the help
// tests walk this table. A new dialog adds its row here and its line there.

namespace {

const std::vector<HelpDialogEntry> kDialogs = {
    {1105, "CDateDlg", "Date Entry Assistant"},
    {139, nullptr, "Date Entry Assistant, Date tab"},
    {140, nullptr, "Date Entry Assistant, Period tab"},
    {146, nullptr, "Date Entry Assistant, Date Phrase tab"},
    {142, nullptr, "Date Entry Assistant, Range tab"},
    {419, nullptr, "Date Entry Assistant, Quarter Date tab"},
    {299, "CAgeDlg", "Age Entry Assistant"},
    {707, "CFixDateDlg", "Invalid Date"},
    {1122, "CAutotextMgrDlg", "Manage Autotext"},
    {1079, "CHashTagDlg", "Manage Hashtags"},
    {751, "CLatLongDlg", "Latitude and Longitude"},
    {439, "CAddFactDlg", "Add Fact"},
    {449, "CCreateFactDlg", "Create New Fact Type"},
    {373, "CEventAddCustom2Dlg", "New Fact Type: kind"},
    {374, "CEventListDlg", "Fact Types"},
    {444, "CFactTypePropertiesDlg", "Fact Type Properties"},
    {1109, "CFactTypePropLangVarDlg", "Fact Type Language Variant"},
    {551, "CFactsAdvancedEditDlg", "Sentence Template (advanced)"},
    {949, "CFactSetNameDlg", "Fact Set Name"},
    {465, "CFlagAddCustomDlg", "New Flag"},
    {911, "CRolesDlg", "Witness Roles"},
    {912, "CRoleEditDlg", "Edit Role"},
    {1111, "CRoleEditLangVarDlg", "Role Language Variant"},
    {915, "CRoleAdvancedEditDlg", "Role Sentence Template (advanced)"},
    {164, "CDataRefDlg", "Insert Data Reference"},
    {638, "CProjectDlg", "Project Window"},
    {671, "CProjectCopyDlg", "Copy Project"},
    {672, "CProjectDeleteDlg", "Delete Project"},
    {661, "CProjectPropertiesDlg", "Project Properties"},
    {306, "CRenameDlg", "Edit External File Link"},
    {383, "CBackupExitDlg", "Backup on Exit"},
    {706, "CRestoreLocationDlg", "Restore Location"},
    {953, "CSnapshotMgrDlg", "Daily Snapshots"},
    {522, "CExportSelectDlg", "Export Definitions"},
    {545, "CImportDlg", "Import"},
    {1015, "CFsImportDlg", "FamilySearch Import"},
    {784, "CQkFindDlg", "Find"},
    {782, "CQkSearchReplaceDlg", "Find and Replace"},
    {783, "CQkSearchReplaceConfirmDlg", "Confirm Replace"},
    {367, "CReorderDlg", "Re-order Out-of-Sequence Data"},
    {366, "CReorderProgressDlg", "Re-order progress"},
    {320, "CWorkWithRecIdsDlg", "Work with Record Ids"},
    {428, "CFileStatsDlg", "File Statistics"},
    {411, "CFindUdfsDlg", "Find Uncategorised Data"},
    {653, "CHowRelatedDlg", "How Related"},
    {781, "CHowRelatedHelperDlg", "How Related: choose"},
    {305, "CFileMgrDlg", "Work with External File Links"},
    {391, "CNamedListSelDlg", "Choose Named List"},
    {393, "CNamedListDelRecsDlg", "Remove from Named List"},
    {351, "CNewNamedListDlg", "New Named List"},
    {352, "CNamedListPropertiesDlg", "Named List Properties"},
    {466, "CNamedListsAndFlagsDlg", "Named Lists and Flags"},
    {500, "CRecordFlagsDlg", "Record Flags"},
    {609, "CRecordFlagStatusDlg", "Flag Status"},
    {297, "CNoteAddDlg", "Add Note"},
    {443, "CNewFamDlg", "New Family"},
    {295, "CNewRepoDlg", "New Repository"},
    {217, "CQryParamsDlg", "Query Parameters"},
    {264, "CQryOutputFileOptsDlg", "Query Output File"},
    {447, "CFamQryTypeDlg", "Family Query Type"},
    {303, "CMeForm", "Media Properties"},
    {636, "CMeKeywordFilterDlg", "Keyword Filter"},
    {773, "CMeLinkToolDlg", "Media Link Tool"},
    {762, "CMeSelectLinkTypesDlg", "Linked Media Types"},
    {894, "CMarkerSetDlg", "Marker Set"},
    {791, "CAddBookmarkDlg", "Add Bookmark"},
    {792, "CEditBookmarkDlg", "Edit Bookmark"},
    {544, "CInternetSearchDlg", "Search the Internet"},
    {355, "CRptPaneDlg", "Report Options pane"},
    {740, "CPrintChooseDlg", "Print"},
    {713, "CExportFmtDlg", "Export Format"},
    {749, "CPrefsDlg", "Preferences"},
    {437, nullptr, "Preferences: General"},
    {436, nullptr, "Preferences: Backup"},
    {293, nullptr, "Preferences: File Load/Save"},
    {376, nullptr, "Preferences: Startup"},
    {673, nullptr, "Preferences: Records Window"},
    {433, nullptr, "Preferences: Property Box"},
    {626, nullptr, "Preferences: Focus Window"},
    {652, nullptr, "Preferences: Query Window"},
    {501, nullptr, "Preferences: Diagrams"},
    {560, nullptr, "Preferences: Estimates"},
    {438, nullptr, "Preferences: Named Lists"},
    {555, nullptr, "Preferences: International"},
    {982, nullptr, "Preferences: FamilySearch"},
    {763, nullptr, "Preferences: Internet Data Matches"},
    {710, nullptr, "Preferences: Display"},
    {969, nullptr, "Preferences: Notes"},
    {1070, nullptr, "Preferences: Sources"},
    {765, nullptr, "Preferences: Media"},
    {896, nullptr, "Preferences: Map Window"},
    {1180, nullptr, "Preferences: Web Search Window"},
    {788, nullptr, "Preferences: Workspaces"},
    {517, nullptr, "General: accent entry options"},
    {432, nullptr, "Property Box: caption templates"},
    {674, nullptr, "Records Window: columns"},
    {402, "CPrefsOptInfoDlg", "Name entry information"},
    {962, "CPrefsInitialDlg", "First start"},
    {705, "CPrefsSilhouetteDlg", "Silhouettes"},
    {768, "CPrefsTgFilterOptsIndDlg", "Timeline filter"},
    {970, "CPrefsThesaurusDlg", "Thesaurus"},
    {766, "CTimelineFactsDlg", "Select Timeline Facts"},
    {947, "CProjPageTmg", "Import options"},
    {978, "CPrefsPageInternetFsDlg", "FamilySearch sign-in"},
    {981, "CNotificationsDlg", "Notifications"},
    {950, "CFileDialogProgressDlg", "Download"},
    {973, "CSrcTempCollDlg", "Source Template Definitions"},
    {974, "CSrcTemplateDlg", "Source Template Definition"},
    {976, "CSrcTemplateFieldDlg", "Source Template Field"},
    {975, "CSrcTemplateCloneDlg", "Copy Source Template"},
    {1125, "CSrcTemplateStartDlg", "Source Templates: start"},
    {952, "CQkRichEditDlg", "Note editor"},
    {1019, "CQkRichEditFindDlg", "Find in note"},
    {549, "CUPointSizeDlg", "Point Size"},
    {239, "CUt2ChoiceDlg", "Two choices"},
    {1123, "CUtFileNameDlg", "File Name"},
    {760, "CUtFileNotFoundDlg", "File Not Found"},
    {761, "CUtSearchingDlg", "Searching"},
    {275, "CUtProgressDlg", "Progress"},
    {472, "CTTFontDialog", "Font"},
    {651, "CQkFontPage", "Font page"},
    {456, "CDgmDisplayOrderDlg", "Movement Control Box"},
};

const std::vector<HelpDialogEntry> kWindows = {
    {27, nullptr, "Diagram Window"},
    {28, nullptr, "Records Window"},
    {29, nullptr, "Query Window"},
    {30, nullptr, "Focus Window"},
    {200, nullptr, "Map Window"},
    {201, nullptr, "Web Search Window"},
    {251, nullptr, "Report Window"},
    {271, nullptr, "Media Window"},
};

} // namespace

const std::vector<HelpDialogEntry> &HelpDialogRegistry()
{
    return kDialogs;
}

const std::vector<HelpDialogEntry> &HelpWindowRegistry()
{
    return kWindows;
}

void RegisterHelpDialogClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const HelpDialogEntry &entry : kDialogs)
        if (entry.className)
            RegisterDialogTemplate(entry.className, entry.templateId);
}
