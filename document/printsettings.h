#pragma once

// CPrintSettings: the printer and page set-up of a report, a book or a
// diagram: printer name, orientation, paper, and the page metrics of the
// printable area. Stored in book and chart files (Read/Write). Without a
// printer the page is the paper itself (A4 portrait at 300 pixels per inch
// unless set), which is also what PDF output uses. UI thread only.

#include <QString>
#include <QStringList>

class QDataStream;
class QPageLayout;
class QPrinter;

class CPrintSettings
{
public:
    enum Flags { kOrientationSet = 1, kPaperSizeSet = 2, kPaperLengthSet = 4, kPaperWidthSet = 8,
                 kResolutionFromQuality = 0x400 };

    CPrintSettings() = default;
    void Reset();
    void CopyFrom(const CPrintSettings &other) { *this = other; }
    // Takes the paper (tenths of a millimetre), orientation (1 portrait, 2
    // landscape) and resolution, and computes the page metrics.
    void SetPaper(int lengthTenthsMm, int widthTenthsMm, int orientation, int dpi = 300);
    void SetOrientation(bool landscape);
    // Page metrics from the settings (A4 when no paper is set).
    void InitPageMetrics();
    // Resolution from a print-quality value (-4 high 600, -2 low 150, -1 draft
    // 96, 75 or more itself, anything else 300).
    static int ResolutionFromQuality(int quality);
    // Page size in DIPs of the paper (tenths of a millimetre / 254 * 96).
    static double PaperToDips(int tenthsMm) { return tenthsMm / 254.0 * 96.0; }
    // True when the printer name is the program's PDF printer (any case).
    static bool IsPdfPrinterName(const QString &name);

    // The paper and orientation of a page layout (a printer's or a PDF
    // writer's) at a resolution; the page is the whole paper, as reports are
    // printed full-page. Paper smaller than 1 mm keeps A4.
    void ReadDeviceMetrics(const QPageLayout &layout, int dpi);
    // Takes the printer's name, paper, orientation and resolution.
    void SyncFromPrinter(const QPrinter &printer);
    // Sets the printer's paper and orientation from these settings, and
    // selects the remembered printer by name (so a print dialog starts on
    // it) when the machine has it; else the printer stays the default one.
    void ApplyToPrinter(QPrinter &printer) const;
    // The name ApplyToPrinter selects among the available printers: the
    // remembered one when it is there, else empty (the default printer;
    // also for no name and the program's PDF printer).
    QString PrinterToSelect(const QStringList &available) const;
    // The paper in the orientation, without margins (A4 portrait unset).
    QPageLayout PageLayout() const;
    // Same paper, orientation and resolution (what regenerating depends on).
    bool SameMetrics(const CPrintSettings &other) const;

    // Stored form: name, then 13 little-endian 32-bit values. Read fails when
    // a stored resolution is below 1 and throws -1 on a short read.
    bool Read(QDataStream &in);
    void Write(QDataStream &out) const;

    QString printerName;
    int flags = 0;
    int orientation = 0;
    int paperSize = 0;
    int paperLength = 0, paperWidth = 0;    // tenths of a millimetre
    int pageHeightPx = 0, pageWidthPx = 0;  // printable area, device pixels
    int pageHeightMm = 0, pageWidthMm = 0;
    int offsetY = 0, offsetX = 0;
    int resolutionX = 300, resolutionY = 300;
    double pageHeightPt = 0, pageWidthPt = 0;
};
