#include "recordlists/ui/setorclearflagdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CSetOrClearFlagDlg::CSetOrClearFlagDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("505"));
    setWindowTitle(QStringLiteral("Set Flag"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    auto *prompt = new QLabel(QStringLiteral("Select flag to set, or enter name of new flag"), this);
    prompt->setObjectName(QStringLiteral("1839"));
    layout->addWidget(prompt);
    auto *form = new QFormLayout;
    m_flags = new QComboBox(this);
    m_flags->setObjectName(QStringLiteral("2200"));
    m_flags->setEditable(true);
    m_flags->setInsertPolicy(QComboBox::NoInsert);
    m_flags->setMinimumWidth(220);
    form->addRow(QStringLiteral("Flag:"), m_flags);
    layout->addLayout(form);
    m_clearFirst = new QCheckBox(QStringLiteral("Clear flag on all records first"), this);
    m_clearFirst->setObjectName(QStringLiteral("2201"));
    layout->addWidget(m_clearFirst);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetOrClearFlagDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetOrClearFlagDlg::reject);
    layout->addWidget(buttons);
}

bool CSetOrClearFlagDlg::OnInitDialog()
{
    if (clearMode) {
        setWindowTitle(QStringLiteral("Clear Flag"));
        m_clearFirst->hide();
        clearFirst = false;
    }
    QStringList names;
    for (const CTypeNode *t = GetFirstFlagType(); t; t = t->NextSibling())
        if (t->IsRecordFlag() && !t->IsHidden())
            names.append(t->GetDisplayName());
    names.sort(Qt::CaseInsensitive);
    m_flags->addItems(names);
    if (!names.isEmpty())
        m_flags->setCurrentIndex(0);
    // Enabled once, by whether a flag was listed (typing does not change it).
    m_ok->setEnabled(!m_flags->currentText().isEmpty());
    return true;
}

void CSetOrClearFlagDlg::accept()
{
    if (!Initialise())
        return;
    const QString name = m_flags->currentText().trimmed();
    if (name.isEmpty()) {
        UtMessageBox(this, QStringLiteral("You must supply a flag name"), QString(), kMbOk | kMbIconWarning);
        return;
    }
    const CTypeNode *found = FindFlagType(name, true);
    if (!found) {
        if (clearMode) {
            UtMessageBox(this, QStringLiteral("Flag not found"), QString(), kMbOk | kMbIconWarning);
            return;
        }
        bool created = false;
        found = FindOrCreateFlagType(name, true, &created, 0);
        if (created)
            CDataNode::BroadcastAndCommit();
        if (!found)
            return;
    }
    flag = found;
    clearFirst = !clearMode && m_clearFirst->isChecked();
    QDialog::accept();
}
