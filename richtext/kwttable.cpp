#include "richtext/kwttable.h"

namespace {

bool StartsAtNoCase(const QString &text, int pos, QLatin1StringView what)
{
    return QStringView(text).mid(pos, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// The end of the tag that starts at pos (just past its '>'); -1 when the tag
// has no end. Quoted parameters may hold '>' and escaped quotes.
int TagEnd(const QString &text, int pos)
{
    bool quoted = false;
    for (int i = pos + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted && c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'>' && !quoted)
            return i + 1;
    }
    return -1;
}

// Past the "</table>" that closes the table whose "<table" is at pos (nested
// tables counted); -1 when it is not closed.
int NestedTableEnd(const QString &text, int pos)
{
    int depth = 0;
    int i = pos;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            i += 2;
            continue;
        }
        if (c != u'<') {
            ++i;
            continue;
        }
        if (StartsAtNoCase(text, i, QLatin1StringView("</table>"))) {
            i += 8;
            if (--depth == 0)
                return i;
            continue;
        }
        const bool opens = StartsAtNoCase(text, i, QLatin1StringView("<table"));
        const int end = TagEnd(text, i);
        if (end < 0)
            return -1;
        if (opens)
            ++depth;
        i = end;
    }
    return -1;
}

QString TrimOneBlank(QString cell)
{
    if (cell.startsWith(u' '))
        cell.remove(0, 1);
    if (cell.endsWith(u' '))
        cell.chop(1);
    return cell;
}

// The eight character formats a cell keeps to itself: the opening tag is the
// whole tag name ("<b>" or "<fs=", never a longer name beginning the same way).
struct FormatKind
{
    QLatin1StringView open;
    QLatin1StringView close;
};
const FormatKind kFormatKinds[] = {
    {QLatin1StringView("<b>"), QLatin1StringView("</b>")},
    {QLatin1StringView("<i>"), QLatin1StringView("</i>")},
    {QLatin1StringView("<u>"), QLatin1StringView("</u>")},
    {QLatin1StringView("<s>"), QLatin1StringView("</s>")},
    {QLatin1StringView("<fs="), QLatin1StringView("</fs>")},
    {QLatin1StringView("<font="), QLatin1StringView("</font>")},
    {QLatin1StringView("<clr="), QLatin1StringView("</clr>")},
    {QLatin1StringView("<hl="), QLatin1StringView("</hl>")},
};

} // namespace

void CKwtTable::Clear()
{
    m_value = CRichText();
    m_widths.clear();
    m_rows.clear();
}

QString CKwtTable::Cell(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= m_rows[row].size())
        return QString();
    return m_rows[row][column];
}

bool CKwtTable::Load(const CRichText &table, bool keepFormatting)
{
    Clear();
    m_value = table;
    const QString &text = m_value.text;
    // The table command with its widths alone.
    if (!StartsAtNoCase(text, 0, QLatin1StringView("<table=\""))) {
        Clear();
        return false;
    }
    const int widthsStart = 8;
    const int widthsEnd = int(text.indexOf(u'"', widthsStart));
    if (widthsEnd < 0 || widthsEnd + 1 >= text.size() || text.at(widthsEnd + 1) != u'>') {
        Clear();
        return false;
    }
    m_widths = text.mid(widthsStart, widthsEnd - widthsStart).split(u'|');
    int pos = int(text.indexOf(u'<', widthsEnd + 2));
    bool closed = false;
    while (pos >= 0 && pos < text.size()) {
        if (StartsAtNoCase(text, pos, QLatin1StringView("<row>"))) {
            pos += 5;
            if (!ReadRow(text, pos)) {
                Clear();
                return false;
            }
            continue;
        }
        if (StartsAtNoCase(text, pos, QLatin1StringView("</table>"))) {
            closed = true;
            break;
        }
        Clear();
        return false;
    }
    if (!closed) {
        Clear();
        return false;
    }
    for (const QStringList &row : m_rows)
        if (row.size() != m_widths.size()) {
            Clear();
            return false;
        }
    if (!keepFormatting)
        MakeCellsSelfContained();
    return true;
}

// Reads the cells after "<row>" up to "</row>"; pos ends at the next '<'
// after it (or -1 at the end of the text).
bool CKwtTable::ReadRow(const QString &text, int &pos)
{
    QStringList cells;
    int start = pos;
    int i = pos;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            i += 2;
            continue;
        }
        if (c == u'|') {
            cells << TrimOneBlank(text.mid(start, i - start));
            start = ++i;
            continue;
        }
        if (c != u'<') {
            ++i;
            continue;
        }
        if (StartsAtNoCase(text, i, QLatin1StringView("</row>"))) {
            cells << TrimOneBlank(text.mid(start, i - start));
            m_rows << cells;
            pos = int(text.indexOf(u'<', i + 6));
            return true;
        }
        const int end = StartsAtNoCase(text, i, QLatin1StringView("<table")) ? NestedTableEnd(text, i)
                                                                              : TagEnd(text, i);
        if (end < 0)
            return false;
        i = end;
    }
    return false;   // the row never ends
}

void CKwtTable::MakeCellsSelfContained()
{
    for (const FormatKind &kind : kFormatKinds) {
        QString carried;
        for (QStringList &row : m_rows) {
            for (QString &cell : row) {
                const QString original = cell;
                QString out = carried + original;
                int i = 0;
                while (i < original.size()) {
                    const QChar c = original.at(i);
                    if (c == u'\\') {
                        i += 2;
                        continue;
                    }
                    if (c != u'<') {
                        ++i;
                        continue;
                    }
                    const int end = TagEnd(original, i);
                    if (end < 0)
                        break;
                    if (StartsAtNoCase(original, i, kind.open))
                        carried = original.mid(i, end - i);
                    else if (StartsAtNoCase(original, i, kind.close))
                        carried.clear();
                    i = end;
                }
                if (!carried.isEmpty())
                    out += kind.close;
                cell = out;
            }
        }
    }
}

bool CKwtTable::Write(CRichText &out) const
{
    if (m_widths.isEmpty()) {
        out.text.clear();
        out.links.Clear();
        return true;
    }
    QString text = QStringLiteral("<table=\"") + m_widths.join(u'|') + QStringLiteral("\">\n");
    for (const QStringList &row : m_rows)
        text += QStringLiteral("<row>") + row.join(u'|') + QStringLiteral("</row>\n");
    text += QStringLiteral("</table>\n");
    out.text = text;
    out.links = m_value.links;
    return true;
}

bool CKwtTable::InsertRows(int row, bool before, int count)
{
    if (row < 0 || count < 1 || ColumnCount() == 0 || row >= RowCount())
        return false;
    const int at = before ? row : row + 1;
    for (int n = 0; n < count; ++n) {
        QStringList empty;
        for (int c = 0; c < ColumnCount(); ++c)
            empty << QString();
        m_rows.insert(at, empty);
    }
    return true;
}

bool CKwtTable::InsertColumns(int column, bool before, int count)
{
    if (column < 0 || count < 1 || column >= ColumnCount())
        return false;
    const int at = before ? column : column + 1;
    for (int n = 0; n < count; ++n) {
        m_widths.insert(at, QString::fromLatin1(kNewColumnWidth));
        for (QStringList &row : m_rows)
            row.insert(std::min<qsizetype>(at, row.size()), QString());
    }
    return true;
}

bool CKwtTable::DeleteRow(int row)
{
    if (row < 0 || row >= RowCount())
        return false;
    m_rows.removeAt(row);
    if (m_rows.isEmpty())
        Clear();
    return true;
}

bool CKwtTable::DeleteColumn(int column)
{
    if (column < 0 || column >= ColumnCount())
        return false;
    m_widths.removeAt(column);
    for (QStringList &row : m_rows)
        if (column < row.size())
            row.removeAt(column);
    if (m_widths.isEmpty())
        Clear();
    return true;
}

bool CKwtTable::MoveRow(int row, bool up)
{
    const int other = up ? row - 1 : row + 1;
    if (row < 0 || row >= RowCount() || other < 0 || other >= RowCount())
        return false;
    m_rows.swapItemsAt(row, other);
    return true;
}

bool CKwtTable::MoveColumn(int column, bool left)
{
    const int other = left ? column - 1 : column + 1;
    if (column < 0 || column >= ColumnCount() || other < 0 || other >= ColumnCount())
        return false;
    m_widths.swapItemsAt(column, other);
    for (QStringList &row : m_rows)
        row.swapItemsAt(column, other);
    return true;
}
