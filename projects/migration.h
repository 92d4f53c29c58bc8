#pragma once

// The first run after an upgrade from an older major version: the old
// version's custom diagrams are converted to the current format, its plugins
// and binary plugin parts are disabled (renamed, not deleted), and
// customised Property Box layouts are replaced by the new standard ones, the
// user's copies kept in "Property Box/Old Versions". Nothing is reported to
// the user; a step that fails leaves its files as they were.

#include <QString>

#include <functional>

class CProjectHost;

// The previous version ("PrevVer1" to "PrevVer3", machine-wide product key).
struct PreviousVersion
{
    int major = 0;
    int minor = 0;
    int release = 0;
    // " v6.2.7"
    QString Text() const;
};
PreviousVersion ReadPreviousVersion();

// Converts an old diagram file into the current format: the Diagram
// Window's reader of the older format, registered by the diagram feature.
class COldDiagramConverter
{
public:
    virtual ~COldDiagramConverter() = default;
    // True on success.
    virtual bool ConvertOldDiagram(const QString &oldPath, const QString &newPath) = 0;
};
void SetOldDiagramConverter(COldDiagramConverter *converter);   // not owned; null resets to the default
COldDiagramConverter &GetOldDiagramConverter();                 // never null: a default that converts nothing
// Whether a converter other than the default is registered.
bool HasOldDiagramConverter();
// Converts with the converter plugged in; false without one (or when it fails).
bool ConvertOldDiagramFile(const QString &oldPath, const QString &newPath);

// The whole migration for the previous major version (the fact-set upgrade
// always; the rest only from version 6 or older).
void MigrateFromPreviousVersion(CProjectHost *app, int previousMajor);

// The steps, on explicit folders.
void MigrateOldDiagrams(const QString &customDiagramsFolder);
void DisableOldPlugins(const QString &pluginsFolder);
void MigrateLayoutFiles(const QString &customFolder, const QString &standardFolder, const QString &oldVersionsFolder,
                        const QString &versionText);
