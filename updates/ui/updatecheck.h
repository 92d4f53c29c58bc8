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

#include "updates/updateservice.h"

#include <QString>

class CUpdateHost;
class QWidget;

// The check of the given kind; true when a newer version was offered or the
// upgrade was started. waitForSplash: the answer's box waits until the
// start-up picture has gone (CUpdateHost::WaitForSplash).
bool CheckForUpdates(QWidget *parent, CUpdateHost *app, int kind, bool waitForSplash);
// What the last check showed the user (mode 0 latest version, 1 free
// upgrade, 2 new version), empty when it showed nothing.
QString LastUpdateOfferText(int *mode = nullptr);
// The start-up check (kind after-first-run or automatic).
void StartupUpdateCheck(CUpdateHost *app);
// Downloads the upgrade into My Documents/Downloads and checks it; it is not
// started: once the user agrees to close the program its folder is shown to
// install it from. True then (the caller closes the program).
bool DownloadAndRunUpgrade(QWidget *parent, CUpdateHost *app, const QString &address, const QString &fileName,
                           qint64 size, const QString &md5);
