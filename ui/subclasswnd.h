#pragma once

// CSubclassWnd: lets an object that is not a widget intercept the events of an
// existing widget. Several hooks may be attached to one widget; they form a
// chain: the hook attached last sees an event first, and each passes it on
// (WindowProc's default) to the next, the last one to the widget's own
// handling. A hook that handles an event returns true and the event goes no
// further.
//
// One process-wide map holds the first hook of each hooked widget. When the
// widget is destroyed every hook of it is detached, so a new widget at the
// same address starts without hooks. UI thread only.

class QEvent;
class QWidget;

class CSubclassWnd
{
public:
    CSubclassWnd() = default;
    virtual ~CSubclassWnd();
    CSubclassWnd(const CSubclassWnd &) = delete;
    CSubclassWnd &operator=(const CSubclassWnd &) = delete;

    // With a widget: attach this hook in front of the widget's chain (a hook
    // attached elsewhere is detached first). With null: detach. Always true.
    bool HookWindow(QWidget *window);
    QWidget *HookedWindow() const { return m_window; }
    CSubclassWnd *NextHook() const { return m_next; }

    // The hook: true when handled. The default passes the event to the next
    // hook, after the last one to the widget's own handling (false).
    virtual bool WindowProc(QEvent *event);
    // Passes the event being processed on (the default handling of it).
    bool Default();

    // The first hook of a widget's chain; null when it has none.
    static CSubclassWnd *FirstHook(const QWidget *window);
    // The event the chain is processing now (null outside a dispatch).
    static QEvent *CurrentEvent();

private:
    friend class CSubclassDispatcher;
    void detach();

    QWidget *m_window = nullptr;       // not owned
    CSubclassWnd *m_next = nullptr;    // not owned: the next hook of the chain
};
