#pragma once

// CAutotextMgrDlg, "Manage Autotext" (1122): the autotext library as a tree
// (the root row, folders first, then files, each group in caseless name
// order; standard files, those with an installed copy at the same place,
// with the pink icon), with Add (File..., Folder... / Child Folder...),
// Edit... (the Note Window in autotext mode, saved over the file), Clone...,
// Rename..., Reset... (standard items back from the installation, deleted
// ones reinstated), Delete..., and Import... / Export... of collection files
// (richtext/autotextfiles.h). The radio buttons switch between the library
// ("Autotext") and the plugins' library ("Autotext for Plugins"), where
// Reset, Import and Export are off.
//
// Every action changes the disk at once; the tree follows row by row. Runs
// modally (RunAutotextManager); questions go through the message service and
// the name, file and Note Window dialogs through RunRichEditDialog and the
// dialog script, so tests answer them. UI thread only.

#include "ui/dlganchor.h"
#include "ui/treebox.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QStringList>

class QMenu;
class QPushButton;
class QRadioButton;

class CAutotextMgrDlg : public QDialog, public CTreeBoxAdviseSink
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 1122, kIdAutotext = 2733, kIdPlugins = 3110, kIdTree = 71, kIdAdd = 1137,
                 kIdEdit = 1178, kIdClone = 1474, kIdRename = 1473, kIdReset = 3091, kIdDelete = 1020,
                 kIdImport = 1021, kIdExport = 1022, kIdClose = 3092, kIdHelp = 57670 };
    // The Add menu.
    enum : int { kCmdAddFile = 1001, kCmdAddFolder = 1002 };
    // Row kinds (the rows' keys).
    enum RowKind : int { kStandardFile = 1, kOwnFile = 2, kFolder = 3 };
    // Images of the rows (values of the box's first image list).
    enum : int { kImageRoot = 1, kImageFolder = 2, kImageStandard = 3, kImageOwn = 4 };

    explicit CAutotextMgrDlg(QWidget *parent = nullptr);
    ~CAutotextMgrDlg() override;

    // The folders: the library (43), the plugins' library (44) and the
    // installed copy (48) by default; the shared folder's parent-of-root is
    // where collection entry names start. Set before the first show.
    QString libraryFolder;
    QString pluginsFolder;
    QString installFolder;

    // Fills the tree (done by the first show).
    void InitDialog();
    void SetPluginsMode(bool plugins);
    bool IsPluginsMode() const { return m_plugins; }
    void Fill();
    void UpdateButtons();

    // The actions of the buttons and the context menu, on the selected rows.
    void OnAddCommand(int command);
    void OnEdit();
    void OnClone();
    void OnRename();
    void OnDelete();
    void OnReset();
    void OnExport();
    void OnImport();
    // The context menu for the selection (caller owns it); null without one.
    QMenu *CreateContextMenu();

    CTreeBox *Tree() const { return m_tree; }
    QPushButton *Button(int id) const;
    // The full path of a row on disk (the root row: the root folder).
    QString GetAutotextFilePath(const CTreeBoxItem *row) const;
    // The row of a path below the root ("Research/Log", without ".kwt" for a
    // file; "" for the root row); null when not shown.
    CTreeBoxItem *FindRow(const QString &relative) const;
    // Selects exactly that row.
    void SelectRow(CTreeBoxItem *row);
    // The rows under a row as "name" lines with "/" for sub-levels, for tests
    // and the shots ("Research/", "Research/Log" ...), in tree order.
    QStringList RowPaths() const;
    // Folders first, then files, each by caseless name, among the children.
    void SortAutotextRows(CTreeBoxItem *folder);
    QString RootPath() const { return m_rootPath; }

    // CTreeBoxAdviseSink
    bool OnRButtonUp(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part) override;
    bool OnLButtonDblClk(CTreeBox *box, CTreeBoxItem *row, int part) override;
    void OnSelChanged(CTreeBox *box) override;

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FillFolder(CTreeBoxItem *row, const QString &path);
    void CompleteFromInstallation(CTreeBoxItem *row);
    QString InstallPathOf(const CTreeBoxItem *row) const;
    QString RelativeOf(const CTreeBoxItem *row) const;
    QList<CTreeBoxItem *> SelectedRows() const;
    CTreeBoxItem *SingleSelected() const;
    CTreeBoxItem *InsertFolderRow(CTreeBoxItem *parent, const QString &name);
    CTreeBoxItem *InsertFileRow(CTreeBoxItem *parent, const QString &name, bool standard);
    bool AskName(const QString &folder, const QString &initial, bool folderMode, QString *path, QString *name);
    void RememberPlacement();
    void RunAddMenu();
    void MakeImages();

    CTreeBox *m_tree = nullptr;
    QRadioButton *m_autotext = nullptr;
    QRadioButton *m_pluginsButton = nullptr;
    QList<QPushButton *> m_buttons;
    QList<QPixmap> m_images;
    CDlgAnchor m_anchors;
    QSize m_minimum;
    QString m_rootPath;
    QString m_installPath;
    bool m_plugins = false;
    bool m_initialising = true;
    bool m_initialised = false;
};

// Runs the manager modally (a test hook of RunRichEditDialog may answer).
// Tools > Manage Autotext..., File > Import/Export > Autotext... and the Note
// Window's Options > Manage Autotext... all open it.
void RunAutotextManager(QWidget *parent);
