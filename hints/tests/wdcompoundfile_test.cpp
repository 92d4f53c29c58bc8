// The cache files' own compound-file reader and writer: round trips, files
// other programs agree on (libgsf reads ours, ours reads libgsf's), the
// sibling trees' order and colours, and damaged files read safely.

#include "hints/wdcompoundfile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <QtEndian>

#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

const QString kUser = QStringLiteral("0123456789ABCDEF0123456789ABCDE");

QByteArray Bytes(int id, int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((id * 31 + i) & 0xFF);
    return b;
}

WdCompoundStorages Sample()
{
    WdCompoundStorages s;
    auto &u = s[kUser];
    u[1] = Bytes(1, 52);
    u[2] = QByteArray();                 // an empty stream
    u[3] = Bytes(3, 4095);               // the largest in the mini stream
    u[4] = Bytes(4, 4096);               // the smallest in sectors of its own
    u[5] = Bytes(5, 64 * 1024);
    for (int id = 10; id < 300; ++id)
        u[id] = Bytes(id, 100 + id % 200);
    s[QStringLiteral("other")][7] = Bytes(7, 10);
    s[QStringLiteral("empty storage")];
    return s;
}

void InitGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// Every stream libgsf finds in the file.
bool GsfRead(const QByteArray &file, WdCompoundStorages *out)
{
    InitGsf();
    GsfInput *input = gsf_input_memory_new(reinterpret_cast<const guint8 *>(file.constData()), file.size(), FALSE);
    GError *error = nullptr;
    GsfInfile *infile = gsf_infile_msole_new(input, &error);
    g_object_unref(input);
    if (error)
        g_error_free(error);
    if (!infile)
        return false;
    for (int i = 0; i < gsf_infile_num_children(infile); ++i) {
        GsfInput *child = gsf_infile_child_by_index(infile, i);
        auto &records = (*out)[QString::fromUtf8(gsf_input_name(child))];
        for (int j = 0; GSF_IS_INFILE(child) && j < gsf_infile_num_children(GSF_INFILE(child)); ++j) {
            GsfInput *stream = gsf_infile_child_by_index(GSF_INFILE(child), j);
            QByteArray bytes(qsizetype(gsf_input_size(stream)), '\0');
            if (!bytes.isEmpty())
                gsf_input_read(stream, size_t(bytes.size()), reinterpret_cast<guint8 *>(bytes.data()));
            records[QString::fromUtf8(gsf_input_name(stream)).toInt()] = bytes;
            g_object_unref(stream);
        }
        g_object_unref(child);
    }
    g_object_unref(infile);
    return true;
}

QByteArray GsfWrite(const WdCompoundStorages &storages)
{
    InitGsf();
    GsfOutput *output = gsf_output_memory_new();
    GsfOutfile *outfile = gsf_outfile_msole_new(output);
    for (const auto &[name, records] : storages) {
        GsfOutput *storage = gsf_outfile_new_child(outfile, name.toUtf8().constData(), TRUE);
        for (const auto &[id, bytes] : records) {
            GsfOutput *stream = gsf_outfile_new_child(GSF_OUTFILE(storage), QByteArray::number(id).constData(), FALSE);
            if (!bytes.isEmpty())
                gsf_output_write(stream, size_t(bytes.size()), reinterpret_cast<const guint8 *>(bytes.constData()));
            gsf_output_close(stream);
            g_object_unref(stream);
        }
        gsf_output_close(storage);
        g_object_unref(storage);
    }
    gsf_output_close(GSF_OUTPUT(outfile));
    g_object_unref(outfile);
    const QByteArray file(reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(output))),
                          qsizetype(gsf_output_size(output)));
    g_object_unref(output);
    return file;
}

quint32 At32(const QByteArray &b, qsizetype offset)
{
    return qFromLittleEndian<quint32>(b.constData() + offset);
}

void Set32(QByteArray &b, qsizetype offset, quint32 value)
{
    qToLittleEndian<quint32>(value, b.data() + offset);
}

// The directory of a file written by us: its sectors follow each other from
// the header's first directory sector.
struct DirEntry
{
    QString name;
    int type = 0, colour = 0;
    quint32 left = 0, right = 0, child = 0;
};
std::vector<DirEntry> Directory(const QByteArray &file)
{
    std::vector<DirEntry> entries;
    // Our writer puts the FAT right after the directory.
    const qsizetype end = 512 + qsizetype(At32(file, 76)) * 512;
    for (qsizetype at = 512 + qsizetype(At32(file, 48)) * 512; at + 128 <= end; at += 128) {
        DirEntry e;
        const int chars = qFromLittleEndian<quint16>(file.constData() + at + 64) / 2 - 1;
        for (int c = 0; c < chars; ++c)
            e.name += QChar(qFromLittleEndian<quint16>(file.constData() + at + 2 * c));
        e.type = quint8(file[at + 66]);
        e.colour = quint8(file[at + 67]);
        e.left = At32(file, at + 68);
        e.right = At32(file, at + 72);
        e.child = At32(file, at + 76);
        if (e.type == 0)
            break;
        entries.push_back(e);
    }
    return entries;
}

bool FormatLess(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

// Checks a sibling tree: names in order, no red node with a red child, the
// same number of black nodes on every path; the black height, -1 when broken.
int CheckTree(const std::vector<DirEntry> &d, quint32 id, QStringList *inOrder)
{
    if (id == 0xFFFFFFFFu)
        return 1;
    if (id >= d.size())
        return -1;
    const DirEntry &e = d[id];
    const int left = CheckTree(d, e.left, inOrder);
    *inOrder << e.name;
    const int right = CheckTree(d, e.right, inOrder);
    if (left < 0 || right < 0 || left != right)
        return -1;
    for (const quint32 c : {e.left, e.right})
        if (e.colour == 0 && c != 0xFFFFFFFFu && d[c].colour == 0)
            return -1;
    return left + (e.colour == 1 ? 1 : 0);
}

} // namespace

TEST(WdCompoundFile, RoundTripAndOtherReadersAgree)
{
    const WdCompoundStorages sample = Sample();
    const QByteArray ours = WdCompoundBuild(sample);
    ASSERT_FALSE(ours.isEmpty());
    EXPECT_EQ((ours.size() - 512) % 512, 0);

    WdCompoundStorages back;
    ASSERT_TRUE(WdCompoundParse(ours, 64 * 1024, &back));
    EXPECT_EQ(back, sample);

    WdCompoundStorages byGsf;
    ASSERT_TRUE(GsfRead(ours, &byGsf)) << "libgsf opens our file";
    EXPECT_EQ(byGsf, sample);

    // libgsf's file (its own tree shapes and colours) reads the same.
    WdCompoundStorages fromGsf;
    ASSERT_TRUE(WdCompoundParse(GsfWrite(sample), 64 * 1024, &fromGsf));
    EXPECT_EQ(fromGsf, sample);

    // A stream over the limit is left out; the rest is read.
    WdCompoundStorages limited;
    ASSERT_TRUE(WdCompoundParse(ours, 4096, &limited));
    EXPECT_FALSE(limited[kUser].count(5));
    EXPECT_EQ(limited[kUser][4], sample.at(kUser).at(4));

    // No storages at all.
    WdCompoundStorages none;
    ASSERT_TRUE(WdCompoundParse(WdCompoundBuild(none), 64 * 1024, &none));
    EXPECT_TRUE(none.empty());
    WdCompoundStorages byGsfNone;
    EXPECT_TRUE(GsfRead(WdCompoundBuild(none), &byGsfNone));

    // Names other files cannot hold are refused, not cut.
    WdCompoundStorages badName;
    badName[kUser + QLatin1Char('X')][1] = "x";
    EXPECT_TRUE(WdCompoundBuild(badName).isEmpty());
    badName.clear();
    badName[QStringLiteral("a/b")][1] = "x";
    EXPECT_TRUE(WdCompoundBuild(badName).isEmpty());
}

// More FAT sectors than the header holds: the DIFAT chain carries the rest.
TEST(WdCompoundFile, LargeFileWithDifatSectors)
{
    WdCompoundStorages big;
    for (int id = 1; id <= 130; ++id)
        big[kUser][id] = Bytes(id, 60 * 1024);
    const QByteArray file = WdCompoundBuild(big);
    ASSERT_GT(At32(file, 44), 109u) << "FAT sectors";
    EXPECT_EQ(At32(file, 72), 1u) << "one DIFAT sector";
    WdCompoundStorages back;
    ASSERT_TRUE(WdCompoundParse(file, 64 * 1024, &back));
    EXPECT_EQ(back, big);
    WdCompoundStorages byGsf;
    ASSERT_TRUE(GsfRead(file, &byGsf));
    EXPECT_EQ(byGsf, big);
}

TEST(WdCompoundFile, SiblingTreesOrderedAndColouredForEverySize)
{
    for (const int count : {1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 100, 1000}) {
        WdCompoundStorages s;
        for (int id = 0; id < count; ++id)
            s[kUser][id * 7919 % 100003] = "x";
        const QByteArray file = WdCompoundBuild(s);
        const std::vector<DirEntry> d = Directory(file);
        ASSERT_EQ(d.size(), size_t(count) + 2) << count;
        ASSERT_EQ(d[1].name, kUser);
        QStringList inOrder;
        EXPECT_GT(CheckTree(d, d[1].child, &inOrder), 0) << "red-black rules, " << count << " streams";
        ASSERT_EQ(inOrder.size(), count);
        for (qsizetype i = 1; i < inOrder.size(); ++i)
            EXPECT_TRUE(FormatLess(inOrder[i - 1], inOrder[i])) << inOrder[i - 1].toStdString() << " "
                                                                 << inOrder[i].toStdString();
        EXPECT_EQ(d[d[1].child].colour, 1) << "a black root";
    }
}

// Damaged files: each is refused or read without its broken part, never read
// outside its bytes or followed round a loop.
TEST(WdCompoundFile, DamagedFilesReadSafely)
{
    WdCompoundStorages s;
    s[kUser][1] = Bytes(1, 200);
    s[kUser][2] = Bytes(2, 5000);
    s[kUser][3] = Bytes(3, 300);
    const QByteArray good = WdCompoundBuild(s);
    const quint32 dirSector = At32(good, 48);
    const qsizetype dir = 512 + qsizetype(dirSector) * 512;
    const qsizetype fat = 512 + qsizetype(At32(good, 76)) * 512;
    const quint32 miniFatSector = At32(good, 60);
    // The directory entry of stream "2" (after the root and the storage).
    const std::vector<DirEntry> d = Directory(good);
    qsizetype stream2 = -1;
    for (size_t i = 0; i < d.size(); ++i)
        if (d[i].name == QStringLiteral("2"))
            stream2 = dir + qsizetype(i) * 128;
    ASSERT_GT(stream2, 0);
    qsizetype stream1 = -1, stream3 = -1;
    for (size_t i = 0; i < d.size(); ++i) {
        if (d[i].name == QStringLiteral("1"))
            stream1 = dir + qsizetype(i) * 128;
        if (d[i].name == QStringLiteral("3"))
            stream3 = dir + qsizetype(i) * 128;
    }
    ASSERT_GT(stream1, 0);
    ASSERT_GT(stream3, 0);

    struct Case
    {
        const char *what;
        std::function<void(QByteArray &)> damage;
        bool readable;   // Parse succeeds (possibly without some streams)
        int streams;     // streams read when readable
    } cases[] = {
        {"as written", [](QByteArray &) {}, true, 3},
        {"cut to the header", [](QByteArray &b) { b.truncate(512); }, false, 0},
        {"shorter than a header", [](QByteArray &b) { b.truncate(100); }, false, 0},
        {"wrong signature", [](QByteArray &b) { b[0] = 'X'; }, false, 0},
        {"unknown sector size", [](QByteArray &b) { b[30] = 10; }, false, 0},
        {"more FAT sectors than the file has", [](QByteArray &b) { Set32(b, 44, 0x7FFFFFFF); }, false, 0},
        {"a FAT sector past the end", [](QByteArray &b) { Set32(b, 76, 999999); }, false, 0},
        {"directory past the end", [](QByteArray &b) { Set32(b, 48, 999999); }, false, 0},
        {"directory chain looping", [=](QByteArray &b) { Set32(b, fat + 4 * dirSector, dirSector); }, false, 0},
        {"root is no root", [=](QByteArray &b) { b[dir + 66] = 1; }, false, 0},
        {"sibling pointing at itself",
         [=](QByteArray &b) { Set32(b, dir + 2 * 128 + 68, 2); Set32(b, dir + 2 * 128 + 72, 2); }, false, 0},
        {"child past the directory", [=](QByteArray &b) { Set32(b, dir + 76, 5000); }, false, 0},
        {"a stream's name is not a number", [=](QByteArray &b) { b[stream2] = 'x'; }, true, 2},
        {"a large stream's chain leaves the file", [=](QByteArray &b) { Set32(b, stream2 + 116, 999999); }, true, 2},
        {"a large stream claiming more than its chain", [=](QByteArray &b) { Set32(b, stream2 + 120, 60000); },
         true, 2},
        {"a small stream's mini chain looping",
         [=](QByteArray &b) { Set32(b, 512 + qsizetype(miniFatSector) * 512, 0); }, true, 2},
        {"two small streams on one mini chain", [=](QByteArray &b) { Set32(b, stream3 + 116, At32(b, stream1 + 116)); },
         true, 2},
        {"a large stream on the directory's sectors", [=](QByteArray &b) { Set32(b, stream2 + 116, dirSector); },
         true, 2},
        {"mini FAT past the end", [](QByteArray &b) { Set32(b, 60, 999999); }, false, 0},
        {"a file cut before its FAT", [](QByteArray &b) { b.truncate(b.size() - 700); }, false, 0},
    };
    for (const Case &c : cases) {
        QByteArray file = good;
        c.damage(file);
        WdCompoundStorages read;
        const bool ok = WdCompoundParse(file, 64 * 1024, &read);
        EXPECT_EQ(ok, c.readable) << c.what;
        if (ok && c.streams >= 0) {
            size_t streams = 0;
            for (const auto &storage : read)
                streams += storage.second.size();
            EXPECT_EQ(streams, size_t(c.streams)) << c.what;
        }
        if (ok)
            for (const auto &storage : read)
                for (const auto &stream : storage.second)
                    if (s[kUser].count(stream.first) && c.streams == 3)
                        EXPECT_EQ(stream.second, s[kUser][stream.first]) << c.what;
    }
}

// Catches a cache file whose many stream entries share one sector chain
// being read as that many copies (a small file turned into gigabytes).
TEST(WdCompoundFile, StreamsSharingSectorsAreReadOnce)
{
    WdCompoundStorages s;
    for (int id = 1; id <= 200; ++id)
        s[kUser][id] = Bytes(id, 64 * 1024);
    QByteArray file = WdCompoundBuild(s);
    const qsizetype dir = 512 + qsizetype(At32(file, 48)) * 512;
    const std::vector<DirEntry> d = Directory(file);
    bool first = true;
    quint32 firstStart = 0;
    int streams = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        if (d[i].type != 2)
            continue;
        const qsizetype entry = dir + qsizetype(i) * 128;
        if (first)
            firstStart = At32(file, entry + 116);
        first = false;
        Set32(file, entry + 116, firstStart);
        ++streams;
    }
    ASSERT_EQ(streams, 200);
    WdCompoundStorages read;
    ASSERT_TRUE(WdCompoundParse(file, 1 << 20, &read));
    qint64 total = 0;
    for (const auto &storage : read)
        for (const auto &stream : storage.second)
            total += stream.second.size();
    EXPECT_EQ(total, 64 * 1024);
    EXPECT_LE(total, file.size());
}
