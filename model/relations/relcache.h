#pragma once

// Relationship caches: for one root individual, how every individual reached
// from it is related to it.
//
// CRTypeListCache keeps, per individual, a short chain of CRType entries (one
// per way of being related, cheapest first). The relationship search
// (ComputeRelCache) walks the family network from the root: up to its
// ancestors, from each ancestor down to its other descendants, down to the
// root's own descendants, and through the spouses met on the way, and enters
// every individual it reaches. Caches are kept per root in one program-wide
// map and shared with reference counts (AcquireRelCache / ReleaseRelCache).
//
// The search runs on a CRelGraph (model/relcachegraph.h), a compact snapshot of
// the family links; chains are indexed by the graph's individual numbers.
// Entries live in one growing array per cache, so adding a path allocates only
// when the array grows, and Clear releases everything at once.
//
// The pools number the connected groups of individuals (everyone reachable
// through parent, sibling, spouse and child links shares a number).
//
// Threads: the caches, the pools and the shared graph are guarded by one
// recursive lock, held by every function below for its whole duration. They
// are computed on the user-interface thread or on the query worker thread
// (which computes a stale or missing cache itself while the user-interface
// thread waits); only one computation runs at a time (IsRelCacheBusy). A
// CRTypeListCache pointer handed out stays valid while its reference is held
// and the caches are not cleared; one held through ShareRelCache stays valid
// and unchanged for as long as it is held, whatever happens to the map.

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class CRecordNode;
class CRelGraph;

// One relationship between the cache's root and one individual.
struct CRType
{
    enum Flag : quint32 {
        kHalf = 1u << 0,
        kReserved = 1u << 1,
        kStartSpouseKindShift = 2,   // 2 bits
        kStartSpouseMale = 1u << 4,
        kEndSpouseKindShift = 5,     // 2 bits
        kEndRelativeMale = 1u << 7,
        kBloodViaFather = 1u << 10,
        kBloodViaMother = 1u << 11,
        kShareYChrom = 1u << 12,
        kShareMtDna = 1u << 13,
        kOverlapXChrom = 1u << 14,
        kLineBits = kBloodViaFather | kBloodViaMother | kShareYChrom | kShareMtDna | kOverlapXChrom,
        kDnaBits = kShareYChrom | kShareMtDna | kOverlapXChrom,
    };

    qint16 up = 0;
    qint16 down = 0;
    quint32 flags = kLineBits;
    quint16 key = 0;          // 1 root/ancestor, 2 partner of one, 3 descendant of one, 4 spouse of one
    qint32 next = -1;         // next entry of the same individual (index in the cache), -1 at the end
    qint32 ahnentafel = 0;    // ancestor number, 0 for none

    bool IsHalf() const { return flags & kHalf; }
    bool IsReserved() const { return flags & kReserved; }
    int StartSpouseKind() const { return int((flags >> kStartSpouseKindShift) & 3u); }
    bool StartSpouseMale() const { return flags & kStartSpouseMale; }
    int EndSpouseKind() const { return int((flags >> kEndSpouseKindShift) & 3u); }
    bool EndRelativeMale() const { return flags & kEndRelativeMale; }
    bool BloodViaFather() const { return flags & kBloodViaFather; }
    bool BloodViaMother() const { return flags & kBloodViaMother; }
    bool IsBlood() const { return flags & (kBloodViaFather | kBloodViaMother); }
    bool ShareYChrom() const { return flags & kShareYChrom; }
    bool ShareMtDna() const { return flags & kShareMtDna; }
    bool OverlapXChrom() const { return flags & kOverlapXChrom; }
    bool HasSpouseLink() const { return StartSpouseKind() != 0 || EndSpouseKind() != 0; }
    int GetAhnentafelNumber() const { return ahnentafel; }
    // 3 per generation and per spouse link, 1 for half and for reserved.
    int Cost() const
    {
        return 3 * (up + down) + (StartSpouseKind() ? 3 : 0) + (EndSpouseKind() ? 3 : 0)
               + (IsHalf() ? 1 : 0) + (IsReserved() ? 1 : 0);
    }
};

// The values of one AddPath call.
struct RelPathSpec
{
    int key = 1;
    int up = 0;
    int down = 0;
    bool half = false;
    bool reserved = false;
    int startSpouseKind = 0;
    bool startSpouseMale = false;
    int endSpouseKind = 0;
    bool endRelativeMale = false;
    qint32 ahnentafel = 0;
    bool bloodViaFather = false;
    bool bloodViaMother = false;
    bool shareYChrom = false;
    bool shareMtDna = false;
    bool overlapXChrom = false;
};

// Listener of a search (the How Related path list). Individuals and families
// are the search graph's indexes (CRTypeListCache::Graph turns them into
// records). Events: 1 the root, 2 a spouse, 3 an ancestor, 4 a child or
// descendant, 5 a sibling in a family without partners.
class CRelSearchListener
{
public:
    virtual ~CRelSearchListener() = default;
    virtual void PushStep(int event, int person, int family) = 0;
    virtual void PopStep() = 0;
    // An entry was added for `person`; the listener tells which individual it
    // records paths for (-1 for none).
    virtual int TargetPerson() const { return -1; }
    virtual void RecordPath(const CRType &entry) {}
};

class CRTypeListCache
{
public:
    // An empty cache marked stale. maxPerKey: how many entries of one key may
    // stand ahead of a new entry of that key (the path limit).
    CRTypeListCache(int serial, int maxPerKey, const CRecordNode *root, int refCount);
    ~CRTypeListCache();
    CRTypeListCache(const CRTypeListCache &) = delete;
    CRTypeListCache &operator=(const CRTypeListCache &) = delete;

    int GetSerial() const { return m_serial; }
    int GetMaxPerKey() const { return m_maxPerKey; }
    int GetRefCount() const { return m_refCount; }
    void SetRefCount(int count) { m_refCount = count; }
    int AddRef() { return ++m_refCount; }
    int Release() { return --m_refCount; }
    bool IsStale() const { return m_stale; }
    void SetStale(bool stale) { m_stale = stale; }
    const CRecordNode *GetRoot() const { return m_root; }
    int GetRootIndex() const { return m_rootIndex; }
    const CRelGraph *Graph() const { return m_graph.get(); }
    std::shared_ptr<const CRelGraph> GraphPtr() const { return m_graph; }

    // Removes every entry, forgets the root and the graph, marks the cache stale.
    void Clear();
    // Clear, then sets the root (its index in the graph) and the graph the
    // entries refer to. The entry array keeps its memory for the refill.
    void Reset(std::shared_ptr<const CRelGraph> graph, int rootIndex);
    // Moves the chains onto another graph whose individuals include this one's
    // (an extended picture of the same tree); false when the root is missing.
    bool Rebase(std::shared_ptr<const CRelGraph> graph);

    // Adds an entry for the individual (graph index); false when the per-key
    // limit refused it or the cache has no root.
    bool AddPath(int person, const RelPathSpec &spec, CRelSearchListener *recorder = nullptr);

    // Lookups by graph index ...
    const CRType *GetPath(int person, int n) const;
    int CountPaths(int person) const;
    bool FindPath(int person, int kind) const;
    double GetRelatedness(int person) const;
    int GetAhnentafelNumber(int person, int n) const;
    bool IsDescendant(int person) const;
    bool IsAncestor(int person) const;
    bool HasPath(int person) const;
    // ... and by record (through the graph; nothing for records not in it).
    int IndexOf(const CRecordNode *individual) const;
    const CRType *GetPath(const CRecordNode *individual, int n) const { return GetPath(IndexOf(individual), n); }
    bool FindPath(const CRecordNode *individual, int kind) const { return FindPath(IndexOf(individual), kind); }
    double GetRelatedness(const CRecordNode *individual) const { return GetRelatedness(IndexOf(individual)); }
    double GetCoefficient(const CRecordNode *individual) const { return GetRelatedness(individual); }
    int GetAhnentafelNumber(const CRecordNode *individual, int n) const
    {
        return GetAhnentafelNumber(IndexOf(individual), n);
    }
    bool IsDescendant(const CRecordNode *individual) const { return IsDescendant(IndexOf(individual)); }
    bool IsAncestor(const CRecordNode *individual) const { return IsAncestor(IndexOf(individual)); }
    bool HasPath(const CRecordNode *individual) const { return HasPath(IndexOf(individual)); }

    // RelationshipText of the individual's n-th entry between the root and it;
    // empty when there is none.
    QString DescribePath(int person, int capacity, int textKind, bool reverse, int n, bool ofForm) const;
    QString DescribePath(const CRecordNode *individual, int capacity, int textKind, bool reverse, int n,
                         bool ofForm) const
    {
        return DescribePath(IndexOf(individual), capacity, textKind, reverse, n, ofForm);
    }
    // The wording of the n-th relationship (possessive or "of" form).
    QString Describe(const CRecordNode *individual, int n = 0, bool ofForm = false) const
    {
        return DescribePath(individual, 512, 0, false, n, ofForm);
    }

    // Entries held (all individuals) and individuals with entries.
    int EntryCount() const { return int(m_entries.size()); }
    int PersonCountWithPaths() const { return m_reached; }

private:
    bool SexMale(int person) const;

    bool m_stale = true;
    std::shared_ptr<const CRelGraph> m_graph;
    std::vector<qint32> m_head;        // per graph individual: first entry, -1 none
    std::vector<CRType> m_entries;     // every entry of every chain
    int m_refCount = 0;
    const CRecordNode *m_root = nullptr;   // not owned
    int m_rootIndex = -1;
    int m_maxPerKey = 1;
    int m_serial = 0;
    int m_reached = 0;
};

// ---------------------------------------------------------------------------
// Program-wide relationship state (the cache map, the pools, the graph).

// Settings that the search reads, asked once per search; the application
// registers its preferences. The default answers the preferences' default.
class CRelSettingsSink
{
public:
    virtual ~CRelSettingsSink() = default;
    // "Allow Rels To Self" (machine-wide): whether the search may reach the
    // root again through a loop in the tree. Default false.
    virtual bool AllowRelsToSelf() = 0;
};
void SetRelSettingsSink(CRelSettingsSink *sink);   // not owned; null resets to the default
CRelSettingsSink &GetRelSettingsSink();             // never null

// True while caches or pools are being computed.
bool IsRelCacheBusy();
// Set when caches were cleared or extended; read and reset by the caller.
bool TakeRelCachesChanged();

// The graph of the current record tree, built when missing. Forgotten by
// ClearRelCaches, so the next use sees the tree as it is then.
std::shared_ptr<const CRelGraph> GetRelGraph();
// Uses the given graph instead of one read from the record tree (tests and
// benchmarks that build the network in code). Null returns to the tree.
void SetRelGraphOverride(std::shared_ptr<const CRelGraph> graph);

// The root's cache from the map (reused when its path limit is at least the
// one asked for, else rebuilt keeping its id and references). Null on failure.
CRTypeListCache *AcquireRelCache(const CRecordNode *root, int pathLimit, bool addReference = true,
                                 bool computeNow = false, bool deferred = false);
// The cache of the root in the map, without changing anything; null when none.
CRTypeListCache *FindRelCache(const CRecordNode *root);
// The root's cache from the map, computed when stale, for a holder that reads
// it without the lock (a query evaluation on the worker thread): the map never
// changes or frees a cache while it is held; clearing, replacing or dropping
// it puts another in the map's place. Takes no reference; null when none.
std::shared_ptr<CRTypeListCache> ShareRelCache(const CRecordNode *root);
void ReleaseRelCache(const CRecordNode *root);
bool AddRefRelCacheById(int id);
void ReleaseRelCacheById(int id);
// Removes and frees the root's cache whatever its references (the individual
// is being deleted).
void DropRelCache(const CRecordNode *root);
int RelCacheCount();

// Fills the cache for the root (its individual in the current graph).
void ComputeRelCache(const CRecordNode *root, CRTypeListCache *cache, CRelSearchListener *listener = nullptr);
// The same by graph index on an explicit graph.
void ComputeRelCacheOnGraph(std::shared_ptr<const CRelGraph> graph, int rootIndex, CRTypeListCache *cache,
                            CRelSearchListener *listener = nullptr);
// A cache outside the map (id 0, one reference), computed at once.
std::unique_ptr<CRTypeListCache> ComputeStandaloneRelCache(const CRecordNode *root,
                                                           CRelSearchListener *listener, int pathLimit);

// Queries from the root's side. With cache null the root's cache from the map
// is used (recomputed when stale); without one, a cache with path limit 1 is
// made for the call and released again.
bool HasRelationshipOfKind(const CRecordNode *root, const CRecordNode *other, int kind,
                           CRTypeListCache *cache = nullptr);
// The n-th ancestor number of other; without any cache the direct search over
// first parent families (30 generations).
qint64 GetAncestorNumberOf(const CRecordNode *root, const CRecordNode *other, int n,
                           CRTypeListCache *cache = nullptr);
// The wording of the n-th relationship of other to root (empty when none).
QString DescribeRelationship(const CRecordNode *root, const CRecordNode *other, int n = 0,
                             bool ofForm = false, int textKind = 0, bool reverse = false,
                             CRTypeListCache *cache = nullptr);
double GetRelationshipCoefficient(const CRecordNode *root, const CRecordNode *other,
                                  CRTypeListCache *cache = nullptr);
// With a given cache only (false when either is missing).
bool IsDescendantIn(const CRTypeListCache *cache, const CRecordNode *other);
bool IsAncestorIn(const CRTypeListCache *cache, const CRecordNode *other);
bool IsRelatedIn(const CRTypeListCache *cache, const CRecordNode *other);

// With all: frees every cache. Otherwise caches of deleted roots are freed and
// the others cleared and marked stale. Unless keepPools the pools are emptied
// and marked stale. The graph is forgotten either way.
void ClearRelCaches(bool all, bool keepPools);
// Recomputes the root's cache (every cache for null); then the pools when asked
// and they exist.
void RefreshRelCaches(const CRecordNode *root, bool withPools);
// After a commit: keeps the caches when the commit only added new families or
// new members (extending the caches), else false (the caller clears them).
bool TryKeepRelCaches();

// The individual through whom a and b are most closely connected: of all
// individuals other than the two that both caches reach, the one with the
// lowest sum of the costs of its first entries (the first in record order on a
// tie); null when none.
const CRecordNode *FindConnectingIndividual(const CRecordNode *a, const CRecordNode *b);

// Pools.
bool AcquirePools();
void ReleasePools();
// The pool number of the individual; *failed when it has none or the pools
// cannot be made.
int GetPoolNumber(const CRecordNode *individual, bool *failed = nullptr);
// The first individual in list order with that number; null when none.
const CRecordNode *FindFirstInPool(int number);
bool GetPoolRange(int *smallest, int *largest);
void ComputePools();
