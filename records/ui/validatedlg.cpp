#include "records/ui/validatedlg.h"

#include "core/ui/utdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CValidateDlg::CValidateDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("404"));
    setWindowTitle(QStringLiteral("Validate"));
    auto *layout = new QVBoxLayout(this);
    m_general = new QCheckBox(QStringLiteral("Correct general data errors found (recommended)"), this);
    m_general->setObjectName(QStringLiteral("1734"));
    m_media = new QCheckBox(QStringLiteral("Correct media issues found (recommended)"), this);
    m_media->setObjectName(QStringLiteral("1735"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("1295"));
    m_note->setWordWrap(true);
    layout->addWidget(m_general);
    layout->addWidget(m_media);
    layout->addWidget(m_note);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *validate = buttons->addButton(QStringLiteral("Validate"), QDialogButtonBox::AcceptRole);
    validate->setObjectName(QStringLiteral("1"));
    validate->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CValidateDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CValidateDlg::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

bool CValidateDlg::OnInitDialog()
{
    m_general->setChecked(correctGeneral);
    m_media->setChecked(correctMedia);
    m_media->setVisible(projectOpen);
    m_note->setText(projectOpen ? QStringLiteral("A snapshot of the project is taken before any changes are made, "
                                                 "so that the project can be restored if needed.")
                                : QStringLiteral("The Undo command cannot be used to undo changes made during "
                                                 "validation."));
    // The note's wrapped lines are known only now: it keeps room for all of them.
    UtReserveWrappedLabel(m_note, 60);
    return true;
}

void CValidateDlg::accept()
{
    correctGeneral = m_general->isChecked();
    correctMedia = projectOpen && m_media->isChecked();
    QDialog::accept();
}
