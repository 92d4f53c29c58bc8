#include "ui/plaintextdlg.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CPlainTextDlg::CPlainTextDlg(QWidget *parent, const QString &title, const QString &text, bool readOnly,
                             QSize size)
    : QDialog(parent)
{
    setWindowTitle(title);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("text"));
    m_edit->setPlainText(text);
    m_edit->setReadOnly(readOnly);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    resize(size);
}

QString CPlainTextDlg::Text() const
{
    return m_edit->toPlainText();
}
