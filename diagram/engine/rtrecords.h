#pragma once

// The records of a built diagram inside diagram and chart files: the tree
// group, its trees, the family sets, the family, spouse and ancestor boxes,
// the box settings and the window's routes. All integers are little-endian;
// each reader follows the file's version and gives older files the values
// their versions lacked.
//
// Failures: a short read throws the integer -1 (kUtShortRead), as does a count
// that the bytes left in the file cannot hold (checked before anything is
// made); a record that cannot stand (a tree count that does not match, a set
// without its person, nesting deeper than any diagram) throws the integer 0
// (UtThrowError). A group that fails to read is left empty.

#include <QtGlobal>

#include <vector>

class QDataStream;
class CRtTreeGroup;
class CTO_AccentSet;
class CIndRec;
struct CRtBoxSettings;
struct CRtRoute;

// The format version this program writes.
inline constexpr int kRtFileVersion = 18;

// What the records refer to outside the diagram.
struct CRtRecordContext
{
    // The window's list of box feature sets a box may own; files store a
    // box's set as its 1-based position in it. Null: no such sets.
    const std::vector<const CTO_AccentSet *> *featureSets = nullptr;
    // Shown by a set whose person is no longer in the file (written back as
    // id 0). Null: such a set makes the record fail.
    CIndRec *missingPerson = nullptr;
};

// The group record (after the layer's base part). Reading expects a group
// without trees; it lays the group out once read.
void RtWriteGroupRecord(QDataStream &out, const CRtTreeGroup &group, const CRtRecordContext &context = {});
void RtReadGroupRecord(QDataStream &in, int version, CRtTreeGroup &group, const CRtRecordContext &context = {});

// A box's settings record.
void RtWriteBoxSettings(QDataStream &out, const CRtBoxSettings &settings, const CRtRecordContext &context = {});
void RtReadBoxSettings(QDataStream &in, CRtBoxSettings &settings, const CRtRecordContext &context = {});

// A route record: colour (0x00bbggrr), thickness, type and id, 32 bits each.
void RtWriteRoute(QDataStream &out, const CRtRoute &route);
void RtReadRoute(QDataStream &in, CRtRoute &route);
