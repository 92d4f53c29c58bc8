#include "core/ui/titlefit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>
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

// How many times a dialog asks again for its fixed size after the window
// manager gave it another (reset each time it is shown): a window manager
// that insists is not fought for ever.
constexpr int kMaxSizeRestores = 3;
const char *const kSizeRestores = "lindorelSizeRestores";
const char *const kSizeRestorePending = "lindorelSizeRestorePending";

bool OutsideItsLimits(const QWidget *w)
{
    const QSize size = w->size();
    return size.width() < w->minimumWidth() || size.height() < w->minimumHeight() || size.width() > w->maximumWidth()
           || size.height() > w->maximumHeight();
}

// A dialog that fixes its size when it is shown (a fixed-size layout, a
// message box) has its native window made before that, at a placeholder
// size; the window manager's first report of the geometry may come after
// the size was fixed and still carry the placeholder, and Qt takes it as it
// stands: the dialog would stay that small, its contents cut off. The
// dialog asks for its own size again.
void KeepWithinLimits(QWidget *w)
{
    if (!OutsideItsLimits(w) || w->property(kSizeRestorePending).toBool()
        || w->property(kSizeRestores).toInt() >= kMaxSizeRestores)
        return;
    // Checked again once the events in hand are handled: a size fixed in
    // two steps is outside its limits for a moment.
    w->setProperty(kSizeRestorePending, true);
    QPointer<QWidget> guard(w);
    QMetaObject::invokeMethod(
        w,
        [guard] {
            if (!guard)
                return;
            guard->setProperty(kSizeRestorePending, false);
            if (!guard->isVisible() || !OutsideItsLimits(guard))
                return;
            guard->setProperty(kSizeRestores, guard->property(kSizeRestores).toInt() + 1);
            guard->resize(guard->size().expandedTo(guard->minimumSize()).boundedTo(guard->maximumSize()));
        },
        Qt::QueuedConnection);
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
        if (type == QEvent::Show)
            w->setProperty(kSizeRestores, 0);
        if (type == QEvent::Resize && w->isVisible())
            KeepWithinLimits(w);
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
        // A message box or a box of a fixed size stays fixed, at the new
        // width; one fixed wide enough already but shown narrower (by the
        // window manager) keeps its own width, asked for again on its resize.
        if (window->minimumWidth() >= wanted)
            return false;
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
