#include "ui/twochoicedlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CUt2ChoiceDlg::CUt2ChoiceDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Lindorel"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Do you want to"), this);
    auto *gl = new QVBoxLayout(group);
    m_first = new QRadioButton(group);
    m_first->setObjectName(QString::number(kFirstId));
    m_second = new QRadioButton(group);
    m_second->setObjectName(QString::number(kSecondId));
    gl->addWidget(m_first);
    gl->addWidget(m_second);
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CUt2ChoiceDlg::InitControls()
{
    m_first->setText(firstText);
    m_second->setText(secondText);
    if (!title.isEmpty())
        setWindowTitle(title);
    (firstChoice ? m_first : m_second)->setChecked(true);
    (firstChoice ? m_first : m_second)->setFocus();
    m_initialised = true;
}

void CUt2ChoiceDlg::showEvent(QShowEvent *event)
{
    if (!m_initialised)
        InitControls();
    QDialog::showEvent(event);
}

void CUt2ChoiceDlg::accept()
{
    firstChoice = m_first->isChecked();
    QDialog::accept();
}
