#include "import/db/adodb.h"

#include "import/db/dbftable.h"
#include "import/db/jetfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

namespace {

// Connection string "Key=Value;Key=Value" to lower-case keys and values
// (a value may be double-quoted, "" standing for an empty one).
QHash<QString, QString> parseConnection(const QString &text)
{
    QHash<QString, QString> out;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const int eq = int(text.indexOf(QLatin1Char('='), i));
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        QString value;
        if (i < n && text.at(i) == QLatin1Char('"')) {
            const int close = int(text.indexOf(QLatin1Char('"'), i + 1));
            value = text.mid(i + 1, close < 0 ? -1 : close - i - 1);
            i = close < 0 ? n : close + 1;
            const int semi = int(text.indexOf(QLatin1Char(';'), i));
            i = semi < 0 ? n : semi + 1;
        } else {
            const int semi = int(text.indexOf(QLatin1Char(';'), i));
            value = text.mid(i, semi < 0 ? -1 : semi - i).trimmed();
            i = semi < 0 ? n : semi + 1;
        }
        out.insert(key, value);
    }
    return out;
}

struct Token
{
    enum Kind { Word, DoubleQuoted, SingleQuoted, Bracketed, Other } kind;
    QString text;   // the name without its quotes for the quoted kinds
    QString raw;
};

QList<Token> tokenize(const QString &sql)
{
    QList<Token> out;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') || sql.at(j) == QLatin1Char('$')))
                ++j;
            out.append({Token::Word, sql.mid(i, j - i), sql.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString inner;
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close) {
                        inner += close;
                        j += 2;
                        continue;
                    }
                    break;
                }
                inner += sql.at(j++);
            }
            if (j >= n)
                throw CADOException(QStringLiteral("Unclosed quote in statement: %1").arg(sql));
            const Token::Kind kind = c == QLatin1Char('"')    ? Token::DoubleQuoted
                                     : c == QLatin1Char('\'') ? Token::SingleQuoted
                                                              : Token::Bracketed;
            out.append({kind, inner, sql.mid(i, j + 1 - i)});
            i = j + 1;
        } else {
            out.append({Token::Other, QString(c), QString(c)});
            ++i;
        }
    }
    return out;
}

bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isName(const Token &t) { return t.kind == Token::Word || t.kind == Token::DoubleQuoted || t.kind == Token::Bracketed; }

QString quoted(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString literal(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// Words that are the statement's own where they stand alone.
bool isStatementKeyword(const QString &lower)
{
    static const QSet<QString> words = {
        QStringLiteral("select"), QStringLiteral("from"),  QStringLiteral("where"),  QStringLiteral("order"),
        QStringLiteral("group"),  QStringLiteral("by"),    QStringLiteral("and"),    QStringLiteral("or"),
        QStringLiteral("not"),    QStringLiteral("on"),    QStringLiteral("as"),     QStringLiteral("join"),
        QStringLiteral("left"),   QStringLiteral("right"), QStringLiteral("inner"),  QStringLiteral("outer"),
        QStringLiteral("asc"),    QStringLiteral("desc"),  QStringLiteral("is"),     QStringLiteral("null"),
        QStringLiteral("like"),   QStringLiteral("in"),    QStringLiteral("between"), QStringLiteral("union"),
        QStringLiteral("having"), QStringLiteral("distinct")};
    return words.contains(lower);
}

QString sqliteMessage(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

} // namespace

// ---------------------------------------------------------------------------

CADODatabase::CADODatabase() = default;

CADODatabase::~CADODatabase() { Close(); }

bool CADODatabase::Open(const QString &connection, const QString &, const QString &)
{
    Close();
    m_error.clear();
    const QHash<QString, QString> parts = parseConnection(connection);
    const QString provider = parts.value(QStringLiteral("provider"));
    const QString source = parts.value(QStringLiteral("data source"));
    if (provider.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive) ||
        provider.startsWith(QLatin1String("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive)) {
        // One Access file; Windows separators are looked up with "/".
        const QString file = QDir::fromNativeSeparators(source);
        auto jet = std::make_unique<CJetFile>();
        if (!jet->Open(file, &m_error))
            return false;
        if (!openMemory())
            return false;
        m_jet = std::move(jet);
        m_folder = QFileInfo(file).absolutePath();
        m_source = file;
        return true;
    }
    if (!provider.startsWith(QLatin1String("VFPOLEDB"), Qt::CaseInsensitive)) {
        m_error = QStringLiteral("Unknown database provider '%1'").arg(provider);
        return false;
    }
    // A folder of free tables, or a database container whose folder holds them.
    const QString path = QDir::fromNativeSeparators(source);
    const QFileInfo info(path);
    m_folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    m_source = m_folder;
    if (!QFileInfo(m_folder).isDir()) {
        m_error = QStringLiteral("The folder '%1' does not exist").arg(QDir::toNativeSeparators(m_folder));
        m_folder.clear();
        return false;
    }
    return openMemory();
}

bool CADODatabase::openMemory()
{
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        m_error = m_db ? sqliteMessage(m_db) : QStringLiteral("Out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

void CADODatabase::Close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_tables.clear();
    m_folder.clear();
    m_source.clear();
    m_jet.reset();
}

QString CADODatabase::FindTableFile(const QString &name) const
{
    const QString wanted = name + QStringLiteral(".dbf");
    const QDir folder(m_folder);
    const QStringList names = folder.entryList(QDir::Files);
    for (const QString &file : names)
        if (file.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(file);
    return QString();
}

namespace {

// Copies a table into SQLite: the definition first, then one row at a time.
class TableLoader
{
public:
    TableLoader(sqlite3 *db, const QString &sqlName) : m_db(db), m_name(sqlName) {}
    ~TableLoader()
    {
        if (m_insert)
            sqlite3_finalize(m_insert);
        if (m_open)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // kinds: 'i' integer (and Yes/No), 'd' double, 'b' blob, 't' text.
    void Create(const QStringList &columns, const QList<char> &kinds)
    {
        QStringList definitions;
        for (int i = 0; i < columns.size(); ++i) {
            QString type;
            switch (kinds.at(i)) {
            case 'i': type = QStringLiteral("INTEGER"); break;
            case 'd': type = QStringLiteral("REAL"); break;
            case 'b': type = QStringLiteral("BLOB"); break;
            default: type = QStringLiteral("TEXT COLLATE NOCASE"); break;
            }
            definitions.append(quoted(columns.at(i)) + QLatin1Char(' ') + type);
        }
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(m_name), definitions.join(QStringLiteral(", "))));
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        const QByteArray insertSql =
            QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(m_name), marks.join(QLatin1Char(','))).toUtf8();
        if (sqlite3_prepare_v2(m_db, insertSql.constData(), -1, &m_insert, nullptr) != SQLITE_OK)
            throw CADOException(sqliteMessage(m_db));
        exec(QStringLiteral("BEGIN"));
        m_open = true;
    }

    void Bind(int at, const QVariant &v, bool boolean)
    {
        if (v.isNull() || !v.isValid()) {
            sqlite3_bind_null(m_insert, at);
        } else if (boolean) {
            sqlite3_bind_int(m_insert, at, v.toBool() ? -1 : 0);
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            sqlite3_bind_int64(m_insert, at, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(m_insert, at, v.toDouble());
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = v.toByteArray();
            sqlite3_bind_blob(m_insert, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(m_insert, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }

    void Insert()
    {
        if (sqlite3_step(m_insert) != SQLITE_DONE)
            throw CADOException(sqliteMessage(m_db));
        sqlite3_reset(m_insert);
    }

    void Finish()
    {
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
        exec(QStringLiteral("COMMIT"));
        m_open = false;
    }

private:
    void exec(const QString &statement)
    {
        char *message = nullptr;
        if (sqlite3_exec(m_db, statement.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message ? message : "");
            sqlite3_free(message);
            throw CADOException(text);
        }
    }

    sqlite3 *m_db;
    QString m_name;
    sqlite3_stmt *m_insert = nullptr;
    bool m_open = false;
};

} // namespace

const CADODatabase::Table *CADODatabase::EnsureTable(const QString &name)
{
    const QString key = name.toLower();
    auto found = m_tables.constFind(key);
    if (found != m_tables.constEnd())
        return &found.value();
    if (m_jet)
        return EnsureJetTable(name);
    const QString file = FindTableFile(name);
    if (file.isEmpty())
        return nullptr;
    if (m_tables.size() >= kMaxTables)
        throw CADOException(QStringLiteral("Too many tables in one import"));
    CDbfTable dbf;
    QString error;
    if (!dbf.Open(file, &error))
        throw CADOException(error);

    Table table;
    table.sqlName = key;
    QList<char> kinds;
    QList<bool> booleans;
    const QList<CDbfTable::Column> &columns = dbf.Columns();
    for (const CDbfTable::Column &c : columns) {
        const QString column = c.name.toLower();
        if (table.columns.contains(column))
            throw CADOException(QStringLiteral("Table '%1' has two columns named '%2'").arg(name, c.name));
        table.columns.append(column);
        booleans.append(c.kind == CDbfTable::ColumnKind::Boolean);
        switch (c.kind) {
        case CDbfTable::ColumnKind::Integer:
        case CDbfTable::ColumnKind::Boolean: kinds.append('i'); break;
        case CDbfTable::ColumnKind::Double: kinds.append('d'); break;
        case CDbfTable::ColumnKind::Blob: kinds.append('b'); break;
        default: kinds.append('t'); break;
        }
    }
    TableLoader loader(m_db, key);
    loader.Create(table.columns, kinds);
    const int rows = qMin(dbf.RecordCount(), kMaxRowsPerTable);
    const qint64 tableBudget = 2 * dbf.MemoFileBytes() + (qint64(1) << 20);
    for (int r = 0; r < rows; ++r) {
        if (dbf.IsDeleted(r))
            continue;
        for (int i = 0; i < columns.size(); ++i)
            loader.Bind(i + 1, dbf.Value(r, i), booleans.at(i));
        // Records pointing at one memo block again and again turn a small
        // table into gigabytes: stop as soon as the reads pass the budget.
        if (dbf.MemoBytesRead() > tableBudget)
            throw CADOException(QStringLiteral("Table '%1' is damaged: its records read more memo text than its "
                                               "memo file holds")
                                    .arg(name));
        if (dbf.MemoBytesRead() > m_memoBudget)
            throw CADOException(QStringLiteral("The memo texts of this database are larger than %1 MB: the import "
                                               "stops")
                                    .arg(kMaxMemoBytes >> 20));
        loader.Insert();
    }
    m_memoBudget -= dbf.MemoBytesRead();
    loader.Finish();
    return &m_tables.insert(key, table).value();
}

const CADODatabase::Table *CADODatabase::EnsureJetTable(const QString &name)
{
    const QString key = name.toLower();
    bool exists = false;
    const QStringList names = m_jet->TableNames();
    for (const QString &t : names)
        exists = exists || t.compare(name, Qt::CaseInsensitive) == 0;
    if (!exists)
        return nullptr;
    if (m_tables.size() >= kMaxTables)
        throw CADOException(QStringLiteral("Too many tables in one import"));
    Table table;
    table.sqlName = key;
    TableLoader loader(m_db, key);
    QList<bool> booleans;
    int count = 0;
    QString error;
    const bool ok = m_jet->ReadTable(
        name,
        [&](const QList<CJetFile::Column> &columns) {
            QList<char> kinds;
            for (const CJetFile::Column &c : columns) {
                const QString column = c.name.toLower();
                if (table.columns.contains(column))
                    throw CADOException(QStringLiteral("Table '%1' has two columns named '%2'").arg(name, c.name));
                table.columns.append(column);
                booleans.append(c.kind == CJetFile::Kind::Boolean);
                switch (c.kind) {
                case CJetFile::Kind::Integer:
                case CJetFile::Kind::Boolean: kinds.append('i'); break;
                case CJetFile::Kind::Double: kinds.append('d'); break;
                case CJetFile::Kind::Blob: kinds.append('b'); break;
                default: kinds.append('t'); break;
                }
            }
            loader.Create(table.columns, kinds);
        },
        [&](const QList<QVariant> &values) {
            for (int i = 0; i < values.size() && i < booleans.size(); ++i)
                loader.Bind(i + 1, values.at(i), booleans.at(i));
            loader.Insert();
            return ++count < kMaxRowsPerTable;
        },
        &error);
    if (!ok)
        throw CADOException(error);
    loader.Finish();
    return &m_tables.insert(key, table).value();
}

QString CADODatabase::PrepareStatement(const QString &sql)
{
    if (!m_db)
        throw CADOException(QStringLiteral("The database is not open"));
    QList<Token> tokens = tokenize(sql);
    // FoxPro's logical literals .T. and .F. (standing alone, not an alias's
    // dot) read as the stored -1 and 0.
    for (int i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens.at(i).text != QLatin1String(".") || tokens.at(i + 2).text != QLatin1String(".") ||
            tokens.at(i).kind != Token::Other || tokens.at(i + 2).kind != Token::Other ||
            !(isWord(tokens.at(i + 1), "T") || isWord(tokens.at(i + 1), "F")))
            continue;
        if (i > 0 && (isName(tokens.at(i - 1)) || tokens.at(i - 1).text.at(0).isDigit()))
            continue;
        if (i + 3 < tokens.size() && isName(tokens.at(i + 3)))
            continue;
        const QString value = isWord(tokens.at(i + 1), "T") ? QStringLiteral("-1") : QStringLiteral("0");
        tokens[i] = {Token::Other, value, value};
        tokens.remove(i + 1, 2);
    }
    // The tables the statement names: after FROM (a comma list) and JOIN.
    QList<const Table *> tables;
    QHash<QString, QString> tableNames;   // lower-case name as written -> SQLite name
    for (int i = 0; i < tokens.size(); ++i) {
        if (!isWord(tokens.at(i), "FROM") && !isWord(tokens.at(i), "JOIN"))
            continue;
        const bool list = isWord(tokens.at(i), "FROM");
        int j = i + 1;
        while (true) {
            // Blanks, and the opening parentheses of nested joins ("FROM ((A LEFT JOIN ...").
            while (j < tokens.size() && tokens.at(j).kind == Token::Other &&
                   (tokens.at(j).text.trimmed().isEmpty() || tokens.at(j).text == QLatin1String("(")))
                ++j;
            if (j >= tokens.size() || !isName(tokens.at(j)) || isWord(tokens.at(j), "SELECT"))
                break;
            const Table *table = EnsureTable(tokens.at(j).text);
            if (!table)
                throw CADOException(QStringLiteral("Table '%1' does not exist in '%2'")
                                        .arg(tokens.at(j).text, QDir::toNativeSeparators(m_source)));
            tables.append(table);
            tableNames.insert(tokens.at(j).text.toLower(), table->sqlName);
            tokens[j] = {Token::Other, quoted(table->sqlName), quoted(table->sqlName)};
            if (!list)
                break;
            // An alias (with or without AS), then a comma for another table.
            int k = j + 1;
            const auto skipBlanks = [&] {
                while (k < tokens.size() && tokens.at(k).kind == Token::Other && tokens.at(k).text.trimmed().isEmpty())
                    ++k;
            };
            skipBlanks();
            if (k < tokens.size() && isWord(tokens.at(k), "AS")) {
                ++k;
                skipBlanks();
            }
            if (k < tokens.size() && tokens.at(k).kind == Token::Word && !isWord(tokens.at(k), "WHERE") &&
                !isWord(tokens.at(k), "ORDER") && !isWord(tokens.at(k), "GROUP") && !isWord(tokens.at(k), "LEFT") &&
                !isWord(tokens.at(k), "INNER") && !isWord(tokens.at(k), "RIGHT") && !isWord(tokens.at(k), "JOIN") &&
                !isWord(tokens.at(k), "ON") && !isWord(tokens.at(k), "HAVING") && !isWord(tokens.at(k), "UNION")) {
                ++k;
                skipBlanks();
            }
            if (k < tokens.size() && tokens.at(k).text == QLatin1String(",")) {
                j = k + 1;
                continue;
            }
            break;
        }
    }
    QSet<QString> columns;
    for (const Table *table : std::as_const(tables))
        for (const QString &c : table->columns)
            columns.insert(c);

    // A column compared with "=" gets an index, so that a statement run once
    // per row of another table (children by family) does not read the whole
    // table each time.
    for (int i = 0; i + 1 < tokens.size(); ++i) {
        // A plain or a [bracketed] column name ("[Data Item Ref] = 500").
        if ((tokens.at(i).kind != Token::Word && tokens.at(i).kind != Token::Bracketed) ||
            !columns.contains(tokens.at(i).text.toLower()))
            continue;
        int k = i + 1;
        while (k < tokens.size() && tokens.at(k).kind == Token::Other && tokens.at(k).text.trimmed().isEmpty())
            ++k;
        if (k >= tokens.size() || tokens.at(k).text != QLatin1String("="))
            continue;
        // Only against a number (the value changes from run to run).
        ++k;
        while (k < tokens.size() && tokens.at(k).kind == Token::Other && tokens.at(k).text.trimmed().isEmpty())
            ++k;
        if (k >= tokens.size() || tokens.at(k).kind != Token::Other || !tokens.at(k).text.at(0).isDigit())
            continue;
        const QString column = tokens.at(i).text.toLower();
        for (const Table *table : std::as_const(tables)) {
            if (!table->columns.contains(column))
                continue;
            const QString index = quoted(QStringLiteral("ix_") + table->sqlName + QLatin1Char('_') + column);
            const QByteArray create = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                          .arg(index, quoted(table->sqlName), quoted(column))
                                          .toUtf8();
            sqlite3_exec(m_db, create.constData(), nullptr, nullptr, nullptr);
        }
    }

    QString out;
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens.at(i);
        const QString lower = t.text.toLower();
        if (t.kind == Token::Word) {
            // A column name is quoted unless it is used as a function's name.
            int k = i + 1;
            while (k < tokens.size() && tokens.at(k).kind == Token::Other && tokens.at(k).text.trimmed().isEmpty())
                ++k;
            const bool call = k < tokens.size() && tokens.at(k).text == QLatin1String("(");
            // A column named like a keyword of the statement ("Order") is a
            // column only after an alias's dot; elsewhere it is the keyword.
            int p = i - 1;
            while (p >= 0 && tokens.at(p).kind == Token::Other && tokens.at(p).text.trimmed().isEmpty())
                --p;
            const bool afterDot = p >= 0 && tokens.at(p).text == QLatin1String(".");
            const bool keyword = isStatementKeyword(lower) && !afterDot;
            out += columns.contains(lower) && !call && !keyword ? quoted(t.text) : t.raw;
        } else if (t.kind == Token::DoubleQuoted || t.kind == Token::Bracketed) {
            if (tableNames.contains(lower))
                out += quoted(tableNames.value(lower));
            else if (t.kind == Token::Bracketed || columns.contains(lower))
                out += quoted(t.text);
            else
                out += literal(t.text);   // Jet's double-quoted text
        } else {
            out += t.raw;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------

CADORecordset::CADORecordset(CADODatabase *database) : m_database(database) {}

CADORecordset::~CADORecordset() { Close(); }

void CADORecordset::Open(const QString &sql)
{
    Close();
    if (!m_database || !m_database->IsOpen())
        throw CADOException(QStringLiteral("The database is not open"));
    const QString statement = m_database->PrepareStatement(sql);
    sqlite3 *db = m_database->Handle();
    {
        sqlite3_stmt *count = nullptr;
        const QByteArray countSql = (QStringLiteral("SELECT count(*) FROM (") + statement + QLatin1Char(')')).toUtf8();
        if (sqlite3_prepare_v2(db, countSql.constData(), -1, &count, nullptr) != SQLITE_OK)
            throw CADOException(QStringLiteral("%1 in: %2").arg(sqliteMessage(db), sql));
        if (sqlite3_step(count) == SQLITE_ROW)
            m_count = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
    }
    const QByteArray text = statement.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &m_stmt, nullptr) != SQLITE_OK) {
        const QString message = sqliteMessage(db);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw CADOException(QStringLiteral("%1 in: %2").arg(message, sql));
    }
    const int n = sqlite3_column_count(m_stmt);
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(m_stmt, i)).toLower();
        if (!m_columns.contains(name))
            m_columns.insert(name, i);
    }
    m_position = -1;
    Step();
}

void CADORecordset::Close()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_columns.clear();
    m_count = 0;
    m_position = 0;
    m_eof = true;
}

void CADORecordset::Step()
{
    if (!m_stmt)
        throw CADOException(QStringLiteral("The recordset is not open"));
    const int rc = sqlite3_step(m_stmt);
    ++m_position;
    if (rc == SQLITE_ROW) {
        m_eof = false;
    } else if (rc == SQLITE_DONE) {
        m_eof = true;
    } else {
        m_eof = true;
        throw CADOException(sqliteMessage(m_database->Handle()));
    }
}

void CADORecordset::Restart()
{
    sqlite3_reset(m_stmt);
    m_position = -1;
    Step();
}

void CADORecordset::MoveNext()
{
    if (m_eof)
        throw CADOException(QStringLiteral("Move past the end of the rows"));
    Step();
}

void CADORecordset::SetAbsolutePage(int page)
{
    if (!m_stmt)
        throw CADOException(QStringLiteral("The recordset is not open"));
    if (page < 1 || page > qMax(1, PageCount()))
        throw CADOException(QStringLiteral("Page %1 does not exist").arg(page));
    const qint64 target = qint64(page - 1) * m_pageSize;
    if (target < m_position)
        Restart();
    while (m_position < target && !m_eof)
        Step();
}

int CADORecordset::ColumnIndex(const QString &column) const
{
    if (!m_stmt)
        throw CADOException(QStringLiteral("The recordset is not open"));
    const auto found = m_columns.constFind(column.toLower());
    if (found == m_columns.constEnd())
        throw CADOException(QStringLiteral("Item cannot be found in the collection: '%1'").arg(column));
    if (m_eof)
        throw CADOException(QStringLiteral("No current row"));
    return found.value();
}

qint64 CADORecordset::GetInt64(const QString &column) const
{
    const int i = ColumnIndex(column);
    if (sqlite3_column_type(m_stmt, i) == SQLITE_TEXT) {
        bool ok = false;
        const qint64 v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)))
                             .trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    return sqlite3_column_int64(m_stmt, i);
}

int CADORecordset::GetInt(const QString &column) const
{
    const qint64 v = GetInt64(column);
    return int(qBound<qint64>(qint64(INT_MIN), v, qint64(INT_MAX)));
}

bool CADORecordset::GetBool(const QString &column) const { return GetInt64(column) != 0; }

double CADORecordset::GetDouble(const QString &column) const
{
    return sqlite3_column_double(m_stmt, ColumnIndex(column));
}

QString CADORecordset::GetText(const QString &column) const
{
    const int i = ColumnIndex(column);
    const unsigned char *text = sqlite3_column_text(m_stmt, i);
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text), sqlite3_column_bytes(m_stmt, i))
                : QString();
}

QByteArray CADORecordset::GetBlob(const QString &column) const
{
    const int i = ColumnIndex(column);
    const void *data = sqlite3_column_blob(m_stmt, i);
    return data ? QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, i)) : QByteArray();
}

bool CADORecordset::IsNull(const QString &column) const
{
    return sqlite3_column_type(m_stmt, ColumnIndex(column)) == SQLITE_NULL;
}
