#include "projects/migration.h"

#include "core/appids.h"
#include "projects/projecthost.h"
#include "core/registry.h"
#include "core/utfile.h"
#include "core/utmd5.h"
#include "model/facts/factset.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

const char *const kMigLayoutFiles[] = {
    "PB-INDI.qkdata", "PB-REPO.qkdata", "PB-SUBM.qkdata", "PB-OBJE.qkdata", "PB-SOUR.qkdata", "PB-_SRCT.qkdata",
    "PB-_PLAC.qkdata", "PB-_RNOT.qkdata", "PB-FAM.qkdata", "PB-HEAD.qkdata", "PB-NOTE.qkdata",
};

class CNoOldDiagramConverter final : public COldDiagramConverter
{
public:
    bool ConvertOldDiagram(const QString &, const QString &) override { return false; }
};
CNoOldDiagramConverter g_noOldDiagramConverter;
COldDiagramConverter *g_oldDiagramConverter = &g_noOldDiagramConverter;   // not owned

// Renames the files of the folder (and, to the depth, of its sub-folders)
// whose names end with `ending` (any case), putting `replacement` in place of
// the extension part `oldExtension`.
void migRenameEndings(const QString &folder, const QString &ending, const QString &oldExtension,
                      const QString &replacement, int depth)
{
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString name = info.fileName();
        if (!name.endsWith(ending, Qt::CaseInsensitive))
            continue;
        const QString renamed = name.left(name.size() - oldExtension.size()) + replacement;
        TryRenameFile(info.absoluteFilePath(), dir.filePath(renamed));
    }
    if (depth <= 0)
        return;
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!sub.isSymLink())
            migRenameEndings(sub.absoluteFilePath(), ending, oldExtension, replacement, depth - 1);
}

int migReadMachineInt(const CRegKey &key, const QString &name)
{
    quint32 value = 0;
    return key.IsOpen() && key.QueryDwordValue(name, &value) ? int(value) : 0;
}

} // namespace

QString PreviousVersion::Text() const
{
    return QStringLiteral(" v%1.%2.%3").arg(major).arg(minor).arg(release);
}

PreviousVersion ReadPreviousVersion()
{
    PreviousVersion out;
    CRegKey key;
    if (key.Open(RegHive::LocalMachine, QString::fromLatin1(kRegProductKey), RegAccess::Read)) {
        out.major = migReadMachineInt(key, QStringLiteral("PrevVer1"));
        out.minor = migReadMachineInt(key, QStringLiteral("PrevVer2"));
        out.release = migReadMachineInt(key, QStringLiteral("PrevVer3"));
        key.Close();
    }
    return out;
}

void SetOldDiagramConverter(COldDiagramConverter *converter)
{
    g_oldDiagramConverter = converter ? converter : &g_noOldDiagramConverter;
}

COldDiagramConverter &GetOldDiagramConverter()
{
    return *g_oldDiagramConverter;
}

bool HasOldDiagramConverter()
{
    return g_oldDiagramConverter != &g_noOldDiagramConverter;
}

bool ConvertOldDiagramFile(const QString &oldPath, const QString &newPath)
{
    return g_oldDiagramConverter->ConvertOldDiagram(oldPath, newPath);
}

void MigrateOldDiagrams(const QString &customDiagramsFolder)
{
    if (customDiagramsFolder.isEmpty() || !QFileInfo(customDiagramsFolder).isDir() || !HasOldDiagramConverter())
        return;
    const QDir dir(customDiagramsFolder);
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.qkd")}, QDir::Files)) {
        if (info.suffix().compare(QLatin1String("qkd"), Qt::CaseInsensitive) != 0)
            continue;
        const QString target = dir.filePath(info.completeBaseName() + QStringLiteral(".qkdx"));
        if (g_oldDiagramConverter->ConvertOldDiagram(info.absoluteFilePath(), target))
            QFile::remove(info.absoluteFilePath());
    }
}

void DisableOldPlugins(const QString &pluginsFolder)
{
    if (pluginsFolder.isEmpty() || !QFileInfo(pluginsFolder).isDir())
        return;
    migRenameEndings(pluginsFolder, QStringLiteral(".qk_lua"), QStringLiteral(".qk_lua"),
                     QStringLiteral(".disabled_qk_lua"), 0);
    migRenameEndings(pluginsFolder, QStringLiteral("L.dll"), QStringLiteral(".dll"), QStringLiteral(".old_dll"), 5);
    migRenameEndings(pluginsFolder, QStringLiteral("L.lua"), QStringLiteral(".lua"), QStringLiteral(".old_lua"), 5);
}

void MigrateLayoutFiles(const QString &customFolder, const QString &standardFolder, const QString &oldVersionsFolder,
                        const QString &versionText)
{
    for (const char *file : kMigLayoutFiles) {
        try {
            const QString name = QString::fromLatin1(file);
            const QString custom = customFolder + QLatin1Char('/') + name;
            const QString standard = standardFolder + QLatin1Char('/') + name;
            if (QFileInfo(custom).isFile()) {
                QByteArray customMd5, standardMd5;
                if (!UtMd5HexOfFile(custom, &customMd5, true) || !UtMd5HexOfFile(standard, &standardMd5, true) ||
                    customMd5 == standardMd5)
                    continue;
                if (!UtCreateFolderPath(oldVersionsFolder))
                    continue;
                QString backup = oldVersionsFolder + QLatin1Char('/') + QFileInfo(name).completeBaseName() +
                                 versionText + QStringLiteral(".qkdata");
                if (QFileInfo::exists(backup) && !UtMakeUniqueFileName(&backup, false))
                    continue;
                // The user's copy is kept before the standard one replaces it.
                if (UtCopyFile(custom, backup, false))
                    UtCopyFile(standard, custom, false);
            } else if (QFileInfo(standard).isFile()) {
                UtCreateFolderPath(customFolder);
                UtCopyFile(standard, custom, false);
            }
        } catch (...) {
        }
    }
}

void MigrateFromPreviousVersion(CProjectHost *app, int previousMajor)
{
    const PreviousVersion previous = ReadPreviousVersion();
    UpgradeStandardSet();
    // A set the program ships and the user's folder lacks comes with the
    // installation.
    if (!InstallShippedFactSets().isEmpty())
        ReloadAllFactSetsAndBind();
    // 0: no earlier version was installed, so there is nothing of one to
    // migrate (and plugins installed with this version must stay enabled).
    if (!app || previousMajor > 6 || previousMajor <= 0)
        return;
    PreviousVersion version = previous;
    version.major = previousMajor;
    MigrateOldDiagrams(app->AppFolder(AppFolder::DiagramsCustom));
    DisableOldPlugins(app->AppFolder(AppFolder::Plugins));
    MigrateLayoutFiles(app->AppFolder(AppFolder::PropertyBox), app->AppFolder(AppFolder::ProgramPropertyBox), app->AppFolder(AppFolder::PropertyBoxOldVersions), version.Text());
}
