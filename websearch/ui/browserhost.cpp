#include "websearch/ui/browserhost.h"

#include "prefs/prefvalues.h"
#include "websearch/ui/browsermodule.h"
#include "websearch/ui/websearchuisink.h"

#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

namespace {

const char kHostSearchEngine[] = "www.bing.com";

QString hostFilterBlank(const QString &address)
{
    return address == QLatin1String("about:blank") ? QString() : address;
}

} // namespace

// The page of the browser module, and the sink that passes its events on to
// the owner once the ready step has run (as the browser runtime's handlers
// are attached only then).
struct CQkWebView2::Impl : public CBrowserPageSink
{
    explicit Impl(CQkWebView2 *host) : host(host) {}

    void OnPageLoadStarted() override
    {
        if (passing && host->m_sink)
            host->m_sink->OnNavigationStarting(host);
    }
    void OnPageUrlChanged(const QString &address) override
    {
        if (passing && host->m_sink) {
            host->m_sink->OnSourceChanged(host, hostFilterBlank(address));
            host->ReportHistory();
        }
    }
    void OnPageLoadFinished() override
    {
        if (passing && host->m_sink) {
            host->ReportHistory();
            host->m_sink->OnNavigationCompleted(host);
        }
    }

    CQkWebView2 *host;                    // not owned: the host owns this
    std::unique_ptr<CBrowserPage> page;   // made by the view step; its widget is the host's child
    bool passing = false;
    double zoom = 1.0;
};

CQkWebView2::CQkWebView2(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>(this))
{
    setObjectName(QStringLiteral("Qkwv2Wnd"));
    setFocusPolicy(Qt::StrongFocus);
}

CQkWebView2::~CQkWebView2()
{
    // The page and its view go before the host, so that no event reaches a
    // dying sink.
    d->passing = false;
    d->page.reset();
}

bool CQkWebView2::IsBrowserAvailable()
{
    // The first call loads the browser module (the first browser window opens).
    return BrowserModule::Load();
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
    PrepareSandbox();
    d->page = BrowserModule::CreatePage(this, d.get(), GetWebSearchUiSink().BrowserDataFolder());
    if (!d->page) {
        m_creating = false;
        return;
    }
    QWidget *view = d->page->Widget();
    view->setGeometry(rect().adjusted(0, 1, 0, 0));
    view->show();
    if (Prefs::webZoom > 0 && Prefs::webZoom != 100) {
        d->zoom = Prefs::webZoom / 100.0;
        d->page->SetZoomFactor(d->zoom);
    }
    QPointer<CQkWebView2> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->OnBrowserReady();
    });
}

void CQkWebView2::OnBrowserReady()
{
    if (d->page) {
        d->passing = true;
        // The first address is passed as the view has it (it may be about:blank).
        if (m_sink) {
            m_sink->OnSourceChanged(this, d->page->Url());
            ReportHistory();
        }
    }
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
    if (m_sink && d->page)
        m_sink->OnHistoryChanged(this, d->page->CanGoBack(), d->page->CanGoForward());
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

QString CQkWebView2::LocalFileAddress(const QString &text)
{
    const QString t = text.trimmed();
    QString path;
    if (t.startsWith(QLatin1Char('/')))
        path = t;
    else if (t == QLatin1String("~") || t.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + t.mid(1);
    if (!path.isEmpty())
        return QUrl::fromLocalFile(QDir::cleanPath(path)).toString(QUrl::FullyEncoded);
    if (t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(t, QUrl::TolerantMode);
        if (url.isValid() && url.isLocalFile())
            return url.toString(QUrl::FullyEncoded);
    }
    return QString();
}

QString CQkWebView2::AddressToOpen(const QString &text)
{
    const QString local = LocalFileAddress(text);
    if (!local.isEmpty())
        return local;
    return IsAcceptedAddress(text) ? text : FallbackAddress(text);
}

void CQkWebView2::Navigate(const QString &address)
{
    if (!m_ready) {
        m_pending = address;
        return;
    }
    Load(AddressToOpen(address));
}

void CQkWebView2::Load(const QString &address)
{
    if (!WebSearchAddressAllowed(address)) {
        qWarning("Web search: not loading %s (only this machine may be reached)", qPrintable(address));
        return;
    }
    if (d->page)
        d->page->Load(address);
}

QString CQkWebView2::GetSource() const
{
    return d->page ? hostFilterBlank(d->page->Url()) : QString();
}

QString CQkWebView2::GetDocumentTitle() const
{
    return d->page ? hostFilterBlank(d->page->Title()) : QString();
}

bool CQkWebView2::GoBack()
{
    if (!d->page)
        return false;
    d->page->Back();
    return true;
}

bool CQkWebView2::GoForward()
{
    if (!d->page)
        return false;
    d->page->Forward();
    return true;
}

bool CQkWebView2::Reload()
{
    if (!d->page)
        return false;
    d->page->Reload();
    return true;
}

bool CQkWebView2::Stop()
{
    if (!d->page)
        return false;
    d->page->Stop();
    return true;
}

double CQkWebView2::ZoomFactor() const
{
    return d->zoom;
}

void CQkWebView2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (d->page && d->page->Widget())
        d->page->Widget()->setGeometry(rect().adjusted(0, 1, 0, 0));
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
