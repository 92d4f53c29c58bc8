#pragma once

// CQkQuery: a stored query definition (record type, columns, row filters,
// print settings, groups, description) with its run state and results.
// Queries live as ".qkq" files in the standard queries folder (always
// read-only) and the custom queries folder.
//
// A run (Execute) selects the records of the type through the filters into the
// result set, a hash set, plus, when the query has sort columns and at least
// two rows, an array of the same records in sort order. Execute may run on a
// worker thread while the user-interface thread waits; the one value written
// across the threads is the cancel flag (RequestCancel).
//
// Ownership: the query owns its columns and filters. The result set and the
// sorted rows point into the record tree; OnDataChanged prunes them.

#include "core/broadcasthint.h"
#include "query/qkdataexpr.h"
#include "query/qkfilter.h"

#include "model/facts/templatestring.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class CDataNode;
class CTypeNode;

class CQkQueryCol
{
public:
    CQkQueryCol() = default;
    CQkQueryCol(const CQkQueryCol &other);
    CQkQueryCol &operator=(const CQkQueryCol &) = delete;

    bool IsVisible() const { return enabled && !hidden; }
    // Sets the condition from its stored text (raw text kept); disables the
    // column when the text is empty or does not parse.
    bool SetExpressionText(const QString &text);

    QString heading;
    CQkDataExpr condition;
    QString rawText;
    int width = 80;
    int sort = 0;          // 0 none, 1 ascending, 2 descending
    bool hidden = false;
    bool buddy = false;    // a buddy column is always also hidden
    bool enabled = true;
    std::unique_ptr<CQkQueryCol> buddyLink;   // only in the result grid's copies
};

// Asks the user for the values of a query's parameters before a run (the
// parameter dialog lives above this library). True when the user accepted.
class CQkParameterPrompter
{
public:
    virtual ~CQkParameterPrompter() = default;
    virtual bool AskParameters(class CQkQuery &query) = 0;
};
void SetQkParameterPrompter(CQkParameterPrompter *prompter);   // not owned
CQkParameterPrompter *GetQkParameterPrompter();

// Questions and warnings of Save and DeleteFile (message boxes live above this
// library). Without one, questions are answered with Cancel and warnings go to
// the query's last message only.
class CQkQueryMessages
{
public:
    virtual ~CQkQueryMessages() = default;
    virtual bool AskOkCancel(const QString &text) = 0;   // true for OK
    virtual void Warn(const QString &text) = 0;
};
void SetQkQueryMessages(CQkQueryMessages *messages);   // not owned
CQkQueryMessages *GetQkQueryMessages();

// The standard and custom queries folders (application folders 18 and 19).
void SetQueryFolders(const QString &standardFolder, const QString &customFolder);
QString GetQueryFolder(bool custom);

class CQkQuery
{
public:
    CQkQuery();
    virtual ~CQkQuery();
    CQkQuery(const CQkQuery &) = delete;
    CQkQuery &operator=(const CQkQuery &) = delete;

    // ---- definition and file ----
    void Reset(bool keepDefinition = false);
    bool Load(const QString &name, bool custom, QString &error, const QString &explicitPath = QString());
    bool Save(const QString &newName = QString(), bool saveAsCustom = false);
    void Reload();
    QString GetFilePath() const;
    bool FileExists() const;
    bool DeleteFile();
    void SaveOrMarkModified();
    static CQkQuery *NewCustomQueryTemplate(const QString &name, const CTypeNode *recordType);
    const QString &GetName() const { return name; }
    QString GetTitleText(int index) const;
    // The text Save writes (the file's lines joined with CR LF).
    QString ToFileText(bool saveAsCustom = false) const;

    // ---- columns and filters ----
    int CountColumns(bool visibleOnly) const;
    CQkQueryCol *GetColumn(int n, bool visibleOnly) const;
    bool HasDisabledParts() const;
    int IndexOfFilter(const CQkFilter *filter) const;
    void AddColumn(CQkQueryCol *column) { columns.emplace_back(column); }
    void AddFilter(CQkFilter *filter);
    void RemoveFilter(CQkFilter *filter);
    bool ReplaceFilter(CQkFilter *oldFilter, CQkFilter *newFilter);

    // ---- running ----
    bool PrepareRun(bool onlyUnset, bool invertResult, CDataNode *record);
    bool Execute();
    bool RunWithWaitCursor(bool onlyUnset, bool invertResult, CDataNode *record);
    bool HasParameters(bool onlyUnset) const;
    bool PrefillRecordParameters(CDataNode *record);
    virtual void OnDataChanged(void *sender, BroadcastHint hint, void *object);
    // Sets the cancel flag (any thread).
    void RequestCancel() { m_cancel.store(true); }
    bool IsCancelled() const { return m_cancel.load(); }
    bool HasError() const { return m_error; }
    const CQkRecordSet &ResultSet() const { return m_result; }
    // The sorted rows, or empty when the result is not sorted.
    const std::vector<CDataNode *> &SortedRows() const { return m_sorted; }
    // The rows in display order: the sorted rows when there are, else the set's order.
    std::vector<CDataNode *> Rows() const;
    void ClearResult();
    // Every record (or fact) the query starts from, in tree order: the
    // tree's own array of the kind's records, else own filled.
    const std::vector<CDataNode *> &AllRows(std::vector<CDataNode *> &own) const;
    // The lines the last Load could not use ("line 7: ..."): malformed column
    // and filter lines and lines that are not keys. Loading goes on without them.
    const QStringList &SkippedLines() const { return m_skipped; }
    // Text of the last Save or DeleteFile failure.
    const QString &LastMessage() const { return m_lastMessage; }

    // ---- definition (public, as the editing pages set it) ----
    const CTypeNode *recordType = nullptr;   // not owned; schema
    QString name;
    QString path;
    int modifiedDefinition = 0;
    int isNew = 1;
    int modifiedLists = 0;
    CTemplateString title;
    CTemplateString subtitle;
    std::vector<std::unique_ptr<CQkQueryCol>> columns;
    std::vector<std::unique_ptr<CQkFilter>> filters;
    int versionMajor = 3;
    int versionMinor = 0;
    QString descriptionText;
    QString group[3];
    int multiPageHandling = 0;   // 0 down first, 1 across first, 2 across, one page maximum
    int orientation = 0;         // 0 landscape, 1 portrait
    bool readOnly = false;
    bool custom = true;
    bool invert = false;

private:
    bool ExecuteOn(const std::vector<CDataNode *> &all);
    // Builds the fixed individual's relationship cache once for the deepest
    // relationship column and binds the columns to it; recomputes the pools
    // when a column asks for them.
    void PrepareRelationColumns();
    // all: every record (or fact) the run started from, in tree order.
    void SortResults(const std::vector<CDataNode *> &all);
    void Message(const QString &text);

    CQkRecordSet m_result;
    std::vector<CDataNode *> m_sorted;
    std::atomic<bool> m_cancel{false};
    bool m_error = false;
    QString m_lastMessage;
    QStringList m_skipped;
};

// Creates a query and loads it; null (with the error text) on failure.
CQkQuery *LoadQuery(const QString &name, bool custom, QString &error);
// The ".qkq" names of a queries folder without extension; with markCustom (and
// custom) " (custom)" appended; sorted case-insensitively, or each added at the head.
void ListQueryFiles(QStringList &out, bool custom, bool markCustom, bool sorted);
// Every non-empty group name of the standard, then the custom queries, once, in order.
void CollectQueryGroups(QStringList &out);
