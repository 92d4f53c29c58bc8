#include "websearch/ui/websearchuisink.h"

#include "core/registry.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QStandardPaths>
#include <QUrl>

namespace {

const char kWebSearchSettingsKey[] = "Software\\Brindlemoth\\Lindorel\\2.0\\Preferences\\Sundry";
const char kWebSearchDefaultMakerSite[] = "https://www.lindorel.example/";

// LINDOREL_HOME roots every per-user and shared folder (tests set it).
QString webSearchBaseFolder()
{
    const QString home = qEnvironmentVariable("LINDOREL_HOME");
    if (!home.isEmpty())
        return home;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Lindorel");
}

class CWebSearchUiSinkDefault : public CWebSearchUiSink
{
};

CWebSearchUiSinkDefault g_webSearchUiSinkDefault;
CWebSearchUiSink *g_webSearchUiSink = nullptr;

} // namespace

QString CWebSearchUiSink::UserSitesFolder()
{
    return webSearchBaseFolder() + QStringLiteral("/Preferences");
}

QString CWebSearchUiSink::StandardSitesFolder()
{
    return webSearchBaseFolder() + QStringLiteral("/Web Search");
}

QString CWebSearchUiSink::BrowserDataFolder()
{
    return webSearchBaseFolder() + QStringLiteral("/QK-WebView2");
}

QString CWebSearchUiSink::ShippedStandardSiteList()
{
    // Installed beside the program: share/lindorel/Program/Standard.qki.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/share/lindorel/Program/Standard.qki");
    return QDir().exists(path) ? path : QString();
}

void SetWebSearchUiSink(CWebSearchUiSink *sink)
{
    g_webSearchUiSink = sink;
}

CWebSearchUiSink &GetWebSearchUiSink()
{
    return g_webSearchUiSink ? *g_webSearchUiSink : g_webSearchUiSinkDefault;
}

QString WebSearchReadSetting(const QString &name, const QString &defaultValue)
{
    CRegKey key;
    if (!key.Open(RegHive::CurrentUser, QString::fromLatin1(kWebSearchSettingsKey), RegAccess::Read))
        return defaultValue;
    QString value;
    if (!key.QueryStringValue(name, &value) || value.trimmed().isEmpty())
        return defaultValue;
    return value.trimmed();
}

bool WebSearchWriteSetting(const QString &name, const QString &value)
{
    CRegKey key;
    if (!key.Create(RegHive::CurrentUser, QString::fromLatin1(kWebSearchSettingsKey)))
        return false;
    return key.SetStringValue(name, value);
}

QString WebSearchMakerSite()
{
    QString site = WebSearchReadSetting(QStringLiteral("WebSearch-Maker Site"),
                                        QString::fromLatin1(kWebSearchDefaultMakerSite));
    if (!site.endsWith(QLatin1Char('/')))
        site += QLatin1Char('/');
    return site;
}

QString WebSearchNoticeBoardAddress()
{
    return WebSearchMakerSite() + QStringLiteral("notice-board");
}

QString WebSearchMissingComponentAddress()
{
    return WebSearchMakerSite() + QStringLiteral("missing-wv2");
}

QString WebSearchStandardListAddress(int majorVersion)
{
    QString server = WebSearchReadSetting(QStringLiteral("WebSearch-Update Server"), WebSearchMakerSite());
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server + QStringLiteral("/lnk/Standard.qki.php?qkver=%1").arg(majorVersion);
}

bool WebSearchAddressAllowed(const QString &address)
{
    if (qEnvironmentVariableIsEmpty("LINDOREL_LOOPBACK_ONLY"))
        return true;
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file") || scheme == QLatin1String("about") || scheme == QLatin1String("data"))
        return true;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

bool WebSearchIsWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool WebSearchOpenExternal(QWidget *owner, const QString &address)
{
    // Addresses come from pages, typed text and site files: only web pages go
    // to the desktop, never a local program or file.
    if (!WebSearchIsWebAddress(address)) {
        UtMessageBox(owner, QStringLiteral("Unable to access web page."), QString(), kMbOk | kMbIconError);
        return false;
    }
    return UtOpenUrl(owner, address.trimmed());
}
