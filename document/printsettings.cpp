#include "document/printsettings.h"

#include "core/uterror.h"

#include <QDataStream>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

void CPrintSettings::Reset()
{
    const QString name = printerName;
    *this = CPrintSettings();
    printerName = name;
    resolutionX = resolutionY = 0;
}

void CPrintSettings::SetPaper(int lengthTenthsMm, int widthTenthsMm, int orient, int dpi)
{
    paperLength = lengthTenthsMm;
    paperWidth = widthTenthsMm;
    orientation = orient;
    flags |= kPaperLengthSet | kPaperWidthSet | kOrientationSet;
    resolutionX = resolutionY = dpi > 0 ? dpi : 300;
    InitPageMetrics();
}

void CPrintSettings::SetOrientation(bool landscape)
{
    flags |= kOrientationSet;
    orientation = landscape ? 2 : 1;
    InitPageMetrics();
}

void CPrintSettings::InitPageMetrics()
{
    if (paperLength <= 0 || paperWidth <= 0) {
        paperLength = 2970;
        paperWidth = 2100;
    }
    if (resolutionX < 1 || resolutionY < 1)
        resolutionX = resolutionY = 300;
    int length = paperLength, width = paperWidth;
    if (orientation == 2)
        std::swap(length, width);
    pageHeightMm = (length + 5) / 10;
    pageWidthMm = (width + 5) / 10;
    pageHeightPx = int(length / 254.0 * resolutionY + 0.5);
    pageWidthPx = int(width / 254.0 * resolutionX + 0.5);
    offsetX = offsetY = 0;
    pageHeightPt = 72.0 * pageHeightPx / resolutionY;
    pageWidthPt = 72.0 * pageWidthPx / resolutionX;
}

void CPrintSettings::ReadDeviceMetrics(const QPageLayout &layout, int dpi)
{
    // The paper as it stands in portrait; the orientation says how it turns.
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    const int width = int(std::lround(std::min(mm.width(), mm.height()) * 10.0));
    const int length = int(std::lround(std::max(mm.width(), mm.height()) * 10.0));
    paperSize = int(layout.pageSize().id());
    flags |= kPaperSizeSet;
    const int orient = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    if (width < 10 || length < 10)
        SetPaper(2970, 2100, orient, dpi);
    else
        SetPaper(length, width, orient, dpi);
}

void CPrintSettings::SyncFromPrinter(const QPrinter &printer)
{
    printerName = printer.outputFormat() == QPrinter::PdfFormat && printer.printerName().isEmpty()
                      ? QStringLiteral("Lindorel PDF")
                      : printer.printerName();
    ReadDeviceMetrics(printer.pageLayout(), printer.resolution());
}

QString CPrintSettings::PrinterToSelect(const QStringList &available) const
{
    if (printerName.isEmpty() || IsPdfPrinterName(printerName))
        return QString();
    return available.contains(printerName) ? printerName : QString();
}

void CPrintSettings::ApplyToPrinter(QPrinter &printer) const
{
    // The remembered printer when this machine has it; else the printer
    // stays the default one, without a word.
    const QString name = PrinterToSelect(QPrinterInfo::availablePrinterNames());
    if (!name.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(name);
    const QPageLayout layout = PageLayout();
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
}

QPageLayout CPrintSettings::PageLayout() const
{
    const int width = paperWidth > 0 ? paperWidth : 2100;
    const int length = paperLength > 0 ? paperLength : 2970;
    const QSizeF mm(width / 10.0, length / 10.0);
    return QPageLayout(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

bool CPrintSettings::SameMetrics(const CPrintSettings &other) const
{
    return paperWidth == other.paperWidth && paperLength == other.paperLength &&
           (orientation == 2) == (other.orientation == 2) && resolutionX == other.resolutionX &&
           resolutionY == other.resolutionY;
}

int CPrintSettings::ResolutionFromQuality(int quality)
{
    if (quality >= 75)
        return quality;
    switch (quality) {
    case -4: return 600;
    case -2: return 150;
    case -1: return 96;
    default: return 300;
    }
}

bool CPrintSettings::IsPdfPrinterName(const QString &name)
{
    return name.compare(QLatin1String("Lindorel PDF"), Qt::CaseInsensitive) == 0;
}

bool CPrintSettings::Read(QDataStream &in)
{
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 chars = 0;
    in >> chars;
    if (in.status() != QDataStream::Ok || chars > 10000)
        throw -1;
    QString name;
    name.resize(qsizetype(chars));
    for (quint32 i = 0; i < chars; ++i) {
        quint16 c = 0;
        in >> c;
        name[qsizetype(i)] = QChar(c);
    }
    qint32 v[13];
    for (qint32 &value : v)
        in >> value;
    if (in.status() != QDataStream::Ok)
        throw -1;
    if (v[11] < 1 || v[12] < 1)
        return false;
    printerName = name;
    flags = v[0];
    orientation = v[1];
    paperSize = v[2];
    paperLength = v[3];
    paperWidth = v[4];
    pageHeightPx = v[5];
    pageWidthPx = v[6];
    pageHeightMm = v[7];
    pageWidthMm = v[8];
    offsetY = v[9];
    offsetX = v[10];
    resolutionX = v[11];
    resolutionY = v[12];
    pageHeightPt = 72.0 * pageHeightPx / resolutionY;
    pageWidthPt = 72.0 * pageWidthPx / resolutionX;
    return true;
}

void CPrintSettings::Write(QDataStream &out) const
{
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(printerName.size());
    for (QChar c : printerName)
        out << quint16(c.unicode());
    const qint32 v[13] = {flags, orientation, paperSize, paperLength, paperWidth, pageHeightPx, pageWidthPx,
                          pageHeightMm, pageWidthMm, offsetY, offsetX, resolutionX, resolutionY};
    for (qint32 value : v)
        out << value;
}
