#pragma once

// The text-scheme dialogs: the scheme editor (CWorkWithTextSchemesDlg), the
// dialog that clones a scheme (CNewSchemeDlg), the two small "Add Item To
// Text Scheme" dialogs and the item editor (CEditTempLineDlg). Controls are
// found by their control id (the object name). Each dialog that opens another
// does so through its `runDialog`, which tests replace to fill and accept the
// inner dialog. User-interface thread only.

#include "diagram/textschemes/textschemelist.h"
#include "model/ui/datarefdlg.h"

#include <QDialog>

#include <functional>
#include <vector>

class CPrefsWndLayout;
class QComboBox;
class QLineEdit;
class QTreeWidget;

// Runs a dialog modally; true on OK.
using TextSchemeDialogRunner = std::function<bool(QDialog *)>;
TextSchemeDialogRunner DefaultTextSchemeDialogRunner();
// The font chooser on a scheme font (colour and override included); true on OK.
bool chooseTextSchemeFont(QWidget *parent, CTextFont &font, const TextSchemeDialogRunner &runner);

// ---------------------------------------------------------------- Clone Text Scheme

class CNewSchemeDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 163, kSchemeCombo = 1103, kNameEdit = 1020 };
    CNewSchemeDlg(CTextSchemeList *list, CTextSchemeEntry *source, QWidget *parent = nullptr);

    QString newName;                       // trimmed, after OK
    CTextSchemeEntry *source = nullptr;    // the scheme to copy, after OK
    bool edited = false;

    void accept() override;

private:
    void OnSelection();
    CTextSchemeList *m_list;
};

// ---------------------------------------------------------------- Add Item dialogs

class CTextTempAddDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 509 };
    explicit CTextTempAddDlg(QWidget *parent = nullptr);
    // Fills the controls from the fields (done by Run).
    void Load();
    bool Run(const TextSchemeDialogRunner &runner);
    void accept() override;

    QString item;
    QString label;
    int instance = 0;     // 0 All, 1 Preferred, 2 First, 3 Last
    bool date = true, place = true, cause = false, age = false, notes = true;
    bool noDataOn = false;
    QString noDataText;
    int alignment = 0;
    bool disableCause = false, disableAge = false, hideInstance = false;
};

class CTextTempAddSmlDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 510 };
    explicit CTextTempAddSmlDlg(QWidget *parent = nullptr);
    void Load();
    bool Run(const TextSchemeDialogRunner &runner);
    void accept() override;

    QString itemCaption = QStringLiteral("Item:");
    QString itemName;
    QString labelCaption;   // empty: "Label:"
    QString label;
    int instance = 0;       // 0 All, 2 First, 3 Last
    int alignment = 0;
    bool disableLabel = false;
    bool hideInstance = true;
};

// ---------------------------------------------------------------- item editor

class CEditTempLineDlg : public QDialog, public CDataRefDlgSink
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 470, kTemplate = 1538, kInsert = 1702, kLabel = 2045, kForce = 2042, kNoData = 1537,
        kTextLabel = 2233, kNewLine = 2040, kGroupWith = 2043, kAlternative = 2041, kAlign = 2044,
        kIndentInitial = 2065, kIndentPara = 2068, kIndentOther = 2070, kFontText = 2066, kSelectFont = 1705,
        kGap = 2057, kConditions = 2002, kFlagFrame = 2052, kFlagCheck = 2055, kFlagName = 1842, kFlagState = 1703,
        kTest = 3
    };
    // The check box of box-type row 1-5 (Ancestor, Descendant, Spouse,
    // Remarriage, Proxy), and the cycling button of a column (1 sex, 2
    // spouse-box display, 3 remarriage-box display) of a row; 0 when the row
    // has none.
    static int RowCheckId(int row);
    static int ButtonId(int column, int row);
    // "any", "males only", ... for a column's value.
    static QString ButtonText(int column, int value);

    // owner: the template the line belongs to (context of the check); may be null.
    CEditTempLineDlg(const CTextTemplateLine &line, QWidget *parent = nullptr, const CTextTemplate *owner = nullptr);
    // Fills and lays out the controls for the line's kind (Run does it first).
    void Load();
    bool Run(const TextSchemeDialogRunner &runner);
    void accept() override;

    // The template check of a text item: false (with the message, the faulty
    // span selected) when the text is empty or does not parse; other kinds pass.
    bool ValidateTemplate();
    // "Test": the check, then "Template is valid".
    void OnTest();
    // A click on a row's check (column 0) or one of its buttons.
    void OnConditionButton(int column, int row);
    // Several lines: the groups that differ show as mixed.
    void ShowMixedFields();
    // The data-reference picker's insertion replaces the template's selection.
    void OnDataRefInserted(CDataRefDlg *dialog, const QString &text) override;

    CTextTemplateLine line;
    // Several lines at once: only the settings the user touched apply. The
    // caller sets each flag when the lines agree on that group.
    bool multiple = false;
    bool applyGroup = true, applyNewLine = true, applyAlign = true, applyIndents = true, applyFlag = true;
    bool applyBoxKind[6] = {true, true, true, true, true, true};
    // Copies what applies into a selected line.
    void ApplyTo(CTextTemplateLine &target) const;
    // Runs the picker; tests replace it.
    TextSchemeDialogRunner runDialog;

private:
    void Exchange(bool save);
    void UpdateState();
    void RefreshButtons();
    void FirstTouch(int id, bool *applyFlag);
    const CTextTemplate *m_owner;   // not owned
    bool m_loading = false;
};

// ---------------------------------------------------------------- scheme editor

class CWorkWithTextSchemesDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 467, kNameEdit = 1395, kTypeEdit = 1321, kFontText = 2033, kSelectFont = 1704,
        kNameFormat = 2132, kDateFormat = 1999, kPlaceFormat = 2000, kAvailable = 1890, kUsed = 1891,
        kAdd = 1537, kApply = 4, kRestore = 1514, kEdit = 1713, kCloneLine = 2068, kShowTemplates = 33715,
        kMoveUp = 32833, kMoveDown = 32834, kCopy = 33718, kPaste = 33716, kDelete = 33717
    };
    // Available item kinds.
    enum ItemKind : int {
        kFont = 0, kPicture = 1, kGap = 2, kAka = 3, kName = 4, kSex = 5, kRelChart = 6, kRelFile = 7,
        kLifeDates = 8, kLifeDatesEst = 9, kAhnentafel = 10, kRecordId = 11, kCustomId = 12, kNotesInd = 13,
        kNotesFam = 14, kNotesShared = 15, kNoRecord = 16, kIndFact = 17, kFamFact = 18, kEvAtt = 20,
        kCustom = 21, kDna = 22
    };

    // With a scheme the editor works on a copy of it; without, it makes a new custom scheme.
    CWorkWithTextSchemesDlg(QWidget *parent, CTextSchemeEntry *scheme);
    ~CWorkWithTextSchemesDlg() override;

    int type = 2;                 // 1 standard, 2 custom
    QString languageVariant;      // display name of the variant's language
    QString variantPath;          // the variant's file
    // Edits a language variant: the title names it and Type reads "Language
    // Variant"; Apply saves to the variant's file.
    void SetLanguageVariant(const QString &displayName, const QString &path);
    TextSchemeDialogRunner runDialog;

    CTextTemplate &Working() { return m_work; }
    bool IsNewScheme() const { return m_scheme == nullptr; }
    QString SchemeName() const;

    // Writes the working copy back and saves; false for a new scheme.
    bool Apply();
    void accept() override;

    // The commands (buttons and keys).
    void AddItem(int kind, const QString &factName = QString(), const QString &factTag = QString(),
                 bool factAttribute = false, int factTypeId = 0);
    void AddAvailableRow(int row);
    void EditSelection();
    void CloneLine();
    void MoveSelection(int delta);
    void CopySelection();
    void Paste();
    void DeleteSelection();
    void ToggleShowTemplates();
    void SelectFont();
    void RestoreDefaults();
    void ChooseFormat(int comboId);
    void DetectFormats();

    // Used rows selected, in row order.
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int> &rows);
    QTreeWidget *UsedList() const { return m_used; }
    QTreeWidget *AvailableList() const { return m_available; }

    // Whether the program holds copied lines to paste.
    static bool HasHeldLines();
    static void FreeHeldLines();
    static bool ShowTemplates();

protected:
    // The window keeps its place, size and column widths in its window layout.
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void StoreLayout();
    void FillAvailable();
    void FillUsed();
    void RefreshFont();
    void UpdateButtons();
    CTextTemplateLine *AddLineChecked(const QString &text, int boxKindSet, int align, const QString &label,
                                      bool &problem);
    void SetBoxKinds(CTextTemplateLine &line, int boxKindSet) const;
    void AddedLines(int firstRow);

    CTextSchemeEntry *m_scheme;   // not owned; null for a new scheme
    CTextTemplate m_work;
    QTreeWidget *m_available = nullptr;
    QTreeWidget *m_used = nullptr;
    QLineEdit *m_name = nullptr;
    int m_nameFormat = 21, m_dateFormat = 8, m_placeFormat = 38;
    CPrefsWndLayout *m_layout = nullptr;   // the preferences' record; not owned
    bool m_placed = false;
};

bool IsNameFormatCode(int code);
bool IsDateFormatCode(int code);
bool IsPlaceFormatCode(int code);

// The clipboard format that tells that the program holds copied scheme lines.
QString TextSchemeClipboardFormat();
