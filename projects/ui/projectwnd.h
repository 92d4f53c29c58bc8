#pragma once

// CProjectDlg: the Project Window, the modal start page of the program. It
// lists the projects of the projects folder (a column box: name and "Last
// Updated"), opens one, starts the new-project wizard and offers the
// housekeeping tasks: copy, delete, rename, default project, public
// subfolder, snapshots, backup and restore, the location of the projects
// folder, auto-save options, plain GEDCOM files and the sample project.
//
// Results (QDialog::done): 1 a file or project was opened or created, 2
// closed without a choice, 1703 "Exit Application" after the open file was
// closed (the caller ends the program). The shell runs it for the
// WindowKind::ProjectWindow request (RunProjectWindow).

#include "projects/ui/projectops.h"
#include "ui/colbox.h"
#include "ui/utextlink.h"

#include <QDialog>
#include <QList>
#include <QPixmap>

#include <functional>
#include <memory>
#include <vector>

class CProjectHost;
class QLabel;
class QMenu;
class QPushButton;

class CProjectDlg : public QDialog, public CColBoxSink, public CUTextLinkSink
{
    Q_OBJECT
public:
    enum : int { kResultExit = 1703 };
    // Menu item ids.
    enum : int {
        kRefresh = 3001, kRename = 3002, kBrowse = 3003, kClose = 3004, kChooseLocation = 3005,
        kResetLocation = 3006, kAutosave = 3007, kPublic = 3010, kCopy = 3011, kDelete = 3012,
        kSetDefault = 3013, kBackup = 3014, kRestore = 3015, kSnapshots = 3016, kNewGedcom = 3020,
        kOpenGedcom = 3021, kRecentFirst = 3022, kRecentLast = 3030, kResetSample = 3055,
        kLinkChooseLocation = 3101, kLinkResetLocation = 3102,
    };

    CProjectDlg(CProjectHost *app, QWidget *parent);
    ~CProjectDlg() override;

    // ---- state ----
    CColBox *ProjectList() const { return m_list; }
    QString ProjectsFolder() const { return m_projectsFolder; }
    const ProjectListEntry *EntryOf(CTreeBoxItem *row) const;
    const ProjectListEntry *SelectedEntry() const;
    bool GetSelectedProjectPath(QString &out) const;
    // Selects the row of the project named so (caseless); false when none.
    bool SelectProjectByName(const QString &name);
    CUTextLink *AutosaveLink() const { return m_autosaveLink; }
    CUTextLink *LocationLink() const { return m_locationLink; }
    QLabel *CurrentLabel() const { return m_current; }
    QPushButton *OpenButton() const { return m_open; }

    // ---- the window's work ----
    void RefreshProjectList();
    void UpdateControls();
    void SortBy(int column, bool descending);
    // The "More Tasks..." menu and the row menu, built for the present state.
    std::unique_ptr<QMenu> BuildTasksMenu();
    std::unique_ptr<QMenu> BuildRowMenu();
    // Runs one menu item (as if chosen).
    void RunCommand(int id);

    void OpenProject();
    void NewProject();
    void ExitApplication();
    void CopyProject();
    void DeleteProject();
    void RenameProject();
    void SetDefaultProject();
    void ViewPublicSubfolder();
    void BrowseForProject();
    void ChooseLocation();
    void ResetLocation();
    void AutosaveOptions();
    void ResetSample();

    // ---- sinks ----
    bool RButtonUp(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;
    void SelChanged(CColBox *box) override;
    bool HeaderClick(CColBox *box, int column) override;
    int CompareRows(CColBox *box, CTreeBoxItem *rowA, CTreeBoxItem *rowB) override;
    void OnLinkClicked(CUTextLink *link, int flags, int x, int y) override;

    // Whether start-up shows the window (nothing was opened).
    bool IsAtStartup() const { return m_atStartup; }
    void SetAtStartup(bool on) { m_atStartup = on; }
    // The main-window command the caller runs once the window has closed
    // (0: none): the FamilySearch import after a new project made for it.
    int AfterCloseCommand() const { return m_afterClose; }

    // The window rectangle kept for the run of the program.
    static QRect &KeptRect();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReadProjectsFolder();
    void SetColumnWidths();
    void SetLocationLinkText();
    // Closing first: true when no file is open (after asking to close it).
    bool CloseFirst(bool yesNo, const QString &question);
    void KeepRect();
    void ShowMenuUnder(QMenu &menu, QWidget *anchor);
    void FinishFileCommand(bool ok);

    CProjectHost *m_app;                          // not owned
    QString m_projectsFolder;
    QString m_projectsDisplay;
    CColBox *m_list = nullptr;              // child
    QLabel *m_current = nullptr;            // child
    CUTextLink *m_autosaveLink = nullptr;   // child
    CUTextLink *m_locationLink = nullptr;   // child
    CUTextLink *m_tipsLink = nullptr;       // child
    QPushButton *m_open = nullptr;          // child
    QPushButton *m_more = nullptr;          // child
    QList<QPixmap> m_images;                // row images 1 (project) and 2 (default)
    std::vector<std::unique_ptr<ProjectListEntry>> m_entries;   // owned rows' entries
    int m_sortColumn = -1;
    bool m_descending = false;
    bool m_initialised = false;
    bool m_atStartup = false;
    int m_afterClose = 0;
};
