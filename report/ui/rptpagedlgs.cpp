#include "report/ui/rptpagedlgs.h"

#include "core/ui/messageservice.h"
#include "core/utpath.h"
#include "core/ui/appmodal.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datatree.h"
#include "model/ui/datarefdlg.h"
#include "report/options/rptsettings.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// The "Hide/Show Item" choices of the item dialogs.
// ids: the dialog's control ids of the three choices.
QGroupBox *RptShowHideGroup(QWidget *parent, QRadioButton **show, QRadioButton **showEmpty, QRadioButton **hide,
                            const std::array<int, 3> &ids)
{
    auto *group = new QGroupBox(QStringLiteral("Hide/Show Item"), parent);
    auto *groupLayout = new QVBoxLayout(group);
    *show = new QRadioButton(QStringLiteral("Show if not empty"), group);
    (*show)->setObjectName(QString::number(ids[0]));
    *showEmpty = new QRadioButton(QStringLiteral("Show even if empty"), group);
    (*showEmpty)->setObjectName(QString::number(ids[1]));
    *hide = new QRadioButton(QStringLiteral("Hide"), group);
    (*hide)->setObjectName(QString::number(ids[2]));
    for (QRadioButton *b : {*show, *showEmpty, *hide})
        groupLayout->addWidget(b);
    return group;
}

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
    if (m_report->GetPlugin() && m_report->Location() != kRptCustom) {
        // A plugin report goes to the plugins folder with its script.
        bool exists = false;
        const bool saved = SavePluginReportAs(m_report, name, m_report->Location() == kRptPlugin, exists);
        if (exists)
            refuse(QStringLiteral("A custom report with this name already exists.  Please choose another name"));
        else if (saved)
            QDialog::accept();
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

// ---------------------------------------------------------------------------
// Heading Details

namespace {

const RptHeadingInfo kRptHeadingInfo[kRptHeadingCount] = {
    {"Record", 1, false, -1},
    {"Record", 1, false, 0},
    {"Record", 1, false, 1},
    {"Record", 1, false, 3},
    {"Record", 1, false, 7},
    {"List Name", 1, false, -1},
    {"Sources (all)", 1, true, -1},
    {"Index", 1, false, -1},
    {"Family Member", 2, false, 0},
    {"Ind. Events & Attrs", 2, true, 0},
    {"Lds Ordinances", 2, true, -1},
    {"Marriage", 2, false, 1},
    {"Individual Notes", 2, false, 0},
    {"Marriage Notes", 2, false, 1},
    {"Sources (record)", 2, true, -1},
    {"People", 2, true, 7},
    {"Details", 2, true, 7},
    {"Add. Info.", 3, false, -1},
    {"Repository", 3, true, -1},
    {"Summary", 2, true, -1},
};

} // namespace

quint32 RptRecordKindMask(int kind)
{
    if (kind < 0 || kind > 11)
        return 0;
    CSchema *schema = GetDataTreeSchema();
    const CTypeNode *type = schema ? schema->RecordType(kind) : nullptr;
    return type ? type->GetRecordKindMask() : 0;
}

namespace {

quint32 RptHeadingKindMask(int heading)
{
    return RptRecordKindMask(RptHeadingDetails(heading).recordKind);
}

} // namespace

QString RptChooseDataRef(QWidget *parent, quint32 mask, int contextKind)
{
    CDataRefDlg picker(parent, mask, CDataRefDlg::kModePick, nullptr, contextKind);
    return AppExecDialog(&picker) == QDialog::Accepted ? picker.referenceText : QString();
}

const RptHeadingInfo &RptHeadingDetails(int index)
{
    static const RptHeadingInfo none = {"", 0, false, -1};
    return index >= 0 && index < kRptHeadingCount ? kRptHeadingInfo[index] : none;
}

CRptHdgDlg::CRptHdgDlg(QWidget *parent, CRptSettings *options, int heading)
    : QDialog(parent), m_options(options), m_heading(std::clamp(heading, 0, kRptHeadingCount - 1))
{
    setObjectName(QStringLiteral("Heading Details"));
    setWindowTitle(QStringLiteral("Heading Details"));
    const RptHeadingInfo &info = RptHeadingDetails(m_heading);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_name = new QLabel(QString::fromLatin1(info.label), this);
    m_name->setObjectName(QString::number(kNameId));
    m_level = new QLabel(QString::number(info.level), this);
    m_level->setObjectName(QString::number(kLevelId));
    grid->addWidget(new QLabel(QStringLiteral("Heading:"), this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Level:"), this), 1, 0);
    grid->addWidget(m_level, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto *shows = new QHBoxLayout;
    m_show = new QRadioButton(QStringLiteral("Show"), this);
    m_show->setObjectName(QString::number(kShowId));
    m_showEmpty = new QRadioButton(QStringLiteral("Show even if empty"), this);
    m_showEmpty->setObjectName(QString::number(kShowEmptyId));
    m_hide = new QRadioButton(QStringLiteral("Hide"), this);
    m_hide->setObjectName(QString::number(kHideId));
    for (QRadioButton *b : {m_show, m_showEmpty, m_hide})
        shows->addWidget(b);
    shows->addStretch(1);
    layout->addLayout(shows);

    auto *textRow = new QHBoxLayout;
    m_text = new QLineEdit(this);
    m_text->setObjectName(QString::number(kTextId));
    m_text->setMinimumWidth(320);
    m_insert = new QPushButton(QStringLiteral("<< &Insert Data Ref..."), this);
    m_insert->setObjectName(QString::number(kInsertId));
    m_insert->setAutoDefault(false);
    textRow->addWidget(m_text, 1);
    textRow->addWidget(m_insert);
    layout->addLayout(textRow);
    layout->addWidget(RptPageDlgButtons(this));

    // A heading of any record has no fields to name.
    m_insert->setEnabled(info.recordKind >= 0);
    const RptHeadingOpt current = m_options ? m_options->headings[m_heading] : RptHeadingOpt();
    // Every standard heading has a default text, so every text is edited.
    if (!RptHeadingDefaultText(m_heading).isEmpty()) {
        m_text->setText(current.text);
    } else {
        m_text->setText(QStringLiteral("<not editable>"));
        m_text->setEnabled(false);
    }
    m_showEmpty->setEnabled(info.evenIfEmpty);
    if (current.show == 2)
        m_hide->setChecked(true);
    else if (current.show == 1 && info.evenIfEmpty)
        m_showEmpty->setChecked(true);
    else
        m_show->setChecked(true);
    connect(m_insert, &QPushButton::clicked, this, [this] { InsertDataRef(); });
    m_text->setFocus();
}

bool CRptHdgDlg::InsertDataRef()
{
    const quint32 mask = RptHeadingKindMask(m_heading);
    if (!m_insert->isEnabled() || mask == 0)
        return false;
    const QString text = RptChooseDataRef(this, mask);
    if (text.isEmpty())
        return false;
    // In place of the selection, undoable.
    m_text->insert(text);
    m_text->setFocus();
    return true;
}

void CRptHdgDlg::accept()
{
    if (m_options) {
        RptHeadingOpt &heading = m_options->headings[m_heading];
        heading.show = m_hide->isChecked() ? 2 : m_showEmpty->isChecked() ? 1 : 0;
        if (!RptHeadingDefaultText(m_heading).isEmpty())
            heading.text = m_text->text();
    }
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Edit Item Details

CRptShowHideDlg::CRptShowHideDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Edit Item Details"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_label = new QLineEdit(this);
    m_label->setObjectName(QString::number(kLabelId));
    m_expression = new QLineEdit(this);
    m_expression->setObjectName(QString::number(kExpressionId));
    m_expression->setMinimumWidth(300);
    m_insert = new QPushButton(QStringLiteral("<< &Insert Data Ref..."), this);
    m_insert->setObjectName(QString::number(kInsertId));
    m_insert->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("Label:"), this), 0, 0);
    grid->addWidget(m_label, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Expression:"), this), 1, 0);
    grid->addWidget(m_expression, 1, 1);
    grid->addWidget(m_insert, 1, 2);
    layout->addLayout(grid);
    layout->addWidget(RptShowHideGroup(this, &m_show, &m_showEmpty, &m_hide, {kShowId, kShowEmptyId, kHideId}));
    QDialogButtonBox *buttons = RptPageDlgButtons(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(m_insert, &QPushButton::clicked, this, [this] { InsertDataRef(); });
}

void CRptShowHideDlg::Prepare()
{
    setWindowTitle(adding ? QStringLiteral("Add Item") : QStringLiteral("Edit Item Details"));
    if (adding && m_ok)
        m_ok->setText(QStringLiteral("Add"));
    m_label->setText(label);
    m_expression->setText(expression);
    // A standard item keeps its label and expression.
    m_label->setEnabled(custom);
    m_expression->setEnabled(custom);
    m_insert->setEnabled(custom && (recordKind >= 0 || adding) && RptRecordKindMask(recordKind) != 0);
    m_showEmpty->setEnabled(canShowEmpty);
    if (showMode == 0)
        m_hide->setChecked(true);
    else if (showMode == 2 && canShowEmpty)
        m_showEmpty->setChecked(true);
    else
        m_show->setChecked(true);
}

bool CRptShowHideDlg::InsertDataRef()
{
    const quint32 mask = RptRecordKindMask(recordKind);
    if (!m_insert->isEnabled() || mask == 0)
        return false;
    const QString text = RptChooseDataRef(this, mask);
    if (text.isEmpty())
        return false;
    m_expression->insert(text);
    m_expression->setFocus();
    return true;
}

void CRptShowHideDlg::accept()
{
    if (custom) {
        const QString labelText = m_label->text().trimmed();
        const QString expressionText = m_expression->text().trimmed();
        if (labelText.isEmpty()) {
            UtMessageBox(this, QStringLiteral("Label is missing"));
            m_label->setFocus();
            return;
        }
        if (expressionText.isEmpty()) {
            UtMessageBox(this, QStringLiteral("Expression is missing"));
            m_expression->setFocus();
            return;
        }
        label = labelText;
        expression = expressionText;
    }
    showMode = m_show->isChecked() ? 1 : m_showEmpty->isChecked() ? 2 : 0;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Edit Item Details with sections

CRptSectionItemDlg::CRptSectionItemDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Edit Item Details"));
    setWindowTitle(QStringLiteral("Edit Item Details"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_section = new QComboBox(this);
    m_section->setObjectName(QString::number(kSectionId));
    m_label = new QLineEdit(this);
    m_label->setObjectName(QString::number(kLabelId));
    m_expression = new QLineEdit(this);
    m_expression->setObjectName(QString::number(kExpressionId));
    m_expression->setMinimumWidth(300);
    m_insert = new QPushButton(QStringLiteral("<< &Insert Data Ref..."), this);
    m_insert->setObjectName(QString::number(kInsertId));
    m_insert->setAutoDefault(false);
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("&Section:"), m_section), 0, 0);
    grid->addWidget(m_section, 0, 1, Qt::AlignLeft);
    grid->addWidget(label(QStringLiteral("&Label:"), m_label), 1, 0);
    grid->addWidget(m_label, 1, 1);
    grid->addWidget(label(QStringLiteral("&Expression:"), m_expression), 2, 0);
    grid->addWidget(m_expression, 2, 1);
    grid->addWidget(m_insert, 2, 2);
    layout->addLayout(grid);
    layout->addWidget(RptShowHideGroup(this, &m_show, &m_showEmpty, &m_hide, {kShowId, kShowEmptyId, kHideId}));
    QDialogButtonBox *buttons = RptPageDlgButtons(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(m_insert, &QPushButton::clicked, this, [this] { InsertDataRef(); });
}

void CRptSectionItemDlg::Prepare()
{
    setWindowTitle(adding ? QStringLiteral("Add Item") : QStringLiteral("Edit Item Details"));
    if (adding && m_ok)
        m_ok->setText(QStringLiteral("Add"));
    // The sections in table order; the one of the item's record kind chosen
    // (the first when none is).
    m_section->clear();
    int chosen = -1;
    for (int i = 0; i < sections.size(); ++i) {
        m_section->addItem(sections[i].name, sections[i].list);
        if (chosen < 0 && sections[i].recordKind == recordKind)
            chosen = i;
    }
    if (chosen < 0 && !sections.isEmpty())
        chosen = 0;
    m_section->setCurrentIndex(chosen);
    m_section->setEnabled(adding);
    m_label->setText(label);
    m_expression->setText(expression);
    // A standard item keeps its label and expression.
    m_label->setEnabled(custom);
    m_expression->setEnabled(custom);
    m_insert->setEnabled(custom && (adding || recordKind >= 0));
    m_showEmpty->setEnabled(canShowEmpty);
    if (showMode == 0)
        m_hide->setChecked(true);
    else if (showMode == 2 && canShowEmpty)
        m_showEmpty->setChecked(true);
    else
        m_show->setChecked(true);
}

const CRptSnDets *CRptSectionItemDlg::ChosenSection()
{
    const int i = m_section->currentIndex();
    const CRptSnDets *section = i >= 0 && i < sections.size() ? &sections[i] : nullptr;
    if (!section || section->recordKind < 0 || section->recordKind > 11) {
        UtMessageBox(this, QStringLiteral("Please select a section"));
        m_section->setFocus();
        return nullptr;
    }
    return section;
}

bool CRptSectionItemDlg::InsertDataRef()
{
    if (!m_insert->isEnabled())
        return false;
    // In add mode the section chosen decides whose fields can be named.
    if (adding) {
        const CRptSnDets *section = ChosenSection();
        if (!section)
            return false;
        recordKind = section->recordKind;
    }
    if (recordKind < 0 || recordKind > 11)
        return false;
    const QString text = RptChooseDataRef(this, RptRecordKindMask(recordKind));
    if (text.isEmpty())
        return false;
    // In place of the selection, undoable.
    m_expression->insert(text);
    m_expression->setFocus();
    return true;
}

void CRptSectionItemDlg::accept()
{
    int kind = recordKind, value = sectionValue;
    if (adding) {
        const CRptSnDets *section = ChosenSection();
        if (!section)
            return;
        kind = section->recordKind;
        value = section->list;
    }
    QString labelText = label, expressionText = expression;
    if (custom) {
        labelText = m_label->text().trimmed();
        expressionText = m_expression->text().trimmed();
        if (expressionText.isEmpty()) {
            UtMessageBox(this, QStringLiteral("Expression is missing"));
            m_expression->setFocus();
            return;
        }
        if (labelText.isEmpty() &&
            UtMessageBox(this, QStringLiteral("Label is missing.  Proceed anyway?"), QString(), kMbOkCancel) !=
                kIdOk) {
            m_label->setFocus();
            return;
        }
    }
    // Nothing is stored until every check passed.
    recordKind = kind;
    sectionValue = value;
    label = labelText;
    expression = expressionText;
    showMode = m_show->isChecked() ? 1 : m_showEmpty->isChecked() ? 2 : 0;
    QDialog::accept();
}
