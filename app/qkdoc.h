#pragma once

// CQkDoc: the program's one document. The family tree itself lives in the
// record tree; the document decides the order of a load (reading passes
// around the GEDCOM reader, with questions between them), when the modified
// flag is set and cleared, what New and DeleteContents empty, and how a save
// reaches the disk: the whole tree is written to a temporary file beside the
// target, which then replaces the target, so a failed save never leaves a
// half-written project file. The application owns it for the whole run; the
// views register with it. User-interface thread only.

#include "core/broadcasthint.h"
#include "projects/projectimport.h"

#include <QList>
#include <QString>

class CQkApp;
class CQkView;
class QDialog;

class CQkDoc
{
public:
    explicit CQkDoc(CQkApp *app);
    ~CQkDoc();
    CQkDoc(const CQkDoc &) = delete;
    CQkDoc &operator=(const CQkDoc &) = delete;

    // ---- load, new, empty ----
    bool OnOpenDocument(const QString &path) { return LoadFile(path, nullptr); }
    bool LoadFile(const QString &path, ProjectImportRequest *request);
    bool OnNewDocument();
    void DeleteContents();

    // ---- save ----
    // Writes the whole tree to path through a temporary file; true when the
    // file at path holds the whole tree. On failure the old file is intact.
    bool OnSaveDocument(const QString &path);
    // Saves (asking for a name when path is empty); with replace the document
    // takes the path and its modified flag is cleared.
    bool DoSave(const QString &path, bool replace);
    // File > Save and the auto-save.
    bool DoFileSave();
    // Asks to save a modified document: false when the user cancels or the
    // save fails.
    bool SaveModified();
    bool IsSaveDelayed() const { return m_saveDelayed; }
    // The day's automatic snapshot of the file at path (the project's GEDCOM
    // file about to be replaced), when a project is open; see snapshots.h.
    bool SaveRotatingSnapshot(const QString &path);
    // Save a Copy: writes the tree to another file chosen by the user; the
    // document's path, title and modified flag stay.
    void OnFileSaveCopy();
    bool CanSaveCopy() const { return !m_path.isEmpty(); }
    // Whether the last load was stopped by the user (nothing of it was kept).
    bool WasLoadCancelled() const { return m_loadCancelled; }

    // ---- state ----
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true);
    QString GetPathName() const { return m_path; }
    void SetPathName(const QString &path, bool addToRecent = true);
    QString GetTitle() const { return m_title; }
    void SetTitle(const QString &title);

    // ---- views ----
    void AddView(CQkView *view);
    void RemoveView(CQkView *view);
    const QList<CQkView *> &GetViews() const { return m_views; }
    // Every view's OnUpdate, sender included (it skips its own work).
    void UpdateAllViews(CQkView *sender, BroadcastHint hint, void *object);

    // ---- helpers ----
    // True when the folder of path holds Snapshots/*.qkss.
    static bool HasSnapshots(const QString &path);
    // The report's viewer, null when it was not shown.
    QDialog *ShowLoadReport(const QString &reportPath, bool duplicateIds);
    // Removes the temporary files of saves that were cut short (older than
    // this run) from the folder of path; called before every load.
    static void RemoveInterruptedSaves(const QString &path);
    // Moves a finished temporary file whose rename failed to a name of its
    // own beside the target ("<name> (unsaved copy N).ged"); its new path, or
    // temp when it could not be moved.
    static QString KeepUnsavedCopy(const QString &temp, const QString &target);

private:
    CQkApp *m_app = nullptr;          // not owned
    QList<CQkView *> m_views;         // not owned
    QString m_path;
    QString m_title = QStringLiteral("Untitled");
    bool m_modified = false;
    bool m_saveDelayed = false;
    bool m_loadCancelled = false;
};
