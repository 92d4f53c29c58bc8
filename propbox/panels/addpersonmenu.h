#pragma once

// The menu of the Add Father, Add Mother, Add Spouse/Partner and Add Child
// links: Create New Record, Link Existing Record (the individual is picked
// through the record classes' picker, CRecordUiSink) and Cancel.
//
// Threads: user-interface thread only.

#include <QString>

class QPoint;
class QWidget;

// The data of the menu's items.
enum AddPersonMenuItem : int { kAddPersonCreateNew = 101, kAddPersonLinkExisting = 102, kAddPersonCancel = 2 };

// Shows the menu (named objectName) at a global point, through the Property
// Box host when there is one; the chosen item's data, 0 for none.
int RunAddPersonMenu(QWidget *parent, const QString &objectName, const QPoint &globalPos);
