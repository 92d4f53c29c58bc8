#pragma once

// A digest of a file's contents, to tell a file touched with the same
// contents (copied back by a backup tool) from one really rewritten. SHA-1
// through OpenSSL (the processor's SHA instructions where it has them): the
// digest only ever meets digests of this program's own run.

#include "core/filestamp.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

// The digest of the file's bytes; empty when it cannot be read, is larger than
// limit bytes, or stop was set between two blocks.
QByteArray UtFileDigest(const QString &path, qint64 limit, const std::atomic<bool> *stop = nullptr);

// The digest of a file as it was at one moment, taken on a worker thread so
// that the one who asks for it (an open, a save) does not wait for it. The
// file is opened at once and must be the one stamped; a file renamed over the
// path afterwards (a backup tool's copy) leaves the digest that of the file
// opened. A file written in place while it is read (its stamp changes), one
// that no longer matches the stamp when opened, and one larger than the limit
// give an empty digest.
class CFileDigestAhead
{
public:
    CFileDigestAhead(const QString &path, const FileStamp &stamp, qint64 limit);
    // Stops the reading (between two blocks) and waits for the worker.
    ~CFileDigestAhead();
    CFileDigestAhead(const CFileDigestAhead &) = delete;
    CFileDigestAhead &operator=(const CFileDigestAhead &) = delete;

    // The digest, waiting for the worker when it has not finished.
    QByteArray Take();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
