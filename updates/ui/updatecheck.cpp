#include "updates/ui/updatecheck.h"

#include "core/ui/appmodal.h"
#include "core/ui/appwaitcursor.h"
#include "updates/ui/downloaddlg.h"
#include "core/appids.h"
#include "updates/updatehost.h"
#include "updates/updateservice.h"
#include "core/registry.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "core/utnetwait.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "ui/dialogsize.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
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
const char kUpdNotConfigured[] =
    "Updates are not configured: no update service address has been set, so new versions cannot be looked for.";
const char kUpdUnableToDownload[] =
    "Unable to download.  If this problem persists, you can download the upgrade yourself from the Lindorel website.";


// "Version Status": the answer shown to the user. Status 0 latest version,
// 1 free upgrade, 2 new version. One action button (2907) reads "Upgrade Now"
// when a free upgrade can be downloaded, else "How to Upgrade"; "What's New"
// (2906) opens the service's page; both are shown, and greyed where they have
// nothing to do.
class CVersionUpdateDlg : public QDialog
{
public:
    CVersionUpdateDlg(QWidget *parent, const QString &text, int status, const QString &howTo,
                      const QString &whatsNew, const QString &download)
        : QDialog(parent), m_status(status), m_howTo(howTo), m_download(download)
    {
        setObjectName(QStringLiteral("VersionUpdate"));
        setWindowTitle(QStringLiteral("Version Status"));
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("2321"));
        label->setWordWrap(true);
        // Wide enough that the longest answer wraps to two or three lines,
        // with a gap before the buttons.
        label->setMinimumWidth(qMax(420, label->fontMetrics().averageCharWidth() * 60));
        layout->addWidget(label);
        layout->addSpacing(label->fontMetrics().height() / 2);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        auto *action = new QPushButton(this);
        action->setObjectName(QStringLiteral("2907"));
        auto *news = new QPushButton(QStringLiteral("What's New"), this);
        news->setObjectName(QStringLiteral("2906"));
        auto *close = new QPushButton(QStringLiteral("Close"), this);
        close->setObjectName(QStringLiteral("2"));
        row->addWidget(action);
        row->addWidget(news);
        row->addWidget(close);
        row->addStretch(1);
        layout->addLayout(row);
        if (status == 1) {
            action->setText(!download.isEmpty() || howTo.isEmpty() ? QStringLiteral("Upgrade Now")
                                                                    : QStringLiteral("How to Upgrade"));
            action->setEnabled(!download.isEmpty() || !howTo.isEmpty());
        } else if (status == 2) {
            action->setText(QStringLiteral("How to Upgrade"));
            action->setEnabled(!howTo.isEmpty());
        } else {
            action->setText(QStringLiteral("Upgrade Now"));
            action->setEnabled(false);
        }
        news->setEnabled((status == 1 || status == 2) && !whatsNew.isEmpty());
        (action->isEnabled() ? action : close)->setDefault(true);
        connect(action, &QPushButton::clicked, this, [this] {
            if (m_status == 1 && !m_download.isEmpty())
                accept();
            else if (!m_howTo.isEmpty())
                UtOpenUrl(this, m_howTo);
        });
        connect(news, &QPushButton::clicked, this, [this, whatsNew] {
            if (!whatsNew.isEmpty())
                UtOpenUrl(this, whatsNew);
        });
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        UiFixDialogSize(this);
    }

    // Ending with OK is "Upgrade Now": only a free upgrade with its download.
    void accept() override
    {
        upgradeNow = m_status == 1 && !m_download.isEmpty();
        QDialog::accept();
    }

    bool upgradeNow = false;

private:
    int m_status;
    QString m_howTo;
    QString m_download;
};

QString g_lastOfferText;
int g_lastOfferMode = 0;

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

QString LastUpdateOfferText(int *mode)
{
    if (mode)
        *mode = g_lastOfferMode;
    return g_lastOfferText;
}

bool CheckForUpdates(QWidget *parent, CUpdateHost *app, int kind, bool waitForSplash)
{
    g_lastOfferText.clear();
    g_lastOfferMode = 0;
    const QDateTime now = QDateTime::currentDateTime();
    // Without a service there is nothing to ask; only a user who asked is told.
    if (UpdateServiceAddress().isEmpty()) {
        if (kind == UpdateCheckKind::User)
            UtMessageBox(parent, QString::fromLatin1(kUpdNotConfigured));
        return false;
    }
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
    if (CompareProgramVersions(reply.major, reply.minor, reply.release, kProgramVersionMajor, kProgramVersionMinor,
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
    // The start-up check's box comes once the start-up picture has gone.
    if (waitForSplash && app)
        app->WaitForSplash();
    CVersionUpdateDlg dialog(parent, text, mode, reply.howToUpgrade, reply.whatsNew, reply.upgradeFile);
    const bool upgradeNow = AppExecDialog(&dialog) == QDialog::Accepted && dialog.upgradeNow;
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
        if (app)
            app->CloseMainWindow();
        return true;
    }
    return result;
}

void StartupUpdateCheck(CUpdateHost *app)
{
    if (!app)
        return;
    CAppWaitCursor wait;
    CheckForUpdates(app->MainWindow(), app,
                    app->DidFirstRun() ? UpdateCheckKind::AfterFirstRun : UpdateCheckKind::Automatic, true);
}

bool DownloadAndRunUpgrade(QWidget *parent, CUpdateHost *app, const QString &address, const QString &fileName,
                           qint64 size, const QString &md5)
{
    // The file is a program the user installs: only with a checksum to hold it
    // to, and from an address whose server proved who it is.
    static const QRegularExpression md5Form(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    const QString documents = app ? app->AppFolder(AppFolder::MyDocuments) : QString();
    const QString folder = documents.isEmpty() ? QString() : documents + QStringLiteral("/Downloads");
    // An upgrade is taken only over an authenticated channel (or from this
    // machine, in tests).
    if (folder.isEmpty() || !UtCreateFolderPath(folder) || !md5Form.match(md5.trimmed()).hasMatch() ||
        !IsTrustedServiceAddress(address)) {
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
    // A downloaded program is never started from here: the user installs
    // it from its folder, which is shown once the program has been told to close.
    if (UtMessageBox(parent,
                     QStringLiteral("The upgrade has been downloaded to \"%1\".  The application will now close so "
                                    "that you can install it from that folder.")
                         .arg(QDir::toNativeSeparators(target)),
                     QString(), kMbOkCancel) != kIdOk)
        return false;
    UtLocateFile(parent, target);
    return true;
}
