#pragma once

// The Diagram Window's commands of the main menus: View > More Workspace
// Windows > Diagram Window, the standard diagrams of the main tool bar and
// View > Charts (Ancestors, Descendants, both, All Relatives, Blank Diagram),
// saving the diagram's pages as a PDF file (the window takes it while it
// is active), and Add > Into a Diagram (a new person or couple, each in a new
// diagram; also on the tool bar).

class CCommandRegistry;

void RegisterDiagramUi(CCommandRegistry &registry);
// Its menu containers (ui/commands/menucontainers.h): the Charts drop-down and the More and Custom Diagrams submenus; from RegisterDiagramUi.
void RegisterDiagramMenuContainers(CCommandRegistry &registry);

// The converter of old ".qkd" diagram types into ".qkdx" files, which the
// installation of definition files and the first-run migration use. Put in
// place before the command line is read (a ".qkd" named there is installed
// before any window exists) and taken away at shut-down.
void RegisterOldDiagramConverter();
void UnregisterOldDiagramConverter();

// The program's pickers for the root dialogs (which know no record list of
// their own): the record list of a kind (individuals of one sex when
// requiredSex is 0 male or 1 female), and the question which parent family
// of a person. Null when the user cancels.
class CFamRec;
class CIndRec;
class CRecordNode;
class QString;
class QWidget;
CRecordNode *PickDiagramRootRecord(QWidget *parent, int recordKind, CRecordNode *current, int requiredSex = 3);
CFamRec *AskDiagramParentFamily(QWidget *parent, CIndRec *individual);

// Opening a diagram type (View > Charts > Everyone..., Waterfall..., More
// Diagrams, Custom Diagrams): the type file's options are read and the root
// dialog asks for the root (the linked trees' page for Everyone and All
// Relatives + Indirect Relatives, starting from the file's root person or the
// current person; the generations of the type's options for the others).
// False when the user cancels or the file cannot be read (the user is told).
struct CDiagramTypeRoot
{
    int storedKind = -1;       // the type file's kind code
    CIndRec *person = nullptr;
    CFamRec *family = nullptr;
    bool hasGenerations = false;
    int diagramKind = 0;       // with the generations: the type's kind
    int generationsUp = 0;
    int generationsDown = 0;
    bool countDownFromEach = false;
};
bool ChooseDiagramTypeRoot(QWidget *parent, const QString &path, CIndRec *current, CFamRec *currentFamily,
                           CDiagramTypeRoot *out);
