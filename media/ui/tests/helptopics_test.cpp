// Every help topic that a window or dialog asks for by name is a page of the
// installed help (data/help), file name and extension included: a Help
// button that names "mediadialogs" instead of "mediadialogs.html" only ever
// says the page is missing.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

TEST(HelpTopics, EveryNamedTopicIsAnInstalledPage)
{
    const QString root = QStringLiteral(LINDOREL_SOURCE_DIR);
    const QString help = root + QStringLiteral("/data/help/");
    ASSERT_TRUE(QFileInfo::exists(help + QStringLiteral("mediadialogs.html")));
    const QRegularExpression call(QStringLiteral(R"re(ShowHelpTopic\(\s*QStringLiteral\("([^"]+)"\)\s*\))re"));
    int checked = 0;
    QStringList missing;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (relative.startsWith(QStringLiteral("build")) || relative.contains(QStringLiteral("/tests/")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const QString topic = m.next().captured(1);
            const QString page = topic.section(QLatin1Char('#'), 0, 0);
            ++checked;
            if (!QFileInfo::exists(help + page))
                missing << relative + QStringLiteral(": ") + topic;
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

} // namespace
