#include "recordlists/ui/selectordlg.h"

#include "model/tree/recordchunks.h"
#include "model/tree/recordset.h"

#include "core/startup.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/recordrefs.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "query/qkquery.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/selectnamedlistdlg.h"
#include "recordlists/ui/selrelsdlg.h"
#include "recordlists/ui/taggrid.h"
#include "ui/clipformats.h"
#include "ui/columnheader.h"
#include "ui/treebox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QShowEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

SelectorQueryChooser g_selectorQueryChooser = nullptr;
SelectorFamilyQueryTypeAsker g_selectorFamilyQueryTypeAsker = nullptr;
SelectorThumbsMaker g_selectorThumbsMaker = nullptr;
SelectorViewerMaker g_selectorViewerMaker = nullptr;
class CNoActiveSelection final : public CSelectorSelectionSink
{
public:
    QList<CRecordNode *> ActiveSelection() override { return {}; }
};
CNoActiveSelection g_noActiveSelection;
CSelectorSelectionSink *g_selectorSelection = &g_noActiveSelection;   // not owned

const QString kSdNothingSelected = QStringLiteral("Nothing selected");
// An individual matched to FamilySearch (the record's own test).
bool IsMatchedIndividual(const CDataNode *node)
{
    const auto *person = dynamic_cast<const CIndRec *>(node);
    return person && person->IsMatchedToFamilySearch();
}

bool SdIsOfKind(const CDataNode *node, int kind)
{
    const CTypeNode *type = node && node->IsRecord() && !node->IsDeleted() ? node->GetFieldType() : nullptr;
    return type && type->GetRecordKind() == kind;
}

} // namespace

void SetSelectorQueryChooser(SelectorQueryChooser chooser)
{
    g_selectorQueryChooser = chooser;
}

void SetSelectorFamilyQueryTypeAsker(SelectorFamilyQueryTypeAsker asker)
{
    g_selectorFamilyQueryTypeAsker = asker;
}

void SetSelectorThumbsMaker(SelectorThumbsMaker maker)
{
    g_selectorThumbsMaker = maker;
}

void SetSelectorViewerMaker(SelectorViewerMaker maker)
{
    g_selectorViewerMaker = maker;
}

void SetSelectorSelectionSink(CSelectorSelectionSink *sink)
{
    g_selectorSelection = sink ? sink : &g_noActiveSelection;
}

CSelectorSelectionSink &GetSelectorSelectionSink()
{
    return *g_selectorSelection;
}

CSelectorDlg::CSelectorDlg(int recordKind, QWidget *parent, int purpose)
    : QDialog(parent), m_kind(recordKind), m_purpose(purpose)
{
    setObjectName(QString::number(kTemplateId));
    setSizeGripEnabled(true);
}

CSelectorDlg::~CSelectorDlg() = default;

bool CSelectorDlg::Prepare()
{
    if (m_prepared)
        return true;
    const CTypeNode *type = GetRecordTypeNode(m_kind);
    if (!type)
        return false;
    m_prepared = true;
    m_initialising = true;
    m_layout = m_kind >= 0 && m_kind < 11 ? CPrefs::GetWndLayout(2, m_kind) : nullptr;
    m_windowLayout = CPrefs::GetWndLayout(2, 0);
    switch (m_purpose) {
    case kMerge: setWindowTitle(QStringLiteral("Select Records To Be Merged")); break;
    case kTwoIndividuals: setWindowTitle(QStringLiteral("Select Two Individual Records")); break;
    case kFamilySearch: setWindowTitle(QStringLiteral("Select Individual Records Matched to FamilySearch")); break;
    default: setWindowTitle(QStringLiteral("Select Records")); break;
    }
    auto *layout = new QVBoxLayout(this);
    auto *halves = new QHBoxLayout;
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QString::number(kTabsId));
    auto makeGrid = [this](int id, int kind, bool filterBar) {
        auto *grid = new CTagGrid;
        const int bar = filterBar ? GetRecordFilterBarTemplate(kind, true) : 0;
        // The selection's rows move as one block of records (Up and Down).
        const quint32 flags = id == kSelectionGridId ? quint32(CTreeBox::kStyleTopLevelOnly) : 0u;
        if (!grid->Create(true, flags, Rect(0, 0, 360, 320), this, id, false, 0, 0, this, true, false,
                          unsigned(std::max(0, bar)), false, 0)) {
            delete grid;
            return static_cast<CTagGrid *>(nullptr);
        }
        grid->setObjectName(QString::number(id));
        grid->fitColumns = true;
        // Half the dialog at a large scale holds few columns: the rest are
        // scrolled to, whole.
        grid->wholeWhenScrolling = true;
        return grid;
    };
    if (m_kind == 1 && m_purpose == kGeneral) {
        m_individuals = makeGrid(kIndividualsGridId, 0, true);
        if (!m_individuals)
            return false;
        m_individuals->SetRecord(CDataNode::GetRecordRoot(0));
        m_individualsPage = m_tabs->addTab(m_individuals, GetRecordKindName(0, true, true));
    }
    m_available = makeGrid(kAvailableGridId, m_kind, true);
    m_selection = makeGrid(kSelectionGridId, m_kind, false);
    if (!m_available || !m_selection)
        return false;
    m_available->SetRecord(CDataNode::GetRecordRoot(m_kind));
    if (m_purpose == kFamilySearch) {
        // Only the individuals matched to FamilySearch are offered (an empty
        // id field is no match).
        m_available->DeleteAllRows(true);
        m_available->SetRecordType(type);
        CTreeBoxItem *last = nullptr;
        for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r; r = r->GetNextSibling())
            if (r->GetFieldType() == type && !r->IsDeleted() && IsMatchedIndividual(r))
                m_available->AddRecordRow(r, &last, true, false, true);
        m_available->Box()->SortByColumn(nullptr, 0, false);
        m_available->LoadImages(QStringLiteral("familysearch-row-images.svg"), 2);
        m_selection->LoadImages(QStringLiteral("familysearch-row-images.svg"), 2);
    }
    m_recordsPage = m_tabs->addTab(m_available, GetRecordKindName(m_kind, true, true));
    if (m_kind == 7 && g_selectorThumbsMaker) {
        m_thumbs.reset(g_selectorThumbsMaker(m_tabs, m_available, [this] { AddCurrentThumbnail(); }));
        if (m_thumbs)
            m_thumbsPage = m_tabs->addTab(m_thumbs->Widget(), QStringLiteral("Thumbnails"));
    }
    if (m_purpose != kFamilySearch) {
        m_lists = new CNamedListsWnd(m_tabs);
        m_lists->bordered = false;
        if (!m_lists->Create(this))
            return false;
        m_lists->SetReadOnly(true);
        m_listsPage = m_tabs->addTab(m_lists, QStringLiteral("Named Lists"));
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { OnPageChanged(); });
    halves->addWidget(m_tabs, 1);

    auto *arrows = new QVBoxLayout;
    arrows->addStretch(1);
    const struct {
        int id;
        const char *text, *tip;
    } arrowButtons[] = {{kAddId, ">", "Add to Selection"}, {kAddAllId, ">>", "Add All"},
                        {kRemoveId, "<", "Remove From Selection"}, {kRemoveAllId, "<<", "Remove All"}};
    for (const auto &b : arrowButtons) {
        auto *button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setObjectName(QString::number(b.id));
        button->setToolTip(QString::fromLatin1(b.tip));
        button->setAutoDefault(false);
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 24);
        arrows->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, id = b.id] {
            switch (id) {
            case kAddId: AddSelected(true); break;
            case kAddAllId: AddAll(); break;
            case kRemoveId: RemoveSelected(); break;
            default: RemoveAll(); break;
            }
        });
    }
    arrows->addStretch(1);
    halves->addLayout(arrows);

    auto *right = new QVBoxLayout;
    auto *order = new QHBoxLayout;
    m_defaultOrder = new QRadioButton(QStringLiteral("Default Order"), this);
    m_defaultOrder->setObjectName(QString::number(kDefaultOrderId));
    m_customOrder = new QRadioButton(QStringLiteral("Custom Order"), this);
    m_customOrder->setObjectName(QString::number(kCustomOrderId));
    m_defaultOrder->setChecked(true);
    order->addWidget(m_defaultOrder);
    order->addWidget(m_customOrder);
    order->addStretch(1);
    m_menu = MakeListMenuButton(this);
    m_menu->setObjectName(QString::number(kMenuId));
    order->addWidget(m_menu);
    m_up = new QPushButton(QStringLiteral("U"), this);
    m_up->setObjectName(QString::number(kUpId));
    m_up->setToolTip(QStringLiteral("Move Up"));
    m_down = new QPushButton(QStringLiteral("D"), this);
    m_down->setObjectName(QString::number(kDownId));
    m_down->setToolTip(QStringLiteral("Move Down"));
    for (QPushButton *b : {m_up, m_down}) {
        b->setAutoDefault(false);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
        order->addWidget(b);
    }
    right->addLayout(order);
    m_selection->SetRecordType(type);
    // "Selected Individuals" and so on over the chosen records.
    if (CColHdg *heading = m_selection->Header()->GetColumn(0)) {
        heading->text = QStringLiteral("Selected ") + heading->text;
        m_selection->Header()->update();
    }
    m_selection->Box()->emptyText = QStringLiteral("Nothing selected yet");
    // Records dragged from the sources (or other windows) are dropped here.
    m_selection->RegisterDropTarget();
    if (m_kind == 7 && g_selectorViewerMaker)
        m_viewer.reset(g_selectorViewerMaker(this));
    if (m_viewer) {
        // The selection takes the top two thirds, the viewer the rest.
        auto *stack = new QVBoxLayout;
        stack->setSpacing(5);
        stack->addWidget(m_selection, 2);
        stack->addWidget(m_viewer->Widget(), 1);
        right->addLayout(stack, 1);
    } else {
        right->addWidget(m_selection, 1);
    }
    halves->addLayout(right, 1);
    layout->addLayout(halves, 1);

    auto *bottom = new QHBoxLayout;
    m_relatives = new QPushButton(QStringLiteral("Add Relatives..."), this);
    m_relatives->setObjectName(QString::number(kRelativesId));
    auto *relatives = m_relatives;
    m_addQuery = new QPushButton(QStringLiteral("Add using Query..."), this);
    m_addQuery->setObjectName(QString::number(kAddQueryId));
    m_removeQuery = new QPushButton(QStringLiteral("Remove using Query..."), this);
    m_removeQuery->setObjectName(QString::number(kRemoveQueryId));
    for (QPushButton *b : {relatives, m_addQuery, m_removeQuery}) {
        b->setAutoDefault(false);
        b->setVisible(m_purpose != kFamilySearch);
        bottom->addWidget(b);
    }
    bottom->addStretch(1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectorDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_addQuery, &QPushButton::clicked, this, [this] { AddUsingQuery(false); });
    connect(m_removeQuery, &QPushButton::clicked, this, [this] { AddUsingQuery(true); });
    connect(m_relatives, &QPushButton::clicked, this, [this] { AddRelativesFromMenu(); });
    connect(m_menu, &QToolButton::clicked, this, [this] { RunListMenu(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveSelection(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveSelection(false); });
    connect(m_defaultOrder, &QRadioButton::clicked, this, [this] { SetDefaultOrder(); });
    resize(900, 520);
    // Where the selector was left, its column widths and sort keys.
    // A group never stored leaves the grid's own widths.
    auto widths = [this](CTagGrid *grid, int group) {
        if (grid && !m_layout->GetColumnWidths(group).isEmpty())
            grid->ApplyColumnWidths(m_layout, group);
    };
    if (m_layout) {
        widths(m_available, 0);
        m_available->LoadSortKeys(m_layout, 1);
        widths(m_individuals, 3);
        if (m_individuals)
            m_individuals->LoadSortKeys(m_layout, 4);
        widths(m_selection, 2);
    }
    if (prefillFromActive)
        PrefillFrom(g_selectorSelection->ActiveSelection());
    if (RowCount() > 0)
        m_customOrder->setChecked(true);
    UpdateButtons();
    UpdateViewer();
    return true;
}

int CSelectorDlg::PrefillFrom(const QList<CRecordNode *> &records)
{
    if (!m_selection || records.isEmpty())
        return 0;
    std::vector<CDataNode *> wanted;
    if (m_purpose == kMerge || m_purpose == kTwoIndividuals) {
        for (CRecordNode *record : records)
            if (SdIsOfKind(record, m_kind) && wanted.size() < 2)
                wanted.push_back(record);
    } else if (m_kind == 7) {
        for (CRecordNode *record : records) {
            if (SdIsOfKind(record, 7)) {
                wanted.push_back(record);
                continue;
            }
            // Another record gives the media records its links point to.
            for (CDataNode *c = record ? record->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
                CDataNode *linked = c->IsDeleted() ? nullptr : c->GetLinkedRecord();
                if (SdIsOfKind(linked, 7))
                    wanted.push_back(linked);
            }
        }
    } else if (m_kind == 1 && SdIsOfKind(records.first(), 0)) {
        // Selected individuals stand for their spouse families.
        for (CRecordNode *record : records)
            if (SdIsOfKind(record, 0))
                CollectFrom(record, wanted);
    } else {
        for (CRecordNode *record : records)
            if (SdIsOfKind(record, m_kind))
                wanted.push_back(record);
    }
    // Appended in the order given, without duplicates.
    const bool wasDefault = m_defaultOrder->isChecked();
    m_customOrder->setChecked(true);
    const int added = Insert(wanted, false);
    if (wasDefault && added == 0)
        m_defaultOrder->setChecked(true);
    return added;
}

void CSelectorDlg::UpdateViewer()
{
    if (!m_viewer || !m_selection)
        return;
    CDataNode *record = nullptr;
    if (m_focusInSelection) {
        // Exactly one selected top-level row.
        CTreeBoxItem *only = nullptr;
        int count = 0;
        for (CTreeBoxItem *row = m_selection->Box()->GetNextSelectedItem(nullptr); row && count < 2;
             row = m_selection->Box()->GetNextSelectedItem(row))
            if (!row->parent) {
                only = row;
                ++count;
            }
        if (count == 1)
            record = m_selection->RowObject(only);
    } else if (CTagGrid *source = SourceGrid()) {
        record = source->GetCaretObject(true);
    }
    m_viewer->Show(SdIsOfKind(record, 7) ? record : nullptr);
}

CTagGrid *CSelectorDlg::SourceGrid() const
{
    QWidget *page = m_tabs ? m_tabs->currentWidget() : nullptr;
    if (page == m_individuals && m_individuals)
        return m_individuals;
    if (page == m_lists && m_lists)
        return m_lists->Grid();
    // The thumbnails show the available grid's rows (">>" takes them all).
    if (m_thumbs && page == m_thumbs->Widget())
        return m_available;
    return page == m_available ? m_available : nullptr;
}

void CSelectorDlg::SelectPage(int page)
{
    if (m_tabs && page >= 0 && page < m_tabs->count())
        m_tabs->setCurrentIndex(page);
}

void CSelectorDlg::CollectFrom(CDataNode *object, std::vector<CDataNode *> &out) const
{
    if (SdIsOfKind(object, m_kind)) {
        out.push_back(object);
    } else if (m_kind == 1 && SdIsOfKind(object, 0)) {
        const auto *person = static_cast<const CIndRec *>(object);
        for (CFamRec *family = person->GetNextSpouseFamily(); family; family = person->GetNextSpouseFamily(family))
            if (SdIsOfKind(family, 1))
                out.push_back(family);
    }
}

void CSelectorDlg::BuildMap(QHash<quintptr, CTreeBoxItem *> &map) const
{
    const std::vector<CTreeBoxItem *> rows = m_selection->Box()->ShownTopLevelRows();
    const int count = int(rows.size());
    map.reserve(count <= 400 ? 409 : count <= 5000 ? 5113 : std::max(19997, count * 2));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + 8 < rows.size())
            __builtin_prefetch(rows[i + 8]);
        CDataNode *object = m_selection->RowObject(rows[i]);
        if (!object)
            break;
        map.insert(quintptr(object), rows[i]);
    }
}

int CSelectorDlg::Insert(const std::vector<CDataNode *> &records, bool select, bool ofKindOnly)
{
    if (!m_selection)
        return 0;
    // The rows are appended, and selected once all are there; in the
    // default order one sort then puts them in place (the stable sort keeps
    // the rows there before equal new ones, and those in their order, as
    // putting each in place would). Each row put in place, and the box
    // renumbered for each selected one, took a walk over the list a row.
    // The records listed already are looked for in a table of their
    // addresses (neither putting a record in nor asking for it reads the
    // record). The kinds of the records to add, and the states of the rows
    // to be made, are read first, in runs on the kept threads, so that the
    // passes below touch no record: at a million rows each record read there
    // was a wait for memory, one after another.
    const std::vector<CDataNode *> listed = m_selection->ShownRowObjects();
    CRecordSet inList(listed.size() + records.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (i + 16 < listed.size())
            inList.Prefetch(CRecordSet::HashOf(listed[i + 16]));
        inList.Insert(listed[i]);
    }
    // Whether each record is to be added (not null, of the kind asked, not
    // listed) and its row's state.
    std::vector<quint8> take(records.size(), 0);
    std::vector<quint8> states(records.size(), 0);
    RecordChunks::ForEachRun(records.size(), RecordChunks::RunsForLight(records.size()),
                             [&](int, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i + 8 < end && records[i + 8]) {
                __builtin_prefetch(records[i + 8]);
                inList.Prefetch(CRecordSet::HashOf(records[i + 8]));
            }
            const CDataNode *record = records[i];
            if (!record || (ofKindOnly && !SdIsOfKind(record, m_kind)) || inList.Contains(record))
                continue;
            take[i] = 1;
            states[i] = quint8(CTagGrid::RowStateOf(record));
        }
    });
    // The records not listed yet (a record twice among them counts once),
    // then their rows: the pass that makes rows reads no record.
    std::size_t fresh = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i + 16 < records.size() && take[i + 16])
            inList.Prefetch(CRecordSet::HashOf(records[i + 16]));
        if (take[i] && inList.Insert(records[i]))
            ++fresh;
        else
            take[i] = 0;
    }
    std::vector<CTreeBoxItem *> rows;
    rows.reserve(fresh);
    if (fresh > 0) {
        CTreeBoxItem *last = m_selection->Box()->GetLastTopLevelItem();
        if (select)
            m_selection->Box()->DeselectAll(nullptr, false, false);
        for (std::size_t i = 0; i < records.size(); ++i)
            if (take[i])
                if (CTreeBoxItem *row = m_selection->AppendRecordRow(records[i], &last, states[i]))
                    rows.push_back(row);
    }
    if (select && !rows.empty()) {
        m_selection->Box()->Refresh();
        const bool exclusive = !m_selection->Box()->IsMultiSelect();
        for (CTreeBoxItem *row : rows)
            m_selection->SelectRow(row, false, true, exclusive);
    }
    const int added = int(rows.size());
    Finish(added, true);
    return added;
}

void CSelectorDlg::Finish(int added, bool appended)
{
    if (added > 0)
        m_selection->Box()->Refresh();   // (nothing added: nothing changed)
    if (added > 0 && appended && m_defaultOrder->isChecked()) {
        m_selection->Sort(0, false);
        m_defaultOrder->setChecked(true);
    }
    UpdateButtons();
}

int CSelectorDlg::AddRecords(const std::vector<CDataNode *> &records)
{
    std::vector<CDataNode *> wanted;
    wanted.reserve(records.size());
    for (CDataNode *record : records)
        CollectFrom(record, wanted);
    return Insert(wanted, true);
}

int CSelectorDlg::AddSelected(bool messages)
{
    if (m_thumbs && m_tabs->currentWidget() == m_thumbs->Widget()) {
        // The current thumbnail's record.
        const int before = RowCount();
        AddCurrentThumbnail();
        return RowCount() - before;
    }
    CTagGrid *source = SourceGrid();
    if (!source)
        return 0;
    CAppWaitCursor wait;
    std::vector<CDataNode *> wanted;
    bool any = false, individuals = false;
    CTreeBoxItem *row = nullptr;
    while (CDataNode *object = source->GetNextSelectedObject(&row)) {
        any = true;
        individuals = individuals || (m_kind == 1 && SdIsOfKind(object, 0));
        CollectFrom(object, wanted);
    }
    const int before = RowCount();
    const int added = Insert(wanted, true);
    if (messages && !any)
        Refuse(kSdNothingSelected);
    else if (messages && wanted.empty() && before == RowCount())
        Refuse(individuals ? QStringLiteral("The individual(s) in the selection have no spouse families")
                           : QStringLiteral("Selection includes no records of the required type"));
    return added;
}

int CSelectorDlg::AddAll()
{
    CTagGrid *source = SourceGrid();
    if (!source)
        return 0;
    CAppWaitCursor wait;
    const std::vector<CDataNode *> objects = source->ShownRowObjects();
    // Individuals stand for their spouse families on a family selector;
    // otherwise the rows' records go in as they are, those of the kind.
    if (m_kind != 1)
        return Insert(objects, false, true);
    std::vector<CDataNode *> wanted;
    wanted.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i + 8 < objects.size())
            __builtin_prefetch(objects[i + 8]);
        CollectFrom(objects[i], wanted);
    }
    return Insert(wanted, false);
}

bool CSelectorDlg::RemoveSelected()
{
    std::vector<CTreeBoxItem *> rows;
    for (CTreeBoxItem *row = m_selection->Box()->GetNextSelectedItem(nullptr); row;
         row = m_selection->Box()->GetNextSelectedItem(row))
        if (!row->parent)
            rows.push_back(row);
    if (rows.empty()) {
        Refuse(kSdNothingSelected);
        return false;
    }
    for (CTreeBoxItem *row : rows)
        m_selection->Box()->DeleteItem(row);
    m_selection->Box()->Refresh();
    UpdateButtons();
    return true;
}

void CSelectorDlg::RemoveAll()
{
    m_selection->DeleteAllRows(false);
    m_selection->Box()->Refresh();
    UpdateButtons();
}

int CSelectorDlg::RemoveRecords(const std::vector<CDataNode *> &records)
{
    QHash<quintptr, CTreeBoxItem *> map;
    BuildMap(map);
    std::vector<CDataNode *> wanted;
    for (CDataNode *record : records)
        CollectFrom(record, wanted);
    int removed = 0;
    for (CDataNode *record : wanted) {
        auto it = map.find(quintptr(record));
        if (it == map.end())
            continue;
        m_selection->Box()->DeleteItem(it.value());
        map.erase(it);
        ++removed;
    }
    m_selection->Box()->Refresh();
    UpdateButtons();
    return removed;
}

bool CSelectorDlg::ApplyQuery(CQkQuery &query, bool remove)
{
    CTagGrid *source = SourceGrid();
    CDataNode *context = source ? source->GetCaretObject(true) : nullptr;
    if (context && !context->IsRecord())
        context = nullptr;
    if (!context)
        context = RelativesSubject();
    if (!query.RunWithWaitCursor(false, false, context))
        return false;
    const std::vector<CDataNode *> rows = query.Rows();
    if (remove) {
        RemoveRecords(rows);
    } else {
        m_customOrder->setChecked(true);   // appended in the query's order
        if (m_kind != 1) {
            Insert(rows, false, true);
        } else {
            std::vector<CDataNode *> wanted;
            wanted.reserve(rows.size());
            for (CDataNode *record : rows)
                CollectFrom(record, wanted);
            Insert(wanted, false);
        }
    }
    return true;
}

bool CSelectorDlg::AddUsingQuery(bool remove)
{
    const CTypeNode *type = GetRecordTypeNode(m_kind);
    if (m_kind == 1 && g_selectorQueryChooser) {
        // Families are chosen by a family query or through an individual
        // query whose individuals give their spouse families.
        bool individuals = false;
        if (g_selectorFamilyQueryTypeAsker && !g_selectorFamilyQueryTypeAsker(this, &individuals))
            return false;
        if (individuals)
            type = GetRecordTypeNode(0);
    }
    QString name;
    bool custom = false;
    if (!g_selectorQueryChooser || !g_selectorQueryChooser(this, type, &name, &custom))
        return false;
    CQkQuery query;
    QString error;
    if (!query.Load(name, custom, error)) {
        UtMessageBox(this, error);
        return false;
    }
    return ApplyQuery(query, remove);
}

void CSelectorDlg::MoveSelection(bool up)
{
    if (up)
        m_selection->Box()->MoveSelectionUp();
    else
        m_selection->Box()->MoveSelectionDown();
    m_customOrder->setChecked(true);
    m_selection->Box()->viewport()->update();
}

void CSelectorDlg::SetDefaultOrder()
{
    m_selection->Sort(0, false);
    m_defaultOrder->setChecked(true);
}

std::vector<CDataNode *> CSelectorDlg::Rows() const
{
    return m_selection ? m_selection->ShownRowObjects() : std::vector<CDataNode *>();
}

int CSelectorDlg::RowCount() const
{
    return m_selection ? m_selection->Box()->CountShownTopLevel() : 0;
}

void CSelectorDlg::Refuse(const QString &text)
{
    UtMessageBox(this, text, QString(), kMbOk | kMbIconError);
}

void CSelectorDlg::OnSorted(CTagGrid *grid, int, bool)
{
    if (m_initialising)
        return;
    if (grid == m_available)
        m_available->SaveSortKeys(m_layout, 1);
    else if (grid == m_individuals)
        m_individuals->SaveSortKeys(m_layout, 4);
}

void CSelectorDlg::OnColumnResized(CTagGrid *grid, int)
{
    if (m_initialising)
        return;
    if (grid == m_available)
        m_available->GetColumnWidths(m_layout, 0);
    else if (grid == m_individuals)
        m_individuals->GetColumnWidths(m_layout, 3);
    else if (grid == m_selection)
        m_selection->GetColumnWidths(m_layout, 2);
}

void CSelectorDlg::showEvent(QShowEvent *event)
{
    bool placed = true;
    if (m_initialising) {
        placed = m_windowLayout && !m_windowLayout->rect.IsEmpty();
        if (m_windowLayout)
            m_windowLayout->ApplyTo(this);
        m_initialising = false;
    }
    QDialog::showEvent(event);
    // Opened for the first time, it grows until its grids show every column.
    if (!placed)
        QTimer::singleShot(0, this, [this] { WidenForColumns(); });
}

int CSelectorDlg::ColumnsShortBy(CTagGrid *grid)
{
    return grid && grid->isVisible() ? grid->ColumnsShortBy() : 0;
}

void CSelectorDlg::WidenForColumns()
{
    // The two grids share the width, so each needs what the shorter one lacks.
    const int shortBy = qMax(ColumnsShortBy(m_tabs->currentWidget() == m_individuals ? m_individuals : m_available),
                             ColumnsShortBy(m_selection));
    const QScreen *on = screen();
    if (shortBy <= 0 || !on)
        return;
    const QRect room = on->availableGeometry();
    const int width = qMin(this->width() + 2 * shortBy, room.width() * 9 / 10);
    if (width <= this->width())
        return;
    QRect placed = geometry();
    placed.setWidth(width);
    // Kept on the screen, grown about its middle.
    placed.moveLeft(qBound(room.left(), x() - (width - this->width()) / 2, room.right() - width));
    setGeometry(placed);
}

void CSelectorDlg::StoreGeometry()
{
    if (m_initialising || !m_windowLayout || isMaximized() || !isVisible())
        return;
    m_windowLayout->rect = Rect::FromQRect(geometry());
}

void CSelectorDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    StoreGeometry();
}

void CSelectorDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    StoreGeometry();
}

void CSelectorDlg::accept()
{
    const int rows = RowCount();
    if (m_purpose == kMerge && rows != 2) {
        Refuse(QStringLiteral("You must select two, and only two, records for merging."));
        return;
    }
    if (m_purpose == kMerge && mergeCheck) {
        const std::vector<CDataNode *> chosen = Rows();
        auto *first = chosen.size() == 2 && chosen[0]->IsRecord() ? static_cast<CRecordNode *>(chosen[0]) : nullptr;
        auto *second = chosen.size() == 2 && chosen[1]->IsRecord() ? static_cast<CRecordNode *>(chosen[1]) : nullptr;
        bool husbands = false, wives = false;
        const QString why = mergeCheck(first, second, &husbands, &wives);
        if (!why.isEmpty()) {
            Refuse(QStringLiteral("The selected records cannot be matched.  ") + why);
            return;
        }
        if (husbands || wives) {
            const QString forced = husbands && wives ? QStringLiteral("respective husbands and the respective wives")
                                   : husbands        ? QStringLiteral("respective husbands")
                                                     : QStringLiteral("respective wives");
            const QString ask =
                QStringLiteral("A family can only be merged if the spouses, where known, are either already the same "
                               "or are themselves merged.  Merging this pair of family records will force the ") +
                forced +
                QStringLiteral(" to be merged too.\n\nPlease review the matched records before doing the merge. "
                               "Remember that both Individual and Family records are being matched in this case.");
            if (UtMessageBox(this, ask, QString(), kMbOkCancel) != kIdOk)
                return;
        }
    }
    if (m_purpose == kTwoIndividuals && rows != 2) {
        Refuse(QStringLiteral("You must select two, and only two, Individual records."));
        return;
    }
    if (m_purpose != kMerge && m_purpose != kTwoIndividuals) {
        if (rows == 0) {
            Refuse(QStringLiteral("No selection.  Please select one or more records by adding them to the list "
                                  "on the right."));
            return;
        }
        if (maxCount > 0) {
            const QString plural = maxCount == 1 ? QString() : QStringLiteral("s");
            if (minCount == maxCount && rows != maxCount) {
                Refuse(QStringLiteral("Exactly %1 item%2 must be selected.").arg(maxCount).arg(plural));
                return;
            }
            if (minCount != maxCount && rows > maxCount) {
                Refuse(QStringLiteral("No more than %1 item%2 may be selected.").arg(maxCount).arg(plural));
                return;
            }
        }
    }
    QDialog::accept();
}

void CSelectorDlg::OnSelChanged(CTagGrid *grid)
{
    Q_UNUSED(grid);
    if (!m_prepared || !m_selection)
        return;
    UpdateButtons();
    UpdateViewer();
}

void CSelectorDlg::OnSetFocus(CTagGrid *grid)
{
    m_focusInSelection = grid == m_selection;
    UpdateViewer();
}

bool CSelectorDlg::OnDblClick(CTagGrid *grid, CTreeBoxItem *, int)
{
    if (grid == m_selection)
        return true;
    AddSelected(false);
    return false;
}

void CSelectorDlg::UpdateButtons()
{
    // The grids report selections while they are being made.
    if (!m_selection || !m_up || !m_addQuery)
        return;
    CTreeBoxItem *row = m_selection->Box()->GetNextSelectedItem(nullptr);
    m_up->setEnabled(row != nullptr);
    m_down->setEnabled(row != nullptr);
    m_addQuery->setEnabled(g_selectorQueryChooser != nullptr);
    m_removeQuery->setEnabled(g_selectorQueryChooser != nullptr && RowCount() > 0);
    if (m_relatives)
        m_relatives->setEnabled(RelativesSubject() != nullptr);
}

void CSelectorDlg::OnPageChanged()
{
    if (m_lists && m_tabs->currentWidget() == m_lists && m_lists->Box()->Tree()->RowCount() == 0)
        m_lists->FillListsBox();
    if (m_thumbs && m_tabs->currentWidget() == m_thumbs->Widget())
        m_thumbs->Refresh();
    UpdateButtons();
}

void CSelectorDlg::OnNamedListsSelChanged(CNamedListsWnd *)
{
    UpdateButtons();
    UpdateViewer();
}

void CSelectorDlg::OnNamedListsGoToRecord(CRecordNode *)
{
    AddSelected(false);
}

void CSelectorDlg::OnNamedListsOpenProperties(CRecordNode *)
{
    AddSelected(false);
}

void CSelectorDlg::AddCurrentThumbnail()
{
    CDataNode *record = m_thumbs ? m_thumbs->CurrentRecord() : nullptr;
    if (SdIsOfKind(record, m_kind))
        Insert({record}, true);
    // The viewer shows what was just chosen.
    m_focusInSelection = true;
    UpdateViewer();
}

CIndRec *CSelectorDlg::RelativesSubject() const
{
    if ((m_kind != 0 && m_kind != 1) || !m_selection)
        return nullptr;
    CTagGrid *source = SourceGrid();
    CDataNode *onPage = source ? source->GetCaretObject(true) : nullptr;
    CDataNode *chosen = m_selection->GetCaretObject(true);
    if (onPage && chosen)
        return nullptr;
    CDataNode *subject = onPage ? onPage : chosen;
    return SdIsOfKind(subject, 0) ? static_cast<CIndRec *>(subject) : nullptr;
}

int CSelectorDlg::AddRelativesFromMenu()
{
    if (!RelativesSubject())
        return 0;
    QMenu menu(this);
    const struct {
        Relatives id;
        const char *text;
    } entries[] = {{kAncestors, "Ancestors..."}, {kDescendants, "Descendants..."}, {kSpouses, "Spouses..."}};
    for (const auto &e : entries)
        menu.addAction(QString::fromLatin1(e.text))->setData(int(e.id));
    const int chosen = RunRecordMenu(&menu, m_relatives->mapToGlobal(QPoint(0, m_relatives->height())));
    switch (chosen) {
    case kAncestors: return AddRelatives(kAncestors);
    case kDescendants: return AddRelatives(kDescendants);
    case kSpouses: return AddRelatives(kSpouses);
    default: return 0;
    }
}

int CSelectorDlg::AddRelatives(Relatives which)
{
    CIndRec *subject = RelativesSubject();
    if (!subject)
        return 0;
    QList<CIndRec *> found;
    if (which == kSpouses) {
        QString name;
        subject->GetDisplayText(name);
        const QString text = m_kind == 1
                                 ? QStringLiteral("Add families (as spouse) of %1?").arg(name)
                                 : QStringLiteral("Add %1 and %2 spouses?")
                                       .arg(name, subject->GetSex() == kSexFemale ? QStringLiteral("her")
                                                                                  : QStringLiteral("his"));
        if (UtMessageBox(this, text, QStringLiteral("Add Spouses"), kMbOkCancel) != kIdOk)
            return 0;
        // One generation with spouses: the subject and its partners.
        CollectAncestors(subject, found, 1, true, true);
    } else {
        CSelRelsDlg dialog(this);
        dialog.subject = subject;
        dialog.ancestors = which == kAncestors;
        dialog.families = m_kind == 1;
        if (RunRecordDialog(&dialog) != QDialog::Accepted)
            return 0;
        const int generations = dialog.allGenerations ? 0 : dialog.generations;
        if (which == kAncestors)
            CollectAncestors(subject, found, generations, true, dialog.includeSpouses);
        else
            CollectDescendants(subject, found, generations, dialog.includeSpouses);
    }
    CAppWaitCursor wait;
    std::vector<CDataNode *> wanted;
    wanted.reserve(std::size_t(found.size()));
    for (CIndRec *person : found)
        CollectFrom(person, wanted);
    return Insert(wanted, true);
}

int CSelectorDlg::OnDrop(CTagGrid *grid, int, const QMimeData *data, int, int, int)
{
    if (grid != m_selection)
        return 1;
    DropRecords(data, true);
    return 0;
}

int CSelectorDlg::DropRecords(const QMimeData *data, bool messages)
{
    const QString format = UtClipboardFormatName(kClipDataNodeList);
    if (!m_selection || !data || !data->hasFormat(format))
        return 0;
    CAppWaitCursor wait;
    const QList<CRecordNode *> records = DecodeRecordRefList(data->data(format));
    std::vector<CDataNode *> wanted;
    bool individuals = false;
    for (CRecordNode *record : records) {
        individuals = individuals || (m_kind == 1 && SdIsOfKind(record, 0));
        CollectFrom(record, wanted);
    }
    m_selection->Box()->DeselectAll(nullptr, false, false);
    const int added = Insert(wanted, true);
    if (CTreeBoxItem *first = m_selection->Box()->GetNextSelectedItem(nullptr))
        m_selection->Box()->EnsureVisible(first, 2);
    m_selection->Box()->setFocus();
    if (messages && wanted.empty())
        Refuse(individuals ? QStringLiteral("The individual(s) in the selection have no spouse families")
                           : QStringLiteral("Selection includes no records of the required type"));
    return added;
}

void CSelectorDlg::RunListMenu()
{
    RunNamedListMenu(this, m_selection, m_menu);
    // The lists' item counts changed: refill the read-only pane when shown.
    if (m_lists) {
        if (m_tabs->currentWidget() == m_lists)
            m_lists->FillListsBox();
        else
            m_lists->ClearListsBox();
    }
}

int CSelectorDlg::GetRowImage(CTagGrid *, CTreeBoxItem *row, CDataNode *object)
{
    if (m_purpose != kFamilySearch || !row || row->level != 0 || !object)
        return 0;
    return IsMatchedIndividual(object) ? 1 : 0;
}
