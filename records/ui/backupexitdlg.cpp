#include "records/ui/backupexitdlg.h"

#include "core/ui/messageservice.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "core/ui/modalservice.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

CBackupExitDlg::CBackupExitDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("383"));
    setWindowTitle(QStringLiteral("Backup on Exit"));
    auto *layout = new QVBoxLayout(this);
    m_question = new QLabel(QStringLiteral("Backup the current project before exiting?"), this);
    m_question->setObjectName(QStringLiteral("2487"));
    m_question->setAlignment(Qt::AlignCenter);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("1468"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setMinimumWidth(380);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_question);
    layout->addWidget(m_name);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_backup = new QPushButton(QStringLiteral("Backup"), this);
    m_backup->setObjectName(QStringLiteral("1785"));
    m_backup->setDefault(true);
    auto *skip = new QPushButton(QStringLiteral("Skip"), this);
    skip->setObjectName(QStringLiteral("3"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addWidget(m_backup);
    buttons->addWidget(skip);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_always = new QCheckBox(QStringLiteral("Always Prompt for Backup On Exit"), this);
    m_always->setObjectName(QStringLiteral("1786"));
    layout->addWidget(m_always);
    setSizeGripEnabled(true);

    connect(m_backup, &QPushButton::clicked, this, &CBackupExitDlg::OnBackup);
    connect(skip, &QPushButton::clicked, this, &CBackupExitDlg::OnSkip);
    connect(cancel, &QPushButton::clicked, this, &CBackupExitDlg::reject);
}

bool CBackupExitDlg::OnInitDialog()
{
    if (!projectOpen)
        m_question->setText(QStringLiteral("Backup the current Gedcom File before exiting?"));
    // A long path is shortened in its middle, as a path would be.
    const QFontMetrics metrics(m_name->font());
    m_name->setText(metrics.elidedText(name, Qt::ElideMiddle, m_name->minimumWidth() - 8));
    m_name->setToolTip(name);
    m_always->setChecked(alwaysPrompt);
    adjustSize();
    // Only the width may change.
    setMinimumSize(size());
    setMaximumHeight(height());
    return true;
}

void CBackupExitDlg::EndWith(int choice)
{
    alwaysPrompt = m_always->isChecked();
    m_choice = choice;
    done(choice);
}

void CBackupExitDlg::OnBackup()
{
    if (!projectOpen || backupOnExit == 0) {
        EndWith(BackupExitResult::Small);
        return;
    }
    if (backupOnExit == 1) {
        EndWith(BackupExitResult::Medium);
        return;
    }
    if (backupOnExit == 2) {
        EndWith(BackupExitResult::Full);
        return;
    }
    QMenu menu(this);
    QAction *small = menu.addAction(QStringLiteral("Small (Gedcom File Only)"));
    small->setData(BackupExitResult::Small);
    small->setEnabled(documentHasPath);
    QAction *medium = menu.addAction(QStringLiteral("Medium (Project File && Project Data Subfolder Only)"));
    medium->setData(BackupExitResult::Medium);
    medium->setEnabled(projectOpen);
    QAction *full = menu.addAction(QStringLiteral("Full (Entire Project Folder)"));
    full->setData(BackupExitResult::Full);
    full->setEnabled(projectOpen);
    const int chosen = RunRecordMenu(&menu, m_backup->mapToGlobal(QPoint(0, m_backup->height())));
    // A dismissed menu (or a grey item) leaves the dialog open.
    if (chosen == BackupExitResult::Small || chosen == BackupExitResult::Medium ||
        chosen == BackupExitResult::Full) {
        const QAction *action = chosen == BackupExitResult::Small ? small
                                : chosen == BackupExitResult::Medium ? medium
                                                                     : full;
        if (action->isEnabled())
            EndWith(chosen);
    }
}

void CBackupExitDlg::OnSkip()
{
    EndWith(BackupExitResult::Skip);
}

void CBackupExitDlg::reject()
{
    m_choice = BackupExitResult::Cancel;
    QDialog::reject();
}

int RunBackupExitPrompt(QWidget *parent, const QString &name, bool projectOpen, bool documentHasPath,
                        bool *alwaysPrompt)
{
    // Where nobody can answer (a run without a screen), the exit goes on
    // without a backup rather than being held by a question never shown.
    if (!GetModalService().AnswersDialogs() && !CUtDialogScript::Active() && !UtCanShowModalBoxes())
        return BackupExitResult::Skip;
    CBackupExitDlg dialog(parent);
    dialog.name = name;
    dialog.projectOpen = projectOpen;
    dialog.documentHasPath = documentHasPath;
    dialog.backupOnExit = Prefs::backupOnExit;
    dialog.alwaysPrompt = true;
    if (!GetModalService().AnswersDialogs()) {
        if (CUtDialogScript *script = CUtDialogScript::Active()) {
            // Scripted runs answer with the button's word.
            QString answer;
            if (!script->Answer(dialog.objectName(), &answer))
                return BackupExitResult::Cancel;
            answer = answer.toLower();
            return answer == QLatin1String("small")    ? BackupExitResult::Small
                   : answer == QLatin1String("medium") ? BackupExitResult::Medium
                   : answer == QLatin1String("full")   ? BackupExitResult::Full
                   : answer == QLatin1String("skip")   ? BackupExitResult::Skip
                                                       : BackupExitResult::Cancel;
        }
    }
    RunRecordDialog(&dialog);
    if (alwaysPrompt)
        *alwaysPrompt = dialog.alwaysPrompt;
    return dialog.Choice();
}
