#include "prefs/prefscoldata.h"

#include "core/registry.h"

namespace {

QString quoted(const QString &text)
{
    QString copy = text;
    copy.replace(u'"', QStringLiteral("\"\""));
    return u'"' + copy + u'"';
}

// A small reader over one stored column text.
class ColumnTextReader
{
public:
    explicit ColumnTextReader(const QString &text) : m_text(text) {}

    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text.at(m_pos) == u' ' || m_text.at(m_pos) == u'\t'))
            ++m_pos;
    }
    bool quoted(QString *out)
    {
        skipBlanks();
        if (!take(u'"'))
            return false;
        out->clear();
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c != u'"') {
                out->append(c);
            } else if (m_pos < m_text.size() && m_text.at(m_pos) == u'"') {
                out->append(c);
                ++m_pos;
            } else {
                return true;
            }
        }
        return false; // no closing quote
    }
    // One of the letters (either case); returns its index in `letters`, -1 when none.
    int letter(const char *letters)
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return -1;
        const QChar c = m_text.at(m_pos).toUpper();
        for (int i = 0; letters[i]; ++i) {
            if (c == QLatin1Char(letters[i])) {
                ++m_pos;
                return i;
            }
        }
        return -1;
    }
    bool number(int *out)
    {
        skipBlanks();
        bool negative = false;
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'-') {
            negative = true;
            ++m_pos;
        }
        if (!digit())
            return false;
        qint64 value = 0;
        while (digit())
            value = std::min<qint64>(value * 10 + (m_text.at(m_pos++).unicode() - u'0'), 1 << 30);
        *out = negative ? 0 : int(value); // a negative width becomes 0
        return true;
    }
    void skipDigits()
    {
        while (digit())
            ++m_pos;
    }
    bool digit() const { return m_pos < m_text.size() && m_text.at(m_pos) >= u'0' && m_text.at(m_pos) <= u'9'; }
    bool take(QChar c)
    {
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool comma()
    {
        skipBlanks();
        return take(u',');
    }

private:
    const QString &m_text;
    int m_pos = 0;
};

} // namespace

QString CPrefsColData::ToText() const
{
    static const char alignLetters[] = {'L', 'R', 'C'};
    const char align = (alignment >= 0 && alignment <= 2) ? alignLetters[alignment] : 'L';
    return QStringLiteral("%1,%2,%3,%4,%5,%6")
        .arg(quoted(heading), quoted(expression), QChar::fromLatin1(align),
             QChar::fromLatin1(ascending ? 'U' : 'D'), QString::number(width),
             QChar::fromLatin1(checkColumn ? 'C' : 'N'));
}

bool CPrefsColData::FromText(const QString &text)
{
    ColumnTextReader in(text);
    QString newHeading;
    QString newExpression;
    if (!in.quoted(&newHeading) || !in.comma() || !in.quoted(&newExpression) || !in.comma())
        return false;
    const int align = in.letter("LRC");
    if (align < 0 || !in.comma())
        return false;
    const int sort = in.letter("DU");
    if (sort < 0 || !in.comma())
        return false;
    int newWidth = 0;
    if (!in.number(&newWidth))
        return false;
    // An older form followed the width with "-" and more digits: skipped.
    if (in.take(u'-'))
        in.skipDigits();
    if (!in.comma())
        return false;
    const int check = in.letter("CN");
    if (check < 0)
        return false;

    heading = newHeading;
    expression = newExpression;
    alignment = align;
    ascending = sort == 1;
    width = newWidth;
    checkColumn = check == 0;
    return true;
}

QString CPrefsSortKey::ToText() const
{
    return reverse ? QStringLiteral("%1,Alt").arg(column) : QString::number(column);
}

CPrefsSortKey CPrefsSortKey::FromText(const QString &text)
{
    CPrefsSortKey key;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return key;
    // The leading integer is the column (atoi: no number reads as 0).
    int pos = 0;
    bool negative = false;
    if (pos < trimmed.size() && (trimmed.at(pos) == u'-' || trimmed.at(pos) == u'+'))
        negative = trimmed.at(pos++) == u'-';
    qint64 value = 0;
    while (pos < trimmed.size() && trimmed.at(pos) >= u'0' && trimmed.at(pos) <= u'9')
        value = std::min<qint64>(value * 10 + (trimmed.at(pos++).unicode() - u'0'), 1 << 30);
    key.column = int(negative ? -value : value);
    const int comma = trimmed.indexOf(u',');
    key.reverse = comma >= 0 && comma + 1 < trimmed.size() && trimmed.at(comma + 1) == u'A';
    return key;
}

void PrefsReadColumnSet(const CRegKey &key, CPrefsColumnSet &set)
{
    const int count = int(std::min<quint32>(UtRegQueryDword(key, QStringLiteral("Column count"), 0), 1000));
    set.clear();
    set.reserve(count);
    for (int k = 1; k <= count; ++k) {
        CPrefsColData column;
        column.pixelWidth = int(UtRegQueryDword(key, QStringLiteral("ColWidth%1").arg(k), quint32(-1)));
        const QString text = UtRegQueryString(key, QStringLiteral("Col%1").arg(k), QString());
        if (!column.FromText(text))
            continue;
        // Only the fixed first column may go without an expression.
        if (!set.isEmpty() && column.expression.isEmpty())
            continue;
        set.append(column);
    }
}

void PrefsWriteColumnSet(CRegKey &key, const CPrefsColumnSet &set, bool widthsOnly)
{
    UtRegSetDword(key, QStringLiteral("Column count"), quint32(set.size()));
    for (int k = 1; k <= set.size(); ++k) {
        const CPrefsColData &column = set.at(k - 1);
        UtRegSetDword(key, QStringLiteral("ColWidth%1").arg(k), quint32(column.pixelWidth));
        if (!widthsOnly)
            UtRegSetString(key, QStringLiteral("Col%1").arg(k), column.ToText());
    }
}

namespace {

CPrefsColData fixedColumn()
{
    return CPrefsColData(QString(), QString(), 30, true);
}

CPrefsColData col(const char *heading, const char *expression, int width, bool ascending)
{
    return CPrefsColData(QString::fromUtf8(heading), QString::fromUtf8(expression), width, ascending);
}

const CPrefsColData recordId() { return col("Record Id", "=RecordId()", 11, true); }
const CPrefsColData updated() { return col("Updated", "=LastUpdated()", 16, false); }
const CPrefsColData links(int width) { return col("Links", "=LinksTo()", width, false); }

} // namespace

CPrefsColumnSet PrefsDefaultColumnSet(int kind)
{
    CPrefsColumnSet set{fixedColumn()};
    switch (kind) {
    case 0: // Individual
        set << recordId() << col("Dates", "=LifeDates()", 11, false)
            << col("Birth Place", "INDI.BIRT[preferred].PLAC", 13, true)
            << col("Relationship to Root", "=Relationship(FileRoot())", 25, true) << updated();
        break;
    case 1: // Family
        set << recordId() << col("Children", "=ChildCount()", 10, false)
            << col("Status", "FAM._STAT", 10, false) << updated();
        break;
    case 2: // Note
    case 5: // Submitter
    case 6: // Submission
        set << recordId() << links(7) << updated();
        break;
    case 3: // Source
        set << recordId() << col("Template", "%SOUR._SRCT>%", 16, true)
            << col("Generic Type", "SOUR._TYPE", 16, true) << links(11)
            << col("Pics etc", "=MediaCount()", 6, false) << updated();
        break;
    case 4: // Repository
        set << recordId() << col("Sources", "=LinksTo()", 9, false) << updated();
        break;
    case 7: // Media
        set << recordId() << col("Type", "=MediaType()", 9, true) << col("Format", "OBJE.FILE.FORM", 5, true)
            << col("Year", "OBJE._DATE:YEAR", 6, false) << links(7) << col("File", "OBJE.FILE", 30, false)
            << updated();
        break;
    case 8: // Place: no Record Id column
        set << col("Standardized", "_PLAC.STAN", 20, true) << col("Latitude/Longitude", "_PLAC.LATLONG", 20, true)
            << col("Note", "_PLAC.NOTE2", 20, true) << links(7) << updated();
        break;
    case 9: // Research Note
        set << recordId() << col("Type", "=GetLabelledText(%_RNOT.TEXT%, \"Type:\")", 11, false)
            << col("Date", "=GetLabelledText(%_RNOT.TEXT%, \"Date:\")", 11, false)
            << col("Status", "=GetLabelledText(%_RNOT.TEXT%, \"Status:\")", 11, false) << links(7) << updated();
        break;
    case 10: // Source Template
        set << recordId() << col("Collection", "%_SRCT.COLL%", 20, false)
            << col("Category", "%_SRCT.CATG%", 20, false) << col("Subcategory", "%_SRCT.SUBC%", 20, false)
            << col("Reference", "%_SRCT.REFN%", 11, false) << links(7) << updated();
        break;
    default:
        break;
    }
    return set;
}

CPrefsColumnSet PrefsDefaultFamilySearchColumns()
{
    return CPrefsColumnSet{fixedColumn(),
                           col("Record Id", "=RecordId()", 9, true),
                           col("FamilySearch Id", "INDI._FSID", 13, false),
                           col("Dates", "=LifeDates()", 11, false),
                           col("Relationship to Root", "=Relationship(FileRoot())", 25, true),
                           updated()};
}
