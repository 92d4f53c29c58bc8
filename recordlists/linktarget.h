#pragma once

// What a record picker knows about the link it is choosing a record for: the
// verdict on a chosen record (CheckLinkTarget), whether a record is a likely
// candidate (IsLinkCandidate, the picker's "Show records matching:" entry)
// and that entry's caption. The link is named by the field type id of the
// link field that will point at the chosen record (3029 CHIL, 3066 HUSB, 3130
// WIFE, 3056 an individual's FAMC, 3058 its FAMS); the owner is the node that
// will hold it (a record or a field inside one).
//
// No widgets; user-interface thread only.

#include <QString>

class CDataNode;
class CTypeNode;

// Verdicts of CheckLinkTarget.
enum LinkVerdict : int {
    kLinkAccept = 0,
    kLinkAsk = 1,            // ask the message as a Yes/No question
    kLinkAsHusband = 2,      // accept: the individual of unknown sex takes a husband's place
    kLinkAsWife = 3,         // accept: it takes a wife's place
    kLinkEitherPlace = 4,    // accept: both places are free
    kLinkRefuse = 5,         // refuse with the message
};

// The verdict on linking record (a child of a list root of listType) from
// owner through a link of linkType; *message receives the text of verdicts 1
// and 5 (a "Wrong sex" refusal only sets it when it is still empty).
int CheckLinkTarget(const CTypeNode *listType, const CDataNode *owner, const CDataNode *record, int linkType,
                     QString *message, bool allowWrongSex);

// The caption of the link-specific filter entry; empty when the link has none.
QString GetLinkFilterCaption(const CDataNode *owner, int linkType);

// Whether the link filter applies to records of listType for this link.
bool LinkFilterApplies(const CTypeNode *listType, const CDataNode *owner, int linkType);
// With the filter applying: whether record is offered (the excluded record
// never is).
bool IsLinkCandidate(const CDataNode *owner, int linkType, const CDataNode *record, const CDataNode *excluded);
