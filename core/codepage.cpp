#include "core/codepage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Code page 1252, bytes 0x80-0x9F.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int NormaliseType(int type)
{
    switch (type) {
    case kUtCodePageAnsiType:
    case kUtCodePage1252:
        return kUtCodePage1252;
    case kUtCodePageUtf8Type:
    case kUtCodePageUtf8:
        return kUtCodePageUtf8;
    case kUtCodePageAscii:
        return kUtCodePageAscii;
    default:
        return 0;
    }
}

bool DecodeUtf8Strict(QByteArrayView bytes, QString *out)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    *out = std::move(text);
    return true;
}

bool HasLoneSurrogate(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate()) {
            if (i + 1 < n && text[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            return true;
        }
        if (c.isLowSurrogate())
            return true;
    }
    return false;
}

} // namespace

int UtUnicodeToAnsiChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c)
            return 0x80 + i;
    return -1;
}

QString UtAnsiToUnicode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes[i]);
        dst[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QByteArray UtUnicodeToAnsi(QStringView text, bool *lossy)
{
    QByteArray out;
    UtWideToMultiByte(text, &out, kUtCodePage1252, 0, lossy);
    return out;
}

bool UtMultiByteToWide(QByteArrayView bytes, int type, QString *out)
{
    switch (NormaliseType(type)) {
    case kUtCodePage1252:
        *out = UtAnsiToUnicode(bytes);
        return true;
    case kUtCodePageUtf8:
        if (DecodeUtf8Strict(bytes, out))
            return true;
        break;
    case kUtCodePageAscii: {
        QString s(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            s[i] = quint8(bytes[i]) < 0x80 ? QChar(char16_t(bytes[i])) : QLatin1Char('?');
        *out = std::move(s);
        return true;
    }
    default:
        break;
    }
    out->clear();
    return false;
}

bool UtWideToMultiByte(QStringView text, QByteArray *out, int type, char defaultChar, bool *lossy)
{
    if (lossy)
        *lossy = false;
    const char fallback = defaultChar ? defaultChar : '?';
    const int cp = NormaliseType(type);
    if (cp == kUtCodePageUtf8) {
        if (HasLoneSurrogate(text)) {
            out->clear();
            return false;
        }
        *out = text.toUtf8();
        return true;
    }
    if (cp == kUtCodePage1252 || cp == kUtCodePageAscii) {
        QByteArray bytes;
        bytes.reserve(text.size());
        bool lost = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            const int b = cp == kUtCodePageAscii ? (c < 0x80 ? int(c) : -1) : UtUnicodeToAnsiChar(c);
            if (b >= 0) {
                bytes.append(char(b));
                continue;
            }
            lost = true;
            bytes.append(fallback);
            // a surrogate pair is one character: one default character for it
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
        if (lossy)
            *lossy = lost;
        *out = std::move(bytes);
        return true;
    }
    out->clear();
    return false;
}

int ConvertFileCharset(const QString &path, int mode)
{
    QFile file(path);
    if (!file.exists())
        return kUtCharsetMissingOrEmpty;
    if (!file.open(QIODevice::ReadOnly))
        return kUtCharsetFailed;
    const QByteArray data = file.readAll();
    file.close();
    if (data.isEmpty())
        return kUtCharsetMissingOrEmpty;

    const auto b0 = quint8(data[0]);
    const auto b1 = data.size() > 1 ? quint8(data[1]) : 0xFFu;
    const bool le = (b0 == 0xFF && b1 == 0xFE) || (data.size() >= 2 && b0 != 0 && b1 == 0 && b0 != 0xEF);
    const bool be = (b0 == 0xFE && b1 == 0xFF);
    const int kind = (le || be) ? kUtCharsetUtf16 : kUtCharsetEightBit;
    if (mode != kUtCharsetEightBit && mode != kUtCharsetUtf16)
        return kind;
    if (mode == kind)
        return kind;

    QByteArray output;
    if (mode == kUtCharsetUtf16) {
        QString text;
        if (DecodeUtf8Strict(data, &text)) {
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
        } else {
            text = UtAnsiToUnicode(data);
        }
        output = QByteArray("\xFF\xFE", 2);
        QStringEncoder enc(QStringConverter::Utf16LE);
        output += enc.encode(text);
    } else {
        QStringDecoder dec(be ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        QString text = dec.decode(data);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        output = UtUnicodeToAnsi(text);
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(output) != output.size() || !out.commit())
        return kUtCharsetFailed;
    return mode;
}
