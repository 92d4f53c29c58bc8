#pragma once

// The record editor as the application's Property Box: the tool window's
// factory (a dock on the main frame's right side, or floating), the broadcast
// reaching it, and the calls the rest of the application makes on it.

class CPropertyDlg;
class QString;
class CQkApp;
class CRecordNode;
class CSubView;

// Start-up: registers the data-entry controls with the model and the Property
// Box's tool-window factory, unless a factory is there already (tests).
void RegisterPropertyBox();
// The Citation Window's tool-window factory and the finder the Property
// Box's library reaches it through (RegisterPropertyBox calls it).
void RegisterCitationWindow();

// The Property Box command: the box opened (docked or floating as the active
// window's kind prefers) or brought forward, on what the active window has
// selected.
void ShowPropertyBox(CQkApp *app);
// Shows the record in the Property Box (opened when needed; mode != 0 gives
// it the focus). highlight: a docked box frames the record's name field,
// where a new individual's name is typed. firstTab: the box turns to its
// first tab and puts the focus in its first field (a record just made, whose
// name is typed next). Without a Property Box the record is shown in the
// Focus Window (a person) or the Records Window.
void ShowRecordInPropertyBoxEx(CQkApp *app, CRecordNode *record, int mode, bool highlight = false,
                               bool firstTab = false);
// Whether the box has been made (and not closed since).
bool IsPropertyBoxOpen(const CQkApp *app);
// Every open Property Box reads its layouts again and rebuilds its tabs.
void RebuildPropertyBoxes(CQkApp *app);
// Installs a Property Box tab file (".qkpbt") through the Customize Property
// Box dialog; true when it was installed.
bool InstallPropertyBoxTab(CQkApp *app, const QString &path);

// The box when it has been created (null before first use and after closing).
CPropertyDlg *FindPropertyBox(const CQkApp *app);

// True when the box is open (floating, or docked in a shown dock).
bool IsPropertyBoxShown(const CPropertyDlg *box);

// The box follows the workspace selection while its Sync button is down.
void SyncPropertyBox(CQkApp *app, CRecordNode *record);
// A window's selection moved to another record: the box (when it exists)
// takes the active window's current record at the next idle pass.
void MarkPropertyBoxSelectionChanged(CQkApp *app);
// The idle pass's share: a shown, synced box whose mark is set shows the
// active window's current record, while the keyboard focus is in that window
// (an edit in the box itself is never interrupted). The mark is cleared.
void FollowSelectionInPropertyBox(CQkApp *app);

// Property Box management (the Workspaces page of the Preferences): a window
// becoming active applies its kind's preferred position and action ("Workspace
// L<n>", "Workspace A<n>": open, close or move the box), or, when "PD Switch
// Opt" is 0 and the window has had the box before, the state the box had
// while that window was last active. The window left keeps the box's state
// for its next turn. Nothing while the program starts without a file.
// Without a window (null: the last one closed) the box is hidden, and the
// next window to become active first brings it back, unless the user opened
// the box meanwhile.
void ApplyPropertyBoxWorkspace(CQkApp *app, CSubView *activated);
// The active window keeps the box's present state (shown, docked); the
// Property Box command calls it after opening the box.
void RememberPropertyBoxState(CQkApp *app);
// The dock mode the Property Box command opens the box with for the active
// window: 1 docked, 2 floating, 0 as the box is.
int PropertyBoxDockModeFor(const CSubView *active);
