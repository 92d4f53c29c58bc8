#include "core/registry.h"

#include "core/filestamp.h"
#include "core/geometry.h"
#include "core/utformat.h"
#include "core/uttime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr char kStoreHeader[] = "; Lindorel registry store 1";

struct RegValue
{
    QString name;
    RegType type = RegType::None;
    QString text;   // Sz
    quint64 number = 0; // Dword, Qword
    QByteArray bytes;   // Binary
};

struct RegNode
{
    QString path; // as first written
    std::vector<RegValue> values;

    RegValue *find(const QString &name)
    {
        for (RegValue &v : values)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }
};

// A change this process made and has not written yet; replayed onto a fresher
// copy of the file when another process wrote it meanwhile.
struct RegChange
{
    enum Kind { CreateKey, SetValue, DeleteValue, DeleteTree } kind;
    QString path;
    RegValue value; // SetValue: the value; DeleteValue: its name
};

QString normalisePath(const QString &path, bool *ok)
{
    *ok = true;
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        for (QChar c : part)
            if (c.unicode() < 0x20)
                *ok = false;
        parts.append(part);
    }
    return parts.join(QLatin1Char('\\'));
}

QString lowerKey(const QString &path)
{
    return path.toCaseFolded();
}

QString joinPath(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char('\\') + b;
}

// ---- text form ----

QString escapeText(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Reads a quoted text at pos (which points at the opening quote); moves pos
// past the closing quote. False when unterminated.
bool unescapeText(const QString &line, int *pos, QString *out)
{
    out->clear();
    int i = *pos + 1;
    while (i < line.size()) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            *pos = i + 1;
            return true;
        }
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            const QChar e = line.at(i + 1);
            i += 2;
            switch (e.unicode()) {
            case 'n': *out += QLatin1Char('\n'); break;
            case 'r': *out += QLatin1Char('\r'); break;
            case 't': *out += QLatin1Char('\t'); break;
            case 'u': {
                bool ok = false;
                const ushort u = line.mid(i, 4).toUShort(&ok, 16);
                if (ok) {
                    *out += QChar(u);
                    i += 4;
                }
                break;
            }
            default: *out += e; break;
            }
            continue;
        }
        *out += c;
        ++i;
    }
    return false;
}

QString formatValue(const RegValue &v)
{
    QString line = v.name.isEmpty() ? QStringLiteral("@") : escapeText(v.name);
    line += QLatin1Char('=');
    switch (v.type) {
    case RegType::Sz:
        line += escapeText(v.text);
        break;
    case RegType::Dword:
        line += QStringLiteral("dword:%1").arg(quint32(v.number), 8, 16, QLatin1Char('0'));
        break;
    case RegType::Qword:
        line += QStringLiteral("qword:%1").arg(v.number, 16, 16, QLatin1Char('0'));
        break;
    case RegType::Binary: {
        line += QLatin1String("hex:");
        QByteArray hex = v.bytes.toHex(',');
        line += QString::fromLatin1(hex);
        break;
    }
    case RegType::None:
        break;
    }
    return line;
}

bool parseValue(const QString &line, RegValue *v)
{
    int pos = 0;
    if (line.startsWith(QLatin1Char('@'))) {
        v->name.clear();
        pos = 1;
    } else if (line.startsWith(QLatin1Char('"'))) {
        if (!unescapeText(line, &pos, &v->name))
            return false;
    } else {
        return false;
    }
    if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
        return false;
    ++pos;
    const QString data = line.mid(pos);
    if (data.startsWith(QLatin1Char('"'))) {
        int p = 0;
        if (!unescapeText(data, &p, &v->text))
            return false;
        v->type = RegType::Sz;
        return true;
    }
    bool ok = false;
    if (data.startsWith(QLatin1String("dword:"))) {
        v->number = data.mid(6).trimmed().toUInt(&ok, 16);
        v->type = RegType::Dword;
        return ok;
    }
    if (data.startsWith(QLatin1String("qword:"))) {
        v->number = data.mid(6).trimmed().toULongLong(&ok, 16);
        v->type = RegType::Qword;
        return ok;
    }
    if (data.startsWith(QLatin1String("hex:"))) {
        QByteArray hex = data.mid(4).trimmed().toLatin1();
        hex.replace(',', QByteArray());
        v->bytes = QByteArray::fromHex(hex);
        v->type = RegType::Binary;
        return true;
    }
    return false;
}

// One hive: the in-memory copy of its file and this process's unwritten changes.
class RegStore
{
public:
    // A private store (the user's hive: it holds the user's ids and
    // settings) is readable by its owner only.
    RegStore(QString file, bool ownerOnly) : m_file(std::move(file)), m_ownerOnly(ownerOnly) {}
    ~RegStore() { flush(); }

    QMutex mutex;

    // Callers hold the mutex for everything below.
    void refresh()
    {
        const FileStamp now = UtFileStamp(m_file, false);
        if (m_loaded && now == m_stamp)
            return;
        loadFromDisk();
        m_stamp = now;
        m_loaded = true;
        for (const RegChange &c : m_pending)
            apply(c);
    }

    RegNode *node(const QString &path)
    {
        auto it = m_nodes.find(lowerKey(path));
        return it == m_nodes.end() ? nullptr : &it->second;
    }

    void record(RegChange change)
    {
        apply(change);
        m_pending.push_back(std::move(change));
    }

    bool hasSubKeys(const QString &path) const
    {
        const QString lower = lowerKey(path);
        const QString prefix = lower.isEmpty() ? QString() : lower + QLatin1Char('\\');
        for (auto it = m_nodes.lower_bound(prefix); it != m_nodes.end(); ++it) {
            if (!it->first.startsWith(prefix))
                return false;
            if (it->first != lower)
                return true;
        }
        return false;
    }

    QStringList subKeyNames(const QString &path) const
    {
        // Descendants share the prefix and sit together in the map, but the
        // names of different children interleave ("x", "x y", "x\\z"), so
        // children are collected first and sorted afterwards.
        QStringList names;
        QSet<QString> seen;
        const QString lower = lowerKey(path);
        const QString prefix = lower.isEmpty() ? QString() : lower + QLatin1Char('\\');
        for (auto it = m_nodes.lower_bound(prefix); it != m_nodes.end(); ++it) {
            if (!it->first.startsWith(prefix))
                break;
            if (it->first == lower)
                continue;
            const QString first = it->second.path.mid(prefix.size()).section(QLatin1Char('\\'), 0, 0);
            if (!seen.contains(lowerKey(first))) {
                seen.insert(lowerKey(first));
                names.append(first);
            }
        }
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return names;
    }

    // Whether this process may write the store: the file (or, before it
    // exists, its nearest existing folder) must be writable and carry a write
    // permission bit, so a store marked read-only stays read-only for root too.
    bool writable() const
    {
        auto ok = [](const QString &path) {
            struct stat st;
            const QByteArray p = QFile::encodeName(path);
            return ::stat(p.constData(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))
                   && ::access(p.constData(), W_OK) == 0;
        };
        const QFileInfo fi(m_file);
        if (fi.exists())
            return ok(m_file);
        // The nearest folder that exists decides: the store's own folders
        // (a first start has none of them) are made when it is written.
        QString folder = fi.absolutePath();
        while (!QFileInfo::exists(folder)) {
            const QString up = QFileInfo(folder).path();
            if (up == folder)
                return false;
            folder = up;
        }
        return ok(folder);
    }

    bool flush()
    {
        if (m_pending.empty())
            return true;
        const QFileInfo fi(m_file);
        if (!QDir().mkpath(fi.absolutePath()))
            return false;
        QLockFile lock(m_file + QStringLiteral(".lock"));
        lock.setStaleLockTime(10000);
        if (!lock.tryLock(5000))
            return false;
        // Another process may have written since we last read: start from its
        // version and replay our own changes on top.
        refresh();
        QSaveFile out(m_file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        // Set on the new file before it takes the old one's place: the
        // settings are never readable by others, not even for a moment.
        if (m_ownerOnly && !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            out.cancelWriting();
            return false;
        }
        out.write(serialise());
        if (!out.commit())
            return false;
        m_pending.clear();
        m_stamp = UtFileStamp(m_file, false);
        return true;
    }

private:
    void apply(const RegChange &c)
    {
        switch (c.kind) {
        case RegChange::CreateKey:
            ensureNode(c.path);
            break;
        case RegChange::SetValue: {
            RegNode *n = ensureNode(c.path);
            if (RegValue *v = n->find(c.value.name)) {
                const QString keepName = v->name;
                *v = c.value;
                v->name = keepName;
            } else {
                n->values.push_back(c.value);
            }
            break;
        }
        case RegChange::DeleteValue:
            if (RegNode *n = node(c.path)) {
                for (auto it = n->values.begin(); it != n->values.end(); ++it) {
                    if (it->name.compare(c.value.name, Qt::CaseInsensitive) == 0) {
                        n->values.erase(it);
                        break;
                    }
                }
            }
            break;
        case RegChange::DeleteTree: {
            const QString lower = lowerKey(c.path);
            const QString prefix = lower + QLatin1Char('\\');
            for (auto it = m_nodes.begin(); it != m_nodes.end();) {
                if (it->first == lower || it->first.startsWith(prefix))
                    it = m_nodes.erase(it);
                else
                    ++it;
            }
            break;
        }
        }
    }

    RegNode *ensureNode(const QString &path)
    {
        // Every ancestor exists too, so that enumeration finds the chain.
        const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        QString sofar;
        RegNode *n = nullptr;
        for (const QString &part : parts) {
            sofar = joinPath(sofar, part);
            auto [it, inserted] = m_nodes.try_emplace(lowerKey(sofar));
            if (inserted)
                it->second.path = sofar;
            n = &it->second;
        }
        if (!n) {
            auto [it, inserted] = m_nodes.try_emplace(QString());
            n = &it->second;
        }
        return n;
    }

    void loadFromDisk()
    {
        m_nodes.clear();
        QFile f(m_file);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QString all = QString::fromUtf8(f.readAll());
        RegNode *current = nullptr;
        for (QString line : all.split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                bool ok = false;
                const QString path = normalisePath(line.mid(1, line.size() - 2), &ok);
                current = ok ? ensureNode(path) : nullptr;
                continue;
            }
            RegValue v;
            if (current && parseValue(line, &v)) {
                if (RegValue *old = current->find(v.name))
                    *old = v;
                else
                    current->values.push_back(v);
            }
        }
    }

    QByteArray serialise() const
    {
        QString text = QLatin1String(kStoreHeader) + QLatin1Char('\n');
        for (const auto &[lower, n] : m_nodes) {
            if (n.path.isEmpty() && n.values.empty())
                continue;
            text += QLatin1String("\n[") + n.path + QLatin1String("]\n");
            for (const RegValue &v : n.values)
                text += formatValue(v) + QLatin1Char('\n');
        }
        return text.toUtf8();
    }

    QString m_file;
    bool m_ownerOnly = false;
    std::map<QString, RegNode> m_nodes; // keyed by case-folded path; "" is the hive root
    std::vector<RegChange> m_pending;
    FileStamp m_stamp;
    bool m_loaded = false;
};

QString envPath(const char *name)
{
    return qEnvironmentVariable(name);
}

QString storeFileFor(RegHive hive)
{
    const QString home = envPath("LINDOREL_HOME");
    const QString fileName = hive == RegHive::CurrentUser ? QStringLiteral("hkcu.reg")
                                                          : QStringLiteral("hklm.reg");
    if (!home.isEmpty())
        return home + QStringLiteral("/registry/") + fileName;
    if (hive == RegHive::CurrentUser) {
        QString config = envPath("XDG_CONFIG_HOME");
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        return config + QStringLiteral("/Brindlemoth/Lindorel/2.0/") + fileName;
    }
    QString machine = envPath("LINDOREL_MACHINE_CONFIG");
    if (machine.isEmpty())
        machine = QStringLiteral("/etc/xdg/Brindlemoth/Lindorel/2.0");
    return machine + QLatin1Char('/') + fileName;
}

struct Stores
{
    QMutex mutex;
    std::unique_ptr<RegStore> hives[2];
};

Stores &stores()
{
    static Stores s;
    return s;
}

RegStore &storeOf(RegHive hive)
{
    Stores &s = stores();
    QMutexLocker lock(&s.mutex);
    auto &slot = s.hives[hive == RegHive::CurrentUser ? 0 : 1];
    if (!slot)
        slot = std::make_unique<RegStore>(storeFileFor(hive), hive == RegHive::CurrentUser);
    return *slot;
}

} // namespace

// ---- CRegKey ----

CRegKey::~CRegKey()
{
    Close();
}

CRegKey::CRegKey(CRegKey &&other) noexcept
    : m_hive(other.m_hive), m_path(std::move(other.m_path)), m_access(other.m_access),
      m_open(other.m_open), m_wrote(other.m_wrote)
{
    other.m_open = false;
    other.m_wrote = false;
}

CRegKey &CRegKey::operator=(CRegKey &&other) noexcept
{
    if (this != &other) {
        Close();
        m_hive = other.m_hive;
        m_path = std::move(other.m_path);
        m_access = other.m_access;
        m_open = other.m_open;
        m_wrote = other.m_wrote;
        other.m_open = false;
        other.m_wrote = false;
    }
    return *this;
}

bool CRegKey::Open(RegHive hive, const QString &path, RegAccess access)
{
    Close();
    bool ok = false;
    const QString norm = normalisePath(path, &ok);
    if (!ok)
        return false;
    RegStore &store = storeOf(hive);
    QMutexLocker lock(&store.mutex);
    store.refresh();
    if (!norm.isEmpty() && !store.node(norm))
        return false;
    m_hive = hive;
    m_path = norm.isEmpty() ? norm : store.node(norm)->path;
    // Without rights to the store (a machine-wide hive for a normal user) the
    // key still opens for reading; writes through it then fail.
    m_access = access == RegAccess::ReadWrite && !store.writable() ? RegAccess::Read : access;
    m_open = true;
    return true;
}

bool CRegKey::Open(const CRegKey &parent, const QString &subPath, RegAccess access)
{
    if (!parent.IsOpen())
        return false;
    return Open(parent.m_hive, joinPath(parent.m_path, subPath), access);
}

bool CRegKey::Create(RegHive hive, const QString &path)
{
    Close();
    bool ok = false;
    const QString norm = normalisePath(path, &ok);
    if (!ok)
        return false;
    RegStore &store = storeOf(hive);
    QMutexLocker lock(&store.mutex);
    store.refresh();
    // Creating asks for write access, which a store without rights refuses
    // even when the key exists.
    if (!store.writable())
        return false;
    if (norm.isEmpty() || !store.node(norm)) {
        if (!norm.isEmpty()) {
            store.record({RegChange::CreateKey, norm, {}});
            m_wrote = true;
        }
    }
    m_hive = hive;
    m_path = norm.isEmpty() ? norm : store.node(norm)->path;
    m_access = RegAccess::ReadWrite;
    m_open = true;
    return true;
}

bool CRegKey::Create(const CRegKey &parent, const QString &subPath)
{
    if (!parent.IsOpen())
        return false;
    return Create(parent.m_hive, joinPath(parent.m_path, subPath));
}

namespace {
std::atomic<int> g_flushDeferrals{0};
} // namespace

CRegFlushBatch::CRegFlushBatch()
{
    ++g_flushDeferrals;
}

CRegFlushBatch::~CRegFlushBatch()
{
    if (--g_flushDeferrals == 0)
        UtRegFlushAll();
}

bool CRegFlushBatch::Commit()
{
    return UtRegFlushAll();
}

void CRegKey::Close()
{
    if (m_open && m_wrote && g_flushDeferrals.load() == 0)
        Flush();
    m_open = false;
    m_wrote = false;
}

bool CRegKey::Flush()
{
    if (!m_open)
        return false;
    RegStore &store = storeOf(m_hive);
    QMutexLocker lock(&store.mutex);
    const bool ok = store.flush();
    if (ok)
        m_wrote = false;
    return ok;
}

bool CRegKey::CanWrite() const
{
    return m_open && m_access == RegAccess::ReadWrite;
}

namespace {

// Runs f on the key's node with the store locked; false when the key is gone.
template<typename F>
auto withNode(RegHive hive, const QString &path, F f) -> decltype(f(nullptr))
{
    RegStore &store = storeOf(hive);
    QMutexLocker lock(&store.mutex);
    store.refresh();
    RegNode *n = store.node(path);
    return f(n);
}

// Records the value on the key; false when the key is gone. Sets *wrote on
// success.
bool setValue(RegHive hive, const QString &path, RegValue v, bool *wrote)
{
    RegStore &store = storeOf(hive);
    QMutexLocker lock(&store.mutex);
    store.refresh();
    if (!path.isEmpty() && !store.node(path))
        return false; // deleted meanwhile
    store.record({RegChange::SetValue, path, std::move(v)});
    *wrote = true;
    return true;
}

// An empty value of the type under the name.
RegValue namedValue(const QString &name, RegType type)
{
    RegValue v;
    v.name = name;
    v.type = type;
    return v;
}

// Hands the named value to read when the key still exists and the value has
// the type asked for; false otherwise.
template<typename F>
bool queryTyped(RegHive hive, const QString &path, const QString &name, RegType type, F read)
{
    return withNode(hive, path, [&](RegNode *n) {
        const RegValue *v = n ? n->find(name) : nullptr;
        if (!v || v->type != type)
            return false;
        read(*v);
        return true;
    });
}

// Records the removal of the sub-key below path and of everything below it;
// with leafOnly a key that has sub-keys is refused. Sets *wrote on success.
bool deleteSubTree(RegHive hive, const QString &path, const QString &subPath, bool leafOnly, bool *wrote)
{
    bool ok = false;
    const QString norm = normalisePath(joinPath(path, subPath), &ok);
    if (!ok || norm.isEmpty() || norm == path)
        return false;
    RegStore &store = storeOf(hive);
    QMutexLocker lock(&store.mutex);
    store.refresh();
    if (!store.node(norm) || (leafOnly && store.hasSubKeys(norm)))
        return false;
    store.record({RegChange::DeleteTree, norm, {}});
    *wrote = true;
    return true;
}

} // namespace

RegType CRegKey::ValueType(const QString &name) const
{
    if (!m_open)
        return RegType::None;
    return withNode(m_hive, m_path, [&](RegNode *n) {
        const RegValue *v = n ? n->find(name) : nullptr;
        return v ? v->type : RegType::None;
    });
}

bool CRegKey::QueryDwordValue(const QString &name, quint32 *out) const
{
    return m_open
        && queryTyped(m_hive, m_path, name, RegType::Dword, [&](const RegValue &v) { *out = quint32(v.number); });
}

bool CRegKey::QueryQwordValue(const QString &name, quint64 *out) const
{
    return m_open && queryTyped(m_hive, m_path, name, RegType::Qword, [&](const RegValue &v) { *out = v.number; });
}

bool CRegKey::QueryStringValue(const QString &name, QString *out) const
{
    return m_open && queryTyped(m_hive, m_path, name, RegType::Sz, [&](const RegValue &v) { *out = v.text; });
}

bool CRegKey::QueryBinaryValue(const QString &name, QByteArray *out) const
{
    return m_open && queryTyped(m_hive, m_path, name, RegType::Binary, [&](const RegValue &v) { *out = v.bytes; });
}

bool CRegKey::SetDwordValue(const QString &name, quint32 value)
{
    if (!CanWrite())
        return false;
    RegValue v = namedValue(name, RegType::Dword);
    v.number = value;
    return setValue(m_hive, m_path, std::move(v), &m_wrote);
}

bool CRegKey::SetQwordValue(const QString &name, quint64 value)
{
    if (!CanWrite())
        return false;
    RegValue v = namedValue(name, RegType::Qword);
    v.number = value;
    return setValue(m_hive, m_path, std::move(v), &m_wrote);
}

bool CRegKey::SetStringValue(const QString &name, const QString &value)
{
    if (!CanWrite())
        return false;
    RegValue v = namedValue(name, RegType::Sz);
    v.text = value;
    return setValue(m_hive, m_path, std::move(v), &m_wrote);
}

bool CRegKey::SetBinaryValue(const QString &name, const QByteArray &value)
{
    if (!CanWrite())
        return false;
    RegValue v = namedValue(name, RegType::Binary);
    v.bytes = value;
    return setValue(m_hive, m_path, std::move(v), &m_wrote);
}

bool CRegKey::DeleteValue(const QString &name)
{
    if (!CanWrite())
        return false;
    RegStore &store = storeOf(m_hive);
    QMutexLocker lock(&store.mutex);
    store.refresh();
    RegNode *n = store.node(m_path);
    if (!n || !n->find(name))
        return false;
    RegValue v;
    v.name = name;
    store.record({RegChange::DeleteValue, m_path, v});
    m_wrote = true;
    return true;
}

bool CRegKey::DeleteSubKey(const QString &subPath)
{
    return CanWrite() && deleteSubTree(m_hive, m_path, subPath, true, &m_wrote);
}

bool CRegKey::RecurseDeleteKey(const QString &subPath)
{
    return CanWrite() && deleteSubTree(m_hive, m_path, subPath, false, &m_wrote);
}

QStringList CRegKey::EnumValueNames() const
{
    if (!m_open)
        return {};
    return withNode(m_hive, m_path, [&](RegNode *n) {
        QStringList names;
        if (n)
            for (const RegValue &v : n->values)
                names.append(v.name);
        return names;
    });
}

QStringList CRegKey::EnumSubKeyNames() const
{
    if (!m_open)
        return {};
    RegStore &store = storeOf(m_hive);
    QMutexLocker lock(&store.mutex);
    store.refresh();
    if (!m_path.isEmpty() && !store.node(m_path))
        return {};
    return store.subKeyNames(m_path);
}

bool UtRegKeyExists(RegHive hive, const QString &path)
{
    CRegKey key;
    return key.Open(hive, path, RegAccess::Read);
}

bool UtRegFlushAll()
{
    bool ok = true;
    for (RegHive hive : {RegHive::CurrentUser, RegHive::LocalMachine}) {
        RegStore &store = storeOf(hive);
        QMutexLocker lock(&store.mutex);
        ok = store.flush() && ok;
    }
    return ok;
}

QString UtRegStoreFile(RegHive hive)
{
    return storeFileFor(hive);
}

void UtRegResetStore()
{
    Stores &s = stores();
    QMutexLocker lock(&s.mutex);
    for (auto &slot : s.hives)
        slot.reset(); // the destructor writes pending changes
}

// ---- Typed value helpers ----

namespace {

// A REG_SZ value that fits a buffer of `size` characters (terminator included).
bool querySzFitting(const CRegKey &key, const QString &name, int size, QString *out)
{
    QString text;
    if (!key.QueryStringValue(name, &text))
        return false;
    if (size > 0 && text.size() + 1 > size)
        return false;
    *out = text;
    return true;
}

} // namespace

bool UtRegQueryBool(const CRegKey &key, const QString &name, bool defaultValue, int size,
                    bool *present)
{
    QString text;
    const bool found = querySzFitting(key, name, size, &text);
    if (present)
        *present = found;
    if (!found)
        return defaultValue;
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

double UtRegQueryDouble(const CRegKey &key, const QString &name, double defaultValue, int size)
{
    QString text;
    if (!querySzFitting(key, name, size, &text))
        return defaultValue;
    // The leading number, read in the C locale whatever the user's locale is.
    int i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    const int start = i;
    auto isDigit = [&](int k) { return k < text.size() && text.at(k).isDigit() && text.at(k).unicode() < 128; };
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    int digits = 0;
    while (isDigit(i)) { ++i; ++digits; }
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (isDigit(i)) { ++i; ++digits; }
    }
    if (digits == 0)
        return defaultValue;
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < text.size() && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            ++j;
        if (isDigit(j)) {
            while (isDigit(j))
                ++j;
            i = j;
        }
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(text.mid(start, i - start), &ok);
    return ok ? value : defaultValue;
}

quint32 UtRegQueryDword(const CRegKey &key, const QString &name, quint32 defaultValue)
{
    quint32 value = 0;
    return key.QueryDwordValue(name, &value) ? value : defaultValue;
}

QString UtRegQueryString(const CRegKey &key, const QString &name, const QString &defaultText,
                         int size)
{
    QString text;
    return querySzFitting(key, name, size, &text) ? text : defaultText;
}

bool UtRegQueryLongString(const CRegKey &key, const QString &name, QString *out)
{
    if (key.QueryStringValue(name, out))
        return true;
    out->clear();
    return false;
}

bool UtRegSetBool(CRegKey &key, const QString &name, bool value)
{
    return key.SetStringValue(name, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

bool UtRegSetDword(CRegKey &key, const QString &name, quint32 value)
{
    return key.SetDwordValue(name, value);
}

bool UtRegSetString(CRegKey &key, const QString &name, const QString &value)
{
    return key.SetStringValue(name, value);
}

bool UtRegQueryLogFont(const CRegKey &key, const QString &name, LogFont *out,
                       const QString &defaultText, int size)
{
    QString text;
    if (querySzFitting(key, name, size, &text) && UtParseLogFont(text, *out))
        return true;
    UtParseLogFont(defaultText, *out);
    return false;
}

void UtRegQueryRect(Rect *out, const CRegKey &key, const QString &name, int size)
{
    QString text;
    if (!querySzFitting(key, name, size, &text) || !UtParseRect(text, *out))
        *out = Rect();
}

void UtRegQueryTime(const CRegKey &key, const QString &name, QDateTime *out,
                    const QString &defaultText, int size)
{
    QString text;
    if (!querySzFitting(key, name, size, &text))
        text = defaultText;
    UtParseTime(text, *out);
}

bool UtRegSetDouble(CRegKey &key, const QString &name, double value)
{
    return key.SetStringValue(name, UtFormatDouble(value, 7));
}

bool UtRegSetLogFont(CRegKey &key, const QString &name, const LogFont &font)
{
    return key.SetStringValue(name, UtFormatLogFont(font));
}

bool UtRegSetRect(CRegKey &key, const QString &name, const Rect &rect)
{
    return key.SetStringValue(name, UtFormatRect(rect));
}

bool UtRegSetTime(CRegKey &key, const QString &name, const QDateTime &time)
{
    return key.SetStringValue(name, UtFormatTime(time));
}
