// The Report kind's service: a standard report by name, through its subject
// dialog (the menus' way in), or a report straight in a Report Window (a
// reusable one when the preferences say so).

#include "report/ui/reportui.h"

#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/picturestrips.h"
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
            OpenReportFile(request.name, request.number >= kRptStandard && request.number <= kRptPlugin ? request.number : kRptStandard);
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
        open.location = static_cast<CSubViewOpenRequest::Location>(request.number);
        window->OpenRequest(open);
    });

    // The Report menu while a Report Window is active, the Book menu (the
    // same commands) while it shows a book (sub-kind 2); no tool bar.
    CWindowMode mode;
    mode.menuId = 742;
    mode.menuTitle = QStringLiteral("&Report");
    mode.picture = WindowKindsPicture::Report;
    mode.windowName = QStringLiteral("the Report Window");
    namespace C = CommandId;
    mode.Add({C::FilePrint, C::FilePrintSetup, C::ReportSaveAsPdf});
    mode.Add({C::ReportSaveHtml, C::ReportSaveRtf, C::ReportSaveText}, QStringLiteral("Save Report &As"));
    mode.Add({0, C::ReportRefresh, C::ReportOptions, C::ReportChooseRecords, C::ReportCopyPage});
    mode.Add({C::ReportCopyPageDefault, C::ReportCopyPageBitmap, C::ReportCopyPageZoomed},
             QStringLiteral("Copy Report Page to Clipboard"));
    mode.Add({C::ReportGoToPage, C::ReportCustomType, 0, C::ReportZoomIn, C::ReportZoomOut, C::ReportZoom100,
              C::ReportWholePage, C::ReportPageWidth, 0, C::WindowRefresh});
    for (CWindowMenuItem &item : mode.menu)
        if (item.id == C::ReportZoom100)
            item.text = QStringLiteral("Set Zoom to 100%");
    registry.AddWindowMode(SubViewKind::Report, mode);
    mode.subKind = 2;
    mode.menuId = 743;
    mode.menuTitle = QStringLiteral("&Book");
    mode.windowName = QStringLiteral("the Book Window");
    // The same commands under the book's names.
    for (CWindowMenuItem &item : mode.menu) {
        if (item.id == C::ReportRefresh)
            item.text = QStringLiteral("Refresh Book...");
        else if (item.id == C::ReportOptions)
            item.text = QStringLiteral("&Edit Book...");
        else if (item.submenu.startsWith(QLatin1String("Save Report")))
            item.submenu = QStringLiteral("Save Book &As");
    }
    registry.AddWindowMode(SubViewKind::Report, mode);
}
