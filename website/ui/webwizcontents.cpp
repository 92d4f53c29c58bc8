#include "website/ui/webwizcontents.h"

#include "website/ui/websiteui.h"
#include "website/ui/webwizard.h"
#include "website/webpackagesettings.h"
#include "website/webtocitem.h"

#include "core/geometry.h"
#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/uterror.h"
#include "core/utfile.h"
#include "media/isimage.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schema.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "recordlists/ui/recseldlg.h"
#include "recordlists/ui/selectordlg.h"
#include "recordlists/ui/taggrid.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/ui/picsizedlg.h"
#include "report/ui/rptoptsdlg.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const char kWebMissingEntry[] = "Missing Table of Contents Entry";
const QLatin1String kTocCustom(" (custom)");
const char kTocPictureFilter[] = "Web Image Files (.jpg,.jpeg,.gif,.png)|*.JPG;*.JPEG;*.GIF;*.PNG;|JPEG Files (.jpg,.jpeg)|*.JPG;*.JPEG|GIF Files (.gif)|*.GIF|PNG Files (.png)|*.PNG|All files (*.*)|*.*||";

QLineEdit *webEdit(QWidget *parent, int id, bool readOnly = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(readOnly);
    edit->setMinimumWidth(260);
    return edit;
}

QPushButton *webButton(QWidget *parent, const QString &text, int id)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

// OK and Cancel at the bottom of an item dialog.
void webOkCancel(QDialog *dialog, QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *ok = webButton(dialog, QStringLiteral("OK"), 1);
    ok->setDefault(true);
    auto *cancel = webButton(dialog, QStringLiteral("Cancel"), 2);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void webRefuse(QWidget *parent, const QString &text, QWidget *focus)
{
    UtMessageBox(parent, text);
    if (focus)
        focus->setFocus();
}

Size webPictureSize(const QString &path)
{
    Size size;
    if (path.isEmpty() || !GetImageFileDimensions(path, &size))
        return Size();
    return size;
}

QString webDisplayText(const CDataNode *record)
{
    QString text;
    if (record)
        record->GetDisplayText(text);
    return text;
}

bool webIsPrivate(const CDataNode *record)
{
    return WebRecordHasFlag(record, FindFlagType(QStringLiteral("Private"), true));
}

// Chooses records of a kind with the record selector, pre-filled; false when cancelled.
bool webSelectRecords(QWidget *parent, int recordKind, QList<int> &ids)
{
    CSelectorDlg selector(recordKind, parent);
    selector.prefillFromActive = false;
    if (!selector.Prepare())
        return false;
    std::vector<CDataNode *> start;
    for (int id : ids) {
        if (CDataNode *r = FindRecordById(recordKind, id))
            start.push_back(r);
    }
    selector.AddRecords(start);
    if (WebExecDialog(&selector) != QDialog::Accepted)
        return false;
    ids.clear();
    for (CDataNode *r : selector.Rows()) {
        if (auto *node = dynamic_cast<CRecordNode *>(r))
            ids.append(node->GetRecordId());
    }
    return true;
}

} // namespace

// ---- the picture size selector ----

CWebPicSizeCombo::CWebPicSizeCombo(QWidget *parent) : QComboBox(parent)
{
    addItem(QStringLiteral("Default"), 0);
    addItem(QStringLiteral("Original"), 1);
    addItem(QStringLiteral("Choose..."), -1);
    connect(this, qOverload<int>(&QComboBox::activated), this, &CWebPicSizeCombo::OnActivated);
}

void CWebPicSizeCombo::SetChosen(int width, int height)
{
    const int old = findData(2);
    if (old >= 0)
        removeItem(old);
    const int at = findData(-1);
    insertItem(at, QStringLiteral("%1 x %2 pixels").arg(width).arg(height), 2);
    setCurrentIndex(at);
    m_width = width;
    m_height = height;
}

void CWebPicSizeCombo::Show(int mode, int width, int height)
{
    m_width = width;
    m_height = height;
    if (mode == 2)
        SetChosen(width, height);
    else
        setCurrentIndex(findData(mode == 1 ? 1 : 0));
    m_previous = currentIndex();
}

void CWebPicSizeCombo::Read(int &mode, int &width, int &height) const
{
    width = 640;
    height = 480;
    mode = 0;
    const int data = currentIndex() < 0 ? -1 : currentData().toInt();
    if (data == 1) {
        mode = 1;
        width = height = 0;
    } else if (data == 2) {
        mode = 2;
        const QRegularExpression digits(QStringLiteral("\\d+"));
        auto it = digits.globalMatch(currentText());
        if (it.hasNext())
            width = it.next().captured().toInt();
        if (it.hasNext())
            height = it.next().captured().toInt();
    }
}

void CWebPicSizeCombo::OnActivated(int index)
{
    const int data = itemData(index).toInt();
    if (data == 0) {
        m_width = 640;
        m_height = 480;
    }
    if (data != -1) {
        m_previous = index;
        return;
    }
    const QString path = picturePath ? picturePath() : QString();
    const auto refuse = [this] {
        UtMessageBox(this, QStringLiteral("Picture not found or not recognised."));
        setCurrentIndex(m_previous);
    };
    if (path.isEmpty()) {
        refuse();
        return;
    }
    const Size own = webPictureSize(path);
    if (own.cx <= 0 || own.cy <= 0) {
        refuse();
        return;
    }
    CPicSizeDlg dialog(this);
    const int previousData = itemData(m_previous).toInt();
    if (previousData == 1 || m_width <= 0 || m_height <= 0) {
        dialog.width = own.cx;
        dialog.height = own.cy;
    } else {
        dialog.width = previousData == 0 ? 640 : m_width;
        dialog.height = previousData == 0 ? 480 : m_height;
    }
    dialog.sourceWidth = own.cx;
    dialog.sourceHeight = own.cy;
    if (WebExecDialog(&dialog) != QDialog::Accepted) {
        setCurrentIndex(m_previous);
        return;
    }
    SetChosen(dialog.width, dialog.height);
    m_previous = currentIndex();
}

// ---- step 4 ----

CWebWizPage3::CWebWizPage3(CWebWizSheet *sheet) : m_sheet(sheet)
{
    setObjectName(QStringLiteral("526"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Choose the items to list in the Table of Contents on the Home page."), this));
    auto *row = new QHBoxLayout;
    m_available = new QTreeWidget(this);
    m_available->setObjectName(QStringLiteral("1890"));
    m_available->setColumnCount(2);
    m_available->setHeaderLabels({QStringLiteral("Available Items"), QStringLiteral("Type")});
    m_available->header()->setSectionsClickable(false);
    m_available->setRootIsDecorated(false);
    m_available->header()->setStretchLastSection(false);
    m_available->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_available->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Wide enough for the longest standard report's name beside its type.
    m_available->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("Individual Summary Report (for Web, CD or DVD)")) +
        fontMetrics().horizontalAdvance(QStringLiteral("Link to website")) + 48);
    row->addWidget(m_available, 3);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    auto *add = webButton(this, QStringLiteral(">"), kAddId);
    auto *remove = webButton(this, QStringLiteral("<"), kRemoveId);
    // The arrow buttons are as narrow as their arrows allow.
    for (QPushButton *arrow : {add, remove})
        arrow->setMaximumWidth(fontMetrics().height() * 3);
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch(1);
    row->addLayout(middle);
    auto *right = new QVBoxLayout;
    m_contents = new QListWidget(this);
    m_contents->setObjectName(QStringLiteral("1891"));
    m_contents->setSelectionMode(QAbstractItemView::ExtendedSelection);
    right->addWidget(new QLabel(QStringLiteral("Table of Contents"), this));
    right->addWidget(m_contents, 1);
    auto *moves = new QHBoxLayout;
    auto *up = webButton(this, QStringLiteral("\u25B2"), kUpId);
    auto *down = webButton(this, QStringLiteral("\u25BC"), kDownId);
    m_edit = webButton(this, QStringLiteral("Edit..."), kEditId);
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch(1);
    moves->addWidget(m_edit);
    right->addLayout(moves);
    row->addLayout(right, 2);
    layout->addLayout(row, 1);
    m_common = new QCheckBox(QStringLiteral("Show most commonly-used reports only"), this);
    m_common->setObjectName(QString::number(kCommonOnlyId));
    m_common->setChecked(true);
    layout->addWidget(m_common);
    connect(add, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem *r = m_available->currentItem())
            AddAvailable(m_available->indexOfTopLevelItem(r));
    });
    connect(m_available, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *r) { AddAvailable(m_available->indexOfTopLevelItem(r)); });
    connect(remove, &QPushButton::clicked, this, &CWebWizPage3::RemoveSelected);
    connect(m_edit, &QPushButton::clicked, this, &CWebWizPage3::EditSelected);
    connect(m_contents, &QListWidget::itemDoubleClicked, this, &CWebWizPage3::EditSelected);
    connect(m_contents, &QListWidget::itemSelectionChanged, this,
            [this] { m_edit->setEnabled(!m_contents->selectedItems().isEmpty()); });
    connect(up, &QPushButton::clicked, this, [this] { Move(true); });
    connect(down, &QPushButton::clicked, this, [this] { Move(false); });
    connect(m_common, &QCheckBox::toggled, this, &CWebWizPage3::FillAvailable);
    m_edit->setEnabled(false);
}

void CWebWizPage3::initializePage()
{
    FillAvailable();
    FillContents();
}

void CWebWizPage3::FillAvailable()
{
    m_available->clear();
    const bool common = m_common->isChecked();
    struct Row
    {
        QString name, type;
        int kind;
    };
    QList<Row> reports;
    const auto listed = [&](int location, int kind) {
        QStringList names;
        ListReportFiles(names, location);
        for (const QString &name : names) {
            int sub = 0;
            const int type = ReportTypeOfFile(name, location, &sub);
            if (type == 5)
                continue;   // lists are never offered
            if (location == kRptStandard) {
                bool offered = false;
                if (type == 0)
                    offered = !common || name.compare(QLatin1String("Individual Summary Report (for Web, CD or DVD)"), Qt::CaseInsensitive) == 0;
                else if (type == 1)
                    offered = !common || name.compare(QLatin1String("Family Group Sheet (for Web, CD or DVD)"), Qt::CaseInsensitive) == 0;
                else if (type == 3 || type == 4 || type == 8 || type == 9 || type == 10)
                    offered = true;
                else
                    offered = !common;
                if (!offered)
                    continue;
                reports.append({name, QStringLiteral("Report"), kind});
            } else {
                reports.append({name + kTocCustom, QStringLiteral("Report"), kind});
            }
        }
    };
    listed(kRptStandard, kReportStd);
    listed(kRptCustom, kReportCustom);
    listed(kRptPlugin, kReportPlugin);
    std::stable_sort(reports.begin(), reports.end(),
                     [](const Row &a, const Row &b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    QList<Row> rows{{QStringLiteral("Link to page"), QStringLiteral("Link to page"), kLinkPage},
                    {QStringLiteral("Picture"), QStringLiteral("Image"), kPicture},
                    {QStringLiteral("Gedcom File or Other Download"), QStringLiteral("Download"), kDownload},
                    {QStringLiteral("Link to website"), QStringLiteral("Link to website"), kLinkSite}};
    rows += reports;
    rows.append({QStringLiteral("Index"), QStringLiteral("Index"), kIndex});
    for (const Row &r : rows) {
        auto *item = new QTreeWidgetItem(m_available, {r.name, r.type});
        item->setData(0, Qt::UserRole, r.kind);
    }
}

void CWebWizPage3::AppendRow(CWebTocItem *item, const QString &text)
{
    auto *row = new QListWidgetItem(text, m_contents);
    row->setData(Qt::UserRole, QVariant::fromValue<void *>(item));
}

CWebTocItem *CWebWizPage3::RowItem(int row) const
{
    QListWidgetItem *r = m_contents->item(row);
    return r ? static_cast<CWebTocItem *>(r->data(Qt::UserRole).value<void *>()) : nullptr;
}

void CWebWizPage3::FillContents()
{
    m_contents->clear();
    for (CWebTocItem *item : m_sheet->Settings().tocItems) {
        if (item->kind < 1 || item->kind > 8)
            continue;
        if (item->kind == CWebTocItem::kInternalLink) {
            CDataNode *person = FindRecordById(int(RecordKind::Individual), static_cast<CWebTocInt *>(item)->recordId);
            if (!person || !person->HasFlag(CWebPackageSettings::kFeaturedMark))
                continue;   // dropped: no longer featured
        }
        AppendRow(item, item->kind == CWebTocItem::kIndex ? QStringLiteral("Index") : item->entryText);
    }
    m_edit->setEnabled(false);
}

int CWebWizPage3::FindAvailable(const QString &firstColumn) const
{
    for (int i = 0; i < m_available->topLevelItemCount(); ++i) {
        if (m_available->topLevelItem(i)->text(0) == firstColumn)
            return i;
    }
    return -1;
}

bool CWebWizPage3::AddAvailable(int rowIndex)
{
    QTreeWidgetItem *row = m_available->topLevelItem(rowIndex);
    if (!row)
        return false;
    const int kind = row->data(0, Qt::UserRole).toInt();
    CWebPackageSettings &settings = m_sheet->Settings();
    switch (kind) {
    case kReportStd:
    case kReportCustom:
    case kReportPlugin: {
        QString name = row->text(0);
        if (kind != kReportStd && name.endsWith(kTocCustom, Qt::CaseInsensitive))
            name.chop(kTocCustom.size());
        const int location = kind == kReportStd ? kRptStandard : kind == kReportCustom ? kRptCustom : kRptPlugin;
        QString error;
        std::unique_ptr<CNewReport> report(OpenReport(name, location, error));
        if (!report) {
            if (!error.isEmpty())
                UtMessageBox(this, error);
            return false;
        }
        auto item = std::make_unique<CWebTocRpt>(kind);
        item->reportName = row->text(0);
        item->reportType = report->TypeIndex();
        item->recordKind = report->recordKind;
        item->recordIds = report->GetSubjectIds();
        // A report of records asks for them here (the full dialog); one
        // without records asks only for its entry.
        const bool entryOnly = report->recordKind < 0 || item->reportType == 5 || item->reportType == 12;
        CWebTocRptDlg dialog(this, item.get(), entryOnly, row->text(0));
        if (WebExecDialog(&dialog) != QDialog::Accepted)
            return false;
        item->entryText = dialog.entryText;
        item->recordCount = int(item->recordIds.size());
        AppendRow(item.get(), item->entryText);
        settings.tocItems.append(item.release());
        return true;
    }
    case kPicture: {
        CWebTocPicDlg dialog(this, nullptr);
        if (WebExecDialog(&dialog) != QDialog::Accepted || !dialog.Item())
            return false;
        AppendRow(dialog.Item(), dialog.Item()->entryText);
        settings.tocItems.append(dialog.Item());
        return true;
    }
    case kLinkPage: {
        CWebTocIntDlg dialog(this, nullptr, QString());
        if (WebExecDialog(&dialog) != QDialog::Accepted || !dialog.Item())
            return false;
        AppendRow(dialog.Item(), dialog.Item()->entryText);
        settings.tocItems.append(dialog.Item());
        return true;
    }
    case kLinkSite: {
        CWebTocExtDlg dialog(this, nullptr);
        if (WebExecDialog(&dialog) != QDialog::Accepted || !dialog.Item())
            return false;
        AppendRow(dialog.Item(), dialog.Item()->entryText);
        settings.tocItems.append(dialog.Item());
        return true;
    }
    case kDownload: {
        CWebTocDnlDlg dialog(this, nullptr);
        if (WebExecDialog(&dialog) != QDialog::Accepted || !dialog.Item())
            return false;
        AppendRow(dialog.Item(), dialog.Item()->entryText);
        settings.tocItems.append(dialog.Item());
        return true;
    }
    case kIndex: {
        if (UtMessageBox(this,
                         QStringLiteral("It is not necessary to include an entry for the index in the Table of Contents "
                                        "as there will be a link to the Index on each page in the menu bar.  Do you wish "
                                        "to add one anyway?"),
                         QString(), kMbYesNo | kMbIconQuestion)
            != kIdYes)
            return false;
        auto *item = new CWebTocIndex;
        AppendRow(item, QStringLiteral("Index"));
        settings.tocItems.append(item);
        return true;
    }
    default:
        return false;
    }
}

void CWebWizPage3::EditSelected()
{
    QListWidgetItem *row = m_contents->currentItem();
    if (!row || !row->isSelected())
        return;
    CWebTocItem *item = RowItem(m_contents->row(row));
    if (!item)
        return;
    switch (item->kind) {
    case kPicture: {
        CWebTocPicDlg dialog(this, static_cast<CWebTocPic *>(item));
        if (WebExecDialog(&dialog) == QDialog::Accepted)
            row->setText(item->entryText);
        break;
    }
    case kLinkPage: {
        CWebTocIntDlg dialog(this, static_cast<CWebTocInt *>(item), row->text());
        if (WebExecDialog(&dialog) == QDialog::Accepted)
            row->setText(item->entryText);
        break;
    }
    case kLinkSite: {
        CWebTocExtDlg dialog(this, static_cast<CWebTocExt *>(item));
        if (WebExecDialog(&dialog) == QDialog::Accepted)
            row->setText(item->entryText);
        break;
    }
    case kDownload: {
        CWebTocDnlDlg dialog(this, static_cast<CWebTocDnl *>(item));
        if (WebExecDialog(&dialog) == QDialog::Accepted)
            row->setText(item->entryText);
        break;
    }
    case kIndex:
        UtMessageBox(this, QStringLiteral("No details to edit."));
        break;
    default: {
        auto *report = static_cast<CWebTocRpt *>(item);
        item->entryText = row->text();
        const bool entryOnly = report->reportType == 5 || report->reportType == 12 || report->recordKind < 0;
        CWebTocRptDlg dialog(this, report, entryOnly, report->reportName);
        if (!dialog.OpenError().isEmpty()) {
            UtMessageBox(this, dialog.OpenError());
            break;
        }
        if (WebExecDialog(&dialog) == QDialog::Accepted) {
            report->entryText = dialog.entryText;
            report->recordCount = int(report->recordIds.size());
            row->setText(dialog.entryText);
        }
        break;
    }
    }
}

void CWebWizPage3::RemoveSelected()
{
    QListWidgetItem *row = m_contents->currentItem();
    if (!row || !row->isSelected())
        return;
    CWebTocItem *item = RowItem(m_contents->row(row));
    m_sheet->Settings().tocItems.removeAll(item);
    delete item;
    delete row;
}

void CWebWizPage3::Move(bool up)
{
    QList<int> selected;
    for (QListWidgetItem *r : m_contents->selectedItems())
        selected.append(m_contents->row(r));
    if (selected.isEmpty())
        return;
    std::sort(selected.begin(), selected.end());
    if ((up && selected.first() == 0) || (!up && selected.last() == m_contents->count() - 1))
        return;
    if (!up)
        std::reverse(selected.begin(), selected.end());
    for (int at : selected) {
        QListWidgetItem *r = m_contents->takeItem(at);
        m_contents->insertItem(up ? at - 1 : at + 1, r);
        r->setSelected(true);
    }
}

void CWebWizPage3::StoreOrder()
{
    QList<CWebTocItem *> ordered;
    for (int i = 0; i < m_contents->count(); ++i)
        ordered.append(RowItem(i));
    CWebPackageSettings &settings = m_sheet->Settings();
    // Items no row shows (links to people no longer featured) go.
    for (CWebTocItem *item : settings.tocItems) {
        if (!ordered.contains(item))
            delete item;
    }
    settings.tocItems = ordered;
}

bool CWebWizPage3::validatePage()
{
    CWebPackageSettings &settings = m_sheet->Settings();
    if (m_contents->count() == 0) {
        StoreOrder();
        if (m_askedEmpty)
            return true;
        m_askedEmpty = true;
        return UtMessageBox(this,
                            QStringLiteral("You have not chosen any items for the Table of Contents, consequently there "
                                           "will be no Table of Contents on the Home page."),
                            QString(), kMbOkCancel | kMbIconQuestion)
               == kIdOk;
    }
    if (!settings.omitPrivate) {
        StoreOrder();
        return true;
    }
    // Report items with private individuals among their records.
    const auto privateIds = [](const CWebTocRpt *report) {
        QList<int> ids;
        if (report->recordKind != int(RecordKind::Individual))
            return ids;
        for (int id : report->recordIds) {
            if (webIsPrivate(FindRecordById(report->recordKind, id)))
                ids.append(id);
        }
        return ids;
    };
    bool any = false;
    for (int i = 0; i < m_contents->count() && !any; ++i) {
        CWebTocItem *item = RowItem(i);
        any = item && CWebTocItem::IsReportKind(item->kind) && !privateIds(static_cast<CWebTocRpt *>(item)).isEmpty();
    }
    if (!any) {
        StoreOrder();
        return true;
    }
    if (UtMessageBox(this,
                     QStringLiteral("You have opted to omit all Individuals with record flag 'Private'. One or more "
                                    "individuals with this flag are included in the listed report(s).  Remove all such "
                                    "individuals?"),
                     QString(), kMbOkCancel | kMbIconQuestion)
        != kIdOk)
        return false;
    for (int i = 0; i < m_contents->count(); ++i) {
        CWebTocItem *item = RowItem(i);
        if (!item || !CWebTocItem::IsReportKind(item->kind))
            continue;
        auto *report = static_cast<CWebTocRpt *>(item);
        const QList<int> hidden = privateIds(report);
        if (hidden.isEmpty())
            continue;
        if (hidden.size() < report->recordIds.size()) {
            for (int id : hidden)
                report->recordIds.removeAll(id);
            report->recordCount = int(report->recordIds.size());
            continue;
        }
        if (UtMessageBox(this,
                         QStringLiteral("The report \"%1\" has no entries for non-Private Individuals and will be deleted.")
                             .arg(m_contents->item(i)->text()),
                         QString(), kMbOkCancel | kMbIconQuestion)
            != kIdOk)
            return false;
        settings.tocItems.removeAll(item);
        delete item;
        delete m_contents->takeItem(i);
        --i;
    }
    StoreOrder();
    return true;
}

void CWebWizPage3::cleanupPage()
{
    StoreOrder();
}

// ---- report entry ----

CWebTocRptDlg::CWebTocRptDlg(QWidget *parent, CWebTocRpt *item, bool entryOnly, const QString &reportName)
    : QDialog(parent), m_item(item), m_entryOnly(entryOnly)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Table of Contents Entry - Report"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_entry = webEdit(this, kEntryId);
    m_entry->setText(item ? item->entryText : QString());
    auto *name = webEdit(this, kNameId, true);
    name->setText(reportName);
    grid->addWidget(new QLabel(QStringLiteral("Table of Contents Entry:"), this), 0, 0);
    grid->addWidget(m_entry, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Report:"), this), 1, 0);
    grid->addWidget(name, 1, 1);
    layout->addLayout(grid);
    if (!entryOnly && item) {
        // The item's report, opened without stored options, for the options
        // sheet and the record kind.
        QString error;
        m_report.reset(OpenReport(item->DefinitionName(), item->LocationKind(), error));
        if (!m_report) {
            m_openError = error.isEmpty() ? UtProblemText()
                                          : error;
            webOkCancel(this, layout);
            return;
        }
        // Options chosen for the item before are shown again.
        if (!item->optionsText.isEmpty())
            m_report->options.FromText(item->optionsText);
        m_options = webButton(this, QStringLiteral("Options..."), kOptionsId);
        connect(m_options, &QPushButton::clicked, this, &CWebTocRptDlg::OnOptions);
        if (m_report->recordKind >= 0) {
            auto *label = new QLabel(QStringLiteral("Records to base the report on:"), this);
            label->setObjectName(QStringLiteral("2260"));
            layout->addWidget(label);
            auto *row = new QHBoxLayout;
            m_grid = new CTagGrid;
            if (!m_grid->Create(true, 0, Rect(0, 0, 360, 160), this, kGridId, false, 0, 0, this, true, false, 0,
                                false, 0)) {
                delete m_grid;
                m_grid = nullptr;
                m_openError = UtProblemText();
                webOkCancel(this, layout);
                return;
            }
            m_grid->setObjectName(QString::number(kGridId));
            m_grid->fitColumns = true;
            // The kind's columns, also while no record is chosen yet.
            m_grid->SetRecordType(GetRecordTypeNode(m_report->recordKind));
            m_grid->LoadRowsFromList(item->recordIds, m_report->recordKind);
            m_grid->setMinimumHeight(160);
            auto *select = webButton(this, QStringLiteral("<< Select"), kSelectId);
            row->addWidget(m_grid, 1);
            row->addWidget(select, 0, Qt::AlignTop);
            layout->addLayout(row, 1);
            connect(select, &QPushButton::clicked, this, &CWebTocRptDlg::OnSelect);
        }
        layout->addWidget(m_options, 0, Qt::AlignLeft);
        // The list shows the kind's columns whole where the screen has room.
        if (m_grid)
            m_grid->WidenToColumns(0.8);
        resize(720, 400);
    }
    webOkCancel(this, layout);
}

CWebTocRptDlg::~CWebTocRptDlg() = default;

void CWebTocRptDlg::OnSelect()
{
    if (!m_grid || !m_report)
        return;
    QList<int> ids = m_grid->CollectRowIds(m_report->recordKind);
    if (!webSelectRecords(this, m_report->recordKind, ids))
        return;
    m_grid->DeleteAllRows();
    m_grid->LoadRowsFromList(ids, m_report->recordKind);
    m_grid->RefitColumns();
    m_grid->WidenToColumns(0.8);
}

void CWebTocRptDlg::OnOptions()
{
    if (!m_report)
        return;
    // What the sheet takes goes to the item on OK, and the item's page is
    // generated with it (docs/website.md).
    CRptOptsDlg dialog(this, m_report->options, QString(), m_report->TypeIndex(), m_report->recordKind,
                       m_report->GetPlugin());
    dialog.SetReport(m_report.get());
    // The site decides privacy, index and language for every page.
    dialog.KeepPagesOfUse(10);
    dialog.setWindowTitle(QStringLiteral("Report Options"));
    if (WebExecDialog(&dialog) == QDialog::Accepted) {
        m_report->options = dialog.Options();
        m_optionsChosen = true;
    }
}

void CWebTocRptDlg::accept()
{
    const QString entry = m_entry->text().trimmed();
    if (entry.isEmpty()) {
        webRefuse(this, QString::fromLatin1(kWebMissingEntry), m_entry);
        return;
    }
    if (!m_entryOnly && m_grid) {
        const QList<int> ids = m_grid->CollectRowIds(m_report->recordKind);
        if (ids.isEmpty()) {
            UtMessageBox(this, QStringLiteral("Please select a record (or records) to base the report on"));
            return;
        }
        m_item->recordKind = m_report->recordKind;
        m_item->recordIds = ids;
    }
    if (!m_entryOnly && m_report && m_optionsChosen)
        m_item->optionsText = m_report->options.ToText();
    entryText = entry;
    QDialog::accept();
}

// ---- picture ----

CWebTocPicDlg::CWebTocPicDlg(QWidget *parent, CWebTocPic *item) : QDialog(parent), m_item(item)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Table of Contents Entry - Picture"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_entry = webEdit(this, kEntryId);
    m_title = webEdit(this, kTitleId);
    m_picture = webEdit(this, kPictureId, true);
    m_caption = webEdit(this, kCaptionId);
    m_size = new CWebPicSizeCombo(this);
    m_size->setObjectName(QString::number(kSizeId));
    m_size->picturePath = [this] { return m_picture->text().trimmed(); };
    auto *select = webButton(this, QStringLiteral("<< Select"), kSelectId);
    grid->addWidget(new QLabel(QStringLiteral("Table of Contents Entry:"), this), 0, 0);
    grid->addWidget(m_entry, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Title:"), this), 1, 0);
    grid->addWidget(m_title, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Picture:"), this), 2, 0);
    grid->addWidget(m_picture, 2, 1);
    grid->addWidget(select, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Caption:"), this), 3, 0);
    grid->addWidget(m_caption, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Size:"), this), 4, 0);
    grid->addWidget(m_size, 4, 1);
    layout->addLayout(grid);
    webOkCancel(this, layout);
    connect(select, &QPushButton::clicked, this, &CWebTocPicDlg::OnSelect);
    if (item) {
        m_entry->setText(item->entryText);
        m_title->setText(item->title);
        m_picture->setText(item->picture);
        m_caption->setText(item->caption);
        m_size->Show(item->sizeMode, item->width, item->height);
    } else {
        m_size->Show(0, 640, 480);
    }
}

QLineEdit *CWebTocPicDlg::Edit(int id) const
{
    return findChild<QLineEdit *>(QString::number(id));
}

void CWebTocPicDlg::OnSelect()
{
    QString file = m_picture->text();
    if (AppPromptOpenFile(this, QStringLiteral("Select picture"), QString::fromLatin1(kTocPictureFilter), file, &file))
        m_picture->setText(file);
}

void CWebTocPicDlg::accept()
{
    const QString entry = m_entry->text().trimmed();
    if (entry.isEmpty()) {
        webRefuse(this, QString::fromLatin1(kWebMissingEntry), m_entry);
        return;
    }
    const QString picture = m_picture->text().trimmed();
    if (picture.isEmpty()) {
        webRefuse(this, QStringLiteral("Please select a picture"), nullptr);
        return;
    }
    const Size size = webPictureSize(picture);
    if (!UtFileExists(picture) || size.cx <= 0 || size.cy <= 0) {
        webRefuse(this, QStringLiteral("Picture not found"), nullptr);
        return;
    }
    if (!m_item)
        m_item = new CWebTocPic;
    m_item->picture = picture;
    m_item->entryText = entry;
    m_item->title = m_title->text();
    m_item->caption = m_caption->text();
    m_size->Read(m_item->sizeMode, m_item->width, m_item->height);
    QDialog::accept();
}

// ---- link to page ----

CWebTocIntDlg::CWebTocIntDlg(QWidget *parent, CWebTocInt *item, const QString &entryText)
    : QDialog(parent), m_item(item)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Table of Contents Entry - Link to Page"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_entry = webEdit(this, kEntryId);
    m_entry->setText(item ? (entryText.isEmpty() ? item->entryText : entryText) : QString());
    m_person = webEdit(this, kPersonId, true);
    auto *select = webButton(this, QStringLiteral("<< Select"), kSelectId);
    grid->addWidget(new QLabel(QStringLiteral("Table of Contents Entry:"), this), 0, 0);
    grid->addWidget(m_entry, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Featured Individual:"), this), 1, 0);
    grid->addWidget(m_person, 1, 1);
    grid->addWidget(select, 1, 2);
    layout->addLayout(grid);
    webOkCancel(this, layout);
    connect(select, &QPushButton::clicked, this, &CWebTocIntDlg::OnSelect);
    if (item)
        SetPerson(item->recordId);
}

void CWebTocIntDlg::SetPerson(int recordId)
{
    CDataNode *person = FindRecordById(int(RecordKind::Individual), recordId);
    m_recordId = person ? recordId : -1;
    m_person->setText(webDisplayText(person));
}

void CWebTocIntDlg::OnSelect()
{
    CRecSelDlg picker(this);
    picker.m_pListRoot = CDataNode::GetRecordRoot(int(RecordKind::Individual));
    picker.m_pResult = FindRecordById(int(RecordKind::Individual), m_recordId);
    if (WebExecDialog(&picker) != QDialog::Accepted)
        return;
    if (auto *chosen = dynamic_cast<CRecordNode *>(picker.m_pResult))
        SetPerson(chosen->GetRecordId());
}

void CWebTocIntDlg::accept()
{
    CDataNode *person = FindRecordById(int(RecordKind::Individual), m_recordId);
    if (!person) {
        webRefuse(this, QStringLiteral("Please select an Individual"), nullptr);
        return;
    }
    if (!person->HasFlag(CWebPackageSettings::kFeaturedMark)) {
        webRefuse(this, QStringLiteral("The selected person is not one of the featured Individuals (see Step 2)."), nullptr);
        return;
    }
    const QString entry = m_entry->text().trimmed();
    if (entry.isEmpty()) {
        webRefuse(this, QString::fromLatin1(kWebMissingEntry), m_entry);
        return;
    }
    if (!m_item)
        m_item = new CWebTocInt;
    m_item->entryText = entry;
    m_item->recordId = m_recordId;
    QDialog::accept();
}

// ---- link to website ----

CWebTocExtDlg::CWebTocExtDlg(QWidget *parent, CWebTocExt *item) : QDialog(parent), m_item(item)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Table of Contents Entry - Link to Website"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_entry = webEdit(this, kEntryId);
    m_address = webEdit(this, kAddressId);
    grid->addWidget(new QLabel(QStringLiteral("Table of Contents Entry:"), this), 0, 0);
    grid->addWidget(m_entry, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Website Address:"), this), 1, 0);
    grid->addWidget(m_address, 1, 1);
    layout->addLayout(grid);
    webOkCancel(this, layout);
    if (item) {
        m_entry->setText(item->entryText);
        m_address->setText(item->address);
    }
}

QLineEdit *CWebTocExtDlg::Edit(int id) const
{
    return findChild<QLineEdit *>(QString::number(id));
}

void CWebTocExtDlg::accept()
{
    const QString entry = m_entry->text().trimmed();
    if (entry.isEmpty()) {
        webRefuse(this, QString::fromLatin1(kWebMissingEntry), m_entry);
        return;
    }
    if (!m_item)
        m_item = new CWebTocExt;
    m_item->entryText = entry;
    m_item->address = m_address->text().trimmed();
    QDialog::accept();
}

// ---- download ----

CWebTocDnlDlg::CWebTocDnlDlg(QWidget *parent, CWebTocDnl *item) : QDialog(parent), m_item(item)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Table of Contents Entry - Download"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_entry = webEdit(this, kEntryId);
    m_file = webEdit(this, kFileId, true);
    auto *select = webButton(this, QStringLiteral("<< Select"), kSelectId);
    grid->addWidget(new QLabel(QStringLiteral("Table of Contents Entry:"), this), 0, 0);
    grid->addWidget(m_entry, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Download File:"), this), 1, 0);
    grid->addWidget(m_file, 1, 1);
    grid->addWidget(select, 1, 2);
    layout->addLayout(grid);
    webOkCancel(this, layout);
    connect(select, &QPushButton::clicked, this, &CWebTocDnlDlg::OnSelect);
    if (item) {
        m_entry->setText(item->entryText);
        m_file->setText(item->path);
    }
}

QLineEdit *CWebTocDnlDlg::Edit(int id) const
{
    return findChild<QLineEdit *>(QString::number(id));
}

void CWebTocDnlDlg::OnSelect()
{
    QString file = m_file->text();
    if (AppPromptOpenFile(this, QStringLiteral("Select file"), QStringLiteral("All Files (*.*)|*.*||"), file, &file))
        m_file->setText(file);
}

void CWebTocDnlDlg::accept()
{
    const QString entry = m_entry->text().trimmed();
    if (entry.isEmpty()) {
        webRefuse(this, QString::fromLatin1(kWebMissingEntry), m_entry);
        return;
    }
    const QString path = m_file->text().trimmed();
    if (path.isEmpty()) {
        webRefuse(this, QStringLiteral("Please select a file."), nullptr);
        return;
    }
    if (!UtFileExists(path)) {
        webRefuse(this, QStringLiteral("File not found"), nullptr);
        return;
    }
    if (!m_item)
        m_item = new CWebTocDnl;
    m_item->entryText = entry;
    m_item->path = path;
    QDialog::accept();
}
