#include "import/importdispatch.h"

#include "core/startup.h"
#include "core/utfile.h"
#include "core/utpath.h"

#include <QFileInfo>

#include <memory>

namespace {

ImporterFactory g_importerFactories[3] = {};
CImportHostSink g_defaultImportHostSink;
CImportHostSink *g_importHostSink = nullptr;

const char kTmgCompleted[] =
    "Import has completed.  Please now carefully read the Help page \"TMG Import: Post-import Checks for Best "
    "Results\" (will display when you click OK to close this message).";

} // namespace

ImportMediaFolder *ImportMediaFolderList::Add(const QString &code, const QString &folder, const QString &example)
{
    m_head = new ImportMediaFolder{code, folder, example, m_head};
    return m_head;
}

ImportMediaFolder *ImportMediaFolderList::Find(const QString &text) const
{
    for (ImportMediaFolder *e = m_head; e; e = e->next) {
        if (e->code.compare(text, Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

void ImportMediaFolderList::Free()
{
    while (m_head) {
        ImportMediaFolder *next = m_head->next;
        delete m_head;
        m_head = next;
    }
}

bool ImportMediaCopyAllowed(const QString &file, const QString &databaseFolder, const ImportMediaFolderList *list,
                            const QString &searchFolder)
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    const auto within = [&canonical](const QString &folder) {
        const QString root = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
        return !root.isEmpty() && canonical.startsWith(root == QLatin1String("/") ? root : root + u'/');
    };
    if (within(databaseFolder) || within(searchFolder))
        return true;
    for (const ImportMediaFolder *entry = list ? list->Head() : nullptr; entry; entry = entry->next) {
        if (within(UtToSlashes(entry->folder)))
            return true;
    }
    return false;
}

QString ImportLocateMediaFile(const QString &path, const QString &databaseFolder, const QString &searchFolder)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return QString();
    QString local = UtToSlashes(trimmed);
    if (UtIsRelativePath(local))
        local = databaseFolder + QLatin1Char('/') + local;
    if (QFileInfo(local).isFile())
        return local;
    // The name after the last separator of either kind; nothing that could
    // climb out of the folder it is looked for in.
    const qsizetype cut = qMax(trimmed.lastIndexOf(QLatin1Char('\\')), trimmed.lastIndexOf(QLatin1Char('/')));
    const QString name = trimmed.mid(cut + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char(':')))
        return QString();
    for (const QString &folder : {databaseFolder, searchFolder}) {
        if (folder.trimmed().isEmpty())
            continue;
        const QString candidate = UtToSlashes(folder.trimmed()) + QLatin1Char('/') + name;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

ImportedMediaFile ImportBringMediaFile(const QString &path, const QString &databaseFolder, const QString &searchFolder,
                                       bool copyMedia, const QString &mediaFolder, const ImportMediaFolderList *list)
{
    ImportedMediaFile out;
    out.path = path;
    const QString local = ImportLocateMediaFile(path, databaseFolder, searchFolder);
    if (local.isEmpty()) {
        out.problem = QStringLiteral("Media file not found: %1").arg(path);
        return out;
    }
    out.found = true;
    QString asGiven = UtToSlashes(path.trimmed());
    if (UtIsRelativePath(asGiven))
        asGiven = databaseFolder + QLatin1Char('/') + asGiven;
    if (local != asGiven)
        out.path = local;   // found by its name
    if (!copyMedia || mediaFolder.isEmpty())
        return out;
    if (!ImportMediaCopyAllowed(local, databaseFolder, list, searchFolder)) {
        out.problem = QStringLiteral("Media file outside the database's folder not copied: %1").arg(path);
        return out;
    }
    QString target = mediaFolder + QLatin1Char('/') + UtGetFileNameOfPath(local, false);
    if (!UtCopyFileUnique(local, &target)) {
        out.problem = QStringLiteral("Media file not copied: %1").arg(path);
        return out;
    }
    out.path = QStringLiteral("Media/") + UtGetFileNameOfPath(target, false);
    return out;
}

void RegisterImporter(int kind, ImporterFactory factory)
{
    if (kind >= 0 && kind < 3)
        g_importerFactories[kind] = factory;
}

int ImporterKindForPath(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    if (extension.compare(QLatin1String("gdb"), Qt::CaseInsensitive) == 0)
        return CImporter::kGenbox;
    if (extension.compare(QLatin1String("rmg"), Qt::CaseInsensitive) == 0)
        return CImporter::kRootsMagic;
    if (extension.compare(QLatin1String("pjc"), Qt::CaseInsensitive) == 0 ||
        extension.compare(QLatin1String("tmg"), Qt::CaseInsensitive) == 0)
        return CImporter::kTmg;
    return -1;
}

void SetImportHostSink(CImportHostSink *sink) { g_importHostSink = sink; }
CImportHostSink &GetImportHostSink() { return g_importHostSink ? *g_importHostSink : g_defaultImportHostSink; }

bool PrepareImportFromOtherProgram(void *projectDialog, const QString &path, ImportMediaFolderList *list,
                                   bool *cancelled)
{
    try {
        if (ImporterKindForPath(path) != CImporter::kGenbox || !g_importerFactories[CImporter::kGenbox])
            return true;
        std::unique_ptr<CImporter> importer(g_importerFactories[CImporter::kGenbox]());
        return !importer || importer->Prepare(projectDialog, path, list, cancelled);
    } catch (...) {
        return true;
    }
}

namespace {

// The progress of an import run without a window: never cancelled.
class CSilentProgress final : public CImportProgress
{
public:
    void SetTotal(int) override {}
    void StepIt() override {}
    bool PumpMessages() override { return true; }
    bool IsCancelled() const override { return false; }
    void SetStepText(const QString &, bool, int, int) override {}
};

} // namespace

QString ImportUnavailableReason(const QString &path)
{
    const int kind = ImporterKindForPath(path);
    if (kind < 0)
        return QStringLiteral("Invalid file format for import in this context.");
    if (!g_importerFactories[kind])
        return kind == CImporter::kTmg
                   ? QStringLiteral("Importing TMG projects is not available in this version.")
                   : QStringLiteral("Importing this kind of database is not available in this version.");
    return QString();
}

void ImportFromOtherProgram(void *parent, const QString &path, ImportMediaFolderList *list, bool copyMedia,
                            int *mediaNotFound, int *mediaNotCopied, const TmgImportOptions *tmgOptions,
                            CImportProgress *progress, const QString &dataFolder, int *resultOut,
                            const QString &mediaSearchFolder)
{
    if (resultOut)
        *resultOut = CImporter::kNoResult;
    CSilentProgress silent;
    CImportHostSink &host = GetImportHostSink();
    if (parent)
        host.EnableWindow(parent, false);
    else
        host.EnableMainWindows(false);
    try {
        const int kind = ImporterKindForPath(path);
        ImporterFactory factory = kind >= 0 ? g_importerFactories[kind] : nullptr;
        std::unique_ptr<CImporter> importer(factory ? factory() : nullptr);
        if (!importer) {
            UtCoreMessageBox(QStringLiteral("Invalid file format for import in this context."), QString(), kMbOk,
                             parent);
        } else {
            importer->progress = progress ? progress : &silent;
            importer->dataFolder = dataFolder;
            importer->mediaSearchFolder = mediaSearchFolder;
            const int result = importer->Run(path, copyMedia, list, tmgOptions);
            if (resultOut)
                *resultOut = result;
            if (mediaNotFound)
                *mediaNotFound = importer->mediaNotFound;
            if (mediaNotCopied)
                *mediaNotCopied = importer->mediaNotCopied;
            importer.reset();
            if (kind == CImporter::kTmg) {
                if (result == CImporter::kError) {
                    UtCoreMessageBox(QStringLiteral("An error occurred during import.  Import did not complete."),
                                     QString(), kMbOk, parent);
                } else if (result == CImporter::kCancelled) {
                    UtCoreMessageBox(QStringLiteral("Import cancelled before completion."), QString(), kMbOk,
                                     parent);
                } else if (result == CImporter::kCompleted) {
                    UtCoreMessageBox(QString::fromLatin1(kTmgCompleted), QString(), kMbOk, parent);
                    host.ShowHelpTopic(QStringLiteral("tmg-import-post-import-checks.html"));
                }
            }
        }
    } catch (...) {
    }
    if (parent)
        host.EnableWindow(parent, true);
    else
        host.EnableMainWindows(true);
}

QString ImportCompletionMessage(int mediaNotFound, int mediaNotCopied)
{
    if (mediaNotFound <= 0 && mediaNotCopied <= 0)
        return QString();
    QString text = QStringLiteral("Import has completed.");
    if (mediaNotFound > 0)
        text += QStringLiteral("  %1 media file(s) were not found.").arg(mediaNotFound);
    if (mediaNotCopied > 0)
        text += QStringLiteral("  %1 media file(s) could not be copied (in use in another application?).")
                    .arg(mediaNotCopied);
    return text;
}
