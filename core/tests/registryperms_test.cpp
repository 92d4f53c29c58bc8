// The user's settings file holds the user's ids (the record-hint user id
// among them): it is written readable by its owner only, and a copy left
// readable by others is put right at the next write.

#include "core/registry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

const QString kKey = QStringLiteral("Software\\Brindlemoth\\Lindorel\\2.0\\Preferences");

QFileDevice::Permissions OthersAndGroup()
{
    return QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
           QFileDevice::WriteOther | QFileDevice::ExeOther;
}

// Catches the user's hive written with the default (world-readable) mode.
TEST(RegistryPermissions, UserHiveIsOwnerOnly)
{
    const QString file = UtRegStoreFile(RegHive::CurrentUser);
    UtRegResetStore();
    QFile::remove(file);
    {
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::CurrentUser, kKey));
        ASSERT_TRUE(key.SetStringValue(QStringLiteral("UserId"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF")));
    }
    UtRegResetStore();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFile::permissions(file) & OthersAndGroup(), QFileDevice::Permissions());

    // A file made readable by others (an older version, a copy) is put right.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    {
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::CurrentUser, kKey));
        ASSERT_TRUE(key.SetDwordValue(QStringLiteral("Trace Level"), 3));
    }
    UtRegResetStore();
    EXPECT_EQ(QFile::permissions(file) & OthersAndGroup(), QFileDevice::Permissions());
    QFile::remove(file);
    UtRegResetStore();
}

} // namespace
