// lindorel_servicestub: answers the program's record-hint and FamilySearch
// requests on 127.0.0.1 (never another interface), so that the hint markers,
// the callout and the FamilySearch import can be tried without the real
// services.
//
//   lindorel_servicestub [--port N] [--fixtures DIR] [--configure] [--throttle SECONDS]
//
// --configure points the program of this user (the same LINDOREL_HOME or
// XDG_CONFIG_HOME) at the stub: both hint-service addresses and stand-in keys
// (the program asks no service without its key), the FamilySearch token and
// API addresses, and a record-hint user id when none is installed.
// Answers:
// - POST hint-service/matches[/id]: Findmypast counts made from the person's
//   names (the same person always gets the same counts; about one in six
//   none), a hint-page link, Cache-Control max-age of 30 days;
// - api/mhaddreq.php, api/mhgetresult.php: the relay takes the request at
//   once and answers record and smart matches made from the individual id,
//   every other one with a value-add summary;
// - cis-web/oauth2/v3/token, platform/users/current, platform/tree/persons/<id>:
//   the FamilySearch fixtures (token.json, current-user.json, person-<id>.json);
//   with --throttle, the first request for each person is answered 429 with
//   Retry-After of that many seconds (the program's server-requested wait);
// - srv/gc_stat.php, srv/gcp.php: the geocoding service's settings and
//   answers; every place text is found, at coordinates made from the text
//   (the same text always lands on the same spot), and a lookup offers it as
//   its one match.
// --configure also sets the geocoding service's address (no key).
// Every request is printed (method, path, status), never a header.

#include "core/registry.h"
#include "testing/localhttpserver.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>
#include <map>

namespace {

using LindorelTest::HttpRequest;
using LindorelTest::HttpResponse;

constexpr qint64 kMaxFixtureBytes = 4 * 1024 * 1024;

quint32 Seed(const QByteArray &text)
{
    const QByteArray md5 = QCryptographicHash::hash(text, QCryptographicHash::Md5);
    return quint32(quint8(md5[0])) | quint32(quint8(md5[1])) << 8 | quint32(quint8(md5[2])) << 16;
}

HttpResponse Json(const QByteArray &body, int status = 200)
{
    HttpResponse r;
    r.status = status;
    r.contentType = "application/json";
    r.body = body;
    return r;
}

class Stub
{
public:
    explicit Stub(QString fixtures, int throttle) : m_fixtures(std::move(fixtures)), m_throttle(throttle) {}

    HttpResponse Answer(const HttpRequest &request)
    {
        const QUrl url(QString::fromLatin1(request.path));
        const QString path = url.path();
        HttpResponse r = Route(request, path, url);
        std::printf("%s %s -> %d\n", request.method.constData(), qPrintable(path), r.status);
        std::fflush(stdout);
        return r;
    }

private:
    HttpResponse Route(const HttpRequest &request, const QString &path, const QUrl &url)
    {
        if (path == QLatin1String("/srv/gc_stat.php"))
            return Json(R"({"DRR":0,"NF-MULTI":1,"NF-MAX":10,"RES":"stub"})");
        if (path == QLatin1String("/srv/gcp.php"))
            return Geocode(QUrlQuery(url));
        if (path.startsWith(QLatin1String("/hint-service/matches")))
            return Findmypast(request.body);
        if (path == QLatin1String("/api/mhaddreq.php"))
            return MyHeritageAdd(request);
        if (path == QLatin1String("/api/mhgetresult.php"))
            return MyHeritageResult(QUrlQuery(url).queryItemValue(QStringLiteral("bmreqid")).toInt());
        if (path.endsWith(QLatin1String("/oauth2/v3/token")))
            return Fixture(QStringLiteral("token.json"));
        if (path == QLatin1String("/platform/users/current"))
            return Fixture(QStringLiteral("current-user.json"));
        if (path.startsWith(QLatin1String("/platform/tree/persons/"))) {
            const QString id = path.mid(23);
            // Only fixture names: letters and digits.
            for (const QChar c : id)
                if (!c.isLetterOrNumber())
                    return Json("{}", 404);
            if (m_throttle > 0 && !m_throttled.contains(id)) {
                m_throttled.insert(id);
                HttpResponse busy = Json("{}", 429);
                busy.headers.append({"Retry-After", QByteArray::number(m_throttle)});
                return busy;
            }
            return Fixture(QStringLiteral("person-%1.json").arg(id));
        }
        return Json("{}", 404);
    }

    HttpResponse Geocode(const QUrlQuery &query)
    {
        const QString text = query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
        if (text.trimmed().isEmpty())
            return Json(R"({"result":"not_found"})");
        const quint32 s = Seed(text.toUtf8());
        const double latitude = -50.0 + double(s % 12000) / 100.0;       // -50 .. 70
        const double longitude = -170.0 + double(s / 12000 % 34000) / 100.0;
        QJsonObject place{{QStringLiteral("tentative"), 0},
                          {QStringLiteral("lat"), latitude},
                          {QStringLiteral("long"), longitude}};
        if (query.queryItemValue(QStringLiteral("action")) == QLatin1String("lookup"))
            place.insert(QStringLiteral("standard_text"), text);
        const QJsonObject answer{{QStringLiteral("result"), QStringLiteral("ok")},
                                 {QStringLiteral("place"), QJsonArray{place}}};
        return Json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    }

    HttpResponse Findmypast(const QByteArray &body)
    {
        const QJsonObject person = QJsonDocument::fromJson(body).object().value(QStringLiteral("Person")).toObject();
        const QByteArray who = (person.value(QStringLiteral("GivenNames")).toString() + QLatin1Char('|')
                                + person.value(QStringLiteral("Surnames")).toString())
                                   .toUtf8();
        const quint32 s = Seed(who);
        const int fresh = int(s % 6), accepted = int(s / 6 % 3), rejected = int(s / 18 % 2);
        HttpResponse r = Json(QStringLiteral(R"({"NewCount":%1,"AcceptedCount":%2,"RejectedCount":%3,"Link":"?id=%4"})")
                                  .arg(fresh)
                                  .arg(accepted)
                                  .arg(rejected)
                                  .arg(s)
                                  .toUtf8());
        r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=2592000")));
        return r;
    }

    HttpResponse MyHeritageAdd(const HttpRequest &request)
    {
        // The individual id names the person; the rest of the body may change.
        QByteArray who = request.body;
        const int at = who.indexOf("\"individual_id\"");
        if (at >= 0)
            who = who.mid(at, who.indexOf(',', at) - at);
        const int id = ++m_lastRequest;
        m_seeds[id] = Seed(who);
        if (m_seeds.size() > 100000)
            m_seeds.erase(m_seeds.begin());
        return Json(QStringLiteral(R"({"brindlemoth":{"return":1,"bmreqid":%1,"delay":0}})").arg(id).toUtf8());
    }

    HttpResponse MyHeritageResult(int id)
    {
        const auto found = m_seeds.find(id);
        if (found == m_seeds.end())
            return Json(R"({"brindlemoth":{"return":4,"message":"Unknown request"}})");
        const quint32 s = found->second;
        QString body = QStringLiteral(R"({"brindlemoth":{"return":1},"record_matches":{"pending":%1,"confirmed":%2},)"
                                      R"("smart_matches":{"pending":%3},"link":"https://www.myheritage.com/research/matches?id=%4")")
                           .arg(s % 4)
                           .arg(s / 4 % 2)
                           .arg(s / 8 % 3)
                           .arg(s);
        if (s % 2 == 0)
            body += QStringLiteral(R"(,"aggregate_value_add":{"all":{"score":%1,"factors":[)"
                                   R"({"name":"birthdate","modifier":"adds"},{"name":"deathplace","modifier":"improves"},)"
                                   R"({"name":"spouse","modifier":"adds"}]}})")
                        .arg(40 + s % 50);
        return Json((body + QLatin1Char('}')).toUtf8());
    }

    HttpResponse Fixture(const QString &name)
    {
        QFile file(QDir(m_fixtures).filePath(name));
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFixtureBytes)
            return Json("{}", 404);
        return Json(file.readAll());
    }

    QString m_fixtures;
    int m_throttle = 0;
    QSet<QString> m_throttled;   // persons already answered "too many requests"
    int m_lastRequest = 0;
    std::map<int, quint32> m_seeds;
};

bool SetString(const QString &keyPath, const QString &name, const QString &value)
{
    CRegKey key;
    return key.Create(RegHive::CurrentUser, keyPath) && key.SetStringValue(name, value);
}

bool Configure(const QString &base)
{
    const QString product = QString::fromLatin1(kRegProductKey);
    bool ok = SetString(product + QStringLiteral("\\Preferences\\Sundry"), QStringLiteral("WD-FMP Server Address"), base)
              && SetString(product + QStringLiteral("\\Preferences\\Sundry"), QStringLiteral("WD-MH Server Address"), base)
              // The stub asks for no key, but the program sends none without one.
              && SetString(product + QStringLiteral("\\Preferences\\Sundry"), QStringLiteral("WD-FMP API Key"),
                           QStringLiteral("STUB-FMP-KEY"))
              && SetString(product + QStringLiteral("\\Preferences\\Sundry"), QStringLiteral("WD-MH Client Key"),
                           QStringLiteral("stubmhkey"))
              && SetString(product + QStringLiteral("\\Preferences\\Sundry"), QStringLiteral("Map-Geocoding Server"),
                           base.chopped(1))
              && SetString(product + QStringLiteral("\\Preferences"), QStringLiteral("WD-FS Token Address"),
                           base + QStringLiteral("cis-web/oauth2/v3/token"))
              && SetString(product + QStringLiteral("\\Preferences"), QStringLiteral("WD-FS API Address"),
                           base.chopped(1));
    QString userId;
    {
        CRegKey key;
        if (key.Open(RegHive::CurrentUser, product, RegAccess::Read))
            key.QueryStringValue(QStringLiteral("UserId"), &userId);
    }
    if (userId.size() != 32)
        ok = ok && SetString(product, QStringLiteral("UserId"), QStringLiteral("stubuser000000000000000000000001"));
    UtRegFlushAll();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    quint16 port = 0;
    int throttle = 0;
    QString fixtures = QStringLiteral(LINDOREL_FS_FIXTURES);
    bool configure = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--port") && i + 1 < args.size())
            port = quint16(args[++i].toUInt());
        else if (args[i] == QLatin1String("--fixtures") && i + 1 < args.size())
            fixtures = args[++i];
        else if (args[i] == QLatin1String("--configure"))
            configure = true;
        else if (args[i] == QLatin1String("--throttle") && i + 1 < args.size())
            throttle = qBound(0, args[++i].toInt(), 60);
        else {
            std::fprintf(stderr, "usage: lindorel_servicestub [--port N] [--fixtures DIR] [--configure] [--throttle SECONDS]\n");
            return 2;
        }
    }
    Stub stub(fixtures, throttle);
    LindorelTest::LocalHttpServer server([&stub](const HttpRequest &r) { return stub.Answer(r); });
    if (port != 0) {
        server.close();
        if (!server.listen(QHostAddress::LocalHost, port)) {
            std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", unsigned(port));
            return 1;
        }
    }
    if (!server.isListening())
        return 1;
    const QString base = server.BaseUrl() + QLatin1Char('/');
    std::printf("answering on %s\n", qPrintable(base));
    if (configure) {
        if (!Configure(base)) {
            std::fprintf(stderr, "could not write the settings\n");
            return 1;
        }
        std::printf("the program of this user now asks %s (record hints, FamilySearch)\n", qPrintable(base));
    }
    std::fflush(stdout);
    return app.exec();
}
