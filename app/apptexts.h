#pragma once

// Texts of the application shell that the user sees: messages, questions and
// string-table texts, used exactly as written here.

#include "core/appids.h"

namespace AppText {
// string 211: shown (once, as beginners help) after a one-word name was
// given surname slashes.
inline constexpr const char kNameSlashesAdded[] =
    "A name of one word is taken as a given name, so slash characters were added after it to "
    "show where the surname goes.  To enter a surname only, type it between slashes, for "
    "example \"/Smith/\".";
// The maker's web site (help pages, notifications); pages are named after it.
using ::kMakerWebSite;
// Beginners' help before a standard autotext file is edited.
inline constexpr const char kEditStandardAutotext[] =
    "Caution: Editing standard autotext is permitted, but changes may be lost when you next upgrade "
    "Lindorel.  Consider creating custom autotext instead (see Help).";                      // string 454
// Beginners' help once a new research note shows in the Note Window.
inline constexpr const char kNewResearchNote[] =
    "A new Research Note record has been created. If this is not what you intended, click 'Undo' on the Edit "
    "menu.";                                                                                // string 542
// string 541: asked before a new source becomes the prepared citation's.
inline constexpr const char kAutoCitationWillBeDisabled[] =
    "Automatic source citations are currently enabled and will be disabled.";
inline constexpr const char kInstallationError[] = "Error in installation.  Please re-install.";
inline constexpr const char kTraceLevelHigh[] =
    "Current 'trace level' is set high which could affect performance.  Do you wish to set it off "
    "(recommended)?";
inline constexpr const char kFirstRunError[] =
    "An error occurred during \"First Run\" processing.  Please close Lindorel and re-start it to "
    "retry.";
inline constexpr const char kChartFileOnCommandLine[] =
    "To view a Lindorel chart file you must first import it into a Lindorel project.  Within "
    "Lindorel, chart files can be accessed from the View menu.";
inline constexpr const char kZipOnCommandLine[] =
    "If this Zip file was created by a Lindorel backup, use the Restore command (accessible from "
    "the File menu) to restore it.";
inline constexpr const char kStartupConfigMissing[] = "Startup configuration file \"%1\" not found";
inline constexpr const char kSeriousError[] = "A serious error has occurred.  Application closing down";
inline constexpr const char kMemoryError[] = "Memory error";
inline constexpr const char kCloseMainWindow[] =
    "Closing this window will close the current %1.  Do you wish to proceed?";   // string 82
inline constexpr const char kOnlyInProject[] =
    "This feature is only available within the context of a Lindorel project.";
// Beginners' help shown when a frame link is started in the Media Window.
inline constexpr const char kFrameLinkHelp[] =
    "Click-and-drag on the picture to draw a stretchy box round the face (or other feature) you wish to link to.";
// Beginners' help shown when a frame is drawn for a link that has none.
inline constexpr const char kFrameOnlyHelp[] =
    "Click-and-drag on the picture to draw a stretchy box round the face (or other feature) you wish to associate "
    "with the selected link.";
// Beginners' help shown when the Records Window is closed from the Navigation Bar.
inline constexpr const char kRecordsIconStays[] =
    "For convenience, the icon for the Records Window will remain in the Navigation Bar, even when the window is "
    "closed.  This is a configurable option in Preferences, to provide easy access to the Records Window.";
// Beginners' help shown after records are copied from a record list.
inline constexpr const char kRecordsCopied[] =
    "The selected records have been copied.  To add copies of them to another project, open that project and "
    "choose Paste in its Records Window.";
// Beginners' help after Find and Replace made replacements.
inline constexpr const char kReplacementsUndoable[] =
    "Replacements can be undone now, if you wish, by clicking 'Undo' in the Edit menu.";          // string 131
// Beginners' help as the Citation Window's "Enable Automatic" switches automatic
// source citations on.
inline constexpr const char kAutoCitationOn[] =
    "Automatic source citations are now enabled, and the Automatic Source Citations pane will be opened.  "
    "While they are enabled, the prepared citation will be added to every item of data that you add or "
    "change.  To stop this, click 'Disable Automatic' or switch automatic citations off in the pane.";  // string 458
// Beginners' help once the Citation Window shows a new Source record.
inline constexpr const char kNewSourceRecord[] =
    "A new Source record has been created. If this is not what you intended, click 'Undo' on the Edit "
    "menu.";                                                                                // string 543
// Beginners' help in the Edit Book window: a changed item's settings wait
// for Refresh Book while Auto-Refresh Book is off.
inline constexpr const char kRefreshBookToShow[] =
    "Click 'Refresh Book' to show updates in the Book Window.";                              // string 550
inline constexpr const char kLanguagePluginCaution[] =
    "Caution: Plugins are an advanced feature.  Proceed with caution.  Do not make any changes unless you are "
    "confident you know what you are doing.  Click the Help button on the Language Packs dialog for more "
    "information.";
inline constexpr const char kStandaloneNotice[] =
    "The file you have selected is a 'standalone' GEDCOM file (not part of a Lindorel project).  "
    "You can view and edit standalone GEDCOM files in Lindorel, but with limited functionality.  "
    "To use the full functionality of Lindorel, you should import the GEDCOM file into a new "
    "Lindorel Project.  Projects can be created on the Project Window (accessible from the File "
    "menu).";                                                                   // string 456

// Document load.
inline constexpr const char kLaterVersion[] =
    "Caution: This family tree file was created by a later version of Lindorel.  Opening it with "
    "this version may result in data loss.  Do you wish to continue?";
inline constexpr const char kUncategorisedPrefs[] =
    "Your current 'Preferences' could result in some items of data being loaded as "
    "'uncategorised' data, or excluded altogether. Would you like these settings to be changed to "
    "allow as much data to be included as possible?";
inline constexpr const char kEarlierVersion[] =
    "Your data file was created by an earlier version of Lindorel and will now be upgraded.";
inline constexpr const char kProjectProblem[] =
    "Lindorel has detected a possible problem with this project.  Some part of the project data "
    "may not have loaded. ";
inline constexpr const char kSnapshotsTaken[] =
    "One or more snapshots of your project data have previously been take automatically.  If "
    "data is missing from your project you should consider reverting to one of these snapshots "
    "(click 'More Tasks' in the Project Window, and choose 'Manage Snapshots').  Alternatively "
    "if ";
inline constexpr const char kIfDataMissing[] = "If data is missing from your project and if ";
inline constexpr const char kConsiderBackups[] =
    "you have backups, you may wish to consider restoring one of those.";
inline constexpr const char kNoTrailer[] = "File not terminated correctly (no trailer record found). ";
inline constexpr const char kReadErrorPartly[] =
    "An error occurred while reading the file.  Some parts of the file may not have been loaded.";
inline constexpr const char kRunValidate[] =
    "You can do further checks on this file by using the Validate command on the Tools menu.  "
    "Would you like to run these checks now (recommended)?";
inline constexpr const char kNoErrorsValidate[] =
    "No errors were found.\n\nYou can do further checks on this file by using the Validate "
    "command on the Tools menu.  Would you like to run these checks now?";
inline constexpr const char kMediaIssues[] =
    "Some issues with media-handling were detected.  These issues can be identified and resolved "
    "by using the Validate command on the Tools menu.  Would you like to run Validate now "
    "(recommended)?";
inline constexpr const char kDisableMediaWarnings[] =
    "Disable future warnings about media-handling in this project (not recommended)?";
inline constexpr const char kMediaWarningsDisabled[] =
    "You will not receive any more warnings about media-handling in this project.  Nevertheless you are "
    "strongly recommended to use the Validate command on the Tools menu, to resolve outstanding media "
    "issues with this project";
inline constexpr const char kDuplicateIds[] =
    "This GEDCOM file contains one or more sets of duplicate record ids, which means that the file as a "
    "whole is effectively corrupt.  IF POSSIBLE YOU SHOULD AVOID USING IT.  An Exception Report will be "
    "generated that will list all the duplicate record ids in the file.  If you have no choice and have to "
    "use this file, you should do the following:\n\n"
    "(1) Save or print the Exception Report for future reference.\n"
    "(2) Using the information provided in the Exception Report, locate all records, of all record types, "
    "which have a duplicate id and delete all of them (e.g. if three family records have id 26, all three "
    "family records should be deleted).\n\n"
    "Lindorel cannot correct the errors in these records.\n\n"
    "Tip:  the easiest way to search for a given Record Id is to click on the 'Record Id' column in the "
    "appropriate tab of the Records Window.  This sorts the records by Record Id, making it easy to find "
    "the one you want.\n";
inline constexpr const char kUnableToOpen[] = "Unable to open file %s.";
inline constexpr const char kProjectFailed[] = "The project failed to open. ";
inline constexpr const char kSnapshotsFailed[] =
    "One or more snapshots of your project data have previously been take automatically.  If "
    "you are unable to open the project you should consider reverting to one of these snapshots "
    "(click 'More Tasks' in the Project Window, and choose 'Manage Snapshots').  Alternatively "
    "if ";
inline constexpr const char kIf[] = "If ";
inline constexpr const char kRestoreBackups[] =
    "you have backups, you may wish to restore one of those.";
inline constexpr const char kUnrecognisedFormat[] =
    "Unrecognised file format.\n\nIf you are trying to insert a picture, video, document or "
    "other media file into Lindorel, you should click on the Insert menu and choose the "
    "appropriate menu item.  To restore from a backup, use Restore on the File menu.";  // 366
inline constexpr const char kCannotLoad[] = "An error has occurred.  Cannot load file.";
inline constexpr const char kLoadCancelled[] =
    "Loading of %1 was cancelled.  Nothing of the file was loaded.";
inline constexpr const char kViewReport[] =
    "A report has been generated detailing issues encountered while loading the file.  Would "
    "you like to view this report?";

// Document save.
inline constexpr const char kUnableToSaveTitle[] = "Unable to save changes.  ";
inline constexpr const char kUnableToSave[] = "Unable to save.";
inline constexpr const char kSaveCopyInProject[] =
    "This feature is available in Project Mode but is not usually recommended.  If you wish to export a "
    "GEDCOM file from your project, you should consider using \"Export GEDCOM File\" instead (see the "
    "Import/Export submenu on the File menu).  Do you wish to ignore this advice and proceed anyway?";
inline constexpr const char kSaveFailedReadOnly[] = "Save failed.  File is Read-only";
inline constexpr const char kSaveRemoveRetry[] =
    "Part of the save process failed - please click Retry.\n\nIf this problem recurs, you may "
    "need to consider if any software running in the background (e.g. backup software) may be "
    "responsible, and may need to be re-configured.";                             // string 58
inline constexpr const char kSaveRenameRetry[] =
    "Final step of save process (file rename) failed - please click Retry.\n\nIf this problem "
    "recurs, you may need to consider if any software running in the background (e.g. backup "
    "software) may be responsible, and may need to be re-configured.";           // string 59
inline constexpr const char kSaveRemoveCancelled[] =
    "An error has occurred.  Lindorel could not save to file %1.  However a copy of your changes "
    "has been saved to a new file, %2.  You should make a note of this name.";
inline constexpr const char kSaveRenameCancelled[] =
    "An error has occurred.  A copy of your changes have been saved to file %1. It was not "
    "possible to save to file %2.  You should make a note of the copy's file name.";
inline constexpr const char kSaveException[] =
    "An error occurred while attempting to save your changes.  Save failed.";
inline constexpr const char kSaveDelayed[] =
    "Save has completed successfully, but was delayed.  If this problem recurs, you may need to "
    "consider if any software running in the background (e.g. backup software) may be "
    "responsible, and may need to be re-configured.";                             // string 67
inline constexpr const char kSaveChanges[] = "Save changes to %1?";
inline constexpr const char kRtfUpdateFields[] =
    "A table of contents or an index in this document is a word-processor field.  When you open the "
    "document in your word processor, update its fields (in most word processors: select the whole "
    "document and press F9) so that they show the page numbers of the word processor's own pages.";   // string 78
} // namespace AppText
