#include "propbox/controls/enumsdnewvaluedlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDataCtlEnumSd_NewValueDlg::CDataCtlEnumSd_NewValueDlg(QWidget *parent) : CQkDialogEx(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Add New Value"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("1178"));
    m_edit->setMinimumWidth(220);
    form->addRow(QStringLiteral("&New Value:"), m_edit);
    layout->addLayout(form);
    m_remember = new QCheckBox(QStringLiteral("&Remember value"), this);
    m_remember->setObjectName(QStringLiteral("3101"));
    m_remember->setChecked(true);
    layout->addWidget(m_remember);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDataCtlEnumSd_NewValueDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDataCtlEnumSd_NewValueDlg::reject);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    UpdateOk();
}

void CDataCtlEnumSd_NewValueDlg::UpdateOk()
{
    m_ok->setEnabled(!m_edit->text().trimmed().isEmpty());
}

void CDataCtlEnumSd_NewValueDlg::accept()
{
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply a value"), QString(), kMbOk | kMbIconWarning);
        m_edit->setFocus();
        return;
    }
    value = text;
    remember = m_remember->isChecked();
    CQkDialogEx::accept();
}
