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
        GsfInfile *infile = OpenInfile(path);
        if (!infile)
            return WdCacheRead::Broken;
        GUnref<GsfInfile> hold(infile);
        GsfInput *child = gsf_infile_child_by_name(infile, storageName.toUtf8().constData());
        if (!child)
            return WdCacheRead::NotFound;
        GUnref<GsfInput> holdChild(child);
        if (!GSF_IS_INFILE(child))
            return WdCacheRead::Broken;
        GsfInput *stream = gsf_infile_child_by_name(GSF_INFILE(child), QByteArray::number(recordId).constData());
        if (!stream)
            return WdCacheRead::NotFound;
        GUnref<GsfInput> holdStream(stream);
        QByteArray bytes;
        if (!ReadStream(stream, &bytes))
            return WdCacheRead::Broken;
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
        Storages storages;
        // A damaged file is replaced by one holding only the new record.
        if (QFileInfo::exists(path) && !ReadAll(path, &storages))
            storages.clear();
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
