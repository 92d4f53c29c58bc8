#include "recordlists/flagops.h"

#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "recordlists/namedlist.h"

#include <QSet>

bool IndividualHasFlag(const CIndRec *individual, const CTypeNode *flagType)
{
    if (!individual || !flagType)
        return false;
    const CDataNode *flags = individual->FindChild(TypeId::Flags);
    return flags && flags->FindChildOfTypeDef(flagType);
}

bool SetIndividualFlag(CIndRec *individual, const CTypeNode *flagType)
{
    if (!individual || !flagType || IndividualHasFlag(individual, flagType))
        return false;
    CDataNode *flags = individual->FindChild(TypeId::Flags);
    if (!flags)
        flags = individual->AddChildOfType(TypeId::Flags);
    return flags && flags->AddChild(flagType);
}

bool ClearIndividualFlag(CIndRec *individual, const CTypeNode *flagType)
{
    if (!individual || !flagType)
        return false;
    CDataNode *flags = individual->FindChild(TypeId::Flags);
    if (!flags)
        return false;
    bool removed = false;
    while (CDataNode *f = flags->FindChildOfTypeDef(flagType)) {
        if (!flags->DeleteChild(f))
            break;
        removed = true;
    }
    if (removed && !flags->GetFirstChild())
        individual->DeleteChild(flags);
    return removed;
}

namespace {

// Every individual record not flagged deleted, in list order.
template <typename F>
void ForEachIndividual(F f)
{
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (CDataNode *c = root ? root->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (!c->IsDeleted())
            if (auto *ind = dynamic_cast<CIndRec *>(c))
                f(ind);
}

QSet<const CRecordNode *> ListedRecords(const CNamedList *list)
{
    QSet<const CRecordNode *> listed;
    listed.reserve(list->GetCount());
    for (const CNamedListItem &item : list->GetItems())
        listed.insert(item.record);
    return listed;
}

} // namespace

int AddFlaggedIndividualsToList(CNamedList *list, const CTypeNode *flagType, bool withFlag)
{
    if (!list)
        return 0;
    QSet<const CRecordNode *> listed = ListedRecords(list);
    int added = 0;
    ForEachIndividual([&](CIndRec *ind) {
        if (IndividualHasFlag(ind, flagType) != withFlag || listed.contains(ind))
            return;
        list->AddRecord(ind, false, false);
        listed.insert(ind);
        ++added;
    });
    return added;
}

int SetFlagByListMembership(const CNamedList *list, const CTypeNode *flagType, bool members)
{
    if (!list)
        return 0;
    const QSet<const CRecordNode *> listed = ListedRecords(list);
    int set = 0;
    ForEachIndividual([&](CIndRec *ind) {
        if (listed.contains(ind) == members && SetIndividualFlag(ind, flagType))
            ++set;
    });
    return set;
}

CTypeNode *MakeFlagType(const QString &name, const QString &tag, bool *created)
{
    if (created)
        *created = false;
    CTypeNode *flags = GetFlagsType();
    if (!flags || tag.isEmpty())
        return nullptr;
    for (CTypeNode *c = flags->FirstChildType(); c; c = c->NextSibling()) {
        if (c->Tag().compare(tag, Qt::CaseInsensitive) != 0)
            continue;
        if (c->IsHidden()) {
            c->SetLabel(name);
            c->SetHidden(false);
            if (created)
                *created = true;
        }
        return c;
    }
    CTypeNode *type = flags->AddCustomFlagType(tag, name, false, true);
    if (type && created)
        *created = true;
    return type;
}
