#include "recordlists/flagops.h"

#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"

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
