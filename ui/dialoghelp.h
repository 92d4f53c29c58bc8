#pragma once

// Dialog help: which page F1 and a dialog's Help button open. A dialog's page
// is found by its help context, kDialogHelpBase plus the dialog's template id:
// a CQkDialogEx knows its id; a dialog built on QDialog carries it in the
// "templateId" property or is registered by class name. A dialog whose Help
// button has a handler of its own (one that names its page) keeps it: F1
// presses that button.

#include <QString>

class QAbstractButton;
class QObject;
class QWidget;

constexpr int kDialogHelpBase = 0x20000;

// The template id of the dialog: CQkDialogEx's, else its "templateId"
// property, else the one registered for its class (or a base class); 0 when
// none is known.
int DialogTemplateId(const QWidget *dialog);
// Registers the template id of a dialog class (the class name as moc gives
// it). A later registration of the same class replaces the earlier one.
void RegisterDialogTemplate(const char *className, int templateId);

// A dialog's Help button: object name "Help" or the help command's id
// (57670), or the text "Help".
bool IsDialogHelpButton(const QObject *object);
// Whether a click on the button reaches a handler: a connection to its
// clicked signal, or to helpRequested of the button box that holds it.
bool HelpButtonHasHandler(const QAbstractButton *button);
// The window (dialog or top-level widget) that the help of the widget is for.
QWidget *DialogHelpWindow(QWidget *widget);
// The enabled Help button of the window, or null.
QAbstractButton *DialogHelpButton(QWidget *window);
