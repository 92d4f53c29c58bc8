#include "recordlists/ui/sexseldlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CSexSelDlg::CSexSelDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("132"));
    setWindowTitle(QStringLiteral("Lindorel"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    auto *question = new QLabel(QStringLiteral("Please indicate the sex of "), this);
    question->setAlignment(Qt::AlignHCenter);
    layout->addWidget(question);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("1002"));
    m_name->setAlignment(Qt::AlignHCenter);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    layout->addWidget(m_name);
    auto *buttons = new QHBoxLayout;
    auto *male = new QPushButton(QStringLiteral("&Male"), this);
    male->setObjectName(QStringLiteral("1000"));
    male->setDefault(true);
    auto *female = new QPushButton(QStringLiteral("&Female"), this);
    female->setObjectName(QStringLiteral("1001"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addWidget(male);
    buttons->addWidget(female);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(male, &QPushButton::clicked, this, [this] {
        sex = 0;
        QDialog::accept();
    });
    connect(female, &QPushButton::clicked, this, [this] {
        sex = 1;
        QDialog::accept();
    });
    connect(cancel, &QPushButton::clicked, this, &CSexSelDlg::reject);
}

bool CSexSelDlg::OnInitDialog()
{
    m_name->setText(name);
    return true;
}

int AskSexWithDialog(QWidget *parent, const QString &name)
{
    CSexSelDlg dialog(parent);
    dialog.name = name;
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return -1;
    return dialog.sex == 0 || dialog.sex == 1 ? dialog.sex : -1;
}
