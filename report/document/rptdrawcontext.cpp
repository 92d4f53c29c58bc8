#include "report/document/rptdrawcontext.h"

#include "report/document/newrptformatter.h"
#include "document/printsettings.h"
#include "report/engine/newreport.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

QPageLayout LayoutFor(const CNewRptFormatter &paginator)
{
    // DIPs to points: the page exactly as the paginator laid it out.
    const QSizeF points(paginator.PageWidth() * 72.0 / 96.0, paginator.PageHeight() * 72.0 / 96.0);
    return QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}   // namespace

bool CRptDrawContext::Render(CNewReport &report, QPagedPaintDevice &device, int first, int last, int pictureDpi,
                             const Progress &progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Pictures are made for the device at its resolution (the page setup's
    // for PDF); the viewer's cached pictures stay as they are.
    CNewRptFormatter *paginator = report.Paginator();
    struct SpareTarget
    {
        CNewRptFormatter *paginator;
        ~SpareTarget()
        {
            if (paginator)
                paginator->SwapPageState(false);
        }
    } spare{paginator};
    if (paginator)
        paginator->SwapPageState(true, pictureDpi);
    const double scale = device.logicalDpiX() / 96.0;
    for (int page = first; page <= last; ++page) {
        if (progress && !progress(page - first, last - first + 1)) {
            painter.end();
            return false;
        }
        if (page > first && !static_cast<QPagedPaintDevice &>(device).newPage()) {
            painter.end();
            return false;
        }
        painter.save();
        painter.scale(scale, device.logicalDpiY() / 96.0);
        report.DrawPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

bool CRptDrawContext::WritePdf(CNewReport &report, const QString &path, QString *error, int first, int last)
{
    CNewRptFormatter *paginator = report.Paginator();
    if (!paginator || report.PageCount() <= 0) {
        if (error)
            *error = QStringLiteral("The report has no pages.");
        return false;
    }
    if (last < 0 || last >= report.PageCount())
        last = report.PageCount() - 1;
    first = std::clamp(first, 0, last);
    QPdfWriter writer(path);
    writer.setResolution(96);
    writer.setCreator(QStringLiteral("Lindorel"));
    writer.setTitle(report.GetTitle());
    writer.setPageLayout(LayoutFor(*paginator));
    const bool ok = Render(report, writer, first, last, 0);
    if (!ok && error)
        *error = QStringLiteral("Unable to write the file %1.").arg(path);
    return ok;
}

bool CRptDrawContext::Print(CNewReport &report, QPrinter &printer, int first, int last, bool *pdfRequested,
                            const Progress &progress)
{
    if (pdfRequested)
        *pdfRequested = false;
    if (CPrintSettings::IsPdfPrinterName(printer.printerName())) {
        if (pdfRequested)
            *pdfRequested = true;
        return false;
    }
    CNewRptFormatter *paginator = report.Paginator();
    if (!paginator || report.PageCount() <= 0)
        return false;
    if (last < 0 || last >= report.PageCount())
        last = report.PageCount() - 1;
    first = std::clamp(first, 0, last);
    printer.setDocName(JobName());
    printer.setFullPage(true);
    printer.setPageLayout(LayoutFor(*paginator));
    return Render(report, printer, first, last, printer.resolution(), progress);
}
