#include "model/stream/gedcomline.h"

namespace {

// One cutter for both forms: Char is char16_t (decoded text) or char (an ASCII
// line's bytes); View makes the views of the form.
template <typename Char, typename View>
void cutGedcomLine(const Char *p, qsizetype n, GedcomLine &line, View &xref, View &tag, View &value)
{
    xref = View();
    tag = View();
    value = View();
    line.level = -1;

    qsizetype i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t' || char16_t(p[i]) == 0xFEFF))
        ++i;
    const qsizetype digits = i;
    int level = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9' && i - digits < 9)
        level = level * 10 + (p[i++] - '0');
    if (i == digits || (i < n && p[i] != ' ' && p[i] != '\t')) {
        line.flags |= GedcomLine::NoLevel;
        return;
    }
    line.level = level;
    while (i < n && (p[i] == ' ' || p[i] == '\t'))
        ++i;
    if (i < n && p[i] == '@') {
        qsizetype e = i + 1;
        while (e < n && p[e] != '@' && p[e] != ' ' && p[e] != '\t')
            ++e;
        if (e < n && p[e] == '@' && e > i + 1) {
            xref = View(p + i + 1, e - i - 1);
            i = e + 1;
            if (i < n && p[i] != ' ' && p[i] != '\t') {
                // "@X@TAG": no blank after the id
                line.flags |= GedcomLine::BadXref;
            }
        } else {
            xref = View(p + i + 1, e - i - 1);
            line.flags |= GedcomLine::BadXref;
            i = e;
        }
        while (i < n && (p[i] == ' ' || p[i] == '\t'))
            ++i;
    }
    const qsizetype tagStart = i;
    while (i < n && p[i] != ' ' && p[i] != '\t')
        ++i;
    tag = View(p + tagStart, i - tagStart);
    if (tag.isEmpty()) {
        line.flags |= GedcomLine::NoTag;
        return;
    }
    if (i < n)
        value = View(p + i + 1, n - i - 1);
}

} // namespace

void parseGedcomLine(QStringView text, GedcomLine &line)
{
    cutGedcomLine(text.utf16(), text.size(), line, line.xref, line.tag, line.value);
}

void parseGedcomLineBytes(QByteArrayView text, GedcomLine &line)
{
    line.raw8 = text;
    cutGedcomLine(text.data(), text.size(), line, line.xref8, line.tag8, line.value8);
}
