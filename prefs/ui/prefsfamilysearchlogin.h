#pragma once

// "Login to FamilySearch": asks for the user name and password, requests an
// access token from the token address of the preferences ("WD-FS Token
// Address", an OAuth password grant) and hands it to the FamilySearch client
// through the preference dialogs' application sink. The password travels only
// in the request body; it is stored enciphered, and only when the user asks
// for it to be saved. Nothing is logged.
//
// UI thread only; the request runs while the dialog waits (with a timeout).

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

class CPrefsPageInternetFsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 978;
    explicit CPrefsPageInternetFsDlg(QWidget *parent = nullptr);

    // How long a token request may take (milliseconds).
    void SetTimeout(int ms) { m_timeoutMs = ms; }
    void accept() override;

private:
    // Posts the grant; the access token of the reply, empty on failure.
    // requested: false when no request could be made.
    QString requestToken(const QString &user, const QString &password, bool *requested);

    QLineEdit *m_user = nullptr;       // child
    QLineEdit *m_password = nullptr;   // child
    QCheckBox *m_save = nullptr;       // child
    QCheckBox *m_bypass = nullptr;     // child
    int m_timeoutMs = 30000;
};
