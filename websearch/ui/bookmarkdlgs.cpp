#include "websearch/ui/bookmarkdlgs.h"

#include "core/ui/messageservice.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDialogButtonBox *bookmarkButtons(QDialog *dlg, const QString &okText, QPushButton **ok)
{
    auto *box = new QDialogButtonBox(dlg);
    *ok = box->addButton(okText, QDialogButtonBox::AcceptRole);
    (*ok)->setObjectName(QStringLiteral("1"));
    (*ok)->setDefault(true);
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    QObject::connect(box, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return box;
}

} // namespace

CAddBookmarkDlg::CAddBookmarkDlg(QWidget *parent) : CQkDialogEx(791, parent)
{
    setWindowTitle(QStringLiteral("Add Bookmark"));
    auto *form = new QFormLayout;
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("1395"));
    m_urlEdit = new QLineEdit(this);
    m_urlEdit->setObjectName(QStringLiteral("1396"));
    m_urlEdit->setReadOnly(true);
    form->addRow(QStringLiteral("&Name:"), m_nameEdit);
    form->addRow(QStringLiteral("URL:"), m_urlEdit);
    QPushButton *ok = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(bookmarkButtons(this, QStringLiteral("Add"), &ok));
    setMinimumWidth(420);
}

void CAddBookmarkDlg::SetValues(const QString &name, const QString &address)
{
    m_nameEdit->setText(name);
    m_urlEdit->setText(address);
    m_urlEdit->setCursorPosition(0);
}

void CAddBookmarkDlg::accept()
{
    const QString name = m_nameEdit->text().trimmed();
    if (name.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Name missing"));
        m_nameEdit->setFocus();
        return;
    }
    m_name = name;
    CQkDialogEx::accept();
}

CEditBookmarkDlg::CEditBookmarkDlg(QWidget *parent) : CQkDialogEx(792, parent)
{
    setWindowTitle(QStringLiteral("Edit Bookmark"));
    auto *form = new QFormLayout;
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("1395"));
    m_urlEdit = new QLineEdit(this);
    m_urlEdit->setObjectName(QStringLiteral("1396"));
    m_descEdit = new QPlainTextEdit(this);
    m_descEdit->setObjectName(QStringLiteral("2299"));
    m_descEdit->setFixedHeight(m_descEdit->fontMetrics().lineSpacing() * 4 + 12);
    m_templateEdit = new QLineEdit(this);
    m_templateEdit->setObjectName(QStringLiteral("1538"));
    form->addRow(QStringLiteral("&Name:"), m_nameEdit);
    form->addRow(QStringLiteral("&URL:"), m_urlEdit);
    form->addRow(QStringLiteral("&Description:"), m_descEdit);
    form->addRow(QStringLiteral("&Template:"), m_templateEdit);
    auto *hint = new QLabel(QStringLiteral("Template placeholders: <<<givn>>> <<<last>>> <<<y1>>> <<<y2>>> "
                                           "<<<n+n>>> <<<n n>>>"),
                            this);
    hint->setWordWrap(true);
    hint->setTextFormat(Qt::PlainText);
    form->addRow(QString(), hint);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(bookmarkButtons(this, QStringLiteral("OK"), &m_okButton));
    setMinimumWidth(480);
}

void CEditBookmarkDlg::SetAddMode(bool on)
{
    setWindowTitle(on ? QStringLiteral("Add Bookmark") : QStringLiteral("Edit Bookmark"));
    m_okButton->setText(on ? QStringLiteral("Add") : QStringLiteral("OK"));
}

void CEditBookmarkDlg::SetValues(const QString &name, const QString &address, const QString &description,
                                 const QString &searchTemplate)
{
    m_nameEdit->setText(name);
    m_urlEdit->setText(address);
    m_descEdit->setPlainText(description);
    m_templateEdit->setText(searchTemplate);
}

void CEditBookmarkDlg::accept()
{
    const QString name = m_nameEdit->text().trimmed();
    const QString address = m_urlEdit->text().trimmed();
    if (name.isEmpty() || address.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Name and URL must both be supplied"));
        return;
    }
    m_name = name;
    m_address = address;
    // The description is one value of an INI file: its line breaks become blanks.
    QString description = m_descEdit->toPlainText();
    description.replace(QLatin1String("\r\n"), QLatin1String(" "));
    description.replace(QLatin1Char('\n'), QLatin1Char(' '));
    description.replace(QLatin1Char('\r'), QLatin1Char(' '));
    m_description = description.trimmed();
    m_template = m_templateEdit->text().trimmed();
    CQkDialogEx::accept();
}
