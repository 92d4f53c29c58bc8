#include "media/ui/copytoprojdlg.h"

#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "model/records/mediaobject.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "recordlists/ui/recdlgbase.h"
#include "workspace/workspacehost.h"
#include "core/ui/modalservice.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Item values of the list: the two fixed entries and folders.
enum : int { kItemFixed = 1, kItemFolder = 3 };
// Bounds of the folder walk (a project's Media folder is not a disk).
constexpr int kMaxFolderDepth = 32;
constexpr int kMaxFolders = 5000;

class CNoLastFolder final : public CMeLastFolderSink
{
public:
    QString LastMediaFolder() override { return QString(); }
    void SetLastMediaFolder(const QString &) override {}
};
CNoLastFolder g_noLastFolder;
CMeLastFolderSink *g_lastFolderSink = &g_noLastFolder;   // not owned

QString MultipleFilesText()
{
    return QCoreApplication::translate("CMeCopyToProjDlg", "<Multiple files - keep existing names>");
}

// Lists the folder's subfolders below prefix; true when it has any.
bool WalkFolders(const QString &folder, const QString &prefix, int depth, QStringList &out)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                   QDir::Name);
    bool hasFolders = false;
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.isEmpty() || name.startsWith(u'.') || !entry.isDir() || entry.isSymLink())
            continue;
        hasFolders = true;
        if (out.size() >= kMaxFolders || depth >= kMaxFolderDepth)
            continue;
        const QString relative = prefix.isEmpty() ? name : prefix + u'/' + name;
        const QFileInfoList files =
            QDir(entry.absoluteFilePath()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
        const bool below = WalkFolders(entry.absoluteFilePath(), relative, depth + 1, out);
        if (!files.isEmpty() || !below)
            out << relative;
    }
    return hasFolders;
}

// "Name.ext" as the copy's file name, unless the name ends with the
// extension already.
QString WithExtension(const QString &name, const QString &extension)
{
    if (extension.isEmpty() || name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        return name;
    return name.endsWith(u'.') ? name + extension : name + u'.' + extension;
}

} // namespace

CMeCopyToProjDlg::CMeCopyToProjDlg(QWidget *parent, const QString &mediaFolder)
    : QDialog(parent), m_mediaFolder(QDir::cleanPath(mediaFolder))
{
    setObjectName(QStringLiteral("copyToProjectDlg"));
    setWindowTitle(tr("Add Media to Project"));
    setSizeGripEnabled(true);
    auto *main = new QVBoxLayout(this);
    m_info = new QLabel(tr("The media will be added to the current project"), this);
    m_info->setObjectName(QStringLiteral("2890"));
    m_info->setWordWrap(true);
    main->addWidget(m_info);
    auto *grid = new QGridLayout;
    main->addLayout(grid);
    auto *copyLabel = new QLabel(tr("Copy File(s) to:"), this);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("1998"));
    m_combo->setMinimumWidth(300);
    copyLabel->setBuddy(m_combo);
    auto *location = new QPushButton(tr("Location..."), this);
    location->setObjectName(QStringLiteral("1702"));
    location->setAutoDefault(false);
    m_nameLabel = new QLabel(tr("Save File As:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("2522"));
    m_nameLabel->setBuddy(m_edit);
    grid->addWidget(copyLabel, 0, 0);
    grid->addWidget(m_combo, 0, 1);
    grid->addWidget(location, 0, 2);
    grid->addWidget(m_nameLabel, 1, 0);
    grid->addWidget(m_edit, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QDialogButtonBox(this);
    buttons->setCenterButtons(true);
    QPushButton *add = buttons->addButton(tr("Add"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("1"));
    add->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
    buttons->addButton(tr("Help"), QDialogButtonBox::HelpRole)->setObjectName(QStringLiteral("57670"));
    main->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMeCopyToProjDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
        if (CWorkspaceHost *host = WorkspaceHost())
            host->ShowHelpTopic(QStringLiteral("addmediatoprojectdialog.html"));
    });
    connect(location, &QPushButton::clicked, this, &CMeCopyToProjDlg::BrowseLocation);
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_initialising)
            UpdateNameState();
    });
}

void SetMeLastFolderSink(CMeLastFolderSink *sink)
{
    g_lastFolderSink = sink ? sink : &g_noLastFolder;
}

CMeLastFolderSink &GetMeLastFolderSink()
{
    return *g_lastFolderSink;
}

QStringList CMeCopyToProjDlg::ListFolders(const QString &mediaFolder)
{
    QStringList out;
    if (!mediaFolder.isEmpty())
        WalkFolders(mediaFolder, QString(), 0, out);
    out.sort(Qt::CaseInsensitive);
    return out;
}

void CMeCopyToProjDlg::Prepare()
{
    m_initialising = true;
    if (linkTarget) {
        QString what;
        if (auto *record = dynamic_cast<CRecordNode *>(linkTarget)) {
            QString name;
            record->GetDisplayText(name);
            what = tr("%1 record \"%2\"").arg(GetRecordKindName(record->GetRecordKind(), false, true), name);
        } else {
            const CTypeNode *type = linkTarget->GetFieldType();
            what = type && type->IsEvent()       ? tr("the current event")
                   : type && type->IsAttribute() ? tr("the current attribute")
                                                 : tr("the current data item");
        }
        m_info->setText(tr("The media will be added to the current project") + tr(" and linked to ") + what);
    }
    m_edit->setText(singleFile ? proposedName : MultipleFilesText());
    Fill();
    m_initialising = false;
    UpdateNameState();
    adjustSize();
    setMinimumSize(size());
    setMaximumHeight(height());
}

void CMeCopyToProjDlg::Fill()
{
    m_combo->clear();
    m_linkOnly = m_default = -1;
    if (m_mediaFolder.isEmpty())
        return;
    QDir().mkpath(m_mediaFolder);
    for (const QString &folder : ListFolders(m_mediaFolder))
        m_combo->addItem(folder, int(kItemFolder));
    if (!copyRequired) {
        m_combo->insertItem(0, tr("<Don't copy - link only>"), int(kItemFixed));
        m_linkOnly = 0;
    }
    m_default = m_linkOnly + 1;
    m_combo->insertItem(m_default, tr("<Default Location within Project Folder>"), int(kItemFixed));
    int select = m_default;
    if (Prefs::mwCopyOpt == 0 && !copyRequired) {
        select = m_linkOnly;
    } else {
        const QString last = g_lastFolderSink->LastMediaFolder();
        for (int i = m_default + 1; !last.isEmpty() && i < m_combo->count(); ++i)
            if (m_combo->itemText(i) == last)
                select = i;
    }
    m_combo->setCurrentIndex(select);
}

bool CMeCopyToProjDlg::Copying() const
{
    const int index = m_combo->currentIndex();
    return index >= 0 && index != m_linkOnly;
}

void CMeCopyToProjDlg::UpdateNameState()
{
    const bool on = singleFile && Copying();
    m_nameLabel->setEnabled(on);
    m_edit->setEnabled(on);
}

void CMeCopyToProjDlg::ChooseFolder(const QString &folder)
{
    const QString chosen = QDir::cleanPath(folder);
    QString rest;
    if (chosen.startsWith(m_mediaFolder + u'/'))
        rest = chosen.mid(m_mediaFolder.size() + 1).trimmed();
    else if (chosen != m_mediaFolder)
        return;   // outside the Media folder: the copies stay inside the project
    if (rest.isEmpty()) {
        m_combo->setCurrentIndex(m_default);
        return;
    }
    int index = -1;
    for (int i = m_default + 1; i < m_combo->count(); ++i)
        if (m_combo->itemText(i) == rest)
            index = i;
    if (index < 0) {
        m_combo->addItem(rest, int(kItemFolder));
        index = m_combo->count() - 1;
    }
    m_combo->setCurrentIndex(index);
}

void CMeCopyToProjDlg::BrowseLocation()
{
    QString folder;
    if (UtBrowseForFolder(this, tr("Choose Location for Media within Project Folder"), &folder, m_mediaFolder,
                          QString()))
        ChooseFolder(folder);
}

void CMeCopyToProjDlg::accept()
{
    const int index = m_combo->currentIndex();
    if (index < 0) {
        UtMessageBox(this, tr("Please choose an option"), windowTitle());
        return;
    }
    const bool copying = index != m_linkOnly;
    QString name;
    if (singleFile && copying) {
        name = m_edit->text().trimmed();
        if (name.isEmpty()) {
            UtMessageBox(this, tr("Please enter a name for the copied media file"), windowTitle());
            return;
        }
        QString error;
        if (!UtValidateFileName(name, &error, false)) {
            UtMessageBox(this, error, windowTitle());
            return;
        }
    }
    QString destination;
    if (copying) {
        destination = m_mediaFolder;
        const QString entry = index == m_default ? QString() : m_combo->itemText(index);
        if (!entry.isEmpty())
            destination += u'/' + entry;
    }
    if (singleFile && copying) {
        QString path = destination + u'/' + WithExtension(name, extension);
        if (QFileInfo::exists(path)) {
            if (!UtMakeUniqueFileName(&path, false)) {
                UtMessageBox(this,
                             tr("A file with this name already exists in the specified location.  Please modify the "
                                "copy name to make it unique."),
                             windowTitle());
                return;
            }
            const QFileInfo unique(path);
            name = extension.isEmpty() ? unique.fileName() : unique.completeBaseName();
            m_edit->setText(name);
            if (UtMessageBox(this,
                             tr("The copied file will be saved as \"%1\" to avoid a name conflict with an existing "
                                "file.")
                                 .arg(unique.fileName()),
                             windowTitle(), kMbOkCancel) != kIdOk)
                return;
        }
    }
    g_lastFolderSink->SetLastMediaFolder(copying && index != m_default ? m_combo->itemText(index) : QString());
    if (!copyRequired)
        Prefs::mwCopyOpt = copying ? 1 : 0;
    m_destination = destination;
    m_name = name;
    QDialog::accept();
}

// ---------------------------------------------------------------------------

namespace {

bool LiesInside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString root = QDir::cleanPath(folder);
    return clean.startsWith(root + u'/', Qt::CaseSensitive);
}

// The script's answer as the dialog's results; false for Cancel.
bool ScriptAnswer(CUtDialogScript *script, const QString &mediaFolder, QString *destination, QString *name)
{
    QString answer;
    if (!script->Answer(QStringLiteral("copyToProjectDlg"), &answer))
        return false;
    if (answer.compare(QLatin1String("link"), Qt::CaseInsensitive) == 0) {
        destination->clear();
        return true;
    }
    if (!answer.startsWith(QLatin1String("copy"), Qt::CaseInsensitive))
        return false;
    QString rest = answer.mid(4);
    if (rest.startsWith(u':'))
        rest.remove(0, 1);
    const QString folder = rest.section(u'|', 0, 0).trimmed();
    *name = rest.section(u'|', 1).trimmed();
    *destination = folder.isEmpty() ? mediaFolder : mediaFolder + u'/' + folder;
    return true;
}

} // namespace

bool MeAskCopyIntoProject(QWidget *parent, QStringList &files, CDataNode *target)
{
    CMediaProjectSink &project = GetMediaProjectSink();
    const QString dataFolder = project.ProjectMode() ? QDir::cleanPath(project.ProjectDataFolder()) : QString();
    if (dataFolder.isEmpty() || files.isEmpty())
        return true;
    QList<int> outside;
    for (int i = 0; i < files.size(); ++i)
        if (!LiesInside(files[i], dataFolder))
            outside << i;
    if (outside.isEmpty())
        return true;
    const QString mediaFolder = dataFolder + QStringLiteral("/Media");
    const QFileInfo first(files[outside.front()]);
    QString destination, name;
    if (CUtDialogScript *script = CUtDialogScript::Active(); script && !GetModalService().AnswersDialogs()) {
        if (!ScriptAnswer(script, mediaFolder, &destination, &name))
            return false;
        if (name.isEmpty() && outside.size() == 1)
            name = first.completeBaseName();
    } else if (!GetModalService().AnswersDialogs() && !UtCanShowModalBoxes()) {
        // A program that cannot ask keeps the files where they lie.
        return true;
    } else {
        CMeCopyToProjDlg dialog(parent, mediaFolder);
        dialog.singleFile = outside.size() == 1;
        dialog.proposedName = first.completeBaseName();
        dialog.extension = first.suffix();
        dialog.linkTarget = target;
        dialog.Prepare();
        if (RunRecordDialog(&dialog) != QDialog::Accepted)
            return false;
        destination = dialog.Destination();
        name = dialog.Name();
    }
    if (destination.isEmpty())
        return true;   // link only
    if (!QDir().mkpath(destination)) {
        UtMessageBox(parent, QStringLiteral("The folder \"%1\" could not be made.  Nothing was added.")
                                 .arg(QDir::toNativeSeparators(destination)));
        return false;
    }
    QStringList stored = files;
    QStringList made;
    for (int i : outside) {
        const QFileInfo info(files[i]);
        QString path = destination + u'/' +
                       (outside.size() == 1 && !name.isEmpty() ? WithExtension(name, info.suffix()) : info.fileName());
        // Several files keep their names; a taken name gets a number.
        if (QFileInfo::exists(path) && !UtMakeUniqueFileName(&path, false))
            path.clear();
        if (path.isEmpty() || !QFile::copy(files[i], path)) {
            for (const QString &copy : made)
                QFile::remove(copy);
            UtMessageBox(parent, QStringLiteral("The file \"%1\" could not be copied into the project.  Nothing was "
                                                "added.")
                                     .arg(QDir::toNativeSeparators(files[i])));
            return false;
        }
        made << path;
        stored[i] = QStringLiteral("Media/") + QDir::cleanPath(path).mid(mediaFolder.size() + 1);
    }
    files = stored;
    return true;
}
