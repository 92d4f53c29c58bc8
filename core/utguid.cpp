#include "core/utguid.h"

#include <cctype>

QUuid UtNewGuid()
{
    QUuid guid;
    do
        guid = QUuid::createUuid();
    while (guid.isNull());
    return guid;
}

QString UtGuidToText(const QUuid &guid, bool braces)
{
    return guid.toString(braces ? QUuid::WithBraces : QUuid::WithoutBraces).toUpper();
}

QString UtGuidToHex32(const QUuid &guid)
{
    return guid.toString(QUuid::Id128).toUpper();
}

QString UtNewGuidText(bool braces)
{
    return UtGuidToText(UtNewGuid(), braces);
}

QString UtNewGuidHex32()
{
    return UtGuidToHex32(UtNewGuid());
}

std::optional<QUuid> UtGuidFromText(QStringView text)
{
    const QStringView t = text.trimmed();
    QString canonical;
    if (t.size() == 32) {
        for (QChar c : t)
            if (!isxdigit(c.unicode() < 128 ? c.unicode() : 0))
                return std::nullopt;
        canonical = t.toString();
        for (int pos : {20, 16, 12, 8})
            canonical.insert(pos, QLatin1Char('-'));
    } else if (t.size() == 36 || (t.size() == 38 && t.front() == u'{' && t.back() == u'}')) {
        canonical = t.toString();
    } else {
        return std::nullopt;
    }
    const QUuid guid = QUuid::fromString(canonical);
    if (guid.isNull() && canonical.count(QLatin1Char('0')) + canonical.count(QLatin1Char('-'))
                             + canonical.count(QLatin1Char('{')) + canonical.count(QLatin1Char('}'))
                         != canonical.size())
        return std::nullopt;
    return guid;
}
