#include "report/engine/rptplugin.h"

namespace {

// Reads one field from position; stops at "|" (taken), a line feed or, for
// the last field, "~" (both left), or the end.
QString ReadField(const QString &text, int &position, bool last, bool &more)
{
    QString field;
    more = false;
    const int n = int(text.size());
    while (position < n) {
        const QChar c = text[position];
        if (c == u'\\' && position + 1 < n) {
            field += text[position + 1];
            position += 2;
            continue;
        }
        if (c == u'|') {
            ++position;
            more = true;
            return field;
        }
        if (c == u'\n' || c == u'\r' || (last && c == u'~'))
            return field;
        field += c;
        ++position;
    }
    return field;
}

bool StartsWithWord(const QString &text, int &position, const char *word)
{
    const QString w = QString::fromLatin1(word);
    if (text.mid(position, w.size()).compare(w, Qt::CaseInsensitive) != 0)
        return false;
    position += int(w.size());
    return true;
}

void SkipBlanks(const QString &text, int &position)
{
    while (position < text.size() && (text[position] == u' ' || text[position] == u'\t'))
        ++position;
}

// "(a;b;c)" from position: the items; nothing when no list opens there.
QStringList ReadItemList(const QString &text, int &position)
{
    SkipBlanks(text, position);
    QStringList items;
    if (position >= text.size() || text[position] != u'(')
        return items;
    const int close = int(text.indexOf(u')', position + 1));
    const QString inner = text.mid(position + 1, close < 0 ? -1 : close - position - 1);
    position = close < 0 ? int(text.size()) : close + 1;
    for (const QString &item : inner.split(u';'))
        items.append(item.trimmed());
    return items;
}

// A number at position (blanks first); 0 when none.
int ReadNumber(const QString &text, int &position)
{
    SkipBlanks(text, position);
    int start = position;
    if (position < text.size() && (text[position] == u'-' || text[position] == u'+'))
        ++position;
    while (position < text.size() && text[position].isDigit())
        ++position;
    return text.mid(start, position - start).toInt();
}

} // namespace

bool ParsePluginOptionDefinition(const QString &text, int &position, CRptPluginOptionDef &out)
{
    out = CRptPluginOptionDef();
    if (position < 0 || position >= text.size() || text[position] != u'~')
        return false;
    ++position;
    bool more = false;
    out.key = ReadField(text, position, false, more).trimmed();
    if (more)
        out.label = ReadField(text, position, false, more);
    if (more)
        out.type = ReadField(text, position, false, more).trimmed();
    const bool isStatic = out.type.startsWith(QLatin1String("static"), Qt::CaseInsensitive);
    if (more && !isStatic)
        out.defaultValue = ReadField(text, position, false, more).trimmed();
    if (more)
        out.layout = ReadField(text, position, true, more).trimmed();
    // Anything after the layout belongs to no field: go on to the definition's end.
    while (more) {
        ReadField(text, position, true, more);
    }
    return true;
}

bool PluginValueChecked(const QString &value)
{
    return value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 && value != QLatin1String("0");
}

std::vector<CRptPluginControl> ParsePluginOptions(const QString &text)
{
    std::vector<CRptPluginControl> controls;
    int position = 0;
    int row = 0;
    int x = 0;
    int nextId = 8001;
    const int n = int(text.size());
    while (position < n) {
        const QChar c = text[position];
        if (c == u'\n') {
            ++row;
            x = 0;
            ++position;
            continue;
        }
        if (c != u'~') {
            ++position;
            continue;
        }
        CRptPluginOptionDef def;
        ParsePluginOptionDefinition(text, position, def);
        if (def.type.isEmpty() || def.layout.isEmpty())
            continue;
        CRptPluginControl control;
        control.id = nextId++;
        control.key = def.key;
        control.label = def.label.trimmed();
        control.defaultValue = def.defaultValue;
        control.row = row;
        int at = 0;
        const QString &type = def.type;
        if (StartsWithWord(type, at, "dropdownlist")) {
            control.kind = CRptPluginControl::kDropList;
            control.items = ReadItemList(type, at);
        } else if (StartsWithWord(type, at, "dropdownedit")) {
            control.kind = CRptPluginControl::kDropEdit;
            SkipBlanks(type, at);
            StartsWithWord(type, at, "integer");
            SkipBlanks(type, at);
            // A range "(low:high)" is read past; the item list follows.
            if (at < type.size() && type[at] == u'(') {
                const int close = int(type.indexOf(u')', at));
                const QString inner = type.mid(at + 1, close < 0 ? -1 : close - at - 1);
                if (inner.contains(u':') && !inner.contains(u';'))
                    at = close < 0 ? int(type.size()) : close + 1;
            }
            control.items = ReadItemList(type, at);
        } else if (StartsWithWord(type, at, "integer")) {
            control.kind = CRptPluginControl::kInteger;
        } else if (StartsWithWord(type, at, "edit")) {
            control.kind = CRptPluginControl::kEdit;
        } else if (StartsWithWord(type, at, "checkbox")) {
            control.kind = CRptPluginControl::kCheckBox;
        } else {
            // "static", and any word the page does not know, give the label only.
            control.kind = CRptPluginControl::kStatic;
        }
        int p = 0;
        const int labelWidth = ReadNumber(def.layout, p);
        int controlWidth = 0, gap = 0;
        SkipBlanks(def.layout, p);
        if (p < def.layout.size() && def.layout[p] == u':') {
            ++p;
            controlWidth = ReadNumber(def.layout, p);
            SkipBlanks(def.layout, p);
        }
        if (p < def.layout.size() && def.layout[p] == u'(') {
            ++p;
            gap = ReadNumber(def.layout, p);
        }
        for (int i = 0; i < def.label.size() && def.label[i] == u' '; ++i)
            x += 4;
        if (control.kind == CRptPluginControl::kCheckBox) {
            control.controlX = x;
            control.controlWidth = labelWidth;
            x += labelWidth + gap;
        } else {
            control.hasLabel = true;
            control.labelX = x;
            control.labelWidth = labelWidth;
            x += labelWidth;
            control.controlX = x;
            control.controlWidth = control.kind == CRptPluginControl::kStatic ? 0 : controlWidth;
            x += controlWidth + gap;
        }
        controls.push_back(control);
    }
    return controls;
}
