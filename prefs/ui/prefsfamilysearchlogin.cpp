#include "prefs/ui/prefsfamilysearchlogin.h"
#include "core/appids.h"

#include "core/json.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/textfile.h"
#include "core/utnetwait.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefsuisink.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

namespace {
// The FamilySearch registration page.
const char kFsRegisterPage[] = "https://www.familysearch.org/register/1";
} // namespace

CPrefsPageInternetFsDlg::CPrefsPageInternetFsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Login to FamilySearch"));
    auto *top = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_user = new QLineEdit(Prefs::wdFsUser, this);
    m_user->setObjectName(QStringLiteral("2979"));
    m_password = new QLineEdit(CPrefs::GetFamilySearchPassword(), this);
    m_password->setObjectName(QStringLiteral("1536"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User Name:"), m_user);
    form->addRow(QStringLiteral("Password:"), m_password);
    top->addLayout(form);
    auto *reg = new QLabel(QStringLiteral("If you don't already have a free FamilySearch account, <a href=\"register\">create "
                                          "one now</a>.  After you have registered, return here to login."), this);
    reg->setObjectName(QStringLiteral("2826"));
    reg->setWordWrap(true);
    reg->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(reg, &QLabel::linkActivated, this, [this] { UtOpenUrl(this, QString::fromLatin1(kFsRegisterPage)); });
    top->addWidget(reg);
    m_save = new QCheckBox(QStringLiteral("Save user name and password"), this);
    m_save->setObjectName(QStringLiteral("2983"));
    m_save->setChecked(Prefs::wdFsSaveLoginDets);
    m_bypass = new QCheckBox(QStringLiteral("Automatically login to FamilySearch (bypass this screen)"), this);
    m_bypass->setObjectName(QStringLiteral("1733"));
    m_bypass->setChecked(Prefs::wdFsBypassLogin);
    m_bypass->setEnabled(m_save->isChecked());
    connect(m_save, &QCheckBox::toggled, m_bypass, &QWidget::setEnabled);
    top->addWidget(m_save);
    top->addWidget(m_bypass);
    auto *consent = new QLabel(QStringLiteral("By clicking the 'Login' button below, you agree to Lindorel using your "
                                              "FamilySearch profile information and accessing data about your relatives "
                                              "from FamilySearch family tree."), this);
    consent->setWordWrap(true);
    top->addWidget(consent);
    auto *licence = new QLabel(QStringLiteral("This information will be used in accordance with the terms and conditions "
                                              "of Lindorel's <a href=\"eula\">End User Licence Agreement</a>."), this);
    licence->setObjectName(QStringLiteral("2923"));
    licence->setWordWrap(true);
    licence->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(licence, &QLabel::linkActivated, this, [this] {
        QString text;
        const QString folder = GetPrefsUiSink().AppFolder(AppFolder::Program);
        if (!folder.isEmpty())
            UtLoadTextFile(QDir(folder).filePath(QStringLiteral("Licence.txt")), &text, 1);
        GetPrefsUiSink().RunTool(CPrefsTool::LicenceText, this, 0, &text,
                                 QStringLiteral("Lindorel End User Licence Agreement"));
    });
    top->addWidget(licence);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *login = buttons->addButton(QStringLiteral("Login"), QDialogButtonBox::AcceptRole);
    login->setObjectName(QStringLiteral("1"));
    login->setDefault(true);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    connect(login, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(buttons);
    resize(420, sizeHint().height());
}

const char kFsNoKeyringQuestion[] =
    "No keyring is running on this desktop to keep your password safe.\n\n"
    "Keep the password in a file of your settings folder that only you can read?  If you answer No, "
    "it is remembered until Lindorel closes.";

QString CPrefsPageInternetFsDlg::requestToken(const QString &user, const QString &password, bool *requested)
{
    *requested = false;
    const QUrl address(Prefs::wdFsTokenAddress.trimmed());
    // The password never leaves the machine unencrypted: plain http only to
    // this machine itself.
    const QString host = address.host();
    const bool loopback = host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
                          host == QLatin1String("::1");
    if (!address.isValid() || !(address.scheme() == QLatin1String("https") ||
                                (address.scheme() == QLatin1String("http") && loopback)))
        return QString();
    *requested = true;
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    // The password goes only to the address's own origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("password"));
    form.addQueryItem(QStringLiteral("username"), user);
    form.addQueryItem(QStringLiteral("password"), password);
    form.addQueryItem(QStringLiteral("client_id"), Prefs::wdFsClientId);
    QByteArray body = form.query(QUrl::FullyEncoded).toUtf8();
    // '+' is a space in a form body: encode it.
    body.replace('+', "%2B");
    QNetworkReply *reply = manager.post(request, body);
    body.fill(' ');
    QByteArray answer;
    const UtNetWait waited = UtWaitForReply(reply, {m_timeoutMs, 1024 * 1024}, &answer,
                                            QStringLiteral("Signing in to FamilySearch..."));
    QString token;
    if (waited == UtNetWait::Finished && reply->error() == QNetworkReply::NoError) {
        const QJsonDocument doc = QJsonDocument::fromJson(answer);
        token = doc.object().value(QStringLiteral("access_token")).toString();
    }
    reply->deleteLater();
    return token;
}

void CPrefsPageInternetFsDlg::accept()
{
    const QString user = m_user->text().trimmed();
    const QString password = m_password->text().trimmed();
    if (user.isEmpty() || password.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply a user name and password"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool requested = false;
    const QString token = requestToken(user, password, &requested);
    QApplication::restoreOverrideCursor();
    if (!requested) {
        UtMessageBox(this, QStringLiteral("An error has occurred.  Unable to login."));
        return;
    }
    CPrefsUiSink &app = GetPrefsUiSink();
    if (!token.isEmpty())
        app.TakeFamilySearchToken(token, user);
    if (!app.HasFamilySearchToken()) {
        UtMessageBox(this, QStringLiteral("Unable to login.  Please check user name and password and try again."));
        return;
    }
    const bool save = m_save->isChecked();
    if (save && !Prefs::secretsInPrivateFile && !CPrefs::IsSecretKeyringAvailable()) {
        // Without a keyring the password would have nowhere safe to go: it
        // stays out of the settings, and goes to a private file only when the
        // user agrees.
        Prefs::secretsInPrivateFile =
            UtMessageBox(this, QString::fromLatin1(kFsNoKeyringQuestion), QString(), kMbYesNo | kMbIconQuestion) ==
            kIdYes;
    }
    Prefs::wdFsUser = save ? user : QString();
    CPrefs::SetFamilySearchPassword(save ? password : QString());
    Prefs::wdFsSaveLoginDets = save;
    Prefs::wdFsBypassLogin = m_bypass->isChecked();
    Prefs::wdFsAutologinEnabled = true;
    QDialog::accept();
}
