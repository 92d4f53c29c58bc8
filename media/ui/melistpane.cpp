#include "media/ui/melistpane.h"

#include "core/ui/messageservice.h"
#include "media/ui/medisplaypane.h"
#include "media/ui/mefilterdlgs.h"
#include "media/ui/melinktooldlg.h"
#include "media/ui/mesearchdlg.h"
#include "media/ui/mediawnd.h"
#include "model/records/famrec.h"
#include "model/records/filenode.h"
#include "model/records/indrec.h"
#include "model/records/objrec.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "query/qkquery.h"
#include "query/ui/qrydlgs.h"
#include "ui/colours.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/selectordlg.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int kListPaneMediaLink = 3088;
constexpr int kListPaneEmbedded = 3089;
constexpr int kListPaneKeywords = 3153;
constexpr int kListPaneFile = 3060;
constexpr int kListPaneTitle = 3127;
constexpr int kListPaneCitation = 3115;
constexpr int kListPanePlaceLinks[2] = {3096, 3148};

const char *const kListPaneListItems[] = {
    "All Media",          "All Individual Media",      "All Family Media", "All Event/Fact Media",
    "All Place Media",    "All Source Media",          "All Citation Media", "All Source/Citation Media",
    "New/Unlinked Media",
};

// The text of a list kind shown as free text in the "Media List" control.
QString ListPaneKindText(int kind)
{
    static const char *const selected[6] = {"Record", "Individual", "Family", "Place", "Source", "Event/Fact"};
    if (kind >= 10 && kind <= 15)
        return QStringLiteral("Selected %1 Media").arg(QLatin1String(selected[kind - 10]));
    switch (kind) {
    case 16: return QStringLiteral("Media Linked to Selected Individuals");
    case 17: return QStringLiteral("Media Linked to Selected Families");
    case 18: return QStringLiteral("Selected Media Records");
    default: return QStringLiteral("Selected Media");
    }
}

QStringList ListPaneKeywordsOf(const CDataNode *row)
{
    QStringList out;
    const CDataNode *field = row ? row->FindChild(kListPaneKeywords) : nullptr;
    if (!field)
        return out;
    QString text;
    field->GetText(text);
    static const QRegularExpression separators(QStringLiteral("[,\\t\\r\\n]"));
    for (QString word : text.split(separators)) {
        word = word.trimmed().left(40);
        if (!word.isEmpty())
            out.append(word);
    }
    return out;
}

} // namespace

bool CMeKeywordFilter::Passes(const CDataNode *row) const
{
    if (!active)
        return true;
    const bool mediaRecord = dynamic_cast<const CObjRec *>(row) != nullptr;
    const QStringList words = mediaRecord ? ListPaneKeywordsOf(row) : QStringList();
    for (const QString &w : words)
        for (const QString &k : keywords)
            if (w.compare(k.left(40), Qt::CaseInsensitive) == 0)
                return true;
    return includeWithoutKeywords && words.isEmpty();
}

CMeListPane::CMeListPane(CMediaWnd *wnd, QWidget *parent) : QWidget(parent), m_wnd(wnd)
{
    setObjectName(QStringLiteral("MeListPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("MeListPaneTabs"));
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    m_tabs->addTab(QStringLiteral("Media List"));
    layout->addWidget(m_tabs);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    m_filterPage = new QWidget(m_pages);
    m_filterPage->setObjectName(QStringLiteral("635"));
    m_filterPage->setAutoFillBackground(true);
    QPalette pal = m_filterPage->palette();
    pal.setColor(QPalette::Window, Col_QColor(92));   // "Pane List Active Fill"
    m_filterPage->setPalette(pal);
    auto *filterLayout = new QVBoxLayout(m_filterPage);
    filterLayout->setContentsMargins(4, 4, 4, 4);
    auto *row1 = new QHBoxLayout;
    m_listCombo = new QComboBox(m_filterPage);
    m_listCombo->setObjectName(QStringLiteral("2449"));
    for (const char *item : kListPaneListItems)
        m_listCombo->addItem(QLatin1String(item));
    m_listCombo->setEditable(true);
    m_find = new QPushButton(QStringLiteral("Find"), m_filterPage);
    m_find->setObjectName(QStringLiteral("2451"));
    row1->addWidget(m_listCombo, 1);
    row1->addWidget(m_find);
    filterLayout->addLayout(row1);
    m_keywordCombo = new QComboBox(m_filterPage);
    m_keywordCombo->setObjectName(QStringLiteral("2450"));
    filterLayout->addWidget(m_keywordCombo);

    m_grid = new CTagGrid(m_filterPage);
    m_grid->Create(true, 0, Rect(0, 0, 200, 200), m_filterPage, 2452, false, 0, 0, this, true, false,
                   unsigned(std::max(0, GetRecordFilterBarTemplate(7, true))), false, 0);
    m_grid->setObjectName(QStringLiteral("2452"));
    m_grid->SetRecordType(GetRecordTypeNode(7));
    m_gridFocus = new CMeFocusReasonWatch(m_grid->Box());
    filterLayout->addWidget(m_grid, 1);
    m_pages->addWidget(m_filterPage);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { SelectTab(tab); });
    connect(m_listCombo, &QComboBox::activated, this, [this](int item) { OnListChosen(item); });
    connect(m_keywordCombo, &QComboBox::activated, this, [this](int item) { OnKeywordChosen(item); });
    connect(m_find, &QPushButton::clicked, this, [this] { ShowFindMenu(); });
    UpdateLinkToolTab();
    UpdateCombos();
}

CMeListPane::~CMeListPane()
{
    // The grid reports to this sink while it goes: take it down first.
    delete m_grid;
    m_grid = nullptr;
}

int CMeListPane::CurrentTab() const
{
    return m_tabs->currentIndex();
}

void CMeListPane::SelectTab(int tab)
{
    if (tab == 1) {
        if (!m_linkTool) {
            m_linkTool = new CMeLinkToolDlg(m_wnd, m_pages);
            m_pages->addWidget(m_linkTool);
        }
        m_pages->setCurrentWidget(m_linkTool);
        m_linkTool->UpdateAvailability();
    } else {
        m_pages->setCurrentWidget(m_filterPage);
    }
    if (m_tabs->currentIndex() != tab)
        m_tabs->setCurrentIndex(tab);
}

void CMeListPane::UpdateLinkToolTab()
{
    if (Prefs::enableMediaLinkTool && m_tabs->count() == 1) {
        m_tabs->addTab(QStringLiteral("Media Link Tool"));
        SelectTab(1);
    } else if (!Prefs::enableMediaLinkTool && m_tabs->count() == 2) {
        SelectTab(0);
        m_tabs->removeTab(1);
        if (m_linkTool)
            m_linkTool->hide();
    }
}

// ---------------------------------------------------------------------------
// Rows

int CMeListPane::RowCount() const
{
    return m_grid ? m_grid->Box()->CountShownTopLevel() : 0;
}

CDataNode *CMeListPane::RowObject(int index) const
{
    CTreeBoxItem *row = m_grid ? m_grid->Box()->GetTopLevelItemAt(index) : nullptr;
    return row ? m_grid->RowObject(row) : nullptr;
}

CMediaObject *CMeListPane::MediaOf(CDataNode *row)
{
    if (auto *rec = dynamic_cast<CObjRec *>(row))
        return rec;
    if (auto *node = dynamic_cast<CObjNode *>(row))
        return node;
    return nullptr;
}

CMediaObject *CMeListPane::GetSelectedMedia(int *index, bool single) const
{
    if (index)
        *index = -1;
    bool several = false;
    const int caret = CaretIndex(false, &several);
    if (caret < 0 || (single && several))
        return nullptr;
    if (index)
        *index = caret;
    return MediaOf(RowObject(caret));
}

CDataNode *CMeListPane::GetSelectedMediaNode() const
{
    int index = -1;
    return GetSelectedMedia(&index, true) ? RowObject(index) : nullptr;
}

int CMeListPane::CaretIndex(bool evenIfUnselected, bool *several) const
{
    if (several)
        *several = false;
    if (!m_grid)
        return -1;
    CTreeBox *box = m_grid->Box();
    CTreeBoxItem *caret = box->Caret();
    if (!caret)
        return -1;
    int selected = 0;
    for (CTreeBoxItem *r = box->GetNextSelectedItem(nullptr); r; r = box->GetNextSelectedItem(r))
        ++selected;
    if (several)
        *several = selected > 1;
    CTreeBoxItem *top = box->GetTopLevelAncestor(caret);
    if (top != caret)
        return -1;
    if (!evenIfUnselected && !caret->selected)
        return -1;
    return box->GetTopLevelIndex(caret);
}

bool CMeListPane::IsRowSelected(int index) const
{
    CTreeBoxItem *row = m_grid ? m_grid->Box()->GetTopLevelItemAt(index) : nullptr;
    return row && row->selected;
}

void CMeListPane::SelectRow(int index, bool select, bool exclusive, bool notify)
{
    CTreeBoxItem *row = m_grid ? m_grid->Box()->GetTopLevelItemAt(index) : nullptr;
    if (!row)
        return;
    const bool wasUpdating = m_updating;
    m_updating = !notify;
    const bool wasByCode = m_selectingByCode;
    m_selectingByCode = true;
    m_grid->SelectRow(row, false, select, exclusive);
    if (select)
        m_grid->Box()->SetCaretItem(row, true);
    m_grid->Box()->EnsureVisible(row);
    m_updating = wasUpdating;
    if (notify)
        OnSelChanged(m_grid);
    m_selectingByCode = wasByCode;
}

QList<CDataNode *> CMeListPane::SelectedRows() const
{
    QList<CDataNode *> out;
    if (!m_grid)
        return out;
    CTreeBox *box = m_grid->Box();
    for (CTreeBoxItem *r = box->GetNextSelectedItem(nullptr); r; r = box->GetNextSelectedItem(r))
        if (box->GetTopLevelAncestor(r) == r)
            out.append(m_grid->RowObject(r));
    return out;
}

bool CMeListPane::SelectMedia(const CDataNode *object)
{
    CTreeBoxItem *row = m_grid ? m_grid->FindRecordRow(object) : nullptr;
    if (!row)
        return false;
    const bool wasByCode = m_selectingByCode;
    m_selectingByCode = true;
    m_grid->SelectRow(row, false, true, true);
    m_grid->Box()->SetCaretItem(row, true);
    m_grid->Box()->EnsureVisible(row);
    m_selectingByCode = wasByCode;
    return true;
}

void CMeListPane::AddMediaRow(CDataNode *node)
{
    if (node && !node->IsDeleted())
        m_grid->AddRecord(node, true, false, false, true);
}

void CMeListPane::ClearList()
{
    if (m_grid)
        m_grid->DeleteAllRows(true);
}

void CMeListPane::FocusList()
{
    if (m_grid)
        m_grid->setFocus();
}

// ---------------------------------------------------------------------------
// Filling

void CMeListPane::AddOwnMedia(CDataNode *record)
{
    if (!record)
        return;
    for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        if (c->GetTypeId() == kListPaneMediaLink) {
            if (auto *media = dynamic_cast<CObjRec *>(c->GetLinkedRecord()))
                AddMediaRow(media);
        } else if (c->GetTypeId() == kListPaneEmbedded) {
            AddMediaRow(c);
        }
    }
}

void CMeListPane::AddCitationMedia(CDataNode *node)
{
    for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        if (c->GetTypeId() == kListPaneCitation)
            AddOwnMedia(c);
        AddCitationMedia(c);
    }
}

void CMeListPane::AddAssociatedMedia(CDataNode *node, quint8 flags)
{
    for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsDeleted())
            continue;
        const CTypeNode *type = c->GetFieldType();
        const int id = c->GetTypeId();
        if (type && type->IsFact() && (flags & MediaLinkFlags::Facts))
            AddOwnMedia(c);
        if ((id == kListPaneMediaLink || id == kListPaneEmbedded) && node->GetTypeId() == kListPaneCitation
            && (flags & MediaLinkFlags::Sources))
            AddMediaRow(id == kListPaneMediaLink ? c->GetLinkedRecord() : c);
        if ((id == kListPanePlaceLinks[0] || id == kListPanePlaceLinks[1]) && (flags & MediaLinkFlags::Places))
            AddOwnMedia(c->GetLinkedRecord());
        if (id == kListPaneCitation && (flags & MediaLinkFlags::Sources))
            AddOwnMedia(c->GetLinkedRecord());
        AddAssociatedMedia(c, flags);
    }
}

void CMeListPane::AddLinkedMedia(CDataNode *record, quint8 flags)
{
    if (flags & MediaLinkFlags::Record)
        AddOwnMedia(record);
    AddAssociatedMedia(record, flags);
    if ((flags & MediaLinkFlags::SpouseFamilies)) {
        if (auto *ind = dynamic_cast<CIndRec *>(record)) {
            for (CFamRec *fam = ind->GetNextSpouseFamily(); fam; fam = ind->GetNextSpouseFamily(fam)) {
                if (flags & MediaLinkFlags::Record)
                    AddOwnMedia(fam);
                AddAssociatedMedia(fam, flags);
            }
        }
    }
}

void CMeListPane::FillList(bool applyFilter, quint8 linkFlags, bool showListTab)
{
    if (!m_grid || !m_wnd)
        return;
    CDataNode *noted = nullptr;
    bool viaLink = false;
    if (CDataNode *sel = m_grid->GetCaretObject(false, nullptr, nullptr, &viaLink); sel && !sel->IsDeleted() && !viaLink)
        noted = sel;
    m_updating = true;
    m_grid->setUpdatesEnabled(false);
    try {
        m_grid->DeleteAllRows(true);
        if (showListTab)
            SelectTab(0);
        const int kind = m_wnd->ListKind();
        const QList<CDataNode *> &pending = m_wnd->PendingList();
        auto walk = [&](int recordKind) {
            if (CDataNode *root = CDataNode::GetRecordRoot(recordKind))
                for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling())
                    if (!r->IsDeleted())
                        AddOwnMedia(r);
        };
        switch (kind) {
        case 1:
            if (CDataNode *root = CDataNode::GetRecordRoot(7))
                for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling())
                    AddMediaRow(r);
            break;
        case 2: walk(0); break;
        case 3: walk(1); break;
        case 5: walk(8); break;
        case 6: walk(3); break;
        case 4:
            for (int k : {0, 1})
                if (CDataNode *root = CDataNode::GetRecordRoot(k))
                    for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling())
                        for (CDataNode *c = r->GetFirstChild(); c; c = c->GetNextSibling())
                            if (c->GetFieldType() && c->GetFieldType()->IsFact())
                                AddOwnMedia(c);
            break;
        case 7:
        case 8:
            // Every source citation's own media (not its source's), wherever
            // the citation sits; kind 8 then adds each source record's own.
            for (int k = 0; k < 12; ++k)
                if (CDataNode *root = CDataNode::GetRecordRoot(k))
                    for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling())
                        if (!r->IsDeleted())
                            AddCitationMedia(r);
            if (kind == 8)
                walk(3);
            break;
        case 9:
            if (CDataNode *root = CDataNode::GetRecordRoot(7))
                for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling())
                    if (auto *media = dynamic_cast<CObjRec *>(r); media && media->GetBackLinks().isEmpty())
                        AddMediaRow(r);
            break;
        case 10: case 11: case 12: case 13: case 14: case 15:
            for (CDataNode *n : pending) {
                if (dynamic_cast<CObjRec *>(n))
                    AddMediaRow(n);
                else
                    AddOwnMedia(n);
            }
            break;
        case 16: case 17:
            for (CDataNode *n : pending)
                AddLinkedMedia(n, linkFlags);
            break;
        case 18:
            for (CDataNode *n : pending)
                if (n->GetTypeId() == kListPaneMediaLink)
                    AddMediaRow(n->IsRecord() ? n : n->GetLinkedRecord());
            break;
        default:
            for (CDataNode *n : pending) {
                if (dynamic_cast<CObjRec *>(n) || n->GetTypeId() == kListPaneEmbedded) {
                    AddMediaRow(n);
                } else if (n->IsRecord()) {
                    AddOwnMedia(n);
                } else {
                    if (dynamic_cast<CObjRec *>(n->GetLinkedRecord()))
                        AddMediaRow(n->GetLinkedRecord());
                    AddOwnMedia(n);
                }
            }
            break;
        }
        ApplyKeywordFilter(applyFilter);
    } catch (...) {
    }
    m_grid->setUpdatesEnabled(true);
    m_grid->update();
    UpdateCombos();
    m_updating = false;
    if (m_linkTool)
        m_linkTool->UpdateButtons();
    if (noted && m_grid->FindRecordRow(noted))
        SelectMedia(noted);
}

void CMeListPane::ApplyKeywordFilter(bool apply)
{
    if (!apply || !m_filter.active) {
        m_filter.Reset();
        return;
    }
    QList<CTreeBoxItem *> remove;
    CTreeBox *box = m_grid->Box();
    for (int i = 0; i < box->CountShownTopLevel(); ++i) {
        CTreeBoxItem *row = box->GetTopLevelItemAt(i);
        if (!m_filter.Passes(m_grid->RowObject(row)))
            remove.append(row);
    }
    for (CTreeBoxItem *row : remove)
        box->DeleteItem(row);
}

void CMeListPane::UpdateCombos()
{
    const int kind = m_wnd ? m_wnd->ListKind() : 1;
    if (kind >= 1 && kind <= 9)
        m_listCombo->setCurrentIndex(kind - 1);
    else
        m_listCombo->setEditText(ListPaneKindText(kind));
    m_keywordCombo->clear();
    m_keywordCombo->addItem(QStringLiteral("(no filter)"));
    m_keywordCombo->addItem(QStringLiteral("(no keywords)"));
    m_keywordCombo->addItems(CMediaWnd::CollectMediaKeywords());
    m_keywordCombo->addItem(QStringLiteral("(custom)..."));
    QString shown = QStringLiteral("(no filter)");
    if (m_filter.active) {
        if (m_filter.keywords.isEmpty())
            shown = m_filter.includeWithoutKeywords ? QStringLiteral("(no keywords)") : QStringLiteral("(custom)");
        else if (m_filter.keywords.size() == 1 && !m_filter.includeWithoutKeywords)
            shown = m_filter.keywords.first();
        else
            shown = QStringLiteral("(custom)");
    }
    const int at = m_keywordCombo->findText(shown, Qt::MatchFixedString);
    m_keywordCombo->setCurrentIndex(at >= 0 ? at : 0);
    m_keywordIndex = m_keywordCombo->currentIndex();
}

bool CMeListPane::ConfirmKeywordFilter()
{
    if (!m_filter.active)
        return true;
    const int answer = UtMessageBox(this, QStringLiteral("Apply the current keyword filter?"), QString(), kMbYesNoCancel);
    if (answer == kIdCancel)
        return false;
    if (answer == kIdNo)
        m_filter.Reset();
    return true;
}

void CMeListPane::OnListChosen(int item)
{
    if (!m_wnd || !ConfirmKeywordFilter()) {
        UpdateCombos();
        return;
    }
    static const int recordKinds[6] = {-1, 0, 1, -2, 8, 3};
    if (item >= 0 && item <= 5)
        m_wnd->ShowMediaOfKind(recordKinds[item], m_filter.active);
    else if (item >= 6 && item <= 8)
        m_wnd->SetKindAndFill(item + 1, m_filter.active, false);
}

void CMeListPane::OnKeywordChosen(int item)
{
    if (!m_wnd)
        return;
    const QString text = m_keywordCombo->itemText(item);
    if (item == 0) {
        m_filter.Reset();
        m_wnd->Refill(false);
    } else if (item == 1) {
        m_filter.active = true;
        m_filter.keywords.clear();
        m_filter.includeWithoutKeywords = true;
        m_wnd->Refill(true);
    } else if (text == QLatin1String("(custom)...")) {
        RunCustomKeywordFilter();
        return;
    } else if (!text.isEmpty()) {
        m_filter.active = true;
        m_filter.keywords = QStringList{text};
        m_filter.includeWithoutKeywords = false;
        m_wnd->Refill(true);
    }
    m_keywordIndex = m_keywordCombo->currentIndex();
}

bool CMeListPane::RunCustomKeywordFilter()
{
    if (!m_wnd)
        return false;
    m_wnd->CommitEdits();
    const int before = m_keywordIndex;
    CMeKeywordFilterDlg dlg(CMediaWnd::CollectMediaKeywords(), m_filter, this);
    if (dlg.exec() != QDialog::Accepted) {
        // Back to the item chosen before, unless that was this one.
        if (before >= 0 && before < m_keywordCombo->count()
            && m_keywordCombo->itemText(before) != QLatin1String("(custom)..."))
            m_keywordCombo->setCurrentIndex(before);
        else
            UpdateCombos();
        return false;
    }
    m_filter = dlg.Result();
    m_wnd->Refill(m_filter.active);
    m_keywordIndex = m_keywordCombo->currentIndex();
    return true;
}

bool CMeListPane::ShowMediaLinkedTo(const QList<CDataNode *> &records, bool families)
{
    if (!m_wnd || records.isEmpty())
        return false;
    CMeSelectLinkTypesDlg dlg(this);
    if (dlg.exec() != QDialog::Accepted || !ConfirmKeywordFilter())
        return false;
    m_wnd->BeginList(families ? 17 : 16);
    for (CDataNode *r : records)
        m_wnd->AddListItem(r);
    m_wnd->EndList(m_filter.active, nullptr, false);
    return true;
}

namespace {

// The records chosen in the record selector, in its order; empty when cancelled.
QList<CDataNode *> ListPaneChooseRecords(QWidget *parent, int recordKind)
{
    CSelectorDlg selector(recordKind, parent);
    if (!selector.Prepare() || RunRecordDialog(&selector) != QDialog::Accepted)
        return {};
    QList<CDataNode *> out;
    for (CDataNode *record : selector.Rows())
        out.append(record);
    return out;
}

} // namespace

bool CMeListPane::ShowMediaForSelected(int recordKind, bool linked)
{
    if (!m_wnd)
        return false;
    // The list kind of each record kind.
    int listKind = 0;
    switch (recordKind) {
    case 0: listKind = linked ? 16 : 11; break;
    case 1: listKind = linked ? 17 : 12; break;
    case 8: listKind = 13; break;
    case 3: listKind = 14; break;
    default: break;
    }
    if (listKind == 0 || (linked && listKind < 16))
        return false;
    m_wnd->CommitEdits();
    const QList<CDataNode *> records = ListPaneChooseRecords(this, recordKind);
    if (records.isEmpty())
        return false;
    if (linked)
        return ShowMediaLinkedTo(records, recordKind == 1);
    if (!ConfirmKeywordFilter())
        return false;
    m_wnd->BeginList(listKind);
    for (CDataNode *r : records)
        m_wnd->AddListItem(r);
    m_wnd->EndList(m_filter.active, nullptr, false);
    return true;
}

bool CMeListPane::SelectMediaRecords()
{
    if (!m_wnd)
        return false;
    m_wnd->CommitEdits();
    const QList<CDataNode *> records = ListPaneChooseRecords(this, 7);
    if (records.isEmpty() || !ConfirmKeywordFilter())
        return false;
    m_wnd->BeginList(18);
    for (CDataNode *r : records)
        m_wnd->AddListItem(r);
    m_wnd->EndList(m_filter.active, nullptr, false);
    return true;
}

bool CMeListPane::ListQueryResults(CQkQuery &query)
{
    if (!m_wnd)
        return false;
    if (!query.RunWithWaitCursor(false, false, nullptr) || query.HasError() || query.IsCancelled())
        return false;
    if (!ConfirmKeywordFilter())
        return false;
    m_wnd->BeginList(19);
    for (CDataNode *row : query.Rows())
        m_wnd->AddListItem(row);
    m_wnd->EndList(m_filter.active, nullptr, false);
    return true;
}

void CMeListPane::FindUsingQuery()
{
    if (!m_wnd)
        return;
    m_wnd->CommitEdits();
    // Select Query, with the note on what the Media Window lists.
    QString name;
    bool custom = false;
    if (!ChooseQueryDlg(this, false, nullptr, &name, &custom))
        return;
    CQkQuery query;
    QString error;
    if (!query.Load(name, custom, error)) {
        UtMessageBox(this, error.isEmpty() ? QStringLiteral("Unable to load the query.") : error);
        return;
    }
    ListQueryResults(query);
}

void CMeListPane::ShowFindMenu()
{
    if (!m_wnd)
        return;
    m_wnd->CommitEdits();
    QMenu menu(this);
    menu.addAction(QStringLiteral("All Media"), this, [this] { OnListChosen(0); });
    menu.addSeparator();
    QMenu *all = menu.addMenu(QStringLiteral("Media For All..."));
    all->addAction(QStringLiteral("Individuals"), this, [this] { OnListChosen(1); });
    all->addAction(QStringLiteral("Families"), this, [this] { OnListChosen(2); });
    all->addAction(QStringLiteral("Events/Facts"), this, [this] { OnListChosen(3); });
    all->addAction(QStringLiteral("Places"), this, [this] { OnListChosen(4); });
    all->addAction(QStringLiteral("Sources"), this, [this] { OnListChosen(5); });
    QMenu *selected = menu.addMenu(QStringLiteral("Media For Selected..."));
    selected->addAction(QStringLiteral("Individuals..."), this, [this] { ShowMediaForSelected(0, false); });
    selected->addAction(QStringLiteral("Families..."), this, [this] { ShowMediaForSelected(1, false); });
    selected->addAction(QStringLiteral("Places..."), this, [this] { ShowMediaForSelected(8, false); });
    selected->addAction(QStringLiteral("Sources..."), this, [this] { ShowMediaForSelected(3, false); });
    QMenu *linked = menu.addMenu(QStringLiteral("Media Linked to Selected..."));
    linked->addAction(QStringLiteral("Individuals..."), this, [this] { ShowMediaForSelected(0, true); });
    linked->addAction(QStringLiteral("Families..."), this, [this] { ShowMediaForSelected(1, true); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("New/Unlinked Media"), this, [this] { OnListChosen(8); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Search Text..."), this, [this] { SearchText(); });
    menu.addAction(QStringLiteral("Find Using Query..."), this, [this] { FindUsingQuery(); });
    menu.addAction(QStringLiteral("Select..."), this, [this] { SelectMediaRecords(); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Refresh"), this, [this] { m_wnd->Refill(m_filter.active); });
    menu.exec(m_find->mapToGlobal(QPoint(0, m_find->height())));
}

QList<CDataNode *> CMeListPane::FindMedia(const QString &text, bool titleOnly, bool matchCase)
{
    QList<CDataNode *> found;
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return found;
    CDataNode *root = CDataNode::GetRecordRoot(7);
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
        if (r->IsDeleted())
            continue;
        if (titleOnly) {
            const CDataNode *file = r->FindChild(kListPaneFile);
            const CDataNode *title = file ? file->FindChild(kListPaneTitle) : nullptr;
            if (title && title->MatchesTextQuery(words, 2, matchCase, false))
                found.append(r);
        } else if (r->MatchesTextQuery(words, 2, matchCase, true)) {
            found.append(r);
        }
    }
    return found;
}

void CMeListPane::SearchText()
{
    CMeSearchDlg dlg(this);
    if (dlg.exec() != QDialog::Accepted || !ConfirmKeywordFilter())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<CDataNode *> found = FindMedia(CMeSearchDlg::LastText(), CMeSearchDlg::TitleOnly(),
                                               CMeSearchDlg::MatchCase());
    QApplication::restoreOverrideCursor();
    m_wnd->BeginList(18);
    for (CDataNode *n : found)
        m_wnd->AddListItem(n);
    m_wnd->EndList(m_filter.active, nullptr, false);
}

// ---------------------------------------------------------------------------
// Updates and the grid's notifications

void CMeListPane::OnUpdate(BroadcastHint hint, void *object)
{
    if (!m_grid || !m_wnd)
        return;
    // The link tool's record lists follow every change (deleted records leave them).
    if (m_linkTool && !m_updating)
        m_linkTool->DoGridCommand(nullptr, hint, object);
    switch (hint) {
    case BroadcastHint::DataChanged:
    case BroadcastHint::DataReloaded: {
        if (m_updating)
            return;
        m_updating = true;
        try {
            // Rows of deleted media go; the display follows the selection.
            bool removed = false;
            CTreeBox *box = m_grid->Box();
            for (int i = box->CountShownTopLevel() - 1; i >= 0; --i) {
                CTreeBoxItem *row = box->GetTopLevelItemAt(i);
                CDataNode *obj = m_grid->RowObject(row);
                if (!obj || obj->IsDeleted()) {
                    box->DeleteItem(row);
                    removed = true;
                }
            }
            m_grid->update();
            if (removed)
                m_wnd->DisplayPane()->ShowListSelection();
            else
                m_wnd->DisplayPane()->OnUpdate(hint, object);
        } catch (...) {
            m_grid->DeleteAllRows(true);
            m_wnd->DisplayPane()->ClearDisplay();
        }
        m_updating = false;
        break;
    }
    case BroadcastHint::RecordDisplayChanged:
        m_grid->update();
        break;
    case BroadcastHint::ColoursChanged: {
        QPalette pal = m_filterPage->palette();
        pal.setColor(QPalette::Window, Col_QColor(92));
        m_filterPage->setPalette(pal);
        break;
    }
    default:
        break;
    }
}

void CMeListPane::OnSelChanged(CTagGrid *)
{
    if (m_updating || !m_wnd)
        return;
    int index = -1;
    bool several = false;
    CaretIndex(false, &several);
    CMediaObject *media = GetSelectedMedia(&index, false);
    m_wnd->DisplayPane()->ShowMedia(media, index, several);
    if (m_linkTool)
        m_linkTool->UpdateButtons();
    emit m_wnd->TitleChanged();
    // The Property Box follows a record row the user selects (not one the
    // window selects itself, as for media just added).
    bool selected = false;
    CDataNode *caret = m_grid && !m_selectingByCode ? m_grid->GetCaretRecord(&selected) : nullptr;
    if (caret && selected && caret->IsRecord())
        emit m_wnd->RecordSelected(static_cast<CRecordNode *>(caret));
}

bool CMeListPane::OnDblClick(CTagGrid *grid, CTreeBoxItem *, int)
{
    CDataNode *object = grid->GetCaretObject();
    const bool alt = QApplication::keyboardModifiers() & Qt::AltModifier;
    if (object && object->IsRecord() && m_wnd && alt != RecordWindowOptions().doubleClickOpensPropertyBox) {
        emit m_wnd->PropertiesRequested(object);
        return false;
    }
    return true;
}

void CMeListPane::OnSetFocus(CTagGrid *)
{
    if (!m_wnd)
        return;
    m_wnd->SetFocusedPane(1);
    if (m_gridFocus && m_gridFocus->CameBackWithWindow())
        return;
    m_wnd->Viewer()->SetFrameDisplay(CMeViewer::kModeNormal);
}

int CMeListPane::CanDelete(CTagGrid *)
{
    const QList<CDataNode *> rows = SelectedRows();
    if (rows.size() > 1) {
        UtMessageBox(this,
                     QStringLiteral("Deleting multiple records in this way is not permitted.  If you wish to to delete "
                                    "multiple records, you should add all the records to a Named List and then use the "
                                    "menu command \"Delete Named List Records\", on the Lists menu, to delete all the "
                                    "records in that list.\r\n\r\nYou can use 'Add to Named List' on the Edit menu to "
                                    "add selected records to a Named List.  Named Lists can be accessed from the View "
                                    "menu."));
        return 0;
    }
    if (rows.size() != 1 || !MediaOf(rows.first()))
        return 0;
    CDataNode *node = rows.first();
    const bool record = node->IsRecord();
    const QString question = record ? QStringLiteral("Delete the selected multimedia record?")
                                    : QStringLiteral("Delete the selected multimedia object?");
    if (UtMessageBox(this, question, QString(), kMbOkCancel) != kIdOk)
        return 0;
    if (record) {
        if (CDataNode *root = CDataNode::GetRecordRoot(7))
            root->DeleteChild(node);
    } else if (CDataNode *parent = node->GetParent()) {
        parent->DeleteChild(node);
    }
    CDataNode::BroadcastAndCommit();
    return 0;   // the grid itself deletes nothing on this path
}

bool CMeListPane::OnRowMenu(CTagGrid *, CTreeBoxItem *, CDataNode *, int x, int y)
{
    const QList<CDataNode *> rows = SelectedRows();
    if (rows.isEmpty() || !m_wnd)
        return false;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Add Simple Link..."), this, [this] { m_wnd->OnCommand(MediaCmd::AddSimpleLink); });
    menu.addAction(QStringLiteral("Keywords..."), this, [this] { m_wnd->OnCommand(MediaCmd::Keywords); });
    if (rows.size() == 1) {
        menu.addSeparator();
        menu.addAction(QStringLiteral("Properties"), this, [this] { m_wnd->OnCommand(MediaCmd::Properties); });
    }
    menu.exec(m_grid->mapToGlobal(QPoint(x, y)));
    return false;
}
