#pragma once

// CWebSearchUiSink: what the web-search windows (the Web Search window, the
// Search the Internet dialog, the bookmark dialogs) ask of the application.
// They sit below the application shell, so they reach its folders, windows and
// commands only through this interface, registered at start-up. Every
// operation has a body: without a registration the folders come from
// LINDOREL_HOME (or the user's data folder) and the window commands do nothing.

#include <QList>
#include <QString>

class QAction;
class QWidget;

class CWebSearchUiSink
{
public:
    virtual ~CWebSearchUiSink() = default;
    // The per-user folder that holds "WebSearchSites.dat" (the program's
    // Preferences folder).
    virtual QString UserSitesFolder();
    // The shared folder that holds "Standard.qki" (the "Web Search" folder).
    virtual QString StandardSitesFolder();
    // The embedded browser's own data folder (cookies, cache).
    virtual QString BrowserDataFolder();
    // The shipped standard site list, copied into the shared folder when
    // that has none yet; empty when the program has none.
    virtual QString ShippedStandardSiteList();
    // Shows the address in the Web Search window (the application's
    // ShowInWebSearch with no record).
    virtual void ShowInWebSearch(const QString &address) {}
    // The application's Search the Internet command.
    virtual void SearchTheInternet() {}
    // Opens the Preferences at the page (13: "Web Search Window").
    virtual void ShowPreferencesPage(int page) {}
    // The main window (owner of messages and of the desktop browser call).
    virtual QWidget *MainWindow() { return nullptr; }
    // The main menu's commands, whose short-cuts work inside the windows.
    virtual QList<QAction *> MainAccelerators() { return {}; }
};

// Not owned; null resets to the default.
void SetWebSearchUiSink(CWebSearchUiSink *sink);
// Never null.
CWebSearchUiSink &GetWebSearchUiSink();

// The maker's web site, with a trailing "/", from the setting
// "WebSearch-Maker Site" (key Preferences\Sundry of the user's settings).
QString WebSearchMakerSite();
// The maker's notice-board page (the Web Search window's default start page).
QString WebSearchNoticeBoardAddress();
// The maker's page about the missing browser component.
QString WebSearchMissingComponentAddress();
// The address of the standard site list update: the setting
// "WebSearch-Update Server" (default: the maker's site), then
// "/lnk/Standard.qki.php?qkver=<major version>".
QString WebSearchStandardListAddress(int majorVersion);
// Reads / writes a string of the Preferences\Sundry key (tests and
// administrators point the service addresses elsewhere with it).
QString WebSearchReadSetting(const QString &name, const QString &defaultValue = QString());
bool WebSearchWriteSetting(const QString &name, const QString &value);

// False for an address whose host is not this machine while the environment
// variable LINDOREL_LOOPBACK_ONLY is set (test programs set it, so that no test
// reaches the internet); local files and about: pages are always allowed.
bool WebSearchAddressAllowed(const QString &address);

// True for an http or https address with a host: the only kind handed to the
// desktop browser.
bool WebSearchIsWebAddress(const QString &address);
// Opens an http or https address in the desktop browser (UtOpenUrl with the
// main window); anything else is refused with "Unable to access web page.".
bool WebSearchOpenExternal(QWidget *owner, const QString &address);
