#include "hints/wdfilestore.h"

#include "hints/wdcacherecords.h"
#include "hints/wdcachestore.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <map>
#include <mutex>

namespace {

// At most this many streams are carried over when a file is rewritten: a
// file holding more was not written by this program.
constexpr int kMaxStreamsPerFile = 1000000;

void InitGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

template <class T>
struct GUnref
{
    T *p = nullptr;
    explicit GUnref(T *ptr) : p(ptr) {}
    ~GUnref()
    {
        if (p)
            g_object_unref(p);
    }
    GUnref(const GUnref &) = delete;
    GUnref &operator=(const GUnref &) = delete;
};

// Reads one stream whole; false when it is larger than a record may be.
bool ReadStream(GsfInput *input, QByteArray *out)
{
    const gsf_off_t size = gsf_input_size(input);
    if (size < 0 || size > kWdCacheMaxRecordBytes)
        return false;
    out->resize(qsizetype(size));
    if (size > 0 && !gsf_input_read(input, size_t(size), reinterpret_cast<guint8 *>(out->data())))
        return false;
    return true;
}

GsfInfile *OpenInfile(const QString &path)
{
    GError *error = nullptr;
    GsfInput *input = gsf_input_stdio_new(QFile::encodeName(path).constData(), &error);
    if (error)
        g_error_free(error);
    if (!input)
        return nullptr;
    GsfInfile *infile = gsf_infile_msole_new(input, &error);
    if (error)
        g_error_free(error);
    g_object_unref(input);
    return infile;
}

using Storages = std::map<QString, std::map<int, QByteArray>>;

// Every stream of every storage; false when the file is not readable as ours.
bool ReadAll(const QString &path, Storages *out)
{
    GsfInfile *infile = OpenInfile(path);
    if (!infile)
        return false;
    GUnref<GsfInfile> hold(infile);
    int streams = 0;
    const int storages = gsf_infile_num_children(infile);
    for (int i = 0; i < storages; ++i) {
        GsfInput *child = gsf_infile_child_by_index(infile, i);
        if (!child)
            continue;
        GUnref<GsfInput> holdChild(child);
        const char *name = gsf_input_name(child);
        if (!name || !GSF_IS_INFILE(child))
            continue;
        auto &records = (*out)[QString::fromUtf8(name)];
        GsfInfile *storage = GSF_INFILE(child);
        const int count = gsf_infile_num_children(storage);
        for (int j = 0; j < count && streams < kMaxStreamsPerFile; ++j) {
            GsfInput *stream = gsf_infile_child_by_index(storage, j);
            if (!stream)
                continue;
            GUnref<GsfInput> holdStream(stream);
            bool ok = false;
            const int id = QString::fromUtf8(gsf_input_name(stream)).toInt(&ok);
            QByteArray bytes;
            if (ok && ReadStream(stream, &bytes)) {
                records[id] = bytes;
                ++streams;
            }
        }
    }
    return true;
}

bool WriteAll(const QString &path, const Storages &storages)
{
    GError *error = nullptr;
    GsfOutput *output = gsf_output_stdio_new(QFile::encodeName(path).constData(), &error);
    if (error)
        g_error_free(error);
    if (!output)
        return false;
    GUnref<GsfOutput> holdOutput(output);
    GsfOutfile *outfile = gsf_outfile_msole_new(output);
    if (!outfile)
        return false;
    bool ok = true;
    {
        GUnref<GsfOutfile> holdOutfile(outfile);
        for (const auto &[name, records] : storages) {
            GsfOutput *storage = gsf_outfile_new_child(outfile, name.toUtf8().constData(), TRUE);
            if (!storage) {
                ok = false;
                break;
            }
            GUnref<GsfOutput> holdStorage(storage);
            for (const auto &[id, bytes] : records) {
                GsfOutput *stream =
                    gsf_outfile_new_child(GSF_OUTFILE(storage), QByteArray::number(id).constData(), FALSE);
                if (!stream) {
                    ok = false;
                    break;
                }
                GUnref<GsfOutput> holdStream(stream);
                if (!bytes.isEmpty()
                    && !gsf_output_write(stream, size_t(bytes.size()), reinterpret_cast<const guint8 *>(bytes.constData())))
                    ok = false;
                if (!gsf_output_close(stream))
                    ok = false;
            }
            if (!gsf_output_close(storage))
                ok = false;
        }
        if (!gsf_output_close(GSF_OUTPUT(outfile)))
            ok = false;
    }
    if (!gsf_output_is_closed(output) && !gsf_output_close(output))
        ok = false;
    return ok;
}

// What was last read from or written to a file, kept while the file on
// disk is still the one it came from (same size and time): libgsf opens a
// large directory slowly, so a worker reads each file once and serves its
// later reads from memory. Guarded by g_filesLock (each access also holds the
// file's lock file).
struct FileImage
{
    qint64 size = -1;
    QDateTime modified;
    Storages storages;
};
QMutex g_filesLock;
std::map<QString, FileImage> g_files;

bool Stamp(const QString &path, qint64 *size, QDateTime *modified)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    *size = info.size();
    *modified = info.lastModified();
    return true;
}

// The file's records, read again only when the file changed; false when it
// is not readable as ours.
bool Image(const QString &path, Storages **out)
{
    qint64 size = 0;
    QDateTime modified;
    if (!Stamp(path, &size, &modified))
        return false;
    FileImage &image = g_files[path];
    if (image.size != size || image.modified != modified) {
        image = FileImage();
        Storages storages;
        if (!ReadAll(path, &storages)) {
            g_files.erase(path);
            return false;
        }
        image.storages = std::move(storages);
        image.size = size;
        image.modified = modified;
    }
    *out = &image.storages;
    return true;
}

class CWdCompoundFileStore final : public CWdCacheStore
{
public:
    WdCacheRead Read(int, const QString &path, const QString &storageName, int recordId, QByteArray *record) override
    {
        if (record)
            record->clear();
        if (path.isEmpty() || !QFileInfo::exists(path))
            return WdCacheRead::FileMissing;
        QLockFile lock(path + QStringLiteral(".lock"));
        if (!lock.tryLock(0))
            return WdCacheRead::Busy;
        InitGsf();
        QMutexLocker files(&g_filesLock);
        Storages *storages = nullptr;
        if (!Image(path, &storages))
            return WdCacheRead::Broken;
        const auto storage = storages->find(storageName);
        if (storage == storages->end())
            return WdCacheRead::NotFound;
        const auto stream = storage->second.find(recordId);
        if (stream == storage->second.end())
            return WdCacheRead::NotFound;
        const QByteArray &bytes = stream->second;
        if (record)
            *record = bytes;
        return WdCacheRead::Found;
    }

    bool Write(int service, const QString &path, const QString &storageName, int recordId,
               const QByteArray &record) override
    {
        return WriteRecord(service, path, storageName, recordId, record) == WdCacheWrite::Written;
    }

    WdCacheWrite WriteRecord(int, const QString &path, const QString &storageName, int recordId,
                             const QByteArray &record) override
    {
        if (path.isEmpty() || storageName.isEmpty() || record.size() > kWdCacheMaxRecordBytes)
            return WdCacheWrite::Failed;
        QLockFile lock(path + QStringLiteral(".lock"));
        if (!lock.tryLock(0))
            return WdCacheWrite::Busy;
        InitGsf();
        QMutexLocker files(&g_filesLock);
        Storages *image = nullptr;
        Storages storages;
        // A damaged file is replaced by one holding only the new record.
        if (QFileInfo::exists(path) && Image(path, &image))
            storages = *image;
        storages[storageName][recordId] = record;
        const QString temporary = path + QStringLiteral(".new");
        QFile::remove(temporary);
        if (!WriteAll(temporary, storages)) {
            QFile::remove(temporary);
            return WdCacheWrite::Failed;
        }
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
            QFile::remove(temporary);
            return WdCacheWrite::Failed;
        }
        FileImage &kept = g_files[path];
        kept.storages = std::move(storages);
        if (!Stamp(path, &kept.size, &kept.modified))
            g_files.erase(path);
        return WdCacheWrite::Written;
    }
};

} // namespace

CWdCacheStore *WdCompoundFileStore()
{
    static CWdCompoundFileStore store;
    return &store;
}

bool WdCompoundFileWriteAll(const QString &path, const QString &storageName,
                            const QList<QPair<int, QByteArray>> &records)
{
    InitGsf();
    Storages storages;
    auto &map = storages[storageName];
    for (const auto &r : records)
        map[r.first] = r.second;
    return WriteAll(path, storages);
}
