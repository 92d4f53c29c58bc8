#pragma once

// Compares a test's text with its golden file line by line; with
// LINDOREL_UPDATE_GOLDEN=1 set, writes the file anew instead (after a
// deliberate change). Header only.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace LindorelTest {

// firstDifferenceOnly: stop at the first line that differs (a layout whose
// later lines all shift after one change).
inline void CompareWithGoldenFile(const QString &actual, const QString &path, const QString &name,
                                  bool firstDifferenceOnly = false)
{
    if (qEnvironmentVariableIntValue("LINDOREL_UPDATE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(actual.toUtf8());
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList want = QString::fromUtf8(f.readAll()).split(u'\n');
    const QStringList got = actual.split(u'\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QString w = i < want.size() ? want[i] : QString();
        const QString a = i < got.size() ? got[i] : QString();
        if (firstDifferenceOnly)
            ASSERT_EQ(a.toStdString(), w.toStdString()) << name.toStdString() << " line " << i + 1;
        else
            EXPECT_EQ(a.toStdString(), w.toStdString()) << name.toStdString() << " line " << i + 1;
    }
}

} // namespace LindorelTest
