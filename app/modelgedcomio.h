#pragma once

// CModelGedcomIo: the document's reader and writer over the record tree's own
// GEDCOM reader (ReadGedcomFile, with its repairs and load report) and writer
// (WriteGedcomFile). The reader's progress goes to the main frame's progress
// bar.

#include "app/gedcomio.h"

class CModelGedcomIo : public IGedcomIo
{
public:
    GedcomIoResult Read(const QString &path, const GedcomIoOptions &options) override;
    bool Write(const QString &path, const QString &realPath, QString *error, bool *exception) override;
};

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
