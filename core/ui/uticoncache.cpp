// The caching style in front of the application's style: standard icons once
// per run.

#include "core/ui/uticoncache.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

// The Help buttons' picture: a question mark in a blue disc. The themes'
// lifebuoy, red and white at button size, read as the Cancel buttons' cross.
QIcon MakeHelpIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2a, 0x6f, 0xc9));
        p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
        QFont font = QApplication::font();
        font.setBold(true);
        font.setPixelSize(qMax(8, size * 3 / 4));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("?"));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

class CIconCacheStyle final : public QProxyStyle
{
public:
    explicit CIconCacheStyle(QStyle *base) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        // The icon may depend on the direction of writing (arrows); nothing
        // else of the option or widget changes which icon the style gives.
        const Qt::LayoutDirection direction = option   ? option->direction
                                              : widget ? widget->layoutDirection()
                                                       : QGuiApplication::layoutDirection();
        const quint64 key = (quint64(which) << 1) | (direction == Qt::RightToLeft ? 1 : 0);
        auto it = m_icons.constFind(key);
        if (it != m_icons.constEnd())
            return *it;
        // The icon keeps the theme's engine, which has found its files once
        // and makes each size's picture from them.
        const QIcon icon =
            which == SP_DialogHelpButton ? MakeHelpIcon() : QProxyStyle::standardIcon(which, option, widget);
        m_icons.insert(key, icon);
        return icon;
    }

private:
    mutable QHash<quint64, QIcon> m_icons;
};

} // namespace

QStyle *UtMakeIconCacheStyle(QStyle *base)
{
    return new CIconCacheStyle(base);
}

bool UtTrimIconSearchPaths()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return false;
    const QString userIcons = QDir::cleanPath(data + QStringLiteral("/icons"));
    const QStringList entries =
        QDir(userIcons).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries != QStringList{QStringLiteral("hicolor")}
        || QFileInfo::exists(userIcons + QStringLiteral("/hicolor/icon-theme.cache")))
        return false;
    QStringList paths = QIcon::themeSearchPaths();
    const qsizetype before = paths.size();
    paths.removeIf([&](const QString &path) { return QDir::cleanPath(path) == userIcons; });
    if (paths.size() == before)
        return false;
    QIcon::setThemeSearchPaths(paths);
    return true;
}

void UtInstallIconCache(QApplication *app)
{
    if (!app || dynamic_cast<CIconCacheStyle *>(QApplication::style()))
        return;
    UtTrimIconSearchPaths();
    // The proxy takes over the current style (QApplication::setStyle then
    // owns the proxy), so the look stays the platform's.
    QStyle *current = QApplication::style();
    QStyle *base = current ? QStyleFactory::create(current->name()) : nullptr;
    if (!base)
        return;
    QApplication::setStyle(new CIconCacheStyle(base));
}
