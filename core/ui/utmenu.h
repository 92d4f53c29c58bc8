#pragma once

// Menus, tool bars and short-cuts: menus listing the definition files of a
// folder, tool bars built from image strips, and main-menu short-cuts kept
// inside dialogs.

#include "core/geometry.h"

#include <QList>
#include <QString>

class QAction;
class QIcon;
class QKeyEvent;
class QMenu;
class QPixmap;
class QToolBar;
class QWidget;

// With a menu: adds sub-menus for the folder's sub-folders (sorted, each only
// when it holds items), then one item per file with the extension (the name
// without the extension, "&" doubled; sorted without regard to case), the
// items' command ids (QAction::data) counting up from *nextId and stopping
// after lastId; every item adds one to *counter. Without a menu: walks the
// same order and, when *counter equals index, puts the file's full path into
// *path and returns true. Returns whether any item was added (or found).
bool UtAddFolderFilesToMenu(QMenu *menu, int *nextId, int lastId, const QString &folder,
                            const QString &extension, int *counter, int index, QString *path);

// Fills the tool bar with one button per id (0 = separator), the images cut
// in order from the normal strip (and the disabled strip, when given), each
// at least the image size; an action's data is its id. False without a
// normal strip or when it cannot be loaded.
bool UtCreateImageToolBar(QToolBar *bar, const QList<int> &ids, int imageWidth, int imageHeight,
                          const QString &normalStrip, const QString &disabledStrip = QString());

// The focus buttons' images at the layout metrics' icon size (resources
// ":/bitmaps/<id>.png": 15 px 938, 17 px 1007, 20 px 939, 30 px 940, else
// 835); empty when the image cannot be loaded.
QList<QIcon> UtCreateButtonImageList();

// A bitmap whose fixed greys are mapped to the palette's button colours
// (black text, dark shadow, light grey face, white highlight). Null when it
// cannot be loaded. kind is kept for the callers; the strips are used whole.
QPixmap UtLoadSysColorButtonBitmap(const QWidget *window, const QString &path, int cx, int cy,
                                   int kind);

// The client rectangle of a scrolling widget as if no scroll bar were shown;
// inner (when given) is the rectangle without both scroll bars.
void UtGetFullClientRect(const QWidget *window, Rect *out, Rect *inner = nullptr);

// For a key press of Enter, F, G, H, O, P, R, S, F1 or F4 only: triggers the
// enabled action whose short-cut matches; true when one was triggered. Lets a
// dialog keep the main menu's short-cuts.
bool UtTranslateDialogAccelerator(const QList<QAction *> &actions, const QKeyEvent *event);
