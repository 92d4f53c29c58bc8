#pragma once

// CChildFrame: the MDI child frame of every main window. It holds one view,
// takes its title from the view's sub-view, keeps optional size limits,
// records the window's normal placement by kind when it closes, and refuses
// to close the program's main window without closing the project.

#include <QMdiSubWindow>

class CQkView;

class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit CChildFrame(QWidget *parent = nullptr);
    ~CChildFrame() override;

    void SetView(CQkView *view);
    CQkView *GetView() const { return m_view; }

    // Minimum and maximum tracking size; -1 leaves a limit unset.
    void SetTrackLimits(int minWidth, int minHeight, int maxWidth, int maxHeight);
    // Rebuilds the title from the sub-view's short title.
    void OnUpdateFrameTitle();
    // True when this window is the program's main window (the Focus Window, or
    // the Records Window when it is the start-up window).
    bool IsMainDataWindow() const;
    // Closes without asking (used when the project closes).
    void ForceClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    CQkView *m_view = nullptr;   // not owned (the frame's widget)
    bool m_forced = false;
};
