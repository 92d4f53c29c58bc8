// Every dialog and tool window that a main-menu command opens, as the user
// first sees it: each command is run on the sample project; the dialog it
// shows (and any dialog that one opens at once) is pictured and cancelled;
// a command that opens a window instead has the main window pictured.
// Pictures are named "command-<name>.png".

#include "devtools/shots/shots.h"

#include "app/commandtable.h"
#include "core/ui/appmodal.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

namespace {

const ShotCommand kShotCommands[] = {
    {CommandId::FileStatistics, "file-statistics"},
    {CommandId::BackupOptions, "backup-options"},
    {CommandId::ExportGedcom, "export-gedcom"},
    {CommandId::ExportCustomFactSet, "export-custom-fact-set"},
    {CommandId::EditFindAndReplace, "find-and-replace"},
    {CommandId::EditGoToRecord, "go-to-record"},
    {CommandId::EditRecordFlags, "record-flags"},
    {CommandId::EditMergeCompareRecords, "merge-compare-records"},
    {CommandId::ViewRecordLinks, "record-links"},
    {CommandId::PublishingToolsFinder, "publishing-tools-finder"},
    {CommandId::PublishWebsites, "websites"},
    {CommandId::PublishBooks, "books"},
    {CommandId::ToolsHowRelated, "how-related"},
    {CommandId::ToolsFileLinks, "file-links"},
    {CommandId::ToolsNamedListsAndFlags, "named-lists-and-flags"},
    {CommandId::ToolsRecordIdentifiers, "record-identifiers"},
    {CommandId::ToolsManageAutotext, "manage-autotext"},
    {CommandId::ToolsFactTypes, "fact-types"},
    {CommandId::ToolsSourceTemplateDefinitions, "source-template-definitions"},
    {CommandId::ToolsAutoCitations, "automatic-citations"},
    {CommandId::ToolsFindUncategorisedData, "uncategorised-data"},
    {CommandId::ToolsReorderData, "reorder-data"},
    {CommandId::ToolsValidate, "validate"},
    {CommandId::ToolsPlugins, "plugins"},
    {CommandId::ToolsPreferences, "preferences"},
    {CommandId::InternetSearch, "search-the-internet"},
    {CommandId::InternetDataMatches, "internet-data-matches"},
    {CommandId::WindowLogFiles, "log-files"},
    {CommandId::AppAbout, "about"},
    {CommandId::ViewMapWindow, "map-window"},
    {CommandId::ViewBookWindow, "book-window"},
    {CommandId::ViewWebSearchWindow, "web-search-window"},
};

} // namespace

bool CommandDialogsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    Spin();
    Wait(500);
    bool ok = true;
    // Dialogs that the program runs as modal answer from a script here (every
    // one cancelled, every file chooser too); each is pictured first.
    CUtDialogScript cancelAll;
    QString base;
    int pictured = 0;
    auto picture = [&](QDialog *dialog) {
        dialog->show();
        Spin();
        Wait(400);
        Spin();
        ++pictured;
        const QString name = pictured == 1 ? base : base + QStringLiteral("-%1").arg(pictured);
        dialog->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    TestModal().Prepare(picture);
    TestModal().OnDialog([&](QDialog *dialog) {
        picture(dialog);
        return int(QDialog::Rejected);
    });
    CProjectModalDriver projectDialogs([&](QDialog &dialog) {
        picture(&dialog);
        return int(QDialog::Rejected);
    });
    for (const ShotCommand &command : kShotCommands) {
        base = QStringLiteral("command-") + QString::fromLatin1(command.name);
        pictured = 0;
        const auto save = [&](QWidget *window, bool numbered) {
            const QString name = numbered && pictured > 1 ? base + QStringLiteral("-%1").arg(pictured) : base;
            window->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
        };
        const int ran = RunShotCommand(
            frame, command,
            [&](QWidget *modal) {
                ++pictured;
                save(modal, true);
            },
            [&](QWidget *shown) { save(shown, false); }, [&] { return pictured > 0; });
        if (ran < 0) {
            ok = false;
            break;
        }
    }
    TestModal().Prepare({});
    TestModal().OnDialog({});
    return ok;
}
