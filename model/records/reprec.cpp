#include "model/records/reprec.h"

#include "core/utstring.h"
#include "model/schema/schematypeids.h"

QString CRepRec::GetName() const
{
    QString text;
    if (const CDataNode *name = FindChild(TypeId::NAME))
        name->GetText(text);
    return text.trimmed();
}

QString CRepRec::GetAddressText() const
{
    const CDataNode *address = FindChild(TypeId::ADDR);
    if (!address)
        return QString();
    QStringList lines;
    QString text;
    address->GetText(text);
    if (!text.trimmed().isEmpty())
        lines << text.trimmed();
    for (const CDataNode *c = address->GetFirstChild(); c; c = c->GetNextSibling()) {
        text.clear();
        c->GetText(text);
        if (!text.trimmed().isEmpty())
            lines << text.trimmed();
    }
    return lines.join(QLatin1Char('\n'));
}

bool CRepRec::MatchesFilter(const QString &name, const QString &address) const
{
    if (!name.isEmpty() && !UtContainsWordNoCase(name, GetName()))
        return false;
    if (!address.isEmpty() && !UtContainsWordNoCase(address, GetAddressText()))
        return false;
    return true;
}
