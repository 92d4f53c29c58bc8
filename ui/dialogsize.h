#pragma once

// One fixed size for a small dialog whose contents never need more room: at
// least minWidth wide (and never narrower than its layout allows), and as tall
// as its wrapped texts need at that width. A larger window would only spread
// gaps through it, and a fixed one gets no resize strip from the window
// manager under its buttons. Call once the dialog's controls are all made.

class QDialog;

void UiFixDialogSize(QDialog *dialog, int minWidth = 0);

// The smallest size of a resizable dialog with wrapped texts: minWidth (or
// its layout's smallest width, when wider) and the height its texts need at
// that width, so that made small it never cuts or overlaps them. Returns the
// height needed at the given width (to size the dialog at first).
int UiSetDialogMinimumSize(QDialog *dialog, int minWidth, int width);
