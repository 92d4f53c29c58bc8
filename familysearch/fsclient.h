#pragma once

// The FamilySearch client: the sign-in state and the access token of the one
// signed-in user, and the requests the FamilySearch features make. Sign-in is
// the OAuth 2 password grant; the token lives in memory only (never stored,
// never logged), so each run of the program signs in again. Every request runs
// synchronously on the calling (user-interface) thread; the client keeps no
// queue and starts no threads, so the shell's hooks for background requests
// (FsInit, FsShutdown, FsStopWorkers, FsOnRequestsDone) have no work.
//
// The sign-in prompt with its dialog is in familysearch/ui (FsSignInPrompt).
//
// Requests handed out belong to the caller, who deletes them.

#include <QString>

class CFsRequest;

enum FsSignInState : int { kFsSignedOut = 0, kFsSigningIn = 1, kFsSignedIn = 2, kFsSignInFailed = 3 };

// Shell hooks.
void FsInit(void *mainWindow);
void FsShutdown();
void FsStopWorkers();
void FsOnRequestsDone();

int FsGetSignInState();
bool FsHasAccessToken();
// The client id sent with a token request (the "WD-FS Client Id" setting).
QString FsGetClientId();

// A new token request for the user name and password (null: both stored
// ones), not yet executed; null while a token is held or another token
// request awaits FsTakeAccessToken.
CFsRequest *FsRequestAccessToken(const QString *user, const QString *password);
// Takes the token of an executed token request; true when signed in afterwards.
bool FsTakeAccessToken(CFsRequest *request, const QString &user);
// A token obtained elsewhere (the preferences' login dialog makes its own
// request); an empty token counts as a failed sign-in.
bool FsAdoptAccessToken(const QString &token);
// The sign-in dialog was cancelled.
void FsSetSignInFailed();
void FsSignOut();

// The automatic part of the sign-in prompt: true at once while signing in or
// signed in; otherwise, unless forcePrompt, signs in with the stored user name
// and password when both are there and both "WD-FS Bypass Login" and
// "WD-FS Autologin Enabled" are set. False when the dialog must be shown.
bool FsTryAutomaticSignIn(bool forcePrompt);

// A PersonRead request for the id (one percent-encoded path segment), not
// executed; null when signed out or when the id cannot be a segment.
CFsRequest *FsNewPersonRead(const QString &id);
// Executed PersonRead (waits after HTTP 429 answers are slept); null when
// signed out or the id is empty. The caller checks Succeeded.
CFsRequest *FsReadPerson(const QString &id);
// The same under the wait cursor.
CFsRequest *FsReadPersonNow(const QString &id);
// Executed GetCurrentUser request under the wait cursor; null when signed out.
CFsRequest *FsNewGetCurrentUser();

// Form encoding of a value (application/x-www-form-urlencoded over UTF-8).
QString FsFormEncode(const QString &value);
