#pragma once

// The About box and the four small choice dialogs (restore location, export
// format, how-related display options, what to print), and the one way the
// application runs a modal dialog: in tests a CUtDialogScript answers it, and
// on a platform without a screen it is not shown (answered Cancel).

#include <QDialog>
#include <QString>

class QButtonGroup;
class QLabel;
class QLineEdit;

// Runs the dialog modally: QDialog::Accepted or Rejected. A script answer
// "ok" (or any text but "cancel" and the empty one) accepts.
int AppExecDialog(QDialog *dialog);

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

// Where to restore a project backup to.
class CRestoreLocationDlg : public QDialog
{
    Q_OBJECT
public:
    CRestoreLocationDlg(QWidget *parent, const QString &originalName, const QString &location);
    QString NewName() const;
    QString Location() const;
    // The first of name, "name (2)" ... "name (998)" free at the location.
    static QString ProposeName(const QString &location, const QString &name);
    void accept() override;

private:
    QLineEdit *m_name = nullptr;       // child (2591)
    QLineEdit *m_location = nullptr;   // child (2245)
};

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

// How to lay out a how-related diagram.
class CHowRelatedHelperDlg : public QDialog
{
    Q_OBJECT
public:
    CHowRelatedHelperDlg(QWidget *parent, bool currentDiagramAvailable);
    void accept() override;
    bool useCurrent = false;
    bool hideSpouses = false;
    bool hideSiblings = false;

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
