#pragma once

// The small dialogs of the diagram options: More Layout Options, More
// Dimensions, No-Offspring Marker Options, Text Box Dimensions and Diagram
// Scale. The opener fills the public values, calls Run (modal; true on OK)
// and takes the values back only on OK.

#include "diagram/options/treeopts.h"
#include "ui/comboptsize.h"
#include "ui/ubutton.h"

#include <QDialog>

#include <array>

class CTreeOptsDlg;
class QLineEdit;

class CTreeLayoutDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 502, kLimitOverhang = 2158, kOverhangGens = 2161, kRestore = 1704 };
    explicit CTreeLayoutDlg(QWidget *parent = nullptr);
    bool Run();

    bool limitOverhang = false;
    int overhangGens = 2;
    bool soleAncsNearParents = true;
    bool centreDiagramRoot = false;
    bool centreSubTreeRoots = false;
    bool centreDescsAndSpouses = false;
    bool fixedLayout = false;
    bool keepFirstChildNear = false;

    void RestoreDefaults();
    void accept() override;

private:
    void Show();
    void UpdateOverhang();
};

class CMoreDimsDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 315, kRestore = 1704 };
    // The 18 positions of the dimension block the dialog edits, and their fields.
    static const std::array<std::pair<int, int>, 18> &Fields();   // {control id, block position}

    explicit CMoreDimsDlg(CTreeOptsDlg *sheet, QWidget *parent = nullptr);
    // On OK the block goes back into the sheet's working copy.
    bool Run();

    std::array<int, kDimCount> dims{};

    void RestoreDefaults();
    void accept() override;

private:
    void Show();
    CTreeOptsDlg *m_sheet;   // not owned
};

class CNoKidMarkerOptsDlg : public QDialog, public CUButtonSink, public CUComboPtSizeSink
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 495, kWidth = 1703, kColour = 1708, kOffset = 2016, kBachelor = 2154 };
    explicit CNoKidMarkerOptsDlg(QWidget *parent = nullptr);
    bool Run();

    bool bachelor = false;
    quint32 colour = 0;    // COLORREF
    int thickness = 6;     // quarter points
    int offset = 160;      // thousandths of an inch

    void OnButtonClicked(CUButton *button) override;
    void OnPtSizeChanged(CUComboPtSize *combo) override;
    void accept() override;

private:
    CUComboPtSize *m_width = nullptr;
    CUButton *m_colourButton = nullptr;
    QWidget *m_sample = nullptr;
};

class CTextDimsDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 468, kRestore = 3 };
    explicit CTextDimsDlg(QWidget *parent = nullptr);
    bool Run();

    // The dimension block; the dialog shows the text margins, indents and tab width.
    std::array<int, kDimCount> dims{};

    void RestoreDefaults();
    void accept() override;

private:
    void Exchange(bool save);
};

class CTreeScaleDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 666, kScaling = 1220, kReset = 3 };
    explicit CTreeScaleDlg(QWidget *parent = nullptr);
    bool Run();

    // Hundredths of a percent (10000 = 100%).
    int scale = 10000;

    void Reset();
    // Reads the field; false when it holds no number.
    bool ReadValue();
    void accept() override;

private:
    void Show();
};
