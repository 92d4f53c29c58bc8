#include "model/stream/gedcomline.h"

void parseGedcomLine(QStringView text, GedcomLine &line)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    line.xref = QStringView();
    line.tag = QStringView();
    line.value = QStringView();
    line.level = -1;

    qsizetype i = 0;
    while (i < n && (p[i] == u' ' || p[i] == u'\t' || p[i] == 0xFEFF))
        ++i;
    const qsizetype digits = i;
    int level = 0;
    while (i < n && p[i] >= u'0' && p[i] <= u'9' && i - digits < 9)
        level = level * 10 + (p[i++] - u'0');
    if (i == digits || (i < n && p[i] != u' ' && p[i] != u'\t')) {
        line.flags |= GedcomLine::NoLevel;
        return;
    }
    line.level = level;
    while (i < n && (p[i] == u' ' || p[i] == u'\t'))
        ++i;
    if (i < n && p[i] == u'@') {
        qsizetype e = i + 1;
        while (e < n && p[e] != u'@' && p[e] != u' ' && p[e] != u'\t')
            ++e;
        if (e < n && p[e] == u'@' && e > i + 1) {
            line.xref = QStringView(p + i + 1, e - i - 1);
            i = e + 1;
            if (i < n && p[i] != u' ' && p[i] != u'\t') {
                // "@X@TAG": no blank after the id
                line.flags |= GedcomLine::BadXref;
            }
        } else {
            line.xref = QStringView(p + i + 1, e - i - 1);
            line.flags |= GedcomLine::BadXref;
            i = e;
        }
        while (i < n && (p[i] == u' ' || p[i] == u'\t'))
            ++i;
    }
    const qsizetype tagStart = i;
    while (i < n && p[i] != u' ' && p[i] != u'\t')
        ++i;
    line.tag = QStringView(p + tagStart, i - tagStart);
    if (line.tag.isEmpty()) {
        line.flags |= GedcomLine::NoTag;
        return;
    }
    if (i < n)
        line.value = QStringView(p + i + 1, n - i - 1);
}
