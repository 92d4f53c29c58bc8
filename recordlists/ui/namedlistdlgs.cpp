#include "recordlists/ui/namedlistdlgs.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/utstring.h"
#include "recordlists/namedlist.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *NamedListDlgButton(QDialogButtonBox *buttons, const QString &text, QDialogButtonBox::ButtonRole role,
                                int id)
{
    QPushButton *button = buttons->addButton(text, role);
    button->setObjectName(QString::number(id));
    return button;
}

void NamedListDlgRefuse(QWidget *parent, QLineEdit *focus, const QString &text)
{
    UtMessageBox(parent, text, QString(), kMbOk | kMbIconWarning);
    focus->setFocus();
}

} // namespace

// ---------------------------------------------------------------------------
// CNewNamedListDlg

CNewNamedListDlg::CNewNamedListDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("351"));
    setWindowTitle(QStringLiteral("Create New Named List"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1178"));
    m_name->setMinimumWidth(260);
    form->addRow(QStringLiteral("New Named List:"), m_name);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    m_create = NamedListDlgButton(buttons, QStringLiteral("Create"), QDialogButtonBox::AcceptRole, 1);
    m_create->setDefault(true);
    m_create->setEnabled(false);
    NamedListDlgButton(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewNamedListDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNewNamedListDlg::reject);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) { m_create->setEnabled(!text.isEmpty()); });
    layout->addWidget(buttons);
}

void CNewNamedListDlg::accept()
{
    QString name = m_name->text();
    UtCollapseWhitespace(name);
    if (name.isEmpty()) {
        NamedListDlgRefuse(this, m_name, QStringLiteral("Please supply a name for the new list"));
        return;
    }
    if (FindNamedList(name)) {
        NamedListDlgRefuse(this, m_name, QStringLiteral("This name is already being used by an existing list"));
        return;
    }
    if (!CheckNamedListNameLength(name, true)) {
        m_name->setFocus();
        return;
    }
    listName = name;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// CNamedListPropertiesDlg

CNamedListPropertiesDlg::CNamedListPropertiesDlg(QWidget *parent, CNamedList *list)
    : CRecDlgBase(parent), m_list(list)
{
    setObjectName(QStringLiteral("352"));
    setWindowTitle(QStringLiteral("List Properties"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1536"));
    m_name->setMinimumWidth(300);
    form->addRow(QStringLiteral("List Name:"), m_name);
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("1333"));
    m_note->setTabChangesFocus(true);
    form->addRow(QStringLiteral("List Note:"), m_note);
    layout->addLayout(form);
    m_editable = new QCheckBox(QStringLiteral("Record Editing Enabled"), this);
    m_editable->setObjectName(QStringLiteral("1901"));
    layout->addWidget(m_editable);
    auto *buttons = new QDialogButtonBox(this);
    m_ok = NamedListDlgButton(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, 1);
    m_ok->setDefault(true);
    NamedListDlgButton(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNamedListPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNamedListPropertiesDlg::reject);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    layout->addWidget(buttons);
}

bool CNamedListPropertiesDlg::OnInitDialog()
{
    if (!m_list)
        return false;
    m_name->setText(m_list->GetName());
    m_note->setPlainText(m_list->GetText());
    m_editable->setChecked(m_list->IsEditable());
    m_ok->setEnabled(!m_name->text().isEmpty());
    return true;
}

void CNamedListPropertiesDlg::accept()
{
    QString name = m_name->text();
    UtCollapseWhitespace(name);
    if (name.isEmpty()) {
        NamedListDlgRefuse(this, m_name, QStringLiteral("List name may be not be blank"));
        return;
    }
    CNamedList *other = FindNamedList(name);
    if (other && other != m_list) {
        NamedListDlgRefuse(this, m_name, QStringLiteral("This name is already being used by another list"));
        return;
    }
    if (!CheckNamedListNameLength(name, true)) {
        m_name->setFocus();
        return;
    }
    QString note = m_note->toPlainText();
    UtNormaliseToLf(note);
    m_list->SetName(name);
    m_list->SetEditable(m_editable->isChecked());
    m_list->SetText(note);
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// CNamedListDelRecsDlg

CNamedListDelRecsDlg::CNamedListDelRecsDlg(QWidget *parent, const QString &listName, int count)
    : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("393"));
    setWindowTitle(QStringLiteral("Delete All Records in Named List"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    auto addText = [this, layout](const QString &text, bool bold) {
        auto *label = new QLabel(text, this);
        label->setWordWrap(true);
        if (bold) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        layout->addWidget(label);
    };
    addText(QStringLiteral("CAUTION!  Please read carefully..."), true);
    auto *form = new QFormLayout;
    auto *name = new QLineEdit(listName, this);
    name->setObjectName(QStringLiteral("1645"));
    name->setReadOnly(true);
    form->addRow(QStringLiteral("List:"), name);
    layout->addLayout(form);
    addText(QStringLiteral("If you proceed, all of the records in the list shown above will be deleted.  The list "
                           "itself will not be deleted.  Do not confuse this with simply emptying a list, which is "
                           "quite different."),
            false);
    addText(QStringLiteral("If you are quite sure that you want these records to be deleted, put a check in the box "
                           "below to confirm that you understand what will happen."),
            false);
    m_confirm = new QCheckBox(QStringLiteral("I understand that %1 records will be deleted").arg(count), this);
    m_confirm->setObjectName(QStringLiteral("1642"));
    layout->addWidget(m_confirm);
    auto *buttons = new QDialogButtonBox(this);
    m_delete = NamedListDlgButton(buttons, QStringLiteral("Delete Records"), QDialogButtonBox::AcceptRole, 1);
    m_cancel = NamedListDlgButton(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, 2);
    m_cancel->setDefault(true);
    m_delete->setEnabled(false);
    connect(m_confirm, &QCheckBox::toggled, m_delete, &QPushButton::setEnabled);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNamedListDelRecsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNamedListDelRecsDlg::reject);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

bool CNamedListDelRecsDlg::OnInitDialog()
{
    m_confirm->setChecked(false);
    m_delete->setEnabled(false);
    m_cancel->setFocus();
    return true;
}
