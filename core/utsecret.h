#pragma once

// The secret store: passwords the user asked the program to remember.
//
// Secrets go to the desktop's keyring (Secret Service or KWallet, through
// QtKeychain) under the service name "Lindorel". Where no keyring is running
// they are never written to the settings files: with the user's consent they
// go to a file that only the user can read (mode 0600, beside the user's
// registry store, written through a temporary file, synced and renamed);
// without it they are not stored at all and last for the run.
//
// The keyring is used only when a session bus is there and LINDOREL_HOME is
// not set: LINDOREL_HOME roots all per-user state in one folder (the tests do
// so), and the keyring is shared by every program of the session.
//
// UI thread: a keyring request waits in a local event loop.

#include <QString>

// The keyring itself, behind a small interface so that tests can stand in.
class CUtSecretBackend
{
public:
    virtual ~CUtSecretBackend() = default;
    // A keyring is running and answers.
    virtual bool IsAvailable() = 0;
    // True when the secret was found (out filled).
    virtual bool Read(const QString &name, QString *out) = 0;
    virtual bool Write(const QString &name, const QString &secret) = 0;
    // True when the secret is gone (also when it was never there).
    virtual bool Remove(const QString &name) = 0;
};
// Test hook: null restores the desktop's keyring. Not owned.
void UtSetSecretBackend(CUtSecretBackend *backend);

enum class UtSecretPlace : int {
    NotStored = 0,     // kept in memory by the caller only
    Keyring = 1,
    PrivateFile = 2,
};

// True when secrets can go to a keyring now.
bool UtSecretKeyringAvailable();
// The secret stored under the name (keyring first, then the private file);
// empty when none.
QString UtReadSecret(const QString &name);
// Stores the secret (an empty one is forgotten): in the keyring when one
// runs, else in the private file when allowed. Either way the other place
// forgets the name, so a secret lives in one place only.
UtSecretPlace UtStoreSecret(const QString &name, const QString &secret, bool privateFileAllowed);
// Forgets the secret everywhere.
void UtForgetSecret(const QString &name);
// The private file.
QString UtSecretFilePath();
