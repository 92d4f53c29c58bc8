#include "import/jetread/jetdirect.h"

#include <QDateTime>
#include <QFileInfo>

#include <mdbtools.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

qint64 readLittle(const unsigned char *p, int length)
{
    quint64 v = 0;
    for (int i = length - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    // Sign-extend the shorter integers.
    if (length < 8 && (p[length - 1] & 0x80))
        v |= ~quint64(0) << (8 * length);
    return qint64(v);
}

double readDouble(const unsigned char *p)
{
    const quint64 bits = quint64(readLittle(p, 8));
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

float readFloat(const unsigned char *p)
{
    const quint32 bits = quint32(readLittle(p, 4));
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Jet's dates: days since 30 December 1899; before it the whole days are
// negative and the time of day is still the fraction's size.
QString dateText(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return QString();
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    const QDate day = QDate(1899, 12, 30).addDays(qint64(whole));
    const QTime time = QTime(0, 0).addMSecs(int(std::llround(fraction * 86400000.0)) % 86400000);
    return QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

struct CJetDirect::Private
{
    MdbHandle *mdb = nullptr;
    QStringList tables;

    ~Private()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

CJetDirect::CJetDirect() : d(new Private) {}

CJetDirect::~CJetDirect() = default;

QStringList CJetDirect::TableNames() const { return d->tables; }

bool CJetDirect::Open(const QString &path, QString *error)
{
    d.reset(new Private);
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    d->mdb = mdb_open(name.constData(), MDB_NOFLAGS);
    if (!d->mdb) {
        *error = QStringLiteral("The file '%1' is not an Access database").arg(path);
        return false;
    }
    mdb_set_bind_size(d->mdb, size_t(kMaxTextBytes));
    mdb_set_boolean_fmt_numbers(d->mdb);
    if (!mdb_read_catalog(d->mdb, MDB_TABLE)) {
        *error = QStringLiteral("The catalog of '%1' cannot be read").arg(path);
        d.reset(new Private);
        return false;
    }
    for (unsigned int i = 0; i < d->mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(d->mdb->catalog, i));
        if (entry && mdb_is_user_table(entry))
            d->tables.append(QString::fromUtf8(entry->object_name));
    }
    return true;
}

bool CJetDirect::ReadTable(const QString &name, const std::function<void(const QList<Column> &)> &columns,
                         const std::function<bool(const QList<QVariant> &)> &row, QString *error)
{
    if (!d->mdb) {
        *error = QStringLiteral("The database is not open");
        return false;
    }
    MdbCatalogEntry *entry = nullptr;
    for (unsigned int i = 0; i < d->mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(d->mdb->catalog, i));
        if (e && mdb_is_user_table(e) && QString::fromUtf8(e->object_name).compare(name, Qt::CaseInsensitive) == 0)
            entry = e;
    }
    if (!entry) {
        *error = QStringLiteral("Table '%1' does not exist").arg(name);
        return false;
    }
    MdbTableDef *table = mdb_read_table(entry);
    if (!table) {
        *error = QStringLiteral("The definition of table '%1' cannot be read").arg(name);
        return false;
    }
    struct TableGuard
    {
        MdbTableDef *t;
        ~TableGuard() { mdb_free_tabledef(t); }
    } guard{table};
    if (!mdb_read_columns(table) || table->num_cols == 0 || table->num_cols > MDB_MAX_COLS) {
        *error = QStringLiteral("The columns of table '%1' cannot be read").arg(name);
        return false;
    }

    const int n = int(table->num_cols);
    QList<Column> described;
    std::vector<std::vector<char>> buffers(static_cast<size_t>(n));
    std::vector<int> lengths(static_cast<size_t>(n), 0);
    std::vector<MdbColumn *> cols(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        cols[size_t(i)] = col;
        Column c;
        c.name = QString::fromUtf8(col->name);
        switch (col->col_type) {
        case MDB_BOOL: c.kind = Kind::Boolean; break;
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_COMPLEX: c.kind = Kind::Integer; break;
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_MONEY: c.kind = Kind::Double; break;
        case MDB_OLE:
        case MDB_BINARY: c.kind = Kind::Blob; break;
        default: c.kind = Kind::Text; break;
        }
        described.append(c);
        // Texts, memos and the rest are converted by libmdb into a buffer;
        // numbers and dates are read from the row's own bytes.
        if (col->col_type == MDB_TEXT || col->col_type == MDB_MEMO || col->col_type == MDB_BOOL ||
            col->col_type == MDB_NUMERIC || col->col_type == MDB_REPID) {
            buffers[size_t(i)].assign(size_t(kMaxTextBytes) + 1, '\0');
            mdb_bind_column(table, i + 1, buffers[size_t(i)].data(), &lengths[size_t(i)]);
        }
    }
    columns(described);

    // A damaged file's table may come without its usage map (the list of
    // its data pages), which libmdb would follow blindly when fetching rows.
    if (!table->usage_map || table->map_sz < 1 || (table->usage_map[0] != 0 && table->usage_map[0] != 1) ||
        (table->usage_map[0] == 0 && table->map_sz < 5) || (table->usage_map[0] == 1 && table->map_sz < 5)) {
        *error = QStringLiteral("The page map of table '%1' is damaged").arg(name);
        return false;
    }
    mdb_rewind_table(table);
    QList<QVariant> values;
    while (mdb_fetch_row(table)) {
        values.clear();
        for (int i = 0; i < n; ++i) {
            MdbColumn *col = cols[size_t(i)];
            const int start = col->cur_value_start;
            const int length = col->cur_value_len;
            const bool inPage = start >= 0 && length >= 0 && start + length <= MDB_PGSIZE;
            const unsigned char *raw = d->mdb->pg_buf + (inPage ? start : 0);
            switch (col->col_type) {
            case MDB_BOOL:
                values.append(buffers[size_t(i)][0] == '1' ? -1 : 0);
                break;
            case MDB_BYTE:
                values.append(length >= 1 && inPage ? QVariant(qint64(raw[0])) : QVariant());
                break;
            case MDB_INT:
                values.append(length >= 2 && inPage ? QVariant(readLittle(raw, 2)) : QVariant());
                break;
            case MDB_LONGINT:
            case MDB_COMPLEX:
                values.append(length >= 4 && inPage ? QVariant(readLittle(raw, 4)) : QVariant());
                break;
            case MDB_FLOAT:
                values.append(length >= 4 && inPage ? QVariant(double(readFloat(raw))) : QVariant());
                break;
            case MDB_DOUBLE:
                values.append(length >= 8 && inPage ? QVariant(readDouble(raw)) : QVariant());
                break;
            case MDB_MONEY:
                values.append(length >= 8 && inPage ? QVariant(double(readLittle(raw, 8)) / 10000.0) : QVariant());
                break;
            case MDB_DATETIME: {
                const QString text = length >= 8 && inPage ? dateText(readDouble(raw)) : QString();
                values.append(text.isEmpty() ? QVariant() : QVariant(text));
                break;
            }
            case MDB_OLE:
            case MDB_BINARY: {
                QVariant v;
                if (length > 0 && col->col_type == MDB_BINARY && inPage) {
                    v = QByteArray(reinterpret_cast<const char *>(raw), length);
                } else if (length > 0 && col->col_type == MDB_OLE && inPage && length >= 4) {
                    // The long value's own length is the header's low 30 bits.
                    const qint64 total = readLittle(raw, 4) & 0x3fffffff;
                    if (total > 0 && total <= kMaxBlobBytes) {
                        size_t size = 0;
                        void *data = mdb_ole_read_full(d->mdb, col, &size);
                        if (data) {
                            v = QByteArray(static_cast<const char *>(data), qsizetype(qMin<size_t>(size, size_t(total))));
                            free(data);
                        }
                    }
                }
                values.append(v);
                break;
            }
            default: {
                const char *text = buffers[size_t(i)].data();
                const int bytes = qBound(0, lengths[size_t(i)], kMaxTextBytes);
                values.append(bytes > 0 ? QVariant(QString::fromUtf8(text, qstrnlen(text, size_t(bytes))))
                                        : QVariant());
                break;
            }
            }
        }
        if (!row(values))
            break;
    }
    return true;
}
