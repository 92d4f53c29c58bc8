#include "app/gedcomexportcmd.h"

#include "app/aboutdlg.h"
#include "app/apptexts.h"
#include "app/qkapp.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "model/gedcom/gedcomexport.h"

#include <QFileInfo>

bool RunGedcomExport(QWidget *parent, CQkApp *app)
{
    if (!app || !app->IsDataOpen())
        return false;
    GedcomExportSettings settings;
    CExportFmtDlg format(parent, settings.formatIndex);
    if (AppExecDialog(&format) != QDialog::Accepted)
        return false;
    if (format.Format() >= 0)
        settings.formatIndex = format.Format();
    app->CommitAllEdits(true);

    QString folder;
    app->GetDialogFolder(1, folder);
    QString name = QFileInfo(app->GetDocPathName()).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    QString path;
    if (!UtPromptSaveFileName(parent, QStringLiteral("Save As"), QStringLiteral("ged"),
                              QStringLiteral("Gedcom File (*.ged)|*.ged||"), &path,
                              folder + QLatin1Char('/') + name + QStringLiteral(".ged")))
        return false;
    // The export replaces its target: never the file the tree was read from,
    // whose changes are saved by Save (in the program's own form).
    const QString open = app->GetDocPathName();
    if (!open.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(open).absoluteFilePath()) {
        UtMessageBox(parent, QStringLiteral("This is the file that is open.  Please export to another file."));
        return false;
    }
    app->SetDialogFolder(1, QFileInfo(path).absolutePath());
    bool internal = false;
    QString error;
    const int cause = ExportGedcomFile(path, settings, &internal, &error);
    if (cause == 0)
        return true;
    if (internal)
        UtMessageBox(parent, QString::fromLatin1(AppText::kProblemOccurred));
    else
        UtMessageBox(parent, QStringLiteral("Unable to export.") +
                                 (error.isEmpty() ? UtFileErrorCauseText(UtFileErrorCause(cause))
                                                  : QStringLiteral("  ") + error));
    return false;
}
