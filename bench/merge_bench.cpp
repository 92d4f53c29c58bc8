// File merge: two generated files of N individuals (default 10,000) that
// share half their people (the shared ones with an extra fact in the second
// file), in couples with families. Times reading the second file, matching
// (with the longest gap between two Cancel questions), building the review
// window, and the merge; prints the pairs found.
//
// Run: build/bench/merge_bench [N]   (QT_QPA_PLATFORM=offscreen without a screen)

#include "merge/mergesession.h"
#include "merge/ui/mergereviewdlg.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char *const kGiven[] = {"John", "Mary", "William", "Elizabeth", "James", "Sarah", "Thomas", "Ann",
                              "George", "Jane", "Henry", "Margaret", "Robert", "Alice", "Edward", "Emma"};

QString Surname(int i)
{
    // 400 surnames, none a prefix of another of the same four letters.
    static const char *const stems[] = {"Ash", "Bel", "Cor", "Dun", "Elm", "Fen", "Gar", "Hol", "Ives", "Jor",
                                        "Kel", "Lon", "Mar", "Nor", "Orm", "Pel", "Quin", "Ros", "Sel", "Tan"};
    return QString::fromLatin1(stems[i % 20]) + QChar(u'a' + (i / 20) % 20) + QStringLiteral("ton");
}

// Individuals first..last-1 of the population (person p married to p^1),
// with the extra death fact when asked.
QByteArray Population(int first, int last, bool extra)
{
    QByteArray out = "0 HEAD\n1 CHAR UTF-8\n";
    int id = 1;
    QHash<int, int> idOf;
    for (int p = first; p < last; ++p)
        idOf.insert(p, id++);
    for (int p = first; p < last; ++p) {
        const int couple = p / 2;
        const bool male = (p % 2) == 0;
        // A second given name made of letters from the person's number keeps
        // every person distinct.
        QByteArray second;
        for (int v = p; v > 0 || second.isEmpty(); v /= 26)
            second += char('a' + v % 26);
        second[0] = char(second[0] - 'a' + 'A');
        out += "0 @I" + QByteArray::number(idOf[p]) + "@ INDI\n1 NAME " + kGiven[(p * 7 + (male ? 0 : 1)) % 16]
            + QByteArray(" ") + second + QByteArray(" /") + Surname(couple % 400).toLatin1() + "/\n1 SEX " + (male ? "M" : "F")
            + "\n1 BIRT\n2 DATE " + QByteArray::number(1500 + (couple / 400) * 7) + "\n";
        if (extra)
            out += "1 DEAT\n2 DATE " + QByteArray::number(1570 + (couple / 400) * 7) + "\n";
        if (idOf.contains(p ^ 1))
            out += "1 FAMS @F" + QByteArray::number(couple - first / 2 + 1) + "@\n";
    }
    for (int c = first / 2; c < last / 2; ++c) {
        if (!idOf.contains(2 * c) || !idOf.contains(2 * c + 1))
            continue;
        out += "0 @F" + QByteArray::number(c - first / 2 + 1) + "@ FAM\n1 HUSB @I" + QByteArray::number(idOf[2 * c])
            + "@\n1 WIFE @I" + QByteArray::number(idOf[2 * c + 1]) + "@\n";
    }
    return out + "0 TRLR\n";
}

class GapProgress : public IMergeProgress
{
public:
    GapProgress() { m_since.start(); }
    void SetStatus(const QString &text) override { m_status = text; }
    bool IsCancelled() override
    {
        Note(m_since.restart());
        m_gapStart = m_status;
        return false;
    }
    qint64 Longest()
    {
        Note(m_since.elapsed());   // the gap ends with the matching
        return m_longest;
    }
    // The status shown when the longest gap began.
    QString LongestAt() const { return m_longestAt; }

private:
    void Note(qint64 gap)
    {
        if (gap > m_longest) {
            m_longest = gap;
            m_longestAt = m_gapStart;
        }
    }
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    QString m_status, m_gapStart, m_longestAt;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(4, std::atoi(argv[1])) : 10000;
    qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    if (!InitDataModel(nullptr)) {
        std::fprintf(stderr, "model not set up\n");
        return 1;
    }
    QTemporaryDir reports;
    GedcomReadOptions options;
    options.reportFolder = reports.path();
    options.writeReport = false;
    GedcomReadResult result;
    // Current: people 0..n-1; incoming: people n/2..3n/2-1 (half shared).
    ReadGedcomBytes(Population(0, n, false), QStringLiteral("current.ged"), options, &result);
    CDataNode::BroadcastAndCommit();
    CMergeSession session;
    QElapsedTimer t;
    t.start();
    session.ReadBytes(Population(n / 2, n / 2 * 3, true), QStringLiteral("incoming.ged"), options, &result);
    const qint64 read = t.restart();
    GapProgress progress;
    session.Match(true, &progress);
    const qint64 match = t.restart();
    // The gap ends with the matching (the review and the merge are not asked).
    const qint64 gap = progress.Longest();
    int matched = 0;
    for (const CMrgPair *p : session.Pairs(MergeKinds::kIndividual))
        matched += p->IsMatched() ? 1 : 0;
    qint64 review = 0;
    {
        t.restart();
        CMrgDialog dialog(session, QString());
        review = t.restart();
    }
    CMergeOptions mergeOptions;
    CMergeCounts counts;
    t.restart();
    session.Execute(mergeOptions, &counts, nullptr);
    CDataNode::BroadcastAndCommit();
    const qint64 merge = t.elapsed();
    std::printf("%d against %d individuals: read %lld ms, matching %lld ms (longest gap between Cancel "
                "questions %lld ms, from \"%s\"), %d individuals paired, review built %lld ms, merge %lld ms (%d merged, %d added)\n",
                n, n, static_cast<long long>(read), static_cast<long long>(match),
                static_cast<long long>(gap), qPrintable(progress.LongestAt()), matched, static_cast<long long>(review),
                static_cast<long long>(merge), counts.merged[MergeKinds::kIndividual],
                counts.added[MergeKinds::kIndividual]);
    FreeDataModel();
    return 0;
}
