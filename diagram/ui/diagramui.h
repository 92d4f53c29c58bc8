#pragma once

// The Diagram Window's commands of the main menus: View > More Workspace
// Windows > Diagram Window, the standard diagrams of the main tool bar and
// View > Charts (Ancestors, Descendants, both, All Relatives, Blank Diagram),
// saving the diagram's pages as a PDF file (the window takes it while it
// is active), and Add > Into a Diagram (a new person or couple, each in a new
// diagram; also on the tool bar).

class CCommandRegistry;

void RegisterDiagramUi(CCommandRegistry &registry);

// The program's pickers for the root dialogs (which know no record list of
// their own): the record list of a kind (individuals of one sex when
// requiredSex is 0 male or 1 female), and the question which parent family
// of a person. Null when the user cancels.
class CFamRec;
class CIndRec;
class CRecordNode;
class QWidget;
CRecordNode *PickDiagramRootRecord(QWidget *parent, int recordKind, CRecordNode *current, int requiredSex = 3);
CFamRec *AskDiagramParentFamily(QWidget *parent, CIndRec *individual);
