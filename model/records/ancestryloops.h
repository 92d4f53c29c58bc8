#pragma once

// Ancestry loops: a person who is, through parent families, their own
// ancestor (a family with the same person as husband and child, or a chain of
// any length). Such a file is kept as it is; the loops are only reported.

class CDataNode;
class CLoadReport;
class CRecordNode;

#include <QList>

// One entry per loop found among the individuals under the root: the first
// person met on the loop, in the order of the walk, and the number of
// generations it spans. Linear in the number of individuals and links; no
// recursion, so a loop of any length is walked.
struct AncestryLoop
{
    CRecordNode *person = nullptr;   // not owned
    int generations = 0;
};
// With a load context the walk stops (with the loops found so far) when the
// load is cancelled.
QList<AncestryLoop> FindAncestryLoops(CDataNode *individualsRoot, struct GedcomLoadContext *context = nullptr);

// The load pass that writes a warning per loop into the load report.
void InstallAncestryLoopCheck();
void RemoveAncestryLoopCheck();
