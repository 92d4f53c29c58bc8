#include "recordlists/ui/namedlistsflagsdlg.h"

#include "core/startup.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/utstring.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/schema/customtypes.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "recordlists/flagops.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/recordflagsdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString Collapsed(const QString &text)
{
    QString copy = text;
    UtCollapseWhitespace(copy);
    return copy.trimmed();
}

// The count message's words: "record" / "records", "has" / "have".
QString CountMessage(const char *format, int count)
{
    return QString::fromLatin1(format).arg(count).arg(count == 1 ? QString() : QStringLiteral("s"),
                                                      count == 1 ? QStringLiteral("s") : QStringLiteral("ve"));
}

QComboBox *MakeCombo(QWidget *parent, const char *id)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(id));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(240);
    return combo;
}

} // namespace

CNamedListsAndFlagsDlg::CNamedListsAndFlagsDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("466"));
    setWindowTitle(QStringLiteral("Work with Named Lists and Record Flags"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_list = MakeCombo(this, "1840");
    form->addRow(QStringLiteral("Named List:"), m_list);
    auto *flagRow = new QHBoxLayout;
    m_flag = MakeCombo(this, "1842");
    m_status = new QPushButton(QStringLiteral("Flag Status..."), this);
    m_status->setObjectName(QStringLiteral("1702"));
    flagRow->addWidget(m_flag, 1);
    flagRow->addWidget(m_status);
    form->addRow(QStringLiteral("Record Flag:"), flagRow);
    layout->addLayout(form);

    auto *group = new QGroupBox(QStringLiteral("Select Task"), this);
    auto *groupLayout = new QVBoxLayout(group);
    const char *texts[6] = {
        "1. Set the flag on all Individual record members of the list",
        "2. Set the flag on all Individual records that are NOT members of the list",
        "3. Clear the flag on all Individual records (list selection not required)",
        "4. Copy all Individual records with the flag to the list",
        "5. Copy all Individual records which DON'T have the flag, to the list",
        "6. Empty the list (flag selection not required)",
    };
    auto heading = [group](const char *id, const QString &text) {
        auto *label = new QLabel(text, group);
        label->setObjectName(QString::fromLatin1(id));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        return label;
    };
    groupLayout->addWidget(heading("2438", QStringLiteral("Flag Changing Tasks")));
    for (int i = 0; i < 6; ++i) {
        if (i == 3)
            groupLayout->addWidget(heading("2439", QStringLiteral("List Changing Tasks")));
        m_tasks[size_t(i)] = new QRadioButton(QString::fromLatin1(texts[i]), group);
        m_tasks[size_t(i)]->setObjectName(QString::number(kTaskIds[size_t(i)]));
        groupLayout->addWidget(m_tasks[size_t(i)]);
        connect(m_tasks[size_t(i)], &QRadioButton::toggled, this, [this] { UpdateButtons(); });
    }
    layout->addWidget(group);
    auto *note1 = new QLabel(QStringLiteral("Flags are only ever cleared in task 3.  Items are only ever removed from a "
                                            "list in task 6."),
                             this);
    note1->setWordWrap(true);
    auto *note2 = new QLabel(QStringLiteral("You can select an existing flag, or enter a new flag name in tasks 1 and 2.  "
                                            "You can select an existing list, or enter a new list name in tasks 4 and 5."),
                             this);
    note2->setWordWrap(true);
    layout->addWidget(note1);
    layout->addWidget(note2);
    auto *buttons = new QDialogButtonBox(this);
    m_perform = buttons->addButton(QStringLiteral("Perform Action"), QDialogButtonBox::ActionRole);
    m_perform->setObjectName(QStringLiteral("1"));
    m_perform->setDefault(true);
    auto *close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("2"));
    connect(m_perform, &QPushButton::clicked, this, &CNamedListsAndFlagsDlg::OnPerform);
    connect(close, &QPushButton::clicked, this, &CNamedListsAndFlagsDlg::reject);
    connect(m_status, &QPushButton::clicked, this, &CNamedListsAndFlagsDlg::OnFlagStatus);
    layout->addWidget(buttons);
    // After every edit or choice in either combo box (queued, as the text settles).
    for (QComboBox *combo : {m_list, m_flag})
        connect(combo, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); }, Qt::QueuedConnection);
}

bool CNamedListsAndFlagsDlg::OnInitDialog()
{
    m_tasks[0]->setChecked(true);
    QStringList lists;
    GetNamedListNames(lists, false);
    lists.sort(Qt::CaseInsensitive);
    m_list->addItems(lists);
    m_list->setEditText(listName);
    QStringList flags;
    for (const CTypeNode *t = GetFirstFlagType(); t; t = t->NextSibling())
        if (t->IsRecordFlag() && !t->IsHidden())
            flags.append(t->GetDisplayName());
    flags.sort(Qt::CaseInsensitive);
    m_flag->addItems(flags);
    m_flag->setEditText(QString());
    UpdateButtons();
    return true;
}

int CNamedListsAndFlagsDlg::Task() const
{
    for (int i = 0; i < 6; ++i)
        if (m_tasks[size_t(i)]->isChecked())
            return i + 1;
    return 1;
}

void CNamedListsAndFlagsDlg::UpdateButtons()
{
    const int task = Task();
    const bool hasList = !m_list->currentText().trimmed().isEmpty();
    const bool hasFlag = !m_flag->currentText().trimmed().isEmpty();
    const bool needsList = task != 3;
    const bool needsFlag = task != 6;
    m_perform->setEnabled((!needsList || hasList) && (!needsFlag || hasFlag));
    m_status->setEnabled(hasFlag || task == 6);
}

void CNamedListsAndFlagsDlg::OnFlagStatus()
{
    const QString name = Collapsed(m_flag->currentText());
    if (name.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Flag not found"), QString(), kMbOk | kMbIconWarning);
        return;
    }
    const CTypeNode *flag = FindFlagType(name, true);
    if (!flag) {
        if (UtMessageBox(this, QStringLiteral("Flag not found.  Create new flag?"), QString(),
                         kMbOkCancel | kMbIconQuestion) != kIdOk)
            return;
        bool created = false;
        flag = FindOrCreateFlagType(name, false, &created, 0);
        if (created)
            CDataNode::BroadcastAndCommit();
        if (!flag)
            return;
    }
    CRecordFlagStatusDlg dialog(this, flag);
    RunRecordDialog(&dialog);
}

void CNamedListsAndFlagsDlg::OnPerform()
{
    Initialise();
    const int task = Task();
    const QString flagName = Collapsed(m_flag->currentText());
    const QString listText = Collapsed(m_list->currentText());
    auto warn = [this](const QString &text, QWidget *focus) {
        UtMessageBox(this, text, QString(), kMbOk | kMbIconWarning);
        if (focus)
            focus->setFocus();
    };
    if (task != 6 && flagName.isEmpty()) {
        warn(QStringLiteral("Missing flag name"), m_flag);
        return;
    }
    if (task != 3 && listText.isEmpty()) {
        warn(QStringLiteral("Missing list name"), m_list);
        return;
    }
    CNamedList *list = task != 3 ? FindNamedList(listText) : nullptr;
    const CTypeNode *flag = task != 6 ? FindFlagType(flagName, true) : nullptr;
    try {
        switch (task) {
        case 3:
            if (!flag) {
                warn(QStringLiteral("Flag not found"), nullptr);
                return;
            }
            if (UtMessageBox(this, QStringLiteral("The selected flag will be removed from all Individual records."),
                             QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
                return;
            {
                CAppWaitCursor wait;
                ClearFlagOnAllIndividuals(flag);
                CDataNode::BroadcastAndCommit();
            }
            return;
        case 4:
        case 5:
            if (!flag) {
                warn(QStringLiteral("Flag not found."), m_flag);
                return;
            }
            if (!list) {
                if (UtMessageBox(this, QStringLiteral("List not found.  Create a new list?"), QString(),
                                 kMbOkCancel | kMbIconQuestion) != kIdOk)
                    return;
                if (!CheckNamedListNameLength(listText, true)) {
                    m_list->setFocus();
                    return;
                }
                list = FindOrCreateNamedList(listText, true);
                if (!list) {
                    warn(QStringLiteral("An error has occurred.  Cannot created Named List."), nullptr);
                    return;
                }
                if (m_list->findText(list->GetName()) < 0)
                    m_list->addItem(list->GetName());
            }
            CopyIntoList(list, flag, task == 4);
            return;
        case 6:
            if (!list) {
                warn(QStringLiteral("List not found."), nullptr);
                return;
            }
            if (UtMessageBox(this,
                             QStringLiteral("The selected list will be emptied.  The records currently in the list "
                                            "will not be deleted."),
                             QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
                return;
            {
                CAppWaitCursor wait;
                list->RemoveAll();
                NamedListsChanged();
            }
            return;
        default: {   // tasks 1 and 2
            if (!list) {
                warn(QStringLiteral("List not found."), m_list);
                return;
            }
            bool created = false;
            if (!flag)
                flag = FindOrCreateFlagType(flagName, true, &created, 0);
            if (flag)
                SetOnMembers(list, flag, task == 1);
            else if (created)
                CDataNode::BroadcastAndCommit();
            if (flag && m_flag->findText(flag->GetDisplayName()) < 0)
                m_flag->addItem(flag->GetDisplayName());
            return;
        }
        }
    } catch (...) {
        // The task ends; the dialog stays.
    }
}

void CNamedListsAndFlagsDlg::CopyIntoList(CNamedList *list, const CTypeNode *flag, bool withFlag)
{
    int count = 0;
    {
        CAppWaitCursor wait;
        count = AddFlaggedIndividualsToList(list, flag, withFlag);
        NamedListsChanged();
    }
    UtMessageBox(this, CountMessage("Task completed.  %1 record%2 ha%3 been added to the list.", count), QString(),
                 kMbOk | kMbIconInformation);
}

void CNamedListsAndFlagsDlg::SetOnMembers(CNamedList *list, const CTypeNode *flag, bool members)
{
    int count = 0;
    {
        CAppWaitCursor wait;
        count = SetFlagByListMembership(list, flag, members);
        CDataNode::BroadcastAndCommit();
    }
    UtMessageBox(this, CountMessage("Task completed.  %1 flag%2 ha%3 been set.", count), QString(),
                 kMbOk | kMbIconInformation);
}

CNamedListSelDlg::CNamedListSelDlg(QWidget *parent) : CRecDlgBase(parent)
{
    setObjectName(QStringLiteral("391"));
    setWindowTitle(QStringLiteral("Select Named List"));
    auto *layout = new QVBoxLayout(this);
    m_box = new QTreeWidget(this);
    m_box->setObjectName(QStringLiteral("1449"));
    m_box->setRootIsDecorated(false);
    m_box->setColumnCount(2);
    m_box->setHeaderLabels({QStringLiteral("Named List"), QStringLiteral("Items")});
    m_box->header()->setSectionsClickable(true);
    // The names take the room left by the counts, at any width.
    m_box->header()->setStretchLastSection(false);
    m_box->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_box->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(m_box, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CNamedListSelDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNamedListSelDlg::reject);
    layout->addWidget(buttons);
    connect(m_box, &QTreeWidget::itemSelectionChanged, this, &CNamedListSelDlg::UpdateOk);
    connect(m_box->header(), &QHeaderView::sectionClicked, this, &CNamedListSelDlg::SortBy);
    resize(360, 300);
}

bool CNamedListSelDlg::OnInitDialog()
{
    for (CNamedList *list = GetFirstNamedList(); list; list = list->GetNext()) {
        auto *item = new QTreeWidgetItem(m_box, {list->GetName(), QString::number(list->GetCount())});
        item->setData(1, Qt::UserRole, list->GetCount());
    }
    SortBy(sortMode);
    QTreeWidgetItem *select = m_box->topLevelItemCount() > 0 ? m_box->topLevelItem(0) : nullptr;
    if (CNamedList *named = name.isEmpty() ? nullptr : FindNamedList(name)) {
        for (int i = 0; i < m_box->topLevelItemCount(); ++i)
            if (m_box->topLevelItem(i)->text(0) == named->GetName())
                select = m_box->topLevelItem(i);
    }
    if (select) {
        m_box->setCurrentItem(select);
        select->setSelected(true);
    }
    if (m_box->topLevelItemCount() == 0) {
        auto *empty = new QTreeWidgetItem(m_box, {QStringLiteral("No Named Lists")});
        empty->setFlags(Qt::NoItemFlags);
    }
    UpdateOk();
    return true;
}

void CNamedListSelDlg::SortBy(int mode)
{
    sortMode = mode == 1 ? 1 : 0;
    QList<QTreeWidgetItem *> items;
    while (m_box->topLevelItemCount() > 0)
        items.append(m_box->takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(), [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        if (sortMode == 1)
            return a->data(1, Qt::UserRole).toInt() < b->data(1, Qt::UserRole).toInt();
        return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
    m_box->addTopLevelItems(items);
}

void CNamedListSelDlg::UpdateOk()
{
    QTreeWidgetItem *item = m_box->currentItem();
    m_ok->setEnabled(item && item->isSelected() && (item->flags() & Qt::ItemIsSelectable));
}

void CNamedListSelDlg::accept()
{
    Initialise();
    QTreeWidgetItem *item = m_box->currentItem();
    if (!item || !item->isSelected() || !(item->flags() & Qt::ItemIsSelectable))
        return;
    name = item->text(0);
    QDialog::accept();
}
