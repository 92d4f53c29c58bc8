// The help pages and the roads to them: every page the code names ships,
// every context resolves, the pages hang together, and the Help menu, F1 and
// the dialogs' Help buttons open the right page in the browser.

#include "app/tests/appfixture.h"
#include "urlcatcher.h"

#include "app/commandtable.h"
#include "app/helpservice.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkview.h"
#include "diagram/ui/boxfeaturesdlg.h"
#include "workspace/subview.h"
#include "model/tree/recordnode.h"
#include "model/ui/datedlg.h"
#include "propbox/propertydlg.h"
#include "propbox/proppage.h"
#include "prefs/ui/prefsdialogs.h"
#include "projects/ui/projectwnd.h"
#include "ui/commands/commandids.h"
#include "ui/dialoghelp.h"
#include "ui/qkdialogex.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include <map>
#include <set>

namespace {

const QString kHelpSource = QStringLiteral(LINDOREL_HELP_SOURCE_DIR) + QLatin1Char('/');
const QString kHelpBuilt = QStringLiteral(LINDOREL_BUILD_DATA_DIR) + QStringLiteral("/Help/");

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every page of the help folder by file name.
QStringList helpPages(const QString &folder = kHelpSource)
{
    return QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// Whether the topic ("page.html" or "page.html#anchor") is a shipped page
// with that anchor.
bool topicResolves(const QString &folder, const QString &topic, QString *why)
{
    const QString page = topic.section(QLatin1Char('#'), 0, 0);
    const QString anchor = topic.contains(QLatin1Char('#')) ? topic.section(QLatin1Char('#'), 1) : QString();
    const QString text = readText(folder + page);
    if (text.isEmpty()) {
        *why = QStringLiteral("no page ") + page;
        return false;
    }
    if (!anchor.isEmpty() && !text.contains(QStringLiteral("id=\"%1\"").arg(anchor))) {
        *why = QStringLiteral("no anchor ") + anchor + QStringLiteral(" in ") + page;
        return false;
    }
    return true;
}

// The href and src targets of a page.
QStringList pageLinks(const QString &text)
{
    static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    QStringList out;
    for (auto it = link.globalMatch(text); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

} // namespace

// Catches a contexts file that names a page or anchor that does not ship,
// and a parser that misreads its lines.
TEST(HelpContexts, ParsesTheContextsSectionOnly)
{
    CHelpContexts contexts;
    contexts.Parse(QStringLiteral("; comment\n131072=ignored.html\n[Contexts]\n; a dialog\n 131177 = dateassistants.html#age \n"
                                  "bad line\nx=y.html\n131178=\n[Other]\n131179=other.html\n"));
    EXPECT_EQ(contexts.Page(131177), QStringLiteral("dateassistants.html#age"));
    EXPECT_TRUE(contexts.Page(131072).isEmpty());   // before the section
    EXPECT_TRUE(contexts.Page(131178).isEmpty());   // empty page
    EXPECT_TRUE(contexts.Page(131179).isEmpty());   // another section
    EXPECT_EQ(contexts.Pages().size(), 1);
}

TEST(HelpPages, ContextsFileNamesOnlyShippedPages)
{
    CHelpContexts contexts;
    ASSERT_TRUE(contexts.Load(kHelpSource + QStringLiteral("contexts.ini")));
    ASSERT_GT(contexts.Pages().size(), 0);
    for (auto it = contexts.Pages().cbegin(); it != contexts.Pages().cend(); ++it) {
        QString why;
        EXPECT_TRUE(topicResolves(kHelpSource, it.value(), &why)) << it.key() << ": " << why.toStdString();
    }
}

// Catches a dialog or window whose help context has no page: every entry of
// the registry is named in contexts.ini, and its page ships.
TEST(HelpPages, EveryRegisteredDialogAndWindowHasItsPage)
{
    CHelpContexts contexts;
    ASSERT_TRUE(contexts.Load(kHelpSource + QStringLiteral("contexts.ini")));
    std::set<int> ids;
    for (const auto *table : {&HelpDialogRegistry(), &HelpWindowRegistry()}) {
        for (const HelpDialogEntry &entry : *table) {
            SCOPED_TRACE(entry.what);
            const QString page = contexts.Page(kDialogHelpBase + entry.templateId);
            ASSERT_FALSE(page.isEmpty()) << "contexts.ini lacks " << kDialogHelpBase + entry.templateId;
            QString why;
            EXPECT_TRUE(topicResolves(kHelpSource, page, &why)) << why.toStdString();
            ids.insert(entry.templateId);
        }
    }
    // The ids the code passes without a dialog class of their own: the Date
    // Entry Assistant's tabs and the Preferences' pages.
    for (int id : {139, 140, 146, 142, 419, 437, 436, 293, 376, 673, 433, 626, 652, 501, 560, 438, 555, 982, 763, 710,
                   969, 1070, 765, 896, 1180, 788})
        EXPECT_TRUE(ids.count(id)) << id;
    // The dialogs' own constants agree with the registry.
    std::map<QString, int> byClass;
    for (const HelpDialogEntry &entry : HelpDialogRegistry())
        if (entry.className)
            byClass[QString::fromLatin1(entry.className)] = entry.templateId;
    EXPECT_EQ(byClass[QStringLiteral("CDateDlg")], CDateDlg::kTemplateId);
    EXPECT_EQ(byClass[QStringLiteral("CTimelineFactsDlg")], CTimelineFactsDlg::kTemplateId);
}

// Catches a page that a Help button or link names but that does not ship:
// every page name in the program's sources (outside the website generator,
// whose pages are its own) resolves.
TEST(HelpPages, EveryTopicTheCodeNamesShips)
{
    static const QRegularExpression topic(QStringLiteral("\"([A-Za-z0-9_-]+\\.html(?:#[A-Za-z0-9_-]+)?)\""));
    const QString root = QStringLiteral(LINDOREL_SOURCE_DIR) + QLatin1Char('/');
    int found = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size());
        if (relative.startsWith(QLatin1String("website/")) || relative.startsWith(QLatin1String("build")) ||
            relative.contains(QLatin1String("/tests/")) || relative.startsWith(QLatin1String("devtools/")))
            continue;
        const QString text = readText(path);
        for (auto m = topic.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            QString why;
            EXPECT_TRUE(topicResolves(kHelpSource, name, &why)) << relative.toStdString() << ": " << why.toStdString();
            ++found;
        }
    }
    EXPECT_GT(found, 10);
}

// Catches broken links and pictures, links that leave the help folder, and
// pages that nobody can reach from the contents.
TEST(HelpPages, LinksResolveAndEveryPageIsReachableFromTheContents)
{
    const QStringList pages = helpPages();
    ASSERT_TRUE(pages.contains(QString::fromLatin1(HelpPage::Contents)));
    for (const QString &page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString text = readText(kHelpSource + page);
        EXPECT_TRUE(text.startsWith(QLatin1String("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"")));
        EXPECT_TRUE(text.contains(QLatin1String("href=\"help.css\"")));
        for (const QString &link : pageLinks(text)) {
            EXPECT_FALSE(link.contains(QLatin1String("://")) || link.startsWith(QLatin1Char('/'))) << link.toStdString();
            if (link.startsWith(QLatin1Char('#'))) {
                EXPECT_TRUE(text.contains(QStringLiteral("id=\"%1\"").arg(link.mid(1)))) << link.toStdString();
                continue;
            }
            if (link.endsWith(QLatin1String(".js")))
                continue;   // the search index, made at build time (checked below)
            QString why;
            EXPECT_TRUE(topicResolves(kHelpSource, link, &why)) << why.toStdString();
        }
    }
    std::set<QString> reached{QString::fromLatin1(HelpPage::Contents)};
    QStringList queue{QString::fromLatin1(HelpPage::Contents)};
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        for (const QString &link : pageLinks(readText(kHelpSource + page))) {
            const QString target = link.section(QLatin1Char('#'), 0, 0);
            if (target.endsWith(QLatin1String(".html")) && reached.insert(target).second)
                queue << target;
        }
    }
    for (const QString &page : pages)
        EXPECT_TRUE(reached.count(page)) << page.toStdString() << " cannot be reached from the contents";
}

// Catches a search that misses pages or words: the built index lists every
// page, and "autotext" finds the autotext pages.
TEST(HelpPages, SearchIndexHoldsEveryPage)
{
    const QString index = readText(kHelpBuilt + QStringLiteral("searchindex.js"));
    ASSERT_FALSE(index.isEmpty()) << "the build made no search index";
    const QStringList built = helpPages(kHelpBuilt);
    EXPECT_EQ(built, helpPages());   // the build mirrors the folder
    for (const QString &page : helpPages())
        EXPECT_TRUE(index.contains(QStringLiteral("[\"%1\",").arg(page))) << page.toStdString();
    static const QRegularExpression autotext(QStringLiteral("\"autotext\":\\[([0-9,]+)\\]"));
    const auto match = autotext.match(index);
    ASSERT_TRUE(match.hasMatch());
    static const QRegularExpression pageList(QStringLiteral("LINDOREL_HELP_PAGES = \\[(.*)\\];\\n"));
    const QString pagesText = pageList.match(index).captured(1);
    QStringList names;
    static const QRegularExpression entry(QStringLiteral("\\[\"([^\"]+)\","));
    for (auto it = entry.globalMatch(pagesText); it.hasNext();)
        names << it.next().captured(1);
    QStringList hits;
    for (const QString &n : match.captured(1).split(QLatin1Char(',')))
        hits << names.value(n.toInt());
    EXPECT_TRUE(hits.contains(QStringLiteral("manageautotextdialog.html")));
    EXPECT_TRUE(hits.contains(QStringLiteral("howto_createeditanddeleteautotext.html")));
}

TEST(HelpPages, MainFrameOwnPages)
{
    const struct
    {
        int resource, command, mode;
        const char *page;
    } rows[] = {{251, 1, 1, "bookwindow.html"}, {251, 1, 0, ""},           {476, 1, 2, "overrideboxfeatures.html"},
                {476, 1, 1, ""},                {635, 1, 0, "mediawindow.html"}, {755, 1, 0, "mapwindow.html"},
                {785, 1, 2, "websearchwindow.html"}, {785, 2, 0, ""},       {30, 1, 0, ""}};
    for (const auto &row : rows)
        EXPECT_EQ(MainFrameOwnHelpTopic(kDialogHelpBase + row.resource, row.command, row.mode),
                  QString::fromLatin1(row.page))
            << row.resource << " mode " << row.mode;
}

TEST(HelpPages, PageUrlCarriesTheAnchor)
{
    const QUrl url = HelpPageUrl(QStringLiteral("/opt/lindorel/Help/"), QStringLiteral("dateassistants.html#period"));
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), QStringLiteral("/opt/lindorel/Help/dateassistants.html"));
    EXPECT_EQ(url.fragment(), QStringLiteral("period"));
}

// ---------------------------------------------------------------------------
// In the running program

class HelpRoads : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_web, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        AppTest::TearDown();
    }
    void StartSample()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_TRUE(m_frame);
    }
    bool Run(int id)
    {
        m_frame->Commands()->Update(id);
        return m_frame->ExecuteCommand(id);
    }
    // The page part of the last URL opened ("page.html#anchor"), empty when none.
    QString LastPage() const
    {
        if (m_urls.urls.isEmpty())
            return QString();
        QUrl url(m_urls.urls.last());
        const QUrl forward = HelpForwardTarget(url.toLocalFile());
        if (forward.isValid() && !forward.isEmpty())
            url = forward;
        const QString file = QFileInfo(url.toLocalFile()).fileName();
        return url.hasFragment() ? file + QLatin1Char('#') + url.fragment() : file;
    }
    void ExpectOpened(const QString &page)
    {
        ASSERT_FALSE(m_urls.urls.isEmpty());
        QUrl url(m_urls.urls.last());
        EXPECT_TRUE(url.isLocalFile());
        const QUrl forward = HelpForwardTarget(url.toLocalFile());
        if (!forward.isEmpty()) {
            // An anchor goes through a forwarding page, which names the page.
            EXPECT_TRUE(url.hasFragment() == false);
            EXPECT_TRUE(forward.hasFragment());
            url = forward;
        }
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile())) << url.toLocalFile().toStdString();
        EXPECT_TRUE(url.toLocalFile().contains(QStringLiteral("/Help/")));
        EXPECT_EQ(LastPage(), page);
    }
    // No message said a page is missing.
    void ExpectNoMissingPage()
    {
        for (const QString &text : Script().Texts())
            EXPECT_FALSE(text.contains(QStringLiteral("help page"))) << text.toStdString();
    }
    UrlCatcher m_urls;
    UrlCatcher m_web;
    CMainFrame *m_frame = nullptr;
};

// Catches Help menu commands that stay greyed or open the wrong page.
TEST_F(HelpRoads, HelpMenuOpensTheContentsGettingStartedAndSearchPages)
{
    StartSample();
    const struct
    {
        int id;
        const char *page;
    } rows[] = {{CommandId::HelpFinder, HelpPage::Contents},
                {CommandId::DefaultHelp, HelpPage::Contents},
                {CommandId::HelpGettingStarted, HelpPage::GettingStarted},
                {CommandId::HelpSearch, HelpPage::Search},
                {CommandId::HelpLearnToGetStarted, "introductiontosourcedrivendataentry.html"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(Run(row.id));
        ExpectOpened(QString::fromLatin1(row.page));
    }
    ExpectNoMissingPage();
}

// Catches F1 that does nothing in a main window, or opens another window's
// page: F1 and Shift+F1 are the main window's keys, and Help with Current
// View opens the page of the active window.
TEST_F(HelpRoads, F1OpensThePageOfTheActiveMainWindow)
{
    StartSample();
    QAction *f1 = m_frame->Commands()->Action(CommandId::Help);
    ASSERT_TRUE(f1);
    EXPECT_EQ(f1->shortcut(), QKeySequence(Qt::Key_F1));
    ASSERT_TRUE(m_frame->Commands()->Action(CommandId::ContextHelp));
    EXPECT_EQ(m_frame->Commands()->Action(CommandId::ContextHelp)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));

    ASSERT_TRUE(m_app->OpenView(SubViewKind::Media, nullptr, false));
    SpinIdle(3);
    ASSERT_TRUE(Run(CommandId::Help));
    ExpectOpened(QStringLiteral("mediawindow.html"));

    CSubView *focus = m_app->OpenWindow({.kind = SubViewKind::Focus});
    ASSERT_TRUE(focus);
    m_app->ActivateSubViewFrame(focus->GetParentView());
    SpinIdle(3);
    ASSERT_TRUE(Run(CommandId::HelpCurrentView));
    ExpectOpened(QStringLiteral("focuswindow.html"));
    ASSERT_TRUE(Run(CommandId::ContextHelp));
    ExpectOpened(QStringLiteral("focuswindow.html"));
    ExpectNoMissingPage();
}

// Catches dialog help that opens nothing: a Date Entry Assistant's Help
// opens the page of its tab, Select Timeline Facts its named page, and F1 in
// a dialog presses its Help button.
TEST_F(HelpRoads, DialogHelpButtonsAndF1OpenTheirPages)
{
    StartSample();
    {
        CDateDlg dialog(QString(), m_frame);
        dialog.show();
        dialog.SelectTab(1);
        auto *help = dialog.findChild<QPushButton *>(QString::number(CommandId::Help));
        ASSERT_TRUE(help);
        help->click();
        ExpectOpened(QStringLiteral("dateassistants.html#period"));
        // F1 with the dialog active (the main window's own F1 does not answer).
        dialog.SelectTab(3);
        QApplication::setActiveWindow(&dialog);
        SpinIdle(2);
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
        ExpectOpened(QStringLiteral("dateassistants.html#range"));
        QApplication::setActiveWindow(m_frame);
    }
    {
        CTimelineFactsDlg dialog(m_frame);
        dialog.show();
        QPushButton *help = nullptr;
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (CHelpButtonGuard::IsHelpButton(b))
                help = b;
        ASSERT_TRUE(help);
        EXPECT_TRUE(help->isEnabled());
        help->click();
        ExpectOpened(QStringLiteral("selecttimelinefactsdialog.html"));
    }
    {
        // Override Box Features has its own page; the Help button opens it once.
        CBoxFeaturesDlg dialog(m_frame);
        dialog.show();   // override mode: no rule given
        QPushButton *help = nullptr;
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (CHelpButtonGuard::IsHelpButton(b))
                help = b;
        ASSERT_TRUE(help);
        const auto before = m_urls.urls.size();
        help->click();
        EXPECT_EQ(m_urls.urls.size(), before + 1) << "one page, not the dialog's general page too";
        ExpectOpened(QStringLiteral("overrideboxfeatures.html"));
        dialog.reject();
    }
    {
        CProjectDlg window(m_app.get(), m_frame);
        window.show();
        auto *help = window.findChild<QPushButton *>(QString::number(CommandId::Help));
        ASSERT_TRUE(help);
        help->click();
        ExpectOpened(QStringLiteral("ProjectWindow.html"));
        window.reject();
    }
    ExpectNoMissingPage();
}

// Catches F1 in the Property Box opening the main window's page, or a page
// that is not shipped: F1 with the focus on a tab opens that tab's page; a
// tab without its own page opens the box's general page.
TEST_F(HelpRoads, F1InThePropertyBoxOpensThePageOfItsTab)
{
    StartSample();
    m_app->OpenWindow({.kind = WindowKind::PropertyBox});
    SpinIdle(3);
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box);
    auto first = [](int kind) { return dynamic_cast<CRecordNode *>(CDataNode::GetRecordRoot(kind)->GetFirstChild()); };
    const struct
    {
        int kind;
        int pageKind;
        const char *page;
    } rows[] = {{0, kPropPageFacts, "PropertyBoxFactsTab.html"},
                {0, kPropPageIndMain, "PropertyBoxMainTabForIndividual.html"},
                {0, kPropPageNotes, "PropertyBoxNotesTab.html"},
                {1, kPropPageGeneric, "propertybox.html"},
                {3, kPropPageSrcText, "propertybox.html"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.page);
        CRecordNode *record = first(row.kind);
        ASSERT_TRUE(record);
        box->ShowRecord(record);
        const int tab = box->FindTabByPageKind(row.pageKind);
        ASSERT_GE(tab, 0);
        box->SelectTab(tab);
        SpinIdle(2);
        QWidget *target = box->GetCurrentPage();
        ASSERT_TRUE(target);
        target->setFocus();
        if (QWidget *inner = box->focusWidget(); inner && box->isAncestorOf(inner))
            target = inner;
        const qsizetype before = m_urls.urls.size();
        QTest::keyClick(target, Qt::Key_F1);
        EXPECT_EQ(m_urls.urls.size(), before + 1);
        ExpectOpened(QString::fromLatin1(row.page));
    }
    ExpectNoMissingPage();
}

// Catches Help buttons left greyed or answering nothing: a Help button with
// no handler of its own opens its dialog's page by template id (the contents
// for a dialog without one), and one greyed only for want of the pages comes
// back.
TEST_F(HelpRoads, HelpButtonsWithoutAHandlerOpenTheirDialogsPage)
{
    StartSample();
    CQkDialogEx known(CDateDlg::kTemplateId, m_frame);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, &known);
    QPushButton *help = box->button(QDialogButtonBox::Help);
    help->setObjectName(QString::number(CommandId::Help));
    help->setEnabled(false);
    help->setToolTip(QStringLiteral("Help is not installed."));
    known.show();
    SpinIdle(3);
    EXPECT_TRUE(help->isEnabled());
    EXPECT_TRUE(help->toolTip().isEmpty());
    help->click();
    ExpectOpened(QStringLiteral("dateassistants.html#date"));

    QDialog unknown(m_frame);
    auto *plain = new QPushButton(QStringLiteral("&Help"), &unknown);
    unknown.show();
    SpinIdle(3);
    plain->click();
    ExpectOpened(QString::fromLatin1(HelpPage::Contents));

    // A dialog whose button has its own page keeps it (one page, not two).
    QDialog own(m_frame);
    auto *topic = new QPushButton(QStringLiteral("Help"), &own);
    QObject::connect(topic, &QPushButton::clicked, &own,
                     [this] { m_app->ShowHelpTopic(QStringLiteral("finddialog.html")); });
    own.show();
    SpinIdle(3);
    const int before = int(m_urls.urls.size());
    topic->click();
    EXPECT_EQ(int(m_urls.urls.size()), before + 1);
    ExpectOpened(QStringLiteral("finddialog.html"));
    ExpectNoMissingPage();
}

// Catches an anchor lost on the way to the browser, and a forwarding page
// written outside the user's folder: "page#anchor" opens a page of ours
// that forwards to the anchor; a page without one opens directly.
TEST_F(HelpRoads, AnchorsGoThroughAForwardingPageInTheUsersFolder)
{
    const QString folder = QStringLiteral("/opt/lindorel/Help/");
    const QUrl plain = HelpLaunchUrl(folder, QStringLiteral("mapwindow.html"));
    EXPECT_EQ(plain, QUrl::fromLocalFile(folder + QStringLiteral("mapwindow.html")));

    const QUrl anchored = HelpLaunchUrl(folder, QStringLiteral("dateassistants.html#period"));
    ASSERT_TRUE(anchored.isLocalFile());
    EXPECT_TRUE(anchored.toLocalFile().startsWith(m_home.path())) << anchored.toLocalFile().toStdString();
    const QUrl target = HelpForwardTarget(anchored.toLocalFile());
    EXPECT_EQ(target.toLocalFile(), folder + QStringLiteral("dateassistants.html"));
    EXPECT_EQ(target.fragment(), QStringLiteral("period"));

    const QUrl odd = HelpLaunchUrl(folder, QStringLiteral("x.html#../../a\"b<c>"));
    const QFileInfo written(odd.toLocalFile());
    EXPECT_EQ(written.absolutePath(), QFileInfo(anchored.toLocalFile()).absolutePath());
    EXPECT_EQ(HelpForwardTarget(odd.toLocalFile()).toLocalFile(), folder + QStringLiteral("x.html"));
    EXPECT_FALSE(readText(odd.toLocalFile()).contains(QStringLiteral("<c>")));
    EXPECT_TRUE(HelpForwardTarget(folder + QStringLiteral("nothing.html")).isEmpty());
}

// Catches a context that opens nothing, and a missing page reported as
// success: an unknown context opens the contents; a page that is not there
// gives a message naming where it should be.
TEST_F(HelpRoads, UnknownContextOpensTheContentsAndMissingPageNamesItsPath)
{
    StartSample();
    m_app->ShowHelpContext(kDialogHelpBase + 99999, 0);
    ExpectOpened(QString::fromLatin1(HelpPage::Contents));
    m_app->ShowHelpContext(kDialogHelpBase + 1105, 0);
    ExpectOpened(QStringLiteral("dateassistants.html#date"));
    m_app->ShowHelpContext(kDialogHelpBase + 5, 1);   // script help: our plugins page until it ships
    ExpectOpened(QStringLiteral("plugins.html"));

    const int urls = int(m_urls.urls.size());
    const int messages = Script().Count();
    m_app->ShowHelpTopic(QString());   // nothing
    EXPECT_EQ(Script().Count(), messages);
    m_app->ShowHelpTopic(QStringLiteral("nosuchpage.html"));
    EXPECT_EQ(int(m_urls.urls.size()), urls);
    ASSERT_EQ(Script().Count(), messages + 1);
    EXPECT_TRUE(Script().Texts().last().contains(QStringLiteral("/Help/nosuchpage.html")))
        << Script().Texts().last().toStdString();
}
