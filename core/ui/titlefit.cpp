#include "core/ui/titlefit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The title bar holds the window's icon and three buttons (minimise,
// maximise, close) beside the title, each about a line high and square,
// with padding between them.
constexpr int kTitleBarLines = 7;
constexpr int kTitleBarMinRoom = 110;

bool IsTitledDialog(const QWidget *w)
{
    if (!w || !w->isWindow() || !qobject_cast<const QDialog *>(w))
        return false;
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
        return false;
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    return !w->windowTitle().isEmpty();
}

class CTitleFitFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::WindowTitleChange && type != QEvent::LayoutRequest
            && type != QEvent::Resize)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!IsTitledDialog(w))
            return false;
        if (type == QEvent::WindowTitleChange) {
            // A window the user may size keeps the size it has; one of a
            // fixed size follows its new title.
            if (w->isVisible() && w->minimumWidth() == w->maximumWidth())
                FitWindowToTitle(w);
            return false;
        }
        // A message box settles its own fixed size in its show handler (and
        // again when its layout asks): the event goes to the window first,
        // then the title's width is made room for, before the window
        // reaches the screen. A fixed-size window resized to a width too
        // narrow is widened again after the resize.
        if (m_inside == w)
            return false;
        if (type != QEvent::Show && (!w->isVisible() || w->minimumWidth() != w->maximumWidth()))
            return false;
        QPointer<QWidget> guard(w);
        QWidget *outer = m_inside;
        m_inside = w;
        QCoreApplication::sendEvent(w, event);
        m_inside = outer;
        if (guard)
            FitWindowToTitle(guard);
        return true;
    }

private:
    QWidget *m_inside = nullptr;
};

} // namespace

int TitleBarWidthFor(const QString &title, const QFont &font)
{
    QFont bold(font);
    bold.setBold(true);
    const QFontMetrics fm(bold);
    return fm.horizontalAdvance(title) + std::max(kTitleBarMinRoom, kTitleBarLines * fm.height());
}

bool FitWindowToTitle(QWidget *window)
{
    if (!IsTitledDialog(window))
        return false;
    int wanted = TitleBarWidthFor(window->windowTitle(), QApplication::font());
    // A record's long title never makes a window wider than most of the
    // screen.
    if (const QScreen *screen = window->screen())
        wanted = std::min(wanted, screen->availableGeometry().width() * 3 / 4);
    if (window->width() >= wanted)
        return false;
    if (window->minimumWidth() == window->maximumWidth()) {
        // A message box or a box of a fixed size stays fixed, at the new width.
        window->setFixedWidth(wanted);
    } else {
        if (window->maximumWidth() < wanted)
            window->setMaximumWidth(wanted);
        window->resize(wanted, window->height());
    }
    return true;
}

void InstallWindowTitleFit()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || app->findChild<QObject *>(QStringLiteral("lindorelTitleFit"), Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new CTitleFitFilter(app);
    filter->setObjectName(QStringLiteral("lindorelTitleFit"));
    app->installEventFilter(filter);
}
