// qkupgrade's work: the previous version, the registry text schemes and the
// folder moves. Paths use "/"; names and patterns match without regard to
// case, as they did in the old version's folders.

#include "upgrade/qkupgrade.h"

#include "core/profile.h"
#include "core/registry.h"
#include "core/utfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <exception>

namespace {

const QString kTextSchemesKey = QStringLiteral("Diagrams\\TextSchemes");
const QString kDiagramsKey = QStringLiteral("Diagrams");

const char *const kBoxTypeSections[6] = {"Box Type Default", "Box Type Ancestor",
                                         "Box Type Descendant", "Box Type Spouse",
                                         "Box Type Duplicate", "Box Type Proxy"};

// Names and values are read whole: the old version's fixed buffers (70
// characters for a scheme name, 1000 bytes for a value) would end the
// enumeration or drop a box type's lines, and the registry key holding them
// is deleted afterwards.
// Registry keys nest no deeper than this.
constexpr int kMaxTreeDepth = 512;

constexpr int kErrorFileNotFound = 2;
constexpr int kErrorAccessDenied = 5;
constexpr int kErrorBadKey = 1010;

struct MoveRow
{
    const char *source;
    const char *pattern;
    const char *destination; // below the per-user data root
};
const MoveRow kMoves[] = {
    {"/Queries/Custom/", "*.qkq", "/Queries/Custom/"},
    {"/Reports/Custom/", "*.qkr", "/Reports/Custom/"},
    {"/Custom Diagrams/", "*.qkd", "/Diagrams/Custom/"},
    {"/Text Schemes/Custom/", "*.qkt", "/Text Schemes/Custom/"},
};

struct DeleteRow
{
    const char *subfolder;
    const char *pattern;
    const char *condition; // below the shared root, or null: always
};
const DeleteRow kDeletions[] = {
    {"/Queries/Standard/", "*.qkq", nullptr},
    {"/Standard Diagrams/", "*.dgm", nullptr},
    {"/Reports/Type/", "*.qkr", nullptr},
    {"/Text Schemes/Type/", "*.qkt", nullptr},
    {"/Tutorial Files/", "*", "/Tutorial Files/"},
};

const char *const kRemovedFolders[] = {
    "/Queries/Custom",      "/Queries/Standard",      "/Custom Diagrams",
    "/Standard Diagrams",   "/Reports/Custom",        "/Reports/Standard",
    "/Reports/Type",        "/Text Schemes/Custom",   "/Text Schemes/Standard",
    "/Text Schemes/Type",   "/Tutorial Files",
};

const QString kInvalidNameCharacters = QStringLiteral("\\/:*?\"<>|");

// An argument without its double quotes and its leading "-" + letter: the
// letter is dropped only after a minus sign, so "data/x" keeps its "d".
QString takeFolder(const QString &argument, QChar letter)
{
    QString folder = RemoveCharacter(argument, QLatin1Char('"'));
    if (folder.startsWith(QLatin1Char('-'))) {
        folder.remove(0, 1);
        if (!folder.isEmpty() && folder[0].toLower() == letter)
            folder.remove(0, 1);
    }
    return folder;
}

QString withoutTrailingSlashes(QString folder)
{
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

int deleteTree(CRegKey &parent, const QString &name, int depth)
{
    if (name.isEmpty())
        return kErrorBadKey;
    if (depth > kMaxTreeDepth)
        return kErrorBadKey;
    CRegKey key;
    if (!key.Open(parent, name, RegAccess::ReadWrite))
        return kErrorFileNotFound;
    for (;;) {
        const QStringList subKeys = key.EnumSubKeyNames();
        if (subKeys.isEmpty())
            break; // the enumeration's "no more items" (259)
        const int error = deleteTree(key, subKeys.first(), depth + 1);
        if (error != 0)
            return error;
    }
    key.Close();
    return parent.DeleteSubKey(name) ? 0 : kErrorAccessDenied;
}

} // namespace

QString RemoveCharacter(const QString &text, QChar c)
{
    QString out = text;
    out.remove(c);
    return out;
}

// ---------------------------------------------------------------- the run

int CQkUpgradeApp::Run(const QStringList &arguments)
{
    try {
        if (ParseArgsAndReadPrevVersion(arguments))
            MigrateDataFolders();
    } catch (const std::exception &) {
        // Nothing is reported: what was done stays done.
    }
    UtRegFlushAll();
    return 0;
}

bool CQkUpgradeApp::ParseArgsAndReadPrevVersion(const QStringList &arguments)
{
    if (arguments.size() < 3)
        return false;
    const QString program = takeFolder(arguments[0], QLatin1Char('p'));
    const QString data = takeFolder(arguments[1], QLatin1Char('d'));
    const QString shared = takeFolder(arguments[2], QLatin1Char('s'));
    // An empty folder would put every path at the file system's root.
    if (program.isEmpty() || data.isEmpty() || shared.isEmpty())
        return false;
    programFolder = withoutTrailingSlashes(program);
    // Both roots are completed as the main program completes its common
    // folder, which holds the custom queries, reports, diagrams and text
    // schemes (its per-user "<base>/Lindorel" holds only preferences and
    // plugin data): the moved files land where the program reads them.
    dataRoot = withoutTrailingSlashes(data) + QStringLiteral("/Brindlemoth/Lindorel");
    sharedRoot = withoutTrailingSlashes(shared) + QStringLiteral("/Brindlemoth/Lindorel");

    CRegKey key;
    if (!key.Open(RegHive::LocalMachine, QString::fromLatin1(kRegProductKey), RegAccess::Read))
        return false;
    prevVer1 = UtRegQueryDword(key, QStringLiteral("PrevVer1"), 0);
    prevVer2 = UtRegQueryDword(key, QStringLiteral("PrevVer2"), 0);
    prevVer3 = UtRegQueryDword(key, QStringLiteral("PrevVer3"), 0);
    return true;
}

bool CQkUpgradeApp::PrevVersionBefore(int a, int b, int c) const
{
    // Compared as the unsigned numbers they are stored as: a value above
    // 2^31 is a newer version, not a negative one.
    if (qint64(prevVer1) != a)
        return qint64(prevVer1) < a;
    if (qint64(prevVer2) != b)
        return qint64(prevVer2) < b;
    return qint64(prevVer3) < c;
}

void CQkUpgradeApp::MigrateDataFolders()
{
    if (PrevVersionBefore(2, 2, 1)) {
        MakeProgramSubfolder(QStringLiteral("/Text Schemes/Custom/"));
        try {
            ConvertRegistryTextSchemes();
        } catch (const std::exception &) {
        }
    }
    if (!PrevVersionBefore(2, 3, 1))
        return;
    RenameCustomDiagrams();
    for (const MoveRow &row : kMoves)
        MoveFilesToDataFolder(QString::fromLatin1(row.source), QString::fromLatin1(row.pattern),
                              dataRoot + QString::fromLatin1(row.destination));
    for (const DeleteRow &row : kDeletions)
        DeleteStandardFiles(QString::fromLatin1(row.subfolder), QString::fromLatin1(row.pattern),
                            row.condition ? sharedRoot + QString::fromLatin1(row.condition)
                                          : QString());
    for (const char *folder : kRemovedFolders)
        RemoveProgramSubfolder(QString::fromLatin1(folder));
}

// ---------------------------------------------------------------- text schemes

bool CQkUpgradeApp::ConvertRegistryTextSchemes()
{
    QList<Scheme> schemes;
    try {
        if (!ReadRegistryTextSchemes(&schemes))
            return false;
    } catch (const std::exception &) {
        return false; // nothing written, the registry key stays
    }

    bool allWritten = true;
    QSet<QString> written; // file names of this run, without regard to case
    for (const Scheme &scheme : schemes) {
        if (scheme.system)
            continue;
        const QString name = IsValidName(scheme.name) ? scheme.name
                                                      : ReplaceInvalidNameCharacters(scheme.name);
        const QString path = programPath(QStringLiteral("/Text Schemes/Custom/"))
                             + SchemeFileName(name, written);
        written.insert(QFileInfo(path).fileName().toCaseFolded());
        try {
            if (!WriteTextSchemeFile(path, scheme))
                allWritten = false;
        } catch (const std::exception &) {
            allWritten = false;
        }
    }
    // The registry copy is the only one of a scheme whose file could not be
    // written: it stays for a later run rather than being lost.
    if (!allWritten)
        return false;

    CRegKey diagrams;
    const QString diagramsPath = QString::fromLatin1(kRegProductKey) + QLatin1Char('\\') + kDiagramsKey;
    if (diagrams.Open(RegHive::LocalMachine, diagramsPath, RegAccess::ReadWrite))
        DeleteRegistryTree(diagrams, QStringLiteral("TextSchemes"));
    return true;
}

QString CQkUpgradeApp::SchemeFileName(const QString &name, const QSet<QString> &taken)
{
    // Two schemes whose names differ only in the characters replaced ("A/B"
    // and "A_B") would otherwise share one file, the second overwriting the first.
    QString fileName = name + QStringLiteral(".qkt");
    for (int n = 2; taken.contains(fileName.toCaseFolded()) && n < 10000; ++n)
        fileName = QStringLiteral("%1 (%2).qkt").arg(name).arg(n);
    return fileName;
}

bool CQkUpgradeApp::ReadRegistryTextSchemes(QList<Scheme> *out) const
{
    out->clear();
    CRegKey schemesKey;
    const QString path = QString::fromLatin1(kRegProductKey) + QLatin1Char('\\') + kTextSchemesKey;
    if (!schemesKey.Open(RegHive::LocalMachine, path, RegAccess::Read))
        return true; // no schemes
    for (const QString &name : schemesKey.EnumSubKeyNames()) {
        CRegKey key;
        if (!key.Open(schemesKey, name, RegAccess::Read))
            continue;
        Scheme scheme;
        scheme.name = name;
        QString system;
        UtRegQueryLongString(key, QStringLiteral("System"), &system);
        scheme.system = system.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive);
        for (int i = 0; i < 6; ++i) {
            QString text; // a missing value or one of another type has no lines
            UtRegQueryLongString(key, QStringLiteral("BoxType%1").arg(i), &text);
            scheme.boxTypes[size_t(i)] = SplitLines(text);
        }
        out->append(scheme);
    }
    return true;
}

bool CQkUpgradeApp::WriteTextSchemeFile(const QString &path, const Scheme &scheme)
{
    // UTF-16 keeps every character of the scheme's lines; the program's
    // profile reader takes this form as well as the 8-bit one.
    if (!UtEnsureUnicodeIniFile(path))
        return false;
    CUtProfileBatch batch(path);
    bool ok = UtWriteProfileInt(nullptr, path, QStringLiteral("Lindorel Text Scheme"),
                                QStringLiteral("Version"), 1);
    for (size_t i = 0; i < scheme.boxTypes.size(); ++i) {
        const QString section = QString::fromLatin1(kBoxTypeSections[i]);
        const QStringList &lines = scheme.boxTypes[i];
        if (lines.isEmpty()) {
            UtDeleteProfileSection(nullptr, path, section); // a missing section is no failure
            continue;
        }
        ok = UtWriteProfileInt(nullptr, path, section, QStringLiteral("Line count"),
                               int(lines.size()))
             && ok;
        for (int n = 0; n < lines.size(); ++n)
            ok = UtWriteProfileString(nullptr, path, section, QStringLiteral("Line %1").arg(n + 1),
                                      lines[n])
                 && ok;
    }
    return batch.Commit() && ok;
}

QStringList CQkUpgradeApp::SplitLines(const QString &text)
{
    // Separators: CR LF and LF CR count as one, a lone LF or CR as one too
    // (a CR kept inside a line would be written as a blank).
    QStringList lines;
    QString line;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            const QChar pair = c == u'\r' ? u'\n' : u'\r';
            if (i + 1 < text.size() && text[i + 1] == pair)
                ++i;
            lines.append(line);
            line.clear();
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    // Line breaks at the end add no line.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// ---------------------------------------------------------------- files

void CQkUpgradeApp::RenameCustomDiagrams()
{
    try {
        const QString folder = programPath(QStringLiteral("/Custom Diagrams/"));
        // Listed with their extensions: on this file system "X.DGM" is not
        // found under the name "X.dgm".
        for (const QString &name : ListFilesSorted(folder + QStringLiteral("*.dgm"), QString())) {
            const QString base = name.left(name.size() - 4);
            QDir().rename(folder + name, folder + base + QStringLiteral(".qkd")); // never replaces
        }
    } catch (const std::exception &) {
    }
}

void CQkUpgradeApp::MoveFilesToDataFolder(const QString &sourceSubfolder, const QString &pattern,
                                          const QString &destinationFolder)
{
    try {
        const QString source = programPath(sourceSubfolder);
        for (const QString &name : ListFilesSorted(source + pattern, QString())) {
            // The destination folder is not made: without it the file stays.
            if (UtCopyFile(source + name, destinationFolder + name, true))
                QFile::remove(source + name);
        }
    } catch (const std::exception &) {
    }
}

void CQkUpgradeApp::DeleteStandardFiles(const QString &subfolder, const QString &pattern,
                                        const QString &conditionFolder)
{
    try {
        const QString folder = programPath(subfolder);
        QSet<QString> condition;
        if (!conditionFolder.isEmpty())
            for (const QString &name : ListFilesSorted(conditionFolder + QStringLiteral("*"), QString()))
                condition.insert(name.toCaseFolded());
        for (const QString &name : ListFilesSorted(folder + pattern, QString())) {
            if (!conditionFolder.isEmpty() && !condition.contains(name.toCaseFolded()))
                continue;
            QFile::remove(folder + name); // a folder or a locked file stays
        }
    } catch (const std::exception &) {
    }
}

void CQkUpgradeApp::RemoveProgramSubfolder(const QString &subfolder)
{
    QDir().rmdir(programPath(subfolder)); // only an empty folder goes
}

void CQkUpgradeApp::MakeProgramSubfolder(const QString &subfolder)
{
    QDir().mkpath(programPath(subfolder));
}

QStringList CQkUpgradeApp::ListFilesSorted(const QString &pattern, const QString &extensionToCut)
{
    QStringList names;
    UtListFiles(&names, pattern, extensionToCut, false);
    return names;
}

bool CQkUpgradeApp::IsValidName(const QString &name)
{
    for (QChar c : name)
        if (kInvalidNameCharacters.contains(c))
            return false;
    return true;
}

QString CQkUpgradeApp::ReplaceInvalidNameCharacters(const QString &name)
{
    QString out = name;
    for (QChar &c : out)
        if (kInvalidNameCharacters.contains(c))
            c = QLatin1Char('_');
    return out;
}

int CQkUpgradeApp::DeleteRegistryTree(CRegKey &key, const QString &name)
{
    return deleteTree(key, name, 0);
}
