#pragma once

// CSnapshotMgrDlg: the Snapshot Manager. Lists a project's snapshots (date,
// type, notes), takes one by hand ("Take Snapshot": a copy of the project's
// GEDCOM file as date + "MSnapshot"), deletes them, and reverts the project
// to one of them (the project must be closed; the current GEDCOM file is kept
// as a pre-revert snapshot). Ends with Accepted when the user reverted and
// wants to open the project now, Rejected otherwise.
//
// RunSnapshotManager is the entry point for the File menu command and the
// Project Window: it opens the dialog for a project file and reopens the
// project when the user asks for it.
// (The project must be closed for a revert; the dialog offers to close it.)

#include "ui/colbox.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class CProjectHost;
class QLabel;
class QPushButton;

class CSnapshotMgrDlg : public QDialog, private CColBoxSink
{
    Q_OBJECT
public:
    // Dialog template number (its object name).
    static constexpr int kTemplateId = 953;

    // app may be null (then the project counts as closed).
    CSnapshotMgrDlg(QWidget *parent, CProjectHost *app, const QString &projectName, const QString &gedcomPath,
                    const QString &snapshotFolder);
    ~CSnapshotMgrDlg() override;

    // The rows' base names in list order, and the one selection API the
    // buttons use (tests drive it too).
    QStringList RowNames() const;
    QString CellText(int row, int column) const;
    void SelectRows(const QList<int> &rows);
    QStringList SelectedNames() const;
    bool IsTakeEnabled() const;
    bool IsRevertEnabled() const;
    bool IsDeleteEnabled() const;
    QString ProjectLine() const;

    // Takes a snapshot of the project as it is on disk; when the project is
    // the open one with unsaved changes, the user is asked to save them first
    // (Cancel takes none). The new snapshot is selected. False when none was
    // taken (the user is told why).
    bool OnTakeSnapshot();
    void OnDelete();
    void OnRevert();
    void Refill();

    // Column 0 to 2 of a snapshot's base name.
    static QString CellTextFor(const QString &baseName, int column);

private:
    void SelChanged(CColBox *box) override;
    void UpdateButtons();

    CProjectHost *m_app = nullptr;          // not owned
    QString m_gedcomPath;
    QString m_folder;
    QLabel *m_project = nullptr;      // child
    CColBox *m_list = nullptr;        // child
    QPushButton *m_take = nullptr;    // child
    QPushButton *m_revert = nullptr;  // child
    QPushButton *m_delete = nullptr;  // child
    QStringList m_names;              // base names; a row's key indexes it
};

// Opens the Snapshot Manager for the project file; when the user reverted and
// wants to see the project, opens it. True when the project was reverted and
// reopened.
bool RunSnapshotManager(QWidget *parent, CProjectHost *app, const QString &projectFile);
