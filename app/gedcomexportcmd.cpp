#include "app/gedcomexportcmd.h"

#include "app/apptexts.h"
#include "app/qkapp.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/registry.h"
#include "core/utfile.h"
#include "model/gedcom/gedcomexport.h"
#include "model/ui/gedcomexportdlg.h"

#include <QFileInfo>

namespace {

// The options of the last export, kept in the user's settings.
QString ExportOptionsKey()
{
    return QString::fromLatin1(kRegProductKey) + QStringLiteral("\\Gedcom Export");
}

GedcomExportSettings LoadExportOptions()
{
    CRegKey key;
    QString text;
    if (key.Open(RegHive::CurrentUser, ExportOptionsKey(), RegAccess::Read)) {
        key.QueryStringValue(QStringLiteral("Options"), &text);
        key.Close();
    }
    if (text.isEmpty()) {
        GedcomExportSettings first;
        first.SetDestination(GedcomExportDestination::OtherPrograms);
        return first;
    }
    return GedcomExportSettings::FromText(text.replace(u';', u'\n'));
}

void SaveExportOptions(const GedcomExportSettings &settings)
{
    CRegKey key;
    if (key.Create(RegHive::CurrentUser, ExportOptionsKey())) {
        key.SetStringValue(QStringLiteral("Options"), settings.ToText().replace(u'\n', u';'));
        key.Close();
    }
}

} // namespace

bool RunGedcomExport(QWidget *parent, CQkApp *app)
{
    if (!app || !app->IsDataOpen())
        return false;
    CGedcomExportDlg options(parent, LoadExportOptions());
    if (RunGedcomExportDlg(options) != QDialog::Accepted)
        return false;
    const GedcomExportSettings settings = options.Settings();
    SaveExportOptions(settings);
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
