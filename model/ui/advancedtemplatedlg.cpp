#include "model/ui/advancedtemplatedlg.h"

#include "core/ui/messageservice.h"
#include "model/ui/modeldlgsink.h"
#include "model/ui/templatecodemenu.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSummaryBoxText = QStringLiteral("Summary Template (e.g. for Facts tab Listings)");
const QString kRecordsBoxText = QStringLiteral("Override Template for Records Window Listings");

QPushButton *AdvCodeButton(QWidget *parent, int id)
{
    auto *b = new QPushButton(QStringLiteral("<< Insert Code"), parent);
    b->setObjectName(QString::number(id));
    return b;
}

QLineEdit *AdvTemplateEdit(QWidget *parent, int id)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setMinimumWidth(420);
    return e;
}

// The OK check of one template box: ticked and blank refuses.
bool AdvCheckTemplate(QWidget *dlg, QCheckBox *box, QLineEdit *edit, QString *out)
{
    if (!box->isChecked()) {
        out->clear();
        return true;
    }
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) {
        UtMessageBox(dlg, QStringLiteral("Missing template"), QString(), kMbOk | kMbIconWarning);
        edit->setFocus();
        return false;
    }
    *out = text;
    return true;
}

QDialogButtonBox *AdvButtons(QDialog *dlg, QPushButton **restore)
{
    auto *box = new QDialogButtonBox(dlg);
    QPushButton *ok = box->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = box->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    *restore = box->addButton(QStringLiteral("Restore Defaults"), QDialogButtonBox::ResetRole);
    (*restore)->setObjectName(QStringLiteral("1704"));
    QObject::connect(ok, &QPushButton::clicked, dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    return box;
}

} // namespace

// ---------------------------------------------------------------- fact

CFactsAdvancedEditDlg::CFactsAdvancedEditDlg(const CFactType *factType, QWidget *parent)
    : QDialog(parent), m_factType(factType)
{
    setWindowTitle(QStringLiteral("Fact Definition - Advanced Features"));
    setObjectName(QStringLiteral("CFactsAdvancedEditDlg"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Auto-Create Note:"), this));
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("2128"));
    m_note->setTabChangesFocus(true);
    m_note->setMinimumHeight(80);
    v->addWidget(m_note);

    auto *grid = new QGridLayout;
    m_summaryCheck = new QCheckBox(kSummaryBoxText, this);
    m_summaryCheck->setObjectName(QStringLiteral("2314"));
    m_summary = AdvTemplateEdit(this, 1539);
    m_summaryCode = AdvCodeButton(this, 1703);
    m_recordsCheck = new QCheckBox(kRecordsBoxText, this);
    m_recordsCheck->setObjectName(QStringLiteral("2315"));
    m_records = AdvTemplateEdit(this, 1540);
    m_recordsCode = AdvCodeButton(this, 1705);
    grid->addWidget(m_summaryCheck, 0, 0, 1, 2);
    grid->addWidget(m_summary, 1, 0);
    grid->addWidget(m_summaryCode, 1, 1);
    grid->addWidget(m_recordsCheck, 2, 0, 1, 2);
    grid->addWidget(m_records, 3, 0);
    grid->addWidget(m_recordsCode, 3, 1);
    v->addLayout(grid);

    QPushButton *restore = nullptr;
    v->addWidget(AdvButtons(this, &restore));
    connect(restore, &QPushButton::clicked, this, [this] {
        m_note->clear();
        m_summary->clear();
        m_records->clear();
        m_summaryCheck->setChecked(false);
        m_recordsCheck->setChecked(false);
        UpdateEnabling();
    });
    connect(m_summaryCheck, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(m_recordsCheck, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(m_summaryCode, &QPushButton::clicked, this,
            [this] { PopupTemplateCodeMenu(m_summaryCode, m_factType, false, false, m_summary); });
    connect(m_recordsCode, &QPushButton::clicked, this,
            [this] { PopupTemplateCodeMenu(m_recordsCode, m_factType, false, false, m_records); });
}

void CFactsAdvancedEditDlg::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_note->setPlainText(autoNote);
    m_summary->setText(summaryTemplate);
    m_records->setText(recordsTemplate);
    m_summaryCheck->setChecked(!summaryTemplate.isEmpty());
    m_recordsCheck->setChecked(!recordsTemplate.isEmpty());
    UpdateEnabling();
}

void CFactsAdvancedEditDlg::showEvent(QShowEvent *event)
{
    Initialise();
    QDialog::showEvent(event);
}

void CFactsAdvancedEditDlg::UpdateEnabling()
{
    m_summary->setEnabled(m_summaryCheck->isChecked());
    m_summaryCode->setEnabled(m_summaryCheck->isChecked());
    m_records->setEnabled(m_recordsCheck->isChecked());
    m_recordsCode->setEnabled(m_recordsCheck->isChecked());
}

void CFactsAdvancedEditDlg::accept()
{
    Initialise();
    QString summary, records;
    if (!AdvCheckTemplate(this, m_summaryCheck, m_summary, &summary))
        return;
    if (!AdvCheckTemplate(this, m_recordsCheck, m_records, &records))
        return;
    summaryTemplate = summary;
    recordsTemplate = records;
    // QPlainTextEdit keeps LF; the opener's editing form is CR LF.
    QString note = m_note->toPlainText().trimmed();
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    note.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    autoNote = note;
    QDialog::accept();
}

// ---------------------------------------------------------------- role

CRoleAdvancedEditDlg::CRoleAdvancedEditDlg(const CFactType *factType, QWidget *parent)
    : QDialog(parent), m_factType(factType)
{
    setWindowTitle(QStringLiteral("Edit Role - Advanced Features"));
    setObjectName(QStringLiteral("CRoleAdvancedEditDlg"));
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_summaryCheck = new QCheckBox(kSummaryBoxText, this);
    m_summaryCheck->setObjectName(QStringLiteral("2314"));
    m_summary = AdvTemplateEdit(this, 1539);
    m_summaryCode = AdvCodeButton(this, 1703);
    grid->addWidget(m_summaryCheck, 0, 0, 1, 2);
    grid->addWidget(m_summary, 1, 0);
    grid->addWidget(m_summaryCode, 1, 1);
    v->addLayout(grid);
    QPushButton *restore = nullptr;
    v->addWidget(AdvButtons(this, &restore));
    restore->hide();
    connect(m_summaryCheck, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
    connect(m_summaryCode, &QPushButton::clicked, this,
            [this] { PopupTemplateCodeMenu(m_summaryCode, m_factType, true, false, m_summary); });
}

void CRoleAdvancedEditDlg::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_summary->setText(summaryTemplate);
    m_summaryCheck->setChecked(!summaryTemplate.isEmpty());
    UpdateEnabling();
}

void CRoleAdvancedEditDlg::showEvent(QShowEvent *event)
{
    Initialise();
    QDialog::showEvent(event);
}

void CRoleAdvancedEditDlg::UpdateEnabling()
{
    m_summary->setEnabled(m_summaryCheck->isChecked());
    m_summaryCode->setEnabled(m_summaryCheck->isChecked());
}

void CRoleAdvancedEditDlg::accept()
{
    Initialise();
    QString summary;
    if (!AdvCheckTemplate(this, m_summaryCheck, m_summary, &summary))
        return;
    summaryTemplate = summary;
    QDialog::accept();
}
