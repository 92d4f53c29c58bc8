// The caching style in front of the application's style: standard icons once
// per run.

#include "core/ui/uticoncache.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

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
        const QIcon icon = QProxyStyle::standardIcon(which, option, widget);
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
