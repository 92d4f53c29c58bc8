#include "core/utblob.h"

namespace {

const char kAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The value 0-63 of a character of the alphabet, or -1.
inline int BlobValue(char16_t c)
{
    if (c == u'.')
        return 0;
    if (c == u'/')
        return 1;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 2;
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 12;
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 38;
    return -1;
}

std::optional<QByteArray> Decode(QStringView text, bool lowFirst)
{
    const qsizetype groups = text.size() / 4;
    QByteArray out(groups * 3, Qt::Uninitialized);
    char *dst = out.data();
    const QChar *src = text.data();
    for (qsizetype g = 0; g < groups; ++g, src += 4) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = BlobValue(src[i].unicode());
            if (c < 0)
                return std::nullopt;
            if (lowFirst)
                v |= quint32(c) << (6 * i);
            else
                v = (v << 6) | quint32(c);
        }
        if (lowFirst) {
            *dst++ = char(v & 0xFF);
            *dst++ = char((v >> 8) & 0xFF);
            *dst++ = char((v >> 16) & 0xFF);
        } else {
            *dst++ = char((v >> 16) & 0xFF);
            *dst++ = char((v >> 8) & 0xFF);
            *dst++ = char(v & 0xFF);
        }
    }
    return out;
}

} // namespace

QString UtBlobEncode(const char *bytes, qsizetype size)
{
    if (!bytes || size <= 0)
        return QString();
    const qsizetype groups = (size + 2) / 3;
    QString out(groups * 4, Qt::Uninitialized);
    QChar *dst = out.data();
    const auto *src = reinterpret_cast<const unsigned char *>(bytes);
    for (qsizetype i = 0; i < size; i += 3) {
        const quint32 b0 = src[i];
        const quint32 b1 = i + 1 < size ? src[i + 1] : 0xFF;
        const quint32 b2 = i + 2 < size ? src[i + 2] : 0xFF;
        const quint32 v = (b0 << 16) | (b1 << 8) | b2;
        *dst++ = QLatin1Char(kAlphabet[(v >> 18) & 63]);
        *dst++ = QLatin1Char(kAlphabet[(v >> 12) & 63]);
        *dst++ = QLatin1Char(kAlphabet[(v >> 6) & 63]);
        *dst++ = QLatin1Char(kAlphabet[v & 63]);
    }
    return out;
}

QString UtBlobEncode(const QByteArray &bytes)
{
    return UtBlobEncode(bytes.constData(), bytes.size());
}

std::optional<QByteArray> UtBlobDecode(QStringView text)
{
    return Decode(text, false);
}

std::optional<QByteArray> UtBlobDecodeLowFirst(QStringView text)
{
    return Decode(text, true);
}
