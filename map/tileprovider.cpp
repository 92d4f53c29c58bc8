#include "map/tileprovider.h"

#include "core/registry.h"

namespace {

const char kMapSettingsKey[] = "Software\\Brindlemoth\\Lindorel\\2.0\\Preferences\\Sundry";

} // namespace

QUrl IOSMCtrlTileProvider::GetTileUrl(int zoom, int x, int y) const
{
    if (!HasServer())
        return QUrl();
    QUrl url;
    url.setScheme(GetSecure() ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(GetHost());
    const int port = GetPort();
    if (port > 0 && port != (GetSecure() ? 443 : 80))
        url.setPort(port);
    url.setPath(GetTilePath(zoom, x, y));
    return url;
}

COSMCtrlConfiguredProvider::COSMCtrlConfiguredProvider(const QString &styleName, const char *pathPattern,
                                                       const QString &defaultServer)
    : m_style(styleName), m_pattern(pathPattern), m_defaultServer(defaultServer)
{
}

QString COSMCtrlConfiguredProvider::SettingName() const
{
    return QStringLiteral("Map-Tile Server ") + m_style;
}

QString COSMCtrlConfiguredProvider::Server() const
{
    if (m_serverSet)
        return m_server;
    return MapReadSetting(SettingName(), m_defaultServer);
}

QUrl COSMCtrlConfiguredProvider::ServerUrl() const
{
    const QString base = Server().trimmed();
    if (base.isEmpty())
        return QUrl();
    QUrl url(base);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QUrl();
    return url;
}

bool COSMCtrlConfiguredProvider::GetSecure() const
{
    return ServerUrl().scheme() == QLatin1String("https");
}

QString COSMCtrlConfiguredProvider::GetHost() const
{
    return ServerUrl().host();
}

int COSMCtrlConfiguredProvider::GetPort() const
{
    const QUrl url = ServerUrl();
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

QString COSMCtrlConfiguredProvider::GetTilePath(int zoom, int x, int y) const
{
    QString prefix = ServerUrl().path();
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    return prefix + QString::asprintf(m_pattern, zoom, x, y);
}

COSMCtrlMapnikTileProvider::COSMCtrlMapnikTileProvider()
    : COSMCtrlConfiguredProvider(QStringLiteral("Mapnik"), "/%d/%d/%d.png",
                                 QStringLiteral("https://tile.openstreetmap.org"))
{
}
COSMCtrlCyclemapTileProvider::COSMCtrlCyclemapTileProvider()
    : COSMCtrlConfiguredProvider(QStringLiteral("Cyclemap"), "/cycle/%d/%d/%d.png", QString())
{
}
COSMCtrlMapquestOSMTileProvider::COSMCtrlMapquestOSMTileProvider()
    : COSMCtrlConfiguredProvider(QStringLiteral("MapquestOSM"), "/tiles/1.0.0/osm/%d/%d/%d.png", QString())
{
}
COSMCtrlMapquestOpenAerialTileProvider::COSMCtrlMapquestOpenAerialTileProvider()
    : COSMCtrlConfiguredProvider(QStringLiteral("MapquestOpenAerial"), "/tiles/1.0.0/sat/%d/%d/%d.png", QString())
{
}
COSMCtrlNlsProvider::COSMCtrlNlsProvider()
    : COSMCtrlConfiguredProvider(QStringLiteral("NLS"), "/nls/%d/%d/%d.jpg", QString())
{
}
COSMCtrlOpenMapSurferProvider::COSMCtrlOpenMapSurferProvider()
    : COSMCtrlConfiguredProvider(QStringLiteral("OpenMapSurfer"),
                                 "/openmapsurfer/tiles/roads/webmercator/%d/%d/%d.png", QString())
{
}

QString MapReadSetting(const QString &name, const QString &defaultValue)
{
    CRegKey key;
    if (!key.Open(RegHive::CurrentUser, QString::fromLatin1(kMapSettingsKey), RegAccess::Read))
        return defaultValue;
    QString value;
    if (!key.QueryStringValue(name, &value))
        return defaultValue;
    return value;
}

bool MapWriteSetting(const QString &name, const QString &value)
{
    CRegKey key;
    if (!key.Create(RegHive::CurrentUser, QString::fromLatin1(kMapSettingsKey)))
        return false;
    return key.SetStringValue(name, value);
}

bool MapHostAllowed(const QUrl &url)
{
    if (qEnvironmentVariableIsEmpty("LINDOREL_LOOPBACK_ONLY"))
        return true;
    const QString host = url.host();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

QString MapUserAgent()
{
    // The product name, a slash and the major and minor version.
    return QStringLiteral("Lindorel/%1.%2").arg(7).arg(0);
}
