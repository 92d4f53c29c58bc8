// The embedded browser module: CBrowserPage on a QWebEngineView. Loaded by
// the program when the first browser window opens (websearch/ui/browsermodule.h).

#include "websearch/ui/browserpage.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// One profile for the whole run, keeping cookies and cache in the browser
// data folder; made by the first page, owned by the application object.
QWebEngineProfile *moduleProfile(const QString &dataFolder)
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QStringLiteral("Lindorel"), QCoreApplication::instance());
        if (!dataFolder.isEmpty()) {
            QDir().mkpath(dataFolder);
            profile->setPersistentStoragePath(dataFolder + QStringLiteral("/Storage"));
            profile->setCachePath(dataFolder + QStringLiteral("/Cache"));
        }
    }
    return profile;
}

class CWebEnginePage final : public CBrowserPage
{
public:
    CWebEnginePage(QWidget *parent, CBrowserPageSink *sink, const QString &dataFolder)
    {
        m_view = new QWebEngineView(parent);
        m_page = new QWebEnginePage(moduleProfile(dataFolder), m_view);
        m_view->setPage(m_page);
        if (sink) {
            QObject::connect(m_page, &QWebEnginePage::loadStarted, m_view, [sink] { sink->OnPageLoadStarted(); });
            QObject::connect(m_page, &QWebEnginePage::urlChanged, m_view,
                             [sink](const QUrl &url) { sink->OnPageUrlChanged(url.toString()); });
            QObject::connect(m_page, &QWebEnginePage::loadFinished, m_view, [sink](bool) { sink->OnPageLoadFinished(); });
        }
    }

    ~CWebEnginePage() override
    {
        // The page's signals stop before anything goes, so no event reaches
        // a sink that is being destroyed.
        if (m_view) {
            m_page->disconnect(m_view);
            delete m_view.data();
        }
    }

    QWidget *Widget() const override { return m_view; }
    void Load(const QString &address) override
    {
        if (m_view)
            m_view->load(QUrl(address));
    }
    QString Url() const override { return m_view ? m_view->url().toString() : QString(); }
    QString Title() const override { return m_view ? m_view->title() : QString(); }
    bool CanGoBack() const override { return m_view && m_view->history()->canGoBack(); }
    bool CanGoForward() const override { return m_view && m_view->history()->canGoForward(); }
    void Back() override
    {
        if (m_view)
            m_view->back();
    }
    void Forward() override
    {
        if (m_view)
            m_view->forward();
    }
    void Reload() override
    {
        if (m_view)
            m_view->reload();
    }
    void Stop() override
    {
        if (m_view)
            m_view->stop();
    }
    void SetZoomFactor(double factor) override
    {
        if (m_view)
            m_view->setZoomFactor(factor);
    }

private:
    QPointer<QWebEngineView> m_view;   // child of the parent given; deleted with the page
    QWebEnginePage *m_page = nullptr;  // owned by the view
};

} // namespace

extern "C" Q_DECL_EXPORT int LindorelBrowserModuleVersion()
{
    return kBrowserModuleVersion;
}

extern "C" Q_DECL_EXPORT CBrowserPage *LindorelCreateBrowserPage(QWidget *parent, CBrowserPageSink *sink,
                                                                 const QString &dataFolder)
{
    return new CWebEnginePage(parent, sink, dataFolder);
}
