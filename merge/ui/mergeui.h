#pragma once

// The merge's commands: File > Merge/Compare File... (also the Import GEDCOM
// dialog's File Merge/Compare button), File > Import/Export > Import >
// Lindorel Project... and Edit > Merge/Compare Records....

#include <QString>

class CCommandRegistry;
class CProjectHost;
class QWidget;

void RegisterMergeUi(CCommandRegistry &registry, CProjectHost *app);

// The file road for a chosen file (a GEDCOM file or a project file): the
// matching choice, reading with progress and Cancel, matching, the review and
// the merge with its results. True when the merge was made.
bool RunFileMerge(CCommandRegistry &registry, CProjectHost *app, const QString &chosen);
