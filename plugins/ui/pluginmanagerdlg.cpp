#include "plugins/ui/pluginmanagerdlg.h"
#include "core/appids.h"

#include "plugins/ui/plugineditorwnd.h"

#include "plugins/host/pluginfiles.h"
#include "plugins/host/pluginhost.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"

#include "core/startup.h"
#include "core/uterror.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "ui/commands/commandregistry.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr char kEnabledExt[] = ".qk_lua";
constexpr char kDisabledExt[] = ".disabled_qk_lua";
constexpr int kEnabledRole = Qt::UserRole + 1;

const char kDisabledRunText[] =
    "The selected plugin has been disabled as the technology it uses has been upgraded, and as a result the plugin "
    "itself probably needs to be updated to run correctly.  If you originally downloaded it from the Lindorel plugin "
    "store, you are recommended to replace it with an updated version from the plugin store.  Alternatively, you can "
    "select it and click the 'Edit' button to enable it.  In that case, it is recommended that you test it using the "
    "Lindorel Sample project and make sure it runs correctly before using it with any of your own data.  Without at "
    "least some modifications, it probably will not run correctly.  See the Plugin Help for advice on how to update "
    "legacy plugins.";
const char kDisabledEditText[] =
    "The selected plugin has been disabled as the technology uses has been upgraded, and as a result the plugin "
    "itself probably needs to be updated to run correctly.  If you originally downloaded it from the Lindorel plugin "
    "store, you are recommended to click Cancel now and replace it with an updated version from the plugin store.  If "
    "however you decide to enable it, it is recommended that you test it using the Lindorel Sample project and make "
    "sure it runs correctly before using it with any of your own data.  Without at least some modifications, it "
    "probably will not run correctly.  See the Plugin Help for advice on how to update legacy plugins.\n\nClick OK "
    "to proceed and re-enable the selected plugin.";
const char kBeingEditedText[] =
    "File is currently being edited.  Please close the editor window for this file and retry.";

CPlugInDlg *g_instance = nullptr;
// Kept while the program runs (not saved).
bool g_expanded = false;
QRect g_rect;   // always with the expanded width
// The narrow window's first size.
constexpr QSize kInitialSize(480, 480);

QString PluginsFolder() { return GetPluginHostSink().AppFolder(AppFolder::Plugins); }

QString PluginPath(const QString &name, bool enabled)
{
    const QString folder = PluginsFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + name + QLatin1String(enabled ? kEnabledExt : kDisabledExt);
}

// The list, with "No Plugins Found" drawn over it when it is empty.
class CPluginList : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QTreeWidget::paintEvent(event);
        if (topLevelItemCount() == 0) {
            QPainter painter(viewport());
            painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop,
                             QStringLiteral("No Plugins Found"));
        }
    }
};

QPushButton *MakeButton(QWidget *parent, const QString &text, int id)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

QLabel *MakeValue(QWidget *parent, int id)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// ---------------------------------------------------------------------------
// The Plugins window

CPlugInDlg::CPlugInDlg(QWidget *owner, CPluginManagerHost host) : QDialog(owner), m_host(std::move(host))
{
    g_instance = this;
    setObjectName(QStringLiteral("PluginManager"));
    setWindowTitle(QStringLiteral("Plugins"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    m_list = new CPluginList(this);
    m_list->setObjectName(QStringLiteral("1021"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Plugin"), QStringLiteral("State")});
    m_list->setRootIsDecorated(false);
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 220);

    auto *details = new QGroupBox(QStringLiteral("Details Provided by Plugin"), this);
    details->setObjectName(QStringLiteral("2002"));
    auto *grid = new QGridLayout(details);
    m_title = MakeValue(details, 2600);
    m_author = MakeValue(details, 2601);
    m_version = MakeValue(details, 2604);
    m_type = MakeValue(details, 2606);
    m_updated = MakeValue(details, 2602);
    grid->addWidget(new QLabel(QStringLiteral("Title:"), details), 0, 0);
    grid->addWidget(m_title, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Author:"), details), 1, 0);
    grid->addWidget(m_author, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Version:"), details), 1, 2);
    grid->addWidget(m_version, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Type:"), details), 2, 0);
    grid->addWidget(m_type, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Last Updated:"), details), 2, 2);
    grid->addWidget(m_updated, 2, 3);
    m_description = new QPlainTextEdit(details);
    m_description->setObjectName(QStringLiteral("2685"));
    m_description->setReadOnly(true);
    m_description->setMaximumHeight(90);
    grid->addWidget(m_description, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_run = MakeButton(this, QStringLiteral("Run"), 2548);
    auto *store = MakeButton(this, QStringLiteral("Plugin Store..."), 4);
    auto *close = MakeButton(this, QStringLiteral("Close"), 33324);
    auto *help = MakeButton(this, QStringLiteral("Help"), 57670);
    m_more = MakeButton(this, QStringLiteral("More >>"), 3);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_run);
    bottom->addWidget(store);
    bottom->addStretch();
    bottom->addWidget(close);
    bottom->addWidget(help);
    bottom->addWidget(m_more);

    auto *left = new QVBoxLayout;
    left->addWidget(m_list, 1);
    left->addWidget(details);
    left->addLayout(bottom);

    m_rightColumn = new QWidget(this);
    m_rightColumn->setObjectName(QStringLiteral("1911"));
    auto *right = new QVBoxLayout(m_rightColumn);
    right->setContentsMargins(0, 0, 0, 0);
    m_new = MakeButton(m_rightColumn, QStringLiteral("New..."), 1702);
    m_edit = MakeButton(m_rightColumn, QStringLiteral("Edit..."), 1713);
    m_rename = MakeButton(m_rightColumn, QStringLiteral("Rename..."), 1714);
    m_import = MakeButton(m_rightColumn, QStringLiteral("Import..."), 1704);
    m_export = MakeButton(m_rightColumn, QStringLiteral("Export..."), 1705);
    m_delete = MakeButton(m_rightColumn, QStringLiteral("Delete"), 1733);
    m_howTo = MakeButton(m_rightColumn, QStringLiteral("How to Write Plugins"), 33383);
    m_toolsMenu = new QCheckBox(QStringLiteral("Add to Tools Menu"), m_rightColumn);
    m_toolsMenu->setObjectName(QStringLiteral("2607"));
    for (QWidget *w : {static_cast<QWidget *>(m_new), static_cast<QWidget *>(m_edit),
                       static_cast<QWidget *>(m_rename), static_cast<QWidget *>(m_import),
                       static_cast<QWidget *>(m_export), static_cast<QWidget *>(m_delete)})
        right->addWidget(w);
    right->addSpacing(12);
    right->addWidget(m_howTo);
    right->addSpacing(12);
    right->addWidget(m_toolsMenu);
    right->addStretch();

    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addWidget(m_rightColumn);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CPlugInDlg::OnSelectionChanged);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_expanded)
            OnEdit();
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *row = m_list->itemAt(pos);
        if (!row)
            return;
        m_list->setCurrentItem(row);
        QMenu menu(this);
        QAction *edit = menu.addAction(QStringLiteral("Edit"), this, &CPlugInDlg::OnEdit);
        edit->setEnabled(m_edit->isEnabled());
        menu.addAction(QStringLiteral("Rename"), this, &CPlugInDlg::OnRename);
        menu.addAction(QStringLiteral("Delete"), this, &CPlugInDlg::OnDelete);
        menu.exec(m_list->viewport()->mapToGlobal(pos));
    });
    connect(m_run, &QPushButton::clicked, this, &CPlugInDlg::OnRun);
    connect(store, &QPushButton::clicked, this, [this] {
        if (m_host.openStore)
            m_host.openStore(QStringLiteral("?ver=%1").arg(7));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_host.showHelp)
            m_host.showHelp(QStringLiteral("plugins_window.htm"));
    });
    help->setEnabled(bool(m_host.showHelp));
    connect(m_howTo, &QPushButton::clicked, this, [this] {
        if (m_host.showHelp)
            m_host.showHelp(QStringLiteral("plugins/introduction.htm"));
    });
    m_howTo->setEnabled(bool(m_host.showHelp));
    connect(m_more, &QPushButton::clicked, this, [this] { SetExpanded(!m_expanded); });
    connect(m_edit, &QPushButton::clicked, this, &CPlugInDlg::OnEdit);
    connect(m_new, &QPushButton::clicked, this, [] { OpenPluginEditor(); });
    connect(m_rename, &QPushButton::clicked, this, &CPlugInDlg::OnRename);
    connect(m_delete, &QPushButton::clicked, this, &CPlugInDlg::OnDelete);
    connect(m_import, &QPushButton::clicked, this, &CPlugInDlg::OnImport);
    connect(m_export, &QPushButton::clicked, this, &CPlugInDlg::OnExport);
    connect(m_toolsMenu, &QCheckBox::clicked, this, &CPlugInDlg::OnToolsMenu);

    m_expanded = g_expanded;
    m_rightColumn->setVisible(m_expanded);
    m_more->setText(m_expanded ? QStringLiteral("<< Less") : QStringLiteral("More >>"));
    // The size of the state; the place is set when the window is first shown
    // (Place), after its opener has restored whatever it keeps.
    resize(kInitialSize.width() + (m_expanded ? ExtraWidth() : 0), kInitialSize.height());
    Fill();
    m_list->setFocus();
    m_initialising = false;
}

CPlugInDlg::~CPlugInDlg()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CPlugInDlg *CPlugInDlg::Instance() { return g_instance; }

bool CPlugInDlg::IsEnabledRow(const QTreeWidgetItem *row) { return row && row->data(0, kEnabledRole).toBool(); }

QString CPlugInDlg::RowName(const QTreeWidgetItem *row) { return row ? row->text(0) : QString(); }

QTreeWidgetItem *CPlugInDlg::SelectedRow() const
{
    const QList<QTreeWidgetItem *> rows = m_list->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

QString CPlugInDlg::SelectedPath() const
{
    QTreeWidgetItem *row = SelectedRow();
    return row ? PluginPath(RowName(row), IsEnabledRow(row)) : QString();
}

void CPlugInDlg::Fill()
{
    m_list->clear();
    const QString folder = PluginsFolder();
    if (!folder.isEmpty()) {
        QDir dir(folder);
        for (bool enabled : {true, false}) {
            const QString ext = QLatin1String(enabled ? kEnabledExt : kDisabledExt);
            const QStringList files = dir.entryList({QLatin1Char('*') + ext}, QDir::Files);
            for (const QString &file : files) {
                auto *row = new QTreeWidgetItem(m_list);
                row->setText(0, file.left(file.size() - ext.size()));
                row->setText(1, enabled ? QString() : QStringLiteral("Disabled"));
                row->setData(0, kEnabledRole, enabled);
                if (!enabled)
                    row->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
            }
        }
    }
    m_list->sortItems(0, Qt::AscendingOrder);
    OnSelectionChanged();
}

void CPlugInDlg::RefreshAll()
{
    // The selected plugin stays selected when its file is still there.
    const QTreeWidgetItem *selected = SelectedRow();
    const QString name = RowName(selected);
    const bool enabled = IsEnabledRow(selected);
    Fill();
    if (!selected)
        return;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_list->topLevelItem(i);
        if (RowName(row) == name && IsEnabledRow(row) == enabled) {
            m_list->setCurrentItem(row);
            break;
        }
    }
}

void CPlugInDlg::PluginSaved(const QString &name, bool newName)
{
    if (newName)
        AddOrSelectRow(name);
    // Selecting a row already selected changes nothing; the header may have.
    OnSelectionChanged();
}

void CPlugInDlg::OnSelectionChanged()
{
    QTreeWidgetItem *row = SelectedRow();
    PluginHeaderInfo header;
    if (row && IsEnabledRow(row))
        ReadPluginHeader(PluginPath(RowName(row), true), header);
    m_title->setText(header.title);
    m_author->setText(header.author);
    m_version->setText(header.version);
    m_type->setText(header.type);
    m_updated->setText(header.lastupdated);
    m_description->setPlainText(header.description);
    PluginListEntry *entry = row && IsEnabledRow(row) ? FindPluginListEntry(RowName(row)) : nullptr;
    m_toolsMenu->setChecked(entry && entry->toolsMenu);
    UpdateButtons();
}

void CPlugInDlg::UpdateButtons()
{
    QTreeWidgetItem *row = SelectedRow();
    const bool enabled = IsEnabledRow(row);
    m_run->setEnabled(row != nullptr);
    // Edit... opens an enabled plugin in the plugin editor and re-enables a disabled one.
    m_edit->setEnabled(m_expanded && row);
    m_rename->setEnabled(m_expanded && row);
    m_delete->setEnabled(m_expanded && row);
    m_export->setEnabled(m_expanded && enabled && bool(m_host.exportPlugin));
    m_import->setEnabled(m_expanded && bool(m_host.importPlugin));
    m_toolsMenu->setEnabled(m_expanded && enabled);
    if (!enabled)
        m_toolsMenu->setChecked(false);
}

int CPlugInDlg::ExtraWidth() const
{
    return m_rightColumn->sizeHint().width() + std::max(0, layout()->spacing());
}

void CPlugInDlg::Place()
{
    // The window's own state wins over a place kept from another run (the
    // opener restores tool windows' last places): the width is the expanded
    // or the narrow one of this run's state.
    if (!g_rect.isValid()) {
        // The first time: the size of the state; the place the opener gave,
        // else centred over the owner (the dialog's own placing).
        resize(kInitialSize.width() + (m_expanded ? ExtraWidth() : 0), kInitialSize.height());
        return;
    }
    QRect rect = g_rect;
    if (!m_expanded)
        rect.setWidth(rect.width() - ExtraWidth());
    setGeometry(rect);
}

void CPlugInDlg::SetExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    const int extra = ExtraWidth();
    m_expanded = expanded;
    g_expanded = expanded;
    m_rightColumn->setVisible(expanded);
    m_more->setText(expanded ? QStringLiteral("<< Less") : QStringLiteral("More >>"));
    resize(width() + (expanded ? extra : -extra), height());
    OnSelectionChanged();
}

void CPlugInDlg::MarkRunning(const QString &name, bool running)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_list->topLevelItem(i);
        if (IsEnabledRow(row) && RowName(row).compare(name, Qt::CaseInsensitive) == 0)
            row->setText(1, running ? QStringLiteral("Running") : QString());
    }
}

void CPlugInDlg::AddOrSelectRow(const QString &name)
{
    QTreeWidgetItem *found = nullptr;
    for (int i = 0; i < m_list->topLevelItemCount() && !found; ++i) {
        QTreeWidgetItem *row = m_list->topLevelItem(i);
        if (RowName(row).compare(name, Qt::CaseInsensitive) == 0)
            found = row;
    }
    if (!found) {
        found = new QTreeWidgetItem(m_list);
        found->setText(0, name);
        found->setData(0, kEnabledRole, true);
    }
    m_list->setCurrentItem(found);
}

void CPlugInDlg::OnRun()
{
    QTreeWidgetItem *row = SelectedRow();
    if (!row)
        return;
    if (!IsEnabledRow(row)) {
        UtCoreMessageBox(QLatin1String(kDisabledRunText), QString(), kMbOk, this);
        return;
    }
    const QString path = PluginPath(RowName(row), true);
    if (IsReportPlugin(path)) {
        // A report plugin's report lives in the plugins folder.
        OpenReportFile(path, kRptPlugin, true);
        return;
    }
    QPointer<CPlugInDlg> self(this);
    RunPlugin(this, path);
    if (self)
        self->MarkRunning(RowName(row), false);
}

QString CPlugInDlg::ReEnable(const QString &name)
{
    const QString disabled = PluginPath(name, false);
    if (disabled.isEmpty() || !QFileInfo::exists(disabled))
        return QString();
    QString enabled = PluginPath(name, true);
    if (QFileInfo::exists(enabled) && !UtMakeUniqueFileName(&enabled, false))
        return QString();
    if (!TryRenameFile(disabled, enabled))
        return QString();
    const QString newName = QFileInfo(enabled).fileName().chopped(int(qstrlen(kEnabledExt)));
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_list->topLevelItem(i);
        if (!IsEnabledRow(row) && RowName(row) == name) {
            row->setText(0, newName);
            row->setText(1, QString());
            row->setData(0, kEnabledRole, true);
            row->setForeground(0, palette().brush(QPalette::Active, QPalette::Text));
            m_list->setCurrentItem(row);
            break;
        }
    }
    OnSelectionChanged();
    if (m_host.pluginsChanged)
        m_host.pluginsChanged();
    return newName;
}

void CPlugInDlg::OnEdit()
{
    QTreeWidgetItem *row = SelectedRow();
    if (!row)
        return;
    if (IsEnabledRow(row)) {
        OpenPluginEditor(PluginPath(RowName(row), true));
        return;
    }
    if (UtCoreMessageBox(QLatin1String(kDisabledEditText), QString(), kMbOkCancel, this) != kIdOk)
        return;
    if (!ReEnable(RowName(row)).isEmpty())
        UtCoreMessageBox(QStringLiteral("Plugin has been re-enabled"), QString(), kMbOk, this);
    else
        UtCoreMessageBox(UtProblemText(), QString(), kMbOk, this);
}

void CPlugInDlg::OnRename()
{
    QTreeWidgetItem *row = SelectedRow();
    if (!row)
        return;
    if (!IsEnabledRow(row)) {
        UtCoreMessageBox(QLatin1String(kDisabledRunText), QString(), kMbOk, this);
        return;
    }
    const QString oldName = RowName(row);
    if (FindPluginEditor(PluginPath(oldName, true))) {
        UtCoreMessageBox(QLatin1String(kBeingEditedText), QString(), kMbOk, this);
        return;
    }
    CPlugInNameDlg dialog(this, oldName.trimmed());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString newName = dialog.Name();
    if (newName.isEmpty() || newName == oldName)
        return;
    const QString oldPath = PluginPath(oldName, true);
    const QString newPath = PluginPath(newName, true);
    if (newPath.compare(oldPath, Qt::CaseInsensitive) != 0 &&
        (QFileInfo::exists(newPath) || !QFileInfo::exists(oldPath)))
        return;
    if (!TryRenameFile(oldPath, newPath))
        return;
    row->setText(0, newName);
    if (PluginListEntry *entry = FindPluginListEntry(oldName)) {
        entry->name = newName;
        SavePluginList();
    }
    m_list->sortItems(0, Qt::AscendingOrder);
    OnSelectionChanged();
}

void CPlugInDlg::OnDelete()
{
    QTreeWidgetItem *row = SelectedRow();
    if (!row)
        return;
    const QString name = RowName(row);
    const QString path = PluginPath(name, IsEnabledRow(row));
    if (FindPluginEditor(path)) {
        UtCoreMessageBox(QLatin1String(kBeingEditedText), QString(), kMbOk, this);
        return;
    }
    if (UtCoreMessageBox(QStringLiteral("Plugin \"%1\" will be deleted").arg(name), QString(), kMbOkCancel, this) !=
        kIdOk)
        return;
    QFile::remove(path);
    if (QFileInfo::exists(path)) {
        UtCoreMessageBox(UtProblemText(), QString(), kMbOk, this);
        return;
    }
    delete row;
    if (PluginListEntry *entry = FindPluginListEntry(name)) {
        RemovePluginListEntry(entry);
        SavePluginList();
    }
    const QFileInfo info(path);
    const QString definition = info.path() + QLatin1Char('/') + name + QStringLiteral(".qkr");
    if (QFileInfo::exists(definition))
        QFile::remove(definition);
    OnSelectionChanged();
}

void CPlugInDlg::OnImport()
{
    if (m_host.importPlugin && m_host.importPlugin())
        Fill();
}

void CPlugInDlg::OnExport()
{
    QTreeWidgetItem *row = SelectedRow();
    if (row && IsEnabledRow(row) && m_host.exportPlugin)
        m_host.exportPlugin(PluginPath(RowName(row), true));
}

void CPlugInDlg::OnToolsMenu(bool checked)
{
    QTreeWidgetItem *row = SelectedRow();
    if (!row || !IsEnabledRow(row))
        return;
    const QString name = RowName(row);
    PluginListEntry *entry = FindPluginListEntry(name);
    if (checked) {
        if (!entry)
            entry = AddPluginListEntry(name);
        if (entry)
            entry->toolsMenu = true;
    } else if (entry) {
        RemovePluginListEntry(entry);
    }
    SavePluginList();
}

void CPlugInDlg::RememberRect()
{
    if (m_initialising || isMaximized() || !isVisible())
        return;
    QRect rect = geometry();
    if (!m_expanded)
        rect.setWidth(rect.width() + ExtraWidth());
    g_rect = rect;
}

void CPlugInDlg::showEvent(QShowEvent *event)
{
    // Each show: this run's place (a dialog shown again would be centred anew).
    Place();
    if (m_placed) {
        // Shown again after a close: the files may have changed meanwhile.
        Fill();
    }
    m_placed = true;
    QDialog::showEvent(event);
}

void CPlugInDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    RememberRect();
}

void CPlugInDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    RememberRect();
}

void CPlugInDlg::done(int result)
{
    // Enter does nothing; Close and Escape close the window.
    if (result == QDialog::Accepted)
        return;
    QDialog::done(result);
}

// ---------------------------------------------------------------------------
// The plugin name dialog

CPlugInNameDlg::CPlugInNameDlg(QWidget *parent, const QString &name) : QDialog(parent)
{
    setObjectName(QStringLiteral("PluginName"));
    setWindowTitle(QStringLiteral("Plugin Name"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Plugin Name:"), this));
    m_edit = new QLineEdit(name, this);
    m_edit->setObjectName(QStringLiteral("1395"));
    layout->addWidget(m_edit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    m_ok->setEnabled(!name.isEmpty());
    setMinimumWidth(320);
}

void CPlugInNameDlg::accept()
{
    const QString name = m_edit->text().trimmed();
    if (name.isEmpty()) {
        UtCoreMessageBox(QStringLiteral("Please enter a name"), QString(), kMbOk, this);
        m_edit->setFocus();
        return;
    }
    QString error;
    if (!UtValidateFileName(name, &error, false, QStringLiteral("[]"))) {
        UtCoreMessageBox(error, QString(), kMbOk, this);
        m_edit->setFocus();
        return;
    }
    const QString path = PluginPath(name, true);
    // The file system here tells names apart by case; a plugin named the same
    // in other capitals is taken as the same plugin, as the list matches them.
    bool exists = QFileInfo::exists(path);
    if (!exists && !path.isEmpty()) {
        const QString file = QFileInfo(path).fileName();
        for (const QString &other : QDir(QFileInfo(path).path()).entryList(QDir::Files))
            if (other.compare(file, Qt::CaseInsensitive) == 0)
                exists = true;
    }
    if (exists) {
        UtCoreMessageBox(QStringLiteral("File already exists.  Please choose another name"), QString(), kMbOk, this);
        m_edit->setFocus();
        return;
    }
    m_name = name;
    m_path = path;
    QDialog::accept();
}

// ---------------------------------------------------------------------------

void RegisterPluginManagerUi(CCommandRegistry &registry, CPluginManagerHost host)
{
    RegisterPluginMenuContainers(registry);
    SetPluginEditorHost(host.editor);
    registry.AddToolWindow(ToolWindow::PluginManager, [host](QWidget *owner) -> QWidget * {
        if (CPlugInDlg *open = CPlugInDlg::Instance())
            return open;
        return new CPlugInDlg(owner, host);
    });
}
