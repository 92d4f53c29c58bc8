#pragma once

// The source template windows' commands and what they ask of the program:
// Tools > Source Template Definitions... (33918) opens the browser in its wide
// form, Add > Source/Citation > Create Source from Template... (34025) offers
// the Essentials collection to a project without templates, lets the user
// pick a template and makes a source that follows it, which becomes the
// prepared citation's source. The Preferences' button
// opens the browser through OpenSourceTemplateBrowser.
//
// Nested dialogs run through RunSrcTemplateDialog, which tests answer with a
// hook (driving the dialog by control id). UI thread only.

#include <QString>

#include <functional>

class CCommandRegistry;
class CRecordNode;
class QDialog;
class QWidget;

// What the windows ask of the application; the application fills it in at
// start-up, tests their own. Unset members answer "no".
struct SrcTemplateUiHost {
    std::function<bool()> isDataOpen;              // a file or project is open
    std::function<bool()> isStandAloneFile;        // a GEDCOM file outside a project ("Add to File")
    std::function<bool(QWidget *)> importFile;     // Import...: true when a collection was installed
    std::function<void(QWidget *)> exportFiles;    // Export...
    std::function<void(const QString &)> showHelp; // a help topic
    std::function<void(CRecordNode *)> showRecord; // a new source (the prepared citation's), shown for editing
};
void SetSrcTemplateUiHost(const SrcTemplateUiHost &host);
const SrcTemplateUiHost &GetSrcTemplateUiHost();

// Runs a nested dialog modally (through the modal service): QDialog::Accepted or Rejected.
int RunSrcTemplateDialog(QDialog *dialog);

// Runs the record picker through the modal service (set up by its DoModal
// when no script answers it).
class CRecSelExDlg;
int RunSrcTemplatePicker(CRecSelExDlg *picker);

// Opens the browser (mode 0 narrow, 1 wide) modally.
void OpenSourceTemplateBrowser(QWidget *parent, int mode);
// Create Source from Template: the Essentials offer, the template picker and
// the new source; the source, or null when cancelled.
CRecordNode *CreateSourceFromTemplate(QWidget *parent);

// The start dialog behind CSrtRec::OfferEssentialsCollection.
void RegisterSourceTemplateStart();
void UnregisterSourceTemplateStart();

void RegisterSourceTemplatesUi(CCommandRegistry &registry);
// Its menu containers (ui/commands/menucontainers.h): the Source drop-down; from RegisterSourceTemplatesUi.
void RegisterSourceMenuContainers(CCommandRegistry &registry);
