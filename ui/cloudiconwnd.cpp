#include "ui/cloudiconwnd.h"

#include "ui/uiappsink.h"

#include "core/ui/messageservice.h"
#include "core/utpath.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

#include <algorithm>

namespace {

CQkBalloonTooltip *g_balloon = nullptr;

// The tracking tip's window (made on first use, lives until exit), the
// control it is shown for and its text.
struct TrackingTip
{
    QPointer<CQkBalloonTooltip> window;
    QPointer<QWidget> control;
    QString text;
};
TrackingTip g_trackingTip;

// The icons live in the program's data folder ("ui/float-icon-NNNN.svg");
// a plain drawn cloud stands in when they are missing.
QPixmap loadIcon(int id, int size)
{
    const QStringList roots = {UiImageFolder() + QLatin1Char('/'),
                               UtGetProgramFolder() + QStringLiteral("../share/lindorel/ui/"),
                               UtGetProgramFolder() + QStringLiteral("ui/")};
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    for (const QString &root : roots) {
        const QString path = root + QStringLiteral("float-icon-%1.svg").arg(id);
        if (QFile::exists(path)) {
            QSvgRenderer r(path);
            if (r.isValid()) {
                r.render(&p);
                return pm;
            }
        }
    }
    p.setPen(QColor(70, 110, 170));
    p.setBrush(QColor(200, 220, 245));
    const qreal s = size;
    p.drawEllipse(QRectF(s * 0.1, s * 0.35, s * 0.45, s * 0.45));
    p.drawEllipse(QRectF(s * 0.35, s * 0.2, s * 0.5, s * 0.55));
    p.drawRect(QRectF(s * 0.3, s * 0.55, s * 0.45, s * 0.25));
    return pm;
}

} // namespace

CCloudIconWnd::CCloudIconWnd() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("QkFloatIcon"));
    setToolTip(QStringLiteral("Floating window"));
}

CCloudIconWnd::~CCloudIconWnd() = default;

int CCloudIconWnd::IconIdForTitleHeight(int h)
{
    if (h <= 22)
        return 1098;
    if (h <= 30)
        return 1099;
    if (h <= 46)
        return 1100;
    if (h <= 62)
        return 1101;
    return 1102;
}

QRect CCloudIconWnd::PlaceFor(const QRect &frame, int titleHeight, const QSize &icon, bool leaveRoom)
{
    // The close button: a square as high as the title bar at the right end.
    QRect close(frame.right() + 1 - titleHeight, frame.top(), titleHeight, titleHeight);
    if (leaveRoom)
        close.translate(-2 * close.width(), 0);
    const int right = close.left() + 1;
    const int top = close.top() + (close.height() - icon.height()) / 2;
    return QRect(right - icon.width(), top, icon.width(), icon.height());
}

bool CCloudIconWnd::Create(QWidget *owner, bool leaveRoom)
{
    if (!owner)
        return false;
    m_owner = owner;
    m_leaveRoom = leaveRoom;
    const int title = qMax(0, owner->frameGeometry().height() - owner->geometry().height());
    m_iconId = IconIdForTitleHeight(title > 0 ? title : 22);
    const int size = m_iconId == 1098 ? 16 : m_iconId == 1099 ? 20 : m_iconId == 1100 ? 28 : m_iconId == 1101 ? 40 : 52;
    m_pixmap = loadIcon(m_iconId, size);
    resize(size, size);
    PlaceNow();
    return true;
}

void CCloudIconWnd::PlaceNow()
{
    m_pending = false;
    if (!m_owner)
        return;
    const QRect frame = m_owner->frameGeometry();
    const int title = qMax(size().height(), frame.height() - m_owner->geometry().height());
    setGeometry(PlaceFor(frame, title, size(), m_leaveRoom));
}

void CCloudIconWnd::Reposition(bool deferred)
{
    if (!deferred) {
        PlaceNow();
        return;
    }
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] { PlaceNow(); });
}

void CCloudIconWnd::Show(bool show)
{
    if (!m_owner || m_pixmap.isNull())
        return;
    if (show) {
        Reposition(true);
        QWidget::show();
    } else {
        hide();
    }
}

void CCloudIconWnd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_pixmap);
}

void CCloudIconWnd::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    UtMessageBox(m_owner, QStringLiteral("This is a floating window.  It 'floats' in front of its parent window, "
                                         "and can be left open while you perform other tasks."),
                 QString(), kMbOk | kMbIconInformation);
}

CCloudIconFollower::CCloudIconFollower(QWidget *owner) : QObject(owner), m_owner(owner)
{
    owner->installEventFilter(this);
}

CCloudIconFollower::~CCloudIconFollower() = default;

bool CCloudIconFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_owner)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (m_icon)
            m_icon->Reposition(true);
        return false;
    case QEvent::WindowBlocked: m_blocked = true; break;
    case QEvent::WindowUnblocked: m_blocked = false; break;
    case QEvent::Show:
        if (!m_icon) {
            m_icon = std::make_unique<CCloudIconWnd>();
            m_icon->Create(m_owner, false);
        }
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange: break;
    default: return false;
    }
    // The owner's visibility and state are already set when these come.
    if (m_icon)
        m_icon->Show(m_owner->isVisible() && !m_blocked && !(m_owner->windowState() & Qt::WindowMinimized));
    return false;
}

CQkBalloonTooltip::CQkBalloonTooltip() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("QkBalloon"));
    setMargin(6);
    setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; border: 1px solid #767676; border-radius: 6px; }"));
}

CQkBalloonTooltip::~CQkBalloonTooltip()
{
    if (g_balloon == this)
        g_balloon = nullptr;
}

CQkBalloonTooltip *CQkBalloonTooltip::Current()
{
    return g_balloon;
}

void CQkBalloonTooltip::ShowAt(const QString &text, const QPoint &globalPos)
{
    setText(text);
    adjustSize();
    move(globalPos);
    show();
    g_balloon = this;
}

void CQkBalloonTooltip::mousePressEvent(QMouseEvent *)
{
    // The tracking tip forgets its control and text too.
    if (this == g_trackingTip.window.data()) {
        UiHideTrackingTip(nullptr);
        return;
    }
    hide();
    if (g_balloon == this)
        g_balloon = nullptr;
}

QPoint UiGetTipAnchor(QWidget *control)
{
    if (!control)
        return QPoint();
    return control->mapToGlobal(QPoint(std::min(control->height(), control->width()), control->height()));
}

void UiShowTrackingTip(QWidget *control, const QString &text, const QPoint *anchor)
{
    if (!control)
        return;
    TrackingTip &t = g_trackingTip;
    if (t.control && !t.control->isVisible()) {
        UiHideTrackingTip(nullptr);
        return;
    }
    if (!t.window) {
        auto *w = new CQkBalloonTooltip;
        w->setObjectName(QStringLiteral("trackingTip"));
        w->setTextFormat(Qt::RichText);
        w->setWordWrap(true);
        t.window = w;
    }
    t.text = text;
    t.control = control;
    const QString shown = QStringLiteral("<b>\u26a0 Possible Error</b><br>")
                          + text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // Wide enough for a short warning to stand on one line; a long one
    // wraps at about a third of a small screen.
    const QFontMetrics fm(t.window->font());
    int longest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        longest = std::max(longest, fm.horizontalAdvance(line));
    t.window->setMinimumWidth(std::min(longest + 2 * t.window->margin() + 8, 360));
    t.window->ShowAt(shown, anchor ? *anchor : UiGetTipAnchor(control));
}

void UiHideTrackingTip(QWidget *control)
{
    TrackingTip &t = g_trackingTip;
    if (!t.window)
        return;
    if (control && control != t.control)
        return;
    t.window->hide();
    if (g_balloon == t.window)
        g_balloon = nullptr;
    t.control = nullptr;
    t.text.clear();
}

QWidget *UiTrackingTipControl()
{
    return g_trackingTip.control;
}

QString UiTrackingTipText()
{
    return g_trackingTip.text;
}

CQkBalloonTooltip *UiTrackingTipWindow()
{
    return g_trackingTip.window;
}
