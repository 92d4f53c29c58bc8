#pragma once

// Downloading a small text from a web address (service replies, status texts).
// Blocking: runs a local event loop until the reply is complete, so call it
// from the user-interface thread or a thread with no other event duties.

class QString;

// Fetches the address, bypassing caches, and hands back the body read as
// UTF-16LE text (a leading byte-order mark skipped). Fails, with the out text
// empty, on a network error, a status code of 400 or more, a NUL character
// inside the text, or when timeoutMs passes without the reply completing.
bool UtDownloadText(const QString &address, QString *out, int timeoutMs = 30000);
