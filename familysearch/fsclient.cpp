#include "familysearch/fsclient.h"

#include "familysearch/fsrequest.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

struct FsClientState
{
    QString token;   // the bearer token; empty when signed out
    int state = kFsSignedOut;
};

FsClientState &FsState()
{
    static FsClientState state;
    return state;
}

// The wait cursor while a request blocks the user interface.
class FsWaitCursor
{
public:
    FsWaitCursor() : m_on(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~FsWaitCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    FsWaitCursor(const FsWaitCursor &) = delete;
    FsWaitCursor &operator=(const FsWaitCursor &) = delete;

private:
    bool m_on;
};

} // namespace

void FsInit(void *)
{
}

void FsShutdown()
{
    FsStopWorkers();
}

void FsStopWorkers()
{
}

void FsOnRequestsDone()
{
}

int FsGetSignInState()
{
    return FsState().state;
}

bool FsHasAccessToken()
{
    return !FsState().token.isEmpty();
}

QString FsGetClientId()
{
    return Prefs::wdFsClientId;
}

QString FsFormEncode(const QString &value)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : value.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '*' || b == '-' ||
            b == '.' || b == '_') {
            out += QLatin1Char(char(b));
        } else if (b == ' ') {
            out += QLatin1Char('+');
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

CFsRequest *FsRequestAccessToken(const QString *user, const QString *password)
{
    FsClientState &s = FsState();
    if (!s.token.isEmpty() || s.state == kFsSigningIn)
        return nullptr;
    s.state = kFsSigningIn;
    QString userName, pass;
    if (!user || !password) {
        userName = Prefs::wdFsUser;
        pass = CPrefs::GetFamilySearchPassword();
    } else {
        userName = *user;
        pass = *password;
    }
    auto *request = new CFsRequest(CFsRequest::GetAccessToken);
    request->SetBody(QStringLiteral("client_id=") + FsFormEncode(FsGetClientId()) +
                     QStringLiteral("&grant_type=password&username=") + FsFormEncode(userName) +
                     QStringLiteral("&password=") + FsFormEncode(pass));
    pass.fill(QLatin1Char(' '));
    return request;
}

bool FsTakeAccessToken(CFsRequest *request, const QString &user)
{
    if (!request || user.isEmpty())
        return false;
    FsClientState &s = FsState();
    if (const CJsonMember *member = request->Reply().FindMember(u"access_token")) {
        QString token;
        if (member->GetValue().GetString(&token) && !token.isEmpty())
            s.token = token;
    }
    s.state = s.token.isEmpty() ? kFsSignInFailed : kFsSignedIn;
    return s.state == kFsSignedIn;
}

bool FsAdoptAccessToken(const QString &token)
{
    FsClientState &s = FsState();
    if (!token.isEmpty())
        s.token = token;
    s.state = s.token.isEmpty() ? kFsSignInFailed : kFsSignedIn;
    return s.state == kFsSignedIn;
}

void FsSetSignInFailed()
{
    FsState().state = kFsSignInFailed;
}

void FsSignOut()
{
    FsClientState &s = FsState();
    s.state = kFsSignedOut;
    s.token.clear();
    Prefs::wdFsAutologinEnabled = false;
    FsStopWorkers();
}

bool FsTryAutomaticSignIn(bool forcePrompt)
{
    FsClientState &s = FsState();
    if (s.state == kFsSigningIn || s.state == kFsSignedIn)
        return true;
    const QString user = Prefs::wdFsUser;
    QString password = CPrefs::GetFamilySearchPassword();
    const bool automatic = !forcePrompt && !user.isEmpty() && !password.isEmpty() && Prefs::wdFsBypassLogin &&
                           Prefs::wdFsAutologinEnabled;
    if (!automatic)
        return false;
    if (!s.token.isEmpty())
        return true;
    FsWaitCursor wait;
    CFsRequest *request = FsRequestAccessToken(&user, &password);
    password.fill(QLatin1Char(' '));
    if (!request)
        return false;
    request->Execute(nullptr);
    const bool signedIn = FsTakeAccessToken(request, user);
    delete request;
    return signedIn;
}

CFsRequest *FsNewPersonRead(const QString &id)
{
    FsClientState &s = FsState();
    if (s.token.isEmpty())
        return nullptr;
    const QString segment = FsPathSegment(id);
    if (segment.isEmpty())
        return nullptr;
    auto *request = new CFsRequest(CFsRequest::PersonRead);
    // The token goes in the Authorization header only: an address ends up in
    // server and proxy logs.
    request->SetAccessToken(s.token);
    request->SetPathSuffix(QLatin1Char('/') + segment + QStringLiteral("?relatives=true"));
    return request;
}

CFsRequest *FsReadPerson(const QString &id)
{
    if (!FsHasAccessToken() || id.trimmed().isEmpty())
        return nullptr;
    CFsRequest *request = FsNewPersonRead(id);
    if (request)
        request->Execute(nullptr);
    return request;
}

CFsRequest *FsReadPersonNow(const QString &id)
{
    if (!FsHasAccessToken())
        return nullptr;
    FsWaitCursor wait;
    return FsReadPerson(id);
}

CFsRequest *FsNewGetCurrentUser()
{
    FsClientState &s = FsState();
    if (s.token.isEmpty())
        return nullptr;
    FsWaitCursor wait;
    auto *request = new CFsRequest(CFsRequest::GetCurrentUser);
    request->SetAccessToken(s.token);
    request->Execute(nullptr);
    return request;
}
