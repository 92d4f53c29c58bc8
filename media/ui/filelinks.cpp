#include "media/ui/filelinks.h"

#include "core/ui/utdialog.h"

#include "media/ui/autorepairdlg.h"

#include "media/ui/renamedlg.h"
#include "core/ui/appmodal.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

QString linksNormalised(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool linksIsDescendantOrSelf(const CFileLinkRow *row, const CFileLinkRow *of)
{
    for (const CFileLinkRow *r = row; r; r = r->parent)
        if (r == of)
            return true;
    return false;
}

} // namespace

CFileLinkTree::CFileLinkTree(const QString &relativeBase) : m_base(relativeBase) {}

void CFileLinkTree::Clear()
{
    m_top.clear();
}

std::vector<CDataNode *> CFileLinkTree::CollectFileLinks()
{
    std::vector<CDataNode *> out;
    std::function<void(CDataNode *)> walk = [&](CDataNode *node) {
        for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c->IsDeleted())
                continue;
            if (c->GetTypeId() == TypeId::FILE && node &&
                (node->GetTypeId() == TypeId::OBJE || node->GetTypeId() == TypeId::OBJEInline) &&
                !node->FindChild(TypeId::BLOB))
                out.push_back(c);
            walk(c);
        }
    };
    for (int kind = 0; kind <= 10; ++kind)
        if (CDataNode *root = CDataNode::GetRecordRoot(kind))
            for (CDataNode *record = root->GetFirstChild(); record; record = record->GetNextSibling())
                if (!record->IsDeleted()) {
                    if (record->GetTypeId() == TypeId::OBJE)
                        if (CDataNode *file = record->FindChild(TypeId::FILE))
                            if (!record->FindChild(TypeId::BLOB)) {
                                out.push_back(file);
                                // the record's own FILE is taken; its other fields are walked below
                            }
                    for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
                        if (c->IsDeleted() || (record->GetTypeId() == TypeId::OBJE && c->GetTypeId() == TypeId::FILE))
                            continue;
                        if (c->GetTypeId() == TypeId::OBJEInline && !c->FindChild(TypeId::BLOB))
                            if (CDataNode *file = c->FindChild(TypeId::FILE))
                                out.push_back(file);
                    }
                }
    return out;
}

void CFileLinkTree::Fill(bool checkExistence)
{
    Clear();
    for (CDataNode *link : CollectFileLinks()) {
        QString text;
        link->GetDisplayText(text, 0);
        AddFileLink(link, text, false, checkExistence);
    }
}

CFileLinkRow *CFileLinkTree::ChildByText(CFileLinkRow *parent, const QString &text) const
{
    for (const auto &c : parent->children)
        if (c->kind != CFileLinkRow::File && c->text.compare(text, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

CFileLinkRow *CFileLinkTree::InsertSorted(CFileLinkRow *parent, std::unique_ptr<CFileLinkRow> row)
{
    auto &list = parent ? parent->children : m_top;
    row->parent = parent;
    auto at = std::find_if(list.begin(), list.end(), [&](const auto &c) {
        // Folders before files, then caseless order.
        if ((c->kind == CFileLinkRow::File) != (row->kind == CFileLinkRow::File))
            return row->kind != CFileLinkRow::File;
        return c->text.compare(row->text, Qt::CaseInsensitive) > 0;
    });
    CFileLinkRow *raw = row.get();
    list.insert(at, std::move(row));
    return raw;
}

CFileLinkRow *CFileLinkTree::TopRow(int kind, const QString &text, bool newRoot)
{
    if (!newRoot)
        for (const auto &t : m_top)
            if (t->kind == kind && t->text.compare(text, Qt::CaseInsensitive) == 0)
                return t.get();
    auto row = std::make_unique<CFileLinkRow>();
    row->kind = kind;
    row->text = text;
    return InsertSorted(nullptr, std::move(row));
}

CFileLinkRow *CFileLinkTree::AddFolderPath(const QString &path)
{
    CFileLinkRow *file = AddFileLink(nullptr, path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))
                                                  ? path
                                                  : path + QLatin1Char('/'));
    if (!file)
        return nullptr;
    CFileLinkRow *folder = file->parent;
    // Drop the "<missing>" placeholder row.
    auto &list = folder->children;
    list.erase(std::remove_if(list.begin(), list.end(), [file](const auto &c) { return c.get() == file; }), list.end());
    return folder;
}

CFileLinkRow *CFileLinkTree::AddFileLink(CDataNode *link, const QString &rawPath, bool newRoot, bool check)
{
    int start = 0;
    while (start < rawPath.size() && (rawPath[start] == QLatin1Char(' ') || rawPath[start] == QLatin1Char('\t')))
        ++start;
    QString p = linksNormalised(rawPath.mid(start));
    if (p.isEmpty())
        return nullptr;
    CFileLinkRow *top = nullptr;
    QString rest;
    if (p.startsWith(QLatin1String("//"))) {
        const QStringList parts = p.mid(2).split(QLatin1Char('/'));
        if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty())
            return nullptr;
        top = TopRow(CFileLinkRow::Drive, QStringLiteral("\\\\") + parts[0] + QLatin1Char('\\') + parts[1], newRoot);
        rest = parts.mid(2).join(QLatin1Char('/'));
    } else if (p.size() >= 2 && p[0].isLetter() && p[1] == QLatin1Char(':')) {
        top = TopRow(CFileLinkRow::Drive, p.left(2), newRoot);
        rest = p.mid(2);
        if (rest.startsWith(QLatin1Char('/')))
            rest = rest.mid(1);
    } else if (p.startsWith(QLatin1Char('/'))) {
        top = TopRow(CFileLinkRow::Folder, QStringLiteral("/"), newRoot);
        rest = p.mid(1);
    } else {
        top = TopRow(CFileLinkRow::RelativeRoot, QString(), newRoot);
        rest = p;
    }
    QStringList parts = rest.split(QLatin1Char('/'));
    const QString fileName = parts.takeLast();
    CFileLinkRow *folder = top;
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        CFileLinkRow *next = ChildByText(folder, part);
        if (!next) {
            auto row = std::make_unique<CFileLinkRow>();
            row->kind = CFileLinkRow::Folder;
            row->text = part;
            next = InsertSorted(folder, std::move(row));
            next->exists = check && UtFolderExists(FullPath(next, false));
        }
        folder = next;
    }
    auto row = std::make_unique<CFileLinkRow>();
    row->kind = CFileLinkRow::File;
    row->text = fileName.isEmpty() ? QStringLiteral("<missing>") : fileName;
    row->link = link;
    row->original = rawPath;
    CFileLinkRow *file = InsertSorted(folder, std::move(row));
    file->exists = check && !fileName.isEmpty() && UtFileExists(FullPath(file, false));
    return file;
}

QString CFileLinkTree::FullPath(const CFileLinkRow *row, bool forStore) const
{
    QStringList parts;
    const CFileLinkRow *top = row;
    for (const CFileLinkRow *r = row; r; r = r->parent) {
        top = r;
        if (r->parent)
            parts.prepend(r->text);
    }
    if (top->kind == CFileLinkRow::Drive) {
        QString path = top->text;
        for (const QString &part : parts)
            path += QLatin1Char('\\') + part;
        return path;
    }
    if (top->kind == CFileLinkRow::Folder)   // the root "/"
        return QLatin1Char('/') + parts.join(QLatin1Char('/'));
    const QString relative = parts.join(QLatin1Char('/'));
    if (forStore || m_base.isEmpty())
        return relative;
    return m_base + QLatin1Char('/') + relative;
}

void CFileLinkTree::CheckRow(CFileLinkRow *row, bool parentMissing)
{
    if (row->kind == CFileLinkRow::Folder && row->parent)
        row->exists = !parentMissing && UtFolderExists(FullPath(row, false));
    else if (row->kind == CFileLinkRow::File)
        row->exists = !parentMissing && row->text != QLatin1String("<missing>") && UtFileExists(FullPath(row, false));
    else
        row->exists = true;
    for (const auto &c : row->children)
        CheckRow(c.get(), !row->exists);
}

void CFileLinkTree::RefreshStates()
{
    for (const auto &t : m_top)
        CheckRow(t.get(), false);
}

bool CFileLinkTree::MoveRows(const std::vector<CFileLinkRow *> &rows, CFileLinkRow *target, QString *message)
{
    if (rows.empty() || !target)
        return false;
    CFileLinkRow *oldParent = rows.front()->parent;
    bool allMoved = true;
    bool refused = false;
    for (CFileLinkRow *row : rows) {
        if (refused || linksIsDescendantOrSelf(target, row)) {
            refused = true;
            allMoved = false;
            if (message)
                *message = QStringLiteral("Invalid action.  You cannot remap a folder to a destination inside itself.");
            continue;
        }
        if (row->parent == target)
            continue;
        auto &from = row->parent ? row->parent->children : m_top;
        auto it = std::find_if(from.begin(), from.end(), [row](const auto &c) { return c.get() == row; });
        if (it == from.end())
            continue;
        std::unique_ptr<CFileLinkRow> owned = std::move(*it);
        from.erase(it);
        InsertSorted(target, std::move(owned));
    }
    // Parents left without children go, upwards.
    for (CFileLinkRow *p = oldParent; p && p->children.empty();) {
        CFileLinkRow *up = p->parent;
        auto &list = up ? up->children : m_top;
        list.erase(std::remove_if(list.begin(), list.end(), [p](const auto &c) { return c.get() == p; }), list.end());
        p = up;
    }
    RefreshStates();
    return allMoved;
}

void CFileLinkTree::Rename(CFileLinkRow *row, const QString &text)
{
    if (row && !text.isEmpty())
        row->text = text;
    RefreshStates();
}

bool CFileLinkTree::KeepBrokenOnly()
{
    std::function<bool(CFileLinkRow *)> prune = [&](CFileLinkRow *row) -> bool {
        auto &list = row->children;
        for (auto it = list.begin(); it != list.end();) {
            CFileLinkRow *c = it->get();
            const bool keep = c->kind == CFileLinkRow::File ? !c->exists : prune(c);
            it = keep ? it + 1 : list.erase(it);
        }
        return !list.empty();
    };
    bool any = false;
    for (auto it = m_top.begin(); it != m_top.end();) {
        const bool holds = prune(it->get());
        any |= holds;
        if (!holds && (*it)->kind != CFileLinkRow::RelativeRoot)
            it = m_top.erase(it);
        else
            ++it;
    }
    return any;
}

std::vector<std::pair<CFileLinkRow *, QString>> CFileLinkTree::FileRows() const
{
    std::vector<std::pair<CFileLinkRow *, QString>> out;
    std::function<void(CFileLinkRow *)> walk = [&](CFileLinkRow *row) {
        if (row->kind == CFileLinkRow::File) {
            QString stored = FullPath(row, true);
            if (row->text == QLatin1String("<missing>"))
                stored = stored.left(stored.size() - row->text.size());
            // A path that did not change keeps its stored form (separators included).
            if (linksNormalised(stored).compare(linksNormalised(row->original.trimmed()), Qt::CaseInsensitive) == 0)
                stored = row->original;
            out.emplace_back(row, stored);
        }
        for (const auto &c : row->children)
            walk(c.get());
    };
    for (const auto &t : m_top)
        walk(t.get());
    return out;
}

bool CFileLinkTree::SaveLinks() const
{
    try {
        const bool opened = CUndoLog::BeginStep(48) != 0 || true;
        for (const auto &[row, stored] : FileRows()) {
            if (!row->link)
                continue;
            QString current;
            row->link->GetDisplayText(current, 0);
            if (current != stored)
                row->link->SetTextValue(stored);
        }
        if (opened)
            CUndoLog::EndStep();
        CDataNode::BroadcastAndCommit();
        return true;
    } catch (...) {
        return false;
    }
}

bool CFileLinkTree::AutoRemap(const QString &newGedcom, const QString &oldGedcom)
{
    if (newGedcom.isEmpty() || oldGedcom.isEmpty())
        return false;
    Fill(false);
    CFileLinkRow *oldRow = AddFileLink(nullptr, oldGedcom, false, false);
    CFileLinkRow *newRow = AddFileLink(nullptr, newGedcom, true, false);
    if (!oldRow || !newRow || oldRow->parent == newRow->parent)
        return false;
    std::vector<CFileLinkRow *> moving;
    for (const auto &c : oldRow->parent->children)
        if (c.get() != oldRow)
            moving.push_back(c.get());
    if (moving.empty())
        return false;
    for (CFileLinkRow *row : moving)
        if (!MoveRows({row}, newRow->parent, nullptr))
            return false;
    return SaveLinks();
}

CRecordNode *CFileLinkTree::RecordOf(CDataNode *node)
{
    for (CDataNode *n = node; n; n = n->GetParent())
        if (auto *record = dynamic_cast<CRecordNode *>(n))
            return record;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The dialog

namespace {

QPixmap linksPicture(QStyle::StandardPixmap icon, bool missing)
{
    QPixmap pixmap = QApplication::style()->standardIcon(icon).pixmap(16, 16);
    if (missing) {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(QPointF(9, 9), QPointF(15, 15));
        p.drawLine(QPointF(15, 9), QPointF(9, 15));
    }
    return pixmap;
}

const QList<QPixmap> &linksPictures()
{
    static const QList<QPixmap> pictures = {
        linksPicture(QStyle::SP_DirHomeIcon, false),   // 1 relative root
        linksPicture(QStyle::SP_DriveHDIcon, false),   // 2 drive
        linksPicture(QStyle::SP_DirIcon, false),       // 3 folder
        linksPicture(QStyle::SP_DirIcon, true),        // 4 missing folder
        linksPicture(QStyle::SP_FileIcon, false),      // 5 file
        linksPicture(QStyle::SP_FileIcon, true),       // 6 missing file
    };
    return pictures;
}

quint32 linksImageOf(const CFileLinkRow *row)
{
    switch (row->kind) {
    case CFileLinkRow::RelativeRoot: return 1;
    case CFileLinkRow::Drive: return 2;
    case CFileLinkRow::Folder: return row->exists ? 3 : 4;
    default: return row->exists ? 5 : 6;
    }
}

} // namespace

CFileMgrDlg::CFileMgrDlg(bool projectMode, const QString &dataFolder, const QString &title, QWidget *parent)
    : QDialog(parent), m_links(dataFolder), m_projectMode(projectMode), m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("305"));
    setWindowTitle(QStringLiteral("Work with External File Links"));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *label = new QLabel(projectMode ? QStringLiteral("Current Project Folder:")
                                         : QStringLiteral("Current GEDCOM File:"),
                             this);
    label->setObjectName(QStringLiteral("2908"));
    auto *folder = new QLineEdit(title.isEmpty() ? QStringLiteral("<New File>") : QDir::toNativeSeparators(title), this);
    folder->setObjectName(QStringLiteral("1472"));
    folder->setReadOnly(true);
    folder->setCursorPosition(folder->text().size());
    head->addWidget(label);
    head->addWidget(folder, 1);
    layout->addLayout(head);
    auto *note = new QLabel(QStringLiteral("This dialog box cannot be used to move or rename external files.  It is "
                                           "solely for use in managing links (stored file names) to external files."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_tree = new CTreeBox;
    m_tree->Create(CTreeBox::kStyleTree | CTreeBox::kStyleMultiSelect, Rect(0, 0, 400, 300), this, 71, this, 16, 16);
    m_tree->imageLists[0] = &linksPictures();
    m_tree->emptyText = QStringLiteral("No Linked Files");
    m_tree->setMinimumSize(380, 240);
    left->addWidget(m_tree, 3);
    auto *lower = new QHBoxLayout;
    m_whereUsed = new QListWidget(this);
    m_whereUsed->setObjectName(QStringLiteral("72"));
    m_whereUsed->setMaximumHeight(110);
    // Like the tree above it: white without a frame. Disabled (no single
    // file chosen) it keeps its white ground; the window's grey made it
    // vanish, leaving a stray line under "Where Used".
    m_whereUsed->setFrameShape(QFrame::NoFrame);
    {
        QPalette palette = m_whereUsed->palette();
        palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Active, QPalette::Base));
        m_whereUsed->setPalette(palette);
    }
    lower->addWidget(m_whereUsed, 1);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("1230"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFixedSize(180, 110);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->hide();
    lower->addWidget(m_preview);
    auto *whereLabel = new QLabel(QStringLiteral("Where Used"), this);
    left->addWidget(whereLabel);
    left->addLayout(lower, 0);
    body->addLayout(left, 1);

    auto *buttons = new QVBoxLayout;
    auto addButton = [&](const QString &text, int id) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_remap = addButton(QStringLiteral("Re-Map..."), 1469);
    m_edit = addButton(QStringLiteral("Edit..."), 1473);
    m_goToButton = addButton(QStringLiteral("Go To..."), 3);
    QPushButton *repair = addButton(QStringLiteral("Auto Repair Links"), 4);
    QPushButton *refresh = addButton(QStringLiteral("Refresh"), 1476);
    m_brokenOnly = new QCheckBox(QStringLiteral("Show Broken Links Only"), this);
    m_brokenOnly->setObjectName(QStringLiteral("1231"));
    buttons->addWidget(m_brokenOnly);
    m_previewBox = new QCheckBox(QStringLiteral("Preview"), this);
    m_previewBox->setObjectName(QStringLiteral("1229"));
    buttons->addWidget(m_previewBox);
    buttons->addStretch(1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    auto *box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("1"));
    box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
    box->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole)->setObjectName(QStringLiteral("57670"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    setSizeGripEnabled(true);
    resize(680, 520);
    // Never smaller than it opens; where the user left it in this run.
    setMinimumSize(size());
    if (!KeptRect().isEmpty())
        UtRestoreWindowGeometry(this, KeptRect());

    connect(m_remap, &QPushButton::clicked, this, [this] { OnRemap(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_goToButton, &QPushButton::clicked, this, [this] { OnGoTo(); });
    connect(repair, &QPushButton::clicked, this, [this] { OnAutoRepair(); });
    connect(refresh, &QPushButton::clicked, this, [this] {
        if (m_brokenOnly->isChecked()) {
            m_links.Fill();
            m_links.KeepBrokenOnly();
        } else {
            m_links.RefreshStates();
        }
        Rebuild();
    });
    connect(m_brokenOnly, &QCheckBox::clicked, this, [this](bool on) { SetBrokenOnly(on); });
    connect(m_previewBox, &QCheckBox::toggled, this, [this](bool on) {
        m_preview->setVisible(on);
        UpdatePreview();
    });
    FillTree();
    m_tree->setFocus();
}

QRect &CFileMgrDlg::KeptRect()
{
    static QRect rect;
    return rect;
}

void CFileMgrDlg::KeepRect()
{
    if (isVisible() && !isMaximized() && !isMinimized())
        KeptRect() = geometry();
}

void CFileMgrDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    KeepRect();
}

void CFileMgrDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    KeepRect();
}

CFileMgrDlg::~CFileMgrDlg()
{
    m_tree->DeleteAllItems();
}

void CFileMgrDlg::FillTree()
{
    m_links.Fill();
    Rebuild();
}

void CFileMgrDlg::Rebuild()
{
    m_tree->DeleteAllItems();
    std::function<void(CTreeBoxItem *, CFileLinkRow *)> add = [&](CTreeBoxItem *parent, CFileLinkRow *row) {
        QString text = row->text;
        if (row->kind == CFileLinkRow::RelativeRoot)
            text = m_projectMode ? QStringLiteral("Project Data Folder") : QStringLiteral("GEDCOM Folder");
        CTreeBoxItem *item = m_tree->InsertItem(parent, 1, row->children.empty() ? 0 : 1, true, text,
                                                linksImageOf(row), linksImageOf(row),
                                                reinterpret_cast<quintptr>(row), 0, true);
        for (const auto &c : row->children)
            add(item, c.get());
    };
    for (const auto &t : m_links.TopRows())
        add(nullptr, t.get());
    m_tree->Refresh();
    UpdateButtons();
}

std::vector<CFileLinkRow *> CFileMgrDlg::SelectedRows() const
{
    std::vector<CFileLinkRow *> out;
    for (CTreeBoxItem *item = m_tree->GetNextSelectedItem(nullptr); item; item = m_tree->GetNextSelectedItem(item))
        out.push_back(reinterpret_cast<CFileLinkRow *>(item->data));
    return out;
}

bool CFileMgrDlg::SelectRowByPath(const QString &path, bool add)
{
    for (int i = 0; i < m_tree->ShownRowCount(); ++i) {
        CTreeBoxItem *item = m_tree->GetItemAtRow(i);
        auto *row = reinterpret_cast<CFileLinkRow *>(item->data);
        if (linksNormalised(m_links.FullPath(row, true)).compare(linksNormalised(path), Qt::CaseInsensitive) == 0 &&
            row->kind != CFileLinkRow::RelativeRoot) {
            m_tree->SelectItem(item, true, !add);
            UpdateButtons();
            return true;
        }
    }
    return false;
}

void CFileMgrDlg::UpdateButtons()
{
    const std::vector<CFileLinkRow *> rows = SelectedRows();
    m_remap->setEnabled(!rows.empty());
    m_edit->setEnabled(rows.size() == 1);
    const bool singleFile = rows.size() == 1 && rows[0]->kind == CFileLinkRow::File;
    m_goToButton->setEnabled(singleFile && rows[0]->link);
    m_whereUsed->clear();
    m_whereUsed->setEnabled(singleFile);
    if (singleFile && rows[0]->link)
        if (CRecordNode *record = CFileLinkTree::RecordOf(rows[0]->link)) {
            const char *tag = RecordKindTag(RecordKind(record->GetRecordKind()));
            m_whereUsed->addItem(QStringLiteral("%1%2").arg(QString::fromLatin1(tag).left(1)).arg(record->GetRecordId()));
        }
    UpdatePreview();
}

void CFileMgrDlg::OnSelChanged(CTreeBox *)
{
    UpdateButtons();
}

void CFileMgrDlg::UpdatePreview()
{
    if (!m_previewBox->isChecked())
        return;
    m_preview->clear();
    const std::vector<CFileLinkRow *> rows = SelectedRows();
    if (rows.size() != 1 || rows[0]->kind != CFileLinkRow::File)
        return;
    const QString path = m_links.FullPath(rows[0], false);
    const QString ext = UtGetFileExtension(path).toLower();
    if (!rows[0]->exists) {
        QPixmap cross(m_preview->size());
        cross.fill(Qt::transparent);
        QPainter p(&cross);
        p.setPen(QPen(QColor(160, 40, 40), 1.3));
        const int w = cross.width() * 4 / 9, h = cross.height() * 7 / 9;
        const QRect r((cross.width() - w) / 2, (cross.height() - h) / 2, w, h);
        p.drawRect(r);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
        m_preview->setPixmap(cross);
    } else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("tif") ||
               ext == QLatin1String("png")) {
        QPixmap picture(path);
        if (picture.width() > m_preview->width() || picture.height() > m_preview->height())
            picture = picture.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_preview->setPixmap(picture);
    } else {
        m_preview->setPixmap(QFileIconProvider().icon(QFileInfo(path)).pixmap(32, 32));
    }
}

bool CFileMgrDlg::RemapTo(const QString &folder, bool withinProject)
{
    if (folder.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Invalid target location - cannot perform action"));
        return false;
    }
    QString target = linksNormalised(folder);
    if (withinProject) {
        const QString base = linksNormalised(m_dataFolder) + QLatin1Char('/');
        if (target.startsWith(base, Qt::CaseInsensitive))
            target = target.mid(base.size());
    }
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    CFileLinkRow *targetRow = m_links.AddFolderPath(target);
    if (!targetRow) {
        UtMessageBox(this, QStringLiteral("Invalid location - cannot perform action"));
        return false;
    }
    QString message;
    const std::vector<CFileLinkRow *> rows = SelectedRows();
    const bool ok = m_links.MoveRows(rows, targetRow, &message);
    if (!message.isEmpty())
        UtMessageBox(this, message);
    m_changed = true;
    Rebuild();
    return ok;
}

void CFileMgrDlg::OnRemap()
{
    const std::vector<CFileLinkRow *> rows = SelectedRows();
    if (rows.empty())
        return;
    CFileLinkRow *parent = rows[0]->parent;
    for (CFileLinkRow *row : rows) {
        if (rows.size() > 1 && (row->parent != parent || !row->parent)) {
            UtMessageBox(this, QStringLiteral("Multiple selection is valid for this action.  But all the selected "
                                              "items must belong to the same folder."));
            return;
        }
        if (row->kind == CFileLinkRow::Drive) {
            UtMessageBox(this, QStringLiteral("You can remap folders or files contained within a drive, but you "
                                              "cannot remap a drive itself.  You can, however, rename it if you wish "
                                              "to."));
            return;
        }
        if (row->kind == CFileLinkRow::RelativeRoot) {
            UtMessageBox(this, QStringLiteral("The selected item represents the %1 folder.  This cannot be remapped "
                                              "or edited.")
                                   .arg(m_projectMode ? QStringLiteral("project data") : QStringLiteral("GEDCOM")));
            return;
        }
    }
    QMenu menu(this);
    QAction *within = menu.addAction(QStringLiteral("Re-map within Project Data Folder..."));
    within->setEnabled(m_projectMode);
    menu.addAction(QStringLiteral("Re-map to Other Location..."));
    QAction *chosen = menu.exec(m_remap->mapToGlobal(QPoint(0, m_remap->height())));
    if (!chosen)
        return;
    QString folder;
    const QString start = chosen == within ? m_dataFolder + QStringLiteral("/Media") : QString();
    if (chosen == within)
        UtCreateFolderPath(start);
    if (!UtBrowseForFolder(this, QStringLiteral("Select Target Folder"), &folder, start, QString()))
        return;
    RemapTo(folder, chosen == within);
}

void CFileMgrDlg::EditSelected(const QString &newText)
{
    const std::vector<CFileLinkRow *> rows = SelectedRows();
    if (rows.size() != 1 || newText.trimmed().isEmpty())
        return;
    m_changed = true;
    m_links.Rename(rows[0], newText.trimmed());
    Rebuild();
}

void CFileMgrDlg::OnEdit()
{
    const std::vector<CFileLinkRow *> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    CFileLinkRow *row = rows[0];
    if (row->kind == CFileLinkRow::RelativeRoot) {
        UtMessageBox(this, QStringLiteral("The selected item represents the %1 folder.  This cannot be remapped or "
                                          "edited.")
                               .arg(m_projectMode ? QStringLiteral("project data") : QStringLiteral("GEDCOM")));
        return;
    }
    QStringList siblings;
    const auto &peers = row->parent ? row->parent->children : m_links.TopRows();
    for (const auto &sibling : peers)
        if (sibling.get() != row)
            siblings.append(sibling->text);
    CRenameDlg rename(this);
    rename.Setup(row->kind, row->text, siblings);
    if (AppExecDialog(&rename) != QDialog::Accepted)
        return;
    const QString text = rename.Name();
    EditSelected(text);
}

void CFileMgrDlg::SetBrokenOnly(bool on)
{
    if (m_changed) {
        if (UtMessageBox(this, QStringLiteral("Save changes?"), QString(), kMbOkCancel) != kIdOk || !SaveLinks()) {
            m_brokenOnly->setChecked(!on);
            return;
        }
        m_changed = false;
    }
    m_brokenOnly->setChecked(on);
    m_links.Fill();
    if (on && !m_links.KeepBrokenOnly())
        UtMessageBox(this, QStringLiteral("No broken links found"));
    Rebuild();
    m_tree->setFocus();
}

void CFileMgrDlg::OnGoTo()
{
    const std::vector<CFileLinkRow *> rows = SelectedRows();
    if (rows.size() != 1 || !rows[0]->link)
        return;
    QString text = QStringLiteral("The current window will close.");
    if (m_changed) {
        const int answer = UtMessageBox(this, text + QStringLiteral(" Save changes?"), QString(), kMbYesNoCancel);
        if (answer == kIdCancel || (answer == kIdYes && !SaveLinks()))
            return;
    } else if (UtMessageBox(this, text, QString(), kMbOkCancel) != kIdOk) {
        return;
    }
    m_goTo = rows[0]->link;
    done(3);
}

void CFileMgrDlg::OnAutoRepair()
{
    // 1. Links that lie inside the data folder are stored relative to it.
    const QString base = linksNormalised(m_dataFolder) + QLatin1Char('/');
    bool inside = false;
    for (const auto &[row, stored] : m_links.FileRows())
        if (!base.isEmpty() && m_projectMode && linksNormalised(stored).startsWith(base, Qt::CaseInsensitive))
            inside = true;
    if (inside) {
        CFileLinkTree rebuilt(m_dataFolder);
        for (const auto &[row, stored] : m_links.FileRows()) {
            QString path = stored;
            if (linksNormalised(path).startsWith(base, Qt::CaseInsensitive))
                path = linksNormalised(path).mid(base.size());
            rebuilt.AddFileLink(row->link, path);
        }
        m_links.Clear();
        for (const auto &[row, stored] : rebuilt.FileRows())
            m_links.AddFileLink(row->link, stored)->original = row->original;
        m_changed = true;
    }

    // 2. Missing files are searched for by name (the search dialog), and the
    // links re-pointed where they were found.
    QList<CMeAutoRepairLink> broken;
    QStringList seen;
    for (const auto &[row, stored] : m_links.FileRows()) {
        if (row->exists || stored.isEmpty() || seen.contains(stored, Qt::CaseInsensitive))
            continue;
        seen.append(stored);
        broken.append(CMeAutoRepairLink::FromStoredPath(stored));
    }
    if (broken.isEmpty()) {
        if (inside)
            Rebuild();
        else
            UtMessageBox(this, QStringLiteral("No bad links found"));
        return;
    }
    QList<CMeAutoRepairLink> found;
    if (s_repairRunner) {
        found = s_repairRunner(broken, m_dataFolder);
    } else {
        CMeAutoRepairLinksDlg dialog(this);
        dialog.callerApplies = true;
        dialog.links = broken;
        dialog.projectDataFolder = m_projectMode ? m_dataFolder : QString();
        const QString media = m_dataFolder + QStringLiteral("/Media");
        dialog.startFolder = m_projectMode && QFileInfo(media).isDir() ? media : m_dataFolder;
        dialog.exec();
        found = dialog.links;
    }
    CFileLinkTree rebuilt(m_dataFolder);
    bool repaired = false;
    for (const auto &[row, stored] : m_links.FileRows()) {
        QString path = stored;
        if (!row->exists) {
            for (const CMeAutoRepairLink &link : std::as_const(found)) {
                if (link.foundFolder.isEmpty() || link.storedPath.compare(stored, Qt::CaseInsensitive) != 0)
                    continue;
                path = linksNormalised(link.FoundPath());
                // Inside the data folder: kept relative to it.
                if (m_projectMode && !base.isEmpty() && path.startsWith(base, Qt::CaseInsensitive))
                    path = path.mid(base.size());
                repaired = true;
                break;
            }
        }
        rebuilt.AddFileLink(row->link, path);
    }
    if (repaired) {
        // Each link keeps the path it had when the dialog opened.
        QHash<CDataNode *, QString> originals;
        for (const auto &[row, stored] : m_links.FileRows())
            originals.insert(row->link, row->original);
        m_links.Clear();
        for (const auto &[row, stored] : rebuilt.FileRows())
            if (CFileLinkRow *made = m_links.AddFileLink(row->link, stored))
                made->original = originals.value(row->link, made->original);
        m_changed = true;
    }
    Rebuild();
}

void CFileMgrDlg::SetRepairRunner(RepairRunner runner)
{
    s_repairRunner = runner;
}

bool CFileMgrDlg::SaveLinks()
{
    if (!m_links.SaveLinks()) {
        UtMessageBox(this, QStringLiteral("An error occurred while attempting to save changes"));
        return false;
    }
    m_changed = false;
    return true;
}

void CFileMgrDlg::accept()
{
    if (SaveLinks())
        QDialog::accept();
}

void CFileMgrDlg::reject()
{
    if (m_changed && UtMessageBox(this, QStringLiteral("All changes will be discarded.  Are you sure you wish to "
                                                       "proceed?"),
                                  QString(), kMbYesNo) != kIdYes)
        return;
    QDialog::reject();
}
