#include "websearch/ui/browsermodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>

// Qt's setter of the context every OpenGL context of the program shares
// (exported by Qt Gui, declared only in its private headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

struct BrowserModuleState
{
    bool tried = false;
    bool loaded = false;
    QString error;
    QString path;
    QStringList testCandidates;
    CreateBrowserPageFunction create = nullptr;
    // The loaded module's library object, kept for the run: the browser
    // engine cannot be unloaded.
    QLibrary *library = nullptr;
};

BrowserModuleState &moduleState()
{
    static BrowserModuleState state;
    return state;
}

// The browser engine draws its pages with OpenGL when the program has a
// context for all windows to share, and falls back to drawing them in
// software without one. Asking Qt for that context at start
// (Qt::AA_ShareOpenGLContexts) loads the OpenGL driver, on many systems with
// a whole compiler (Mesa's LLVM), into every start: about 60 MB and a tenth
// of a second. The context is made here instead, just before the engine
// loads; where no context can be made the pages are drawn in software.
void moduleShareOpenGlContexts()
{
    if (QOpenGLContext::globalShareContext() || !QCoreApplication::instance() ||
        !QCoreApplication::instance()->inherits("QGuiApplication"))
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    if (!context->create()) {
        delete context;
        return;
    }
    qt_gl_set_global_share_context(context);
}

// Loads one candidate; on failure says why in *error.
bool moduleTryFile(const QString &file, BrowserModuleState &state, QString *error)
{
    // The library object is left alive (and the module loaded) on success:
    // the browser engine cannot be unloaded during the run.
    moduleShareOpenGlContexts();
    auto *library = new QLibrary(file);
    if (!library->load()) {
        *error = QStringLiteral("%1 does not load: %2").arg(file, library->errorString());
        delete library;
        return false;
    }
    const auto version = reinterpret_cast<BrowserModuleVersionFunction>(library->resolve(kBrowserModuleVersionSymbol));
    const auto create = reinterpret_cast<CreateBrowserPageFunction>(library->resolve(kCreateBrowserPageSymbol));
    if (!version || !create) {
        *error = QStringLiteral("%1 is not a browser module of this program").arg(file);
        library->unload();
        delete library;
        return false;
    }
    if (const int found = version(); found != kBrowserModuleVersion) {
        *error = QStringLiteral("%1 is of another version (%2, this program needs %3)")
                     .arg(file)
                     .arg(found)
                     .arg(kBrowserModuleVersion);
        library->unload();
        delete library;
        return false;
    }
    state.create = create;
    state.path = file;
    state.library = library;
    return true;
}

} // namespace

namespace BrowserModule {

QString FileName()
{
    return QStringLiteral("lindorel_webengine.so");
}

QStringList Candidates(const QString &programFolder)
{
    const QString folder = QDir::cleanPath(programFolder);
    return {folder + QLatin1Char('/') + FileName(),
            QDir::cleanPath(folder + QStringLiteral("/../") + QStringLiteral(LINDOREL_INSTALL_LIBDIR) +
                            QStringLiteral("/lindorel/") + FileName())};
}

bool Load()
{
    BrowserModuleState &state = moduleState();
    if (state.tried)
        return state.loaded;
    state.tried = true;
    const QStringList files = !state.testCandidates.isEmpty()
                                  ? state.testCandidates
                                  : Candidates(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                                            : QStringLiteral("."));
    QStringList reasons;
    for (const QString &file : files) {
        if (!QFileInfo(file).isFile()) {
            reasons << QStringLiteral("%1 is not there").arg(file);
            continue;
        }
        QString reason;
        if (moduleTryFile(file, state, &reason)) {
            state.loaded = true;
            state.error.clear();
            return true;
        }
        reasons << reason;
    }
    state.error = QStringLiteral("The embedded browser is not available: ") + reasons.join(QStringLiteral("; "));
    qWarning("%s", qPrintable(state.error));
    return false;
}

QString ErrorMessage()
{
    return moduleState().error;
}

QString LoadedPath()
{
    return moduleState().loaded ? moduleState().path : QString();
}

std::unique_ptr<CBrowserPage> CreatePage(QWidget *parent, CBrowserPageSink *sink, const QString &dataFolder)
{
    const BrowserModuleState &state = moduleState();
    if (!state.loaded || !state.create)
        return nullptr;
    return std::unique_ptr<CBrowserPage>(state.create(parent, sink, dataFolder));
}

void SetCandidatesForTesting(const QStringList &files)
{
    BrowserModuleState &state = moduleState();
    state.testCandidates = files;
    // The library object goes; the module it loaded stays in memory (a
    // QLibrary unloads only when asked to), as the engine needs.
    delete state.library;
    state.library = nullptr;
    state.tried = false;
    state.loaded = false;
    state.error.clear();
    state.path.clear();
    state.create = nullptr;
}

} // namespace BrowserModule
