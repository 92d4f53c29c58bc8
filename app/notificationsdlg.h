#pragma once

// CNotificationsDlg: the small modeless window that says a background
// service stopped or failed. It sits in the bottom-right corner of the main
// window's client area and holds one text with a link; clicking the link
// opens the notification's page on the maker's web site and closes the
// window. The application keeps the one instance (ShowNotifications below).

#include <QDialog>
#include <QString>

class QLabel;

class CNotificationsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CNotificationsDlg(QWidget *mainFrame);

    // Stores the notification and shows its text; a kind outside 1-6 without
    // an id changes nothing.
    void SetNotification(int kind, const QString &id, int subCode);
    QString Text() const { return m_text; }
    int Kind() const { return m_kind; }
    // The page address the link opens (empty when the kind has no link).
    QString LinkAddress() const;
    // Clicking the link: opens the page and closes the window.
    void OnLinkClicked();

    // The text of a kind (reason texts of kinds 3 and 4 by sub-code);
    // serviceStatus is the stopped service's last status text.
    static QString BuildText(int kind, const QString &id, int subCode, const QString &serviceStatus = QString());
    // The page of the maker's web site that notifications link to.
    static QString PageBase();

private:
    QLabel *m_link = nullptr;   // child (control 2899)
    int m_kind = 0;
    int m_subCode = 0;
    QString m_id;
    QString m_text;
};

QWidget *CreateNotificationsWindow(QWidget *mainFrame);
void SetNotification(QWidget *window, int kind, const QString &id, int subCode);

class CQkApp;

// The notifications window at a notice: made hidden on first use, shown
// with the notice's text (kind 0 and no id: made, not shown).
void ShowNotifications(CQkApp *app, int kind, const QString &id, int subCode);
