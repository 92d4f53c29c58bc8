#pragma once

// Filling a record grid for the record pickers and the record-links list.

class CDataNode;
class CTagGrid;
class CTypeNode;

// Points the grid at the list root (mode 2, without filling) and adds its
// records: with useFilter and a link the filter applies to, only the link's
// candidates (recordlists/linktarget.h); otherwise every record. The empty
// grid says "No Matching Records Found".
void FillLinkCandidates(bool useFilter, CDataNode *listRoot, CDataNode *linkOwner, int linkType, CTagGrid *grid,
                        CDataNode *excluded);

// The label column at least percent of the grid's width, now and whenever
// the grid grows (record names are what the user picks by; the other columns
// keep theirs).
void WidenLabelColumn(CTagGrid *grid, int percent);

// Adds every record that holds a link to record (each once unless
// allowDuplicates), limited to records of typeFilter when given; the rows
// come in record-list order.
void FillLinkingRecords(CTagGrid *grid, const CDataNode *record, const CTypeNode *typeFilter,
                        bool allowDuplicates);
