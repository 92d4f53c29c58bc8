#pragma once

// Shared by the web-search tests: site files in the test home, a recording UI
// sink and helpers to write standard lists.

#include "core/profile.h"
#include "core/textfile.h"
#include "websearch/ui/browsermodule.h"
#include "websearch/ui/searchsites.h"
#include "websearch/ui/websearchuisink.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace WsTest {

// Points the browser loader at the module this build made (a file that is
// not there when the build has none) and forgets an earlier answer, so each
// test starts from the same loader state.
inline QString BuiltBrowserModule()
{
#ifdef LINDOREL_WEBENGINE_MODULE
    return QStringLiteral(LINDOREL_WEBENGINE_MODULE);
#else
    return QStringLiteral("/nonexistent/lindorel_webengine.so");
#endif
}
inline void UseBuiltBrowserModule()
{
    BrowserModule::SetCandidatesForTesting({BuiltBrowserModule()});
}

// Records what the windows ask of the application; folders in a fresh
// temporary folder per test.
class RecordingSink : public CWebSearchUiSink
{
public:
    QTemporaryDir root;
    QStringList shown;          // ShowInWebSearch addresses
    int searchCommands = 0;
    QList<int> preferencePages;

    QString UserSitesFolder() override { return root.path() + QStringLiteral("/Preferences"); }
    QString StandardSitesFolder() override { return root.path() + QStringLiteral("/Web Search"); }
    QString BrowserDataFolder() override { return root.path() + QStringLiteral("/QK-WebView2"); }
    QString ShippedStandardSiteList() override { return QString(); }
    void ShowInWebSearch(const QString &address) override { shown.append(address); }
    void SearchTheInternet() override { ++searchCommands; }
    void ShowPreferencesPage(int page) override { preferencePages.append(page); }
};

// Catches what would go to the desktop browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~UrlCatcher() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

struct Site
{
    QString name;
    QString address;
    QString searchTemplate;
    QString description;
    int ver = 1;
};

// The text of a standard list (as the update service sends it).
inline QString StandardListText(const QList<Site> &sites, int ver1 = 1, int ver2 = 1)
{
    QString text = QStringLiteral("[main]\r\nCount=%1\r\nVer1=%2\r\nVer2=%3\r\n").arg(sites.size()).arg(ver1).arg(ver2);
    int i = 0;
    for (const Site &s : sites) {
        text += QStringLiteral("[Item%1]\r\nType=S\r\nName=%2\r\nDesc=%3\r\nAddr=%4\r\nTemplate=%5\r\nVer=%6\r\n")
                    .arg(++i)
                    .arg(s.name, s.description, s.address, s.searchTemplate)
                    .arg(s.ver);
    }
    return text;
}

class SitesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sink.root.isValid());
        SetWebSearchUiSink(&sink);
        UseBuiltBrowserModule();
        ResetWebSearchSitePaths();
        InitWebSearchSitePaths();
    }
    void TearDown() override
    {
        ResetWebSearchSitePaths();
        SetWebSearchUiSink(nullptr);
    }

    // Writes the standard file and moves its time on, so that the next
    // refresh sees it as newer than anything recorded before.
    void WriteStandard(const QList<Site> &sites, int ver1 = 1, int ver2 = 1)
    {
        const QString path = WebSearchStandardSiteFile();
        UtFlushProfile(nullptr, path);
        ASSERT_TRUE(UtSaveStringAsUtf16(path, StandardListText(sites, ver1, ver2), true));
        stdTime = stdTime.isValid() ? stdTime.addSecs(10) : QDateTime::currentDateTime().addSecs(-1000);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stdTime, QFileDevice::FileModificationTime));
        f.close();
        UtFlushProfile(nullptr, path);
    }

    QString UserValue(int item, const QString &key)
    {
        return UtGetProfileString(nullptr, WebSearchUserSiteFile(), QStringLiteral("Item%1").arg(item), key, QString());
    }
    int UserCount()
    {
        return UtGetProfileInt(nullptr, WebSearchUserSiteFile(), QStringLiteral("main"), QStringLiteral("Count"), 0);
    }
    // Name -> type of every named item of the user file.
    QStringList UserNames()
    {
        QStringList names;
        for (int i = 1; i <= UserCount(); ++i)
            names.append(UserValue(i, QStringLiteral("Type")) + QLatin1Char(':') + UserValue(i, QStringLiteral("Name")));
        return names;
    }

    RecordingSink sink;
    QDateTime stdTime;
};

} // namespace WsTest
