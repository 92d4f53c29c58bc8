#pragma once

// The small dialogs around custom queries:
//  - CQrySaveDlg, "Save As Custom Query": the name a query is saved under;
//  - CQryNewDlg, "New Custom Query": name and record type of a new custom
//    query, made from the standard template and saved at once;
//  - CQryAddGroupDlg, "Add Group": a group path typed and tidied;
//  - CCustomQueryListDlg, "Custom Queries": the custom query files with
//    their dates, to run, view or delete.
//
// The dialogs stand on QDialog; each control's object name is its id.
// Questions and messages go through the message service, so tests answer
// them. Callers run them through RunRecordDialog (recordlists/ui), which a
// test can answer. UI thread only.

#include <QDialog>

#include <functional>
#include <memory>

class CQkQuery;
class CQryListBox;
class CTypeNode;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Help pages of the query dialogs: shown by the workspace host (without one
// the Help buttons do nothing).
void ShowQueryHelp(const QString &topic);

class CQrySaveDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 211, kNameId = 1162, kSaveId = 1, kCancelId = 2 };

    // query: saved as a custom query on Save (not owned; null: Save does nothing).
    CQrySaveDlg(QWidget *parent, CQkQuery *query);

    QString name;   // the box's text: set before showing, the saved name after OK

    QLineEdit *NameEdit() const { return m_name; }
    QPushButton *SaveButton() const { return m_save; }
    // Save: checks the name and saves; the dialog closes only when the save succeeded.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    CQkQuery *m_query;               // not owned
    QLineEdit *m_name = nullptr;     // children
    QPushButton *m_save = nullptr;
};

// Saves the query. A query never saved, or saveAs, goes through the Save As
// Custom Query dialog (starting with the query's name); any other is written
// to its file. False when cancelled or when the save failed.
bool QrySaveWithDialog(QWidget *parent, CQkQuery *query, bool saveAs);

class CQryNewDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 266, kNameId = 1306, kTypeId = 1307, kCreateId = 1, kCancelId = 2 };

    // presetKind: the record kind offered first (-1 none, -2 facts); fixedType:
    // only that kind is offered.
    CQryNewDlg(QWidget *parent, int presetKind = -1, bool fixedType = false);
    ~CQryNewDlg() override;

    QString name;
    // The query made on Create; the caller takes it.
    CQkQuery *TakeQuery() { return m_newQuery.release(); }

    QLineEdit *NameEdit() const { return m_name; }
    QComboBox *TypeBox() const { return m_type; }
    QPushButton *CreateButton() const { return m_create; }
    void accept() override;

private:
    int m_presetKind;
    bool m_fixedType;
    std::unique_ptr<CQkQuery> m_newQuery;
    QLineEdit *m_name = nullptr;     // children
    QComboBox *m_type = nullptr;
    QPushButton *m_create = nullptr;
};

class CQryAddGroupDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 1145, kEditId = 3123, kNoteId = 1449, kHelpId = 3004 };

    explicit CQryAddGroupDlg(QWidget *parent);

    QString text;   // set before showing; the tidied path after OK

    QLineEdit *Edit() const { return m_edit; }
    QPushButton *OkButton() const { return m_ok; }
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;     // children
    QPushButton *m_ok = nullptr;
};

class CCustomQueryListDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 1146,
        kListId = 1449,
        kRunId = 2877,
        kViewId = 2876,
        kDeleteId = 1704,
        kCloseId = 2,
    };
    // The dialog's result for Run (View is QDialog::Accepted).
    static constexpr int kResultRun = 6;

    explicit CCustomQueryListDlg(QWidget *parent);

    QString chosenName;   // after Run or View

    QTreeWidget *List() const { return m_list; }
    // Sorts by a column ("Query" by name, "Last Updated" newest first);
    // reverse: the opposite order (Alt held on the heading click).
    void SortBy(int column, bool reverse);
    // Fills the list from the custom queries folder.
    void Refill();
    void Run();
    void View();
    // Deletes the selected queries' files after asking; the rows of the
    // deleted files go.
    void DeleteSelected();

private:
    void UpdateButtons();

    QTreeWidget *m_list = nullptr;   // children
    QPushButton *m_run = nullptr;
    QPushButton *m_view = nullptr;
    QPushButton *m_delete = nullptr;
};

class CQrySelectDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 240, kListId = 1243, kNoteId = 1547 };

    // hideNote: without the Media Window's note; recordType: only queries of
    // that type, and the caption names the kind ("Select Family Query").
    CQrySelectDlg(QWidget *parent, bool hideNote, const CTypeNode *recordType = nullptr);

    QString chosenName;   // after OK
    bool chosenCustom = false;

    CQryListBox *List() const { return m_list; }
    QPushButton *OkButton() const { return m_ok; }
    void accept() override;

private:
    CQryListBox *m_list = nullptr;   // children
    QPushButton *m_ok = nullptr;
};

// Select Query run modally; true with the chosen query's name and kind.
bool ChooseQueryDlg(QWidget *parent, bool hideNote, const CTypeNode *recordType, QString *name, bool *custom);
