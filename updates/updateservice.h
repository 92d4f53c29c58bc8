#pragma once

// The update service: its address (the product key's value "Update
// Service", default the maker's web site; tests point it at a server on
// 127.0.0.1), the request, and the reading of its reply. Qt Network, no
// windows; the check that shows the answer is updates/ui/updatecheck.h.

#include <QString>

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

// The service's base address (ends with "/"); empty when none is set:
// updates are then not configured and nothing is asked.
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

// The maker's service status file: "downloads/qkss.dat" under the address
// in the product key's value "Service Status Address" (ends with "/"), with
// no default: empty when none is set, and then nothing is fetched.
QString ServiceStatusAddress();
void SetServiceStatusAddress(const QString &address);
// True for an address whose answer may be trusted: HTTPS, or plain HTTP to
// this machine (tests).
bool IsTrustedServiceAddress(const QString &address);
// Downloads the status file as text (same deadline and 64 KB limit as the
// update service); false when no address is set, on any network failure,
// an HTTP status of 400 or above, an empty body or one that is not UTF-8,
// and for an address neither HTTPS nor on this machine.
bool QueryServiceStatusFile(QString *text);

// -1, 0 or 1 as version a1.a2.a3 is older than, the same as or newer than b1.b2.b3.
int CompareProgramVersions(int a1, int a2, int a3, int b1, int b2, int b3);
