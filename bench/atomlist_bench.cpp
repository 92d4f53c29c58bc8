// The shared value lists: what filling them costs after a file is read, and
// how fast the field editors' completion finds a value.
//
// Usage: atomlist_bench FILE
//   Reads FILE into a fresh record tree (the lists are filled as part of the
//   read), then times FillAtomLists again on the loaded tree (best of five)
//   and the memory the lists hold (resident size with and without them), and
//   prints the values per list. Then builds one list of 100,000 distinct
//   places and times 100,000 prefix lookups (completion while typing: one to
//   twelve letters of a random place, and misses).
//
// Make a large file with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/schema/schematypeids.h"
#include "model/tree/undolog.h"
#include "model/values/atommgr.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

long ResidentKilobytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (l.startsWith("VmRSS:")) {
            QByteArray v = l.mid(6).trimmed();
            v.chop(3);
            return v.trimmed().toLong();
        }
    }
    return -1;
}

const char *const kListNames[CAtomMgr::ListCount] = {
    "places", "occupations", "religions", "groups", "origins", "source types", "addresses",
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: atomlist_bench FILE\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    QuietSink sink;
    if (!InitDataModel(&sink)) {
        std::fprintf(stderr, "the data model could not be set up\n");
        return 1;
    }
    GedcomReadOptions options;
    GedcomReadResult result;
    QElapsedTimer timer;
    timer.start();
    ReadGedcomFile(QString::fromLocal8Bit(argv[1]), options, &result);
    std::printf("read seconds            %.3f (lists filled in it)\n", timer.nsecsElapsed() / 1e9);
    std::printf("individuals             %d\n", CDataNode::GetRecordCount(0));

    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        timer.restart();
        FillAtomLists();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    std::printf("fill seconds            %.4f (best of 5)\n", best);
    for (int i = 0; i < CAtomMgr::ListCount; ++i)
        std::printf("  %-22s%d values\n", kListNames[i], CAtomMgr::Get(i)->Count());

    CAtomMgr::ClearAll();
    malloc_trim(0);
    const long without = ResidentKilobytes();
    FillAtomLists();
    const long with = ResidentKilobytes();
    std::printf("lists memory MB         %.2f (resident with %.1f, without %.1f)\n", (with - without) / 1024.0,
                with / 1024.0, without / 1024.0);

    // The lists follow deletions and undo: every individual's birth deleted in
    // one step, then the step undone (each field of the open tree gives up
    // and takes back its use).
    {
        CUndoLog::SetMaxLevels(10);
        CUndoLog::Reset();
        CAtomMgr *placeList = CAtomMgr::Get(CAtomMgr::Places);
        auto uses = [placeList] {
            long total = 0;
            placeList->VisitAll([&total](const QString &, int n) { total += n; });
            return total;
        };
        const long placesBefore = uses();
        std::vector<CDataNode *> births;
        for (CDataNode *ind = CDataNode::GetRecordRoot(0)->GetFirstChild(); ind; ind = ind->GetNextSibling())
            if (CDataNode *birth = ind->FindChild(TypeId::BIRT))
                births.push_back(birth);
        timer.restart();
        CUndoLog::BeginStep(CUndoLog::kAutoStep, 0);
        for (CDataNode *birth : births)
            birth->GetParent()->DeleteChild(birth);
        CUndoLog::EndStep();
        const double deleting = timer.nsecsElapsed() / 1e9;
        const long placesAfter = uses();
        timer.restart();
        CUndoLog::Undo();
        const double undoing = timer.nsecsElapsed() / 1e9;
        std::printf("%zu births deleted     %.4f s (place uses %ld -> %ld)\n", births.size(), deleting, placesBefore,
                    placesAfter);
        std::printf("deletion undone         %.4f s (place uses %ld)\n", undoing, uses());
    }

    // Completion over 100,000 distinct places.
    constexpr int kPlaces = 100000;
    QStringList places;
    places.reserve(kPlaces);
    QRandomGenerator random(7);
    static const char *const parts[] = {"ton", "ley", "bury", "field", "ham", "worth", "stead", "by", "ford", "wick"};
    for (int i = 0; i < kPlaces; ++i) {
        QString name;
        int n = i;
        do {
            name += QString::fromLatin1(parts[n % 10]);
            n /= 10;
        } while (n);
        name[0] = name[0].toUpper();
        places << name + QStringLiteral(", County ") + QString::number(i % 97);
    }
    CAtomMgr list;
    timer.restart();
    for (const QString &p : places)
        list.Add(p);
    std::printf("100000 places added     %.4f s (%d values)\n", timer.nsecsElapsed() / 1e9, list.Count());
    QStringList prefixes;
    for (int i = 0; i < kPlaces; ++i) {
        const QString &p = places[random.bounded(kPlaces)];
        prefixes << (i % 10 == 9 ? QStringLiteral("Zq") + p.left(2) : p.left(1 + random.bounded(12)));
    }
    int hits = 0;
    timer.restart();
    for (const QString &prefix : prefixes)
        hits += list.FindByPrefix(prefix).isEmpty() ? 0 : 1;
    const double lookup = timer.nsecsElapsed() / 1e9;
    std::printf("100000 prefix lookups   %.4f s (%.2f us each, %d hits)\n", lookup, lookup * 1e6 / kPlaces, hits);
    return 0;
}
