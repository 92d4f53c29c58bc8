#include "report/ui/reportui.h"

#include "ui/commandids.h"
#include "ui/commandregistry.h"

void RegisterReportUi(CCommandRegistry &registry)
{
    // The Report Window takes this command while it is active and has pages.
    registry.AddCommand(
        CommandId::ReportSaveAsPdf, [] {},
        [](CCmdUI &ui) {
            ui.enabled = false;
            ui.reason = QStringLiteral("Open a report in the Report Window first: this saves its pages as a PDF file.");
        });
}
