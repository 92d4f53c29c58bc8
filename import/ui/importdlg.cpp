#include "import/ui/importdlg.h"

#include "ui/dialogsize.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CImportDlg::CImportDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("545"));
    setWindowTitle(QStringLiteral("Import GEDCOM file"));
    auto *layout = new QVBoxLayout(this);
    const QString texts[] = {
        QStringLiteral("To merge or append a GEDCOM file into the current project, or into the current GEDCOM "
                       "file, use the 'File Merge/Compare' command on the File menu, or click the 'File "
                       "Merge/Compare' button below."),
        QStringLiteral("If you just want to browse, view or edit a GEDCOM file, there is no need to import it.  "
                       "You can open it using the command 'Open Gedcom File' on the File menu (under 'Gedcom File "
                       "Tasks'); or click the 'Open Gedcom File' button below.  "),
    };
    for (const QString &text : texts) {
        auto *label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setMinimumWidth(420);
        layout->addWidget(label);
    }
    auto *buttons = new QHBoxLayout;
    auto *merge = m_merge = new QPushButton(QStringLiteral("File Merge/Compare"), this);
    merge->setObjectName(QStringLiteral("6"));
    auto *open = new QPushButton(QStringLiteral("Open Gedcom File"), this);
    open->setObjectName(QStringLiteral("7"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addWidget(merge);
    buttons->addWidget(open);
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(merge, &QPushButton::clicked, this, &CImportDlg::OnFileMergeCompare);
    connect(open, &QPushButton::clicked, this, &CImportDlg::OnOpenGedcomFile);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    UiFixDialogSize(this);
}

void CImportDlg::SetMergeAvailable(bool available, const QString &reason)
{
    m_merge->setEnabled(available);
    m_merge->setToolTip(available ? QString() : reason);
}

bool CImportDlg::IsMergeAvailable() const
{
    return m_merge->isEnabled();
}
