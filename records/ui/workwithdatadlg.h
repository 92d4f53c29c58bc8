#pragma once

// CWorkWithDataDlg: Tools > Work with Data > Places, Addresses, Occupations,
// Religions, Groups/Castes, National or Tribal Origins, Generic Source
// Types. One shared value list (CAtomMgr, lists 0-6) with how many fields
// use each value, sorted and filtered as the user types; Rename changes a
// value in every field that holds it, in one undo step, after a question
// that gives the count; Where Used hands the fields that hold the value to
// the Query Window as a result set.
//
// Threads: user-interface thread only.

#include <QDialog>

#include <functional>
#include <memory>

class CDataNode;
class CQkResultSet;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CWorkWithDataDlg : public QDialog
{
    Q_OBJECT
public:
    // list: CAtomMgr::List; whereUsed receives the result set of Where Used
    // (and takes it over).
    CWorkWithDataDlg(int list, std::function<void(CQkResultSet *)> whereUsed, QWidget *parent = nullptr);

    // The list's title ("Places", ...) of a list index.
    static QString ListTitle(int list);
    // Every field of the open tree in the list that holds the value (compared
    // without case, as the list does).
    static QList<CDataNode *> FieldsWithValue(int list, const QString &value);
    // Renames the value in every field that holds it (one undo step); the
    // number of fields changed. Asks nothing.
    static int RenameValue(int list, const QString &from, const QString &to);
    // The result set of the fields holding the value.
    static std::unique_ptr<CQkResultSet> WhereUsedResultSet(int list, const QString &value);

    QLineEdit *Filter() const { return m_filter; }
    QTreeWidget *Values() const { return m_values; }
    // The value selected in the list (empty when none).
    QString SelectedValue() const;
    // Selects the value's row; false when the list does not show it.
    bool SelectValue(const QString &value);
    // Fills the list again from the shared values, keeping the selection.
    void Reload();
    // Rename with its questions; the new text asked through a line dialog
    // (named "workWithDataRename", run by AppExecDialog).
    void OnRename();
    void OnWhereUsed();

    // Runs the dialog modally (AppExecDialog), or hands it to the test hook.
    int Run();
    // Tests: while set, Run hands the dialog to run instead of showing it,
    // and Rename takes the new text from askNewValue (empty: cancelled).
    static void SetTestHooks(std::function<void(CWorkWithDataDlg &)> run,
                             std::function<QString(const QString &from)> askNewValue);

private:
    bool AskNewValue(const QString &from, QString *to);
    void ApplyFilter();
    void UpdateButtons();

    int m_list;
    std::function<void(CQkResultSet *)> m_whereUsed;
    QLineEdit *m_filter = nullptr;      // child
    QTreeWidget *m_values = nullptr;    // child
    QPushButton *m_rename = nullptr;    // child
    QPushButton *m_where = nullptr;     // child
};
