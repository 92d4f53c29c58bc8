#include "core/filedigest.h"

#include <QFile>

#include <openssl/evp.h>

#include <sys/stat.h>

#include <system_error>
#include <thread>

namespace {

struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

} // namespace

namespace {

// The digest of an open file's bytes from its start.
QByteArray digestOfOpenFile(QFile &file, qint64 limit, const std::atomic<bool> *stop)
{
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1)
        return {};
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed))
            return {};
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0)
            return {};
        if (n == 0)
            break;
        // A file growing while it is read is judged by what was read.
        total += n;
        if (total > limit || EVP_DigestUpdate(ctx.get(), block.constData(), size_t(n)) != 1)
            return {};
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), md, &length) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char *>(md), int(length));
}

// The stamp of the file an open handle reads (the same file whatever is
// renamed over its path since).
FileStamp openFileStamp(int fd)
{
    FileStamp s;
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        s.exists = true;
        s.size = st.st_size;
        s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.inode = st.st_ino;
    }
    return s;
}

} // namespace

QByteArray UtFileDigest(const QString &path, qint64 limit, const std::atomic<bool> *stop)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return {};
    return digestOfOpenFile(file, limit, stop);
}

struct CFileDigestAhead::State
{
    std::atomic<bool> stop{false};
    QByteArray digest;
    std::thread worker;
    // Opened by the one who asks, so that a file renamed over the path later
    // (a backup tool's copy) does not take its place.
    QFile file;
};

namespace {

// The digest of the open file when it is the stamped file and was not
// written while it was read (else the bytes read may be of either version).
QByteArray digestAtStamp(QFile &file, const FileStamp &stamp, qint64 limit, const std::atomic<bool> *stop)
{
    if (!(openFileStamp(file.handle()) == stamp))
        return {};
    QByteArray digest = digestOfOpenFile(file, limit, stop);
    if (!(openFileStamp(file.handle()) == stamp))
        return {};
    return digest;
}

} // namespace

CFileDigestAhead::CFileDigestAhead(const QString &path, const FileStamp &stamp, qint64 limit)
    : m_state(std::make_unique<State>())
{
    State *state = m_state.get();
    if (!stamp.exists || stamp.size > limit)
        return;
    state->file.setFileName(path);
    if (!state->file.open(QIODevice::ReadOnly) || !(openFileStamp(state->file.handle()) == stamp))
        return;
    try {
        // The file is let go once read: an old version replaced meanwhile is
        // not kept on the disk for the session.
        state->worker = std::thread([state, stamp, limit] {
            state->digest = digestAtStamp(state->file, stamp, limit, &state->stop);
            state->file.close();
        });
    } catch (const std::system_error &) {
        state->digest = digestAtStamp(state->file, stamp, limit, nullptr);
        state->file.close();
    }
}

CFileDigestAhead::~CFileDigestAhead()
{
    m_state->stop.store(true);
    if (m_state->worker.joinable())
        m_state->worker.join();
}

QByteArray CFileDigestAhead::Take()
{
    if (m_state->worker.joinable())
        m_state->worker.join();
    return m_state->digest;
}
