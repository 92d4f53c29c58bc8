#include "model/records/srtrec.h"

#include "core/utstring.h"
#include "model/schema/schematypeids.h"

QString CSrtRec::FieldText(int typeId) const
{
    QString text;
    if (const CDataNode *field = FindChild(typeId))
        field->GetText(text);
    return text.trimmed();
}

bool CSrtRec::MatchesFilter(const QString &name, const QString &collection, const QString &category,
                            const QString &subcategory) const
{
    const struct
    {
        const QString &want;
        int typeId;
    } parts[] = {{name, TypeId::NAME}, {collection, TypeId::COLL}, {category, TypeId::CATG}, {subcategory, TypeId::SUBC}};
    for (const auto &part : parts)
        if (!part.want.isEmpty() && !UtContainsWordNoCase(part.want, FieldText(part.typeId)))
            return false;
    return true;
}
