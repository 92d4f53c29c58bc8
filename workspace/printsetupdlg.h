#pragma once

// File > Print Setup's dialog: the page set-up of a window's own printer
// (paper size and source, orientation), titled "Print Setup". Accepting it
// writes the choices into the printer; the printer itself is chosen in the
// Print dialog. User-interface thread only.

#include <memory>

class QDialog;
class QPrinter;
class QWidget;

std::unique_ptr<QDialog> MakePrintSetupDialog(QPrinter *printer, QWidget *parent);
