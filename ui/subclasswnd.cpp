#include "ui/subclasswnd.h"

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QWidget>

// The common hook: one event filter per hooked widget that hands every event
// to the first hook of the widget's chain.
class CSubclassDispatcher : public QObject
{
public:
    explicit CSubclassDispatcher(QWidget *window) : m_window(window)
    {
        // The widget's destruction detaches every hook (the filter object
        // itself is deleted with the last detach).
        QObject::connect(window, &QObject::destroyed, this, [this] { onDestroyed(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void onDestroyed();

    QWidget *m_window;   // not owned
};

namespace {

struct Chain
{
    CSubclassWnd *first = nullptr;             // not owned
    CSubclassDispatcher *dispatcher = nullptr; // owned (deleted when the chain empties)
};

QHash<const QWidget *, Chain> &chains()
{
    static QHash<const QWidget *, Chain> map;
    return map;
}

QEvent *g_currentEvent = nullptr;

} // namespace

bool CSubclassDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    auto it = chains().find(static_cast<QWidget *>(watched));
    if (watched != m_window || it == chains().end() || !it->first)
        return false;
    QEvent *saved = g_currentEvent;
    g_currentEvent = event;
    const bool handled = it->first->WindowProc(event);
    g_currentEvent = saved;
    return handled;
}

void CSubclassDispatcher::onDestroyed()
{
    auto it = chains().find(m_window);
    if (it == chains().end())
        return;
    CSubclassWnd *hook = it->first;
    chains().erase(it);
    while (hook) {
        CSubclassWnd *next = hook->m_next;
        hook->m_window = nullptr;
        hook->m_next = nullptr;
        hook = next;
    }
    deleteLater();
}

CSubclassWnd::~CSubclassWnd()
{
    detach();
}

CSubclassWnd *CSubclassWnd::FirstHook(const QWidget *window)
{
    auto it = chains().constFind(window);
    return it == chains().constEnd() ? nullptr : it->first;
}

QEvent *CSubclassWnd::CurrentEvent()
{
    return g_currentEvent;
}

bool CSubclassWnd::HookWindow(QWidget *window)
{
    detach();
    if (!window)
        return true;
    Chain &chain = chains()[window];
    m_window = window;
    m_next = chain.first;
    chain.first = this;
    if (!chain.dispatcher) {
        chain.dispatcher = new CSubclassDispatcher(window);
        window->installEventFilter(chain.dispatcher);
    }
    return true;
}

void CSubclassWnd::detach()
{
    if (!m_window)
        return;
    auto it = chains().find(m_window);
    if (it != chains().end()) {
        if (it->first == this) {
            it->first = m_next;
        } else {
            for (CSubclassWnd *h = it->first; h; h = h->m_next) {
                if (h->m_next == this) {
                    h->m_next = m_next;
                    break;
                }
            }
        }
        if (!it->first) {
            // The last hook: the widget gets its own handling back.
            CSubclassDispatcher *dispatcher = it->dispatcher;
            QWidget *window = m_window;
            chains().erase(it);
            if (dispatcher) {
                window->removeEventFilter(dispatcher);
                delete dispatcher;
            }
        }
    }
    m_window = nullptr;
    m_next = nullptr;
}

bool CSubclassWnd::WindowProc(QEvent *event)
{
    if (m_next)
        return m_next->WindowProc(event);
    return false;
}

bool CSubclassWnd::Default()
{
    return g_currentEvent ? CSubclassWnd::WindowProc(g_currentEvent) : false;
}
