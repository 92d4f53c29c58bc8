// shots <output folder>: pictures of the Project Window and its dialogs, the
// Query and Report Windows, the file links and file statistics dialogs and the
// diagrams of the sample project and an 8-column grid box, for a person to look at. Each scene runs the
// application on a user state of its own in a temporary folder (never the
// user's); run it under a real display for faithful pictures, or with
// QT_QPA_PLATFORM=offscreen.
//
// The scenes are in the *scenes.cpp files beside this one (shots.h).
//
// Every picture written into the output folder gets a line in its shown.txt:
// the class of the top-level window pictured, the scene and the file, so that
// a look down the list tells which windows and dialogs have pictures (a
// picture written again under the same name is logged once). A
// picture's window is the one last painted outside the window system's own
// repaints (a grab) before the file appeared; a picture drawn without a grab
// (a page rendered into an image) is logged with "-".

#include "devtools/shots/shots.h"

#include <QSet>
#include <QTextStream>

namespace {

class ShotsLog
{
public:
    void Begin(const QString &scene)
    {
        Flush();
        m_scene = scene;
    }
    // A widget painted outside a repaint of the window system: a grab of
    // its window, about to be saved.
    void Grabbed(QWidget *w)
    {
        if (m_busy)
            return;
        const QString name = QString::fromLatin1(w->window()->metaObject()->className());
        // The pictures that appeared since the last grab were written from
        // that grab (or from none).
        Flush();
        m_window = name;
    }
    // Logs the pictures that appeared since the last look.
    void Flush()
    {
        if (g_out.isEmpty() || m_busy)
            return;
        m_busy = true;
        QStringList fresh;
        const QStringList files = QDir(g_out).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Unsorted);
        if (files.size() != m_seen.size()) {
            for (const QString &file : files)
                if (!m_seen.contains(file)) {
                    m_seen.insert(file);
                    if (m_started)
                        fresh.append(file);
                }
        }
        m_started = true;
        if (!fresh.isEmpty()) {
            fresh.sort();
            QFile log(g_out + QStringLiteral("/shown.txt"));
            if (log.open(QIODevice::Append | QIODevice::Text)) {
                QTextStream out(&log);
                for (const QString &name : fresh)
                    out << (m_window.isEmpty() ? QStringLiteral("-") : m_window) << '\t' << m_scene << '\t' << name
                        << '\n';
            }
        }
        m_window.clear();
        m_busy = false;
    }

private:
    QString m_scene;
    QString m_window;
    QSet<QString> m_seen;
    bool m_started = false;
    bool m_busy = false;
};

ShotsLog g_log;

// Tells grabs from repaints: the window system's repaints come through
// update requests and exposures; a paint outside them is a grab.
class ShotsApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Paint && m_repaints == 0 && receiver->isWidgetType())
            g_log.Grabbed(static_cast<QWidget *>(receiver));
        const bool repaint = type == QEvent::UpdateRequest || type == QEvent::Expose || type == QEvent::UpdateLater;
        m_repaints += repaint;
        const bool done = QApplication::notify(receiver, event);
        m_repaints -= repaint;
        return done;
    }

private:
    int m_repaints = 0;
};

} // namespace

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
    ShotsApplication qapp(argc, argv);
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(g_out)) {
        std::fprintf(stderr, "shots: cannot make %s\n", qPrintable(g_out));
        return 1;
    }
    g_log.Flush();   // the pictures already there are not logged again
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
                  {"diagram tree rows", DiagramTreeRowsScene},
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
                  {"media viewer", MediaViewerScene},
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
                  {"report subjects", ReportSubjectsScene},
                  {"command dialogs", CommandDialogsScene},
                  {"fact types", FactTypesScene},
                  {"window dialogs diagram", WindowDialogsDiagramScene},
                  {"window dialogs report", WindowDialogsReportScene},
                  {"window dialogs query", WindowDialogsQueryScene},
                  {"window dialogs other windows", WindowDialogsOtherWindowsScene},
                  {"window dialogs on their own", WindowDialogsOnTheirOwnScene},
                  {"menu dialogs file", MenuDialogsFileScene},
                  {"menu dialogs edit and view", MenuDialogsEditViewScene},
                  {"menu dialogs add and tools", MenuDialogsAddToolsScene},
                  {"menu dialogs preferences", MenuDialogsPreferencesScene},
                  {"file merge", FileMergeScene},
                  {"file backup and restore", FileBackupScene},
                  {"file import and export", FileImportExportScene},
                  {"file version status", FileUpdatesScene},
                  {"file project window", FileProjectScene},
                  {"file load report", FileLoadReportScene},
                  {"book dialogs", BookDialogsScene},
                  {"website dialogs", WebsiteDialogsScene},
                  {"plugin dialogs", PluginDialogsScene},
                  {"diagram options dialogs", DiagramOptionsDialogsScene},
                  {"text scheme dialogs", TextSchemeDialogsScene},
                  {"context records", ContextRecordsScene},
                  {"context focus", ContextFocusScene},
                  {"context diagram", ContextDiagramScene},
                  {"context media", ContextMediaScene},
                  {"context columns", ContextColumnsScene},
                  {"context messages", ContextMessagesScene},
                  {"context property box media", ContextPropBoxMediaScene},
                  {"context property box menu", ContextPropBoxMenuScene},
                  {"context note window", ContextNoteWindowScene},
                  {"context source templates", ContextSourceTemplatesScene},
                  {"window sizes", WindowSizesScene},
                  {"map window sizes", MapWindowSizesScene},
                  {"docked property box", DockedPropertyBoxScene}};
    int failed = 0;
    // A second argument, or LINDOREL_SHOTS_ONLY, runs only the scenes whose
    // name contains it (all when neither is given).
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : qEnvironmentVariable("LINDOREL_SHOTS_ONLY");
    for (const auto &scene : scenes) {
        if (!only.isEmpty() && !QString::fromLatin1(scene.name).contains(only))
            continue;
        g_log.Begin(QString::fromLatin1(scene.name));
        const bool ran = scene.run();
        g_log.Flush();
        if (!ran) {
            std::fprintf(stderr, "shots: the %s scene stopped early\n", scene.name);
            ++failed;
        }
    }
    std::printf("shots: pictures in %s\n", qPrintable(g_out));
    return failed ? 1 : 0;
}
