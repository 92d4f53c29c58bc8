#include "model/facts/factbinding.h"

#include "model/schema/customtypes.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"

namespace {

void BindHook(CSchema *schema)
{
    BindFactTypesToSchema(schema);
}

int TimeFrameOf(const CFactType *factType)
{
    return factType ? factType->TimeFrame() : 0;
}

QString SetNameOf(const CFactType *factType)
{
    return factType && factType->Set() ? factType->Set()->Name() : QString();
}

QString LabelOf(const CFactType *factType)
{
    return factType ? factType->Label() : QString();
}

QString AutoNoteOf(const CFactType *factType)
{
    return factType ? factType->AutoNote() : QString();
}

} // namespace

int BindFactTypesToSchema(CSchema *schema)
{
    if (!schema)
        schema = &CSchema::Global();
    ClearTypeNodes();
    ClearFactBindings(schema);

    int bound = BindSchemaFactTypes(schema, [](const QString &tag, bool individual, bool attribute) {
        return CFactType::Find(tag, !individual, attribute);
    });
    // The schema side points at its fact types; now the fact types point back.
    for (CTypeNode *rec : {schema->IndividualType(), schema->FamilyType()}) {
        if (!rec)
            continue;
        for (CTypeNode *c = rec->FirstChildType(); c; c = c->NextSibling()) {
            if (CFactType *ft = c->FactType())
                ft->SetTypeNode(c);
        }
    }

    // Fact types the schema does not define get custom types; only the
    // preferred definition of each tag and kind is bound.
    for (CFactSet *set = CFactSet::Head(); set; set = set->Next()) {
        for (const auto &ft : set->FactTypes()) {
            if (ft->BoundTypeNode())
                continue;
            if (CFactType::Find(ft->Tag(), ft->IsFamily(), ft->IsAttribute()) != ft.get())
                continue;
            CTypeNode *type = BindCustomFactType(!ft->IsFamily(), !ft->IsAttribute(), ft->Name(),
                                                 ft.get(), schema);
            if (type) {
                ft->SetTypeNode(type);
                ++bound;
            }
        }
    }
    return bound;
}

void RegisterFactSetServices()
{
    CSchemaFactHooks &hooks = CSchema::FactHooks();
    hooks.reloadAll = &CFactSet::ReloadAll;
    hooks.bindFactTypes = &BindHook;
    hooks.timeFrame = &TimeFrameOf;
    hooks.factSetName = &SetNameOf;
    hooks.label = &LabelOf;
    hooks.autoNoteText = &AutoNoteOf;
}

void UnregisterFactSetServices()
{
    CSchema::FactHooks() = CSchemaFactHooks();
}
