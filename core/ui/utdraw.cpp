#include "core/ui/utdraw.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QMutex>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

UtLayoutMetrics g_metrics;

} // namespace

int UtAverageCharWidth(const QFontMetrics &metrics)
{
    return (metrics.horizontalAdvance(kLetters) / 26 + 1) / 2;
}

int UtAverageCharWidth(const QPainter *painter)
{
    return UtAverageCharWidth(painter->fontMetrics());
}

int UtAverageDigitWidth(const QFontMetrics &metrics)
{
    return (metrics.horizontalAdvance(QStringLiteral("23456789")) + 4) / 8;
}

int UtAverageDigitWidth(const QPainter *painter)
{
    return UtAverageDigitWidth(painter->fontMetrics());
}

bool UtGetFontBaseUnits(const QWidget *window, int *averageWidth, int *height)
{
    if (!window)
        return false;
    const QFontMetrics fm = window->fontMetrics();
    *averageWidth = UtAverageCharWidth(fm);
    *height = fm.height();
    return true;
}

UtLayoutMetrics UtComputeLayoutMetrics(int dpi, int h8, int h10, int h12)
{
    UtLayoutMetrics m;
    m.dpi = dpi;
    m.h8 = qMax(8, h8);
    m.h10 = qMax(10, h10);
    m.h12 = qMax(12, h12);
    m.gap = qMax(m.h10 / 3, 5);
    m.smallGap = m.gap / 5;
    m.buttonWidth = MulDiv(m.h10, 26, 20);
    m.buttonHeight = MulDiv(m.h10, 24, 20);
    m.iconSize = m.h8 >= 32 ? 30 : m.h8 >= 21 ? 20 : m.h8 >= 17 ? 17 : m.h8 >= 14 ? 15 : 10;
    m.buttonMargin = m.h10 / 8;
    m.h8Scaled = MulDiv(m.h8, 19, 20);
    m.h8Quarter = (m.h8 + 2) / 4;
    m.constant8 = 8;
    m.set = true;
    return m;
}

const UtLayoutMetrics &UtInitLayoutMetrics()
{
    if (g_metrics.set)
        return g_metrics;
    int dpi = 96;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        dpi = qRound(screen->logicalDotsPerInchY());
    auto heightOf = [&](int points) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        return qRound(QFontMetricsF(font).height());
    };
    g_metrics = UtComputeLayoutMetrics(dpi, heightOf(8), heightOf(10), heightOf(12));
    return g_metrics;
}

void UtResetLayoutMetrics()
{
    g_metrics = UtLayoutMetrics();
}

void UtDrawSizeGrip(QPainter *painter, const Rect &rect)
{
    const QPalette palette = QApplication::palette();
    const QColor highlight = palette.color(QPalette::Light);
    const QColor shadow = palette.color(QPalette::Dark);
    // Rows from the bottom: three dots, two, one; 4 pixels apart.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3 - row; ++col) {
            const int x = rect.right - 3 - 4 * col;
            const int y = rect.bottom - 3 - 4 * row;
            painter->fillRect(x, y, 2, 2, highlight);
            painter->fillRect(x + 1, y + 1, 2, 2, shadow);
        }
    }
}

void UtDrawSplitGrip(QPainter *painter, const Rect &rect)
{
    if (rect.IsEmpty())
        return;
    const QPalette palette = QApplication::palette();
    const QColor light = palette.color(QPalette::Light);
    const QColor midlight = palette.color(QPalette::Midlight);
    const QColor shadow = palette.color(QPalette::Dark);
    const bool horizontal = rect.Width() >= rect.Height();
    const int length = horizontal ? rect.Width() : rect.Height();
    const int dots = qMax(1, qMin(10, (length - 4) / 5));
    const int span = dots * 5 - 2;
    const Point centre = rect.CenterPoint();
    for (int i = 0; i < dots; ++i) {
        const int offset = -span / 2 + i * 5;
        const int x = horizontal ? centre.x + offset : centre.x - 1;
        const int y = horizontal ? centre.y - 1 : centre.y + offset;
        painter->fillRect(x, y, 2, 2, light);
        painter->fillRect(x + 1, y + 1, 1, 1, midlight);
        painter->fillRect(x + 2, y + 2 - 1, 1, 2, shadow);
        painter->fillRect(x + 1, y + 2, 2, 1, shadow);
    }
}

bool UtLoadIconFromBitmapStrip(QIcon *out, const QString &stripPath, int index, int cx, int cy)
{
    const QPixmap strip(stripPath);
    if (strip.isNull() || cx <= 0 || cy <= 0 || index < 0 || (index + 1) * cx > strip.width()
        || cy > strip.height())
        return false;
    *out = QIcon(strip.copy(index * cx, 0, cx, cy));
    return true;
}

QList<QIcon> UtLoadImageStrip(const QString &stripPath, int cx, int cy)
{
    QList<QIcon> icons;
    const QPixmap strip(stripPath);
    if (strip.isNull() || cx <= 0 || cy <= 0 || cy > strip.height())
        return icons;
    for (int x = 0; x + cx <= strip.width(); x += cx)
        icons.append(QIcon(strip.copy(x, 0, cx, cy)));
    return icons;
}
