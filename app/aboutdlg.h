#pragma once

// The About box (Help > About). Modal dialogs run through AppExecDialog
// (core/ui/appmodal.h).

#include "core/ui/appmodal.h"

#include <QDialog>
#include <QString>

class QLabel;


class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    // shiftDown: the Shift key held as the box opens shows the fourth number.
    CAboutDlg(QWidget *parent, bool shiftDown);
    QString VersionLine() const;
    QString MakerLine() const;

private:
    QLabel *m_version = nullptr;   // child (control 1869)
    QLabel *m_maker = nullptr;     // child (control 3084)
};

void RunAboutBox(QWidget *parent);
