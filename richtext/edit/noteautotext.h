#pragma once

// The autotext menu of the Note Window's Options menu and the two file
// operations behind it: Insert Autotext (an item of the library put in at
// the selection) and Save as Autotext (the note written as a new ".kwt" file
// of the library). UI thread only.

#include <QString>
#include <QStringList>

class CRichText;
class QMenu;
class QWidget;

// The library's root folder (application folder 43); empty when unknown.
QString AutotextLibraryFolder();

// The menu over the library below root: one submenu per folder that holds
// items (at any depth), then one item per ".kwt" file (its name without the
// extension, "&" doubled), each group in caseless name order. The items'
// data are commands counting up from first; no more than last - first + 1
// items are listed. paths receives the files in command order. Null (paths
// empty) when the library holds no item. The caller owns the menu.
QMenu *BuildAutotextMenu(const QString &root, int first, int last, QStringList *paths, QWidget *parent);

// The item at index of paths (command - first) into out; false for an index
// out of range or a file that is gone.
bool LoadAutotextItem(const QStringList &paths, int index, CRichText &out);

// Asks for a file name in the library ("Save Autotext", ".kwt") and writes
// the value there; a failure to write is reported. True once written.
bool SaveAsAutotext(QWidget *parent, const CRichText &value);
