#include "websearch/ui/browserhost.h"

#include "prefs/prefvalues.h"
#include "websearch/ui/websearchuisink.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#ifdef LINDOREL_HAS_WEBENGINE
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

namespace {

const char kHostSearchEngine[] = "www.bing.com";

#ifdef LINDOREL_HAS_WEBENGINE
// One profile for the whole run, keeping cookies and cache in the browser
// data folder; made on first use, owned by the application object.
QWebEngineProfile *hostProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        CQkWebView2::PrepareSandbox();
        profile = new QWebEngineProfile(QStringLiteral("Lindorel"), QCoreApplication::instance());
        const QString folder = GetWebSearchUiSink().BrowserDataFolder();
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            profile->setPersistentStoragePath(folder + QStringLiteral("/Storage"));
            profile->setCachePath(folder + QStringLiteral("/Cache"));
        }
    }
    return profile;
}
#endif

QString hostFilterBlank(const QString &address)
{
    return address == QLatin1String("about:blank") ? QString() : address;
}

} // namespace

struct CQkWebView2::Impl
{
#ifdef LINDOREL_HAS_WEBENGINE
    QWebEngineView *view = nullptr;   // child, made by the view step
    QWebEnginePage *page = nullptr;   // owned by the view
#endif
    double zoom = 1.0;
};

CQkWebView2::CQkWebView2(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("Qkwv2Wnd"));
    setFocusPolicy(Qt::StrongFocus);
}

CQkWebView2::~CQkWebView2()
{
#ifdef LINDOREL_HAS_WEBENGINE
    // The page goes before the view so that no signal reaches a dying sink.
    if (d->view) {
        d->view->page()->disconnect(this);
        d->view->disconnect(this);
    }
#endif
}

bool CQkWebView2::IsBrowserAvailable()
{
#ifdef LINDOREL_HAS_WEBENGINE
    return true;
#else
    return false;
#endif
}

bool CQkWebView2::CreateBrowser(const QRect &rect, QWidget *parent)
{
    if (m_creating || m_ready)
        return false;
    if (parent && parent != parentWidget())
        setParent(parent);
    setGeometry(rect);
    show();
    m_creating = true;
    CreateEnvironment();
    return true;
}

void CQkWebView2::CreateEnvironment()
{
    // The steps run from the event loop, as the browser runtime's completion
    // handlers would; a host destroyed in between stops them.
    if (!IsBrowserAvailable()) {
        m_creating = false;   // no browser: the host stays empty
        return;
    }
    QPointer<CQkWebView2> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->CreateView();
    });
}

void CQkWebView2::CreateView()
{
#ifdef LINDOREL_HAS_WEBENGINE
    d->view = new QWebEngineView(this);
    d->page = new QWebEnginePage(hostProfile(), d->view);
    d->view->setPage(d->page);
    d->view->setGeometry(rect().adjusted(0, 1, 0, 0));
    d->view->show();
    if (Prefs::webZoom > 0 && Prefs::webZoom != 100) {
        d->zoom = Prefs::webZoom / 100.0;
        d->view->setZoomFactor(d->zoom);
    }
    QPointer<CQkWebView2> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->OnBrowserReady();
    });
#endif
}

void CQkWebView2::OnBrowserReady()
{
#ifdef LINDOREL_HAS_WEBENGINE
    if (d->view) {
        connect(d->page, &QWebEnginePage::loadStarted, this, [this] {
            if (m_sink)
                m_sink->OnNavigationStarting(this);
        });
        connect(d->page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
            if (m_sink) {
                m_sink->OnSourceChanged(this, hostFilterBlank(url.toString()));
                ReportHistory();
            }
        });
        connect(d->page, &QWebEnginePage::loadFinished, this, [this](bool) {
            if (m_sink) {
                ReportHistory();
                m_sink->OnNavigationCompleted(this);
            }
        });
        // The first address is passed as the view has it (it may be about:blank).
        if (m_sink) {
            m_sink->OnSourceChanged(this, d->view->url().toString());
            ReportHistory();
        }
    }
#endif
    m_creating = false;
    m_ready = true;
    if (!m_pending.isEmpty()) {
        const QString pending = m_pending;
        m_pending.clear();
        Navigate(pending);
    }
}

void CQkWebView2::ReportHistory()
{
#ifdef LINDOREL_HAS_WEBENGINE
    if (m_sink && d->view)
        m_sink->OnHistoryChanged(this, d->view->history()->canGoBack(), d->view->history()->canGoForward());
#endif
}

bool CQkWebView2::IsAcceptedAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || text.contains(QLatin1Char(' ')))
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("file") || scheme == QLatin1String("about") || scheme == QLatin1String("data");
}

QString CQkWebView2::SearchEngineHost()
{
    return QString::fromLatin1(kHostSearchEngine);
}

QString CQkWebView2::FallbackAddress(const QString &text)
{
    if (text.contains(QLatin1Char(' ')) || !text.contains(QLatin1Char('.'))) {
        QUrl url;
        url.setScheme(QStringLiteral("https"));
        url.setHost(SearchEngineHost());
        url.setPath(QStringLiteral("/search"));
        url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(text)), QUrl::StrictMode);
        return url.toString(QUrl::FullyEncoded);
    }
    return QStringLiteral("http://") + text;
}

void CQkWebView2::Navigate(const QString &address)
{
    if (!m_ready) {
        m_pending = address;
        return;
    }
    Load(IsAcceptedAddress(address) ? address : FallbackAddress(address));
}

void CQkWebView2::Load(const QString &address)
{
    if (!WebSearchAddressAllowed(address)) {
        qWarning("Web search: not loading %s (only this machine may be reached)", qPrintable(address));
        return;
    }
#ifdef LINDOREL_HAS_WEBENGINE
    if (d->view)
        d->view->load(QUrl(address));
#endif
}

QString CQkWebView2::GetSource() const
{
#ifdef LINDOREL_HAS_WEBENGINE
    if (d->view)
        return hostFilterBlank(d->view->url().toString());
#endif
    return QString();
}

QString CQkWebView2::GetDocumentTitle() const
{
#ifdef LINDOREL_HAS_WEBENGINE
    if (d->view)
        return hostFilterBlank(d->view->title());
#endif
    return QString();
}

bool CQkWebView2::GoBack()
{
#ifdef LINDOREL_HAS_WEBENGINE
    if (d->view) {
        d->view->back();
        return true;
    }
#endif
    return false;
}

bool CQkWebView2::GoForward()
{
#ifdef LINDOREL_HAS_WEBENGINE
    if (d->view) {
        d->view->forward();
        return true;
    }
#endif
    return false;
}

bool CQkWebView2::Reload()
{
#ifdef LINDOREL_HAS_WEBENGINE
    if (d->view) {
        d->view->reload();
        return true;
    }
#endif
    return false;
}

bool CQkWebView2::Stop()
{
#ifdef LINDOREL_HAS_WEBENGINE
    if (d->view) {
        d->view->stop();
        return true;
    }
#endif
    return false;
}

double CQkWebView2::ZoomFactor() const
{
    return d->zoom;
}

void CQkWebView2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
#ifdef LINDOREL_HAS_WEBENGINE
    if (d->view)
        d->view->setGeometry(rect().adjusted(0, 1, 0, 0));
#endif
}

void CQkWebView2::paintEvent(QPaintEvent *)
{
    // A one-pixel line along the top edge sets the page off from the tool bars.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, width() - 1, 0);
}

bool CQkWebView2::PrepareSandbox()
{
    return PrepareSandbox(::geteuid() == 0);
}

bool CQkWebView2::PrepareSandbox(bool runningAsRoot)
{
    if (!runningAsRoot || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}
