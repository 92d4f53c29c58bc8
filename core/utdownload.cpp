#include "core/utdownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <memory>

namespace {

// Reads the bytes as UTF-16LE text (a leading byte-order mark skipped; an odd
// last byte ignored); false when a NUL character is inside.
bool UtReadUtf16Le(const QByteArray &bytes, QString *out)
{
    qsizetype start = 0;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        start = 2;
    const qsizetype whole = (bytes.size() - start) / 2;
    out->reserve(whole);
    for (qsizetype i = 0; i < whole; ++i) {
        const char16_t c = char16_t(uchar(bytes[start + 2 * i])) | char16_t(uchar(bytes[start + 2 * i + 1]) << 8);
        if (c == 0)
            return false;
        out->append(QChar(c));
    }
    return true;
}

} // namespace

bool UtDownloadText(const QString &address, QString *out, int timeoutMs, UtNetWait *how, const QString &waitText)
{
    return UtDownloadText(address, out, UtNetLimits{timeoutMs, kUtDownloadMaxBytes}, how, waitText);
}

bool UtDownloadText(const QString &address, QString *out, const UtNetLimits &limits, UtNetWait *how,
                    const QString &waitText)
{
    if (how)
        *how = UtNetWait::Finished;
    if (!out)
        return false;
    out->clear();
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QByteArray body;
    const UtNetWait waited = UtWaitForReply(reply.get(), limits, &body, waitText);
    if (how)
        *how = waited;
    if (waited != UtNetWait::Finished)
        return false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 400)
        return false;
    if (!UtReadUtf16Le(body, out)) {
        out->clear();
        return false;
    }
    return true;
}
