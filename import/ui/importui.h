#pragma once

// The import feature's commands: File > Import/Export > Import > GEDCOM File
// and Other Family Tree File.

class CCommandRegistry;
class CImportDlg;

void RegisterImportUi(CCommandRegistry &registry);

// Runs the "Import GEDCOM file" dialog: CImportDlg::kMergeCompare,
// CImportDlg::kOpenGedcom or QDialog::Rejected. An active CUtDialogScript
// answers it with "6", "7" or anything else for Cancel.
int RunImportGedcomDialog(CImportDlg &dialog);
