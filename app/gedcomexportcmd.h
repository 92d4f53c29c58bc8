#pragma once

// File > Import/Export > Export > GEDCOM File...: writes the open tree as a
// GEDCOM file for another program. The export options dialog is not part of
// the program yet: the format chooser (CExportFmtDlg) stands in for it, the
// other options keep their defaults. Then a save chooser asks for the file
// (in tests the active CUtDialogScript answers both: the format dialog by its
// template id "713", the chooser with the path).

class CQkApp;
class QWidget;

// Runs the export; true when a file was written.
bool RunGedcomExport(QWidget *parent, CQkApp *app);
