#pragma once

// The partner limit of a family, as the load keeps it: a family holds at most
// two partners (kMaxFamilyPartners, the husband's place and the wife's).
// Partner lines beyond that, in a careless or hostile file, are not dropped:
// each becomes uncategorised data of its record (a "_HUSB", "_WIFE" or
// "_FAMS" field pointing at the same record, with the line's sub-fields) and
// is listed in the load report. They are written back under that tag, so no
// program reading the file takes them for a partner, and nothing that recovers
// uncategorised data turns them into a third partner.
//
// Without undo or change marks (load repairs). UI thread only.

class CAssocNode;
class CDataNode;
class CLoadReport;
class CRecordNode;
class CTypeNode;

// Keeps two partners of the family. The first HUSB link takes the husband's
// place and the first WIFE link of another person the wife's; a family
// without such a WIFE link gives the wife's place to the next HUSB link of
// another person (a same-sex couple), and one without HUSB its husband's
// place to a second WIFE likewise. Every other partner link becomes
// uncategorised data (SetFamilyLinkAside) with a report entry; a second link
// to a person who holds a place is left to the merge of links listed twice.
// Linear in the family's fields. The number of links set aside.
int LimitFamilyPartners(CRecordNode *family, bool secondTree, CLoadReport *report);

// Replaces the family link by an uncategorised field under the same record
// whose tag is the link's with "_" before it, pointing at the same record
// (the reader's stand-in link; in a second tree by its cross-reference) and
// holding the link's sub-fields; the link is freed. The new field, or null
// (nothing changed) when the link names no record or the type cannot be made.
// prev, when given, is the link's previous sibling (found otherwise).
// types, when given, keeps the uncategorised type found last, for a caller
// that sets many links aside while the schema stays as it is.
struct AsideTypeCache
{
    const CTypeNode *ownerType = nullptr;
    int linkTypeId = 0;
    CTypeNode *type = nullptr;
};
CDataNode *SetFamilyLinkAside(CAssocNode *link, bool secondTree, CDataNode *prev = nullptr,
                              AsideTypeCache *types = nullptr);
