#include "report/ui/reportui.h"

#include "report/engine/reportfactory.h"
#include "report/ui/reportsubview.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

void RegisterReportUi(CCommandRegistry &registry)
{
    RegisterReportMenuContainers(registry);
    RegisterReportWindowService(registry);
    // The Report and Book Window, and the commands it takes while active.
    CReportSubView::Register(registry);

    // View > Publish: the standard reports about the current record. A
    // report whose kind is not part of the program yet stays disabled (its
    // window would only show the placeholder page).
    const struct
    {
        int id;
        const char *name;
    } reports[] = {{CommandId::ReportIndividualSummary, "Individual Summary"},
                   {CommandId::ReportFamilyGroupSheet, "Family Group Sheet"},
                   {CommandId::ReportMedia, "Multimedia Report"}};
    for (const auto &report : reports)
        registry.AddCommand(
            report.id,
            registry.IfDataOpen([&registry, name = QString::fromLatin1(report.name)] {
                CWindowRequest request;
                request.kind = SubViewKind::Report;
                request.verb = WindowVerb::OpenReport;
                request.name = name;
                registry.OpenWindow(request);
            }),
            [&registry, name = QString::fromLatin1(report.name)](CCmdUI &ui) {
                ui.enabled = registry.IsDataOpen() && IsStdReportAvailable(name);
                if (registry.IsDataOpen() && !ui.enabled)
                    ui.reason = QStringLiteral("Not available yet: this needs the ") + name.toLower() +
                                QStringLiteral(", which is not part of this version.");
            });

    // With no Report Window active these commands say what they need.
    const struct
    {
        int id;
        const char *reason;
    } windowCommands[] = {
        {CommandId::ReportSaveAsPdf, "Open a report in the Report Window first: this saves its pages as a PDF file."},
        {CommandId::ReportRefresh, "Open a report in the Report Window first: this regenerates it."},
        {CommandId::ReportCopyPage, "Open a report in the Report Window first: this copies one of its pages."},
        {CommandId::ReportCopyPageDefault, "Open a report in the Report Window first: this copies one of its pages."},
        {CommandId::ReportCopyPageBitmap, "Open a report in the Report Window first: this copies one of its pages."},
        {CommandId::ReportCopyPageZoomed, "Open a report in the Report Window first: this copies one of its pages."},
        {CommandId::ReportGoToPage, "Open a report in the Report Window first: this goes to one of its pages."},
        {CommandId::ReportSaveHtml, "Open a report in the Report Window first: this saves it as a web page."},
        {CommandId::ReportSaveRtf,
         "Open a report in the Report Window first: this saves it as a word-processor document."},
        {CommandId::ReportSaveText, "Open a report in the Report Window first: this saves it as a text file."},
        {CommandId::ReportZoomIn, "Open a report in the Report Window first: this zooms its pages."},
        {CommandId::ReportZoomOut, "Open a report in the Report Window first: this zooms its pages."},
        {CommandId::ReportWholePage, "Open a report in the Report Window first: this fits a whole page."},
        {CommandId::ReportPageWidth, "Open a report in the Report Window first: this fits the page width."},
        {CommandId::ReportOptions, "Open a report in the Report Window first: this edits its options."},
        {CommandId::ReportChooseRecords, "Open a report in the Report Window first: this chooses its records."},
        {CommandId::ReportCustomType,
         "Open a report in the Report Window first: this saves it as a custom report type."}};
    for (const auto &command : windowCommands)
        registry.AddCommand(
            command.id, [] {},
            [reason = QString::fromLatin1(command.reason)](CCmdUI &ui) {
                ui.enabled = false;
                ui.reason = reason;
            });
}
