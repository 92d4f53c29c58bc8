#include "model/gedcom/gedcomreader_p.h"

namespace GedcomReading {

namespace {

std::vector<LoadPassEntry> &LoadPasses()
{
    static std::vector<LoadPassEntry> passes;
    return passes;
}

} // namespace

// Families looked at side by side between two looks at Cancel.
constexpr size_t kRepairScanBlock = 1 << 15;

void Reader::PollCancel(size_t step)
{
    if (m_progress && step % GedcomLoadContext::kPollEvery == 0 && m_progress->IsCancelled())
        throw CancelLoad();
}

void Reader::RunRepairsAndPasses()
{
    CGedcomLinkSink &linkSink = GetGedcomLinkSink();
    CGedcomRecordLoadSink &recordSink = GetGedcomRecordLoadSink();
    // The lists as read stand for the tree's lists in the passes below (a
    // list a pass changes is walked again).
    if (!m_target) {
        for (int k = 0; k < kKinds; ++k)
            RecordChunks::KeepRecordList(k, std::move(m_listed[k]));
    }
    size_t step = 0;
    if (CDataNode *fams = m_roots[kFamilyKind]) {
        const std::vector<CDataNode *> &families = RecordChunks::ListRecords({fams});
        // Nearly every family needs none of the repairs: runs of families
        // are looked at side by side, and the repairs made in order on the
        // others.
        std::vector<quint8> may(families.size(), 1);
        // In blocks, with a look at Cancel between them: the runs side by
        // side do not ask.
        for (size_t from = 0; from < families.size(); from += kRepairScanBlock) {
            const size_t count = std::min(kRepairScanBlock, families.size() - from);
            RecordChunks::ForEachRun(count, RecordChunks::RunsFor(count), [&](int, size_t begin, size_t end) {
                for (size_t i = from + begin; i < from + end; ++i)
                    may[i] = linkSink.MayRepairFamily(static_cast<CRecordNode *>(families[i]));
            });
            if (m_progress && m_progress->IsCancelled())
                throw CancelLoad();
        }
        for (size_t i = 0; i < families.size(); ++i) {
            PollCancel(++step);
            if (!may[i])
                continue;
            auto *fam = static_cast<CRecordNode *>(families[i]);
            // A family of more than two partners keeps two before the
            // repairs below look at its partners.
            linkSink.LimitPartners(fam, m_target != nullptr, &m_report);
            // This program writes the relationships under CHIL itself: only
            // another program's tags are worth a line.
            if (linkSink.ConvertChildRelationshipTags(fam) && m_options.foreignFile)
                m_report.Note(0, QStringLiteral("Family @F%1@: child relationship tags converted").arg(fam->GetRecordId()));
            QStringList roleChanges;
            if (linkSink.FixPartnerRolesBySex(fam, &roleChanges))
                m_report.Note(0, QStringLiteral("Family @F%1@: partner roles set by sex: %2")
                                     .arg(fam->GetRecordId())
                                     .arg(roleChanges.join(QStringLiteral("; "))));
        }
    }
    GedcomStepMark("family repairs");
    // Note records keep their text in a load buffer until the whole record is
    // read (each is committed when it ends; this commits what is left).
    if (m_roots[kNoteKind]) {
        for (CDataNode *n = m_roots[kNoteKind]->GetFirstChild(); n; n = n->GetNextSibling()) {
            PollCancel(++step);
            recordSink.CommitLoadedText(static_cast<CRecordNode *>(n));
        }
    }
    // Embedded data split over continuation records is joined.
    // A merge deletes the continuation records of its chain, wherever they
    // stand in the list (before the record or after it), but never the record
    // itself: the walk takes the next record only after the merge, so it never
    // reaches one that is gone (a list taken beforehand held freed records).
    if (m_roots[kMediaKind]) {
        for (CDataNode *n = m_roots[kMediaKind]->GetFirstChild(); n; n = n->GetNextSibling()) {
            PollCancel(++step);
            recordSink.MergeChainedBlobs(static_cast<CRecordNode *>(n));
        }
    }
    if (!m_target)
        GetGedcomFileLoadSink().ReadNamedListsFromHeader();
    GedcomStepMark("notes and media");

    std::vector<LoadPassEntry> passes = LoadPasses();
    std::stable_sort(passes.begin(), passes.end(),
                     [](const LoadPassEntry &a, const LoadPassEntry &b) { return a.pass.order < b.pass.order; });
    GedcomLoadContext context;
    context.roots = m_roots;
    context.secondTree = m_target != nullptr;
    context.options = &m_options;
    context.result = &m_result;
    context.report = &m_report;
    context.progress = m_progress;
    // Passes that only read go side by side on a large tree; the shared-value
    // lists of the open tree are filled beside the last of them.
    size_t records = 0;
    for (int k = 0; k < kKinds; ++k)
        records += size_t(std::max(0, m_result.recordCounts[k]));
    const bool sideBySide = RecordChunks::RunsFor(records) > 1;
    for (size_t i = 0; i < passes.size();) {
        size_t end = i;
        while (sideBySide && end < passes.size() && passes[end].pass.readsOnly)
            ++end;
        const bool lists = !m_target && end == passes.size();
        if (end - i + (lists ? 1 : 0) >= 2) {
            RunPassesSideBySide(passes, i, end, lists, context);
            i = end;
            continue;
        }
        const LoadPassEntry &p = passes[i++];
        if (!p.pass.run)
            continue;
        if (m_progress && !p.pass.name.isEmpty())
            m_progress->SetProgressText(p.pass.name);
        p.pass.run(context);
        if (context.cancelled || (m_progress && m_progress->IsCancelled()))
            throw CancelLoad();
        if (GedcomStepHooked())
            GedcomStepMark(QStringLiteral("pass %1 %2").arg(p.pass.order).arg(p.pass.name).toUtf8().constData());
    }
}

void Reader::RunPassesSideBySide(const std::vector<LoadPassEntry> &passes, size_t begin, size_t end,
                                 bool sharedLists, const GedcomLoadContext &base)
{
    // Each pass on a thread of its own with a report of its own, appended
    // here in the order of the passes; this thread keeps the progress.
    struct Job
    {
        const GedcomLoadPass *pass = nullptr;   // null: the shared-value lists
        CLoadReport report;
        GedcomLoadContext context;
        std::exception_ptr error;
    };
    std::atomic<bool> stop{false};
    std::deque<Job> jobs;
    for (size_t i = begin; i < end; ++i) {
        if (!passes[i].pass.run)
            continue;
        Job &job = jobs.emplace_back();
        job.pass = &passes[i].pass;
        if (m_progress && !job.pass->name.isEmpty() && jobs.size() == 1)
            m_progress->SetProgressText(job.pass->name);
    }
    if (sharedLists)
        jobs.emplace_back();
    std::mutex lock;
    std::condition_variable done;
    size_t left = jobs.size();
    std::vector<std::thread> threads;
    const auto runJob = [&](Job &job) {
        try {
            if (job.pass)
                job.pass->run(job.context);
            else
                FillAtomLists(&stop);
            if (GedcomStepHooked())
                GedcomStepMark(job.pass ? QStringLiteral("  beside: pass %1 %2").arg(job.pass->order).arg(job.pass->name).toUtf8().constData()
                                        : "  beside: shared-value lists");
        } catch (...) {
            job.error = std::current_exception();
            stop.store(true);
        }
        std::lock_guard<std::mutex> guard(lock);
        --left;
        done.notify_all();
    };
    for (Job &job : jobs) {
        // Copied only now: the report's limit follows the entries made so far.
        job.report = m_report.Continuation();
        job.context = base;
        job.context.report = &job.report;
        job.context.progress = nullptr;
        job.context.cancelFlag = &stop;
        job.context.pollCountdown = 0;
    }
    try {
        for (Job &job : jobs)
            threads.emplace_back(runJob, std::ref(job));
    } catch (const std::system_error &) {
        // No thread to be had: the jobs without one run here, in order.
        for (size_t i = threads.size(); i < jobs.size(); ++i)
            runJob(jobs[i]);
    } catch (...) {
        stop.store(true);
        for (std::thread &t : threads)
            t.join();
        throw;
    }
    {
        std::unique_lock<std::mutex> guard(lock);
        while (left > 0) {
            done.wait_for(guard, std::chrono::milliseconds(50));
            if (m_progress && left > 0) {
                guard.unlock();
                if (m_progress->IsCancelled())
                    stop.store(true);
                guard.lock();
            }
        }
    }
    for (std::thread &t : threads)
        t.join();
    for (Job &job : jobs)
        if (job.error)
            std::rethrow_exception(job.error);
    for (const Job &job : jobs)
        if (job.context.cancelled)
            throw CancelLoad();
    if (stop.load() || (m_progress && m_progress->IsCancelled()))
        throw CancelLoad();
    for (const Job &job : jobs)
        if (job.pass)
            m_report.Append(job.report);
    if (sharedLists)
        t_sharedListsFilled = true;
}

} // namespace GedcomReading

namespace {

class CNoGedcomLinks final : public CGedcomLinkSink
{
public:
    bool SetLinkTarget(CDataNode *, CRecordNode *) override { return false; }
    bool ConvertChildRelationshipTags(CRecordNode *) override { return false; }
    bool FixPartnerRolesBySex(CRecordNode *, QStringList *) override { return false; }
};
CNoGedcomLinks g_noGedcomLinks;
CGedcomLinkSink *g_gedcomLinkSink = &g_noGedcomLinks;   // not owned

class CDirectRecordLoad final : public CGedcomRecordLoadSink
{
public:
    void CommitLoadedText(CRecordNode *note) override
    {
        if (auto *n = dynamic_cast<CNoteRec *>(note))
            n->CommitLoadedText();
    }
    int MergeChainedBlobs(CRecordNode *media) override
    {
        if (auto *obj = dynamic_cast<CObjRec *>(media); obj && obj->GetBlobField())
            obj->MergeChainedBlobs(obj->GetParent());
        return 0;
    }
};
CDirectRecordLoad g_directRecordLoad;
CGedcomRecordLoadSink *g_gedcomRecordLoadSink = &g_directRecordLoad;   // not owned

class CNoGedcomFileLoad final : public CGedcomFileLoadSink
{
public:
    void ReadNamedListsFromHeader() override {}
    bool CheckFileMoved(const QString &) override { return false; }
};
CNoGedcomFileLoad g_noGedcomFileLoad;
CGedcomFileLoadSink *g_gedcomFileLoadSink = &g_noGedcomFileLoad;   // not owned

} // namespace

void SetGedcomLinkSink(CGedcomLinkSink *sink)
{
    g_gedcomLinkSink = sink ? sink : &g_noGedcomLinks;
}

CGedcomLinkSink &GetGedcomLinkSink()
{
    return *g_gedcomLinkSink;
}

void SetGedcomRecordLoadSink(CGedcomRecordLoadSink *sink)
{
    g_gedcomRecordLoadSink = sink ? sink : &g_directRecordLoad;
}

CGedcomRecordLoadSink &GetGedcomRecordLoadSink()
{
    return *g_gedcomRecordLoadSink;
}

void SetGedcomFileLoadSink(CGedcomFileLoadSink *sink)
{
    g_gedcomFileLoadSink = sink ? sink : &g_noGedcomFileLoad;
}

CGedcomFileLoadSink &GetGedcomFileLoadSink()
{
    return *g_gedcomFileLoadSink;
}

bool GedcomLoadContext::Cancelled()
{
    if (cancelFlag && cancelFlag->load(std::memory_order_relaxed))
        cancelled = true;
    if (cancelled || !progress)
        return cancelled;
    if (--pollCountdown > 0)
        return false;
    pollCountdown = kPollEvery;
    cancelled = progress->IsCancelled();
    return cancelled;
}

int AddGedcomLoadPass(GedcomLoadPass pass)
{
    static int nextId = 1;
    const int id = nextId++;
    GedcomReading::LoadPasses().push_back(GedcomReading::LoadPassEntry{id, std::move(pass)});
    return id;
}

void RemoveGedcomLoadPass(int id)
{
    auto &passes = GedcomReading::LoadPasses();
    passes.erase(std::remove_if(passes.begin(), passes.end(),
                                [id](const GedcomReading::LoadPassEntry &e) { return e.id == id; }),
                 passes.end());
}
