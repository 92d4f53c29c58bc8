// Report definitions and the factory: type tags, the catalog, and the checks
// made when a definition is opened.

#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"

#include "core/profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CFolders : public CRptFolderSink
{
public:
    explicit CFolders(const QString &root) : m_root(root)
    {
        for (const char *sub : {"Program", "Program/special", "Standard", "Custom", "Plugins"})
            QDir().mkpath(m_root + u'/' + QLatin1String(sub));
    }
    QString AppFolder(int id) override
    {
        switch (id) {
        case 3: return m_root + QStringLiteral("/Program");
        case 20: return m_root + QStringLiteral("/Standard");
        case 21: return m_root + QStringLiteral("/Custom");
        case 35: return m_root + QStringLiteral("/Plugins");
        default: return QString();
        }
    }
    QString m_root;
};

void WriteFile(const QString &path, const QString &text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    f.close();
    UtFlushProfile(nullptr, path);
}

class CPlainKind : public CReportKindCreator
{
public:
    CNewReport *Create(int typeIndex, const QString &name, int location, int, int, const QString &, void *owner,
                       QString &) override
    {
        ++made;
        return new CNewReport(typeIndex, name, location, owner);
    }
    int made = 0;
};

struct FolderScope
{
    QTemporaryDir dir;
    CFolders folders{dir.path()};
    FolderScope() { SetRptFolderSink(&folders); FreeReportCatalog(); }
    ~FolderScope() { SetRptFolderSink(nullptr); FreeReportCatalog(); }
};

}   // namespace

TEST(ReportFactory, TypeTags)
{
    struct Case { const char *tag; int type; int sub; };
    const Case cases[] = {{"rec-src", 6, 3}, {"Data-Addr", 7, 6}, {"Source", 2, 0}, {"INDIVIDUAL", 0, 0},
                          {"Anc-Gen", 9, 0}, {"Plugin", 14, 0}, {"", -1, 0}, {"Nonsense", -1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        int sub = -5;
        EXPECT_EQ(ReportTypeFromTag(QLatin1String(c.tag), &sub), c.type);
        EXPECT_EQ(sub, c.sub);
    }
}

TEST(ReportFactory, Catalog)
{
    FolderScope scope;
    WriteFile(scope.folders.AppFolder(3) + QStringLiteral("/special/catalog.qkdata"),
              QStringLiteral("COUNT= 4\nFamily Group Sheet=main\nNarr One=Narr\nScripted=main=plugin\n"
                             "Commas=detail,plugin\nbeyond the count=misc\n"));
    const ReportCatalogEntry *e = FindReportCatalogEntry(QStringLiteral("scripted"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->plugin);
    EXPECT_EQ(GetReportCategory(QStringLiteral("Narr One")), 1);
    EXPECT_EQ(GetReportCategory(QStringLiteral("Commas")), 0);
    EXPECT_FALSE(FindReportCatalogEntry(QStringLiteral("Commas"))->plugin);
    EXPECT_EQ(GetReportCategory(QStringLiteral("beyond the count")), 5);

    FreeReportCatalog();
    WriteFile(scope.folders.AppFolder(3) + QStringLiteral("/special/catalog.qkdata"),
              QStringLiteral("count=0\nFamily Group Sheet=narr\n"));
    EXPECT_EQ(GetReportCategory(QStringLiteral("Family Group Sheet")), 5);
}

TEST(ReportFactory, OpenReport_ChecksVersionTemplateAndClass)
{
    FolderScope scope;
    CPlainKind kind;
    RegisterReportKind(1, &kind);
    const QString program = scope.folders.AppFolder(3);
    const QString custom = scope.folders.AppFolder(21);
    WriteFile(program + QStringLiteral("/Family Group Sheet.qkr"),
              QStringLiteral("[Lindorel Report]\r\nVersion=7\r\nClass=Family\r\nTemplate=Family Group Sheet\r\n"));
    WriteFile(program + QStringLiteral("/Odd.qkr"), QStringLiteral("[Lindorel Report]\r\nClass=Oddity\r\n"));
    struct Case { const char *name; const char *body; const char *error; bool made; };
    const Case cases[] = {
        {"Mine", "Version=7\r\nTemplate=Family Group Sheet (for Web or CD)\r\n", "Report not found", false},
        {"Mine2", "Version=7\r\nTemplate=Family Group Sheet\r\n", "", true},
        {"NoVersion", "Template=Family Group Sheet\r\n", "", true},
        {"Newer", "Version=8\r\nTemplate=Family Group Sheet\r\n",
         "Your version of Lindorel does not support this report.  You need a more recent version.", false},
        {"NoTemplate", "Version=7\r\n", "Report not found", false},
        {"OddType", "Version=7\r\nTemplate=Odd\r\n", "Report type not recognised", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(custom + u'/' + QLatin1String(c.name) + QStringLiteral(".qkr"),
                  QStringLiteral("[Lindorel Report]\r\n") + QLatin1String(c.body));
        QString error;
        const int before = kind.made;
        std::unique_ptr<CNewReport> report(OpenReport(QLatin1String(c.name), kRptCustom, error));
        EXPECT_EQ(error, QLatin1String(c.error));
        EXPECT_EQ(report != nullptr, c.made);
        EXPECT_EQ(kind.made - before, c.made ? 1 : 0);
        if (report) {
            EXPECT_EQ(report->TypeIndex(), 1);
            EXPECT_EQ(report->GetReportName(), QLatin1String(c.name));
        }
    }
    RegisterReportKind(1, nullptr);
}

TEST(ReportFactory, InstallAndListStandardTypes)
{
    FolderScope scope;
    const QString program = scope.folders.AppFolder(3);
    WriteFile(program + QStringLiteral("/b report.qkr"), QStringLiteral("[Lindorel Report]\r\n"));
    WriteFile(program + QStringLiteral("/A report.qkr"), QStringLiteral("[Lindorel Report]\r\n"));
    WriteFile(scope.folders.AppFolder(20) + QStringLiteral("/A report.qkr"), QStringLiteral("kept"));
    EXPECT_TRUE(InstallStdReportTypes(nullptr));
    EXPECT_FALSE(InstallStdReportTypes(nullptr));
    QFile kept(scope.folders.AppFolder(20) + QStringLiteral("/A report.qkr"));
    kept.open(QIODevice::ReadOnly);
    EXPECT_EQ(kept.readAll(), QByteArray("kept")) << "an existing copy is not overwritten";
    QStringList names;
    ListReportFiles(names, kRptStandard);
    EXPECT_EQ(names, (QStringList{QStringLiteral("A report"), QStringLiteral("b report")}));
}

// A report saved as a custom report type is found again by its new name, and
// a new report object of that name loads the saved options.
TEST(ReportFactory, SaveAsCustom_ThenLoadedByName)
{
    FolderScope scope;
    CNewReport report(1, QStringLiteral("Family Group Sheet"), kRptStandard);
    report.options.cls = QStringLiteral("Family");
    report.options.templ = QStringLiteral("Family Group Sheet");
    report.options.marginLeft = 777;
    report.SaveAsCustom(QStringLiteral("My Sheet"));
    EXPECT_EQ(report.Location(), kRptCustom);
    EXPECT_EQ(report.GetReportName(), QStringLiteral("My Sheet"));
    CNewReport again(1, QStringLiteral("My Sheet"), kRptCustom);
    EXPECT_EQ(again.options.marginLeft, 777);
    again.options.marginLeft = 1;
    again.LoadDefinitionOptions();
    EXPECT_EQ(again.options.marginLeft, 777);
    QStringList names;
    ListReportFiles(names, kRptCustom);
    EXPECT_EQ(names, QStringList{QStringLiteral("My Sheet")});
}
