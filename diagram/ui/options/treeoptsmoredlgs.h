#pragma once

// The dialogs the Diagram Options pages open for one group of options:
// Duplicate Options (General page), Background Picture (General page's
// "Picture..." background), Advanced Diagram Features (the diagram
// granularity, Dimensions page) and the three condition editors of the Boxes
// page. Each works on values (or a copy) that the opener fills before Run and
// takes back only when Run returns true (OK). Modal; UI thread only.

#include "diagram/options/treeopts.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <array>

class CRelTreeView;
class CTO_CondSetFlg;
class CTO_AccentSetFlg;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;

// ---------------------------------------------------------------------------
// Duplicate Options

class CDupOptsDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 508, kAutoClose = 1173, kShowLinks = 1171, kFamLinks = 2209, kHooks = 2230, kIncRems = 1170,
        kIncProxies = 1172, kFlared = 1174, kRibbons = 1175, kLineWidth = 1539, kIndLinkWidth = 2210,
        kFamLinkWidth = 1537, kHookWidth = 1538, kOvalDepth = 2217, kOvalWidth = 2218, kIndCurve = 2211,
        kFamCurve = 1181, kHookCurve = 1183, kIndCols = 2213, kFamCols = 1182, kColours = 1406, kEditLine = 2215,
        kEditFill = 2216, kSetAll = 2231, kRestore = 1514
    };
    // Colour schemes of "Set All...".
    enum Scheme : int { kDark = 1001, kMedium = 1002, kLight = 1003, kDefault = 1004 };

    explicit CDupOptsDlg(QWidget *parent = nullptr);
    // Shows `opts` (the caller's copy is taken before) and runs; true on OK
    // with `opts` holding the edited values.
    bool Run();

    // The dialog's own full copy of the options.
    CTreeOpts opts;

    // Moves the controls into the copy (save) or back, with the clamps.
    void Exchange(bool save);
    void UpdateEnabling();
    void RestoreDefaults();
    void SetAll(int scheme);
    // The colour of row 0-15 (individual 1-8, family 1-8), line or fill.
    QRgb &RowColour(int row, bool fill);
    // "Edit Line" / "Edit Fill" on the selected row.
    void EditColour(bool fill);
    QTreeWidget *Colours() const { return m_colours; }

    // The lightness adjustments of "Set All...", on QRgb values.
    static QRgb Lighten(QRgb colour);
    static QRgb Darken(QRgb colour);
    static QRgb Cap(QRgb colour);

    void accept() override;

private:
    void RefreshSwatches();
    QTreeWidget *m_colours = nullptr;
};

// ---------------------------------------------------------------------------
// Background Picture

class CBackgroundPicDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 704, kLayout = 1999, kFade = 1998, kPreview = 1230, kBrowse = 2588 };
    explicit CBackgroundPicDlg(QWidget *parent = nullptr);
    // Loads the picture of `path` when it exists, fills the controls, runs.
    bool Run();

    int layout = 0;        // 0 centre, 1 stretch, 2 tile, 3 zoom
    QString path;
    int fade = 50;         // per cent, 0-100

    // The values shown; the picture of `path` loaded (none when it fails).
    void Show();
    // Reads a picture file; false (with "Image failed to load") keeps the old one.
    bool TakePicture(const QString &file);
    void Browse();
    // The fade field lost the focus: read, clamped and shown again with "%".
    void NormaliseFade();
    const QImage &Picture() const { return m_picture; }

    void accept() override;

private:
    QImage m_picture;
};

// ---------------------------------------------------------------------------
// Advanced Diagram Features (diagram granularity)

class CAdvancedFeaturesDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 547, kPreset = 2110, kCustom = 2120, kCustomLabel = 2121, kWarn = 2122, kRestore = 1704,
        kLimitTest = 2207, kPresetLabel = 2195
    };
    // window may be null (no diagram: no limit test).
    explicit CAdvancedFeaturesDlg(CRelTreeView *window, QWidget *parent = nullptr);
    bool Run();

    int granularity = 300;   // logical units per inch
    bool warn = true;

    void Show();
    void UpdateControls();
    // The message of the 16-bit limit test for a diagram extent.
    static QString LimitTestMessage(int left, int top, int right, int bottom);
    void LimitTest();

    void accept() override;

private:
    CRelTreeView *m_window;   // not owned
};

// ---------------------------------------------------------------------------
// The Boxes page's condition editors

class CCondBoxEditDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 481, kFillColours = 2113, kLineColours = 1733, kProxyDefaults = 1734 };
    // The check box of each box type, in the condition's order (Root,
    // Ancestor, Descendant, Spouse, Remarriage, Proxy, Proxy Spouse).
    static const std::array<int, 7> &TypeIds();

    explicit CCondBoxEditDlg(QWidget *parent = nullptr);
    // Fills the controls from the values (Run does it first).
    void Show();
    bool Run();

    std::array<bool, 7> types{{true, true, true, true, true, true, false}};
    bool fillColours = true;
    bool lineColours = false;
    bool proxyDefaults = true;
    bool editing = false;   // hides the three choices for a new condition

    void accept() override;
};

class CCondGenEditDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 483, kCount = 2110, kFillColours = 2113, kLineColours = 1733 };
    explicit CCondGenEditDlg(QWidget *parent = nullptr);
    void Show();
    bool Run();

    int generations = 8;   // 2-10
    bool fillColours = true;
    bool lineColours = true;
    bool editing = false;

    void accept() override;
};

// "Select Record Flag": one of the record flags of the schema, for a new
// record-flag condition. With ruleOwner set, a flag that its record-flag
// condition already has is refused.
class CFlagSelectDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 479, kFlag = 1842 };
    explicit CFlagSelectDlg(QWidget *parent = nullptr);
    // Fills the list (Run does it first).
    void Show();
    bool Run();

    const CTreeOpts *ruleOwner = nullptr;   // not owned
    QString name;                           // out: the chosen flag's label

    void accept() override;

private:
    void UpdateOk();
};

// Edits a record-flag condition in place: order and deletion of its flags.
class CCondFlgEditDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 482, kList = 1890, kUp = 1022, kDown = 1023, kDelete = 1 };
    CCondFlgEditDlg(CTO_CondSetFlg *condition, QWidget *parent = nullptr);
    bool Run();

    bool changed = false;

    void Move(bool up);
    void DeleteSelected();
    void UpdateButtons();
    QListWidget *List() const { return m_list; }

private:
    void Fill();
    CTO_CondSetFlg *m_condition;   // not owned
    QListWidget *m_list = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    QPushButton *m_delete = nullptr;
};
