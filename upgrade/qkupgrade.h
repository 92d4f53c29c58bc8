#pragma once

// qkupgrade: brings the data of an older installed version into the current
// layout. An installation step runs it with three folders:
//
//   qkupgrade -p<program folder> -d<data base> -s<shared base>
//
// Both bases get "/Brindlemoth/Lindorel" appended, as the main program
// completes the base of its common folder (LINDOREL_SHARED_DIR, else
// $XDG_DATA_HOME): that folder holds the custom definition files and the
// tutorial files.
//
// What it does depends on the previous version recorded in the machine-wide
// registry (product key, "PrevVer1" to "PrevVer3"): before 2.2.1 it turns the
// text schemes the old version kept in the registry into text-scheme files;
// before 2.3.1 it renames old diagram files, moves the user's custom
// definition files from the program folder to the data folder,
// deletes the old standard files and removes the emptied folders.
// It reports nothing; a step that fails leaves its files where they are.
// See docs/app-maintenance.md.

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

class CRegKey;

// Removes every occurrence of the character.
QString RemoveCharacter(const QString &text, QChar c);

class CQkUpgradeApp
{
public:
    // One text scheme read from the registry.
    struct Scheme
    {
        QString name;
        bool system = false;
        // The lines of the six box types (default, ancestor, descendant,
        // spouse, duplicate, proxy); no lines: the section is removed.
        std::array<QStringList, 6> boxTypes;
    };

    // The whole run: arguments without the program name. Does nothing with
    // fewer than three arguments. Always 0, the program's exit code.
    int Run(const QStringList &arguments);

    // Takes the three folders and reads the previous version; false (nothing
    // to do) when a folder is empty or the product key cannot be opened.
    bool ParseArgsAndReadPrevVersion(const QStringList &arguments);
    bool PrevVersionBefore(int a, int b, int c) const;
    void MigrateDataFolders();

    // The registry text schemes to files; false when they could not be read
    // (nothing written, the registry key kept).
    bool ConvertRegistryTextSchemes();
    bool ReadRegistryTextSchemes(QList<Scheme> *out) const;
    // Writes the file (UTF-16LE with a byte-order mark); false when a write failed.
    static bool WriteTextSchemeFile(const QString &path, const Scheme &scheme);
    static QStringList SplitLines(const QString &text);
    // "<name>.qkt", or "<name> (N).qkt" with the first N from 2 whose file name
    // is not among those taken (case-folded file names of this run).
    static QString SchemeFileName(const QString &name, const QSet<QString> &taken);

    void RenameCustomDiagrams();
    // Subfolders of the program folder are given as "/Queries/Custom/".
    void MoveFilesToDataFolder(const QString &sourceSubfolder, const QString &pattern,
                               const QString &destinationFolder);
    void DeleteStandardFiles(const QString &subfolder, const QString &pattern,
                             const QString &conditionFolder);
    void RemoveProgramSubfolder(const QString &subfolder);
    void MakeProgramSubfolder(const QString &subfolder);

    // Every entry (file or folder) matching the pattern, the extension cut
    // when the name ends with it (any case), ascending without regard to case,
    // equal names in the order found.
    static QStringList ListFilesSorted(const QString &pattern, const QString &extensionToCut);
    // False when the name holds one of \ / : * ? " < > |.
    static bool IsValidName(const QString &name);
    static QString ReplaceInvalidNameCharacters(const QString &name);
    // Deletes the sub-key `name` of the open key with everything below it.
    // 0 on success, else the registry's error number: 1010 for an empty name,
    // 2 when the key does not exist, 5 when it cannot be deleted.
    static int DeleteRegistryTree(CRegKey &key, const QString &name);

    // The folders as completed from the arguments, without trailing "/".
    QString programFolder;
    QString dataRoot;   // data base + "/Brindlemoth/Lindorel": the main program's common folder
    QString sharedRoot; // shared base + "/Brindlemoth/Lindorel"
    quint32 prevVer1 = 0;
    quint32 prevVer2 = 0;
    quint32 prevVer3 = 0;

private:
    QString programPath(const QString &subfolder) const { return programFolder + subfolder; }
};
