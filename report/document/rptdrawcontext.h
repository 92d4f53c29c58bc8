#pragma once

// CRptDrawContext: the print job of a report: it draws the report's pages
// onto a PDF file (QPdfWriter) or a printer (QPrinter), one page of the
// device per report page, with the paginator's page size. The painter is
// scaled so that drawing works in DIPs (1/96 inch) on every device. A
// printer named "Lindorel PDF" is taken as a request for PDF output.
// UI thread only.

#include <QString>

#include <functional>

class CNewReport;
class QPagedPaintDevice;
class QPrinter;

class CRptDrawContext
{
public:
    // The job name printers show.
    static QString JobName() { return QStringLiteral("Lindorel Report"); }

    // Writes pages first..last (last -1: to the end) of a generated report as
    // a PDF file. False, with the error set, when nothing could be written.
    static bool WritePdf(CNewReport &report, const QString &path, QString *error, int first = 0, int last = -1);
    // Prints pages first..last on the printer (already set up by the caller).
    // When the printer is the program's PDF printer, *pdfRequested is set and
    // nothing is printed: the caller writes a PDF file instead.
    // Progress, when given, hears each page before it is drawn (pages done,
    // pages in all) and may stop the job by answering false.
    using Progress = std::function<bool(int done, int total)>;
    static bool Print(CNewReport &report, QPrinter &printer, int first, int last, bool *pdfRequested,
                      const Progress &progress = Progress());

private:
    // pictureDpi: the resolution pictures are made at (0: the page setup's).
    static bool Render(CNewReport &report, QPagedPaintDevice &device, int first, int last, int pictureDpi,
                       const Progress &progress = Progress());
};
