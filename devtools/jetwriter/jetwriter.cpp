#include "jetwriter.h"

#include <QDateTime>
#include <QFile>

#include <cstring>

namespace jetwriter {

namespace {

constexpr int kPage = 4096;
constexpr int kDataHeader = 14;       // type, 1, free space, owner, stamp, row count
constexpr int kTdefColumns = 63;      // first column entry of a table definition
constexpr int kColumnEntry = 25;

enum : unsigned char { TypeBool = 0x01, TypeLong = 0x04, TypeDouble = 0x07, TypeDate = 0x08, TypeText = 0x0a,
                       TypeOle = 0x0b, TypeMemo = 0x0c };

void put16(QByteArray &b, int at, int v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}

void put32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

void append16(QByteArray &b, int v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

void append32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

void appendDouble(QByteArray &b, double d)
{
    quint64 bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i)
        b.append(char((bits >> (8 * i)) & 0xff));
}

// The header's scrambled part: RC4 with the fixed key every reader knows.
void rc4(const unsigned char *key, int keyLength, unsigned char *data, int length)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keyLength]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xff];
    }
}

// Jet 4 text: "compressed" (0xFF 0xFE and one byte a character) when every
// character is in 1..255, else UCS-2 little-endian.
QByteArray encodeText(const QString &text)
{
    bool narrow = true;
    for (const QChar c : text)
        if (c.unicode() == 0 || c.unicode() > 0xff) {
            narrow = false;
            break;
        }
    QByteArray out;
    if (narrow) {
        out.reserve(text.size() + 2);
        out.append(char(0xff));
        out.append(char(0xfe));
        for (const QChar c : text)
            out.append(char(c.unicode()));
    } else {
        out.reserve(text.size() * 2);
        for (const QChar c : text)
            append16(out, c.unicode());
    }
    return out;
}

QByteArray encodeName(const QString &name)
{
    QByteArray out;
    for (const QChar c : name)
        append16(out, c.unicode());
    return out;
}

unsigned char typeCode(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Long: return TypeLong;
    case ColumnKind::Text: return TypeText;
    case ColumnKind::Memo: return TypeMemo;
    case ColumnKind::YesNo: return TypeBool;
    case ColumnKind::Double: return TypeDouble;
    case ColumnKind::Date: return TypeDate;
    }
    return TypeLong;
}

int fixedSize(unsigned char type)
{
    switch (type) {
    case TypeLong: return 4;
    case TypeDouble:
    case TypeDate: return 8;
    default: return 0;
    }
}

bool isFixed(unsigned char type) { return type == TypeBool || type == TypeLong || type == TypeDouble || type == TypeDate; }

// A column as it is laid out.
struct Layout
{
    QString name;
    unsigned char type = TypeLong;
    int number = 0;        // position in the table and in the null mask
    int varIndex = 0;      // among the variable columns
    int fixedOffset = 0;   // among the fixed bytes
};

struct TableLayout
{
    QString name;
    QList<Layout> columns;
    int fixedBytes = 0;
    int varCount = 0;
    bool system = false;
};

TableLayout layoutOf(const QString &name, const QList<QPair<QString, unsigned char>> &columns, bool system)
{
    TableLayout t;
    t.name = name;
    t.system = system;
    for (int i = 0; i < columns.size(); ++i) {
        Layout c;
        c.name = columns.at(i).first;
        c.type = columns.at(i).second;
        c.number = i;
        if (isFixed(c.type)) {
            c.fixedOffset = t.fixedBytes;
            t.fixedBytes += fixedSize(c.type);
        } else {
            c.varIndex = t.varCount++;
        }
        t.columns.append(c);
    }
    return t;
}

double oleDate(const QVariant &v)
{
    const QDate epoch(1899, 12, 30);
    if (v.typeId() == QMetaType::QDate)
        return double(epoch.daysTo(v.toDate()));
    const QDateTime when = v.toDateTime();
    return double(epoch.daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

class Builder
{
public:
    QList<QByteArray> pages;

    int newPage()
    {
        pages.append(QByteArray(kPage, '\0'));
        return int(pages.size() - 1);
    }

    // Long values beyond the row: a chain of LVAL pages, one row each.
    quint32 storeLong(const QByteArray &data)
    {
        constexpr int chunk = kPage - kDataHeader - 2 - 4;
        QList<int> chain;
        for (qsizetype at = 0; at < data.size(); at += chunk)
            chain.append(newPage());
        for (int i = 0; i < chain.size(); ++i) {
            QByteArray &p = pages[chain.at(i)];
            const QByteArray piece = data.mid(qsizetype(i) * chunk, chunk);
            const int rowLength = 4 + int(piece.size());
            const int start = kPage - rowLength;
            p[0] = 0x01;
            p[1] = 0x01;
            std::memcpy(p.data() + 4, "LVAL", 4);
            put16(p, 12, 1);
            put16(p, 14, start);
            put16(p, 2, kPage - kDataHeader - 2 - rowLength);
            put32(p, start, i + 1 < chain.size() ? quint32(chain.at(i + 1)) << 8 : 0);
            std::memcpy(p.data() + start + 4, piece.constData(), size_t(piece.size()));
        }
        return quint32(chain.first()) << 8;
    }

    QByteArray encodeRow(const TableLayout &t, const Row &row)
    {
        const int n = int(t.columns.size());
        QByteArray fixed(t.fixedBytes, '\0');
        QByteArray nullMask((n + 7) / 8, '\0');
        QList<QByteArray> vars(t.varCount);
        for (const Layout &c : t.columns) {
            const QVariant v = c.number < row.size() ? row.at(c.number) : QVariant();
            const bool present = v.isValid() && !v.isNull();
            if (c.type == TypeBool) {
                if (present && v.toBool())
                    nullMask[c.number / 8] = char(nullMask.at(c.number / 8) | (1 << (c.number % 8)));
                continue;
            }
            if (!present)
                continue;
            nullMask[c.number / 8] = char(nullMask.at(c.number / 8) | (1 << (c.number % 8)));
            QByteArray bytes;
            switch (c.type) {
            case TypeLong: append32(bytes, quint32(qint32(v.toLongLong()))); break;
            case TypeDouble: appendDouble(bytes, v.toDouble()); break;
            case TypeDate: appendDouble(bytes, oleDate(v)); break;
            case TypeText: bytes = encodeText(v.toString()); break;
            case TypeMemo: {
                const QByteArray text = encodeText(v.toString());
                if (text.size() <= 1000) {
                    append32(bytes, quint32(text.size()) | 0x80000000u);
                    append32(bytes, 0);
                    append32(bytes, 0);
                    bytes += text;
                } else {
                    append32(bytes, quint32(text.size()));
                    append32(bytes, storeLong(text));
                    append32(bytes, 0);
                }
                break;
            }
            default: break;
            }
            if (isFixed(c.type))
                std::memcpy(fixed.data() + c.fixedOffset, bytes.constData(), size_t(bytes.size()));
            else
                vars[c.varIndex] = bytes;
        }
        QByteArray out;
        append16(out, n);
        out += fixed;
        if (t.varCount > 0) {
            QList<int> offsets;
            for (const QByteArray &v : std::as_const(vars)) {
                offsets.append(int(out.size()));
                out += v;
            }
            offsets.append(int(out.size()));   // end of the variable data
            for (int i = int(offsets.size()) - 1; i >= 0; --i)
                append16(out, offsets.at(i));
            append16(out, t.varCount);
        }
        out += nullMask;
        return out;
    }

    // Data pages of a table; returns their numbers.
    QList<int> writeRows(const TableLayout &t, int tdefPage, const QList<Row> &rows, QString *error)
    {
        QList<int> used;
        int page = -1;
        int count = 0;
        int end = kPage;
        for (const Row &row : rows) {
            const QByteArray bytes = encodeRow(t, row);
            if (bytes.size() > kPage - kDataHeader - 2) {
                *error = QStringLiteral("A row of table '%1' does not fit a page").arg(t.name);
                return {};
            }
            if (page < 0 || end - int(bytes.size()) < kDataHeader + 2 * (count + 1) || count >= 255) {
                page = newPage();
                used.append(page);
                QByteArray &p = pages[page];
                p[0] = 0x01;
                p[1] = 0x01;
                put32(p, 4, quint32(tdefPage));
                count = 0;
                end = kPage;
            }
            QByteArray &p = pages[page];
            end -= int(bytes.size());
            std::memcpy(p.data() + end, bytes.constData(), size_t(bytes.size()));
            put16(p, kDataHeader + 2 * count, end);
            ++count;
            put16(p, 12, count);
            put16(p, 2, end - kDataHeader - 2 * count);
        }
        return used;
    }

    void writeDefinition(const TableLayout &t, int page, int rowCount, quint32 usageRow)
    {
        QByteArray &p = pages[page];
        p[0] = 0x02;
        p[1] = 0x01;
        put32(p, 16, quint32(rowCount));
        p[40] = char(t.system ? 0x53 : 0x4e);
        const int n = int(t.columns.size());
        put16(p, 41, n);
        put16(p, 43, t.varCount);
        put16(p, 45, n);
        put32(p, 55, usageRow);
        put32(p, 59, usageRow);
        int at = kTdefColumns;
        for (const Layout &c : t.columns) {
            p[at] = char(c.type);
            put16(p, at + 5, c.number);
            put16(p, at + 7, isFixed(c.type) ? 0 : c.varIndex);
            put16(p, at + 9, c.number);
            if (c.type == TypeText || c.type == TypeMemo)
                put16(p, at + 11, 0x409);   // general sort order
            p[at + 15] = char((isFixed(c.type) ? 0x01 : 0x00) | 0x02);
            put16(p, at + 21, isFixed(c.type) ? c.fixedOffset : 0);
            put16(p, at + 23, c.type == TypeText ? 510 : fixedSize(c.type));
            at += kColumnEntry;
        }
        for (const Layout &c : t.columns) {
            const QByteArray name = encodeName(c.name);
            put16(p, at, int(name.size()));
            std::memcpy(p.data() + at + 2, name.constData(), size_t(name.size()));
            at += 2 + int(name.size());
        }
        put32(p, 8, quint32(at - 8));
        put16(p, 2, kPage - at);
    }
};

// A usage map row: type 0, the first page, one bit a page from there.
QByteArray usageMap(const QList<int> &used)
{
    QByteArray map;
    map.append(char(0));
    const int first = used.isEmpty() ? 0 : used.first();
    append32(map, quint32(first));
    const int last = used.isEmpty() ? first : used.last();
    QByteArray bits((last - first) / 8 + 1, '\0');
    for (int page : used)
        bits[(page - first) / 8] = char(bits.at((page - first) / 8) | (1 << ((page - first) % 8)));
    map += bits;
    return map;
}

} // namespace

QByteArray WriteDatabase(const QList<Table> &tables, QString *error)
{
    QString dummy;
    if (!error)
        error = &dummy;
    if (tables.size() > kMaxTables) {
        *error = QStringLiteral("More than %1 tables").arg(kMaxTables);
        return {};
    }
    Builder b;
    b.newPage();   // 0: header
    b.newPage();   // 1: spare data page
    b.newPage();   // 2: the catalog's definition (always page 2)
    {
        QByteArray &h = b.pages[0];
        h[0] = 0x00;
        h[1] = 0x01;
        std::memcpy(h.data() + 4, "Standard Jet DB", 15);
        h[0x14] = 0x01;   // Jet 4
        put16(h, 0x3c, 0x4e4);
        put32(h, 0x3e, 0);
        put16(h, 0x6e, 0x409);
        static const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
        rc4(key, 4, reinterpret_cast<unsigned char *>(h.data() + 0x18), 128);
        QByteArray &spare = b.pages[1];
        spare[0] = 0x01;
        spare[1] = 0x01;
        put16(spare, 2, kPage - kDataHeader);
    }

    struct Done
    {
        TableLayout layout;
        int tdef = 0;
        int rows = 0;
        QList<int> used;
    };
    QList<Done> done;
    for (const Table &table : tables) {
        if (table.columns.isEmpty() || table.columns.size() > kMaxColumns) {
            *error = QStringLiteral("Table '%1' needs 1 to %2 columns").arg(table.name).arg(kMaxColumns);
            return {};
        }
        QList<QPair<QString, unsigned char>> columns;
        for (const Column &c : table.columns)
            columns.append({c.name, typeCode(c.kind)});
        for (const Row &row : table.rows)
            for (int i = 0; i < row.size() && i < table.columns.size(); ++i)
                if (table.columns.at(i).kind == ColumnKind::Memo && row.at(i).toString().size() * 2 > kMaxMemoBytes) {
                    *error = QStringLiteral("A memo of table '%1' is longer than 1 MB").arg(table.name);
                    return {};
                }
        Done d;
        d.layout = layoutOf(table.name, columns, false);
        d.tdef = b.newPage();
        d.rows = int(table.rows.size());
        d.used = b.writeRows(d.layout, d.tdef, table.rows, error);
        if (!error->isEmpty())
            return {};
        done.append(d);
    }

    // The catalog: one row a table (its definition page is its id).
    const TableLayout catalog = layoutOf(QStringLiteral("MSysObjects"),
                                         {{QStringLiteral("Id"), TypeLong},
                                          {QStringLiteral("Name"), TypeText},
                                          {QStringLiteral("Type"), TypeLong},
                                          {QStringLiteral("Flags"), TypeLong},
                                          {QStringLiteral("LvProp"), TypeOle}},
                                         true);
    QList<Row> catalogRows;
    for (const Done &d : std::as_const(done))
        catalogRows.append({QVariant(d.tdef), QVariant(d.layout.name), QVariant(1), QVariant(0), QVariant()});
    Done cat;
    cat.layout = catalog;
    cat.tdef = 2;
    cat.rows = int(catalogRows.size());
    cat.used = b.writeRows(catalog, 2, catalogRows, error);
    if (!error->isEmpty())
        return {};
    done.prepend(cat);

    // Usage maps, as rows of map pages after everything else.
    int mapPage = -1;
    int count = 0;
    int end = kPage;
    for (Done &d : done) {
        const QByteArray map = usageMap(d.used);
        if (mapPage < 0 || end - int(map.size()) < kDataHeader + 2 * (count + 1)) {
            mapPage = b.newPage();
            QByteArray &p = b.pages[mapPage];
            p[0] = 0x01;
            p[1] = 0x01;
            count = 0;
            end = kPage;
        }
        QByteArray &p = b.pages[mapPage];
        end -= int(map.size());
        std::memcpy(p.data() + end, map.constData(), size_t(map.size()));
        put16(p, kDataHeader + 2 * count, end);
        b.writeDefinition(d.layout, d.tdef, d.rows, (quint32(mapPage) << 8) | quint32(count));
        ++count;
        put16(p, 12, count);
        put16(p, 2, end - kDataHeader - 2 * count);
    }

    QByteArray out;
    out.reserve(b.pages.size() * kPage);
    for (const QByteArray &p : std::as_const(b.pages))
        out += p;
    return out;
}

bool WriteDatabaseFile(const QList<Table> &tables, const QString &path, QString *error)
{
    const QByteArray bytes = WriteDatabase(tables, error);
    if (bytes.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        if (error)
            *error = QStringLiteral("Cannot write '%1'").arg(path);
        return false;
    }
    return true;
}

namespace {

QString unescape(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= field.size()) {
            out += c;
            continue;
        }
        const QChar next = field.at(++i);
        if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (next == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else
            out += next;
    }
    return out;
}

} // namespace

bool ParseDescription(const QString &text, QList<Table> *tables, QString *error)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    Table *current = nullptr;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        const auto fail = [&](const QString &message) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(n + 1).arg(message);
            return false;
        };
        if (fields.first() == QLatin1String("table")) {
            if (fields.size() != 2 || fields.at(1).isEmpty())
                return fail(QStringLiteral("table needs one name"));
            tables->append(Table{fields.at(1), {}, {}});
            current = &tables->last();
            continue;
        }
        if (!current)
            return fail(QStringLiteral("no table yet"));
        if (fields.first() == QLatin1String("columns")) {
            for (int i = 1; i < fields.size(); ++i) {
                const int colon = int(fields.at(i).lastIndexOf(QLatin1Char(':')));
                if (colon <= 0)
                    return fail(QStringLiteral("column '%1' has no kind").arg(fields.at(i)));
                const QString kind = fields.at(i).mid(colon + 1);
                Column c;
                c.name = fields.at(i).left(colon);
                if (kind == QLatin1String("long"))
                    c.kind = ColumnKind::Long;
                else if (kind == QLatin1String("text"))
                    c.kind = ColumnKind::Text;
                else if (kind == QLatin1String("memo"))
                    c.kind = ColumnKind::Memo;
                else if (kind == QLatin1String("yesno"))
                    c.kind = ColumnKind::YesNo;
                else if (kind == QLatin1String("double"))
                    c.kind = ColumnKind::Double;
                else if (kind == QLatin1String("date"))
                    c.kind = ColumnKind::Date;
                else
                    return fail(QStringLiteral("unknown kind '%1'").arg(kind));
                current->columns.append(c);
            }
            continue;
        }
        if (current->columns.isEmpty())
            return fail(QStringLiteral("row before columns"));
        if (fields.size() != current->columns.size())
            return fail(QStringLiteral("%1 fields for %2 columns").arg(fields.size()).arg(current->columns.size()));
        Row row;
        for (int i = 0; i < fields.size(); ++i) {
            const QString &raw = fields.at(i);
            if (raw == QLatin1String("\\N")) {
                row.append(QVariant());
                continue;
            }
            const QString value = unescape(raw);
            bool ok = true;
            switch (current->columns.at(i).kind) {
            case ColumnKind::Long: row.append(value.trimmed().toLongLong(&ok)); break;
            case ColumnKind::Double: row.append(value.trimmed().toDouble(&ok)); break;
            case ColumnKind::YesNo: {
                const QString v = value.trimmed().toLower();
                ok = v == QLatin1String("yes") || v == QLatin1String("no") || v == QLatin1String("1") ||
                     v == QLatin1String("0") || v == QLatin1String("-1");
                row.append(v == QLatin1String("yes") || v == QLatin1String("1") || v == QLatin1String("-1"));
                break;
            }
            case ColumnKind::Date: {
                const QDate d = QDate::fromString(value.trimmed(), Qt::ISODate);
                ok = d.isValid();
                row.append(d);
                break;
            }
            default: row.append(value); break;
            }
            if (!ok)
                return fail(QStringLiteral("bad value '%1' for column '%2'").arg(raw, current->columns.at(i).name));
        }
        current->rows.append(row);
    }
    return true;
}

} // namespace jetwriter
