#pragma once

// The data tools of the Edit and Tools menus that work on the whole record
// tree or on the selected person or couple: Edit > Re-order Events by Date,
// Tools > Uncategorised Data > Recover Uncategorised Data and Tools > Work
// with Data > Fact/Witness Sentences.

#include <memory>

class CCommandRegistry;
class CQkResultSet;
class QWidget;

void RegisterDataToolsUi(CCommandRegistry &registry);

// The "Fact/Witness Sentences" result set: one row per fact with a sentence
// of its own and per witness link with a sentence of its own, individuals
// first, then families.
std::unique_ptr<CQkResultSet> BuildFactSentenceResultSet();

// Recover Uncategorised Data with its question and report; parent is the
// main window.
void RunRecoverUncategorisedData(QWidget *parent);

// Tools > Work with Data > (a list): the value list dialog of a shared list
// (CAtomMgr::List); the follow-up it ends with (Where Used to the Query
// Window, ...) is carried out once it is gone.
void RunWorkWithData(QWidget *parent, int list);
