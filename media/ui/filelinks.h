#pragma once

// The links to external files that the open file holds, as a tree of drives,
// folders and files (CFileLinkTree), and the dialog that manages them
// (CFileMgrDlg, "Work with External File Links"): re-pointing whole folders
// or single files, renaming path components, showing broken links, jumping
// to the record that holds a link. Only the stored file names change; nothing
// is written until the user saves, and one save is one undo step.
//
// Paths may hold "/" or "\" between components; stored paths are joined with
// "\" below a drive or share ("C:", "\\server\share") and with "/" below the
// root "/" and for relative links (kept relative to the project data folder).

#include "media/autorepair.h"
#include "ui/treebox.h"

#include <QDialog>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class CDataNode;
class CRecordNode;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

struct CFileLinkRow
{
    enum Kind : int { File = 1, Folder = 2, Drive = 4, RelativeRoot = 8 };
    int kind = File;
    QString text;
    bool exists = true;
    CDataNode *link = nullptr;   // file rows: the FILE field (not owned)
    QString original;            // file rows: the path as stored when the row was made
    CFileLinkRow *parent = nullptr;
    std::vector<std::unique_ptr<CFileLinkRow>> children;
};

class CFileLinkTree
{
public:
    // relativeBase: the folder relative links are checked against.
    explicit CFileLinkTree(const QString &relativeBase = QString());

    const std::vector<std::unique_ptr<CFileLinkRow>> &TopRows() const { return m_top; }
    void Clear();
    // Every FILE field of media records and local media objects (not embedded
    // objects) of the record tree.
    static std::vector<CDataNode *> CollectFileLinks();
    void Fill(bool checkExistence = true);
    // Parses the path into rows (creating missing ones) and adds a file row;
    // newRoot: a new top row even when one of that text exists. Null for an empty path.
    CFileLinkRow *AddFileLink(CDataNode *link, const QString &path, bool newRoot = false, bool check = true);
    // The folder rows of a path ending in a separator (created when missing).
    CFileLinkRow *AddFolderPath(const QString &path);
    // The path of a row: stored (relative links stay relative) or for checks.
    QString FullPath(const CFileLinkRow *row, bool forStore) const;
    void RefreshStates();
    // Moves the rows (all with one parent, none a top row) under the target
    // row; false with the message for a refused move (a row moving into
    // itself stops the rest).
    bool MoveRows(const std::vector<CFileLinkRow *> &rows, CFileLinkRow *target, QString *message);
    void Rename(CFileLinkRow *row, const QString &text);
    // Removes existing files and folders without broken files; false when nothing broken is left.
    bool KeepBrokenOnly();
    // Every file row with its stored path.
    std::vector<std::pair<CFileLinkRow *, QString>> FileRows() const;
    // Writes every stored path into its link node as one undo step, then commits.
    bool SaveLinks() const;
    // The links under the old GEDCOM file's folder re-pointed under the new
    // one's (a file opened from another place); true when written.
    bool AutoRemap(const QString &newGedcom, const QString &oldGedcom);
    static CRecordNode *RecordOf(CDataNode *node);

private:
    CFileLinkRow *ChildByText(CFileLinkRow *parent, const QString &text) const;
    CFileLinkRow *InsertSorted(CFileLinkRow *parent, std::unique_ptr<CFileLinkRow> row);
    CFileLinkRow *TopRow(int kind, const QString &text, bool newRoot);
    void CheckRow(CFileLinkRow *row, bool parentMissing);

    QString m_base;
    std::vector<std::unique_ptr<CFileLinkRow>> m_top;
};

// "Work with External File Links" (305).
class CFileMgrDlg : public QDialog, public CTreeBoxAdviseSink
{
    Q_OBJECT
public:
    // projectMode: relative links lie under "Project Data Folder"; dataFolder
    // is their base; title: the current project folder or GEDCOM file.
    CFileMgrDlg(bool projectMode, const QString &dataFolder, const QString &title, QWidget *parent);
    ~CFileMgrDlg() override;

    CFileLinkTree &Links() { return m_links; }
    CTreeBox *Tree() const { return m_tree; }
    bool IsChanged() const { return m_changed; }
    CDataNode *GoToLink() const { return m_goTo; }
    // Selection by display row (tests).
    std::vector<CFileLinkRow *> SelectedRows() const;
    bool SelectRowByPath(const QString &path, bool add = false);

    void FillTree();
    // Re-map of the selected rows to the folder (stored path or absolute);
    // withinProject: the target is made relative to the data folder.
    bool RemapTo(const QString &folder, bool withinProject);
    void EditSelected(const QString &newText);
    void SetBrokenOnly(bool on);
    bool SaveLinks();
    void accept() override;
    void reject() override;

    void OnSelChanged(CTreeBox *box) override;

    // "Auto-Repair": links inside the data folder made relative, then the
    // missing files searched for (the search dialog) and their links
    // re-pointed where they were found; saved with the dialog's OK.
    void OnAutoRepair();
    // Tests: answers the search in place of the dialog (null: the dialog).
    using RepairRunner = QList<CMeAutoRepairLink> (*)(const QList<CMeAutoRepairLink> &broken,
                                                       const QString &dataFolder);
    static void SetRepairRunner(RepairRunner runner);

    // Where the dialog was last moved or sized (not maximised) in this run of
    // the program: the next one opens there. Empty until then.
    static QRect &KeptRect();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void KeepRect();
    void Rebuild();
    void UpdateButtons();
    void OnRemap();
    void OnEdit();
    void OnGoTo();
    void UpdatePreview();

    CFileLinkTree m_links;
    bool m_projectMode;
    QString m_dataFolder;
    CTreeBox *m_tree = nullptr;            // child
    QListWidget *m_whereUsed = nullptr;    // child
    QLabel *m_preview = nullptr;           // child
    QCheckBox *m_brokenOnly = nullptr;     // child
    QCheckBox *m_previewBox = nullptr;     // child
    QPushButton *m_remap = nullptr, *m_edit = nullptr, *m_goToButton = nullptr;
    bool m_changed = false;
    CDataNode *m_goTo = nullptr;           // not owned
    static inline RepairRunner s_repairRunner = nullptr;
};
