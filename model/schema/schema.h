#pragma once

// CSchema: the program's schema object. Holds the record-type root and the group
// root of the schema tree (model/typenode.h), the fixed record-type table (the
// twelve record kinds with tags, letters, names and masks), direct pointers to the
// record types the program asks for most, and the state of custom types.
//
// One global instance (CSchema::Global()) lives for the whole program; tests may
// make their own instances to load fixtures without touching the global one.
// Owns every CTypeNode it made. UI thread only (the query worker reads).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class CDataCtl;
class CDataNode;
class CFactType;
class CSchema;
class CTypeNode;

// Record kind -2: the fact group (type id 1006, tag "FACT").
inline constexpr int kRecordKindFact = -2;
inline constexpr int kRecordKindNone = -1;
inline constexpr int kRecordTableRows = 12;
inline constexpr int kSchemaInitMagic = 550;

// First and last id given to custom types made at run time.
inline constexpr int kFirstCustomTypeId = 4001;
inline constexpr int kLastCustomTypeId = 24000;

// Message shown when the schema file cannot be read.
inline constexpr const char kSchemaInstallError[] =
    "Initialisation failed.  Installation error?  Please re-install.";

// One row of the record-type table.
struct CRecordTypeRow {
    const char *tag;
    CTypeNode *type;        // filled by the loader (not owned)
    CDataNode *listRoot;    // filled by the record tree (not owned)
    quint32 kindMask;
    int rowNumber;          // row index + 1 once initialised
    char16_t letter;
    const char *singular;
    const char *plural;
    quint32 singleRecord;   // 1: only the first record is written to GEDCOM
    int kind;
};

// The fact sets as the schema sees them; the fact-set code registers it
// (RegisterFactSetServices). The default has none: nothing is reloaded or
// bound, weights fall back to 100, types show their own labels.
class CSchemaFactSink
{
public:
    virtual ~CSchemaFactSink() = default;
    // Reload the fact sets (start-up, before binding).
    virtual void ReloadAll() = 0;
    // Bind the loaded fact types to the schema's fact types.
    virtual void BindFactTypes(CSchema *schema) = 0;
    // Time frame of a bound fact type; 0 when unknown.
    virtual int TimeFrame(const CFactType *factType) = 0;
    // Name of the fact set holding the fact type; null QString when none.
    virtual QString FactSetName(const CFactType *factType) = 0;
    // Label of a bound fact type (its display name); false when the type's
    // own label stands.
    virtual bool Label(const CFactType *factType, QString *label) = 0;
    // Automatic note text of a fact type (empty when none).
    virtual QString AutoNoteText(const CFactType *factType) = 0;
};
void SetSchemaFactSink(CSchemaFactSink *sink);   // not owned; null resets to the default
CSchemaFactSink &GetSchemaFactSink();             // never null

// Numbering of a new record made by CTypeNode::CreateNodeTree, which the schema
// layer cannot do itself; the record tree registers it (InitDataTree). The
// default leaves the record unnumbered.
class CNewRecordSink
{
public:
    virtual ~CNewRecordSink() = default;
    // Number a new record (automatic record ids; the tree's per-kind counters).
    virtual void NumberNewRecord(CDataNode *record) = 0;
};
void SetNewRecordSink(CNewRecordSink *sink);   // not owned; null resets to the default
CNewRecordSink &GetNewRecordSink();             // never null

// The definition of a new source-data field (3173) made by
// CTypeNode::CreateNodeTree from its source record; the source-template code
// registers it. The default gives none.
class CSourceDataSink
{
public:
    virtual ~CSourceDataSink() = default;
    // Give a new source-data field the definition from its source record.
    virtual void AttachSourceData(CDataNode *field, CDataNode *sourceRecord) = 0;
};
void SetSourceDataSink(CSourceDataSink *sink);   // not owned; null resets to the default
CSourceDataSink &GetSourceDataSink();             // never null

// Shows a start-up error of the schema to the user; the application registers
// its message box. The default writes the text to the log.
class CSchemaErrorSink
{
public:
    virtual ~CSchemaErrorSink() = default;
    virtual void ReportSchemaError(const QString &text) = 0;
};
void SetSchemaErrorSink(CSchemaErrorSink *sink);   // not owned; null resets to the default
CSchemaErrorSink &GetSchemaErrorSink();             // never null

class CSchema
{
public:
    CSchema();
    ~CSchema();
    Q_DISABLE_COPY_MOVE(CSchema)

    // The program's schema.
    static CSchema &Global();

    // Points the table at the static rows and numbers them; only 550 does this.
    bool Initialise(int magic);

    // Loads a scrambled schema file. Returns false (error set) when the file is
    // missing, unreadable, truncated or malformed. A failed load leaves whatever
    // was built; call Free() before loading again.
    bool LoadFile(const QString &path, QString *error = nullptr);
    bool LoadScrambled(QByteArray data, QString *error = nullptr);
    // The same from unscrambled records (tests and the schema compiler's check).
    bool LoadPlain(const QByteArray &plain, QString *error = nullptr);
    // Start-up load: on any failure (missing, unreadable, truncated or malformed
    // file) shows kSchemaInstallError through ReportError and returns false.
    bool LoadForStartup(const QString &path);
    void Free();
    bool IsLoaded() const { return m_loaded; }

    // Where the installed schema lives: LINDOREL_DATA_DIR (environment) or the
    // share/lindorel folder beside the program.
    static QString DefaultSchemaPath();

    CTypeNode *RecordTypeRoot() const { return m_recordRoot; }
    CTypeNode *GroupRoot() const { return m_groupRoot; }

    // Record types by kind (0-11), -2 gives group 1006.
    CTypeNode *RecordType(int kind) const;
    CTypeNode *IndividualType() const { return RecordType(0); }
    CTypeNode *FamilyType() const { return RecordType(1); }
    CTypeNode *FamilyHusbandType() const { return m_famHusb; }
    CTypeNode *FamilyWifeType() const { return m_famWife; }
    CTypeNode *FactGroup() const { return m_factGroup; }        // 1006
    CTypeNode *CitationGroup() const { return m_citationGroup; } // 1018

    // Record-type table (rows in table order).
    const CRecordTypeRow &Row(int row) const;
    CRecordTypeRow &Row(int row);
    static int KindToRow(int kind);
    static int RowToKind(int row);
    void SetListRoot(int kind, CDataNode *root);
    CDataNode *ListRoot(int kind) const;

    // Custom types.
    int NextCustomTypeId() const { return m_nextCustomId; }
    bool CustomIdsExhausted() const { return m_nextCustomId > kLastCustomTypeId; }
    int TakeCustomTypeId() { return m_nextCustomId++; }
    QList<CTypeNode *> &CustomTypes() { return m_customTypes; }
    // Custom fact maps: 0 individual events, 1 individual attributes,
    // 2 family events, 3 family attributes. Key: tag-safe name.
    QHash<QString, CTypeNode *> &FactMap(bool individual, bool event);

    // A new node owned by this schema.
    CTypeNode *NewNode(int nodeKind);

    // Last load's error text (for logs).
    const QString &LastError() const { return m_lastError; }

    // Shows a start-up error to the user through the schema error sink.
    static void ReportError(const QString &text);


private:
    friend class CSchemaLoader;

    std::vector<std::unique_ptr<CTypeNode>> m_nodes;   // owns every node
    CTypeNode *m_recordRoot = nullptr;
    CTypeNode *m_groupRoot = nullptr;
    CRecordTypeRow m_rows[kRecordTableRows];
    bool m_initialised = false;
    bool m_loaded = false;
    CTypeNode *m_famHusb = nullptr;
    CTypeNode *m_famWife = nullptr;
    CTypeNode *m_factGroup = nullptr;
    CTypeNode *m_citationGroup = nullptr;
    int m_nextCustomId = kFirstCustomTypeId;
    QList<CTypeNode *> m_customTypes;                  // not owned (nodes are in m_nodes)
    QHash<QString, CTypeNode *> m_factMaps[4];
    QString m_lastError;
};

// --- lookups over the global schema (record kinds, table, tags) ---

// Type id of a tag in the loader's fixed 18-row tag table; 0 when not there.
int GetTypeIdForTag(const QString &tag);
// Tag of a type id in the same table; empty when not there.
QString GetTagForTypeId(int typeId);
// Row number 1-12 of a record type node; -1 otherwise.
int GetRecordKindOfType(const CTypeNode *type);
int GetDefaultTypeImage();
int GetRecordTypeNumber(const CTypeNode *type, bool plusOne, bool withBase);
quint32 GetRecordKindMask(int kind);
CTypeNode *GetRecordTypeNode(int kind);
CTypeNode *GetTypeForKind(int kind);
QString GetRecordKindTag(int kind);
QString GetRecordKindPluralName(int kind);
QString GetRecordTableSingularName(int row);
int GetRecordKindFromLetter(QChar letter);
QString GetRecordKindName(int kind, bool plural, bool capitalised);
int GetRecordFilterBarTemplate(int kind, bool compact);
CTypeNode *FindRecordTypeBySingularName(const QString &name);
CTypeNode *FindTypeForTag(const QString &tag);
// Shared value list number 0-6 of a type id (places ... addresses); -1 otherwise.
int GetValueListIndexForTypeId(int typeId);
