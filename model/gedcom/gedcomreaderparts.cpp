#include "model/gedcom/gedcomreader_p.h"

namespace GedcomReading {

// A part reader starts as the whole file's reader stands between two
// records: options, record kinds and record types, not its state. Its
// records go under list roots of its own until they are taken in.
Reader::Reader(const Reader &main, PartShared *shared, ReadPart &part)
    : m_options(main.m_options), m_result(part.result), m_progress(nullptr), m_target(nullptr),
      m_replay(nullptr),
      m_report(part.index > shared->reportFullAfter.load(std::memory_order_relaxed) ? 0 : main.m_report.MaxEntries()),
      m_kindByTag(main.m_kindByTag)
{
    m_options.onHeader = nullptr;
    m_options.versionProbe = false;
    m_headerAsked = true;
    m_headerDone = true;
    m_sawHeader = true;
    m_part = shared;
    m_stream = &part.stream;
    m_days = main.m_days;
    for (int k = 0; k < kKinds; ++k) {
        if (!main.m_roots[k])
            continue;
        auto *root = new CDataNode(main.m_roots[k]->GetFieldType());
        root->SetFlag(kNodeListRoot);
        m_roots[k] = root;
    }
}

Reader::~Reader()
{
    if (m_freeing.joinable())
        m_freeing.join();
    if (!m_part)
        return;
    // Records not taken in (read past a checkpoint, or a part left unused, or
    // every part read ahead when the user cancelled): freed afterwards from
    // the event loop with a cancelled load's records, not while the user waits.
    for (CDataNode *&root : m_roots) {
        DropChildrenLater(root);
        delete root;
        root = nullptr;
    }
}

PartCheckpoint Reader::Checkpoint(qint64 offset, qint64 linesBefore, size_t problems) const
{
    PartCheckpoint c;
    c.offset = offset;
    c.linesBefore = linesBefore;
    c.messages = m_report.Entries().size();
    for (int s = 0; s < 3; ++s)
        c.counted[s] = m_report.CountOf(CLoadReport::Severity(s));
    c.links = m_links.size();
    c.words = m_wordOrder.size();
    c.records = m_partRecords.size();
    c.problems = problems;
    c.sawTrailer = m_sawTrailer;
    return c;
}

void Reader::ReadPartLines()
{
    GedcomLine line;
    for (;;) {
        const size_t problemsBefore = m_stream->problems().size();
        if (m_stop || !m_stream->readLine(line))
            break;
        if (line.level == 0 && !line.has(GedcomLine::Rest)) {
            // The record before is finished as the record line would finish it.
            CommitValues();
            FinishRecord();
            m_checkpoint = Checkpoint(m_stream->lineStart(), line.number - 1, problemsBefore);
        }
        // Lines the byte mode does not hand out (a NUL, an over-long line),
        // problems beyond what the stream keeps. (Report entries beyond the
        // part's room are counted: the whole file's report has no room for
        // them either.)
        if (!m_stream->readsBytes() || m_stream->problemCount() != qint64(m_stream->problems().size())) {
            StopPart();
            break;
        }
        if (line.has(GedcomLine::Undecoded)) {
            if (ReadByteLine(line))
                continue;
            m_stream->decodeLine(line);
        }
        HandleLine(line);
        NoteCutLine(line);
    }
    if (!m_partStopped) {
        CommitValues();
        FinishRecord();
        m_checkpoint = Checkpoint(m_stream->byteSize(), m_stream->lineNumber(), m_stream->problems().size());
    }
    CheckCancel();
}

namespace {

// The first line start at or after from that begins a record ("0 " after a
// CR or LF: neither byte is part of a line, so a "0" after one begins a
// line whatever the file's line ends); end when there is none.
qint64 NextRecordStart(const uchar *data, qint64 from, qint64 end)
{
    for (qint64 p = std::max<qint64>(from, 1); p + 1 < end; ++p) {
        if (data[p] == '0' && data[p + 1] == ' ' && (data[p - 1] == '\n' || data[p - 1] == '\r'))
            return p;
    }
    return end;
}

// Finds the part's ends and opens its stream; false when it cannot be read
// as a part.
bool OpenPart(ReadPart &part, const GedcomStream &whole)
{
    const uchar *data = whole.byteData();
    const qint64 size = whole.byteSize();
    part.from = part.first ? part.aimFrom : NextRecordStart(data, part.aimFrom, size);
    part.to = part.last ? size : NextRecordStart(data, part.aimTo, size);
    // Ends found from aims in order are in order; a record longer than a part
    // leaves a part empty.
    part.from = std::min(part.from, part.to);
    return part.stream.openReadPart(whole, part.from, part.to);
}

// Parts smaller than this are cut before they are read (their ends lie in
// the few pages of a small file); larger ones find their own ends.
constexpr qint64 kCutAheadBytes = qint64(64) << 10;

} // namespace

// How many threads read a file in parts: the options', else the
// LINDOREL_READ_THREADS setting of the environment, else one per processor.
int ReadThreadCount(const GedcomReadOptions &options)
{
    int threads = options.readThreads;
    if (threads <= 0) {
        bool ok = false;
        const int env = qEnvironmentVariableIntValue("LINDOREL_READ_THREADS", &ok);
        threads = ok && env > 0 ? env : int(std::thread::hardware_concurrency());
    }
    return std::clamp(threads, 1, 64);
}

namespace {

void ReadParts(std::vector<std::unique_ptr<ReadPart>> *parts, PartShared *shared, const Reader *main)
{
    while (!shared->go.load(std::memory_order_acquire))
        shared->go.wait(false, std::memory_order_acquire);
    GedcomStepMark("  worker runs");
    {
        // Nodes come from this thread's own pools; continuation lines
        // gather in this thread's own buffer.
        CNodePoolScope pools;
        CLoadBuffer::Batch batch;
        for (size_t i; (i = shared->next.fetch_add(1)) < parts->size();) {
            ReadPart &part = *(*parts)[i];
            try {
                struct NotOpened
                {
                };
                if (!OpenPart(part, *shared->whole))
                    throw NotOpened();   // failed: the whole file's reader reads it
                part.empty = part.from == part.to;
                if (shared->cancel.load() || shared->abandon.load())
                    throw CancelLoad();
                // A date continued over lines is matched by its node's address,
                // which a part read before on this thread may have used.
                CDateNode::ForgetReadLine();
                if (GedcomStepHooked())
                    GedcomStepMark(QStringLiteral("  part %1 begun").arg(i).toUtf8().constData());
                if (!part.empty) {
                    part.reader = std::make_unique<Reader>(*main, shared, part);
                    part.reader->ReadPartLines();
                }
                if (GedcomStepHooked())
                    GedcomStepMark(QStringLiteral("  part %1 read").arg(i).toUtf8().constData());
            } catch (const CancelLoad &) {
                part.cancelled = true;
                if (!shared->abandon.load())
                    shared->cancel.store(true);
                else if (!shared->cancel.load())
                    // Not needed (a part before it stopped) and the load goes
                    // on: what it read is freed now, on this thread, into
                    // this thread's pools, whose free room the whole file's
                    // reader then fills as it reads the rest (a part of a
                    // large file holds tens of megabytes of nodes).
                    part.reader.reset();
            } catch (const std::bad_alloc &) {
                part.outOfMemory = true;
                shared->cancel.store(true);
            } catch (...) {
                part.failed = true;
            }
            CLoadBuffer::Commit();
            std::lock_guard<std::mutex> guard(shared->lock);
            part.finished = true;
            ++shared->finishedParts;
            shared->finished.notify_all();
        }
    }
}

} // namespace

bool Reader::ReadRestInParts(const GedcomLine &line)
{
    m_splitTried = true;
    const int threads = ReadThreadCount(m_options);
    const qint64 start = m_stream->lineStart();
    const qint64 size = m_stream->byteSize();
    const qint64 rest = size - start;
    // Parts of a few megabytes, three per thread that reads them (the kept
    // threads of the walks, one fewer than the cores, when there are any):
    // as many parts as a whole number of rounds, so that no round at the end
    // keeps a few threads busy while the others wait. A small file is read
    // on one thread.
    constexpr qint64 kMinPart = qint64(1) << 20;
    constexpr qint64 kMinRest = kLargeFileBytes;
    qint64 partBytes = m_options.readPartBytes;
    if (partBytes <= 0) {
        if (rest < kMinRest)
            return false;
        const int kept = RecordChunks::RunPool::Wanted();
        const int readers = kept > 0 ? std::min(threads, kept) : threads;
        partBytes = std::max(kMinPart, rest / (qint64(readers) * 3) + 1);
    }
    if (threads < 2 || !m_stream->readsBytes() || !m_stream->byteData())
        return false;
    // Where the parts begin: every cut is looked for here when the parts are
    // small (a few pages hold them all); else only the second part's start
    // (a file whose first part would hold it all is read on one thread), and
    // every other end by the thread that reads the part.
    const uchar *data = m_stream->byteData();
    std::vector<qint64> aims{start};
    if (partBytes < kCutAheadBytes) {
        for (qint64 at = start + partBytes; at < size;) {
            const qint64 p = NextRecordStart(data, at, size);
            if (p >= size)
                break;
            aims.push_back(p);
            at = p + partBytes;
        }
        if (aims.size() < 2)
            return false;
    } else {
        if (NextRecordStart(data, start + partBytes, size) >= size)
            return false;
        for (qint64 at = start + partBytes; at < size; at += partBytes)
            aims.push_back(at);
    }
    aims.push_back(size);
    const size_t partCount = aims.size() - 1;

    // The record before is finished here, as its reader would at this line.
    CommitValues();
    FinishRecord();
    GedcomStepMark("cut");

    std::vector<std::unique_ptr<ReadPart>> parts;
    parts.reserve(partCount);
    for (size_t i = 0; i < partCount; ++i) {
        auto part = std::make_unique<ReadPart>();
        part->index = i;
        part->aimFrom = aims[i];
        part->aimTo = aims[i + 1];
        part->first = i == 0;
        part->last = i + 1 == partCount;
        part->from = part->aimFrom;   // until the part is opened
        part->to = part->aimFrom;
        parts.push_back(std::move(part));
    }

    // The parts are taken in in the order of the file, each as soon as it and
    // those before it are read, while the later ones are still being read. A
    // part that stopped is taken up to its checkpoint, the parts after it are
    // left, and this reader reads on from there.
    qint64 lineBase = line.number - 1;
    m_linksBeforeParts = m_links.size();
    size_t taken = 0;
    bool resume = false;
    qint64 resumeAt = size;
    qint64 resumeLines = 0;
    PartShared shared;
    shared.whole = m_stream;
    // Takes in the next part; true when this reader reads on from it.
    const auto takeNext = [&]() -> bool {
        std::unique_ptr<ReadPart> &partPtr = parts[taken++];
        ReadPart &part = *partPtr;
        if (part.empty && !part.failed) {
            resumeAt = part.to;
            resumeLines = lineBase;
            partPtr.reset();
            return false;
        }
        if (part.failed || !part.reader) {
            resumeAt = part.from;
            resumeLines = lineBase;
            return true;
        }
        Reader &r = *part.reader;
        PartCheckpoint upTo = r.m_checkpoint;
        // After the trailer: the warnings of records that follow it are this
        // reader's to give.
        if (m_sawTrailer && (!r.m_partRecords.empty() || !r.m_report.IsEmpty()))
            upTo = PartCheckpoint();
        AbsorbPart(part, upTo, lineBase);
        if (GedcomStepHooked())
            GedcomStepMark(QStringLiteral("part %1 taken in").arg(part.index).toUtf8().constData());
        if (!m_report.KeepsText())
            shared.reportFullAfter.store(std::min(shared.reportFullAfter.load(), part.index));
        const bool stopped = r.m_partStopped || upTo.offset < part.to - part.from;
        resumeAt = part.from + upTo.offset;
        resumeLines = lineBase + upTo.linesBefore;
        lineBase += upTo.linesBefore;
        // What is left of the part (records read past its checkpoint) goes now.
        partPtr.reset();
        return stopped;
    };

    {
        // While the parts are read this thread makes and frees nodes only
        // through pools of its own (the shared pools take no lock).
        CNodePoolScope pools;
        std::vector<std::thread> workers;
        // The parts are read on the kept threads of the walks (made ahead
        // while the header was read), else on threads made for the read.
        std::shared_ptr<RecordChunks::RunPool::Batch> readers;
        struct Joiner
        {
            std::vector<std::thread> &workers;
            std::shared_ptr<RecordChunks::RunPool::Batch> &readers;
            PartShared &shared;
            ~Joiner()
            {
                if (std::uncaught_exceptions() > 0)
                    shared.cancel.store(true);
                shared.go.store(true, std::memory_order_release);
                shared.go.notify_all();
                for (std::thread &t : workers)
                    if (t.joinable())
                        t.join();
                if (readers) {
                    readers->Work();   // runs no kept thread took: nothing left to read by now
                    readers->Wait();
                }
            }
        } joiner{workers, readers, shared};
        RecordChunks::WarmRunPool();
        const size_t count = std::min(parts.size(), size_t(threads));
        const int kept = RecordChunks::RunPool::Get().Threads();
        shared.go.store(true, std::memory_order_release);
        if (kept > 0) {
            readers = std::make_shared<RecordChunks::RunPool::Batch>();
            readers->runs = int(std::min(count, size_t(kept))) + 1;
            readers->run = [&parts, &shared, this](int) { ReadParts(&parts, &shared, this); };
            RecordChunks::RunPool::Get().Post(readers);
        } else {
            for (size_t i = 0; i < count; ++i) {
                try {
                    workers.emplace_back(ReadParts, &parts, &shared, this);
                } catch (const std::system_error &) {
                    break;
                }
            }
            shared.go.notify_all();
        }
        GedcomStepMark("workers started");
        if (workers.empty() && !readers)
            ReadParts(&parts, &shared, this);
        std::unique_lock<std::mutex> lock(shared.lock);
        for (bool first = true; shared.finishedParts < parts.size(); first = false) {
            while (!resume && taken < parts.size() && parts[taken]->finished && !shared.cancel.load()) {
                lock.unlock();
                if (takeNext()) {
                    resume = true;
                    shared.abandon.store(true);
                }
                // Taking in a run of finished parts takes a while on a large
                // file: a Cancel is heard between them.
                if (m_progress && m_progress->IsCancelled())
                    shared.cancel.store(true);
                lock.lock();
            }
            if (shared.finishedParts == parts.size())
                break;
            if (!first)
                shared.finished.wait_for(lock, std::chrono::milliseconds(50));
            // The kept threads all busy with other walks: this thread reads.
            if (!first && readers && shared.next.load() == 0 && readers->next.load() < readers->runs) {
                lock.unlock();
                readers->Work();
                lock.lock();
                continue;
            }
            if (m_progress && shared.finishedParts < parts.size()) {
                lock.unlock();
                m_progress->SetProgress(start + shared.bytesDone.load(), size);
                if (m_progress->IsCancelled())
                    shared.cancel.store(true);
                lock.lock();
            }
        }
    }
    for (const auto &part : parts) {
        if (part && part->outOfMemory)
            throw std::bad_alloc();
    }
    if (shared.cancel.load())
        throw CancelLoad();
    if (resume) {
        // Parts read ahead of the one that stopped, not needed now: their
        // records are freed before this reader reads the same lines again
        // (no thread's pool is open now: into the shared pools, whose free
        // room the rest of the read fills).
        for (size_t i = taken; i < parts.size(); ++i) {
            if (parts[i] && parts[i]->reader)
                parts[i]->reader->FreePartRecords();
        }
    }
    GedcomStepMark("parts read");
    while (!resume && taken < parts.size()) {
        if (m_progress && m_progress->IsCancelled())
            throw CancelLoad();
        resume = takeNext();
    }
    GedcomStepMark("last parts taken in");
    if (resume) {
        m_stream->seekByteLine(resumeAt, resumeLines);
        m_linesSinceProgress = 0;
    } else {
        m_stream->seekByteLine(size, lineBase);
    }
    return true;
}

void Reader::AbsorbPart(ReadPart &part, const PartCheckpoint &upTo, qint64 lineBase)
{
    Reader &r = *part.reader;
    m_stream->takeProblems(part.stream, upTo.problems, lineBase);
    const std::vector<CLoadReport::Entry> &entries = r.m_report.Entries();
    size_t next = 0;
    const auto registerUpTo = [&](size_t message) {
        for (; next < upTo.records && r.m_partRecords[next].message <= message; ++next) {
            // A part of a large file holds tens of thousands of records, and
            // on a busy machine this thread gets a small share of a core
            // beside the readers: a Cancel is heard inside a part too. The
            // records taken in so far are in the tree (which a cancelled load
            // drops); the others are still the part's, freed with it.
            if ((next & 4095) == 4095 && m_progress && m_progress->IsCancelled())
                throw CancelLoad();
            const PartRecord &pr = r.m_partRecords[next];
            pr.record->Unlink();
            m_roots[pr.kind]->LinkChildAfter(pr.record, m_tails[pr.kind]);
            m_tails[pr.kind] = pr.record;
            if (!m_target)
                m_listed[pr.kind].push_back(pr.record);
            RegisterRecord(pr.record, pr.kind, QStringView(pr.xref, pr.xrefLength),
                           QStringView(pr.xref + pr.xrefLength, pr.tagLength), pr.line + lineBase);
        }
    };
    qint64 beyond[3] = {upTo.counted[0], upTo.counted[1], upTo.counted[2]};
    for (size_t i = 0; i < upTo.messages; ++i) {
        registerUpTo(i);
        const CLoadReport::Entry &e = entries[i];
        m_report.Add(e.line > 0 ? e.line + lineBase : e.line, e.severity, e.text);
        --beyond[int(e.severity)];
    }
    // The part's entries past its room, only counted there, and the messages
    // of the records after them: the part's room is this report's, which the
    // part's kept entries have filled, so their order no longer matters.
    registerUpTo(std::numeric_limits<size_t>::max());
    for (int s = 0; s < 3; ++s)
        m_report.AddCounted(CLoadReport::Severity(s), beyond[s]);
    // The links and their texts stay where they are until they are resolved.
    m_partLinks.push_back(PartLinks{std::move(r.m_links), upTo.links, lineBase, std::move(r.m_xrefTexts)});
    for (size_t i = 0; i < upTo.words && m_wordSplits.size() < 1000; ++i)
        m_wordSplits.insert(r.m_wordOrder[i]);
    m_result.embeddedMedia = m_result.embeddedMedia || part.result.embeddedMedia;
    m_result.blobs = m_result.blobs || part.result.blobs;
    m_result.placeMaps = m_result.placeMaps || part.result.placeMaps;
    if (upTo.sawTrailer)
        m_sawTrailer = true;
    if (upTo.offset > 0)
        ++m_result.partsRead;
}

} // namespace GedcomReading
