#include "ui/subclasswnd.h"

#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {

class RecordingHook : public CSubclassWnd
{
public:
    RecordingHook(std::string name, std::vector<std::string> *log) : m_name(std::move(name)), m_log(log) {}
    bool WindowProc(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            m_log->push_back(m_name);
            if (swallow)
                return true;
        }
        return Default();
    }
    bool swallow = false;

private:
    std::string m_name;
    std::vector<std::string> *m_log;
};

// Sees whether the widget's own handling got the event.
class Window : public QWidget
{
public:
    explicit Window(std::vector<std::string> *log) : m_log(log) {}
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            m_log->push_back("window");
        return QWidget::event(event);
    }

private:
    std::vector<std::string> *m_log;
};

void sendUser(QWidget *w)
{
    QEvent event(QEvent::User);
    QApplication::sendEvent(w, &event);
}

// Two hooks: both see every event, the later-attached first; detaching the
// first-attached leaves the second working and the window's own handling last.
TEST(SubclassWnd, Chain_OrderAndDetach)
{
    std::vector<std::string> log;
    Window window(&log);
    RecordingHook first("first", &log);
    RecordingHook second("second", &log);
    first.HookWindow(&window);
    second.HookWindow(&window);
    EXPECT_EQ(CSubclassWnd::FirstHook(&window), &second);
    sendUser(&window);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "window"}));
    log.clear();
    first.HookWindow(nullptr);
    sendUser(&window);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "window"}));
    log.clear();
    second.swallow = true;
    sendUser(&window);
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));
    second.HookWindow(nullptr);
    EXPECT_EQ(CSubclassWnd::FirstHook(&window), nullptr);
    log.clear();
    sendUser(&window);
    EXPECT_EQ(log, (std::vector<std::string>{"window"}));
}

// Destroying a hooked window removes every hook, so a new window at the same
// place starts without hooks and the hooks are free again.
TEST(SubclassWnd, DestroyedWindow_DetachesEveryHook)
{
    std::vector<std::string> log;
    RecordingHook a("a", &log);
    RecordingHook b("b", &log);
    auto *window = new Window(&log);
    const QWidget *address = window;
    a.HookWindow(window);
    b.HookWindow(window);
    delete window;
    EXPECT_EQ(a.HookedWindow(), nullptr);
    EXPECT_EQ(b.HookedWindow(), nullptr);
    EXPECT_EQ(CSubclassWnd::FirstHook(address), nullptr);
    Window fresh(&log);
    sendUser(&fresh);
    EXPECT_EQ(log, (std::vector<std::string>{"window"}));
}

// A hook destroyed first unhooks itself; the window keeps working.
TEST(SubclassWnd, HookDestroyedBeforeWindow)
{
    std::vector<std::string> log;
    Window window(&log);
    {
        RecordingHook temporary("temporary", &log);
        temporary.HookWindow(&window);
    }
    sendUser(&window);
    EXPECT_EQ(log, (std::vector<std::string>{"window"}));
}

} // namespace
