#pragma once

// The open-file chooser of the application's dialogs. Not for other code.

#include <QFileDialog>
#include <QString>

class QWidget;

// Asks for a file to open, starting in start; filter is in the "Name|*.ext||"
// form. In tests the active CUtDialogScript answers (asked with start); with
// no script and no modal boxes allowed the answer is "cancelled". True with
// *out set to the chosen file; on cancel *out is left as it was.
bool AppPromptOpenFile(QWidget *parent, const QString &title, const QString &filter, const QString &start,
                       QString *out, QFileDialog::Options options = QFileDialog::Options());
