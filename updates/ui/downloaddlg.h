#pragma once

// CFileDialogProgressDlg: downloads one file from an address to a local path
// on a worker thread while a small modal dialog shows the progress, then
// checks the file against an expected MD5 checksum when one is given. The
// upgrade download of the update check is its user. A transfer that sends
// more than the expected size (or the size limit) or outlasts its deadline
// fails.
//
// The worker and the dialog share one job record (its own lock inside); the
// worker posts to the dialog only while the dialog is attached, and keeps the
// record alive for as long as it runs, so a dialog that gives up waiting
// (cancel, at most ten seconds) can go without the worker reading freed memory.

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

class CFileDialogProgressDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 950;

    explicit CFileDialogProgressDlg(QWidget *parent = nullptr);
    ~CFileDialogProgressDlg() override;

    // Set before the dialog runs.
    QString url;
    QString destination;
    QString expectedMd5;     // 32 hexadecimal digits, or empty for no check
    qint64 expectedSize = 0; // when known, the body may not be larger
    // Limits of the transfer: the body's size when no size is expected, and
    // the time from the start to the last byte. Past either the download fails.
    qint64 maxBytes = qint64(1) << 30;
    int deadlineMs = 60 * 60 * 1000;

    // True after the dialog ended with Accepted: the file is complete (and
    // matches the checksum when one was given).
    bool Succeeded() const { return m_success; }
    // Starts the download (the dialog's first showing does it too).
    void Start();
    int ProgressMaximum() const;
    int ProgressValue() const;
    QString StatusText() const;
    QString CancelText() const;
    bool IsFinished() const { return m_finished; }

    struct Job;

    // Cancel and closing: lets the worker go and ends with Rejected.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OnWorkerNews();
    void Verify();
    void ReleaseWorker();

    QLabel *m_text = nullptr;          // child (1317)
    QProgressBar *m_bar = nullptr;     // child (1316)
    QPushButton *m_cancel = nullptr;   // child (2)
    std::shared_ptr<Job> m_job;        // shared with the worker
    bool m_success = false;
    bool m_started = false;
    bool m_finished = false;
};
