#include "model/gedcom/gedcomreader_p.h"

namespace GedcomReading {

// What only the linking needed goes before the passes run (they build
// indexes of their own over the whole tree).
void Reader::FreeLinkState()
{
    // Everything here is the reader's own heap (no node, no text of the
    // tree): a large read's (the parts' link lists, the id indexes, some tens
    // of megabytes in blocks the system takes back one call each) is freed
    // on a thread of its own while the passes run.
    struct State
    {
        LinkList links;
        TextArena xrefTexts;
        std::vector<PartLinks> partLinks;
        QSet<QString> reportedMissing;
        XrefIndex byXref[kKinds];
        IdSet usedIds[kKinds];
        std::vector<CRecordNode *> needIds;
        QSet<const CDataNode *> sameLevelReported;
    };
    auto state = std::make_unique<State>();
    state->links = std::move(m_links);
    m_links = LinkList();
    state->xrefTexts = std::move(m_xrefTexts);
    m_xrefTexts = TextArena();
    state->partLinks.swap(m_partLinks);
    std::vector<PartLinks>().swap(m_partLinks);
    state->reportedMissing.swap(m_reportedMissing);
    for (int k = 0; k < kKinds; ++k) {
        state->byXref[k] = std::move(m_byXref[k]);
        m_byXref[k] = XrefIndex();
        state->usedIds[k] = std::move(m_usedIds[k]);
        m_usedIds[k] = IdSet();
    }
    state->needIds.swap(m_needIds);
    std::vector<CRecordNode *>().swap(m_needIds);
    state->sameLevelReported.swap(m_sameLevelReported);
    if (m_result.partsRead > 0 && !m_freeing.joinable()) {
        try {
            m_freeing = std::thread([state = std::move(state)]() mutable { state.reset(); });
            return;
        } catch (const std::system_error &) {
        }
    }
    state.reset();
}

void Reader::AssignIds()
{
    int next[kKinds] = {};
    for (int k = 0; k < kKinds; ++k)
        next[k] = m_usedIds[k].Highest() + 1;
    for (CRecordNode *record : m_needIds) {
        int k = -1;
        for (int i = 0; i < kKinds; ++i)
            if (record->GetParent() == m_roots[i])
                k = i;
        if (k < 0)
            continue;
        // The next free number above the highest of the kind.
        const int id = next[k]++;
        m_usedIds[k].Insert(id);
        record->SetRecordId(id);
    }
}

void Reader::ResolveLinks()
{
    // In the file's order: the links read here before the parts, the parts'
    // (each part's lists go as soon as its links are resolved), the links
    // read here after them.
    struct Segment
    {
        const LinkList *links;
        size_t from;
        size_t to;
        qint64 lineBase;
    };
    std::vector<Segment> segments;
    const size_t before = std::min(m_linksBeforeParts, m_links.size());
    segments.push_back(Segment{&m_links, 0, before, 0});
    for (const PartLinks &part : m_partLinks)
        segments.push_back(Segment{&part.links, 0, part.count, part.lineBase});
    segments.push_back(Segment{&m_links, before, m_links.size(), 0});
    size_t total = 0;
    for (const Segment &seg : segments)
        total += seg.to - seg.from;

    // Links found at once whose targets keep no list of them are resolved on
    // several threads first (their counts on the targets add up alike in any
    // order); the rest follow here in the file's order, with the messages.
    // Segment and first link of each block the threads take, and the links
    // of each block they left (places within the block), in the file's order.
    std::vector<std::pair<size_t, size_t>> blocks;
    std::vector<std::vector<quint16>> missed;
    // Links left to the walk in order (all of them without the threads).
    size_t left = total;
    const int threads = ReadThreadCount(m_options);
    constexpr size_t kBlock = 8192;
    static_assert(kBlock <= 65536, "a link's place in its block is kept in 16 bits");
    constexpr size_t kParallelFrom = 2 * kBlock;
    if (threads > 1 && total >= kParallelFrom && !m_target) {
        for (size_t k = 0; k < segments.size(); ++k)
            for (size_t i = segments[k].from; i < segments[k].to; i += kBlock)
                blocks.emplace_back(k, i);
        missed.resize(blocks.size());
        std::atomic<size_t> next{0};
        std::atomic<size_t> notDone{0};
        std::vector<CountedTargets> counted(blocks.size());
        // This thread asks the progress between its blocks; a Cancel stops
        // every thread at its next block.
        std::atomic<bool> stop{false};
        GedcomStepMark("links: blocks listed");
        const auto work = [&](bool asks) {
            CNodePoolScope pools;
            for (size_t b; !stop.load(std::memory_order_relaxed) && (b = next.fetch_add(1)) < blocks.size();) {
                if (asks && m_progress && m_progress->IsCancelled()) {
                    stop.store(true);
                    break;
                }
                const Segment &seg = segments[blocks[b].first];
                const size_t end = std::min(seg.to, blocks[b].second + kBlock);
                for (size_t i = blocks[b].second; i < end; ++i) {
                    if (!ResolveFoundLink((*seg.links)[i], &counted[b]))
                        missed[b].push_back(quint16(i - blocks[b].second));
                }
                notDone.fetch_add(missed[b].size(), std::memory_order_relaxed);
            }
        };
        // On the kept threads of the walks side by side; the first run is
        // this thread's, which asks the progress.
        const int runs = std::max(1, std::min<int>(threads, int(blocks.size())));
        RecordChunks::ForEachRun(size_t(runs), runs, [&](int run, size_t, size_t) { work(run == 0); });
        GedcomStepMark("links: threads joined");
        if (stop.load())
            throw CancelLoad();
        for (const CountedTargets &targets : counted)
            for (const auto &[kind, id] : targets)
                CGedcomReaderLink::AddTargetCount(kind, id);
        left = notDone.load();
    }
    if (GedcomStepHooked())
        GedcomStepMark(QStringLiteral("links resolved side by side; %1 of %2 left").arg(left).arg(total).toUtf8().constData());
    // Nothing left in order (the usual case): the parts' lists go with the
    // rest of the link state.
    if (left == 0)
        return;
    size_t step = 0;
    m_lastPlacedLink = nullptr;
    if (!blocks.empty()) {
        // The links the threads left, block by block.
        for (size_t b = 0; b < blocks.size(); ++b) {
            const auto [k, first] = blocks[b];
            const Segment &seg = segments[k];
            for (const quint16 at : missed[b])
                ResolveLink((*seg.links)[first + at], seg.lineBase, ++step);
            std::vector<quint16>().swap(missed[b]);
            const bool lastOfSegment = b + 1 == blocks.size() || blocks[b + 1].first != k;
            if (lastOfSegment && k > 0 && k + 1 < segments.size())
                m_partLinks[k - 1] = PartLinks();
        }
        GedcomStepMark("links: in order");
        return;
    }
    for (size_t k = 0; k < segments.size(); ++k) {
        const Segment &seg = segments[k];
        for (size_t i = seg.from; i < seg.to; ++i)
            ResolveLink((*seg.links)[i], seg.lineBase, ++step);
        if (k > 0 && k + 1 < segments.size())
            m_partLinks[k - 1] = PartLinks();
    }
    GedcomStepMark("links: in order");
}

// A link whose target is read and keeps no list of the links to it, resolved
// as ResolveLink would (any thread, each link once); false, with nothing
// done, for any other.
CRecordNode *Reader::FindTarget(const PendingLink &l, int *kind) const
{
    // A key without a copy: the pool does not change while links resolve.
    char16_t buf[16];
    const QStringView key = LinkXref(l, buf);
    if (l.kind >= 0 && l.kind < kKinds) {
        *kind = l.kind;
        return m_byXref[l.kind].Find(key);
    }
    CRecordNode *target = nullptr;
    *kind = -1;
    for (int k = 0; k < kKinds && !target; ++k) {
        target = m_byXref[k].Find(key);
        *kind = k;
    }
    return target;
}

bool Reader::ResolveFoundLink(const PendingLink &l, CountedTargets *counted) const
{
    int kind = -1;
    CRecordNode *target = FindTarget(l, &kind);
    if (!target || target->GetRecordId() <= 0)
        return false;
    if (l.own) {
        // The link's count on its target waits for the caller.
        auto *own = static_cast<CGedcomReaderLink *>(l.node);
        if (!own->SetTargetUncounted(kind, target->GetRecordId()))
            return false;
        counted->emplace_back(kind, target->GetRecordId());
        return true;
    }
    auto *assoc = AsAssocNode(l.node);
    if (assoc && assoc->TargetListsLink())
        return false;
    if (GetGedcomLinkSink().SetLinkTarget(l.node, target))
        return true;
    if (assoc) {
        assoc->AssignTarget(target);
        return true;
    }
    l.node->SetFromGedcomValue(u'@' + CGedcomReaderLink::XrefOf(target) + u'@');
    return true;
}

CDataNode *Reader::SiblingBeforeLink(CDataNode *node) const
{
    CDataNode *parent = node->GetParent();
    if (m_lastPlacedLink && m_lastPlacedLink->GetParent() == parent)
        for (CDataNode *n = m_lastPlacedLink; n; n = n->GetNextSibling())
            if (n->GetNextSibling() == node)
                return n;
    return node->GetPrevSibling();
}

void Reader::ResolveLink(const PendingLink &l, qint64 lineBase, size_t step)
{
    CGedcomLinkSink &linkSink = GetGedcomLinkSink();
    {
        PollCancel(step);
        struct
        {
            CDataNode *node;
            QString xref;
            qint64 line;
        } link{l.node, QString(), l.line + lineBase};
        int kind = -1;
        CRecordNode *target = FindTarget(l, &kind);
        if (!target) {
            char16_t buf[16];
            link.xref = LinkXref(l, buf).toString();
        }
        auto *own = l.own ? static_cast<CGedcomReaderLink *>(link.node) : nullptr;
        if (!target) {
            if (!own) {
                // A link class holds records, not texts: the pointer to a record
                // the file lacks is kept in a reader link put in its place.
                own = new CGedcomReaderLink(link.node->GetFieldType());
                CDataNode *parent = link.node->GetParent();
                CDataNode *before = SiblingBeforeLink(link.node);
                parent->LinkChildAfter(own, link.node);
                CDataNode *lastMoved = nullptr;
                while (CDataNode *child = link.node->GetFirstChild()) {
                    child->Unlink();   // the first child: nothing to walk
                    own->LinkChildAfter(child, lastMoved);
                    lastMoved = child;
                }
                CDataTree::UnlinkAfter(link.node, before);
                delete link.node;
                m_lastPlacedLink = own;
            }
            own->SetUnresolved(link.xref);
            if (!m_reportedMissing.contains(link.xref)) {
                m_reportedMissing.insert(link.xref);
                m_report.Warn(link.line, QStringLiteral("Pointer to a missing record @%1@ is kept").arg(link.xref));
            }
            return;
        }
        if (own) {
            own->SetTarget(kind, target->GetRecordId());
            if (m_target) {
                // A second tree's records are not in the open tree's id maps:
                // the link keeps the text the writer would give it.
                own->SetUnresolved(CGedcomReaderLink::XrefOf(target));
            }
        } else if (linkSink.SetLinkTarget(link.node, target)) {
        } else if (auto *assoc = AsAssocNode(link.node)) {
            assoc->AssignTarget(target);
        } else {
            link.node->SetFromGedcomValue(u'@' + CGedcomReaderLink::XrefOf(target) + u'@');
        }
    }
}

// Records kept as read (kinds this program does not know) may point to
// records whose ids the load changed ("@SRC7@" read as source 7, written
// "@S7@"): their pointers are rewritten to the ids the writer gives.
void Reader::RewriteKeptPointers()
{
    for (QString &text : m_unknownRecords) {
        QString out;
        qsizetype copied = 0;
        // The record's own cross-reference on its first line stays.
        qsizetype from = 0;
        if (text.startsWith(QLatin1String("0 @"))) {
            const qsizetype end = text.indexOf(u'@', 3);
            from = end < 0 ? text.size() : end + 1;
        }
        for (qsizetype p = text.indexOf(u'@', from); p >= 0 && p + 1 < text.size(); p = text.indexOf(u'@', p)) {
            if (text[p + 1] == u'@' || text[p + 1] == u'#') {   // a doubled "@" or a calendar escape
                p += 2;
                continue;
            }
            qsizetype e = p + 1;
            while (e < text.size() && text[e] != u'@' && text[e] != u'\n' && text[e] != u' ')
                ++e;
            if (e >= text.size() || text[e] != u'@') {
                p = e;
                continue;
            }
            const QString key = text.mid(p + 1, e - p - 1);
            CRecordNode *target = nullptr;
            for (int k = 0; k < kKinds && !target; ++k)
                target = m_byXref[k].Find(key);
            if (target) {
                const QString now = CGedcomReaderLink::XrefOf(target);
                if (!now.isEmpty() && now != key) {
                    if (!m_reportedRewrites.contains(key)) {
                        m_reportedRewrites.insert(key);
                        m_report.Note(0, QStringLiteral("Pointer @%1@ in a record kept as it is now reads @%2@")
                                             .arg(key, now));
                    }
                    out += QStringView(text).mid(copied, p + 1 - copied);
                    out += now;
                    copied = e;
                }
            }
            p = e + 1;
        }
        if (copied > 0) {
            out += QStringView(text).mid(copied);
            text = out;
        }
    }
}

} // namespace GedcomReading
