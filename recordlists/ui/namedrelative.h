#pragma once

// The way the Property Box adds a relative from a dropped name: the record
// tools register the dialog that does it (records/ui/addnamedreldlg), which
// the Property Box cannot reach directly. Modes: 0 child, 1 spouse, 2
// father, 3 mother. UI thread only.

class CFamRec;
class CIndRec;
class QString;
class QWidget;

using AddNamedRelativeRunner = CIndRec *(*)(QWidget *parent, int mode, const QString &name, CFamRec *family,
                                             CIndRec *individual);
void SetAddNamedRelativeRunner(AddNamedRelativeRunner runner);
// The new or linked relative; null when cancelled or when nothing is registered.
CIndRec *AddNamedRelative(QWidget *parent, int mode, const QString &name, CFamRec *family, CIndRec *individual);
