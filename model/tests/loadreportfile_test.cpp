// Where load reports go: they hold people's names, so they are written into
// the caller's folder or the user's own data folder, readable by the user
// only, never into the shared temporary folder.

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/loadreport.h"

#include "gedcomio_fixture.h"
#include "testing/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool LoadReportOnlyOwnerReads(const QString &path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    return (p & QFileDevice::ReadOwner) && !(p & others);
}

// The fault: with no folder given the report went to the system's temporary
// folder under a name anyone could guess, readable by every local user.
TEST(LoadReportFile, WrittenForTheUserOnly)
{
    CLoadReport report;
    report.Warn(3, QStringLiteral("Ann Smith's birth date could not be read"));
    QTemporaryDir project;
    ASSERT_TRUE(project.isValid());
    const struct { const char *name; QString folder; QString expectedFolder; } cases[] = {
        {"project folder", project.path() + QStringLiteral("/Log Files"), project.path() + QStringLiteral("/Log Files")},
        {"no folder given", QString(), LindorelTest::homeDir() + QStringLiteral("/Log Files")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = report.WriteFile(QStringLiteral("/somewhere/Smith.ged"), c.folder);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(c.expectedFolder).absoluteFilePath());
        EXPECT_TRUE(LoadReportOnlyOwnerReads(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("Ann Smith"));
    }
    // The user's own report folder is closed to others too.
    const QFileDevice::Permissions folder = QFileInfo(LoadReportUserFolder()).permissions();
    EXPECT_FALSE(folder & (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup));
}

// A load with problems and no report folder: the reader's report lands in the
// user's own folder, not in the temporary folder.
TEST(LoadReportFile, ReaderDefaultIsTheUsersFolder)
{
    GedioTest::NullSink sink;
    ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&sink));
    GedcomReadOptions options;
    options.foreignFile = true;
    GedcomReadResult result;
    ReadGedcomFile(GedioTest::FixturePath(QStringLiteral("repairs/kept_pointers.ged")), options, &result);
    FreeDataModel();
    ASSERT_FALSE(result.reportPath.isEmpty());
    EXPECT_EQ(QFileInfo(result.reportPath).absolutePath(), QFileInfo(LoadReportUserFolder()).absoluteFilePath());
    EXPECT_TRUE(LoadReportOnlyOwnerReads(result.reportPath));
}

} // namespace
