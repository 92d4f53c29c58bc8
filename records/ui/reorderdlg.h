#pragma once

// Re-order Out-of-Sequence Data: CReorderDlg takes the options (the parts to
// check, a named list of the updated records, prompting); CReorderProgress-
// Dlg checks every individual and family record, shows the counts and, while
// prompting, each record that is out of order with the parts to re-order.
// Each re-ordered record is one undo step "Re-order". A cancelled run keeps
// what it re-ordered.
//
// RunReorderTool is the command. User-interface thread only.

#include <QDialog>

#include <functional>

class CNamedList;
class CRecordNode;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CReorderDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CReorderDlg(QWidget *parent = nullptr);

    // The options after OK; listName is empty when no list is kept.
    bool spouses = true;
    bool children = true;
    bool facts = true;
    bool lds = true;
    QString listName;
    bool emptyFirst = true;
    bool prompt = true;

    void accept() override;

private:
    void UpdateList();

    QCheckBox *m_spouses = nullptr;     // 1170
    QCheckBox *m_children = nullptr;    // 1638
    QCheckBox *m_facts = nullptr;       // 1639
    QCheckBox *m_lds = nullptr;         // 1640
    QCheckBox *m_keepList = nullptr;    // 1654
    QLabel *m_nameLabel = nullptr;      // 1655
    QLineEdit *m_name = nullptr;        // 1645
    QCheckBox *m_emptyFirst = nullptr;  // 1641
    QCheckBox *m_prompt = nullptr;      // 1642
};

class CReorderProgressDlg : public QDialog
{
    Q_OBJECT
public:
    enum class Answer { Reorder, ReorderAll, Skip, Cancel };

    CReorderProgressDlg(QWidget *owner, const CReorderDlg &options);

    // Runs the checks with the rest of the program blocked; 1 after a run.
    int DoModal();

    // After a run: the list to show (the user asked to view it), or empty.
    QString ListToShow() const { return m_listToShow; }
    int IndividualsChecked() const { return m_indChecked; }
    int IndividualsUpdated() const { return m_indUpdated; }
    int FamiliesChecked() const { return m_famChecked; }
    int FamiliesUpdated() const { return m_famUpdated; }
    bool Cancelled() const { return m_cancelled; }
    // The record shown while prompting, and whether the wait is the one after
    // "Re-order Record" (the button then reads "Continue").
    CRecordNode *ShownRecord() const { return m_shown; }
    bool IsContinueWait() const { return m_continueWait; }
    QString CountText(int row, int column) const;

    // Tests answer each wait here instead of pressing a button; they may
    // uncheck item checks first.
    using Script = std::function<Answer(CReorderProgressDlg &)>;
    static void SetScript(Script script);

private:
    void RunChecks();
    void CheckRecord(CRecordNode *record, bool individual);
    void Handle(CRecordNode *record, bool individual, const bool outOfOrder[4]);
    void Reorder(CRecordNode *record, bool individual, const bool parts[4]);
    Answer Wait();
    void SetButtons(bool reorder, bool all, bool skip, bool cancel);
    void ShowRecord(CRecordNode *record);
    void ShowCounts();
    void OnReorderClicked();
    void OnReorderAllClicked();

    bool m_check[4];                 // spouses, children, facts, LDS
    bool m_prompt;
    QString m_listName;
    bool m_emptyFirst;
    CNamedList *m_list = nullptr;    // not owned: the named-list chain's
    QString m_listToShow;
    bool m_cancelled = false;
    bool m_continueWait = false;
    int m_pressed = -1;
    int m_indChecked = 0, m_indUpdated = 0, m_famChecked = 0, m_famUpdated = 0;
    CRecordNode *m_shown = nullptr;  // not owned

    QLabel *m_counts[6] = {};        // 1647 1648 1649 / 1650 1651 1652
    QLabel *m_totals[2] = {};
    QTreeWidget *m_grid = nullptr;   // 1471
    QCheckBox *m_items[4] = {};      // 1170 1638 1639 1640
    QPushButton *m_reorder = nullptr;    // 1646
    QPushButton *m_reorderAll = nullptr; // 4
    QPushButton *m_skip = nullptr;       // 3
    QPushButton *m_cancel = nullptr;     // 2
};

// The command "Re-order Out-of-Sequence Data...".
void RunReorderTool(QWidget *parent);
