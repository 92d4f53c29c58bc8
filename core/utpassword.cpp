#include "core/utpassword.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QMutexLocker>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr int kKeySize = 16;

QMutex g_keyMutex;
QByteArray g_keyMaterial; // empty: the default key

struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

QByteArray AesKey()
{
    QByteArray material = UtPasswordKey();
    QByteArray key = QCryptographicHash::hash(material, QCryptographicHash::Sha256).left(kKeySize);
    OPENSSL_cleanse(material.data(), size_t(material.size()));
    return key;
}

void Wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

} // namespace

void UtSetPasswordKey(const QByteArray &keyMaterial)
{
    QMutexLocker lock(&g_keyMutex);
    g_keyMaterial = keyMaterial;
}

QByteArray UtPasswordKey()
{
    QMutexLocker lock(&g_keyMutex);
    if (g_keyMaterial.isEmpty())
        return QByteArray(kUtDefaultPasswordKey);
    return g_keyMaterial;
}

bool UtEncipherPassword(QString &text)
{
    if (text.isEmpty())
        return true;
    QByteArray plain = text.toUtf8();
    QByteArray key = AesKey();
    QByteArray out(kNonceSize + plain.size() + kTagSize, Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    auto *cipher = nonce + kNonceSize;
    bool ok = RAND_bytes(nonce, kNonceSize) == 1;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    ok = ok && ctx
         && EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr) == 1
         && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
         && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr,
                               reinterpret_cast<const unsigned char *>(key.constData()), nonce) == 1
         && EVP_EncryptUpdate(ctx.get(), cipher, &len,
                              reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size())) == 1;
    int finalLen = 0;
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), cipher + len, &finalLen) == 1
         && len + finalLen == plain.size()
         && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) == 1;
    Wipe(plain);
    Wipe(key);
    if (!ok) {
        text.clear();
        return false;
    }
    text = QString::fromLatin1(out.toHex().toUpper());
    return true;
}

bool UtDecipherPassword(QString &text)
{
    if (text.isEmpty())
        return true;
    const QByteArray hexText = text.toLatin1();
    text.clear();
    // Strict hexadecimal of at least a nonce and a tag.
    if (hexText.size() % 2 != 0 || hexText.size() < 2 * (kNonceSize + kTagSize))
        return false;
    for (char c : hexText)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    QByteArray raw = QByteArray::fromHex(hexText);
    const int cipherLen = int(raw.size()) - kNonceSize - kTagSize;
    auto *nonce = reinterpret_cast<unsigned char *>(raw.data());
    auto *cipher = nonce + kNonceSize;
    auto *tag = cipher + cipherLen;

    QByteArray key = AesKey();
    QByteArray plain(cipherLen > 0 ? cipherLen : 1, Qt::Uninitialized);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    bool ok = ctx
              && EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
              && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                                    reinterpret_cast<const unsigned char *>(key.constData()), nonce) == 1
              && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &len,
                                   cipher, cipherLen) == 1
              && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1;
    int finalLen = 0;
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + len, &finalLen) == 1;
    Wipe(key);
    if (!ok || cipherLen <= 0) {
        Wipe(plain);
        return false;
    }
    plain.truncate(len + finalLen);
    QString result = QString::fromUtf8(plain);
    Wipe(plain);
    text = result;
    return true;
}
