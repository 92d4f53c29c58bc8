#pragma once

// Receives the web addresses the program opens, in place of a browser.

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QStringList urls;
public slots:
    void open(const QUrl &url) { urls << url.toString(); }
};

// A catcher that receives the scheme's addresses for as long as it lives.
class ScopedUrlCatcher : public UrlCatcher
{
public:
    explicit ScopedUrlCatcher(const QString &scheme) : m_scheme(scheme)
    {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~ScopedUrlCatcher() override { QDesktopServices::unsetUrlHandler(m_scheme); }

private:
    QString m_scheme;
};
