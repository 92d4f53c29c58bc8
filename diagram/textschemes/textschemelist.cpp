#include "diagram/textschemes/textschemelist.h"

#include "core/startup.h"
#include "core/utfile.h"

#include <QDir>

namespace {

class CNoTextSchemeFolders final : public CTextSchemeFolderSink
{
public:
    QString TextSchemeFolder(int) override { return QString(); }
};
CNoTextSchemeFolders g_noTextSchemeFolders;
CTextSchemeFolderSink *g_textSchemeFolderSink = &g_noTextSchemeFolders;   // not owned

const QString kCustomSuffix = QStringLiteral(" (custom)");

} // namespace

namespace {
struct ProgramList
{
    CTextSchemeList list;
    bool filled = false;
};
ProgramList &programList()
{
    static ProgramList p;
    return p;
}
} // namespace

void SetTextSchemeFolderSink(CTextSchemeFolderSink *sink)
{
    g_textSchemeFolderSink = sink ? sink : &g_noTextSchemeFolders;
    // Other folders: the program's list is filled again at its next use.
    programList().list.Clear();
    programList().filled = false;
}

CTextSchemeFolderSink &GetTextSchemeFolderSink()
{
    return *g_textSchemeFolderSink;
}

QString TextSchemeFolder(int folderId)
{
    return g_textSchemeFolderSink->TextSchemeFolder(folderId);
}

// ---------------------------------------------------------------- entries

CTextSchemeEntry::~CTextSchemeEntry() = default;

std::unique_ptr<CTextSchemeEntry> CTextSchemeEntry::Unlink()
{
    CTextSchemeList *list = m_list;
    if (!list)
        return nullptr;
    for (auto it = list->m_entries.begin(); it != list->m_entries.end(); ++it)
        if (it->get() == this) {
            std::unique_ptr<CTextSchemeEntry> taken = std::move(*it);
            list->m_entries.erase(it);
            m_list = nullptr;
            return taken;
        }
    return nullptr;
}

QString CTextSchemeEntry::FilePath() const
{
    const QString folder = TextSchemeFolder(standard ? TextSchemeFolderStandard : TextSchemeFolderCustom);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name + QStringLiteral(".qkt"));
}

// ---------------------------------------------------------------- list

CTextSchemeList::~CTextSchemeList()
{
    Clear();
}

CTextSchemeEntry *CTextSchemeList::Add(std::unique_ptr<CTextSchemeEntry> entry)
{
    if (!entry)
        return nullptr;
    entry->m_list = this;
    m_entries.insert(m_entries.begin(), std::move(entry));
    return m_entries.front().get();
}

void CTextSchemeList::Clear()
{
    for (auto &e : m_entries)
        e->m_list = nullptr;
    m_entries.clear();
}

void CTextSchemeList::Assign(const CTextSchemeList &other)
{
    if (this == &other)
        return;
    Clear();
    // Entries go to the front: copy from the back to keep the order.
    for (auto it = other.m_entries.rbegin(); it != other.m_entries.rend(); ++it) {
        auto copy = std::make_unique<CTextSchemeEntry>();
        copy->Assign(**it);
        Add(std::move(copy));
    }
}

CTextSchemeEntry *CTextSchemeList::Find(const QString &name, int kind) const
{
    auto find = [&](bool wantStandard) -> CTextSchemeEntry * {
        for (const auto &e : m_entries)
            if (e->standard == wantStandard && QString::localeAwareCompare(e->name.toCaseFolded(),
                                                                           name.toCaseFolded()) == 0)
                return e.get();
        return nullptr;
    };
    if (kind == TextSchemeStandard)
        return find(true);
    if (kind == TextSchemeCustom)
        return find(false);
    if (CTextSchemeEntry *e = find(false))
        return e;
    return find(true);
}

CTextSchemeEntry *CTextSchemeList::FindDefault() const
{
    return Find(GetDefaultTextSchemeName(), TextSchemeStandard);
}

bool CTextSchemeList::SaveChanges()
{
    bool allSaved = true;
    for (size_t i = 0; i < m_entries.size();) {
        CTextSchemeEntry *e = m_entries[i].get();
        if (!e->standard && e->deleted) {
            const QString path = e->FilePath();
            if (!path.isEmpty() && (!UtFileExists(path) || TryRemoveFile(path))) {
                m_entries.erase(m_entries.begin() + qsizetype(i));
                continue;
            }
            e->deleted = false;
            ++i;
            continue;
        }
        if (e->modified) {
            const QString folder =
                TextSchemeFolder(e->standard ? TextSchemeFolderStandard : TextSchemeFolderCustom);
            if (!folder.isEmpty())
                UtCreateFolderPath(folder);
            // A failed save keeps the mark, so that the changes are offered
            // again by the next save rather than silently dropped.
            if (folder.isEmpty())
                UtCoreMessageBox(QStringLiteral("Unable to save text scheme changes"));
            if (folder.isEmpty() || !e->Save(e->FilePath())) {
                allSaved = false;
                e->deleted = false;
                ++i;
                continue;
            }
        }
        e->deleted = e->modified = false;
        ++i;
    }
    return allSaved;
}

// ---------------------------------------------------------------- filling

namespace {

QStringList listSchemes(const QString &folder)
{
    QStringList names;
    if (!folder.isEmpty())
        UtListFiles(&names, QDir(folder).filePath(QStringLiteral("*.qkt")), QStringLiteral(".qkt"), true);
    return names;
}

void addFolder(CTextSchemeList &list, const QString &folder, const QStringList &names, bool standard)
{
    for (const QString &name : names) {
        auto e = std::make_unique<CTextSchemeEntry>();
        e->standard = standard;
        e->name = name;
        if (e->ReadIni(QDir(folder).filePath(name + QStringLiteral(".qkt")))) {
            e->name = name;
            e->standard = standard;
            list.Add(std::move(e));
        }
    }
}

} // namespace

bool FindTextSchemeFiles(CTextSchemeList &list)
{
    const QString installed = TextSchemeFolder(TextSchemeFolderInstalled);
    const QString working = TextSchemeFolder(TextSchemeFolderStandard);
    const QString custom = TextSchemeFolder(TextSchemeFolderCustom);
    QStringList workingNames = listSchemes(working);
    if (!working.isEmpty()) {
        bool copied = false;
        for (const QString &name : listSchemes(installed)) {
            if (workingNames.contains(name))
                continue;
            UtCreateFolderPath(working);
            const QString file = name + QStringLiteral(".qkt");
            copied |= UtCopyFile(QDir(installed).filePath(file), QDir(working).filePath(file), false);
        }
        if (copied)
            workingNames = listSchemes(working);
    }
    addFolder(list, working, workingNames, true);
    addFolder(list, custom, listSchemes(custom), false);
    return true;
}

QString GetDefaultTextSchemeName()
{
    return QStringLiteral("Birth, Marr, Death");
}

QString GetTextSchemeDisplayName(const CTextSchemeEntry &entry)
{
    return FormatTextSchemeName(entry.name, entry.standard ? TextSchemeStandard : TextSchemeCustom);
}

QString FormatTextSchemeName(const QString &name, int kind)
{
    return kind == TextSchemeCustom ? name + kCustomSuffix : name;
}

void ParseTextSchemeName(const QString &displayName, QString &name, int &kind)
{
    if (displayName.endsWith(kCustomSuffix)) {
        name = displayName.left(displayName.size() - kCustomSuffix.size());
        kind = TextSchemeCustom;
    } else {
        name = displayName;
        kind = TextSchemeStandard;
    }
}

CTextSchemeList &TheTextSchemeList()
{
    ProgramList &p = programList();
    if (!p.filled) {
        p.filled = true;
        FindTextSchemeFiles(p.list);
    }
    return p.list;
}

void ReloadTheTextSchemeList()
{
    ProgramList &p = programList();
    p.list.Clear();
    p.filled = true;
    FindTextSchemeFiles(p.list);
}

CTextTemplate ResolveTextScheme(QString &name, int &kind)
{
    CTextSchemeList &list = TheTextSchemeList();
    const CTextSchemeEntry *e = name.isEmpty() ? nullptr : list.Find(name, kind == TextSchemeCustom ? 2 : kind == 1 ? 1 : 0);
    if (!e)
        e = list.FindDefault();
    CTextTemplate t;
    if (e) {
        t.Assign(*e);
        name = e->name;
        kind = e->standard ? TextSchemeStandard : TextSchemeCustom;
    } else {
        t = CTextTemplate::DefaultScheme();
        name = t.name;
        kind = TextSchemeStandard;
    }
    t.deleted = t.modified = false;
    return t;
}
