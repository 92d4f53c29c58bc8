#include "report/engine/reportfactory.h"
#include "core/appids.h"
#include "report/engine/rptplugin.h"

#include "core/profile.h"
#include "core/utfile.h"
#include "report/engine/newreport.h"
#include "report/engine/rptopen.h"
#include "report/options/rptsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <memory>
#include <vector>

namespace {

class CNoFolders : public CRptFolderSink
{
public:
    QString AppFolder(int) override { return QString(); }
};

CNoFolders g_noFolders;
CRptFolderSink *g_folders = nullptr;
QHash<int, CReportKindCreator *> g_kinds;

bool g_catalogLoaded = false;
std::vector<ReportCatalogEntry> g_catalog;

QString Strip(QString path, bool trailingSlash)
{
    path.remove(u'"');
    if (path.isEmpty())
        return path;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (trailingSlash)
        path += u'/';
    return path;
}


}   // namespace

void SetRptFolderSink(CRptFolderSink *sink)
{
    g_folders = sink;
}

CRptFolderSink &GetRptFolderSink()
{
    return g_folders ? *g_folders : g_noFolders;
}

void RegisterReportKind(int typeIndex, CReportKindCreator *creator)
{
    if (creator)
        g_kinds.insert(typeIndex, creator);
    else
        g_kinds.remove(typeIndex);
}

bool IsStdReportAvailable(const QString &name)
{
    QString path;
    GetStdReportFilePath(name, path);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    int subIndex = 0;
    const int type = ReportTypeFromTag(ReadReportClass(name), &subIndex);
    return type >= 0 && g_kinds.contains(type);
}

int ReportTypeFromTag(const QString &tag, int *subIndex)
{
    if (subIndex)
        *subIndex = 0;
    static const struct { const char *tag; int type; } simple[] = {
        {"Individual", 0}, {"Family", 1}, {"Source", 2}, {"Descendant", 3}, {"Ancestor", 4}, {"List", 5},
        {"Desc-Gen", 8}, {"Anc-Gen", 9}, {"Ind-Narr", 10}, {"Multimedia", 11}, {"HowRelated", 12}, {"Plugin", 14}};
    static const char *const records[] = {"Rec-Ind", "Rec-Fam", "Rec-Not", "Rec-Src", "Rec-Rep", "Rec-Sbr",
                                          "Rec-Sbn", "Rec-Obj", "Rec-Pla", "Rec-Rno", "Rec-Srt"};
    static const char *const data[] = {"Data-Plac", "Data-Occu", "Data-Reli", "Data-Cast", "Data-Orig",
                                       "Data-Styp", "Data-Addr"};
    if (tag.isEmpty())
        return -1;
    for (const auto &row : simple) {
        if (tag.compare(QLatin1String(row.tag), Qt::CaseInsensitive) == 0)
            return row.type;
    }
    for (int i = 0; i < int(std::size(records)); ++i) {
        if (tag.compare(QLatin1String(records[i]), Qt::CaseInsensitive) == 0) {
            if (subIndex)
                *subIndex = i;
            return 6;
        }
    }
    for (int i = 0; i < int(std::size(data)); ++i) {
        if (tag.compare(QLatin1String(data[i]), Qt::CaseInsensitive) == 0) {
            if (subIndex)
                *subIndex = i;
            return 7;
        }
    }
    return -1;
}

void GetReportFolder(int folderId, bool trailingSlash, QString &out)
{
    out.clear();
    if (folderId != 3 && folderId != 20 && folderId != 21)
        return;
    out = Strip(GetRptFolderSink().AppFolder(folderId), trailingSlash);
}

void GetReportLocationFolder(bool trailingSlash, int location, QString &out)
{
    if (location == kRptStandard)
        GetReportFolder(20, trailingSlash, out);
    else if (location == kRptCustom)
        GetReportFolder(21, trailingSlash, out);
    else if (location == kRptPlugin)
        out = Strip(GetRptFolderSink().AppFolder(AppFolder::Plugins), trailingSlash);
}

void GetReportFilePath(const QString &name, int location, QString &out)
{
    out.clear();
    if (location < 0 || location > 2)
        return;
    QString folder;
    GetReportLocationFolder(true, location, folder);
    if (!folder.isEmpty())
        out = folder + name + QStringLiteral(".qkr");
}

void GetStdReportFilePath(const QString &name, QString &out)
{
    QString folder;
    GetReportFolder(3, true, folder);
    out.clear();
    if (folder.isEmpty())
        return;
    if (name.compare(QLatin1String("Plugin Report"), Qt::CaseInsensitive) == 0)
        // The catalog's folder: one "special" folder on a case-sensitive file system.
        folder += QStringLiteral("special/");
    out = folder + name + QStringLiteral(".qkr");
}

void GetReportPluginFolder(QString &out)
{
    GetReportFolder(3, true, out);
    if (!out.isEmpty())
        out += QStringLiteral("lua/");
}

QString GetPluginScriptPath(const QString &name, int location)
{
    QString folder;
    if (location == kRptStandard)
        GetReportPluginFolder(folder);
    else if (location == kRptPlugin)
        GetReportLocationFolder(true, kRptPlugin, folder);
    return folder.isEmpty() ? QString() : folder + name + QStringLiteral(".qk_lua");
}

bool ReadReportCatalog()
{
    g_catalog.clear();
    g_catalogLoaded = false;
    QString folder;
    GetReportFolder(3, true, folder);
    if (folder.isEmpty())
        return false;
    QFile file(folder + QStringLiteral("special/catalog.qkdata"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    g_catalogLoaded = true;
    if (lines.isEmpty())
        return true;
    const QString first = lines.first().trimmed();
    if (!first.startsWith(QLatin1String("count="), Qt::CaseInsensitive))
        return true;
    const int n = first.mid(6).trimmed().toInt();
    for (int i = 1; i <= n && i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        ReportCatalogEntry entry;
        const QStringList parts = line.split(u'=');
        if (parts.size() >= 2) {
            entry.name = parts[0];
            static const char *const categories[] = {"main", "narr", "outline", "detail", "data", "misc"};
            for (int c = 0; c < 6; ++c) {
                if (parts[1].compare(QLatin1String(categories[c]), Qt::CaseInsensitive) == 0)
                    entry.category = c;
            }
            entry.plugin = parts.size() >= 3 && parts[2].compare(QLatin1String("plugin"), Qt::CaseInsensitive) == 0;
        }
        g_catalog.push_back(entry);
    }
    return true;
}

const ReportCatalogEntry *FindReportCatalogEntry(const QString &name)
{
    if (!g_catalogLoaded)
        ReadReportCatalog();
    for (const ReportCatalogEntry &e : g_catalog) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

int GetReportCategory(const QString &name)
{
    const ReportCatalogEntry *e = FindReportCatalogEntry(name);
    return e ? e->category : 5;
}

void FreeReportCatalog()
{
    g_catalog.clear();
    g_catalogLoaded = false;
}

bool InstallStdReportTypes(const QStringList *present)
{
    QString program, standard;
    GetReportFolder(3, false, program);
    GetReportFolder(20, false, standard);
    if (program.isEmpty() || standard.isEmpty())
        return false;
    QStringList names = present ? *present : QDir(standard).entryList({QStringLiteral("*.qkr")}, QDir::Files);
    QDir().mkpath(standard);
    bool copied = false;
    const QStringList shipped = QDir(program).entryList({QStringLiteral("*.qkr")}, QDir::Files);
    for (const QString &file : shipped) {
        if (names.contains(file))
            continue;
        if (UtCopyFile(program + u'/' + file, standard + u'/' + file, false))
            copied = true;
    }
    return copied;
}

void ListReportFiles(QStringList &out, int location)
{
    out.clear();
    if (location == kRptStandard)
        InstallStdReportTypes(nullptr);
    if (location == kRptPlugin) {
        // The report plugins of the plugins folder, as the plugin kind lists them.
        if (const CReportKindCreator *plugins = g_kinds.value(14, nullptr))
            out = plugins->ListNames();
        std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return;
    }
    if (location != kRptStandard && location != kRptCustom)
        return;
    QString folder;
    GetReportLocationFolder(false, location, folder);
    if (folder.isEmpty())
        return;
    for (QString file : QDir(folder).entryList({QStringLiteral("*.qkr")}, QDir::Files)) {
        file.chop(4);
        out.append(file);
    }
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

namespace {

QString ClassOfTemplate(const QString &templ)
{
    return ReadReportClass(templ);
}

}   // namespace

int ReportTypeOfFile(const QString &name, int location, int *subIndex)
{
    QString path;
    GetReportFilePath(name, location, path);
    if (path.isEmpty() || ReadReportVersion(path) > 7)
        return -1;
    const QString templ = ReadReportTemplate(path);
    if (templ.isEmpty())
        return -1;
    const QString cls = ClassOfTemplate(templ);
    if (cls.isEmpty())
        return -1;
    return ReportTypeFromTag(cls, subIndex);
}

CNewReport *OpenReport(const QString &name, int location, QString &error, int mode, const QString &subjectText,
                       void *owner)
{
    if (location == kRptPlugin)
        return CreateReport(14, name, location, 0, mode, error, subjectText, owner);
    QString path;
    GetReportFilePath(name, location, path);
    if (location == kRptStandard) {
        const ReportCatalogEntry *entry = FindReportCatalogEntry(name);
        if (entry && entry->plugin)
            return CreateReport(14, name, location, 0, mode, error, subjectText, owner);
    }
    if (!path.isEmpty() && QFileInfo::exists(path))
        UtEnsureUnicodeIniFile(path);
    if (ReadReportVersion(path) > 7) {
        error = QStringLiteral("Your version of Lindorel does not support this report.  You need a more recent version.");
        return nullptr;
    }
    QString templ = ReadReportTemplate(path);
    if (location == kRptStandard && templ.isEmpty()) {
        // The standard copy may be missing: install it and look again.
        InstallStdReportTypes(nullptr);
        templ = ReadReportTemplate(path);
        for (int i = 0; i < 5 && templ.isEmpty(); ++i) {
            QThread::msleep(1000);
            templ = ReadReportTemplate(path);
        }
    }
    if (templ.isEmpty()) {
        error = QStringLiteral("Report not found");
        return nullptr;
    }
    const QString cls = ClassOfTemplate(templ);
    if (cls.isEmpty()) {
        error = QStringLiteral("Report not found");
        return nullptr;
    }
    int subIndex = 0;
    const int type = ReportTypeFromTag(cls, &subIndex);
    if (type < 0) {
        error = QStringLiteral("Report type not recognised");
        return nullptr;
    }
    return CreateReport(type, name, location, subIndex, mode, error, subjectText, owner);
}

CNewReport *CreateReport(int typeIndex, const QString &name, int location, int subIndex, int mode, QString &error,
                         const QString &subjectText, void *owner)
{
    CReportKindCreator *creator = g_kinds.value(typeIndex, nullptr);
    if (!creator)
        return nullptr;
    CRptOpenSink &ask = GetRptOpenSink();
    const bool asking = mode == 1 || mode == 2;
    // What some kinds need before they exist: the list's name, the records.
    QString subject = subjectText;
    QList<CRecordNode *> chosen;
    if (typeIndex == 5) {
        if (asking) {
            if (!ask.ChooseNamedList(subject))
                return nullptr;
        } else if (mode != 0 || subject.isEmpty()) {
            return nullptr;
        }
        if (subject.trimmed().isEmpty())
            return nullptr;
    } else if (typeIndex == 6 && asking) {
        if (!ask.SelectRecords(subIndex, false, chosen) || chosen.isEmpty())
            return nullptr;
    }
    std::unique_ptr<CNewReport> report;
    try {
        report.reset(creator->Create(typeIndex, name, location, subIndex, mode, subject, owner, error));
    } catch (...) {
        error = QStringLiteral("An error has occurred - unable to open report");
        return nullptr;
    }
    if (!report)
        return nullptr;
    switch (typeIndex) {
    case 5:
        report->AddSpecialEntry(0, true);
        break;
    case 6:
        if (asking)
            report->SetSubjectsFromSelector(chosen);
        break;
    case 0: case 1: case 2: case 3: case 4: case 8: case 9: case 10:
        // Cancel gives the report up without a message.
        if (asking && !report->ChooseSubjects())
            return nullptr;
        break;
    case 14: {
        // A plugin report: its script says how it starts.
        if (!asking)
            break;
        CRptPluginLink *plugin = report->GetPlugin();
        if (!plugin)
            return nullptr;
        const int startup = plugin->StartupMode();
        if (startup == 1 || startup == 2) {
            bool called = false, cancelled = false;
            if (!plugin->Startup(error, called, cancelled) || cancelled)
                return nullptr;
            if (!called && startup == 1 && !ask.ShowReportOptions(*report, nullptr))
                return nullptr;
        }
        if (report->recordKind == -1)
            // No records to choose: the script writes the whole report.
            report->AddSpecialEntry(0, true);
        else if (startup == 0 && !report->ChooseSubjects())
            return nullptr;
        break;
    }
    case 11:
        // The subject dialog lists several media records.
        if (asking && !ask.ChooseSeveralSubjects(*report))
            return nullptr;
        break;
    default:
        break;
    }
    if (mode == 2) {
        if (!ask.ShowReport(report.get())) {
            error = QStringLiteral("An error has occurred - unable to open report");
            return nullptr;
        }
        return report.release();   // the Report Window's from now on
    }
    return report.release();
}

bool SavePluginReportAs(CNewReport *report, const QString &newName, bool fromPluginsFolder, bool &alreadyExists)
{
    alreadyExists = false;
    if (!report || !report->GetPlugin() || newName.trimmed().isEmpty())
        return false;
    const QString name = report->GetReportName();
    QString sourceScript, sourceDefinition, plugins;
    GetReportLocationFolder(true, kRptPlugin, plugins);
    if (plugins.isEmpty())
        return false;
    if (fromPluginsFolder) {
        sourceScript = plugins + name + QStringLiteral(".qk_lua");
        sourceDefinition = plugins + name + QStringLiteral(".qkr");
    } else {
        QString lua;
        GetReportPluginFolder(lua);
        if (lua.isEmpty())
            return false;
        sourceScript = lua + name + QStringLiteral(".qk_lua");
        GetReportFilePath(name, kRptStandard, sourceDefinition);
        if (sourceDefinition.isEmpty() || !QFileInfo::exists(sourceDefinition))
            return false;
    }
    if (!QFileInfo::exists(sourceScript))
        return false;
    const QString targetScript = plugins + newName + QStringLiteral(".qk_lua");
    const QString targetDefinition = plugins + newName + QStringLiteral(".qkr");
    if (QFileInfo::exists(targetScript) || QFileInfo::exists(targetDefinition)) {
        alreadyExists = true;
        return false;
    }
    if (!UtCopyFile(sourceScript, targetScript, false))
        return false;
    if (QFileInfo::exists(sourceDefinition))
        UtCopyFile(sourceDefinition, targetDefinition, false);
    return true;
}

QString StdReportNameIndSummary() { return QStringLiteral("Individual Summary Report"); }
QString StdReportNameFamGroup() { return QStringLiteral("Family Group Sheet"); }
QString StdReportNameMultimedia() { return QStringLiteral("Multimedia Report"); }
QString StdReportNameAncGen() { return QStringLiteral("Ancestors By Generation"); }
QString StdReportNameDescGen() { return QStringLiteral("Descendants By Generation"); }
QString StdReportNameIndNarr() { return QStringLiteral("Individual Narrative"); }
