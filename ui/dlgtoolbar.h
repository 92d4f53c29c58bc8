#pragma once

// Tool and status bars that live inside a dialog or another non-frame window
// and still take their command states from an owner.
//
// CDlgToolBar: a QToolBar whose buttons carry command ids; clicking one asks
// the command owner to run it, and UpdateCmdUI (sent by the owner at idle or
// after selection changes) asks the owner for each button's enabled and
// checked state. CDlgStatusBar: a status bar for dialogs.

#include <QStatusBar>
#include <QToolBar>

class QAction;

// What a tool bar's buttons ask of their owner. Not a QObject; owners
// implement it as an extra base class.
class CDlgCmdTarget
{
public:
    virtual ~CDlgCmdTarget() = default;
    // Runs the command; false when the owner has no handler for it.
    virtual bool OnCmdMsg(int commandId) = 0;
    // The button state; return false when the owner has no handler (the button
    // is then disabled when disableIfNoHandler is asked).
    virtual bool OnUpdateCmdUI(int commandId, bool *enabled, bool *checked) { return false; }
};

class CDlgToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit CDlgToolBar(QWidget *parent = nullptr);

    // Not owned; null: commands go nowhere.
    void SetCommandOwner(CDlgCmdTarget *owner) { m_owner = owner; }
    CDlgCmdTarget *CommandOwner() const { return m_owner; }

    // Adds a button for the command id (0 adds a separator) and returns it.
    QAction *AddButton(int commandId, const QIcon &icon, const QString &tip = QString());
    QAction *ButtonAt(int index) const;
    int ButtonCount() const;
    // Shows or hides the text of one button beside its image.
    void SetButtonShowText(int index, bool showText);
    // Sizes the bar to its visible buttons (the union of their rectangles).
    void FitToButtons();
    // Right edge of the last visible button with a width, in bar coordinates.
    int LastButtonRight() const;
    // Takes every button's state from the command owner (idle update).
    void UpdateCmdUI(bool disableIfNoHandler);

private:
    CDlgCmdTarget *m_owner = nullptr; // not owned
};

class CDlgStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    using QStatusBar::QStatusBar;
};
