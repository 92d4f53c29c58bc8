#pragma once

// The Report Window's commands of the main menus: the standard reports of
// View > Publish (Individual Summary, Family Group Sheet, Media Report) and
// saving the report's pages as a PDF file (the window takes it while it is
// active).

class CCommandRegistry;

void RegisterReportUi(CCommandRegistry &registry);
// Its menu containers (ui/commands/menucontainers.h): View > Publish's report categories and Custom Reports; from RegisterReportUi.
void RegisterReportMenuContainers(CCommandRegistry &registry);
// The service of the window's kind (a report by name), from RegisterReportUi.
void RegisterReportWindowService(CCommandRegistry &registry);
