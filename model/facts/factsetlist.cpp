// The program-wide list of fact sets: loading, lookups and the operations that
// create and delete sets and fact types.

#include "model/facts/factset.h"

#include "core/profile.h"
#include "core/utfile.h"
#include "model/facts/facttype.h"
#include "model/schema/typenode.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kStandardName = QStringLiteral("Standard");
const QString kGroups = QStringLiteral("groups");

bool IsStandardName(const QString &name)
{
    return name.trimmed().compare(kStandardName, Qt::CaseInsensitive) == 0;
}

// A set name becomes a file name in the set's folder: it must stay one.
bool IsUsableSetName(const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.startsWith(QLatin1Char('.')))
        return false;
    for (QChar c : n) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

} // namespace

// Owner of the global list (friend of CFactSet).
class CFactSetList
{
public:
    static std::vector<std::unique_ptr<CFactSet>> &Sets()
    {
        static std::vector<std::unique_ptr<CFactSet>> sets;
        return sets;
    }
    static QStringList &Problems()
    {
        static QStringList problems;
        return problems;
    }

    static void Relink()
    {
        auto &sets = Sets();
        for (size_t i = 0; i < sets.size(); ++i) {
            sets[i]->m_next = i + 1 < sets.size() ? sets[i + 1].get() : nullptr;
            sets[i]->m_position = int(i) + 1;
        }
    }

    // Inserts among the sets of its group, before the first whose order number
    // is not less than its own (at the group's end when there is none).
    static CFactSet *InsertByOrder(std::unique_ptr<CFactSet> set)
    {
        auto &sets = Sets();
        auto it = sets.begin();
        if (!set->IsProject()) {
            while (it != sets.end() && (*it)->IsProject())
                ++it;
        }
        while (it != sets.end() && (*it)->IsProject() == set->IsProject() && (*it)->Order() < set->Order())
            ++it;
        CFactSet *raw = set.get();
        sets.insert(it, std::move(set));
        Relink();
        return raw;
    }

    static CFactSet *Append(std::unique_ptr<CFactSet> set)
    {
        CFactSet *raw = set.get();
        Sets().push_back(std::move(set));
        Relink();
        return raw;
    }

    static void FreeWhere(bool project)
    {
        auto &sets = Sets();
        sets.erase(std::remove_if(sets.begin(), sets.end(),
                                  [project](const auto &s) { return s->IsProject() == project; }),
                   sets.end());
        Relink();
    }

    static void LoadFolder(const QString &folder, bool project)
    {
        if (folder.isEmpty() || !UtFolderExists(folder))
            return;
        QStringList files;
        UtListFiles(&files, folder + QStringLiteral("/*.qkf"), QString(), true);
        const QString groupIndex = GetGroupIndexPath(project);
        for (const QString &file : files) {
            const int dot = int(file.lastIndexOf(QLatin1Char('.')));
            const QString name = file.left(dot).trimmed();
            if (name.isEmpty() || IsStandardName(name))
                continue;
            auto set = std::make_unique<CFactSet>(name, true, project);
            const bool ok = set->Load(groupIndex, folder + QLatin1Char('/') + file, QString());
            for (const QString &p : set->LoadProblems())
                Problems() << file + QStringLiteral(": ") + p;
            if (ok)
                InsertByOrder(std::move(set));
        }
    }

    static std::unique_ptr<CFactSet> Take(CFactSet *set)
    {
        auto &sets = Sets();
        for (auto it = sets.begin(); it != sets.end(); ++it) {
            if (it->get() == set) {
                std::unique_ptr<CFactSet> out = std::move(*it);
                sets.erase(it);
                out->m_next = nullptr;
                Relink();
                return out;
            }
        }
        return nullptr;
    }

    static void SetOrder(const std::vector<CFactSet *> &order)
    {
        auto &sets = Sets();
        std::vector<std::unique_ptr<CFactSet>> relinked;
        for (CFactSet *s : order) {
            for (auto &owned : sets) {
                if (owned.get() == s)
                    relinked.push_back(std::move(owned));
            }
        }
        sets = std::move(relinked);
        Relink();
    }
};

// --- the list ---------------------------------------------------------------------------

CFactSet *CFactSet::Head()
{
    auto &sets = CFactSetList::Sets();
    return sets.empty() ? nullptr : sets.front().get();
}

CFactSet *CFactSet::GetFirstStandard()
{
    for (CFactSet *s = Head(); s; s = s->Next()) {
        if (!s->IsCustom())
            return s;
    }
    return nullptr;
}

void CFactSet::FreeAll()
{
    CFactSetList::Sets().clear();
}

const QStringList &CFactSet::LastReloadProblems()
{
    return CFactSetList::Problems();
}

void FreeProjectSets()
{
    CFactSetList::FreeWhere(true);
}

void FreeNonProjectSets()
{
    CFactSetList::FreeWhere(false);
}

void CFactSet::ReloadAll()
{
    CFactSetList::Problems().clear();
    FreeNonProjectSets();

    const QString user = GetUserStandardPath();
    const QString master = GetMasterStandardPath(0);
    if (!user.isEmpty() && !UtFileExists(user) && UtFileExists(master)) {
        UtCreateFolderPath(QFileInfo(user).absolutePath());
        UtCopyFile(master, user, false);
        // A new user gets the program's other sets too.
        InstallShippedFactSets();
    }

    const QString standardFolder = GetFactTypesStandardFolder();
    if (!standardFolder.isEmpty()) {
        const QString groupIndex = GetGroupIndexPath(false);
        if (UtFolderExists(standardFolder))
            UtEnsureUnicodeIniFile(groupIndex);
        auto set = std::make_unique<CFactSet>(kStandardName, false, false);
        const bool ok = set->Load(groupIndex, user, master);
        for (const QString &p : set->LoadProblems())
            CFactSetList::Problems() << QStringLiteral("Standard.qkf: ") + p;
        if (ok)
            CFactSetList::Append(std::move(set));
    }
    CFactSetList::LoadFolder(GetFactTypesCustomFolder(), false);
    WriteGroupIndex(false);
    RenumberPositions();
    for (const QString &p : CFactSetList::Problems())
        qWarning().noquote() << "Fact sets:" << p;
}

QStringList ShippedFactSetNames()
{
    QStringList names;
    const QString program = GetFactTypesProgramFolder();
    if (program.isEmpty() || !UtFolderExists(program))
        return names;
    QStringList files;
    UtListFiles(&files, program + QStringLiteral("/*.qkf"), QString(), true);
    for (const QString &file : files) {
        const QString name = file.left(file.lastIndexOf(QLatin1Char('.'))).trimmed();
        // The master Standard set and the older masters ("Standard.v5") are
        // the Standard set's own.
        if (name.isEmpty() || IsStandardName(name) || name.startsWith(kStandardName + QLatin1Char('.'), Qt::CaseInsensitive))
            continue;
        names << name;
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList InstallShippedFactSets()
{
    QStringList installed;
    const QString custom = GetFactTypesCustomFolder();
    if (custom.isEmpty())
        return installed;
    const QString program = GetFactTypesProgramFolder();
    for (const QString &name : ShippedFactSetNames()) {
        const QString target = custom + QLatin1Char('/') + name + QStringLiteral(".qkf");
        if (UtFileExists(target))
            continue;
        UtCreateFolderPath(custom);
        if (UtCopyFile(program + QLatin1Char('/') + name + QStringLiteral(".qkf"), target, false))
            installed << name;
    }
    return installed;
}

void ReloadProjectSets()
{
    EnsureProjectGroupIndex();
    FreeProjectSets();
    const QString folder = GetFactTypesProjectFolder();
    if (!folder.isEmpty()) {
        const int before = int(CFactSetList::Problems().size());
        CFactSetList::LoadFolder(folder, true);
        WriteGroupIndex(true);
        for (int i = before; i < CFactSetList::Problems().size(); ++i)
            qWarning().noquote() << "Project fact sets:" << CFactSetList::Problems().at(i);
    }
    RenumberPositions();
}

void ReloadAllFactSetsAndBind()
{
    CFactSet::FreeAll();
    CFactSet::ReloadAll();
    if (!GetFactTypesProjectFolder().isEmpty())
        ReloadProjectSets();
    CTypeNode::BindFactTypes();
    GetFactSetChangeSink().RedrawAll();
}

void OnProjectChanged(bool opened)
{
    bool changed = false;
    if (CFactSet::Head() && CFactSet::Head()->IsProject()) {
        FreeProjectSets();
        changed = true;
    }
    if (opened && !GetFactTypesProjectFolder().isEmpty()) {
        ReloadProjectSets();
        if (CFactSet::Head() && CFactSet::Head()->IsProject()) {
            CTypeNode::BindFactTypes();
            return;
        }
    }
    if (changed)
        CTypeNode::BindFactTypes();
}

void RenumberPositions()
{
    CFactSetList::Relink();
}

bool ApplySetOrder(const std::vector<CFactSet *> &order)
{
    auto &sets = CFactSetList::Sets();
    if (order.size() != sets.size())
        return false;
    // Every set exactly once, else nothing changes.
    for (const auto &s : sets) {
        if (std::count(order.begin(), order.end(), s.get()) != 1)
            return false;
    }
    // Project sets stay in front of the others whatever order is asked for.
    std::vector<CFactSet *> wanted(order);
    std::stable_partition(wanted.begin(), wanted.end(), [](CFactSet *s) { return s->IsProject(); });
    bool changed = false;
    for (size_t i = 0; i < sets.size() && !changed; ++i)
        changed = sets[i].get() != wanted[i];
    if (changed)
        CFactSetList::SetOrder(wanted);
    WriteGroupIndex(true);
    WriteGroupIndex(false);
    return changed;
}

bool WriteGroupIndex(bool project)
{
    int projectOrder = 0, otherOrder = 0;
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next())
        s->SetOrder(s->IsProject() ? ++projectOrder : ++otherOrder);
    RenumberPositions();
    const QString path = GetGroupIndexPath(project);
    if (path.isEmpty() || !UtFolderExists(QFileInfo(path).absolutePath()))
        return false;
    UtEnsureUnicodeIniFile(path);
    bool ok = true;
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
        if (s->IsProject() != project)
            continue;
        if (UtGetProfileInt(nullptr, path, kGroups, s->Name(), -1) != s->Order())
            ok = UtWriteProfileInt(nullptr, path, kGroups, s->Name(), s->Order()) && ok;
    }
    return ok;
}

bool EnsureProjectGroupIndex()
{
    const QString folder = GetFactTypesProjectFolder();
    if (folder.isEmpty())
        return false;
    if (!UtCreateFolderPath(folder))
        return false;
    return UtEnsureUnicodeIniFile(GetGroupIndexPath(true));
}

// --- finding ----------------------------------------------------------------------------

CFactType *CFactType::Find(const QString &tag, bool family, bool attribute)
{
    CFactType *firstHidden = nullptr;
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
        CFactType *t = s->FindByTag(tag, family, attribute);
        if (!t)
            continue;
        if (!t->IsHidden())
            return t;
        if (!firstHidden)
            firstHidden = t;
    }
    return firstHidden;
}

CFactType *FindNameClash(const QString &name, bool family, bool attribute)
{
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
        for (const auto &t : s->FactTypes()) {
            if (t->Name().compare(name, Qt::CaseInsensitive) == 0
                && (t->IsFamily() != family || t->IsAttribute() != attribute))
                return t.get();
        }
    }
    return nullptr;
}

CFactSet *FindSet(const QString &name, bool project)
{
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
        if (s->IsProject() == project && s->Name().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    }
    return nullptr;
}

CFactType *FindStandardByName(const QString &name, bool family, bool attribute)
{
    CFactSet *standard = CFactSet::GetFirstStandard();
    return standard ? standard->FindFactType(name, family, attribute) : nullptr;
}

int CountSets()
{
    return int(CFactSetList::Sets().size());
}

void ClearTypeNodes()
{
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
        for (const auto &t : s->FactTypes())
            t->SetTypeNode(nullptr);
    }
}

bool AnyFactTypeUnbound()
{
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next()) {
        for (const auto &t : s->FactTypes()) {
            if (!t->BoundTypeNode())
                return true;
        }
    }
    return false;
}

// --- changing ---------------------------------------------------------------------------

CFactSet *CreateFactSet(const QString &name, bool project)
{
    const QString trimmed = name.trimmed();
    if (!IsUsableSetName(trimmed) || IsStandardName(trimmed))
        return nullptr;
    const QString folder = project ? GetFactTypesProjectFolder() : GetFactTypesCustomFolder();
    if (folder.isEmpty() || !UtCreateFolderPath(folder))
        return nullptr;

    auto set = std::make_unique<CFactSet>(trimmed, true, project);
    auto &sets = CFactSetList::Sets();
    auto it = sets.begin();
    if (!project) {
        while (it != sets.end() && (*it)->IsProject())
            ++it;
    }
    CFactSet *raw = set.get();
    sets.insert(it, std::move(set));
    CFactSetList::Relink();
    UtCreateUnicodeIniFile(raw->GetFilePath(), kFactSetVer1, kFactSetVer2);
    WriteGroupIndex(project);
    return raw;
}

void DeleteFactSet(CFactSet *set)
{
    if (!set)
        return;
    const bool project = set->IsProject();
    const QString file = set->GetFilePath();
    if (!file.isEmpty())
        UtDeleteFile(file);
    const QString groupIndex = GetGroupIndexPath(project);
    if (!groupIndex.isEmpty())
        UtDeleteProfileKey(nullptr, groupIndex, kGroups, set->Name());
    CFactSetList::Take(set);
    WriteGroupIndex(project);
}

CFactType *CreateCustomFactType(const QString &setName, bool project, const QString &name,
                                bool family, bool attribute)
{
    if (setName.trimmed().isEmpty() || IsStandardName(setName) || name.isEmpty())
        return nullptr;
    CFactSet *set = FindSet(setName.trimmed(), project);
    if (set && set->FindFactType(name, family, attribute))
        return nullptr;

    const CFactType *known = FindStandardByName(name, family, attribute);
    const QString tag = known ? known->Tag() : MakeCustomFactTag(name, attribute);
    // A name without a letter or digit gives no usable tag.
    if (!known && tag.endsWith(QLatin1Char('-')))
        return nullptr;
    if (!set)
        set = CreateFactSet(setName, project);
    if (!set || set->FindByTag(tag, family, attribute))
        return nullptr;

    auto ft = std::make_unique<CFactType>(set, known != nullptr, tag, family, attribute);
    ft->SetName(name);
    ft->InitDefaults();
    CFactType *raw = set->Append(std::move(ft));
    set->WriteIndex();
    raw->Save();
    return raw;
}

CFactType *CopyFactTypeToSet(const CFactType &factType, const QString &setName, bool project)
{
    CFactType *copy = CreateCustomFactType(setName, project, factType.Name(), factType.IsFamily(),
                                           factType.IsAttribute());
    if (!copy)
        return nullptr;
    copy->CopyFrom(factType);
    copy->Save();
    return copy;
}

void DeleteFactType(CFactType *factType, bool *setDeleted)
{
    if (setDeleted)
        *setDeleted = false;
    CFactSet *set = factType ? factType->Set() : nullptr;
    if (!set || !set->IsCustom())
        return;
    factType->DeleteFromFile();
    std::unique_ptr<CFactType> owned = set->Unlink(factType);
    owned.reset();
    if (set->CountFactTypes() > 0) {
        set->WriteIndex();
    } else {
        DeleteFactSet(set);
        if (setDeleted)
            *setDeleted = true;
    }
}
