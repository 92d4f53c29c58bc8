#pragma once

// The large tree the record-grid benchmarks share: the file is
// LINDOREL_BIG_GED, else /tmp/big.ged (make one with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged),
// read once per process into the program's data model with a sink that drops
// every hint.

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datatree.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace BenchTree {

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

inline QString BigGedPath()
{
    const QByteArray env = qgetenv("LINDOREL_BIG_GED");
    return env.isEmpty() ? QStringLiteral("/tmp/big.ged") : QString::fromLocal8Bit(env);
}

// Reads the big file the first time; false (every time) when it is missing
// or cannot be read.
inline bool LoadBigTree()
{
    static int state = 0;   // 0 not tried, 1 ready, 2 failed
    if (state)
        return state == 1;
    state = 2;
    if (!QFile::exists(BigGedPath()))
        return false;
    static QuietSink sink;
    if (!InitDataModel(&sink))
        return false;
    GedcomReadOptions options;
    GedcomReadResult result;
    if (ReadGedcomFile(BigGedPath(), options, &result) != 0)
        return false;
    state = 1;
    return true;
}

} // namespace BenchTree
