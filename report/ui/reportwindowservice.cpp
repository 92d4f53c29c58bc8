// The Report kind's service: a standard report by name, through its subject
// dialog (the menus' way in), or a report straight in a Report Window (a
// reusable one when the preferences say so).

#include "report/ui/reportui.h"

#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "ui/commandregistry.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

void RegisterReportWindowService(CCommandRegistry &registry)
{
    registry.AddWindowService(SubViewKind::Report, [](const CWindowRequest &request) {
        CWorkspaceHost *host = WorkspaceHost();
        if (!host)
            return;
        if (request.verb == WindowVerb::OpenReport) {
            // The subject dialog (or the How Related window's request), then a Report Window.
            OpenReportFile(request.name, kRptStandard);
            return;
        }
        if (request.verb != WindowVerb::ShowReport)
            return;
        CSubView *window = host->OpenWindow(SubViewKind::Report, host->ReusesWindows(SubViewKind::Report), false);
        request.window = window;
        if (!window)
            return;
        CSubViewOpenRequest open;
        open.action = CSubViewOpenRequest::Report;
        open.name = request.name;
        open.page = request.number;
        window->OpenRequest(open);
    });
}
