#include "diagram/ui/scaletofitdlg.h"

#include "core/ui/messageservice.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

CScaleToFitDlg::CScaleToFitDlg(bool rows, int count, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(rows ? QStringLiteral("Specify Rows Per Page") : QStringLiteral("Specify Columns Per Page"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("2324"));
    m_edit->setValidator(new QIntValidator(0, 9999, m_edit));
    m_edit->setText(QString::number(count > 0 ? count : 6));
    form->addRow(rows ? QStringLiteral("Rows per page:") : QStringLiteral("Columns per page:"), m_edit);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScaleToFitDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CScaleToFitDlg::accept()
{
    bool ok = false;
    const int n = m_edit->text().trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 9999) {
        UtMessageBox(this, QStringLiteral("Please enter an integer between 1 and 9999."));
        m_edit->selectAll();
        m_edit->setFocus();
        return;
    }
    m_count = n;
    QDialog::accept();
}
