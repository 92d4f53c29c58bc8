#include "recordlists/ui/recordflagsdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/values/recordflags.h"
#include "recordlists/flagops.h"
#include "recordlists/ui/flagaddcustomdlg.h"
#include "ui/checklistbox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QRect &RecordFlagsRect()
{
    static QRect rect;
    return rect;
}

} // namespace

CRecordFlagsDlg::CRecordFlagsDlg(QWidget *parent, const QList<CIndRec *> &individuals)
    : CRecDlgBase(parent), m_individuals(individuals)
{
    setObjectName(QStringLiteral("500"));
    setWindowTitle(QStringLiteral("Record Flags"));
    auto *layout = new QVBoxLayout(this);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("Individual records selected:"), this));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("2148"));
    countRow->addWidget(m_count);
    countRow->addStretch(1);
    layout->addLayout(countRow);
    m_list = new CUACheckListBox(this);
    m_list->Create(this, 2149);
    m_list->setObjectName(QStringLiteral("2149"));
    m_list->SetCheckStyle(CUACheckListBox::kAuto3);
    m_list->checkTextGap = 4;
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto *add = new QPushButton(QStringLiteral("New..."), this);
    add->setObjectName(QStringLiteral("3"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addWidget(ok);
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CRecordFlagsDlg::accept);
    connect(add, &QPushButton::clicked, this, &CRecordFlagsDlg::OnNew);
    connect(cancel, &QPushButton::clicked, this, &CRecordFlagsDlg::reject);
    resize(320, 360);
}

void CRecordFlagsDlg::ResetMemory()
{
    RecordFlagsRect() = QRect();
}

bool CRecordFlagsDlg::OnInitDialog()
{
    setMinimumSize(QSize(260, 240));
    RememberGeometryIn(&RecordFlagsRect());
    CTypeNode *flags = GetFlagsType();
    for (CTypeNode *type = flags ? flags->FirstChildType() : nullptr; type; type = type->NextSibling()) {
        if (!type->IsRecordFlag() || type->IsHidden())
            continue;
        bool some = false;
        bool someNot = false;
        for (CIndRec *ind : m_individuals) {
            if (IndividualHasFlag(ind, type))
                some = true;
            else
                someNot = true;
        }
        const int value = m_individuals.isEmpty() ? kNoneSelected
                          : some && someNot       ? kSomeHave
                          : some                  ? kAllHave
                                                  : kNoneHas;
        const int index = m_list->AddString(type->GetDisplayName(), quintptr(value));
        m_list->SetCheck(index, value == kSomeHave ? 2 : value == kAllHave ? 1 : 0);
    }
    m_count->setText(QString::number(m_individuals.size()));
    return true;
}

void CRecordFlagsDlg::OnNew()
{
    CFlagAddCustomDlg dialog(this);
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return;
    bool created = false;
    CTypeNode *type = MakeFlagType(dialog.name, dialog.tag, &created);
    if (type && created) {
        SetFlagInFlagList(type, true);
        CDataNode::BroadcastAndCommit();
        const int index = m_list->AddString(type->GetDisplayName(), quintptr(kNoneHas));
        m_list->SetCheck(index, 0);
        m_list->setCurrentRow(index);
    } else {
        CDataNode::BroadcastAndCommit();
    }
}

void CRecordFlagsDlg::accept()
{
    if (!Initialise())
        return;
    bool changed = false;
    for (int i = 0; i < m_list->count(); ++i) {
        const int check = m_list->GetCheck(i);
        const int value = int(m_list->GetItemData(i));
        bool set = false;
        if (check == 0 && value != kNoneHas)
            set = false;
        else if (check == 1 && value != kAllHave)
            set = true;
        else
            continue;
        const CTypeNode *type = FindFlagType(m_list->item(i)->text(), true);
        if (!type)
            continue;
        for (CIndRec *ind : m_individuals)
            changed = (set ? SetIndividualFlag(ind, type) : ClearIndividualFlag(ind, type)) || changed;
    }
    if (changed)
        CDataNode::BroadcastAndCommit();
    QDialog::accept();
}

CRecordFlagStatusDlg::CRecordFlagStatusDlg(QWidget *parent, const CTypeNode *flagType)
    : CRecDlgBase(parent), m_flagType(flagType)
{
    setObjectName(QStringLiteral("609"));
    setWindowTitle(QStringLiteral("Record Flag Status"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1395"));
    m_name->setReadOnly(true);
    form->addRow(QStringLiteral("Record Flag:"), m_name);
    layout->addLayout(form);
    m_include = new QCheckBox(QStringLiteral("Always include this record flag in flag lists"), this);
    m_include->setObjectName(QStringLiteral("2380"));
    layout->addWidget(m_include);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CRecordFlagStatusDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRecordFlagStatusDlg::reject);
    layout->addWidget(buttons);
    connect(m_include, &QCheckBox::clicked, this, [this](bool checked) {
        if (IsStandardFlag(m_flagType)) {
            UtMessageBox(this, QStringLiteral("You cannot change the status of standard record flags"), QString(),
                         kMbOk | kMbIconWarning);
            m_include->setChecked(!checked);
        }
    });
}

bool CRecordFlagStatusDlg::IsIncluded() const
{
    QList<CQkFlagEntry> list;
    LoadFlagList(list);
    for (const CQkFlagEntry &entry : list)
        if (entry.name == m_flagType->Tag() || entry.tag == m_flagType->Tag())
            return true;
    return false;
}

bool CRecordFlagStatusDlg::OnInitDialog()
{
    if (m_flagType && m_flagType->IsRecordFlag()) {
        m_name->setText(m_flagType->GetDisplayName());
        m_wasIncluded = IsIncluded();
        m_include->setChecked(m_wasIncluded);
    } else {
        m_include->setEnabled(false);
    }
    return true;
}

void CRecordFlagStatusDlg::accept()
{
    if (!Initialise())
        return;
    if (m_flagType && m_include->isEnabled() && m_include->isChecked() != m_wasIncluded) {
        if (IsStandardFlag(m_flagType)) {
            UtMessageBox(this, QStringLiteral("You cannot change the status of standard record flags"), QString(),
                         kMbOk | kMbIconWarning);
            return;
        }
        SetFlagInFlagList(m_flagType, m_include->isChecked());
    }
    QDialog::accept();
}
