#pragma once

// Report definitions and the report factory: where definition files live, the
// report catalog, the report-type tags, opening a definition with its version
// and type checks, and creating the report kind for a type index.
//
// Report kinds register a creator (CReportKindCreator) for their type index;
// the application registers the folder service (CRptFolderSink) that knows
// the program's folders. Folders are "/"-separated. UI thread only.

#include <QString>
#include <QStringList>

class CNewReport;

// What the report engine asks of the application: its folders by id (3 the
// program's Reports folder, 4 Books, 20 "Reports/Standard", 21
// "Reports/Custom", 35 the plugins folder). Empty when unknown.
class CRptFolderSink
{
public:
    virtual ~CRptFolderSink() = default;
    virtual QString AppFolder(int id) = 0;
};
void SetRptFolderSink(CRptFolderSink *sink);   // not owned; null resets to the default (no folders)
CRptFolderSink &GetRptFolderSink();

// Creates the report object of one kind; the kinds register themselves.
class CReportKindCreator
{
public:
    virtual ~CReportKindCreator() = default;
    // The report for the definition; null with error set on failure.
    virtual CNewReport *Create(int typeIndex, const QString &name, int location, int subIndex, int mode,
                               const QString &subjectText, void *owner, QString &error) = 0;
    // The names of the definitions the kind keeps in a folder of its own
    // (the report plugins of the plugins folder); none by default.
    virtual QStringList ListNames() const { return {}; }
};
void RegisterReportKind(int typeIndex, CReportKindCreator *creator);   // not owned; null unregisters
// Whether the program ships the standard report of that name and its kind
// is registered (so that opening it can make a report).
bool IsStdReportAvailable(const QString &name);

enum ReportLocation { kRptStandard = 0, kRptCustom = 1, kRptPlugin = 2 };

// Type index of a report-type tag (any case) and its sub-index; -1 when unknown.
int ReportTypeFromTag(const QString &tag, int *subIndex);
// Type of a stored definition without creating the report; -1 when its
// version is too new, it has no template or class, or the tag is unknown.
int ReportTypeOfFile(const QString &name, int location, int *subIndex);

// Paths (empty when the folder is unknown).
void GetReportFolder(int folderId, bool trailingSlash, QString &out);
void GetReportLocationFolder(bool trailingSlash, int location, QString &out);
void GetReportFilePath(const QString &name, int location, QString &out);
void GetStdReportFilePath(const QString &name, QString &out);
// The scripts of the program's own plugin reports (the Reports folder's "lua/"; trailing "/").
void GetReportPluginFolder(QString &out);
// The script of a plugin report: the program's own (location standard) or
// one of the user's plugins (location plugin); empty for other locations or
// an unknown folder.
QString GetPluginScriptPath(const QString &name, int location);

// The report catalog ("special/catalog.qkdata" in the program's Reports folder).
struct ReportCatalogEntry
{
    QString name;
    int category = 0;   // 0 main, 1 narr, 2 outline, 3 detail, 4 data, 5 misc
    bool plugin = false;
};
bool ReadReportCatalog();
const ReportCatalogEntry *FindReportCatalogEntry(const QString &name);
int GetReportCategory(const QString &name);
void FreeReportCatalog();

// Copies the shipped definitions that "Reports/Standard" lacks; true when one was copied.
bool InstallStdReportTypes(const QStringList *present);
void ListReportFiles(QStringList &out, int location);

// Opens a definition: checks its version, template and class, and creates
// the kind (open mode 0 without dialogs). Null with the error text set.
CNewReport *OpenReport(const QString &name, int location, QString &error, int mode = 0,
                       const QString &subjectText = QString(), void *owner = nullptr);
CNewReport *CreateReport(int typeIndex, const QString &name, int location, int subIndex, int mode,
                         QString &error, const QString &subjectText = QString(), void *owner = nullptr);

// Copies a plugin report's script and definition (from the plugins folder, or
// a standard plugin report's) to newName in the plugins folder; a target that
// exists sets alreadyExists and copies nothing.
bool SavePluginReportAs(CNewReport *report, const QString &newName, bool fromPluginsFolder, bool &alreadyExists);

QString StdReportNameIndSummary();
QString StdReportNameFamGroup();
QString StdReportNameMultimedia();
QString StdReportNameAncGen();
QString StdReportNameDescGen();
QString StdReportNameIndNarr();
