#pragma once

// The model with a few Place records read from GEDCOM text, for the map's
// tests: P1 Hebden Bridge (no coordinates), P2 Halifax (coordinates), P3
// Todmorden (standardized name, no coordinates), P4 Thiepval (blocked).

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/plarec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "testing/testenv.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace MapTest {

class MapTreeSink : public CDataNodeSink
{
public:
    QList<BroadcastHint> hints;
    // Where the application would pass the hint on (windows under test).
    std::function<void(BroadcastHint hint)> passOn;
    void OnDataNodeUpdate(void *, BroadcastHint hint, void *, bool) override
    {
        hints.append(hint);
        if (passOn)
            passOn(hint);
    }
};

inline MapTreeSink &MapSink()
{
    static MapTreeSink sink;
    return sink;
}

inline QByteArray PlacesGedcom()
{
    return QByteArray(
        "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
        "0 @I1@ INDI\n1 NAME Thomas /Ashworth/\n1 BIRT\n2 DATE 12 MAR 1842\n2 PLAC Hebden Bridge, Yorkshire, England\n"
        "1 DEAT\n2 DATE 1911\n2 PLAC Halifax, Yorkshire, England\n"
        "0 @P1@ _PLAC\n1 TEXT Hebden Bridge, Yorkshire, England\n"
        "0 @P2@ _PLAC\n1 TEXT Halifax, Yorkshire, England\n1 LATLONG N53.725000 W1.863000\n"
        "0 @P3@ _PLAC\n1 TEXT Todmorden\n1 STAN Todmorden, West Yorkshire, England\n"
        "0 @P4@ _PLAC\n1 TEXT Thiepval, Somme, France\n1 STAT BLOCKED\n"
        "0 TRLR\n");
}

inline bool StartMapModel()
{
    qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    return InitDataModel(&MapSink());
}

inline bool ReadMapGedcom(const QByteArray &bytes)
{
    return LindorelTest::ReadTestGedcom(bytes, QStringLiteral("places.ged")) == 0;
}

inline CPlaRec *Place(int id)
{
    return dynamic_cast<CPlaRec *>(FindRecordById(int(RecordKind::Place), id));
}

} // namespace MapTest
