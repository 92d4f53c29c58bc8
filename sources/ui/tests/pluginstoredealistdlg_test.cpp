// The plugin store's list of Data Entry Assistants, read from a store served
// on 127.0.0.1: paging at exactly 100 elements, the elements skipped, an
// unreachable store and a bad answer, the installed assistants beside the
// store's, the filters, installing (new and over an installed one) and a
// store title that must not become a file name.

#include "sources/ui/pluginstoredealistdlg.h"

#include "core/startup.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// Answers GET requests by path (query included) with status and body.
class StoreServer : public QObject
{
public:
    StoreServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
        });
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()); }
    void Answer(QTcpSocket *socket)
    {
        QByteArray &request = pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        requested.push_back(QString::fromLatin1(path));
        const auto it = pages.find(QString::fromLatin1(path));
        const int status = it == pages.end() ? 404 : it->second.first;
        const QByteArray body = it == pages.end() ? QByteArray("not here") : it->second.second;
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        pending.erase(socket);
    }
    static QString PagePath(int page)
    {
        return QStringLiteral("/wp-json/wp/v2/plugin?page=%1&per_page=100&categories=156").arg(page);
    }

    QTcpServer server;
    std::map<QString, std::pair<int, QByteArray>> pages;
    std::map<QTcpSocket *, QByteArray> pending;
    QStringList requested;
};

QByteArray StoreElement(const QString &title, const char *status = "approved", const char *type = "Source-driven Data Entry",
                        const char *marked = "1", const QString &file = QStringLiteral("http://127.0.0.1:1/none"))
{
    return QStringLiteral(R"({"title":{"rendered":"%1"},"version":"2.0","content":{"rendered":"<p>Helps with %1.</p>\n<p>Second &#8220;part&#8221;</p>"},)"
                          R"("plugin_file":{"guid":"%2"},"plugin_status":"%3","plugin_type":"%4","version_7":"%5"})")
        .arg(title, file, QLatin1String(status), QLatin1String(type), QLatin1String(marked))
        .toUtf8();
}

QByteArray StorePage(const QList<QByteArray> &elements, int fillers)
{
    QList<QByteArray> all = elements;
    for (int i = 0; i < fillers; ++i)
        all << StoreElement(QStringLiteral("Report %1").arg(i), "approved", "Report");
    return "[" + all.join(",") + "]";
}

// Plugin files as "type|version|subtype|description".
bool ReadFakeHeader(const QString &path, PluginStoreDeaServices::Header *header)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList parts = QString::fromUtf8(file.readAll()).split(u'|');
    if (parts.size() != 4)
        return false;
    *header = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

class PluginStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oldAddress = PluginStoreAddress();
        SetPluginStoreAddress(store.Address());
        services.pluginsFolder = plugins.path() + u'/';
        services.readHeader = &ReadFakeHeader;
        services.isAssistant = [](const QString &type) { return type.contains(QLatin1String("data entry"), Qt::CaseInsensitive); };
        services.listInstalled = [this] {
            QStringList names;
            for (const QString &f : QDir(plugins.path()).entryList({QStringLiteral("*.qk_lua")}, QDir::Files))
                names << f.chopped(7);
            return names;
        };
        services.pluginsChanged = [this] { ++changed; };
    }
    void TearDown() override { SetPluginStoreAddress(oldAddress); }
    void Install(const QString &name, const QString &text)
    {
        QFile file(plugins.filePath(name + QStringLiteral(".qk_lua")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    QString Installed(const QString &name)
    {
        QFile file(plugins.filePath(name + QStringLiteral(".qk_lua")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    StoreServer store;
    QTemporaryDir plugins;
    PluginStoreDeaServices services;
    QString oldAddress;
    int changed = 0;
};

} // namespace

TEST_F(PluginStoreTest, PagesWhileFullAndKeepsOnlyApprovedAssistants)
{
    // Page 1 holds exactly 100 elements, of which two are wanted; page 2
    // holds 99 and ends the paging.
    store.pages[StoreServer::PagePath(1)] = {
        200, StorePage({StoreElement(QStringLiteral("Census")), StoreElement(QStringLiteral("Pending"), "draft"),
                        StoreElement(QStringLiteral("Unmarked"), "approved", "Source-driven Data Entry", "0"),
                        StoreElement(QString()), StoreElement(QStringLiteral("Parish"))},
                       95)};
    store.pages[StoreServer::PagePath(2)] = {200, StorePage({StoreElement(QStringLiteral("Probate"))}, 98)};
    store.pages[StoreServer::PagePath(3)] = {200, StorePage({StoreElement(QStringLiteral("Never read"))}, 0)};
    Install(QStringLiteral("Parish"), QStringLiteral("Source-driven data entry|1.0||Mine"));
    Install(QStringLiteral("Local only"), QStringLiteral("Source-driven data entry|0.3|Book|My own helper"));
    Install(QStringLiteral("Not an assistant"), QStringLiteral("Report|1.0||"));
    CQkPluginStoreDeaListDlg dlg(services);
    dlg.LoadLists();
    EXPECT_EQ(store.requested, QStringList({StoreServer::PagePath(1), StoreServer::PagePath(2)}));
    EXPECT_EQ(dlg.RowTexts(), QStringList({QStringLiteral("Census\t2.0\t-"), QStringLiteral("Parish\t2.0\t1.0"),
                                           QStringLiteral("Probate\t2.0\t-"), QStringLiteral("Local only\t-\t0.3")}));
    // The store's description, prepared; supported sources only once installed.
    dlg.SelectRow(0);
    EXPECT_EQ(dlg.DescriptionText(), QStringLiteral("Helps with Census.\n\nSecond \"part\"\n\n"));
    EXPECT_EQ(dlg.SupportedSourcesText(), QStringLiteral("(information only available after installation)"));
    EXPECT_TRUE(dlg.InstallButton()->isEnabled());
    dlg.SelectRow(1);
    EXPECT_EQ(dlg.SupportedSourcesText(), QStringLiteral("(not specified)"));
    // Installed locally only: nothing to install.
    dlg.SelectRow(3);
    EXPECT_FALSE(dlg.InstallButton()->isEnabled());
    EXPECT_EQ(dlg.DescriptionText(), QStringLiteral("My own helper"));
    // "Installed Only" shows the installed description even when the store has one.
    dlg.SetFilter(CQkPluginStoreDeaListDlg::FilterInstalled);
    EXPECT_EQ(dlg.RowTexts(), QStringList({QStringLiteral("Parish\t2.0\t1.0"), QStringLiteral("Local only\t-\t0.3")}));
    dlg.SelectRow(0);
    EXPECT_EQ(dlg.DescriptionText(), QStringLiteral("Mine"));
    dlg.SetFilter(CQkPluginStoreDeaListDlg::FilterStore);
    EXPECT_EQ(dlg.RowTexts().size(), 3);
}

TEST_F(PluginStoreTest, UnreachableOrBadStoreLeavesItsMessage)
{
    Install(QStringLiteral("Local only"), QStringLiteral("Source-driven data entry|0.3|Book|My own helper"));
    const struct {
        int status;
        QByteArray body;
        bool closed;
        const char *empty;
        int rows;
    } cases[] = {
        {200, {}, true, "Unable to access Plugin Store", 1},
        {500, "[]", false, "Unable to access Plugin Store", 1},
        {200, {}, false, "Unable to access Plugin Store", 1},
        {200, "\xff\xfe not text", false, "Unable to access Plugin Store", 1},
        {200, "[{\"title\": ", false, "No Data Entry Assistants Found", 1},
        {200, "[]", false, "No Data Entry Assistants Found", 1},
    };
    for (const auto &c : cases) {
        store.pages[StoreServer::PagePath(1)] = {c.status, c.body};
        if (c.closed) {
            QTcpServer unused;
            unused.listen(QHostAddress::LocalHost, 0);
            const quint16 port = unused.serverPort();
            unused.close();
            SetPluginStoreAddress(QStringLiteral("http://127.0.0.1:%1").arg(port));
        } else {
            SetPluginStoreAddress(store.Address());
        }
        CQkPluginStoreDeaListDlg dlg(services);
        dlg.LoadLists();
        EXPECT_EQ(dlg.EmptyText(), QLatin1String(c.empty)) << c.body.constData();
        EXPECT_EQ(dlg.RowTexts().size(), c.rows) << c.body.constData();
        EXPECT_EQ(dlg.PagesRequested(), 1);
    }
}

TEST_F(PluginStoreTest, InstallsOverTheInstalledOneAndRefusesAPathAsName)
{
    const QString file = store.Address() + QStringLiteral("files/parish.qk_lua");
    const QString evil = store.Address() + QStringLiteral("files/evil.qk_lua");
    store.pages[StoreServer::PagePath(1)] = {
        200, StorePage({StoreElement(QStringLiteral("Parish"), "approved", "Source-driven Data Entry", "1", file),
                        StoreElement(QStringLiteral("../escape"), "approved", "Source-driven Data Entry", "1", evil),
                        StoreElement(QStringLiteral("Census"), "approved", "Source-driven Data Entry", "1",
                                     store.Address() + QStringLiteral("files/missing"))},
                       0)};
    store.pages[QStringLiteral("/files/parish.qk_lua")] = {200, "Source-driven data entry|2.0|Parish register|New"};
    store.pages[QStringLiteral("/files/evil.qk_lua")] = {200, "Source-driven data entry|6.6||Bad"};
    Install(QStringLiteral("Parish"), QStringLiteral("Source-driven data entry|1.0||Old"));
    CQkPluginStoreDeaListDlg dlg(services);
    dlg.LoadLists();
    ASSERT_EQ(dlg.RowTexts().size(), 3);
    dlg.SelectRow(0);
    {
        // The warning, the replacement question naming the version, success.
        CUtMessageScript script({kIdOk, kIdOk, kIdOk});
        EXPECT_TRUE(dlg.InstallSelected());
        ASSERT_EQ(script.Count(), 3);
        EXPECT_TRUE(script.Texts().at(0).startsWith(QStringLiteral("Please exercise caution")));
        EXPECT_EQ(script.Texts().at(1), QStringLiteral("The installation will replace your current version of \"Parish\" (1.0)."));
        EXPECT_EQ(script.Texts().at(2), QStringLiteral("Data Entry Assistant has been successfully installed"));
    }
    EXPECT_EQ(Installed(QStringLiteral("Parish")), QStringLiteral("Source-driven data entry|2.0|Parish register|New"));
    EXPECT_EQ(dlg.RowTexts().at(0), QStringLiteral("Parish\t2.0\t2.0"));
    EXPECT_EQ(dlg.SupportedSourcesText(), QStringLiteral("Parish register"));
    EXPECT_EQ(changed, 1);
    // Cancel at the warning changes nothing.
    {
        CUtMessageScript script({kIdCancel});
        EXPECT_FALSE(dlg.InstallSelected());
    }
    // A title with a path in it is refused before anything is fetched or written.
    dlg.SelectRow(1);
    const int requests = store.requested.size();
    {
        CUtMessageScript script({kIdOk});
        EXPECT_FALSE(dlg.InstallSelected());
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().at(0).contains(QStringLiteral("not a valid file name")));
    }
    EXPECT_EQ(store.requested.size(), requests);
    EXPECT_FALSE(QFile::exists(plugins.filePath(QStringLiteral("../escape.qk_lua"))));
    // A failed download reports the problem and installs nothing.
    dlg.SelectRow(2);
    {
        CUtMessageScript script({kIdOk, kIdOk});
        EXPECT_FALSE(dlg.InstallSelected());
        ASSERT_EQ(script.Count(), 2);
        EXPECT_EQ(script.Texts().at(1), QStringLiteral("A problem occurred.  Task may not have completed correctly."));
    }
    EXPECT_TRUE(Installed(QStringLiteral("Census")).isEmpty());
    EXPECT_EQ(changed, 1);
}

TEST(PluginStoreNames, BarredCharactersAndLeadingDot)
{
    for (const char *bad : {"a/b", "a\\b", "..", ".hidden", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "", "  "})
        EXPECT_FALSE(CQkPluginStoreDeaListDlg::IsSafePluginName(QString::fromLatin1(bad))) << bad;
    for (const char *good : {"Parish register", "Census 1881 (UK)", "a.b"})
        EXPECT_TRUE(CQkPluginStoreDeaListDlg::IsSafePluginName(QString::fromLatin1(good))) << good;
}
