#pragma once

// CDupOptsDlg: "Duplicate Options", opened from the Diagram Options' General
// page ("Options..." beside "Check for duplicates"). It edits its own copy of
// the options: whether duplicated branches start hidden, the links between
// duplicate boxes (family links, hooks, ribbons, widths, curves) and the
// link colours; the caller copies `options` back after OK.

#include "diagram/options/treeopts.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QTableWidget;

class CDupOptsDlg : public QDialog
{
    Q_OBJECT
public:
    // Control ids (the controls' object names).
    enum : int {
        kAutoClose = 1173, kShowLinks = 1171, kFamLinks = 2209, kHooks = 2230, kIncRems = 1170, kIncProxies = 1172,
        kFlared = 1174, kRibbons = 1175, kLineWidth = 1539, kIndWidth = 2210, kFamWidth = 1537, kHookWidth = 1538,
        kOvalDepth = 2217, kOvalWidth = 2218, kIndCurve = 2211, kFamCurve = 1181, kHookCurve = 1183, kIndCols = 2213,
        kFamCols = 1182, kColours = 1406, kEditLine = 2215, kEditFill = 2216, kSetAll = 2231, kRestore = 1514
    };
    // The colour schemes of "Set All...".
    enum Scheme : int { kDark = 1001, kMedium = 1002, kLight = 1003, kDefault = 1004 };

    explicit CDupOptsDlg(QWidget *parent = nullptr);

    CTreeOpts options;

    // Loads the controls from `options` and runs the dialog; true on OK with
    // `options` updated.
    bool Run();
    // Controls to options (bounded: measures >= 0, curves 0-100, colour
    // counts 1-8) or back.
    void Exchange(bool save);
    void UpdateEnabling();
    void RestoreDefaults();
    void ApplyScheme(int scheme);
    // "Edit Line" / "Edit Fill" on the selected colour row.
    void EditColour(bool fill);
    template<typename T> T *Ctl(int id) const { return findChild<T *>(QString::number(id)); }
    QTableWidget *Colours() const { return m_colours; }
    void accept() override;

private:
    void FillColours();
    QRgb &ColourAt(int row, bool fill);

    QTableWidget *m_colours = nullptr;
};
