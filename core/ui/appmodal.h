#pragma once

// The usual way the application runs a modal dialog (through the modal
// service, core/ui/modalservice.h) and asks for a file to open: in tests a
// CModalScript or a CUtDialogScript answers, and on a platform without a
// screen nothing is shown (answered Cancel).

#include <QFileDialog>

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// Runs the dialog modally through the modal service: QDialog::Accepted or
// Rejected. A dialog-script answer "ok" (or any text but "cancel" and the
// empty one) accepts.
int AppExecDialog(QDialog *dialog);

// Asks for a file to open, starting in start; filter is in the "Name|*.ext||"
// form. In tests the active CUtDialogScript answers (asked with start); with
// no script and no modal boxes allowed the answer is "cancelled". True with
// *out set to the chosen file; on cancel *out is left as it was.
bool AppPromptOpenFile(QWidget *parent, const QString &title, const QString &filter, const QString &start,
                       QString *out, QFileDialog::Options options = QFileDialog::Options());
// As AppPromptOpenFile with several files chosen at once (existing files
// only). A script answer names the files one a line. True with *out set to
// the chosen files in their order; on cancel *out is left as it was.
bool AppPromptOpenFiles(QWidget *parent, const QString &title, const QString &filter, const QString &start,
                        QStringList *out);
