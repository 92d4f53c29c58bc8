#pragma once

// CQkWebView2: the embedded browser of the Web Search window. A child window
// that hosts one page of the embedded browser module (Qt WebEngine, loaded
// when the first browser window opens: browsermodule.h). The view is made in steps after the window (environment, then view, then the
// ready step, each queued on the event loop, as a browser runtime completes
// them); until it is ready every navigation only replaces the pending address,
// which the ready step opens. It tells its owner of four browser events
// through CQkWebView2Sink, navigates (turning text the browser cannot take as
// an address into a web search), and offers back, forward, reload, stop, the
// page address and the page title.
//
// Without the module (not built, not installed, or one that does not load)
// the window stays empty: IsBrowserAvailable() is false, the view never
// becomes ready and the owner shows its own notice.
// User-interface thread only.

#include <QString>
#include <QWidget>

#include <memory>

class CQkWebView2;

// What the browser host tells its owner. Pure abstract: the owner handles all four.
class CQkWebView2Sink
{
public:
    virtual ~CQkWebView2Sink() = default;
    virtual void OnSourceChanged(CQkWebView2 *host, const QString &address) = 0;
    virtual void OnHistoryChanged(CQkWebView2 *host, bool canGoBack, bool canGoForward) = 0;
    virtual void OnNavigationStarting(CQkWebView2 *host) = 0;
    virtual void OnNavigationCompleted(CQkWebView2 *host) = 0;
};

class CQkWebView2 : public QWidget
{
    Q_OBJECT
public:
    explicit CQkWebView2(QWidget *parent = nullptr);
    ~CQkWebView2() override;

    // True when the embedded browser module is loaded; the first call loads it.
    static bool IsBrowserAvailable();
    // The browser engine's sandbox refuses to start for the root user and
    // takes the whole program down with it: run as root, the sandbox is
    // switched off (QTWEBENGINE_DISABLE_SANDBOX) unless the user set that
    // variable himself. Must run before the engine starts (main() calls it
    // before the Qt application exists). True when it switched it off.
    static bool PrepareSandbox();
    static bool PrepareSandbox(bool runningAsRoot);

    // Not owned; set before CreateBrowser; may be null.
    void SetSink(CQkWebView2Sink *sink) { m_sink = sink; }
    CQkWebView2Sink *Sink() const { return m_sink; }

    // Places the window in the parent at the rectangle (object name
    // "Qkwv2Wnd") and starts making the browser. False when a browser is
    // already being made for this window.
    bool CreateBrowser(const QRect &rect, QWidget *parent);

    // Opens the address, or keeps it as the pending address while the browser
    // is not ready (the last one wins). A local file's path opens the file;
    // other text the browser cannot take as an address is searched for (see
    // AddressToOpen).
    void Navigate(const QString &address);
    // The page address and title; empty without a view, and empty in place
    // of "about:blank".
    QString GetSource() const;
    QString GetDocumentTitle() const;
    // False, doing nothing, without a view.
    bool GoBack();
    bool GoForward();
    bool Reload();
    bool Stop();

    bool IsReady() const { return m_ready; }
    QString PendingAddress() const { return m_pending; }
    // The zoom factor the ready step set (1.0 when the "Web-Zoom" preference
    // is 0 or 100).
    double ZoomFactor() const;

    // True when the browser takes the text as an address as it is: a valid
    // address with a scheme and, for web addresses, a host.
    static bool IsAcceptedAddress(const QString &text);
    // What a refused text becomes: text with a blank or without a "." is
    // searched for ("https://" + the search engine's host + "/search?q=" +
    // the text percent-encoded); anything else gets "http://" in front.
    static QString FallbackAddress(const QString &text);
    // The search engine's host of the fallback search.
    static QString SearchEngineHost();
    // The file address of text that names a file of this machine: an
    // absolute path ("/home/ann/My Pages/tree.html", blanks and all), one in
    // the home folder ("~/tree.html") or a "file:" address typed with
    // blanks; empty for any other text.
    static QString LocalFileAddress(const QString &text);
    // What Navigate opens for the text: a local file's address, the text
    // itself when the browser takes it, else its fallback.
    static QString AddressToOpen(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void CreateEnvironment();
    void CreateView();
    void OnBrowserReady();
    void ReportHistory();
    void Load(const QString &address);

    struct Impl;
    std::unique_ptr<Impl> d;
    CQkWebView2Sink *m_sink = nullptr;   // not owned
    QString m_pending;
    bool m_creating = false;
    bool m_ready = false;
};
