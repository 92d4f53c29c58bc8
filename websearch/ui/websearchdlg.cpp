#include "websearch/ui/websearchdlg.h"

#include "core/ui/utmenu.h"
#include "core/ui/utshell.h"
#include "core/ui/modalservice.h"
#include "prefs/prefvalues.h"
#include "websearch/ui/searchsites.h"
#include "websearch/ui/websearchuisink.h"
#include "ui/commands/commandids.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const int kWsdRefreshStop = 1562;

QAction *wsdAddButton(QToolBar *bar, int id, const QIcon &icon, const QString &tip)
{
    QAction *action = bar->addAction(icon, tip);
    action->setData(id);
    action->setObjectName(QString::number(id));
    action->setToolTip(tip);
    return action;
}

} // namespace

CWebSearchDlg::CWebSearchDlg(const QString &initialAddress, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("785"));
    QStyle *st = style();

    m_leftBar = new QToolBar(this);
    m_leftBar->setObjectName(QStringLiteral("1702"));
    m_leftBar->setIconSize(QSize(24, 24));
    wsdAddButton(m_leftBar, 1702, st->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"));
    wsdAddButton(m_leftBar, 1703, st->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Forward"));
    wsdAddButton(m_leftBar, kWsdRefreshStop, st->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Refresh"));

    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("2799"));
    m_address->installEventFilter(this);

    m_rightBar = new QToolBar(this);
    m_rightBar->setObjectName(QStringLiteral("2814"));
    m_rightBar->setIconSize(QSize(24, 24));
    wsdAddButton(m_rightBar, CommandId::WebSearchSetBookmark, st->standardIcon(QStyle::SP_DialogSaveButton),
                 QStringLiteral("Set Bookmark"));
    wsdAddButton(m_rightBar, CommandId::InternetSearch, st->standardIcon(QStyle::SP_FileDialogContentsView),
                 QStringLiteral("Search the Internet"));
    wsdAddButton(m_rightBar, 3, st->standardIcon(QStyle::SP_TitleBarUnshadeButton), QStringLiteral("Menu"));

    m_host = new CQkWebView2(this);
    m_host->SetSink(this);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(m_leftBar);
    top->addWidget(m_address, 1);
    top->addWidget(m_rightBar);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_host, 1);

    connect(m_leftBar, &QToolBar::actionTriggered, this, [this](QAction *a) {
        switch (a->data().toInt()) {
        case 1702: m_host->GoBack(); break;
        case 1703: m_host->GoForward(); break;
        case kWsdRefreshStop: OnRefreshStop(); break;
        default: break;
        }
    });
    connect(m_rightBar, &QToolBar::actionTriggered, this, [this](QAction *a) {
        switch (a->data().toInt()) {
        case CommandId::WebSearchSetBookmark: BookmarkThisPage(); break;
        case CommandId::InternetSearch: GetWebSearchUiSink().SearchTheInternet(); break;
        case 3: OnMenuButton(); break;
        default: break;
        }
    });
    connect(m_address, &QLineEdit::returnPressed, this, &CWebSearchDlg::GoToTypedAddress);

    // The start page waits as the pending address; an address the window was
    // opened for replaces it before the browser is ready.
    m_startAddress = Prefs::webStartPage.trimmed();
    if (m_startAddress.isEmpty())
        m_startAddress = WebSearchNoticeBoardAddress();
    m_host->Navigate(m_startAddress);
    m_host->CreateBrowser(QRect(0, 0, 400, 300), this);
    if (!initialAddress.trimmed().isEmpty()) {
        m_startAddress = initialAddress.trimmed();
        Navigate(m_startAddress);
    }

    if (!CQkWebView2::IsBrowserAvailable()) {
        m_missingLink = new CUTextLink(this);
        m_missingLink->Create(this, false, QRect(-2000, -2000, 10, 10), this);
        m_missingLink->setObjectName(QStringLiteral("missingComponent"));
        m_missingLink->SetText(QStringLiteral("Cannot display. Missing required component. Click here for solution..."));
        m_host->hide();
        // The hidden browser leaves its room to a stretch: the tool bars stay
        // at the top, the notice alone in the middle.
        layout->addStretch(1);
        m_address->setText(m_startAddress);
    }
    UpdateButtons();
}

CWebSearchDlg::~CWebSearchDlg()
{
    if (m_host)
        m_host->SetSink(nullptr);
}

QAction *CWebSearchDlg::Action(int id) const
{
    for (QToolBar *bar : {m_leftBar, m_rightBar})
        for (QAction *a : bar->actions())
            if (a->data().toInt() == id)
                return a;
    return nullptr;
}

void CWebSearchDlg::UpdateButtons()
{
    Action(1702)->setEnabled(m_canGoBack);
    Action(1703)->setEnabled(m_canGoForward);
    Action(CommandId::WebSearchSetBookmark)->setEnabled(!m_navigating);
    QAction *refresh = Action(kWsdRefreshStop);
    refresh->setIcon(style()->standardIcon(m_navigating ? QStyle::SP_BrowserStop : QStyle::SP_BrowserReload));
    refresh->setToolTip(m_navigating ? QStringLiteral("Stop") : QStringLiteral("Refresh"));
}

void CWebSearchDlg::Navigate(const QString &address)
{
    if (CQkWebView2::IsBrowserAvailable()) {
        m_host->Navigate(address);
        return;
    }
    // No embedded browser: web pages open in the desktop browser, a local
    // file with the desktop's handler for it (which says when it cannot).
    const QString target = CQkWebView2::AddressToOpen(address);
    m_address->setText(target);
    if (WebSearchIsWebAddress(target) && WebSearchAddressAllowed(target))
        WebSearchOpenExternal(GetWebSearchUiSink().MainWindow(), target);
    else if (!CQkWebView2::LocalFileAddress(address).isEmpty())
        UtOpenUrl(GetWebSearchUiSink().MainWindow(), QUrl(target).toLocalFile());
}

void CWebSearchDlg::GoToTypedAddress()
{
    const QString text = m_address->text().trimmed();
    if (!text.isEmpty())
        Navigate(text);
}

void CWebSearchDlg::OpenInExternalBrowser()
{
    const QString text = m_address->text().trimmed();
    if (!text.isEmpty())
        WebSearchOpenExternal(GetWebSearchUiSink().MainWindow(), text);
}

void CWebSearchDlg::BookmarkThisPage()
{
    const QString address = m_host->GetSource();
    const QString title = m_host->GetDocumentTitle();
    if (!address.isEmpty())
        AddWebSearchBookmark(address, title, QString(), QString(), true, this);
}

void CWebSearchDlg::OnRefreshStop()
{
    if (!m_navigating) {
        m_host->Reload();
        return;
    }
    m_host->Stop();
    OnNavigationCompleted(m_host);
}

void CWebSearchDlg::BuildMenu(QMenu *menu)
{
    const bool hasPage = !m_host->GetSource().isEmpty();
    auto add = [menu](int id, const QString &text, bool enabled = true) {
        QAction *a = menu->addAction(text);
        a->setData(id);
        a->setEnabled(enabled);
    };
    add(kMenuSearch, QStringLiteral("Search the Internet..."));
    add(kMenuExternal, QStringLiteral("Open in External Web Browser..."));
    menu->addSeparator();
    add(kMenuNoticeBoard, QStringLiteral("Lindorel Notice Board"));
    menu->addSeparator();
    add(kMenuBookmark, QStringLiteral("Bookmark this Page..."), hasPage);
    add(kMenuCopy, QStringLiteral("Copy Web Address"), hasPage);
    menu->addSeparator();
    add(kMenuOptions, QStringLiteral("Options..."));
}

void CWebSearchDlg::RunMenuCommand(int id)
{
    switch (id) {
    case kMenuSearch: GetWebSearchUiSink().SearchTheInternet(); break;
    case kMenuExternal: OpenInExternalBrowser(); break;
    case kMenuNoticeBoard: Navigate(WebSearchNoticeBoardAddress()); break;
    case kMenuBookmark: BookmarkThisPage(); break;
    case kMenuCopy: UtCopyTextToClipboard(this, m_host->GetSource()); break;
    case kMenuOptions: GetWebSearchUiSink().ShowPreferencesPage(13); break;
    default: break;
    }
}

void CWebSearchDlg::OnMenuButton()
{
    // A click that closed the menu must not open it again at once.
    if (m_menuClosed.isValid() && m_menuClosed.elapsed() <= 500)
        return;
    int chosen = 0;
    try {
        QMenu menu(this);
        BuildMenu(&menu);
        QWidget *button = m_rightBar->widgetForAction(Action(3));
        const QPoint corner = button ? button->mapToGlobal(QPoint(button->width(), button->height()))
                                     : mapToGlobal(QPoint(width(), 0));
        QAction *picked = GetModalService().RunMenu(menu, corner - QPoint(menu.sizeHint().width(), 0));
        m_menuClosed.start();
        if (picked)
            chosen = picked->data().toInt();
    } catch (...) {
        m_menuClosed.start();
    }
    if (chosen)
        RunMenuCommand(chosen);
}

void CWebSearchDlg::OnSourceChanged(CQkWebView2 *, const QString &address)
{
    m_address->setText(address);
    m_address->setCursorPosition(0);
}

void CWebSearchDlg::OnHistoryChanged(CQkWebView2 *, bool canGoBack, bool canGoForward)
{
    m_canGoBack = canGoBack;
    m_canGoForward = canGoForward;
    UpdateButtons();
}

void CWebSearchDlg::OnNavigationStarting(CQkWebView2 *)
{
    m_navigating = true;
    UpdateButtons();
}

void CWebSearchDlg::OnNavigationCompleted(CQkWebView2 *)
{
    m_navigating = false;
    UpdateButtons();
    const QString title = m_host->GetDocumentTitle();
    if (title != m_title) {
        m_title = title;
        emit PageTitleChanged();
    }
}

void CWebSearchDlg::OnLinkClicked(CUTextLink *, int, int, int)
{
    WebSearchOpenExternal(GetWebSearchUiSink().MainWindow(), WebSearchMissingComponentAddress());
}

void CWebSearchDlg::PlaceMissingLink()
{
    if (!m_missingLink)
        return;
    const QSize s = m_missingLink->size();
    m_missingLink->move((width() - s.width()) / 2, (height() - s.height()) / 2);
}

void CWebSearchDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceMissingLink();
}

void CWebSearchDlg::keyPressEvent(QKeyEvent *event)
{
    // The main menu's short-cuts work in the window; Esc does nothing.
    if (UtTranslateDialogAccelerator(GetWebSearchUiSink().MainAccelerators(), event))
        return;
    if (event->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(event);
}

bool CWebSearchDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The first click into the address box selects the whole address.
    if (watched == m_address && event->type() == QEvent::MouseButtonPress && !m_address->hasFocus()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_address->setFocus(Qt::MouseFocusReason);
            m_address->selectAll();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
