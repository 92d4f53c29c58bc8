#pragma once

// CWorkWithDataDlg: Tools > Work with Data > Places, Addresses, Occupations,
// Religions, Groups/Castes, National or Tribal Origins, Generic Source
// Types. One shared value list (CAtomMgr, lists 0-6) with how many fields
// use each value, sorted and filtered as the user types; Rename changes a
// value in every field that holds it, in one undo step, after a question
// that gives the count; Where Used hands the fields that hold the value to
// the Query Window as a result set.
//
// The shared-value fields of the Property Box open the same list in its pick
// mode (SetPickMode): it starts from the field's text and OK gives the chosen
// value. In both modes the dialog can end with a follow-up that its opener
// carries out once the dialog is gone (TakeFollowUp, CarryOutFollowUp): the
// place's Place record in the Property Box, Where Used in the Query Window,
// the place on the map, the list's report, the Place record's picture in the
// Media Window. A follow-up the application cannot carry out
// (CRecordToolsHost::CanFollowUp) has its button disabled.
//
// Each list remembers the dialog's rectangle, separately for the two modes
// (window-layout kinds 1 and 6, indexed by the list).
//
// Threads: user-interface thread only.

#include <QDialog>

#include <functional>
#include <memory>

class CDataNode;
class CPrefsWndLayoutKeeper;
class CQkResultSet;
class CRecordNode;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// What the dialog ended with besides OK and Cancel: the command (0: none)
// and the value it carries.
struct CWorkWithDataFollowUp
{
    CWorkWithDataFollowUp();
    ~CWorkWithDataFollowUp();
    CWorkWithDataFollowUp(CWorkWithDataFollowUp &&other) noexcept;
    CWorkWithDataFollowUp &operator=(CWorkWithDataFollowUp &&other) noexcept;

    int command = 0;
    CRecordNode *record = nullptr;              // show record, map, media
    std::unique_ptr<CQkResultSet> resultSet;    // Where Used
    QString report;                             // the report's name
};

class CWorkWithDataDlg : public QDialog
{
    Q_OBJECT
public:
    // The follow-ups, by the dialog's result codes.
    // The window-layout records (CPrefs::GetWndLayout) of the two modes,
    // indexed by the list.
    static constexpr int kListLayoutKind = 1;
    static constexpr int kPickLayoutKind = 6;

    enum FollowUpCommand : int {
        kShowRecord = 1561, kWhereUsed = 1562, kShowOnMap = 1705, kOpenReport = 1717, kShowMedia = 33630
    };

    // list: CAtomMgr::List.
    explicit CWorkWithDataDlg(int list, QWidget *parent = nullptr);
    ~CWorkWithDataDlg() override;

    // A field's list: OK and Cancel in place of Close; the value starting
    // with the text (else the first value containing it) is selected, and a
    // double-click picks.
    void SetPickMode(const QString &start);
    bool IsPickMode() const { return m_pick; }
    // After OK in pick mode: the value chosen (the filter's text when the
    // list shows none).
    QString Value() const { return m_value; }
    // The report of each list ("Place List", ...).
    static QString ListReport(int list);
    // The Place record of a place value, and its first picture (null when
    // none).
    static CRecordNode *PlaceRecordOf(const QString &place);
    static CRecordNode *FirstMediaOf(CRecordNode *record);

    // The follow-up the dialog ended with (command 0 when it ended with OK,
    // Cancel or Close); taken once.
    CWorkWithDataFollowUp TakeFollowUp();
    // Carries a follow-up out through the record tools' host; false when
    // there was none.
    static bool CarryOutFollowUp(CWorkWithDataFollowUp &followUp);
    // The follow-up buttons: "showRecord", "whereUsed", "showOnMap",
    // "report", "showMedia".
    void OnShowRecord();
    void OnShowOnMap();
    void OnReport();
    void OnShowMedia();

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

    void accept() override;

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
    // Ends the dialog with a follow-up.
    void EndWith(int command, CRecordNode *record);

    int m_list;
    bool m_pick = false;
    QString m_value;
    CWorkWithDataFollowUp m_followUp;
    QLineEdit *m_filter = nullptr;      // child
    QTreeWidget *m_values = nullptr;    // child
    QPushButton *m_rename = nullptr;    // child
    QPushButton *m_where = nullptr;     // child
    QPushButton *m_showRecord = nullptr;   // child
    QPushButton *m_showOnMap = nullptr;    // child
    QPushButton *m_report = nullptr;       // child
    QPushButton *m_showMedia = nullptr;    // child
    QPushButton *m_close = nullptr;        // child
    QPushButton *m_ok = nullptr;           // child, pick mode
    QPushButton *m_cancel = nullptr;       // child, pick mode
    CPrefsWndLayoutKeeper *m_layoutKeeper = nullptr;   // child
};
