#pragma once

// CSplashWnd: the start-up picture in a borderless window over the middle of
// the main window while the program starts. It hides itself after about four
// seconds (four ticks of a one-second timer), at the first key or mouse press
// anywhere in the program (the press is swallowed), or when the start-up
// asks it to close before showing a window of its own (WaitAndClose). At
// most one exists; it deletes itself when hidden.
//
// User-interface thread only.

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

class CSplashWnd : public QWidget
{
    Q_OBJECT
public:
    // Set once at start-up: false with "-nosplash" or where no one can see it.
    static void SetSplashEnabled(bool enabled);
    static bool IsSplashEnabled();
    // When enabled and none is shown: the splash over the parent, painted at once.
    static void Open(QWidget *parent);
    // A key or mouse press while the splash is shown hides it; true then (the
    // event goes no further).
    static bool HideOnInput(const QEvent *event);
    // Waits (running events) until the splash has been shown for a second,
    // then hides it; at once when it has been shown that long already. A
    // quit that arrives meanwhile ends the wait and still reaches the
    // application.
    static void WaitAndClose();
    // The splash shown now, or null.
    static CSplashWnd *Current();
    // The start-up picture.
    static QPixmap Picture();

    quint32 Ticks() const { return m_ticks; }
    void Hide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    explicit CSplashWnd(QWidget *parent);
    ~CSplashWnd() override;

    QPixmap m_picture;
    QBasicTimer m_timer;
    quint32 m_ticks = 0;
    bool m_hiding = false;
};
