#pragma once

// The model with a small family (testing/data/family.ged) read through the
// GEDCOM reader, with the named lists registered as the application does:
//
//   I1 John Smith = I2 Mary Jones [F1], children I3 William and I4 Alice,
//   I5 Pierre Dupont, source S1.

#include "recordlists/namedlist.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "testing/testenv.h"
#include "testing/gedcomtest.h"
#include "testing/smallfamily.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <functional>
#include <QTemporaryDir>

namespace RecordsTest {

// The hint-1 handling the application does before passing the hint on.
class RecordsTreeSink : public CDataNodeSink
{
public:
    QList<BroadcastHint> hints;
    // Where the application would pass the hint on (windows under test).
    std::function<void(BroadcastHint hint)> passOn;
    void OnDataNodeUpdate(void *, BroadcastHint hint, void *, bool) override
    {
        if (hint == BroadcastHint::DataChanged)
            NamedListsDropDeleted();
        hints.append(hint);
        if (passOn)
            passOn(hint);
    }
};

class RecordsLoadSink : public CGedcomFileLoadSink
{
public:
    void ReadNamedListsFromHeader() override { ::ReadNamedListsFromHeader(); }
    bool CheckFileMoved(const QString &) override { return false; }
};

class CountingListsSink : public CNamedListsSink
{
public:
    int changed = 0;
    void OnNamedListsChanged() override { ++changed; }
};

inline RecordsTreeSink &TreeSink()
{
    static RecordsTreeSink sink;
    return sink;
}

inline bool StartRecordsModel()
{
    qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    Prefs::autoNamedList[0] = QStringLiteral("Bookmarks");
    Prefs::autoNamedList[1] = QStringLiteral("Work in Progress");
    Prefs::autoNamedList[2] = QStringLiteral("Key Individuals");
    for (int i = 3; i < 6; ++i)
        Prefs::autoNamedList[i].clear();
    if (!InitDataModel(&TreeSink()))
        return false;
    // The record kinds' columns as a new user has them.
    for (int kind = 0; kind < CPrefs::kColumnSetKinds; ++kind)
        CPrefs::SetDefaultColumnSet(kind);
    static RecordsLoadSink loadSink;
    SetGedcomFileLoadSink(&loadSink);
    RegisterNamedListServices();
    return true;
}

inline void StopRecordsModel()
{
    UnregisterNamedListServices();
    SetGedcomFileLoadSink(nullptr);
    FreeDataModel();
}

// Reads GEDCOM text into the record tree (cleared first by the reader).
inline bool ReadRecordsGedcom(const QByteArray &bytes)
{
    return LindorelTest::ReadTestGedcom(bytes, QStringLiteral("family.ged")) == 0;
}

inline QByteArray FamilyBytes()
{
    return LindorelTest::SmallFamilyBytes();
}

// The whole tree written as GEDCOM (UTF-8, fixed date).
inline QByteArray WriteRecordsGedcom()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GedcomStream stream;
    stream.openWrite(&buffer, GedcomCharset::Utf8, false);
    GedcomWriteSettings settings;
    settings.now = QDateTime(QDate(2026, 1, 1), QTime(12, 0));
    WriteGedcomTree(stream, settings);
    stream.close();
    return buffer.data();
}

} // namespace RecordsTest
