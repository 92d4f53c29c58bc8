#pragma once

// CBackupExitDlg ("Backup on Exit"): asked while the program closes, after
// the save question, whether to back up the file or project first. Its
// result is one of BackupExitResult: Cancel keeps the program open, Skip
// closes without a backup, the three sizes name the backup to make. "Backup"
// takes the size from the preference "Backup on Exit" (0 small, 1 medium,
// 2 full, 3 ask with a menu); without a project the backup is always the
// GEDCOM file's. User-interface thread only.

#include "recordlists/ui/recdlgbase.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace BackupExitResult {
enum : int { Cancel = 0, Skip = 7, Full = 33550, Small = 33553, Medium = 33556 };
} // namespace BackupExitResult

class CBackupExitDlg : public CRecDlgBase
{
    Q_OBJECT
public:
    explicit CBackupExitDlg(QWidget *parent = nullptr);

    // in
    QString name;              // project name or file path shown under the question
    bool projectOpen = false;  // a project with a path is open
    bool documentHasPath = false;
    int backupOnExit = 3;      // "Backup on Exit"
    // in/out: "Always Prompt for Backup On Exit"
    bool alwaysPrompt = false;

    // The result the dialog ended with (BackupExitResult); Cancel until then.
    int Choice() const { return m_choice; }

    void reject() override;

protected:
    bool OnInitDialog() override;

private:
    void OnBackup();
    void OnSkip();
    void EndWith(int choice);

    QLabel *m_question = nullptr;   // 2487
    QLabel *m_name = nullptr;       // 1468
    QPushButton *m_backup = nullptr;  // 1785
    QCheckBox *m_always = nullptr;  // 1786
    int m_choice = BackupExitResult::Cancel;
};

// Opens the prompt for the close of the main frame; returns its
// BackupExitResult and stores the check box in *alwaysPrompt. A dialog
// script answers with "skip", "small", "medium" or "full" (anything else is
// Cancel); with no screen and no script the answer is Skip.
int RunBackupExitPrompt(QWidget *parent, const QString &name, bool projectOpen, bool documentHasPath,
                        bool *alwaysPrompt);
