// Program entry: makes the Qt application, then the application object, and
// runs the program until its main frame closes.

#include "app/qkapp.h"
#include "app/startupprobe.h"
#include "app/crashrecovery.h"
#include "core/ui/uticoncache.h"
#include "core/uthugepages.h"
#include "websearch/ui/browserhost.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    UtTuneHeap();
    // The embedded browser's shared OpenGL context is made when the browser
    // module loads (websearch/ui/browsermodule.cpp), not here: asking for it
    // before the application exists would load the OpenGL driver at every start.
    // Run as root, the browser's sandbox would refuse to start.
    CQkWebView2::PrepareSandbox();
    StartupProbe::Mark("main entered");
    QApplication qtApp(argc, argv);
    StartupProbe::Mark("Qt application made");
    // Standard icons once per run, and no probing of the desktop's copy of
    // our own icons for theme icons (core/ui/uticoncache.h).
    UtInstallIconCache(&qtApp);
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();

    StartupProbe::Install();
    CQkApp app;
    if (!app.InitInstance(arguments)) {
        app.ExitInstance();
        return 1;
    }
    StartupProbe::StartupEnded();
    // SIGTERM saves what the auto-save would and ends the run cleanly.
    InstallTerminationHandler();
    const int rc = qtApp.exec();
    app.ExitInstance();
    return rc;
}
