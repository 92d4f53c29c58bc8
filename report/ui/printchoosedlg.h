#pragma once

// "Choose the Item You Wish to Print": File > Print in a window that does not
// print itself (Focus, Records, Media, Web Search) says what can be printed
// and where; its default button opens the Publishing Tools Finder.

#include <QDialog>

class CPrintChooseDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPrintChooseDlg(QWidget *parent);
};

// Runs the dialog (AppExecDialog); true when the user asks for the
// Publishing Tools Finder.
bool RunPrintChoice(QWidget *parent);
