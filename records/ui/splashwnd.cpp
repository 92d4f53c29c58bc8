#include "records/ui/splashwnd.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>

namespace {

bool g_splashEnabled = false;
QPointer<CSplashWnd> g_splash;

constexpr int kSplashTickMs = 1000;
constexpr quint32 kSplashTicks = 4;

} // namespace

void CSplashWnd::SetSplashEnabled(bool enabled)
{
    g_splashEnabled = enabled;
}

bool CSplashWnd::IsSplashEnabled()
{
    return g_splashEnabled;
}

CSplashWnd *CSplashWnd::Current()
{
    return g_splash.data();
}

QPixmap CSplashWnd::Picture()
{
    // The picture is drawn, so that it scales with the screen: a night-blue
    // field, the program's name and a small family tree of linked boxes.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QSize size(480, 280);
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient field(0, 0, 0, size.height());
    field.setColorAt(0, QColor(0x1d, 0x35, 0x57));
    field.setColorAt(1, QColor(0x0f, 0x1e, 0x33));
    painter.fillRect(QRect(QPoint(0, 0), size), field);
    // The tree: a couple, their two children, and lines between them.
    const QColor line(0xc9, 0xa2, 0x4d);
    painter.setPen(QPen(line, 2));
    const QRectF boxes[] = {QRectF(300, 40, 60, 26), QRectF(380, 40, 60, 26), QRectF(300, 120, 60, 26),
                            QRectF(380, 120, 60, 26)};
    painter.drawLine(QPointF(360, 53), QPointF(380, 53));
    painter.drawLine(QPointF(370, 53), QPointF(370, 95));
    painter.drawLine(QPointF(330, 95), QPointF(410, 95));
    painter.drawLine(QPointF(330, 95), QPointF(330, 120));
    painter.drawLine(QPointF(410, 95), QPointF(410, 120));
    for (const QRectF &box : boxes) {
        painter.setBrush(QColor(0xf4, 0xee, 0xe0));
        painter.drawRoundedRect(box, 4, 4);
    }
    QFont title = painter.font();
    title.setPointSizeF(30);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0xf4, 0xee, 0xe0));
    painter.drawText(QRectF(32, 170, 420, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lindorel"));
    QFont subtitle = painter.font();
    subtitle.setPointSizeF(11);
    subtitle.setBold(false);
    painter.setFont(subtitle);
    painter.setPen(line);
    painter.drawText(QRectF(34, 222, 420, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Family trees in GEDCOM 5.5.1"));
    painter.setPen(QPen(line, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return picture;
}

CSplashWnd::CSplashWnd(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    m_picture = Picture();
    setFixedSize(m_picture.deviceIndependentSize().toSize());
}

CSplashWnd::~CSplashWnd()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void CSplashWnd::Open(QWidget *parent)
{
    if (!g_splashEnabled || g_splash)
        return;
    auto *splash = new CSplashWnd(parent);
    // Over the middle of the owner, else of the screen.
    const QRect over = parent && parent->isVisible() ? parent->frameGeometry()
                       : splash->screen()                  ? splash->screen()->availableGeometry()
                                                           : QRect(0, 0, 1024, 768);
    splash->move(over.center() - QPoint(splash->width() / 2, splash->height() / 2));
    g_splash = splash;
    qApp->installEventFilter(splash);
    splash->m_timer.start(kSplashTickMs, splash);
    splash->show();
    splash->repaint();
}

bool CSplashWnd::HideOnInput(const QEvent *event)
{
    if (!g_splash || !event)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        g_splash->Hide();
        return true;
    default:
        return false;
    }
}

bool CSplashWnd::eventFilter(QObject *watched, QEvent *event)
{
    // A press reaches the filter once for each widget it travels through:
    // only the first one hides the splash; the ones after it, while the
    // splash goes, are swallowed too.
    if (m_hiding)
        return event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress;
    if (HideOnInput(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void CSplashWnd::WaitAndClose()
{
    CSplashWnd *splash = g_splash.data();
    if (!splash)
        return;
    if (splash->m_ticks >= 1) {
        splash->Hide();
        return;
    }
    // A quit that comes meanwhile ends the wait at once and goes on to the
    // application, which ends (nothing here takes it).
    class QuitWatch final : public QObject
    {
    public:
        bool seen = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched == qApp && event->type() == QEvent::Quit)
                seen = true;
            return false;
        }
    } quit;
    qApp->installEventFilter(&quit);
    // Sleeps between events: the splash's own tick wakes the loop. (The
    // overload with a time limit never sleeps, and spun a core for the
    // whole second.)
    QEventLoop loop;
    while (g_splash && g_splash->m_ticks < 1 && !quit.seen)
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    qApp->removeEventFilter(&quit);
    if (g_splash && !quit.seen)
        g_splash->Hide();
}

void CSplashWnd::Hide()
{
    if (m_hiding)
        return;
    m_hiding = true;
    m_timer.stop();
    qApp->removeEventFilter(this);
    g_splash = nullptr;
    close();
    // The main window under it is drawn again at once.
    if (QWidget *owner = parentWidget())
        owner->repaint();
}

void CSplashWnd::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void CSplashWnd::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    ++m_ticks;
    if (m_ticks >= kSplashTicks)
        Hide();
}
