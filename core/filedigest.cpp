#include "core/filedigest.h"

#include <QFile>

#include <openssl/evp.h>

#include <system_error>
#include <thread>

namespace {

struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

} // namespace

QByteArray UtFileDigest(const QString &path, qint64 limit, const std::atomic<bool> *stop)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return {};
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

struct CFileDigestAhead::State
{
    std::atomic<bool> stop{false};
    QByteArray digest;
    std::thread worker;
};

namespace {

QByteArray digestAtStamp(const QString &path, const FileStamp &stamp, qint64 limit, const std::atomic<bool> *stop)
{
    if (!stamp.exists || stamp.size > limit || !(UtFileStamp(path, true) == stamp))
        return {};
    QByteArray digest = UtFileDigest(path, limit, stop);
    // Rewritten while it was read: the bytes read may be of either version.
    if (!(UtFileStamp(path, true) == stamp))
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
    try {
        state->worker = std::thread(
            [state, path, stamp, limit] { state->digest = digestAtStamp(path, stamp, limit, &state->stop); });
    } catch (const std::system_error &) {
        state->digest = digestAtStamp(path, stamp, limit, nullptr);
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
