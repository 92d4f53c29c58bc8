#pragma once

// The program's own read-only viewer of a text file: a window of its own
// (modeless, deleted when closed, closing with its owner) that comes to the
// front, active, when shown. Code that goes on to ask a question (whose box
// gives the activation back to its parent as it closes) brings the viewer
// forward again when it is done (UtBringToFront). Used for the load and
// validation reports and for log files the desktop cannot open. Each line of
// the file reads as one entry: a line too long for the window wraps with its
// continuation indented under it. UI thread only.

#include <QString>

class QDialog;
class QWidget;

// Opens the viewer on a text file (UTF-8 with or without a byte-order mark;
// other bytes shown as Latin-1). Null when the file cannot be read ("Unable
// to open file <path>." says so).
QDialog *UtShowTextFileViewer(QWidget *parent, const QString &path);

// Brings a window of the program to the front and makes it the active one,
// now and once more when the event loop next runs (after the caller's own
// activations).
void UtBringToFront(QWidget *window);
