#include "projects/ui/snapshotdlg.h"

#include "projects/ui/projectdlgs.h"
#include "core/appids.h"
#include "projects/projecthost.h"
#include "projects/projectpaths.h"
#include "projects/snapshots.h"
#include "core/ui/messageservice.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kSnapCloseFirst[] =
    "Before you can perform this task, all open projects or files must be closed.  Do you wish to close the "
    "current project/file now?";
const char kSnapCaution[] =
    "Caution: You are recommended to take a full project backup before proceeding.  If you haven't already "
    "done so, you are recommended to click 'Cancel' now, and take a full backup first.\r\n\r\nIf you proceed "
    "the GEDCOM file that is used to store data for this project, will be replaced by the selected snapshot.  "
    "This action cannot be undone by the usual means of clicking 'Undo' on the Edit menu.  However, before it "
    "is replaced, the current GEDCOM file will itself be saved as a snapshot.  You will be able to 'revert' "
    "to that snapshot if you need to.  Are you ready to proceed now?";
const char kSnapError[] = "An error has occurred.";
const char kSnapUnableToRestore[] =
    "Unable to restore snapshot.  Please close all applications, restart your PC, and try again.";

} // namespace

CSnapshotMgrDlg::CSnapshotMgrDlg(QWidget *parent, CProjectHost *app, const QString &projectName,
                                 const QString &gedcomPath, const QString &snapshotFolder)
    : QDialog(parent), m_app(app), m_gedcomPath(gedcomPath), m_folder(snapshotFolder)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Snapshot Manager"));
    auto *layout = new QVBoxLayout(this);
    m_project = new QLabel(QStringLiteral("Project: ") + projectName, this);
    m_project->setObjectName(QStringLiteral("Project"));
    layout->addWidget(m_project);

    m_list = new CColBox;
    const int listWidth = 600;
    m_list->Create(CTreeBox::kStyleMultiSelect | CTreeBox::kStyleFullRowSelect, false,
                   Rect(0, 0, listWidth, 240), this, 1000, this);
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setMinimumSize(listWidth, 240);
    // Boundaries at a third and at a half of the list's width.
    const int edges[] = {listWidth / 3, listWidth / 2, -1};
    m_list->SetColumns(QStringLiteral("Snapshot Taken\tType\tNotes"), 0, 3, edges);
    m_list->SetFont(font(), false);
    m_list->Tree()->emptyText = QStringLiteral("No snapshots found");
    layout->addWidget(m_list, 1);

    auto *buttons = new QHBoxLayout;
    m_take = new QPushButton(QStringLiteral("Take Snapshot"), this);
    m_take->setObjectName(QStringLiteral("TakeSnapshot"));
    m_take->setEnabled(!m_gedcomPath.isEmpty());
    m_revert = new QPushButton(QStringLiteral("Revert to Snapshot..."), this);
    m_revert->setObjectName(QStringLiteral("Revert"));
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_delete->setObjectName(QStringLiteral("Delete"));
    auto *help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("Help"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("2"));
    buttons->addWidget(m_take);
    buttons->addWidget(m_revert);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(help);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_take, &QPushButton::clicked, this, [this] { OnTakeSnapshot(); });
    connect(m_revert, &QPushButton::clicked, this, &CSnapshotMgrDlg::OnRevert);
    connect(m_delete, &QPushButton::clicked, this, &CSnapshotMgrDlg::OnDelete);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_app)
            m_app->ShowHelpTopic(QStringLiteral("snapshotmanager.html"));
    });
    Refill();
    adjustSize();
    setFixedSize(sizeHint());
}

CSnapshotMgrDlg::~CSnapshotMgrDlg()
{
    // The list reports to this object while it is destroyed: it goes first.
    delete m_list;
    m_list = nullptr;
}

QString CSnapshotMgrDlg::CellTextFor(const QString &baseName, int column)
{
    const SnapshotName name = ParseSnapshotName(baseName);
    switch (column) {
    case 0: {
        const QString text = name.valid ? QLocale().toString(name.date, QLocale::LongFormat) : baseName;
        return text.isEmpty() ? QStringLiteral("(invalid)") : text;
    }
    case 1: return SnapshotKindText(name);
    case 2: return name.notes;
    default: return QString();
    }
}

void CSnapshotMgrDlg::Refill()
{
    if (!m_list)
        return;
    CTreeBox *tree = m_list->Tree();
    tree->DeleteAllItems();
    m_names.clear();
    if (!m_folder.isEmpty() && QFileInfo(m_folder).isDir()) {
        const QStringList files =
            QDir(m_folder).entryList({QStringLiteral("*") + QString::fromLatin1(kSnapshotExtension)}, QDir::Files,
                                     QDir::Name);
        for (const QString &file : files) {
            const QString base = file.left(file.size() - int(qstrlen(kSnapshotExtension)));
            const QString text = CellTextFor(base, 0) + QLatin1Char('\t') + CellTextFor(base, 1) +
                                 QLatin1Char('\t') + CellTextFor(base, 2);
            CTreeBoxItem *row = tree->InsertItem(nullptr, 1, 0, false, text, 0, 0, 0, 0, true);
            // The base name rides along as the row's key into m_names.
            row->key = quint32(m_names.size());
            m_names.append(base);
        }
    }
    tree->Refresh();
    UpdateButtons();
}

QStringList CSnapshotMgrDlg::RowNames() const
{
    QStringList out;
    CTreeBox *tree = m_list->Tree();
    for (int i = 0; i < tree->ShownRowCount(); ++i)
        if (CTreeBoxItem *row = tree->GetItemAtRow(i))
            out << m_names.value(int(row->key));
    return out;
}

QString CSnapshotMgrDlg::CellText(int row, int column) const
{
    CTreeBoxItem *item = m_list->Tree()->GetItemAtRow(row);
    return item ? m_list->GetCellText(item, column) : QString();
}

void CSnapshotMgrDlg::SelectRows(const QList<int> &rows)
{
    CTreeBox *tree = m_list->Tree();
    bool first = true;
    for (int i : rows) {
        if (CTreeBoxItem *row = tree->GetItemAtRow(i)) {
            tree->SetItemSelected(row, true, first);
            first = false;
        }
    }
    if (first)
        for (CTreeBoxItem *r = tree->GetNextSelectedItem(nullptr); r; r = tree->GetNextSelectedItem(nullptr))
            tree->SetItemSelected(r, false, false);
    UpdateButtons();
}

QStringList CSnapshotMgrDlg::SelectedNames() const
{
    QStringList out;
    CTreeBox *tree = m_list->Tree();
    for (CTreeBoxItem *r = tree->GetNextSelectedItem(nullptr); r; r = tree->GetNextSelectedItem(r))
        out << m_names.value(int(r->key));
    return out;
}

bool CSnapshotMgrDlg::IsTakeEnabled() const { return m_take->isEnabled(); }
bool CSnapshotMgrDlg::IsRevertEnabled() const { return m_revert->isEnabled(); }
bool CSnapshotMgrDlg::IsDeleteEnabled() const { return m_delete->isEnabled(); }
QString CSnapshotMgrDlg::ProjectLine() const { return m_project->text(); }

void CSnapshotMgrDlg::SelChanged(CColBox *)
{
    UpdateButtons();
}

void CSnapshotMgrDlg::UpdateButtons()
{
    if (!m_revert || !m_delete || !m_list)
        return;
    const int count = int(SelectedNames().size());
    m_revert->setEnabled(count == 1);
    m_delete->setEnabled(count >= 1);
}

bool CSnapshotMgrDlg::OnTakeSnapshot()
{
    if (m_gedcomPath.isEmpty())
        return false;
    // A snapshot copies the file on disk: changes not yet saved are offered
    // for saving first.
    if (m_app && m_app->IsProjectMode() &&
        QFileInfo(m_app->GetDocPathName()).absoluteFilePath() == QFileInfo(m_gedcomPath).absoluteFilePath()) {
        m_app->CommitAllEdits(true);
        if (!m_app->SaveModifiedDocument())
            return false;
    }
    if (!QFileInfo(m_gedcomPath).isFile()) {
        UtMessageBox(this, QStringLiteral("Unable to take a snapshot.  The project's GEDCOM file %1 was not found.")
                               .arg(QDir::toNativeSeparators(m_gedcomPath)));
        return false;
    }
    QString projectFile;
    if (!FindProjectFileForGedcom(m_gedcomPath, projectFile)) {
        UtMessageBox(this, QStringLiteral("Unable to take a snapshot.  No project file was found for %1.")
                               .arg(QDir::toNativeSeparators(m_gedcomPath)));
        return false;
    }
    QString taken;
    if (!TakeProjectSnapshot(m_gedcomPath, SnapshotReason::Ordinary, &taken)) {
        UtMessageBox(this, QStringLiteral("Unable to take a snapshot.  The copy could not be written to the folder %1.")
                               .arg(QDir::toNativeSeparators(m_folder)));
        return false;
    }
    Refill();
    const QString name = QFileInfo(taken).fileName().chopped(int(qstrlen(kSnapshotExtension)));
    const int row = int(RowNames().indexOf(name));
    if (row >= 0)
        SelectRows({row});
    return true;
}

void CSnapshotMgrDlg::OnDelete()
{
    const QStringList names = SelectedNames();
    if (names.isEmpty())
        return;
    if (UtMessageBox(this, QStringLiteral("Delete selected snapshot(s)?  This action cannot be undone."), QString(),
                     kMbOkCancel) != kIdOk)
        return;
    int count = 0;
    for (const QString &name : names) {
        const QString path = m_folder + QLatin1Char('/') + name + QString::fromLatin1(kSnapshotExtension);
        if (QFileInfo::exists(path) && QFile::remove(path))
            ++count;
    }
    Refill();
    UtMessageBox(this, QStringLiteral("%1 snapshot%2 deleted").arg(count).arg(count == 1 ? "" : "s"));
}

void CSnapshotMgrDlg::OnRevert()
{
    const QStringList names = SelectedNames();
    if (names.size() != 1)
        return;
    const QString name = names.first();
    if (!ParseSnapshotName(name).valid) {
        UtMessageBox(this, QStringLiteral("Snapshot is not valid."));
        return;
    }
    // Nothing may be open: the project's file is about to be replaced.
    auto closed = [this] { return m_app->IsProjectMode() && !m_app->IsDataOpen(); };
    if (m_app && !closed()) {
        if (UtMessageBox(this, QString::fromLatin1(kSnapCloseFirst), QString(), kMbOkCancel) != kIdOk)
            return;
        m_app->CloseProject(false, true);
        if (!closed())
            return;
    }
    if (UtMessageBox(this, QString::fromLatin1(kSnapCaution), QString(), kMbOkCancel) != kIdOk)
        return;
    if (!QFileInfo(m_folder).isDir()) {
        UtMessageBox(this, QString::fromLatin1(kSnapError));
        return;
    }
    const QString snapshot = m_folder + QLatin1Char('/') + name + QString::fromLatin1(kSnapshotExtension);
    switch (RevertToSnapshot(m_gedcomPath, m_folder, snapshot)) {
    case SnapshotRevertResult::Done:
        Refill();
        if (UtMessageBox(this, QStringLiteral("The project has been updated successfully.  Do you wish to view it now?"),
                         QString(), kMbYesNo) == kIdYes)
            accept();
        else
            reject();
        return;
    case SnapshotRevertResult::CopyFailed:
        UtMessageBox(this, QString::fromLatin1(kSnapUnableToRestore));
        return;
    case SnapshotRevertResult::Failed:
        UtMessageBox(this, QString::fromLatin1(kSnapError));
        return;
    }
}

bool RunSnapshotManager(QWidget *parent, CProjectHost *app, const QString &projectFile)
{
    QString gedcom;
    if (!GetProjectGedcomPath(projectFile, gedcom))
        return false;
    const QString name = QFileInfo(projectFile).completeBaseName();
    CSnapshotMgrDlg dialog(parent, app, name, gedcom, SnapshotFolderForGedcom(gedcom));
    if (RunProjectModal(dialog) != QDialog::Accepted)
        return false;
    if (app)
        app->OpenDocumentFile(projectFile);
    return true;
}
