#include "language/ui/langtablesdlg.h"

#include "language/ui/languagepacksui.h"
#include "language/ui/langmissingtext.h"

#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "language/packs/langpackops.h"
#include "ui/accentpopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QEvent>
#include <QStyle>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {


QPushButton *AddButton(QWidget *parent, QBoxLayout *layout, int id, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

// The predefined special cases: shown text and stored value.
struct SpecialCase
{
    const char *shown;
    const char *value;
};
const SpecialCase kSpecialCases[] = {
    {"Female", "FEMALE"}, {"Plural", "PLURAL"}, {"Place", "PLACE"}, {"Place with Vowel", "PLACE_VOWEL"},
};
const int kCustomEntry = 4;
const int kNoneEntry = 5;

} // namespace

// ---------------------------------------------------------------- tables

CQkLangPackTablesDlg::CQkLangPackTablesDlg(QWidget *parent, const QString &packId)
    : QDialog(parent), m_packId(packId)
{
    setObjectName(QStringLiteral("1138"));
    setWindowTitle(QStringLiteral("Edit Translation Tables for ") + packId);
    setSizeGripEnabled(true);
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *kinds = new QHBoxLayout;
    const struct { int id; const char *text; int kind; } radios[] = {
        {3105, "&Attribute Values", Attr}, {3104, "&Places", Place}, {3103, "&Miscellaneous", Misc}};
    for (const auto &r : radios) {
        auto *radio = new QRadioButton(QString::fromLatin1(r.text), this);
        radio->setObjectName(QString::number(r.id));
        kinds->addWidget(radio);
        m_kinds[r.kind - 1] = radio;
        const int kind = r.kind;
        connect(radio, &QRadioButton::toggled, this, [this, kind](bool on) {
            if (on && kind != m_kind)
                SetKind(kind);
        });
    }
    kinds->addStretch(1);
    left->addLayout(kinds);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Special Case")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setStretchLastSection(false);
    m_list->viewport()->installEventFilter(this);
    m_empty = new QLabel(QStringLiteral("No Translations"), m_list->viewport());
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setEnabled(false);
    left->addWidget(m_list, 1);
    layout->addLayout(left, 1);

    auto *buttons = new QVBoxLayout;
    AddButton(this, buttons, 1702, QStringLiteral("&New..."));
    AddButton(this, buttons, 1713, QStringLiteral("&Edit..."));
    AddButton(this, buttons, 1704, QStringLiteral("&Delete..."));
    AddButton(this, buttons, 1736, QStringLiteral("Move &Up"));
    AddButton(this, buttons, 1737, QStringLiteral("Move Do&wn"));
    m_unsorted = new QCheckBox(QStringLiteral("Un&sorted"), this);
    m_unsorted->setObjectName(QStringLiteral("3111"));
    buttons->addWidget(m_unsorted);
    AddButton(this, buttons, 3004, QStringLiteral("Add Missing..."));
    buttons->addStretch(1);
    AddButton(this, buttons, 2, QStringLiteral("Close"));
    AddButton(this, buttons, 57670, QStringLiteral("Help"));
    layout->addLayout(buttons);

    connect(Button(1702), &QPushButton::clicked, this, &CQkLangPackTablesDlg::OnNew);
    connect(Button(1713), &QPushButton::clicked, this, &CQkLangPackTablesDlg::OnEdit);
    connect(Button(1704), &QPushButton::clicked, this, &CQkLangPackTablesDlg::OnDelete);
    connect(Button(1736), &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(Button(1737), &QPushButton::clicked, this, [this] { OnMove(1); });
    connect(Button(2), &QPushButton::clicked, this, &QDialog::reject);
    connect(Button(57670), &QPushButton::clicked, this,
            [] { GetLanguageUiHost().ShowHelpTopic(QStringLiteral("languagepacktranslationtablesdialog.html")); });
    connect(Button(3004), &QPushButton::clicked, this, &CQkLangPackTablesDlg::OnAddMissing);
    connect(m_unsorted, &QCheckBox::clicked, this, &CQkLangPackTablesDlg::OnUnsorted);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CQkLangPackTablesDlg::updateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CQkLangPackTablesDlg::OnEdit);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_sorted = true;
        m_unsorted->setChecked(false);
        m_list->sortItems(column, Qt::AscendingOrder);
        updateButtons();
    });
    resize(640, 420);
    m_kinds[0]->setChecked(true);
    SetKind(Misc);
}

QPushButton *CQkLangPackTablesDlg::Button(int id) const
{
    return findChild<QPushButton *>(QString::number(id));
}

QString CQkLangPackTablesDlg::tableName() const
{
    return m_kind == Attr ? QStringLiteral("g_trans_attr") : m_kind == Place ? QStringLiteral("g_trans_place")
                                                                             : QStringLiteral("g_trans_misc");
}

QString CQkLangPackTablesDlg::tablePath() const
{
    const QString folder = LangPackFolder(m_packId);
    const QString file = m_kind == Attr ? QStringLiteral("lang_trans_attr.qk_lua")
                        : m_kind == Place ? QStringLiteral("lang_trans_place.qk_lua")
                                          : QStringLiteral("lang_trans_misc.qk_lua");
    return folder.isEmpty() ? QString() : folder + u'/' + file;
}

void CQkLangPackTablesDlg::SetKind(int kind)
{
    m_kind = kind;
    if (m_kinds[kind - 1] && !m_kinds[kind - 1]->isChecked())
        m_kinds[kind - 1]->setChecked(true);
    Button(3004)->setText(kind == Attr ? QStringLiteral("Add Missing Attribute Values...")
                                       : QStringLiteral("Add Missing Citation Text..."));
    Button(3004)->setVisible(kind != Place);
    Button(3004)->setEnabled(kind != Place);
    load();
}

void CQkLangPackTablesDlg::load()
{
    m_items.clear();
    m_preamble.clear();
    if (!QFileInfo(LangPackFolder(m_packId)).isDir()) {
        UtMessageBox(this, QStringLiteral("Language pack not found"));
    } else {
        LangReadTransTable(tablePath(), tableName(), m_items);
        QFile file(tablePath());
        if (file.size() <= kLangTransTableMaxBytes && file.open(QIODevice::ReadOnly)) {
            for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                if (line.trimmed().startsWith(QLatin1String("--")))
                    m_preamble.append(line.trimmed());
            }
        }
    }
    m_sorted = false;
    m_unsorted->setChecked(true);
    fillList(-1);
}

void CQkLangPackTablesDlg::fillList(int selectItem)
{
    m_list->clear();
    for (int i = 0; i < m_items.size(); ++i) {
        auto *row = new QTreeWidgetItem(m_list, {m_items[i].from, m_items[i].to, m_items[i].special});
        row->setData(0, Qt::UserRole, i);
    }
    if (m_sorted)
        m_list->sortItems(m_list->header()->sortIndicatorSection(), Qt::AscendingOrder);
    if (selectItem >= 0)
        SelectItem(selectItem);
    m_empty->setVisible(m_items.isEmpty());
    updateButtons();
}

int CQkLangPackTablesDlg::InsertionItem() const
{
    if (m_sorted)
        return -1;
    const QList<int> items = selectedItems();
    return items.isEmpty() ? -1 : items.last();
}

void CQkLangPackTablesDlg::fitColumns()
{
    // The special case column as wide as its longest predefined value, the
    // other two sharing the rest (each a third when that column would be
    // wider).
    const int width = m_list->viewport()->width();
    const int scrollBar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    int special = m_list->fontMetrics().horizontalAdvance(QStringLiteral(" PLACE_VOWEL ")) + scrollBar;
    if (special > width / 3)
        special = width / 3;
    m_list->setColumnWidth(0, (width - special) / 2);
    m_list->setColumnWidth(1, (width - special) / 2);
    m_list->setColumnWidth(2, special);
    m_empty->setGeometry(m_list->viewport()->rect());
}

bool CQkLangPackTablesDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QDialog::eventFilter(watched, event);
}

int CQkLangPackTablesDlg::RowCount() const { return m_list->topLevelItemCount(); }

int CQkLangPackTablesDlg::ItemOfRow(int row) const
{
    QTreeWidgetItem *item = m_list->topLevelItem(row);
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

int CQkLangPackTablesDlg::RowOfItem(int item) const
{
    for (int row = 0; row < RowCount(); ++row) {
        if (ItemOfRow(row) == item)
            return row;
    }
    return -1;
}

QList<int> CQkLangPackTablesDlg::selectedItems() const
{
    QList<int> items;
    for (QTreeWidgetItem *row : m_list->selectedItems())
        items.append(row->data(0, Qt::UserRole).toInt());
    std::sort(items.begin(), items.end());
    return items;
}

void CQkLangPackTablesDlg::SelectItem(int item)
{
    m_list->clearSelection();
    const int row = RowOfItem(item);
    if (QTreeWidgetItem *r = m_list->topLevelItem(row)) {
        m_list->setCurrentItem(r);
        r->setSelected(true);
        m_list->scrollToItem(r);
    }
}

int CQkLangPackTablesDlg::InsertItem(int after, const CLangTransItem &item)
{
    const int at = after < 0 || m_sorted || after >= m_items.size() ? int(m_items.size()) : after + 1;
    m_items.insert(at, item);
    fillList(at);
    return at;
}

void CQkLangPackTablesDlg::RemoveItem(int item)
{
    if (item < 0 || item >= m_items.size())
        return;
    m_items.removeAt(item);
    fillList(-1);
}

void CQkLangPackTablesDlg::UpdateItem(int item, const CLangTransItem &value)
{
    if (item < 0 || item >= m_items.size())
        return;
    m_items[item] = value;
    fillList(item);
}

bool CQkLangPackTablesDlg::HasDuplicate(const CLangTransItem &value, int except) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (i != except && m_items[i].from == value.from &&
            m_items[i].special.compare(value.special, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool CQkLangPackTablesDlg::Save()
{
    if (!QFileInfo(LangPackFolder(m_packId)).isDir()) {
        UtMessageBox(this, QStringLiteral("Language pack not found"));
        return false;
    }
    QString text;
    for (const QString &line : m_preamble)
        text += line + u'\n';
    for (const CLangTransItem &item : m_items)
        text += LangFormatTransLine(tableName(), item);
    QFile file(tablePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        UtShowProblem(this);
        return false;
    }
    return true;
}

void CQkLangPackTablesDlg::updateButtons()
{
    const int selected = int(m_list->selectedItems().size());
    Button(1713)->setEnabled(selected == 1);
    Button(1704)->setEnabled(selected >= 1);
    Button(1736)->setEnabled(!m_sorted && selected >= 1);
    Button(1737)->setEnabled(!m_sorted && selected >= 1);
}

void CQkLangPackTablesDlg::OnNew()
{
    CQkLangTransItemDlg item(this, -1);
    LangExecDialog(&item);
}

void CQkLangPackTablesDlg::OnEdit()
{
    const QList<int> items = selectedItems();
    if (items.size() != 1)
        return;
    CQkLangTransItemDlg item(this, items.first());
    LangExecDialog(&item);
}

void CQkLangPackTablesDlg::OnDelete()
{
    const QList<int> items = selectedItems();
    if (items.isEmpty())
        return;
    if (UtMessageBox(this,
                     QStringLiteral("Careful!  Do you want to delete the selected items?  This action cannot be "
                                    "undone."),
                     QString(), kMbOkCancel | kMbIconWarning) != kIdOk)
        return;
    for (int i = int(items.size()) - 1; i >= 0; --i)
        m_items.removeAt(items[i]);
    fillList(-1);
    Save();
}

void CQkLangPackTablesDlg::OnMove(int step)
{
    const QList<int> items = selectedItems();
    if (m_sorted || items.size() != 1)
        return;
    const int from = items.first();
    const int to = from + step;
    if (to < 0 || to >= m_items.size())
        return;
    m_items.swapItemsAt(from, to);
    fillList(to);
    Save();
}

void CQkLangPackTablesDlg::OnAddMissing()
{
    if (m_kind == Place)
        return;
    const bool attributes = m_kind == Attr;
    if (UtMessageBox(this,
                     attributes ? QStringLiteral("Add missing attribute values from the current project?")
                                : QStringLiteral("Add missing source citation text components from the current "
                                                 "project?"),
                     QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
        return;
    const int before = int(m_items.size());
    int added = 0;
    bool failed = false;
    {
        CAppWaitCursor wait;
        added = attributes ? LangAddMissingAttributeValues(m_items)
                           : LangAddMissingCitationText(m_packId, m_items, &failed);
    }
    if (failed) {
        UtShowProblem(this);
        return;
    }
    if (added == 0) {
        UtMessageBox(this, QStringLiteral("No missing values found"));
        return;
    }
    fillList(-1);
    m_list->clearSelection();
    for (int i = before; i < m_items.size(); ++i) {
        if (QTreeWidgetItem *row = m_list->topLevelItem(RowOfItem(i)))
            row->setSelected(true);
    }
    if (!Save())
        return;
    UtMessageBox(this, QStringLiteral("%1 missing value%2 been added")
                           .arg(added)
                           .arg(added == 1 ? QStringLiteral(" has") : QStringLiteral("s have")),
                 QString(), kMbIconInformation);
}

void CQkLangPackTablesDlg::OnUnsorted()
{
    const QList<int> items = selectedItems();
    m_sorted = !m_unsorted->isChecked();
    if (!m_sorted) {
        m_list->header()->setSortIndicatorShown(false);
        fillList(items.isEmpty() ? -1 : items.first());
    }
    updateButtons();
}

// ------------------------------------------------------------------ item

CQkLangTransItemDlg::CQkLangTransItemDlg(CQkLangPackTablesDlg *tables, int item)
    : QDialog(tables), m_tables(tables), m_item(item), m_create(item < 0)
{
    if (m_create)
        m_item = tables->InsertionItem();
    setObjectName(QStringLiteral("1139"));
    setWindowTitle(QStringLiteral("Edit Translation"));
    auto *layout = new QVBoxLayout(this);
    auto *modes = new QHBoxLayout;
    m_createRadio = new QRadioButton(QStringLiteral("C&reate New"), this);
    m_createRadio->setObjectName(QStringLiteral("3107"));
    m_updateRadio = new QRadioButton(QStringLiteral("&Update Existing"), this);
    m_updateRadio->setObjectName(QStringLiteral("1302"));
    modes->addWidget(m_createRadio);
    modes->addWidget(m_updateRadio);
    modes->addStretch(1);
    layout->addLayout(modes);
    auto *form = new QFormLayout;
    m_from = new QLineEdit(this);
    m_from->setObjectName(QStringLiteral("3104"));
    form->addRow(QStringLiteral("Translate &From:"), m_from);
    m_to = new QLineEdit(this);
    m_to->setObjectName(QStringLiteral("3105"));
    form->addRow(QStringLiteral("Translate &To:"), m_to);
    // Both texts take accented letters from the accent popup, as sub-edits do.
    InstallAccentPopup(m_from);
    InstallAccentPopup(m_to);
    auto *specialRow = new QHBoxLayout;
    m_special = new QComboBox(this);
    m_special->setObjectName(QStringLiteral("3106"));
    for (const SpecialCase &c : kSpecialCases)
        m_special->addItem(QString::fromLatin1(c.shown), QString::fromLatin1(c.value));
    m_special->addItem(QStringLiteral("(custom)"));
    m_special->addItem(QStringLiteral("(none)"));
    m_custom = new QLineEdit(this);
    m_custom->setObjectName(QStringLiteral("1537"));
    specialRow->addWidget(m_special);
    specialRow->addWidget(m_custom, 1);
    // A row holding a layout gets no buddy of its own: without one the
    // label showed its "&".
    auto *specialLabel = new QLabel(QStringLiteral("&Special Case:"), this);
    specialLabel->setBuddy(m_special);
    form->addRow(specialLabel, specialRow);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    m_ok = AddButton(this, buttons, 1, QStringLiteral("Create"));
    m_ok->setDefault(true);
    m_previous = AddButton(this, buttons, 2139, QStringLiteral("&Previous"));
    m_next = AddButton(this, buttons, 1703, QStringLiteral("&Next"));
    m_clear = AddButton(this, buttons, 1704, QStringLiteral("Clear"));
    QPushButton *close = AddButton(this, buttons, 2, QStringLiteral("Close"));
    QPushButton *help = AddButton(this, buttons, 57670, QStringLiteral("Help"));
    layout->addLayout(buttons);

    connect(m_special, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_custom->setVisible(index == kCustomEntry); });
    connect(m_ok, &QPushButton::clicked, this, &CQkLangTransItemDlg::OnCreateOrSave);
    connect(m_clear, &QPushButton::clicked, this, &CQkLangTransItemDlg::OnClearOrDelete);
    connect(m_previous, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { OnMove(1); });
    connect(close, &QPushButton::clicked, this, &CQkLangTransItemDlg::reject);
    connect(help, &QPushButton::clicked, this,
            [] { GetLanguageUiHost().ShowHelpTopic(QStringLiteral("edittranslationdialog.html")); });
    connect(m_createRadio, &QRadioButton::clicked, this, [this] { SetCreateMode(true); });
    connect(m_updateRadio, &QRadioButton::clicked, this, [this] { SetCreateMode(false); });
    resize(460, 200);
    showItem();
}

void CQkLangTransItemDlg::showItem()
{
    if (!m_create && (m_item < 0 || m_item >= m_tables->Items().size()))
        m_create = true;   // the item is gone
    const bool create = m_create;
    m_createRadio->setChecked(create);
    m_updateRadio->setChecked(!create);
    m_ok->setText(create ? QStringLiteral("Create") : QStringLiteral("Save"));
    m_clear->setText(create ? QStringLiteral("Clear") : QStringLiteral("Delete"));
    m_previous->setEnabled(!create);
    m_next->setEnabled(!create);
    if (create) {
        m_special->setCurrentIndex(kNoneEntry);
        m_custom->setVisible(false);
        return;
    }
    const CLangTransItem &item = m_tables->Items().at(m_item);
    m_from->setText(item.from);
    m_to->setText(item.to);
    m_custom->clear();
    int entry = item.special.isEmpty() ? kNoneEntry : kCustomEntry;
    for (int i = 0; i < int(std::size(kSpecialCases)); ++i) {
        if (item.special.compare(QLatin1String(kSpecialCases[i].value), Qt::CaseInsensitive) == 0)
            entry = i;
    }
    m_special->setCurrentIndex(entry);
    if (entry == kCustomEntry)
        m_custom->setText(item.special);
    m_custom->setVisible(entry == kCustomEntry);
}

void CQkLangTransItemDlg::SetCreateMode(bool create)
{
    if (create) {
        if (!m_create && !leaveItem()) {
            showItem();
            return;
        }
        m_create = true;
        showItem();
        return;
    }
    if (!m_create)
        return;
    // The current item, or the first row of the table when there is none.
    int item = m_item >= 0 && m_item < m_tables->Items().size() ? m_item : -1;
    if (item < 0 && m_tables->RowCount() > 0)
        item = m_tables->ItemOfRow(0);
    if (item < 0) {
        UtMessageBox(this, QStringLiteral("Nothing to update"));
        m_createRadio->setChecked(true);
        m_updateRadio->setChecked(false);
        return;
    }
    m_item = item;
    m_create = false;
    m_tables->SelectItem(item);
    showItem();
}

CLangTransItem CQkLangTransItemDlg::fields() const
{
    auto clean = [](QString text) {
        text = text.trimmed();
        if (text.endsWith(u':'))
            text.chop(1);
        return text;
    };
    CLangTransItem item;
    item.from = clean(m_from->text());
    item.to = clean(m_to->text());
    const int entry = m_special->currentIndex();
    if (entry == kCustomEntry)
        item.special = m_custom->text();
    else if (entry >= 0 && entry < kCustomEntry)
        item.special = m_special->itemData(entry).toString();
    item.special = item.special.trimmed().toUpper();
    return item;
}

bool CQkLangTransItemDlg::changed() const
{
    if (m_create || m_item < 0 || m_item >= m_tables->Items().size())
        return false;
    const CLangTransItem now = fields();
    const CLangTransItem &was = m_tables->Items().at(m_item);
    return now.from != was.from || now.to != was.to || now.special.compare(was.special, Qt::CaseInsensitive) != 0;
}

bool CQkLangTransItemDlg::OnCreateOrSave()
{
    const CLangTransItem item = fields();
    static const QRegularExpression kName(QStringLiteral("^[A-Z0-9_]*$"));
    const auto fromGiven = [this, &item] {
        if (!item.from.isEmpty())
            return true;
        UtMessageBox(this, QStringLiteral("The 'To' value may be left blank, but the 'From' value must be supplied."));
        return false;
    };
    const auto specialValid = [this, &item] {
        if (kName.match(item.special).hasMatch())
            return true;
        UtMessageBox(this,
                     QStringLiteral("Special case values may only contain alphanumeric characters and underscores"));
        return false;
    };
    // Creating checks the special case first, saving the from text first.
    if (m_create ? !specialValid() || !fromGiven() : !fromGiven() || !specialValid())
        return false;
    if (m_create) {
        if (m_tables->HasDuplicate(item, -1)) {
            UtMessageBox(this, QStringLiteral("This translation already exists"));
            return false;
        }
        // After the current item; the new one becomes current and the dialog
        // stays ready for the next one.
        m_item = m_tables->InsertItem(m_item, item);
        if (!m_tables->Save())
            return false;
        UtMessageBox(this, QStringLiteral("Item added"), QString(), kMbIconInformation);
        return true;
    }
    if (!changed())
        return true;
    if (m_tables->HasDuplicate(item, m_item)) {
        UtMessageBox(this, QStringLiteral("This translation already exists"));
        return false;
    }
    m_tables->UpdateItem(m_item, item);
    return m_tables->Save();
}

void CQkLangTransItemDlg::OnClearOrDelete()
{
    if (m_create) {
        m_from->clear();
        m_to->clear();
        m_custom->clear();
        m_special->setCurrentIndex(kNoneEntry);
        return;
    }
    if (UtMessageBox(this, QStringLiteral("Delete item?"), QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
        return;
    m_tables->RemoveItem(m_item);
    m_tables->Save();
    m_item = -1;
    QTreeWidgetItem *caret = m_tables->List()->currentItem();
    if (caret)
        m_item = caret->data(0, Qt::UserRole).toInt();
    m_create = m_item < 0;
    showItem();
}

bool CQkLangTransItemDlg::leaveItem()
{
    if (!changed())
        return true;
    const int answer = UtMessageBox(this, QStringLiteral("Save changes?"), QString(), kMbYesNoCancel | kMbIconQuestion);
    if (answer == kIdCancel)
        return false;
    if (answer == kIdYes)
        return OnCreateOrSave();
    return true;
}

bool CQkLangTransItemDlg::OnMove(int step)
{
    if (m_create || m_item < 0 || !leaveItem())
        return false;
    const int row = m_tables->RowOfItem(m_item) + step;
    if (row < 0 || row >= m_tables->RowCount()) {
        showItem();
        return true;
    }
    m_item = m_tables->ItemOfRow(row);
    m_tables->SelectItem(m_item);
    showItem();
    return true;
}

void CQkLangTransItemDlg::reject()
{
    if (!m_create && !leaveItem())
        return;
    QDialog::reject();
}
