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
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The standard individual items: label and whether "Show Even If Empty" applies.
const struct
{
    const char *label;
    bool showEmpty;
} kRcpIndItems[15] = {
    {"Name", true},         {"Sex", true},          {"Name Prefix", true},       {"Name Suffix", true},
    {"Nickname", true},     {"Alternate Names", false}, {"Given Name Used", true}, {"Record Id", false},
    {"Custom Id", true},    {"Parents (first set)", true}, {"Parents (other sets)", false}, {"Spouses", false},
    {"Cause of Death", true}, {"Children", true},   {"Notes", true},
};

struct RcpFlagText
{
    int flag;
    const char *text;
};

// The sections of each layout.
const RcpFlagText kRcpIndividualSections[] = {
    {0, "Main"}, {1, "Individual Events/Attributes"}, {2, "Spouses and Children"}, {3, "LDS Ordinances"},
    {4, "Individual Record Notes"}, {7, "Spouse Family Notes"}};
const RcpFlagText kRcpFamilySections[] = {
    {0, "Family Summary"}, {7, "Spouse Family Notes"}, {4, "Parents' Record Notes"},
    {5, "Childrens' Record Notes"}, {3, "LDS Ordinances"}};
// Additional information with each fact, and the switches.
const RcpFlagText kRcpAdditional[] = {{14, "Addresses"}, {13, "Notes"}, {12, "Instances"}};
const RcpFlagText kRcpSwitches[] = {{9, "Dates with Names"},
                                    {15, "Inc. [[private]] Notes"},
                                    {16, "Remove [[ and ]] "},
                                    {38, "Inc Witnessed Events"},
                                    {10, "Ages with events, if recorded"},
                                    {11, "or calculated"}};
constexpr int kRcpPrivateNotes = 15, kRcpRemoveBrackets = 16, kRcpAges = 10, kRcpCalculated = 11,
              kRcpInstances = 12, kRcpNotes = 13, kRcpAddresses = 14;

const char *const kRcpModes[3] = {"All", "List Only", "Exclude List"};

constexpr int kRcpIndexRole = Qt::UserRole;
constexpr int kRcpStateRole = Qt::UserRole + 1;

} // namespace

QString CRptPageContsInd::ItemLabel(int index)
{
    return index >= 0 && index < 15 ? QString::fromLatin1(kRcpIndItems[index].label) : QString();
}

bool CRptPageContsInd::ItemAllowsShowEmpty(int index)
{
    // Custom items always may.
    return index < 0 || (index < 15 && kRcpIndItems[index].showEmpty);
}

QString CRptPageContsInd::StateText(int index, int state)
{
    switch (state) {
    case 0: return QStringLiteral("Hide");
    case 2: return ItemAllowsShowEmpty(index) ? QStringLiteral("Show Even If Empty") : QStringLiteral("Show");
    default: return QStringLiteral("Show");
    }
}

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

    auto makeFlag = [this](const RcpFlagText &f, QWidget *parent) {
        auto *box = new QCheckBox(QString::fromLatin1(f.text), parent);
        box->setObjectName(QStringLiteral("Flag%1").arg(f.flag));
        m_flags[f.flag] = box;
        connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
        return box;
    };
    auto *sections = new QGroupBox(QStringLiteral("Sections"), this);
    auto *sectionsLayout = new QVBoxLayout(sections);
    if (family)
        for (const RcpFlagText &f : kRcpFamilySections)
            sectionsLayout->addWidget(makeFlag(f, sections));
    else
        for (const RcpFlagText &f : kRcpIndividualSections)
            sectionsLayout->addWidget(makeFlag(f, sections));
    left->addWidget(sections);

    auto *additional = new QGroupBox(QStringLiteral("Additional Information"), this);
    auto *additionalLayout = new QGridLayout(additional);
    int column = 0;
    for (const RcpFlagText &f : kRcpAdditional)
        additionalLayout->addWidget(makeFlag(f, additional), 0, column++);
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
        left->addWidget(makeFlag(f, this));
    left->addStretch(1);

    // The main section's items.
    auto *itemsLabel = new QLabel(family ? QStringLiteral("Family Member Main Items (in order)")
                                         : QStringLiteral("Main Section Items (in order)"),
                                  this);
    right->addWidget(itemsLabel);
    m_items = new QTreeWidget(this);
    m_items->setObjectName(QStringLiteral("1742"));
    m_items->setRootIsDecorated(false);
    m_items->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_items->setHeaderLabels({QStringLiteral("Label"), QStringLiteral("Show/Hide"), QStringLiteral("Special"),
                              QStringLiteral("Expression")});
    m_items->header()->setSectionsClickable(false);
    right->addWidget(m_items, 2);
    auto *itemButtons = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("Add..."), this);
    m_edit = new QPushButton(QStringLiteral("Edit..."), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_up = new QPushButton(this);
    m_up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_up->setObjectName(QStringLiteral("1022"));
    m_up->setToolTip(QStringLiteral("Move Up"));
    m_down = new QPushButton(this);
    m_down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_down->setObjectName(QStringLiteral("1023"));
    m_down->setToolTip(QStringLiteral("Move Down"));
    for (QPushButton *b : {m_add, m_edit, m_delete, m_up, m_down}) {
        b->setAutoDefault(false);
        itemButtons->addWidget(b);
    }
    itemButtons->addStretch(1);
    right->addLayout(itemButtons);
    connect(m_add, &QPushButton::clicked, this, [this] { AddItem(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { EditItem(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteItems(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveItems(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveItems(false); });
    connect(m_items, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateEnabled(); });
    connect(m_items, &QTreeWidget::itemDoubleClicked, this, [this] { EditItem(); });

    // The event and attribute filters.
    const char *const eventCaptions[2] = {family ? "Family Member Events/Attributes" : "Individual Events/Attributes",
                                          family ? "Family Events/Attributes" : "Spouses Section"};
    auto *events = new QHBoxLayout;
    for (int f = 0; f < 2; ++f) {
        auto *group = new QGroupBox(QString::fromLatin1(eventCaptions[f]), this);
        auto *groupLayout = new QVBoxLayout(group);
        auto *modes = new QHBoxLayout;
        for (int m = 0; m < 3; ++m) {
            m_modes[f][m] = new QRadioButton(QString::fromLatin1(kRcpModes[m]), group);
            modes->addWidget(m_modes[f][m]);
            connect(m_modes[f][m], &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
        }
        groupLayout->addLayout(modes);
        m_events[f] = new QTreeWidget(group);
        m_events[f]->setObjectName(QString::number(f == 0 ? 1739 : 1740));
        m_events[f]->setRootIsDecorated(false);
        m_events[f]->setHeaderLabels({QStringLiteral("Event/Attribute"), QStringLiteral("Type"),
                                      QStringLiteral("Special")});
        m_events[f]->header()->setSectionsClickable(false);
        groupLayout->addWidget(m_events[f], 1);
        m_editList[f] = new QPushButton(QStringLiteral("Edit List..."), group);
        m_editList[f]->setAutoDefault(false);
        groupLayout->addWidget(m_editList[f], 0, Qt::AlignLeft);
        events->addWidget(group);
        const bool isFamily = f == 1;
        connect(m_editList[f], &QPushButton::clicked, this, [this, isFamily] { EditEventList(isFamily); });
        connect(m_events[f], &QTreeWidget::itemDoubleClicked, this, [this, isFamily] { EditEventList(isFamily); });
    }
    right->addLayout(events, 3);
}

QCheckBox *CRptPageContsInd::Flag(int flag) const
{
    return flag >= 0 && flag < kRptFlagCount ? m_flags[flag] : nullptr;
}

QTreeWidgetItem *CRptPageContsInd::AddItemRow(const CBOOL3Item &item)
{
    // Rows of other tables are not this page's.
    if (item.index < -1 || item.index >= 15)
        return nullptr;
    auto *row = new QTreeWidgetItem(m_items);
    row->setData(0, kRcpIndexRole, item.index);
    if (item.index < 0) {
        row->setText(kColLabel, item.label);
        row->setText(kColSpecial, QStringLiteral("Custom"));
        row->setText(kColExpression, item.expression);
    } else {
        row->setText(kColLabel, ItemLabel(item.index));
    }
    SetRowState(row, item.state);
    return row;
}

void CRptPageContsInd::SetRowState(QTreeWidgetItem *row, int state)
{
    const int index = row->data(0, kRcpIndexRole).toInt();
    // A standard row that cannot show when empty takes 2 as 1.
    if (state == 2 && !ItemAllowsShowEmpty(index))
        state = 1;
    row->setData(0, kRcpStateRole, state);
    row->setText(kColState, StateText(index, state));
}

void CRptPageContsInd::FillEvents(bool family)
{
    QTreeWidget *box = m_events[family ? 1 : 0];
    box->clear();
    CSchema *schema = GetDataTreeSchema();
    const CTypeNode *record = schema ? schema->RecordType(family ? 1 : 0) : nullptr;
    for (const CRptOptsEvent &e : std::as_const(m_eventLists[family ? 1 : 0])) {
        if (e.id == 0) {
            // A custom fact needs its label and a kind.
            if (e.text.isEmpty() || (e.kind != 1 && e.kind != 2))
                continue;
            new QTreeWidgetItem(box, {e.text, e.kind == 1 ? QStringLiteral("Event") : QStringLiteral("Attribute"),
                                      QStringLiteral("Custom")});
            continue;
        }
        const CTypeNode *type = record ? record->FindChildById(e.id) : nullptr;
        if (!type)
            continue;   // kept in the options, not shown
        new QTreeWidgetItem(box, {type->GetDisplayName(),
                                  type->IsEvent() ? QStringLiteral("Event") : QStringLiteral("Attribute")});
    }
}

void CRptPageContsInd::Show(const CRptSettings &o)
{
    for (int f = 0; f < kRptFlagCount; ++f)
        if (m_flags[f]) {
            const QSignalBlocker block(m_flags[f]);
            m_flags[f]->setChecked(o.flags[f]);
        }
    m_items->clear();
    for (const CBOOL3Item &item : o.itemLists[CRptSettings::kIndItems])
        AddItemRow(item);
    m_eventLists[0] = o.indEvents;
    m_eventLists[1] = o.famEvents;
    FillEvents(false);
    FillEvents(true);
    m_modes[0][std::clamp(o.indEventsMode, 0, 2)]->setChecked(true);
    m_modes[1][std::clamp(o.famEventsMode, 0, 2)]->setChecked(true);
    m_display->setCurrentIndex(o.addInfoLoc == 1 ? 1 : 0);
    UpdateEnabled();
}

void CRptPageContsInd::Take(CRptSettings &o) const
{
    for (int f = 0; f < kRptFlagCount; ++f)
        if (m_flags[f])
            o.flags[f] = m_flags[f]->isChecked();
    // The list is made again from the box, in its order.
    QList<CBOOL3Item> &items = o.itemLists[CRptSettings::kIndItems];
    items.clear();
    for (int i = 0; i < m_items->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_items->topLevelItem(i);
        CBOOL3Item item;
        item.index = row->data(0, kRcpIndexRole).toInt();
        item.state = row->data(0, kRcpStateRole).toInt();
        if (item.index < 0) {
            item.label = row->text(kColLabel);
            item.expression = row->text(kColExpression);
        }
        items.append(item);
    }
    o.indEvents = m_eventLists[0];
    o.famEvents = m_eventLists[1];
    for (int f = 0; f < 2; ++f) {
        int mode = 0;
        for (int m = 0; m < 3; ++m)
            if (m_modes[f][m]->isChecked())
                mode = m;
        (f == 0 ? o.indEventsMode : o.famEventsMode) = mode;
    }
    o.addInfoLoc = m_display->currentIndex() == 1 ? 1 : 0;
}

QList<QTreeWidgetItem *> CRptPageContsInd::SelectedRows() const
{
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < m_items->topLevelItemCount(); ++i)
        if (m_items->topLevelItem(i)->isSelected())
            rows.append(m_items->topLevelItem(i));
    return rows;
}

void CRptPageContsInd::UpdateEnabled()
{
    auto on = [this](int flag) { return m_flags[flag] && m_flags[flag]->isChecked(); };
    if (m_flags[kRcpRemoveBrackets])
        m_flags[kRcpRemoveBrackets]->setEnabled(on(kRcpPrivateNotes));
    if (m_flags[kRcpCalculated])
        m_flags[kRcpCalculated]->setEnabled(on(kRcpAges));
    for (int f = 0; f < 2; ++f) {
        const bool list = !m_modes[f][0]->isChecked();
        m_events[f]->setEnabled(list);
        m_editList[f]->setEnabled(list);
    }
    const int selected = int(SelectedRows().size());
    m_edit->setEnabled(selected == 1);
    m_delete->setEnabled(selected > 0);
    m_up->setEnabled(selected > 0);
    m_down->setEnabled(selected > 0);
    const bool display = on(kRcpAddresses) || on(kRcpNotes);
    m_displayLabel->setEnabled(display);
    m_display->setEnabled(display);
}

bool CRptPageContsInd::AddItem()
{
    CRptShowHideDlg dialog(this);
    dialog.adding = true;
    dialog.custom = true;
    dialog.showMode = 1;
    dialog.canShowEmpty = true;
    dialog.recordKind = 0;
    dialog.Prepare();
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    CBOOL3Item item;
    item.label = dialog.label;
    item.expression = dialog.expression;
    item.state = dialog.showMode;
    QTreeWidgetItem *row = AddItemRow(item);
    m_items->clearSelection();
    row->setSelected(true);
    m_items->setCurrentItem(row);
    UpdateEnabled();
    return true;
}

bool CRptPageContsInd::EditItem()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (rows.size() != 1)
        return false;
    QTreeWidgetItem *row = rows.constFirst();
    const int index = row->data(0, kRcpIndexRole).toInt();
    CRptShowHideDlg dialog(this);
    dialog.custom = index < 0;
    dialog.label = dialog.custom ? row->text(kColLabel) : ItemLabel(index);
    dialog.expression = dialog.custom ? row->text(kColExpression) : QStringLiteral("n/a");
    dialog.showMode = row->data(0, kRcpStateRole).toInt();
    dialog.canShowEmpty = ItemAllowsShowEmpty(index);
    dialog.recordKind = 0;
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

bool CRptPageContsInd::DeleteItems()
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

void CRptPageContsInd::MoveItems(bool up)
{
    const int count = m_items->topLevelItemCount();
    QList<int> selected;
    for (int i = 0; i < count; ++i)
        if (m_items->topLevelItem(i)->isSelected())
            selected.append(i);
    if (selected.isEmpty())
        return;
    // A block already at the end stays where it is.
    if ((up && selected.constFirst() == 0) || (!up && selected.constLast() == count - 1))
        return;
    if (!up)
        std::reverse(selected.begin(), selected.end());
    for (int i : std::as_const(selected)) {
        QTreeWidgetItem *row = m_items->takeTopLevelItem(i);
        m_items->insertTopLevelItem(up ? i - 1 : i + 1, row);
        row->setSelected(true);
    }
    UpdateEnabled();
}

bool CRptPageContsInd::EditEventList(bool family)
{
    CRptOptsEventList &list = m_eventLists[family ? 1 : 0];
    std::vector<CReportEventEntry> entries;
    for (const CRptOptsEvent &e : std::as_const(list)) {
        CReportEventEntry entry;
        entry.typeId = e.id;
        if (e.id == 0) {
            entry.customKind = e.kind == 2 ? CReportEventEntry::kCustomAttribute : CReportEventEntry::kCustomEvent;
            entry.customName = e.text;
        }
        entries.push_back(entry);
    }
    CEventListDlg dialog(this, family, &entries);
    dialog.Initialise();
    if (RunRecordDialog(&dialog) != QDialog::Accepted)
        return false;
    list.clear();
    for (const CReportEventEntry &entry : entries) {
        CRptOptsEvent e;
        e.id = entry.customKind == CReportEventEntry::kNotCustom ? entry.typeId : 0;
        if (e.id == 0) {
            e.text = entry.customName;
            e.kind = entry.customKind == CReportEventEntry::kCustomAttribute ? 2 : 1;
        }
        list.append(e);
    }
    FillEvents(family);
    return true;
}
