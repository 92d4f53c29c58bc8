#pragma once

// BrowserModule: finds and loads the embedded browser module
// (lindorel_webengine.so, see browserpage.h) the first time a browser window
// asks for it, and makes its pages. The module is looked for beside the
// program (the build tree) and then in the program's library folder
// (<prefix>/bin/../<libdir>/lindorel, where it is installed). A missing
// module, a file that does not load, or a module of another version is not
// an error of the program: the browser is just not available, with the
// reason kept for the log, and the Web Search window falls back to its notice
// and the desktop browser. A loaded module stays loaded for the rest of the
// run (the browser engine cannot be taken down again). UI thread only.

#include "websearch/ui/browserpage.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace BrowserModule {

// The file name of the module.
QString FileName();
// Where the module is looked for, in order, for a program in programFolder.
QStringList Candidates(const QString &programFolder);

// Loads the module on the first call (later calls give the first answer).
// True when it loaded and is of this build's version.
bool Load();
// Why the last Load failed (empty after a successful load or before any).
QString ErrorMessage();
// The file that loaded (empty when none).
QString LoadedPath();

// A page from the loaded module; null when the module is not loaded.
std::unique_ptr<CBrowserPage> CreatePage(QWidget *parent, CBrowserPageSink *sink, const QString &dataFolder);

// Tests: the files to try instead of the usual places (an empty list: the
// usual places again), and forgetting the result of an earlier Load so the
// next one looks again. A module loaded before stays mapped.
void SetCandidatesForTesting(const QStringList &files);

} // namespace BrowserModule
