#include "app/updatecheck.h"

#include "app/aboutdlg.h"
#include "app/apptexts.h"
#include "app/appwaitcursor_p.h"
#include "app/downloaddlg.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "core/registry.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "core/utnetwait.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char kUpdNoAnswer[] = "Unable to determine whether new updates are available.  Please try again later.";
const char kUpdUnableToDownload[] =
    "Unable to download.  If this problem persists, you can download the upgrade yourself from the Lindorel website.";
const char kUpdUnableToLaunch[] =
    "Unable to launch upgrade.  If this problem persists, you can download the upgrade yourself from the Lindorel "
    "website.";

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

int updCompare(int a1, int a2, int a3, int b1, int b2, int b3)
{
    if (a1 != b1)
        return a1 < b1 ? -1 : 1;
    if (a2 != b2)
        return a2 < b2 ? -1 : 1;
    if (a3 != b3)
        return a3 < b3 ? -1 : 1;
    return 0;
}

// A downloaded program is started only when it came over an authenticated
// channel or from this machine (tests).
bool updTrustedAddress(const QString &address)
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

// The answer shown to the user: mode 0 latest version, 1 free upgrade, 2 new version.
class CVersionUpdateDlg : public QDialog
{
public:
    CVersionUpdateDlg(QWidget *parent, const QString &text, int mode, const QString &howTo, const QString &whatsNew)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("VersionUpdate"));
        setWindowTitle(QStringLiteral("Check for Updates"));
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("Text"));
        label->setWordWrap(true);
        label->setMinimumWidth(360);
        layout->addWidget(label);
        auto *buttons = new QDialogButtonBox(this);
        if (mode == 1) {
            QPushButton *upgrade = buttons->addButton(QStringLiteral("Upgrade Now"), QDialogButtonBox::AcceptRole);
            upgrade->setObjectName(QStringLiteral("1"));
            upgrade->setDefault(true);
        }
        if (mode != 0 && !howTo.isEmpty()) {
            QPushButton *how = buttons->addButton(QStringLiteral("How to Upgrade"), QDialogButtonBox::ActionRole);
            connect(how, &QPushButton::clicked, this, [this, howTo] { UtOpenUrl(this, howTo); });
        }
        if (mode != 0 && !whatsNew.isEmpty()) {
            QPushButton *news = buttons->addButton(QStringLiteral("What's New"), QDialogButtonBox::ActionRole);
            connect(news, &QPushButton::clicked, this, [this, whatsNew] { UtOpenUrl(this, whatsNew); });
        }
        buttons->addButton(mode == 0 ? QDialogButtonBox::Ok : QDialogButtonBox::Close);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
};

QString g_lastOfferText;
int g_lastOfferMode = 0;
int g_updTimeoutMs = 30000;
// A reply is a few lines of "Key=value".
constexpr qint64 kUpdMaxReplyBytes = 64 * 1024;

// Runs the download dialog. Without a screen it is run without the modal
// loop and closed once it has finished (a failed download would otherwise
// wait for its Close button).
bool updRunDownload(CFileDialogProgressDlg &dialog)
{
    if (UtCanShowModalBoxes())
        return dialog.exec() == QDialog::Accepted && dialog.Succeeded();
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.Start();
    while (dialog.result() == 0 && !(dialog.IsFinished() && !dialog.Succeeded() &&
                                     dialog.StatusText() == QLatin1String("Download failed")))
        loop.processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (dialog.result() == 0)
        dialog.reject();
    return dialog.result() == QDialog::Accepted && dialog.Succeeded();
}

} // namespace

QString UpdateServiceAddress()
{
    QString address = QString::fromLatin1(AppText::kMakerWebSite);
    CRegKey key;
    if (key.Open(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey), RegAccess::Read)) {
        QString stored;
        if (key.QueryStringValue(QStringLiteral("Update Service"), &stored) && !stored.trimmed().isEmpty())
            address = stored.trimmed();
        key.Close();
    }
    if (!address.endsWith(QLatin1Char('/')))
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
    if (updCompare(out->major, out->minor, out->release, kProgramVersionMajor, kProgramVersionMinor,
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

bool QueryUpdateService(UpdateServiceReply *out)
{
    *out = UpdateServiceReply();
    CAppWaitCursor wait;
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(UpdateRequestAddress())};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = network.get(request);
    // The whole answer within the deadline, and no larger than a reply of
    // the service can be; the window keeps answering meanwhile, with Cancel.
    QByteArray body;
    const UtNetWait waited = UtWaitForReply(reply, {g_updTimeoutMs, kUpdMaxReplyBytes}, &body,
                                            QStringLiteral("Checking for updates..."));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool good = waited == UtNetWait::Finished && reply->error() == QNetworkReply::NoError && status > 0 &&
                      status <= 399;
    reply->deleteLater();
    if (!good || body.isEmpty())
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    if (decoder.hasError() || text.isEmpty())
        return false;
    return ParseUpdateReply(text, out);
}

QString LastUpdateOfferText(int *mode)
{
    if (mode)
        *mode = g_lastOfferMode;
    return g_lastOfferText;
}

bool CheckForUpdates(QWidget *parent, CQkApp *app, int kind, bool waitForSplash)
{
    g_lastOfferText.clear();
    g_lastOfferMode = 0;
    Q_UNUSED(waitForSplash);   // the program shows no splash window
    const QDateTime now = QDateTime::currentDateTime();
    if (kind == UpdateCheckKind::Automatic) {
        if (!Prefs::autocheckUpdates)
            return false;
        if (!Prefs::lastCheckUpdates.isValid() || Prefs::lastCheckUpdates.date().year() < 1980) {
            Prefs::lastCheckUpdates = now;
            return false;
        }
        if (Prefs::lastCheckUpdates.secsTo(now) <= 2678399)
            return false;
    }
    UpdateServiceReply reply;
    const bool answered = QueryUpdateService(&reply);
    Prefs::lastCheckUpdates = now;
    if (!answered) {
        if (kind == UpdateCheckKind::User)
            UtMessageBox(parent, QString::fromLatin1(kUpdNoAnswer));
        return false;
    }
    const QString current = QStringLiteral("%1.%2.%3").arg(kProgramVersionMajor).arg(kProgramVersionMinor).arg(kProgramVersionRelease);
    const QString newest = QStringLiteral("%1.%2.%3").arg(reply.major).arg(reply.minor).arg(reply.release);
    int mode = 0;
    QString text;
    bool result = false;
    if (updCompare(reply.major, reply.minor, reply.release, kProgramVersionMajor, kProgramVersionMinor,
                   kProgramVersionRelease) <= 0) {
        if (kind != UpdateCheckKind::User)
            return false;
        text = QStringLiteral("Your current version is %1.  ").arg(current) +
               QStringLiteral("This is the latest version.  Check again later for updates (including free updates).");
    } else {
        if (kind == UpdateCheckKind::AfterFirstRun && !(reply.major == kProgramVersionMajor && reply.firstRunUpgrade))
            return false;
        if (reply.major == kProgramVersionMajor) {
            mode = 1;
            text = QStringLiteral("A new version of Lindorel is now available as a free upgrade.  The new version is "
                                  "%1 (your current version is %2).  You are recommended to upgrade now.")
                       .arg(newest, current);
        } else {
            mode = 2;
            text = QStringLiteral("A new version of Lindorel is now available.  The new version is %1 (your current "
                                  "version is %2).")
                       .arg(newest, current);
        }
        result = true;
    }
    g_lastOfferText = text;
    g_lastOfferMode = mode;
    CVersionUpdateDlg dialog(parent, text, mode, reply.howToUpgrade, reply.whatsNew);
    const bool upgradeNow = AppExecDialog(&dialog) == QDialog::Accepted && mode == 1;
    if (kind != UpdateCheckKind::User)
        Prefs::lastCheckUpdates = QDateTime::currentDateTime();
    if (!upgradeNow)
        return result;
    if (app && (!app->IsProjectMode() || app->IsDataOpen())) {
        if (UtMessageBox(parent,
                         QStringLiteral("All open projects or files must be closed before you upgrade.  Do you wish to "
                                        "close the current project/file now?"),
                         QString(), kMbYesNo) == kIdYes)
            app->CloseProject(false, true);
        if (!app->IsProjectMode() || app->IsDataOpen())
            return result;
    }
    if (DownloadAndRunUpgrade(parent, app, reply.upgradeFile, reply.upgradeFileName, reply.upgradeFileSize,
                              reply.upgradeFileMd5)) {
        if (app && app->GetMainFrame())
            app->GetMainFrame()->close();
        return true;
    }
    return result;
}

void StartupUpdateCheck(CQkApp *app)
{
    if (!app)
        return;
    CAppWaitCursor wait;
    CheckForUpdates(app->GetMainFrame(), app,
                    app->DidFirstRun() ? UpdateCheckKind::AfterFirstRun : UpdateCheckKind::Automatic, true);
}

bool DownloadAndRunUpgrade(QWidget *parent, CQkApp *app, const QString &address, const QString &fileName,
                           qint64 size, const QString &md5)
{
    // The file is a program that is started: only with a checksum to hold it
    // to, and from an address whose server proved who it is.
    static const QRegularExpression md5Form(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    const QString documents = app ? app->AppFolder(AppFolder::MyDocuments) : QString();
    const QString folder = documents.isEmpty() ? QString() : documents + QStringLiteral("/Downloads");
    if (folder.isEmpty() || !UtCreateFolderPath(folder) || !md5Form.match(md5.trimmed()).hasMatch() ||
        !updTrustedAddress(address)) {
        UtMessageBox(parent, QString::fromLatin1(kUpdUnableToDownload));
        return false;
    }
    // The name comes from the service: only its last part, never a path.
    QString name = QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        name.clear();
    const bool temporary = name.isEmpty();
    if (temporary) {
        name = QStringLiteral("Lindorel Temp.exe");
        QFile::remove(folder + QLatin1Char('/') + name);
    }
    QString target = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(target) && !UtMakeUniqueFileName(&target, temporary)) {
        UtMessageBox(parent, QString::fromLatin1(kUpdUnableToDownload));
        return false;
    }
    CFileDialogProgressDlg dialog(parent);
    dialog.url = address;
    dialog.destination = target;
    dialog.expectedMd5 = md5.trimmed();
    dialog.expectedSize = size;
    if (!updRunDownload(dialog))
        return false;
    if (UtMessageBox(parent, QStringLiteral("The application will now close while the upgrade is applied."), QString(),
                     kMbOkCancel) != kIdOk)
        return false;
    QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::ExeOwner);
    QString error;
    if (UtShellExecute(parent, QStringLiteral("open"), target, QString(), QString(), 1, &error) != kUtShellOk) {
        UtMessageBox(parent, QString::fromLatin1(kUpdUnableToLaunch));
        return false;
    }
    return true;
}
