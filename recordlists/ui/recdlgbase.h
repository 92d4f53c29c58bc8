#pragma once

// CRecDlgBase: the base of the record pickers, choosers and record tools'
// dialogs. The opener constructs the dialog, sets its inputs, and calls
// DoModal: OnInitDialog runs first (it may end the dialog with Cancel before
// anything is shown, as when a picker has no list to show), then the modal
// loop. Tests call Initialise() and show() instead and press the buttons.
//
// Also here: the one way these dialogs run a nested dialog or a popup menu
// (RunRecordDialog, RunRecordMenu), which a test can answer through hooks,
// and the memory of a window rectangle for the run of the program.
//
// User-interface thread only.

#include <QDialog>
#include <QRect>

#include <functional>

class QMenu;
class QPoint;
class QPushButton;
class QToolButton;

class CRecDlgBase : public QDialog
{
    Q_OBJECT
public:
    explicit CRecDlgBase(QWidget *parent = nullptr);

    // Runs OnInitDialog once; false when the dialog ended there.
    bool Initialise();
    // Initialise, then the modal loop: QDialog::Accepted or Rejected.
    int DoModal();
    bool IsInitialising() const { return m_initialising; }

protected:
    // Builds what depends on the inputs; false ends the dialog with Cancel.
    virtual bool OnInitDialog() { return true; }
    void EndInitialising() { m_initialising = false; }
    // Remembers moves and sizes in *memory while not initialising and not
    // maximised; restores *memory now when it is not empty.
    void RememberGeometryIn(QRect *memory);

    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void StoreGeometry();

    bool m_initialised = false;
    bool m_ended = false;
    bool m_initialising = true;
    QRect *m_geometryMemory = nullptr;   // not owned (a static of the dialog class)
};

// Runs a nested dialog modally through the modal service (a CRecDlgBase by
// its DoModal when no script answers it).
int RunRecordDialog(QDialog *dialog);
// Shows a popup menu at a screen point through the modal service; the chosen
// action's data (an id), or 0 when nothing was chosen.
int RunRecordMenu(QMenu *menu, const QPoint &screenPos);

// The "M" button of the pickers and the record-links list: a small picture
// button (control id 1843) that opens the named-list menu.
QToolButton *MakeListMenuButton(QWidget *parent);
