// The update check against a service on 127.0.0.1, and the download dialog
// with its checksum, failures and cancel.

#include "app/tests/appfixture.h"

#include "updates/ui/downloaddlg.h"
#include "updates/ui/updatecheck.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/utmd5.h"
#include "testing/localhttpserver.h"
#include "testing/modalscript.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

// A small HTTP server in the test's thread: each path answers with a status
// and a body; a "stall" path sends its headers and the first bytes, then
// nothing more.
class UpdTestServer
{
public:
    struct Route
    {
        int status = 200;
        QByteArray body;
        bool stall = false;
    };

    UpdTestServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(&m_server);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
            }
        });
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    void Set(const QString &path, const Route &route) { m_routes.insert(path, route); }
    int Hits(const QString &path) const { return m_hits.value(path); }
    QString LastQuery() const { return m_lastQuery; }

private:
    void Serve(QTcpSocket *socket)
    {
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray target = request.split(' ').value(1);
        request.clear();
        const QString path = QString::fromUtf8(target.split('?').value(0));
        m_lastQuery = QString::fromUtf8(target.split('?').value(1));
        m_hits[path] += 1;
        const Route route = m_routes.value(path, Route{404, "not here"});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\nContent-Length: " +
                          QByteArray::number(route.body.size()) + "\r\nConnection: close\r\n\r\n";
        if (route.stall) {
            socket->write(head + route.body.left(100));
            socket->flush();
            return;
        }
        socket->write(head + route.body);
        socket->flush();
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QString, Route> m_routes;
    QMap<QString, int> m_hits;
    QMap<QTcpSocket *, QByteArray> m_pending;
    QString m_lastQuery;
};

const QString kUpdPath = QStringLiteral("/wp-content/downloads/checkforupdates.php");

QByteArray UpdPayload()
{
    QByteArray out;
    for (int i = 0; i < 300000; ++i)
        out += char('A' + i % 23);
    return out;
}

} // namespace

// Catches replies misread: two-number versions taken, the values cut at
// blanks, the flag read case-sensitively.
TEST(UpdateReply, ParseTable)
{
    UpdateServiceReply r;
    EXPECT_FALSE(ParseUpdateReply(QStringLiteral("Ver=7.1\r\n"), &r));
    EXPECT_FALSE(ParseUpdateReply(QStringLiteral("Version unknown"), &r));
    EXPECT_FALSE(ParseUpdateReply(QStringLiteral("Ver=7.0.x\r\n"), &r));
    ASSERT_TRUE(ParseUpdateReply(QStringLiteral("Ver=7.0.7\r\nWhatsNew=https://a/b\r\n"), &r));
    EXPECT_EQ(r.release, 7);
    EXPECT_EQ(r.whatsNew, QString());   // the current version: nothing more read
    ASSERT_TRUE(ParseUpdateReply(QStringLiteral("ver= 7.2.10 \r\nWhatsNew=\thttps://x/what's new.html  \r\n"
                                                "MinorUpgradeFile=https://x/up.exe\nMinorUpgradeFileName=Up Grade.exe\n"
                                                "MinorUpgradeFileSize=12345\nMinorUpgradeFileMD5=ABCDEF\n"
                                                "FirstRunUpgrade=y\n"),
                                 &r));
    EXPECT_EQ(r.minor, 2);
    EXPECT_EQ(r.release, 10);
    EXPECT_EQ(r.whatsNew, QStringLiteral("https://x/what's new.html"));
    EXPECT_EQ(r.upgradeFileName, QStringLiteral("Up Grade.exe"));
    EXPECT_EQ(r.upgradeFileSize, 12345);
    EXPECT_TRUE(r.firstRunUpgrade);
}

class UpdateCheck : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        SetUpdateServiceAddress(server.Base());
    }
    void Reply(const QByteArray &body, int status = 200) { server.Set(kUpdPath, {status, body}); }
    UpdTestServer server;
};

// Catches the automatic check asking too often or never, and answers shown
// when the check was automatic.
TEST_F(UpdateCheck, AutomaticCheck_AtMostEvery31Days)
{
    Reply("Ver=7.0.7\r\n");
    Prefs::autocheckUpdates = true;
    Prefs::lastCheckUpdates = QDateTime::currentDateTime().addSecs(-30 * 86400);
    EXPECT_FALSE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::Automatic, false));
    EXPECT_EQ(server.Hits(kUpdPath), 0);
    Prefs::lastCheckUpdates = QDateTime::currentDateTime().addSecs(-(31 * 86400 + 60));
    EXPECT_FALSE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::Automatic, false));
    EXPECT_EQ(server.Hits(kUpdPath), 1);
    EXPECT_TRUE(server.LastQuery().startsWith(QStringLiteral("app=qk_win&ver=7&ver2=0&ver3=7")));
    EXPECT_GT(Prefs::lastCheckUpdates.secsTo(QDateTime::currentDateTime()), -5);
    EXPECT_EQ(LastUpdateOfferText(), QString());   // silent: this is the latest version
    // Not allowed, or never checked before (the date is only set): no request.
    Prefs::lastCheckUpdates = QDateTime(QDate(1971, 1, 1), QTime(0, 0));
    EXPECT_FALSE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::Automatic, false));
    EXPECT_EQ(server.Hits(kUpdPath), 1);
    Prefs::autocheckUpdates = false;
    Prefs::lastCheckUpdates = QDateTime::currentDateTime().addDays(-60);
    EXPECT_FALSE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::Automatic, false));
    EXPECT_EQ(server.Hits(kUpdPath), 1);
}

// Catches a check without a service address that asks the network and then
// says it could not tell: the user is told updates are not configured, an
// automatic check says nothing.
TEST_F(UpdateCheck, NoServiceAddress_SaysNotConfigured)
{
    SetUpdateServiceAddress(QString());
    EXPECT_TRUE(UpdateServiceAddress().isEmpty());
    const int asked = Script().Count();
    EXPECT_FALSE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::User, false));
    ASSERT_EQ(Script().Count(), asked + 1);
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Updates are not configured: no update service address has been "
                                                      "set, so new versions cannot be looked for."));
    Prefs::autocheckUpdates = true;
    Prefs::lastCheckUpdates = QDateTime::currentDateTime().addDays(-60);
    EXPECT_FALSE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::Automatic, false));
    EXPECT_EQ(Script().Count(), asked + 1);
    UpdateServiceReply reply;
    EXPECT_FALSE(QueryUpdateService(&reply));
    EXPECT_EQ(server.Hits(kUpdPath), 0);
}

// Catches the wrong offer for each answer of the service.
TEST_F(UpdateCheck, UserCheck_OffersByVersion)
{
    int mode = -1;
    Reply("Ver=7.0.7\r\n");
    {
        CUtDialogScript dialogs{QStringLiteral("ok")};
        EXPECT_FALSE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::User, false));
    }
    EXPECT_EQ(LastUpdateOfferText(&mode),
              QStringLiteral("Your current version is 7.0.7.  This is the latest version.  Check again later for "
                             "updates (including free updates)."));
    EXPECT_EQ(mode, 0);

    Reply("Ver=8.0.0\r\nHowToUpgrade=https://x/how\r\n");
    {
        CUtDialogScript dialogs{QStringLiteral("ok")};   // no download in this mode
        EXPECT_TRUE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::User, false));
    }
    EXPECT_EQ(LastUpdateOfferText(&mode), QStringLiteral("A new version of Lindorel is now available.  The new "
                                                         "version is 8.0.0 (your current version is 7.0.7)."));
    EXPECT_EQ(mode, 2);

    Reply("Ver=7.0.8\r\nFirstRunUpgrade=N\r\n");
    EXPECT_FALSE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::AfterFirstRun, false));
    EXPECT_EQ(LastUpdateOfferText(), QString());
    {
        CUtDialogScript dialogs{QStringLiteral("cancel")};
        EXPECT_TRUE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::User, false));
    }
    EXPECT_EQ(LastUpdateOfferText(&mode).left(61),
              QStringLiteral("A new version of Lindorel is now available as a free upgrade."));
    EXPECT_EQ(mode, 1);

    // No answer: said only to a user who asked.
    Reply("gone", 404);
    EXPECT_FALSE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::User, false));
    EXPECT_EQ(Script().Texts().last(),
              QStringLiteral("Unable to determine whether new updates are available.  Please try again later."));
    Reply("Ver=7.1\r\n");
    const int asked = Script().Count();
    Prefs::lastCheckUpdates = QDateTime::currentDateTime().addDays(-40);
    EXPECT_FALSE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::Automatic, false));
    EXPECT_EQ(Script().Count(), asked);
}

// "Version Status" shows its two action buttons for every answer, greyed
// where there is nothing to do: the latest version greys both; a free upgrade
// without a download offers "How to Upgrade" and never downloads.
TEST_F(UpdateCheck, VersionStatusButtonsFollowTheAnswer)
{
    struct Seen
    {
        QString title, action;
        bool actionOn = false, newsOn = false;
    } seen;
    TestModal().Prepare([&seen](QDialog *d) {
        seen.title = d->windowTitle();
        auto *action = d->findChild<QPushButton *>(QStringLiteral("2907"));
        auto *news = d->findChild<QPushButton *>(QStringLiteral("2906"));
        seen.action = action ? action->text() : QString();
        seen.actionOn = action && action->isEnabled();
        seen.newsOn = news && news->isEnabled();
    });
    struct Case
    {
        const char *reply;
        const char *action;
        bool actionOn, newsOn;
    };
    const Case cases[] = {
        {"Ver=7.0.7\r\nWhatsNew=https://x/new\r\n", "Upgrade Now", false, false},
        {"Ver=7.0.9\r\nHowToUpgrade=https://x/how\r\nWhatsNew=https://x/new\r\n", "How to Upgrade", true, true},
        {"Ver=7.0.9\r\nMinorUpgradeFile=https://x/up.exe\r\n", "Upgrade Now", true, false},
        {"Ver=8.0.0\r\n", "How to Upgrade", false, false},
    };
    for (const Case &c : cases) {
        seen = Seen();
        Reply(c.reply);
        CUtDialogScript dialogs{QStringLiteral("cancel")};
        CheckForUpdates(nullptr, nullptr, UpdateCheckKind::User, false);
        EXPECT_EQ(seen.title, QStringLiteral("Version Status")) << c.reply;
        EXPECT_EQ(seen.action, QString::fromLatin1(c.action)) << c.reply;
        EXPECT_EQ(seen.actionOn, c.actionOn) << c.reply;
        EXPECT_EQ(seen.newsOn, c.newsOn) << c.reply;
    }
    // OK on a free upgrade without its file is no upgrade: nothing is fetched.
    Reply("Ver=7.0.9\r\nHowToUpgrade=https://x/how\r\n");
    {
        CUtDialogScript dialogs{QStringLiteral("ok")};
        EXPECT_TRUE(CheckForUpdates(nullptr, nullptr, UpdateCheckKind::User, false));
    }
    TestModal().Prepare(nullptr);
}

// The fault: the service's answer had no overall deadline (a server that
// trickled held the window with input blocked) and no size limit. A service
// that never finishes, or sends without end, is cut off while the window's
// timers go on firing.
TEST_F(UpdateCheck, SlowOrEndlessServiceCutOffWhileWindowAnswers)
{
    SetUpdateServiceTimeout(500);
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "endless" : "never");
        LindorelTest::LocalHttpServer bad([endless](const LindorelTest::HttpRequest &) {
            LindorelTest::HttpResponse r;
            r.endless = endless;
            r.never = !endless;
            r.body = "Ver=9.9.9\r\n";
            return r;
        });
        SetUpdateServiceAddress(bad.BaseUrl() + QStringLiteral("/"));
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks]() { ++ticks; });
        ticker.start(10);
        QElapsedTimer clock;
        clock.start();
        UpdateServiceReply reply;
        EXPECT_FALSE(QueryUpdateService(&reply));
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_GT(ticks, 3);
        EXPECT_EQ(bad.requests.size(), 1);
    }
    SetUpdateServiceTimeout(0);
}

class DownloadDialog : public UpdateCheck
{
protected:
    void SetUp() override
    {
        UpdateCheck::SetUp();
        payload = UpdPayload();
        server.Set(QStringLiteral("/up.bin"), {200, payload});
        server.Set(QStringLiteral("/slow.bin"), {200, payload, true});
        target = Home() + QStringLiteral("/download/up.bin");
        QDir().mkpath(QFileInfo(target).absolutePath());
    }
    // Runs the dialog without its modal loop until it ends or fails.
    void Run(CFileDialogProgressDlg &dialog)
    {
        dialog.Start();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return dialog.result() != 0 || dialog.StatusText() == QLatin1String("Download failed"); }, 20000));
    }
    QByteArray payload;
    QString target;
};

// Catches a checksum compared case-sensitively, a file kept after a failed
// check or a 404, and the bar's range for an unknown size.
TEST_F(DownloadDialog, ChecksumAndFailures)
{
    {
        CFileDialogProgressDlg dialog;
        dialog.url = server.Base() + QStringLiteral("up.bin");
        dialog.destination = target;
        dialog.expectedMd5 = QString::fromLatin1(UtMd5Hex(payload, false)).toUpper();
        dialog.expectedSize = 0;
        Run(dialog);
        EXPECT_EQ(dialog.ProgressMaximum(), 100);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.Succeeded());
    }
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == payload);
    file.close();

    struct Case
    {
        const char *path;
        QString md5;
    };
    const Case cases[] = {{"up.bin", QStringLiteral("00112233445566778899aabbccddeeff")}, {"missing.bin", QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        QFile::remove(target);
        CFileDialogProgressDlg dialog;
        dialog.url = server.Base() + QString::fromLatin1(c.path);
        dialog.destination = target;
        dialog.expectedMd5 = c.md5;
        dialog.expectedSize = payload.size();
        Run(dialog);
        EXPECT_EQ(dialog.StatusText(), QStringLiteral("Download failed"));
        EXPECT_EQ(dialog.CancelText(), QStringLiteral("Close"));
        EXPECT_FALSE(dialog.Succeeded());
        EXPECT_FALSE(QFileInfo::exists(target));
        dialog.reject();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

// The fault: the download was taken whatever its size. A server that sends
// more than the expected size, or without end, fails the download, as does
// one that outlasts the deadline.
TEST_F(DownloadDialog, EndlessOrOverlongTransferFails)
{
    LindorelTest::LocalHttpServer endless([](const LindorelTest::HttpRequest &) {
        LindorelTest::HttpResponse r;
        r.endless = true;
        return r;
    });
    server.Set(QStringLiteral("/stall.bin"), {200, payload, true});
    const struct { QString url; qint64 size; qint64 maxBytes; int deadlineMs; } cases[] = {
        {endless.BaseUrl() + QStringLiteral("/up.bin"), 200000, qint64(1) << 30, 60000},
        {endless.BaseUrl() + QStringLiteral("/up.bin"), 0, 300000, 60000},
        {server.Base() + QStringLiteral("up.bin"), payload.size() - 1, qint64(1) << 30, 60000},
        {server.Base() + QStringLiteral("stall.bin"), payload.size(), qint64(1) << 30, 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        QFile::remove(target);
        CFileDialogProgressDlg dialog;
        dialog.url = c.url;
        dialog.destination = target;
        dialog.expectedSize = c.size;
        dialog.maxBytes = c.maxBytes;
        dialog.deadlineMs = c.deadlineMs;
        Run(dialog);
        EXPECT_EQ(dialog.StatusText(), QStringLiteral("Download failed"));
        EXPECT_FALSE(dialog.Succeeded());
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

// Catches a cancel that waits for a stalled server.
TEST_F(DownloadDialog, CancelDuringAStalledTransferReturnsQuickly)
{
    CFileDialogProgressDlg dialog;
    dialog.url = server.Base() + QStringLiteral("slow.bin");
    dialog.destination = target;
    dialog.expectedSize = payload.size();
    dialog.Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.ProgressValue() > 0; }, 10000));
    QElapsedTimer timer;
    timer.start();
    dialog.reject();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(dialog.Succeeded());
}

// Catches an upgrade downloaded without a checksum or from an unauthenticated
// address, and a file name from the service that leaves the Downloads folder.
TEST_F(DownloadDialog, DownloadAndRunUpgrade_ChecksAndKeepsToDownloads)
{
    ASSERT_TRUE(StartApp());
    const QString downloads = m_app->AppFolder(AppFolder::MyDocuments) + QStringLiteral("/Downloads");
    const QString md5 = QString::fromLatin1(UtMd5Hex(payload, true));
    const QString unable = QStringLiteral("Unable to download.  If this problem persists, you can download the upgrade "
                                          "yourself from the Lindorel website.");
    EXPECT_FALSE(DownloadAndRunUpgrade(nullptr, m_app.get(), server.Base() + QStringLiteral("up.bin"),
                                       QStringLiteral("up.exe"), payload.size(), QString()));
    EXPECT_EQ(Script().Texts().last(), unable);
    EXPECT_FALSE(DownloadAndRunUpgrade(nullptr, m_app.get(), QStringLiteral("http://198.51.100.7/up.bin"),
                                       QStringLiteral("up.exe"), payload.size(), md5));
    EXPECT_EQ(Script().Texts().last(), unable);

    Script().Push(kIdCancel);   // do not close the program now
    EXPECT_FALSE(DownloadAndRunUpgrade(nullptr, m_app.get(), server.Base() + QStringLiteral("up.bin"),
                                       QStringLiteral("..\\..\\escape.exe"), payload.size(), md5));
    EXPECT_TRUE(Script().Texts().last().startsWith(QStringLiteral("The upgrade has been downloaded to")));
    QFile file(downloads + QStringLiteral("/escape.exe"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == payload);
    // A second download of the same name is numbered.
    Script().Push(kIdCancel);
    EXPECT_FALSE(DownloadAndRunUpgrade(nullptr, m_app.get(), server.Base() + QStringLiteral("up.bin"),
                                       QStringLiteral("escape.exe"), payload.size(), md5));
    EXPECT_TRUE(QFileInfo::exists(downloads + QStringLiteral("/escape (2).exe")));
}
