#include "model/schema/schema.h"

#include "model/schema/schemascramble.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// The record-type table: alphabetical by tag but for HEAD first.
const CRecordTypeRow kRows[kRecordTableRows] = {
    {"HEAD", nullptr, nullptr, 256, 0, u'H', "header", "Headers", 1, 11},
    {"FAM", nullptr, nullptr, 2, 0, u'F', "family", "Families", 0, 1},
    {"INDI", nullptr, nullptr, 1, 0, u'I', "individual", "Individuals", 0, 0},
    {"OBJE", nullptr, nullptr, 128, 0, u'O', "media", "Media", 0, 7},
    {"NOTE", nullptr, nullptr, 4, 0, u'N', "note", "Notes", 0, 2},
    {"REPO", nullptr, nullptr, 16, 0, u'R', "repository", "Repositories", 0, 4},
    {"SOUR", nullptr, nullptr, 8, 0, u'S', "source", "Sources", 0, 3},
    {"SUBM", nullptr, nullptr, 32, 0, u'U', "submitter", "Submitters", 0, 5},
    {"SUBN", nullptr, nullptr, 64, 0, u'B', "submission", "Submissions", 1, 6},
    {"_PLAC", nullptr, nullptr, 1024, 0, u'P', "place", "Places", 0, 8},
    {"_RNOT", nullptr, nullptr, 2048, 0, u'E', "research note", "Research Notes", 0, 9},
    {"_SRCT", nullptr, nullptr, 4096, 0, u'T', "source template", "Source Templates", 0, 10},
};

// Kind -> row.
const int kKindToRow[kRecordTableRows] = {2, 1, 4, 6, 5, 7, 8, 3, 9, 10, 11, 0};

// The loader's fixed tag table (type lists name their ids by these tags).
struct TagId {
    const char *tag;
    int id;
};
const TagId kTagTable[] = {
    {"ABBR", 3001}, {"AGE", 3007},  {"CHIL", 3029}, {"DATE", 3042}, {"FAMC", 3056}, {"FAMF", 3057},
    {"FAMS", 3058}, {"HUSB", 3066}, {"NAME", 3078}, {"PLAC", 3096}, {"SEX", 3112},  {"TEXT", 3125},
    {"TITL", 3127}, {"TYPE", 3128}, {"WIFE", 3130}, {"_PLAC", 3148}, {"LATI", 3201}, {"LONG", 3202},
};

} // namespace

CSchema::CSchema()
{
    for (int i = 0; i < kRecordTableRows; ++i)
        m_rows[i] = kRows[i];
}

CSchema::~CSchema() = default;

CSchema &CSchema::Global()
{
    static CSchema schema;
    return schema;
}

bool CSchema::Initialise(int magic)
{
    if (magic != kSchemaInitMagic)
        return false;
    for (int i = 0; i < kRecordTableRows; ++i)
        m_rows[i].rowNumber = i + 1;
    m_initialised = true;
    return true;
}

void CSchema::Free()
{
    m_customTypes.clear();
    for (auto &map : m_factMaps)
        map.clear();
    for (auto &row : m_rows)
        row.type = nullptr;
    m_recordRoot = m_groupRoot = nullptr;
    m_famHusb = m_famWife = m_factGroup = m_citationGroup = nullptr;
    m_nextCustomId = kFirstCustomTypeId;
    m_loaded = false;
    m_nodes.clear();
}

QString CSchema::DefaultSchemaPath()
{
    const QByteArray env = qgetenv("LINDOREL_DATA_DIR");
    QString dir;
    if (!env.isEmpty()) {
        dir = QString::fromLocal8Bit(env);
    } else {
        const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                            : QDir::currentPath();
        // Installed: <prefix>/bin/lindorel beside <prefix>/share/lindorel; in the
        // build tree the program sits in app/ beside share/lindorel.
        const QStringList candidates = {appDir + QStringLiteral("/../share/lindorel"),
                                        appDir + QStringLiteral("/share/lindorel"), appDir};
        dir = candidates.first();
        for (const QString &c : candidates) {
            if (QFile::exists(c + QStringLiteral("/qk.xr"))) {
                dir = c;
                break;
            }
        }
    }
    return QDir::cleanPath(dir + QStringLiteral("/qk.xr"));
}

bool CSchema::LoadFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("cannot read %1").arg(path);
        if (error)
            *error = m_lastError;
        return false;
    }
    return LoadScrambled(file.readAll(), error);
}

bool CSchema::LoadForStartup(const QString &path)
{
    Initialise(kSchemaInitMagic);
    QString error;
    if (LoadFile(path, &error))
        return true;
    qWarning("schema: %s", qPrintable(error));
    ReportError(QString::fromLatin1(kSchemaInstallError));
    return false;
}

bool CSchema::LoadScrambled(QByteArray data, QString *error)
{
    SchemaUnscramble(data);
    return LoadPlain(data, error);
}

CTypeNode *CSchema::RecordType(int kind) const
{
    if (kind == kRecordKindFact)
        return m_factGroup;
    const int row = KindToRow(kind);
    return row < 0 ? nullptr : m_rows[row].type;
}

const CRecordTypeRow &CSchema::Row(int row) const
{
    Q_ASSERT(row >= 0 && row < kRecordTableRows);
    return m_rows[row];
}

CRecordTypeRow &CSchema::Row(int row)
{
    Q_ASSERT(row >= 0 && row < kRecordTableRows);
    return m_rows[row];
}

int CSchema::KindToRow(int kind)
{
    return (kind >= 0 && kind < kRecordTableRows) ? kKindToRow[kind] : -1;
}

int CSchema::RowToKind(int row)
{
    return (row >= 0 && row < kRecordTableRows) ? kRows[row].kind : -1;
}

void CSchema::SetListRoot(int kind, CDataNode *root)
{
    const int row = KindToRow(kind);
    if (row >= 0)
        m_rows[row].listRoot = root;
}

CDataNode *CSchema::ListRoot(int kind) const
{
    const int row = KindToRow(kind);
    return row < 0 ? nullptr : m_rows[row].listRoot;
}

QHash<QString, CTypeNode *> &CSchema::FactMap(bool individual, bool event)
{
    return m_factMaps[(individual ? 0 : 2) + (event ? 0 : 1)];
}

CTypeNode *CSchema::NewNode(int nodeKind)
{
    m_nodes.push_back(std::make_unique<CTypeNode>(nodeKind));
    CTypeNode *node = m_nodes.back().get();
    node->m_schema = this;
    return node;
}

namespace {

class CNoSchemaFacts final : public CSchemaFactSink
{
public:
    void ReloadAll() override {}
    void BindFactTypes(CSchema *) override {}
    int TimeFrame(const CFactType *) override { return 0; }
    QString FactSetName(const CFactType *) override { return QString(); }
    bool Label(const CFactType *, QString *) override { return false; }
    QString AutoNoteText(const CFactType *) override { return QString(); }
};
CNoSchemaFacts g_noSchemaFacts;
CSchemaFactSink *g_schemaFactSink = &g_noSchemaFacts;   // not owned

class CNoNewRecordNumbers final : public CNewRecordSink
{
public:
    void NumberNewRecord(CDataNode *) override {}
};
CNoNewRecordNumbers g_noNewRecordNumbers;
CNewRecordSink *g_newRecordSink = &g_noNewRecordNumbers;   // not owned

class CNoSourceData final : public CSourceDataSink
{
public:
    void AttachSourceData(CDataNode *, CDataNode *) override {}
};
CNoSourceData g_noSourceData;
CSourceDataSink *g_sourceDataSink = &g_noSourceData;   // not owned

class CLogSchemaErrors final : public CSchemaErrorSink
{
public:
    void ReportSchemaError(const QString &text) override { qWarning("%s", qPrintable(text)); }
};
CLogSchemaErrors g_logSchemaErrors;
CSchemaErrorSink *g_schemaErrorSink = &g_logSchemaErrors;   // not owned

} // namespace

void SetSchemaFactSink(CSchemaFactSink *sink)
{
    g_schemaFactSink = sink ? sink : &g_noSchemaFacts;
}

CSchemaFactSink &GetSchemaFactSink()
{
    return *g_schemaFactSink;
}

void SetNewRecordSink(CNewRecordSink *sink)
{
    g_newRecordSink = sink ? sink : &g_noNewRecordNumbers;
}

CNewRecordSink &GetNewRecordSink()
{
    return *g_newRecordSink;
}

void SetSourceDataSink(CSourceDataSink *sink)
{
    g_sourceDataSink = sink ? sink : &g_noSourceData;
}

CSourceDataSink &GetSourceDataSink()
{
    return *g_sourceDataSink;
}

void SetSchemaErrorSink(CSchemaErrorSink *sink)
{
    g_schemaErrorSink = sink ? sink : &g_logSchemaErrors;
}

CSchemaErrorSink &GetSchemaErrorSink()
{
    return *g_schemaErrorSink;
}

// --- lookups -------------------------------------------------------------

int GetTypeIdForTag(const QString &tag)
{
    for (const TagId &t : kTagTable) {
        if (tag == QLatin1String(t.tag))
            return t.id;
    }
    return 0;
}

QString GetTagForTypeId(int typeId)
{
    for (const TagId &t : kTagTable) {
        if (t.id == typeId)
            return QString::fromLatin1(t.tag);
    }
    return QString();
}

int GetRecordKindOfType(const CTypeNode *type)
{
    if (!type)
        return -1;
    const CSchema &s = type->Schema() ? *type->Schema() : CSchema::Global();
    for (int row = 0; row < kRecordTableRows; ++row) {
        if (s.Row(row).type == type)
            return row + 1;
    }
    return -1;
}

int GetDefaultTypeImage()
{
    return 1;
}

int GetRecordTypeNumber(const CTypeNode *type, bool plusOne, bool withBase)
{
    const int rowNumber = GetRecordKindOfType(type);
    if (rowNumber < 0)
        return 0;
    // The individual (row number 3) gives 4, or 103: one above the row number,
    // or the row index above 101.
    int n = plusOne ? rowNumber + 1 : rowNumber + 100;
    if (withBase)
        n |= 0x65000;
    return n;
}

quint32 GetRecordKindMask(int kind)
{
    if (kind == kRecordKindFact)
        return 512;
    const int row = CSchema::KindToRow(kind);
    return row < 0 ? 0 : kRows[row].kindMask;
}

CTypeNode *GetRecordTypeNode(int kind)
{
    if (kind < 0)
        return nullptr;
    return CSchema::Global().RecordType(kind);
}

CTypeNode *GetTypeForKind(int kind)
{
    return CSchema::Global().RecordType(kind);
}

QString GetRecordKindTag(int kind)
{
    const int row = CSchema::KindToRow(kind);
    return row < 0 ? QString() : QString::fromLatin1(kRows[row].tag);
}

QString GetRecordKindPluralName(int kind)
{
    const int row = CSchema::KindToRow(kind);
    return row < 0 ? QString() : QString::fromLatin1(kRows[row].plural);
}

QString GetRecordTableSingularName(int row)
{
    return (row >= 0 && row < kRecordTableRows) ? QString::fromLatin1(kRows[row].singular) : QString();
}

int GetRecordKindFromLetter(QChar letter)
{
    const QChar up = letter.toUpper();
    for (const CRecordTypeRow &r : kRows) {
        if (up.unicode() == r.letter)
            return r.kind;
    }
    return -1;
}

QString GetRecordKindName(int kind, bool plural, bool capitalised)
{
    QString text;
    if (kind == kRecordKindFact) {
        text = plural ? QStringLiteral("Facts") : QStringLiteral("Fact");
        if (!capitalised)
            text[0] = text[0].toLower();
        return text;
    }
    const int row = CSchema::KindToRow(kind);
    if (row < 0)
        return QString();
    if (plural) {
        text = QString::fromLatin1(kRows[row].plural);
        if (!capitalised)
            text[0] = text[0].toLower();
    } else {
        text = QString::fromLatin1(kRows[row].singular);
        if (capitalised)
            text[0] = text[0].toUpper();
    }
    return text;
}

int GetRecordFilterBarTemplate(int kind, bool compact)
{
    switch (kind) {
    case 0: return compact ? 777 : 345;
    case 1: return compact ? 778 : 346;
    case 2: return 347;
    case 3: return compact ? 770 : 348;
    case 4: return 772;
    case 7: return compact ? 771 : 350;
    case 8: return compact ? 779 : 349;
    case 9: return compact ? 1090 : 1089;
    case 10: return compact ? 1092 : 1091;
    default: return 0;
    }
}

CTypeNode *FindRecordTypeBySingularName(const QString &name)
{
    const CSchema &s = CSchema::Global();
    for (int row = 0; row < kRecordTableRows; ++row) {
        if (name.compare(QLatin1String(s.Row(row).singular), Qt::CaseInsensitive) == 0)
            return s.Row(row).type;
    }
    return nullptr;
}

CTypeNode *FindTypeForTag(const QString &tag)
{
    if (tag == QLatin1String("FACT"))
        return CSchema::Global().FactGroup();
    return CTypeNode::FindRecordType(tag);
}

int GetValueListIndexForTypeId(int typeId)
{
    switch (typeId) {
    case TypeId::PLAC:
    case TypeId::TEXT: return 0;    // places
    case TypeId::OCCU: return 1;    // occupations
    case TypeId::RELI: return 2;    // religions
    case TypeId::CAST: return 3;    // groups/castes
    case TypeId::NATI: return 4;    // origins
    case TypeId::SourceType: return 5; // generic source types
    case TypeId::ADDR: return 6;    // addresses
    default: return -1;
    }
}

// --- start-up errors -----------------------------------------------------------

void CSchema::ReportError(const QString &text)
{
    GetSchemaErrorSink().ReportSchemaError(text);
}
