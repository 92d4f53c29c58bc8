#pragma once

// The update check: asks the maker's update service whether a newer version
// exists (automatically at start-up at most once every 31 days when the user
// allows it, once after a first run, and when the user asks), shows the
// answer, and for a free upgrade downloads the upgrade file, checks it and
// starts it.
//
// The service's address is a setting: the product key's value "Update
// Service" (default: the maker's web site); tests point it at a server on
// 127.0.0.1.

#include <QString>

class CQkApp;
class QWidget;

inline constexpr int kProgramVersionMajor = 7;
inline constexpr int kProgramVersionMinor = 0;
inline constexpr int kProgramVersionRelease = 7;

// What the service answered.
struct UpdateServiceReply
{
    int major = 0;
    int minor = 0;
    int release = 0;
    QString upgradeFile;       // address of the free upgrade
    QString upgradeFileName;   // name to save it under
    qint64 upgradeFileSize = 0;
    QString upgradeFileMd5;
    QString howToUpgrade;      // page addresses
    QString whatsNew;
    bool firstRunUpgrade = false;
};

namespace UpdateCheckKind {
enum : int { AfterFirstRun = 0, Automatic = 1, User = 2 };
} // namespace UpdateCheckKind

// The service's base address (ends with "/").
QString UpdateServiceAddress();
void SetUpdateServiceAddress(const QString &address);
// The whole request address.
QString UpdateRequestAddress();

// Reads a reply; false when it has no well-formed "Ver=" (three numbers).
// When the version is this program's, only the version is filled in.
bool ParseUpdateReply(const QString &text, UpdateServiceReply *out);
// Asks the service (the window keeps answering, with a Cancel once the wait
// lasts); false on any failure, when the whole answer has not come within the
// deadline or is larger than 64 KB.
bool QueryUpdateService(UpdateServiceReply *out);
// The deadline of the service's answer (milliseconds, default 30000).
void SetUpdateServiceTimeout(int milliseconds);

// The check of the given kind; true when a newer version was offered or the
// upgrade was started.
bool CheckForUpdates(QWidget *parent, CQkApp *app, int kind, bool waitForSplash);
// What the last check showed the user (mode 0 latest version, 1 free
// upgrade, 2 new version), empty when it showed nothing.
QString LastUpdateOfferText(int *mode = nullptr);
// The start-up check (kind after-first-run or automatic).
void StartupUpdateCheck(CQkApp *app);
// Downloads the upgrade into My Documents/Downloads, checks it and starts it;
// true when it was started.
bool DownloadAndRunUpgrade(QWidget *parent, CQkApp *app, const QString &address, const QString &fileName,
                           qint64 size, const QString &md5);
