#include "propbox/panels/namesdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "model/values/namenode.h"
#include "propbox/datactledit.h"
#include "propbox/datactlname.h"
#include "propbox/propboxhost.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"

#include <QDialogButtonBox>
#include <QScopedValueRollback>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The primary name's sub-fields, in the order of the controls after the name.
constexpr int kNamePartIds[] = {TypeId::NPFX, TypeId::NSFX, TypeId::NICK, TypeId::NameUsed};

QString NameChildText(const CDataNode *node, int typeId)
{
    QString text;
    if (const CDataNode *c = node ? node->FindChild(typeId) : nullptr)
        c->GetText(text);
    return text;
}

// Raises a flag for a scope and puts it back.
// The window's rectangle, kept while the program runs.
QRect g_namesGeometry;

} // namespace

// ---------------------------------------------------------------- Name Details

CPdNameDetsDlg::CPdNameDetsDlg(QWidget *parent, const CDataNode *name) : QDialog(parent)
{
    setObjectName(QStringLiteral("nameDetailsDialog"));
    setWindowTitle(tr("Name Details"));
    auto *form = new QFormLayout;
    const QString labels[FieldCount] = {tr("Name:"), tr("Name Prefix:"), tr("Name Suffix:"), tr("Nickname:"),
                                        tr("Given Name Used:")};
    for (int i = 0; i < FieldCount; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setAcceptDrops(true);
        m_edits[size_t(i)] = edit;
        form->addRow(labels[i], edit);
    }
    m_edits[FieldName]->setMinimumWidth(260);
    if (name) {
        QString stored;
        name->GetText(stored);
        m_edits[FieldName]->setText(ShownName(stored));
        for (int i = FieldPrefix; i < FieldCount; ++i)
            m_edits[size_t(i)]->setText(NameChildText(name, kNamePartIds[i - 1]));
    }
    connect(m_edits[FieldName], &QLineEdit::editingFinished, this, [this] { NormaliseName(); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString CPdNameDetsDlg::Text(int field) const
{
    return m_edits[size_t(field)]->text().trimmed();
}

QString CPdNameDetsDlg::ShownName(const QString &stored)
{
    if (CNameNode::surnameSlashes == 0)
        return stored;
    CNameNode scratch;
    scratch.AssignValue(stored);
    return scratch.GetTextNoSlashes();
}

void CPdNameDetsDlg::NormaliseName()
{
    const QString typed = m_edits[FieldName]->text();
    CNameNode scratch;
    scratch.AssignTrimmed(typed);
    const QString tidy = CNameNode::surnameSlashes == 0 ? scratch.GetValue() : scratch.GetTextNoSlashes();
    if (tidy != typed)
        m_edits[FieldName]->setText(tidy);
}

void CPdNameDetsDlg::accept()
{
    bool empty = true;
    for (QLineEdit *edit : m_edits) {
        edit->setText(edit->text().trimmed());
        empty = empty && edit->text().isEmpty();
    }
    if (empty) {
        UtMessageBox(this, tr("Missing name details"));
        m_edits[FieldName]->setFocus();
        return;
    }
    NormaliseName();
    QDialog::accept();
}

// ---------------------------------------------------------------- Title

CPdTitleDlg::CPdTitleDlg(QWidget *parent, const QString &title) : QDialog(parent)
{
    setObjectName(QStringLiteral("titleDialog"));
    setWindowTitle(tr("Title"));
    m_edit = new QLineEdit(title, this);
    m_edit->setAcceptDrops(true);
    m_edit->setMinimumWidth(260);
    auto *note = new QLabel(tr("Titles can be added or updated here or on the Facts tab of the Property Box.  "
                               "If you wish to add additional details for a title - such as dates or notes - "
                               "this can be done on the Facts tab."),
                            this);
    note->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout;
    form->addRow(tr("Title:"), m_edit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

QString CPdTitleDlg::Text() const
{
    return m_edit->text().trimmed();
}

void CPdTitleDlg::accept()
{
    m_edit->setText(m_edit->text().trimmed());
    if (m_edit->text().isEmpty()) {
        UtMessageBox(this, tr("Missing Title"));
        m_edit->setFocus();
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- Names/Titles

CPdNamePlusDlg::CPdNamePlusDlg(CPropertyDlg *owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("namesWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Tool);
    setWindowTitle(tr("Names/Titles"));
    setWindowIcon(UiCommandIcon(CommandId::NamesTitlesWindow, devicePixelRatioF()));
    setSizeGripEnabled(true);

    auto *fields = new QGridLayout;
    static const char *const refs[CtlCount] = {"INDI.NAME", "INDI.NAME.NPFX", "INDI.NAME.NSFX", "INDI.NAME.NICK",
                                               "INDI.NAME._USED"};
    const QString labels[CtlCount] = {tr("Primary Name:"), tr("Name Prefix:"), tr("Name Suffix:"), tr("Nickname:"),
                                      tr("Given Name Used:")};
    static const int ids[CtlCount] = {1395, 2428, 2429, 2430, 2431};
    for (int i = 0; i < CtlCount; ++i) {
        CDataCtl *ctl = i == CtlName ? static_cast<CDataCtl *>(new CDataCtlName) : new CDataCtlEdit;
        auto *path = new CDataRefPath;
        path->Parse(QString::fromLatin1(refs[i]));
        ctl->Create(true, Rect(0, 0, 200, 24), this, nullptr, ids[i], nullptr, this, path, CDataCtl::StyleNormal);
        ctl->setObjectName(QString::fromLatin1(refs[i]));
        m_controls[size_t(i)] = ctl;
        auto *label = new QLabel(labels[i], this);
        label->setBuddy(ctl->GetEditWnd() ? ctl->GetEditWnd() : ctl);
        if (i == CtlName) {
            fields->addWidget(label, 0, 0);
            fields->addWidget(ctl, 0, 1, 1, 3);
        } else {
            const int row = 1 + (i - 1) / 2, col = ((i - 1) % 2) * 2;
            fields->addWidget(label, row, col);
            fields->addWidget(ctl, row, col + 1);
        }
    }
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    m_heading = new QLabel(tr("Alternate Names and Titles"), this);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("namesList"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({tr("Alternate Name/Title"), tr("Prefix"), tr("Suffix"), tr("Nickname"), tr("Name Used"),
                             tr("Type")});
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setStretchLastSection(false);   // sized in SetColumnWidths
    // The columns follow the list's width.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        m_listHasFocus = true;
        UpdateButtons();
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });

    auto button = [this](const QString &text, int id) {
        auto *b = new QPushButton(text, this);
        b->setProperty("commandId", id);
        b->setAutoDefault(false);
        return b;
    };
    m_add = button(tr("Add"), BtnAdd);
    m_edit = button(tr("Edit"), BtnEdit);
    m_delete = button(tr("Delete"), BtnDelete);
    m_primary = button(tr("Make Primary"), BtnMakePrimary);
    m_up = button(tr("Move Up"), BtnUp);
    m_down = button(tr("Move Down"), BtnDown);
    m_cancel = button(tr("Close"), 2);
    connect(m_add, &QPushButton::clicked, this, [this] { ShowAddMenu(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { EditSelected(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(m_primary, &QPushButton::clicked, this, [this] { MakePrimary(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveSelected(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveSelected(false); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_add, m_edit, m_delete, m_primary, m_up, m_down})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto *lower = new QHBoxLayout;
    lower->addWidget(m_list, 1);
    lower->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_heading);
    layout->addLayout(lower, 1);
    resize(640, 360);
    if (g_namesGeometry.isValid())
        setGeometry(g_namesGeometry);
    SetIndividual(true);
}

CPdNamePlusDlg::~CPdNamePlusDlg()
{
    if (!isMaximized() && isVisible())
        g_namesGeometry = geometry();
    if (m_owner)
        m_owner->RemoveEditor(this);
    // The fields tell the window of focus changes and of their own end; both
    // come after this body (the window hides and its children go in the base
    // classes' destructors), when the window is no longer there to hear them.
    CDataCtlSink *self = this;
    for (CDataCtl *ctl : findChildren<CDataCtl *>())
        if (ctl->GetSink() == self)
            ctl->SetSink(nullptr);
}

QPushButton *CPdNamePlusDlg::Button(int id) const
{
    for (QPushButton *b : {m_add, m_edit, m_delete, m_primary, m_up, m_down, m_cancel})
        if (b->property("commandId").toInt() == id)
            return b;
    return nullptr;
}

void CPdNamePlusDlg::SetIndividual(bool force)
{
    auto *ind = m_owner ? dynamic_cast<CIndRec *>(m_owner->GetRecord()) : nullptr;
    if (!ind) {
        m_individual = nullptr;
        close();
        return;
    }
    if (ind == m_individual && !force)
        return;
    m_individual = ind;
    Load();
}

void CPdNamePlusDlg::Load()
{
    LoadControls();
    FillList(nullptr);
    UpdateCaption();
    UpdateButtons();
}

void CPdNamePlusDlg::LoadControls()
{
    CDataNode *name = PrimaryName();
    for (int i = 0; i < CtlCount; ++i) {
        CDataCtl *ctl = m_controls[size_t(i)];
        CDataNode *node = i == CtlName ? name : (name ? name->FindChild(kNamePartIds[i - 1]) : nullptr);
        ctl->SetNode(node);
        if (node)
            node->LoadEditor(ctl, false, true);
        else
            ctl->Clear();
    }
}

void CPdNamePlusDlg::UpdateCaption()
{
    if (!m_individual)
        return;
    const QString caption = tr("Names & Titles for %1").arg(m_individual->GetDisplayName(DisplayNameOptions{}));
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

CDataNode *CPdNamePlusDlg::PrimaryName() const
{
    return m_individual ? m_individual->FindChild(TypeId::NAME) : nullptr;
}

QString CPdNamePlusDlg::RowText(const Row &row, int column) const
{
    QString text;
    if (column == 0) {
        if (row.tag == TagName) {
            row.node->GetText(text);
            if (text.isEmpty())
                return tr("(no name)");
            return CPdNameDetsDlg::ShownName(text);
        }
        row.node->GetText(text);
        return text;
    }
    if (column == 5)
        return row.tag == TagName ? tr("Name") : tr("Title");
    return row.tag == TagName ? NameChildText(row.node, kNamePartIds[column - 1]) : QString();
}

void CPdNamePlusDlg::FillList(const CDataNode *select)
{
    m_rows.clear();
    m_list->clear();
    if (m_individual) {
        CDataNode *first = PrimaryName();
        for (CDataNode *n = first ? m_individual->FindChild(TypeId::NAME, first) : nullptr; n;
             n = m_individual->FindChild(TypeId::NAME, n))
            if (!n->IsDeleted())
                m_rows.push_back({n, TagName});
        for (CDataNode *n = m_individual->FindChild(TypeId::TITL); n; n = m_individual->FindChild(TypeId::TITL, n))
            if (!n->IsDeleted())
                m_rows.push_back({n, TagTitle});
    }
    for (const Row &row : m_rows) {
        auto *item = new QTreeWidgetItem(m_list);
        for (int c = 0; c < 6; ++c)
            item->setText(c, RowText(row, c));
    }
    if (m_rows.empty()) {
        // The list's empty text.
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, tr("No Alternate Names/Titles"));
        item->setFlags(Qt::NoItemFlags);
    }
    SetColumnWidths();
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (select && m_rows[i].node == select)
            SelectRow(int(i));
    UpdateButtons();
}

void CPdNamePlusDlg::SetColumnWidths()
{
    const int w = m_list->viewport()->width();
    int widths[5] = {9 * w / 22, 2 * w / 22, 2 * w / 22, 3 * w / 22, 3 * w / 22};
    // Each heading stays whole (a large font); the names' column gives the room.
    QHeaderView *header = m_list->header();
    int extra = 0;
    for (int c = 1; c < 5; ++c) {
        const int heading = header->sectionSizeHint(c);
        if (widths[c] < heading) {
            extra += heading - widths[c];
            widths[c] = heading;
        }
    }
    // The last column (Type) takes the rest, at least its heading. A
    // stretched last section is held by the header to at least its first
    // size (100 pixels), wider than the room left, and a needless sideways
    // scroll bar showed under the list; so it is sized here instead.
    const int type = header->sectionSizeHint(5);
    const int left = w - (widths[0] - extra) - widths[1] - widths[2] - widths[3] - widths[4];
    if (left < type)
        extra += type - left;
    widths[0] = qMax(header->sectionSizeHint(0), widths[0] - extra);
    for (int c = 0; c < 5; ++c)
        m_list->setColumnWidth(c, widths[c]);
    m_list->setColumnWidth(5, qMax(type, w - widths[0] - widths[1] - widths[2] - widths[3] - widths[4]));
}

int CPdNamePlusDlg::RowCount() const
{
    return int(m_rows.size());
}

CDataNode *CPdNamePlusDlg::RowNode(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)].node : nullptr;
}

int CPdNamePlusDlg::RowTag(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)].tag : 0;
}

int CPdNamePlusDlg::CurrentRow() const
{
    if (m_rows.empty())
        return -1;
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
}

void CPdNamePlusDlg::SelectRow(int row)
{
    m_list->clearSelection();
    if (QTreeWidgetItem *item = row >= 0 && row < RowCount() ? m_list->topLevelItem(row) : nullptr) {
        item->setSelected(true);
        m_list->setCurrentItem(item);
        m_list->scrollToItem(item);
    }
    UpdateButtons();
}

void CPdNamePlusDlg::UpdateButtons()
{
    const int row = CurrentRow();
    m_edit->setEnabled(row >= 0);
    m_delete->setEnabled(row >= 0);
    m_primary->setEnabled(row >= 0);
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row < RowCount() - 1);
}

// ---------------------------------------------------------------- commands

void CPdNamePlusDlg::ShowAddMenu()
{
    if (!m_individual)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("addNameMenu"));
    menu.addAction(tr("Name"))->setData(int(AddName));
    menu.addAction(tr("Title"))->setData(int(AddTitle));
    const QPoint at = m_add->mapToGlobal(m_add->rect().bottomLeft());
    int chosen = GetPropBoxHost().TrackPopupMenuWithData(&menu, at);
    if (chosen)
        AddItemOf(chosen);
}

bool CPdNamePlusDlg::AddItemOf(int item)
{
    if (!m_individual || (item != AddName && item != AddTitle))
        return false;
    CommitFields();
    CDataNode *added = nullptr;
    if (item == AddName) {
        CPdNameDetsDlg dialog(this, nullptr);
        if (RunRecordDialog(&dialog) != QDialog::Accepted)
            return false;
        {
            CUndoStep step(kStepAdd);
            // A new name goes after the last name, before the titles.
            CDataNode *last = nullptr;
            for (CDataNode *n = m_individual->FindChild(TypeId::NAME); n; n = m_individual->FindChild(TypeId::NAME, n))
                last = n;
            added = m_individual->AddChildOfType(TypeId::NAME, false, last);
            if (auto *name = dynamic_cast<CNameNode *>(added)) {
                name->SetText(dialog.Text(CPdNameDetsDlg::FieldName));
                for (int i = CPdNameDetsDlg::FieldPrefix; i < CPdNameDetsDlg::FieldCount; ++i) {
                    const QString text = dialog.Text(i);
                    if (text.isEmpty())
                        continue;
                    if (auto *part = dynamic_cast<CEditNode *>(added->AddChildOfType(kNamePartIds[i - 1])))
                        part->SetText(text);
                }
            }
        }
    } else {
        CPdTitleDlg dialog(this, QString());
        if (RunRecordDialog(&dialog) != QDialog::Accepted)
            return false;
        CUndoStep step(kStepAdd);
        added = m_individual->AddChildOfType(TypeId::TITL);
        if (auto *title = dynamic_cast<CEditNode *>(added))
            title->SetText(dialog.Text());
    }
    {
        QScopedValueRollback<bool> own(m_ownChange, true);
        CDataNode::BroadcastAndCommit();
    }
    FillList(added);
    m_list->setFocus();
    m_listHasFocus = true;
    return added != nullptr;
}

bool CPdNamePlusDlg::EditSelected()
{
    const int row = CurrentRow();
    CDataNode *node = RowNode(row);
    if (!node || !m_individual)
        return false;
    CommitFields();
    if (RowTag(row) == TagName) {
        CPdNameDetsDlg dialog(this, node);
        const QString shown = dialog.Text(CPdNameDetsDlg::FieldName);
        if (RunRecordDialog(&dialog) != QDialog::Accepted)
            return false;
        CUndoStep step(kStepEdit);
        // The name is written only when it changed: a name shown without its
        // slashes and left alone keeps the surname it was stored with.
        if (auto *name = dynamic_cast<CNameNode *>(node); name && dialog.Text(CPdNameDetsDlg::FieldName) != shown)
            name->SetText(dialog.Text(CPdNameDetsDlg::FieldName));
        for (int i = CPdNameDetsDlg::FieldPrefix; i < CPdNameDetsDlg::FieldCount; ++i) {
            const QString text = dialog.Text(i);
            auto *part = dynamic_cast<CEditNode *>(node->FindChild(kNamePartIds[i - 1]));
            if (!part && !text.isEmpty())
                part = dynamic_cast<CEditNode *>(node->AddChildOfType(kNamePartIds[i - 1]));
            if (part) {
                QString old;
                part->GetText(old);
                if (old != text)
                    part->SetText(text);
            }
        }
    } else {
        QString old;
        node->GetText(old);
        CPdTitleDlg dialog(this, old);
        if (RunRecordDialog(&dialog) != QDialog::Accepted)
            return false;
        CUndoStep step(kStepEdit);
        if (auto *title = dynamic_cast<CEditNode *>(node); title && dialog.Text() != old)
            title->SetText(dialog.Text());
    }
    {
        QScopedValueRollback<bool> own(m_ownChange, true);
        CDataNode::BroadcastAndCommit();
    }
    FillList(node);
    return true;
}

bool CPdNamePlusDlg::DeleteSelected()
{
    const int row = CurrentRow();
    CDataNode *node = RowNode(row);
    if (!node || !m_individual)
        return false;
    CommitFields();
    if (UtMessageBox(this, tr("Delete selected Name/Title?"), QString(), kMbOkCancel) != kIdOk)
        return false;
    bool deleted = false;
    {
        CUndoStep step(kStepDelete);
        deleted = m_individual->DeleteChild(node);
    }
    {
        QScopedValueRollback<bool> own(m_ownChange, true);
        CDataNode::BroadcastAndCommit();
    }
    FillList(nullptr);
    SelectRow(std::min(row, RowCount() - 1));
    return deleted;
}

bool CPdNamePlusDlg::MakePrimary()
{
    const int row = CurrentRow();
    CDataNode *node = RowNode(row);
    if (!node || !m_individual)
        return false;
    if (RowTag(row) != TagName) {
        UtMessageBox(this, tr("This command can only be used with names"));
        return false;
    }
    CommitFields();
    bool moved = false;
    {
        CUndoStep step(kStepMakePrimary);
        moved = m_individual->MoveChildAfter(node, nullptr);
    }
    // The broadcast reloads the window (the change is not the window's own:
    // the primary name's controls change with it).
    CDataNode::BroadcastAndCommit();
    Load();
    if (CDataCtl *name = m_controls[CtlName]; name && name->GetEditWnd())
        name->GetEditWnd()->setFocus();
    return moved;
}

bool CPdNamePlusDlg::MoveSelected(bool up)
{
    const int row = CurrentRow();
    const int other = up ? row - 1 : row + 1;
    CDataNode *node = RowNode(row);
    if (!node || !m_individual || other < 0 || other >= RowCount())
        return false;
    if (RowTag(other) != RowTag(row)) {
        UtMessageBox(this, tr("You can move names with respect to other names, or titles with respect to other titles, "
                              "but you cannot move titles before names."));
        return false;
    }
    CommitFields();
    bool moved = false;
    {
        CUndoStep step(kStepMove);
        // One place among the siblings: names and titles stand together.
        moved = (up ? node->MoveUp() : node->MoveDown()) != 0;
    }
    {
        QScopedValueRollback<bool> own(m_ownChange, true);
        CDataNode::BroadcastAndCommit();
    }
    FillList(node);
    return moved;
}

// ---------------------------------------------------------------- following the box

void CPdNamePlusDlg::OnBroadcast(BroadcastHint hint)
{
    if (hint != BroadcastHint::DataChanged)
        return;
    if (!m_individual || !m_owner || m_owner->GetRecord() != m_individual || m_individual->IsDeleted()) {
        m_individual = nullptr;
        close();
        return;
    }
    if (m_ownChange)
        return;
    CDataNode *selected = RowNode(CurrentRow());
    LoadControls();
    FillList(selected);
    UpdateCaption();
}

void CPdNamePlusDlg::CommitFields()
{
    for (CDataCtl *ctl : m_controls)
        if (ctl && ctl->isVisible())
            StoreControl(ctl, false);
}

CDataNode *CPdNamePlusDlg::ControlNode(const CDataCtl *ctl) const
{
    CDataNode *name = PrimaryName();
    if (ctl == m_controls[CtlName])
        return name;
    for (int i = CtlPrefix; i < CtlCount; ++i)
        if (ctl == m_controls[size_t(i)])
            return name ? name->FindChild(kNamePartIds[i - 1]) : nullptr;
    return nullptr;
}

void CPdNamePlusDlg::StoreControl(CDataCtl *ctl, bool nodeChanged)
{
    if (!m_individual || !ctl || !ctl->GetRefPath())
        return;
    CDataNode *node = ControlNode(ctl);
    if (node) {
        QString before;
        node->GetText(before);
        {
            CUndoStep step(CUndoLog::kAutoStep, 0);
            node->LoadEditor(ctl, !nodeChanged, false);
        }
        QString after;
        node->GetText(after);
        if (before != after) {
            QScopedValueRollback<bool> own(m_ownChange, true);
            CDataNode::BroadcastAndCommit();
        }
        return;
    }
    if (ctl->IsEmpty())
        return;
    if (nodeChanged) {
        ctl->Clear();
        return;
    }
    {
        // The primary name is made first when it is missing.
        CUndoStep step(CUndoLog::kAutoStep, 0);
        node = ctl->GetRefPath()->FindFirstMatch(m_individual, false, 1);
        if (node) {
            ctl->SetNode(node);
            node->LoadEditor(ctl, true, false);
        }
    }
    QScopedValueRollback<bool> own(m_ownChange, true);
    CDataNode::BroadcastAndCommit();
}

// ---------------------------------------------------------------- controls

void CPdNamePlusDlg::OnCtlSetFocus(CDataCtl *ctl)
{
    m_focused = ctl;
    m_listHasFocus = false;
    if (m_owner)
        m_owner->SetActiveEditor(this, false, false, false);
}

void CPdNamePlusDlg::OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged)
{
    Q_UNUSED(newFocus);
    Q_UNUSED(applyNow);
    StoreControl(ctl, nodeChanged);
}

void CPdNamePlusDlg::GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType)
{
    Q_UNUSED(ctl);
    *record = m_individual;
    *factType = nullptr;
}

void CPdNamePlusDlg::GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId)
{
    *node = ControlNode(ctl);
    *typeId = 0;
    *subTypeId = 0;
}

void CPdNamePlusDlg::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    if (m_listHasFocus) {
        *record = m_individual;
        *node = RowNode(CurrentRow());
        *path = nullptr;
        return;
    }
    *record = m_individual;
    *node = m_focused ? ControlNode(m_focused) : PrimaryName();
    *path = m_focused ? m_focused->GetRefPath() : nullptr;
}

void CPdNamePlusDlg::EndEdit()
{
    if (m_focused && m_focused->isVisible())
        StoreControl(m_focused, false);
    m_focused = nullptr;
}

bool CPdNamePlusDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        SetColumnWidths();
    return QDialog::eventFilter(watched, event);
}

void CPdNamePlusDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (!isMaximized() && isVisible())
        g_namesGeometry = geometry();
}

void CPdNamePlusDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the fields (it commits them); only Escape closes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
