// A browser module of another build: its version is not the program's, so
// the loader must refuse it without calling it.

#include "websearch/ui/browserpage.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int LindorelBrowserModuleVersion()
{
    return kBrowserModuleVersion + 1;
}

extern "C" Q_DECL_EXPORT CBrowserPage *LindorelCreateBrowserPage(QWidget *, CBrowserPageSink *, const QString &)
{
    qFatal("a module of another version was called");
    return nullptr;
}
