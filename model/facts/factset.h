#pragma once

// CFactSet: one loaded fact set file (".qkf") with its fact types, and the
// program-wide list of fact sets that every fact type is found through.
//
// The list holds, in this order, the sets of the open project, then the
// Standard set and the user's custom sets, each group in ascending order number
// (from the group index file "GroupIndex.qkdata"). Lookups run over the list in
// that order, so a project's definition of a fact is met before the standard
// one. The list owns its sets; each set owns its fact types. Every edit goes to
// the files at once: the list never holds unsaved changes.
//
// File format: an INI file in UTF-16LE with a byte-order mark (8-bit files are
// converted when read) through the profile functions (core/profile.h):
// ".index" (Ver1, Ver2, Count, Item1..), one "FCT-<identifier>" section per
// fact type, its note text section "Text-FCT-<identifier>-Auto Note" and its
// role section "FCT-<identifier>-ROLE". See docs/fact-sets.md.
//
// UI thread only.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

class CFactType;

// Format version the program writes; newer files are refused.
inline constexpr int kFactSetVer1 = 6;
inline constexpr int kFactSetVer2 = 0;

// Folders of the application that fact sets live in; registered by the
// application (its GetAppFolder ids 7, 26, 27 and 66). The default answers the
// folders of docs/fact-sets.md (the project folder is then empty).
class CFactSetFolderSink
{
public:
    virtual ~CFactSetFolderSink() = default;
    // The program's "Fact Types" folder (master Standard set and older masters).
    virtual QString ProgramFolder() = 0;
    // "Fact Types/Standard" and "Fact Types/Custom" under the shared data folder.
    virtual QString StandardFolder() = 0;
    virtual QString CustomFolder() = 0;
    // The open project's "Fact Types" folder; empty unless a project is open and
    // its document has a path.
    virtual QString ProjectFolder() = 0;
};
void SetFactSetFolderSink(CFactSetFolderSink *sink);   // not owned; null resets to the default
CFactSetFolderSink &GetFactSetFolderSink();             // never null

// What the list asks of the application after it changed; registered by the
// application. The default does nothing.
class CFactSetChangeSink
{
public:
    virtual ~CFactSetChangeSink() = default;
    // Redraws every window (after a reload).
    virtual void RedrawAll() = 0;
};
void SetFactSetChangeSink(CFactSetChangeSink *sink);   // not owned; null resets to the default
CFactSetChangeSink &GetFactSetChangeSink();             // never null

// The folders (no trailing separator), empty when unknown.
QString GetFactTypesProgramFolder();
QString GetFactTypesStandardFolder();
QString GetFactTypesCustomFolder();
QString GetFactTypesProjectFolder();

class CFactSet
{
public:
    CFactSet(const QString &name, bool custom, bool project);
    ~CFactSet();
    Q_DISABLE_COPY_MOVE(CFactSet)

    const QString &Name() const { return m_name; }
    bool IsCustom() const { return m_custom; }
    bool IsProject() const { return m_project; }
    int Order() const { return m_order; }
    void SetOrder(int order) { m_order = order; }
    int Position() const { return m_position; }
    // Next set of the global list (not owned); null for a set outside the list.
    CFactSet *Next() const { return m_next; }
    // Name, with " (project)" for a project set.
    QString GetDisplayName() const;
    void GetDisplayName(QString *out) const { *out = GetDisplayName(); }

    // --- fact types (owned, in set order) ---
    CFactType *First() const { return m_types.empty() ? nullptr : m_types.front().get(); }
    const std::vector<std::unique_ptr<CFactType>> &FactTypes() const { return m_types; }
    int CountFactTypes() const { return int(m_types.size()); }
    // By name (any case) and kind / by tag (any case) and kind; null when none.
    CFactType *FindFactType(const QString &name, bool family, bool attribute) const;
    CFactType *FindByTag(const QString &tag, bool family, bool attribute) const;
    // Appends a fact type (ownership taken) and returns it.
    CFactType *Append(std::unique_ptr<CFactType> factType);
    // A new fact type in memory only (importers then write the index and save
    // each one): the tag of the standard fact type of that name and kind, else
    // the custom tag made from the name. Null when the set already has that tag
    // and kind or the name is empty.
    CFactType *AddFactType(const QString &name, bool family, bool attribute);
    // Removes a fact type from the list without freeing it; null when not ours.
    std::unique_ptr<CFactType> Unlink(CFactType *factType);

    // --- file ---
    // Folder of the set's kind; the file is folder + "/" + name + ".qkf".
    QString GetFolder() const;
    // The set's file; an explicit path (SetFilePath) wins over the folder's.
    QString GetFilePath() const;
    void SetFilePath(const QString &path) { m_filePath = path; }
    // Reads the set file: false when it is refused (too new a version, missing
    // or unreadable). Items that cannot be read are skipped and reported in
    // LoadProblems().
    bool Load(const QString &groupIndexPath, const QString &filePath,
              const QString &fallbackFile);
    // Reads items first..last of file and appends their fact types; with
    // saveEach each kept one is saved to the set's file. False when an item
    // was dropped.
    bool LoadItems(const QString &file, int first, int last, const QString &fallbackFile,
                   bool saveEach);
    // Rewrites ".index" (Count and the items) from the list.
    bool WriteIndex();
    void DeleteIndexItems();
    // What the last Load skipped or refused, one line each ("Item3 (BIRT-XE):
    // not a fact type identifier").
    const QStringList &LoadProblems() const { return m_problems; }

    // --- the global list ---
    static CFactSet *Head();
    static CFactSet *GetFirstStandard();
    // Frees every set.
    static void FreeAll();
    // Reloads the Standard and custom sets (the project sets stay).
    static void ReloadAll();
    // Problems met by the last ReloadAll (and the ReloadProjectSets after it),
    // one line each ("Custom.qkf: Item2 ... skipped"); refused files too.
    static const QStringList &LastReloadProblems();

    // Other names of list operations, as callers elsewhere know them.
    static CFactSet *Create(const QString &name, bool project);
    static CFactSet *Find(const QString &name, bool project);
    static void ReloadProjectSets();
    static bool EnsureGroupIndexFile();

private:
    friend class CFactSetList;
    void RelinkTypes();

    QString m_name;
    bool m_custom = false;
    bool m_project = false;
    CFactSet *m_next = nullptr;                           // not owned
    std::vector<std::unique_ptr<CFactType>> m_types;      // owned, in order
    int m_order = 0;
    int m_position = 0;
    QString m_filePath;
    QStringList m_problems;
};

// --- paths ---
// Group index of the project sets or of the others; empty when the folder is.
QString GetGroupIndexPath(bool project);
QString GetUserStandardPath();
// The master Standard set (version 0) or the older master "Standard.v<n>.qkf".
QString GetMasterStandardPath(int version = 0);

// --- loading ---
// A new set loaded from folder/name.qkf; null (freed) when Load refuses it.
// problems (when given) receives what Load skipped or why it refused the file.
std::unique_ptr<CFactSet> LoadFactSet(const QString &groupIndexPath, const QString &folder,
                                      const QString &name, bool custom, bool project,
                                      const QString &fallbackFile, QStringList *problems = nullptr);
void FreeProjectSets();
void FreeNonProjectSets();
void ReloadProjectSets();
// Free all, reload all (and the project's when open), bind the schema, redraw.
void ReloadAllFactSetsAndBind();
// Swaps the project sets when a project or file is opened or closed.
void OnProjectChanged(bool opened);
void RenumberPositions();
// Reorders the list as given (every set exactly once); true when it changed.
// Both group index files are rewritten either way (unless refused).
bool ApplySetOrder(const std::vector<CFactSet *> &order);
bool WriteGroupIndex(bool project);
// Makes the project's "Fact Types" folder and its group index when a project is open.
bool EnsureProjectGroupIndex();

// --- finding ---
CFactType *FindNameClash(const QString &name, bool family, bool attribute);
CFactSet *FindSet(const QString &name, bool project);
CFactType *FindStandardByName(const QString &name, bool family, bool attribute);
int CountSets();
void ClearTypeNodes();
bool AnyFactTypeUnbound();

// --- changing ---
CFactSet *CreateFactSet(const QString &name, bool project);
void DeleteFactSet(CFactSet *set);
CFactType *CreateCustomFactType(const QString &setName, bool project, const QString &name,
                                bool family, bool attribute);
CFactType *CopyFactTypeToSet(const CFactType &factType, const QString &setName, bool project);
// Deletes a fact type of a custom or project set (the set with it when it was
// the last); *setDeleted says so. Nothing for the Standard set.
void DeleteFactType(CFactType *factType, bool *setDeleted);

// --- the sets shipped with the program besides the Standard set ---
// Their names: the ".qkf" files of the program's "Fact Types" folder other
// than the master Standard set and its older versions.
QStringList ShippedFactSetNames();
// Copies each shipped set that the user's custom folder lacks into it (a new
// user's folders, and after an installation or upgrade); the names copied.
// The caller reloads the sets.
QStringList InstallShippedFactSets();

// --- upgrade of the user's Standard set from the master copy ---
void UpgradeStandardSet();
inline void FactSetUpgradeStandard() { UpgradeStandardSet(); }

inline CFactSet *CFactSet::Create(const QString &name, bool project)
{
    return CreateFactSet(name, project);
}
inline CFactSet *CFactSet::Find(const QString &name, bool project)
{
    return FindSet(name, project);
}
inline void CFactSet::ReloadProjectSets()
{
    ::ReloadProjectSets();
}
inline bool CFactSet::EnsureGroupIndexFile()
{
    return EnsureProjectGroupIndex();
}
