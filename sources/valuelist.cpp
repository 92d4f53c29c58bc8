#include "sources/valuelist.h"

QStringList SrcSplitValueList(const QString &list)
{
    QStringList values;
    QString current;
    auto flush = [&] {
        const QString v = current.trimmed();
        if (!v.isEmpty())
            values.append(v);
        current.clear();
    };
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (c == u'\\') {
            if (i + 1 < list.size())
                current += list.at(++i);
        } else if (c == u'|') {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return values;
}
