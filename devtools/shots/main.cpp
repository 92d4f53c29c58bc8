// shots <output folder>: pictures of the Project Window and its dialogs, the
// Query and Report Windows, the file links and file statistics dialogs and the
// diagrams of the sample project and an 8-column grid box, for a person to look at. Each scene runs the
// application on a user state of its own in a temporary folder (never the
// user's); run it under a real display for faithful pictures, or with
// QT_QPA_PLATFORM=offscreen.
//
// The scenes are in the *scenes.cpp files beside this one (shots.h).

#include "devtools/shots/shots.h"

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
                  {"window dialogs on their own", WindowDialogsOnTheirOwnScene}};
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
