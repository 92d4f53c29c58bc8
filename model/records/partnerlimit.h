#pragma once

// The partner limit of a family, as the load keeps it: a family holds at most
// two partners (kMaxFamilyPartners, the husband's place and the wife's).
// Partner lines beyond that, in a careless or hostile file, are not dropped:
// GEDCOM gives a family one husband and one wife, so each further partner is
// put, with the partner of the other role, in a family of their own (a new
// family record the load report names), and a person's spouse-family link
// into a full family that does not name them gives that person a family of
// their own. Other programs read them as partners, and the file reads back
// the same. In a second tree (whose records take no ids from the open tree)
// such a line becomes uncategorised data of its record instead (a "_HUSB",
// "_WIFE" or "_FAMS" field pointing at the same record, with the line's
// sub-fields), also listed in the report.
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

// A partner line beyond the family's two (link, a HUSB or WIFE link of the
// family) as a family of its own, which GEDCOM can say: a new family record
// (the next family id) holds the person in the line's role, with the line's
// sub-fields, and the partner (when given) in the other role; the person's
// spouse-family link to the family, or a new one, and a new one of the
// partner point at it. The link is freed. The new family, or null (nothing
// changed). prev as for SetFamilyLinkAside; partnerLastFams, when given,
// keeps the link added to the partner last, after which the next goes. The
// open tree only.
CRecordNode *MoveToFamilyOfTheirOwn(CAssocNode *link, CRecordNode *partner, CDataNode *prev = nullptr,
                                    CDataNode **partnerLastFams = nullptr);
// A person's spouse-family link (fams) into a family that holds two other
// partners and no link back: the person in a family of their own, in the
// role given (HUSB or WIFE), the link pointing at it. The new family, or null
// (nothing changed). The open tree only.
CRecordNode *SpouseLinkToFamilyOfTheirOwn(CAssocNode *fams, int role);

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
