#pragma once

// IOSMCtrlTileProvider: where the tiles of one map style come from. The paths
// of the six styles are fixed; the server of each (scheme, host and port) is a
// setting, because tile servers come and go and their terms of use differ.
// Only the standard OpenStreetMap style has a server by default (OpenStreetMap's
// own tile server, whose usage policy allows a desktop program that names
// itself in its user agent and keeps the tiles it fetched); the others stay
// without a server, and so without downloads, until one is configured.
//
// Settings: registry values "Map-Tile Server <style>" (e.g. "Map-Tile Server
// Mapnik") under the "Preferences\Sundry" key, each a base address such as
// "https://tile.openstreetmap.org" or "http://127.0.0.1:8080/osm"; an empty
// value leaves the style without a server. See docs/maps.md.
//
// UI thread (the download code reads the provider there).

#include <QString>
#include <QUrl>

class IOSMCtrlTileProvider
{
public:
    virtual ~IOSMCtrlTileProvider() = default;
    virtual bool GetSecure() const = 0;
    virtual QString GetHost() const = 0;
    virtual QString GetTilePath(int zoom, int x, int y) const = 0;
    virtual int GetPort() const = 0;

    // The whole address of a tile; invalid when the provider has no server.
    QUrl GetTileUrl(int zoom, int x, int y) const;
    bool HasServer() const { return !GetHost().isEmpty(); }
};

// A provider whose server is a base address (scheme, host, port and an optional
// leading path) and whose tile path is a pattern with three %d (zoom, x, y).
class COSMCtrlConfiguredProvider : public IOSMCtrlTileProvider
{
public:
    COSMCtrlConfiguredProvider(const QString &styleName, const char *pathPattern, const QString &defaultServer);

    bool GetSecure() const override;
    QString GetHost() const override;
    QString GetTilePath(int zoom, int x, int y) const override;
    int GetPort() const override;

    const QString &StyleName() const { return m_style; }
    QString SettingName() const;            // "Map-Tile Server <style>"
    QString DefaultServer() const { return m_defaultServer; }
    // The server in use: the one set here, else the stored setting, else the default.
    QString Server() const;
    // Overrides the server for this object (tests, the map window's settings).
    void SetServer(const QString &base) { m_server = base; m_serverSet = true; }
    void ResetServer() { m_serverSet = false; }

private:
    QUrl ServerUrl() const;

    QString m_style;
    const char *m_pattern;
    QString m_defaultServer;
    QString m_server;
    bool m_serverSet = false;
};

class COSMCtrlMapnikTileProvider : public COSMCtrlConfiguredProvider
{
public:
    COSMCtrlMapnikTileProvider();
};
class COSMCtrlCyclemapTileProvider : public COSMCtrlConfiguredProvider
{
public:
    COSMCtrlCyclemapTileProvider();
};
class COSMCtrlMapquestOSMTileProvider : public COSMCtrlConfiguredProvider
{
public:
    COSMCtrlMapquestOSMTileProvider();
};
class COSMCtrlMapquestOpenAerialTileProvider : public COSMCtrlConfiguredProvider
{
public:
    COSMCtrlMapquestOpenAerialTileProvider();
};
class COSMCtrlNlsProvider : public COSMCtrlConfiguredProvider
{
public:
    COSMCtrlNlsProvider();
};
class COSMCtrlOpenMapSurferProvider : public COSMCtrlConfiguredProvider
{
public:
    COSMCtrlOpenMapSurferProvider();
};

// Reads a string value of the "Preferences\Sundry" key of the user's settings;
// empty when missing. The map's service addresses live there.
QString MapReadSetting(const QString &name, const QString &defaultValue = QString());
// Writes one (tests and administrators' tools).
bool MapWriteSetting(const QString &name, const QString &value);

// False for a host that is not on this machine while the environment
// variable LINDOREL_LOOPBACK_ONLY is set (the test programs set it, so that
// no test ever reaches the internet); true otherwise.
bool MapHostAllowed(const QUrl &url);

// The user agent of every request of the map: "Lindorel/<major>.<minor>".
QString MapUserAgent();
