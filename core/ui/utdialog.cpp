#include "core/ui/utdialog.h"

#include "core/geometry.h"
#include "core/utformat.h"
#include "core/utstring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

#include <algorithm>
#include <climits>

namespace {

template<typename T>
T *findControl(QWidget *dialog, int controlId)
{
    if (!dialog)
        return nullptr;
    return dialog->findChild<T *>(QString::number(controlId));
}

// Fills the combo boxes of a table of items: each box is emptied the first
// time its control comes up, then add puts in every item's text (in American
// spelling when asked). Items whose control is missing are passed over.
template<typename Item, typename AddFn>
void fillComboBoxes(QWidget *dialog, const Item *items, int count, bool americanSpelling, AddFn add)
{
    QSet<int> seen;
    for (int i = 0; i < count; ++i) {
        auto *combo = findControl<QComboBox>(dialog, items[i].controlId);
        if (!combo)
            continue;
        if (!seen.contains(items[i].controlId)) {
            seen.insert(items[i].controlId);
            combo->clear();
        }
        QString text = QString::fromUtf8(items[i].text);
        if (americanSpelling)
            UtToAmericanSpelling(text);
        add(combo, text, items[i]);
    }
}

} // namespace

QWidget *UtDlgItem(QWidget *dialog, int controlId)
{
    return findControl<QWidget>(dialog, controlId);
}

void UtDDXCheckBool(QWidget *dialog, bool save, int controlId, bool *value)
{
    auto *box = findControl<QAbstractButton>(dialog, controlId);
    if (!box)
        return;
    if (save)
        *value = box->isChecked();
    else
        box->setChecked(*value);
}

void UtDDXComboIndex(QWidget *dialog, bool save, int controlId, int *value)
{
    auto *combo = findControl<QComboBox>(dialog, controlId);
    if (!combo)
        return;
    if (save) {
        *value = combo->currentIndex();
    } else {
        const int index = (*value >= 0 && *value < combo->count()) ? *value : 0;
        combo->setCurrentIndex(combo->count() > 0 ? index : -1);
    }
}

void UtDDXFixedPoint(QWidget *dialog, bool save, int controlId, int decimals,
                     const QString &suffix, int *value)
{
    auto *edit = findControl<QLineEdit>(dialog, controlId);
    if (!edit)
        return;
    if (save)
        *value = UtParseFixedPoint(edit->text(), decimals);
    else
        edit->setText(UtFormatFixedPoint(*value, decimals, suffix));
}

void UtFillComboBoxes(QWidget *dialog, const UtComboItem *items, int count,
                      bool americanSpelling, bool indexAsData)
{
    fillComboBoxes(dialog, items, count, americanSpelling,
                   [indexAsData](QComboBox *combo, const QString &text, const UtComboItem &) {
                       combo->addItem(text);
                       if (indexAsData)
                           combo->setItemData(combo->count() - 1, qint64(combo->count() - 1));
                   });
}

void UtFillComboBoxesWithData(QWidget *dialog, const UtComboDataItem *items, int count,
                              bool americanSpelling)
{
    fillComboBoxes(dialog, items, count, americanSpelling,
                   [](QComboBox *combo, const QString &text, const UtComboDataItem &item) {
                       combo->addItem(text, QVariant::fromValue<qint64>(item.data));
                   });
}

int UtFindComboItemByData(const QComboBox *combo, qint64 data)
{
    if (!combo)
        return -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant v = combo->itemData(i);
        if (v.isValid() && v.toLongLong() == data)
            return i;
    }
    return -1;
}

bool UtSelectComboByData(QComboBox *combo, qint64 data)
{
    const int index = UtFindComboItemByData(combo, data);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

bool UtGetComboSelData(const QComboBox *combo, qint64 *out)
{
    if (!combo || combo->currentIndex() < 0)
        return false;
    *out = combo->itemData(combo->currentIndex()).toLongLong();
    return true;
}

QString UtGetWindowText(const QWidget *widget)
{
    if (!widget)
        return QString();
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title();
    return widget->windowTitle();
}

void UtSetWindowText(QWidget *widget, const QString &text)
{
    if (!widget)
        return;
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        group->setTitle(text);
    else
        widget->setWindowTitle(text);
}

void UtSetWindowTextIfChanged(QWidget *widget, const QString &text)
{
    if (!widget)
        return;
    if (text.size() > 256 || UtGetWindowText(widget) != text)
        UtSetWindowText(widget, text);
}

void UtDlgItemToAmericanSpelling(QWidget *dialog, int controlId)
{
    QWidget *control = UtDlgItem(dialog, controlId);
    if (!control)
        return;
    QString text = UtGetWindowText(control);
    UtToAmericanSpelling(text);
    UtSetWindowTextIfChanged(control, text);
}

void UtShowWindow(QWidget *window, bool show)
{
    if (!window || window->isHidden() != show)
        return;
    window->setVisible(show);
}

bool UtFocusIsWithin(const QWidget *window)
{
    const QWidget *focus = QApplication::focusWidget();
    return window && focus && (focus == window || window->isAncestorOf(focus));
}

void UtPlaceChildWindow(QWidget *parent, QWidget *window, int x, int y)
{
    if (!parent || !window)
        return;
    const QRect client = parent->contentsRect();
    x = qMax(0, x);
    y = qMax(0, y);
    x = qMax(0, qMin(x, client.width() - window->width()));
    y = qMax(0, qMin(y, client.height() - window->height()));
    const QPoint at(client.left() + x, client.top() + y);
    window->move(window->isWindow() ? parent->mapToGlobal(at) : at);
}

namespace {

class MouseTracker : public QObject
{
public:
    MouseTracker(QWidget *window, const Rect &rect, QEventLoop *loop)
        : m_window(window), m_rect(rect), m_loop(loop)
    {
    }

    bool released = false;
    int message = 0;
    QPoint point;

protected:
    // The event's point in the tracked window's coordinates.
    QPoint localPoint(QObject *watched, const QMouseEvent *me) const
    {
        const QPoint pos = me->position().toPoint();
        if (auto *widget = qobject_cast<QWidget *>(watched))
            return m_window->mapFromGlobal(widget->mapToGlobal(pos));
        if (auto *window = qobject_cast<QWindow *>(watched))
            return m_window->mapFromGlobal(window->mapToGlobal(pos));
        return m_window->mapFromGlobal(me->globalPosition().toPoint());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done)
            return false;
        if (!m_window) {
            finish();
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto *me = static_cast<QMouseEvent *>(event);
            const QPoint p = localPoint(watched, me);
            if (!m_rect.Contains(p.x(), p.y()))
                finish();
            return false;
        }
        case QEvent::MouseButtonRelease: {
            const auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton || me->button() == Qt::RightButton) {
                released = true;
                message = me->button() == Qt::LeftButton ? kWmLButtonUp : kWmRButtonUp;
                point = localPoint(watched, me);
                finish();
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
            finish(); // the key is still handled
            return false;
        case QEvent::Close:
            if (watched == m_window)
                finish();
            return false;
        default:
            return false;
        }
    }

private:
    // Events already queued are delivered normally once the loop is asked to end.
    void finish()
    {
        m_done = true;
        m_loop->exit();
    }

    bool m_done = false;
    QPointer<QWidget> m_window;
    Rect m_rect;
    QEventLoop *m_loop; // not owned
};

} // namespace

bool UtTrackMouseInRect(QWidget *window, const Rect &rect, int *message, QPoint *point)
{
    if (!window)
        return false;
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    MouseTracker tracker(window, rect, &loop);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    qApp->installEventFilter(&tracker);
    window->grabMouse();
    loop.exec();
    qApp->removeEventFilter(&tracker);
    if (!guard)
        return false;
    window->releaseMouse();
    if (!tracker.released)
        return false;
    if (message)
        *message = tracker.message;
    if (point)
        *point = tracker.point;
    return true;
}

QRect UtFitOnScreens(const QRect &rect)
{
    if (!rect.isValid())
        return rect;
    // The screen holding most of the rectangle.
    QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(rect);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    if (!best)
        return rect;
    return UtFitInArea(rect, best->availableGeometry());
}

QRect UtFitInArea(const QRect &rect, const QRect &area)
{
    QRect fitted(rect.topLeft(), rect.size().boundedTo(area.size()));
    if (fitted.right() > area.right())
        fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom())
        fitted.moveBottom(area.bottom());
    // The title bar last: the top and left edges win.
    if (fitted.left() < area.left())
        fitted.moveLeft(area.left());
    if (fitted.top() < area.top())
        fitted.moveTop(area.top());
    return fitted;
}

QRect UtFitClientOnScreens(const QRect &client, const QMargins &frame)
{
    if (!client.isValid())
        return client;
    return UtFitOnScreens(client.marginsAdded(frame)).marginsRemoved(frame);
}

void UtRestoreWindowGeometry(QWidget *window, const QRect &rect)
{
    if (!window || !rect.isValid())
        return;
    if (!window->isWindow()) {
        window->setGeometry(UtFitOnScreens(rect));
        return;
    }
    const QRect frame = window->frameGeometry(), client = window->geometry();
    QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                     frame.bottom() - client.bottom());
    const bool decorated = window->testAttribute(Qt::WA_WState_Created) && !margins.isNull();
    if (!decorated && !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
        QGuiApplication::platformName() != QLatin1String("offscreen")) {
        const int title = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 24);
        margins = QMargins(4, title + 4, 4, 4);
    }
    window->setGeometry(UtFitClientOnScreens(rect, margins));
}

bool UtRestoreWindowGeometry(QWidget *window, const QByteArray &saved)
{
    if (!window || saved.isEmpty() || !window->restoreGeometry(saved))
        return false;
    if (window->isWindow()) {
        // The frame (title bar included) is what must be seen; the geometry
        // is the client area inside it.
        const QRect frame = window->frameGeometry();
        const QRect fitted = UtFitOnScreens(frame);
        if (fitted != frame) {
            const QRect client = window->geometry();
            const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                                   frame.right() - client.right(), frame.bottom() - client.bottom());
            window->setGeometry(fitted.marginsRemoved(margins));
        }
    }
    return true;
}

void UtReserveWrappedLabel(QLabel *label, int minChars)
{
    if (!label)
        return;
    label->setWordWrap(true);
    const int width = label->fontMetrics().averageCharWidth() * qMax(1, minChars);
    label->setMinimumWidth(width);
    label->setMinimumHeight(label->heightForWidth(width));
}
