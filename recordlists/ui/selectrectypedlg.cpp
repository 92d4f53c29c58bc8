#include "recordlists/ui/selectrectypedlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/schema/schema.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CSelectRecTypeDlg::CSelectRecTypeDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("409"));
    setWindowTitle(QStringLiteral("Select Record Type"));
    setSizeGripEnabled(false);
    for (int kind = 0; kind <= 10; ++kind)
        m_allowed[size_t(kind)] = true;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Record Types"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("1926"));
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectRecTypeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectRecTypeDlg::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    layout->addWidget(buttons);
}

void CSelectRecTypeDlg::AllowKind(int kind)
{
    if (kind >= 0 && kind < 12)
        m_allowed[size_t(kind)] = true;
}

void CSelectRecTypeDlg::DisallowAll()
{
    m_allowed.fill(false);
}

bool CSelectRecTypeDlg::OnInitDialog()
{
    int preselect = -1;
    for (int kind = 0; kind < 12; ++kind) {
        if (!m_allowed[size_t(kind)])
            continue;
        auto *item = new QListWidgetItem(GetRecordKindName(kind, false, true), m_list);
        item->setData(Qt::UserRole, kind);
        if (kind == recordKind)
            preselect = m_list->count() - 1;
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(preselect >= 0 ? preselect : 0);
    return true;
}

void CSelectRecTypeDlg::accept()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected()) {
        UtMessageBox(this, QStringLiteral("Please select a record type."), QString(), kMbOk | kMbIconWarning);
        return;
    }
    const int kind = item->data(Qt::UserRole).toInt();
    if (kind < 0 || kind > 11 || !m_allowed[size_t(kind)]) {
        UtMessageBox(this, QStringLiteral("Invalid or missing record type selection"), QString(),
                     kMbOk | kMbIconWarning);
        return;
    }
    recordKind = kind;
    QDialog::accept();
}
