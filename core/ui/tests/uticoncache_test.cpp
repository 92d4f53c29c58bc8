#include "core/ui/uticoncache.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCommonStyle>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QIcon>
#include <QImage>
#include <QProxyStyle>
#include <QStyleOption>

#include <memory>

namespace {

// A style that counts how often it is asked for each standard icon.
class CountingStyle final : public QCommonStyle
{
public:
    mutable QHash<int, int> asked;
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        ++asked[int(which)];
        return QCommonStyle::standardIcon(which, option, widget);
    }
};

TEST(IconCache, EachStandardIconIsAskedOncePerDirection)
{
    auto *counting = new CountingStyle;
    std::unique_ptr<QStyle> cached(UtMakeIconCacheStyle(counting));

    const QIcon first = cached->standardIcon(QStyle::SP_MessageBoxWarning);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cached->standardIcon(QStyle::SP_MessageBoxWarning).cacheKey(), first.cacheKey());
    EXPECT_EQ(counting->asked.value(QStyle::SP_MessageBoxWarning), 1);
    EXPECT_FALSE(first.isNull());
    EXPECT_FALSE(first.pixmap(32, 32).isNull());

    // Another icon is another question; an arrow for right-to-left writing is one too.
    cached->standardIcon(QStyle::SP_ArrowBack);
    QStyleOption rtl;
    rtl.direction = Qt::RightToLeft;
    cached->standardIcon(QStyle::SP_ArrowBack, &rtl);
    cached->standardIcon(QStyle::SP_ArrowBack, &rtl);
    cached->standardIcon(QStyle::SP_ArrowBack);
    EXPECT_EQ(counting->asked.value(QStyle::SP_ArrowBack), 2);
}

TEST(IconCache, InstalledOnceAroundTheApplicationsStyle)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const QString name = QApplication::style()->name();
    UtInstallIconCache(app);
    QStyle *installed = QApplication::style();
    UtInstallIconCache(app);
    EXPECT_EQ(QApplication::style(), installed);
    // The look stays the platform's: the proxy stands in front of the same style.
    auto *proxy = qobject_cast<QProxyStyle *>(installed);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name(), name);
    const QIcon a = installed->standardIcon(QStyle::SP_DialogCancelButton);
    EXPECT_EQ(installed->standardIcon(QStyle::SP_DialogCancelButton).cacheKey(), a.cacheKey());
    // The Help buttons' picture is the program's blue question mark, not the
    // theme's red and white lifebuoy, which reads as Cancel.
    const QImage help = installed->standardIcon(QStyle::SP_DialogHelpButton).pixmap(32, 32).toImage();
    ASSERT_FALSE(help.isNull());
    const QColor edge = help.pixelColor(help.width() / 2, 2);
    EXPECT_GT(edge.blue(), edge.red() + 60) << edge.name().toStdString();
}

} // namespace

namespace {

// The per-user icons folder (under the test's XDG_DATA_HOME) in the search path.
class IconSearchPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = QIcon::themeSearchPaths();
        m_icons = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/icons");
        QDir(m_icons).removeRecursively();
        QIcon::setThemeSearchPaths({m_icons, QStringLiteral("/usr/share/icons"), QStringLiteral(":/icons")});
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(m_saved);
        QDir(m_icons).removeRecursively();
    }
    static void touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList m_saved;
    QString m_icons;
};

TEST_F(IconSearchPath, ProgramsOwnHicolorWithoutCacheIsLeftOut)
{
    touch(m_icons + QStringLiteral("/hicolor/scalable/apps/lindorel.svg"));
    EXPECT_TRUE(UtTrimIconSearchPaths());
    EXPECT_EQ(QIcon::themeSearchPaths(), QStringList({"/usr/share/icons", ":/icons"}));
    EXPECT_FALSE(UtTrimIconSearchPaths()); // nothing left to trim
}

TEST_F(IconSearchPath, UsersOwnThemeOrACacheFileKeepsTheFolder)
{
    struct Row
    {
        const char *label;
        QStringList files;
    };
    const Row rows[] = {
        {"a theme of the user's", {"/hicolor/scalable/apps/lindorel.svg", "/MyTheme/index.theme"}},
        {"hicolor with its cache", {"/hicolor/scalable/apps/lindorel.svg", "/hicolor/icon-theme.cache"}},
        {"no icons folder", {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        QDir(m_icons).removeRecursively();
        for (const QString &file : row.files)
            touch(m_icons + file);
        EXPECT_FALSE(UtTrimIconSearchPaths());
        EXPECT_EQ(QIcon::themeSearchPaths().first(), m_icons);
    }
}

} // namespace
