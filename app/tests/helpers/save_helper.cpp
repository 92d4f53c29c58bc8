// Test helper: starts the application on the project given as its argument
// (under the offscreen platform, with the caller's user folders), then saves
// the document over and over through the application's own save, each time
// with a new name on the first individual ("Version <n> /Saved/"). Prints
// "ready" before the first save and "saved <n>" after each, so that a test
// can kill it at chosen moments of a save. With --open-only it prints
// "open <individuals>" after the start and ends (a fresh start of the
// program, as after a crash). With --autosave-edit it names the first
// individual "Kept Edit /Recovered/", lets the idle auto-save save it and
// prints "autosaved", then names it "Lost Edit /Recovered/" without saving,
// prints "edited" and runs until it is killed.

#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication qtApp(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: save_helper PROJECT\n");
        return 2;
    }
    CQkApp app;
    if (!app.InitInstance({arguments.at(1)}) || !app.GetDocument() || app.GetDocument()->GetPathName().isEmpty()) {
        std::fprintf(stderr, "the project could not be opened\n");
        return 3;
    }
    if (arguments.contains(QStringLiteral("--open-only"))) {
        std::printf("open %d\n", CDataNode::GetRecordCount(0));
        std::fflush(stdout);
        app.ExitInstance();
        return 0;
    }
    constexpr int kNameTypeId = 3078;
    CDataNode *root = CDataNode::GetRecordRoot(0);
    CDataNode *first = root ? root->GetFirstChild() : nullptr;
    CDataNode *name = first ? first->FindChild(kNameTypeId) : nullptr;
    if (!name) {
        std::fprintf(stderr, "no name to change\n");
        return 4;
    }
    if (arguments.contains(QStringLiteral("--autosave-edit"))) {
        {
            CUndoStep step(101);
            name->SetTextValue(QStringLiteral("Kept Edit /Recovered/"));
        }
        CDataNode::BroadcastAndCommit();
        if (!app.GetDocument()->IsModified()) {
            std::fprintf(stderr, "the edit did not mark the document modified\n");
            return 6;
        }
        // What the auto-save timer does when it fires; the idle pass saves.
        app.SetAutoSaveDue(true);
        QElapsedTimer waited;
        waited.start();
        while (app.GetDocument()->IsModified() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (app.GetDocument()->IsModified()) {
            std::fprintf(stderr, "the auto-save did not run\n");
            return 7;
        }
        std::printf("autosaved\n");
        std::fflush(stdout);
        {
            CUndoStep step(101);
            name->SetTextValue(QStringLiteral("Lost Edit /Recovered/"));
        }
        CDataNode::BroadcastAndCommit();
        std::printf("edited\n");
        std::fflush(stdout);
        return qtApp.exec();
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (int n = 1; n < 100000; ++n) {
        {
            CUndoStep step(101);
            name->SetTextValue(QStringLiteral("Version %1 /Saved/").arg(n));
        }
        CDataNode::BroadcastAndCommit();
        if (!app.GetDocument()->DoFileSave())
            return 5;
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
    app.ExitInstance();
    return 0;
}
