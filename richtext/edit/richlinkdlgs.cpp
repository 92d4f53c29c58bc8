// The record-link and web-link dialogs of the rich edit control.

#include "richtext/edit/richlinkdlgs.h"

#include "richtext/edit/richeditapp.h"

#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

void NameControl(QWidget *control, int id)
{
    control->setObjectName(QString::number(id));
}

QDialogButtonBox *MakeButtons(QDialog *dialog, QPushButton **ok)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    *ok = buttons->button(QDialogButtonBox::Ok);
    NameControl(*ok, 1);
    NameControl(buttons->button(QDialogButtonBox::Cancel), 2);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The record kinds in the order of the type list: the list index is the kind.
const char *const kRecordTypeNames[] = {
    "Individual", "Family", "Note", "Source", "Repository", "Submitter",
    "Submission", "Media", "Place", "Research Note", "Source Template",
};
constexpr int kRecordTypeCount = int(std::size(kRecordTypeNames));

} // namespace

// ---- CRichRecLinkDlg ----

CRichRecLinkDlg::CRichRecLinkDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Record Link"));
    setWindowTitle(QStringLiteral("Record Link"));

    m_type = new QComboBox(this);
    NameControl(m_type, kIdRecordType);
    for (const char *name : kRecordTypeNames)
        m_type->addItem(QString::fromLatin1(name));
    m_type->setMaxVisibleItems(kRecordTypeCount);
    m_recordCombo = new CQkComboRec(this);
    NameControl(m_recordCombo, kIdRecord);
    m_recordCombo->setMinimumContentsLength(36);
    m_recordCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Record &Type:"), m_type);
    form->addRow(QStringLiteral("&Record:"), m_recordCombo);

    auto *group = new QGroupBox(QStringLiteral("Display Text"), this);
    m_automatic = new QRadioButton(QStringLiteral("&Automatic"), group);
    NameControl(m_automatic, kIdAutomatic);
    m_textRadio = new QRadioButton(QStringLiteral("Te&xt:"), group);
    NameControl(m_textRadio, kIdText);
    m_edit = new QLineEdit(group);
    NameControl(m_edit, kIdTextEdit);
    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(m_automatic, 0, 0, 1, 2);
    groupLayout->addWidget(m_textRadio, 1, 0);
    groupLayout->addWidget(m_edit, 1, 1);
    groupLayout->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addWidget(MakeButtons(this, &m_ok));

    connect(m_type, &QComboBox::activated, this, &CRichRecLinkDlg::OnTypeChanged);
    connect(m_edit, &QLineEdit::textChanged, this, &CRichRecLinkDlg::OnTextChanged);
    // Choosing "Text:" puts the caret in the text.
    connect(m_textRadio, &QRadioButton::clicked, this, [this] { m_edit->setFocus(); });
}

void CRichRecLinkDlg::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (m_insertMode)
        m_ok->setText(QStringLiteral("Insert"));
    if (m_recordKind != -1 && (m_recordKind < 0 || m_recordKind >= kRecordTypeCount))
        m_recordKind = 0;
    m_type->setCurrentIndex(m_recordKind);
    if (m_recordKind >= 0) {
        m_recordCombo->Fill(m_recordKind, this, true, true, false);
        if (m_record)
            m_recordCombo->AddRecord(m_record, false, true);
        else
            m_recordCombo->AddRecord(nullptr, false, true);
    }
    const QSignalBlocker block(m_edit);
    if (m_autoNamed) {
        m_automatic->setChecked(true);
        m_edit->clear();
    } else {
        m_textRadio->setChecked(true);
        m_edit->setText(m_text);
    }
}

int CRichRecLinkDlg::DoModal()
{
    Initialise();
    return RunRichEditDialog(this);
}

void CRichRecLinkDlg::OnTypeChanged(int index)
{
    if (index < 0 || index == m_recordKind)
        return;
    m_recordKind = index;
    m_record = nullptr;
    m_recordCombo->Fill(m_recordKind, this, true, true, false);
    m_recordCombo->AddRecord(nullptr, false, true);
}

void CRichRecLinkDlg::OnTextChanged(const QString &text)
{
    m_automatic->setChecked(text.isEmpty());
    m_textRadio->setChecked(!text.isEmpty());
}

void CRichRecLinkDlg::OnComboRecSelChanged(CQkComboRec *)
{
}

void CRichRecLinkDlg::accept()
{
    if (m_type->currentIndex() < 0) {
        UtMessageBox(this, QStringLiteral("Please select a record type and a record"));
        return;
    }
    CDataNode *record = m_recordCombo->GetSelectedRecord();
    if (!record) {
        UtMessageBox(this, QStringLiteral("Please select a record"));
        return;
    }
    const QString text = m_edit->text();
    if (!m_automatic->isChecked() && text.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please enter display text, or choose 'Auto'."));
        return;
    }
    auto *asRecord = dynamic_cast<CRecordNode *>(record);
    m_record = record;
    m_recordKind = asRecord ? asRecord->GetRecordKind() : m_type->currentIndex();
    m_autoNamed = m_automatic->isChecked();
    m_text = text;   // as typed
    QDialog::accept();
}

// ---- CRichWebLinkDlg ----

CRichWebLinkDlg::CRichWebLinkDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Web Link"));
    setWindowTitle(QStringLiteral("Web Link"));
    m_address = new QLineEdit(this);
    NameControl(m_address, kIdAddress);
    m_address->setMinimumWidth(320);
    m_display = new QLineEdit(this);
    NameControl(m_display, kIdDisplayText);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Web Address:"), m_address);
    form->addRow(QStringLiteral("&Display Text (if different):"), m_display);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MakeButtons(this, &m_ok));
}

void CRichWebLinkDlg::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (m_insertMode)
        m_ok->setText(QStringLiteral("Insert"));
    m_address->setText(m_webAddress);
    m_display->setText(m_displayText);
}

int CRichWebLinkDlg::DoModal()
{
    Initialise();
    return RunRichEditDialog(this);
}

void CRichWebLinkDlg::accept()
{
    const QString address = m_address->text().trimmed();
    const QString display = m_display->text().trimmed();
    if (address.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply a web address"));
        return;
    }
    m_webAddress = address;
    m_displayText = display;
    QDialog::accept();
}
