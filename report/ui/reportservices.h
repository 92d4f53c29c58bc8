#pragma once

// What the report engine asks of the windows while the program runs: the
// dialogs of opening a report as the user asked (the subject dialog, the
// named-list chooser, the record selector, the hand-over to a Report
// Window), and the citation texts of footnotes made by the citation
// formatter. The application installs them at start-up and removes them at
// exit.

void RegisterReportOpenServices();
void UnregisterReportOpenServices();
void RegisterReportCitationServices();
void UnregisterReportCitationServices();
