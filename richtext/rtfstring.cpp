#include "richtext/rtfstring.h"

int RtfFindGroupEnd(const QByteArray &rtf, int start)
{
    if (start < 0)
        return -1;
    int depth = 0;
    for (int i = start; i < rtf.size(); ++i) {
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}')
            --depth;
        if (depth == 0)
            return i + 1;
    }
    return -1;
}

void RtfCutGroup(QByteArray &rtf, int start, QByteArray &group)
{
    const int end = RtfFindGroupEnd(rtf, start);
    if (end < 0)
        return;
    group = rtf.mid(start, end - start);
    rtf.remove(start, end - start);
}

void RtfRemoveGroup(QByteArray &rtf, int start)
{
    QByteArray group;
    RtfCutGroup(rtf, start, group);
}

void RtfInsertAt(QByteArray &rtf, const char *text, int index)
{
    if (index >= 0 && index <= rtf.size())
        rtf.insert(index, text);
}

void RtfRemoveControlWord(QByteArray &rtf, const QByteArray &word)
{
    const int at = int(rtf.indexOf(word));
    if (at < 0)
        return;
    int length = int(word.size());
    if (at + length < rtf.size() && rtf[at + length] == ' ')
        ++length;
    rtf.remove(at, length);
}

int RtfSkipControls(const QByteArray &rtf, int start)
{
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    int i = qMax(0, start);
    const int n = int(rtf.size());
    while (i < n) {
        const char c = rtf[i];
        if (c == '{' || c == '}' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\')
            return i;
        if (i + 1 < n && rtf[i + 1] == '\'')
            return i;
        if (i + 2 < n && rtf[i + 1] == 'u' && (rtf[i + 2] == '-' || isDigit(rtf[i + 2])))
            return i;
        int j = i + 1;
        while (j < n && isLetter(rtf[j]))
            ++j;
        if (j == i + 1)
            return i;   // a control symbol such as \{ is text
        if (j < n && rtf[j] == '-')
            ++j;
        while (j < n && isDigit(rtf[j]))
            ++j;
        if (j < n && rtf[j] == ' ')
            ++j;
        i = j;
    }
    return -1;
}

namespace {

int ComponentAfter(const QByteArray &entry, const char *name)
{
    const int at = int(entry.indexOf(name));
    if (at < 0)
        return -1;
    int i = at + int(qstrlen(name));
    int value = 0;
    bool any = false;
    while (i < entry.size() && entry[i] >= '0' && entry[i] <= '9' && value < 100000) {
        value = value * 10 + (entry[i++] - '0');
        any = true;
    }
    return any ? value : -1;
}

} // namespace

int RtfFindColour(const QByteArray &colourTable, int kind)
{
    if (kind != 0 && kind != 1)
        return -1;
    int at = int(colourTable.indexOf(';'));
    if (at < 0)
        return -1;
    int index = 1;
    while (true) {
        const int next = int(colourTable.indexOf(';', at + 1));
        if (next < 0)
            return -1;
        const QByteArray entry = colourTable.mid(at + 1, next - at - 1);
        if (ComponentAfter(entry, "\\red") == (kind == 0 ? 0 : 255) && ComponentAfter(entry, "\\green") == 0
            && ComponentAfter(entry, "\\blue") == 0)
            return index;
        ++index;
        at = next;
    }
}

int RtfAddColour(QByteArray &colourTable, int kind)
{
    if ((kind != 0 && kind != 1) || colourTable.isEmpty())
        return -1;
    const int index = int(colourTable.count(';'));
    colourTable.insert(colourTable.size() - 1, kind == 0 ? "\\red0\\green0\\blue0;" : "\\red255\\green0\\blue0;");
    return index;
}

bool KwtUnescape(QString &text)
{
    if (!text.contains(u'\\'))
        return true;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            if (++i < text.size())
                out += text[i];
            continue;
        }
        out += text[i];
    }
    text = out;
    return true;
}
