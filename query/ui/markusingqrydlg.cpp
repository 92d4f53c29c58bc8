#include "query/ui/markusingqrydlg.h"

#include "core/ui/messageservice.h"
#include "model/schema/schema.h"
#include "query/qkquery.h"
#include "query/ui/qrylists.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CMarkUsingQryDlg::CMarkUsingQryDlg(QWidget *parent, CQkQuery *query) : QDialog(parent), m_target(query)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Set/Clear Marks for Individuals matching Query"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Individual Query:"), this));
    m_query = new CQryCombo(this);
    m_query->setObjectName(QString::number(kQueryId));
    m_query->setMinimumWidth(300);
    row->addWidget(m_query, 1);
    layout->addLayout(row);
    m_mark = new QRadioButton(QStringLiteral("Mark all diagram boxes for individuals found by the query above"), this);
    m_mark->setObjectName(QString::number(kMarkId));
    m_unmark =
        new QRadioButton(QStringLiteral("Unmark all diagram boxes for individuals found by the query above"), this);
    m_unmark->setObjectName(QString::number(kUnmarkId));
    m_clearFirst = new QCheckBox(QStringLiteral("Clear existing marks first"), this);
    m_clearFirst->setObjectName(QString::number(kClearFirstId));
    m_selectMarked = new QCheckBox(QStringLiteral("Select marked boxes"), this);
    m_selectMarked->setObjectName(QString::number(kSelectMarkedId));
    layout->addWidget(m_mark);
    for (QCheckBox *box : {m_clearFirst, m_selectMarked}) {
        auto *indented = new QHBoxLayout;
        indented->addSpacing(20);
        indented->addWidget(box);
        layout->addLayout(indented);
    }
    layout->addWidget(m_unmark);
    auto *buttons = new QDialogButtonBox(this);
    m_run = buttons->addButton(QStringLiteral("Run Query"), QDialogButtonBox::AcceptRole);
    m_run->setObjectName(QString::number(kRunId));
    m_run->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_query->FillQueryList(true, GetRecordTypeNode(0));
    m_query->setCurrentIndex(m_query->count() > 0 ? 0 : -1);
    m_mark->setChecked(true);
    m_clearFirst->setChecked(true);
    m_selectMarked->setChecked(true);
    connect(m_mark, &QRadioButton::toggled, this, &CMarkUsingQryDlg::UpdateChecks);
    UpdateChecks();
}

void CMarkUsingQryDlg::UpdateChecks()
{
    // The two options apply to marking only.
    m_clearFirst->setEnabled(m_mark->isChecked());
    m_selectMarked->setEnabled(m_mark->isChecked());
}

void CMarkUsingQryDlg::accept()
{
    try {
        QString name;
        bool custom = false;
        if (m_query->GetSelectedQuery(&name, &custom) < 0 || name.isEmpty()) {
            UtMessageBox(this, QStringLiteral("Error - no query has been selected"));
            m_query->setFocus();
            return;
        }
        QString error;
        if (!m_target || !m_target->Load(name, custom, error)) {
            UtMessageBox(this, error);
            return;
        }
        if (!m_target->RunWithWaitCursor(false, false, nullptr) || m_target->HasError() || m_target->IsCancelled())
            return;
        mark = m_mark->isChecked();
        clearFirst = m_clearFirst->isChecked();
        selectMarked = m_selectMarked->isChecked();
        QDialog::accept();
    } catch (...) {
        // The dialog stays open.
    }
}
