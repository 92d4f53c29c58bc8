#pragma once

// CMeAutoRepairLinksDlg ("Auto-Repair Broken Media Links"): runs the search
// for moved media files (media/autorepair.h) on a worker thread with a
// moving bar, the count of links repaired ("%d out of %d") and of folders
// searched; "Stop" ends the search after the folder being listed and keeps
// what was found; the button then reads "Close".
//
// Two modes: the caller hands over its broken links and applies the found
// folders itself (the external file links dialog); or the dialog collects
// the broken links of every media record and, when the search ends or is
// stopped, writes the new paths into the records as one undo step (paths
// under the project's Media folder stored as "Media/...").
//
// Modal; the records are touched only on the user-interface thread.

#include "media/autorepair.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

class CMeAutoRepairLinksDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CMeAutoRepairLinksDlg(QWidget *parent = nullptr);
    ~CMeAutoRepairLinksDlg() override;

    // Set before the search starts.
    bool callerApplies = false;
    QList<CMeAutoRepairLink> links;
    QString startFolder;
    // The project's data folder ("Media" below it is the media folder);
    // empty outside a project.
    QString projectDataFolder;
    // Read after it closes.
    int repairedCount = 0;

    // An entry for every media record whose file is missing (embedded
    // objects and empty paths left out).
    static void CollectBrokenLinks(QList<CMeAutoRepairLink> &out);
    // Writes the found folders into the media records (one undo step);
    // the number of records changed.
    static int ApplyRepairs(const QList<CMeAutoRepairLink> &found, const QString &projectDataFolder);
    // The stored form of a repaired path: "Media/..." under the data
    // folder's Media folder, else the full path.
    static QString StoredForm(const QString &fullPath, const QString &projectDataFolder);

    // Starts the search (exec does it; tests call it and wait).
    void StartSearch();
    bool IsSearching() const { return m_searching; }
    CMeRepairSearch *Search() const { return m_search.get(); }
    QPushButton *StopButton() const { return m_button; }
    QString StatusText() const;
    QString RepairedText() const;
    QString SearchedText() const;
    // The Stop button while searching (then it closes the dialog).
    void OnStopOrClose();

    int exec() override;
    void reject() override;

private:
    void Finish(bool stopped);
    void UpdateProgress();
    void StopWorker();

    std::unique_ptr<CMeRepairSearch> m_search;
    QThread *m_thread = nullptr;           // owned while it runs
    QTimer *m_timer = nullptr;             // child, 1 s
    QLabel *m_status = nullptr;            // child, 1317
    QProgressBar *m_bar = nullptr;         // child, 1316
    QLabel *m_repaired = nullptr;          // child, 2521
    QLabel *m_searched = nullptr;          // child, 2522
    QPushButton *m_button = nullptr;       // child, 2
    bool m_searching = false;
    bool m_started = false;
};
