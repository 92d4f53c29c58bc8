#pragma once

// The website windows' tests: the sample project read from its GEDCOM file,
// a Packages folder in a temporary folder, the shipped report definitions
// installed into a temporary standard folder, and a host that records what
// the windows ask of the application.

#include "website/ui/websiteui.h"
#include "website/webpackagesettings.h"
#include "testing/webfixture.h"

#include "core/startup.h"
#include "core/utfile.h"
#include "media/isimage.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

namespace WebUiTest {

class FakeHost final : public CWebUiHost
{
public:
    QString packages;
    QString documents;
    int saves = 0;
    bool saveResult = true;
    QStringList helpTopics;
    QString PackagesFolder() const override { return packages; }
    QString DocumentsFolder() const override { return documents; }
    bool SaveDocument() override
    {
        ++saves;
        return saveResult;
    }
    void ShowHelpTopic(const QString &topic) override { helpTopics << topic; }
    QWidget *MainWindow() const override { return nullptr; }
};

class ReportFolders final : public CRptFolderSink
{
public:
    QString root;
    QString AppFolder(int id) override
    {
        switch (id) {
        case 3: return QStringLiteral(LINDOREL_BUILD_DATA_DIR) + QStringLiteral("/Reports");
        case 20: return root + QStringLiteral("/Standard");
        case 21: return root + QStringLiteral("/Custom");
        case 35: return root + QStringLiteral("/Plugins");
        default: return QString();
        }
    }
};

inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteText(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Writes a picture of the size; its path.
inline QString WritePicture(const QString &folder, const QString &name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(120, 160, 200));
    const QString path = QDir(folder).filePath(name);
    image.save(path);
    return path;
}

struct SiteProblems
{
    QStringList problems;
    int pages = 0;
    int links = 0;
};

// Every page parses as XML, and every link to a site file and every picture
// names a file that exists in the site folder.
inline SiteProblems CheckSite(const QString &site)
{
    SiteProblems out;
    const QDir dir(site);
    for (const QString &name : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        ++out.pages;
        QXmlStreamReader xml(ReadBytes(dir.filePath(name)));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto attrs = xml.attributes();
            QString target;
            if (xml.name() == QLatin1String("a") || xml.name() == QLatin1String("link"))
                target = attrs.value(QStringLiteral("href")).toString();
            else if (xml.name() == QLatin1String("img") || xml.name() == QLatin1String("script"))
                target = attrs.value(QStringLiteral("src")).toString();
            if (target.isEmpty() || target.startsWith(QLatin1Char('#')) || !QUrl(target).scheme().isEmpty())
                continue;
            ++out.links;
            const QString file = QUrl::fromPercentEncoding(target.section(QLatin1Char('#'), 0, 0).toUtf8());
            if (!QFileInfo::exists(dir.filePath(file)))
                out.problems << name + QStringLiteral(": missing ") + target;
        }
        if (xml.hasError())
            out.problems << name + QStringLiteral(": ") + xml.errorString();
    }
    return out;
}

class WebUiFixture : public WebTest::WebModelTest
{
protected:
    void SetUp() override
    {
        WebTest::WebModelTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        const QString ged = WebTest::SampleGedcomPath();
        WebTest::MediaProject().folder = QFileInfo(ged).absolutePath();
        SetMediaProjectSink(&WebTest::MediaProject());
        ASSERT_TRUE(WebTest::ReadWebGedcom(TestFiles::ReadBytes(ged)));
        host.packages = temp.path() + QStringLiteral("/Packages");
        host.documents = temp.path() + QStringLiteral("/Documents");
        QDir().mkpath(host.packages);
        QDir().mkpath(host.documents);
        SetWebUiHost(&host);
        folders.root = temp.path() + QStringLiteral("/Reports");
        QDir().mkpath(folders.root + QStringLiteral("/Custom"));
        SetRptFolderSink(&folders);
        RegisterStandardReportKinds();
    }
    void TearDown() override
    {
        ResetWebFolderOps();
        SetRptFolderSink(nullptr);
        SetWebUiHost(nullptr);
        WebTest::WebModelTest::TearDown();
    }
    QString PackageFolder(const QString &name) const { return host.packages + QLatin1Char('/') + name; }

    QTemporaryDir temp;
    FakeHost host;
    ReportFolders folders;
    CUtMessageScript script;
};

} // namespace WebUiTest
