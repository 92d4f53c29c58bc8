#include "projects/projectpaths.h"

#include "core/appids.h"
#include "core/utfile.h"
#include "core/utpath.h"

#include <QFileInfo>

bool GetProjectGedcomPath(const QString &projectFile, QString &out)
{
    out = projectFile;
    const QString ext = QString::fromLatin1(kProjectFileExtension);
    if (!projectFile.endsWith(ext, Qt::CaseInsensitive))
        return false;
    const QString stem = projectFile.left(projectFile.size() - ext.size());
    out = stem + QString::fromLatin1(kDataFolderExtension) + QLatin1Char('/') +
          UtGetFileNameOfPath(projectFile, true) + QStringLiteral(".ged");
    return true;
}

bool FindProjectFileForGedcom(const QString &gedcomPath, QString &out)
{
    out.clear();
    const QString base = UtGetFileNameOfPath(gedcomPath, true);
    const QString folder = UtGetFolderOfPath(gedcomPath, false);
    const QString folderName = UtGetFileNameOfPath(folder, false);
    if (base.isEmpty() || !folderName.startsWith(base, Qt::CaseInsensitive) ||
        !folderName.endsWith(QString::fromLatin1(kDataFolderExtension), Qt::CaseInsensitive))
        return false;
    const QString parent = UtGetFolderOfPath(folder, false);
    const QString project = (parent.isEmpty() ? QString() : parent + QLatin1Char('/')) + base +
                            QString::fromLatin1(kProjectFileExtension);
    if (!QFileInfo(project).isFile())
        return false;
    out = project;
    return true;
}

bool CreateProjectDataFolders(const QString &projectFolder, QString &dataFolder)
{
    QString folder = projectFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString name = UtGetFileNameOfPath(folder, false);
    dataFolder = folder + QLatin1Char('/') + name + QString::fromLatin1(kDataFolderExtension);
    if (!UtCreateFolderPath(dataFolder))
        return false;
    UtCreateFolderPath(dataFolder + QStringLiteral("/Media"));
    UtCreateFolderPath(folder + QStringLiteral("/Public"));
    return true;
}
