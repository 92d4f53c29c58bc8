#pragma once

// Configure Columns: the columns of a Records Window list (target 1), a
// named list (2) or the FamilySearch list pane (3). On the left the columns
// offered for the record kind (record id, dates, names, events and
// attributes, flags, list membership, "<Other...>"), on the right the chosen
// columns in order; ">", "<", up, down and Edit... between and below them;
// Restore Defaults, Load from Query..., Save to Query..., OK and Cancel.
// OK replaces the target's column set (its fixed first column kept), saves
// it and tells every window (ColumnsConfigured).
//
// The two edit dialogs and the dialogs opened from here run through
// RunRecordDialog, so tests answer them through its hook. UI thread only.

#include "prefs/prefscoldata.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Edit Column Details": a heading, an expression and a default direction.
class CConfigColsEditDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 407, kHeadingId = 1764, kExpressionId = 1536, kInsertRefId = 1737,
                 kAscendingId = 1893, kDescendingId = 1894 };

    CConfigColsEditDlg(QWidget *parent, bool addMode, int recordKind = -1);

    QString heading;
    QString expression;
    bool ascending = true;

    // Shows the fields (call after setting them).
    void Load();
    void accept() override;
    // "<< Insert Data Ref...": the picked reference replaces the selection.
    void InsertDataRef();

    QLineEdit *HeadingEdit() const { return m_heading; }
    QLineEdit *ExpressionEdit() const { return m_expression; }
    QRadioButton *AscendingButton() const { return m_ascending; }
    QRadioButton *DescendingButton() const { return m_descending; }
    QPushButton *OkButton() const { return m_ok; }

private:
    void UpdateOk();

    int m_recordKind;
    QLineEdit *m_heading = nullptr;   // children
    QLineEdit *m_expression = nullptr;
    QRadioButton *m_ascending = nullptr;
    QRadioButton *m_descending = nullptr;
    QPushButton *m_ok = nullptr;
};

// "Edit Column Details" of a list-membership column: the list and a direction.
class CConfigColsEditNLDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 408, kListId = 1840 };

    CConfigColsEditNLDlg(QWidget *parent, bool addMode);

    QString listName;
    bool ascending = true;

    void Load();
    void accept() override;

    QComboBox *ListBox() const { return m_list; }
    QRadioButton *AscendingButton() const { return m_ascending; }
    QPushButton *OkButton() const { return m_ok; }

private:
    void UpdateOk();

    QComboBox *m_list = nullptr;   // children
    QRadioButton *m_ascending = nullptr;
    QRadioButton *m_descending = nullptr;
    QPushButton *m_ok = nullptr;
};

class CConfigColsDlg : public QDialog
{
    Q_OBJECT
public:
    enum Target : int { kRecordsList = 1, kNamedList = 2, kFamilySearch = 3 };
    enum : int { kTemplateId = 406, kOfferedId = 1890, kChosenId = 1891, kAddId = 1537, kRemoveId = 1544,
                 kUpId = 1022, kDownId = 1023, kEditId = 1713, kHintId = 1899, kKindId = 1103, kDefaultsId = 5,
                 kLoadQueryId = 3, kSaveQueryId = 4 };
    // What an offered row stands for.
    enum Offer : int { kOfferColumn, kOfferList, kOfferOtherList, kOfferOther };

    explicit CConfigColsDlg(QWidget *parent = nullptr);
    ~CConfigColsDlg() override;

    // kind: 0-10, -1 any (named lists of mixed or no records); listName for target 2.
    void SetTarget(int target, int kind, const QString &listName = QString());
    // Builds the title and fills the boxes; false for a target it cannot serve.
    bool Prepare();
    // Runs the dialog (through RunRecordDialog); true after OK.
    bool Run();

    // ">": the offered box's current row as a new chosen column.
    bool AddSelected();
    // "<": the selected chosen rows go; false with "Nothing selected".
    bool RemoveSelected();
    bool EditSelected();
    void MoveSelected(bool up);
    void RestoreDefaults();
    bool LoadFromQuery();
    bool SaveToQuery();
    void accept() override;

    // The columns the right box holds, in order (the fixed first column apart).
    const CPrefsColumnSet &Chosen() const { return m_chosen; }
    int RecordKind() const { return m_kind; }
    QTreeWidget *OfferedBox() const { return m_offered; }
    QTreeWidget *ChosenBox() const { return m_chosenBox; }
    QComboBox *KindBox() const { return m_kindBox; }
    // The offered row whose first cell is text; null when none.
    QTreeWidgetItem *FindOffered(const QString &text) const;
    // The type shown for an expression: Record Id, Flag, List Membership or Data.
    static QString ColumnType(const QString &expression);

private:
    void FillOffered();
    void FillChosen();
    void AddChosen(const CPrefsColData &column, const QString &type = QString());
    QString ChosenRowText(const CPrefsColData &column, const QString &type) const;
    void UpdateButtons();
    void AddOffered(const QString &heading, const QString &expression, bool ascending, const QString &type,
                    int offer = kOfferColumn);
    void AddFieldOffer(const class CTypeNode *recordType, int typeId, bool ascending, const QString &qualifier = QString());
    void AddFacts(const class CTypeNode *recordType);
    CPrefsColumnSet *TargetSet() const;

    int m_target = 0;
    int m_kind = -1;
    QString m_listName;
    CPrefsColData m_first;            // the fixed first column, set aside
    CPrefsColumnSet m_chosen;         // in the right box's order
    QStringList m_chosenTypes;
    QTreeWidget *m_offered = nullptr; // children
    QTreeWidget *m_chosenBox = nullptr;
    QComboBox *m_kindBox = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_edit = nullptr;
};

// Opens Configure Columns for a target; true after OK (the column set saved
// and ColumnsConfigured told). Registered with the record lists by
// InstallConfigureColumnsDialog.
bool RunConfigureColumnsDialog(QWidget *parent, int target, int kind, const QString &listName);
void InstallConfigureColumnsDialog();
