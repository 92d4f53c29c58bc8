#include "core/utdownload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QTimer>
#include <QUrl>

namespace {

// Appends UTF-16LE bytes to the text, carrying an odd last byte over to the
// next block; false when a NUL character arrives.
bool AppendUtf16(QByteArray *pending, const QByteArray &block, QString *out, bool *first)
{
    pending->append(block);
    qsizetype start = 0;
    if (*first && pending->size() >= 2) {
        *first = false;
        if (uchar((*pending)[0]) == 0xFF && uchar((*pending)[1]) == 0xFE)
            start = 2;
    }
    const qsizetype whole = (pending->size() - start) / 2;
    for (qsizetype i = 0; i < whole; ++i) {
        const char16_t c = char16_t(uchar((*pending)[start + 2 * i]))
                           | char16_t(uchar((*pending)[start + 2 * i + 1]) << 8);
        if (c == 0)
            return false;
        out->append(QChar(c));
    }
    pending->remove(0, start + whole * 2);
    return true;
}

} // namespace

bool UtDownloadText(const QString &address, QString *out, int timeoutMs)
{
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
    QNetworkReply *reply = manager.get(request);

    QByteArray pending;
    bool first = true;
    bool ok = true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        ok = false;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (ok && !AppendUtf16(&pending, reply->readAll(), out, &first)) {
            ok = false;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec();

    if (ok) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status >= 400)
            ok = false;
        else
            ok = AppendUtf16(&pending, reply->readAll(), out, &first);
    }
    reply->deleteLater();
    if (!ok)
        out->clear();
    return ok;
}
