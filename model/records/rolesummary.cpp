#include "model/records/rolesummary.h"

#include "model/records/indrec.h"
#include "model/records/witnesslinknode.h"
#include "model/relations/relatives.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"

#include <QStringList>

namespace {

QString FieldText(const CDataNode *node)
{
    if (!node)
        return QString();
    QString out;
    node->GetDisplayText(out, 0);
    return out.simplified();
}

} // namespace

QString GetRoleSummary(const CDataNode *fact, const QString &separator,
                       const std::function<QString(const CIndRec *)> &nameOf)
{
    if (!fact)
        return QString();
    QStringList parts;
    const QString value = fact->GetTextShared().simplified();
    if (!value.isEmpty() && value != QLatin1String("Y"))
        parts.append(value);
    const QString place = FieldText(fact->FindChild(TypeId::PLAC));
    if (!place.isEmpty())
        parts.append(place);
    for (const CDataNode *c = fact->GetFirstChild(); c; c = c->GetNextSibling()) {
        const auto *link = dynamic_cast<const CWitnessLinkNode *>(c);
        if (!link || c->IsDeleted() || HasBlankLabel(c))
            continue;
        const CIndRec *witness = link->GetWitness();
        if (!witness)
            continue;
        const QString name = nameOf ? nameOf(witness) : witness->GetName(21).simplified();
        if (name.isEmpty())
            continue;
        QString role;
        link->GetRoleLabel(role);
        parts.append(role.simplified() + QStringLiteral(": ") + name);
    }
    return parts.join(separator);
}
