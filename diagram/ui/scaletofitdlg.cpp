#include "diagram/ui/scaletofitdlg.h"

#include "core/ui/messageservice.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CScaleToFitDlg::CScaleToFitDlg(bool rows, int count, QWidget *parent) : QDialog(parent), m_rows(rows)
{
    setWindowTitle(rows ? QStringLiteral("Specify Rows Per Page") : QStringLiteral("Specify Columns Per Page"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("2324"));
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
    auto refuse = [this](const QString &message) {
        UtMessageBox(this, message);
        m_edit->selectAll();
        m_edit->setFocus();
    };
    if (!ok) {
        refuse(QStringLiteral("Please enter an integer."));
        return;
    }
    if (n <= 0) {
        refuse(QStringLiteral("Please specify number of %1 per page")
                   .arg(m_rows ? QStringLiteral("rows") : QStringLiteral("columns")));
        return;
    }
    if (n > 9999) {
        refuse(QStringLiteral("Please enter an integer between 1 and 9999."));
        return;
    }
    if (m_rowsUniform && !m_rowsUniform()) {
        const QString row = m_rows ? QStringLiteral("row") : QStringLiteral("column");
        const QString text = QStringLiteral("In order to fit an exact number of %1s onto each page, all %1s must have "
                                            "the same %2.  Resize %1s now?")
                                 .arg(row, m_rows ? QStringLiteral("height") : QStringLiteral("width"));
        if (UtMessageBox(this, text, QString(), kMbOkCancel) != kIdOk)
            return;
        if (m_makeRowsUniform)
            m_makeRowsUniform();
    }
    m_count = n;
    QDialog::accept();
}
