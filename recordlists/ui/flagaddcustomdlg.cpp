#include "recordlists/ui/flagaddcustomdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/values/recordflags.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFlagAddCustomDlg::CFlagAddCustomDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("465"));
    setWindowTitle(QStringLiteral("Add Custom Flag"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("2023"));
    m_edit->setMinimumWidth(240);
    form->addRow(QStringLiteral("New Flag Name:"), m_edit);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CFlagAddCustomDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFlagAddCustomDlg::reject);
    layout->addWidget(buttons);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
}

bool CFlagAddCustomDlg::OnInitDialog()
{
    reuseType = nullptr;
    m_edit->setText(name);
    m_ok->setEnabled(!name.isEmpty());
    return true;
}

bool CFlagAddCustomDlg::Validate(bool focusOnError, bool silent)
{
    reuseType = nullptr;
    tag.clear();
    CFlagNameCheck check = CheckCustomFlagName(name, silent);
    if (!check.ok) {
        if (!silent && !check.message.isEmpty()) {
            UtMessageBox(this, check.message, QString(), kMbOk | kMbIconWarning);
            if (focusOnError)
                m_edit->setFocus();
        }
        return false;
    }
    tag = check.tag;
    reuseType = check.reuseType;
    return true;
}

void CFlagAddCustomDlg::accept()
{
    if (!Initialise())
        return;
    name = m_edit->text();
    if (Validate(true, false))
        QDialog::accept();
}

bool RunAddCustomFlagDialog(QWidget *parent, QString *name, QString *tag)
{
    CFlagAddCustomDlg dialog(parent);
    dialog.name = name ? *name : QString();
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    if (name)
        *name = dialog.name;
    if (tag)
        *tag = dialog.tag;
    return true;
}
