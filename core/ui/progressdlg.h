#pragma once

// CUtProgressDlg: the modeless progress window of long tasks: a title line, a
// count line, a bar and a Cancel button.
//
// The task runs on the user-interface thread and calls StepIt/SetStepText,
// which serve pending events so the window repaints and Cancel is heard.
// Cancel only sets the cancelled flag (read by the task between steps) and
// disables itself; the window stays until Close or destruction. While shown,
// the parent (or every other top-level window) is disabled.
//
// Ownership: a parent-less window created with autoDelete deletes itself on
// Close; otherwise the creator owns it. Importers derive from it.

#include "core/utfile.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

class CUtProgressDlg : public QDialog, public CUtProgressSink
{
    Q_OBJECT
public:
    // Dialog template number of the window (its object name).
    static constexpr int kTemplateId = 275;

    explicit CUtProgressDlg(QWidget *parent = nullptr);
    ~CUtProgressDlg() override;

    // Disables the parent (or, without disableParentOnly, every other
    // top-level window) and shows the window modeless. False when it is
    // already shown.
    bool CreateModeless(QWidget *parent, bool disableParentOnly, bool autoDelete);
    // Title line: "Step %d of %d: " + text when 0 < step <= steps, else the
    // text; clears the count line; resetBar sets range 0..100, step 10,
    // position 0. Serves events.
    void SetStepText(const QString &text, bool resetBar = false, int step = 0, int steps = 0);
    // Clears the count line; a total other than INT_MAX sets the bar to
    // 0..total with a granularity of one per cent (at least 1) and count 0;
    // INT_MAX switches to counter mode (the count shown every 30 steps,
    // events served at the 30th step, then about every 25 ms).
    void SetTotal(int total) override;
    // Adds one to the count; the bar moves (and events are served) at each
    // per cent of the total; nothing more once the count passed the total.
    // Events are also served when 50 ms went by since they last were, so a
    // task that steps often is answered (Cancel heard) within a tenth of a
    // second whatever its total.
    void StepIt() override;
    // Moves the count forward to count (never back, never past the total) in
    // one move: the bar set and events served once, where as many StepIt
    // calls would serve them at each per cent.
    void AdvanceTo(int count);
    // Puts the text into the count line and serves events.
    void SetCountText(const QString &text);
    // Switches the bar to or from the moving "busy" style.
    void SetMarquee(bool on, int milliseconds = 30);
    // Sets the bar to its end at once.
    void FillBar();
    // Serves pending events; false when the application is quitting.
    bool PumpMessages() override;
    // Serves events until the time has passed (negative: 1000 ms) or Cancel is pressed.
    void WaitWithTimer(int milliseconds = -1);
    // Hides the window, enables what it disabled and, when made to delete
    // itself, deletes it later.
    void Close();

    // What the Cancel button does (a task stopped from elsewhere: the main
    // window's close box).
    void Cancel() { OnCancel(); }
    bool IsCancelled() const override { return m_cancelled; }
    // Whether some progress window is shown: a task on the user-interface
    // thread is serving events, and idle work waits for it.
    static bool AnyShown();
    int Count() const { return m_count; }
    int Total() const { return m_total; }
    QString TitleText() const;
    // The count line's text; in counter mode the count it shows when next
    // painted (it changes every 30 steps, and is painted when events are served).
    QString CountText() const;

protected:
    void reject() override; // Escape and the close box act as Cancel
    void closeEvent(QCloseEvent *event) override;

private:
    void OnCancel();
    void EnableDisabled();
    // Widens the box (up to 720 pixels) for a text its labels cannot hold.
    void FitTexts();

    QLabel *m_title = nullptr;      // owned by the dialog
    QLabel *m_countLine = nullptr;  // owned by the dialog
    QProgressBar *m_bar = nullptr;  // owned by the dialog
    QPushButton *m_cancel = nullptr; // owned by the dialog
    // A window disabled while the dialog is up, and the widget that had its
    // focus: disabling takes the focus away, and a window given back without
    // it would hand it to its first widget when activated again (in the main
    // window, the first MDI window's, which then becomes the active one).
    struct Disabled
    {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
    };
    QList<Disabled> m_disabled;     // to enable again; not owned
    QPointer<QWidget> m_activeBefore; // the active window when shown; not owned
    bool m_cancelled = false;
    bool m_shown = false;
    bool m_autoDelete = false;
    bool m_counterMode = false;
    int m_total = 0;
    int m_count = 0;
    int m_granularity = 1;
    int m_pumpSteps = 30;        // counter mode: steps between two servings
    int m_nextPump = 30;         // counter mode: the count of the next serving
    int m_countDue = -1;         // counter mode: the count the line shows when next served (-1: its text)
    QElapsedTimer m_sincePump;   // since events were last served
};
