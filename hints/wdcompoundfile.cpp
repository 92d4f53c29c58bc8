#include "hints/wdcompoundfile.h"

#include <QtEndian>

#include <algorithm>
#include <new>
#include <cstring>
#include <vector>

namespace {

constexpr quint32 kFreeSect = 0xFFFFFFFFu;
constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kFatSect = 0xFFFFFFFDu;
constexpr quint32 kDifSect = 0xFFFFFFFCu;
constexpr quint32 kNoStream = 0xFFFFFFFFu;

constexpr int kHeaderBytes = 512;
constexpr int kMiniSector = 64;
constexpr quint32 kMiniCutoff = 4096;
constexpr int kEntryBytes = 128;
constexpr int kHeaderDifat = 109;
constexpr int kMaxNameChars = 31;

constexpr int kTypeStorage = 1;
constexpr int kTypeStream = 2;
constexpr int kTypeRoot = 5;

const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

quint32 Get32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 Get16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

void Put32(char *p, quint32 v)
{
    qToLittleEndian<quint32>(v, p);
}

void Put16(char *p, quint16 v)
{
    qToLittleEndian<quint16>(v, p);
}

// ---- writing ----

// Sibling order of the format: the shorter name first, names of one length
// compared character by character in upper case.
bool NameLess(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a.at(i).toUpper().unicode();
        const char16_t y = b.at(i).toUpper().unicode();
        if (x != y)
            return x < y;
    }
    return false;
}

bool NameAllowed(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxNameChars)
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c.unicode() == 0)
            return false;
    return true;
}

struct OutEntry
{
    QString name;
    int type = 0;
    quint32 left = kNoStream, right = kNoStream, child = kNoStream;
    quint8 colour = 1;   // 0 red, 1 black
    quint32 start = kEndOfChain;
    quint32 size = 0;
    const QByteArray *data = nullptr;
};

// A balanced tree over ids (sorted by name): the middle is the parent, so
// every missing child lies at the deepest level or the one above; the nodes
// of the deepest level are red and all others black, which keeps the black
// height of every path equal.
quint32 Balance(std::vector<OutEntry> &entries, const std::vector<quint32> &ids, int lo, int hi, int depth,
                std::vector<std::pair<quint32, int>> *depths)
{
    if (lo >= hi)
        return kNoStream;
    const int mid = lo + (hi - lo) / 2;
    const quint32 id = ids[size_t(mid)];
    depths->push_back({id, depth});
    entries[id].left = Balance(entries, ids, lo, mid, depth + 1, depths);
    entries[id].right = Balance(entries, ids, mid + 1, hi, depth + 1, depths);
    return id;
}

quint32 SiblingTree(std::vector<OutEntry> &entries, std::vector<quint32> ids)
{
    std::sort(ids.begin(), ids.end(), [&](quint32 a, quint32 b) { return NameLess(entries[a].name, entries[b].name); });
    std::vector<std::pair<quint32, int>> depths;
    const quint32 root = Balance(entries, ids, 0, int(ids.size()), 0, &depths);
    int deepest = 0;
    for (const auto &d : depths)
        deepest = std::max(deepest, d.second);
    for (const auto &d : depths)
        entries[d.first].colour = (deepest > 0 && d.second == deepest) ? 0 : 1;
    return root;
}

quint32 SectorsFor(qint64 bytes, int unit)
{
    return quint32((bytes + unit - 1) / unit);
}

// ---- reading ----

class Reader
{
public:
    Reader(const QByteArray &file, qint64 maxStreamBytes) : m_file(file), m_maxStream(maxStreamBytes) {}

    bool Parse(WdCompoundStorages *out);

private:
    // Sector i (below m_sectorCount): in the file, or a copy of a last
    // sector the file cuts short, its missing bytes zero.
    const char *Sector(quint32 i) const
    {
        const qint64 offset = qint64(m_sector) * (qint64(i) + 1);
        if (offset + m_sector <= m_file.size())
            return m_file.constData() + offset;
        return m_tail.constData();
    }
    // The sectors of a chain in the FAT; false when it leaves the file,
    // loops or ends in a wrong mark.
    bool Chain(quint32 start, std::vector<quint32> *sectors) const
    {
        sectors->clear();
        quint32 at = start;
        while (at != kEndOfChain) {
            if (at >= m_sectorCount || at >= m_fat.size() || sectors->size() >= m_sectorCount)
                return false;
            sectors->push_back(at);
            at = m_fat[at];
        }
        return true;
    }
    // Claims the sectors of a chain for one use; false when one of them is
    // claimed already (a sound file never shares a sector: two streams on
    // one chain would turn a small file into any number of copies).
    bool Claim(const std::vector<quint32> &sectors, std::vector<bool> &used)
    {
        for (const quint32 at : sectors) {
            if (at >= used.size() || used[at])
                return false;
        }
        for (const quint32 at : sectors)
            used[at] = true;
        return true;
    }
    bool ClaimChain(quint32 start, std::vector<quint32> *sectors)
    {
        return Chain(start, sectors) && Claim(*sectors, m_used);
    }
    // One stream's bytes; false when its chain is broken or short, or runs
    // through sectors another part of the file uses.
    bool StreamBytes(quint32 start, quint32 size, QByteArray *bytes)
    {
        bytes->clear();
        if (size == 0)
            return true;
        if (size >= kMiniCutoff) {
            std::vector<quint32> sectors;
            if (!Chain(start, &sectors) || qint64(sectors.size()) * m_sector < qint64(size))
                return false;
            sectors.resize(size_t(SectorsFor(size, m_sector)));
            if (!Claim(sectors, m_used))
                return false;
            bytes->resize(qsizetype(size));
            qsizetype done = 0;
            for (size_t i = 0; done < qsizetype(size); ++i) {
                const qsizetype take = std::min<qsizetype>(m_sector, qsizetype(size) - done);
                memcpy(bytes->data() + done, Sector(sectors[i]), size_t(take));
                done += take;
            }
            return true;
        }
        // At most 64 mini sectors (below 4096 bytes): one met twice is a loop.
        quint32 visited[kMiniCutoff / kMiniSector];
        int steps = 0;
        quint32 at = start;
        bytes->resize(qsizetype(size));
        qsizetype done = 0;
        while (done < qsizetype(size)) {
            if (at >= m_miniCount || at >= m_miniFat.size() || std::find(visited, visited + steps, at) != visited + steps)
                return false;
            visited[steps++] = at;
            const qsizetype take = std::min<qsizetype>(kMiniSector, qsizetype(size) - done);
            const qint64 offset = qint64(at) * kMiniSector;
            memcpy(bytes->data() + done, Sector(m_miniSectors[size_t(offset / m_sector)]) + offset % m_sector, size_t(take));
            done += take;
            at = m_miniFat[at];
        }
        return Claim(std::vector<quint32>(visited, visited + steps), m_miniUsed);
    }

    struct InEntry
    {
        QString name;
        int type = 0;
        quint32 left = kNoStream, right = kNoStream, child = kNoStream;
        quint32 start = 0;
        quint32 size = 0;
    };
    // Every entry of a sibling tree, each once; false on a loop or an id
    // past the directory.
    bool Siblings(quint32 top, std::vector<quint32> *ids)
    {
        ids->clear();
        std::vector<quint32> stack;
        if (top != kNoStream)
            stack.push_back(top);
        while (!stack.empty()) {
            const quint32 id = stack.back();
            stack.pop_back();
            if (id >= m_entries.size() || m_seen[id])
                return false;
            m_seen[id] = true;
            ids->push_back(id);
            if (m_entries[id].left != kNoStream)
                stack.push_back(m_entries[id].left);
            if (m_entries[id].right != kNoStream)
                stack.push_back(m_entries[id].right);
        }
        return true;
    }

    const QByteArray &m_file;
    const qint64 m_maxStream;
    int m_sector = 512;
    quint32 m_sectorCount = 0;
    QByteArray m_tail;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    std::vector<quint32> m_miniSectors;   // the mini stream's sectors
    quint32 m_miniCount = 0;              // mini sectors in the mini stream
    std::vector<InEntry> m_entries;
    std::vector<bool> m_seen;
    std::vector<bool> m_used;       // sectors claimed by the directory, FATs, mini stream and streams
    std::vector<bool> m_miniUsed;   // mini sectors claimed by streams
    qint64 m_taken = 0;             // bytes of the streams taken
};

bool Reader::Parse(WdCompoundStorages *out)
{
    const char *h = m_file.constData();
    if (m_file.size() < kHeaderBytes || qint64(m_file.size()) > kWdCompoundMaxFileBytes
        || memcmp(h, kSignature, sizeof kSignature) != 0 || Get16(h + 28) != 0xFFFE)
        return false;
    const quint16 major = Get16(h + 26);
    const quint16 shift = Get16(h + 30);
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)) || Get16(h + 32) != 6
        || Get32(h + 56) != kMiniCutoff)
        return false;
    m_sector = 1 << shift;
    if (m_file.size() < m_sector)
        return false;
    m_sectorCount = quint32((qint64(m_file.size()) - m_sector + m_sector - 1) / m_sector);
    if (const qint64 cut = (qint64(m_file.size()) - m_sector) % m_sector; cut != 0) {
        m_tail = m_file.right(qsizetype(cut));
        m_tail.append(qsizetype(m_sector - cut), '\0');
    }
    const int perSector = m_sector / 4;

    // The FAT's sectors: the header's 109, then the DIFAT chain.
    const quint32 fatCount = Get32(h + 44);
    if (fatCount > m_sectorCount)
        return false;
    std::vector<quint32> fatSectors;
    for (int i = 0; i < kHeaderDifat && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(Get32(h + 76 + 4 * i));
    quint32 difat = Get32(h + 68);
    quint32 difatLeft = Get32(h + 72);
    for (quint32 steps = 0; fatSectors.size() < fatCount; ++steps) {
        if (difat >= m_sectorCount || difatLeft == 0 || steps >= m_sectorCount)
            return false;
        const char *sector = Sector(difat);
        for (int i = 0; i < perSector - 1 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(Get32(sector + 4 * i));
        difat = Get32(sector + 4 * (perSector - 1));
        --difatLeft;
    }
    m_fat.reserve(size_t(fatCount) * size_t(perSector));
    for (const quint32 f : fatSectors) {
        if (f >= m_sectorCount)
            return false;
        const char *sector = Sector(f);
        for (int i = 0; i < perSector; ++i)
            m_fat.push_back(Get32(sector + 4 * i));
    }

    // The directory.
    m_used.assign(m_sectorCount, false);
    std::vector<quint32> dirSectors;
    if (!ClaimChain(Get32(h + 48), &dirSectors) || dirSectors.empty())
        return false;
    const int entriesPerSector = m_sector / kEntryBytes;
    const size_t entryCount = dirSectors.size() * size_t(entriesPerSector);
    m_entries.resize(entryCount);
    m_seen.assign(entryCount, false);
    for (size_t i = 0; i < entryCount; ++i) {
        const char *d = Sector(dirSectors[i / size_t(entriesPerSector)]) + (i % size_t(entriesPerSector)) * kEntryBytes;
        InEntry &e = m_entries[i];
        e.type = quint8(d[66]);
        const quint16 nameBytes = Get16(d + 64);
        if (nameBytes >= 2 && nameBytes <= 64 && nameBytes % 2 == 0) {
            const int chars = nameBytes / 2 - 1;
            e.name.resize(chars);
            for (int c = 0; c < chars; ++c)
                e.name[c] = QChar(Get16(d + 2 * c));
        }
        e.left = Get32(d + 68);
        e.right = Get32(d + 72);
        e.child = Get32(d + 76);
        e.start = Get32(d + 116);
        e.size = Get32(d + 120);   // version 3 keeps only the low half
        if (major == 4 && Get32(d + 124) != 0)
            e.size = 0xFFFFFFFFu;      // larger than any stream taken
    }
    const InEntry &root = m_entries[0];
    if (root.type != kTypeRoot)
        return false;
    m_seen[0] = true;

    // The mini stream and its FAT.
    if (root.size > 0) {
        if (!ClaimChain(root.start, &m_miniSectors))
            return false;
        m_miniCount = quint32(std::min<qint64>(qint64(root.size), qint64(m_miniSectors.size()) * m_sector) / kMiniSector);
    }
    m_miniUsed.assign(m_miniCount, false);
    const quint32 miniFatStart = Get32(h + 60);
    if (miniFatStart != kEndOfChain && Get32(h + 64) != 0) {
        std::vector<quint32> miniFatSectors;
        if (!ClaimChain(miniFatStart, &miniFatSectors))
            return false;
        m_miniFat.reserve(miniFatSectors.size() * size_t(perSector));
        for (const quint32 f : miniFatSectors) {
            const char *sector = Sector(f);
            for (int i = 0; i < perSector; ++i)
                m_miniFat.push_back(Get32(sector + 4 * i));
        }
    }

    std::vector<quint32> storages;
    std::vector<quint32> streams;
    if (!Siblings(root.child, &storages))
        return false;
    int taken = 0;
    for (const quint32 s : storages) {
        const InEntry &storage = m_entries[s];
        if (storage.type != kTypeStorage || storage.name.isEmpty())
            continue;
        if (!Siblings(storage.child, &streams))
            return false;
        auto &records = (*out)[storage.name];
        for (const quint32 t : streams) {
            const InEntry &stream = m_entries[t];
            bool number = false;
            const int id = stream.name.toInt(&number);
            if (stream.type != kTypeStream || !number || qint64(stream.size) > m_maxStream)
                continue;
            QByteArray bytes;
            if (taken >= kWdCompoundMaxStreams)
                return true;
            if (!StreamBytes(stream.start, stream.size, &bytes))
                continue;   // a broken chain, or one through sectors in use
            // Distinct sectors keep the total within the file's size; the
            // check stays for what a rule above might miss.
            m_taken += bytes.size();
            if (m_taken > qint64(m_file.size()))
                return false;
            records[id] = bytes;
            ++taken;
        }
    }
    return true;
}

} // namespace

bool WdCompoundParse(const QByteArray &file, qint64 maxStreamBytes, WdCompoundStorages *out)
{
    WdCompoundStorages read;
    Reader reader(file, maxStreamBytes);
    try {
        if (!reader.Parse(&read))
            return false;
    } catch (const std::bad_alloc &) {
        return false;   // a file larger than this machine can hold in memory
    }
    *out = std::move(read);
    return true;
}

QByteArray WdCompoundBuild(const WdCompoundStorages &storages)
{
    // The directory: the root, then each storage followed by its streams.
    size_t total = 1 + storages.size();
    for (const auto &storage : storages)
        total += storage.second.size();
    std::vector<OutEntry> entries(1);
    entries.reserve(total);
    entries[0].name = QStringLiteral("Root Entry");
    entries[0].type = kTypeRoot;
    std::vector<quint32> storageIds;
    std::vector<QString> streamNames;
    for (const auto &[name, records] : storages) {
        if (!NameAllowed(name))
            return QByteArray();
        const quint32 storageId = quint32(entries.size());
        storageIds.push_back(storageId);
        OutEntry storage;
        storage.name = name;
        storage.type = kTypeStorage;
        storage.start = 0;
        entries.push_back(storage);
        std::vector<quint32> streamIds;
        streamIds.reserve(records.size());
        for (const auto &[id, bytes] : records) {
            if (bytes.size() > 0x7FFFFFFF)
                return QByteArray();
            OutEntry stream;
            stream.name = QString::number(id);
            stream.type = kTypeStream;
            stream.size = quint32(bytes.size());
            stream.data = &bytes;
            streamIds.push_back(quint32(entries.size()));
            entries.push_back(stream);
        }
        entries[storageId].child = SiblingTree(entries, streamIds);
    }
    entries[0].child = SiblingTree(entries, storageIds);

    // Places: large streams first, then the mini stream, the mini FAT, the
    // directory, the FAT and the DIFAT.
    quint32 next = 0;
    qint64 miniSectors = 0;
    for (OutEntry &e : entries) {
        if (e.type != kTypeStream || e.size == 0)
            continue;
        if (e.size >= kMiniCutoff) {
            e.start = next;
            next += SectorsFor(e.size, 512);
        } else {
            e.start = quint32(miniSectors);
            miniSectors += SectorsFor(e.size, kMiniSector);
        }
    }
    const qint64 miniBytes = miniSectors * kMiniSector;
    const quint32 miniStreamStart = miniBytes > 0 ? next : kEndOfChain;
    next += SectorsFor(miniBytes, 512);
    const quint32 miniFatSectors = SectorsFor(miniSectors * 4, 512);
    const quint32 miniFatStart = miniFatSectors > 0 ? next : kEndOfChain;
    next += miniFatSectors;
    const quint32 dirSectors = SectorsFor(qint64(entries.size()) * kEntryBytes, 512);
    const quint32 dirStart = next;
    next += dirSectors;
    quint32 fatSectors = 0, difatSectors = 0;
    for (;;) {
        const quint32 total = next + fatSectors + difatSectors;
        const quint32 needFat = SectorsFor(total, 128);
        const quint32 needDifat = needFat > quint32(kHeaderDifat) ? SectorsFor(needFat - kHeaderDifat, 127) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = std::max(fatSectors, needFat);
        difatSectors = std::max(difatSectors, needDifat);
    }
    const quint32 fatStart = next;
    const quint32 difatStart = fatStart + fatSectors;
    const quint32 sectorCount = difatStart + difatSectors;
    entries[0].start = miniStreamStart;
    entries[0].size = quint32(miniBytes);

    // Left uninitialised: every byte is written below (padding as zeros).
    QByteArray file(kHeaderBytes + qsizetype(sectorCount) * 512, Qt::Uninitialized);
    char *base = file.data();
    memset(base, 0, kHeaderBytes);
    auto at = [&](quint32 sector) { return base + kHeaderBytes + qsizetype(sector) * 512; };
    std::vector<quint32> fat(size_t(fatSectors) * 128, kFreeSect);
    auto chain = [&](quint32 start, quint32 count) {
        for (quint32 i = 0; i < count; ++i)
            fat[start + i] = (i + 1 < count) ? start + i + 1 : kEndOfChain;
    };

    // The streams' bytes and chains.
    std::vector<quint32> miniFat(size_t(miniSectors), kFreeSect);
    for (const OutEntry &e : entries) {
        if (e.type != kTypeStream || e.size == 0)
            continue;
        if (e.size >= kMiniCutoff) {
            memcpy(at(e.start), e.data->constData(), e.size);
            const quint32 count = SectorsFor(e.size, 512);
            memset(at(e.start) + e.size, 0, size_t(count) * 512 - e.size);
            chain(e.start, count);
        } else {
            const quint32 count = SectorsFor(e.size, kMiniSector);
            char *to = at(miniStreamStart) + qsizetype(e.start) * kMiniSector;
            memcpy(to, e.data->constData(), e.size);
            memset(to + e.size, 0, size_t(count) * kMiniSector - e.size);
            for (quint32 i = 0; i < count; ++i)
                miniFat[e.start + i] = (i + 1 < count) ? e.start + i + 1 : kEndOfChain;
        }
    }
    if (miniBytes > 0) {
        const quint32 count = SectorsFor(miniBytes, 512);
        memset(at(miniStreamStart) + miniBytes, 0, size_t(qint64(count) * 512 - miniBytes));
        chain(miniStreamStart, count);
    }
    if (miniFatSectors > 0) {
        chain(miniFatStart, miniFatSectors);
        char *p = at(miniFatStart);
        for (size_t i = 0; i < miniFat.size(); ++i)
            Put32(p + 4 * i, miniFat[i]);
        for (size_t i = miniFat.size(); i < size_t(miniFatSectors) * 128; ++i)
            Put32(p + 4 * i, kFreeSect);
    }

    // The directory (unused entries: zeros with no siblings and no child).
    chain(dirStart, dirSectors);
    memset(at(dirStart), 0, size_t(dirSectors) * 512);
    for (size_t i = 0; i < size_t(dirSectors) * 4; ++i) {
        char *d = at(dirStart) + qsizetype(i) * kEntryBytes;
        Put32(d + 68, kNoStream);
        Put32(d + 72, kNoStream);
        Put32(d + 76, kNoStream);
        if (i >= entries.size())
            continue;
        const OutEntry &e = entries[i];
        for (qsizetype c = 0; c < e.name.size(); ++c)
            Put16(d + 2 * c, e.name.at(c).unicode());
        Put16(d + 64, quint16(2 * (e.name.size() + 1)));
        d[66] = char(e.type);
        d[67] = char(e.colour);
        Put32(d + 68, e.left);
        Put32(d + 72, e.right);
        Put32(d + 76, e.child);
        Put32(d + 116, e.type == kTypeStorage ? 0 : e.start);
        Put32(d + 120, e.size);
    }

    // The FAT and the DIFAT.
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = kFatSect;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[difatStart + i] = kDifSect;
    for (size_t i = 0; i < fat.size(); ++i)
        Put32(at(fatStart) + 4 * qsizetype(i), fat[i]);
    for (quint32 d = 0; d < difatSectors; ++d) {
        char *p = at(difatStart + d);
        for (int i = 0; i < 127; ++i) {
            const quint32 index = quint32(kHeaderDifat) + d * 127 + quint32(i);
            Put32(p + 4 * i, index < fatSectors ? fatStart + index : kFreeSect);
        }
        Put32(p + 4 * 127, d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
    }

    // The header.
    memcpy(base, kSignature, sizeof kSignature);
    Put16(base + 24, 0x003E);
    Put16(base + 26, 3);
    Put16(base + 28, 0xFFFE);
    Put16(base + 30, 9);
    Put16(base + 32, 6);
    Put32(base + 40, 0);
    Put32(base + 44, fatSectors);
    Put32(base + 48, dirStart);
    Put32(base + 56, kMiniCutoff);
    Put32(base + 60, miniFatStart);
    Put32(base + 64, miniFatSectors);
    Put32(base + 68, difatSectors > 0 ? difatStart : kEndOfChain);
    Put32(base + 72, difatSectors);
    for (int i = 0; i < kHeaderDifat; ++i)
        Put32(base + 76 + 4 * i, quint32(i) < fatSectors ? fatStart + quint32(i) : kFreeSect);
    return file;
}
