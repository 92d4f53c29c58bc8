#include "propbox/custom/pdcustomizedlg.h"
#include "model/schema/schematypeids.h"
#include "propbox/custom/pdcustomitemdlg.h"

#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "model/facts/facttype.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/recordkind.h"
#include "propbox/propboxhost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The Customize dialog's rectangle while the program runs.
QRect g_customizeRect;

} // namespace

namespace {

// Item data of the list rows: the definition and the area tag.
constexpr int kRoleDef = Qt::UserRole;
constexpr int kRoleArea = Qt::UserRole + 1;
// The available list's "<Custom Item>" row, which has no definition.
constexpr int kRoleCustomRow = Qt::UserRole + 2;

bool IsCustomRow(const QListWidgetItem *row)
{
    return row && row->data(kRoleCustomRow).toBool();
}

CQkPropItemDef *RowDef(const QListWidgetItem *row)
{
    return row ? reinterpret_cast<CQkPropItemDef *>(row->data(kRoleDef).value<quintptr>()) : nullptr;
}

int RowArea(const QListWidgetItem *row)
{
    return row ? row->data(kRoleArea).toInt() : 0;
}

QPushButton *MakeButton(QWidget *parent, const QString &text, int id)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    return button;
}

// Fact types the lists never offer (the record's change date, its notes and
// its links to other records).
bool SkippedFactType(int typeId)
{
    return typeId == TypeId::EVEN || typeId == TypeId::FamGenericAttr || typeId == TypeId::FACT;
}

} // namespace

// --- CPdCustNewTabDlg ---

CPdCustNewTabDlg::CPdCustNewTabDlg(QWidget *parent) : CQkDialogEx(kTemplateId, parent)
{
    setWindowTitle(tr("Tab Name"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("New Tab Name:"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("1395"));
    layout->addWidget(m_edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPdCustNewTabDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPdCustNewTabDlg::reject);
}

int CPdCustNewTabDlg::DoModal()
{
    m_edit->setText(name);
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(name, &answer) || answer.trimmed().isEmpty())
            return QDialog::Rejected;
        name = answer.trimmed();
        return QDialog::Accepted;
    }
    if (!UtCanShowModalBoxes())
        return QDialog::Rejected;
    return CQkDialogEx::DoModal();
}

void CPdCustNewTabDlg::accept()
{
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty()) {
        UtMessageBox(this, tr("Please enter a name for the new tab"));
        m_edit->setFocus();
        return;
    }
    name = text;
    CQkDialogEx::accept();
}

// --- CPdCustAreaDlg ---

CPdCustAreaDlg::CPdCustAreaDlg(QWidget *parent, int recordKind)
    : CQkDialogEx(kTemplateId, parent), m_source(recordKind == 3)
{
    setWindowTitle(tr("Choose Area"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(tr("The current page is divided into the areas listed below.  Please select the area "
                               "that you wish to add the new item to:"),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    const QString labels[3] = {m_source ? tr("Main Area") : tr("Main area for Individual"),
                               m_source ? tr("Citation Area") : tr("Area for spouse details"),
                               tr("Area for shared details")};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QRadioButton(labels[i], this);
        m_buttons[i]->setObjectName(QStringLiteral("area%1").arg(i + 1));
        layout->addWidget(m_buttons[i]);
    }
    m_buttons[0]->setChecked(true);
    m_buttons[2]->setVisible(!m_source);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPdCustAreaDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPdCustAreaDlg::reject);
}

int CPdCustAreaDlg::DoModal()
{
    if (CUtDialogScript *script = CUtDialogScript::Active()) {
        QString answer;
        if (!script->Answer(QString(), &answer) || answer.isEmpty())
            return QDialog::Rejected;
        area = answer.toInt();
        return QDialog::Accepted;
    }
    if (!UtCanShowModalBoxes())
        return QDialog::Rejected;
    return CQkDialogEx::DoModal();
}

void CPdCustAreaDlg::accept()
{
    if (m_source)
        area = m_buttons[1]->isChecked() ? 3 : 0;
    else
        area = m_buttons[1]->isChecked() ? 1 : m_buttons[2]->isChecked() ? 2 : 0;
    CQkDialogEx::accept();
}

// --- CPdCustomizeDlg ---

CPdCustomizeDlg::CPdCustomizeDlg(QWidget *parent, int recordKind, int tabId, bool usesTemplate, bool citationMode)
    : CQkDialogEx(kTemplateId, parent), m_kind(recordKind), m_initialTab(tabId), m_usesTemplate(usesTemplate),
      m_citationMode(citationMode)
{
    setWindowTitle(citationMode ? tr("Customize Citation Window") : tr("Customize Property Box"));
    auto *outer = new QVBoxLayout(this);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(tr("Record Type:"), this), 0, 0);
    m_kindCombo = new QComboBox(this);
    m_kindCombo->setObjectName(QStringLiteral("1998"));
    top->addWidget(m_kindCombo, 0, 1);
    top->addWidget(new QLabel(tr("Tab:"), this), 1, 0);
    m_tabCombo = new QComboBox(this);
    m_tabCombo->setObjectName(QStringLiteral("2001"));
    top->addWidget(m_tabCombo, 1, 1);
    m_tabTasks = MakeButton(this, tr("More Tab Tasks"), 2352);
    top->addWidget(m_tabTasks, 1, 2);
    auto *tabRow = new QHBoxLayout;
    tabRow->addWidget(new QLabel(tr("Position:"), this));
    m_position = new QSpinBox(this);
    m_position->setObjectName(QStringLiteral("2817"));
    m_position->setRange(1, 99);
    tabRow->addWidget(m_position);
    m_enabled = new QCheckBox(tr("Enabled"), this);
    m_enabled->setObjectName(QStringLiteral("2539"));
    tabRow->addWidget(m_enabled);
    tabRow->addStretch(1);
    top->addLayout(tabRow, 2, 1, 1, 2);
    top->setColumnStretch(1, 1);
    outer->addLayout(top);

    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(tr("Available Items"), this));
    m_available = new QListWidget(this);
    m_available->setObjectName(QStringLiteral("1890"));
    left->addWidget(m_available, 1);
    m_mostCommonCheck = new QCheckBox(tr("Show most commonly-used items only"), this);
    m_mostCommonCheck->setObjectName(QStringLiteral("2351"));
    left->addWidget(m_mostCommonCheck);
    lists->addLayout(left, 1);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    m_add = MakeButton(this, QStringLiteral(">"), 1537);
    m_remove = MakeButton(this, QStringLiteral("<"), 1544);
    m_add->setFixedWidth(32);
    m_remove->setFixedWidth(32);
    middle->addWidget(m_add);
    middle->addWidget(m_remove);
    middle->addStretch(1);
    lists->addLayout(middle);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(tr("Selected Items"), this));
    m_selected = new QListWidget(this);
    m_selected->setObjectName(QStringLiteral("1891"));
    right->addWidget(m_selected, 1);
    auto *selectedButtons = new QHBoxLayout;
    m_up = MakeButton(this, QString(), 1022);
    m_up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_up->setToolTip(tr("Move Up"));
    m_down = MakeButton(this, QString(), 1023);
    m_down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_down->setToolTip(tr("Move Down"));
    m_viewEdit = MakeButton(this, tr("View/Edit..."), 1713);
    selectedButtons->addWidget(m_up);
    selectedButtons->addWidget(m_down);
    selectedButtons->addStretch(1);
    selectedButtons->addWidget(m_viewEdit);
    right->addLayout(selectedButtons);
    lists->addLayout(right, 1);
    outer->addLayout(lists, 1);

    auto *bottom = new QHBoxLayout;
    auto *restore = MakeButton(this, tr("Restore Defaults"), 1514);
    auto *oldVersions = MakeButton(this, tr("Old Versions"), 1515);
    bottom->addWidget(restore);
    bottom->addWidget(oldVersions);
    bottom->addStretch(1);
    auto *ok = MakeButton(this, tr("OK"), 1);
    ok->setDefault(true);
    auto *cancel = MakeButton(this, tr("Cancel"), 2);
    // Help opens the Property Box page's part on this dialog; where the
    // help pages are not installed the button says why it is off.
    auto *help = MakeButton(this, tr("Help"), 57670);
    const QString helpOff = GetPropBoxHost().HelpUnavailableReason();
    help->setEnabled(helpOff.isEmpty());
    help->setToolTip(helpOff);
    connect(help, &QPushButton::clicked, this,
            [] { GetPropBoxHost().ShowHelpTopic(QStringLiteral("propertybox.html#customize")); });
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    bottom->addWidget(help);
    outer->addLayout(bottom);

    m_oldVersions = oldVersions;
    auto *olds = new QMenu(oldVersions);
    olds->setObjectName(QStringLiteral("oldVersions"));
    connect(olds, &QMenu::aboutToShow, this, &CPdCustomizeDlg::OldVersionsMenu);
    oldVersions->setMenu(olds);

    auto *tasks = new QMenu(m_tabTasks);
    tasks->setObjectName(QStringLiteral("tabTasks"));
    tasks->setToolTipsVisible(true);
    connect(tasks, &QMenu::aboutToShow, this, &CPdCustomizeDlg::TabTasksMenu);
    m_tabTasks->setMenu(tasks);

    connect(m_kindCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            SelectKind(m_kindCombo->itemData(index).toInt());
    });
    connect(m_tabCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            SelectTabIndex(index);
    });
    connect(m_position, &QSpinBox::editingFinished, this, [this] { SetPosition(m_position->value()); });
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling)
            SetEnabledTab(on);
    });
    connect(m_mostCommonCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling || m_kind != 0)
            return;
        m_mostCommon = on;
        FillAvailable();
        UpdateButtons();
    });
    connect(m_add, &QPushButton::clicked, this, &CPdCustomizeDlg::AddSelected);
    connect(m_remove, &QPushButton::clicked, this, &CPdCustomizeDlg::RemoveSelected);
    connect(m_up, &QPushButton::clicked, this, [this] { MoveSelected(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveSelected(false); });
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { AddSelected(); });
    connect(m_viewEdit, &QPushButton::clicked, this, &CPdCustomizeDlg::ViewEditSelected);
    connect(m_selected, &QListWidget::itemDoubleClicked, this, [this] { ViewEditSelected(); });
    connect(m_available, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_selected, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(restore, &QPushButton::clicked, this, &CPdCustomizeDlg::RestoreDefaults);
    connect(ok, &QPushButton::clicked, this, &CPdCustomizeDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CPdCustomizeDlg::reject);
    resize(640, 460);
    // Where the last one was left.
    if (g_customizeRect.isValid())
        setGeometry(g_customizeRect);
}

CPdCustomizeDlg::~CPdCustomizeDlg() = default;

QRect CPdCustomizeDlg::KeptRect()
{
    return g_customizeRect;
}

void CPdCustomizeDlg::done(int result)
{
    if (isVisible() && !isMaximized())
        g_customizeRect = geometry();
    CQkDialogEx::done(result);
}

void CPdCustomizeDlg::SetFolders(const QString &shared, const QString &program)
{
    m_sharedFolder = shared;
    m_programFolder = program;
}

QString CPdCustomizeDlg::SharedFile(int recordKind) const
{
    return m_sharedFolder.isEmpty() ? PropLayoutFileForBox(recordKind)
                                    : MakePropLayoutFileNameIn(m_sharedFolder, recordKind, false);
}

QString CPdCustomizeDlg::ProgramFile(int recordKind, bool mostCommon) const
{
    return m_programFolder.isEmpty() ? MakePropLayoutFileName(recordKind, true, mostCommon)
                                     : MakePropLayoutFileNameIn(m_programFolder, recordKind, mostCommon);
}

bool CPdCustomizeDlg::Initialise()
{
    bool any = false;
    for (int kind = 0; kind < kRecordKindCount; ++kind) {
        const QString file = SharedFile(kind);
        m_tabs[size_t(kind)] = file.isEmpty() ? CQkPropTabDefs() : ReadPropTabDefs(kind, file, true);
        m_changed[size_t(kind)] = false;
        any = any || !m_tabs[size_t(kind)].empty();
    }
    if (!any)
        return false;
    if (m_kind < 0 || m_kind >= kRecordKindCount)
        m_kind = 0;
    FillKindCombo();
    m_filling = true;
    m_mostCommonCheck->setChecked(m_kind == 0 && m_mostCommon);
    m_filling = false;
    // The tab asked for (the template main tab for a source that follows a
    // template); the first tab otherwise.
    int wanted = m_initialTab == kPropMainTab && m_usesTemplate ? kPropTemplateMainTab : m_initialTab;
    int index = 0;
    const CQkPropTabDefs &tabs = m_tabs[size_t(m_kind)];
    for (size_t i = 0; i < tabs.size(); ++i)
        if (wanted >= 0 && tabs[i].id == wanted)
            index = int(i);
    FillTabCombo(index);
    return true;
}

int CPdCustomizeDlg::DoModal()
{
    if (!Initialise())
        return QDialog::Rejected;
    if (!m_importFile.isEmpty() && !ImportTabFile(m_importFile))
        return QDialog::Rejected;
    return CQkDialogEx::DoModal();
}

void CPdCustomizeDlg::FillKindCombo()
{
    m_filling = true;
    m_kindCombo->clear();
    for (int kind = 0; kind < kRecordKindCount; ++kind) {
        if (m_citationMode && kind != m_kind)
            continue;
        m_kindCombo->addItem(GetRecordKindName(kind, false, true), kind);
        if (kind == m_kind)
            m_kindCombo->setCurrentIndex(m_kindCombo->count() - 1);
    }
    m_filling = false;
}

void CPdCustomizeDlg::FillTabCombo(int selectIndex)
{
    m_filling = true;
    m_tabCombo->clear();
    for (const CQkPropTabDef &tab : m_tabs[size_t(m_kind)]) {
        QString text = tab.name;
        if (m_kind == 3 && tab.id == kPropMainTab)
            text += tr(" (generic)");
        else if (m_kind == 3 && tab.id == kPropTemplateMainTab)
            text += tr(" (template)");
        m_tabCombo->addItem(text);
    }
    m_filling = false;
    SelectTabIndex(std::clamp(selectIndex, 0, std::max(0, m_tabCombo->count() - 1)));
}

CQkPropTabDef *CPdCustomizeDlg::CurrentTab()
{
    CQkPropTabDefs &tabs = m_tabs[size_t(m_kind)];
    const int index = m_tabCombo->currentIndex();
    return index >= 0 && size_t(index) < tabs.size() ? &tabs[size_t(index)] : nullptr;
}

bool CPdCustomizeDlg::EditableTab()
{
    const CQkPropTabDef *tab = CurrentTab();
    return tab && (!tab->IsCustom() || tab->enabled);
}

void CPdCustomizeDlg::SelectKind(int recordKind)
{
    if (recordKind < 0 || recordKind >= kRecordKindCount)
        return;
    m_kind = recordKind;
    FillKindCombo();
    m_filling = true;
    m_mostCommonCheck->setChecked(m_kind == 0 && m_mostCommon);
    m_filling = false;
    FillTabCombo(0);
}

void CPdCustomizeDlg::SelectTabIndex(int index)
{
    m_filling = true;
    if (m_tabCombo->currentIndex() != index)
        m_tabCombo->setCurrentIndex(index);
    const CQkPropTabDef *tab = CurrentTab();
    const bool custom = tab && tab->IsCustom();
    m_enabled->setChecked(!tab || !custom || tab->enabled);
    m_position->setValue(custom ? std::max(1, tab->position) : 1);
    m_enabled->setEnabled(custom);
    m_position->setEnabled(custom);
    m_filling = false;
    FillAvailable();
    FillSelected();
    UpdateButtons();
}

bool CPdCustomizeDlg::AvailableHas(const QString &text, int area) const
{
    for (int i = 0; i < m_available->count(); ++i) {
        const QListWidgetItem *row = m_available->item(i);
        if (RowArea(row) == area && row->text() == text)
            return true;
    }
    return false;
}

void CPdCustomizeDlg::AddAvailable(CQkPropItemDef *def, int area)
{
    std::unique_ptr<CQkPropItemDef> owned(def);
    QString text;
    def->GetDisplayText(text, m_kind, area == AreaMain ? 1 : 2);
    if (m_kind == 0 && area == AreaSpouse && !text.startsWith(QStringLiteral("Spouse Details: ")))
        text.prepend(QStringLiteral("Spouse Details: "));
    if (m_kind == 0 && area == AreaShared)
        text.remove(QStringLiteral("Shared Details: "));
    // The installed layout and the rows every kind adds may name the same
    // item (a source's template and text are in both): one row each.
    if (AvailableHas(text, area))
        return;
    auto *row = new QListWidgetItem(text, m_available);
    row->setData(kRoleDef, QVariant::fromValue(quintptr(def)));
    row->setData(kRoleArea, area);
    m_availableDefs.push_back(std::move(owned));
}

void CPdCustomizeDlg::AddFacts(int area, bool individual, const QString &prefix)
{
    const CTypeNode *record = GetRecordTypeNode(individual ? 0 : 1);
    if (!record)
        return;
    for (const CTypeNode *child = record->FirstChildType(); child; child = child->NextSibling()) {
        const CTypeNode *type = child->Target();
        if (!type || SkippedFactType(type->TypeId()))
            continue;
        const CFactType *fact = type->FactType();
        if (fact && fact->IsHidden())
            continue;
        auto def = std::make_unique<CQkPropItemDef>();
        bool made = false;
        if (type->IsEvent())
            made = def->MakeEventItem(type, individual);
        else if (type->IsAttribute())
            made = def->MakeAttributeItem(type, individual);
        if (!made)
            continue;
        QString text;
        def->GetDisplayText(text, m_kind, 1);
        text.prepend(prefix);
        if (AvailableHas(text, area))
            continue;
        auto *row = new QListWidgetItem(text, m_available);
        row->setData(kRoleDef, QVariant::fromValue(quintptr(def.get())));
        row->setData(kRoleArea, area);
        m_availableDefs.push_back(std::move(def));
    }
}

void CPdCustomizeDlg::FillAvailable()
{
    m_available->clear();
    m_availableDefs.clear();
    const CQkPropTabDef *tab = CurrentTab();
    if (!tab)
        return;
    const bool mostCommon = m_kind == 0 && m_mostCommon;
    const QString file = ProgramFile(m_kind, mostCommon);
    if (std::unique_ptr<CQkPropItemList> list{file.isEmpty() ? nullptr
                                                             : ReadPropItemList(m_kind, file, kPropMainTab, 1, false)}) {
        for (const CQkPropItemDef *def = list->First(); def; def = def->next) {
            const bool event =
                def->kind == CQkPropItemDef::KindIndividualEvent || def->kind == CQkPropItemDef::KindFamilyEvent;
            if (!event || mostCommon)
                AddAvailable(def->Clone(), AreaMain);
        }
    }
    if (m_kind == 1)
        AddFacts(AreaMain, false, QString());
    if (m_kind == 3) {
        if (const CTypeNode *source = GetRecordTypeNode(3)) {
            auto templ = std::make_unique<CQkPropItemDef>();
            if (templ->ParseText(source, 3,
                                 QStringLiteral("CUSTOM-\"Template\",N,\"SOUR._SRCT\",\"Template\",0,0,67,N,100,F")))
                AddAvailable(templ.release(), AreaMain);
            auto fields = std::make_unique<CQkPropItemDef>();
            fields->kind = CQkPropItemDef::KindTemplateFields;
            AddAvailable(fields.release(), AreaMain);
            auto text = std::make_unique<CQkPropItemDef>();
            if (text->MakeFieldItem(source, QStringLiteral("SOUR.TEXT")))
                AddAvailable(text.release(), AreaMain);
        }
    }
    if (m_kind == 0) {
        if (!mostCommon)
            AddFacts(AreaMain, true, QString());
        if (!tab->IsCustom()) {
            if (std::unique_ptr<CQkPropItemList> second{
                    file.isEmpty() ? nullptr : ReadPropItemList(m_kind, file, kPropMainTab, 2, false)}) {
                for (const CQkPropItemDef *def = second->First(); def; def = def->next)
                    AddAvailable(def->Clone(), def->IsSharedDetail() ? AreaShared : AreaSpouse);
            }
            if (!mostCommon) {
                AddFacts(AreaSpouse, true, QStringLiteral("Spouse Details: "));
                AddFacts(AreaShared, false, QString());
            }
        }
    }
    if (!mostCommon) {
        auto separator = std::make_unique<CQkPropItemDef>();
        separator->kind = CQkPropItemDef::KindSeparator;
        AddAvailable(separator.release(), AreaMain);
        if (m_kind != kHeaderKind) {
            auto *row = new QListWidgetItem(tr("<Custom Item> (for advanced users)..."), m_available);
            row->setData(kRoleCustomRow, true);
            row->setData(kRoleArea, AreaMain);
        }
    }
}

void CPdCustomizeDlg::FillSelected(const CQkPropItemDef *select)
{
    m_selected->clear();
    CQkPropTabDef *tab = CurrentTab();
    if (!tab || !tab->items)
        return;
    auto add = [&](const CQkPropItemDef *def, int area) {
        QString text;
        def->GetDisplayText(text, m_kind, area == AreaMain ? 1 : 2);
        auto *row = new QListWidgetItem(text, m_selected);
        row->setData(kRoleDef, QVariant::fromValue(quintptr(def)));
        row->setData(kRoleArea, area);
        if (def == select)
            m_selected->setCurrentItem(row);
    };
    for (const CQkPropItemDef *def = tab->items->First(); def; def = def->next)
        add(def, AreaMain);
    if (const CQkPropItemList *second = tab->items->SecondArea()) {
        for (const CQkPropItemDef *def = second->First(); def; def = def->next)
            add(def, m_kind == 3 ? AreaCitation : (def->IsSharedDetail() ? AreaShared : AreaSpouse));
    }
}

void CPdCustomizeDlg::UpdateButtons()
{
    const bool editable = EditableTab();
    const int row = m_selected->currentRow();
    m_up->setEnabled(editable && row > 0);
    m_down->setEnabled(editable && row >= 0 && row + 1 < m_selected->count());
    m_remove->setEnabled(editable && row >= 0);
    m_add->setEnabled(editable && m_available->currentItem() != nullptr);
    m_viewEdit->setEnabled(editable && RowDef(m_selected->currentItem()) != nullptr);
    m_available->setEnabled(editable);
    m_selected->setEnabled(editable);
    m_mostCommonCheck->setEnabled(editable && m_kind == 0);
}

bool CPdCustomizeDlg::AskArea(int *area)
{
    CPdCustAreaDlg dlg(this, m_kind);
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    *area = dlg.area;
    return true;
}

bool CPdCustomizeDlg::AddSelected()
{
    CQkPropTabDef *tab = CurrentTab();
    QListWidgetItem *row = m_available->currentItem();
    const CQkPropItemDef *source = RowDef(row);
    const bool customRow = IsCustomRow(row);
    if (!tab || (!source && !customRow) || !EditableTab())
        return false;
    int area = RowArea(row);
    // The custom item row asks for its area where a separator does.
    const bool separator = customRow || source->kind == CQkPropItemDef::KindSeparator;
    const bool templateFields = !customRow && source->kind == CQkPropItemDef::KindTemplateFields;
    if (m_kind == 3) {
        if (templateFields && tab->id != kPropTemplateMainTab) {
            UtMessageBox(this, tr("This item can only be added to the \"Main (template)\" tab"));
            return false;
        }
        if (area == AreaCitation && tab->IsCustom()) {
            UtMessageBox(this, tr("Citation details can only be added to \"Main (generic)\" or \"Main (template)\""));
            return false;
        }
        if (!tab->IsCustom() && (separator || templateFields) && !AskArea(&area))
            return false;
    } else if (m_kind == 0 && !tab->IsCustom() && separator && !AskArea(&area)) {
        return false;
    }
    CQkPropItemDef *def = nullptr;
    if (customRow) {
        CPdCustomItemDlg dlg(this, ItemDialogKind(area), true, false, area);
        if (dlg.DoModal() != QDialog::Accepted)
            return false;
        def = dlg.item.Clone();
    } else {
        def = source->Clone();
    }
    if (!tab->items)
        tab->items = std::make_unique<CQkPropItemList>(tab->id, 1);
    if (area == AreaMain || tab->IsCustom()) {
        tab->items->Append(def);
    } else {
        if (!tab->items->SecondArea())
            tab->items->SetSecondArea(new CQkPropItemList(tab->id, 2));
        CQkPropItemList *second = tab->items->SecondArea();
        CQkPropItemDef *before = nullptr;
        if (area == AreaSpouse)
            for (CQkPropItemDef *it = second->First(); it && !before; it = it->next)
                if (it->IsSharedDetail())
                    before = it;
        second->Insert(def, before);
    }
    FillSelected(def);
    MarkChanged();
    UpdateButtons();
    return true;
}

int CPdCustomizeDlg::ItemDialogKind(int area) const
{
    if (area == AreaShared)
        return 1;   // shared details are the family's fields
    if (area == AreaCitation)
        return CPdCustomItemDlg::kCitationContext;
    return m_kind;
}

bool CPdCustomizeDlg::ViewEditSelected()
{
    QListWidgetItem *row = m_selected->currentItem();
    CQkPropItemDef *def = RowDef(row);
    if (!def || !EditableTab())
        return false;
    const bool readOnly = def->kind == CQkPropItemDef::KindSeparator
                          || def->kind == CQkPropItemDef::KindTemplateFields
                          || def->kind == CQkPropItemDef::KindUnset;
    const int area = RowArea(row);
    CPdCustomItemDlg dlg(this, ItemDialogKind(area), false, readOnly, area, row->text());
    dlg.item.CopyFrom(*def);
    if (dlg.DoModal() != QDialog::Accepted || readOnly)
        return false;
    def->CopyFrom(dlg.item);
    FillSelected(def);
    MarkChanged();
    UpdateButtons();
    return true;
}

bool CPdCustomizeDlg::RemoveSelected()
{
    CQkPropTabDef *tab = CurrentTab();
    CQkPropItemDef *def = RowDef(m_selected->currentItem());
    if (!tab || !tab->items || !def || !EditableTab())
        return false;
    const int row = m_selected->currentRow();
    CQkPropItemList *second = tab->items->SecondArea();
    if (!tab->items->Unlink(def) && !(second && second->Unlink(def)))
        return false;
    delete def;
    FillSelected();
    m_selected->setCurrentRow(std::min(row, m_selected->count() - 1));
    MarkChanged();
    UpdateButtons();
    return true;
}

bool CPdCustomizeDlg::MoveSelected(bool up)
{
    CQkPropTabDef *tab = CurrentTab();
    CQkPropItemDef *def = RowDef(m_selected->currentItem());
    if (!tab || !tab->items || !def || !EditableTab())
        return false;
    // The main tabs of individuals and sources keep their areas apart.
    const int row = m_selected->currentRow();
    const QListWidgetItem *neighbour = m_selected->item(up ? row - 1 : row + 1);
    if ((m_kind == 0 || m_kind == 3) && !tab->IsCustom() && neighbour
        && RowArea(neighbour) != RowArea(m_selected->currentItem())) {
        UtMessageBox(this, tr("Fields on this tab are grouped.  The move you have attempted is not allowed because it "
                              "would move a field outside its group."));
        return false;
    }
    if (!(up ? tab->items->MoveUp(def) : tab->items->MoveDown(def)))
        return false;
    FillSelected(def);
    MarkChanged();
    UpdateButtons();
    return true;
}

void CPdCustomizeDlg::TabTasksMenu()
{
    QMenu *menu = m_tabTasks->menu();
    menu->clear();
    const CQkPropTabDef *tab = CurrentTab();
    const bool custom = tab && tab->IsCustom();
    QAction *add = menu->addAction(tr("New Tab..."), this, [this] { NewTab(); });
    add->setObjectName(QStringLiteral("newTab"));
    QAction *rename = menu->addAction(custom ? tr("Rename Tab \"%1\"...").arg(tab->name) : tr("Rename Tab..."), this,
                                      [this] { RenameTab(); });
    rename->setObjectName(QStringLiteral("renameTab"));
    rename->setEnabled(custom);
    QAction *remove = menu->addAction(custom ? tr("Delete Tab \"%1\"...").arg(tab->name) : tr("Delete Tab"), this,
                                      [this] { DeleteTab(); });
    remove->setObjectName(QStringLiteral("deleteTab"));
    remove->setEnabled(custom);
    menu->addSeparator();
    QAction *import = menu->addAction(tr("Import Tab..."), this, [this] { ImportTab(); });
    import->setObjectName(QStringLiteral("importTab"));
    import->setEnabled(tab != nullptr);
    QAction *exportTab = menu->addAction(tr("Export Tab..."), this, [this] { ExportTab(); });
    exportTab->setObjectName(QStringLiteral("exportTab"));
    exportTab->setEnabled(tab != nullptr);
}

bool CPdCustomizeDlg::NewTab()
{
    CPdCustNewTabDlg dlg(this);
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    CQkPropTabDefs &tabs = m_tabs[size_t(m_kind)];
    int id = 100;
    int position = 0;
    for (const CQkPropTabDef &tab : tabs) {
        id = std::max(id, tab.id);
        position = std::max(position, tab.position);
    }
    CQkPropTabDef tab;
    tab.name = dlg.name;
    tab.id = id + 1;
    // Custom tabs come second at the earliest (saving would make it so).
    tab.position = std::max(position + 1, 2);
    tab.enabled = true;
    tab.items = std::make_unique<CQkPropItemList>(tab.id, 1);
    tabs.push_back(std::move(tab));
    FillTabCombo(int(tabs.size()) - 1);
    MarkChanged();
    return true;
}

bool CPdCustomizeDlg::RenameTab()
{
    CQkPropTabDef *tab = CurrentTab();
    if (!tab || !tab->IsCustom())
        return false;
    CPdCustNewTabDlg dlg(this);
    dlg.name = tab->name;
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    tab->name = dlg.name;
    FillTabCombo(m_tabCombo->currentIndex());
    MarkChanged();
    return true;
}

bool CPdCustomizeDlg::DeleteTab()
{
    CQkPropTabDef *tab = CurrentTab();
    if (!tab || !tab->IsCustom())
        return false;
    if (UtMessageBox(this, tr("Delete tab \"%1\"?").arg(tab->name), QString(), kMbOkCancel) != kIdOk)
        return false;
    CQkPropTabDefs &tabs = m_tabs[size_t(m_kind)];
    const int index = m_tabCombo->currentIndex();
    const int position = tab->position;
    tabs.erase(tabs.begin() + index);
    for (CQkPropTabDef &other : tabs)
        if (other.IsCustom() && other.position > position)
            --other.position;
    FillTabCombo(std::min(index, int(tabs.size()) - 1));
    MarkChanged();
    return true;
}

void CPdCustomizeDlg::SetEnabledTab(bool enabled)
{
    CQkPropTabDef *tab = CurrentTab();
    if (!tab || !tab->IsCustom() || tab->enabled == enabled)
        return;
    tab->enabled = enabled;
    MarkChanged();
    UpdateButtons();
}

void CPdCustomizeDlg::SetPosition(int position)
{
    CQkPropTabDef *tab = CurrentTab();
    if (m_filling || !tab || !tab->IsCustom() || position <= 1 || position == tab->position)
        return;
    CQkPropTabDefs &tabs = m_tabs[size_t(m_kind)];
    const int index = m_tabCombo->currentIndex();
    const int old = tab->position;
    CQkPropTabDef moving = std::move(tabs[size_t(index)]);
    tabs.erase(tabs.begin() + index);
    for (size_t i = 1; i < tabs.size(); ++i)
        if (tabs[i].position >= old)
            --tabs[i].position;
    size_t at = 1;
    while (at < tabs.size() && tabs[at].position < position)
        ++at;
    moving.position = position;
    tabs.insert(tabs.begin() + std::ptrdiff_t(at), std::move(moving));
    for (size_t i = at + 1; i < tabs.size(); ++i) {
        ++tabs[i].position;
        if (tabs[i].position <= tabs[i - 1].position)
            tabs[i].position = tabs[i - 1].position + 1;
    }
    FillTabCombo(int(at));
    MarkChanged();
}

bool CPdCustomizeDlg::RestoreDefaults()
{
    const QString text =
        m_citationMode
            ? tr("This will reset settings for both the Main (generic) and Main (template) tabs.  Tab selection will be "
                 "set to Main (generic), if not already selected.  New custom tabs (if any) will be deleted.  Proceed?")
            : tr("This will reset settings for the current record type to installation defaults.  New custom tabs "
                 "created for this record type (if any) will be deleted.  Proceed?");
    if (UtMessageBox(this, text, QString(), kMbYesNo) != kIdYes)
        return false;
    const QString file = ProgramFile(m_kind, false);
    if (file.isEmpty())
        return false;
    m_tabs[size_t(m_kind)] = ReadPropTabDefs(m_kind, file, true);
    FillTabCombo(0);
    MarkChanged();
    return true;
}

void CPdCustomizeDlg::accept()
{
    // Only the kinds that changed are written; nothing written ends with
    // Cancel, so the Property Box is not rebuilt for nothing.
    bool written = false;
    for (int kind = 0; kind < kRecordKindCount; ++kind) {
        if (!m_changed[size_t(kind)])
            continue;
        const QString file = m_sharedFolder.isEmpty() ? MakePropLayoutFileName(kind, false, false)
                                                      : MakePropLayoutFileNameIn(m_sharedFolder, kind, false);
        if (file.isEmpty() || !SavePropLayout(kind, file, m_tabs[size_t(kind)])) {
            UtShowProblem(this);
            continue;
        }
        m_changed[size_t(kind)] = false;
        written = true;
    }
    if (written)
        CQkDialogEx::accept();
    else
        CQkDialogEx::reject();
}
