#pragma once

// Splitting the records of the tree into runs that worker threads read side by
// side, for the passes after a load that look at each record on its own (the
// shared-value lists, the parents of each person). The records stay as they
// are: the workers only read, the caller's thread waits for them and then puts
// together what they found in the order of the runs, so that the result is the
// one a single walk over the records in order gives.
//
// Threads: called on the thread that loads (or on the threads of passes that
// only read, side by side) while nothing changes the tree.

#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <cstddef>
#include <exception>
#include <functional>
#include <initializer_list>
#include <system_error>
#include <thread>
#include <vector>

namespace RecordChunks {

// Below this many items a walk stays on the calling thread: starting threads
// costs more than they save.
inline constexpr std::size_t kMinParallel = 8192;

// How the records are split; tests change it to run the split on small trees
// (minItems 1) or to keep every walk on one thread (maxRuns 1).
struct Tuning
{
    std::size_t minItems = kMinParallel;   // fewer items: one run
    std::size_t itemsPerRun = kMinParallel / 2;
    int maxRuns = 16;
    // For light work (a field or two read an item, as the lists' passes
    // over their rows do): fewer items, one run. Waking the kept threads
    // costs more than such a pass over a few tens of thousands of items.
    std::size_t minLightItems = kMinParallel * 8;
};

inline Tuning &Settings()
{
    static Tuning tuning;
    return tuning;
}

// Runs of itemsPerRun items (and no fewer than least items to split), one
// per core, at most Settings().maxRuns.
inline int RunsOf(std::size_t count, std::size_t least, std::size_t itemsPerRun)
{
    if (count < std::max<std::size_t>(1, least) || Settings().maxRuns <= 1)
        return 1;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return int(std::max<std::size_t>(1, std::min<std::size_t>({std::size_t(cores), std::size_t(Settings().maxRuns),
                                                                 count / std::max<std::size_t>(1, itemsPerRun)})));
}

// How many runs `count` items are split into: one per core, at most
// Settings().maxRuns, one for a small count.
inline int RunsFor(std::size_t count)
{
    return RunsOf(count, Settings().minItems, Settings().itemsPerRun);
}

// RunsFor for heavy work (a microsecond or so an item: reading an item's
// record and fields wherever they lie, and working something out of them):
// split from an eighth of the items, in runs of an eighth of the items.
inline int RunsForHeavy(std::size_t count)
{
    return RunsOf(count, Settings().minItems / 8, Settings().itemsPerRun / 8);
}

// RunsFor for light work: one run below Settings().minLightItems items.
inline int RunsForLight(std::size_t count)
{
    return count < std::max<std::size_t>(1, Settings().minLightItems) ? 1 : RunsFor(count);
}

// A list of records the passes fill one after another (each empties it
// first): it keeps its room between them, so that the passes after a load of
// a million records do not each take fresh pages from the system for their
// list (clearing fresh pages costs more than the walk that fills them).
// One list per thread: passes that only read may run side by side.
inline std::vector<CDataNode *> &RecordList()
{
    thread_local std::vector<CDataNode *> list;
    return list;
}

// Room for the records under the roots of the open tree (whose counts the
// tree keeps), taken at once rather than by doubling.
inline void ReserveRecords(std::vector<CDataNode *> &list, std::initializer_list<CDataNode *> roots)
{
    std::size_t count = 0;
    for (CDataNode *root : roots)
        if (const int kind = CDataTree::KindOfRoot(root); kind >= 0)
            count += std::size_t(std::max(0, CDataNode::GetRecordCount(kind)));
    if (count > list.capacity())
        list.reserve(count);
}

// The records of the open tree's lists as whoever filled them last saw them
// (the reader, which links every record it reads): the passes after a load
// take a list from here rather than walking the records' sibling links again,
// a cache miss per record, a large part of a pass that looks at a few fields
// of each. A kept list stands for its root only while no record has joined or
// left that list since (CDataTree::RecordListGeneration).
struct KeptList
{
    std::vector<CDataNode *> records;
    quint64 generation = 0;
    bool kept = false;
};

inline KeptList *KeptLists()
{
    static KeptList lists[kRecordKindCount];
    return lists;
}

// Keeps the records of the open tree's list of that kind, in order; a list
// that does not match the root (its count, first and last record) is not kept.
inline void KeepRecordList(int kind, std::vector<CDataNode *> records)
{
    if (kind < 0 || kind >= kRecordKindCount)
        return;
    KeptList &kept = KeptLists()[kind];
    kept = KeptList();
    const CDataNode *root = CDataNode::GetRecordRoot(kind);
    if (!root || records.size() != std::size_t(std::max(0, CDataNode::GetRecordCount(kind))))
        return;
    if (!records.empty() && (records.front() != root->GetFirstChild() || records.back() != root->GetLastChild()))
        return;
    kept.records = std::move(records);
    kept.generation = CDataTree::RecordListGeneration(kind);
    kept.kept = true;
}

inline void ForgetRecordLists()
{
    for (int kind = 0; kind < kRecordKindCount; ++kind)
        KeptLists()[kind] = KeptList();
}

// The kept list of the records under root when it still holds; null otherwise.
inline const std::vector<CDataNode *> *KeptRecords(const CDataNode *root)
{
    const int kind = CDataTree::KindOfRoot(root);
    if (kind < 0)
        return nullptr;
    const KeptList &kept = KeptLists()[kind];
    return kept.kept && kept.generation == CDataTree::RecordListGeneration(kind) ? &kept.records : nullptr;
}

// Appends the records under root to list, in order.
inline void AppendRecords(std::vector<CDataNode *> &list, CDataNode *root)
{
    if (const std::vector<CDataNode *> *kept = KeptRecords(root)) {
        list.insert(list.end(), kept->begin(), kept->end());
        return;
    }
    for (CDataNode *record = root ? root->GetFirstChild() : nullptr; record; record = record->GetNextSibling())
        list.push_back(record);
}

// The records under the roots, in order: the kept list of a single root, else
// RecordList() filled with them. Valid until the next call on this thread or
// a change to the lists.
inline const std::vector<CDataNode *> &ListRecords(std::initializer_list<CDataNode *> roots)
{
    if (roots.size() == 1)
        if (const std::vector<CDataNode *> *kept = KeptRecords(*roots.begin()))
            return *kept;
    std::vector<CDataNode *> &list = RecordList();
    list.clear();
    ReserveRecords(list, roots);
    for (CDataNode *root : roots)
        AppendRecords(list, root);
    return list;
}

// Fills RecordList() with the records of every list of the open tree, the
// lists in the order of their kinds.
inline const std::vector<CDataNode *> &ListAllRecords()
{
    std::vector<CDataNode *> &list = RecordList();
    list.clear();
    std::size_t count = 0;
    for (int kind = 0; kind < kRecordKindCount; ++kind)
        count += std::size_t(std::max(0, CDataNode::GetRecordCount(kind)));
    if (count > list.capacity())
        list.reserve(count);
    for (int kind = 0; kind < kRecordKindCount; ++kind)
        AppendRecords(list, CDataNode::GetRecordRoot(kind));
    return list;
}

// Threads kept for the runs of the walks side by side (one fewer than the
// cores: the calling thread takes runs too). A load walks the records a dozen
// times; a thread made for each walk waited on the process's memory map while
// the other threads faulted their pages in (1-35 ms to make seven of them).
// Made at the first walk (or ahead, WarmRunPool) and kept for the run of the
// program; an idle one sleeps. A walk's caller takes its own runs as well,
// from the same counter: a walk finishes when no kept thread is free (walks
// from passes side by side, a walk within a run).
class RunPool
{
public:
    struct Batch
    {
        std::function<void(int)> run;   // run(k) for k in [1, runs)
        int runs = 0;
        std::atomic<int> next{1};
        int finished = 0;               // guarded by lock
        std::mutex lock;
        std::condition_variable done;

        // Takes and does runs until none is left; true when it did one.
        bool Work()
        {
            bool did = false;
            for (int k; (k = next.fetch_add(1)) < runs;) {
                run(k);
                did = true;
                std::lock_guard<std::mutex> guard(lock);
                if (++finished == runs - 1)
                    done.notify_all();
            }
            return did;
        }
        void Wait()
        {
            std::unique_lock<std::mutex> guard(lock);
            done.wait(guard, [this] { return finished == runs - 1; });
        }
    };

    static RunPool &Get()
    {
        // Never destroyed: its threads sleep until the process ends.
        static RunPool *pool = new RunPool;
        return *pool;
    }

    // Makes the threads when they are not made yet; false when none could be.
    bool Start()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_started)
            return m_threads > 0;
        m_started = true;
        const int wanted = Wanted();
        for (int i = 0; i < wanted; ++i) {
            try {
                std::thread(&RunPool::Loop, this).detach();
                ++m_threads;
            } catch (const std::system_error &) {
                break;
            }
        }
        return m_threads > 0;
    }

    // The threads Start makes when it can (one fewer than the cores).
    static int Wanted()
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        return int(std::min<unsigned>(cores, unsigned(std::max(1, Settings().maxRuns)))) - 1;
    }

    // Whether Start has been called (its threads may still be being made).
    bool Started()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_started;
    }

    // The kept threads (waits while another thread makes them).
    int Threads()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_threads;
    }

    // Hands runs [1, batch->runs) to the kept threads.
    void Post(const std::shared_ptr<Batch> &batch)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_queue.push_back(batch);
        }
        if (batch->runs > 2)
            m_wake.notify_all();
        else
            m_wake.notify_one();
    }

private:
    RunPool() = default;

    void Loop()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;) {
            m_wake.wait(guard, [this] { return !m_queue.empty(); });
            std::shared_ptr<Batch> batch = m_queue.front();
            if (batch->next.load() >= batch->runs) {
                m_queue.pop_front();   // every run taken
                continue;
            }
            guard.unlock();
            batch->Work();
            guard.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Batch>> m_queue;
    bool m_started = false;
    int m_threads = 0;
};

// Makes the kept threads now (before a load's reading threads fault their
// pages in), when walks will be split.
inline void WarmRunPool()
{
    if (Settings().maxRuns > 1)
        RunPool::Get().Start();
}

// Has the kept threads made on a thread of their own, while the caller goes
// on (a load reads the file's header meanwhile); the first walk, or
// WarmRunPool, waits for them.
inline void WarmRunPoolAhead()
{
    if (Settings().maxRuns <= 1 || RunPool::Get().Started())
        return;
    try {
        std::thread([] { RunPool::Get().Start(); }).detach();
    } catch (const std::system_error &) {
        // made at the first walk instead
    }
}

// Calls work(run, begin, end) for `runs` consecutive ranges of [0, count),
// the first on the calling thread and the others on the kept threads (or on
// the calling thread when none is free); returns when all are done. What a
// run throws (no memory) is thrown again on the calling thread once every run
// has ended.
inline void ForEachRun(std::size_t count, int runs, const std::function<void(int, std::size_t, std::size_t)> &work)
{
    runs = std::max(1, runs);
    auto bounds = [count, runs](int run) { return count * std::size_t(run) / std::size_t(runs); };
    if (runs == 1) {
        work(0, 0, count);
        return;
    }
    std::vector<std::exception_ptr> failed(static_cast<std::size_t>(runs));
    auto guarded = [&](int run) {
        try {
            work(run, bounds(run), bounds(run + 1));
        } catch (...) {
            failed[std::size_t(run)] = std::current_exception();
        }
    };
    auto batch = std::make_shared<RunPool::Batch>();
    batch->run = guarded;
    batch->runs = runs;
    if (RunPool::Get().Start())
        RunPool::Get().Post(batch);
    guarded(0);
    batch->Work();   // the runs no kept thread has taken
    batch->Wait();
    for (const std::exception_ptr &e : failed)
        if (e)
            std::rethrow_exception(e);
}

// For work whose cost differs much from record to record (a family's links
// cost several times a person's to check, and the families come last): more
// runs than RunsFor gives, at least `perRun` items each, so that the threads
// of ForEachRunShared share the costly ones.
inline int FineRunsFor(std::size_t count, std::size_t perRun = 1024)
{
    const int runs = RunsFor(count);
    if (runs <= 1)
        return runs;
    return int(std::max<std::size_t>(std::size_t(runs), std::min<std::size_t>(std::size_t(runs) * 8,
                                                                              count / std::max<std::size_t>(1, perRun))));
}

// Calls work(run, begin, end) for `runs` consecutive ranges of [0, count) as
// ForEachRun does, on at most one thread per core (RunsFor(count)), each
// thread taking the next range left; returns when all are done. What a run
// throws is thrown again on the calling thread once every run has ended.
inline void ForEachRunShared(std::size_t count, int runs, const std::function<void(int, std::size_t, std::size_t)> &work)
{
    runs = std::max(1, runs);
    const int threads = std::min(runs, RunsFor(count));
    if (threads <= 1) {
        for (int run = 0; run < runs; ++run)
            work(run, count * std::size_t(run) / std::size_t(runs), count * std::size_t(run + 1) / std::size_t(runs));
        return;
    }
    std::atomic<int> next{0};
    ForEachRun(std::size_t(threads), threads, [&](int, std::size_t, std::size_t) {
        for (int run; (run = next.fetch_add(1)) < runs;)
            work(run, count * std::size_t(run) / std::size_t(runs), count * std::size_t(run + 1) / std::size_t(runs));
    });
}

} // namespace RecordChunks
