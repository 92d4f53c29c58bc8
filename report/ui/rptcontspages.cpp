#include "report/ui/rptcontspages.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datatree.h"
#include "model/ui/eventlistdlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "report/ui/rptpagedlgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// The selected rows of an item list, top to bottom.
QList<QTreeWidgetItem *> RcpSelectedRows(const QTreeWidget *box)
{
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < box->topLevelItemCount(); ++i)
        if (box->topLevelItem(i)->isSelected())
            rows.append(box->topLevelItem(i));
    return rows;
}

// An item list's buttons for this many selected rows: Edit for one, the
// others for any.
void RcpEnableItemButtons(int selected, QPushButton *edit, QPushButton *remove, QPushButton *up, QPushButton *down)
{
    edit->setEnabled(selected == 1);
    remove->setEnabled(selected > 0);
    up->setEnabled(selected > 0);
    down->setEnabled(selected > 0);
}

struct RcpItem
{
    const char *label;
    bool showEmpty;
};
// The standard items of the individual, source and repository lists.
const RcpItem kRcpIndItems[] = {
    {"Name", true},           {"Sex", true},       {"Name Prefix", true},         {"Name Suffix", true},
    {"Nickname", true},       {"Alternate Names", false}, {"Given Name Used", true}, {"Record Id", false},
    {"Custom Id", true},      {"Parents (first set)", true}, {"Parents (other sets)", false}, {"Spouses", false},
    {"Cause of Death", true}, {"Children", true},  {"Notes", true},
};
const RcpItem kRcpSrcItems[] = {
    {"Short Title", true}, {"Title", true},     {"Type", true},      {"Author", true},           {"Publication Info", true},
    {"Record Id", false},  {"Custom Id", true},  {"Citations", false}, {"Text From Source", true}, {"Notes", true},
};
const RcpItem kRcpRepItems[] = {
    {"Name", true}, {"Address", true}, {"Telephone", true}, {"Email", true},
    {"Web", true},  {"Record Id", false}, {"Custom Id", true}, {"Notes", true},
};

const RcpItem kRcpFamItems[] = {
    {"Husband", true}, {"Wife", true}, {"Married", true}, {"Divorced", true}, {"Children", true}, {"Notes", true},
};
const RcpItem kRcpObjItems[] = {
    {"Title", true},     {"Date", true},       {"Type", true},      {"Format", true},
    {"File", true},      {"Record Id", false}, {"Custom Id", true}, {"Notes", true},
};

const RcpItem *RcpTable(int list, int *count)
{
    switch (list) {
    case CRptSettings::kIndItems: *count = int(std::size(kRcpIndItems)); return kRcpIndItems;
    case CRptSettings::kFamItems: *count = int(std::size(kRcpFamItems)); return kRcpFamItems;
    case CRptSettings::kObjItems: *count = int(std::size(kRcpObjItems)); return kRcpObjItems;
    case CRptSettings::kSrcItems: *count = int(std::size(kRcpSrcItems)); return kRcpSrcItems;
    case CRptSettings::kRepItems: *count = int(std::size(kRcpRepItems)); return kRcpRepItems;
    default: *count = 0; return nullptr;
    }
}

// The record kind whose fields a list's custom items name.
int RcpRecordKind(int list)
{
    switch (list) {
    case CRptSettings::kFamItems: return 1;
    case CRptSettings::kSrcItems: return 3;
    case CRptSettings::kRepItems: return 4;
    case CRptSettings::kObjItems: return 7;
    default: return 0;
    }
}

struct RcpFlagText
{
    int flag;
    const char *text;
};

const RcpFlagText kRcpIndividualSections[] = {
    {0, "Main"}, {1, "Individual Events/Attributes"}, {2, "Spouses and Children"}, {3, "LDS Ordinances"},
    {4, "Individual Record Notes"}, {7, "Spouse Family Notes"}};
const RcpFlagText kRcpFamilySections[] = {
    {0, "Family Summary"}, {7, "Spouse Family Notes"}, {4, "Parents' Record Notes"},
    {5, "Childrens' Record Notes"}, {3, "LDS Ordinances"}};
const RcpFlagText kRcpAdditional[] = {{14, "Addresses"}, {13, "Notes"}, {12, "Instances"}};
const RcpFlagText kRcpSwitches[] = {{9, "Dates with Names"},
                                    {15, "Inc. [[private]] Notes"},
                                    {16, "Remove [[ and ]] "},
                                    {38, "Inc Witnessed Events"},
                                    {10, "Ages with events, if recorded"},
                                    {11, "or calculated"}};
constexpr int kRcpPrivateNotes = 15, kRcpRemoveBrackets = 16, kRcpAges = 10, kRcpCalculated = 11,
              kRcpInstances = 12, kRcpNotes = 13, kRcpAddresses = 14, kRcpRecordIds = 17, kRcpTypePrefix = 25;

const char *const kRcpModes[3] = {"All", "List Only", "Exclude List"};

constexpr int kRcpIndexRole = Qt::UserRole;
constexpr int kRcpStateRole = Qt::UserRole + 1;

QCheckBox *RcpMakeFlag(QWidget *owner, QCheckBox **flags, const RcpFlagText &f, std::function<void()> changed)
{
    auto *box = new QCheckBox(QString::fromLatin1(f.text), owner);
    box->setObjectName(QStringLiteral("Flag%1").arg(f.flag));
    flags[f.flag] = box;
    QObject::connect(box, &QCheckBox::toggled, owner, [changed = std::move(changed)] { changed(); });
    return box;
}

} // namespace

// ---------------------------------------------------------------------------
// Item box

QString CRptItemBox::ItemLabel(int list, int index)
{
    int count = 0;
    const RcpItem *table = RcpTable(list, &count);
    return table && index >= 0 && index < count ? QString::fromLatin1(table[index].label) : QString();
}

bool CRptItemBox::ItemAllowsShowEmpty(int list, int index)
{
    int count = 0;
    const RcpItem *table = RcpTable(list, &count);
    return index < 0 || (table && index < count && table[index].showEmpty);
}

QString CRptItemBox::StateText(int list, int index, int state)
{
    switch (state) {
    case 0: return QStringLiteral("Hide");
    case 2: return ItemAllowsShowEmpty(list, index) ? QStringLiteral("Show Even If Empty") : QStringLiteral("Show");
    default: return QStringLiteral("Show");
    }
}

CRptItemBox::CRptItemBox(QWidget *parent, int list, const QString &caption) : QWidget(parent), m_list(list)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, this));
    m_box = new QTreeWidget(this);
    m_box->setObjectName(list == CRptSettings::kRepItems ? QStringLiteral("1744") : QStringLiteral("1742"));
    m_box->setRootIsDecorated(false);
    m_box->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_box->setHeaderLabels({QStringLiteral("Label"), QStringLiteral("Show/Hide"), QStringLiteral("Special"),
                            QStringLiteral("Expression")});
    m_box->header()->setSectionsClickable(false);
    for (int c = kColLabel; c < kColExpression; ++c)
        m_box->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    layout->addWidget(m_box, 1);
    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("Add..."), this);
    m_edit = new QPushButton(QStringLiteral("Edit..."), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_up = new QPushButton(this);
    m_up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_up->setToolTip(QStringLiteral("Move Up"));
    m_down = new QPushButton(this);
    m_down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_down->setToolTip(QStringLiteral("Move Down"));
    for (QPushButton *b : {m_add, m_edit, m_delete, m_up, m_down}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, [this] { AddItem(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { EditItem(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteItems(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveItems(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveItems(false); });
    connect(m_box, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateEnabled(); });
    connect(m_box, &QTreeWidget::itemDoubleClicked, this, [this] { EditItem(); });
    UpdateEnabled();
}

QTreeWidgetItem *CRptItemBox::AddRow(const CBOOL3Item &item)
{
    int count = 0;
    RcpTable(m_list, &count);
    // Rows of other tables are not this box's.
    if (item.index < -1 || item.index >= count)
        return nullptr;
    auto *row = new QTreeWidgetItem(m_box);
    row->setData(0, kRcpIndexRole, item.index);
    if (item.index < 0) {
        row->setText(kColLabel, item.label);
        row->setText(kColSpecial, QStringLiteral("Custom"));
        row->setText(kColExpression, item.expression);
    } else {
        row->setText(kColLabel, ItemLabel(m_list, item.index));
    }
    SetRowState(row, item.state);
    return row;
}

void CRptItemBox::SetRowState(QTreeWidgetItem *row, int state)
{
    const int index = row->data(0, kRcpIndexRole).toInt();
    // A standard row that cannot show when empty takes 2 as 1.
    if (state == 2 && !ItemAllowsShowEmpty(m_list, index))
        state = 1;
    row->setData(0, kRcpStateRole, state);
    row->setText(kColState, StateText(m_list, index, state));
}

void CRptItemBox::Show(const QList<CBOOL3Item> &items)
{
    m_box->clear();
    for (const CBOOL3Item &item : items)
        AddRow(item);
    UpdateEnabled();
}

QList<CBOOL3Item> CRptItemBox::Items() const
{
    // The list is made again from the box, in its order.
    QList<CBOOL3Item> items;
    for (int i = 0; i < m_box->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_box->topLevelItem(i);
        CBOOL3Item item;
        item.index = row->data(0, kRcpIndexRole).toInt();
        item.state = row->data(0, kRcpStateRole).toInt();
        if (item.index < 0) {
            item.label = row->text(kColLabel);
            item.expression = row->text(kColExpression);
        }
        items.append(item);
    }
    return items;
}

QList<QTreeWidgetItem *> CRptItemBox::SelectedRows() const
{
    return RcpSelectedRows(m_box);
}

void CRptItemBox::UpdateEnabled()
{
    RcpEnableItemButtons(int(SelectedRows().size()), m_edit, m_delete, m_up, m_down);
}

bool CRptItemBox::AddItem()
{
    CRptShowHideDlg dialog(this);
    dialog.adding = true;
    dialog.custom = true;
    dialog.showMode = 1;
    dialog.canShowEmpty = true;
    dialog.recordKind = RcpRecordKind(m_list);
    dialog.Prepare();
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    CBOOL3Item item;
    item.label = dialog.label;
    item.expression = dialog.expression;
    item.state = dialog.showMode;
    QTreeWidgetItem *row = AddRow(item);
    m_box->clearSelection();
    row->setSelected(true);
    m_box->setCurrentItem(row);
    UpdateEnabled();
    return true;
}

bool CRptItemBox::EditItem()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (rows.size() != 1)
        return false;
    QTreeWidgetItem *row = rows.constFirst();
    const int index = row->data(0, kRcpIndexRole).toInt();
    CRptShowHideDlg dialog(this);
    dialog.custom = index < 0;
    dialog.label = dialog.custom ? row->text(kColLabel) : ItemLabel(m_list, index);
    dialog.expression = dialog.custom ? row->text(kColExpression) : QStringLiteral("n/a");
    dialog.showMode = row->data(0, kRcpStateRole).toInt();
    dialog.canShowEmpty = ItemAllowsShowEmpty(m_list, index);
    dialog.recordKind = RcpRecordKind(m_list);
    dialog.Prepare();
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    if (dialog.custom) {
        row->setText(kColLabel, dialog.label);
        row->setText(kColExpression, dialog.expression);
    }
    SetRowState(row, dialog.showMode);
    return true;
}

bool CRptItemBox::DeleteItems()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (rows.isEmpty())
        return false;
    int standard = 0, custom = 0;
    for (const QTreeWidgetItem *row : rows)
        (row->data(0, kRcpIndexRole).toInt() < 0 ? custom : standard) += 1;
    QString text;
    if (custom == 0)
        text = QStringLiteral("Selection contains standard items only - no custom items.  Standard items cannot be "
                              "deleted, but they will be hidden (if not already hidden).");
    else if (standard > 0)
        text = QStringLiteral("Selection contains a mixture of standard and custom items.  The custom items will be "
                              "deleted.  The standard items cannot be deleted, but they will be hidden (if not "
                              "already hidden).");
    else
        text = QStringLiteral("The selected item(s) will be deleted.");
    if (UtMessageBox(this, text, QString(), kMbOkCancel) != kIdOk)
        return false;
    for (QTreeWidgetItem *row : rows) {
        if (row->data(0, kRcpIndexRole).toInt() < 0)
            delete row;
        else
            SetRowState(row, 0);
    }
    UpdateEnabled();
    return true;
}

void CRptItemBox::MoveItems(bool up)
{
    const int count = m_box->topLevelItemCount();
    QList<int> selected;
    for (int i = 0; i < count; ++i)
        if (m_box->topLevelItem(i)->isSelected())
            selected.append(i);
    if (selected.isEmpty())
        return;
    // A block already at the end stays where it is.
    if ((up && selected.constFirst() == 0) || (!up && selected.constLast() == count - 1))
        return;
    if (!up)
        std::reverse(selected.begin(), selected.end());
    for (int i : std::as_const(selected)) {
        QTreeWidgetItem *row = m_box->takeTopLevelItem(i);
        m_box->insertTopLevelItem(up ? i - 1 : i + 1, row);
        row->setSelected(true);
    }
    UpdateEnabled();
}

// ---------------------------------------------------------------------------
// Events box

CRptEventsBox::CRptEventsBox(QWidget *parent, bool family, const QString &caption)
    : QGroupBox(caption, parent), m_family(family)
{
    auto *layout = new QVBoxLayout(this);
    auto *modes = new QHBoxLayout;
    for (int m = 0; m < 3; ++m) {
        m_modes[m] = new QRadioButton(QString::fromLatin1(kRcpModes[m]), this);
        modes->addWidget(m_modes[m]);
        connect(m_modes[m], &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
    }
    layout->addLayout(modes);
    m_box = new QTreeWidget(this);
    m_box->setObjectName(QString::number(family ? 1740 : 1739));
    m_box->setRootIsDecorated(false);
    m_box->setHeaderLabels({QStringLiteral("Event/Attribute"), QStringLiteral("Type"), QStringLiteral("Special")});
    m_box->header()->setSectionsClickable(false);
    // The name takes the room the type and the special text leave: all three
    // headings show within the box, without a scroll bar for an empty list.
    m_box->header()->setStretchLastSection(false);
    m_box->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_box->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_box->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    layout->addWidget(m_box, 1);
    m_editList = new QPushButton(QStringLiteral("Edit List..."), this);
    m_editList->setAutoDefault(false);
    layout->addWidget(m_editList, 0, Qt::AlignLeft);
    connect(m_editList, &QPushButton::clicked, this, [this] { EditList(); });
    connect(m_box, &QTreeWidget::itemDoubleClicked, this, [this] { EditList(); });
    m_modes[0]->setChecked(true);
}

void CRptEventsBox::Show(const CRptOptsEventList &list, int mode)
{
    m_list = list;
    Fill();
    m_modes[std::clamp(mode, 0, 2)]->setChecked(true);
    UpdateEnabled();
}

int CRptEventsBox::Mode() const
{
    for (int m = 0; m < 3; ++m)
        if (m_modes[m]->isChecked())
            return m;
    return 0;
}

void CRptEventsBox::UpdateEnabled()
{
    // "All": no list to keep to.
    const bool list = !m_modes[0]->isChecked();
    m_box->setEnabled(list);
    m_editList->setEnabled(list);
}

void CRptEventsBox::Fill()
{
    m_box->clear();
    CSchema *schema = GetDataTreeSchema();
    const CTypeNode *record = schema ? schema->RecordType(m_family ? 1 : 0) : nullptr;
    for (const CRptOptsEvent &e : std::as_const(m_list)) {
        if (e.id == 0) {
            // A custom fact needs its label and a kind.
            if (e.text.isEmpty() || (e.kind != 1 && e.kind != 2))
                continue;
            new QTreeWidgetItem(m_box, {e.text, e.kind == 1 ? QStringLiteral("Event") : QStringLiteral("Attribute"),
                                        QStringLiteral("Custom")});
            continue;
        }
        const CTypeNode *type = record ? record->FindChildById(e.id) : nullptr;
        if (!type)
            continue;   // kept in the options, not shown
        new QTreeWidgetItem(m_box, {type->GetDisplayName(),
                                    type->IsEvent() ? QStringLiteral("Event") : QStringLiteral("Attribute")});
    }
}

bool CRptEventsBox::EditList()
{
    std::vector<CReportEventEntry> entries;
    for (const CRptOptsEvent &e : std::as_const(m_list)) {
        CReportEventEntry entry;
        entry.typeId = e.id;
        if (e.id == 0) {
            entry.customKind = e.kind == 2 ? CReportEventEntry::kCustomAttribute : CReportEventEntry::kCustomEvent;
            entry.customName = e.text;
        }
        entries.push_back(entry);
    }
    CEventListDlg dialog(this, m_family, &entries);
    dialog.Initialise();
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    m_list.clear();
    for (const CReportEventEntry &entry : entries) {
        CRptOptsEvent e;
        e.id = entry.customKind == CReportEventEntry::kNotCustom ? entry.typeId : 0;
        if (e.id == 0) {
            e.text = entry.customName;
            e.kind = entry.customKind == CReportEventEntry::kCustomAttribute ? 2 : 1;
        }
        m_list.append(e);
    }
    Fill();
    return true;
}

// ---------------------------------------------------------------------------
// Contents of individual summaries and family group sheets

CRptPageContsInd::CRptPageContsInd(QWidget *parent, int templateId)
    : CRptPage(parent, CRptSettings::kGroupContents, QStringLiteral("Contents")),
      m_template(templateId == kTemplateFamily ? kTemplateFamily : kTemplateIndividual)
{
    const bool family = m_template == kTemplateFamily;
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    layout->addLayout(left, 1);
    layout->addLayout(right, 2);
    auto changed = [this] { UpdateEnabled(); };

    auto *sections = new QGroupBox(QStringLiteral("Sections"), this);
    auto *sectionsLayout = new QVBoxLayout(sections);
    if (family)
        for (const RcpFlagText &f : kRcpFamilySections)
            sectionsLayout->addWidget(RcpMakeFlag(sections, m_flags, f, changed));
    else
        for (const RcpFlagText &f : kRcpIndividualSections)
            sectionsLayout->addWidget(RcpMakeFlag(sections, m_flags, f, changed));
    left->addWidget(sections);

    auto *additional = new QGroupBox(QStringLiteral("Additional Information"), this);
    auto *additionalLayout = new QGridLayout(additional);
    int column = 0;
    for (const RcpFlagText &f : kRcpAdditional)
        additionalLayout->addWidget(RcpMakeFlag(additional, m_flags, f, changed), 0, column++);
    m_displayLabel = new QLabel(QStringLiteral("Display:"), additional);
    m_display = new QComboBox(additional);
    m_display->setObjectName(QStringLiteral("2642"));
    m_display->addItems({QStringLiteral("On Next Line"), QStringLiteral("In Own Section")});
    additionalLayout->addWidget(m_displayLabel, 1, 0);
    additionalLayout->addWidget(m_display, 1, 1, 1, 2);
    left->addWidget(additional);
    // "In Own Section" lists instances; "On Next Line" does not.
    connect(m_display, &QComboBox::activated, this, [this](int item) {
        m_flags[kRcpInstances]->setChecked(item == 1);
        UpdateEnabled();
    });
    for (const RcpFlagText &f : kRcpSwitches)
        left->addWidget(RcpMakeFlag(this, m_flags, f, changed));
    left->addStretch(1);

    m_items = new CRptItemBox(this, CRptSettings::kIndItems,
                              family ? QStringLiteral("Family Member Main Items (in order)")
                                     : QStringLiteral("Main Section Items (in order)"));
    right->addWidget(m_items, 2);
    auto *events = new QHBoxLayout;
    m_events[0] = new CRptEventsBox(this, false, family ? QStringLiteral("Family Member Events/Attributes")
                                                        : QStringLiteral("Individual Events/Attributes"));
    m_events[1] = new CRptEventsBox(this, true, family ? QStringLiteral("Family Events/Attributes")
                                                       : QStringLiteral("Spouses Section"));
    events->addWidget(m_events[0]);
    events->addWidget(m_events[1]);
    right->addLayout(events, 3);
}

QCheckBox *CRptPageContsInd::Flag(int flag) const
{
    return flag >= 0 && flag < kRptFlagCount ? m_flags[flag] : nullptr;
}

QTreeWidget *CRptPageContsInd::ItemsBox() const { return m_items->Box(); }
QTreeWidget *CRptPageContsInd::EventsBox(bool family) const { return m_events[family ? 1 : 0]->Box(); }
QRadioButton *CRptPageContsInd::EventsMode(bool family, int mode) const
{
    return m_events[family ? 1 : 0]->ModeButton(mode);
}
QPushButton *CRptPageContsInd::EditListButton(bool family) const { return m_events[family ? 1 : 0]->EditListButton(); }
QPushButton *CRptPageContsInd::EditButton() const { return m_items->EditButton(); }
QPushButton *CRptPageContsInd::DeleteButton() const { return m_items->DeleteButton(); }
bool CRptPageContsInd::AddItem() { return m_items->AddItem(); }
bool CRptPageContsInd::EditItem() { return m_items->EditItem(); }
bool CRptPageContsInd::DeleteItems() { return m_items->DeleteItems(); }
void CRptPageContsInd::MoveItems(bool up) { m_items->MoveItems(up); }
bool CRptPageContsInd::EditEventList(bool family) { return m_events[family ? 1 : 0]->EditList(); }

void CRptPageContsInd::Show(const CRptSettings &o)
{
    for (int f = 0; f < kRptFlagCount; ++f)
        if (m_flags[f]) {
            const QSignalBlocker block(m_flags[f]);
            m_flags[f]->setChecked(o.flags[f]);
        }
    m_items->Show(o.itemLists[CRptSettings::kIndItems]);
    m_events[0]->Show(o.indEvents, o.indEventsMode);
    m_events[1]->Show(o.famEvents, o.famEventsMode);
    m_display->setCurrentIndex(o.addInfoLoc == 1 ? 1 : 0);
    UpdateEnabled();
}

void CRptPageContsInd::Take(CRptSettings &o) const
{
    for (int f = 0; f < kRptFlagCount; ++f)
        if (m_flags[f])
            o.flags[f] = m_flags[f]->isChecked();
    o.itemLists[CRptSettings::kIndItems] = m_items->Items();
    o.indEvents = m_events[0]->List();
    o.famEvents = m_events[1]->List();
    o.indEventsMode = m_events[0]->Mode();
    o.famEventsMode = m_events[1]->Mode();
    o.addInfoLoc = m_display->currentIndex() == 1 ? 1 : 0;
}

void CRptPageContsInd::UpdateEnabled()
{
    auto on = [this](int flag) { return m_flags[flag] && m_flags[flag]->isChecked(); };
    m_flags[kRcpRemoveBrackets]->setEnabled(on(kRcpPrivateNotes));
    m_flags[kRcpCalculated]->setEnabled(on(kRcpAges));
    const bool display = on(kRcpAddresses) || on(kRcpNotes);
    m_displayLabel->setEnabled(display);
    m_display->setEnabled(display);
}

// ---------------------------------------------------------------------------
// Contents of the other report types

namespace {

struct RcpLayout
{
    int templateId;
    bool generations, numbering, textLayout, relationship, mainItems, repoItems, events;
    std::vector<RcpFlagText> flags;
};

const std::vector<RcpLayout> &RcpLayouts()
{
    static const std::vector<RcpLayout> layouts = {
        {CRptPageContsSrc::kTemplateSource, false, false, false, false, true, true, false,
         {{0, "Main"}, {8, "Repository"}, {15, "Inc. [[private]] Notes"}, {16, "Remove [[ and ]] "}}},
        {CRptPageContsSrc::kTemplateDescendant, true, true, true, false, false, false, true,
         {{9, "Life Dates"}, {17, "Record Ids"}, {4, "Record Notes"}, {14, "Event/Attr Addresses"},
          {13, "Event/Attr Notes"}, {6, "Shared Notes"}, {15, "Inc. [[private]] Notes"}, {16, "Remove [[ and ]] "},
          {38, "Inc Witnessed Events"}, {19, "Spouses' Parents"}, {20, "Spouses' Events/Attrs"},
          {7, "Spouse Family Notes"}}},
        {CRptPageContsSrc::kTemplateAncestor, true, false, true, false, false, false, true,
         {{9, "Life Dates"}, {17, "Record Ids"}, {21, "Ahnentafel Numbers"}, {22, "Females First"},
          {23, "Other Sets of Parents"}, {13, "Event/Attr Notes"}, {14, "Event/Attr Addresses"}, {4, "Record Notes"},
          {7, "Spouse Family Notes"}, {6, "Shared Notes"}, {15, "Inc. [[private]] Notes"},
          {16, "Remove [[ and ]] "}, {38, "Inc Witnessed Events"}}},
        {CRptPageContsSrc::kTemplateRecords, false, false, false, false, false, false, false,
         {{17, "Record Ids"}, {25, "Record Type Char Prefixes"}, {24, "Bullets"},
          {9, "Life Dates with Individual Records"}, {27, "Inc. Linked Family Records with Individual Records"},
          {26, "Slashes Round Surnames in Name Fields"}, {15, "Inc. [[private]] Notes"}, {16, "Remove [[ and ]] "}}},
        {CRptPageContsSrc::kTemplateDescNarrative, true, false, false, false, false, false, true,
         {{17, "Record Ids"}, {36, "Inc. Alternate Names"}, {29, "Name Used"}, {37, "Adorn Names"},
          {28, "Parents of Descendants"}, {14, "Event/Attr Addresses"}, {13, "Event/Attr Notes"},
          {4, "Record Notes"}, {7, "Spouse Family Notes"}, {19, "Spouse Parents"}, {20, "Spouse Events/Attrs"},
          {5, "Spouse Record Notes"}, {6, "Inc Shared Notes"}, {15, "Inc. [[private]] Notes"},
          {16, "Remove [[ and ]] "}, {30, "One Section Per Descendant"},
          {31, "Use Short Form for Repeated Place Names"}, {39, "Enable Sentence Overrides"},
          {35, "Auto-Generate Sentences if Missing Facts"}, {38, "Inc Witnessed Events"}}},
        {CRptPageContsSrc::kTemplateAncNarrative, true, false, false, false, false, false, true,
         {{17, "Record Ids"}, {36, "Inc. Alternate Names"}, {29, "Inc. Name Used"}, {37, "Adorn Names"},
          {28, "Parents of Ancestors"}, {14, "Event/Attr Addresses"}, {13, "Event/Attr Notes"},
          {4, "Record Notes"}, {7, "Spouse Family Notes"}, {19, "Non-ancestral Spouse Parents"},
          {20, "Non-Ancestral Spouse Events/Attrs"}, {5, "Non-Ancestral Spouse Record Notes"},
          {23, "Inc. Alternate Parents"}, {2, "Ancestors' Children"}, {1, "Child Events/Attributes"},
          {6, "Inc Shared Notes"}, {15, "Inc. [[private]] Notes"}, {16, "Remove [[ and ]] "},
          {31, "Use Short Form for Repeated Place Names"}, {39, "Enable Sentence Overrides"},
          {35, "Auto-Generate Sentences if Missing Facts"}, {38, "Inc Witnessed Events"}}},
        {CRptPageContsSrc::kTemplateIndNarrative, false, false, false, false, false, false, true,
         {{17, "Record Ids"}, {36, "Inc. Alternate Names"}, {29, "Name Used"}, {37, "Adorn Names"},
          {28, "Inc. Parents"}, {2, "Inc. Children"}, {1, "Child Events/Attributes"},
          {14, "Event/Attr Addresses"}, {13, "Event/Attr Notes"}, {4, "Record Notes"},
          {7, "Spouse Family Notes"}, {19, "Spouse Parents"}, {20, "Spouse Events/Attrs"},
          {5, "Spouse Record Notes"}, {6, "Inc Shared Notes"}, {15, "Inc. [[private]] Notes"},
          {16, "Remove [[ and ]] "}, {31, "Use Short Form for Repeated Place Names"},
          {39, "Enable Sentence Overrides"}, {35, "Auto-Generate Sentences if Missing Facts"},
          {38, "Inc Witnessed Events"}}},
        {CRptPageContsSrc::kTemplateHowRelated, false, false, false, true, false, false, false,
         {{17, "Record Ids"}, {9, "Dates with Names"}}},
    };
    return layouts;
}

const RcpLayout &RcpLayoutOf(int templateId)
{
    for (const RcpLayout &l : RcpLayouts())
        if (l.templateId == templateId)
            return l;
    return RcpLayouts().front();
}

} // namespace

int CRptPageContsSrc::TemplateOfType(int reportType)
{
    switch (reportType) {
    case 2: return kTemplateSource;
    case 3: return kTemplateDescendant;
    case 4: return kTemplateAncestor;
    case 6: return kTemplateRecords;
    case 8: return kTemplateDescNarrative;
    case 9: return kTemplateAncNarrative;
    case 10: return kTemplateIndNarrative;
    case 12: return kTemplateHowRelated;
    default: return 0;
    }
}

CRptGensSpin::CRptGensSpin(QWidget *parent) : QAbstractSpinBox(parent)
{
    setAccelerated(true);
    // As wide as a number box for up to four digits ("1000", "All").
    QSpinBox probe;
    probe.setFont(font());
    probe.setRange(1, 1000);
    setMinimumWidth(probe.sizeHint().width());
}

void CRptGensSpin::stepBy(int steps)
{
    const int now = CRptPageContsSrc::ParseGenerations(text());
    const int from = now < 0 ? (steps > 0 ? 0 : 2) : now > 100 ? 101 : now;
    lineEdit()->setText(QString::number(std::clamp(from + steps, 1, 100)));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled CRptGensSpin::stepEnabled() const
{
    const int now = CRptPageContsSrc::ParseGenerations(text());
    StepEnabled on = StepNone;
    if (now < 0 || now < 100)
        on |= StepUpEnabled;
    if (now < 0 || now > 1)
        on |= StepDownEnabled;
    return on;
}

int CRptPageContsSrc::ParseGenerations(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0)
        return 1000;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0)
        return -1;
    return std::clamp(n, 1, 1000);
}

CRptPageContsSrc::CRptPageContsSrc(QWidget *parent, int templateId)
    : CRptPage(parent, CRptSettings::kGroupContents, QStringLiteral("Contents")),
      m_template(RcpLayoutOf(templateId).templateId)
{
    const RcpLayout &l = RcpLayoutOf(m_template);
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    layout->addLayout(left, 1);
    auto changed = [this] { UpdateEnabled(); };
    if (l.generations) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(QStringLiteral("&Generations:"), this);
        row->addWidget(label);
        m_gensSpin = new CRptGensSpin(this);
        m_gensSpin->setObjectName(QStringLiteral("1858"));
        m_gensSpin->setMaximumWidth(120);
        m_gens = m_gensSpin->Edit();
        m_gens->setObjectName(QStringLiteral("1847"));
        label->setBuddy(m_gensSpin);
        row->addWidget(m_gensSpin);
        row->addStretch(1);
        left->addLayout(row);
    }
    if (l.relationship) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Relationship:"), this));
        m_route = new QComboBox(this);
        m_route->setObjectName(QStringLiteral("2677"));
        for (const char *item : {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "All"})
            m_route->addItem(QString::fromLatin1(item));
        row->addWidget(m_route);
        row->addStretch(1);
        left->addLayout(row);
    }
    auto *flags = new QGridLayout;
    int i = 0;
    const int half = int(l.flags.size() + 1) / 2;
    for (const RcpFlagText &f : l.flags) {
        flags->addWidget(RcpMakeFlag(this, m_flags, f, changed), i % half, i / half);
        ++i;
    }
    left->addLayout(flags);
    if (l.numbering) {
        auto *group = new QGroupBox(QStringLiteral("Numbering"), this);
        auto *groupLayout = new QVBoxLayout(group);
        const char *const texts[5] = {"None", "Generation Level (1, 2, 3)", "Henry (121, 122, 123)",
                                      "D'Aboville (1.2.1, 1.2.2, 1.2.3)", "Child Order (1, 2, 3)"};
        for (int n = 0; n < 5; ++n) {
            m_numbering[n] = new QRadioButton(QString::fromLatin1(texts[n]), group);
            groupLayout->addWidget(m_numbering[n]);
        }
        left->addWidget(group);
    }
    if (l.textLayout) {
        auto *group = new QGroupBox(QStringLiteral("Text Layout"), this);
        auto *groupLayout = new QVBoxLayout(group);
        const char *const texts[3] = {"With other information", "In a separate paragraph", "On separate lines"};
        for (int n = 0; n < 3; ++n) {
            m_layout[n] = new QRadioButton(QString::fromLatin1(texts[n]), group);
            groupLayout->addWidget(m_layout[n]);
        }
        left->addWidget(group);
    }
    left->addStretch(1);
    if (l.mainItems || l.repoItems || l.events) {
        auto *right = new QVBoxLayout;
        layout->addLayout(right, 1);
        if (l.mainItems) {
            m_main = new CRptItemBox(this, CRptSettings::kSrcItems, QStringLiteral("Main Section Items (in order)"));
            right->addWidget(m_main, 1);
        }
        if (l.repoItems) {
            m_repo = new CRptItemBox(this, CRptSettings::kRepItems,
                                     QStringLiteral("Repository Section Items (in order)"));
            right->addWidget(m_repo, 1);
        }
        if (l.events) {
            m_events[0] = new CRptEventsBox(this, false, QStringLiteral("Individual Events/Attributes"));
            m_events[1] = new CRptEventsBox(this, true, QStringLiteral("Family Events/Attributes"));
            right->addWidget(m_events[0], 1);
            right->addWidget(m_events[1], 1);
        }
    }
}

QCheckBox *CRptPageContsSrc::Flag(int flag) const
{
    return flag >= 0 && flag < kRptFlagCount ? m_flags[flag] : nullptr;
}

void CRptPageContsSrc::Show(const CRptSettings &o)
{
    for (int f = 0; f < kRptFlagCount; ++f)
        if (m_flags[f]) {
            const QSignalBlocker block(m_flags[f]);
            m_flags[f]->setChecked(o.flags[f]);
        }
    if (m_main)
        m_main->Show(o.itemLists[CRptSettings::kSrcItems]);
    if (m_repo)
        m_repo->Show(o.itemLists[CRptSettings::kRepItems]);
    if (m_events[0]) {
        m_events[0]->Show(o.indEvents, o.indEventsMode);
        m_events[1]->Show(o.famEvents, o.famEventsMode);
    }
    if (m_gens)
        m_gens->setText(o.gens >= 1000 ? QStringLiteral("All") : QString::number(std::max(1, o.gens)));
    if (m_numbering[0])
        m_numbering[std::clamp(o.numbering, 0, 4)]->setChecked(true);
    if (m_layout[0])
        m_layout[std::clamp(o.textLayout, 0, 2)]->setChecked(true);
    // Route 0 is every relationship ("All"), n the nth.
    if (m_route)
        m_route->setCurrentIndex(o.routeIndex >= 1 && o.routeIndex <= 9 ? o.routeIndex - 1 : 9);
    UpdateEnabled();
}

QString CRptPageContsSrc::Validate(const CRptSettings &) const
{
    if (m_gens && ParseGenerations(m_gens->text()) < 0) {
        m_gens->setFocus();
        m_gens->selectAll();
        return QStringLiteral("Please enter a number of generations, or \"All\".");
    }
    return QString();
}

void CRptPageContsSrc::Take(CRptSettings &o) const
{
    for (int f = 0; f < kRptFlagCount; ++f)
        if (m_flags[f])
            o.flags[f] = m_flags[f]->isChecked();
    if (m_main)
        o.itemLists[CRptSettings::kSrcItems] = m_main->Items();
    if (m_repo)
        o.itemLists[CRptSettings::kRepItems] = m_repo->Items();
    if (m_events[0]) {
        o.indEvents = m_events[0]->List();
        o.famEvents = m_events[1]->List();
        o.indEventsMode = m_events[0]->Mode();
        o.famEventsMode = m_events[1]->Mode();
    }
    if (m_gens) {
        const int gens = ParseGenerations(m_gens->text());
        if (gens > 0)
            o.gens = gens;
    }
    for (int n = 0; n < 5; ++n)
        if (m_numbering[n] && m_numbering[n]->isChecked())
            o.numbering = n;
    for (int n = 0; n < 3; ++n)
        if (m_layout[n] && m_layout[n]->isChecked())
            o.textLayout = n;
    if (m_route)
        o.routeIndex = m_route->currentIndex() >= 0 && m_route->currentIndex() < 9 ? m_route->currentIndex() + 1 : 0;
}

void CRptPageContsSrc::UpdateEnabled()
{
    auto on = [this](int flag) { return m_flags[flag] && m_flags[flag]->isChecked(); };
    if (m_flags[kRcpRemoveBrackets])
        m_flags[kRcpRemoveBrackets]->setEnabled(on(kRcpPrivateNotes));
    if (m_flags[kRcpTypePrefix])
        m_flags[kRcpTypePrefix]->setEnabled(on(kRcpRecordIds));
}

// ---------------------------------------------------------------------------
// Multimedia report: Main and Data Items

namespace {

const RcpFlagText kRcpMediaSwitches[] = {
    {34, "Use Narrative Reporting Style for Individuals"}, {36, "Inc. Alternate Names"}, {37, "Adorn Names"},
    {33, "Display Main Note as Picture Caption"},          {32, "Show Date in Picture Caption"},
    {17, "Record Ids"},                                     {9, "Show Dates with Names"},
    {15, "Inc. [[private]] Notes"},                         {16, "Remove [[ and ]] "},
};

} // namespace

CRptPageContsMedia::CRptPageContsMedia(QWidget *parent)
    : CRptPage(parent, CRptSettings::kGroupSections, QStringLiteral("Main"))
{
    setObjectName(QStringLiteral("577"));
    auto *layout = new QVBoxLayout(this);
    for (const RcpFlagText &f : kRcpMediaSwitches) {
        QCheckBox *box = RcpMakeFlag(this, m_flags, f, [this] { UpdateEnabled(); });
        // The narrative's own switches stand under it.
        if (f.flag == 36 || f.flag == 37 || f.flag == kRcpRemoveBrackets)
            box->setContentsMargins(20, 0, 0, 0);
        layout->addWidget(box);
    }
    layout->addStretch(1);
}

void CRptPageContsMedia::Show(const CRptSettings &options)
{
    for (const RcpFlagText &f : kRcpMediaSwitches)
        m_flags[f.flag]->setChecked(options.flags[f.flag]);
    UpdateEnabled();
}

void CRptPageContsMedia::Take(CRptSettings &options) const
{
    for (const RcpFlagText &f : kRcpMediaSwitches)
        options.flags[f.flag] = m_flags[f.flag]->isChecked();
}

void CRptPageContsMedia::UpdateEnabled()
{
    const bool narrative = m_flags[34]->isChecked();
    m_flags[36]->setEnabled(narrative);
    m_flags[37]->setEnabled(narrative);
    m_flags[kRcpRemoveBrackets]->setEnabled(m_flags[kRcpPrivateNotes]->isChecked());
}

CRptPageFacts::CRptPageFacts(QWidget *parent)
    : CRptPage(parent, CRptSettings::kGroupItems, QStringLiteral("Data Items"))
{
    setObjectName(QStringLiteral("579"));
    // The sections a multimedia report prints, in display order.
    m_sections = {{QStringLiteral("Main"), CRptSettings::kObjItems, 7},
                  {QStringLiteral("Individual"), CRptSettings::kIndItems, 0},
                  {QStringLiteral("Family"), CRptSettings::kFamItems, 1},
                  {QStringLiteral("Source"), CRptSettings::kSrcItems, 3}};
    auto *layout = new QVBoxLayout(this);
    m_box = new QTreeWidget(this);
    m_box->setObjectName(QString::number(kBoxId));
    m_box->setRootIsDecorated(false);
    m_box->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_box->setHeaderLabels({QStringLiteral("Section"), QStringLiteral("Label"), QStringLiteral("Show/Hide"),
                            QStringLiteral("Custom Expression")});
    m_box->header()->setSectionsClickable(false);
    m_box->header()->setStretchLastSection(true);
    layout->addWidget(m_box, 1);
    auto *buttons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("&Add..."), this);
    m_add->setObjectName(QString::number(kAddId));
    m_edit = new QPushButton(QStringLiteral("&Edit..."), this);
    m_edit->setObjectName(QString::number(kEditId));
    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    m_delete->setObjectName(QString::number(kDeleteId));
    m_up = new QPushButton(this);
    m_up->setObjectName(QString::number(kUpId));
    m_up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_up->setToolTip(QStringLiteral("Move Up"));
    m_down = new QPushButton(this);
    m_down->setObjectName(QString::number(kDownId));
    m_down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_down->setToolTip(QStringLiteral("Move Down"));
    for (QPushButton *b : {m_add, m_edit, m_delete}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    for (QPushButton *b : {m_up, m_down}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, [this] { AddItem(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { EditItem(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteItems(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveItems(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveItems(false); });
    connect(m_box, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateEnabled(); });
    connect(m_box, &QTreeWidget::itemDoubleClicked, this, [this] { EditItem(); });
    UpdateEnabled();
}

int CRptPageFacts::RowList(const QTreeWidgetItem *row)
{
    return (row->data(0, kRcpStateRole).toInt() >> 16) & 0xFFFF;
}

int CRptPageFacts::RowState(const QTreeWidgetItem *row)
{
    return row->data(0, kRcpStateRole).toInt() & 0xFFFF;
}

int CRptPageFacts::RowIndex(const QTreeWidgetItem *row)
{
    return row->data(0, kRcpIndexRole).toInt();
}

const CRptSnDets *CRptPageFacts::SectionOfList(int list) const
{
    for (const CRptSnDets &section : m_sections)
        if (section.list == list)
            return &section;
    return nullptr;
}

QTreeWidgetItem *CRptPageFacts::AddRow(int at, int list, const CBOOL3Item &item)
{
    int count = 0;
    RcpTable(list, &count);
    const CRptSnDets *section = SectionOfList(list);
    if (!section || item.index < -1 || item.index >= count)
        return nullptr;
    auto *row = new QTreeWidgetItem;
    row->setData(0, kRcpIndexRole, item.index);
    row->setData(0, kRcpStateRole, list << 16);
    row->setText(kColSection, section->name);
    if (item.index < 0) {
        row->setText(kColLabel, item.label);
        row->setText(kColExpression, item.expression);
    } else {
        row->setText(kColLabel, CRptItemBox::ItemLabel(list, item.index));
    }
    if (at < 0 || at > m_box->topLevelItemCount())
        m_box->addTopLevelItem(row);
    else
        m_box->insertTopLevelItem(at, row);
    SetRowState(row, item.state);
    return row;
}

void CRptPageFacts::SetRowState(QTreeWidgetItem *row, int state)
{
    const int list = RowList(row), index = RowIndex(row);
    // A standard row that cannot show when empty takes 2 as 1.
    if (state == 2 && !CRptItemBox::ItemAllowsShowEmpty(list, index))
        state = 1;
    state = std::clamp(state, 0, 2);
    row->setData(0, kRcpStateRole, (list << 16) | state);
    row->setText(kColState, CRptItemBox::StateText(list, index, state));
}

void CRptPageFacts::Show(const CRptSettings &options)
{
    m_box->clear();
    for (const CRptSnDets &section : m_sections)
        for (const CBOOL3Item &item : options.itemLists[section.list])
            AddRow(-1, section.list, item);
    // The section and label columns fit their texts; the expression has the rest.
    for (int c = kColSection; c < kColExpression; ++c)
        m_box->resizeColumnToContents(c);
    UpdateEnabled();
}

void CRptPageFacts::Take(CRptSettings &options) const
{
    // Each list is made again from its rows, in the box's order; the lists
    // of no section here are left as they are.
    int current = -1;
    for (int i = 0; i < m_box->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_box->topLevelItem(i);
        const int list = RowList(row);
        if (list < 0 || list >= int(std::size(options.itemLists)))
            continue;
        if (list != current) {
            options.itemLists[list].clear();
            current = list;
        }
        CBOOL3Item item;
        item.index = RowIndex(row);
        item.state = RowState(row);
        if (item.index < 0) {
            item.label = row->text(kColLabel);
            item.expression = row->text(kColExpression);
        }
        options.itemLists[list].append(item);
    }
}

QList<QTreeWidgetItem *> CRptPageFacts::SelectedRows() const
{
    return RcpSelectedRows(m_box);
}

void CRptPageFacts::UpdateEnabled()
{
    RcpEnableItemButtons(int(SelectedRows().size()), m_edit, m_delete, m_up, m_down);
}

bool CRptPageFacts::AddItem()
{
    CRptSectionItemDlg dialog(this);
    dialog.adding = true;
    dialog.custom = true;
    dialog.showMode = 1;
    dialog.canShowEmpty = true;
    dialog.sections = m_sections;
    // The first selected row's section is offered; else none.
    const QList<QTreeWidgetItem *> selected = SelectedRows();
    if (!selected.isEmpty()) {
        dialog.sectionValue = RowList(selected.constFirst());
        dialog.recordKind = RcpRecordKind(dialog.sectionValue);
    }
    dialog.Prepare();
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    // After the section's last row (its rows are together).
    int at = -1;
    for (int i = 0; i < m_box->topLevelItemCount(); ++i)
        if (RowList(m_box->topLevelItem(i)) == dialog.sectionValue)
            at = i + 1;
    if (at < 0) {
        // A section without rows: after the rows of the sections before it.
        at = 0;
        for (const CRptSnDets &section : m_sections) {
            if (section.list == dialog.sectionValue)
                break;
            for (int i = 0; i < m_box->topLevelItemCount(); ++i)
                if (RowList(m_box->topLevelItem(i)) == section.list)
                    at = i + 1;
        }
    }
    CBOOL3Item item;
    item.label = dialog.label;
    item.expression = dialog.expression;
    item.state = dialog.showMode;
    QTreeWidgetItem *row = AddRow(at, dialog.sectionValue, item);
    if (!row)
        return false;
    m_box->clearSelection();
    row->setSelected(true);
    m_box->setCurrentItem(row);
    m_box->scrollToItem(row);
    UpdateEnabled();
    return true;
}

bool CRptPageFacts::EditItem()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (rows.size() != 1)
        return false;
    QTreeWidgetItem *row = rows.constFirst();
    const int list = RowList(row), index = RowIndex(row);
    CRptSectionItemDlg dialog(this);
    dialog.sections = m_sections;
    dialog.sectionValue = list;
    dialog.recordKind = RcpRecordKind(list);
    dialog.custom = index < 0;
    dialog.label = dialog.custom ? row->text(kColLabel) : CRptItemBox::ItemLabel(list, index);
    dialog.expression = dialog.custom ? row->text(kColExpression) : QStringLiteral("n/a");
    dialog.showMode = RowState(row);
    dialog.canShowEmpty = CRptItemBox::ItemAllowsShowEmpty(list, index);
    dialog.Prepare();
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    if (dialog.custom) {
        row->setText(kColLabel, dialog.label);
        row->setText(kColExpression, dialog.expression);
    }
    SetRowState(row, dialog.showMode);
    return true;
}

bool CRptPageFacts::DeleteItems()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (rows.isEmpty())
        return false;
    int standard = 0, custom = 0;
    for (const QTreeWidgetItem *row : rows)
        (RowIndex(row) < 0 ? custom : standard) += 1;
    QString text;
    if (custom == 0)
        text = QStringLiteral("Selection contains standard items only - no custom items.  Standard items cannot be "
                              "deleted, but they will be hidden (if not already hidden).");
    else if (standard > 0)
        text = QStringLiteral("Selection contains a mixture of standard and custom items.  The custom items will be "
                              "deleted.  The standard items cannot be deleted, but they will be hidden (if not "
                              "already hidden).");
    else
        text = QStringLiteral("The selected item(s) will be deleted.");
    if (UtMessageBox(this, text, QString(), kMbOkCancel) != kIdOk)
        return false;
    for (QTreeWidgetItem *row : rows) {
        if (RowIndex(row) < 0)
            delete row;
        else
            SetRowState(row, 0);
    }
    UpdateEnabled();
    return true;
}

bool CRptPageFacts::MoveItems(bool up)
{
    const int count = m_box->topLevelItemCount();
    int first = -1, last = -1, selected = 0;
    bool mixed = false;
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem *row = m_box->topLevelItem(i);
        if (!row->isSelected())
            continue;
        if (first < 0)
            first = i;
        else if (RowList(row) != RowList(m_box->topLevelItem(first)))
            mixed = true;
        last = i;
        ++selected;
    }
    if (first < 0)
        return false;
    if (mixed) {
        UtMessageBox(this, QStringLiteral("You can only move multiple items if they are all in the same section."));
        return false;
    }
    const bool contiguous = last - first + 1 == selected;
    const int list = RowList(m_box->topLevelItem(first));
    const int neighbour = up ? first - 1 : last + 1;
    if (contiguous && neighbour >= 0 && neighbour < count && RowList(m_box->topLevelItem(neighbour)) != list) {
        UtMessageBox(this, QStringLiteral("You cannot move items from one section into another.  You can only "
                                          "move items within their own section."));
        return false;
    }
    // Each selected row changes places with the unselected row before (or
    // after) it within the section; a gapped selection closes up.
    QList<QTreeWidgetItem *> rows;
    QList<bool> chosen;
    for (int i = 0; i < count; ++i) {
        rows.append(m_box->topLevelItem(i));
        chosen.append(rows.constLast()->isSelected());
    }
    bool moved = false;
    auto step = [&](int i, int j) {
        if (chosen[i] && !chosen[j] && RowList(rows[j]) == list) {
            std::swap(rows[i], rows[j]);
            std::swap(chosen[i], chosen[j]);
            moved = true;
        }
    };
    if (up) {
        for (int i = 1; i < count; ++i)
            step(i, i - 1);
    } else {
        for (int i = count - 2; i >= 0; --i)
            step(i, i + 1);
    }
    if (!moved)
        return false;
    QTreeWidgetItem *current = m_box->currentItem();
    {
        const QSignalBlocker block(m_box);
        while (m_box->topLevelItemCount() > 0)
            m_box->takeTopLevelItem(0);
        for (QTreeWidgetItem *row : rows)
            m_box->addTopLevelItem(row);
        for (int i = 0; i < count; ++i)
            rows[i]->setSelected(chosen[i]);
        if (current)
            m_box->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    }
    m_box->scrollToItem(rows[chosen.indexOf(true)]);
    UpdateEnabled();
    return true;
}
