#include "app/termination.h"

#include "app/qkapp.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_termSockets[2] = {-1, -1};

std::function<void()> &terminationQuit()
{
    static std::function<void()> quit;
    return quit;
}

// Async-signal-safe: one byte into the socket the event loop watches.
void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_termSockets[1], &byte, 1);
}

} // namespace

void SetTerminationQuit(std::function<void()> quit)
{
    terminationQuit() = std::move(quit);
}

void InstallTerminationHandler()
{
    if (g_termSockets[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_termSockets) != 0) {
        g_termSockets[0] = g_termSockets[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(g_termSockets[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_termSockets[0], &byte, 1);
        if (CQkApp *app = QkApp())
            app->SaveForTermination();
        if (terminationQuit())
            terminationQuit()();
        else
            QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}
