#include "model/ui/fixdatedlg.h"

#include "core/ui/messageservice.h"
#include "core/utstring.h"
#include "model/dates/calendar.h"
#include "model/dates/datevalue.h"
#include "model/ui/datedlg.h"
#include "model/ui/modeldlgsink.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CFixDateDlg::CFixDateDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Invalid Date"));
    setObjectName(QStringLiteral("CFixDateDlg"));
    auto *v = new QVBoxLayout(this);
    m_message = new QLabel(QStringLiteral("Unknown date.  Please enter a valid date."), this);
    m_message->setObjectName(QStringLiteral("1899"));
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(360);
    v->addWidget(m_message);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Date:"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("100"));
    row->addWidget(m_edit, 1);
    m_assist = new QToolButton(this);
    m_assist->setObjectName(QStringLiteral("assistant"));
    m_assist->setText(QStringLiteral("..."));
    m_assist->setToolTip(QStringLiteral("Date Entry Assistant"));
    row->addWidget(m_assist);
    v->addLayout(row);

    m_phrase = new QCheckBox(QStringLiteral("Treat as Date Phrase"), this);
    m_phrase->setObjectName(QStringLiteral("2912"));
    v->addWidget(m_phrase);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QString::number(kHelpCommandId));
    v->addWidget(buttons);

    connect(ok, &QPushButton::clicked, this, &CFixDateDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFixDateDlg::reject);
    connect(help, &QPushButton::clicked, this,
            [] { GetModelDialogsSink().ShowHelpTopic(QStringLiteral("howto_enterdates.html")); });
    connect(m_phrase, &QCheckBox::clicked, this, [this] { OnPhraseClicked(); });
    connect(m_edit, &QLineEdit::textChanged, this, [this] { UpdatePhraseEnabled(); });
    connect(m_assist, &QToolButton::clicked, this, [this] { RunAssistant(); });
}

void CFixDateDlg::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (!message.isEmpty())
        m_message->setText(message);
    m_updating = true;
    m_edit->setText(dateText);
    m_phrase->setChecked(UtIsQuoted(dateText.trimmed()));
    m_updating = false;
    UpdatePhraseEnabled();
    QApplication::beep();
}

void CFixDateDlg::showEvent(QShowEvent *event)
{
    Initialise();
    QDialog::showEvent(event);
}

void CFixDateDlg::UpdatePhraseEnabled()
{
    m_phrase->setEnabled(!m_edit->text().trimmed().isEmpty());
}

void CFixDateDlg::OnPhraseClicked()
{
    if (m_updating)
        return;
    QString text = m_edit->text().trimmed();
    UtAddOrStripQuotes(text, false);
    text = text.trimmed();
    if (m_phrase->isChecked() && !text.isEmpty())
        UtAddOrStripQuotes(text, true);
    m_updating = true;
    m_edit->setText(text);
    m_updating = false;
    UpdatePhraseEnabled();
}

void CFixDateDlg::RunAssistant()
{
    CDateDlg dlg(QString(), this);
    CDateValue input;
    input.ParseText(m_edit->text().trimmed(), false);
    dlg.inputDate = input;
    dlg.UpdateDateMode();
    if (dlg.DoModal() == QDialog::Accepted) {
        m_updating = true;
        m_edit->setText(dlg.resultDate.GetDisplayText());
        m_updating = false;
    }
    m_updating = true;
    const QString text = m_edit->text();
    m_phrase->setChecked(!text.isEmpty() && UtIsQuoted(text));
    UpdatePhraseEnabled();
    m_updating = false;
}

void CFixDateDlg::accept()
{
    Initialise();
    dateText = m_edit->text().trimmed();
    if (dateText.isEmpty() || UtIsQuoted(dateText)) {
        QDialog::accept();
        return;
    }
    g_bMonthOutOfRange = false;
    CDateValue parsed;
    parsed.ParseText(dateText, false);
    // The text is no date: on Yes it is kept as a quoted date phrase.
    auto offerPhrase = [this](const QString &message) {
        if (UtMessageBox(this, message, QString(), kMbYesNo | kMbIconQuestion) != kIdYes)
            return;
        UtAddOrStripQuotes(dateText, true);
        QDialog::accept();
    };
    if (g_bMonthOutOfRange) {
        g_bMonthOutOfRange = false;
        offerPhrase(
            QStringLiteral("Text entered is not recognised as a valid date. When entering dates in numeric format, "
                           "please ensure that the order of the parts (day, month and year) matches the order "
                           "specified as your preferred short date format (see Preferences).\n\nWould you like to "
                           "save the date you entered as quoted text (a 'Date Phrase')?  Click 'No' if you wish to "
                           "correct the way you have entered the date."));
        return;
    }
    if (parsed.GetKind() == CDateValue::KindPhrase) {
        offerPhrase(QStringLiteral("Text entered is not recognised as a valid date.  Would you like to save it as "
                                   "quoted text (a 'Date Phrase')?"));
        return;
    }
    QString why;
    if (!parsed.Validate(why)) {
        if (UtMessageBox(this, why + QStringLiteral("\n\nKeep anyway?"), QString(), kMbYesNo | kMbIconQuestion) != kIdYes)
            return;
    }
    QDialog::accept();
}
