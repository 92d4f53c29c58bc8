#include "ui/utstringlist.h"

int UtFindStringNoCase(const QStringList &list, const QString &text)
{
    if (text.isEmpty())
        return -1;
    const QChar first = text.at(0).toUpper();
    for (int i = 0; i < list.size(); ++i) {
        const QString &s = list[i];
        // Cheap first-character test before the full caseless comparison.
        if (s.isEmpty() || s.at(0).toUpper() != first)
            continue;
        if (s.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
