#pragma once

// The fixture the book tests share: the shipped report definitions from the
// build's data folder, the data model with the query services and the
// standard report kinds, one tree read for the whole suite, and a books
// folder of each test's own.

#include "books/bookmodel.h"
#include "model/datamodel.h"
#include "query/queryservices.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"
#include "testing/booksink.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class CBookTestReports final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override
    {
        return id == 3 || id == 20 ? QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Reports") : QString();
    }
};

class CBookTestBase : public ::testing::Test
{
protected:
    // From a suite's SetUpTestSuite: the model with the tree read from gedcom.
    static void SetUpModel(const QByteArray &gedcom, const QString &fileName)
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(gedcom, fileName), 0);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }
    void SetUp() override
    {
        SetRptFolderSink(&m_folders);
        FreeReportCatalog();
        const QString books = m_dir.path() + QStringLiteral("/Books");
        QDir().mkpath(books);
        TestBooks().SetBooksFolderFunction([books] { return books; });
    }
    void TearDown() override
    {
        TestBooks().SetBooksFolderFunction({});
        FreeReportCatalog();
        SetRptFolderSink(nullptr);
    }

    CBookTestReports m_folders;
    QTemporaryDir m_dir;
};
