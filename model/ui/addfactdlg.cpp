#include "model/ui/addfactdlg.h"
#include "core/ui/utdialog.h"

#include "core/ui/messageservice.h"
#include "core/uterror.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/ui/createfactdlg.h"
#include "model/ui/factsetnamedlg.h"
#include "model/ui/facttypepropsdlg.h"
#include "model/ui/modeldlgsink.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Remembered between openings until the program ends.
struct AddFactMemory {
    QRect geometry;
    QList<int> compactWidths;
    bool closeAfterAdding = true;
};
AddFactMemory &AddFactRemembered()
{
    static AddFactMemory memory;
    return memory;
}

struct FilterEntry {
    const char *text;
    int data;
    bool individualOnly;
};
constexpr FilterEntry kFactFilterEntries[9] = {
    {"<none>", 15, true},
    {"Events Only", 7, true},
    {"Attributes Only", 11, true},
    {"All Individual Facts", 13, true},
    {"Individual Events Only", 5, true},
    {"Individual Attributes Only", 9, true},
    {"All Family Facts", 14, false},
    {"Family Events Only", 6, false},
    {"Family Attributes Only", 10, false},
};

bool IsExcludedFactTypeId(int id)
{
    return id == TypeId::EVEN || id == TypeId::FamGenericAttr || id == TypeId::FACT;
}

// A fact type bound to the schema (the schema type points back at it).
bool IsBound(const CFactType *ft)
{
    const CTypeNode *t = ft ? ft->BoundTypeNode() : nullptr;
    return t && t->FactType() == ft;
}

// 0 visible, 1 eclipsed, 2 hidden, 3 undefined.
int VisibleRank(const CAddFactRow &row)
{
    if (!row.factType)
        return 3;
    if (row.factType->IsHidden())
        return 2;
    if (!IsBound(row.factType))
        return 1;
    return 0;
}

bool RecordsHoldType(const CTypeNode *type)
{
    if (!type)
        return false;
    for (int kind : {0, 1}) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *rec = root ? root->GetFirstChild() : nullptr; rec; rec = rec->GetNextSibling()) {
            if (rec->FindChild(type->TypeId()))
                return true;
        }
    }
    return false;
}

CTypeNode *RecordTypeOf(bool family)
{
    return CTypeNode::FindRecordType(family ? QStringLiteral("FAM") : QStringLiteral("INDI"));
}

const QString kNoneSet = QStringLiteral("<none>");

// The mark of the individual or family record type beside each row.
QIcon RecordTypeIcon(bool family)
{
    static QIcon icons[2];
    QIcon &icon = icons[family ? 1 : 0];
    if (icon.isNull()) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(family ? QColor(0xC0, 0x60, 0x30) : QColor(0x30, 0x70, 0xB0));
        p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, family ? QStringLiteral("F") : QStringLiteral("I"));
        p.end();
        icon = QIcon(pm);
    }
    return icon;
}

} // namespace

CAddFactDlg::CAddFactDlg(QWidget *parent, bool individualMode, CRecordNode *record, CAddFactDlgSink *sink)
    : QDialog(parent), m_individualMode(individualMode), m_record(record), m_sink(sink)
{
    setWindowTitle(QStringLiteral("Fact Types"));
    setWindowIcon(UiCommandIcon(CommandId::ToolsFactTypes, devicePixelRatioF()));
    setObjectName(QStringLiteral("CAddFactDlg"));
    setSizeGripEnabled(true);
    m_layout = sink ? kCompact : kManagement;
    m_sortKeys = {{kColLabel, false}, {kColSetRank, false}, {kColStatus, false}};

    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("1953"));
    filters->addWidget(m_filter, 1);
    filters->addWidget(new QLabel(QStringLiteral("Fact Set:"), this));
    m_setCombo = new QComboBox(this);
    m_setCombo->setObjectName(QStringLiteral("1948"));
    filters->addWidget(m_setCombo, 1);
    left->addLayout(filters);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("Dummy"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setMinimumSize(420, 300);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSortIndicatorShown(false);
    left->addWidget(m_list, 1);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->hide();
    left->addWidget(m_message);
    auto *bottom = new QHBoxLayout;
    m_closeAfter = new QCheckBox(QStringLiteral("Close Dialog after Adding"), this);
    m_closeAfter->setObjectName(QStringLiteral("1025"));
    m_closeAfter->setChecked(AddFactRemembered().closeAfterAdding);
    bottom->addWidget(m_closeAfter);
    bottom->addStretch(1);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("1"));
    m_add->setDefault(true);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("2"));
    m_more = new QPushButton(QStringLiteral("More >>"), this);
    m_more->setObjectName(QStringLiteral("3"));
    bottom->addWidget(m_add);
    bottom->addWidget(m_close);
    bottom->addWidget(m_more);
    left->addLayout(bottom);
    outer->addLayout(left, 1);

    m_managePanel = new QWidget(this);
    auto *col = new QVBoxLayout(m_managePanel);
    col->setContentsMargins(0, 0, 0, 0);
    const auto button = [this, col](const char *text, int id) {
        auto *b = new QPushButton(QString::fromLatin1(text), m_managePanel);
        b->setObjectName(QString::number(id));
        col->addWidget(b);
        return b;
    };
    m_new = button("New...", 1702);
    m_edit = button("Edit...", 1703);
    m_copy = button("Copy...", 1715);
    m_delete = button("Delete", 1704);
    col->addSpacing(8);
    m_show = button("Show", 1705);
    m_hide = button("Hide", 1706);
    col->addSpacing(8);
    m_sets = button("Fact Sets...", 1707);
    col->addSpacing(8);
    m_showHiddenBox = new QCheckBox(QStringLiteral("Show Hidden"), m_managePanel);
    m_showHiddenBox->setObjectName(QStringLiteral("1952"));
    col->addWidget(m_showHiddenBox);
    m_showRankingsBox = new QCheckBox(QStringLiteral("Show Set Rankings"), m_managePanel);
    m_showRankingsBox->setObjectName(QStringLiteral("1972"));
    col->addWidget(m_showRankingsBox);
    col->addStretch(1);
    m_close4 = button("Close", 4);
    m_help = button("Help", kHelpCommandId);
    outer->addWidget(m_managePanel);

    connect(m_add, &QPushButton::clicked, this, [this] { AddSelected(); });
    connect(m_close, &QPushButton::clicked, this, &CAddFactDlg::reject);
    connect(m_close4, &QPushButton::clicked, this, &CAddFactDlg::reject);
    connect(m_more, &QPushButton::clicked, this,
            [this] { SetLayoutMode(m_layout == kCompact ? kExpanded : kCompact); });
    connect(m_new, &QPushButton::clicked, this, [this] { NewFactType(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { EditSelected(); });
    connect(m_copy, &QPushButton::clicked, this, [this] { ShowCopyMenu(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(m_show, &QPushButton::clicked, this, [this] { ShowOrHideSelected(false); });
    connect(m_hide, &QPushButton::clicked, this, [this] { ShowOrHideSelected(true); });
    connect(m_sets, &QPushButton::clicked, this, [this] {
        GetModelDialogsSink().OpenFactSetsDialog(this);
        ReloadEverything();
    });
    connect(m_help, &QPushButton::clicked, this, [] { GetModelDialogsSink().ShowHelpContext(0x20000 + kTemplateId); });
    connect(m_showHiddenBox, &QCheckBox::toggled, this, [this](bool on) { SetShowHidden(on); });
    connect(m_showRankingsBox, &QCheckBox::toggled, this, [this](bool on) { SetShowRankings(on); });
    connect(m_closeAfter, &QCheckBox::toggled, this, [](bool on) { AddFactRemembered().closeAfterAdding = on; });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_layout == kManagement)
            EditSelected();
        else
            AddSelected();
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { ShowContextMenu(p); });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        SortByColumn(column, QApplication::keyboardModifiers() & Qt::AltModifier);
    });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            SetFilterData(m_filter->itemData(index).toInt());
    });
    connect(m_setCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        const QString name = m_setCombo->itemData(index).toString();
        const bool project = m_setCombo->itemData(index, Qt::UserRole + 1).toBool();
        SetFactSetFilter(index == 0 ? nullptr : FindSet(name, project));
    });
}

CAddFactDlg::~CAddFactDlg() = default;

void CAddFactDlg::Initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    FillFilterCombo();
    FillSetCombo();
    SetupColumns();
    ApplyLayout();
    Rebuild();
    if (AddFactRemembered().geometry.isValid())
        UtRestoreWindowGeometry(this, AddFactRemembered().geometry);
}

void CAddFactDlg::showEvent(QShowEvent *event)
{
    Initialise();
    QDialog::showEvent(event);
    // The keyboard starts in the list, on its first row, so that Up and Down
    // move through the fact types rather than change the filter above.
    if (!m_list->currentItem() && m_list->topLevelItemCount() > 0) {
        QTreeWidgetItem *first = m_list->topLevelItem(0);
        m_list->setCurrentItem(first);
        first->setSelected(true);
    }
    m_list->setFocus(Qt::OtherFocusReason);
}

void CAddFactDlg::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
}

void CAddFactDlg::done(int result)
{
    AddFactMemory &memory = AddFactRemembered();
    if (isVisible())
        memory.geometry = geometry();
    if (m_layout == kCompact && !m_showHidden) {
        memory.compactWidths.clear();
        for (int c = 0; c < m_list->columnCount(); ++c)
            memory.compactWidths << m_list->columnWidth(c);
    }
    QDialog::done(result);
}

void CAddFactDlg::FillFilterCombo()
{
    const QSignalBlocker block(m_filter);
    m_filter->clear();
    for (const FilterEntry &e : kFactFilterEntries) {
        if (e.individualOnly && !m_individualMode)
            continue;
        m_filter->addItem(QString::fromLatin1(e.text), e.data);
    }
    m_filter->setCurrentIndex(0);
    const int data = m_filter->itemData(0).toInt();
    m_kindFilter = data & 3;
    m_typeFilter = data & 12;
}

void CAddFactDlg::FillSetCombo()
{
    const QSignalBlocker block(m_setCombo);
    m_setCombo->clear();
    m_setCombo->addItem(QStringLiteral("<All>"));
    int select = 0;
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
        m_setCombo->addItem(s->GetDisplayName(), s->Name());
        m_setCombo->setItemData(m_setCombo->count() - 1, s->IsProject(), Qt::UserRole + 1);
        if (s == m_set)
            select = m_setCombo->count() - 1;
    }
    m_setCombo->setCurrentIndex(select);
}

void CAddFactDlg::SetupColumns()
{
    if (m_showHidden) {
        m_list->setHeaderLabels({QStringLiteral("Label"), QStringLiteral("Name"), QStringLiteral("Type"),
                                 QStringLiteral("Time Frame"), QStringLiteral("Fact Set"), QStringLiteral("Visible"),
                                 QStringLiteral("Status")});
        m_list->setColumnWidth(0, 160);
        m_list->setColumnWidth(1, 140);
        for (int c = 2; c < 7; ++c)
            m_list->setColumnWidth(c, 90);
    } else {
        m_list->setHeaderLabels({QStringLiteral("Event/Attribute"), QStringLiteral("Type"), QStringLiteral("Fact Set")});
        const QList<int> &widths = AddFactRemembered().compactWidths;
        if (widths.size() == 3) {
            for (int c = 0; c < 3; ++c)
                m_list->setColumnWidth(c, widths[c]);
        } else {
            m_list->setColumnWidth(0, 200);
            m_list->setColumnWidth(1, 80);
        }
    }
}

bool CAddFactDlg::PassesFilters(bool family, bool attribute, const CFactSet *set) const
{
    if (!(m_kindFilter & (family ? 2 : 1)))
        return false;
    if (family ? false : !m_individualMode)
        return false;
    if (!(m_typeFilter & (attribute ? 8 : 4)))
        return false;
    if (m_set && set != m_set)
        return false;
    return true;
}

void CAddFactDlg::AddSchemaFacts(bool family)
{
    const CTypeNode *rec = RecordTypeOf(family);
    if (!rec)
        return;
    for (CTypeNode *c = rec->FirstChildType(); c; c = c->NextSibling()) {
        if (!c->IsFact() || c->IsHidden() || IsExcludedFactTypeId(c->TypeId()))
            continue;
        CFactType *ft = c->FactType();
        if (!PassesFilters(family, c->IsAttribute() && !c->IsEvent(), ft ? ft->Set() : nullptr))
            continue;
        if (m_set && !ft)
            continue;
        CAddFactRow row;
        if (!ft) {
            if (!m_showHidden)
                continue;
            row.undefined = c;
        } else {
            if (!m_showHidden && ft->IsHidden())
                continue;
            row.factType = ft;
        }
        const bool present = std::any_of(m_rows.begin(), m_rows.end(), [&row](const CAddFactRow &r) {
            return r.factType == row.factType && r.undefined == row.undefined;
        });
        if (!present)
            m_rows.push_back(row);
    }
}

void CAddFactDlg::Rebuild()
{
    std::vector<std::pair<CFactType *, CTypeNode *>> keep;
    for (int i : SelectedRowIndexes())
        keep.emplace_back(m_rows[size_t(i)].factType, m_rows[size_t(i)].undefined);
    m_rows.clear();
    if (m_individualMode)
        AddSchemaFacts(false);
    AddSchemaFacts(true);
    if (m_showHidden) {
        for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
            for (const auto &ft : s->FactTypes()) {
                if (IsBound(ft.get()) || !PassesFilters(ft->IsFamily(), ft->IsAttribute(), s))
                    continue;
                const bool present = std::any_of(m_rows.begin(), m_rows.end(),
                                                 [&ft](const CAddFactRow &r) { return r.factType == ft.get(); });
                if (!present)
                    m_rows.push_back(CAddFactRow{ft.get(), nullptr});
            }
        }
    }
    SortRows();
    FillItems(keep);

    // A set whose definitions are all hidden says so instead of showing nothing.
    m_hiddenMessage.clear();
    if (m_set && m_rows.empty() && m_set->CountFactTypes() > 0) {
        bool allHidden = true;
        for (const auto &ft : m_set->FactTypes())
            allHidden &= ft->IsHidden();
        if (allHidden) {
            m_hiddenMessage = QStringLiteral("The fact definitions in this fact set are all currently hidden.  ")
                              + (m_layout == kCompact ? QStringLiteral("Click the 'More >>' button below and then tick ")
                                                      : QStringLiteral("Tick "))
                              + QStringLiteral("'Show Hidden' to view hidden fact definitions.  Use the 'Show' button "
                                               "to remove the 'Hidden' status from selected fact definitions.");
        }
    }
    m_message->setText(m_hiddenMessage);
    m_message->setVisible(!m_hiddenMessage.isEmpty());
    UpdateButtons();
}

int CAddFactDlg::CompareRows(const CAddFactRow &a, const CAddFactRow &b) const
{
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const auto label = [](const CAddFactRow &r) {
        if (r.factType)
            return r.factType->Label();
        return r.undefined->GetDisplayName();
    };
    const auto name = [&label](const CAddFactRow &r) { return r.factType ? r.factType->Name() : label(r); };
    const auto isAttribute = [](const CAddFactRow &r) {
        return r.factType ? r.factType->IsAttribute() : (r.undefined->IsAttribute() && !r.undefined->IsEvent());
    };
    const auto set = [](const CAddFactRow &r) -> const CFactSet * { return r.factType ? r.factType->Set() : nullptr; };
    for (const auto &[mode, descending] : m_sortKeys) {
        int c = 0;
        switch (mode) {
        case kColLabel:
            c = collator.compare(label(a), label(b));
            break;
        case kColName:
            c = collator.compare(name(a), name(b));
            break;
        case kColType:
            c = int(!isAttribute(a)) - int(!isAttribute(b));   // attributes before events
            break;
        case kColTimeFrame: {
            const QString ta = a.factType ? GetTimeFrameName(a.factType->TimeFrame()) : QString();
            const QString tb = b.factType ? GetTimeFrameName(b.factType->TimeFrame()) : QString();
            if (ta.isEmpty() != tb.isEmpty())
                c = ta.isEmpty() ? 1 : -1;
            else
                c = collator.compare(ta, tb);
            break;
        }
        case kColFactSet:
            if (m_showRankings) {
                const CFactSet *sa = set(a), *sb = set(b);
                if (!sa || !sb)
                    c = int(!sa) - int(!sb);
                else
                    c = sa->Position() - sb->Position();
            } else {
                c = collator.compare(set(a) ? set(a)->Name() : kNoneSet, set(b) ? set(b)->Name() : kNoneSet);
            }
            break;
        case kColSetRank: {
            const CFactSet *sa = set(a), *sb = set(b);
            if (!sa || !sb)
                c = int(!sa) - int(!sb);
            else
                c = sa->Position() - sb->Position();
            break;
        }
        case kColVisible:
            c = VisibleRank(a) - VisibleRank(b);
            break;
        case kColStatus: {
            const bool da = a.factType && !IsBound(a.factType), db = b.factType && !IsBound(b.factType);
            c = int(da) - int(db);
            break;
        }
        default:
            break;
        }
        if (c != 0)
            return descending ? -c : c;
    }
    return 0;
}

void CAddFactDlg::SortRows()
{
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [this](const CAddFactRow &a, const CAddFactRow &b) { return CompareRows(a, b) < 0; });
}

void CAddFactDlg::SortByColumn(int column, bool descending)
{
    static constexpr int kCompactModes[3] = {kColLabel, kColType, kColFactSet};
    int mode = kColLabel;
    if (m_showHidden) {
        if (column >= 0 && column < 7)
            mode = column;
    } else if (column >= 0 && column < 3) {
        mode = kCompactModes[column];
    }
    m_sortKeys.insert(m_sortKeys.begin(), {mode, descending});
    if (m_sortKeys.size() > 4)
        m_sortKeys.resize(4);
    Rebuild();
}

QString CAddFactDlg::CellText(int rowIndex, int column) const
{
    if (rowIndex < 0 || rowIndex >= int(m_rows.size()))
        return QString();
    const CAddFactRow &row = m_rows[size_t(rowIndex)];
    const CFactType *ft = row.factType;
    QString label;
    if (ft)
        label = ft->Label();
    else
        label = row.undefined->FactType() ? row.undefined->FactType()->Label() : row.undefined->Label();
    const bool attribute = ft ? ft->IsAttribute() : (row.undefined->IsAttribute() && !row.undefined->IsEvent());
    const QString type = attribute ? QStringLiteral("Attribute") : QStringLiteral("Event");
    QString setText = kNoneSet;
    if (ft && ft->Set()) {
        const CFactSet *s = ft->Set();
        setText = m_showRankings ? QStringLiteral("%1. %2").arg(s->Position()).arg(s->Name()) : s->Name();
        if (s->IsProject())
            setText += QStringLiteral(" (project)");
    }
    if (!m_showHidden) {
        switch (column) {
        case 0:
            return label;
        case 1:
            return type;
        case 2:
            return setText;
        default:
            return QString();
        }
    }
    switch (column) {
    case 0:
        return label;
    case 1:
        return ft ? ft->Name() : label;
    case 2:
        return type;
    case 3:
        return ft ? GetTimeFrameName(ft->TimeFrame()) : QString();
    case 4:
        return setText;
    case 5: {
        static const char *const kVisibleTexts[4] = {"", "<eclipsed>", "<hidden>", "<undefined>"};
        return QString::fromLatin1(kVisibleTexts[VisibleRank(row)]);
    }
    case 6:
        return ft && !IsBound(ft) ? QStringLiteral("<disabled>") : QString();
    default:
        return QString();
    }
}

void CAddFactDlg::FillItems(const std::vector<std::pair<CFactType *, CTypeNode *>> &keepSelected)
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    const int columns = m_showHidden ? 7 : 3;
    const QIcon tick = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (int i = 0; i < int(m_rows.size()); ++i) {
        auto *item = new QTreeWidgetItem(m_list);
        for (int c = 0; c < columns; ++c) {
            item->setText(c, CellText(i, c));
            if (m_showHidden && (c == 5 || c == 6) && item->text(c).isEmpty())
                item->setIcon(c, tick);
        }
        const CAddFactRow &row = m_rows[size_t(i)];
        const bool family = row.factType ? row.factType->IsFamily() : row.undefined->Parent() == RecordTypeOf(true);
        item->setIcon(0, RecordTypeIcon(family));
        item->setToolTip(0, family ? QStringLiteral("Family") : QStringLiteral("Individual"));
        item->setData(0, Qt::UserRole, i);
        for (const auto &k : keepSelected) {
            if (k.first == row.factType && k.second == row.undefined)
                item->setSelected(true);
        }
    }
}

int CAddFactDlg::RowCount() const
{
    return int(m_rows.size());
}

CAddFactRow CAddFactDlg::Row(int index) const
{
    return index >= 0 && index < int(m_rows.size()) ? m_rows[size_t(index)] : CAddFactRow{};
}

int CAddFactDlg::FindRow(const CFactType *factType) const
{
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (factType && m_rows[size_t(i)].factType == factType)
            return i;
    }
    return -1;
}

int CAddFactDlg::FindUndefinedRow(const CTypeNode *node) const
{
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (!m_rows[size_t(i)].factType && m_rows[size_t(i)].undefined == node)
            return i;
    }
    return -1;
}

std::vector<int> CAddFactDlg::SelectedRowIndexes() const
{
    std::vector<int> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->isSelected())
            out.push_back(i);
    }
    return out;
}

void CAddFactDlg::SelectRows(const std::vector<int> &rows)
{
    {
        const QSignalBlocker block(m_list);
        m_list->clearSelection();
        for (int r : rows) {
            if (QTreeWidgetItem *item = m_list->topLevelItem(r)) {
                item->setSelected(true);
                m_list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            }
        }
    }
    UpdateButtons();
}

std::vector<CFactType *> CAddFactDlg::SelectedFactTypes() const
{
    std::vector<CFactType *> out;
    for (int i : SelectedRowIndexes()) {
        if (m_rows[size_t(i)].factType)
            out.push_back(m_rows[size_t(i)].factType);
    }
    return out;
}

std::vector<CTypeNode *> CAddFactDlg::SelectedTypeNodes() const
{
    std::vector<CTypeNode *> out;
    for (int i : SelectedRowIndexes()) {
        const CAddFactRow &r = m_rows[size_t(i)];
        CTypeNode *t = r.factType ? r.factType->BoundTypeNode() : r.undefined;
        if (t)
            out.push_back(t);
    }
    return out;
}

void CAddFactDlg::SetFilterData(int data)
{
    m_kindFilter = data & 3;
    m_typeFilter = data & 12;
    const int index = m_filter->findData(data);
    if (index >= 0 && index != m_filter->currentIndex()) {
        const QSignalBlocker block(m_filter);
        m_filter->setCurrentIndex(index);
    }
    Rebuild();
}

void CAddFactDlg::SetFactSetFilter(const CFactSet *set)
{
    m_set = set;
    {
        const QSignalBlocker block(m_setCombo);
        int select = 0;
        for (int i = 1; i < m_setCombo->count(); ++i) {
            if (set && m_setCombo->itemData(i).toString() == set->Name()
                && m_setCombo->itemData(i, Qt::UserRole + 1).toBool() == set->IsProject())
                select = i;
        }
        m_setCombo->setCurrentIndex(select);
    }
    Rebuild();
}

void CAddFactDlg::SetShowHidden(bool on)
{
    m_showHidden = on;
    {
        const QSignalBlocker block(m_showHiddenBox);
        m_showHiddenBox->setChecked(on);
    }
    SetupColumns();
    Rebuild();
}

void CAddFactDlg::SetShowRankings(bool on)
{
    m_showRankings = on;
    {
        const QSignalBlocker block(m_showRankingsBox);
        m_showRankingsBox->setChecked(on);
    }
    Rebuild();
}

void CAddFactDlg::SetLayoutMode(int layout)
{
    const int old = m_layout;
    m_layout = layout;
    if (old == kExpanded && layout == kCompact) {
        // Collapsing clears the effects of the expanded layout's check boxes.
        m_showRankings = false;
        if (m_showHidden) {
            m_showHidden = false;
            SetupColumns();
        }
    } else if (layout == kExpanded) {
        m_showHidden = m_showHiddenBox->isChecked();
        m_showRankings = m_showRankingsBox->isChecked();
        SetupColumns();
    }
    ApplyLayout();
    Rebuild();
}

void CAddFactDlg::ApplyLayout()
{
    const bool adding = m_layout != kManagement;
    const bool managing = m_layout != kCompact;
    m_managePanel->setVisible(managing);
    for (QWidget *w : std::initializer_list<QWidget *>{m_new, m_edit, m_copy, m_delete, m_sets, m_show, m_hide,
                                                       m_showHiddenBox, m_showRankingsBox, m_help})
        w->setVisible(managing);
    m_add->setVisible(adding);
    m_close->setVisible(adding);
    m_more->setVisible(adding);
    m_closeAfter->setVisible(adding);
    m_close4->setVisible(m_layout == kManagement);
    m_more->setText(m_layout == kCompact ? QStringLiteral("More >>") : QStringLiteral("<< Less"));
    m_sets->setEnabled(GetModelDialogsSink().CanOpenFactSetsDialog());
    UpdateButtons();
}

void CAddFactDlg::UpdateButtons()
{
    const std::vector<int> sel = SelectedRowIndexes();
    bool undefined = false, visible = false, hidden = false;
    for (int i : sel) {
        const CAddFactRow &r = m_rows[size_t(i)];
        if (!r.factType)
            undefined = true;
        else if (r.factType->IsHidden())
            hidden = true;
        else
            visible = true;
    }
    const bool managing = m_layout != kCompact;
    m_add->setEnabled(!sel.empty() && m_sink && (!m_individualMode || m_record));
    m_edit->setEnabled(managing && sel.size() == 1);
    m_copy->setEnabled(managing && sel.size() == 1 && m_rows[size_t(sel.front())].factType);
    m_delete->setEnabled(managing && !sel.empty());
    m_hide->setEnabled(managing && (undefined || visible));
    m_show->setEnabled(managing && (hidden || undefined));
}

void CAddFactDlg::Broadcast()
{
    GetModelDialogsSink().Broadcast(BroadcastHint::RecordDisplayChanged);
    GetModelDialogsSink().Broadcast(BroadcastHint::FactTypesAdded);
}

// ---------------------------------------------------------------- actions

void CAddFactDlg::AddSelected()
{
    if (!m_sink || (m_individualMode && !m_record))
        return;
    const std::vector<int> sel = SelectedRowIndexes();
    if (sel.empty())
        return;
    bool familyFact = false;
    for (int i : sel) {
        const CAddFactRow &r = m_rows[size_t(i)];
        if (r.factType && !IsBound(r.factType)) {
            UtMessageBox(this,
                         QStringLiteral("The selection includes one or more events or attributes that are 'disabled' "
                                        "and cannot be added.  Press the 'Help' key to learn more about 'disabled' "
                                        "events and attributes, and why you cannot add them."),
                         QString(), kMbOk | kMbIconInformation);
            return;
        }
        const bool family = r.factType ? r.factType->IsFamily() : r.undefined->Parent() == RecordTypeOf(true);
        familyFact |= family;
    }
    CRecordNode *family = nullptr;
    if (m_individualMode && familyFact) {
        if (!GetModelDialogsSink().ChooseFamily(this, m_record, &family) || !family)
            return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_sink->AddFacts(this, family);
    QApplication::restoreOverrideCursor();
    if (m_closeAfter->isChecked())
        accept();
}

void CAddFactDlg::NewFactType()
{
    CCreateFactDlg dlg(this, false);
    if (dlg.exec() != QDialog::Accepted || !dlg.created)
        return;
    AfterCreate(dlg.created, dlg.newSet);
    EditSelected();
}

void CAddFactDlg::AfterCreate(CFactType *created, bool newSet)
{
    CTypeNode::BindFactTypes();
    if (newSet)
        FillSetCombo();
    Rebuild();
    int row = FindRow(created);
    if (row < 0 && m_showHidden)
        row = FindRow(created);
    if (row >= 0)
        SelectRows({row});
    if ((m_showRankings && newSet) || AnyFactTypeUnbound())
        Rebuild();
    Broadcast();
}

void CAddFactDlg::EditSelected(const QString &language)
{
    const std::vector<int> sel = SelectedRowIndexes();
    if (sel.size() != 1)
        return;
    const CAddFactRow row = m_rows[size_t(sel.front())];
    if (!row.factType) {
        if (UtMessageBox(this,
                         QStringLiteral("This event or attribute is currently undefined.  Do you wish to create a new "
                                        "definition for it?"),
                         QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
            return;
        CCreateFactDlg dlg(this, false);
        dlg.name = row.undefined->Label();
        dlg.family = row.undefined->Parent() == RecordTypeOf(true);
        dlg.attribute = row.undefined->IsAttribute() && !row.undefined->IsEvent();
        dlg.kindsFixed = true;
        if (dlg.exec() != QDialog::Accepted || !dlg.created)
            return;
        CTypeNode::BindFactTypes();
        Broadcast();
        FillSetCombo();
        Rebuild();
        const int r = FindRow(dlg.created);
        if (r >= 0)
            SelectRows({r});
        return;
    }
    CFactType *ft = row.factType;
    RunFactTypeEditors(this, this, ft, language);
    CTypeNode::BindFactTypes();
    Rebuild();
    Broadcast();
    UpdateButtons();
}

bool CAddFactDlg::CopySelectedTo(const QString &setName, bool project)
{
    const std::vector<CFactType *> sel = SelectedFactTypes();
    if (sel.size() != 1)
        return false;
    const CFactType *ft = sel.front();
    const QString name = ft->Name();
    const bool family = ft->IsFamily(), attribute = ft->IsAttribute();
    if (CFactSet *target = FindSet(setName, project)) {
        if (target->FindFactType(name, family, attribute)) {
            UtMessageBox(this,
                         QStringLiteral("Cannot copy.  There is already a matching fact definition in the selected fact set."),
                         QString(), kMbOk | kMbIconWarning);
            return false;
        }
    }
    if (!CopyFactTypeToSet(*ft, setName, project)) {
        UtMessageBox(this, UtProblemText(), QString(),
                     kMbOk | kMbIconError);
        return false;
    }
    ReloadEverything();
    if (CFactSet *target = FindSet(setName, project)) {
        if (CFactType *copy = target->FindFactType(name, family, attribute)) {
            int row = FindRow(copy);
            if (row < 0 && !m_showHidden) {
                SetShowHidden(true);
                row = FindRow(copy);
            }
            if (row >= 0)
                SelectRows({row});
        }
    }
    UtMessageBox(this, QStringLiteral("Fact type has been copied"), QString(), kMbOk | kMbIconInformation);
    return true;
}

void CAddFactDlg::ShowCopyMenu()
{
    const std::vector<CFactType *> sel = SelectedFactTypes();
    if (sel.size() != 1)
        return;
    const CFactType *ft = sel.front();
    QMenu menu(this);
    int count = 0;
    for (CFactSet *s = CFactSet::Head(); s && count < 20; s = s->Next()) {
        if (!s->IsCustom() || s == ft->Set())
            continue;
        QAction *a = menu.addAction(QStringLiteral("to \"%1\"").arg(s->GetDisplayName()));
        a->setData(QVariantList{s->Name(), s->IsProject()});
        ++count;
    }
    menu.addSeparator();
    QAction *other = menu.addAction(QStringLiteral("to other..."));
    QAction *chosen = menu.exec(m_copy->mapToGlobal(QPoint(0, m_copy->height())));
    if (!chosen)
        return;
    if (chosen == other) {
        CFactSetNameDlg dlg(this);
        dlg.copyMode = true;
        dlg.factName = ft->Name();
        dlg.factFamily = ft->IsFamily();
        dlg.factAttribute = ft->IsAttribute();
        if (dlg.exec() == QDialog::Accepted)
            CopySelectedTo(dlg.name, dlg.project);
        return;
    }
    const QVariantList data = chosen->data().toList();
    if (data.size() == 2)
        CopySelectedTo(data[0].toString(), data[1].toBool());
}

void CAddFactDlg::DeleteSelected()
{
    const std::vector<int> sel = SelectedRowIndexes();
    bool deletable = false, standard = false;
    for (int i : sel) {
        const CAddFactRow &r = m_rows[size_t(i)];
        if (!r.factType || (r.factType->Set() && r.factType->Set()->IsCustom()))
            deletable = true;
        else
            standard = true;
    }
    if (!deletable) {
        UtMessageBox(this,
                     QStringLiteral("The selection does not include any fact definitions that can be deleted.  You "
                                    "cannot delete fact definitions in the standard set.  You should hide them if you "
                                    "don't want them.\n\n"),
                     QString(), kMbOk | kMbIconInformation);
        return;
    }
    QString question = QStringLiteral(
        "Delete selected items?\n\nNote: this function deletes definitions of events or attributes (or, more rarely, "
        "place-holders for undefined event or attributes).  It does not delete or change any of the actual data you "
        "hold about Individuals and Families in your family tree file.");
    if (standard) {
        question += QStringLiteral("\n\nThe selection includes one or more events/attributes in the standard set.  "
                                   "These cannot be deleted and will be ignored.");
    }
    if (UtMessageBox(this, question, QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
        return;
    std::vector<CTypeNode *> formerlyBound;
    std::vector<CTypeNode *> undefined;
    std::vector<CFactType *> doomed;
    for (int i : sel) {
        const CAddFactRow &r = m_rows[size_t(i)];
        if (!r.factType) {
            undefined.push_back(r.undefined);
        } else if (r.factType->Set() && r.factType->Set()->IsCustom()) {
            doomed.push_back(r.factType);
            if (IsBound(r.factType))
                formerlyBound.push_back(r.factType->BoundTypeNode());
        }
    }
    bool setDeleted = false;
    for (CFactType *ft : doomed) {
        // The schema type must not keep pointing at a freed definition.
        if (CTypeNode *t = ft->BoundTypeNode(); t && t->FactType() == ft)
            t->SetFactType(nullptr);
        bool gone = false;
        DeleteFactType(ft, &gone);
        setDeleted |= gone;
    }
    if (!doomed.empty())
        CTypeNode::BindFactTypes();
    for (CTypeNode *t : formerlyBound) {
        if (!t->FactType() && !RecordsHoldType(t))
            t->SetHidden(true);
    }
    bool stillUsed = false;
    for (CTypeNode *t : undefined) {
        if (RecordsHoldType(t))
            stillUsed = true;
        else
            t->SetHidden(true);
    }
    if (setDeleted) {
        m_set = nullptr;
        FillSetCombo();
    }
    Rebuild();
    Broadcast();
    if (stillUsed) {
        UtMessageBox(this,
                     QStringLiteral("One or more of the selected items were marked as '<undefined>'.  These are "
                                    "place-holders for events and attributes that have been found in the current file, "
                                    "but for which there are no event or attribute definitions.  You can only delete "
                                    "these place-holders if you have deleted all instances of events or attributes of "
                                    "these types in the current file.  One or more of the selected place-holders still "
                                    "has instances and consequently could not be deleted."),
                     QString(), kMbOk | kMbIconInformation);
        reject();
    }
}

void CAddFactDlg::ShowOrHideSelected(bool hide)
{
    const std::vector<int> sel = SelectedRowIndexes();
    bool undefined = false;
    const bool unboundBefore = AnyFactTypeUnbound();
    for (int i : sel) {
        CFactType *ft = m_rows[size_t(i)].factType;
        if (!ft) {
            undefined = true;
            continue;
        }
        if (ft->IsHidden() != hide) {
            ft->SetHidden(hide);
            ft->Save();
        }
    }
    CTypeNode::BindFactTypes();
    Rebuild();
    if (unboundBefore || AnyFactTypeUnbound())
        Broadcast();
    else
        Broadcast();
    if (undefined) {
        UtMessageBox(this,
                     hide ? QStringLiteral("The selection included one or more events or attributes which are "
                                           "undefined.  'Hide' has no effect on these (they are normally hidden "
                                           "anyway). Press the 'Help' button for more information about undefined "
                                           "events and attributes.")
                          : QStringLiteral("The selection included one or more events and attributes which are "
                                           "undefined.  'Show' has no effect on these events or attributes.  Press the "
                                           "'Help' button for more information about undefined events and attributes."),
                     QString(), kMbOk | kMbIconInformation);
    }
}

void CAddFactDlg::ReloadEverything()
{
    m_set = nullptr;
    m_rows.clear();
    {
        const QSignalBlocker block(m_list);
        m_list->clear();
    }
    ReloadAllFactSetsAndBind();
    FillSetCombo();
    Rebuild();
    Broadcast();
    GetModelDialogsSink().PostInstanceBroadcast(kInstanceReloadFactSets);
}

CFactType *CAddFactDlg::NeighbourFactType(const CFactType *current, int delta) const
{
    int at = FindRow(current);
    if (at < 0)
        return nullptr;
    for (int i = at + delta; i >= 0 && i < int(m_rows.size()); i += delta) {
        if (m_rows[size_t(i)].factType)
            return m_rows[size_t(i)].factType;
    }
    return nullptr;
}

void CAddFactDlg::SelectFactType(const CFactType *factType)
{
    const int row = FindRow(factType);
    if (row >= 0) {
        SelectRows({row});
        m_list->scrollToItem(m_list->topLevelItem(row));
    }
}

void CAddFactDlg::ShowContextMenu(const QPoint &pos)
{
    QTreeWidgetItem *item = m_list->itemAt(pos);
    if (!item)
        return;
    SelectRows({m_list->indexOfTopLevelItem(item)});
    QMenu menu(this);
    QAction *edit = menu.addAction(QStringLiteral("Edit Fact Definition..."));
    const std::vector<CFactType *> sel = SelectedFactTypes();
    if (sel.size() == 1) {
        QMenu *languages = menu.addMenu(QStringLiteral("Edit Language Variant"));
        const QStringList packs = ListLanguagePacks();
        if (packs.isEmpty())
            languages->addAction(QStringLiteral("<no language packs installed>"))->setEnabled(false);
        for (const QString &code : packs)
            languages->addAction(GetModelDialogsSink().LanguageDisplayName(code) + QStringLiteral("..."))->setData(code);
    }
    QAction *chosen = menu.exec(m_list->viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    if (chosen == edit)
        EditSelected();
    else if (!chosen->data().toString().isEmpty())
        EditSelected(chosen->data().toString());
}

void ShowFactTypesDialog(QWidget *parent)
{
    CAddFactDlg dlg(parent, true, nullptr, nullptr);
    dlg.Initialise();
    // Without anyone at the keyboard the dialog is filled but not run: a
    // scripted chooser answers for it, and no test can hang on it.
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        script->Answer(dlg.objectName(), &answer);
        // An answer naming a button of the dialog presses it first ("1707": Fact Sets...).
        if (auto *button = answer.isEmpty() ? nullptr : dlg.findChild<QPushButton *>(answer);
            button && button->isEnabled())
            button->click();
        dlg.reject();
        return;
    }
    if (!UtCanShowModalBoxes())
        return;
    dlg.exec();
}
