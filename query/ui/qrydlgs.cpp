#include "query/ui/qrydlgs.h"

#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/utpath.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "query/qkquery.h"
#include "query/ui/qrylists.h"
#include "query/ui/querymenus.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/uiappsink.h"
#include "workspace/workspacehost.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QSizeGrip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {


QPushButton *QdButton(QDialogButtonBox *box, QDialogButtonBox::StandardButton which, int id, const QString &text)
{
    QPushButton *button = box->addButton(which);
    button->setObjectName(QString::number(id));
    if (!text.isEmpty())
        button->setText(text);
    return button;
}

// Trims, checks and tidies a query name typed in a dialog; false (after the
// message, with the name selected and focused) when it cannot be used.
bool QdCheckName(QWidget *parent, QLineEdit *edit, const QString &missing, QString *out)
{
    const QString trimmed = edit->text().trimmed();
    if (trimmed.isEmpty()) {
        edit->setText(trimmed);
        UtMessageBox(parent, missing);
        edit->selectAll();
        edit->setFocus();
        return false;
    }
    QString error;
    if (!UtValidateFileName(trimmed, &error, false)) {
        UtMessageBox(parent, error);
        edit->selectAll();
        edit->setFocus();
        return false;
    }
    *out = trimmed;
    return true;
}

} // namespace

void ShowQueryHelp(const QString &topic)
{
    if (CWorkspaceHost *host = WorkspaceHost())
        host->ShowHelpTopic(topic);
}

// ---------------------------------------------------------------------------
// Save As Custom Query

CQrySaveDlg::CQrySaveDlg(QWidget *parent, CQkQuery *query) : QDialog(parent), m_query(query)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Save As Custom Query"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Query Name:"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QString::number(kNameId));
    m_name->setMinimumWidth(260);
    label->setBuddy(m_name);
    row->addWidget(label);
    row->addWidget(m_name, 1);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(this);
    m_save = QdButton(buttons, QDialogButtonBox::Ok, kSaveId, QStringLiteral("Save"));
    m_save->setDefault(true);
    QdButton(buttons, QDialogButtonBox::Cancel, kCancelId, QString());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &t) { m_save->setEnabled(!t.isEmpty()); });
    m_save->setEnabled(false);
}

void CQrySaveDlg::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && m_name->text().isEmpty() && !name.isEmpty())
        m_name->setText(name);
    m_save->setEnabled(!m_name->text().isEmpty());
    QDialog::showEvent(event);
}

void CQrySaveDlg::accept()
{
    if (!m_query)
        return;
    UtRunOrShowProblem(this, [&] {
        QString trimmed;
        if (!QdCheckName(this, m_name, QStringLiteral("Query name must be supplied"), &trimmed))
            return;
        // Save asks before replacing another custom query and reports its own failures.
        if (!m_query->Save(trimmed, true))
            return;
        name = trimmed;
        QDialog::accept();
    });
}

bool QrySaveWithDialog(QWidget *parent, CQkQuery *query, bool saveAs)
{
    if (!query)
        return false;
    if (!query->isNew && !saveAs)
        return query->Save();
    CQrySaveDlg dialog(parent, query);
    dialog.name = query->GetName();
    dialog.NameEdit()->setText(dialog.name);
    return RunRecordDialog(&dialog) == QDialog::Accepted;
}

// ---------------------------------------------------------------------------
// New Custom Query

CQryNewDlg::CQryNewDlg(QWidget *parent, int presetKind, bool fixedType)
    : QDialog(parent), m_presetKind(presetKind), m_fixedType(fixedType)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("New Custom Query"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    auto *nameLabel = new QLabel(QStringLiteral("Query Name:"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QString::number(kNameId));
    m_name->setMinimumWidth(260);
    nameLabel->setBuddy(m_name);
    auto *typeLabel = new QLabel(QStringLiteral("Query Type:"), this);
    m_type = new QComboBox(this);
    m_type->setObjectName(QString::number(kTypeId));
    typeLabel->setBuddy(m_type);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(typeLabel, 1, 0);
    grid->addWidget(m_type, 1, 1);
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(this);
    m_create = QdButton(buttons, QDialogButtonBox::Ok, kCreateId, QStringLiteral("Create"));
    m_create->setDefault(true);
    QdButton(buttons, QDialogButtonBox::Cancel, kCancelId, QString());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The kinds by their names, sorted as the box lists them; the fact
    // queries as "Fact (event or attribute)".
    struct Entry
    {
        QString text;
        int kind;
    };
    std::vector<Entry> entries;
    if (m_fixedType && m_presetKind != -1) {
        entries.push_back({m_presetKind == kRecordKindFact ? QStringLiteral("Fact (event or attribute)")
                                                            : GetRecordKindName(m_presetKind, false, true),
                           m_presetKind});
    } else {
        for (int kind = 0; kind <= 10; ++kind)
            entries.push_back({GetRecordKindName(kind, false, true), kind});
        entries.push_back({QStringLiteral("Fact (event or attribute)"), kRecordKindFact});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    for (const Entry &e : entries)
        if (!e.text.isEmpty())
            m_type->addItem(e.text, e.kind);
    const int preset = m_presetKind == -1 ? 0 : m_presetKind;
    m_type->setCurrentIndex(m_type->findData(preset));
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &t) { m_create->setEnabled(!t.isEmpty()); });
    m_create->setEnabled(false);
}

CQryNewDlg::~CQryNewDlg() = default;

void CQryNewDlg::accept()
{
    QString trimmed;
    if (!QdCheckName(this, m_name, QStringLiteral("Missing Query name."), &trimmed))
        return;
    const int kind = m_fixedType ? m_presetKind : (m_type->currentIndex() >= 0 ? m_type->currentData().toInt() : -1);
    const CTypeNode *type = kind == kRecordKindFact ? CSchema::Global().FactGroup()
                            : kind >= 0            ? GetRecordTypeNode(kind)
                                                   : nullptr;
    if (!type) {
        UtMessageBox(this, QStringLiteral("Missing Query type."));
        m_type->setFocus();
        return;
    }
    // The template saves the query in the custom folder and reports its own failures.
    CQkQuery *query = CQkQuery::NewCustomQueryTemplate(trimmed, type);
    if (!query)
        return;
    m_newQuery.reset(query);
    name = trimmed;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Add Group

CQryAddGroupDlg::CQryAddGroupDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Add Group"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("New Group:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kEditId));
    m_edit->setMinimumWidth(260);
    label->setBuddy(m_edit);
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    layout->addLayout(row);
    auto *note = new QLabel(QStringLiteral("Groups are used for organising queries on the Query menu.  Use a vertical "
                                           "bar to separate group names when creating groups-within-groups.  See "
                                           "Help for more details."),
                            this);
    note->setObjectName(QString::number(kNoteId));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *buttons = new QDialogButtonBox(this);
    m_ok = QdButton(buttons, QDialogButtonBox::Ok, 1, QString());
    m_ok->setDefault(true);
    QdButton(buttons, QDialogButtonBox::Cancel, 2, QString());
    QPushButton *help = QdButton(buttons, QDialogButtonBox::Help, kHelpId, QString());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowQueryHelp(QStringLiteral("addquerygroupdialog.html")); });
    layout->addWidget(buttons);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &t) { m_ok->setEnabled(!t.isEmpty()); });
    m_ok->setEnabled(false);
}

void CQryAddGroupDlg::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && m_edit->text().isEmpty())
        m_edit->setText(text);
    m_ok->setEnabled(!m_edit->text().isEmpty());
    QDialog::showEvent(event);
}

void CQryAddGroupDlg::accept()
{
    QString tidied, error;
    if (!CheckQueryGroupName(m_edit->text().trimmed(), &tidied, &error)) {
        UtMessageBox(this, error);
        return;
    }
    text = tidied;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Custom Queries

namespace {

constexpr int kQdModifiedRole = Qt::UserRole + 1;

QString QdCustomFile(const QString &name)
{
    return QDir(GetQueryFolder(true)).filePath(name + QStringLiteral(".qkq"));
}

} // namespace

CCustomQueryListDlg::CCustomQueryListDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Custom Queries"));
    setSizeGripEnabled(false);
    auto *layout = new QGridLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(kListId));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({QStringLiteral("Query"), QStringLiteral("Last Updated")});
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionsClickable(true);
    // "Query" takes four sevenths of the width, "Last Updated" the rest.
    m_list->setMinimumSize(490, 260);
    m_list->setColumnWidth(0, 280);
    layout->addWidget(m_list, 0, 0, 6, 1);
    auto addButton = [&](int id, const QString &text, int row) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QString::number(id));
        layout->addWidget(button, row, 1);
        return button;
    };
    m_run = addButton(kRunId, QStringLiteral("Run"), 0);
    m_view = addButton(kViewId, QStringLiteral("View"), 1);
    m_delete = addButton(kDeleteId, QStringLiteral("Delete"), 2);
    QPushButton *close = addButton(kCloseId, QStringLiteral("Close"), 3);
    layout->setRowStretch(4, 1);
    auto *grip = new QSizeGrip(this);
    grip->setObjectName(QStringLiteral("1875"));
    layout->addWidget(grip, 5, 1, Qt::AlignBottom | Qt::AlignRight);
    connect(m_run, &QPushButton::clicked, this, &CCustomQueryListDlg::Run);
    connect(m_view, &QPushButton::clicked, this, &CCustomQueryListDlg::View);
    connect(m_delete, &QPushButton::clicked, this, &CCustomQueryListDlg::DeleteSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CCustomQueryListDlg::UpdateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { Run(); });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        SortBy(column, QApplication::keyboardModifiers() & Qt::AltModifier);
    });
    Refill();
    setMinimumSize(sizeHint());
}

void CCustomQueryListDlg::Refill()
{
    m_list->clear();
    QStringList names;
    if (!GetQueryFolder(true).isEmpty())
        ListQueryFiles(names, true, false, true);
    const QLocale locale;
    for (const QString &name : std::as_const(names)) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, name);
        const QFileInfo info(QdCustomFile(name));
        if (info.exists()) {
            const QDateTime when = info.lastModified().toLocalTime();
            item->setText(1, locale.toString(when, QLocale::ShortFormat).trimmed());
            item->setData(1, kQdModifiedRole, when);
        }
    }
    if (names.isEmpty()) {
        auto *empty = new QTreeWidgetItem(m_list);
        empty->setText(0, QStringLiteral("No custom queries found"));
        empty->setFlags(Qt::NoItemFlags);
    }
    UpdateButtons();
}

void CCustomQueryListDlg::SortBy(int column, bool reverse)
{
    QList<QTreeWidgetItem *> items;
    while (m_list->topLevelItemCount() > 0)
        items.append(m_list->takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(), [column, reverse](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        bool less;
        if (column == 0) {
            // The locale's collation; letter case counts.
            const int c = QString::localeAwareCompare(a->text(0), b->text(0));
            less = reverse ? c > 0 : c < 0;
        } else {
            // Newest first (oldest first reversed).
            const QDateTime x = a->data(1, kQdModifiedRole).toDateTime();
            const QDateTime y = b->data(1, kQdModifiedRole).toDateTime();
            less = reverse ? x < y : x > y;
        }
        return less;
    });
    m_list->addTopLevelItems(items);
}

void CCustomQueryListDlg::UpdateButtons()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    m_run->setEnabled(selected.size() == 1);
    m_view->setEnabled(selected.size() == 1);
    m_delete->setEnabled(!selected.isEmpty());
}

void CCustomQueryListDlg::Run()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.size() != 1)
        return;
    chosenName = selected.front()->text(0);
    done(kResultRun);
}

void CCustomQueryListDlg::View()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.size() != 1)
        return;
    chosenName = selected.front()->text(0);
    done(QDialog::Accepted);
}

void CCustomQueryListDlg::DeleteSelected()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    if (UtMessageBox(this, QStringLiteral("Selected custom queries will be deleted.  This action cannot be undone."),
                     QString(), kMbOkCancel) != kIdOk)
        return;
    for (QTreeWidgetItem *item : selected) {
        // A file that cannot be deleted keeps its row, without a message.
        const QString file = QdCustomFile(item->text(0));
        if (QFileInfo::exists(file) && !QFile::remove(file))
            continue;
        delete item;
    }
    UpdateButtons();
    GetUiAppSink().Broadcast(BroadcastHint::QueryListChanged, false);
}

// ---------------------------------------------------------------------------
// Select Query

CQrySelectDlg::CQrySelectDlg(QWidget *parent, bool hideNote, const CTypeNode *recordType) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    const int kind = recordType ? GetRecordKindOfType(recordType) : -1;
    const QString kindName = recordType ? GetRecordKindName(recordType->GetRecordKind(), false, true) : QString();
    setWindowTitle(kindName.isEmpty() || kind < 0 ? QStringLiteral("Select Query")
                                                  : QStringLiteral("Select %1 Query").arg(kindName));
    auto *layout = new QVBoxLayout(this);
    m_list = new CQryListBox(this);
    m_list->setObjectName(QString::number(kListId));
    m_list->setMinimumSize(320, 260);
    layout->addWidget(m_list, 1);
    if (!hideNote) {
        auto *note = new QLabel(QStringLiteral("If you select a Media record query, the records returned by the query "
                                               "will be displayed in the Media Window.  If you select any other type "
                                               "of query, the Media Window will display the media of the records "
                                               "returned."),
                                this);
        note->setObjectName(QString::number(kNoteId));
        note->setWordWrap(true);
        // A wrapped label's height is not part of the window's minimum size:
        // reserve its lines at the list's narrowest width so that a large
        // font never draws the note over the list.
        note->setMinimumHeight(note->heightForWidth(m_list->minimumWidth()));
        layout->addWidget(note);
    }
    auto *buttons = new QDialogButtonBox(this);
    m_ok = QdButton(buttons, QDialogButtonBox::Ok, 1, QString());
    m_ok->setDefault(true);
    QdButton(buttons, QDialogButtonBox::Cancel, 2, QString());
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setSizeGripEnabled(true);
    m_list->FillQueryList(true, recordType);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    m_ok->setEnabled(false);
}

void CQrySelectDlg::accept()
{
    if (m_list->GetSelectedQuery(&chosenName, &chosenCustom) < 0)
        return;
    QDialog::accept();
}

bool ChooseQueryDlg(QWidget *parent, bool hideNote, const CTypeNode *recordType, QString *name, bool *custom)
{
    CQrySelectDlg dialog(parent, hideNote, recordType);
    if (RunRecordDialog(&dialog) != QDialog::Accepted || dialog.chosenName.isEmpty())
        return false;
    if (name)
        *name = dialog.chosenName;
    if (custom)
        *custom = dialog.chosenCustom;
    return true;
}
