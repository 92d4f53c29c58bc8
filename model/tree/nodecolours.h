#pragma once

// The colours nodes are shown in (GetNodeDisplayColours): per record
// kind a record colour, a field-label colour and a field-value colour, kept by
// the record windows' display options. The record lists' window library
// registers the sink at start-up; the default answers black.
//
// Threads: user-interface thread only.

#include "core/geometry.h"

class CDataNode;

class CNodeColourSink
{
public:
    virtual ~CNodeColourSink() = default;
    // which: 0 record, 1 field label, 2 field value; recordKind -1 when the
    // node belongs to no record.
    virtual ColorRef KindColour(int recordKind, int which) const = 0;
};

void SetNodeColourSink(const CNodeColourSink *sink);   // not owned; null resets to the default
const CNodeColourSink &GetNodeColourSink();             // never null

// The record-window colours of the node's record kind: the record colour for
// a record, else the label colour (second: the value colour, or the record
// colour again for a record).
ColorRef GetNodeDisplayColours(const CDataNode *node, ColorRef *second = nullptr);
