#pragma once

// The pickers as the record classes ask for them (CRecordUiSink): an
// individual for a link, one of a few families, or any record of one kind.
// Null when cancelled.

#include <QList>
#include <QString>

class CDataNode;
class CFamRec;
class CIndRec;
class QWidget;

// The link picker over the individuals: roleTypeId is the link to be made
// (3029 CHIL, 3066 HUSB, 3130 WIFE, 0 none; with a link its filter entry is
// offered and the choice is checked), context the family the link goes into
// (the link's owner), exclude a record that may not be chosen.
CIndRec *PickIndividualForLink(QWidget *parent, const QString &title, int roleTypeId, const CIndRec *exclude,
                               const CFamRec *context);
// The general picker over the families given.
CFamRec *PickFamilyFromList(QWidget *parent, const QString &prompt, const QList<CFamRec *> &families);
// The general picker over every record of one kind (0-11); its New... makes
// a record of that kind. Null when cancelled or when no record was chosen.
CDataNode *PickRecordOfKind(QWidget *parent, const QString &title, int kind);
