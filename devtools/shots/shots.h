#pragma once

// The shots driver: what every scene of the shots program shares (the output
// folder, waiting for a window to settle, saving a picture, a scene's user
// state and application), and the scenes, one file per window or group of
// windows (shellscenes.cpp, reportscenes.cpp, recordsscenes.cpp,
// queryscenes.cpp, propboxscenes.cpp, notescenes.cpp, diagramscenes.cpp,
// sourcescenes.cpp, commandscenes.cpp, factscenes.cpp, filescenes.cpp, ...); main.cpp
// runs them in order.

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
#include "records/ui/workwithdatadlg.h"
#include "records/ui/splashwnd.h"
#include "media/ui/renamedlg.h"
#include "records/ui/recidsdlg.h"
#include "records/ui/reorderdlg.h"
#include "records/ui/searchreplacedlg.h"
#include "app/childframe.h"
#include "diagram/ui/diagramsubview.h"
#include "app/previewview.h"
#include "app/mainframe.h"
#include "app/commandtable.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "query/ui/querysubview.h"
#include "app/propertyboxhost.h"
#include "recordlists/ui/recordssubview.h"
#include "propbox/controls/atomeditdlgs.h"
#include "propbox/custom/pdcustomizedlg.h"
#include "core/ui/messageservice.h"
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
#include "prefs/ui/prefsdialogs.h"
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
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"
#include "app/navigationwnd.h"
#include "ui/gridbox.h"
#include "ui/uiappsink.h"
#include "updates/updateservice.h"
#include "websearch/ui/browsermodule.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QDockWidget>
#include <QMainWindow>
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
#include <functional>
#include <memory>

inline QString g_out;   // the output folder

// The size of the main window in every picture of it: 1300 x 850, or
// LINDOREL_SHOTS_FRAME ("1000x700") for a look at a narrow or a wide window.
inline QSize ShotsFrameSize()
{
    const QStringList parts = qEnvironmentVariable("LINDOREL_SHOTS_FRAME").split(u'x');
    if (parts.size() == 2) {
        const int w = parts[0].toInt();
        const int h = parts[1].toInt();
        if (w >= 400 && w <= 4000 && h >= 300 && h <= 3000)
            return QSize(w, h);
    }
    return QSize(1300, 850);
}

inline void Spin(int rounds = 40)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

// The top-level windows shown now, to tell afterwards what a step opened.
inline QSet<QWidget *> ShownTopLevels()
{
    QSet<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.insert(w);
    return shown;
}

// Hands each shown window a step left open (not shown before, not a menu,
// not owner) to f, one by one: handling one may close or delete another.
inline void ForEachNewTopLevel(const QSet<QWidget *> &before, const QWidget *owner,
                               const std::function<void(QWidget *)> &f)
{
    QList<QPointer<QWidget>> after;
    for (QWidget *w : QApplication::topLevelWidgets())
        after << w;
    for (const QPointer<QWidget> &w : after) {
        if (!w || !w->isVisible() || before.contains(w) || w == owner || qobject_cast<QMenu *>(w))
            continue;
        f(w);
    }
}

// Lets the window settle (layout, pictures loaded in the background).
inline void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Sizes the Property Box; docked, its dock is sized instead (a box made
// wider than its dock runs off the window's edge).
// Modal dialogs run their own event loop: a scene's 100 ms timer asks Take
// for the modal window on top once it has stayed there settleMs (each window
// once), pictures it and then lets DismissModal cancel it.
class CSettledModal
{
public:
    QWidget *Take(const QWidget *frame, int settleMs)
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == frame)
            return nullptr;
        if (modal != m_seen) {
            m_seen = modal;
            m_since.start();
            return nullptr;
        }
        if (m_since.elapsed() < settleMs || modal->property("lindorelShotTaken").toBool())
            return nullptr;
        modal->setProperty("lindorelShotTaken", true);
        return modal;
    }

private:
    QPointer<QWidget> m_seen;
    QElapsedTimer m_since;
};

// Cancels a pictured modal dialog, or closes another modal window.
inline void DismissModal(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(modal, &QWidget::close, Qt::QueuedConnection);
}

// Closes what is still modal (a dialog a command or scene left open, and the
// ones it opened), at most five deep; true when nothing modal is left.
inline bool CloseModalsLeft()
{
    for (int i = 0; i < 5 && QApplication::activeModalWidget(); ++i) {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
        else
            QApplication::activeModalWidget()->close();
        Spin();
    }
    return !QApplication::activeModalWidget();
}

// A main-window command that a scene runs, and the name its pictures take.
struct ShotCommand
{
    int id;
    const char *name;
};

// Runs a command as a user would from its menu. Each modal window that
// settles on top while it runs goes to `modal` and is then cancelled; when
// nothing was pictured (`pictured` says), the window it brought up (a window,
// a modeless dialog, else the main window) goes to `shown` and is closed
// unless it is the main window. 0: the command was not enabled; -1: it left
// a modal window open; 1 otherwise.
inline int RunShotCommand(CMainFrame *frame, const ShotCommand &command, const std::function<void(QWidget *)> &modal,
                          const std::function<void(QWidget *)> &shown, const std::function<bool()> &pictured)
{
    CSettledModal settled;
    QTimer watcher;
    watcher.setInterval(100);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget *settledModal = settled.Take(frame, 500);
        if (!settledModal)
            return;
        modal(settledModal);
        DismissModal(settledModal);
    });
    watcher.start();
    frame->Commands()->Update(command.id);
    QAction *action = frame->Commands()->Action(command.id);
    if (!action || !action->isEnabled()) {
        std::fprintf(stderr, "shots: %s is not enabled\n", command.name);
        return 0;
    }
    frame->ExecuteCommand(command.id);
    Spin();
    Wait(800);
    Spin();
    watcher.stop();
    if (!pictured()) {
        QWidget *top = QApplication::activeWindow();
        QWidget *window = top && top != frame ? top : frame;
        shown(window);
        if (window != frame)
            window->close();
    }
    // Anything still modal is closed before the next command.
    if (!CloseModalsLeft()) {
        std::fprintf(stderr, "shots: %s left a dialog open\n", command.name);
        return -1;
    }
    return 1;
}

class CPropertyDlg;
class CQkPropPageMedia;
// The Property Box's Media tab on the person with the most media links
// (propboxscenes.cpp); null when there is none.
CQkPropPageMedia *ShowMostPicturedMediaTab(CPropertyDlg *box);

inline void FitPropertyBox(QWidget *box, int width, int height)
{
    QWidget *up = box->parentWidget();
    while (up && !qobject_cast<QDockWidget *>(up))
        up = up->parentWidget();
    auto *dock = qobject_cast<QDockWidget *>(up);
    auto *main = dock ? qobject_cast<QMainWindow *>(dock->window()) : nullptr;
    if (!main) {
        box->resize(width, height);
        return;
    }
    main->resizeDocks({dock}, {width}, Qt::Horizontal);
    Spin();
}

inline void Save(QWidget *w, const QString &name, int waitMs = 300)
{
    w->show();
    Wait(waitMs);
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!w->grab().save(path))
        std::fprintf(stderr, "shots: cannot write %s\n", qPrintable(path));
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// A minimal project <root>/<folder>/<name>.qk_proj with its data folder and GEDCOM file.
inline void MakeProject(const QString &root, const QString &folder, const QString &name)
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
        // The first-run choices are taken as offered: on a display the
        // dialog would otherwise wait for a person before the first picture.
        PrefsScriptFirstRun(1);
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
        frame->resize(ShotsFrameSize());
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

// A session started shown on the sample project, in the Query Window; null
// when the window did not open.
inline CQuerySubView *StartInQueryWindow(Session &s, CMainFrame **frame)
{
    *frame = s.StartShownAndRun(CommandId::ViewQueryWindow);
    if (!*frame)
        return nullptr;
    CQkView *view = s.App()->FindNextView(nullptr, SubViewKind::Query);
    return view ? dynamic_cast<CQuerySubView *>(view->GetSubView()) : nullptr;
}

// Shows each other enabled page of the dialog's first tab row, after waitMs,
// calls shoot(page) on it, and goes back to the page shown before.
inline void ForEachOtherTabPage(QWidget *dialog, int waitMs, const std::function<void(int)> &shoot)
{
    const QList<QTabWidget *> tabs = dialog->findChildren<QTabWidget *>();
    if (tabs.isEmpty())
        return;
    QTabWidget *outer = tabs.first();
    const int was = outer->currentIndex();
    for (int page = 0; page < outer->count(); ++page) {
        if (page == was || !outer->isTabEnabled(page))
            continue;
        outer->setCurrentIndex(page);
        Spin();
        Wait(waitMs);
        shoot(page);
    }
    outer->setCurrentIndex(was);
}

// Writes the user's "Custom" source template collection with one template
// ("My Certificate", a copy of the first of "Essentials") (sourcescenes.cpp).
bool WriteCustomTemplateCollection();

class CSubViewRelTree;
// The descendants diagram of the sample's root person, opened in a Diagram
// Window, maximized when asked (diagramscenes.cpp); null when it did not open.
CSubViewRelTree *OpenSampleDiagram(CQkApp *app, bool maximized = false);

// A mouse button pressed and released at a point of a widget.
inline void ClickAt(QWidget *w, QPoint at, Qt::MouseButton button)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Saves, once it has opened, the popup menu drawn over the window behind it,
// and closes the menu.
inline void ShootNextMenu(QWidget *window, const QString &file)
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
inline void ShootMenuAt(QWidget *frame, QWidget *w, QPoint at, const QString &file)
{
    ShootNextMenu(frame, file);
    ClickAt(w, at, Qt::RightButton);
    Spin();
}

inline void DiagramShot(CQkApp *app, const QString &name)
{
    CMainFrame *frame = app->GetMainFrame();
    frame->resize(ShotsFrameSize());
    frame->show();
    Spin(20);
    frame->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The scenes: each runs the application on a user state of its own and saves
// its pictures into g_out; false when it stopped early.
bool WebSearchScene();
bool ProjectWindowScene();
bool MediaWindowScene();
bool MediaViewerScene();
bool GridBoxScene();
bool TypeTreeScene();
bool DataRefScene();
bool PicturesScene();
bool QueryAndReportScene();
bool ReportKindsScene();
bool ReportSubjectsScene();
bool ReportOptionPagesScene();
bool ReportPicturesAndExportsScene();
bool ReportPrintScene();
bool RecordsFilterScene();
bool RecordsKindPicturesScene();
bool RecordsNamedListsScene();
bool RecordGridScene();
bool RecordsEditScene();
bool PickersScene();
bool FileLinksScene();
bool RecordToolsScene();
bool QueryWindowScene();
bool SplitTreeScene();
bool CustomQueriesScene();
bool QueryPagesScene();
bool SelectorScene();
bool SelectorSourcesScene();
bool ExprDlgScene();
bool FactsTabScene();
bool CitationsScene();
bool WitnessesScene();
bool SpouseTabsScene();
bool NamesAndParentDialogsScene();
bool FieldEditorsScene();
bool PropBoxNotesScene();
bool PropBoxMediaScene();
bool PropertyBoxScene();
bool CustomizeBoxScene();
bool NoteTabScene();
bool NoteMenuScene();
bool LinkDialogsScene();
bool NoteWindowScene();
bool AutotextScene();
bool NoteFormatScene();
bool NoteTableScene();
bool DiagramScene();
bool DiagramBandsScene();
bool DiagramTreeRowsScene();
bool PrintPreviewScene();
bool DiagramPicturesScene();
bool DrawnItemsScene();
bool FocusTabsScene();
bool FocusMarksScene();
bool SourceTemplatesScene();
bool SourceToolsScene();
bool AutoCitationPaneScene();
bool CommandDialogsScene();
bool FactTypesScene();
bool WindowDialogsDiagramScene();
bool WindowDialogsReportScene();
bool WindowDialogsQueryScene();
bool WindowDialogsOtherWindowsScene();
bool WindowDialogsOnTheirOwnScene();
bool MenuDialogsFileScene();
bool MenuDialogsEditViewScene();
bool MenuDialogsAddToolsScene();
bool MenuDialogsPreferencesScene();
bool FileMergeScene();
bool FileBackupScene();
bool FileImportExportScene();
bool FileUpdatesScene();
bool FileProjectScene();
bool FileLoadReportScene();
bool BookDialogsScene();
bool WebsiteDialogsScene();
bool PluginDialogsScene();
bool DiagramOptionsDialogsScene();
bool TextSchemeDialogsScene();
bool ContextRecordsScene();
bool ContextFocusScene();
bool ContextDiagramScene();
bool ContextMediaScene();
bool ContextColumnsScene();
bool ContextMessagesScene();
bool ContextPropBoxMediaScene();
bool ContextPropBoxMenuScene();
bool ContextNoteWindowScene();
bool ContextSourceTemplatesScene();
bool WindowSizesScene();
bool MapWindowSizesScene();
bool DockedPropertyBoxScene();
