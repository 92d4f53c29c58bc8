#pragma once

// CWebSearchDlg: the content of the Web Search window: an address box between
// two small tool bars above the embedded browser (CQkWebView2). It shows pages
// opened from the Search the Internet dialog, bookmarks, record hints, or typed
// by the user. Built without the embedded browser it shows a notice in place
// of the page and hands the web addresses it is asked to open to the desktop
// browser.

#include "ui/utextlink.h"
#include "websearch/ui/browserhost.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

class CWebSearchDlg : public QWidget, public CQkWebView2Sink, public CUTextLinkSink
{
    Q_OBJECT
public:
    // Menu item ids of the tool bar menu.
    enum : int {
        kMenuSearch = 2091, kMenuExternal = 2092, kMenuNoticeBoard = 2093, kMenuBookmark = 2094,
        kMenuCopy = 2095, kMenuOptions = 2096,
    };

    // initialAddress: the address to open in place of the start page (may be empty).
    explicit CWebSearchDlg(const QString &initialAddress, QWidget *parent = nullptr);
    ~CWebSearchDlg() override;

    CQkWebView2 *Host() const { return m_host; }
    QLineEdit *AddressBox() const { return m_address; }
    QString PageTitle() const { return m_title; }
    bool IsNavigating() const { return m_navigating; }
    // The address the window was asked to open first (the start page when none).
    QString StartAddress() const { return m_startAddress; }
    // Shown only when the program has no embedded browser.
    CUTextLink *MissingComponentLink() const { return m_missingLink; }
    QAction *Action(int id) const;

    // Opens the address in the browser (or, without one, a web address in the
    // desktop browser).
    void Navigate(const QString &address);
    void GoToTypedAddress();
    void OpenInExternalBrowser();
    void BookmarkThisPage();
    void OnRefreshStop();
    // Shows the tool bar menu (not within half a second of its last closing)
    // and carries out the chosen command.
    void OnMenuButton();
    // Fills the tool bar menu as it would be shown now.
    void BuildMenu(QMenu *menu);
    void RunMenuCommand(int id);

    // CQkWebView2Sink
    void OnSourceChanged(CQkWebView2 *host, const QString &address) override;
    void OnHistoryChanged(CQkWebView2 *host, bool canGoBack, bool canGoForward) override;
    void OnNavigationStarting(CQkWebView2 *host) override;
    void OnNavigationCompleted(CQkWebView2 *host) override;
    // CUTextLinkSink
    void OnLinkClicked(CUTextLink *link, int flags, int x, int y) override;

signals:
    // The page title changed (the window's caption follows it).
    void PageTitleChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateButtons();
    void PlaceMissingLink();

    CQkWebView2 *m_host = nullptr;          // child
    QLineEdit *m_address = nullptr;         // child "2799"
    QToolBar *m_leftBar = nullptr;          // child "1702"
    QToolBar *m_rightBar = nullptr;         // child "2814"
    CUTextLink *m_missingLink = nullptr;    // child, only without a browser
    QString m_title;
    QString m_startAddress;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_navigating = false;
    QElapsedTimer m_menuClosed;             // invalid until the menu first closed
};
