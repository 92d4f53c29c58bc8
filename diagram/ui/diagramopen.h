#pragma once

// Opening a Diagram Window: the Diagram kind's service in the command
// registry (any feature asks for a diagram by kind), and the openers the
// Diagram Window's own commands call.

class CCommandRegistry;
class CRecordNode;
class CSubView;
class QString;

// A diagram on a root person or couple. kind: 0 on the root given (the
// current person or couple when both are null), 1 a shipped diagram type's,
// 4 a custom type's, 2 a blank diagram; diagramKind 0 ancestors .. 3 all
// relatives, -1 the preferences'; name: the type's. A person with several
// parent families: the first, or the user's choice. Reuses the window of a
// working diagram when the preferences say so, unless forceNewWindow
// (asking first when its diagram was changed). The window, or null when
// cancelled or not made.
CSubView *OpenDiagramWindow(int kind, int diagramKind, CRecordNode *individual, CRecordNode *family,
                            bool forceNewWindow, const QString &name);
// A diagram of a saved type (shipped, or custom) after its root dialog; the
// window, or null when cancelled or not found (*found false: no such type).
CSubView *OpenDiagramTypeWindow(const QString &typeName, bool custom, bool *found = nullptr);
// The Diagram Window shown last (a reused diagram's window is sought there
// after the active one).
void SetLastDiagramWindow(CSubView *window);

// The folder of the shipped diagram types: the shared folder when it holds
// any, else the program's own; empty without the application.
QString StandardDiagramFolder();
// Edit > Find in Diagram (from RegisterDiagramUi).
void RegisterFindInDiagram(CCommandRegistry &registry);

// Registers the Diagram kind's service (from RegisterDiagramUi).
void RegisterDiagramWindowService(CCommandRegistry &registry);
