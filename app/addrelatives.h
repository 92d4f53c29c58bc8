#pragma once

// Adding relatives from the Add menu (Add › Parent, Spouse, Child) and
// unlinking from the Edit menu (Unlink From › Parents, Spouse), plus the
// choose-sex question the record operations ask through the record sink.
//
// The roads themselves (questions, new or linked relative) are in
// records/ui/addrelroad.h; here the application shows their result.

#include "records/ui/addrelroad.h"

#include <QString>

class CAppCommandRegistry;
class CFamRec;
class CIndRec;
class CMainFrame;
class CQkApp;
class QWidget;

// Runs the road for the individual: the family questions, "Create or
// Link?", the new or linked relative in one undo step, then the Focus Window
// on the individual with the relative selected and the Property Box on the
// relative. The relative, or null when nothing was added.
CIndRec *AddRelativeTo(CQkApp *app, QWidget *owner, CIndRec *person, AddRelativeKind kind);

// Unlinks the individual from a parent or spouse family (one undo step):
// his one family after asking, or the one he picks of several (the record
// sink's family picker); with no such family says so. False when nothing
// was unlinked.
bool UnlinkAsked(QWidget *owner, CIndRec *person, bool spouse);

// The person the Add and Unlink From commands act on: the individual
// selected in the active window, else the Focus Window's focus person when
// that window is the active one; null without one.
CIndRec *PersonToActOn(const CQkApp *app);

// The choose-sex question: 0 male, 1 female, -1 cancelled. Tests answer
// through the dialog script (start "Choose Sex", answer "0" or "1").
int AskSexDialog(QWidget *owner, const QString &caption);

// Registers Add › Child, Parent, Spouse and Edit › Unlink From › Parents,
// Spouse.
void RegisterRelativeCommands(CAppCommandRegistry &registry);
