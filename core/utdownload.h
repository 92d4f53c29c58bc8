#pragma once

// Downloading a small text from a web address (service replies, status texts).
// The wait is that of core/utnetwait.h: it has a deadline and a size limit,
// the window keeps answering meanwhile, and a wait that lasts shows the wait
// window with Cancel.

#include "core/utnetwait.h"

class QString;

// The most a downloaded text may take, in bytes of the body.
inline constexpr qint64 kUtDownloadMaxBytes = 4 * 1024 * 1024;

// Fetches the address, bypassing caches, and hands back the body read as
// UTF-16LE text (a leading byte-order mark skipped). Fails, with the out text
// empty, on a network error, a status code of 400 or more, a NUL character
// inside the text, when the deadline (timeoutMs from the request) passes
// before the reply is complete, when the body grows past kUtDownloadMaxBytes,
// or when the user cancels the wait. *how, when given, tells how the wait
// ended (Finished also for a refused status or text).
bool UtDownloadText(const QString &address, QString *out, int timeoutMs = 30000, UtNetWait *how = nullptr,
                    const QString &waitText = QString());
// The same with both limits given.
bool UtDownloadText(const QString &address, QString *out, const UtNetLimits &limits, UtNetWait *how = nullptr,
                    const QString &waitText = QString());
