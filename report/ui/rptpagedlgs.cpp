#include "report/ui/rptpagedlgs.h"

#include "core/ui/messageservice.h"
#include "core/utpath.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

QDialogButtonBox *RptPageDlgButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The leading whole number of a text ("12 of 30" is 12); false without one.
bool RptLeadingNumber(const QString &text, long long *value)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d{1,12})"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return false;
    *value = m.captured(1).toLongLong();
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Go To Page

CRptGotoPageDlg::CRptGotoPageDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Go To Page"));
    setWindowTitle(QStringLiteral("Go To Page"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_totalCaption = new QLabel(QStringLiteral("Total Number of Pages:"), this);
    m_total = new QLabel(this);
    m_startCaption = new QLabel(QStringLiteral("Starting Page Number:"), this);
    m_start = new QLabel(this);
    grid->addWidget(m_totalCaption, 0, 0);
    grid->addWidget(m_total, 0, 1);
    grid->addWidget(m_startCaption, 1, 0);
    grid->addWidget(m_start, 1, 1);
    layout->addLayout(grid);
    m_byNumber = new QRadioButton(QStringLiteral("Select Page by Page Number"), this);
    m_bySequence = new QRadioButton(QStringLiteral("Select Page by Sequence Number"), this);
    layout->addWidget(m_byNumber);
    layout->addWidget(m_bySequence);
    auto *row = new QHBoxLayout;
    m_numberLabel = new QLabel(QStringLiteral("Page Number:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Number"));
    m_numberLabel->setBuddy(m_edit);
    row->addWidget(m_numberLabel);
    row->addWidget(m_edit, 1);
    layout->addLayout(row);
    layout->addWidget(RptPageDlgButtons(this));
    connect(m_byNumber, &QRadioButton::toggled, this, [this] { UpdateNumberLabel(); });
    connect(m_bySequence, &QRadioButton::toggled, this, [this] { UpdateNumberLabel(); });
}

bool CRptGotoPageDlg::Prepare()
{
    m_prepared = true;
    if (numberedMode) {
        m_totalCaption->setText(QStringLiteral("All Pages:"));
        m_startCaption->setText(QStringLiteral("Numbered Pages:"));
    }
    m_total->setText(totalText);
    m_start->setText(startText);
    const bool choice = firstPageNumber != 1 || (numberedMode && numberedPageCount > 0);
    m_byNumber->setVisible(choice);
    m_bySequence->setVisible(choice);
    if (choice) {
        if (numberedMode && numberedPageCount <= 0)
            m_bySequence->setChecked(true);
        else
            m_byNumber->setChecked(true);
    } else {
        m_byNumber->setChecked(true);
    }
    UpdateNumberLabel();
    m_edit->setText(QString::number(number));
    m_edit->setFocus();
    m_edit->selectAll();
    return pageCount > 0;
}

void CRptGotoPageDlg::UpdateNumberLabel()
{
    // Without the choice the number is a printed page number.
    const bool sequence = !m_bySequence->isHidden() && m_bySequence->isChecked();
    m_numberLabel->setText(sequence ? QStringLiteral("Sequence Number:") : QStringLiteral("Page Number:"));
}

int CRptGotoPageDlg::exec()
{
    if (!m_prepared && !Prepare())
        return QDialog::Rejected;
    if (pageCount <= 0)
        return QDialog::Rejected;
    return QDialog::exec();
}

void CRptGotoPageDlg::accept()
{
    if (!m_prepared)
        Prepare();
    if (pageCount <= 0) {
        reject();
        return;
    }
    const bool sequence = !m_bySequence->isHidden() && m_bySequence->isChecked();
    int low = 1, high = pageCount;
    if (!sequence) {
        if (numberedMode) {
            high = numberedPageCount;
        } else {
            low = firstPageNumber;
            high = firstPageNumber + pageCount - 1;
        }
    }
    long long value = 0;
    if (!RptLeadingNumber(m_edit->text(), &value) || value < low || value > high) {
        UtMessageBox(this, QStringLiteral("Please enter a number between %1 and %2").arg(low).arg(high));
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    number = unsigned(value);
    bySequence = sequence;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Select Page

CRptSelPageDlg::CRptSelPageDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Select Page"));
    setWindowTitle(QStringLiteral("Select Page"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Page:"), this);
    m_pages = new QComboBox(this);
    m_pages->setObjectName(QStringLiteral("Page"));
    m_pages->setEditable(true);
    m_pages->setInsertPolicy(QComboBox::NoInsert);
    label->setBuddy(m_pages);
    row->addWidget(label);
    row->addWidget(m_pages, 1);
    layout->addLayout(row);
    layout->addWidget(RptPageDlgButtons(this));
}

bool CRptSelPageDlg::Prepare()
{
    m_prepared = true;
    m_pages->clear();
    if (pageCount <= 0)
        return false;
    for (int i = 1; i <= pageCount; ++i)
        m_pages->addItem(QString::number(i));
    if (page < 0 || page >= pageCount)
        page = 0;
    m_pages->setCurrentIndex(page);
    return true;
}

int CRptSelPageDlg::exec()
{
    if ((!m_prepared && !Prepare()) || pageCount <= 0)
        return QDialog::Rejected;
    return QDialog::exec();
}

void CRptSelPageDlg::accept()
{
    if (!m_prepared)
        Prepare();
    if (pageCount <= 0) {
        reject();
        return;
    }
    long long value = 0;
    if (!RptLeadingNumber(m_pages->currentText(), &value) || value < 1 || value > pageCount) {
        UtMessageBox(this, QStringLiteral("Please enter a valid page number"));
        m_pages->setFocus();
        return;
    }
    page = int(value) - 1;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Save As Custom Report

CRptSaveAsCustomDlg::CRptSaveAsCustomDlg(QWidget *parent, CNewReport *report) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("Save As Custom Report"));
    setWindowTitle(QStringLiteral("Save As Custom Report"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Custom Report &Name:"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Name"));
    label->setBuddy(m_name);
    layout->addWidget(label);
    layout->addWidget(m_name);
    layout->addWidget(new QLabel(QStringLiteral("Custom Reports are accessible from the 'Publish' menu."), this));
    auto *buttons = RptPageDlgButtons(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);
    layout->addWidget(buttons);
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_ok->setEnabled(!text.trimmed().isEmpty()); });
}

void CRptSaveAsCustomDlg::accept()
{
    if (!m_report)
        return;
    const QString name = m_name->text().trimmed();
    auto refuse = [this](const QString &why) {
        UtMessageBox(this, why);
        m_name->setFocus();
        m_name->selectAll();
    };
    if (name.isEmpty()) {
        refuse(QStringLiteral("Report name must be supplied"));
        return;
    }
    if (name.compare(m_report->GetReportName(), Qt::CaseInsensitive) == 0) {
        refuse(QStringLiteral("This is the original report name.  Please pick another."));
        return;
    }
    QString error;
    if (!UtValidateFileName(name, &error, false)) {
        refuse(error);
        return;
    }
    QString path;
    GetReportFilePath(name, kRptCustom, path);
    if (path.isEmpty()) {
        refuse(QStringLiteral("The custom reports folder is not known.  Cannot save the report."));
        return;
    }
    if (QFileInfo::exists(path)) {
        refuse(QStringLiteral("A custom report with this name already exists.  Please choose another name"));
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_report->SaveAsCustom(name);
    if (!QFileInfo::exists(path)) {
        refuse(QStringLiteral("The custom report could not be written to %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    QDialog::accept();
}
