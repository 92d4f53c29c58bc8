#pragma once

// The About box and the two small choice dialogs (export format, what to
// print); the how-related display options are the diagram's
// (diagram/ui/howrelatedgraph.h). Modal dialogs run through
// AppExecDialog (core/ui/appmodal.h).

#include "core/ui/appmodal.h"
#include "diagram/ui/howrelatedgraph.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QLabel;
class QLineEdit;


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

// Which text encoding to export in (0 ANSI ... 8 ASCII).
class CExportFmtDlg : public QDialog
{
    Q_OBJECT
public:
    CExportFmtDlg(QWidget *parent, int format);
    int Format() const;

private:
    QButtonGroup *m_group = nullptr;   // child
};

// What to print when the window has nothing printable itself; OK opens the
// Publishing Tools Finder.
class CPrintChooseDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CPrintChooseDlg(QWidget *parent);
};
