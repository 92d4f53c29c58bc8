#include "app/startupprobe.h"

#include "core/startup.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// A value of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), -1 when unknown.
long probeStatusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray wanted(key);
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(wanted)) {
            QByteArray v = line.mid(wanted.size()).trimmed();
            if (v.endsWith(" kB"))
                v.chop(3);
            return v.trimmed().toLong();
        }
    }
    return -1;
}

// Watches for the first window and reports at the next idle moment.
class CStartupProbeFilter : public QObject
{
public:
    explicit CStartupProbeFilter(bool exitAfter) : m_exitAfter(exitAfter) {}

    // The window is up: report once the event loop is about to wait for the
    // user (painting and layout of the window done, nothing queued).
    void Arm(const QString &window, QWidget *widget)
    {
        if (m_armed)
            return;
        m_armed = true;
        m_window = window;
        m_widget = widget;
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher)
            return;
        m_connection = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Report(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_armed && event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && widget->inherits("CProjectDlg"))
                Arm(QStringLiteral("project"), widget);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Report()
    {
        disconnect(m_connection);
        StartupProbe::Mark("idle");
        QString title;
        if (m_widget)
            title = m_widget->windowTitle();
        else
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->inherits("QMainWindow"))
                    title = top->windowTitle();
        std::fprintf(stderr, "%s\n", qPrintable(StartupProbe::ReportLine(m_window, title)));
        std::fflush(stderr);
        if (m_exitAfter)
            std::_Exit(0);
        qApp->removeEventFilter(this);
    }

    QPointer<QWidget> m_widget;
    QString m_window;
    QMetaObject::Connection m_connection;
    bool m_exitAfter = false;
    bool m_armed = false;
};

CStartupProbeFilter *g_probe = nullptr;   // owned by the Qt application

} // namespace

namespace StartupProbe {

void Install()
{
    if (g_probe || !qEnvironmentVariableIsSet("LINDOREL_STARTUP_PROBE") || !qApp)
        return;
    g_probe = new CStartupProbeFilter(qEnvironmentVariable("LINDOREL_STARTUP_PROBE") == QLatin1String("exit"));
    g_probe->setParent(qApp);
    qApp->installEventFilter(g_probe);
    if (qEnvironmentVariableIsSet("LINDOREL_STARTUP_ANSWER")) {
        // Questions answered as a user who wants the file and nothing else
        // (No to Yes/No, OK to notices), each written to standard error; the
        // script lives as long as the process.
        auto *script = new CUtMessageScript;
        script->SetResponder([](const QString &text, const QString &, int flags) {
            std::fprintf(stderr, "lindorel-question %s\n", qPrintable(text.left(200).simplified()));
            std::fflush(stderr);
            const int buttons = flags & 0xF;
            return buttons == kMbYesNo || buttons == kMbYesNoCancel ? int(kIdNo) : int(kIdOk);
        });
    }
}

void StartupEnded()
{
    if (g_probe)
        g_probe->Arm(QStringLiteral("main"), nullptr);
}

void Mark(const char *what)
{
    static const bool enabled = qEnvironmentVariableIsSet("LINDOREL_STARTUP_TIMELINE");
    if (!enabled)
        return;
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::fprintf(stderr, "lindorel-mark t=%.6f cpu=%.3f rss-kb=%ld hwm-kb=%ld %s\n",
                 double(now.tv_sec) + double(now.tv_nsec) / 1e9, cpu, probeStatusKb("VmRSS:"),
                 probeStatusKb("VmHWM:"), what);
    std::fflush(stderr);
}

QString ReportLine(const QString &window, const QString &title)
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const double user = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6;
    const double sys = double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
    return QStringLiteral("lindorel-startup window=%1 cpu-user=%2 cpu-sys=%3 rss-kb=%4 hwm-kb=%5 title=%6")
        .arg(window)
        .arg(user, 0, 'f', 3)
        .arg(sys, 0, 'f', 3)
        .arg(probeStatusKb("VmRSS:"))
        .arg(probeStatusKb("VmHWM:"))
        .arg(QString(title).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

} // namespace StartupProbe
