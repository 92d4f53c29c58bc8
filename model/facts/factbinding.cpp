#include "model/facts/factbinding.h"

#include "model/schema/customtypes.h"
#include "model/facts/factset.h"
#include "model/facts/facttype.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"

namespace {

// The fact sets' side of the schema: loading, binding and what a bound fact
// type tells about itself.
class CFactSetSchemaServices final : public CSchemaFactSink
{
public:
    void ReloadAll() override { CFactSet::ReloadAll(); }
    void BindFactTypes(CSchema *schema) override { BindFactTypesToSchema(schema); }
    int TimeFrame(const CFactType *factType) override { return factType ? factType->TimeFrame() : 0; }
    QString FactSetName(const CFactType *factType) override
    {
        return factType && factType->Set() ? factType->Set()->Name() : QString();
    }
    bool Label(const CFactType *factType, QString *label) override
    {
        *label = factType ? factType->Label() : QString();
        return true;
    }
    QString AutoNoteText(const CFactType *factType) override
    {
        return factType ? factType->AutoNote() : QString();
    }
};

CFactSetSchemaServices g_factSetSchemaServices;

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
    SetSchemaFactSink(&g_factSetSchemaServices);
}

void UnregisterFactSetServices()
{
    if (&GetSchemaFactSink() == &g_factSetSchemaServices)
        SetSchemaFactSink(nullptr);
}
