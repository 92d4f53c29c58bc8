#include "model/facts/factset.h"

#include "core/profile.h"
#include "core/utfile.h"
#include "model/facts/facttype.h"
#include "model/schema/schema.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kIndex = QStringLiteral(".index");
// Item values are read into a buffer of 150 characters after the text "FCT-".
constexpr int kItemBuffer = 150 - 4;

QString Trimmed(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

// Shared data folder of the program when the application gives none.
QString DefaultSharedFolder()
{
    const QString home = qEnvironmentVariable("LINDOREL_HOME");
    if (!home.isEmpty())
        return home + QStringLiteral("/Shared");
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Lindorel/Shared");
}

// Why an item identifier cannot name a fact type; empty when it can.
QString CheckIdentifier(const QString &section)
{
    const int n = int(section.size());
    if (n <= 7)
        return QStringLiteral("not a fact type identifier");
    const QChar dash = section.at(n - 3), who = section.at(n - 2), kind = section.at(n - 1);
    if (dash != QLatin1Char('-') || (who != QLatin1Char('I') && who != QLatin1Char('F'))
        || (kind != QLatin1Char('E') && kind != QLatin1Char('A')))
        return QStringLiteral("not a fact type identifier");
    return QString();
}

} // namespace

// --- folders ----------------------------------------------------------------------------

namespace {

class CDefaultFactSetFolders final : public CFactSetFolderSink
{
public:
    QString ProgramFolder() override
    {
        return QFileInfo(CSchema::DefaultSchemaPath()).absolutePath() + QStringLiteral("/Fact Types");
    }
    QString StandardFolder() override { return DefaultSharedFolder() + QStringLiteral("/Fact Types/Standard"); }
    QString CustomFolder() override { return DefaultSharedFolder() + QStringLiteral("/Fact Types/Custom"); }
    QString ProjectFolder() override { return QString(); }
};
CDefaultFactSetFolders g_defaultFactSetFolders;
CFactSetFolderSink *g_factSetFolderSink = &g_defaultFactSetFolders;   // not owned

class CNoFactSetChange final : public CFactSetChangeSink
{
public:
    void RedrawAll() override {}
};
CNoFactSetChange g_noFactSetChange;
CFactSetChangeSink *g_factSetChangeSink = &g_noFactSetChange;   // not owned

} // namespace

void SetFactSetFolderSink(CFactSetFolderSink *sink)
{
    g_factSetFolderSink = sink ? sink : &g_defaultFactSetFolders;
}

CFactSetFolderSink &GetFactSetFolderSink()
{
    return *g_factSetFolderSink;
}

void SetFactSetChangeSink(CFactSetChangeSink *sink)
{
    g_factSetChangeSink = sink ? sink : &g_noFactSetChange;
}

CFactSetChangeSink &GetFactSetChangeSink()
{
    return *g_factSetChangeSink;
}

QString GetFactTypesProgramFolder()
{
    return Trimmed(GetFactSetFolderSink().ProgramFolder());
}

QString GetFactTypesStandardFolder()
{
    return Trimmed(GetFactSetFolderSink().StandardFolder());
}

QString GetFactTypesCustomFolder()
{
    return Trimmed(GetFactSetFolderSink().CustomFolder());
}

QString GetFactTypesProjectFolder()
{
    return Trimmed(GetFactSetFolderSink().ProjectFolder());
}

QString GetGroupIndexPath(bool project)
{
    const QString folder = project ? GetFactTypesProjectFolder() : GetFactTypesStandardFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/GroupIndex.qkdata");
}

QString GetUserStandardPath()
{
    const QString folder = GetFactTypesStandardFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Standard.qkf");
}

QString GetMasterStandardPath(int version)
{
    const QString folder = GetFactTypesProgramFolder();
    if (folder.isEmpty())
        return QString();
    if (version == 0)
        return folder + QStringLiteral("/Standard.qkf");
    return folder + QStringLiteral("/Standard.v%1.qkf").arg(version);
}

// --- CFactSet ---------------------------------------------------------------------------

CFactSet::CFactSet(const QString &name, bool custom, bool project)
    : m_name(name), m_custom(custom), m_project(project)
{
}

CFactSet::~CFactSet() = default;

QString CFactSet::GetDisplayName() const
{
    return m_project ? m_name + QStringLiteral(" (project)") : m_name;
}

CFactType *CFactSet::FindFactType(const QString &name, bool family, bool attribute) const
{
    for (const auto &t : m_types) {
        if (t->IsFamily() == family && t->IsAttribute() == attribute
            && t->Name().compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    }
    return nullptr;
}

CFactType *CFactSet::FindByTag(const QString &tag, bool family, bool attribute) const
{
    for (const auto &t : m_types) {
        if (t->IsFamily() == family && t->IsAttribute() == attribute
            && t->Tag().compare(tag, Qt::CaseInsensitive) == 0)
            return t.get();
    }
    return nullptr;
}

void CFactSet::RelinkTypes()
{
    for (size_t i = 0; i < m_types.size(); ++i) {
        m_types[i]->m_set = this;
        m_types[i]->m_next = i + 1 < m_types.size() ? m_types[i + 1].get() : nullptr;
    }
}

CFactType *CFactSet::Append(std::unique_ptr<CFactType> factType)
{
    CFactType *raw = factType.get();
    m_types.push_back(std::move(factType));
    RelinkTypes();
    return raw;
}

CFactType *CFactSet::AddFactType(const QString &name, bool family, bool attribute)
{
    if (name.isEmpty())
        return nullptr;
    const CFactSet *standard = GetFirstStandard();
    const CFactType *known = standard ? standard->FindFactType(name, family, attribute) : nullptr;
    const QString tag = known ? known->Tag() : MakeCustomFactTag(name, attribute);
    if (FindByTag(tag, family, attribute))
        return nullptr;
    auto ft = std::make_unique<CFactType>(this, known != nullptr, tag, family, attribute);
    ft->SetName(name);
    return Append(std::move(ft));
}

std::unique_ptr<CFactType> CFactSet::Unlink(CFactType *factType)
{
    for (auto it = m_types.begin(); it != m_types.end(); ++it) {
        if (it->get() == factType) {
            std::unique_ptr<CFactType> out = std::move(*it);
            m_types.erase(it);
            RelinkTypes();
            out->m_next = nullptr;
            return out;
        }
    }
    return nullptr;
}

QString CFactSet::GetFolder() const
{
    if (!m_custom)
        return GetFactTypesStandardFolder();
    return m_project ? GetFactTypesProjectFolder() : GetFactTypesCustomFolder();
}

QString CFactSet::GetFilePath() const
{
    if (!m_filePath.isEmpty())
        return m_filePath;
    const QString folder = GetFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + m_name + QStringLiteral(".qkf");
}

bool CFactSet::Load(const QString &groupIndexPath, const QString &filePath,
                    const QString &fallbackFile)
{
    m_problems.clear();
    const QFileInfo fi(filePath);
    if (filePath.isEmpty() || !fi.isFile() || !fi.isReadable()) {
        m_problems << QStringLiteral("%1: missing or unreadable").arg(fi.fileName());
        return false;
    }
    const int count = UtGetProfileCount(nullptr, filePath, kIndex, QStringLiteral("Count"), 0);
    const int ver1 = UtGetProfileInt(nullptr, filePath, kIndex, QStringLiteral("Ver1"), 0);
    const int ver2 = UtGetProfileInt(nullptr, filePath, kIndex, QStringLiteral("Ver2"), 0);
    if (ver1 > kFactSetVer1 || (ver1 == kFactSetVer1 && ver2 > kFactSetVer2)) {
        m_problems << QStringLiteral("%1: version %2.%3 is newer than this program reads")
                          .arg(fi.fileName())
                          .arg(ver1)
                          .arg(ver2);
        return false;
    }
    // An 8-bit file becomes UTF-16 so that names in any script can be saved.
    UtEnsureUnicodeIniFile(filePath);
    m_filePath = filePath;

    m_order = groupIndexPath.isEmpty()
                  ? 0
                  : UtGetProfileInt(nullptr, groupIndexPath, QStringLiteral("groups"), m_name, 0);
    if (m_order == 0)
        m_order = UtGetProfileInt(nullptr, filePath, kIndex, QStringLiteral("Default"), 0);
    LoadItems(filePath, 1, count, fallbackFile, false);
    return true;
}

bool CFactSet::LoadItems(const QString &file, int first, int last, const QString &fallbackFile,
                         bool saveEach)
{
    bool allKept = true;
    for (int i = first; i <= last; ++i) {
        const QString key = QStringLiteral("Item%1").arg(i);
        const QString id = UtGetProfileStringBuf(nullptr, file, kIndex, key, QString(), kItemBuffer);
        const QString section = QStringLiteral("FCT-") + id;
        const QString why = CheckIdentifier(section);
        if (!why.isEmpty()) {
            m_problems << QStringLiteral("%1 (%2): %3, skipped").arg(key, id, why);
            continue;
        }
        const bool standard = !id.startsWith(QLatin1String("EVEN-")) && !id.startsWith(QLatin1String("_ATTR-"));
        const QString tag = id.left(id.size() - 3);
        const bool family = id.at(id.size() - 2) == QLatin1Char('F');
        const bool attribute = id.at(id.size() - 1) == QLatin1Char('A');
        // A second item naming the same section would share the first one's
        // data: deleting either would delete both.
        if (FindByTag(tag, family, attribute)) {
            m_problems << QStringLiteral("%1 (%2): listed twice, skipped").arg(key, id);
            continue;
        }
        auto ft = std::make_unique<CFactType>(this, standard, tag, family, attribute);
        ft->Load(file, section, false, fallbackFile);
        if (ft->Name().isEmpty()) {
            m_problems << QStringLiteral("%1 (%2): no name (missing section?), dropped").arg(key, id);
            allKept = false;
            continue;
        }
        if (!standard && !ft->HasOwnCustomTag()) {
            m_problems << QStringLiteral("%1 (%2): tag does not match the name \"%3\", dropped")
                              .arg(key, id, ft->Name());
            allKept = false;
            continue;
        }
        CFactType *kept = Append(std::move(ft));
        if (saveEach)
            kept->Save();
    }
    return allKept;
}

void CFactSet::DeleteIndexItems()
{
    const QString file = GetFilePath();
    if (file.isEmpty())
        return;
    const int count = UtGetProfileCount(nullptr, file, kIndex, QStringLiteral("Count"), 0);
    for (int i = 1; i <= count; ++i)
        UtDeleteProfileKey(nullptr, file, kIndex, QStringLiteral("Item%1").arg(i));
}

bool CFactSet::WriteIndex()
{
    const QString file = GetFilePath();
    if (file.isEmpty())
        return false;
    // An index that already lists the fact types in order is left as it is.
    const int count = UtGetProfileCount(nullptr, file, kIndex, QStringLiteral("Count"), -1);
    bool same = count == int(m_types.size());
    for (int i = 0; same && i < count; ++i) {
        same = UtGetProfileString(nullptr, file, kIndex, QStringLiteral("Item%1").arg(i + 1), QString())
               == m_types[size_t(i)]->GetSectionName(true);
    }
    if (same)
        return true;
    DeleteIndexItems();
    bool ok = UtWriteProfileInt(nullptr, file, kIndex, QStringLiteral("Count"), int(m_types.size()));
    for (size_t i = 0; i < m_types.size(); ++i) {
        ok = UtWriteProfileString(nullptr, file, kIndex, QStringLiteral("Item%1").arg(i + 1),
                                  m_types[i]->GetSectionName(true))
             && ok;
    }
    UtFlushProfile(nullptr, file);
    return ok;
}

std::unique_ptr<CFactSet> LoadFactSet(const QString &groupIndexPath, const QString &folder,
                                      const QString &name, bool custom, bool project,
                                      const QString &fallbackFile, QStringList *problems)
{
    auto set = std::make_unique<CFactSet>(name, custom, project);
    const bool ok = set->Load(groupIndexPath, folder + QLatin1Char('/') + name + QStringLiteral(".qkf"),
                              fallbackFile);
    if (problems)
        *problems << set->LoadProblems();
    if (!ok)
        return nullptr;
    return set;
}
