#pragma once

// CNamedListsAndFlagsDlg ("Work with Named Lists and Record Flags"): six bulk
// tasks between a named list and a record flag of the individual records.
// The dialog performs each task itself and stays open until Close.
//
// CNamedListSelDlg ("Select Named List"): one existing named list (by name,
// with its item count; the headings sort by name or by count).

#include "recordlists/ui/recdlgbase.h"

#include <array>

class QComboBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class CNamedListsAndFlagsDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    // The tasks' radio buttons, in task order 1-6.
    static constexpr std::array<int, 6> kTaskIds = {2024, 2026, 2027, 2025, 2029, 2028};

    explicit CNamedListsAndFlagsDlg(QWidget *parent = nullptr);

    QString listName;   // in: the list to fill in

    // 1-6
    int Task() const;
    void UpdateButtons();
    void OnFlagStatus();
    void OnPerform();

protected:
    bool OnInitDialog() override;

private:
    // Copies the individuals with (withFlag) or without the flag into the list.
    void CopyIntoList(class CNamedList *list, const class CTypeNode *flag, bool withFlag);
    void SetOnMembers(class CNamedList *list, const class CTypeNode *flag, bool members);

    std::array<QRadioButton *, 6> m_tasks{};
    QComboBox *m_list = nullptr;     // 1840
    QComboBox *m_flag = nullptr;     // 1842
    QPushButton *m_status = nullptr; // 1702
    QPushButton *m_perform = nullptr; // 1
};

class CNamedListSelDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    explicit CNamedListSelDlg(QWidget *parent = nullptr);

    QString name;   // in: the list to preselect; out: the chosen list
    int sortMode = 0;   // 0 by name, 1 by item count

    QTreeWidget *Box() const { return m_box; }
    void SortBy(int mode);
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    void UpdateOk();

    QTreeWidget *m_box = nullptr;   // 1449
    QPushButton *m_ok = nullptr;
};
