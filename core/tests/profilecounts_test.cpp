// A multi-line profile text whose stored Count claims two thousand million
// lines is rewritten without a delete for each number.

#include "core/profile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Catches the old Count from the file driving the loop that deletes the
// lines past the new text.
TEST(ProfileCounts, RewritingTextIgnoresAHugeOldCount)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a.ini"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Text-Rep-Note]\nCount=2000000000\nLine1=0;old one;\nLine2=0;old two;\n");
    f.close();
    ASSERT_TRUE(UtWriteProfileText(nullptr, file, QStringLiteral("Rep"), QStringLiteral("Note"), QStringLiteral("new")));
    UtFlushProfile(nullptr, file);
    QString text;
    UtGetProfileText(nullptr, file, QStringLiteral("Rep"), QStringLiteral("Note"), &text, true);
    EXPECT_EQ(text, QStringLiteral("new"));
    EXPECT_EQ(UtGetProfileInt(nullptr, file, QStringLiteral("Text-Rep-Note"), QStringLiteral("Count"), -1), 1);
    EXPECT_TRUE(UtGetProfileString(nullptr, file, QStringLiteral("Text-Rep-Note"), QStringLiteral("Line2"), QString()).isEmpty());
}

} // namespace
