// shots <output folder>: pictures of the Project Window and its dialogs, the
// Query and Report Windows, the file links and file statistics dialogs and the
// diagrams of the sample project and an 8-column grid box, for a person to look at. Each scene runs the
// application on a user state of its own in a temporary folder (never the
// user's); run it under a real display for faithful pictures, or with
// QT_QPA_PLATFORM=offscreen.

#include "report/ui/reportsubview.h"
#include "report/ui/rptpagedlgs.h"
#include "report/ui/rptoptsdlg.h"
#include "report/ui/rptoptspages.h"
#include "report/engine/newreport.h"
#include "report/ui/rptwnd.h"
#include "richtext/edit/qkricheditctrl.h"
#include "richtext/rtfreader.h"
#include "report/writers/rptrtfwriter.h"
#include "report/writers/rpthtmlwriter.h"
#include "report/engine/rptopen.h"
#include <QTabWidget>
#include <QPrinter>
#include <QPageLayout>
#include <QPageSize>
#include "records/ui/finddlg.h"
#include "records/ui/howrelateddlg.h"
#include "records/ui/validatedlg.h"
#include "records/ui/backupexitdlg.h"
#include "records/ui/addreldlgs.h"
#include "recordlists/ui/closerelsdlg.h"
#include "records/ui/filelistdlgs.h"
#include "records/ui/chooselangdlg.h"
#include "records/ui/groupsdlg.h"
#include "records/ui/multidlg.h"
#include "records/ui/wordsplitdlg.h"
#include "records/ui/splashwnd.h"
#include "media/ui/renamedlg.h"
#include "records/ui/recidsdlg.h"
#include "records/ui/reorderdlg.h"
#include "records/ui/searchreplacedlg.h"
#include "app/childframe.h"
#include "diagram/ui/diagramsubview.h"
#include "app/previewview.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "query/ui/querysubview.h"
#include "app/propertyboxhost.h"
#include "recordlists/ui/recordssubview.h"
#include "propbox/controls/atomeditdlgs.h"
#include "propbox/custom/pdcustomizedlg.h"
#include "core/ui/messageservice.h"
#include "propbox/controls/atomlistdlg.h"
#include "propbox/controls/enumsdnewvaluedlg.h"
#include "propbox/controls/listchooserdlg.h"
#include "model/records/srcrec.h"
#include "propbox/datactlatom.h"
#include "propbox/datactldate.h"
#include "propbox/datactlrich.h"
#include "model/values/atommgr.h"
#include "propbox/pages/proppagemedia.h"
#include "propbox/pages/proppagenotes.h"
#include "propbox/propertydlg.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/pages/proppageindmain.h"
#include "propbox/panels/parentdlg.h"
#include "propbox/panels/namesdlg.h"
#include "propbox/panels/pedigreedlg.h"
#include "propbox/citationwindow.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/panels/witnesseditdlg.h"
#include "propbox/panels/witnessesdlg.h"
#include "propbox/panels/spousetab.h"
#include "propbox/scrollablepanel.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/edit/richlinkdlgs.h"
#include "richtext/richtext.h"
#include "model/tree/recordkind.h"
#include "propbox/datactl.h"
#include "sources/ui/autocitationbar.h"
#include "sources/ui/pluginstoredealistdlg.h"
#include "model/records/linking.h"
#include "model/records/srtrec.h"
#include <QTcpServer>
#include <QTcpSocket>
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/namedlist.h"
#include "core/appids.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/utfile.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/ui/rtformatdlg.h"
#include "diagram/ui/reltreeview.h"
#include "media/pictureloader.h"
#include "diagram/ui/rtroutelistbox.h"
#include "richtext/edit/autotextmgrdlg.h"
#include "richtext/edit/hashtagdlgs.h"
#include "richtext/hashtags.h"
#include "media/ui/filelinks.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/schema/schematypeids.h"
#include "model/values/namenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/ui/datarefdlg.h"
#include "model/ui/typetree.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "projects/ui/newprojectwizard.h"
#include "projects/ui/projectdlgs.h"
#include "projects/ui/projectwnd.h"
#include "query/qkquery.h"
#include "query/ui/qrydlgs.h"
#include "query/ui/qryfonts.h"
#include "query/ui/qrylists.h"
#include "query/ui/qryparamsdlg.h"
#include "query/ui/filterwnd.h"
#include "query/ui/qrypagecol.h"
#include "query/ui/qrypagegen.h"
#include "query/ui/qrypagerow.h"
#include "query/ui/splittreedlg.h"
#include "query/ui/querywnd.h"
#include "query/ui/configcolsdlg.h"
#include "query/ui/exprdlg.h"
#include "recordlists/ui/selectordlg.h"
#include "recordlists/ui/selrelsdlg.h"
#include "records/ui/addnamedreldlg.h"
#include "report/ui/selectrptrootdlg.h"
#include "query/ui/resultswin.h"
#include "recordlists/ui/filestatsdlg.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/taggrid.h"
#include "sources/srctemplates.h"
#include "sources/ui/genericsrcformatsdlg.h"
#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctempcolllistdlg.h"
#include "sources/ui/srctempcomparedlg.h"
#include "sources/ui/citationassessdlg.h"
#include "model/records/srtrec.h"
#include "sources/ui/srctemplatedlg.h"
#include "sources/ui/srctemplatedlgs.h"
#include "ui/treebox.h"
#include "focus/ui/focussubview.h"
#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspagefamily.h"
#include "hints/wdrecord.h"
#include "model/records/medialinknode.h"
#include "model/records/objrec.h"
#include "model/tree/datatree.h"
#include "recordlists/ui/assoclistdlg.h"
#include "recordlists/ui/namedlistsflagsdlg.h"
#include "recordlists/ui/newfamdlg.h"
#include "recordlists/ui/newrepodlg.h"
#include "recordlists/ui/recordflagsdlg.h"
#include "recordlists/ui/recseldlg.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/selectfamdlg.h"
#include "recordlists/ui/selectnamedlistdlg.h"
#include "recordlists/ui/sexseldlg.h"
#include "model/schema/schematypeids.h"
#include "ui/treegridheaddlg.h"
#include "ui/commandids.h"
#include "ui/uiimages.h"
#include "app/navigationwnd.h"
#include "ui/gridbox.h"
#include "ui/uiappsink.h"
#include "updates/updateservice.h"
#include "websearch/ui/browsermodule.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLinearGradient>
#include <QTabWidget>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QSvgRenderer>
#include <QMouseEvent>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QPainter>
#include <QTreeWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <memory>

namespace {

QString g_out;   // the output folder

void Spin(int rounds = 40)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

// Lets the window settle (layout, pictures loaded in the background).
void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Save(QWidget *w, const QString &name, int waitMs = 300)
{
    w->show();
    Wait(waitMs);
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!w->grab().save(path))
        std::fprintf(stderr, "shots: cannot write %s\n", qPrintable(path));
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// A minimal project <root>/<folder>/<name>.qk_proj with its data folder and GEDCOM file.
void MakeProject(const QString &root, const QString &folder, const QString &name)
{
    const QString p = root + QLatin1Char('/') + folder + QLatin1Char('/');
    WriteFile(p + name + QStringLiteral(".qk_proj"), QByteArrayLiteral("[Lindorel]\nVersion=7\n"));
    QDir().mkpath(p + name + QStringLiteral(".qk_data/Media"));
    WriteFile(p + name + QStringLiteral(".qk_data/") + name + QStringLiteral(".ged"),
              QByteArrayLiteral("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Smith/\n0 TRLR\n"));
}

// One scene's user state (home, configuration, registry store, preferences)
// in a temporary folder, and the application started on it. Messages are
// answered with their default; the Project Window at start-up opens the sample
// project when asked to.
class Session
{
public:
    explicit Session(bool openSampleAtStart)
    {
        qputenv("LINDOREL_HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("LINDOREL_DATA_DIR", QByteArrayLiteral(LINDOREL_BUILD_DATA_DIR));
        UtRegResetStore();
        CPrefs::ResetForTesting();
        CPrefs::SetScreenForTesting(1280, 1024, 1280);
        m_script = std::make_unique<CUtMessageScript>();
        // The update check never leaves this machine: nothing listens on the discard port.
        SetUpdateServiceAddress(QStringLiteral("http://127.0.0.1:9/"));
        m_projectWindowUser = std::make_unique<CProjectModalDriver>([openSampleAtStart](QDialog &dialog) {
            auto *window = dynamic_cast<CProjectDlg *>(&dialog);
            if (!window || !window->IsAtStartup() || !openSampleAtStart)
                return int(QDialog::Rejected);
            if (window->SelectProjectByName(QString::fromLatin1(kSampleProjectName)))
                window->OpenProject();
            return window->result();
        });
    }
    ~Session()
    {
        if (m_app) {
            m_app->ExitInstance();
            m_app.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        m_projectWindowUser.reset();
        m_script.reset();
        UtRegResetStore();
        CPrefs::ResetForTesting();
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    bool Start()
    {
        m_app = std::make_unique<CQkApp>();
        const bool ok = m_app->InitInstance(QStringList());
        QCoreApplication::processEvents();
        if (!ok)
            std::fprintf(stderr, "shots: the application did not start\n");
        return ok;
    }
    CQkApp *App() const { return m_app.get(); }
    CMainFrame *Frame() const { return m_app ? m_app->GetMainFrame() : nullptr; }
    // The application started with its main window shown at the size of
    // every picture of it; null when it did not start.
    CMainFrame *StartShown()
    {
        if (!Start())
            return nullptr;
        CMainFrame *frame = m_app->GetMainFrame();
        frame->resize(1300, 850);
        frame->show();
        return frame;
    }
    // StartShown, then a command of the main window run; null when either
    // fails.
    CMainFrame *StartShownAndRun(int command)
    {
        CMainFrame *frame = StartShown();
        return frame && frame->ExecuteCommand(command) ? frame : nullptr;
    }
    QString Home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    std::unique_ptr<CQkApp> m_app;
    std::unique_ptr<CUtMessageScript> m_script;
    std::unique_ptr<CProjectModalDriver> m_projectWindowUser;
};

// The Web Search window on the sample project, with the browser module (a
// page of this machine; the module lies beside the program, so it is named
// here) and without it (the notice, web pages go to the desktop browser).
bool WebSearchScene()
{
    QTemporaryDir pages;
    const QString page = pages.filePath(QStringLiteral("start.html"));
    WriteFile(page, QByteArrayLiteral("<html><head><title>Start</title></head><body><h1>Parish registers</h1>"
                                      "<p>A page of this machine, shown by the embedded browser.</p></body></html>"));
    QStringList modules = {pages.filePath(QStringLiteral("missing/lindorel_webengine.so"))};
#ifdef LINDOREL_WEBENGINE_MODULE
    modules.prepend(QStringLiteral(LINDOREL_WEBENGINE_MODULE));
#endif
    for (const QString &module : modules) {
        const bool browser = !module.contains(QStringLiteral("/missing/"));
        BrowserModule::SetCandidatesForTesting({module});
        Session s(true);
        CMainFrame *frame = s.StartShown();
        if (!frame)
            return false;
        Prefs::webStartPage = QUrl::fromLocalFile(page).toString();
        if (!frame->ExecuteCommand(CommandId::ViewWebSearchWindow))
            return false;
        Save(frame, browser ? QStringLiteral("websearch-browser") : QStringLiteral("websearch-no-browser"),
             browser ? 3000 : 300);
    }
    BrowserModule::SetCandidatesForTesting({});
    return true;
}

// The Project Window with two projects, its tasks menu and dialogs, and the
// new-project wizard's pages.
bool ProjectWindowScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    QString projects;
    s.App()->GetAppFolder(58, projects, false);
    if (projects.isEmpty())
        return false;
    MakeProject(projects, QStringLiteral("Smith Tree"), QStringLiteral("Smith"));
    MakeProject(projects, QStringLiteral("Jones"), QStringLiteral("Jones"));
    {
        CProjectDlg window(s.App(), nullptr);
        window.SelectProjectByName(QStringLiteral("Jones"));
        window.RunCommand(CProjectDlg::kSetDefault);
        Save(&window, QStringLiteral("project-window"));
        window.resize(900, 600);
        Save(&window, QStringLiteral("project-window-large"));
        std::unique_ptr<QMenu> menu = window.BuildTasksMenu();
        menu->popup(window.mapToGlobal(QPoint(300, 300)));
        Save(menu.get(), QStringLiteral("tasks-menu"));
        ProjectListEntry entry;
        entry.relativePath = QStringLiteral("Jones/Jones.qk_proj");
        CProjectCopyDlg copy(projects, entry, &window);
        Save(&copy, QStringLiteral("copy"));
        CProjectDeleteDlg del(QStringLiteral("Jones"), projects + QStringLiteral("/Jones"), &window);
        Save(&del, QStringLiteral("delete"));
        CProjectPropertiesDlg name(QStringLiteral("Jones"), &window);
        Save(&name, QStringLiteral("name"));
        CProjAutosaveDlg autosave(&window);
        Save(&autosave, QStringLiteral("autosave"));
    }
    CNewProjectDlg wizard(projects, nullptr);
    Save(&wizard, QStringLiteral("wizard-640"));
    wizard.findChild<QRadioButton *>(QStringLiteral("2516"))->setChecked(true);
    Save(&wizard, QStringLiteral("wizard-640-gedcom"));
    wizard.findChild<QRadioButton *>(QStringLiteral("1110"))->setChecked(true);
    wizard.next();
    Save(&wizard, QStringLiteral("wizard-641"));
    auto *root = static_cast<CProjPageRoot *>(wizard.page(CNewProjectDlg::PageRoot));
    root->PersonEdit()->setText(QStringLiteral("Ann /Lee/"));
    root->SexCombo()->setCurrentIndex(1);
    wizard.next();
    Save(&wizard, QStringLiteral("wizard-642"));
    return true;
}

// A session started shown on the sample project, in the Query Window; null
// when the window did not open.
CQuerySubView *StartInQueryWindow(Session &s, CMainFrame **frame)
{
    *frame = s.StartShownAndRun(CommandId::ViewQueryWindow);
    if (!*frame)
        return nullptr;
    CQkView *view = s.App()->FindNextView(nullptr, SubViewKind::Query);
    return view ? dynamic_cast<CQuerySubView *>(view->GetSubView()) : nullptr;
}

// The Query Window with the results of "All Individuals" and the Report
// Window on the sample project.
bool QueryAndReportScene()
{
    Session s(true);
    CMainFrame *frame = nullptr;
    CQuerySubView *sub = StartInQueryWindow(s, &frame);
    if (!sub)
        return false;
    CQryBarWnd *bar = sub->Window()->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    bar->RunAction()->trigger();
    Spin();
    frame->grab().save(g_out + QStringLiteral("/query-window-app.png"));
    s.App()->OpenReportWindow(QStringLiteral("Individual Summary"), 0);
    Spin();
    frame->grab().save(g_out + QStringLiteral("/report-window-app.png"));
    return true;
}


// The Reports menu's reports about the sample's current person: the
// Individual Summary with its numbered sources, then each narrative, data
// list and record report, the main window grabbed for each.
bool ReportKindsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    const struct
    {
        int command;
        const char *file;
    } reports[] = {{CommandId::ReportIndividualSummary, "report-summary-sources"},
                   {CommandId::ReportsNarrativeFirst, "report-narrative-1"},
                   {CommandId::ReportsNarrativeFirst + 1, "report-narrative-2"},
                   {CommandId::ReportsNarrativeFirst + 2, "report-narrative-3"},
                   {CommandId::ReportsSpecialDataFirst + 4, "report-data-list"},
                   {CommandId::ReportsRecordDetailFirst + 1, "report-record-details"}};
    // The subject dialog and the record reports' selector (which starts with
    // the current record) are taken as they open.
    SetReportDialogHook([](QDialog *dialog) {
        if (auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog))
            return subject->Initialise() && subject->TryAccept() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        auto *selector = dynamic_cast<CSelectorDlg *>(dialog);
        if (!selector)
            return int(QDialog::Rejected);
        if (selector->RowCount() == 0)   // from a list's report: the root person
            selector->AddRecords({CDataNode::GetRootIndividual()});
        return int(QDialog::Accepted);
    });
    for (const auto &r : reports) {
        if (!frame->ExecuteCommand(r.command))
            continue;
        Spin();
        frame->grab().save(g_out + u'/' + QLatin1String(r.file) + QStringLiteral(".png"));
    }
    SetReportDialogHook({});
    return true;
}

// "Select Subject for ...": an outline's dialog with its generations, the
// Individual Summary Report's on the current person, the Family Group
// Sheet's with the person's families; then the List Report of a named list of
// the sample and the Source Summary of its first source.
bool ReportSubjectsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    int shot = 0;
    SetReportDialogHook([&](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        subject->show();
        Spin();
        subject->grab().save(g_out + QStringLiteral("/report-subject-%1.png").arg(++shot));
        subject->accept();
        return subject->result();
    });
    // The outline first, from the Records Window: its generations row shows.
    for (int command : {int(CommandId::ReportsOutlineFirst), int(CommandId::ReportIndividualSummary),
                        int(CommandId::ReportFamilyGroupSheet)})
        frame->ExecuteCommand(command);
    Spin();
    // A named list of three people, reported on.
    auto *list = new CNamedList(QStringLiteral("Shots: three Ashworths"));
    int added = 0;
    for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r && added < 3; r = r->GetNextSibling(), ++added)
        list->AddRecord(dynamic_cast<CRecordNode *>(r), false, true);
    if (!list->GetItems().empty())
        list->GetItems().front().text = QStringLiteral("The first of the family in the file.");
    auto menuId = [frame](int first, const QString &text) {
        QMenu menu;
        frame->BuildDynamicMenu(&menu, first);
        int id = first;
        for (QAction *action : menu.actions()) {
            if (action->isSeparator())
                continue;
            if (action->text().remove(u'&') == text)
                return id;
            ++id;
        }
        return -1;
    };
    SetReportDialogHook([&](QDialog *dialog) {
        if (auto *chooser = dynamic_cast<CNamedListSelDlg *>(dialog)) {
            chooser->Initialise();
            chooser->grab().save(g_out + QStringLiteral("/report-list-chooser.png"));
            chooser->name = QStringLiteral("Shots: three Ashworths");
            return int(QDialog::Accepted);
        }
        if (auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog)) {
            if (!subject->Initialise())
                return int(QDialog::Rejected);
            subject->SetMultiple(true);
            for (CDataNode *r = CDataNode::GetRecordRoot(3)->GetFirstChild(); r; r = r->GetNextSibling())
                subject->AddToList(dynamic_cast<CRecordNode *>(r));
            subject->grab().save(g_out + QStringLiteral("/report-subject-sources.png"));
            subject->accept();
            return subject->result();
        }
        return int(QDialog::Rejected);
    });
    const struct
    {
        int first;
        const char *name;
        const char *file;
    } reports[] = {{CommandId::ReportsMiscellaneousFirst, "List Report", "report-named-list"},
                   {CommandId::ReportsRecordDetailFirst, "Source Summary", "report-source-summary"}};
    for (const auto &r : reports) {
        const int id = menuId(r.first, QLatin1String(r.name));
        if (id < 0 || !frame->ExecuteCommand(id))
            continue;
        Spin();
        frame->grab().save(g_out + u'/' + QLatin1String(r.file) + QStringLiteral(".png"));
    }
    SetReportDialogHook({});
    return true;
}

// Every page of the Report Options of three report kinds (an Individual
// Summary, a Descendant Narrative, How Related), at a roomy size and narrow
// and short; then the Report Window's pane at a narrow and a short size.
bool ReportOptionPagesScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    auto *sub = dynamic_cast<CReportSubView *>(s.App()->OpenReportWindow(QStringLiteral("Individual Summary"), 0));
    if (!sub || !sub->Window()->Report())
        return false;
    CNewReport *report = sub->Window()->Report();
    const struct
    {
        int type;
        const char *name;
    } kinds[] = {{0, "summary"}, {8, "narrative"}, {12, "howrelated"}};
    for (const auto &k : kinds) {
        for (const QSize size : {QSize(900, 640), QSize(460, 380)}) {
            CRptOptsDlg options(frame, report->options, QString::fromLatin1(k.name), k.type);
            options.resize(size);
            options.show();
            for (int i = 0; i < options.PageCount(); ++i) {
                options.Tabs()->setCurrentIndex(i);
                Spin();
                options.grab().save(g_out + QStringLiteral("/rptopts-%1-%2-%3.png")
                                                .arg(QString::fromLatin1(k.name))
                                                .arg(size.width() < 600 ? QStringLiteral("small") : QStringLiteral("big"))
                                                .arg(i + 1));
            }
            options.hide();
        }
    }
    for (const QSize size : {QSize(520, 700), QSize(1100, 330), QSize(1100, 520)}) {
        frame->resize(size);
        Spin();
        frame->grab().save(g_out + QStringLiteral("/rptpane-%1x%2.png").arg(size.width()).arg(size.height()));
    }
    frame->resize(1200, 800);
    // A plugin report from the plugins folder, and its options sheet's Main page.
    const QString plugins = s.App()->AppFolder(35);
    QDir().mkpath(plugins);
    QFile script(plugins + QStringLiteral("/Shots Overview.qk_lua"));
    if (script.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        script.write("--[[\n@title: Shots Overview\n@type: report\n]]\n"
                     "function QK_Requirements()\n"
                     "  return { record_type = 'NONE', startup = 'none', tabs = 'format,privacy', generations = true,\n"
                     "    options = '~depth|Depth:|integer|4|40:20(4)~all|Show everyone|checkbox|true|80\\n'..\n"
                     "              '~order|Order:|dropdownlist(Ascending;Descending)|ascending|40:60\\n'..\n"
                     "              '~title|  Title:|edit|Family Book|36:120~note|(shown on the first page)|static|100' }\n"
                     "end\n"
                     "function QK_GetMiscSectionContent(s, index)\n"
                     "  s:SetHeading(qkNewRichText('Overview'))\n"
                     "  s:SetBodyText(qkNewRichText('Written by the <b>script</b>.'))\n"
                     "end\n");
        script.close();
    }
    OpenReportFile(QStringLiteral("Shots Overview"), 2);
    Spin();
    frame->grab().save(g_out + QStringLiteral("/rptplugin-window.png"));
    auto *plugin = dynamic_cast<CReportSubView *>(s.App()->GetActiveSubView());
    if (plugin && plugin->Window()->Report()) {
        CNewReport *r = plugin->Window()->Report();
        CRptOptsDlg options(frame, r->options, QStringLiteral("Shots Overview"), r->TypeIndex(), r->recordKind,
                            r->GetPlugin());
        options.resize(700, 480);
        options.show();
        Spin();
        options.grab().save(g_out + QStringLiteral("/rptplugin-main.png"));
        options.hide();
    }
    return true;
}


// The sample's Individual Summary with its pictures in each placement (the
// first page drawn), then the report written as a web page (shown by
// chromium headless when it is there) and as RTF read into the rich edit
// control.
bool ReportPicturesAndExportsScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    auto *sub = dynamic_cast<CReportSubView *>(s.App()->OpenReportWindow(QStringLiteral("Individual Summary"), 0));
    if (!sub || !sub->Window()->Report())
        return false;
    CRptWnd *window = sub->Window();
    const CRptSettings original = window->Report()->options;
    for (int placement = 0; placement <= 5; ++placement) {
        CRptSettings options = original;
        for (int kind = 0; kind < 5; ++kind)
            options.picOpts[kind].position = placement;
        window->ApplyReportOptions(options);
        Spin();
        window->Viewer()->PageImage(0, 2).save(g_out + QStringLiteral("/rptpics-placement-%1.png").arg(placement));
    }
    window->ApplyReportOptions(original);
    Spin();
    CNewReport *report = window->Report();
    const QString web = g_out + QStringLiteral("/QK Web Page");
    QDir().mkpath(web);
    QString error;
    if (!sub->ExportReport(web + QStringLiteral("/index.html"), RptExportKind::Html, error))
        std::fprintf(stderr, "shots: web page: %s\n", qPrintable(error));
    if (QFileInfo::exists(QStringLiteral("/usr/bin/chromium"))) {
        QProcess chromium;
        chromium.start(QStringLiteral("/usr/bin/chromium"),
                       {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                        QStringLiteral("--window-size=1000,1400"),
                        QStringLiteral("--screenshot=") + g_out + QStringLiteral("/rpt-web-page.png"),
                        QUrl::fromLocalFile(web + QStringLiteral("/index.html")).toString()});
        chromium.waitForFinished(60000);
    }
    const QString rtfPath = g_out + QStringLiteral("/report.rtf");
    CRptRtfWriter rtf(&report->options);
    if (!rtf.SaveFile(report, rtfPath, error))
        std::fprintf(stderr, "shots: rtf: %s\n", qPrintable(error));
    QFile file(rtfPath);
    CRichText text;
    if (file.open(QIODevice::ReadOnly) && RtfToRichText(QStringLiteral("Arial"), 10, &text, file.readAll())) {
        CQkRichEditCtrl edit;
        edit.resize(900, 1000);
        edit.SetRichTextAndLinks(&text.text, &text.links, true);
        edit.show();
        Spin();
        edit.grab().save(g_out + QStringLiteral("/rpt-rtf-in-richedit.png"));
    }
    return true;
}


// The Report Window on a Letter landscape printer: the pages laid out again
// on the turned paper, the PDF written from them (look at it through
// pdftoppm), and the Go To Page and Select Page dialogs.
bool ReportPrintScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ReportIndividualSummary);
    if (!frame)
        return false;
    Spin();
    auto *sub = dynamic_cast<CReportSubView *>(s.App()->GetActiveSubView());
    if (!sub)
        return false;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setPageOrientation(QPageLayout::Landscape);
    sub->UsePrinter(std::move(printer));
    sub->OnPrinterChanged();
    Spin();
    frame->grab().save(g_out + QStringLiteral("/report-letter-landscape.png"));
    sub->WritePdfFile(g_out + QStringLiteral("/report-letter-landscape.pdf"));
    CRptGotoPageDlg go(frame);
    go.firstPageNumber = 5;
    go.pageCount = 12;
    go.totalText = QStringLiteral("12");
    go.startText = QStringLiteral("5");
    go.number = 7;
    go.Prepare();
    go.show();
    Spin();
    go.grab().save(g_out + QStringLiteral("/report-goto-page.png"));
    go.hide();
    CRptSelPageDlg select(frame);
    select.pageCount = 12;
    select.page = 2;
    select.Prepare();
    select.show();
    Spin();
    select.grab().save(g_out + QStringLiteral("/report-select-page.png"));
    select.hide();
    if (CNewReport *report = sub->Window()->Report()) {
        CRptOptsDlg options(frame, report->options, sub->Window()->DocumentTitle(), report->TypeIndex(),
                            report->recordKind);
        options.resize(900, 640);
        options.show();
        for (int i = 0; i < options.PageCount(); ++i) {
            options.Tabs()->setCurrentIndex(i);
            Spin();
            options.grab().save(g_out + QStringLiteral("/report-options-%1.png").arg(i + 1));
        }
        options.hide();
        // A narrative's contents, Heading Details and the picture gaps.
        CRptOptsDlg narrative(frame, report->options, QStringLiteral("Descendant Narrative"), 8);
        narrative.resize(900, 640);
        narrative.show();
        Spin();
        narrative.grab().save(g_out + QStringLiteral("/report-options-narrative-contents.png"));
        narrative.hide();
        CRptSettings edited = report->options;
        CRptHdgDlg heading(frame, &edited, 9);
        heading.show();
        Spin();
        heading.grab().save(g_out + QStringLiteral("/report-heading-details.png"));
        heading.hide();
        CRptPicGapDlg gaps(&edited.picGaps, frame);
        gaps.show();
        Spin();
        gaps.grab().save(g_out + QStringLiteral("/report-picture-gaps.png"));
        gaps.hide();
    }
    return true;
}

// Types text into a field as key presses, the way a user does.
void TypeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}

// The application started, its main window shown with the Records Window
// open; null when it does not open.
CRecordsWnd *OpenRecordsWindow(Session &s)
{
    if (!s.StartShownAndRun(CommandId::ViewRecordsWindow))
        return nullptr;
    Spin();
    CQkView *view = s.App()->FindNextView(nullptr, SubViewKind::Records);
    auto *sub = view ? dynamic_cast<CRecordsSubView *>(view->GetSubView()) : nullptr;
    return sub && sub->Window() && sub->Window()->RecordPane() ? sub->Window() : nullptr;
}

// The individuals' grid of the Records Window, its tab selected; null when
// there is none.
CTagGrid *IndividualsGrid(CRecordsWnd *window)
{
    CRecListsWnd *lists = window ? window->RecordPane() : nullptr;
    return lists && lists->SelectKindTab(0) ? lists->Grid(0) : nullptr;
}

// The Records Window on the sample project with the individuals' filter bar
// narrowed to a surname and a given name, the way a user types them.
bool RecordsFilterScene()
{
    Session s(true);
    CTagGrid *grid = IndividualsGrid(OpenRecordsWindow(s));
    if (!grid || !grid->FilterBar())
        return false;
    CMainFrame *frame = s.Frame();
    CTreeGridHeadDlg *bar = grid->FilterBar();
    TypeInto(bar->Field(0), QStringLiteral("ashw"));
    Spin();
    frame->grab().save(g_out + QStringLiteral("/records-filter-surname.png"));
    TypeInto(bar->Field(1), QStringLiteral("Wal"));
    Spin();
    frame->grab().save(g_out + QStringLiteral("/records-filter-given.png"));
    return true;
}

// The Records Window's individuals, families and sources, each row with its
// record's picture.
bool RecordsKindPicturesScene()
{
    Session s(true);
    CRecordsWnd *window = OpenRecordsWindow(s);
    if (!window)
        return false;
    CMainFrame *frame = s.Frame();
    // The families' tab shows whatever the options say.
    RecordWindowOptions().tabSettings[int(RecordKind::Family)] = 0;
    window->RecordPane()->RebuildTabs();
    const struct
    {
        RecordKind kind;
        const char *file;
    } tabs[] = {{RecordKind::Individual, "/records-pictures-individuals.png"},
                {RecordKind::Family, "/records-pictures-families.png"},
                {RecordKind::Source, "/records-pictures-sources.png"}};
    for (const auto &tab : tabs) {
        if (!window->RecordPane()->SelectKindTab(int(tab.kind)))
            return false;
        Spin();
        frame->grab().save(g_out + QString::fromLatin1(tab.file));
    }
    return true;
}

// The Records Window with the named-lists pane: a list holding the first
// individuals, one of them selected with its note showing.
bool RecordsNamedListsScene()
{
    Session s(true);
    CRecordsWnd *window = OpenRecordsWindow(s);
    if (!window)
        return false;
    CMainFrame *frame = s.Frame();
    CNamedList *list = FindOrCreateNamedList(QStringLiteral("Research"), false);
    CTagGrid *grid = window->RecordPane()->Grid(0);
    CTreeBoxItem *row = grid ? grid->Box()->HeadItem() : nullptr;
    for (int i = 0; row && i < 4; ++i, row = row->nextSibling)
        if (auto *record = dynamic_cast<CRecordNode *>(grid->RowObject(row)))
            list->AddRecord(record, false, true);
    if (list->GetCount() > 0)
        list->GetItems().front().text = QStringLiteral("Ask the archive for the parish register.");
    window->SelectNamedList(list);
    Spin();
    CTagGrid *items = window->NamedListsPane()->Grid();
    if (CTreeBoxItem *first = items->Box()->HeadItem())
        items->SelectRow(first, false, true, true);
    Spin();
    frame->grab().save(g_out + QStringLiteral("/records-named-lists.png"));
    return true;
}

// Record grids of the sample project drawn as a user sees them: a person's
// fields with the spouse family's link followed (its fields under it, the
// path highlighted) and an empty alias link showing its prompt, then
// the same record in a read-only grid ("<none>"), and the individuals' list
// with row images.
bool RecordGridScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame || !s.App()->IsDataOpen())
        return false;
    CDataNode *person = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !person; n = n->GetNextSibling())
        if (n->FindChild(TypeId::FAMS) && n->FindChild(TypeId::BIRT))
            person = n;
    if (!person)
        return false;
    person->AddChildOfType(TypeId::ALIA, false, nullptr, false, false);
    for (const bool editable : {true, false}) {
        QWidget window;
        window.resize(720, 420);
        auto *grid = new CTagGrid;
        grid->editable = editable;
        if (!grid->Create(true, 0, Rect(0, 0, 720, 420), &window, 600, false, 16, 16, nullptr, false, false, 0,
                          false, 0))
            return false;
        grid->SetColumnWidth(0, 300);
        grid->SetRecordList(person);
        CTreeBox *box = grid->Box();
        for (CTreeBoxItem *r = box->HeadItem() ? box->HeadItem()->firstChild : nullptr; r; r = r->nextSibling) {
            CDataNode *field = grid->RowObject(r);
            if (field->GetTypeId() == TypeId::FAMS) {
                grid->ToggleLink(r);
                if (r->firstChild)
                    grid->SelectRow(r->firstChild->nextSibling ? r->firstChild->nextSibling : r->firstChild, false,
                                    true, true);
            }
            if (field->GetTypeId() == TypeId::BIRT && r->expandState == 2)
                box->ExpandItem(r, true, 1);
        }
        window.show();
        Spin();
        window.grab().save(g_out + (editable ? QStringLiteral("/record-grid-followed-link.png")
                                             : QStringLiteral("/record-grid-read-only.png")));
    }
    QWidget window;
    window.resize(720, 300);
    auto *list = new CTagGrid;
    if (!list->Create(true, 0, Rect(0, 0, 720, 300), &window, 601, false, 16, 16, nullptr, true, false, 0, false, 0))
        return false;
    list->LoadImages();
    list->SetRecord(CDataNode::GetRecordRoot(0));
    window.show();
    Spin();
    window.grab().save(g_out + QStringLiteral("/record-grid-list.png"));
    return true;
}

// A mouse button pressed and released at a point of a widget.
void ClickAt(QWidget *w, QPoint at, Qt::MouseButton button)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Saves, once it has opened, the popup menu drawn over the window behind it,
// and closes the menu.
void ShootNextMenu(QWidget *window, const QString &file)
{
    QTimer::singleShot(80, [window, file] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            QPixmap shot = window->grab();
            QPainter p(&shot);
            p.drawPixmap(window->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
            p.end();
            shot.save(g_out + QLatin1Char('/') + file);
            menu->close();
        }
    });
}

// The menu a right click at the point opens, saved with the window behind it.
void ShootMenuAt(QWidget *frame, QWidget *w, QPoint at, const QString &file)
{
    ShootNextMenu(frame, file);
    ClickAt(w, at, Qt::RightButton);
    Spin();
}

// The Query Window's full strength: the parameter dialog with four editor
// kinds, the Result Set of a prompted query, the Query Menu, and the Result
// Set printed to a PDF file (query-results.pdf, to be turned into a picture
// with pdftoppm).
bool QueryWindowScene()
{
    Session s(true);
    CMainFrame *frame = nullptr;
    CQuerySubView *sub = StartInQueryWindow(s, &frame);
    if (!sub)
        return false;
    // A query whose filters ask for a text, a date, a sex and an individual.
    const QString folder = s.Home() + QStringLiteral("/shot-queries");
    QDir().mkpath(folder);
    WriteFile(folder + QStringLiteral("/Four Prompts.qkq"),
              "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
              "TAG=\"Name\",\"INDI.NAME\",,ASC,160\r\n"
              "FILTER=GEN,ADD,IF,Y,\"Birth place contains\",\"INDI.BIRT.PLAC\",,\"contains\"\r\n"
              "FILTER=GEN,EXC,UNLESS,Y,\"Born after\",\"INDI.BIRT.DATE\",,\">\"\r\n"
              "FILTER=GEN,EXC,UNLESS,Y,\"Sex is\",\"INDI.SEX\",,\"=\"\r\n"
              "FILTER=REL,EXC,UNLESS,Y,\"Descendants of\",DESC,,\r\n");
    CQkQuery prompts;
    QString error;
    if (prompts.Load(QStringLiteral("Four Prompts"), true, error, folder + QStringLiteral("/Four Prompts.qkq"))) {
        CQryParamsDlg dialog(frame, prompts);
        if (dialog.EditorCount() == 4) {
            dialog.Editor(0)->SetEntryText(QStringLiteral("England"));
            dialog.Editor(1)->SetEntryText(QStringLiteral("May 1850"));
            dialog.Editor(2)->SetEntryText(QStringLiteral("Female"));
        }
        Save(&dialog, QStringLiteral("query-parameters"));
        dialog.reject();
    }

    CQryBarWnd *bar = sub->Window()->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    bar->RunAction()->trigger();
    Spin();
    CResultsWin *grid = sub->Window()->ResultGrid();
    grid->SetCaret(2, 0);
    grid->SetCaret(4, 1, true);
    Spin();
    frame->grab().save(g_out + QStringLiteral("/query-result-set.png"));
    // The Query Menu under its button.
    ShootNextMenu(frame, QStringLiteral("query-menu.png"));
    bar->ShowQueryMenu();
    Spin();
    // View > Query: the shipped queries under their groups, the Places group open.
    {
        QMenu menu(frame);
        frame->BuildDynamicMenu(&menu, CommandId::ViewQueryWindow);
        menu.popup(frame->mapToGlobal(QPoint(120, 60)));
        Spin();
        QMenu *places = nullptr;
        for (QAction *a : menu.actions())
            if (a->menu() && a->text() == QLatin1String("Places"))
                places = a->menu();
        if (places) {
            menu.setActiveAction(places->menuAction());
            places->popup(menu.mapToGlobal(QPoint(menu.width() - 4, menu.actionGeometry(places->menuAction()).top())));
            Spin();
        }
        QPixmap shot = frame->grab();
        QPainter p(&shot);
        p.drawPixmap(frame->mapFromGlobal(menu.mapToGlobal(QPoint(0, 0))), menu.grab());
        if (places)
            p.drawPixmap(frame->mapFromGlobal(places->mapToGlobal(QPoint(0, 0))), places->grab());
        p.end();
        shot.save(g_out + QStringLiteral("/query-groups-menu.png"));
        if (places)
            places->close();
        menu.close();
    }
    // Sorted by birth date, descending, then printed.
    grid->SortByColumn(1, true);
    sub->WriteResultsPdf(g_out + QStringLiteral("/query-results.pdf"));
    return true;
}

// File > Split Tree Helper with its notes choice on the private passages.
bool SplitTreeScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CDeleteUnwantedRecsDlg dialog(frame);
    dialog.NoteFieldsBox()->setCurrentIndex(CDeleteUnwantedRecsDlg::kDeletePrivateText);
    Save(&dialog, QStringLiteral("split-tree-helper"));
    dialog.reject();
    return true;
}

// The custom queries: the General page of a custom copy of "All Individuals"
// (grouped, with a description), the Save As, New Custom Query, Add Group and
// Custom Queries dialogs, and the Query Window fonts sheet.
bool CustomQueriesScene()
{
    Session s(true);
    CMainFrame *frame = nullptr;
    CQuerySubView *sub = StartInQueryWindow(s, &frame);
    if (!sub)
        return false;
    CQueryWnd *window = sub->Window();
    CQryBarWnd *bar = window->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    {
        CQrySaveDlg save(frame, window->GetQuery());
        save.NameEdit()->setText(QStringLiteral("Everyone in the tree"));
        Save(&save, QStringLiteral("query-save-as"));
        save.accept();
    }
    bar->SyncQueryList();
    window->RefreshPages();
    CQkQuery *query = window->GetQuery();
    query->descriptionText = QStringLiteral("Every individual of the file, by name.\r\nA copy of the standard query.");
    query->group[0] = QStringLiteral("People | Everyone");
    window->StoreQueryChanges();
    window->RefreshPages();
    window->SelectPage(window->GeneralPage());
    Spin();
    frame->grab().save(g_out + QStringLiteral("/query-general-custom.png"));
    // A standard query's General page: the blue label, the type fixed.
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("Individuals Born in a Place")));
    bar->LoadSelectedQuery();
    Spin();
    frame->grab().save(g_out + QStringLiteral("/query-general-standard.png"));
    {
        CQryNewDlg made(frame);
        made.NameEdit()->setText(QStringLiteral("Families by marriage"));
        made.TypeBox()->setCurrentIndex(made.TypeBox()->findData(1));
        Save(&made, QStringLiteral("query-new-custom"));
        made.reject();
    }
    {
        CQryAddGroupDlg group(frame);
        group.text = QStringLiteral("Events | Marriages");
        Save(&group, QStringLiteral("query-add-group"));
        group.reject();
    }
    {
        CCustomQueryListDlg list(frame);
        if (list.List()->topLevelItemCount() > 0)
            list.List()->topLevelItem(0)->setSelected(true);
        Save(&list, QStringLiteral("query-custom-list"));
        list.reject();
    }
    {
        CQryOptsDlg fonts(QStringLiteral("Fonts"), frame);
        fonts.List()->setCurrentItem(fonts.List()->topLevelItem(1));
        Save(&fonts, QStringLiteral("query-fonts"));
        fonts.reject();
    }
    {
        CQrySelectDlg select(frame, false);
        select.List()->setCurrentRow(2);
        Save(&select, QStringLiteral("query-select"));
        select.reject();
    }
    return true;
}

// The Columns and Rows pages of a custom copy of "All Individuals": a typed
// column with a field of the tree chosen; a general, a relationship and a
// list filter in the list, each shown on its own tab.
bool QueryPagesScene()
{
    Session s(true);
    CMainFrame *frame = nullptr;
    CQuerySubView *sub = StartInQueryWindow(s, &frame);
    if (!sub)
        return false;
    CQueryWnd *window = sub->Window();
    CQryBarWnd *bar = window->QueryBar();
    bar->Combo()->setCurrentIndex(bar->Combo()->findText(QStringLiteral("All Individuals")));
    bar->LoadSelectedQuery();
    if (!window->GetQuery() || !window->GetQuery()->Save(QStringLiteral("Shots rows"), true))
        return false;
    bar->FillQueryList();
    bar->SyncQueryList();
    window->RefreshPages();
    window->SelectPage(window->RowsPage());
    CQryPageRow *page = window->RowsPage();
    CFilterWndGen *gen = page->GeneralWindow();
    gen->ExpressionBox()->setEditText(QStringLiteral("%INDI.BIRT.DATE%"));
    gen->OperatorBox()->setCurrentIndex(gen->OperatorBox()->findText(QStringLiteral("was later than")));
    emit gen->OperatorBox()->activated(gen->OperatorBox()->currentIndex());
    gen->ValueBox()->setText(QStringLiteral("1 JAN 1850"));
    page->AddFilter();
    page->SelectTab(CQryPageRow::kTabRelations);
    page->RelationsWindow()->GenerationsBox()->setText(QStringLiteral("3"));
    page->RelationsWindow()->LabelBox()->setText(QStringLiteral("Ancestors of"));
    page->AddFilter();
    page->SelectTab(CQryPageRow::kTabList);
    page->ListWindow()->ListBox()->setEditText(QStringLiteral("Bookmarks"));
    page->AddFilter();
    // The Columns page: a typed column, the sex chosen in the field tree.
    window->SelectPage(window->ColumnsPage());
    CQryPageCol *columns = window->ColumnsPage();
    columns->HeadingBox()->setText(QStringLiteral("Age"));
    columns->ExpressionBox()->setText(QStringLiteral("=AgeAt(%INDI%,Today())"));
    columns->AddColumn();
    columns->SelectRow(1);
    CTypeTree *fields = columns->Tree();
    for (CTreeBoxItem *row = fields->HeadItem(); row; row = row->nextSibling) {
        if (row->expandState == 2)
            fields->ExpandItem(row, true);
        for (CTreeBoxItem *child = row->firstChild; child; child = child->nextSibling) {
            QString code;
            if (child->data && fields->BuildDataRef(child, code, false, false) == QStringLiteral("INDI.SEX")) {
                fields->SelectItem(child, true, true);
                fields->SetCaretItem(child, true);
            }
        }
    }
    columns->SetDescriptionMode(CQryPageCol::kBoth);
    Spin();
    frame->grab().save(g_out + QStringLiteral("/query-columns.png"));
    window->SelectPage(window->RowsPage());
    const char *const names[] = {"query-rows-general", "query-rows-relations", "query-rows-list"};
    for (int row = 0; row < 3; ++row) {
        page->SelectRow(row);
        Spin();
        frame->grab().save(g_out + QStringLiteral("/") + QLatin1String(names[row]) + QStringLiteral(".png"));
    }
    window->GetQuery()->DeleteFile();
    return true;
}

// The multi-record selector for families with three families chosen, and for
// individuals on its records page; Configure Columns for the individuals'
// list and for a named list.
bool SelectorScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    {
        CSelectorDlg families(1, frame);
        if (!families.Prepare())
            return false;
        std::vector<CDataNode *> chosen;
        for (CDataNode *r = CDataNode::GetRecordRoot(1)->GetFirstChild(); r && chosen.size() < 3; r = r->GetNextSibling())
            chosen.push_back(r);
        families.AddRecords(chosen);
        Save(&families, QStringLiteral("selector-families"));
    }
    {
        // Configure Columns for the individuals' list, the birth date added.
        CConfigColsDlg records(frame);
        records.SetTarget(CConfigColsDlg::kRecordsList, 0);
        if (!records.Prepare())
            return false;
        if (QTreeWidgetItem *birth = records.FindOffered(QStringLiteral("Birth Date"))) {
            records.OfferedBox()->setCurrentItem(birth);
            birth->setSelected(true);
            records.AddSelected();
        }
        Save(&records, QStringLiteral("configure-columns-individuals"));
        CreateNamedListIfAbsent(QStringLiteral("Bookmarks"), false);
        CConfigColsDlg list(frame);
        list.SetTarget(CConfigColsDlg::kNamedList, -1, QStringLiteral("Bookmarks"));
        if (!list.Prepare())
            return false;
        Save(&list, QStringLiteral("configure-columns-named-list"));
    }
    {
        CSelectorDlg individuals(0, frame);
        if (!individuals.Prepare())
            return false;
        individuals.AddRecords({CDataNode::GetRecordRoot(0)->GetFirstChild()});
        Save(&individuals, QStringLiteral("selector-individuals"));
    }
    return true;
}

// The selector's other sources: the named-lists page of an individuals'
// selector, the media selector's thumbnails, the generations question of
// "Add Relatives...", the dialog of a name dropped on the Property Box, and
// a record grid with its close-relatives pane below the rows.
bool SelectorSourcesScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    CIndRec *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    if (!root)
        return false;
    {
        CNamedList *list = FindOrCreateNamedList(QStringLiteral("Root's family"), false);
        if (list && list->GetCount() == 0) {
            list->AddRecord(root, false, true);
            for (CFamRec *f = root->GetNextSpouseFamily(); f; f = root->GetNextSpouseFamily(f))
                for (CIndRec *p : {f->GetPartner1(), f->GetPartner2()})
                    if (p)
                        list->AddRecord(p, false, true);
        }
        CSelectorDlg individuals(0, frame);
        if (!individuals.Prepare())
            return false;
        individuals.SelectPage(individuals.NamedListsPage());
        if (list)
            individuals.NamedListsPane()->SelectList(list);
        individuals.AddAll();
        Save(&individuals, QStringLiteral("selector-named-lists"));
    }
    {
        CSelectorDlg media(7, frame);
        if (!media.Prepare())
            return false;
        if (media.ThumbnailsPage() >= 0)
            media.SelectPage(media.ThumbnailsPage());
        Save(&media, QStringLiteral("selector-media-thumbnails"), 900);
    }
    {
        // The media viewer beside the selection shows its only selected record.
        CSelectorDlg media(7, frame);
        media.prefillFromActive = false;
        if (!media.Prepare())
            return false;
        media.AddAll();
        if (CTreeBoxItem *first = media.SelectionGrid()->Box()->FirstShownItem()) {
            media.SelectionGrid()->Box()->DeselectAll(nullptr, true, false);
            media.SelectionGrid()->Box()->SelectItem(first, true, true);
            media.SelectionGrid()->Box()->SetCaretItem(first, true);
        }
        media.SelectionGrid()->OnSetFocus(media.SelectionGrid()->Box());
        Save(&media, QStringLiteral("selector-media-viewer"), 900);
    }
    {
        CSelRelsDlg generations(frame);
        generations.subject = root;
        generations.ancestors = false;
        if (generations.Initialise()) {
            generations.CountEdit()->insert(QStringLiteral("3"));
            Save(&generations, QStringLiteral("selector-add-descendants"));
        }
    }
    {
        CAddNamedRelativeDlg named(frame, CAddNamedRelativeDlg::kChild);
        named.name = QStringLiteral("Emily Ashworth");
        named.individual = root;
        if (named.Initialise())
            Save(&named, QStringLiteral("add-named-relative"));
    }
    {
        QWidget holder;
        holder.resize(460, 520);
        CTagGrid grid(&holder);
        grid.Create(true, 0, Rect(0, 0, 460, 520), &holder, 87, false, 0, 0, nullptr, false, false,
                    unsigned(std::max(0, GetRecordFilterBarTemplate(0, true))), false, CTagGrid::kOptionClosePane);
        grid.SetRecordType(GetRecordTypeNode(0));
        grid.SetRecord(CDataNode::GetRecordRoot(0));
        grid.setGeometry(0, 0, 460, 520);
        grid.SelectObjectRow(root);
        Save(&holder, QStringLiteral("grid-close-relatives-pane"));
    }
    return true;
}

// The expression dialog of diagram box conditions, opened on a condition.
bool ExprDlgScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CExprDlg dialog(frame);
    dialog.recordKindMask = 1;
    dialog.expression = QStringLiteral("=Exists(%INDI.BIRT%)");
    Save(&dialog, QStringLiteral("expression-dialog"));
    return true;
}

// The Records Window on the sample project: an individual's occupation open
// in its in-place editor, and the row, link and background menus.
bool RecordsEditScene()
{
    Session s(true);
    CTagGrid *grid = IndividualsGrid(OpenRecordsWindow(s));
    if (!grid)
        return false;
    CMainFrame *frame = s.Frame();
    CTreeBox *box = grid->Box();
    CTreeBoxItem *row = nullptr;
    CDataNode *occupation = nullptr;
    for (CTreeBoxItem *r = box->HeadItem(); r && !occupation; r = r->nextSibling) {
        auto *record = reinterpret_cast<CDataNode *>(r->data);
        if (record && (occupation = record->FindChild(TypeId::OCCU)) && record->FindChild(TypeId::FAMS))
            row = r;
        else
            occupation = nullptr;
    }
    if (!row)
        return false;
    box->ExpandItem(row, true, 1);
    box->ScrollItemToOffset(row, 1);
    Spin();
    CTreeBoxItem *occupationRow = box->FindItemByData(reinterpret_cast<quintptr>(occupation));
    CTreeBoxItem *familyRow = box->FindChildByData(
        row, reinterpret_cast<quintptr>(reinterpret_cast<CDataNode *>(row->data)->FindChild(TypeId::FAMS)));
    if (!occupationRow || !familyRow)
        return false;
    auto middle = [box](CTreeBoxItem *r) { return box->RowTop(r) + box->RowHeight() / 2; };
    const QPoint value(grid->ValueRect(occupationRow).left + 12, middle(occupationRow));
    ClickAt(box->viewport(), value, Qt::LeftButton);
    Spin();
    frame->grab().save(g_out + QStringLiteral("/records-edit-open-editor.png"));
    grid->CloseEditor(false);
    Spin();
    ShootMenuAt(frame, box->viewport(), QPoint(grid->GetLabelLeft(row) + 6, middle(row)),
                QStringLiteral("records-menu-row.png"));
    ShootMenuAt(frame, box->viewport(), QPoint(grid->ValueRect(familyRow).left + 12, middle(familyRow)),
                QStringLiteral("records-menu-link.png"));
    ShootMenuAt(frame, box->viewport(), QPoint(box->viewport()->width() - 20, middle(row)),
                QStringLiteral("records-menu-background.png"));
    return true;
}

// The Property Box's Facts tab on the sample's first person with a family:
// the list with the marriage worded for the person and the detail panel of
// the birth; then with the timeline facts of the relatives on their band.
bool FactsTabScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    if (!box)
        return false;
    CRecordNode *person = nullptr;
    for (int id = 1; id < 200 && !person; ++id)
        if (auto *ind = dynamic_cast<CIndRec *>(FindIndRecById(id)); ind && ind->GetNextSpouseFamily()
                                                                    && ind->GetNextParentFamily())
            person = ind;
    if (!person)
        return false;
    box->resize(560, 560);
    box->ShowRecord(person, false);
    box->SelectTab(box->FindTabByPageKind(kPropPageFacts));
    Spin();
    auto *page = qobject_cast<CQkPropPageFacts *>(box->GetCurrentPage());
    if (!page)
        return false;
    const bool timeline = Prefs::pdShowTimelineFacts;
    Prefs::pdShowTimelineFacts = false;
    page->Reload();
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-facts.png"));
    Prefs::pdShowTimelineFacts = true;
    page->RebuildKeepSelection(true, CQkPropPageFacts::SortChronological);
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-facts-timeline.png"));
    Prefs::pdShowTimelineFacts = timeline;
    // The sentence line with an own sentence typed in (plain, not tinted).
    page->RebuildKeepSelection(true, CQkPropPageFacts::SortChronological);
    if (CQkEditSentence *line = page->SentenceEditor()) {
        page->OnSentenceBeginEdit(line);
        line->Edit()->setPlainText(QStringLiteral("{individual} came into the world {date} {place}."));
        page->OnSentenceCommit(line);
        Spin();
        box->window()->grab().save(g_out + QStringLiteral("/propbox-facts-sentence.png"));
    }
    return true;
}

// The citations panel of a person's Property Box, docked right of the pages,
// below them and floating ("Sources"), on a birth cited for the scene; then
// the Citation Window on that citation with the formats shown in its side
// panel. Nothing is saved.
// A source that follows a template, with its fields on the Main tab; the
// prepared citation with its buttons; the plugin store's list of
// assistants, served from 127.0.0.1.
bool SourceTemplateFieldsShots(CPropertyDlg *box)
{
    CSrtRec *tpl = CSrtRec::AllTemplates().value(0);
    if (!tpl) {
        SrtDefinition def;
        def.name = QStringLiteral("Book");
        def.category = QStringLiteral("Published");
        def.fields = {{QStringLiteral("Author"), QStringLiteral("Author"), {}, {}, SrtFieldKind::Name, false},
                      {QStringLiteral("Title"), QStringLiteral("Title"), {}, {}, SrtFieldKind::Text, false},
                      {QStringLiteral("Publisher"), QStringLiteral("Publisher"), {}, {}, SrtFieldKind::Text, false},
                      {QStringLiteral("Page"), QStringLiteral("Page"), {}, {}, SrtFieldKind::Text, true}};
        CSrtRec::AddFromDefinition(&def);
        tpl = CSrtRec::AllTemplates().value(0);
    }
    auto *source = tpl ? dynamic_cast<CSrcRec *>(CDataNode::GetRecordRoot(3)->AddChild()) : nullptr;
    auto *link = source ? dynamic_cast<CAssocNode *>(source->AddChildOfType(TypeId::SourceTemplate)) : nullptr;
    if (!link)
        return false;
    link->SetTarget(tpl);
    const QStringList values = {QStringLiteral("Jane Doe"), QStringLiteral("A History of the Parish"),
                                QStringLiteral("Parish Press"), QStringLiteral("12")};
    int next = 0;
    for (const CFieldDefNode *field : tpl->GetFieldDefs())
        if (!field->IsFlagSet())
            CSdFieldNode::AddTo(source, field->GetFieldType(), field->GetFieldCode(), values.value(next++));
    source->UpdateAutoTitle();
    CDataNode::BroadcastAndCommit();
    box->resize(480, 600);
    box->ShowRecord(source, false);
    box->SelectTab(0);
    Spin();
    Save(box->window(), QStringLiteral("propbox-source-template"));

    if (!CDataNode::SetAutoCitationSource(source, 0, true))
        return false;
    CPropertyDlg *window = OpenCitationWindow(CDataNode::GetAutoCitation(), false, false);
    if (!window)
        return false;
    window->resize(900, 560);
    Spin();
    Save(window, QStringLiteral("citation-window-prepared"));
    CloseCitationWindow();

    QTcpServer store;
    if (!store.listen(QHostAddress::LocalHost, 0))
        return false;
    QObject::connect(&store, &QTcpServer::newConnection, &store, [&store] {
        while (QTcpSocket *socket = store.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                QByteArray body = "[";
                const char *const names[] = {"Parish Register Helper", "Census Helper", "Probate Helper"};
                for (int i = 0; i < 3; ++i)
                    body += QByteArray(i ? "," : "") + R"({"title":{"rendered":")" + names[i]
                          + R"("},"version":"1.)" + QByteArray::number(i)
                          + R"(","content":{"rendered":"<p>Enters a source of this kind and its citation from a few questions.</p>"},)"
                            R"("plugin_file":{"guid":"x"},"plugin_status":"Approved","plugin_type":"Source-driven Data Entry","version_7":"1"})";
                body += "]";
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                              + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
    });
    const QString oldStore = PluginStoreAddress();
    SetPluginStoreAddress(QStringLiteral("http://127.0.0.1:%1/").arg(store.serverPort()));
    PluginStoreDeaServices services;
    services.isAssistant = [](const QString &type) { return type.contains(QLatin1String("data entry"), Qt::CaseInsensitive); };
    CQkPluginStoreDeaListDlg dlg(services);
    dlg.show();
    dlg.LoadLists();
    dlg.SelectRow(0);
    Spin();
    Save(&dlg, QStringLiteral("dea-list"));
    SetPluginStoreAddress(oldStore);
    return true;
}

bool CitationsScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    CDataNode *sources = CDataNode::GetRecordRoot(3);
    CDataNode *source = sources ? sources->GetFirstChild() : nullptr;
    if (!box || !source)
        return false;
    CRecordNode *person = nullptr;
    for (int id = 1; id < 200 && !person; ++id)
        if (auto *ind = dynamic_cast<CIndRec *>(FindIndRecById(id)); ind && ind->FindChild(TypeId::BIRT))
            person = ind;
    if (!person)
        return false;
    CDataNode *birth = person->FindChild(TypeId::BIRT);
    CDataNode *citation = birth->AddChildOfType(TypeId::SOUR);
    auto *link = dynamic_cast<CGedcomReaderLink *>(citation);
    if (!link)
        return false;
    link->SetTarget(static_cast<CRecordNode *>(source));
    if (CDataNode *page = citation->AddChildOfType(TypeId::PAGE))
        page->SetTextValue(QStringLiteral("p. 12, entry 4"));
    CDataNode::BroadcastAndCommit();
    const int docked = Prefs::pdCitDockedPos2;
    const int undocked = Prefs::pdCitUndockedPos2;
    const char *const names[] = {"propbox-sources-right", "propbox-sources-below", "propbox-sources-floating"};
    for (int place = 0; place < 3; ++place) {
        Prefs::pdCitDockedPos2 = place;
        Prefs::pdCitUndockedPos2 = place;
        box->resize(place == 0 ? 760 : 480, 600);
        box->ShowRecord(person, false);
        if (box->SidePanel())
            box->ToggleSidePanel();
        box->ToggleSidePanel();
        auto *panel = dynamic_cast<CCitationListWnd *>(box->SidePanel());
        if (!panel)
            return false;
        panel->SetCurrentField(person, birth, nullptr, true, false);
        panel->SelectRow(0);
        Spin();
        Save(place == 2 ? static_cast<QWidget *>(panel) : box->window(), QString::fromLatin1(names[place]));
    }
    box->ToggleSidePanel();
    Prefs::pdCitDockedPos2 = docked;
    Prefs::pdCitUndockedPos2 = undocked;
    CPropertyDlg *window = OpenCitationWindow(citation, false, false);
    if (!window)
        return false;
    window->resize(900, 560);
    if (!window->SidePanel())
        window->ToggleSidePanel();
    window->RunCitationMenuCommand(CPropertyDlg::CitMenuShowFormats);
    Spin();
    Save(window, QStringLiteral("citation-window"));
    CloseCitationWindow();
    return SourceTemplateFieldsShots(box);
}

// The witnesses window on the birth of the sample's first person with a
// family: a linked witness (the father) and a name-only one, with roles; then
// the details dialog of the linked one. Nothing is saved.
bool WitnessesScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    if (!box)
        return false;
    CIndRec *person = nullptr;
    for (int id = 1; id < 200 && !person; ++id)
        if (auto *ind = dynamic_cast<CIndRec *>(FindIndRecById(id)); ind && ind->GetNextParentFamily()
                                                                    && ind->FindChild(3019))
            person = ind;
    if (!person)
        return false;
    box->ShowRecord(person, false);
    Spin();
    CDataNode *birth = person->FindChild(3019);
    CWitnessesDlg *dlg = box->ShowWitnesses(birth);
    if (!dlg)
        return false;
    CIndRec *father = nullptr, *mother = nullptr;
    if (CFamRec *family = person->GetNextParentFamily())
        family->GetPartners(&father, &mother);
    dlg->AddIndividuals({father ? father : mother}, false);
    if (!dlg->RowFields().empty())
        dlg->RowFields().front()->SetChildText(3111, QStringLiteral("Informant"));
    if (CDataNode *name = birth->AddChildOfType(3158)) {
        name->SetTextValue(QStringLiteral("Ann Baker"));
        name->SetChildText(3111, QStringLiteral("Midwife"));
    }
    CDataNode::BroadcastAndCommit();
    dlg->SelectRows(0, 0);
    Spin();
    dlg->grab().save(g_out + QStringLiteral("/propbox-witnesses.png"));
    CWitnessEditDlg edit(dlg);
    edit.fact = birth;
    edit.witnessLink = dlg->RowFields().front();
    if (edit.Initialise()) {
        edit.show();
        Spin();
        edit.grab().save(g_out + QStringLiteral("/propbox-witness-edit.png"));
        edit.hide();
    }
    box->CloseSideDialogs();
    return true;
}

// The Property Box's Main tab on the sample's person with the most spouse
// families: the spouse tabs, the spouse's and the family's fields and the
// children; then the add tab with its Add Spouse/Partner link.
bool SpouseTabsScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    if (!box)
        return false;
    CIndRec *person = nullptr;
    int best = -1;
    for (int id = 1; id < 200; ++id)
        if (CIndRec *ind = FindIndRecById(id)) {
            const int score = ind->CountSpouseFamilyLinks(true) * 100 + ind->CountChildrenInFamilies();
            if (score > best) {
                best = score;
                person = ind;
            }
        }
    if (!person)
        return false;
    box->ShowRecord(person, false);
    box->SelectTab(0);
    Spin();
    auto *page = qobject_cast<CQkPropPageIndMain *>(box->GetCurrentPage());
    if (!page || !page->SpouseTab())
        return false;
    box->window()->grab().save(g_out + QStringLiteral("/propbox-main-spouses.png"));
    page->SpouseTab()->SelectTab(page->SpouseTab()->TabCount() - 1);
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-main-add-spouse.png"));
    // The parents window of one of the children.
    if (CFamRec *family = person->GetNextSpouseFamily())
        if (CIndRec *child = family->GetNextChild(nullptr)) {
            box->ShowRecord(child, false);
            if (CQkParentDlg *parents = box->OpenParentsWindow()) {
                Spin();
                parents->grab().save(g_out + QStringLiteral("/propbox-parents.png"));
                parents->AddSet();
                Spin();
                parents->grab().save(g_out + QStringLiteral("/propbox-parents-new-set.png"));
                box->CloseSideDialogs();
            }
        }
    return true;
}

// The individual's other windows: Names/Titles on the sample's person with
// the most names (an alternate name and a title added to show the list), the
// Name Details and Title dialogs, the relationship type dialog in its
// two-code form and the add-parent question.
bool NamesAndParentDialogsScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    CIndRec *person = FindIndRecById(1);
    if (!box || !person)
        return false;
    box->ShowRecord(person, false);
    box->SelectTab(0);
    Spin();
    if (CDataNode *name = person->AddChildOfType(TypeId::NAME))
        static_cast<CNameNode *>(name)->SetText(QStringLiteral("Johnny /Tester/"));
    if (auto *title = dynamic_cast<CEditNode *>(person->AddChildOfType(TypeId::TITL)))
        title->SetText(QStringLiteral("Sergeant"));
    CDataNode::BroadcastAndCommit();
    CPdNamePlusDlg *names = box->OpenNamesDialog();
    if (!names)
        return false;
    names->SelectRow(0);
    Spin();
    names->grab().save(g_out + QStringLiteral("/propbox-names.png"));
    {
        CPdNameDetsDlg details(names, names->RowNode(0));
        details.show();
        Spin();
        details.grab().save(g_out + QStringLiteral("/propbox-name-details.png"));
    }
    {
        CPdTitleDlg title(names, QStringLiteral("Sergeant"));
        title.show();
        Spin();
        title.grab().save(g_out + QStringLiteral("/propbox-title.png"));
    }
    box->CloseSideDialogs();
    {
        CPedigreeDlg pedigree(box, QChar(u'b'), QChar(u's'));
        pedigree.show();
        Spin();
        pedigree.grab().save(g_out + QStringLiteral("/propbox-pedigree.png"));
    }
    {
        CPdAddParentDlg ask(box, QStringLiteral("No parent found for John Smith.  Add one now?"));
        ask.show();
        Spin();
        ask.grab().save(g_out + QStringLiteral("/propbox-add-parent.png"));
    }
    return true;
}

// The Property Box's Main tab on a person, a place and a media record with
// their date, place and shared-value fields; a birth date in the year 15 with
// its warning tip; the places list the place fields pick from.
bool FieldEditorsScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    if (!box)
        return false;
    auto first = [](const char *tag) -> CRecordNode * {
        CDataNode *root = CDataNode::GetRecordRootByTag(QString::fromLatin1(tag));
        return root ? static_cast<CRecordNode *>(root->GetFirstChild()) : nullptr;
    };
    box->resize(520, 420);
    const struct {
        const char *tag;
        const char *file;
    } kinds[] = {{"INDI", "propbox-main-individual"}, {"_PLAC", "propbox-main-place"}, {"OBJE", "propbox-main-media"}};
    for (const auto &k : kinds) {
        CRecordNode *record = first(k.tag);
        if (!record)
            continue;
        box->ShowRecord(record, false);
        Spin();
        box->window()->grab().save(g_out + QLatin1Char('/') + QLatin1String(k.file) + QStringLiteral(".png"));
    }
    // The early-year tip under the birth date.
    if (CRecordNode *person = first("INDI")) {
        box->ShowRecord(person, true);
        Spin();
        if (auto *date = box->findChild<CDataCtlDate *>(QStringLiteral("INDI.BIRT[preferred].DATE"))) {
            date->LineEdit()->setFocus();
            date->LineEdit()->setText(QStringLiteral("15"));
            date->SetModified(true);
            date->Validate();
            Spin();
            QImage picture = box->window()->grab().toImage();
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("QTipLabel")) {
                    QPainter painter(&picture);
                    painter.drawPixmap(box->window()->mapFromGlobal(w->pos()), w->grab());
                }
            }
            picture.save(g_out + QStringLiteral("/propbox-date-tip.png"));
            // The stored date back in the field: the typed year must not be
            // stored when the box shows the next record.
            if (CDataNode *stored = date->GetNode())
                stored->LoadEditor(date, false, false);
            else
                date->SetDateNode(nullptr);
        }
    }
    CAtomListDlg list(CAtomMgr::Get(CAtomMgr::Places), QStringLiteral("L"), box->window());
    Save(&list, QStringLiteral("propbox-place-list"));
    // A source's title and its template link (one that follows a template
    // when the sample has one).
    if (CDataNode *sources = CDataNode::GetRecordRootByTag(QStringLiteral("SOUR"))) {
        CSrcRec *shown = nullptr;
        for (CDataNode *n = sources->GetFirstChild(); n; n = n->GetNextSibling()) {
            auto *source = dynamic_cast<CSrcRec *>(n);
            if (source && (!shown || (source->GetTemplate() && !shown->GetTemplate())))
                shown = source;
        }
        if (shown) {
            box->ShowRecord(shown, false);
            Spin();
            box->window()->grab().save(g_out + QStringLiteral("/propbox-main-source.png"));
        }
    }
    CDataCtlListDlg chooser(box->window());
    chooser.allItems = {QStringLiteral("Divorced"), QStringLiteral("Separated"), QStringLiteral("Unmarried couple"),
                        QStringLiteral("Never married")};
    chooser.checkedItems = {QStringLiteral("Separated")};
    chooser.Initialise();
    Save(&chooser, QStringLiteral("propbox-list-chooser"));
    CPlaceNameEditDlg placeName(nullptr, QStringLiteral("Heptonstall, Yorkshire, England"), box->window());
    Save(&placeName, QStringLiteral("propbox-place-name"));
    CDataCtlEnumSd_NewValueDlg newValue(box->window());
    Save(&newValue, QStringLiteral("propbox-new-template-value"));
    return true;
}

// The Property Box's Notes tab on the sample person with the most notes
// (own, family and fact notes), a note selected and shown below the list.
bool PropBoxNotesScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    CDataNode *root = CDataNode::GetRecordRoot(0);
    if (!box || !root)
        return false;
    CRecordNode *best = nullptr;
    int most = -1;
    for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling()) {
        int notes = r->CountChildren(3085) + r->CountChildren(3084);
        for (CDataNode *f = r->GetFirstChild(); f; f = f->GetNextSibling())
            notes += f->CountChildren(3085, true);
        if (notes > most) {
            most = notes;
            best = static_cast<CRecordNode *>(r);
        }
    }
    if (!best)
        return false;
    box->resize(520, 480);
    box->ShowRecord(best, false);
    Spin();
    const int tab = box->FindTabByPageKind(kPropPageNotes);
    if (tab < 0)
        return false;
    box->SelectTab(tab);
    Spin();
    auto *page = dynamic_cast<CQkPropPageNotes *>(box->GetCurrentPage());
    if (!page)
        return false;
    page->SelectRow(std::min(1, std::max(0, page->RowCount() - 1)));
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-notes.png"));
    return true;
}

// The Property Box's Media tab on the sample person with the most media
// links: the thumbnail grid under the list, then the picture view.
bool PropBoxMediaScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ViewProperties))
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    CDataNode *root = CDataNode::GetRecordRoot(0);
    if (!box || !root)
        return false;
    CRecordNode *best = nullptr;
    int most = -1;
    for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling()) {
        if (r->CountChildren(3088) > most) {
            most = r->CountChildren(3088);
            best = static_cast<CRecordNode *>(r);
        }
    }
    if (!best)
        return false;
    box->resize(560, 520);
    box->ShowRecord(best, false);
    Spin();
    const int tab = box->FindTabByPageKind(kPropPageMedia);
    if (tab < 0)
        return false;
    box->SelectTab(tab);
    Spin();
    auto *page = dynamic_cast<CQkPropPageMedia *>(box->GetCurrentPage());
    if (!page)
        return false;
    page->SetPictureView(false);
    Spin();
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-media-thumbnails.png"));
    page->SetPictureView(true);
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-media-picture.png"));
    page->SetPictureView(false);
    // The Links tab of the person's first picture.
    CDataNode *link = best->FindChild(3088);
    CDataNode *media = link ? link->GetLinkedRecord() : nullptr;
    if (!media)
        return false;
    box->ShowRecord(media, false);
    Spin();
    const int links = box->FindTabByPageKind(kPropPageObjLinks);
    if (links < 0)
        return false;
    box->SelectTab(links);
    Spin();
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/propbox-media-links.png"));
    return true;
}

// The text field of a new note in the Property Box's Note tab; null when it
// does not open.
CDataCtlEditRich *NewNoteField(Session &s, CPropertyDlg **box)
{
    if (!s.StartShownAndRun(CommandId::AddNoteRecord))
        return nullptr;
    Spin();
    *box = FindPropertyBox(s.App());
    return *box ? (*box)->findChild<CDataCtlEditRich *>(QStringLiteral("NOTE.TEXT")) : nullptr;
}

// A new note in the Property Box's Note tab holding formatted text, a list,
// a record link and a table, typed into and left.
bool NoteTabScene()
{
    Session s(true);
    CPropertyDlg *box = nullptr;
    CDataCtlEditRich *field = NewNoteField(s, &box);
    if (!field)
        return false;
    CRecordNode *person = nullptr;
    if (CDataNode *root = CDataNode::GetRecordRoot(0))
        person = static_cast<CRecordNode *>(root->GetFirstChild());
    CRichLinkTable links;
    links.SetMarkup(true);
    if (person)
        links.AddRecLink(1, person, LinkFieldTypeForRecordType(person->GetTypeId()));
    const QString markup = QStringLiteral(
        "<b>Letters</b> kept by <rec=1,\"the family\",text>, <i>copied</i> in <u>1911</u>.\n"
        "* first bundle\n* second bundle\n"
        "<table=\"2000|2000\">\n<row> Year | Letters </row>\n<row> 1890 | 12 </row>\n</table>\n"
        "See <web=\"https://example.org/letters\",\"the catalogue\">.");
    field->RichEdit()->SetRichTextAndLinks(&markup, &links, true);
    box->resize(520, 460);
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/note-tab.png"));
    // The field's button: the Note Window takes the text, the box's field
    // shows where it went.
    field->Button()->click();
    Spin();
    box->window()->grab().save(g_out + QStringLiteral("/note-tab-locked.png"));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<CQkRichEditDlg *>(w); window && window->isVisible())
            window->OnCloseButton();
    Spin();
    return true;
}

// The context menu of a note's text: a word selected, HTML on the clipboard
// (so "Paste with Website Link" shows) and a dictionary address set.
bool NoteMenuScene()
{
    Session s(true);
    CPropertyDlg *box = nullptr;
    CDataCtlEditRich *field = NewNoteField(s, &box);
    if (!field)
        return false;
    const QString markup = QStringLiteral("Letters kept by the <b>family</b> since 1890.");
    CRichLinkTable links;
    links.SetMarkup(true);
    CQkRichEditCtrl *rich = field->RichEdit();
    rich->SetRichTextAndLinks(&markup, &links, true);
    box->resize(520, 460);
    Spin();
    QTextCursor c(rich->document());
    c.setPosition(0);
    c.setPosition(7, QTextCursor::KeepAnchor);
    rich->setTextCursor(c);
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b>copied</b> from a page"));
    mime->setText(QStringLiteral("copied from a page"));
    QApplication::clipboard()->setMimeData(mime);
    const QString savedDictionary = Prefs::lookupDictionary;
    Prefs::lookupDictionary = QStringLiteral("https://en.wiktionary.org/wiki/{word}");
    QWidget *window = box->window();
    const QPoint at = rich->viewport()->mapToGlobal(rich->cursorRect(c).bottomRight() + QPoint(4, 6));
    ShootNextMenu(window, QStringLiteral("note-context-menu.png"));
    rich->ShowContextMenu(at);
    Spin();
    Prefs::lookupDictionary = savedDictionary;
    QApplication::clipboard()->clear();
    return true;
}

// The two link dialogs of a note's text: "Record Link" on a person with a
// typed display text, "Web Link" in insert mode; and the context menu at a
// caret, with its Add Link entry.
bool LinkDialogsScene()
{
    Session s(true);
    CPropertyDlg *box = nullptr;
    CDataCtlEditRich *field = NewNoteField(s, &box);
    if (!field)
        return false;
    CDataNode *people = CDataNode::GetRecordRoot(0);
    CDataNode *person = people ? people->GetFirstChild() : nullptr;
    {
        CRichRecLinkDlg dialog(box);
        dialog.m_record = person;
        dialog.m_recordKind = 0;
        dialog.m_autoNamed = false;
        dialog.m_text = QStringLiteral("the family");
        dialog.Initialise();
        Save(&dialog, QStringLiteral("note-record-link-dialog"));
    }
    {
        CRichWebLinkDlg dialog(box);
        dialog.m_webAddress = QStringLiteral("https://example.org/letters");
        dialog.m_displayText = QStringLiteral("the catalogue");
        dialog.Initialise();
        Save(&dialog, QStringLiteral("note-web-link-dialog"));
    }
    CQkRichEditCtrl *rich = field->RichEdit();
    const QString markup = QStringLiteral("Letters kept by the family since 1890.");
    CRichLinkTable links;
    links.SetMarkup(true);
    rich->SetRichTextAndLinks(&markup, &links, true);
    box->resize(520, 460);
    Spin();
    QTextCursor c(rich->document());
    c.setPosition(15);
    rich->setTextCursor(c);
    const QPoint at = rich->viewport()->mapToGlobal(rich->cursorRect(c).bottomRight() + QPoint(4, 6));
    ShootNextMenu(box->window(), QStringLiteral("note-context-menu-caret.png"));
    rich->ShowContextMenu(at);
    Spin();
    return true;
}

// The Note Window on a new research note, with typed text not yet applied
// (OK and Apply shown, "*" in the caption).
bool NoteWindowScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ResearchNotesEmpty))
        return false;
    Spin();
    CQkRichEditDlg *window = s.App()->GetRichEditDlg();
    if (!window)
        return false;
    window->RichEdit()->setFocus();
    window->RichEdit()->insertPlainText(QStringLiteral("Search the parish registers of Halifax for the 1842 baptism."));
    Spin();
    Save(window, QStringLiteral("note-window"));
    window->OnCloseButton();
    Spin();
    return true;
}

// The autotext manager on the standard library (a standard file selected),
// the Manage Hashtags list, the Add Hashtag dialog and a note with two
// inserted hashtags.
bool AutotextScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ResearchNotesEmpty))
        return false;
    Spin();
    CQkRichEditDlg *window = s.App()->GetRichEditDlg();
    if (!window)
        return false;
    window->RichEdit()->setFocus();
    window->RichEdit()->insertPlainText(QStringLiteral("Baptism of Ann Pike still not found "));
    QString hashtags;
    EnsureHashtagsFile(hashtags, s.App()->AppFolder(36, false), s.App()->AppFolder(37, false));
    window->InsertHashtag(hashtags, 2);
    window->RichEdit()->insertPlainText(QStringLiteral("in the 1851 census; "));
    window->InsertHashtag(hashtags, 6);
    Spin();
    Save(window, QStringLiteral("note-hashtags"));
    window->OnApply();
    window->OnCloseButton();
    Spin();
    {
        CAutotextMgrDlg manager;
        manager.show();
        if (CTreeBoxItem *row = manager.FindRow(QStringLiteral("Research/Research Log")))
            manager.SelectRow(row);
        Spin();
        Save(&manager, QStringLiteral("autotext-manager"));
    }
    {
        CHashTagDlg list;
        list.show();
        list.SelectRow(1);
        Spin();
        Save(&list, QStringLiteral("hashtags-manage"));
    }
    {
        CHashTagEditDlg edit;
        edit.addMode = true;
        edit.label = QStringLiteral("census");
        edit.text = QStringLiteral("census");
        edit.fillColour = Rgb(0, 120, 200);
        edit.textColour = Rgb(255, 255, 255);
        edit.show();
        Spin();
        Save(&edit, QStringLiteral("hashtag-edit"));
    }
    return true;
}

// The Note Window's format bar at the three tool bar sizes, a bold and a
// coloured word, a bulleted line, a spelling mark, the colour pop-up and the
// find dialog.
bool NoteFormatScene()
{
    // Marks words starting "zz" when no dictionary is installed.
    struct ShotSpelling : CQkRichEditAppSink
    {
        void ShowRecordInPropertyBox(CRecordNode *) override {}
        void ShowMessage(QWidget *, const QString &) override {}
        bool IsSpellingActive() const override { return true; }
        bool SpellWord(const QString &word) override { return !word.startsWith(QStringLiteral("zz")); }
    };
    static ShotSpelling shotSpelling;
    const int savedSize = Prefs::toolbarSize;
    for (int size : {0, 1, 2}) {
        Prefs::toolbarSize = size;
        Session s(true);
        if (!s.StartShownAndRun(CommandId::ResearchNotesEmpty))
            return false;
        Spin();
        CQkRichEditDlg *window = s.App()->GetRichEditDlg();
        if (!window)
            return false;
        CQkRichEditAppSink *appSink = &GetRichEditAppSink();
        SetRichEditAppSink(&shotSpelling);
        Prefs::toolbarSize = size;
        window->UpdateBarPictures();
        CQkRichEditCtrl *rich = window->RichEdit();
        rich->setFocus();
        QTextCursor c = rich->textCursor();
        c.movePosition(QTextCursor::End);
        rich->setTextCursor(c);
        rich->insertPlainText(QStringLiteral("Search the parish registers of Halifax for the 1842 baptism.\n"
                                             "Ask the zzarchivist about the churchwardens' accounts."));
        const QString text = rich->toPlainText();
        auto select = [&](const QString &word) {
            const int at = int(text.indexOf(word));
            QTextCursor w = rich->textCursor();
            w.setPosition(at);
            w.setPosition(at + int(word.size()), QTextCursor::KeepAnchor);
            rich->setTextCursor(w);
        };
        select(QStringLiteral("parish registers"));
        window->OnCmdMsg(CQkRichEditDlg::kBarBold);
        select(QStringLiteral("Halifax"));
        window->OnCmdMsg(CQkRichEditDlg::kBarTextColour);
        if (window->TextColourPopup())
            window->TextColourPopup()->Choose(Rgb(192, 0, 0));
        select(QStringLiteral("churchwardens"));
        window->OnCmdMsg(CQkRichEditDlg::kBarBullets);
        QTextCursor home = rich->textCursor();
        home.setPosition(0);
        rich->setTextCursor(home);
        window->RestartSpelling();
        while (window->CheckSpelling(false, CQkRichEditDlg::kSpellWordsPerIdle)) {
        }
        Spin();
        Save(window, QStringLiteral("note-format-%1").arg(16 + 8 * size));
        if (size == 0) {
            window->OnCmdMsg(CQkRichEditDlg::kBarHighlight);
            Spin();
            if (window->HighlightPopup())
                Save(window->HighlightPopup(), QStringLiteral("note-colour-popup"));
            window->ClosePopups();
            window->OpenFindDialog();
            if (window->FindDialog()) {
                window->FindDialog()->SetFindWhat(QStringLiteral("the"));
                window->FindDialog()->FindNext();
                Spin();
                Save(window->FindDialog(), QStringLiteral("note-find"));
                Save(window, QStringLiteral("note-find-match"));
            }
        }
        SetRichEditAppSink(appSink);
        window->OnCloseButton();
        Spin();
    }
    Prefs::toolbarSize = savedSize;
    return true;
}

// The Note Window with a table: the Insert Table grid with 3 x 2 picked, the
// table with text in its cells, the Modify Table menu, and the two size
// dialogs.
bool NoteTableScene()
{
    Session s(true);
    if (!s.StartShownAndRun(CommandId::ResearchNotesEmpty))
        return false;
    Spin();
    CQkRichEditDlg *window = s.App()->GetRichEditDlg();
    if (!window)
        return false;
    CQkRichEditCtrl *rich = window->RichEdit();
    rich->setFocus();
    rich->insertPlainText(QStringLiteral("Households in the 1851 census:"));
    window->OnCmdMsg(CQkRichEditDlg::kBarAddTable);
    Spin();
    if (CRichAddTableDlg *popup = window->TablePopup()) {
        const int top = popup->findChild<QLabel *>()->geometry().bottom() + 1;
        popup->PickAt(QPoint(popup->Margin() + 2 * (popup->CellWidth() + popup->Margin()) + 2,
                             top + popup->Margin() + popup->CellHeight() + popup->Margin() + 2));
        Spin();
        Save(popup, QStringLiteral("note-table-popup"));
        popup->InsertPicked();
    }
    Spin();
    const char *const cells[] = {"Name", "Age", "Born", "John Smith", "42", "Halifax"};
    for (const char *cell : cells) {
        rich->insertPlainText(QString::fromLatin1(cell));
        rich->moveCursor(QTextCursor::NextBlock);
    }
    QTextCursor end = rich->textCursor();
    end.movePosition(QTextCursor::End);
    rich->setTextCursor(end);
    rich->insertPlainText(QStringLiteral("Two more households follow."));
    Spin();
    Save(window, QStringLiteral("note-table"));
    QTextCursor inTable(rich->document());
    inTable.setPosition(int(rich->toPlainText().indexOf(QStringLiteral("42"))));
    rich->setTextCursor(inTable);
    int row = 0, column = 0, rows = 0, columns = 0;
    if (QMenu *menu = rich->CreateTableMenu(false, row, column, rows, columns, window)) {
        menu->popup(window->mapToGlobal(QPoint(40, 80)));
        Spin();
        Save(menu, QStringLiteral("note-table-menu"));
        menu->hide();
        delete menu;
    }
    {
        CRichNumRowColsDlg ask(window);
        ask.m_columnsMode = false;
        ask.Initialise();
        ask.show();
        Spin();
        Save(&ask, QStringLiteral("note-table-rows-dialog"));
    }
    {
        CRichAddTableSizeDlg size(window);
        size.show();
        Spin();
        Save(&size, QStringLiteral("note-table-size-dialog"));
    }
    window->OnCloseButton();
    Spin();
    return true;
}

// The record pickers on the sample project (the link picker with its filter,
// the general picker's three views, sources), the record flags, record links,
// family and named-list dialogs.
bool PickersScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CDataNode *people = CDataNode::GetRecordRoot(0);
    CDataNode *sources = CDataNode::GetRecordRoot(3);
    if (!people || !people->GetFirstChild())
        return false;
    {
        CRecSelDlg picker;
        picker.m_pListRoot = people;
        picker.m_nLinkType = TypeId::CHIL;
        picker.m_bOfferFilter = true;
        if (picker.Initialise())
            Save(&picker, QStringLiteral("picker-link"));
    }
    {
        CRecSelExDlg picker;
        picker.m_pListRoot = people;
        if (picker.Initialise()) {
            Save(&picker, QStringLiteral("picker-all"));
            picker.SetViewMode(CRecSelExDlg::kViewBookmarks);
            Save(&picker, QStringLiteral("picker-bookmarks"), 100);
            picker.SetViewMode(CRecSelExDlg::kViewRecent);
            Save(&picker, QStringLiteral("picker-recent"), 100);
        }
    }
    if (sources) {
        CRecSelExDlg picker;
        picker.m_pListRoot = sources;
        picker.m_pTypeNode = sources->GetFieldType();
        if (picker.Initialise())
            Save(&picker, QStringLiteral("picker-sources"));
    }
    QList<CIndRec *> three;
    for (CDataNode *c = people->GetFirstChild(); c && three.size() < 3; c = c->GetNextSibling())
        if (auto *ind = dynamic_cast<CIndRec *>(c))
            three.append(ind);
    {
        CRecordFlagsDlg flags(nullptr, three);
        if (flags.Initialise())
            Save(&flags, QStringLiteral("record-flags"), 100);
    }
    if (sources && sources->GetFirstChild()) {
        CAssocListDlg links;
        links.m_pRecord = sources->GetFirstChild();
        if (links.Initialise())
            Save(&links, QStringLiteral("record-links"));
    }
    if (!three.isEmpty()) {
        CSelectFamDlg families(nullptr, three.front(), CSelectFamDlg::kSpouseFamilies);
        if (families.Initialise())
            Save(&families, QStringLiteral("select-family"), 100);
        CNewFamDlg newFamily;
        newFamily.individual = three.front();
        if (newFamily.Initialise())
            Save(&newFamily, QStringLiteral("new-family"), 100);
    }
    {
        CNamedListsAndFlagsDlg lists;
        if (lists.Initialise())
            Save(&lists, QStringLiteral("named-lists-and-flags"), 100);
        CSelectNamedListDlg add(nullptr, false);
        if (add.Initialise())
            Save(&add, QStringLiteral("add-to-named-list"), 100);
        CNewRepoDlg repository;
        if (repository.Initialise())
            Save(&repository, QStringLiteral("new-repository"), 100);
        CSexSelDlg sex;
        sex.name = QStringLiteral("new parent");
        if (sex.Initialise())
            Save(&sex, QStringLiteral("choose-sex"), 100);
    }
    return true;
}

// The external file links dialog on a file with a present, a relative and a
// missing link; the file statistics and uncategorised-data dialogs.
bool FileLinksScene()
{
    Session s(false);
    if (!s.Start())
        return false;
    const QString folder = s.Home() + QStringLiteral("/files");
    const QString path = folder + QStringLiteral("/tree.ged");
    WriteFile(path, QStringLiteral("0 HEAD\n1 SOUR OTHER\n1 CHAR UTF-8\n1 FILE %1\n"
                                   "0 @O1@ OBJE\n1 FILE %2/Old/Photos/a.jpg\n2 FORM jpg\n"
                                   "0 @O2@ OBJE\n1 FILE Media/b.jpg\n2 FORM jpg\n"
                                   "0 @O3@ OBJE\n1 FILE /elsewhere/c.jpg\n2 FORM jpg\n0 TRLR\n")
                        .arg(path, folder)
                        .toUtf8());
    s.App()->SetSuppressWarningsOnLoad(true);
    s.App()->OpenDocumentFile(path);
    if (s.App()->GetDocPathName() != path)
        return false;
    CFileMgrDlg dialog(false, folder, s.App()->GetDocPathName(), nullptr);
    dialog.SelectRowByPath(QStringLiteral("/elsewhere/c.jpg"));
    Save(&dialog, QStringLiteral("file-links"));
    CFileStatsDlg stats(s.App()->GetDocPathName(), nullptr);
    Save(&stats, QStringLiteral("file-stats"), 200);
    CFindUdfsDlg udfs(nullptr);
    Save(&udfs, QStringLiteral("find-udfs"), 200);
    return true;
}

// The record tools' dialogs on the sample project: Find after a search,
// Find and Replace's options and a confirmation, Re-order's options and
// progress, Record Identifiers.
bool RecordToolsScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    {
        CQkFindDlg find;
        find.findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ashworth"));
        find.show();
        find.FindNow();
        Save(&find, QStringLiteral("tools-find"));
    }
    {
        CQkSearchReplaceDlg options;
        options.findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ashworth"));
        options.findChild<QLineEdit *>(QStringLiteral("2562"))->setText(QStringLiteral("Ashton"));
        Save(&options, QStringLiteral("tools-replace-options"));
        options.options.searchText = QStringLiteral("Ashworth");
        options.replaceText = QStringLiteral("Ashton");
        bool shot = false;
        CQkSearchReplaceConfirmDlg::SetScript([&shot](CQkSearchReplaceConfirmDlg &dlg) {
            if (!shot)
                Save(&dlg, QStringLiteral("tools-replace-confirm"));
            shot = true;
            return CTextReplaceRun::Answer::Cancel;
        });
        CQkSearchReplaceConfirmDlg run(nullptr, options);
        run.DoModal();
        CQkSearchReplaceConfirmDlg::SetScript({});
    }
    {
        CReorderDlg options;
        options.findChild<QCheckBox *>(QStringLiteral("1654"))->setChecked(true);
        Save(&options, QStringLiteral("tools-reorder-options"));
        bool shot = false;
        CReorderProgressDlg::SetScript([&shot](CReorderProgressDlg &dlg) {
            Save(&dlg, QStringLiteral("tools-reorder-progress"));
            shot = true;
            return CReorderProgressDlg::Answer::Cancel;
        });
        // The first record out of order, as the prompt shows it.
        CReorderProgressDlg run(nullptr, options);
        run.DoModal();
        if (!shot)
            Save(&run, QStringLiteral("tools-reorder-progress"));
        CReorderProgressDlg::SetScript({});
    }
    {
        CWorkWithRecIdsDlg ids;
        ids.Initialise();
        Save(&ids, QStringLiteral("tools-record-ids"));
    }
    {
        // The root person and the first other person with a relationship.
        CHowRelatedDlg related;
        auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        CIndRec *other = nullptr;
        for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n && !other; n = n->GetNextSibling())
            if (n != root && n->GetNextSibling() && n->GetNextSibling() != root)
                other = dynamic_cast<CIndRec *>(n->GetNextSibling());
        related.SetPersons(root, other);
        Save(&related, QStringLiteral("tools-how-related"));
    }
    {
        CValidateDlg validate;
        validate.Initialise();
        Save(&validate, QStringLiteral("tools-validate"));
        CRenameDlg rename;
        rename.Setup(CRenameDlg::Folder, QStringLiteral("Photos"), {QStringLiteral("Letters")});
        Save(&rename, QStringLiteral("tools-rename"));
    }
    {
        CBackupExitDlg backup;
        backup.name = QStringLiteral("/home/ann/Family Trees/Ashworth and Smith families of Annan/ashworth.ged");
        backup.documentHasPath = true;
        backup.alwaysPrompt = true;
        backup.Initialise();
        Save(&backup, QStringLiteral("tools-backup-exit"));
    }
    {
        // The add-relative questions on the root person and his first family.
        auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
        CFamRec *family = root ? root->GetSpouseFamilies().value(0) : nullptr;
        CAddRelChooseFamDlg choose;
        choose.m_pIndividual = root;
        choose.Initialise();
        Save(&choose, QStringLiteral("tools-addrel-child"));
        CAddRelMissingParDlg missing;
        missing.m_pFamily = family;
        missing.m_nMode = CAddRelMissingParDlg::kSpouseMode;
        missing.Initialise();
        Save(&missing, QStringLiteral("tools-addrel-missing"));
        CAddRelCreateOrLinkDlg createOrLink;
        createOrLink.m_pIndividual = root;
        createOrLink.Initialise();
        Save(&createOrLink, QStringLiteral("tools-addrel-create-or-link"));
        CLinkChoiceDlg choice;
        choice.m_nMode = CLinkChoiceDlg::kParentMode;
        choice.m_pPerson = root;
        choice.m_pIndividual = family ? family->GetChildren().value(0) : nullptr;
        if (family)
            choice.m_families = {family};
        choice.Initialise();
        Save(&choice, QStringLiteral("tools-addrel-link-choice"));
    }
    {
        QTemporaryDir folder;
        for (const char *name : {"2026-12-15 10.02 Load report for ashworth.ged.txt", "Validation report.kwt",
                                 "Old Outline.qkr", "Brief Summary.qkr"})
            QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
        CLogFilesDlg logs;
        logs.m_strProjectLogFolder = folder.path();
        logs.Initialise();
        logs.SelectRows({QStringLiteral("Validation report")});
        Save(&logs, QStringLiteral("tools-log-files"));
        CDeleteCustomItemDlg custom(nullptr, CDeleteCustomItemDlg::kReports);
        custom.m_strFolder = folder.path();
        custom.Initialise();
        Save(&custom, QStringLiteral("tools-delete-custom"));
    }
    {
        CMultiDlg text;
        text.caption = QStringLiteral("Note Template");
        text.text = QStringLiteral("Census of %1\n\tHousehold:\n\tAddress:\n");
        text.showRichText = true;
        text.dataRefButton = 1;
        text.Initialise();
        Save(&text, QStringLiteral("tools-multi-line-text"));
        CChooseLangDlg language;
        language.Initialise();
        Save(&language, QStringLiteral("tools-choose-language"));
        QLabel splash;
        splash.setPixmap(CSplashWnd::Picture());
        splash.adjustSize();
        Save(&splash, QStringLiteral("tools-splash"));
    }
    {
        // The loaded fact sets, the Standard set selected.
        CGroupsDlg sets;
        sets.Initialise();
        sets.SelectRow(int(sets.RowTexts().indexOf(QStringLiteral("Standard\tSystem"))));
        Save(&sets, QStringLiteral("tools-fact-sets"));
    }
    {
        // The word-split question after "2 words" was chosen.
        CWordSplitDlg split;
        split.samples = {QStringLiteral("the-animals"), QStringLiteral("horse-woman"), QStringLiteral("18-64"),
                         QStringLiteral("Black-smith")};
        split.Initialise();
        split.findChild<QRadioButton *>(QString::number(CWordSplitDlg::kTwoWordsId))->click();
        Save(&split, QStringLiteral("tools-word-split"));
    }
    {
        // The close relatives of the root person, as beside the link tool's grid.
        QWidget holder;
        CTagGrid owner;
        owner.Create(true, 0, Rect(0, 0, 200, 200), &holder, 87, false, 0, 0, nullptr, false, false, 0, false, 0);
        owner.hide();
        CCloseRelsDlg relatives(&owner, nullptr);
        relatives.resize(300, 380);
        relatives.ShowIndividual(dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual()));
        Save(&relatives, QStringLiteral("tools-close-relatives"));
    }
    return true;
}

void DiagramShot(CQkApp *app, const QString &name)
{
    CMainFrame *frame = app->GetMainFrame();
    frame->resize(1300, 850);
    frame->show();
    Spin(20);
    frame->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A diagram's window maximised, the diagram centred on its root, and the main
// window saved.
void ShootDiagram(CQkApp *app, CSubViewRelTree *sub, const QString &name)
{
    if (CChildFrame *frame = sub->GetParentView()->GetFrame())
        frame->showMaximized();
    Spin();
    sub->View()->CentreOnRoot(true);
    DiagramShot(app, name);
}

// The main window with the Focus Window and with each kind of diagram of the
// sample project; the descendants diagram with its page grid (also with Avoid
// Page Boundaries) and as PDF; the both-ways diagram in the three other
// orientations.
bool DiagramScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    if (!root)
        return false;
    CIndRec *deepest = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling())
        if (auto *p = dynamic_cast<CIndRec *>(n))
            deepest = p;
    DiagramShot(app, QStringLiteral("focus"));
    const struct
    {
        int kind;
        CIndRec *person;
        const char *name;
    } shots[] = {{0, deepest, "ancestors"}, {1, root, "descendants"}, {2, deepest, "both"}, {3, root, "relatives"}};
    for (const auto &shot : shots) {
        auto *sub = dynamic_cast<CSubViewRelTree *>(app->OpenDiagram(0, shot.kind, shot.person, nullptr, true));
        if (!sub)
            return false;
        ShootDiagram(app, sub, QString::fromLatin1(shot.name));
        if (shot.kind == 3) {
            // The root has no parents: nothing stands above its row.
            sub->View()->ViewWholeDiagram();
            DiagramShot(app, QStringLiteral("relatives-whole"));
        }
        if (shot.kind == 1) {
            sub->View()->ToggleShowPageBoundaries();
            sub->View()->ViewWholeDiagram();
            DiagramShot(app, QStringLiteral("descendants-pages"));
            sub->WritePdf(g_out + QStringLiteral("/descendants.pdf"));
            // The same pages with Avoid Page Boundaries: no box on an edge.
            sub->View()->SetAvoidPageBoundaries(true);
            sub->View()->ViewWholeDiagram();
            DiagramShot(app, QStringLiteral("descendants-pages-avoided"));
            sub->View()->SetAvoidPageBoundaries(false);
        }
    }
    const int before = CRelTreeView::DefaultOptions().orientation;
    for (int o = 1; o <= 3; ++o) {
        CRelTreeView::DefaultOptions().orientation = o;
        auto *sub = dynamic_cast<CSubViewRelTree *>(app->OpenDiagram(0, 2, deepest, nullptr, true));
        if (!sub)
            break;
        ShootDiagram(app, sub, QStringLiteral("both-orientation%1").arg(o));
    }
    CRelTreeView::DefaultOptions().orientation = before;
    return true;
}

// The sample project's all-relatives diagram with its sub-tree levels in
// bands of their own ("Style-Rels"), in all four orientations, with
// no-offspring marks and spouse numbers.
bool DiagramBandsScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    // The last person of the file: a grandchild with uncles and cousins.
    CIndRec *deepest = nullptr;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling())
        if (auto *p = dynamic_cast<CIndRec *>(n))
            deepest = p;
    if (!deepest)
        return false;
    CTreeOpts &defaults = CRelTreeView::DefaultOptions();
    const CTreeOpts saved = defaults;
    for (int style : {0, 1})
        for (int o = 0; o <= (style ? 3 : 0); ++o) {
            defaults.styleRels = style;
            defaults.orientation = o;
            // No-offspring marks (childless people too) and spouse numbers.
            defaults.noChildMark = true;
            defaults.noChildBachelor = true;
            defaults.numSpouses = true;
            auto *sub = dynamic_cast<CSubViewRelTree *>(app->OpenDiagram(0, 3, deepest, nullptr, true));
            if (!sub)
                break;
            // A route from the root up its father's line to the top.
            static std::vector<CRtRoute> routes(1);
            routes[0].id = 1;
            routes[0].colour = qRgb(220, 40, 40);
            routes[0].width = 12;
            if (CRtTreeGroup *group = sub->View()->MainTree()) {
                group->routes = &routes;
                CRtNodeAnc *top = group->mainTree->parents.father.get();
                while (top && top->ParentsShown() && top->parents.father && top->parents.father->visible)
                    top = top->parents.father.get();
                if (top)
                    top->AddRouteDown(1);
            }
            ShootDiagram(app, sub, QStringLiteral("relatives-%1-orientation%2").arg(style ? "layered" : "flat").arg(o));
            sub->View()->ViewWholeDiagram();
            DiagramShot(app, QStringLiteral("relatives-%1-orientation%2-whole").arg(style ? "layered" : "flat").arg(o));
        }
    defaults = saved;
    // The route list with a disabled route and one the window no longer has.
    std::vector<CRtRoute> routes(2);
    routes[0].id = 1;
    routes[0].colour = qRgb(220, 40, 40);
    routes[0].width = 12;
    routes[1].id = 2;
    routes[1].colour = qRgb(40, 80, 220);
    routes[1].width = 24;
    CRtRouteListBox list;
    list.resize(320, 110);
    list.SetRoutes(&routes);
    list.AddRoute(QStringLiteral("Stephen to Thomas"), 1);
    list.AddRoute(QStringLiteral("Cousins (disabled)"), 2);
    list.AddRoute(QStringLiteral("A deleted route"), 3);
    list.SetCheck(0, 1);
    list.Enable(1, false);
    Save(&list, QStringLiteral("diagram-route-list"));
    return true;
}

// File > Print Preview of the descendants diagram (two pages or more): the
// first page, all pages, the second page zoomed in, and the frame after.
bool PrintPreviewScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    if (!root)
        return false;
    auto *sub = dynamic_cast<CSubViewRelTree *>(app->OpenDiagram(0, 1, root, nullptr, true));
    if (!sub)
        return false;
    ShootDiagram(app, sub, QStringLiteral("preview-diagram"));
    CMainFrame *frame = app->GetMainFrame();
    if (!frame->ExecuteCommand(CommandId::FilePrintPreview) || !frame->PreviewFrame())
        return false;
    DiagramShot(app, QStringLiteral("preview-page1"));
    CQkPreviewFrame *preview = frame->PreviewFrame();
    std::printf("shots: the preview shows %d pages\n", preview->PageCount());
    preview->ToggleAllPages();
    DiagramShot(app, QStringLiteral("preview-all-pages"));
    preview->ToggleAllPages();
    preview->NextPage();
    preview->ZoomIn();
    DiagramShot(app, QStringLiteral("preview-page2-zoomed"));
    preview->Close();
    Spin();
    DiagramShot(app, QStringLiteral("preview-closed"));
    return !frame->IsInPrintPreview();
}

// The individual with the highest score above `floor`, the first of equals;
// null when nobody scores above it.
template <typename Score>
CIndRec *BestScoredPerson(int floor, Score score)
{
    CIndRec *best = nullptr;
    int most = floor;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling()) {
        auto *p = dynamic_cast<CIndRec *>(n);
        if (!p)
            continue;
        const int scored = score(p);
        if (scored > most) {
            most = scored;
            best = p;
        }
    }
    return best;
}

// A descendants diagram of the person with the most pictures: shot as soon
// as it opens (the boxes with their pictures still loading) and again when
// the background loader has brought them in.
bool DiagramPicturesScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    CIndRec *person = BestScoredPerson(0, [](CIndRec *p) {
        int pictures = 0;
        for (CDataNode *c = p->GetFirstChild(); c; c = c->GetNextSibling())
            if (auto *link = dynamic_cast<CMediaAnnotLinkNode *>(c))
                pictures += link->GetMediaRecord() && link->GetMediaRecord()->GetKind() == CMediaObject::KindPicture;
        return pictures * 10 + int(p->GetChildren().size());
    });
    if (!person)
        return false;
    auto *sub = dynamic_cast<CSubViewRelTree *>(app->OpenDiagram(0, 1, person, nullptr, true));
    if (!sub)
        return false;
    if (CChildFrame *frame = sub->GetParentView()->GetFrame())
        frame->showMaximized();
    sub->View()->CentreOnRoot(true);
    CMainFrame *frame = app->GetMainFrame();
    frame->resize(1300, 850);
    frame->show();
    frame->grab().save(g_out + QStringLiteral("/diagram-pictures-loading.png"));
    std::printf("shots: %d pictures still loading when the diagram opened\n",
                sub->View()->PersonBoxes()->WaitingPictures());
    CPictureLoader::WaitIdle(20000);
    Wait(300);
    sub->View()->CentreOnRoot(true);
    DiagramShot(app, QStringLiteral("diagram-pictures-loaded"));
    return true;
}

// Drawn items on a page: every shape, a line and a polygon, a picture, items
// rotated 30 degrees, and a group turned and scaled; one item selected with
// its handles. Then the Format sheet on two shapes of different colours.
bool DrawnItemsScene()
{
    CRtLayerList list;
    auto rectAt = [](CRtLayerRect &r, int l, int t, int w, int h) {
        r.rect.left = l;
        r.rect.top = t;
        r.rect.right = l + w;
        r.rect.bottom = t - h;
    };
    auto *rect = static_cast<CRtItemRect *>(list.Append(std::make_unique<CRtItemRect>()));
    rectAt(*rect, 50, -50, 300, 180);
    rect->fillColour = 0xf0d8b0;
    rect->lineWidth = 4;
    auto *turned = static_cast<CRtItemRect *>(list.Append(std::make_unique<CRtItemRect>()));
    rectAt(*turned, 450, -50, 300, 180);
    turned->rotation = 300;
    turned->fillColour = 0xb0d8f0;
    turned->SetSelected(true);
    auto *ellipse = static_cast<CRtItemEllipse *>(list.Append(std::make_unique<CRtItemEllipse>()));
    rectAt(*ellipse, 850, -50, 300, 180);
    ellipse->fillColour = 0xc0f0c0;
    ellipse->rotation = 300;
    auto *round = static_cast<CRtItemRoundRect *>(list.Append(std::make_unique<CRtItemRoundRect>()));
    rectAt(*round, 50, -300, 300, 180);
    round->lineStyle = 1;
    round->lineWidth = 4;
    auto *arrow = static_cast<CRtItemArrow *>(list.Append(std::make_unique<CRtItemArrow>()));
    rectAt(*arrow, 450, -300, 300, 180);
    arrow->fillColour = 0x4080ff;
    auto *poly = static_cast<CRtItemPolygon *>(list.Append(std::make_unique<CRtItemPolygon>()));
    poly->vertices = {{850, -480}, {1000, -300}, {1150, -480}, {1000, -420}};
    poly->fillColour = 0x80c0c0;
    auto *line = static_cast<CRtItemLine *>(list.Append(std::make_unique<CRtItemLine>()));
    line->vertices = {{50, -560}, {250, -700}, {350, -560}};
    line->lineWidth = 8;
    line->lineColour = 0x2020c0;
    auto *pic = static_cast<CRtItemPic *>(list.Append(std::make_unique<CRtItemPic>()));
    rectAt(*pic, 450, -560, 240, 180);
    {
        QImage img(120, 90, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 120, 90);
        g.setColorAt(0, Qt::darkBlue);
        g.setColorAt(1, Qt::yellow);
        p.fillRect(img.rect(), g);
        p.end();
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG");
        pic->SetData(bytes, 22);
    }
    auto *group = static_cast<CRtItemGroup *>(list.Append(std::make_unique<CRtItemGroup>()));
    for (int k = 0; k < 3; ++k) {
        auto child = std::make_unique<CRtItemEllipse>();
        rectAt(*child, 850 + k * 60, -560 - k * 40, 100, 100);
        static const quint32 colours[3] = {0x3030f0, 0xf0a030, 0x30c030};
        child->fillColour = colours[k];
        group->AppendChild(std::move(child));
    }
    group->rotation = 300;
    group->xScale = 1.6f;
    // Text items: a filled title, centred, and an unfilled note turned 30 degrees.
    auto *title = static_cast<CRtItemText *>(list.Append(std::make_unique<CRtItemText>()));
    rectAt(*title, 50, -800, 500, 200);
    title->SetText(QStringLiteral("The Brennick family of Hollowmere, with the descendants of Aldous Brennick"));
    title->fillColour = 0xe0f0ff;
    title->alignment = 1;
    UtParseLogFont(QStringLiteral("160,0,0,0,700,0,0,0,0,3,2,5,34,DejaVu Serif"), title->font);
    auto *note = static_cast<CRtItemText *>(list.Append(std::make_unique<CRtItemText>()));
    rectAt(*note, 700, -800, 400, 160);
    note->SetText(QStringLiteral("Notes taken from the parish register of Hollowmere, 1820 to 1865."));
    note->filled = 0;
    note->rotation = 300;
    UtParseLogFont(QStringLiteral("120,0,0,0,400,0,0,0,0,3,2,5,34,DejaVu Sans"), note->font);
    note->textColour = 0x2020a0;
    QImage page(1250, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, 0);
    list.Draw(p, QRect());
    p.end();
    page.save(g_out + QStringLiteral("/drawn-items.png"));

    CRtFormatDlg dlg({rect, turned, pic});
    dlg.resize(380, 340);
    dlg.show();
    Spin(10);
    Save(&dlg, QStringLiteral("format-sheet-line"));
    dlg.Tabs()->setCurrentWidget(dlg.ImagePage());
    Spin(10);
    Save(&dlg, QStringLiteral("format-sheet-image"));

    CRtFormatDlg texts({title, note}, nullptr, kFmtPageText);
    texts.resize(420, 420);
    texts.show();
    Spin(10);
    Save(&texts, QStringLiteral("format-sheet-text"));
    return true;
}

// The program's Focus Window with its frame maximized; null without one.
CSubViewRelship *MaximizedFocusWindow(CQkApp *app)
{
    CQkView *view = nullptr;
    auto *sub = dynamic_cast<CSubViewRelship *>(app->FindFocusWindow(&view, true));
    if (sub)
        if (CChildFrame *frame = sub->GetParentView()->GetFrame())
            frame->showMaximized();
    return sub;
}

// The Focus Window's four tabs on the sample project, on the person with the
// most pictures who has children (the file root otherwise), with the first
// person made the file root so that the title box has its caption.
bool FocusTabsScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    auto *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual());
    if (!root)
        return false;
    SetRootIndividual(root);
    CIndRec *person = BestScoredPerson(0, [](CIndRec *p) {
        if (p->GetChildren().isEmpty())
            return -1;
        int pictures = 0;
        for (CDataNode *c = p->GetFirstChild(); c; c = c->GetNextSibling())
            if (auto *link = dynamic_cast<CMediaAnnotLinkNode *>(c))
                pictures += link->GetMediaRecord() && link->GetMediaRecord()->GetKind() == CMediaObject::KindPicture;
        return pictures;
    });
    if (!person)
        person = root;
    CSubViewRelship *sub = MaximizedFocusWindow(app);
    if (!sub)
        return false;
    static const char *const names[4] = {"focus-spouses", "focus-parents", "focus-ancestors", "focus-descendants"};
    for (int tab = 0; tab < 4; ++tab) {
        sub->Window()->SetRoot(person, tab, 2, true);
        Wait(600);
        sub->Window()->RefreshPictures();
        DiagramShot(app, QString::fromLatin1(names[tab]));
    }
    return true;
}

// The family page with pictures in the couple's boxes and the child rows and
// record-hint badges: a count, a two-digit count (smaller), "+" for a hundred
// and more, a refresh pending (empty) and one drawn inverted (new matches).
bool FocusMarksScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CQkApp *app = s.App();
    Prefs::fwPicsPar = true;
    Prefs::fwPicsChild = true;
    Prefs::wdFmpMatching = true;
    Prefs::wdFmpMatchStatus = 1;
    CPrefs::SetFindmypastSearch(true);
    CIndRec *person = BestScoredPerson(-1, [](CIndRec *p) {
        return p->GetSpouseFamilies().isEmpty() ? -1 : int(p->GetChildren().size());
    });
    CSubViewRelship *sub = MaximizedFocusWindow(app);
    if (!sub || !person)
        return false;
    sub->Window()->SetRoot(person, 0, 2, false);
    Wait(600);
    while (sub->DoRecordHintWork()) {
    }
    auto *page = dynamic_cast<CRsPageFamily *>(sub->Window()->GetCurrentPage());
    CRsFamilyWnd *panel = page ? page->Panel(0) : nullptr;
    if (!panel)
        return false;
    const struct
    {
        int slot, state, count;
        bool highlight;
    } marks[] = {{4, 2, 7, false}, {5, 3, 0, false}, {8, 2, 42, false}, {9, 2, 150, false}, {10, 2, 3, true}};
    for (const auto &m : marks) {
        const CRsBox *box = panel->Box(m.slot);
        if (!box || !box->hintEntry)
            continue;
        box->hintEntry->state = m.state;
        box->hintEntry->fmpNew = m.count;
        const_cast<CRsBox *>(box)->hintHighlight = m.highlight;
    }
    Wait(800);
    sub->Window()->OnThumbnailsReady();
    panel->update();
    DiagramShot(app, QStringLiteral("focus-marks"));
    return true;
}

// An 8-column grid box as the Result Set shows one (automatic bars, state
// images in the first column), with a range selected and the text of one
// column right-aligned.
class ShotGridSink : public CGridBoxSink
{
public:
    QString GetCellText(CGridBox *, QPixmap *, int *, int *, int row, int column, void *, int, CGridPane *,
                        QPainter *) override
    {
        static const char *const names[] = {"Ashworth, Mary", "Ashworth, John", "Bellamy, Edith",
                                            "Carver, Thomas", "Dunmore, Alice \"Ally\"", "Everard, Hugh"};
        switch (column) {
        case 0: return QString::fromLatin1(names[row % 6]);
        case 1: return QString::number(1790 + row * 3);
        case 2: return row % 4 == 0 ? QString() : QStringLiteral("Lindorel Parish, Westshire");
        case 3: return QString::number(1850 + row * 2);
        case 4: return row % 2 ? QStringLiteral("M") : QStringLiteral("F");
        case 5: return QStringLiteral("I%1").arg(row + 1);
        case 6: return QStringLiteral("Farmer");
        default: return QStringLiteral("%1 children").arg(row % 5);
        }
    }
    void GetStateImage(CGridBox *, int row, int column, int *index) override
    {
        *index = column == 0 ? (row % 3 == 0 ? 1 : 0) : -1;
    }
};

bool GridBoxScene()
{
    const QString images = QStringLiteral(LINDOREL_BUILD_DATA_DIR "/ui");
    if (QFileInfo::exists(images))
        UiSetImageFolder(images);
    QWidget frame;
    frame.resize(700, 330);
    ShotGridSink sink;
    auto *grid = new CGridBox;
    if (!grid->Create(QRect(0, 0, 700, 330), &frame, 1, &sink, 16, 16, 0x1A0 | CGridBox::kStateImages))
        return false;
    const char *const headings[] = {"Name", "Born", "Birth place", "Died", "Sex", "Id", "Occupation", "Children"};
    const int widths[] = {170, 50, 180, 50, 40, 50, 90, 90};
    for (int c = 0; c < 8; ++c)
        grid->InsertColumn(QString::fromLatin1(headings[c]), widths[c] + (c == 0 ? grid->stateImageColumnWidth : 0),
                           (c == 1 || c == 3) ? 1 : c == 4 ? 2 : 0, c);
    for (int r = 0; r < 40; ++r)
        grid->AddRow(reinterpret_cast<void *>(quintptr(r + 1)));
    grid->SetCaret(2, 1);
    grid->SetCaret(5, 3, true);
    Save(&frame, QStringLiteral("grid-box"), 100);
    return true;
}

// The record kinds of individuals and families in the started application's
// schema; 0 when it has none.
quint32 IndividualAndFamilyKinds(const CSchema **schema)
{
    *schema = GetDataTreeSchema();
    if (!*schema || !(*schema)->RecordType(0) || !(*schema)->RecordType(1))
        return 0;
    return (*schema)->RecordType(0)->GetRecordKindMask() | (*schema)->RecordType(1)->GetRecordKindMask();
}

// The field-type chooser for individuals and families, every row expanded
// (links hidden, qualifiers shown), with the context roots of diagrams;
// the top and a stretch further down.
bool TypeTreeScene()
{
    Session s(true);
    if (!s.StartShown())
        return false;
    const CSchema *schema = nullptr;
    const quint32 mask = IndividualAndFamilyKinds(&schema);
    if (!mask)
        return false;
    QWidget frame;
    frame.resize(420, 760);
    auto *tree = new CTypeTree;
    tree->contextKind = 1;
    if (!tree->Create(Rect(0, 0, 420, 760), &frame, 4, CTypeTree::kShowQualifiers, mask, nullptr))
        return false;
    tree->ExpandEveryField();
    CTreeBoxItem *first = tree->HeadItem() ? tree->HeadItem()->firstChild : nullptr;
    if (first)
        tree->SelectItem(first, true, true);
    Save(&frame, QStringLiteral("type-tree-top"), 100);
    tree->SetTopRow(tree->ShownRowCount() / 3);
    Save(&frame, QStringLiteral("type-tree-middle"), 100);
    tree->SetFollowLinks(true);
    tree->SetTopRow(0);
    Save(&frame, QStringLiteral("type-tree-links"), 100);
    return true;
}

// The Data Reference Assistant: picking a birth date for individuals and
// families (the picker's expanded tree, the description of the row), and
// inserting for a diagram's joining line (no qualifiers).
bool DataRefScene()
{
    Session s(true);
    if (!s.StartShown())
        return false;
    const CSchema *schema = nullptr;
    const quint32 mask = IndividualAndFamilyKinds(&schema);
    if (!mask)
        return false;
    {
        CDataRefDlg dlg(nullptr, mask, CDataRefDlg::kModePick, nullptr, 0);
        dlg.show();
        Wait(100);
        CTypeTree *tree = dlg.Tree();
        CTreeBoxItem *indi = tree ? tree->HeadItem() : nullptr;
        while (indi && CTypeTree::RowType(indi) != schema->RecordType(0))
            indi = indi->nextSibling;
        CTreeBoxItem *birth = nullptr;
        for (CTreeBoxItem *g = indi ? indi->firstChild : nullptr; g && !birth; g = g->nextSibling) {
            if (CTypeTree::RowType(g))
                continue;
            tree->ExpandItem(g, true, 1);
            for (CTreeBoxItem *c = g->firstChild; c && !birth; c = c->nextSibling)
                if (CTypeTree::RowType(c) && CTypeTree::RowType(c)->TypeId() == TypeId::BIRT)
                    birth = c;
        }
        if (birth) {
            tree->ExpandItem(birth, true, 1);
            for (CTreeBoxItem *c = birth->firstChild; c; c = c->nextSibling)
                if (CTypeTree::RowType(c) && CTypeTree::RowType(c)->TypeId() == TypeId::DATE) {
                    tree->SetCaretItem(c, true);
                    tree->EnsureVisible(c);
                }
        }
        Save(&dlg, QStringLiteral("dataref-pick"));
    }
    {
        CDataRefDlg dlg(nullptr, schema->RecordType(0)->GetRecordKindMask(), CDataRefDlg::kModeInsert, nullptr, 3);
        Save(&dlg, QStringLiteral("dataref-insert"));
    }
    return true;
}

// The Media Window of the sample project with its thumbnails.
// The Property Box on an individual, a family, a source and a media record,
// docked and floating, at Small and Very Large text.
bool PropertyBoxScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewProperties);
    if (!frame)
        return false;
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    if (!box)
        return false;
    const struct
    {
        int kind;
        const char *name;
    } kinds[] = {{0, "individual"}, {1, "family"}, {3, "source"}, {7, "media"}};
    const struct
    {
        int menuId;
        const char *name;
    } sizes[] = {{CPropertyDlg::MenuSmall, "small"}, {CPropertyDlg::MenuVeryLarge, "very-large"}};
    bool shotAll = true;
    for (const auto &size : sizes) {
        box->RunMenuCommand(size.menuId);
        Spin();
        for (const auto &kind : kinds) {
            CDataNode *root = CDataNode::GetRecordRoot(kind.kind);
            CDataNode *record = root ? root->GetFirstChild() : nullptr;
            if (!record) {
                std::fprintf(stderr, "shots: the sample project has no %s record\n", kind.name);
                shotAll = false;
                continue;
            }
            box->ShowRecord(record);
            for (bool docked : {true, false}) {
                box->SetDocked(docked);
                box->ShowWindowEx(true);
                if (!docked)
                    box->resize(375, 480);
                Spin();
                Wait(200);
                QWidget *shot = docked ? static_cast<QWidget *>(frame) : box;
                shot->grab().save(g_out + QStringLiteral("/propbox-%1-%2-%3.png")
                                              .arg(QLatin1String(kind.name), QLatin1String(size.name),
                                                   QLatin1String(docked ? "docked" : "floating")));
            }
        }
    }
    box->RunMenuCommand(CPropertyDlg::MenuMedium);
    return shotAll;
}

// The Customize Property Box dialog on an individual's main tab, all items
// offered, one selected; then a new tab of its own.
bool CustomizeBoxScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    CPdCustomizeDlg dlg(nullptr, 0, 1, false, false);
    if (!dlg.Initialise())
        return false;
    if (auto *common = dlg.findChild<QCheckBox *>(QStringLiteral("2351")))
        common->setChecked(false);
    dlg.AvailableList()->setCurrentRow(3);
    dlg.SelectedList()->setCurrentRow(1);
    Save(&dlg, QStringLiteral("customize-property-box"), 100);
    {
        CUtDialogScript names({QStringLiteral("Research")});
        dlg.NewTab();
    }
    Save(&dlg, QStringLiteral("customize-property-box-new-tab"), 100);
    return true;
}

bool MediaWindowScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewMediaWindow);
    if (!frame)
        return false;
    Spin();
    Wait(1500);   // the thumbnails come from the background loader
    Spin();
    frame->grab().save(g_out + QStringLiteral("/media-window-thumbnails.png"));
    return true;
}

} // namespace

// The source template windows on the sample project: the browser in both
// forms, the editor on a standard and on a custom definition, the field
// dialog and the start dialog.
bool SourceTemplatesScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    {
        CSrcTemplateCollection mine(QStringLiteral("Custom"), true);
        auto def = std::make_unique<CSrcTemplateDef>();
        CSrcTemplateCollection essentials(QStringLiteral("Essentials"), false);
        if (!essentials.Read(SrcTemplateFolder(false) + QStringLiteral("Essentials.qkst")) || !essentials.DefCount())
            return false;
        def->CopyFrom(*essentials.Def(0));
        def->name = QStringLiteral("My Certificate");
        mine.AppendDef(std::move(def));
        if (!mine.Write())
            return false;
    }
    CSrcTempCollDlg less(nullptr, 0);
    less.SelectRows({2});
    Save(&less, QStringLiteral("srctemplates-browser-less"));
    CSrcTempCollDlg more(nullptr, 1);
    more.SetFilterText(QStringLiteral("cert"));
    more.SelectRows({0});
    Save(&more, QStringLiteral("srctemplates-browser-more"));
    more.SetFilterText(QString());
    CSrcTemplateDef *standard = more.RowDef(0);
    CSrcTemplateDef *custom = nullptr;
    for (int i = 0; i < more.RowCount(); ++i)
        if (more.RowDef(i)->GetOwner() && more.RowDef(i)->GetOwner()->custom)
            custom = more.RowDef(i);
    if (!standard || !custom)
        return false;
    {
        more.SelectRows({more.FindRow(standard)});
        CSrcTemplateDlg editor(nullptr, standard, &more, false);
        editor.SelectFields({0});
        Save(&editor, QStringLiteral("srctemplates-editor-standard"));
        CSrcTemplateFieldDlg field(nullptr, const_cast<CSrcTemplateDef *>(&editor.WorkingCopy()), false,
                                   editor.WorkingCopy().Field(0));
        Save(&field, QStringLiteral("srctemplates-field-readonly"), 100);
    }
    {
        more.SelectRows({more.FindRow(custom)});
        CSrcTemplateDlg editor(nullptr, custom, &more, true);
        Save(&editor, QStringLiteral("srctemplates-editor-custom"));
        CSrcTemplateFieldDlg field(nullptr, const_cast<CSrcTemplateDef *>(&editor.WorkingCopy()), true, nullptr);
        Save(&field, QStringLiteral("srctemplates-field-new"), 100);
    }
    CSrcTemplateStartDlg start(nullptr);
    Save(&start, QStringLiteral("srctemplates-start"), 100);
    return true;
}

// The source tools on the sample project: the generic formats in both
// layouts; the collections list, name and details dialogs; the comparison
// of a definition with its record, a value and a field; the citation
// assessment.
bool SourceToolsScene()
{
    Session s(true);
    if (!s.Start())
        return false;
    {
        CGenericSrcFormatsDlg formats(nullptr);
        Save(&formats, QStringLiteral("source-tools-generic-formats-short"), 100);
        formats.findChild<QCheckBox *>(QStringLiteral("ViewFormat"))->click();
        Save(&formats, QStringLiteral("source-tools-generic-formats-full"), 100);
        formats.findChild<QComboBox *>(QStringLiteral("1998"))->setCurrentIndex(2);
        Save(&formats, QStringLiteral("source-tools-generic-formats-bibliography"), 100);
    }
    {
        CSrcTemplateCollection mine(QStringLiteral("Parish Chests"), true);
        mine.description = QStringLiteral("Vestry minutes, rate books and settlement papers.");
        auto def = std::make_unique<CSrcTemplateDef>();
        def->name = QStringLiteral("Vestry Minutes");
        def->title = QStringLiteral("{Parish} vestry minutes");
        mine.AppendDef(std::move(def));
        if (!mine.Write())
            return false;
        CSrcTempCollDlg browser(nullptr, 1);
        CSrcTempCollListDlg list(nullptr, &browser);
        list.SelectRow(list.FindRow(QStringLiteral("Parish Chests"), true));
        Save(&list, QStringLiteral("source-tools-collections"), 100);
        CSrcTempCollNameDlg name(nullptr, QStringLiteral("Parish Chests"), QStringLiteral("Parish Chests"), false,
                                 {});
        Save(&name, QStringLiteral("source-tools-collection-name"), 100);
        CSrcTempCollEditDlg custom(nullptr, browser.FindCollection(QStringLiteral("Parish Chests")));
        Save(&custom, QStringLiteral("source-tools-collection-details-custom"), 100);
        CSrcTempCollEditDlg standard(nullptr, browser.FindCollection(QStringLiteral("Essentials")));
        Save(&standard, QStringLiteral("source-tools-collection-details-standard"), 100);
    }
    {
        // A standard definition added to the project, its record's footnote edited.
        CSrcTempCollDlg browser(nullptr, 1);
        browser.SetFilterText(QStringLiteral("Gravestone"));
        CSrcTemplateDef *def = browser.RowCount() > 0 ? browser.RowDef(0) : nullptr;
        if (!def)
            return false;
        const SrtDefinition d = def->ToRecordDefinition();
        CSrtRec::AddFromDefinition(&d);
        CDataNode::BroadcastAndCommit();
        CSrtRec *record = nullptr;
        for (CSrtRec *t : CSrtRec::AllTemplates())
            if (t->FieldText(TypeId::NAME) == QLatin1String("Gravestone"))
                record = t;
        if (!record || record->GetFieldDefs().isEmpty() || def->FieldCount() == 0)
            return false;
        record->SetChildText(TypeId::Footnote, QStringLiteral("{Name}, gravestone, {Cemetery}."));
        CDataNode::BroadcastAndCommit();
        CSrcTempCompareDlg compare(nullptr, def);
        compare.SelectRow(7);
        Save(&compare, QStringLiteral("source-tools-compare"), 100);
        CSrcTempCompDetailDlg detail(nullptr, def, record, 8);
        Save(&detail, QStringLiteral("source-tools-compare-detail"), 100);
        CSrcTempCompMetafieldDlg fields(nullptr, def, record, def->Field(0), record->GetFieldDefs().front());
        Save(&fields, QStringLiteral("source-tools-compare-fields"), 100);
    }
    {
        CCitationAssessDlg assess(nullptr, 128 + 32 + 8);
        Save(&assess, QStringLiteral("source-tools-citation-assessment"), 100);
    }
    return true;
}

// The Automatic Source Citations pane above the Records Window: expanded with
// a chosen source, a page and citing on, then collapsed.
bool AutoCitationPaneScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewRecordsWindow);
    if (!frame)
        return false;
    frame->ExecuteCommand(CommandId::ToolsAutoCitations);
    Spin(10);
    CAutoCitationDlgBar *pane = frame->AutoCitationPane();
    CDataNode *sources = CDataNode::GetRecordRoot(int(RecordKind::Source));
    if (!pane || !pane->isVisible() || !sources || !sources->GetFirstChild())
        return false;
    pane->SourceBox()->SetRecord(static_cast<CRecordNode *>(sources->GetFirstChild()));
    Spin(10);
    if (CDataCtl *page = pane->BlockControl(QStringLiteral("~SOUR.PAGE"))) {
        page->SetText(QStringLiteral("folio 17"));
        pane->OnCtlCommit(page, nullptr, true, false);
    }
    pane->OnToggle();
    Spin(10);
    Save(frame, QStringLiteral("autocitation-pane-expanded"));
    pane->OnMoreLess();
    Spin(10);
    Save(frame, QStringLiteral("autocitation-pane-collapsed"));
    pane->OnClose();
    return true;
}

// The program's pictures: the main window at the three tool-bar sizes with
// labels on and off, every top menu open, the Records Window, the navigation
// bar with a locked Diagram Window, dialog icons and the application and
// file-type icons as the desktop draws them from the installed files.
bool PicturesScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CQkApp *app = s.App();
    const QString out = g_out + QStringLiteral("/pictures-");
    frame->ExecuteCommand(CommandId::ViewRecordsWindow);
    Spin(20);
    for (int text : {0, 2})
        for (int size : {0, 1, 2}) {
            Prefs::toolbarText = text;
            Prefs::toolbarSize = size;
            frame->RebuildToolBars();
            Spin(20);
            const QImage whole = frame->grab().toImage();
            whole.copy(0, 0, whole.width(), 190)
                .save(out + QStringLiteral("bars-%1-labels%2.png").arg(16 + 8 * size).arg(text));
        }
    Prefs::toolbarText = 1;
    Prefs::toolbarSize = 0;
    frame->RebuildToolBars();
    DiagramShot(app, QStringLiteral("pictures-records-window"));
    // Every top menu, opened as a user opens it.
    int n = 0;
    for (QAction *top : frame->menuBar()->actions()) {
        QMenu *menu = top->menu();
        if (!menu)
            continue;
        menu->popup(frame->mapToGlobal(QPoint(10, 30)));
        Spin(20);
        menu->grab().save(out + QStringLiteral("menu-%1-%2.png").arg(n++).arg(
                                    top->text().remove(QLatin1Char('&')).toLower()));
        menu->hide();
        Spin(5);
    }
    // A locked Diagram Window beside the Focus and Records items.
    if (CIndRec *root = dynamic_cast<CIndRec *>(CDataNode::GetRootIndividual()))
        app->OpenDiagram(0, 0, root, nullptr, true);
    Spin(20);
    frame->ExecuteCommand(CommandId::ViewLockWindow);
    if (!frame->GetNavigationBar() || !frame->GetNavigationBar()->isVisible())
        frame->ExecuteCommand(CommandId::ViewNavigationBar);
    Spin(20);
    if (QWidget *bar = frame->GetNavigationBar())
        bar->grab().save(out + QStringLiteral("navigation-bar.png"));
    // Dialog icons and the desktop's icons, at 16, 24, 32 and 48 pixels.
    const int commands[] = {CommandId::FileProjectWindow, CommandId::FileStatistics, CommandId::ToolsFactTypes,
                            CommandId::NoteWindow, CommandId::ToolsManageAutotext, CommandId::LanguageVariant};
    QStringList files = {QStringLiteral("apps/lindorel.svg")};
    for (const QString &name : QDir(UiImageFolder() + QStringLiteral("/icons/hicolor/scalable/mimetypes"))
                                   .entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
        files.append(QStringLiteral("mimetypes/") + name);
    QImage sheet(10 + 130 * 6, 20 + 60 * (1 + (int(files.size()) + 5) / 6), QImage::Format_ARGB32);
    sheet.fill(QColor(246, 245, 244));
    QPainter p(&sheet);
    int x = 10;
    for (int command : commands) {
        const QIcon icon = app->GetCommandIcon(command);
        int ix = x;
        for (int px : {16, 24, 32, 48}) {
            p.drawPixmap(ix, 10, icon.pixmap(QSize(px, px)));
            ix += px + 4;
        }
        x += 130;
    }
    for (int i = 0; i < int(files.size()); ++i) {
        QSvgRenderer svg(UiImageFolder() + QStringLiteral("/icons/hicolor/scalable/") + files[i]);
        int ix = 10 + 130 * (i % 6);
        const int iy = 70 + 60 * (i / 6);
        for (int px : {16, 24, 48}) {
            svg.render(&p, QRectF(ix, iy, px, px));
            ix += px + 4;
        }
    }
    p.end();
    sheet.save(out + QStringLiteral("icons.png"));
    return true;
}

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: shots <output folder> [scene name part]\n");
        return 2;
    }
    // Network code of the program talks only to servers on this machine.
    qputenv("LINDOREL_LOOPBACK_ONLY", "1");
    // The embedded browser needs shared OpenGL contexts from before the
    // application object exists; its sandbox cannot run as root.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication qapp(argc, argv);
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(g_out)) {
        std::fprintf(stderr, "shots: cannot make %s\n", qPrintable(g_out));
        return 1;
    }
    const struct
    {
        const char *name;
        bool (*run)();
    } scenes[] = {{"project window", ProjectWindowScene},
                  {"query and report windows", QueryAndReportScene},
                  {"report kinds", ReportKindsScene},
                  {"report print", ReportPrintScene},
                  {"report option pages", ReportOptionPagesScene},
                  {"report pictures and exports", ReportPicturesAndExportsScene},
                  {"query window", QueryWindowScene},
                  {"custom queries", CustomQueriesScene},
                  {"query columns and rows pages", QueryPagesScene},
                  {"multi-record selector and configure columns", SelectorScene},
                  {"selector sources and relatives", SelectorSourcesScene},
                  {"expression dialog", ExprDlgScene},
                  {"split tree helper", SplitTreeScene},
                  {"file links", FileLinksScene},
                  {"record tools", RecordToolsScene},
                  {"diagrams", DiagramScene},
                  {"print preview", PrintPreviewScene},
                  {"diagram pictures", DiagramPicturesScene},
                  {"drawn items", DrawnItemsScene},
                  {"diagram bands and routes", DiagramBandsScene},
                  {"focus window tabs", FocusTabsScene},
                  {"focus window marks", FocusMarksScene},
                  {"grid box", GridBoxScene},
                  {"records window filter", RecordsFilterScene},
                  {"records window named lists", RecordsNamedListsScene},
                  {"records window pictures", RecordsKindPicturesScene},
                  {"record grid rows", RecordGridScene},
                  {"records window editing and menus", RecordsEditScene},
                  {"web search", WebSearchScene},
                  {"record pickers", PickersScene},
                  {"type tree", TypeTreeScene},
                  {"data reference assistant", DataRefScene},
                  {"media window", MediaWindowScene},
                  {"note tab", NoteTabScene},
                  {"property box", PropertyBoxScene},
                  {"customize property box", CustomizeBoxScene},
                  {"note context menu", NoteMenuScene},
                  {"note link dialogs", LinkDialogsScene},
                  {"note window", NoteWindowScene},
                  {"autotext and hashtags", AutotextScene},
                  {"field editors", FieldEditorsScene},
                  {"property box notes", PropBoxNotesScene},
                  {"property box media", PropBoxMediaScene},
                  {"facts tab", FactsTabScene},
                  {"witnesses", WitnessesScene},
                  {"citations panel and window", CitationsScene},
                  {"spouse tabs", SpouseTabsScene},
                  {"names and parent dialogs", NamesAndParentDialogsScene},
                  {"source templates", SourceTemplatesScene},
                  {"source tools", SourceToolsScene},
                  {"automatic citation pane", AutoCitationPaneScene},
                  {"note format bar", NoteFormatScene},
                  {"note tables", NoteTableScene},
                  {"pictures", PicturesScene},
                  {"report subjects", ReportSubjectsScene}};
    int failed = 0;
    // A second argument, or LINDOREL_SHOTS_ONLY, runs only the scenes whose
    // name contains it (all when neither is given).
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : qEnvironmentVariable("LINDOREL_SHOTS_ONLY");
    for (const auto &scene : scenes) {
        if (!only.isEmpty() && !QString::fromLatin1(scene.name).contains(only))
            continue;
        if (!scene.run()) {
            std::fprintf(stderr, "shots: the %s scene stopped early\n", scene.name);
            ++failed;
        }
    }
    std::printf("shots: pictures in %s\n", qPrintable(g_out));
    return failed ? 1 : 0;
}
