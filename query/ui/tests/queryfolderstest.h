// The fixture of the query dialog tests: a quiet model with the query
// dialogs' message services, and standard and custom query folders of the
// test's own in a temporary folder.

#pragma once

#include "core/startup.h"
#include "model/datamodel.h"
#include "query/qkquery.h"
#include "query/ui/queryui.h"
#include "testing/quietsink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

class QueryFoldersTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        InstallQueryDialogServices();
    }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        SetQueryFolders(QDir(root.path()).filePath(QStringLiteral("std")),
                        QDir(root.path()).filePath(QStringLiteral("cus")));
        QDir().mkpath(GetQueryFolder(false));
        QDir().mkpath(GetQueryFolder(true));
    }
    QTemporaryDir root;
};
