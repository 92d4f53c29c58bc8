#include "merge/mergesession.h"

#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/extfact.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/records/matchscore.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/nodefactory.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"

#include "core/utfile.h"
#include "core/utpath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace MergeKinds {

const int kMatchOrder[kCount] = {kIndividual, kFamily, kSourceTemplate, kHeader, kMedia, kNote,
                                 kRepository, kSource, kSubmitter, kSubmission, kPlace, kResearchNote};
const int kTabOrder[kCount] = {kIndividual, kFamily, kNote, kSource, kRepository, kMedia,
                               kPlace, kResearchNote, kSourceTemplate, kSubmitter, kSubmission, kHeader};

QString PluralName(int kind)
{
    static const char *const names[kCount] = {"Individuals", "Families", "Notes", "Sources",
                                              "Repositories", "Submitters", "Submissions", "Media",
                                              "Places", "Research Notes", "Source Templates", "Headers"};
    return kind >= 0 && kind < kCount ? QString::fromLatin1(names[kind]) : QString();
}

QString SingularName(int kind)
{
    static const char *const names[kCount] = {"Individual", "Family", "Note", "Source",
                                              "Repository", "Submitter", "Submission", "Media",
                                              "Place", "Research Note", "Source Template", "Header"};
    return kind >= 0 && kind < kCount ? QString::fromLatin1(names[kind]) : QString();
}

} // namespace MergeKinds

using namespace MergeKinds;

namespace {

// The undo step of a file merge (the record road uses "Merge Records").
constexpr int kUndoMergeFile = 3285;
constexpr int kUndoMergeRecords = 486;

// A field with no value and nothing below it: what a record holds before it
// is filled in; a save leaves it out.
bool IsEmptyPlaceholder(const CDataNode *node)
{
    return node && !node->IsRecord() && !node->IsLinkType() && node->IsEmpty() && !node->GetFirstChild();
}

const QList<CMrgPair *> &NoPairs()
{
    static const QList<CMrgPair *> none;
    return none;
}

int KindOf(const CDataNode *record)
{
    return record && record->IsRecord() ? static_cast<const CRecordNode *>(record)->GetRecordKind() : -1;
}

bool IsChangeStamp(const CDataNode *node)
{
    return node->GetTypeId() == TypeId::CHAN;
}

// Calls fn for every node of the subtree below node (not node itself).
template<typename Fn>
void ForEachBelow(CDataNode *node, Fn fn)
{
    for (CDataNode *n = node->GetFirstChild(); n; n = n->GetNextSibling()) {
        fn(n);
        ForEachBelow(n, fn);
    }
}

// Reading a second tree raises the open tree's id counters to the ids the
// file holds; new records of the merge take the next ids of the open tree.
class CKeepIdCounters
{
public:
    CKeepIdCounters()
    {
        for (int k = 0; k < kCount; ++k)
            m_highest[k] = RecordIdCounters::GetHighest(k);
    }
    ~CKeepIdCounters()
    {
        for (int k = 0; k < kCount; ++k)
            RecordIdCounters::SetHighest(k, m_highest[k]);
    }

private:
    int m_highest[kCount] = {};
};

// The multimedia files a merge copied into the project: undoing the merge
// takes them out of the project (held aside), redoing it puts them back. A
// name that another file has taken meanwhile keeps that file.
class CCopiedMediaFiles final : public CUndoExternal
{
public:
    explicit CCopiedMediaFiles(QStringList paths) : m_paths(std::move(paths)) {}
    void Undo() override
    {
        if (!m_held.isValid())
            return;
        for (int i = 0; i < m_paths.size(); ++i) {
            const QString held = m_held.filePath(QString::number(i));
            QFile::remove(held);
            if (QFileInfo(m_paths[i]).isFile())
                QFile::rename(m_paths[i], held);
        }
    }
    void Redo() override
    {
        for (int i = 0; i < m_paths.size(); ++i) {
            const QString held = m_held.filePath(QString::number(i));
            if (QFileInfo(held).isFile() && !QFileInfo::exists(m_paths[i]))
                QFile::rename(held, m_paths[i]);
        }
    }

private:
    QStringList m_paths;   // absolute paths of the copies
    QTemporaryDir m_held;
};

} // namespace

CMergeSession::CMergeSession() = default;

CMergeSession::~CMergeSession()
{
    ClearPairs();
    if (m_read)
        FreeSecondTree(m_incoming, false);
}

int CMergeSession::ReadFile(const QString &path, const GedcomReadOptions &options, GedcomReadResult *result,
                            IGedcomProgress *progress)
{
    ClearPairs();
    if (m_read)
        FreeSecondTree(m_incoming, false);
    m_path = path;
    m_read = true;
    GedcomReadResult own;
    GedcomReadResult *r = result ? result : &own;
    CKeepIdCounters keep;
    int cause = ReadGedcomFile(path, options, r, progress, &m_incoming);
    if (cause == 0 && r->reReadRequest) {
        // Read once more as the reader asks (duplicate ids); a second request
        // is not honoured.
        FreeSecondTree(m_incoming, false);
        cause = ReadGedcomFile(path, options, r, progress, &m_incoming);
    }
    return cause;
}

int CMergeSession::ReadBytes(const QByteArray &bytes, const QString &name, const GedcomReadOptions &options,
                             GedcomReadResult *result)
{
    ClearPairs();
    if (m_read)
        FreeSecondTree(m_incoming, false);
    m_path = name;
    m_read = true;
    GedcomReadResult own;
    CKeepIdCounters keep;
    return ReadGedcomBytes(bytes, name, options, result ? result : &own, nullptr, &m_incoming);
}

CDataNode *CMergeSession::IncomingRoot(int kind) const
{
    return kind >= 0 && kind < kCount ? m_incoming.roots[kind] : nullptr;
}

void CMergeSession::ClearPairs()
{
    for (auto &list : m_pairs) {
        qDeleteAll(list);
        list.clear();
    }
    m_byCurrent.clear();
    m_byIncoming.clear();
    m_fieldPartner.clear();
    m_manualFields.clear();
    m_splitFields.clear();
    m_discarded.clear();
    m_incomingByXref.clear();
    m_incomingRecords.clear();
    m_recordMode = false;
}

void CMergeSession::AddPair(int kind, CMrgPair *pair, int at)
{
    if (at < 0 || at > m_pairs[kind].size())
        m_pairs[kind].append(pair);
    else
        m_pairs[kind].insert(at, pair);
    if (pair->current)
        m_byCurrent.insert(pair->current, pair);
    if (pair->incoming)
        m_byIncoming.insert(pair->incoming, pair);
}

const QList<CMrgPair *> &CMergeSession::Pairs(int kind) const
{
    return kind >= 0 && kind < kCount ? m_pairs[kind] : NoPairs();
}

void CMergeSession::SortPairs(int kind, const std::function<bool(const CMrgPair *, const CMrgPair *)> &less)
{
    if (kind >= 0 && kind < kCount && less)
        std::stable_sort(m_pairs[kind].begin(), m_pairs[kind].end(), less);
}

CMrgPair *CMergeSession::PairOfCurrent(const CRecordNode *record) const
{
    return m_byCurrent.value(record, nullptr);
}

CMrgPair *CMergeSession::PairOfIncoming(const CRecordNode *record) const
{
    return m_byIncoming.value(record, nullptr);
}

CMrgPair *CMergeSession::PairOf(const CRecordNode *record) const
{
    if (CMrgPair *p = PairOfCurrent(record))
        return p;
    return PairOfIncoming(record);
}

bool CMergeSession::IsIncoming(const CDataNode *node) const
{
    if (!node)
        return false;
    const CDataNode *record = node->IsRecord() ? node : node->GetOwnerRecord();
    if (m_recordMode)
        return record && m_byIncoming.contains(static_cast<const CRecordNode *>(record));
    return record && m_incomingRecords.contains(record);
}

int CMergeSession::CountUnchecked(int kind) const
{
    int count = 0;
    for (const CMrgPair *p : Pairs(kind))
        count += p->checked ? 0 : 1;
    return count;
}

// ---------------------------------------------------------------------------
// Matching

int CMergeSession::Score(const CRecordNode *current, const CRecordNode *incoming, int kind) const
{
    if (kind == kFamily) {
        // A family's score asks which incoming individual each current one
        // is paired with.
        if (m_partnersReady)
            return current->GetMatchScore(incoming, const_cast<QHash<const CRecordNode *, const CRecordNode *> *>(&m_partners));
        QHash<const CRecordNode *, const CRecordNode *> partners;
        for (const CMrgPair *p : m_pairs[kIndividual])
            if (p->IsMatched())
                partners.insert(p->current, p->incoming);
        return current->GetMatchScore(incoming, &partners);
    }
    int score = current->GetMatchScore(incoming, nullptr);
    if (score == 0 && kind != kHeader && kind != kIndividual && kind != kFamily && kind != kMedia) {
        // Kinds without a score of their own: records whose text (a name, a
        // title, a place) is the same.
        QString a, b;
        current->GetDisplayText(a, 0);
        incoming->GetDisplayText(b, 0);
        a = a.trimmed();
        b = b.trimmed();
        if (!a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0)
            score = 100;
    }
    return score;
}

void CMergeSession::MatchKind(int kind, IMergeProgress *progress, bool *cancelled)
{
    CDataNode *currentRoot = CDataNode::GetRecordRoot(kind);
    CDataNode *incomingRoot = m_incoming.roots[kind];
    const QString status = QStringLiteral("Matching %1 records: ").arg(SingularName(kind));
    if (progress)
        progress->SetStatus(status);
    QList<CRecordNode *> currents;
    if (currentRoot)
        for (CDataNode *n = currentRoot->GetFirstChild(); n; n = n->GetNextSibling())
            currents << static_cast<CRecordNode *>(n);
    // Individuals: their match data prepared once for both trees, and the
    // current ones' score bounds grouped by surname key. Two individuals
    // whose surnames differ score below 0, so an incoming individual is
    // scored only against those with its surname key or with no surname.
    QHash<const CIndRec *, CIndMatchRec> matchData;
    CMatchTextPool namePool;
    QList<int> everyone;
    std::vector<const CIndMatchRec *> currentData;   // individuals: by index into currents
    // The current individuals' score bounds by surname key (those without
    // a surname apart), each with its index into currents.
    struct Bounded
    {
        CIndMatchBound bound;
        int index;
    };
    QHash<quint32, std::vector<Bounded>> boundsBySurname;
    std::vector<Bounded> boundsWithoutSurname, everyoneBounded;
    QHash<QString, qint32> givenClass;
    struct MapScope
    {
        bool on = false;
        ~MapScope()
        {
            if (on)
                SetMatchDataMap(nullptr);
        }
    } mapScope;
    struct PartnersScope
    {
        CMergeSession *session = nullptr;
        ~PartnersScope()
        {
            if (session) {
                session->m_partners.clear();
                session->m_partnersReady = false;
            }
        }
    } partnersScope;
    if (kind == kFamily) {
        m_partners.clear();
        for (const CMrgPair *p : m_pairs[kIndividual])
            if (p->IsMatched())
                m_partners.insert(p->current, p->incoming);
        m_partnersReady = true;
        partnersScope.session = this;
    }
    if (kind == kIndividual) {
        QElapsedTimer sincePoll;
        sincePoll.start();
        for (CDataNode *root : {currentRoot, incomingRoot}) {
            for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling()) {
                if (progress && sincePoll.elapsed() >= 100) {
                    sincePoll.restart();
                    if (progress->IsCancelled()) {
                        *cancelled = true;
                        return;
                    }
                }
                if (auto *ind = dynamic_cast<const CIndRec *>(n))
                    BuildMatchData(ind, matchData[ind], &namePool);
            }
        }
        SetMatchDataMap(&matchData);
        mapScope.on = true;
        // Each current individual's data, read where it lies (the map is not
        // changed while matching).
        currentData.resize(currents.size());
        for (int i = 0; i < currents.size(); ++i)
            currentData[std::size_t(i)] = &matchData[static_cast<const CIndRec *>(currents[i])];
        // Each current individual's score bound, the given names in the
        // classes that the score takes as the same.
        auto stop = [&] {
            if (!progress || sincePoll.elapsed() < 100)
                return false;
            sincePoll.restart();
            return progress->IsCancelled();
        };
        if (!ClassGivenNames(matchData, givenClass, stop)) {
            *cancelled = true;
            return;
        }
        everyoneBounded.reserve(std::size_t(currents.size()));
        for (int i = 0; i < currents.size(); ++i) {
            if ((i & 255) == 0 && stop()) {
                *cancelled = true;
                return;
            }
            const CIndMatchRec &m = *currentData[std::size_t(i)];
            const Bounded b{MakeMatchBound(static_cast<const CIndRec *>(currents[i]), matchData, givenClass), i};
            everyoneBounded.push_back(b);
            if (m.surname.isEmpty())
                boundsWithoutSurname.push_back(b);
            else
                boundsBySurname[m.surnameKey].push_back(b);
        }
    }
    everyone.reserve(currents.size());
    for (int i = 0; i < currents.size(); ++i)
        everyone << i;
    // Families: a current family scores above 0 only when a partner of it is
    // paired with the incoming family's partner in that place, or (with one
    // partner at most) a child of it is paired with one of the incoming
    // family's children. So its candidates are the families (in tree order)
    // in which the current individuals paired with the incoming family's
    // partners and children are partners or children, as the families' own
    // links have them.
    QHash<const CRecordNode *, const CRecordNode *> currentOf;
    QHash<const CRecordNode *, QList<int>> familiesOf;
    if (kind == kFamily) {
        for (auto it = m_partners.cbegin(); it != m_partners.cend(); ++it)
            currentOf.insert(it.value(), it.key());
        for (int i = 0; i < currents.size(); ++i) {
            const auto *family = dynamic_cast<const CFamRec *>(currents[i]);
            if (!family)
                continue;
            CIndRec *partners[2] = {nullptr, nullptr};
            family->GetPartners(&partners[0], &partners[1]);
            for (CIndRec *p : partners)
                if (p)
                    familiesOf[p] << i;
            for (CIndRec *c : family->GetChildren())
                familiesOf[c] << i;
        }
    }
    QList<int> merged;
    auto candidatesOf = [&](const CRecordNode *x) -> const QList<int> & {
        if (kind == kFamily) {
            merged.clear();
            const auto *family = dynamic_cast<const CFamRec *>(x);
            if (!family)
                return merged;   // scores -10000 against every family
            auto add = [&](const CIndRec *incoming) {
                if (const CRecordNode *current = incoming ? currentOf.value(incoming, nullptr) : nullptr) {
                    auto it = familiesOf.constFind(current);
                    if (it != familiesOf.constEnd())
                        merged << *it;
                }
            };
            CIndRec *partners[2] = {nullptr, nullptr};
            family->GetPartners(&partners[0], &partners[1]);
            add(partners[0]);
            add(partners[1]);
            for (const CIndRec *c : family->GetChildren())
                add(c);
            std::sort(merged.begin(), merged.end());
            merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
            return merged;
        }
        return everyone;   // (an individual with match data is searched by its bounds)
    };
    int total = 0;
    if (incomingRoot)
        for (CDataNode *n = incomingRoot->GetFirstChild(); n; n = n->GetNextSibling())
            ++total;
    // Pairs made in this kind, by current record; incoming records left
    // without a partner, in the order they became partnerless.
    QHash<const CRecordNode *, CMrgPair *> byCurrent;
    QList<CMrgPair *> partnerless;
    auto dropAll = [&] {
        // The pairs not yet in the rows are freed (those in the rows go with
        // the session's lists).
        if (progress)
            progress->SetStatus(QStringLiteral("Cancelling......"));
        qDeleteAll(byCurrent);
        byCurrent.clear();
        if (progress)
            progress->SetStatus(QStringLiteral("Cancelling........."));
        qDeleteAll(partnerless);
        partnerless.clear();
        *cancelled = true;
    };
    struct Ranked
    {
        int bound;
        int index;
    };
    std::vector<Ranked> ranked;
    const QList<int> noCandidates;
    int count = 0;
    QElapsedTimer sincePoll;
    sincePoll.start();
    for (CDataNode *n = incomingRoot ? incomingRoot->GetFirstChild() : nullptr; n; n = n->GetNextSibling()) {
        // The count every kCancelPoll records; Cancel also asked at least
        // every tenth of a second, however long one record's search takes.
        const bool countDue = ++count % kCancelPoll == 0;
        if (progress && (countDue || sincePoll.elapsed() >= 100)) {
            if (countDue)
                progress->SetStatus(status + QStringLiteral("%1/%2").arg(count).arg(total));
            sincePoll.restart();
            if (progress->IsCancelled())
                return dropAll();
        }
        auto *x = static_cast<CRecordNode *>(n);
        int best = 0;
        CRecordNode *bestRecord = nullptr;
        CMrgPair *displaced = nullptr;
        int searched = 0;
        // An incoming individual's data, looked up once for all its candidates.
        const CIndMatchRec *xData = nullptr;
        if (kind == kIndividual) {
            auto it = matchData.constFind(static_cast<const CIndRec *>(x));
            xData = it == matchData.constEnd() ? nullptr : &*it;
        }
        // The pair chosen: the highest score above 0 of a current record
        // not held by a pair of a score as high, the first in tree order
        // of those that tie. The scores need not be worked out in tree order
        // to find it: an individual's candidates are scored in the order of
        // their bounds, highest first, until the bound falls below the best
        // score found (within a surname, most candidates are passed by
        // unscored).
        // One record's search may be long (every current family may be a
        // candidate): Cancel is asked inside it too.
        auto cancelledInSearch = [&] {
            if (!progress || (++searched & 255) != 0 || sincePoll.elapsed() < 100)
                return false;
            sincePoll.restart();
            return progress->IsCancelled();
        };
        if (xData) {
            const CIndMatchBound xBound = MakeMatchBound(static_cast<const CIndRec *>(x), matchData, givenClass);
            ranked.clear();
            // Those of its surname key and those without a surname; every one
            // for an individual without a surname.
            const std::vector<Bounded> *lists[2] = {&everyoneBounded, nullptr};
            if (!xData->surname.isEmpty()) {
                auto same = boundsBySurname.constFind(xData->surnameKey);
                lists[0] = same == boundsBySurname.constEnd() ? nullptr : &*same;
                lists[1] = &boundsWithoutSurname;
            }
            for (const std::vector<Bounded> *list : lists) {
                for (const Bounded *y = list ? list->data() : nullptr, *end = y ? y + list->size() : nullptr; y != end;
                     ++y) {
                    if (cancelledInSearch())
                        return dropAll();
                    // A man and a woman score -150 and are passed by.
                    if ((y->bound.self.male && xBound.self.female) || (y->bound.self.female && xBound.self.male))
                        continue;
                    const int bound = MatchScoreBound(y->bound, xBound);
                    if (bound > 0)
                        ranked.push_back({bound, y->index});
                }
            }
            std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
                return a.bound != b.bound ? a.bound > b.bound : a.index < b.index;
            });
            int bestIndex = -1;
            for (const Ranked &r : ranked) {
                if (r.bound < best || (r.bound == best && r.index > bestIndex))
                    break;   // no score still to come beats the best
                if (cancelledInSearch())
                    return dropAll();
                CRecordNode *y = currents[r.index];
                const int c = ComputeMatchScoreWith(static_cast<const CIndRec *>(y), currentData[std::size_t(r.index)],
                                                    static_cast<const CIndRec *>(x), xData, 2, true);
                if (c <= 0 || c < best || (c == best && r.index > bestIndex))
                    continue;
                CMrgPair *held = byCurrent.value(y, nullptr);
                if (held && held->score >= c)
                    continue;
                best = c;
                bestIndex = r.index;
                bestRecord = y;
                displaced = held;
            }
        }
        for (int index : xData ? noCandidates : candidatesOf(x)) {
            if (cancelledInSearch())
                return dropAll();
            CRecordNode *y = currents[index];
            const int c = Score(y, x, kind);
            if (c <= best)
                continue;
            CMrgPair *held = byCurrent.value(y, nullptr);
            if (held && held->score >= c)
                continue;
            best = c;
            bestRecord = y;
            displaced = held;
        }
        auto *pair = new CMrgPair;
        pair->incoming = x;
        if (bestRecord) {
            pair->current = bestRecord;
            pair->score = best;
            byCurrent.insert(bestRecord, pair);
            if (displaced) {
                displaced->current = nullptr;
                displaced->score = 0;
                partnerless << displaced;
            }
        } else {
            partnerless << pair;
        }
    }
    // Rows in three steps, each told and each a place to stop: every current
    // record in tree order (with its partner), then the partnerless incoming
    // records, then the look-up of the incoming records is complete.
    auto phase = [&](int n) {
        if (!progress)
            return true;
        progress->SetStatus(status + QStringLiteral("completing (%1/3)").arg(n));
        return !progress->IsCancelled();
    };
    if (!phase(1))
        return dropAll();
    for (CRecordNode *y : currents) {
        CMrgPair *pair = byCurrent.take(y);
        if (!pair) {
            pair = new CMrgPair;
            pair->current = y;
        }
        AddPair(kind, pair);
    }
    if (!phase(2))
        return dropAll();
    for (CMrgPair *pair : std::as_const(partnerless))
        AddPair(kind, pair);
    partnerless.clear();
    if (!phase(3))
        return dropAll();
}

bool CMergeSession::Match(bool suggest, IMergeProgress *progress)
{
    // Keep the incoming tree, drop earlier pairs.
    for (auto &list : m_pairs) {
        qDeleteAll(list);
        list.clear();
    }
    m_byCurrent.clear();
    m_byIncoming.clear();
    m_fieldPartner.clear();
    m_manualFields.clear();
    m_splitFields.clear();
    m_discarded.clear();
    m_recordMode = false;
    m_incomingByXref.clear();
    m_incomingRecords.clear();
    for (int kind = 0; kind < kCount; ++kind) {
        CDataNode *root = m_incoming.roots[kind];
        for (CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling()) {
            auto *record = static_cast<CRecordNode *>(n);
            m_incomingRecords.insert(record);
            const QString xref = CGedcomReaderLink::XrefOf(record);
            if (!xref.isEmpty())
                m_incomingByXref.insert(xref, record);
        }
    }
    bool cancelled = false;
    if (suggest && progress)
        progress->SetStatus(QStringLiteral("Preparing for matching..."));
    for (int kind : kMatchOrder) {
        if (progress && progress->IsCancelled()) {
            cancelled = true;
            break;
        }
        if (suggest && kind != kHeader) {
            MatchKind(kind, progress, &cancelled);
            if (cancelled)
                break;
            continue;
        }
        if (progress)
            progress->SetStatus(QStringLiteral("Initialising %1 records").arg(SingularName(kind)));
        if (CDataNode *root = m_incoming.roots[kind]) {
            for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
                auto *pair = new CMrgPair;
                pair->incoming = static_cast<CRecordNode *>(n);
                AddPair(kind, pair);
            }
        }
        if (CDataNode *root = CDataNode::GetRecordRoot(kind)) {
            for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
                auto *pair = new CMrgPair;
                pair->current = static_cast<CRecordNode *>(n);
                AddPair(kind, pair);
            }
        }
    }
    if (cancelled) {
        ClearPairs();
        return false;
    }
    // The incoming header never replaces the open file's.
    for (CMrgPair *p : std::as_const(m_pairs[kHeader]))
        if (p->incoming)
            m_discarded.insert(p->incoming);
    if (!RefreshFieldMatches(progress)) {
        ClearPairs();
        return false;
    }
    return true;
}

bool CMergeSession::StartRecordMerge(CRecordNode *keep, CRecordNode *away, QString *why)
{
    auto refuse = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (!keep || !away)
        return refuse(QStringLiteral("Select two different records to merge."));
    if (KindOf(keep) == kHeader || KindOf(away) == kHeader)
        return refuse(QStringLiteral("The header record cannot be merged"));
    ClearPairs();
    m_recordMode = true;
    auto *pair = new CMrgPair;
    pair->current = keep;
    pair->incoming = away;
    pair->step = 1;
    pair->score = keep->GetMatchScore(away, nullptr);
    bool husbands = false, wives = false;
    const QString reason = CanMatchRecords(keep, away, &husbands, &wives);
    if (!reason.isEmpty()) {
        delete pair;
        m_recordMode = false;
        return refuse(reason);
    }
    AddPair(KindOf(keep), pair);
    // Two families whose partners differ: the partners are merged with them
    // (the second family's into the first's), in steps after the families'.
    int step = pair->step;
    for (int type : {TypeId::HUSB, TypeId::WIFE}) {
        if (type == TypeId::HUSB ? !husbands : !wives)
            continue;
        CRecordNode *a = SpouseIn(keep, type);
        CRecordNode *b = SpouseIn(away, type);
        if (!a || !b || PairOfCurrent(a))
            continue;
        AddPartnerPair(a, b, ++step);
    }
    if (HasSharedBranchRecords()) {
        ClearPairs();
        return refuse(QStringLiteral("Entire branches of records can be matched and merged in one operation as long "
                                     "as the branches are distinct.  Records that are common to both branches cannot "
                                     "themselves be matched with other records in the same merge operation."));
    }
    RefreshFieldMatches();
    return true;
}

void CMergeSession::AddPartnerPair(CRecordNode *current, CRecordNode *incoming, int step)
{
    auto *spouses = new CMrgPair;
    spouses->current = current;
    spouses->incoming = incoming;
    spouses->step = step;
    spouses->score = current->GetMatchScore(incoming, nullptr);
    AddPair(kIndividual, spouses);
}

// ---------------------------------------------------------------------------
// Branch merging

int CMergeSession::MaxStep() const
{
    int step = 0;
    for (const auto &list : m_pairs)
        for (const CMrgPair *p : list)
            step = qMax(step, p->step);
    return step;
}

QString CMergeSession::CheckManualMatch(CRecordNode *first, CRecordNode *second, bool *husbands, bool *wives)
{
    if (husbands)
        *husbands = false;
    if (wives)
        *wives = false;
    if ((first && PairOfCurrent(first)) || (second && PairOfIncoming(second)))
        return QStringLiteral("One or both records are already matched.");
    bool h = false, w = false;
    const QString reason = CanMatchRecords(first, second, &h, &w);
    if (!reason.isEmpty())
        return reason;
    // The trial: made and taken back.
    const int noted = MaxStep();
    bool shared = false;
    if (AddManualPair(first, second))
        shared = HasSharedBranchRecords();
    RemovePairsAfterStep(noted);
    if (shared)
        return QStringLiteral("Entire branches of records can be matched and merged in one operation as long as "
                              "the branches are distinct.  Records that are common to both branches cannot "
                              "themselves be matched with other records in the same merge operation.");
    // Only the partners not paired yet have to be merged too.
    if (husbands)
        *husbands = h && !PairOfCurrent(SpouseIn(first, TypeId::HUSB));
    if (wives)
        *wives = w && !PairOfCurrent(SpouseIn(first, TypeId::WIFE));
    return QString();
}

CMrgPair *CMergeSession::AddManualPair(CRecordNode *first, CRecordNode *second)
{
    if (!first || !second || first == second || KindOf(first) != KindOf(second) || PairOfCurrent(first)
        || PairOfIncoming(second))
        return nullptr;
    const int kind = KindOf(first);
    int step = MaxStep() + 1;
    auto *pair = new CMrgPair;
    pair->current = first;
    pair->incoming = second;
    pair->step = step;
    AddPair(kind, pair);
    if (kind == kFamily) {
        for (int type : {TypeId::HUSB, TypeId::WIFE}) {
            CRecordNode *a = SpouseIn(first, type);
            CRecordNode *b = SpouseIn(second, type);
            if (!a || !b || a == b || PairOfCurrent(a) || PairOfIncoming(b))
                continue;
            AddPartnerPair(a, b, ++step);
        }
    }
    // A family's score counts its partners' pairs: taken once they exist.
    pair->score = first->GetMatchScore(second, nullptr);
    RefreshFieldMatches();
    return pair;
}

void CMergeSession::RemovePairsAfterStep(int step)
{
    QSet<const CDataNode *> gone;
    for (auto &list : m_pairs) {
        for (int i = int(list.size()) - 1; i >= 0; --i) {
            CMrgPair *p = list[i];
            if (p->step <= step)
                continue;
            list.removeAt(i);
            if (p->current && m_byCurrent.value(p->current) == p) {
                m_byCurrent.remove(p->current);
                gone.insert(p->current);
            }
            if (p->incoming && m_byIncoming.value(p->incoming) == p) {
                m_byIncoming.remove(p->incoming);
                gone.insert(p->incoming);
            }
            delete p;
        }
    }
    if (gone.isEmpty())
        return;
    // The records leave the merge: their discards, and the fields paired or
    // kept apart by hand in them, go with them.
    auto inGone = [&gone](const CDataNode *n) {
        const CDataNode *record = n->IsRecord() ? n : n->GetOwnerRecord();
        return gone.contains(record);
    };
    for (auto it = m_discarded.begin(); it != m_discarded.end();)
        it = inGone(*it) ? m_discarded.erase(it) : std::next(it);
    for (auto it = m_splitFields.begin(); it != m_splitFields.end();)
        it = inGone(*it) ? m_splitFields.erase(it) : std::next(it);
    for (int i = int(m_manualFields.size()) - 1; i >= 0; --i)
        if (inGone(m_manualFields[i].first) || inGone(m_manualFields[i].second))
            m_manualFields.removeAt(i);
    RefreshFieldMatches();
}

int CMergeSession::UnmatchCut(const CMrgPair *pair) const
{
    if (!pair)
        return 0;
    const int s = pair->step;
    int cut = s - 1;
    if (s > 1 && pair->current && KindOf(pair->current) == kIndividual) {
        for (const CMrgPair *f : m_pairs[kFamily]) {
            if (f->step > s)
                break;
            if (f->step != s - 2 && f->step != s - 1)
                continue;
            bool spouse = false;
            for (const CRecordNode *family : {f->current, f->incoming})
                for (int type : {TypeId::HUSB, TypeId::WIFE}) {
                    const CRecordNode *x = SpouseIn(family, type);
                    spouse = spouse || (x && (x == pair->current || x == pair->incoming));
                }
            if (spouse) {
                cut = f->step - 1;
                break;
            }
        }
    }
    return cut;
}

// ---------------------------------------------------------------------------
// Pair operations

QString CMergeSession::CanMatch(const CMrgPair *a, const CMrgPair *b) const
{
    if (!a || !b || a == b)
        return QStringLiteral("Select one record on each side.");
    const CMrgPair *cur = a->current && !a->incoming ? a : (b->current && !b->incoming ? b : nullptr);
    const CMrgPair *inc = a->incoming && !a->current ? a : (b->incoming && !b->current ? b : nullptr);
    if (a->IsMatched() || b->IsMatched())
        return QStringLiteral("You cannot match fields or records that are already matched.  You must unmatch "
                              "them first.");
    if (!cur || !inc || cur == inc)
        return QStringLiteral("Only a record that is not matched can be matched: select one unmatched record on "
                              "each side.");
    if (m_discarded.contains(cur->current) || m_discarded.contains(inc->incoming))
        return QStringLiteral("A discarded record cannot be matched: retain it first.");
    return CanMatchRecords(cur->current, inc->incoming);
}

CRecordNode *CMergeSession::SpouseIn(const CRecordNode *family, int typeId) const
{
    if (!family)
        return nullptr;
    for (CDataNode *n = family->FindChild(typeId); n; n = family->FindChild(typeId, n))
        if (CRecordNode *r = LinkedRecordOf(n))
            return r;
    return nullptr;
}

bool CMergeSession::IsChildIn(const CRecordNode *person, const CRecordNode *family) const
{
    if (!person || !family)
        return false;
    for (CDataNode *n = family->FindChild(TypeId::CHIL); n; n = family->FindChild(TypeId::CHIL, n))
        if (LinkedRecordOf(n) == person)
            return true;
    return false;
}

QString CMergeSession::CanMatchRecords(const CRecordNode *first, const CRecordNode *second, bool *husbands,
                                       bool *wives, int depth) const
{
    if (husbands)
        *husbands = false;
    if (wives)
        *wives = false;
    if (!first || !second || !first->IsRecord() || !second->IsRecord())
        return QStringLiteral("Items are not suitable for matching.");
    if (KindOf(first) != KindOf(second))
        return QStringLiteral("Only items of the same type can be matched.");
    if (first == second)
        return QStringLiteral("A record cannot be matched with itself.");
    if (KindOf(first) == kHeader)
        return QStringLiteral("The header record cannot be merged");
    if (KindOf(first) == kIndividual) {
        auto *p = dynamic_cast<const CIndRec *>(first);
        auto *q = dynamic_cast<const CIndRec *>(second);
        if (p && q) {
            const int a = p->GetSex(), b = q->GetSex();
            if (a != kSexUnknown && b != kSexUnknown && a != b)
                return m_recordMode || depth > 0
                           ? QStringLiteral("Individuals can only be matched if the sexes of the individuals are "
                                            "consistent.  For example, you can match a male to an Individual whose "
                                            "sex is not known; but you cannot match a male to a female.")
                           : QStringLiteral("Individual match not allowed: Individuals can only be matched if the "
                                            "sexes of the individuals are consistent.  For example, you can match a "
                                            "male to an Individual whose sex is not known; but you cannot match a "
                                            "male to a female.");
        }
        // Two records of the open file: one may not be the other's parent,
        // nor its partner (the family would join a person to itself).
        if (m_recordMode && p && q) {
            auto parentOf = [](const CIndRec *x, const CIndRec *child) {
                for (CFamRec *f = child->GetNextParentFamily(nullptr); f; f = child->GetNextParentFamily(f)) {
                    CIndRec *h = nullptr, *w = nullptr;
                    f->GetPartners(&h, &w);
                    if (h == x || w == x)
                        return true;
                }
                return false;
            };
            if (parentOf(p, q) || parentOf(q, p))
                return QStringLiteral("Parents cannot be matched with their own children.");
            for (CFamRec *f = p->GetNextSpouseFamily(nullptr); f; f = p->GetNextSpouseFamily(f))
                if (p->GetSpouseInFamily(f) == q)
                    return QStringLiteral("Records that are partners in a family cannot be matched.");
        }
        return QString();
    }
    if (KindOf(first) == kFamily) {
        const CRecordNode *h1 = SpouseIn(first, TypeId::HUSB), *w1 = SpouseIn(first, TypeId::WIFE);
        const CRecordNode *h2 = SpouseIn(second, TypeId::HUSB), *w2 = SpouseIn(second, TypeId::WIFE);
        auto spousesAgree = [&](const CRecordNode *x, const CRecordNode *y, bool *out) {
            if (!x || !y || x == y)
                return true;
            if (m_recordMode) {
                // Two families of the open file: their partners are merged
                // with them, when they can be.
                if (depth > 2 || !CanMatchRecords(x, y, nullptr, nullptr, depth + 1).isEmpty())
                    return false;
                const CMrgPair *px = PairOfCurrent(static_cast<const CRecordNode *>(x));
                const CMrgPair *py = PairOfIncoming(static_cast<const CRecordNode *>(y));
                if ((px && px->incoming != y) || (py && py->current != x))
                    return false;
                if (out)
                    *out = true;
                return true;
            }
            const CMrgPair *px = PairOfCurrent(x);
            return px && px->incoming == y;
        };
        if (!spousesAgree(h1, h2, husbands) || !spousesAgree(w1, w2, wives))
            return m_recordMode || depth > 0
                       ? QStringLiteral("Families can only be matched if the parents match or can be made to "
                                        "match.  In this case, one or both parents cannot be matched as part of "
                                        "this merge operation.")
                       : QStringLiteral("Family match not allowed: Families can only be matched if the parents of "
                                        "the families are already matched, or, at least, do not conflict (for "
                                        "example, a family with a missing mother can be matched with any family in "
                                        "which the father matches).");
        if (IsChildIn(h1, second) || IsChildIn(w1, second) || IsChildIn(h2, first) || IsChildIn(w2, first))
            return QStringLiteral("Family records cannot be matched if to do so would cause one or more individuals "
                                  "to be linked as both parent and child.");
    }
    return QString();
}

bool CMergeSession::HasSharedBranchRecords() const
{
    // A record that would link, through two family links, to a record and
    // to the record merged with it.
    auto partnerOf = [this](const CRecordNode *r) -> const CRecordNode * {
        if (const CMrgPair *p = PairOfCurrent(r); p && p->current == r)
            return p->incoming;
        if (const CMrgPair *p = PairOfIncoming(r); p && p->incoming == r)
            return p->current;
        return nullptr;
    };
    for (const auto &list : m_pairs) {
        for (const CMrgPair *p : list) {
            for (const CRecordNode *record : {p->current, p->incoming}) {
                if (!record)
                    continue;
                QList<const CRecordNode *> seen;
                for (const CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling()) {
                    if (!IsFamilyLink(n))
                        continue;
                    const CRecordNode *target = LinkedRecordOf(n);
                    if (!target)
                        continue;
                    if (const CRecordNode *other = partnerOf(target); other && seen.contains(other))
                        return true;
                    seen << target;
                }
            }
        }
    }
    return false;
}

bool CMergeSession::IsFamilyLink(const CDataNode *node)
{
    if (!node || !node->IsLinkType())
        return false;
    const CDataNode *owner = node->GetParent();
    if (!owner || !owner->IsRecord())
        return false;
    switch (node->GetTypeId()) {
    case TypeId::CHIL:
    case TypeId::HUSB:
    case TypeId::WIFE: return KindOf(owner) == kFamily;
    case TypeId::FAMC:
    case TypeId::FAMS: return KindOf(owner) == kIndividual;
    default: return false;
    }
}

CDataNode *CMergeSession::CounterpartLink(const CDataNode *node) const
{
    if (!IsFamilyLink(node))
        return nullptr;
    const CRecordNode *owner = static_cast<const CRecordNode *>(node->GetParent());
    CRecordNode *target = LinkedRecordOf(node);
    if (!target)
        return nullptr;
    QList<int> types;
    switch (node->GetTypeId()) {
    case TypeId::CHIL: types = {TypeId::FAMC}; break;
    case TypeId::HUSB:
    case TypeId::WIFE: types = {TypeId::FAMS}; break;
    case TypeId::FAMC: types = {TypeId::CHIL}; break;
    case TypeId::FAMS: types = {TypeId::HUSB, TypeId::WIFE}; break;
    default: break;
    }
    for (CDataNode *n = target->GetFirstChild(); n; n = n->GetNextSibling())
        if (types.contains(n->GetTypeId()) && LinkedRecordOf(n) == owner)
            return n;
    return nullptr;
}

CMrgPair *CMergeSession::MatchByHand(CMrgPair *a, CMrgPair *b)
{
    if (!CanMatch(a, b).isEmpty())
        return nullptr;
    CMrgPair *cur = a->current ? a : b;
    CMrgPair *inc = cur == a ? b : a;
    const int kind = KindOf(cur->current);
    int step = 0;
    for (const auto &list : m_pairs)
        for (const CMrgPair *p : list)
            step = qMax(step, p->step);
    cur->incoming = inc->incoming;
    cur->step = step + 1;
    cur->checked = false;
    cur->score = Score(cur->current, cur->incoming, kind);
    m_byIncoming.insert(cur->incoming, cur);
    m_pairs[kind].removeOne(inc);
    delete inc;
    RefreshFieldMatches();
    return cur;
}

CMrgPair *CMergeSession::Unmatch(CMrgPair *pair)
{
    if (!pair || !pair->IsMatched() || m_recordMode)
        return nullptr;
    const int kind = KindOf(pair->current);
    auto *inc = new CMrgPair;
    inc->incoming = pair->incoming;
    pair->incoming = nullptr;
    pair->score = 0;
    pair->step = 0;
    pair->checked = false;
    AddPair(kind, inc, int(m_pairs[kind].indexOf(pair)) + 1);
    if (kind == kIndividual) {
        // A family whose partners were this pair cannot stay matched.
        const QList<CMrgPair *> families = m_pairs[kFamily];
        for (CMrgPair *f : families) {
            if (!f->IsMatched())
                continue;
            for (int type : {TypeId::HUSB, TypeId::WIFE}) {
                if (SpouseIn(f->current, type) == pair->current && SpouseIn(f->incoming, type) == inc->incoming) {
                    Unmatch(f);
                    break;
                }
            }
        }
    }
    RefreshFieldMatches();
    return inc;
}

QString CMergeSession::MatchFields(CDataNode *current, CDataNode *incoming)
{
    if (!current || !incoming || current->IsRecord() || incoming->IsRecord() || IsIncoming(current)
        || !IsIncoming(incoming))
        return QStringLiteral("Select one field of the current file and one of the file being merged.");
    if (PartnerOf(current) || PartnerOf(incoming))
        return QStringLiteral("You cannot match fields or records that are already matched.  You must unmatch "
                              "them first.");
    if (current->GetTypeId() != incoming->GetTypeId())
        return QStringLiteral("Invalid selection.  Only items of the same type can be matched.  A record can only "
                              "be matched with another record of the same type.  A field can only be matched with "
                              "another field of the same type.");
    if (!current->GetParent() || PartnerOf(current->GetParent()) != incoming->GetParent())
        return QStringLiteral("Invalid selection.  Fields can only be matched if they are 'children' of (i.e. they "
                              "qualify) fields which are already matched (and if they are the same type of field).  "
                              "Topmost fields in a record can only be matched if the records themselves are already "
                              "matched.");
    if (current->IsLinkType() || incoming->IsLinkType()) {
        const CRecordNode *mine = current->GetLinkedRecord();
        CRecordNode *theirs = IncomingLinkTarget(incoming);
        if ((mine || theirs) && !(theirs && FinalOf(theirs) == mine))
            return QStringLiteral("Match not allowed: fields which hold links to other records, can only be matched "
                                  "with other such fields, where the linked records also match.");
    }
    m_splitFields.remove(current);
    m_splitFields.remove(incoming);
    m_manualFields.append(qMakePair(current, incoming));
    m_discarded.remove(current);
    m_discarded.remove(incoming);
    RefreshFieldMatches();
    return QString();
}

QString CMergeSession::UnmatchFields(CDataNode *current, CDataNode *incoming)
{
    if (IsIncoming(current))
        std::swap(current, incoming);
    if (!current || !incoming || PartnerOf(current) != incoming)
        return QStringLiteral("Selection includes no matches.  No Unmatching will occur.");
    for (int i = int(m_manualFields.size()) - 1; i >= 0; --i)
        if (m_manualFields[i].first == current || m_manualFields[i].second == incoming)
            m_manualFields.removeAt(i);
    m_splitFields.insert(current);
    m_splitFields.insert(incoming);
    // A family's husband or wife link: the family cannot stay matched.
    CMrgPair *family = nullptr;
    if ((current->GetTypeId() == TypeId::HUSB || current->GetTypeId() == TypeId::WIFE) && current->GetParent()
        && current->GetParent()->IsRecord()) {
        family = PairOfCurrent(static_cast<const CRecordNode *>(current->GetParent()));
        if (family && !family->IsMatched())
            family = nullptr;
    }
    if (family)
        Unmatch(family);
    else
        RefreshFieldMatches();
    const int type = incoming->GetTypeId();
    const bool named = type == TypeId::SourceData || type == TypeId::FieldDef;
    if (!PartnerOf(incoming) && (named || !HasRoomFor(incoming)))
        m_discarded.insert(incoming);
    return QString();
}

bool CMergeSession::SetDiscarded(CDataNode *node, bool discarded)
{
    if (!node)
        return false;
    if (!discarded) {
        m_discarded.remove(node);
        if (CDataNode *counterpart = CounterpartLink(node))
            m_discarded.remove(counterpart);
        return true;
    }
    if (PartnerOf(node))
        return false;
    if (node->IsRecord() && KindOf(node) == kHeader && !IsIncoming(node))
        return false;
    if (node->GetTypeId() == TypeId::SEX && node->GetParent() && KindOf(node->GetParent()) == kIndividual)
        return false;
    // A family link goes with its counterpart in the linked record (a
    // spouse-family link with the family's husband or wife link, a parent
    // family link with the child link), unless that one is matched.
    CDataNode *counterpart = CounterpartLink(node);
    if (counterpart && PartnerOf(counterpart))
        return false;
    m_discarded.insert(node);
    if (counterpart)
        m_discarded.insert(counterpart);
    return true;
}

bool CMergeSession::IsDiscarded(const CDataNode *node) const
{
    for (const CDataNode *n = node; n && !n->IsListRoot(); n = n->GetParent())
        if (m_discarded.contains(n))
            return true;
    return false;
}

CDataNode *CMergeSession::PartnerOf(const CDataNode *node) const
{
    if (!node)
        return nullptr;
    if (node->IsRecord()) {
        auto *record = static_cast<const CRecordNode *>(node);
        if (CMrgPair *p = PairOfCurrent(record); p && p->current == record)
            return p->incoming;
        if (CMrgPair *p = PairOfIncoming(record); p && p->incoming == record)
            return p->current;
        return nullptr;
    }
    return m_fieldPartner.value(node, nullptr);
}

CMergeSession::FieldState CMergeSession::StateOf(const CDataNode *node) const
{
    if (IsDiscarded(node))
        return Discarded;
    if (PartnerOf(node))
        return Matched;
    if (!IsIncoming(node))
        return Kept;
    if (node->IsRecord())
        return Added;
    return HasRoomFor(node) ? Added : NoRoom;
}

int CMergeSession::RoomMaximum(const CDataNode *node) const
{
    if (!node || node->IsRecord() || !IsIncoming(node) || PartnerOf(node) || HasRoomFor(node))
        return -1;
    const CDataNode *target = PartnerOf(node->GetParent());
    const CTypeNode *type = target && target->GetFieldType() ? target->GetFieldType()->FindChildById(node->GetTypeId())
                                                            : nullptr;
    return type ? type->MaxCount() : -1;
}

// ---------------------------------------------------------------------------
// Field matching

CRecordNode *CMergeSession::IncomingLinkTarget(const CDataNode *node) const
{
    if (!node->IsLinkType())
        return nullptr;
    if (!m_recordMode) {
        if (auto *link = dynamic_cast<const CGedcomReaderLink *>(node)) {
            if (link->IsUnresolved())
                return m_incomingByXref.value(link->UnresolvedXref(), nullptr);
            return nullptr;
        }
    }
    return node->GetLinkedRecord();
}

CRecordNode *CMergeSession::LinkedRecordOf(const CDataNode *node) const
{
    if (!node || !node->IsLinkType())
        return nullptr;
    return IsIncoming(node) ? IncomingLinkTarget(node) : node->GetLinkedRecord();
}

CRecordNode *CMergeSession::FinalOf(CRecordNode *record) const
{
    if (!record)
        return nullptr;
    if (auto it = m_final.constFind(record); it != m_final.constEnd())
        return it.value();
    if (CMrgPair *p = PairOfIncoming(record); p && p->incoming == record && p->current)
        return p->current;
    if (m_recordMode)
        return record;
    return nullptr;
}

bool CMergeSession::FieldsEqual(const CDataNode *current, const CDataNode *incoming) const
{
    if (current->GetTypeId() != incoming->GetTypeId())
        return false;
    if (incoming->IsLinkType() || current->IsLinkType()) {
        CRecordNode *target = IncomingLinkTarget(incoming);
        if (!target)
            return current->ValueEquals(incoming);
        CRecordNode *final = FinalOf(target);
        return final && current->GetLinkedRecord() == final;
    }
    return current->ValueEquals(incoming);
}

void CMergeSession::MatchChildren(CDataNode *current, CDataNode *incoming)
{
    // The pairs made by hand under these two first.
    for (const auto &[c, n] : std::as_const(m_manualFields)) {
        if (c->GetParent() != current || n->GetParent() != incoming || m_fieldPartner.contains(c)
            || m_fieldPartner.contains(n))
            continue;
        m_fieldPartner.insert(c, n);
        m_fieldPartner.insert(n, c);
        MatchChildren(c, n);
    }
    for (CDataNode *c = current->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (IsChangeStamp(c) || m_fieldPartner.contains(c) || m_splitFields.contains(c))
            continue;
        for (CDataNode *n = incoming->GetFirstChild(); n; n = n->GetNextSibling()) {
            if (m_fieldPartner.contains(n) || m_splitFields.contains(n) || !FieldsEqual(c, n))
                continue;
            m_fieldPartner.insert(c, n);
            m_fieldPartner.insert(n, c);
            MatchChildren(c, n);
            break;
        }
    }
}

bool CMergeSession::RefreshFieldMatches(IMergeProgress *progress)
{
    m_fieldPartner.clear();
    QElapsedTimer sincePoll;
    sincePoll.start();
    for (const auto &list : m_pairs) {
        for (const CMrgPair *p : list) {
            if (progress && sincePoll.elapsed() >= 100) {
                sincePoll.restart();
                if (progress->IsCancelled())
                    return false;
            }
            if (p->IsMatched())
                MatchChildren(p->current, p->incoming);
        }
    }
    // A matched field cannot stay discarded.
    for (auto it = m_discarded.begin(); it != m_discarded.end();) {
        if (PartnerOf(*it))
            it = m_discarded.erase(it);
        else
            ++it;
    }
    return true;
}

bool CMergeSession::HasRoomFor(const CDataNode *incomingField) const
{
    const CDataNode *parent = incomingField->GetParent();
    if (!parent)
        return false;
    // The place the field would be added to: its parent's partner.
    const CDataNode *target = PartnerOf(parent);
    if (!target)
        return true;   // the parent is added whole
    const CTypeNode *type = target->GetFieldType() ? target->GetFieldType()->FindChildById(incomingField->GetTypeId())
                                                   : nullptr;
    if (!type)
        return true;   // added as the tag it was read with
    if (type->MaxCount() < 0)
        return true;
    int used = 0;
    // An empty field (a new person's blank sex) keeps no place: the incoming
    // value goes into it (CopyField).
    for (const CDataNode *n = target->GetFirstChild(); n; n = n->GetNextSibling())
        if (n->GetTypeId() == incomingField->GetTypeId() && !IsDiscarded(n) && !IsEmptyPlaceholder(n))
            ++used;
    // Earlier unmatched fields of the type in the incoming parent come first.
    for (const CDataNode *n = parent->GetFirstChild(); n && n != incomingField; n = n->GetNextSibling())
        if (n->GetTypeId() == incomingField->GetTypeId() && !PartnerOf(n) && !IsDiscarded(n))
            ++used;
    return used < type->MaxCount();
}

// ---------------------------------------------------------------------------
// The merge

bool CMergeSession::SetLinkTarget(CDataNode *link, CRecordNode *target)
{
    if (auto *assoc = dynamic_cast<CAssocNode *>(link)) {
        assoc->SetTarget(target);
        return true;
    }
    if (auto *reader = dynamic_cast<CGedcomReaderLink *>(link)) {
        reader->SetTarget(target);
        return true;
    }
    const QString xref = CGedcomReaderLink::XrefOf(target);
    return !xref.isEmpty() && link->SetTextValue(u'@' + xref + u'@');
}

CDataNode *CMergeSession::CopyField(const CDataNode *source, CDataNode *parent, int *linksDropped)
{
    if (IsDiscarded(source) || IsChangeStamp(source) || !source->GetFieldType() || !parent->GetFieldType())
        return nullptr;
    CRecordNode *target = nullptr;
    if (CRecordNode *linked = IncomingLinkTarget(source)) {
        target = FinalOf(linked);
        if (!target) {
            // Its record is discarded: the link goes with it.
            if (linksDropped)
                ++*linksDropped;
            return nullptr;
        }
    }
    const CTypeNode *type = parent->GetFieldType()->FindChildById(source->GetTypeId());
    if (!type)
        type = parent->GetFieldType()->FindChildByTag(source->GetFieldType()->Tag());
    if (!type)
        type = parent->GetFieldType()->AddCustomTagType(source->GetFieldType()->Tag());
    if (!type)
        return nullptr;
    CDataNode *node = nullptr;
    if (source->IsLinkType() && parent->GetFieldType()->HasChildType(type)
        && !NodeFactory::Lookup(type->DataClassName())) {
        // The reader's own link class: a node of the type's fallback class
        // could not hold the target.
        node = NodeFactory::Create(QString::fromLatin1(source->GetClassName()), type);
        if (node) {
            parent->InsertChild(node, nullptr, true);
            CUndoLog::RecordInsert(node);
            node->SetFlagInSubtree(kNodeNew);
            node->MarkChanged();
        }
    }
    if (!node && !source->IsLinkType()) {
        // An empty field of the type (what a new record holds before it is
        // filled in) takes the value rather than standing before it.
        for (CDataNode *n = parent->GetFirstChild(); n; n = n->GetNextSibling())
            if (n->GetTypeId() == type->TypeId() && IsEmptyPlaceholder(n) && !IsDiscarded(n) && !PartnerOf(n)
                && std::strcmp(n->GetClassName(), source->GetClassName()) == 0) {
                node = n;
                break;
            }
    }
    if (!node)
        node = parent->AddChild(type, false, nullptr, true, true);
    if (!node)
        return nullptr;
    if (target) {
        SetLinkTarget(node, target);
    } else {
        CUndoLog::RecordNodeEdit(node);
        node->CopyValueFrom(source);
        node->MarkChanged();
    }
    node->SetOwnRank(source->GetOwnRank());
    for (const CDataNode *n = source->GetFirstChild(); n; n = n->GetNextSibling()) {
        CDataNode *existing = node->FindChild(n->GetTypeId());
        if (existing && existing->IsNew() && existing->IsEmpty() && !existing->GetFirstChild()
            && std::strcmp(existing->GetClassName(), n->GetClassName()) == 0 && !n->GetFirstChild()
            && !n->IsLinkType()) {
            CUndoLog::RecordNodeEdit(existing);
            existing->CopyValueFrom(n);
            existing->MarkChanged();
            continue;
        }
        CopyField(n, node, linksDropped);
    }
    return node;
}

int CMergeSession::MergeInto(CDataNode *current, const CDataNode *incoming, QList<CDataNode *> *added)
{
    int changes = 0;
    // Current fields the user discarded go first.
    for (CDataNode *c = current->GetFirstChild(); c;) {
        CDataNode *next = c->GetNextSibling();
        if (m_discarded.contains(c)) {
            current->DeleteChild(c);
            ++changes;
        }
        c = next;
    }
    // Room is judged on the record as it was, before anything is added.
    QList<const CDataNode *> toCopy;
    for (const CDataNode *n = incoming->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (IsDiscarded(n) || IsChangeStamp(n))
            continue;
        if (CDataNode *partner = PartnerOf(n)) {
            if (partner->GetParent() == current)
                changes += MergeInto(partner, n, added);
            continue;
        }
        if (HasRoomFor(n)) {
            toCopy << n;
        } else {
            ++m_noRoom;
            // Named for the results: the record, the field and its value.
            QString record, value;
            current->GetDisplayText(record, 0);
            n->GetDisplayText(value, 0);
            value = value.simplified();
            const QString label = n->GetTypeLabel();
            m_noRoomFields << record + QStringLiteral(": ") +
                                  (value.isEmpty() ? label : label + QStringLiteral(" ") + value.left(80));
        }
    }
    for (const CDataNode *n : std::as_const(toCopy)) {
        if (CDataNode *copy = CopyField(n, current, nullptr)) {
            ++changes;
            if (added)
                *added << copy;
        }
    }
    return changes;
}

void CMergeSession::CiteField(CDataNode *field, CRecordNode *source, bool annotateHigher)
{
    if (!field || !source)
        return;
    if (field->CanHoldCitations()) {
        if (field->FindChildLinkTo(source, TypeId::SOUR))
            return;
        if (CDataNode *citation = field->AddChildOfType(TypeId::SOUR))
            SetLinkTarget(citation, source);
        return;
    }
    if (!annotateHigher)
        return;
    // The nearest ancestor that can cite the source does, with a note that
    // names the field (one citation per ancestor, a note per field).
    CDataNode *holder = field->GetParent();
    while (holder && !holder->IsListRoot() && !holder->CanHoldCitations())
        holder = holder->GetParent();
    if (!holder || holder->IsListRoot())
        return;
    CDataNode *citation = holder->FindChildLinkTo(source, TypeId::SOUR);
    if (!citation) {
        citation = holder->AddChildOfType(TypeId::SOUR);
        if (!citation)
            return;
        SetLinkTarget(citation, source);
    }
    QString value;
    field->GetDisplayText(value, 0);
    value = value.simplified();
    const QString label = field->GetTypeLabel();
    if (CDataNode *note = citation->AddChildOfType(TypeId::NOTEInline))
        note->SetTextValue(QStringLiteral("Added: ") + (value.isEmpty() ? label : label + QStringLiteral(": ") + value));
}

void CMergeSession::CiteRecord(CRecordNode *record, CRecordNode *source, const QString &note)
{
    if (!record || !source)
        return;
    if (record->CanHoldCitations()) {
        CDataNode *citation = record->FindChildLinkTo(source, TypeId::SOUR);
        if (!citation) {
            citation = record->AddChildOfType(TypeId::SOUR);
            if (!citation)
                return;
            SetLinkTarget(citation, source);
        }
        if (!note.isEmpty())
            if (CDataNode *n = citation->AddChildOfType(TypeId::NOTEInline))
                n->SetTextValue(note);
        return;
    }
    // A record that cannot hold a citation gets a note that cites the source.
    CDataNode *n = record->AddChildOfType(TypeId::NOTEInline);
    if (!n)
        return;
    n->SetTextValue(note.isEmpty() ? QStringLiteral("Merged") : note);
    if (CDataNode *citation = n->AddChildOfType(TypeId::SOUR))
        SetLinkTarget(citation, source);
}

bool CMergeSession::ExecuteFile(const CMergeOptions &options, CMergeCounts *counts, IMergeProgress *progress)
{
    QList<CDataNode *> broughtIn;   // new records and fields added to matched records
    m_final.clear();
    m_noRoom = 0;
    m_noRoomFields.clear();
    // Every unmatched incoming record gets its new record first (the next free
    // id of its kind, in the incoming file's order), so that links between
    // incoming records can point at them.
    QList<QPair<CRecordNode *, CRecordNode *>> newRecords;   // incoming, created
    for (int kind = 0; kind < kCount; ++kind) {
        if (kind == kHeader)
            continue;
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        CDataNode *from = m_incoming.roots[kind];
        if (!root || !from)
            continue;
        for (CDataNode *n = from->GetFirstChild(); n; n = n->GetNextSibling()) {
            auto *x = static_cast<CRecordNode *>(n);
            CMrgPair *pair = PairOfIncoming(x);
            if ((pair && pair->current) || m_discarded.contains(x))
                continue;
            CDataNode *created = root->AddChild();
            if (!created || !created->IsRecord())
                throw std::runtime_error("A record could not be added.");
            m_final.insert(x, static_cast<CRecordNode *>(created));
            newRecords.append(qMakePair(x, static_cast<CRecordNode *>(created)));
        }
    }
    CRecordNode *source = nullptr;
    if (options.createSource) {
        CDataNode *root = CDataNode::GetRecordRoot(kSource);
        source = root ? static_cast<CRecordNode *>(root->AddChild()) : nullptr;
        if (source) {
            if (!options.title.isEmpty())
                source->SetChildText(TypeId::TITL, options.title);
            if (!options.shortTitle.isEmpty())
                source->SetChildText(TypeId::ABBR, options.shortTitle);
            if (!options.note.isEmpty())
                if (CDataNode *n = source->AddChildOfType(TypeId::NOTEInline))
                    n->SetTextValue(options.note);
        }
        counts->source = source;
        // The merge's own source is a new source record too.
        if (source)
            ++counts->added[kSource];
    }
    auto citesKind = [&](int kind) { return source && kind >= 0 && kind < kCount && options.linkKind[kind]; };
    // Discarded current records go (their links with them).
    for (int kind = 0; kind < kCount; ++kind) {
        for (CMrgPair *p : std::as_const(m_pairs[kind])) {
            if (p->current && !p->incoming && m_discarded.contains(p->current)) {
                if (CDataNode *root = p->current->GetParent())
                    root->DeleteChild(p->current);
                ++counts->deleted[kind];
            }
        }
    }
    // The new records' fields.
    for (const auto &[x, created] : std::as_const(newRecords)) {
        for (const CDataNode *n = x->GetFirstChild(); n; n = n->GetNextSibling()) {
            CDataNode *existing = created->FindChild(n->GetTypeId());
            if (existing && existing->IsNew() && existing->IsEmpty() && !existing->GetFirstChild()
                && std::strcmp(existing->GetClassName(), n->GetClassName()) == 0 && !n->GetFirstChild()
                && !n->IsLinkType() && !IsDiscarded(n)) {
                CUndoLog::RecordNodeEdit(existing);
                existing->CopyValueFrom(n);
                existing->MarkChanged();
                continue;
            }
            CopyField(n, created, nullptr);
        }
        broughtIn << created;
        const int kind = created->GetRecordKind();
        ++counts->added[kind];
        if (options.linkNew && citesKind(kind))
            CiteRecord(created, source, options.noteNew);
    }
    // Matched records take the incoming fields they lack; unmatched current
    // records lose their discarded fields.
    for (int kind = 0; kind < kCount; ++kind) {
        if (kind == kHeader)
            continue;
        for (CMrgPair *p : std::as_const(m_pairs[kind])) {
            if (p->IsMatched()) {
                QList<CDataNode *> added;
                const int changes = MergeInto(p->current, p->incoming, &added);
                broughtIn << added;
                ++counts->merged[kind];
                if (citesKind(kind)) {
                    if (options.linkNewFields)
                        for (CDataNode *field : std::as_const(added))
                            CiteField(field, source, options.annotateHigher);
                    if (changes == 0 && options.linkUnchanged)
                        CiteRecord(p->current, source, options.noteUnchanged);
                    else if (changes > 0 && options.linkUpdated)
                        CiteRecord(p->current, source, options.noteUpdated);
                }
            } else if (p->current && !m_discarded.contains(p->current)) {
                bool lost = false;
                QList<CDataNode *> gone;
                ForEachBelow(p->current, [&](CDataNode *n) {
                    if (m_discarded.contains(n))
                        gone << n;
                });
                for (CDataNode *n : std::as_const(gone)) {
                    if (n->GetParent() && !n->IsDeleted()) {
                        n->GetParent()->DeleteChild(n);
                        lost = true;
                    }
                }
                counts->otherUpdated[kind] += lost ? 1 : 0;
            }
        }
    }
    m_final.clear();
    counts->fieldsWithoutRoom = m_noRoom;
    counts->fieldsLeftOut = m_noRoomFields;
    BringInMedia(broughtIn, options, counts, progress);
    // Media records brought in get the keyword of their kind when they have
    // none, as the program's own new media do (in the merge's undo step).
    if (CObjRec::autogenKeywords)
        for (CDataNode *root : std::as_const(broughtIn))
            if (auto *media = dynamic_cast<CObjRec *>(root); media && !media->IsDeleted()
                                                          && media->GetKeywordCount() == 0) {
                if (media->GetKind() == 0)
                    media->SetKindFromFormat();
                media->SetTypeKeyword();
            }
    return true;
}

void CMergeSession::BringInMedia(const QList<CDataNode *> &broughtIn, const CMergeOptions &options,
                                 CMergeCounts *counts, IMergeProgress *progress)
{
    // The file links of the material brought in: a media record's own file,
    // the file of a media object kept inside a record (not embedded data).
    QList<CDataNode *> links;
    auto isFileLink = [](const CDataNode *n) {
        const CDataNode *owner = n->GetParent();
        return n->GetTypeId() == TypeId::FILE && owner
               && (owner->GetTypeId() == TypeId::OBJE || owner->GetTypeId() == TypeId::OBJEInline)
               && !owner->FindChild(TypeId::BLOB);
    };
    for (CDataNode *root : broughtIn) {
        if (!root || root->IsDeleted())
            continue;
        if (isFileLink(root))
            links << root;
        ForEachBelow(root, [&](CDataNode *n) {
            if (isFileLink(n))
                links << n;
        });
    }
    if (links.isEmpty())
        return;
    const QString base = UtGetFolderOfPath(UtToSlashes(m_path), false);
    QString project = UtToSlashes(options.projectFolder);
    while (project.endsWith(u'/') && project.size() > 1)
        project.chop(1);
    const QString projectCanonical = project.isEmpty() ? QString() : QFileInfo(project).canonicalFilePath();
    bool copy = options.copyMedia && !project.isEmpty();
    const QString status = copy ? QStringLiteral("Copying multimedia files...") : QStringLiteral("Checking multimedia...");
    // Where a stored link leads: the existing file's path, or empty.
    const auto resolve = [&base](CDataNode *link, QString *stored, bool *relative) {
        link->GetDisplayText(*stored, 0);
        *stored = stored->trimmed();
        const QString path = UtToSlashes(*stored);
        if (path.isEmpty())
            return QString();
        *relative = UtIsRelativePath(path);
        const QString resolved = QDir::cleanPath(*relative ? base + u'/' + path : path);
        return QFileInfo(resolved).isFile() ? resolved : QString();
    };
    const QString baseCanonical = QFileInfo(base).canonicalFilePath();
    const auto inside = [](const QString &canonical, const QString &folder) {
        return !folder.isEmpty() && canonical.startsWith(folder + u'/');
    };
    // The files to copy from outside the merged file's folder: asked about once.
    QSet<QString> refusedOutside;
    QSet<QString> countedOutside;
    if (copy) {
        QStringList outside;
        for (CDataNode *link : std::as_const(links)) {
            QString stored;
            bool relative = false;
            const QString resolved = resolve(link, &stored, &relative);
            const QString canonical = resolved.isEmpty() ? QString() : QFileInfo(resolved).canonicalFilePath();
            if (canonical.isEmpty() || inside(canonical, projectCanonical) || inside(canonical, baseCanonical) ||
                outside.contains(canonical))
                continue;
            outside << canonical;
        }
        if (!outside.isEmpty() && !(options.confirmCopyOutside && options.confirmCopyOutside(outside)))
            refusedOutside = QSet<QString>(outside.begin(), outside.end());
    }
    QHash<QString, QString> copies;   // resolved file -> its link in the project
    QStringList copied;                // the copies' absolute paths
    struct CopiedScope
    {
        QStringList *paths;
        ~CopiedScope()
        {
            if (!paths->isEmpty())
                CUndoLog::RecordExternal(std::make_unique<CCopiedMediaFiles>(*paths));
        }
    } copiedScope{&copied};
    int done = 0;
    for (CDataNode *link : std::as_const(links)) {
        if (progress) {
            progress->SetStatus(status + QStringLiteral(" %1/%2").arg(++done).arg(links.size()));
            if (copy && progress->IsCancelled()) {
                // The files not yet copied are only checked.
                copy = false;
                counts->mediaCancelled = true;
            }
        }
        QString stored;
        bool relative = false;
        const QString resolved = resolve(link, &stored, &relative);
        if (stored.isEmpty())
            continue;
        if (resolved.isEmpty()) {
            ++counts->mediaNotFound;
            continue;
        }
        const QFileInfo info(resolved);
        // A file already inside the project folder is linked relative to it.
        QString target;
        const QString canonical = info.canonicalFilePath();
        if (inside(canonical, projectCanonical)) {
            target = canonical.mid(projectCanonical.size() + 1);
        } else if (copy && refusedOutside.contains(canonical)) {
            // Not copied: linked where it is, counted once.
            if (!countedOutside.contains(canonical)) {
                countedOutside.insert(canonical);
                ++counts->mediaOutsideNotCopied;
            }
            target = info.absoluteFilePath();
        } else if (copy && copies.contains(canonical))
            target = copies.value(canonical);
        else if (copy) {
            QString destination = project + QStringLiteral("/Media/") + info.fileName();
            if (UtCopyFileUnique(resolved, &destination)) {
                target = QStringLiteral("Media/") + UtGetFileNameOfPath(destination, false);
                copies.insert(canonical, target);
                copied << QFileInfo(destination).absoluteFilePath();
                ++counts->mediaCopied;
            } else {
                ++counts->mediaNotCopied;
                target = info.absoluteFilePath();
            }
        } else if (relative) {
            target = info.absoluteFilePath();
        } else {
            continue;
        }
        if (target != stored)
            link->SetTextValue(target);   // the media record reloads its file
    }
}

bool CMergeSession::ExecuteRecords(CMergeCounts *counts)
{
    // A family link discarded in a merged record takes its counterpart in a
    // record outside the merge with it (the review strikes that one out):
    // the file never holds a one-way family link. Found before anything
    // changes, since the counterparts are found through the links.
    QList<CDataNode *> outside;
    for (int kind = 0; kind < kCount; ++kind) {
        for (const CMrgPair *p : std::as_const(m_pairs[kind])) {
            if (!p->IsMatched())
                continue;
            for (CRecordNode *record : {p->current, p->incoming}) {
                for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling()) {
                    if (!IsFamilyLink(n) || !IsDiscarded(n))
                        continue;
                    CDataNode *back = CounterpartLink(n);
                    if (back && !PartnerOf(back->GetParent()) && !outside.contains(back))
                        outside << back;
                }
            }
        }
    }
    for (CDataNode *back : std::as_const(outside))
        if (!back->IsDeleted() && back->GetParent())
            back->GetParent()->DeleteChild(back);
    for (int kind = 0; kind < kCount; ++kind) {
        for (CMrgPair *p : std::as_const(m_pairs[kind])) {
            if (!p->IsMatched())
                continue;
            CRecordNode *keep = p->current;
            CRecordNode *away = p->incoming;
            MergeInto(keep, away, nullptr);
            // Every link to the record merged away now names the kept one; a
            // record that would link to the kept one twice in the same field
            // type keeps the link it had.
            QList<CDataNode *> links;
            for (int k = 0; k < kCount; ++k) {
                CDataNode *root = CDataNode::GetRecordRoot(k);
                for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
                    if (r == away)
                        continue;
                    ForEachBelow(r, [&](CDataNode *n) {
                        if (n->IsLinkType() && n->GetLinkedRecord() == away)
                            links << n;
                    });
                }
            }
            for (CDataNode *link : std::as_const(links)) {
                if (link->IsDeleted() || !link->GetParent())
                    continue;
                CDataNode *parent = link->GetParent();
                bool duplicate = false;
                for (CDataNode *s = parent->GetFirstChild(); s; s = s->GetNextSibling())
                    if (s != link && s->GetTypeId() == link->GetTypeId() && s->GetLinkedRecord() == keep)
                        duplicate = true;
                if (duplicate)
                    parent->DeleteChild(link);
                else
                    SetLinkTarget(link, keep);
            }
            if (CDataNode *root = away->GetParent())
                root->DeleteChild(away);
            ++counts->merged[kind];
        }
    }
    return true;
}

bool CMergeSession::Execute(const CMergeOptions &options, CMergeCounts *counts, QString *error,
                            IMergeProgress *progress)
{
    CMergeCounts own;
    CMergeCounts &c = counts ? *counts : own;
    c = CMergeCounts();
    if (!m_recordMode && !m_read) {
        if (error)
            *error = QStringLiteral("No file has been read.");
        return false;
    }
    CUndoStep step(m_recordMode ? kUndoMergeRecords : kUndoMergeFile);
    try {
        if (m_recordMode)
            ExecuteRecords(&c);
        else
            ExecuteFile(options, &c, progress);
    } catch (const std::exception &e) {
        m_final.clear();
        step.cancel();
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}
