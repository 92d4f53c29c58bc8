#include "model/ui/eventlistdlg.h"

#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/ui/createfactdlg.h"

#include <QCollator>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

CTypeNode *EventListRecordType(bool family)
{
    return CTypeNode::FindRecordType(family ? QStringLiteral("FAM") : QStringLiteral("INDI"));
}

// A list that says "None" while it has no rows.
class CEventListView : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QTreeWidget::paintEvent(event);
        if (topLevelItemCount() > 0)
            return;
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        const int line = fontMetrics().height() + 4;
        painter.drawText(QRect(4, 2, viewport()->width() - 8, line), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("None"));
    }
};

QTreeWidget *EventListMakeList(QWidget *parent, const QStringList &headers, const char *name)
{
    auto *list = new CEventListView(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels(headers);
    list->setMinimumSize(240, 260);
    return list;
}

bool EventListIsAttribute(const CTypeNode *t)
{
    return t->IsAttribute() && !t->IsEvent();
}

} // namespace

CEventListDlg::CEventListDlg(QWidget *parent, bool family, std::vector<CReportEventEntry> *entries)
    : QDialog(parent), m_reportMode(true), m_family(family), m_entries(entries)
{
    setWindowTitle(family ? QStringLiteral("Edit List of Family Events and Attributes")
                          : QStringLiteral("Edit List of Individual Events and Attributes"));
    Build();
}

CEventListDlg::CEventListDlg(QWidget *parent, std::vector<CTypeNode *> *nodes)
    : QDialog(parent), m_reportMode(false), m_nodes(nodes)
{
    setWindowTitle(QStringLiteral("Edit Fact List"));
    Build();
}

void CEventListDlg::Build()
{
    setObjectName(QStringLiteral("CEventListDlg"));
    setSizeGripEnabled(true);
    auto *v = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("1312"));
    m_stack = new QStackedWidget(this);
    if (m_reportMode) {
        m_tabs->addTab(QStringLiteral("Events"));
        m_tabs->addTab(QStringLiteral("Attributes"));
        m_lists[0] = EventListMakeList(m_stack, {QStringLiteral("Event"), QStringLiteral("Special")}, "events");
        m_lists[1] = EventListMakeList(m_stack, {QStringLiteral("Attribute"), QStringLiteral("Special")}, "attributes");
        m_stack->addWidget(m_lists[0]);
        m_stack->addWidget(m_lists[1]);
        left->addWidget(m_tabs);
    } else {
        m_tabs->hide();
        left->addWidget(new QLabel(QStringLiteral("Available Facts"), this));
        m_lists[0] = EventListMakeList(m_stack, {QStringLiteral("Fact"), QStringLiteral("Type")}, "available");
        m_stack->addWidget(m_lists[0]);
    }
    left->addWidget(m_stack, 1);
    lists->addLayout(left, 1);

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    const auto button = [this, middle](const char *text, int id) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::number(id));
        b->setFixedWidth(40);
        middle->addWidget(b);
        return b;
    };
    QPushButton *add = button(">", 1537);
    QPushButton *addAll = button(">>", 1543);
    QPushButton *remove = button("<", 1544);
    QPushButton *removeAll = button("<<", 1545);
    middle->addStretch(1);
    lists->addLayout(middle);

    auto *right = new QVBoxLayout;
    if (!m_reportMode)
        right->addWidget(new QLabel(QStringLiteral("Selected Facts"), this));
    else
        right->addSpacing(m_tabs->sizeHint().height());
    m_selected = m_reportMode
                     ? EventListMakeList(this, {QStringLiteral("Event/Attribute"), QStringLiteral("Type"), QStringLiteral("Special")}, "selected")
                     : EventListMakeList(this, {QStringLiteral("Fact"), QStringLiteral("Type")}, "selected");
    right->addWidget(m_selected, 1);
    auto *updown = new QHBoxLayout;
    updown->addStretch(1);
    m_up = new QPushButton(QStringLiteral("U"), this);
    m_up->setObjectName(QStringLiteral("1022"));
    m_down = new QPushButton(QStringLiteral("D"), this);
    m_down->setObjectName(QStringLiteral("1023"));
    for (QPushButton *b : {m_up, m_down}) {
        b->setFixedSize(24, 24);
        updown->addWidget(b);
    }
    m_up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_up->setText(QString());
    m_down->setText(QString());
    m_up->setToolTip(QStringLiteral("Move Up"));
    m_down->setToolTip(QStringLiteral("Move Down"));
    right->addLayout(updown);
    lists->addLayout(right, 1);
    v->addLayout(lists, 1);

    auto *box = new QDialogButtonBox(this);
    m_custom = box->addButton(QStringLiteral("Add Custom Event/Attribute..."), QDialogButtonBox::ActionRole);
    m_custom->setObjectName(QStringLiteral("3"));
    QPushButton *ok = box->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = box->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    v->addWidget(box);
    if (!m_reportMode) {
        // Taken out of the box (which would show it again) but kept as our child.
        box->removeButton(m_custom);
        m_custom->setParent(this);
        m_custom->hide();
    }

    connect(ok, &QPushButton::clicked, this, &CEventListDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CEventListDlg::reject);
    connect(add, &QPushButton::clicked, this, [this] { AddSelected(); });
    connect(addAll, &QPushButton::clicked, this, [this] { AddAll(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(removeAll, &QPushButton::clicked, this, [this] { RemoveAll(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && i < 2 && m_lists[i])
            m_stack->setCurrentWidget(m_lists[i]);
    });
    for (QTreeWidget *l : m_lists) {
        if (l)
            connect(l, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelected(); });
    }
    connect(m_selected, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_custom, &QPushButton::clicked, this, [this] {
        CEventAddCustom2Dlg dlg(this, m_family);
        if (dlg.exec() == QDialog::Accepted)
            AddCustom(dlg.name, dlg.isEvent);
    });
}

void CEventListDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog that could not fill its lists ends as if cancelled (it said why).
    if (!Initialise())
        QTimer::singleShot(0, this, &QDialog::reject);
}

bool CEventListDlg::Initialise()
{
    if (m_initialised)
        return m_initialisedOk;
    m_initialised = true;
    m_initialisedOk = false;
    try {
        // Without the list it edits or the record types it offers there is
        // nothing to choose from.
        const bool listGiven = m_reportMode ? m_entries != nullptr : m_nodes != nullptr;
        const bool typesFound = m_reportMode ? EventListRecordType(m_family) != nullptr
                                             : EventListRecordType(false) || EventListRecordType(true);
        if (listGiven && typesFound) {
            FillAvailable();
            FillSelected();
            UpdateButtons();
            m_initialisedOk = true;
        }
    } catch (...) {
    }
    if (!m_initialisedOk)
        UtShowProblem(this);
    return m_initialisedOk;
}

QTreeWidgetItem *CEventListDlg::MakeItem(QTreeWidget *list, const Row &row, int index)
{
    auto *item = new QTreeWidgetItem(list, row.cells);
    item->setData(0, Qt::UserRole, index);
    return item;
}

void CEventListDlg::FillAvailable()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto sortRows = [&collator](std::vector<Row> &rows) {
        std::stable_sort(rows.begin(), rows.end(),
                         [&collator](const Row &a, const Row &b) { return collator.compare(a.name, b.name) < 0; });
    };
    if (m_reportMode) {
        const CTypeNode *rec = EventListRecordType(m_family);
        for (CTypeNode *c = rec ? rec->FirstChildType() : nullptr; c; c = c->NextSibling()) {
            if (!c->IsFact() || c->IsHidden())
                continue;
            const bool attribute = EventListIsAttribute(c);
            if (!attribute && c->TypeId() == TypeId::EVEN)
                continue;
            if (attribute && (c->TypeId() == TypeId::FACT || c->TypeId() == TypeId::FamGenericAttr))
                continue;
            Row row;
            row.name = c->GetDisplayName();
            if (c->IsCustomFact()) {
                row.customKind = attribute ? CReportEventEntry::kCustomAttribute : CReportEventEntry::kCustomEvent;
                row.cells = {row.name, QStringLiteral("Custom")};
            } else {
                row.typeId = c->TypeId();
                row.cells = {row.name};
            }
            m_available[attribute ? 1 : 0].push_back(row);
        }
        sortRows(m_available[0]);
        sortRows(m_available[1]);
    } else {
        for (bool family : {false, true}) {
            const CTypeNode *rec = EventListRecordType(family);
            for (CTypeNode *c = rec ? rec->FirstChildType() : nullptr; c; c = c->NextSibling()) {
                if (!c->IsFact() || c->IsHidden() || c->TypeId() == TypeId::EVEN)
                    continue;
                Row row;
                row.node = c;
                row.name = c->GetDisplayName();
                row.cells = {row.name, QString::fromLatin1(family ? "Fam. " : "Ind. ")
                                           + (EventListIsAttribute(c) ? QStringLiteral("Attribute") : QStringLiteral("Event"))};
                m_available[0].push_back(row);
            }
        }
        sortRows(m_available[0]);
    }
    for (int t = 0; t < 2; ++t) {
        if (!m_lists[t])
            continue;
        m_lists[t]->clear();
        for (int i = 0; i < int(m_available[t].size()); ++i)
            MakeItem(m_lists[t], m_available[t][size_t(i)], i);
        m_lists[t]->resizeColumnToContents(0);
    }
}

void CEventListDlg::FillSelected()
{
    m_chosen.clear();
    if (m_reportMode && m_entries) {
        const CTypeNode *rec = EventListRecordType(m_family);
        for (const CReportEventEntry &e : *m_entries) {
            Row row;
            if (e.customKind == CReportEventEntry::kNotCustom) {
                CTypeNode *t = rec ? rec->FindChildById(e.typeId) : nullptr;
                if (!t || !t->IsFact())
                    continue;
                row.typeId = e.typeId;
                row.name = t->GetDisplayName();
                row.cells = {row.name, EventListIsAttribute(t) ? QStringLiteral("Attribute") : QStringLiteral("Event"), QString()};
            } else {
                if (e.customName.isEmpty())
                    continue;
                row.customKind = e.customKind;
                row.name = e.customName;
                row.cells = {row.name,
                             e.customKind == CReportEventEntry::kCustomAttribute ? QStringLiteral("Attribute") : QStringLiteral("Event"),
                             QStringLiteral("Custom")};
            }
            m_chosen.push_back(row);
        }
    } else if (m_nodes) {
        for (CTypeNode *t : *m_nodes) {
            if (!t || !t->IsFact())
                continue;
            Row row;
            row.node = t;
            row.name = t->GetDisplayName();
            const bool family = t->Parent() == EventListRecordType(true);
            row.cells = {row.name, QString::fromLatin1(family ? "Fam. " : "Ind. ")
                                       + (EventListIsAttribute(t) ? QStringLiteral("Attribute") : QStringLiteral("Event"))};
            m_chosen.push_back(row);
        }
    }
    RefreshSelected({});
}

void CEventListDlg::RefreshSelected(const std::vector<int> &select)
{
    const QSignalBlocker block(m_selected);
    m_selected->clear();
    for (int i = 0; i < int(m_chosen.size()); ++i) {
        QTreeWidgetItem *item = MakeItem(m_selected, m_chosen[size_t(i)], i);
        if (std::find(select.begin(), select.end(), i) != select.end()) {
            item->setSelected(true);
            m_selected->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
    }
    UpdateButtons();
}

void CEventListDlg::UpdateButtons()
{
    const bool any = !SelectedIndexes(m_selected).empty();
    m_up->setEnabled(any);
    m_down->setEnabled(any);
}

std::vector<int> CEventListDlg::SelectedIndexes(QTreeWidget *list) const
{
    std::vector<int> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->isSelected())
            out.push_back(list->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    }
    return out;
}

void CEventListDlg::AddRow(const Row &row)
{
    std::vector<int> select;
    for (int i = 0; i < int(m_chosen.size()); ++i) {
        const Row &r = m_chosen[size_t(i)];
        const bool same = (row.node && r.node == row.node) || (row.typeId && r.typeId == row.typeId)
                          || (row.customKind && r.customKind == row.customKind
                              && r.name.compare(row.name, Qt::CaseInsensitive) == 0);
        if (same) {
            std::vector<int> current = SelectedIndexes(m_selected);
            current.push_back(i);
            RefreshSelected(current);
            return;
        }
    }
    Row added = row;
    if (m_reportMode) {
        const bool attribute = row.customKind == CReportEventEntry::kCustomAttribute
                               || (row.typeId && m_lists[1] && std::any_of(m_available[1].begin(), m_available[1].end(),
                                                                          [&row](const Row &a) { return a.typeId == row.typeId; }));
        added.cells = {row.name, attribute ? QStringLiteral("Attribute") : QStringLiteral("Event"),
                       row.customKind ? QStringLiteral("Custom") : QString()};
    }
    m_chosen.push_back(added);
    std::vector<int> current = SelectedIndexes(m_selected);
    current.push_back(int(m_chosen.size()) - 1);
    RefreshSelected(current);
}

void CEventListDlg::AddRows(QTreeWidget *list, bool all)
{
    const int tab = list == m_lists[1] ? 1 : 0;
    {
        const QSignalBlocker block(m_selected);
        m_selected->clearSelection();
    }
    std::vector<int> rows;
    if (all) {
        for (int i = 0; i < int(m_available[tab].size()); ++i)
            rows.push_back(i);
    } else {
        rows = SelectedIndexes(list);
    }
    for (int i : rows)
        AddRow(m_available[tab][size_t(i)]);
}

QTreeWidget *CEventListDlg::AvailableList(int tab) const
{
    if (tab < 0)
        tab = m_reportMode ? m_tabs->currentIndex() : 0;
    return tab >= 0 && tab < 2 ? m_lists[tab] : nullptr;
}

void CEventListDlg::SelectTab(int tab)
{
    if (m_reportMode)
        m_tabs->setCurrentIndex(tab);
}

void CEventListDlg::AddSelected()
{
    if (QTreeWidget *l = AvailableList())
        AddRows(l, false);
}

void CEventListDlg::AddAll()
{
    if (QTreeWidget *l = AvailableList())
        AddRows(l, true);
}

void CEventListDlg::RemoveSelected()
{
    const std::vector<int> sel = SelectedIndexes(m_selected);
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        m_chosen.erase(m_chosen.begin() + *it);
    RefreshSelected({});
}

void CEventListDlg::RemoveAll()
{
    m_chosen.clear();
    RefreshSelected({});
}

void CEventListDlg::MoveSelected(int delta)
{
    std::vector<int> sel = SelectedIndexes(m_selected);
    if (sel.empty())
        return;
    std::sort(sel.begin(), sel.end());
    if ((delta < 0 && sel.front() == 0) || (delta > 0 && sel.back() == int(m_chosen.size()) - 1))
        return;
    if (delta > 0)
        std::reverse(sel.begin(), sel.end());
    for (int &i : sel) {
        std::swap(m_chosen[size_t(i)], m_chosen[size_t(i + delta)]);
        i += delta;
    }
    RefreshSelected(sel);
}

void CEventListDlg::AddCustom(const QString &name, bool event)
{
    if (!m_reportMode || name.trimmed().isEmpty())
        return;
    Row row;
    row.customKind = event ? CReportEventEntry::kCustomEvent : CReportEventEntry::kCustomAttribute;
    row.name = name.trimmed();
    {
        const QSignalBlocker block(m_selected);
        m_selected->clearSelection();
    }
    AddRow(row);
}

int CEventListDlg::SelectedCount() const
{
    return int(m_chosen.size());
}

QString CEventListDlg::SelectedRowText(int row) const
{
    if (row < 0 || row >= int(m_chosen.size()))
        return QString();
    return m_chosen[size_t(row)].cells.join(QLatin1Char('\t'));
}

void CEventListDlg::accept()
{
    // Lists that could not be filled never replace the caller's.
    if (!Initialise()) {
        QDialog::reject();
        return;
    }
    if (m_reportMode && m_entries) {
        m_entries->clear();
        for (const Row &r : m_chosen) {
            CReportEventEntry e;
            if (r.customKind) {
                if (r.name.isEmpty())
                    continue;
                e.customKind = r.customKind;
                e.customName = r.name;
            } else {
                e.typeId = r.typeId;
            }
            m_entries->push_back(e);
        }
    } else if (m_nodes) {
        m_nodes->clear();
        for (const Row &r : m_chosen)
            m_nodes->push_back(r.node);
    }
    QDialog::accept();
}
