#pragma once

// The embedded browser's page, as the browser module gives it to the Web
// Search window's browser host (CQkWebView2). The module
// (websearch/webengine, lindorel_webengine.so) is the only part of the
// program that links Qt WebEngine; the host loads it when the first browser
// window opens (BrowserModule::Load), so a start that never shows a web page
// never loads the browser engine and its libraries.
//
// Header only: the module and the host both include it and share nothing
// else. Any change to these classes changes kBrowserModuleVersion, so a
// module of another build is refused instead of called with the wrong layout.
// User-interface thread only.

#include <QString>

class QWidget;

inline constexpr int kBrowserModuleVersion = 1;

// The page's events, passed on by the host to its owner.
class CBrowserPageSink
{
public:
    virtual ~CBrowserPageSink() = default;
    virtual void OnPageLoadStarted() = 0;
    virtual void OnPageUrlChanged(const QString &address) = 0;
    virtual void OnPageLoadFinished() = 0;
};

// One browser view. Its widget is a child of the parent it was made for; the
// page deletes it when it goes (and tells the sink nothing more after that).
class CBrowserPage
{
public:
    virtual ~CBrowserPage() = default;
    virtual QWidget *Widget() const = 0;
    virtual void Load(const QString &address) = 0;
    virtual QString Url() const = 0;
    virtual QString Title() const = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Reload() = 0;
    virtual void Stop() = 0;
    virtual void SetZoomFactor(double factor) = 0;
};

// The module's two entry points (extern "C", looked up by name):
//   int LindorelBrowserModuleVersion();      kBrowserModuleVersion of its build
//   CBrowserPage *LindorelCreateBrowserPage(QWidget *parent, CBrowserPageSink *sink,
//                                           const QString &dataFolder);
// dataFolder keeps the browser's cookies and cache (one profile per run, made
// by the first page; empty: kept in memory). The sink is not owned.
using BrowserModuleVersionFunction = int (*)();
using CreateBrowserPageFunction = CBrowserPage *(*)(QWidget *parent, CBrowserPageSink *sink, const QString &dataFolder);
inline constexpr char kBrowserModuleVersionSymbol[] = "LindorelBrowserModuleVersion";
inline constexpr char kCreateBrowserPageSymbol[] = "LindorelCreateBrowserPage";
