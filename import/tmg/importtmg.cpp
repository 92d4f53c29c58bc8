#include "import/tmg/importtmg.h"

#include "core/startup.h"
#include "core/textfile.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "import/db/adodb.h"
#include "model/facts/factset.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

namespace tmg_importtmg {

CTmgImportHooks g_defaultHooks;
CTmgImportHooks *g_hooks = nullptr;

// The file of that name in the folder, found ignoring case; empty when none.
QString findFile(const QString &folder, const QString &name)
{
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    return QString();
}

// The integer of the leading digits (after blanks); 0 when there are none.
int leadingInt(QStringView text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    qint64 value = 0;
    bool any = false;
    while (i < text.size() && text.at(i).isDigit() && value < 1000000000) {
        value = value * 10 + text.at(i).digitValue();
        any = true;
        ++i;
    }
    return any ? int(value) : 0;
}

// The first line of a text file (at most 1000 characters).
QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readLine(1000)).trimmed();
}

// A key of a section of an INI file (the first 64 KB; names ignore case).
QString iniValue(const QString &path, const QString &section, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromLatin1(file.read(64 * 1024)).split(QLatin1Char('\n'));
    bool in = false;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            in = line.compare(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (in && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed().left(100);
    }
    return QString();
}

} // namespace tmg_importtmg
using namespace tmg_importtmg;

void SetTmgImportHooks(CTmgImportHooks *hooks) { g_hooks = hooks; }
CTmgImportHooks &GetTmgImportHooks() { return g_hooks ? *g_hooks : g_defaultHooks; }

CImportTmg::CImportTmg()
{
    m_persons.reserve(19997);
    m_events.reserve(19997);
    m_names.reserve(19997);
    m_sources.reserve(5113);
    m_repositories.reserve(409);
}

CImportTmg::~CImportTmg()
{
    delete m_db;
    RemoveTempFolder();
}

void CImportTmg::SetVersionForTest(int major, int minor)
{
    m_major = major;
    m_minor = minor;
    m_separator = major >= 2 ? QStringLiteral("$!&") : QString(QChar(0xFF));
}

int CImportTmg::Run(const QString &path, bool copyMedia, ImportMediaFolderList *, const TmgImportOptions *tmgOptions)
{
    return Import(path, copyMedia, tmgOptions ? *tmgOptions : TmgImportOptions());
}

bool CImportTmg::Cancelled() const { return m_progress && m_progress->IsCancelled(); }

QString CImportTmg::T(const char *letters) const
{
    return QLatin1Char('"') + m_prefix + QLatin1String(letters) + QLatin1Char('"');
}

QString CImportTmg::DsWhere(const char *format) const
{
    if (m_datasetId <= 0)
        return QString();
    return QString::fromLatin1(format).replace(QStringLiteral("%d"), QString::number(m_datasetId));
}

int CImportTmg::Import(const QString &path, bool copyMedia, const TmgImportOptions &options)
{
    CQuietImportProgress quiet;
    m_progress = progress ? progress : &quiet;
    m_options = options;
    m_copyMedia = copyMedia;
    m_progress->SetStepText(QStringLiteral("Starting Import"), true, 0, 0);
    const int result = Open(path);
    // The temporary copies go on every way out (also after Cancel during the
    // copy or the data set choice): they are a copy of the user's project.
    RemoveTempFolder();
    const bool cancelled = Cancelled() || result == kCancelled;
    m_progress = nullptr;
    return cancelled ? kCancelled : result;
}

int CImportTmg::Open(const QString &path)
{
    const QString file = UtToSlashes(path);
    QString folder = UtGetFolderOfPath(file, false);
    m_folder = folder;
    const QString name = UtGetFileNameOfPath(file, true);
    if (name.size() < 2)
        return kError;
    m_prefix = name.left(name.size() - 1);
    try {
        ReadVersion(folder);
        if (m_major <= 7) {
            if (MakeTempCopies(folder))
                folder = m_tempFolder;
            if (Cancelled())
                return kCancelled;
        }
        delete m_db;
        m_db = new CADODatabase;
        const QString connection = QStringLiteral("Provider=VFPOLEDB.1;Data Source=") + folder +
                                   QStringLiteral(";Password=\"\";Collating Sequence=GENERAL");
        if (!m_db->Open(connection, QString(), QString())) {
            UtCoreMessageBox(QStringLiteral("Connection failed.  Error=%1. %2.\r\n\r\n%3")
                                 .arg(-1)
                                 .arg(m_db->LastError(), QDir::toNativeSeparators(folder)));
            return kError;
        }
        QList<TmgDataset> datasets;
        ReadDatasets(folder, &datasets);
        if (Cancelled())
            return kCancelled;
        if (datasets.isEmpty()) {
            m_datasetId = 0;
        } else if (datasets.size() == 1) {
            m_datasetId = datasets.first().id;
        } else {
            int id = 0;
            if (!GetTmgImportHooks().ChooseDataset(datasets, &id))
                return kCancelled;
            m_datasetId = id;
        }
        ImportRecords();
        m_db->Close();
        return kCompleted;
    } catch (const CADOException &e) {
        m_problems.append(e.Message());
        return kError;
    } catch (...) {
        return kError;
    }
}

void CImportTmg::ReadVersion(const QString &folder)
{
    const QString base = m_prefix;
    m_hasPlaceParts = !findFile(folder, base + QStringLiteral("PD.DBF")).isEmpty() &&
                      !findFile(folder, base + QStringLiteral("PPV.DBF")).isEmpty();
    QString versionFile;
    for (const char *ending : {".TMG", "_.TMG", "_.VER"}) {
        versionFile = findFile(folder, base + QLatin1String(ending));
        if (!versionFile.isEmpty())
            break;
    }
    if (!versionFile.isEmpty()) {
        const QString line = firstLine(versionFile);
        const QLatin1String words("TMG Version");
        if (line.startsWith(words, Qt::CaseInsensitive)) {
            int i = words.size();
            while (i < line.size() && line.at(i).isSpace())
                ++i;
            if (i < line.size() && line.at(i).isDigit()) {
                m_major = leadingInt(QStringView(line).mid(i));
                const int dot = line.indexOf(QLatin1Char('.'), i);
                if (dot >= 0)
                    m_minor = leadingInt(QStringView(line).mid(dot + 1));
            }
        }
    } else {
        const QString pjc = findFile(folder, base + QStringLiteral("_.PJC"));
        if (!pjc.isEmpty()) {
            const QString stamp = iniValue(pjc, QStringLiteral("Stamp"), QStringLiteral("PjcVersion"));
            if (!stamp.isEmpty()) {
                const int n = leadingInt(stamp);
                m_major = n <= 6 ? 6 : n == 7 ? 7 : n <= 10 ? 8 : 9;
            }
        }
    }
    if (m_major == 0) {
        m_major = 7;
        m_minor = 0;
    }
    m_separator = m_major >= 2 ? QStringLiteral("$!&") : QString(QChar(0xFF));
}

bool CImportTmg::MakeTempCopies(const QString &folder)
{
    RemoveTempFolder();
    QTemporaryDir made(QDir::tempPath() + QStringLiteral("/lindorel-tmg-XXXXXX"));
    if (!made.isValid())
        return false;
    made.setAutoRemove(false);
    const QString temp = made.path();
    m_progress->SetStepText(QStringLiteral("Creating temporary file copies..."), true, 0, 0);
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    m_progress->SetTotal(int(files.size()));
    bool ok = true;
    for (const QString &name : files) {
        if (!QFile::copy(folder + QLatin1Char('/') + name, temp + QLatin1Char('/') + name)) {
            ok = false;
            break;
        }
        m_progress->StepIt();
        m_progress->PumpMessages();
        if (Cancelled()) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        QDir(temp).removeRecursively();
        if (!Cancelled())
            UtCoreMessageBox(
                QStringLiteral("An error has occurred, possibly caused by insufficient disk space for temporary files."));
        return false;
    }
    m_tempFolder = temp;
    const QString index = findFile(temp, m_prefix + QStringLiteral("N.CDX"));
    if (!index.isEmpty())
        QFile::remove(index);
    return true;
}

void CImportTmg::RemoveTempFolder()
{
    if (m_tempFolder.isEmpty())
        return;
    if (m_db && m_db->IsOpen() && m_db->Folder() == m_tempFolder)
        m_db->Close();
    QDir(m_tempFolder).removeRecursively();
    m_tempFolder.clear();
}

void CImportTmg::ReadDatasets(const QString &folder, QList<TmgDataset> *list)
{
    if (findFile(folder, m_prefix + QStringLiteral("D.DBF")).isEmpty())
        return;
    CADORecordset rows(m_db);
    rows.Open(QStringLiteral("SELECT Dsid, Dsname FROM %1").arg(T("D")));
    WalkRows(rows, 5, false, [&] {
        const int id = rows.GetInt(QStringLiteral("Dsid"));
        if (id != 0)
            list->append({id, rows.GetText(QStringLiteral("Dsname")).trimmed()});
    });
}

void CImportTmg::ImportRecords()
{
    m_localLog.clear();
    m_defaultLog.clear();
    const int steps = 11 + (m_major >= 6 ? 1 : 0) + (m_major >= 8 ? 1 : 0);
    int n = 0;
    // One step: its text, then the reader; a database error ends only the
    // step (logged). False when the user cancelled.
    const auto step = [&](const char *text, const std::function<void()> &reader) {
        ++n;
        m_progress->SetStepText(QString::fromLatin1(text), true, n, steps);
        try {
            reader();
        } catch (const CADOException &e) {
            m_problems.append(QStringLiteral("%1: %2").arg(QString::fromLatin1(text), e.Message()));
        }
        return !Cancelled();
    };
    if (!step("Importing Repository records", [this] { ImportRepositories(); }))
        return;
    if (!step("Importing Source records", [this] { ImportSources(); }))
        return;
    if (!step("Importing Individual records", [this] {
            for (int level = 3; level >= 1; --level)
                if (ImportPeople(level))
                    break;
        }))
        return;
    if (!step("Importing Family records (a)", [this] { ImportCouples(); }) ||
        !step("Importing Family records (b)", [this] { ImportParents(); }) ||
        !step("Importing Family records (c)", [this] { ImportParentLinks(); }) ||
        !step("Importing Family records (d)", [this] { ImportBirthOrder(); }) ||
        !step("Importing Individual and Family Facts", [this] { ImportEvents(); }) ||
        !step("Importing Multimedia (exhibits)", [this] { ImportExhibits(); }) ||
        !step("Importing Witness information", [this] {
            if (!ImportWitnesses(true))
                ImportWitnesses(false);
        }))
        return;
    if (m_major >= 6 && !step("Importing custom flags", [this] { ImportFlags(); }))
        return;
    // An error in the citations ends the steps (the tag types are not read).
    bool citationsFailed = false;
    ++n;
    m_progress->SetStepText(QStringLiteral("Importing source citations"), true, n, steps);
    try {
        ImportCitations();
    } catch (const CADOException &e) {
        m_problems.append(QStringLiteral("Importing source citations: %1").arg(e.Message()));
        citationsFailed = true;
    }
    if (Cancelled())
        return;
    CFactSet::EnsureGroupIndexFile();
    if (!citationsFailed && m_major >= 8 && m_options.tagTypeMode != 3)
        if (!step("Importing tag type definitions", [this] { ImportTagTypes(); }))
            return;
    WriteLog();
}

namespace {


} // namespace

void CImportTmg::WriteLog()
{
    if (dataFolder.isEmpty())
        return;
    const QDate today = QDate::currentDate();
    QString text = QStringLiteral("Import from TMG, ") + QLocale::c().toString(today, QStringLiteral("MMMM dd, yyyy")) +
                   QStringLiteral("\n\n");
    if (!m_localLog.isEmpty())
        text += QStringLiteral("<fs=\"+4\">TMG 'Local Sentences' converted to QK 'Sentence Overrides'</fs>\n"
                               "<i>See also \"Fact/Witness Sentences\" (accessible from the 'Work with Data' "
                               "submenu of the Tools menu).</i>\n\n") +
                m_localLog + QStringLiteral("\n\n");
    if (!m_defaultLog.isEmpty())
        text += QStringLiteral("<fs=\"+4\">TMG 'Default Sentences' (see tag type definitions) converted to QK "
                               "'Sentence Templates' (see fact type definitions)</fs>\n\n") +
                m_defaultLog;
    if (!m_problems.isEmpty()) {
        text += QStringLiteral("\n<b>Problems met during the import</b>\n");
        for (const QString &p : std::as_const(m_problems))
            text += TmgKwtEscape(p) + QLatin1Char('\n');
    }
    if (mediaNotFound > 0 || mediaNotCopied > 0)
        text += QStringLiteral("\nExhibit files not found: %1\nExhibit files not copied: %2\n")
                    .arg(mediaNotFound)
                    .arg(mediaNotCopied);
    for (const QString &name : std::as_const(m_unfoundMedia))
        text += QStringLiteral("Not found: ") + TmgKwtEscape(name) + QLatin1Char('\n');
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString folder = dataFolder + QStringLiteral("/Log Files");
    UtCreateFolderPath(folder);
    const QString file = folder + QLatin1Char('/') +
                         QStringLiteral("%1-%2-%3 Import Log.kwt")
                             .arg(today.isValid() ? today.year() : -1)
                             .arg(today.isValid() ? today.month() : -1, 2, 10, QLatin1Char('0'))
                             .arg(today.isValid() ? today.day() : -1, 2, 10, QLatin1Char('0'));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toUtf8()) < 0) {
        UtCoreMessageBox(QStringLiteral("Save failed."));
        return;
    }
    m_logPath = file;
}

namespace {
CImporter *makeTmgImporter() { return new CImportTmg; }
} // namespace

void RegisterTmgImporter() { RegisterImporter(CImporter::kTmg, makeTmgImporter); }
