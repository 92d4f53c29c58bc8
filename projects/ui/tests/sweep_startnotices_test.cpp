// Two notices of the start of work: a new project whose imported GEDCOM file
// links media files that cannot be found offers to search for them, and the
// first start after replacing an older version shows the upgrade notes.

#include "app/tests/appfixture.h"

#include "core/registry.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "projects/migration.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectdlgs.h"
#include "projects/ui/projectops.h"
#include "projects/ui/projectwnd.h"

#include <QDir>
#include <QUrl>

namespace {

class StartNotices : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_openSampleAtStart = false;
    }
    void Start()
    {
        ASSERT_TRUE(StartApp());
        m_app->GetAppFolder(58, m_projects, false);
        ASSERT_FALSE(m_projects.isEmpty());
    }
    // A project made from a GEDCOM file with one picture link.
    bool CreateWithPicture(const QString &name, const QString &picture)
    {
        const QString gedcom = Home() + QStringLiteral("/import/%1.ged").arg(name);
        AppTestWriteFile(gedcom, "0 HEAD\n1 SOUR OTHER\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                                 "0 @I1@ INDI\n1 NAME Mabyn /Carrow/\n1 OBJE @M1@\n"
                                 "0 @M1@ OBJE\n1 FILE " + picture.toUtf8() + "\n2 FORM jpg\n"
                                 "0 TRLR\n");
        CProjectDlg window(m_app.get(), nullptr);
        NewProjectSettings s;
        s.importMode = 1;
        s.importPath = gedcom;
        s.copyMedia = false;
        s.name = name;
        s.location = m_projects;
        s.folderPath = m_projects + QLatin1Char('/') + name;
        s.makeDefault = false;
        return CreateNewProject(m_app.get(), s, &window);
    }
    QString m_projects;
};

const QString kBrokenOffer =
    QStringLiteral("The imported data contains 1 link(s) to external media files.  However 1 of these links is "
                   "'broken', meaning that the file cannot be found.  Would you like Lindorel to search now for the "
                   "missing file and repair broken links where possible?");

} // namespace

TEST_F(StartNotices, NewProjectWithBrokenMediaLinkOffersTheSearch)
{
    Start();
    // The picture is missing: the offer comes; No leaves the link as it is.
    Script().SetResponder([](const QString &, const QString &, int flags) {
        return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
    });
    ASSERT_TRUE(CreateWithPicture(QStringLiteral("Carrow"), Home() + QStringLiteral("/nowhere/portrait.jpg")));
    EXPECT_TRUE(Script().Texts().contains(kBrokenOffer)) << Script().Texts().join(u'|').toStdString();

    // A picture that is there: no offer.
    const QString picture = Home() + QStringLiteral("/pictures/portrait.jpg");
    AppTestWriteFile(picture, "not really a picture");
    const int before = int(Script().Texts().size());
    ASSERT_TRUE(CreateWithPicture(QStringLiteral("Carrow Found"), picture));
    for (int i = before; i < Script().Texts().size(); ++i)
        EXPECT_FALSE(Script().Texts()[i].startsWith(QStringLiteral("The imported data contains")));
}

TEST_F(StartNotices, FirstStartAfterAnOlderVersionShowsTheUpgradeNotes)
{
    Start();
    // The help pages the program opens, in place of a browser.
    struct Opened
    {
        QStringList urls;
        Opened()
        {
            UtSetDesktopOpener([this](const QUrl &url, QString *) {
                urls << url.toString();
                return true;
            });
        }
        ~Opened() { UtSetDesktopOpener(nullptr); }
    } files;
    const QString notes = QStringLiteral("You have upgraded to version 7 from an earlier version.  Please carefully "
                                         "read the upgrade notes in the Help (they will be displayed when you click "
                                         "OK below).  The notes include important information about customisations "
                                         "which, in some cases, may require further action by you.  Thank you.");
    CProjectModalDriver user([](QDialog &dialog) {
        dialog.reject();
        return dialog.result();
    });
    struct Case
    {
        int previous;
        bool shown;
    };
    for (const Case c : {Case{5, true}, Case{7, false}, Case{0, false}}) {
        SCOPED_TRACE(c.previous);
        CRegKey key;
        ASSERT_TRUE(key.Create(RegHive::LocalMachine, QString::fromLatin1(kRegProductKey)));
        key.SetDwordValue(QStringLiteral("PrevVer1"), c.previous);
        key.Close();
        ASSERT_TRUE(m_app->RunFirstRunTasks());
        files.urls.clear();
        const int before = int(Script().Texts().size());
        m_app->OpenWindow({.kind = WindowKind::ProjectWindow, .number = 1});
        const QStringList said = Script().Texts().mid(before);
        EXPECT_EQ(said.contains(notes), c.shown) << said.join(u'|').toStdString();
        EXPECT_EQ(!files.urls.isEmpty() && files.urls.first().contains(QStringLiteral("notesforupgradingusers")),
                  c.shown);
        // Once only: the next start of the Project Window says nothing.
        const int again = int(Script().Texts().size());
        m_app->OpenWindow({.kind = WindowKind::ProjectWindow, .number = 1});
        EXPECT_FALSE(Script().Texts().mid(again).contains(notes));
    }
}
