// CQkApp: application, project and dialog folders.
//
// The base folders follow the XDG layout: the installation folder is the
// program's data folder (where the schema is installed), the common (shared)
// product folder lies under the shared data root, the per-user product folder
// under $XDG_DATA_HOME, documents and projects under the documents folder.
// LINDOREL_HOME, when set, roots every per-user and shared folder.

#include "app/qkapp.h"
#include "core/appids.h"
#include "app/qkapp_p.h"

#include "app/qkdoc.h"
#include "core/profile.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "model/schema/schema.h"
#include "projects/projectpaths.h"
#include "richtext/autotextfiles.h"
#include "prefs/prefvalues.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

enum Base { I, C, U, M, Tutorial, Documents, ProjectsRoot, ProjectsRootDefault, ProjectKind, None };

struct FolderRow
{
    Base base;
    const char *sub;   // appended to the base; for ProjectKind the kind as text
};

// Ids 1 to 68.
const FolderRow kFolders[68] = {
    {I, "Program"},                    // 1
    {I, "Queries"},                    // 2
    {I, "Reports"},                    // 3
    {I, "Books"},                      // 4
    {I, "Diagrams"},                   // 5
    {I, "Text Schemes"},               // 6
    {I, "Fact Types"},                 // 7
    {I, "Property Box"},               // 8
    {C, "Flags"},                      // 9
    {I, "Program"},                    // 10
    {I, "Samples"},                    // 11
    {I, "Web"},                        // 12
    {I, "Plugins"},                    // 13
    {I, "Program/Lua"},                // 14
    {C, ""},                           // 15
    {C, "Diagrams/Standard"},          // 16
    {C, "Diagrams/Custom"},            // 17
    {C, "Queries/Standard"},           // 18
    {C, "Queries/Custom"},             // 19
    {C, "Reports/Standard"},           // 20
    {C, "Reports/Custom"},             // 21
    {C, "Text Schemes/Standard"},      // 22
    {C, "Text Schemes/Custom"},        // 23
    {C, "Source Templates/Standard"},  // 24
    {C, "Source Templates/Custom"},    // 25
    {C, "Fact Types/Standard"},        // 26
    {C, "Fact Types/Custom"},          // 27
    {C, "Web Search"},                 // 28
    {M, "QK-WebView2"},                // 29
    {C, "Property Box"},               // 30
    {C, "Property Box/Old Versions"},  // 31
    {C, "International"},              // 32
    {C, "Map"},                        // 33
    {C, "Geocode"},                    // 34
    {C, "Plugins"},                    // 35
    {C, "General"},                    // 36
    {I, "General"},                    // 37
    {C, "Settings"},                   // 38
    {C, "Icons"},                      // 39
    {C, "Plugin Data"},                // 40 (empty when C is)
    {C, "Themes"},                     // 41
    {C, "Spellcheck"},                 // 42
    {C, "Autotext"},                   // 43
    {C, "Autotext for Plugins"},       // 44
    {C, "Autotext/Research"},          // 45
    {C, "Autotext/Text from Source"},  // 46
    {C, "Autotext/General"},           // 47
    {I, "Autotext"},                   // 48
    {I, "Autotext/Research"},          // 49
    {I, "Autotext/Text from Source"},  // 50
    {I, "Autotext/General"},           // 51
    {C, "Lang"},                       // 52
    {I, "Lang"},                       // 53
    {Tutorial, ""},                    // 54
    {Documents, ""},                   // 55
    {U, "Preferences"},                // 56 (empty when U is)
    {U, "Plugin Data"},                // 57 (empty when U is)
    {ProjectsRoot, ""},                // 58
    {ProjectsRootDefault, ""},         // 59
    {ProjectKind, "1"},                // 60
    {ProjectKind, "2"},                // 61
    {ProjectKind, "3"},                // 62
    {ProjectKind, "4"},                // 63
    {ProjectKind, "5"},                // 64
    {ProjectKind, "7"},                // 65
    {ProjectKind, "8"},                // 66
    {ProjectKind, "9"},                // 67
    {C, "Log Files"},                  // 68
};

QString withSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString envFolder(const char *name)
{
    QString value = qEnvironmentVariable(name);
    while (value.size() > 1 && value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

// Short names of the project folder kinds (for project-relative paths).
QString shortName(int kind)
{
    switch (kind) {
    case 3: return QStringLiteral("Media");
    case 4: return QStringLiteral("Charts");
    case 5: return QStringLiteral("Settings");
    case 7: return QStringLiteral("Plugin Data");
    case 8: return QStringLiteral("Fact Types");
    case 9: return QStringLiteral("Public");
    case 11: return QStringLiteral("Books");
    case 13: return QStringLiteral("Snapshots");
    default: return QString();
    }
}

bool startsWithCaseless(const QString &text, const QString &prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

void CQkApp::ReadInstallationFolder() const
{
    // Read again on every call while it is still empty.
    if (!d->installFolder.isEmpty())
        return;
    const QString schema = CSchema::DefaultSchemaPath();
    const QString folder = QFileInfo(schema).absolutePath();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        d->installFolder = withSlash(folder);
}

void CQkApp::ComputeBaseFolders() const
{
    if (d->basesComputed)
        return;
    const QString home = envFolder("LINDOREL_HOME");
    QString shared = envFolder("LINDOREL_SHARED_DIR");
    if (shared.isEmpty())
        shared = home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                : home + QStringLiteral("/shared");
    if (!shared.isEmpty()) {
        d->makerFolder = withSlash(shared) + QStringLiteral("Brindlemoth/");
        d->commonFolder = d->makerFolder + QStringLiteral("Lindorel/");
        d->tutorialFolder = d->commonFolder + QStringLiteral("Tutorial Files/");
    }
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!userData.isEmpty())
        d->userFolder = withSlash(userData) + QStringLiteral("Lindorel/");
    QString documents = home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                       : home + QStringLiteral("/Documents");
    d->documentsFolder = documents;
    d->projectsParent = documents;
    d->basesComputed = true;
}

void CQkApp::ResetFolderCache()
{
    d->installFolder.clear();
    d->commonFolder.clear();
    d->makerFolder.clear();
    d->userFolder.clear();
    d->projectsParent.clear();
    d->documentsFolder.clear();
    d->tutorialFolder.clear();
    d->basesComputed = false;
    d->traceFolder.clear();
}

void CQkApp::EnsureSharedAutotext() const
{
    // Folder 43 (the library) from folder 48 (the installed standard copy).
    EnsureAutotextLibrary(AppFolder(AppFolder::Autotext, false), AppFolder(AppFolder::ProgramAutotext, false));
}

bool CQkApp::GetAppFolder(int id, QString &out, bool trailingSeparator) const
{
    out.clear();
    ComputeBaseFolders();
    ReadInstallationFolder();
    if (d->installFolder.isEmpty())
        return false;
    if (id < AppFolder::First || id > AppFolder::Last)
        return false;
    const FolderRow &row = kFolders[id - 1];
    const QString sub = QString::fromLatin1(row.sub);
    switch (row.base) {
    case I: out = d->installFolder + sub; break;
    case C:
        // An unknown common folder leaves the plugin-data id empty and the
        // others as their bare subfolder.
        out = (d->commonFolder.isEmpty() && id == 40) ? QString() : d->commonFolder + sub;
        break;
    case M: out = d->makerFolder + sub; break;
    case U: out = d->userFolder.isEmpty() ? QString() : d->userFolder + sub; break;
    case Tutorial: out = d->tutorialFolder; break;
    case Documents: out = d->documentsFolder; break;
    case ProjectsRoot:
    case ProjectsRootDefault: {
        out = Prefs::qkRootFolder;
        if (out.isEmpty()) {
            const QString parent = row.base == ProjectsRoot ? d->documentsFolder : d->projectsParent;
            out = withSlash(parent) + QStringLiteral("Lindorel Projects");
        }
        break;
    }
    case ProjectKind: GetProjectFolder(sub.toInt(), out, false); break;
    case None: break;
    }
    if (trailingSeparator)
        out = withSlash(out);
    return true;
}

QString CQkApp::AppFolder(int id, bool trailingSeparator) const
{
    QString out;
    GetAppFolder(id, out, trailingSeparator);
    return out;
}

bool CQkApp::GetInstallationFolder(QString &out) const
{
    ReadInstallationFolder();
    out = d->installFolder;
    return !out.isEmpty();
}

void CQkApp::GetProjectFolder(int kind, QString &out, bool trailingSeparator) const
{
    out.clear();
    if (!d->projectMode || !d->document || d->document->GetPathName().isEmpty())
        return;
    const QString data = d->dataFolder;
    const QString project = UtGetFolderOfPath(data, false);
    switch (kind) {
    case 1: out = project; break;
    case 2: out = data; break;
    case 3: out = data + QStringLiteral("/Media"); break;
    case 4: out = data + QStringLiteral("/Charts"); break;
    case 5: out = data + QStringLiteral("/Settings"); break;
    case 6: out = data + QStringLiteral("/Cache"); break;
    case 7: out = data + QStringLiteral("/Plugin Data"); break;
    case 8: out = data + QStringLiteral("/Fact Types"); break;
    case 9: out = project + QStringLiteral("/Public"); break;
    case 10: out = data + QStringLiteral("/Log Files"); break;
    case 11: out = data + QStringLiteral("/Books"); break;
    case 12: out = data + QStringLiteral("/Packages"); break;
    case 13: out = data + QStringLiteral("/Snapshots"); break;
    default: return;
    }
    if (trailingSeparator)
        out = withSlash(out);
}

QString CQkApp::ProjectFolderPath(int kind) const
{
    QString out;
    GetProjectFolder(kind, out, false);
    return out;
}

void CQkApp::GetProjectDataFolder(QString &out, bool trailingSeparator) const
{
    out = d->dataFolder;
    if (trailingSeparator)
        out = withSlash(out);
}

void CQkApp::GetProjectName(QString &out) const
{
    out.clear();
    if (d->projectMode && d->document && !d->document->GetPathName().isEmpty())
        out = UtGetFileNameOfPath(d->document->GetPathName(), true);
}

void CQkApp::GetProjectFilePath(QString &out) const
{
    out.clear();
    QString name;
    GetProjectName(name);
    if (name.isEmpty())
        return;
    QString folder;
    GetProjectFolder(1, folder, true);
    out = folder + name + QString::fromLatin1(kProjectFileExtension);
}

QString CQkApp::ProjectFilePath() const
{
    QString out;
    GetProjectFilePath(out);
    return out;
}

bool CQkApp::GetProjectGedcomPath(const QString &projectFile, QString &out)
{
    return ::GetProjectGedcomPath(projectFile, out);
}

bool CQkApp::FindProjectFileForGedcom(const QString &gedcomPath, QString &out)
{
    return ::FindProjectFileForGedcom(gedcomPath, out);
}

bool CQkApp::CreateProjectDataFolders(const QString &projectFolder, QString &dataFolder)
{
    return ::CreateProjectDataFolders(projectFolder, dataFolder);
}

bool CQkApp::WriteNewProjectFile(const QString &projectFolder)
{
    d->projectMode = true;
    QString folder = projectFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString file = folder + QLatin1Char('/') + UtGetFileNameOfPath(folder, false) +
                         QString::fromLatin1(kProjectFileExtension);
    return UtWriteProfileInt(nullptr, file, QStringLiteral("Lindorel"), QStringLiteral("Version"), 7);
}

bool CQkApp::GetProjectSetting(int setting, QString &out) const
{
    out.clear();
    const QString file = ProjectFilePath();
    if (setting != 1 || file.isEmpty())
        return false;
    out = UtGetProfileString(nullptr, file, QStringLiteral("Gen"), QStringLiteral("Last Media Folder"), QString());
    return true;
}

void CQkApp::SetProjectSetting(int setting, const QString &value)
{
    const QString file = ProjectFilePath();
    if (setting == 1 && !file.isEmpty())
        UtWriteProfileString(nullptr, file, QStringLiteral("Gen"), QStringLiteral("Last Media Folder"), value);
}

void CQkApp::MakeProjectRelativePath(QString &path, int kind) const
{
    static const int kAppIds[10] = {0, 0, 0, 62, 63, 64, 0, 65, 66, 67};
    if (kind < 3 || kind > 9 || kAppIds[kind] == 0)
        return;
    QString folder;
    GetAppFolder(kAppIds[kind], folder, true);
    if (folder.size() <= 1)
        return;
    const QString normalised = UtToSlashes(path);
    if (!startsWithCaseless(normalised, folder))
        return;
    // Stored paths use "/" (Windows takes it too); readers accept either.
    path = shortName(kind) + QLatin1Char('/') + path.mid(folder.size());
}

void CQkApp::MakeProjectAbsolutePath(QString &path, int kind) const
{
    const QString name = shortName(kind);
    if (name.isEmpty() || kind == 6 || kind > 9)
        return;
    if (!startsWithCaseless(path, name) || path.size() <= name.size() || !UtIsPathSeparator(path[name.size()]))
        return;
    QString base;
    if (kind == 9)
        GetAppFolder(AppFolder::ProjectFolder, base, true);
    else
        GetProjectDataFolder(base, true);
    if (base.isEmpty())
        return;
    path = base + UtToSlashes(path);
}

void CQkApp::GetDialogFolder(int kind, QString &out) const
{
    out.clear();
    if (kind < 1 || kind > 5)
        return;
    out = d->dialogFolders[kind - 1];
    if (out.isEmpty()) {
        switch (kind) {
        case 1:
        case 3: GetAppFolder(d->projectMode ? AppFolder::ProjectPublic : AppFolder::MyDocuments, out, false); break;
        case 2: GetAppFolder(AppFolder::MyDocuments, out, false); break;
        case 4: GetAppFolder(AppFolder::Icons, out, false); break;
        case 5: GetAppFolder(AppFolder::Plugins, out, false); break;
        default: break;
        }
    }
    if (out.isEmpty())
        out = QDir::homePath();
}

void CQkApp::SetDialogFolder(int kind, const QString &folder)
{
    if (kind >= 1 && kind <= 5)
        d->dialogFolders[kind - 1] = folder;
}

namespace {
// An extension the media folder accepts: a dot and 1 to 10 letters or digits.
bool isUsableExtension(const QString &extension)
{
    if (extension.size() < 2 || extension.size() > 11 || extension[0] != QLatin1Char('.'))
        return false;
    for (qsizetype i = 1; i < extension.size(); ++i)
        if (!extension[i].isLetterOrNumber())
            return false;
    return true;
}
} // namespace

bool CQkApp::MakeUniqueMediaFileName(const QString &defaultName, QString &out, const QString &extension,
                                     const QString &wantedName) const
{
    out.clear();
    const QString ext = isUsableExtension(extension) ? extension : QString();
    QString folder;
    GetAppFolder(AppFolder::ProjectMedia, folder, true);
    if (folder.isEmpty())
        return false;

    QString base = defaultName;
    bool wantedInUse = false;
    if (!wantedName.isEmpty()) {
        QString name = wantedName;
        while (name.startsWith(QLatin1Char('.')))
            name.remove(0, 1);
        static const QString kBad = QStringLiteral("\\/:*?\"<>%|\t\r\n");
        for (QChar &c : name)
            if (kBad.contains(c))
                c = QLatin1Char('_');
        const int allowance = ext.isEmpty() ? 6 : int(ext.size()) + 7;
        int limit = 60;
        if (folder.size() + allowance + 60 >= 260)
            limit = 260 - int(folder.size()) - allowance;
        if (limit > 3 && !name.isEmpty()) {
            name = name.left(limit);
            if (!QFileInfo::exists(folder + name + ext)) {
                out = folder + name + ext;
                return true;
            }
            base = name;
            wantedInUse = true;
        }
    }
    const QStringList matches =
        QDir(folder).entryList({base + QStringLiteral(" *") + ext}, QDir::Files | QDir::Hidden);
    const int count = int(matches.size());
    for (int n = qMax(count, 1) + 1, tries = 0; tries < count + 50; ++n, ++tries) {
        const QString candidate = folder + base + QLatin1Char(' ') + QString::number(n) + ext;
        if (!QFileInfo::exists(candidate)) {
            out = candidate;
            return true;
        }
    }
    if (wantedInUse)
        return MakeUniqueMediaFileName(defaultName, out, extension, QString());
    return false;
}
