#include "sources/srctemplatesinks.h"

#include "model/records/citationnode.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "sources/citationtext.h"
#include "sources/exprsinks.h"

namespace {

// A template field's value: citation fields from the citation, the others
// from the source; the qualifiers through CSdFieldNode::GetText.
class CTemplateCitationFields final : public CCitationFieldSink
{
public:
    bool FieldValue(CDataNode *citation, CDataNode *source, CDataNode *templateRecord, const QString &name,
                    int qualifier, CQkLanguage *language, QString *value) override
    {
        value->clear();
        const auto *tpl = dynamic_cast<const CSrtRec *>(templateRecord);
        const CFieldDefNode *def = tpl ? tpl->FindFieldDefByCodeName(name) : nullptr;
        if (!def)
            return false;
        const int kind = def->GetFieldType();
        const CDataNode *owner = def->IsFlagSet() ? citation : source;
        if (const CSdFieldNode *field = owner ? CSdFieldNode::FindIn(owner, name, kind) : nullptr)
            field->GetText(*value, qualifier, language);
        return true;
    }
};

class CTemplateRecordSink final : public CSourceTemplateSink
{
public:
    bool WriteChildrenWithTemplateCopy(const CSrcRec *source, GedcomStream &stream, int level,
                                       const CDataNode **stampField) override
    {
        // The fields as they are: template values stay in their source-data fields.
        for (const CDataNode *c = source->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c->GetTypeId() == TypeId::CHAN) {
                if (!*stampField)
                    *stampField = c;
                continue;
            }
            if (!c->WriteGedcom(stream, level + 1))
                return false;
        }
        return true;
    }
    bool SourceDataFieldInfo(const CDataNode *field, int *kind, QString *name) override
    {
        const auto *sd = dynamic_cast<const CSdFieldNode *>(field);
        if (!sd || sd->GetFieldKind() < 0)
            return false;
        *kind = sd->GetFieldKind();
        *name = sd->GetFieldCode();
        // The definition's name when the source's template has the field.
        const CRecordNode *owner = field->GetOwnerRecord();
        const auto *src = dynamic_cast<const CSrcRec *>(owner);
        if (!src && field->GetParent())
            src = dynamic_cast<const CSrcRec *>(field->GetParent()->GetLinkedRecord());
        const auto *tpl = src ? dynamic_cast<const CSrtRec *>(src->GetTemplate()) : nullptr;
        if (const CFieldDefNode *def = tpl ? tpl->FindFieldDefByCode(*name, *kind) : nullptr)
            *name = def->GetName();
        return true;
    }
    bool TemplatesMatch(void *, const CRecordNode *mine, const CRecordNode *theirs) override
    {
        if (mine == theirs)
            return true;
        const auto *a = dynamic_cast<const CSrtRec *>(mine);
        const auto *b = dynamic_cast<const CSrtRec *>(theirs);
        if (!a || !b)
            return false;
        bool exact = false;
        return a->MatchesDefinition(b->ToDefinition(), &exact) && exact;
    }
};

// A new source-data field of a source takes the first field of the source's
// template that the source has no value for yet.
class CTemplateDataSink final : public CSourceDataSink
{
public:
    void AttachSourceData(CDataNode *field, CDataNode *sourceRecord) override
    {
        auto *sd = dynamic_cast<CSdFieldNode *>(field);
        auto *src = dynamic_cast<CSrcRec *>(sourceRecord);
        const auto *tpl = src ? dynamic_cast<const CSrtRec *>(src->GetTemplate()) : nullptr;
        if (!sd || !tpl || !sd->GetValue().isEmpty())
            return;
        for (const CFieldDefNode *def : tpl->GetFieldDefs()) {
            if (def->IsFlagSet() || def->GetFieldType() < 0 || def->GetFieldCode().isEmpty())
                continue;
            if (CSdFieldNode::FindIn(src, def->GetFieldCode(), def->GetFieldType()))
                continue;
            sd->AssignField(def->GetFieldType(), def->GetFieldCode(), QString());
            return;
        }
    }
};

CTemplateCitationFields g_stCitationFields;
CTemplateRecordSink g_stRecordSink;
CTemplateDataSink g_stDataSink;

} // namespace

void RegisterSourceTemplateServices()
{
    SetCitationFieldSink(&g_stCitationFields);
    SetSourceTemplateSink(&g_stRecordSink);
    SetSourceDataSink(&g_stDataSink);
    RegisterSentenceExpressions();
}

void UnregisterSourceTemplateServices()
{
    if (&GetCitationFieldSink() == &g_stCitationFields)
        SetCitationFieldSink(nullptr);
    if (&GetSourceTemplateSink() == &g_stRecordSink)
        SetSourceTemplateSink(nullptr);
    if (&GetSourceDataSink() == &g_stDataSink)
        SetSourceDataSink(nullptr);
    UnregisterSentenceExpressions();
}

CCitationFieldSink *SourceTemplateCitationFields() { return &g_stCitationFields; }
CSourceTemplateSink *SourceTemplateRecordSink() { return &g_stRecordSink; }
CSourceDataSink *SourceTemplateDataSink() { return &g_stDataSink; }
