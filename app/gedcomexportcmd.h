#pragma once

// File > Import/Export > Export > GEDCOM File...: writes the open tree as a
// GEDCOM file. The export options dialog (CGedcomExportDlg) runs first, with
// the options of the last export (kept in the user's settings; a first export
// is for other programs); its "Other Format..." runs the format chooser
// (CExportFmtDlg, beside it in model/ui). Then a save chooser asks for the file (in tests the active
// CUtDialogScript answers both, or a CGedcomExportDlgDriver the options).

class CQkApp;
class QWidget;

// Runs the export; true when a file was written.
bool RunGedcomExport(QWidget *parent, CQkApp *app);
