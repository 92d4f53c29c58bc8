#include "import/ui/importui.h"

#include "core/ui/messageservice.h"
#include "import/genbox/importgdb.h"
#include "import/rootsmagic/importrmg.h"
#include "import/tmg/importtmg.h"
#include "import/ui/importdlg.h"
#include "import/ui/importmediasubdlg.h"
#include "import/ui/tmgdatasetdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

namespace {

// string 260: File > Import > Other Family Tree File. Genbox, Roots Magic
// and TMG databases are read by the new-project wizard; any other program's
// tree comes in as a GEDCOM file, also through a new project.
constexpr const char kOtherFamilyTreeFile[] =
    "Genbox (.gdb), Roots Magic (.rmg) and The Master Genealogist (.tmg, .pjc) family tree files can be "
    "imported into a new Lindorel project: open the Project Window (File > Project Window...), click "
    "'New Project...' and choose 'Import from other family tree file'.\n\n"
    "To bring in a family tree from any other program, save it from that program as a GEDCOM file "
    "(most family tree programs offer this as \"Export\" or \"Save As GEDCOM\"), then make a new "
    "project from it the same way, choosing 'Import a GEDCOM file'.";

} // namespace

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

void RegisterImportUi(CCommandRegistry &registry)
{
    // The importers of other programs' databases that this version has
    // (the new-project wizard reaches them through the dispatch).
    RegisterGenboxImporter();
    RegisterGdbImportHooks();
    RegisterRootsMagicImporter();
    RegisterTmgImporter();
    RegisterTmgImportHooks();
    // A GEDCOM file is not imported: the dialog sends the user to the file
    // merge or to opening the file.
    registry.AddCommand(CommandId::ImportGedcom, [&registry] {
        CImportDlg dialog(registry.MainWindow());
        // The merge button follows the file merge command: disabled, with
        // its reason, while that command is.
        QString reason;
        dialog.SetMergeAvailable(registry.IsCommandEnabled(CommandId::FileMergeCompare, &reason), reason);
        const int answer = RunImportGedcomDialog(dialog);
        if (answer == CImportDlg::kMergeCompare && dialog.IsMergeAvailable())
            registry.ExecuteCommand(CommandId::FileMergeCompare);
        else if (answer == CImportDlg::kOpenGedcom)
            registry.ExecuteCommand(CommandId::FileOpen);
    });
    registry.AddCommand(CommandId::ImportOtherFamilyTreeFile, [&registry] {
        UtMessageBox(registry.MainWindow(), QString::fromLatin1(kOtherFamilyTreeFile));
    });
}
