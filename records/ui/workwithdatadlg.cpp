#include "records/ui/workwithdatadlg.h"

#include "records/ui/recordtoolsui.h"
#include "records/ui/textsearch.h"

#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/records/medialinknode.h"
#include "model/records/objrec.h"
#include "model/records/plarec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/values/atommgr.h"
#include "prefs/prefswndlayoutkeeper.h"
#include "query/qkresultset.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The undo step of a rename ("Edit Records").
constexpr int kRenameStep = 48;
constexpr int kRecordRoots = 12;

// Addresses keep their line breaks; the list shows them as pilcrows.
QString Shown(const QString &value)
{
    QString text = value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\u00B6"));
    text.replace(QLatin1Char('\n'), QChar(0x00B6));
    return text;
}

QString Stored(const QString &shown)
{
    QString text = shown;
    text.replace(QChar(0x00B6), QLatin1Char('\n'));
    return text;
}

void VisitFields(int list, const std::function<void(CDataNode *)> &visit)
{
    CAtomMgr *mgr = CAtomMgr::Get(list);
    if (!mgr)
        return;
    std::function<void(CDataNode *)> walk = [&](CDataNode *node) {
        for (CDataNode *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
            if (AtomListOfNode(child) == mgr)
                visit(child);
            walk(child);
        }
    };
    for (int kind = 0; kind < kRecordRoots; ++kind)
        if (CDataNode *root = CDataNode::GetRecordRoot(kind))
            for (CDataNode *record = root->GetFirstChild(); record; record = record->GetNextSibling())
                walk(record);
}

std::function<void(CWorkWithDataDlg &)> g_runHook;
std::function<QString(const QString &)> g_askHook;

bool SameValue(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

CWorkWithDataFollowUp::CWorkWithDataFollowUp() = default;
CWorkWithDataFollowUp::~CWorkWithDataFollowUp() = default;
CWorkWithDataFollowUp::CWorkWithDataFollowUp(CWorkWithDataFollowUp &&other) noexcept = default;
CWorkWithDataFollowUp &CWorkWithDataFollowUp::operator=(CWorkWithDataFollowUp &&other) noexcept = default;

CWorkWithDataDlg::CWorkWithDataDlg(int list, QWidget *parent) : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("workWithData"));
    setWindowTitle(QStringLiteral("Work with Data - ") + ListTitle(list));
    auto *layout = new QVBoxLayout(this);
    auto *filterRow = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("&Show values containing:"), this);
    filterRow->addWidget(filterLabel);
    m_filter = new QLineEdit(this);
    filterLabel->setBuddy(m_filter);
    m_filter->setObjectName(QStringLiteral("filter"));
    filterRow->addWidget(m_filter, 1);
    layout->addLayout(filterRow);
    m_values = new QTreeWidget(this);
    m_values->setObjectName(QStringLiteral("values"));
    m_values->setColumnCount(2);
    m_values->setHeaderLabels({QStringLiteral("Value"), QStringLiteral("Used")});
    m_values->setRootIsDecorated(false);
    m_values->setSortingEnabled(true);
    m_values->sortByColumn(0, Qt::AscendingOrder);
    m_values->header()->setStretchLastSection(false);
    m_values->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_values->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_values->setMinimumSize(520, 360);
    layout->addWidget(m_values, 1);
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    // The tools on the selected value, then what ends the dialog.
    auto *tools = new QHBoxLayout;
    m_rename = button("rename", QStringLiteral("&Rename..."));
    m_where = button("whereUsed", QStringLiteral("&Where Used"));
    m_showRecord = button("showRecord", QStringLiteral("Place Re&cord"));
    m_showOnMap = button("showOnMap", QStringLiteral("Show on &Map"));
    m_showMedia = button("showMedia", QStringLiteral("View Me&dia"));
    m_report = button("report", QStringLiteral("Re&port"));
    for (QPushButton *b : {m_rename, m_where, m_showRecord, m_showOnMap, m_showMedia, m_report})
        tools->addWidget(b);
    tools->addStretch();
    layout->addLayout(tools);
    // The place buttons belong to the places list.
    const bool places = list == CAtomMgr::Places;
    m_showRecord->setVisible(places);
    m_showOnMap->setVisible(places);
    m_showMedia->setVisible(places);
    m_report->setVisible(!ListReport(list).isEmpty());
    auto *ends = new QHBoxLayout;
    ends->addStretch();
    m_ok = button("ok", QStringLiteral("OK"));
    m_cancel = button("cancel", QStringLiteral("Cancel"));
    m_close = button("close", QStringLiteral("Close"));
    m_ok->hide();
    m_cancel->hide();
    ends->addWidget(m_ok);
    ends->addWidget(m_cancel);
    ends->addWidget(m_close);
    layout->addLayout(ends);
    connect(m_filter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    connect(m_values, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_values, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_pick)
            accept();
        else
            OnWhereUsed();
    });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_where, &QPushButton::clicked, this, [this] { OnWhereUsed(); });
    connect(m_showRecord, &QPushButton::clicked, this, [this] { OnShowRecord(); });
    connect(m_showOnMap, &QPushButton::clicked, this, [this] { OnShowOnMap(); });
    connect(m_showMedia, &QPushButton::clicked, this, [this] { OnShowMedia(); });
    connect(m_report, &QPushButton::clicked, this, [this] { OnReport(); });
    connect(m_ok, &QPushButton::clicked, this, &CWorkWithDataDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog opens with the size and place it had when last closed, one
    // rectangle per list and mode.
    m_layoutKeeper = new CPrefsWndLayoutKeeper(this, kListLayoutKind, list);
    Reload();
}

CWorkWithDataDlg::~CWorkWithDataDlg() = default;

void CWorkWithDataDlg::SetPickMode(const QString &start)
{
    m_pick = true;
    if (!isVisible()) {
        delete m_layoutKeeper;
        m_layoutKeeper = new CPrefsWndLayoutKeeper(this, kPickLayoutKind, m_list);
    }
    m_close->hide();
    m_ok->show();
    m_cancel->show();
    m_ok->setDefault(true);
    // The list starts on the field's value; the filter stays open so that
    // the whole list can be seen.
    const QString text = start.trimmed();
    QTreeWidgetItem *best = nullptr;
    QTreeWidgetItem *containing = nullptr;
    for (int i = 0; i < m_values->topLevelItemCount() && !text.isEmpty(); ++i) {
        QTreeWidgetItem *item = m_values->topLevelItem(i);
        const QString value = item->data(0, Qt::UserRole).toString();
        if (value.startsWith(text, Qt::CaseInsensitive)) {
            best = item;
            break;
        }
        if (!containing && value.contains(text, Qt::CaseInsensitive))
            containing = item;
    }
    if (!best)
        best = containing;
    if (best) {
        m_values->setCurrentItem(best);
        best->setSelected(true);
        m_values->scrollToItem(best);
    }
    m_value = text;
    UpdateButtons();
}

QString CWorkWithDataDlg::ListReport(int list)
{
    switch (list) {
    case CAtomMgr::Places: return QStringLiteral("Place List");
    case CAtomMgr::Occupations: return QStringLiteral("Occupation List");
    case CAtomMgr::Religions: return QStringLiteral("Religion List");
    case CAtomMgr::Groups: return QStringLiteral("Caste List");
    case CAtomMgr::Origins: return QStringLiteral("Origin List");
    case CAtomMgr::SourceTypes: return QStringLiteral("Source Type List");
    case CAtomMgr::Addresses: return QStringLiteral("Address List");
    default: return QString();
    }
}

CRecordNode *CWorkWithDataDlg::PlaceRecordOf(const QString &place)
{
    return place.trimmed().isEmpty() ? nullptr : FindPlaceRecordByText(place);
}

CRecordNode *CWorkWithDataDlg::FirstMediaOf(CRecordNode *record)
{
    if (!record)
        return nullptr;
    for (CDataNode *child = record->GetFirstChild(); child; child = child->GetNextSibling())
        if (auto *link = dynamic_cast<CMediaAnnotLinkNode *>(child))
            if (CObjRec *media = link->GetMediaRecord())
                return media;
    return nullptr;
}

CWorkWithDataFollowUp CWorkWithDataDlg::TakeFollowUp()
{
    CWorkWithDataFollowUp followUp = std::move(m_followUp);
    m_followUp = CWorkWithDataFollowUp();
    return followUp;
}

bool CWorkWithDataDlg::CarryOutFollowUp(CWorkWithDataFollowUp &followUp)
{
    CRecordToolsHost &host = GetRecordToolsHost();
    switch (followUp.command) {
    case kShowRecord:
        if (!followUp.record)
            return false;
        host.ShowRecordInPropertyBox(followUp.record);
        return true;
    case kWhereUsed:
        if (!followUp.resultSet)
            return false;
        host.OpenResultSet(followUp.resultSet.release());
        return true;
    case kShowOnMap:
        if (!followUp.record)
            return false;
        host.ShowPlaceOnMap(followUp.record);
        return true;
    case kOpenReport:
        if (followUp.report.isEmpty())
            return false;
        host.OpenReport(followUp.report);
        return true;
    case kShowMedia:
        if (!followUp.record)
            return false;
        host.ShowInMediaWindow(followUp.record);
        return true;
    default:
        return false;
    }
}

void CWorkWithDataDlg::EndWith(int command, CRecordNode *record)
{
    m_followUp.command = command;
    m_followUp.record = record;
    done(command);
}

void CWorkWithDataDlg::OnShowRecord()
{
    if (CRecordNode *place = PlaceRecordOf(SelectedValue()); place && GetRecordToolsHost().CanFollowUp(kShowRecord))
        EndWith(kShowRecord, place);
}

void CWorkWithDataDlg::OnShowOnMap()
{
    if (CRecordNode *place = PlaceRecordOf(SelectedValue()); place && GetRecordToolsHost().CanFollowUp(kShowOnMap))
        EndWith(kShowOnMap, place);
}

void CWorkWithDataDlg::OnShowMedia()
{
    if (CRecordNode *media = FirstMediaOf(PlaceRecordOf(SelectedValue()));
        media && GetRecordToolsHost().CanFollowUp(kShowMedia))
        EndWith(kShowMedia, media);
}

void CWorkWithDataDlg::OnReport()
{
    const QString report = ListReport(m_list);
    if (report.isEmpty() || !GetRecordToolsHost().CanFollowUp(kOpenReport))
        return;
    m_followUp.report = report;
    EndWith(kOpenReport, nullptr);
}

void CWorkWithDataDlg::accept()
{
    if (m_pick) {
        const QString selected = SelectedValue();
        // Nothing in the list chosen: the typed text is the value.
        m_value = !selected.isEmpty() ? selected : Stored(m_filter->text().trimmed());
    }
    QDialog::accept();
}

QString CWorkWithDataDlg::ListTitle(int list)
{
    switch (list) {
    case CAtomMgr::Places: return QStringLiteral("Places");
    case CAtomMgr::Occupations: return QStringLiteral("Occupations");
    case CAtomMgr::Religions: return QStringLiteral("Religions");
    case CAtomMgr::Groups: return QStringLiteral("Groups/Castes");
    case CAtomMgr::Origins: return QStringLiteral("National or Tribal Origins");
    case CAtomMgr::SourceTypes: return QStringLiteral("Generic Source Types");
    case CAtomMgr::Addresses: return QStringLiteral("Addresses");
    default: return QString();
    }
}

QList<CDataNode *> CWorkWithDataDlg::FieldsWithValue(int list, const QString &value)
{
    QList<CDataNode *> fields;
    VisitFields(list, [&](CDataNode *field) {
        QString text;
        field->GetText(text);
        if (SameValue(text, value))
            fields.append(field);
    });
    return fields;
}

int CWorkWithDataDlg::RenameValue(int list, const QString &from, const QString &to)
{
    const QList<CDataNode *> fields = FieldsWithValue(list, from);
    if (fields.isEmpty() || to.trimmed().isEmpty())
        return 0;
    int changed = 0;
    {
        CUndoStep step(kRenameStep);
        for (CDataNode *field : fields)
            if (TextSearch::SetValueText(field, to))
                ++changed;
        CDataNode::BroadcastAndCommit();
    }
    return changed;
}

std::unique_ptr<CQkResultSet> CWorkWithDataDlg::WhereUsedResultSet(int list, const QString &value)
{
    auto set = std::make_unique<CQkResultSet>();
    CQkResultSetColumn *record = TextSearch::AddResultColumn(*set, "Record", CQkResultSetColumn::Items, 180);
    CQkResultSetColumn *kind = TextSearch::AddResultColumn(*set, "Record Type", CQkResultSetColumn::Texts, 70);
    CQkResultSetColumn *holder = TextSearch::AddResultColumn(*set, "Field", CQkResultSetColumn::Texts, 160);
    CQkResultSetColumn *field = TextSearch::AddResultColumn(*set, "Value", CQkResultSetColumn::Items, 240);
    record->sortPriority = 1;
    for (CDataNode *node : FieldsWithValue(list, value)) {
        CDataNode *owner = TextSearch::RecordOf(node);
        record->AddItem(owner);
        kind->AddText(owner ? GetRecordKindName(owner->GetFieldType()->GetRecordKind(), false, true) : QString());
        holder->AddText(TextSearch::FieldTypeText(node));
        field->AddItem(node);
    }
    set->title = ListTitle(list) + QStringLiteral(": where \"") + Shown(value) + QStringLiteral("\" is used");
    set->destination = 0;
    return set;
}

QString CWorkWithDataDlg::SelectedValue() const
{
    // A value the filter hides is not chosen.
    for (QTreeWidgetItem *item : m_values->selectedItems())
        if (!item->isHidden())
            return item->data(0, Qt::UserRole).toString();
    return QString();
}

bool CWorkWithDataDlg::SelectValue(const QString &value)
{
    for (int i = 0; i < m_values->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_values->topLevelItem(i);
        if (!item->isHidden() && SameValue(item->data(0, Qt::UserRole).toString(), value)) {
            m_values->setCurrentItem(item);
            item->setSelected(true);
            return true;
        }
    }
    return false;
}

void CWorkWithDataDlg::Reload()
{
    const QString selected = SelectedValue();
    m_values->setSortingEnabled(false);
    m_values->clear();
    if (CAtomMgr *mgr = CAtomMgr::Get(m_list))
        mgr->VisitAll([this](const QString &value, int uses) {
            auto *item = new QTreeWidgetItem(m_values);
            item->setText(0, Shown(value));
            item->setData(0, Qt::UserRole, value);
            item->setData(1, Qt::DisplayRole, uses);
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        });
    m_values->setSortingEnabled(true);
    ApplyFilter();
    if (!selected.isEmpty())
        SelectValue(selected);
    UpdateButtons();
}

void CWorkWithDataDlg::ApplyFilter()
{
    const QString filter = m_filter->text().trimmed();
    for (int i = 0; i < m_values->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_values->topLevelItem(i);
        item->setHidden(!filter.isEmpty() && !item->text(0).contains(filter, Qt::CaseInsensitive));
    }
    UpdateButtons();
}

void CWorkWithDataDlg::UpdateButtons()
{
    const QString value = SelectedValue();
    const bool any = !value.isEmpty();
    const CRecordToolsHost &host = GetRecordToolsHost();
    m_rename->setEnabled(any);
    m_where->setEnabled(any && host.CanFollowUp(kWhereUsed));
    if (m_list == CAtomMgr::Places) {
        CRecordNode *place = any ? PlaceRecordOf(value) : nullptr;
        m_showRecord->setEnabled(place && host.CanFollowUp(kShowRecord));
        m_showOnMap->setEnabled(place && host.CanFollowUp(kShowOnMap));
        m_showMedia->setEnabled(FirstMediaOf(place) && host.CanFollowUp(kShowMedia));
    }
    m_report->setEnabled(host.CanFollowUp(kOpenReport));
}

bool CWorkWithDataDlg::AskNewValue(const QString &from, QString *to)
{
    if (g_askHook) {
        *to = Stored(g_askHook(from).trimmed());
        return !to->isEmpty();
    }
    QDialog ask(this);
    ask.setObjectName(QStringLiteral("workWithDataRename"));
    ask.setWindowTitle(QStringLiteral("Rename"));
    auto *layout = new QVBoxLayout(&ask);
    layout->addWidget(new QLabel(QStringLiteral("Change \"%1\" to:").arg(Shown(from)), &ask));
    auto *edit = new QLineEdit(Shown(from), &ask);
    edit->setObjectName(QStringLiteral("newValue"));
    edit->setMinimumWidth(360);
    layout->addWidget(edit);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    if (AppExecDialog(&ask) != QDialog::Accepted)
        return false;
    *to = Stored(edit->text().trimmed());
    return true;
}

int CWorkWithDataDlg::Run()
{
    if (g_runHook) {
        g_runHook(*this);
        return result();
    }
    return AppExecDialog(this);
}

void CWorkWithDataDlg::SetTestHooks(std::function<void(CWorkWithDataDlg &)> run,
                                    std::function<QString(const QString &from)> askNewValue)
{
    g_runHook = std::move(run);
    g_askHook = std::move(askNewValue);
}

void CWorkWithDataDlg::OnRename()
{
    const QString from = SelectedValue();
    if (from.isEmpty())
        return;
    QString to;
    if (!AskNewValue(from, &to))
        return;
    if (to.isEmpty()) {
        UtMessageBox(this, QStringLiteral("A value cannot be renamed to nothing."));
        return;
    }
    if (to == from)
        return;
    const int count = FieldsWithValue(m_list, from).size();
    if (count == 0) {
        UtMessageBox(this, QStringLiteral("No field holds \"%1\" any more.").arg(Shown(from)));
        Reload();
        return;
    }
    CAtomMgr *mgr = CAtomMgr::Get(m_list);
    const QString existing = mgr ? mgr->FindExact(to) : QString();
    QString question = QStringLiteral("Change \"%1\" to \"%2\" in %3 field%4?")
                           .arg(Shown(from), Shown(to))
                           .arg(count)
                           .arg(count == 1 ? QString() : QStringLiteral("s"));
    if (!existing.isEmpty() && !SameValue(existing, from))
        question += QStringLiteral("  \"%1\" is in the list already: the two values become one.").arg(Shown(existing));
    if (UtMessageBox(this, question, QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
        return;
    const int changed = RenameValue(m_list, from, to);
    if (changed != count)
        UtMessageBox(this, QStringLiteral("%1 of %2 fields could be changed.").arg(changed).arg(count));
    Reload();
    SelectValue(to);
}

void CWorkWithDataDlg::OnWhereUsed()
{
    const QString value = SelectedValue();
    if (value.isEmpty() || !GetRecordToolsHost().CanFollowUp(kWhereUsed))
        return;
    std::unique_ptr<CQkResultSet> set = WhereUsedResultSet(m_list, value);
    if (set->GetRowCount() == 0) {
        UtMessageBox(this, QStringLiteral("No field holds \"%1\" any more.").arg(Shown(value)));
        Reload();
        return;
    }
    m_followUp.resultSet = std::move(set);
    EndWith(kWhereUsed, nullptr);
}
