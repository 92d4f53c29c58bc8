// The Manage Autotext dialog (see autotextmgrdlg.h).

#include "richtext/edit/autotextmgrdlg.h"

#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "core/ui/utproblem.h"
#include "core/ui/utshell.h"
#include "core/uterror.h"
#include "core/utfile.h"
#include "prefs/prefs.h"
#include "richtext/autotextfiles.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/richtext.h"
#include "ui/filenamedlg.h"
#include "ui/uiappsink.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include <functional>

namespace {

constexpr int kLibraryFolder = 43;
constexpr int kPluginsLibraryFolder = 44;
constexpr int kInstalledLibraryFolder = 48;
constexpr int kDocumentsFolder = 55;


// Kept until the program ends (not saved): where the dialog was, and the
// folders of the last export and import.
QRect g_placement;
QString g_exportFolder;
QString g_importFolder;

QString JoinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QPixmap RowImage(int kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == CAutotextMgrDlg::kImageRoot || kind == CAutotextMgrDlg::kImageFolder) {
        const QColor fill = kind == CAutotextMgrDlg::kImageRoot ? QColor(90, 130, 200) : QColor(236, 196, 88);
        p.setPen(fill.darker(150));
        p.setBrush(fill);
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 6, 2));
    } else {
        const QColor fill = kind == CAutotextMgrDlg::kImageStandard ? QColor(244, 160, 196) : QColor(250, 250, 250);
        p.setPen(QColor(90, 90, 90));
        p.setBrush(fill);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.setPen(QColor(120, 120, 120));
        for (int y = 5; y <= 11; y += 3)
            p.drawLine(QPointF(5.5, y + 0.5), QPointF(10.5, y + 0.5));
    }
    return pixmap;
}

bool IsFolderRow(const CTreeBoxItem *row)
{
    return row && row->key == CAutotextMgrDlg::kFolder;
}

bool IsFileRow(const CTreeBoxItem *row)
{
    return row && (row->key == CAutotextMgrDlg::kStandardFile || row->key == CAutotextMgrDlg::kOwnFile);
}

// Folders come before files; otherwise the caseless name decides.
bool ComesBefore(const CTreeBoxItem *a, const CTreeBoxItem *b)
{
    const bool folderA = IsFolderRow(a), folderB = IsFolderRow(b);
    if (folderA != folderB)
        return folderA;
    return a->text.compare(b->text, Qt::CaseInsensitive) < 0;
}

QString Plural(int n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

} // namespace

CAutotextMgrDlg::CAutotextMgrDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Manage Autotext"));
    libraryFolder = GetUiAppSink().AppFolder(kLibraryFolder);
    pluginsFolder = GetUiAppSink().AppFolder(kPluginsLibraryFolder);
    installFolder = GetUiAppSink().AppFolder(kInstalledLibraryFolder);
    resize(560, 420);

    m_autotext = new QRadioButton(QStringLiteral("Autotext"), this);
    m_autotext->setObjectName(QString::number(kIdAutotext));
    m_autotext->setGeometry(12, 8, 140, 24);
    m_pluginsButton = new QRadioButton(QStringLiteral("Autotext for Plugins"), this);
    m_pluginsButton->setObjectName(QString::number(kIdPlugins));
    m_pluginsButton->setGeometry(160, 8, 200, 24);
    m_autotext->setChecked(true);
    connect(m_autotext, &QRadioButton::clicked, this, [this] { SetPluginsMode(false); });
    connect(m_pluginsButton, &QRadioButton::clicked, this, [this] { SetPluginsMode(true); });

    MakeImages();
    m_tree = new CTreeBox;
    m_tree->Create(CTreeBox::kStyleTree | CTreeBox::kStyleMultiSelect, Rect(12, 38, 420, 410), this, kIdTree, this,
                   16, 16);
    m_tree->setObjectName(QString::number(kIdTree));
    m_tree->imageLists[0] = &m_images;
    m_tree->emptyText = QStringLiteral("No Autotext");

    struct ButtonDef
    {
        const char *text;
        int id;
        int top;
    };
    const ButtonDef defs[] = {
        {"Add", kIdAdd, 38},           {"Edit...", kIdEdit, 70},         {"Clone...", kIdClone, 102},
        {"Rename...", kIdRename, 134}, {"Reset...", kIdReset, 166},      {"Delete...", kIdDelete, 198},
        {"Import...", kIdImport, 246}, {"Export...", kIdExport, 278},    {"Help", kIdHelp, 340},
        {"Close", kIdClose, 376},
    };
    for (const ButtonDef &d : defs) {
        auto *b = new QPushButton(QString::fromLatin1(d.text), this);
        b->setObjectName(QString::number(d.id));
        b->setGeometry(444, d.top, 104, 28);
        b->setAutoDefault(false);
        m_buttons.append(b);
    }
    // The whole Add button opens its menu.
    Button(kIdAdd)->setText(QStringLiteral("Add  \u25BE"));
    connect(Button(kIdAdd), &QPushButton::clicked, this, &CAutotextMgrDlg::RunAddMenu);
    connect(Button(kIdEdit), &QPushButton::clicked, this, &CAutotextMgrDlg::OnEdit);
    connect(Button(kIdClone), &QPushButton::clicked, this, &CAutotextMgrDlg::OnClone);
    connect(Button(kIdRename), &QPushButton::clicked, this, &CAutotextMgrDlg::OnRename);
    connect(Button(kIdReset), &QPushButton::clicked, this, &CAutotextMgrDlg::OnReset);
    connect(Button(kIdDelete), &QPushButton::clicked, this, &CAutotextMgrDlg::OnDelete);
    connect(Button(kIdImport), &QPushButton::clicked, this, &CAutotextMgrDlg::OnImport);
    connect(Button(kIdExport), &QPushButton::clicked, this, &CAutotextMgrDlg::OnExport);
    connect(Button(kIdClose), &QPushButton::clicked, this, &QDialog::reject);
    // Help (57670) has no handler here: the application's dialog help opens
    // the page of template 1122 ("manageautotextdialog.html").

    const Rect client(0, 0, width(), height());
    m_anchors.AddControl(this, m_tree, client, AnchorNone, nullptr, AnchorLeft, nullptr, AnchorBottom, nullptr,
                         AnchorRight, nullptr);
    for (QPushButton *b : m_buttons) {
        const bool bottom = b->objectName() == QString::number(kIdClose) || b->objectName() == QString::number(kIdHelp);
        m_anchors.AddControl(this, b, client, bottom ? AnchorBottom : AnchorNone, nullptr, AnchorRight, nullptr,
                             bottom ? AnchorBottom : AnchorNone, nullptr, AnchorRight, nullptr);
    }
    m_anchors.InstallResizing(this);
    m_minimum = size();
    if (g_placement.isValid())
        setGeometry(g_placement);
}

CAutotextMgrDlg::~CAutotextMgrDlg()
{
    // The tree reports to this object while it is destroyed: it goes first.
    delete m_tree;
    m_tree = nullptr;
}

void CAutotextMgrDlg::MakeImages()
{
    m_images.clear();
    for (int kind = kImageRoot; kind <= kImageOwn; ++kind)
        m_images.append(RowImage(kind));
}

QPushButton *CAutotextMgrDlg::Button(int id) const
{
    for (QPushButton *b : m_buttons)
        if (b->objectName() == QString::number(id))
            return b;
    return nullptr;
}

void CAutotextMgrDlg::showEvent(QShowEvent *event)
{
    if (!m_initialised)
        InitDialog();
    QDialog::showEvent(event);
}

void CAutotextMgrDlg::InitDialog()
{
    m_initialised = true;
    m_initialising = true;
    Fill();
    m_tree->setFocus();
    UpdateButtons();
    m_initialising = false;
}

void CAutotextMgrDlg::RememberPlacement()
{
    if (!m_initialising && isVisible() && !isMaximized())
        g_placement = geometry();
}

void CAutotextMgrDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    RememberPlacement();
}

void CAutotextMgrDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_minimum.isValid() && (width() < m_minimum.width() || height() < m_minimum.height()))
        resize(qMax(width(), m_minimum.width()), qMax(height(), m_minimum.height()));
    RememberPlacement();
}

void CAutotextMgrDlg::SetPluginsMode(bool plugins)
{
    m_plugins = plugins;
    m_autotext->setChecked(!plugins);
    m_pluginsButton->setChecked(plugins);
    Fill();
    UpdateButtons();
}

// ---- the tree ----

void CAutotextMgrDlg::Fill()
{
    m_tree->DeleteAllItems();
    m_rootPath = QDir::cleanPath(m_plugins ? pluginsFolder : libraryFolder);
    m_installPath = QDir::cleanPath(installFolder);
    CTreeBoxItem *root =
        m_tree->InsertItem(nullptr, 1, 0, true, m_plugins ? QStringLiteral("Autotext for Plugins") : QStringLiteral("Autotext"),
                           kImageRoot, kImageRoot, 0, kFolder);
    if (!m_rootPath.isEmpty())
        FillFolder(root, m_rootPath);
    if (root && root->firstChild)
        m_tree->ExpandItem(root, true);
    m_tree->Refresh();
}

void CAutotextMgrDlg::FillFolder(CTreeBoxItem *row, const QString &path)
{
    QStringList folders, files;
    UtListFolders(&folders, JoinPath(path, QStringLiteral("*")));
    UtListFiles(&files, JoinPath(path, QStringLiteral("*.kwt")), QStringLiteral("kwt"), true);
    QList<CTreeBoxItem *> folderRows;
    for (const QString &name : folders)
        folderRows.append(m_tree->InsertItem(row, 1, 0, false, name, kImageFolder, kImageFolder, 0, kFolder, true));
    for (const QString &name : files) {
        CTreeBoxItem *fileRow = m_tree->InsertItem(row, 1, 0, false, name, kImageOwn, kImageOwn, 0, kOwnFile, true);
        const bool standard = UtFileExists(InstallPathOf(fileRow));
        if (standard)
            m_tree->SetItem(fileRow, nullptr, false, 0, false, 0, true, kStandardFile, true, kImageStandard,
                            kImageStandard);
    }
    for (CTreeBoxItem *folderRow : folderRows)
        if (folderRow)
            FillFolder(folderRow, JoinPath(path, folderRow->text));
}

QString CAutotextMgrDlg::RelativeOf(const CTreeBoxItem *row) const
{
    QStringList parts;
    for (const CTreeBoxItem *r = row; r && r->parent; r = r->parent)
        parts.prepend(r->text);
    return parts.join(QLatin1Char('/'));
}

QString CAutotextMgrDlg::GetAutotextFilePath(const CTreeBoxItem *row) const
{
    const QString relative = RelativeOf(row);
    QString path = relative.isEmpty() ? m_rootPath : JoinPath(m_rootPath, relative);
    if (IsFileRow(row))
        path += QStringLiteral(".kwt");
    return path;
}

QString CAutotextMgrDlg::InstallPathOf(const CTreeBoxItem *row) const
{
    if (m_installPath.isEmpty())
        return QString();
    const QString relative = RelativeOf(row);
    QString path = relative.isEmpty() ? m_installPath : JoinPath(m_installPath, relative);
    if (IsFileRow(row))
        path += QStringLiteral(".kwt");
    return path;
}

CTreeBoxItem *CAutotextMgrDlg::FindRow(const QString &relative) const
{
    CTreeBoxItem *row = m_tree->HeadItem();
    if (!row)
        return nullptr;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        CTreeBoxItem *child = row->firstChild;
        while (child && child->text.compare(part, Qt::CaseInsensitive) != 0)
            child = child->nextSibling;
        if (!child)
            return nullptr;
        row = child;
    }
    return row;
}

QStringList CAutotextMgrDlg::RowPaths() const
{
    QStringList out;
    std::function<void(const CTreeBoxItem *)> walk = [&](const CTreeBoxItem *row) {
        for (const CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling) {
            out.append(RelativeOf(c) + (IsFolderRow(c) ? QStringLiteral("/") : QString()));
            walk(c);
        }
    };
    if (CTreeBoxItem *root = m_tree->HeadItem())
        walk(root);
    return out;
}

void CAutotextMgrDlg::SortAutotextRows(CTreeBoxItem *folder)
{
    if (!IsFolderRow(folder))
        return;
    bool moved = true;
    while (moved) {
        moved = false;
        CTreeBoxItem *previous = nullptr;
        for (CTreeBoxItem *row = folder->firstChild; row && row->nextSibling;) {
            CTreeBoxItem *next = row->nextSibling;
            if (ComesBefore(next, row)) {
                // next goes before row: after the row before it.
                m_tree->MoveItem(next, folder, previous, false);
                moved = true;
                previous = next;
            } else {
                previous = row;
                row = next;
            }
        }
    }
    m_tree->Refresh();
}

CTreeBoxItem *CAutotextMgrDlg::InsertFolderRow(CTreeBoxItem *parent, const QString &name)
{
    CTreeBoxItem *row = m_tree->InsertItem(parent, 1, 0, false, name, kImageFolder, kImageFolder, 0, kFolder, true);
    SortAutotextRows(parent);
    return row;
}

CTreeBoxItem *CAutotextMgrDlg::InsertFileRow(CTreeBoxItem *parent, const QString &name, bool standard)
{
    const int image = standard ? kImageStandard : kImageOwn;
    CTreeBoxItem *row = m_tree->InsertItem(parent, 1, 0, false, name, image, image, 0,
                                           standard ? kStandardFile : kOwnFile, true);
    SortAutotextRows(parent);
    return row;
}

void CAutotextMgrDlg::CompleteFromInstallation(CTreeBoxItem *row)
{
    const QString installed = InstallPathOf(row);
    if (installed.isEmpty() || !UtFolderExists(installed))
        return;
    auto hasChild = [](CTreeBoxItem *parent, const QString &name, bool folder) {
        for (CTreeBoxItem *c = parent->firstChild; c; c = c->nextSibling)
            if (IsFolderRow(c) == folder && c->text.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QStringList files, folders;
    UtListFiles(&files, JoinPath(installed, QStringLiteral("*.kwt")), QStringLiteral("kwt"), true);
    UtListFolders(&folders, JoinPath(installed, QStringLiteral("*")));
    for (const QString &name : files)
        if (!hasChild(row, name, false))
            m_tree->InsertItem(row, 1, 0, false, name, kImageStandard, kImageStandard, 0, kStandardFile, true);
    for (const QString &name : folders)
        if (!hasChild(row, name, true))
            m_tree->InsertItem(row, 1, 0, false, name, kImageFolder, kImageFolder, 0, kFolder, true);
    SortAutotextRows(row);
    for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
        if (IsFolderRow(c))
            CompleteFromInstallation(c);
}

QList<CTreeBoxItem *> CAutotextMgrDlg::SelectedRows() const
{
    QList<CTreeBoxItem *> out;
    for (CTreeBoxItem *r = m_tree->GetNextSelectedItem(nullptr); r; r = m_tree->GetNextSelectedItem(r))
        out.append(r);
    return out;
}

CTreeBoxItem *CAutotextMgrDlg::SingleSelected() const
{
    const QList<CTreeBoxItem *> rows = SelectedRows();
    return rows.size() == 1 ? rows.first() : nullptr;
}

void CAutotextMgrDlg::SelectRow(CTreeBoxItem *row)
{
    if (!row)
        return;
    for (CTreeBoxItem *p = row->parent; p; p = p->parent)
        if (p->expandState != 1)
            m_tree->ExpandItem(p, true);
    m_tree->Refresh();
    m_tree->DeselectAll(nullptr, true, false);
    m_tree->SetCaretItem(row, true);
    m_tree->EnsureVisible(row);
    UpdateButtons();
}

void CAutotextMgrDlg::UpdateButtons()
{
    const QList<CTreeBoxItem *> rows = SelectedRows();
    const bool one = rows.size() == 1;
    const bool oneFile = one && IsFileRow(rows.first());
    Button(kIdAdd)->setEnabled(one);
    Button(kIdRename)->setEnabled(one);
    Button(kIdEdit)->setEnabled(oneFile);
    Button(kIdClone)->setEnabled(oneFile);
    Button(kIdDelete)->setEnabled(!rows.isEmpty());
    Button(kIdReset)->setEnabled(!rows.isEmpty() && !m_plugins);
    Button(kIdImport)->setEnabled(!m_plugins);
    Button(kIdExport)->setEnabled(!m_plugins);
}

void CAutotextMgrDlg::OnSelChanged(CTreeBox *)
{
    UpdateButtons();
}

bool CAutotextMgrDlg::OnLButtonDblClk(CTreeBox *, CTreeBoxItem *row, int)
{
    if (!IsFileRow(row))
        return true;
    SelectRow(row);
    OnEdit();
    return false;
}

bool CAutotextMgrDlg::OnRButtonUp(CTreeBox *, CTreeBoxItem *, int, int x, int y, int *)
{
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    if (!menu)
        return true;
    // The top goes down to the next row boundary.
    const int rowHeight = qMax(1, m_tree->RowHeight());
    QPoint at = m_tree->mapToGlobal(QPoint(x, y));
    at.setY((at.y() + rowHeight - 1) / rowHeight * rowHeight);
    const int chosen = RunRichEditMenu(menu.get(), at);
    menu.reset();
    switch (chosen) {
    case kCmdAddFile:
    case kCmdAddFolder: OnAddCommand(chosen); break;
    case kIdEdit: OnEdit(); break;
    case kIdClone: OnClone(); break;
    case kIdRename: OnRename(); break;
    case kIdReset: OnReset(); break;
    case kIdDelete: OnDelete(); break;
    default: break;
    }
    return false;
}

QMenu *CAutotextMgrDlg::CreateContextMenu()
{
    const QList<CTreeBoxItem *> rows = SelectedRows();
    if (rows.isEmpty())
        return nullptr;
    auto *menu = new QMenu;
    auto add = [](QMenu *m, const QString &text, int id, bool enabled) {
        QAction *a = m->addAction(text);
        a->setData(id);
        a->setEnabled(enabled);
        return a;
    };
    if (rows.size() == 1) {
        QMenu *sub = menu->addMenu(QStringLiteral("Add"));
        add(sub, QStringLiteral("File..."), kCmdAddFile, true);
        add(sub, IsFolderRow(rows.first()) ? QStringLiteral("Child Folder...") : QStringLiteral("Folder..."),
            kCmdAddFolder, true);
    } else {
        menu->addAction(QStringLiteral("Add"))->setEnabled(false);
    }
    const bool oneFile = rows.size() == 1 && IsFileRow(rows.first());
    add(menu, QStringLiteral("Edit..."), kIdEdit, oneFile);
    add(menu, QStringLiteral("Clone..."), kIdClone, oneFile);
    add(menu, QStringLiteral("Rename..."), kIdRename, rows.size() == 1);
    add(menu, QStringLiteral("Reset..."), kIdReset, !m_plugins);   // plugins have no standard set
    add(menu, QStringLiteral("Delete..."), kIdDelete, true);
    return menu;
}

// ---- actions ----

bool CAutotextMgrDlg::AskName(const QString &folder, const QString &initial, bool folderMode, QString *path,
                              QString *name)
{
    CUtFileNameDlg dlg(this);
    dlg.folder = folder;
    dlg.initialName = initial;
    dlg.folderMode = folderMode;
    dlg.extension = folderMode ? QString() : QStringLiteral(".kwt");
    if (RunRichEditDialog(&dlg) != QDialog::Accepted || dlg.resultPath.isEmpty())
        return false;
    *path = dlg.resultPath;
    *name = dlg.enteredName;
    return true;
}

void CAutotextMgrDlg::RunAddMenu()
{
    CTreeBoxItem *row = SingleSelected();
    if (!row)
        return;
    QMenu menu;
    menu.addAction(QStringLiteral("File..."))->setData(int(kCmdAddFile));
    menu.addAction(IsFolderRow(row) ? QStringLiteral("Child Folder...") : QStringLiteral("Folder..."))
        ->setData(int(kCmdAddFolder));
    QPushButton *button = Button(kIdAdd);
    const int chosen = RunRichEditMenu(&menu, button->mapToGlobal(QPoint(0, button->height())));
    if (chosen)
        OnAddCommand(chosen);
}

void CAutotextMgrDlg::OnAddCommand(int command)
{
    CTreeBoxItem *row = SingleSelected();
    if (!row)
        return;
    CTreeBoxItem *folderRow = IsFolderRow(row) ? row : row->parent;
    const QString folder = GetAutotextFilePath(folderRow);
    QString path, name;
    const bool folderMode = command == kCmdAddFolder;
    if (!AskName(folder, QString(), folderMode, &path, &name))
        return;
    CTreeBoxItem *added = nullptr;
    if (folderMode) {
        UtCreateFolderPath(path);
        added = InsertFolderRow(folderRow, name);
    } else {
        UtCreateFolderPath(folder);
        UtSaveMemoryToFile(path, QByteArray());
        added = InsertFileRow(folderRow, name, false);
    }
    SelectRow(added);
    if (!folderMode)
        OnEdit();
}

void CAutotextMgrDlg::OnEdit()
{
    CTreeBoxItem *row = SingleSelected();
    if (!IsFileRow(row))
        return;
    if (row->key == kStandardFile)
        CPrefs::ShowBeginnersHelp(17, 454);
    const QString path = GetAutotextFilePath(row);
    CRichText value;
    value.LoadKwtFile(path);
    CQkRichEditDlg dlg(this);
    dlg.SetAutotextMode(true);
    dlg.SetInitialText(value.text, &value.links);
    dlg.SetCaption(row->text.isEmpty() ? QStringLiteral("Autotext") : row->text);
    if (dlg.DoModal() == QDialog::Accepted) {
        CRichText result;
        if (dlg.GetResultText(result.text, result.links)) {
            result.MakeRich();
            if (!result.SaveKwtFile(path))
                UtMessageBox(this, QStringLiteral("Save failed."));
        }
    }
    UpdateButtons();
}

void CAutotextMgrDlg::OnClone()
{
    CTreeBoxItem *row = SingleSelected();
    if (!IsFileRow(row))
        return;
    QString path, name;
    if (!AskName(GetAutotextFilePath(row->parent), row->text, false, &path, &name))
        return;
    UtCopyFile(GetAutotextFilePath(row), path, false);
    if (!UtFileExists(path))
        return;
    SelectRow(InsertFileRow(row->parent, name, false));
}

void CAutotextMgrDlg::OnRename()
{
    CTreeBoxItem *row = SingleSelected();
    if (!row)
        return;
    if (!row->parent) {
        UtMessageBox(this, QStringLiteral("You cannot rename the root folder"));
        return;
    }
    const bool folder = IsFolderRow(row);
    const QString oldPath = GetAutotextFilePath(row);
    QString path, name;
    if (!AskName(GetAutotextFilePath(row->parent), row->text, folder, &path, &name))
        return;
    if (path.compare(oldPath, Qt::CaseInsensitive) == 0)
        return;   // nothing but the letter case changed
    if (!TryRenameFile(oldPath, path)) {
        UtShowProblem(this);
        return;
    }
    m_tree->SetItem(row, &name, false, 0, false, 0, false, 0, false, 0, 0);
    if (!folder) {
        // The kind stays; the picture follows the installed copy of the new name.
        const int image = UtFileExists(InstallPathOf(row)) ? kImageStandard : kImageOwn;
        m_tree->SetItem(row, nullptr, false, 0, false, 0, false, 0, true, quint32(image), quint32(image));
    }
    SortAutotextRows(row->parent);
    SelectRow(row);
}

void CAutotextMgrDlg::OnDelete()
{
    const QList<CTreeBoxItem *> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    for (CTreeBoxItem *r : rows) {
        if (!r->parent) {
            UtMessageBox(this, QStringLiteral("You cannot delete the root folder"));
            return;
        }
    }
    if (UtMessageBox(this,
                     QStringLiteral("Delete selected items?\n\nNote: this action cannot be undone.  If the selection "
                                    "includes standard autotext files (pink icon), these can be deleted but may be "
                                    "reinstated by future upgrades (see Help).  Standard items can also be reinstated "
                                    "by resetting the folder they belong to."),
                     QString(), kMbOkCancel) != kIdOk)
        return;
    int folderFailures = 0, fileFailures = 0;
    // Display order; a row inside a deleted folder went with it.
    QList<CTreeBoxItem *> pending = rows;
    while (!pending.isEmpty()) {
        CTreeBoxItem *r = pending.takeFirst();
        const QString path = GetAutotextFilePath(r);
        if (IsFolderRow(r)) {
            if (QDir().rmdir(path)) {
                for (CTreeBoxItem *c = r->firstChild; c; c = c->nextSibling)
                    pending.removeAll(c);
                m_tree->DeleteItem(r);
            } else {
                ++folderFailures;
            }
        } else {
            UtDeleteFile(path);
            if (!UtFileExists(path))
                m_tree->DeleteItem(r);
            else
                ++fileFailures;
        }
    }
    m_tree->Refresh();
    UpdateButtons();
    if (folderFailures)
        UtMessageBox(this, QStringLiteral("One or more folders could not be deleted.  Folders must be empty before "
                                          "they can be deleted and not in use."));
    else if (fileFailures)
        UtMessageBox(this, QStringLiteral("One or more files could not be deleted.  Close any applications that are "
                                          "accessing the file and retry."));
}

void CAutotextMgrDlg::OnReset()
{
    if (m_plugins)
        return;
    const QList<CTreeBoxItem *> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    for (CTreeBoxItem *r : rows) {
        if (r->parent != rows.first()->parent) {
            UtMessageBox(this, QStringLiteral("Multiple selection is allowed for Reset, but all selected items must "
                                              "be located in the same folder."));
            return;
        }
    }
    if (UtMessageBox(this,
                     QStringLiteral("Resetting will be attempted for all selected items.\n\nNote: resetting has no "
                                    "effect on non-standard folders or files.  Resetting a folder will reset any "
                                    "standard items that belong to it (or to subfolders within it), which includes "
                                    "reinstating standard files that have been deleted."),
                     QString(), kMbOkCancel) != kIdOk)
        return;
    int files = 0, filesDone = 0, folders = 0, foldersDone = 0;
    for (CTreeBoxItem *r : rows) {
        const QString installed = InstallPathOf(r);
        if (IsFileRow(r)) {
            ++files;
            if (UtFileExists(installed) && UtCopyFile(installed, GetAutotextFilePath(r), false))
                ++filesDone;
        } else {
            ++folders;
            if (UtFolderExists(installed)) {
                UtCopyFolderWritable(installed, GetAutotextFilePath(r), true);
                CompleteFromInstallation(r);
                ++foldersDone;
            }
        }
    }
    m_tree->Refresh();
    QStringList parts;
    if (files)
        parts << QStringLiteral("Attempted to reset %1 individual file%2. %3 succeeded.")
                     .arg(files)
                     .arg(Plural(files))
                     .arg(filesDone);
    if (folders)
        parts << QStringLiteral("Attempted to reset %1 folder%2. %3 succeeded").arg(folders).arg(Plural(folders)).arg(foldersDone);
    if (!parts.isEmpty())
        UtMessageBox(this, parts.join(QLatin1Char(' ')));
    UpdateButtons();
}

void CAutotextMgrDlg::OnExport()
{
    if (m_plugins)
        return;
    CTreeBoxItem *row = SingleSelected();
    if (!IsFolderRow(row) || !row->parent) {
        UtMessageBox(this, QStringLiteral("To export autotext, you must first select a folder to export (one only), "
                                          "and it mustn't be the top-level 'Autotext' folder."));
        return;
    }
    if (!row->parent->parent &&
        UtMessageBox(this,
                     QStringLiteral("You have opted to export a high-level folder.  This is not usually recommended "
                                    "except as a backup. For the purposes of sharing autotext, you are usually "
                                    "recommended to export a folder at a lower-level, that contains a well-defined "
                                    "collection.\n\nProceed anyway?"),
                     QString(), kMbOkCancel) != kIdOk)
        return;
    QStringList names;
    for (CTreeBoxItem *r = row; r; r = r->parent)
        names.prepend(r->text);
    if (g_exportFolder.isEmpty())
        g_exportFolder = GetUiAppSink().AppFolder(kDocumentsFolder);
    QString zipPath;
    const QString proposed = JoinPath(g_exportFolder, AutotextExportProposedName(names) + QStringLiteral(".qkaut"));
    if (!UtPromptSaveFileName(this, QStringLiteral("Enter Export File Name"), QStringLiteral("qkaut"),
                              QStringLiteral("Autotext Collection File (*.qkaut)|*.qkaut||"), &zipPath, proposed))
        return;
    if (!zipPath.endsWith(QStringLiteral(".qkaut"), Qt::CaseInsensitive))
        zipPath += QStringLiteral(".qkaut");
    g_exportFolder = QFileInfo(zipPath).absolutePath();

    AutotextExportRequest request;
    request.zipPath = zipPath;
    request.baseFolder = QFileInfo(m_rootPath).absolutePath();
    request.folders = {GetAutotextFilePath(row)};
    request.askUnreadable = [this](const QString &path) {
        return UtMessageBox(this,
                            QStringLiteral("Unable to open file \"%1\" for export.  Skip this file and continue?\r\n\r\n"
                                           "If file is open in another application, close it and then click No to "
                                           "retry.  Otherwise, click Yes to skip this file and continue with the "
                                           "export.")
                                .arg(path),
                            QString(), kMbYesNoCancel | kMbIconWarning);
    };
    const int total = CountAutotextExportFiles(request);
    if (total == 0) {
        UtMessageBox(this, QStringLiteral("No files found"));
        return;
    }
    CUtProgressDlg progress;
    progress.setWindowTitle(QStringLiteral("Export Autotext"));
    progress.CreateModeless(this, true, false);
    progress.SetStepText(QStringLiteral("Preparing to create export file..."), true);
    progress.SetStepText(QStringLiteral("Adding files..."));
    request.progress = &progress;
    const AutotextExportResult result = ExportAutotextFiles(request);
    progress.Close();
    switch (result) {
    case AutotextExportResult::Done: UtMessageBox(this, QStringLiteral("Export completed")); break;
    case AutotextExportResult::NoFiles: UtMessageBox(this, QStringLiteral("No files found")); break;
    case AutotextExportResult::CannotCreate: UtMessageBox(this, QStringLiteral("Unable to create export file.")); break;
    case AutotextExportResult::Error: UtShowProblem(this); break;
    case AutotextExportResult::Cancelled: break;
    }
}

void CAutotextMgrDlg::OnImport()
{
    if (m_plugins)
        return;
    if (g_importFolder.isEmpty())
        g_importFolder = GetUiAppSink().AppFolder(kDocumentsFolder);
    QString zipPath;
    if (!AppPromptOpenFile(this, QStringLiteral("Import Autotext Collection"),
                           QStringLiteral("Autotext Collection File (*.qkaut)|*.qkaut||"), g_importFolder, &zipPath))
        return;
    g_importFolder = QFileInfo(zipPath).absolutePath();
    const AutotextImportOutcome outcome = ImportAutotextFiles(zipPath, m_rootPath);
    if (!outcome.ok) {
        UtShowProblem(this);
        return;
    }
    if (outcome.errors > 0) {
        UtMessageBox(this, QStringLiteral("%1 error%2 occurred during import").arg(outcome.errors).arg(Plural(outcome.errors)));
        return;
    }
    // The new folder in the tree: its path below the root, each row on the way
    // found or made.
    const QString relative = QDir(m_rootPath).relativeFilePath(outcome.targetFolder);
    CTreeBoxItem *row = m_tree->HeadItem();
    QString path = m_rootPath;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!row)
            break;
        path = JoinPath(path, part);
        CTreeBoxItem *child = row->firstChild;
        while (child && !(IsFolderRow(child) && child->text.compare(part, Qt::CaseInsensitive) == 0))
            child = child->nextSibling;
        if (!child)
            child = InsertFolderRow(row, part);
        m_tree->ExpandItem(row, true);
        row = child;
    }
    if (row) {
        m_tree->DeleteItem(row, false, true);
        FillFolder(row, outcome.targetFolder);
        SortAutotextRows(row);
        m_tree->ExpandItem(row, true);
        SelectRow(row);
    }
    UtMessageBox(this, QStringLiteral("Import completed successfully.  Imported autotext has been added to folder "
                                      "\"%1\"")
                           .arg(QFileInfo(outcome.targetFolder).fileName()));
}

void RunAutotextManager(QWidget *parent)
{
    CAutotextMgrDlg dlg(parent);
    RunRichEditDialog(&dlg);
}
