// The report subject dialog and the runner of the dialogs of opening a report.

#include "report/ui/selectrptrootdlg.h"

#include <algorithm>

#include "core/startup.h"
#include "core/geometry.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/modalservice.h"
#include "language/packs/langfiles.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schema.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/ui/comborec.h"
#include "recordlists/ui/selectordlg.h"
#include "recordlists/ui/taggrid.h"
#include "report/engine/newreport.h"
#include "report/engine/rptplugin.h"
#include "report/ui/rptoptsdlg.h"
#include "ui/treebox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

CSelectRptRootDlg::CSelectRptRootDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Select Subject for Report"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_typeLabel = new QLabel(QStringLiteral("Subject Type:"), this);
    m_typeLabel->setObjectName(QString::number(kTypeLabelId));
    m_type = new QComboBox(this);
    m_type->setObjectName(QString::number(kTypeId));
    m_typeLabel->setBuddy(m_type);
    grid->addWidget(m_typeLabel, 0, 0);
    grid->addWidget(m_type, 0, 1, Qt::AlignLeft);

    m_recordLabel = new QLabel(QStringLiteral("Subject Person:"), this);
    m_recordLabel->setObjectName(QString::number(kRecordLabelId));
    m_combo = new CQkComboRec(this);
    m_combo->setObjectName(QString::number(kRecordId));
    m_combo->setMinimumWidth(320);
    m_recordLabel->setBuddy(m_combo);
    grid->addWidget(m_recordLabel, 1, 0);
    grid->addWidget(m_combo, 1, 1);
    grid->setColumnStretch(1, 1);   // the labels keep their width
    layout->addLayout(grid);

    // The list takes the combo's place in multiple mode; "Select..." below it.
    m_select = new QPushButton(QStringLiteral("Select..."), this);
    m_select->setObjectName(QString::number(kSelectId));
    m_select->setAutoDefault(false);
    connect(m_select, &QPushButton::clicked, this, &CSelectRptRootDlg::SelectRecords);

    auto *gensRow = new QHBoxLayout;
    m_gensLabel = new QLabel(QStringLiteral("Generations:"), this);
    m_gensLabel->setObjectName(QString::number(kGenerationsLabelId));
    m_gens = new QComboBox(this);
    m_gens->setObjectName(QString::number(kGenerationsId));
    m_gens->setEditable(true);
    m_gens->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                      QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"),
                      QStringLiteral("All")});
    m_gens->setInsertPolicy(QComboBox::NoInsert);
    m_gensLabel->setBuddy(m_gens);
    connect(m_gens, &QComboBox::currentTextChanged, this, [this] { OnGenerationsEdited(); });
    gensRow->addWidget(m_gensLabel);
    gensRow->addWidget(m_gens);
    gensRow->addStretch(1);
    gensRow->addWidget(m_select);
    layout->addLayout(gensRow);

    // The report language (when it has a name) and the rest of the options.
    auto *linkRow = new QHBoxLayout;
    m_languageLink = new QLabel(this);
    m_languageLink->setObjectName(QStringLiteral("3038"));
    m_languageLink->setVisible(false);
    connect(m_languageLink, &QLabel::linkActivated, this, [this] { OpenOptions(true); });
    m_moreOptions = new QLabel(QStringLiteral("<a href=\"options\">More options...</a>"), this);
    m_moreOptions->setObjectName(QStringLiteral("3036"));
    connect(m_moreOptions, &QLabel::linkActivated, this, [this] { OpenOptions(false); });
    linkRow->addWidget(m_languageLink);
    linkRow->addStretch(1);
    linkRow->addWidget(m_moreOptions);
    layout->addLayout(linkRow);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectRptRootDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectRptRootDlg::reject);
    layout->addWidget(buttons);
    connect(m_type, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_ready && report && report->recordKind != 1)
            SetMultiple(index > 0);
    });
}

QString CSelectRptRootDlg::TitleFor(const QString &reportName)
{
    QString title = QStringLiteral("Select Subject for ") + reportName;
    const QString lower = title.toLower();
    if (!lower.contains(QLatin1String("report")) && !lower.contains(QLatin1String("sheet")) &&
        !lower.contains(QLatin1String("detail")))
        title += QStringLiteral(" Report");
    return title;
}

int CSelectRptRootDlg::ParseGenerations(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return 1000;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 1 && n <= 999 ? n : -1;
}

QString CSelectRptRootDlg::GenerationsText(int gens)
{
    return gens >= 1000 ? QStringLiteral("All") : QString::number(gens);
}

bool CSelectRptRootDlg::OnInitDialog()
{
    if (!report)
        return false;
    const int kind = report->recordKind < 0 ? 0 : report->recordKind;
    m_multiple = kind == 1 || startMultiple;
    setWindowTitle(TitleFor(report->ShownName()));

    QString singular = GetRecordKindName(kind, false, true);
    QString plural = GetRecordKindName(kind, true, true);
    if (singular.isEmpty())
        singular = plural = QStringLiteral("Record");
    if (kind == 1) {
        m_type->addItem(QStringLiteral("Families"));
        m_type->setEnabled(false);
    } else {
        m_type->addItems({QStringLiteral("Single ") + singular, QStringLiteral("Multiple ") + plural});
    }
    m_type->setCurrentIndex(m_multiple && kind != 1 ? 1 : 0);

    m_combo->Fill(kind, nullptr, true, true, false);
    if (currentRecord && currentRecord->GetRecordKind() == kind)
        m_combo->AddRecord(currentRecord, false, true);

    m_list = new CTagGrid;
    if (!m_list->Create(true, quint32(CTreeBox::kStyleTopLevelOnly), Rect(0, 0, 360, 200), this, kListId, false, 0,
                        0, this, true, false, 0, false, 0)) {
        delete m_list;
        m_list = nullptr;
        return false;
    }
    m_list->setObjectName(QString::number(kListId));
    m_list->fitColumns = true;
    m_list->SetRecordType(GetRecordTypeNode(kind));
    // As wide as the label and the combo together, eight combo heights tall.
    m_list->setMinimumHeight(m_combo->sizeHint().height() * 8);
    m_list->setMinimumWidth(m_typeLabel->sizeHint().width() + m_combo->minimumWidth() + 12);
    if (auto *grid = findChild<QGridLayout *>())
        grid->addWidget(m_list, 2, 0, 1, 2);

    m_recordLabel->setText(kind == 0 ? QStringLiteral("Subject Person:") : QStringLiteral("Subject Record:"));
    const bool gens = report->HasGenerations();
    m_gensLabel->setVisible(gens);
    m_gens->setVisible(gens);
    if (gens)
        m_gens->setCurrentText(GenerationsText(report->options.gens));
    RefreshLanguageLink();

    if (kind == 1) {
        // The families in which the current person is a spouse.
        if (auto *person = dynamic_cast<CIndRec *>(currentRecord))
            for (CFamRec *f = person->GetNextSpouseFamily(); f; f = person->GetNextSpouseFamily(f))
                AddToList(f);
        else if (currentRecord && currentRecord->GetRecordKind() == 1)
            AddToList(currentRecord);
    }
    if (m_multiple) {
        for (CRecordNode *record : selectedRecords)
            if (record && record->GetRecordKind() == kind)
                AddToList(record);
        // Nothing selected: the list starts with the current record.
        if (kind != 1 && ListedRecords().isEmpty() && currentRecord && currentRecord->GetRecordKind() == kind)
            AddToList(currentRecord);
    }
    // Wide enough to show the kind's columns whole (its family name, record
    // id and dates), not cut behind a scroll bar.
    m_list->WidenToColumns(0.8);
    SetMultiple(m_multiple);
    m_combo->setFocus();
    m_optionsChanged = false;
    m_ready = true;
    EndInitialising();
    return true;
}

void CSelectRptRootDlg::SetMultiple(bool multiple)
{
    m_multiple = multiple;
    m_recordLabel->setVisible(!multiple);
    m_combo->setVisible(!multiple);
    if (m_list)
        m_list->setVisible(multiple);
    m_select->setVisible(multiple);
    if (m_type->count() > 1)
        m_type->setCurrentIndex(multiple ? 1 : 0);
    adjustSize();
}

void CSelectRptRootDlg::AddToList(CRecordNode *record)
{
    if (!m_list || !record)
        return;
    m_list->AddRecord(record, true);
    // The columns measured again with the new row: a long source title
    // widens the names' column from what the others do not need.
    m_list->RefitColumns();
    if (m_ready)
        m_list->WidenToColumns(0.8);
}

QList<CRecordNode *> CSelectRptRootDlg::ListedRecords() const
{
    QList<CRecordNode *> out;
    if (!m_list)
        return out;
    CTreeBoxItem *row = nullptr;
    while (CDataNode *object = m_list->NextRowObject(&row))
        if (auto *record = dynamic_cast<CRecordNode *>(object))
            out.append(record);
    return out;
}

void CSelectRptRootDlg::SelectRecords()
{
    if (!report || !m_list)
        return;
    CSelectorDlg selector(report->recordKind < 0 ? 0 : report->recordKind, this);
    // The report's subjects listed here start the selection (not the active
    // window's selection); a plugin report says how many records it takes.
    selector.prefillFromActive = false;
    if (const CRptPluginLink *plugin = report->GetPlugin()) {
        selector.minCount = plugin->RecordsMin() > 0 ? plugin->RecordsMin() : -1;
        selector.maxCount = plugin->RecordsMax();
    }
    if (!selector.Prepare())
        return;
    std::vector<CDataNode *> listed;
    for (CRecordNode *record : ListedRecords())
        listed.push_back(record);
    selector.AddRecords(listed);
    if (RunRecordDialog(&selector) != QDialog::Accepted)
        return;
    m_list->DeleteAllRows(false);
    for (CDataNode *object : selector.Rows())
        if (auto *record = dynamic_cast<CRecordNode *>(object))
            AddToList(record);
}

void CSelectRptRootDlg::RefreshLanguageLink()
{
    const QString name = report ? LangGetPackDisplayName(report->options.languageId) : QString();
    m_languageLink->setText(QStringLiteral("<a href=\"language\">%1</a>").arg(name.toHtmlEscaped()));
    m_languageLink->setVisible(!name.isEmpty());
}

bool CSelectRptRootDlg::OpenOptions(bool languagePage)
{
    if (!report)
        return false;
    // The generations typed so far go with the options the sheet shows.
    if (report->HasGenerations()) {
        const int gens = ParseGenerations(m_gens->currentText());
        if (gens > 0)
            report->options.gens = gens;
    }
    bool changed = false;
    bool cancelled = false;
    if (report->PromptForOptions(cancelled)) {
        changed = !cancelled;
    } else {
        CRptOptsDlg dialog(this, report->options, QString(), report->TypeIndex(), report->recordKind,
                           report->GetPlugin());
        dialog.SetReport(report);
        if (languagePage)
            for (int i = 0; i < dialog.PageCount(); ++i)
                if (dialog.Page(i)->Group() == CRptSettings::kGroupLanguage)
                    dialog.Tabs()->setCurrentIndex(i);
        if (RunReportDialog(&dialog) == QDialog::Accepted) {
            report->options = dialog.Options();
            changed = true;
        }
    }
    if (changed) {
        // Stored with the subjects on OK.
        m_optionsChanged = true;
        if (report->HasGenerations())
            m_gens->setCurrentText(GenerationsText(report->options.gens));
    }
    RefreshLanguageLink();
    return changed;
}

void CSelectRptRootDlg::OnGenerationsEdited()
{
    if (m_ready && report && report->HasGenerations())
        m_optionsChanged = true;
}

bool CSelectRptRootDlg::TryAccept()
{
    if (!report)
        return false;
    if (report->HasGenerations()) {
        const int gens = ParseGenerations(m_gens->currentText());
        if (gens < 0) {
            UtMessageBox(this, QStringLiteral("Please enter an integer between 1 and 999."));
            m_gens->setFocus();
            return false;
        }
        report->options.gens = gens;
    }
    if (m_multiple) {
        const QList<CRecordNode *> records = ListedRecords();
        if (records.isEmpty()) {
            UtMessageBox(this, QStringLiteral("Please select one or more records"));
            return false;
        }
        report->SetSubjectsFromSelector(records);
        if (report->EntryCount() == 0)
            return false;
    } else {
        auto *record = dynamic_cast<CRecordNode *>(m_combo->GetSelectedRecord());
        if (!record) {
            UtMessageBox(this, QStringLiteral("Please select a subject for this report"));
            return false;
        }
        report->SetSingleSubject(record);
    }
    if (m_optionsChanged) {
        const QString path = report->GetDefinitionPath();
        if (!path.isEmpty())
            report->SaveOptions(path);
        m_optionsChanged = false;
    }
    return true;
}

void CSelectRptRootDlg::accept()
{
    if (!Initialise())
        return;
    if (TryAccept())
        QDialog::accept();
}

int RunReportDialog(QDialog *dialog)
{
    return GetModalService().RunDialog(*dialog, [dialog] {
        if (!UtCanShowModalBoxes()) {
            // Nobody to ask: the subject dialog's defaults are taken as it opens
            // (the current record, the current person's families).
            auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
            return subject && subject->Initialise() && subject->TryAccept() ? int(QDialog::Accepted)
                                                                            : int(QDialog::Rejected);
        }
        if (auto *base = dynamic_cast<CRecDlgBase *>(dialog))
            return base->DoModal();
        return AppExecDialog(dialog);
    });
}
