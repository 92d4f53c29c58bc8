#include "updates/updateservice.h"

#include "core/appids.h"
#include "core/registry.h"
#include "core/utnetwait.h"

#include <QCursor>
#include <QHostAddress>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace {

// The value after a key (caseless), blanks and tabs skipped, to the end of
// the line, right-trimmed; false when the key is absent.
bool updKeyValue(const QString &text, const QString &key, QString *value)
{
    value->clear();
    const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    qsizetype pos = at + key.size();
    while (pos < text.size() && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t')))
        ++pos;
    qsizetype end = pos;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
        ++end;
    QString v = text.mid(pos, end - pos);
    while (!v.isEmpty() && v.back().isSpace())
        v.chop(1);
    *value = v;
    return true;
}

// The wait cursor while the service is asked.
class UpdWaitCursor
{
public:
    UpdWaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~UpdWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    UpdWaitCursor(const UpdWaitCursor &) = delete;
    UpdWaitCursor &operator=(const UpdWaitCursor &) = delete;
};

int g_updTimeoutMs = 30000;
// A reply is a few lines of "Key=value".
constexpr qint64 kUpdMaxReplyBytes = 64 * 1024;

} // namespace

int CompareProgramVersions(int a1, int a2, int a3, int b1, int b2, int b3)
{
    if (a1 != b1)
        return a1 < b1 ? -1 : 1;
    if (a2 != b2)
        return a2 < b2 ? -1 : 1;
    if (a3 != b3)
        return a3 < b3 ? -1 : 1;
    return 0;
}

QString UpdateServiceAddress()
{
    QString address;
    CRegKey key;
    if (key.Open(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey), RegAccess::Read)) {
        QString stored;
        if (key.QueryStringValue(QStringLiteral("Update Service"), &stored) && !stored.trimmed().isEmpty())
            address = stored.trimmed();
        key.Close();
    }
    if (!address.isEmpty() && !address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    return address;
}

void SetUpdateServiceAddress(const QString &address)
{
    CRegKey key;
    if (key.Create(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey))) {
        key.SetStringValue(QStringLiteral("Update Service"), address);
        key.Close();
    }
}

QString UpdateRequestAddress()
{
    // The service reads the operating system's version from the request;
    // the newest form it knows is sent.
    return UpdateServiceAddress() + QStringLiteral("wp-content/downloads/checkforupdates.php?") +
           QStringLiteral("app=%1&ver=%2&ver2=%3&ver3=%4%5&uaa=%6&ual=%7")
               .arg(QStringLiteral("qk_win"))
               .arg(kProgramVersionMajor)
               .arg(kProgramVersionMinor)
               .arg(kProgramVersionRelease)
               .arg(QStringLiteral("&winver=10.0"))
               .arg(0)
               .arg(0);
}

bool ParseUpdateReply(const QString &text, UpdateServiceReply *out)
{
    *out = UpdateServiceReply();
    QString version;
    if (!updKeyValue(text, QStringLiteral("Ver="), &version))
        return false;
    static const QRegularExpression form(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)$"));
    const QRegularExpressionMatch m = form.match(version);
    if (!m.hasMatch())
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    out->major = m.captured(1).toInt(&ok1);
    out->minor = m.captured(2).toInt(&ok2);
    out->release = m.captured(3).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return false;
    if (CompareProgramVersions(out->major, out->minor, out->release, kProgramVersionMajor, kProgramVersionMinor,
                   kProgramVersionRelease) == 0)
        return true;
    updKeyValue(text, QStringLiteral("WhatsNew="), &out->whatsNew);
    updKeyValue(text, QStringLiteral("HowToUpgrade="), &out->howToUpgrade);
    updKeyValue(text, QStringLiteral("MinorUpgradeFile="), &out->upgradeFile);
    updKeyValue(text, QStringLiteral("MinorUpgradeFileName="), &out->upgradeFileName);
    QString size;
    if (updKeyValue(text, QStringLiteral("MinorUpgradeFileSize="), &size))
        out->upgradeFileSize = size.toLongLong();
    updKeyValue(text, QStringLiteral("MinorUpgradeFileMD5="), &out->upgradeFileMd5);
    QString firstRun;
    if (updKeyValue(text, QStringLiteral("FirstRunUpgrade="), &firstRun))
        out->firstRunUpgrade = firstRun.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    return true;
}

void SetUpdateServiceTimeout(int milliseconds)
{
    g_updTimeoutMs = milliseconds > 0 ? milliseconds : 30000;
}

namespace {

// Reads a small text file of the maker's services: false on any failure,
// when the whole answer has not come within the deadline, is larger than
// 64 KB, is empty or is not UTF-8.
bool updGetText(const QString &address, const QString &waitText, QString *text)
{
    text->clear();
    UpdWaitCursor wait;
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = network.get(request);
    // The whole answer within the deadline, and no larger than a reply of
    // the service can be; the window keeps answering meanwhile, with Cancel.
    QByteArray body;
    const UtNetWait waited = UtWaitForReply(reply, {g_updTimeoutMs, kUpdMaxReplyBytes}, &body, waitText);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool good = waited == UtNetWait::Finished && reply->error() == QNetworkReply::NoError && status > 0 &&
                      status <= 399;
    reply->deleteLater();
    if (!good || body.isEmpty())
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    *text = decoder.decode(body);
    if (decoder.hasError() || text->isEmpty()) {
        text->clear();
        return false;
    }
    return true;
}

} // namespace

bool QueryUpdateService(UpdateServiceReply *out)
{
    *out = UpdateServiceReply();
    if (UpdateServiceAddress().isEmpty())
        return false;
    QString text;
    if (!updGetText(UpdateRequestAddress(), QStringLiteral("Checking for updates..."), &text))
        return false;
    return ParseUpdateReply(text, out);
}

QString ServiceStatusAddress()
{
    QString address;
    CRegKey key;
    if (key.Open(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey), RegAccess::Read)) {
        QString stored;
        if (key.QueryStringValue(QStringLiteral("Service Status Address"), &stored))
            address = stored.trimmed();
        key.Close();
    }
    if (!address.isEmpty() && !address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    return address;
}

void SetServiceStatusAddress(const QString &address)
{
    CRegKey key;
    if (key.Create(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey))) {
        key.SetStringValue(QStringLiteral("Service Status Address"), address);
        key.Close();
    }
}

bool IsTrustedServiceAddress(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid())
        return false;
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress host(url.host());
    return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
           (host.isLoopback() || url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0);
}

bool QueryServiceStatusFile(QString *text)
{
    text->clear();
    const QString address = ServiceStatusAddress();
    if (address.isEmpty() || !IsTrustedServiceAddress(address))
        return false;
    return updGetText(address + QStringLiteral("downloads/qkss.dat"), QStringLiteral("Checking the service status..."),
                      text);
}
