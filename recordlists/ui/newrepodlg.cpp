#include "recordlists/ui/newrepodlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/utstring.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/values/textnode.h"
#include "richtext/edit/qkricheditctrl.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/richlink.h"
#include "richtext/richtext.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLineEdit *AddLine(QFormLayout *form, QWidget *parent, const char *id, const QString &label)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(id));
    form->addRow(label, edit);
    return edit;
}

QPlainTextEdit *AddMulti(QFormLayout *form, QWidget *parent, const char *id, const QString &label)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(QString::fromLatin1(id));
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 12);
    form->addRow(label, edit);
    return edit;
}

// Text with trailing blanks (and line ends) removed; leading ones kept.
QString TrimEnd(const QString &text)
{
    int end = int(text.size());
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

CNewRepoDlg::CNewRepoDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("295"));
    setWindowTitle(QStringLiteral("New Repository"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = AddLine(form, this, "1395", QStringLiteral("&Name:"));
    m_id = AddLine(form, this, "1321", QStringLiteral("Custom &Id:"));
    m_place = AddLine(form, this, "2699", QStringLiteral("&Place:"));
    m_address = AddMulti(form, this, "1396", QStringLiteral("&Address:"));
    m_phone = AddLine(form, this, "1397", QStringLiteral("&Telephone:"));
    m_email = AddLine(form, this, "2266", QStringLiteral("&Email:"));
    m_web = AddLine(form, this, "1399", QStringLiteral("&Website:"));
    // The note is rich text, as the Property Box's note fields are.
    m_note = new CQkRichEditCtrl(this);
    m_note->setObjectName(QStringLiteral("1333"));
    m_note->setMinimumHeight(80);
    m_note->setTabChangesFocus(true);
    // The button beside the note opens it in the Note Window.
    m_noteButton = new QToolButton(this);
    m_noteButton->setObjectName(QStringLiteral("1334"));
    m_noteButton->setText(QStringLiteral("..."));
    m_noteButton->setToolTip(QStringLiteral("Edit the note in the Note Window"));
    m_noteButton->setFocusPolicy(Qt::NoFocus);
    connect(m_noteButton, &QToolButton::clicked, this, [this] { OpenNoteWindow(); });
    auto *noteRow = new QHBoxLayout;
    noteRow->setSpacing(2);
    noteRow->addWidget(m_note, 1);
    noteRow->addWidget(m_noteButton, 0, Qt::AlignTop);
    auto *noteLabel = new QLabel(QStringLiteral("N&ote:"), this);
    noteLabel->setBuddy(m_note);
    form->addRow(noteLabel, noteRow);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    m_create = buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
    m_create->setObjectName(QStringLiteral("1"));
    m_create->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewRepoDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNewRepoDlg::reject);
    layout->addWidget(buttons);
    m_create->setEnabled(false);
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_create->setEnabled(!text.isEmpty()); });
    resize(420, sizeHint().height());
}

bool CNewRepoDlg::OpenNoteWindow()
{
    CRichText value;
    if (!m_note->GetRichTextValue(value, true))
        return false;
    CQkRichEditDlg window(this);
    window.SetInitialText(value.text, &value.links);
    if (window.DoModal() != QDialog::Accepted)
        return false;
    QString text;
    CRichLinkTable links;
    if (!window.GetResultText(text, links) || !m_note->SetRichTextAndLinks(&text, &links, true))
        return false;
    m_note->SetModified(true);
    m_note->setFocus();
    return true;
}

void CNewRepoDlg::accept()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        UtMessageBox(this, QStringLiteral("You must supply a name for the new repository."), QString(),
                     kMbOk | kMbIconWarning);
        m_name->setFocus();
        return;
    }
    CDataNode *root = CDataNode::GetRecordRoot(4);
    CDataNode *record = root ? root->AddChild() : nullptr;
    bool ok = record != nullptr;
    if (record) {
        auto setText = [record, &ok](int typeId, const QString &text) {
            if (text.isEmpty())
                return;
            CDataNode *field = record->AddChildOfType(typeId, true);
            ok = field && field->SetTextValue(text) && ok;
        };
        setText(TypeId::REFN, m_id->text().trimmed());
        setText(TypeId::NAME, name);
        setText(TypeId::PlaceRec, m_place->text().trimmed());
        QString address = TrimEnd(m_address->toPlainText());
        UtNormaliseToLf(address);
        if (!address.isEmpty()) {
            CDataNode *field = record->AddChildOfType(TypeId::ADDR, true);
            if (auto *multi = dynamic_cast<CEditMultiNode *>(field))
                multi->SetText(address);
            else
                ok = field && field->SetTextValue(address) && ok;
        }
        setText(TypeId::PHON, m_phone->text().trimmed());
        setText(TypeId::EMAIL, m_email->text().trimmed());
        setText(TypeId::WWW, m_web->text().trimmed());
        if (!m_note->toPlainText().trimmed().isEmpty()) {
            // The note's markup and its link table.
            CRichText value;
            CDataNode *field = record->AddChildOfType(TypeId::NOTEInline, true);
            if (!m_note->GetRichTextValue(value, true)) {
                ok = false;
            } else if (auto *rich = dynamic_cast<CEditRichNode *>(field)) {
                rich->SetText(value.text);
                ok = value.links.WriteToNode(rich) && ok;
            } else if (auto *multi = dynamic_cast<CEditMultiNode *>(field)) {
                QString note = m_note->toPlainText();
                UtNormaliseToLf(note);
                multi->SetText(note);
            } else {
                ok = false;
            }
        }
    }
    CDataNode::BroadcastAndCommit();
    if (!ok) {
        created = nullptr;
        UtMessageBox(this, QStringLiteral("An error has occurred."), QString(), kMbOk | kMbIconError);
        return;
    }
    created = record;
    QDialog::accept();
}
