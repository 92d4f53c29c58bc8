#pragma once

// CUSeparator: a window that draws an etched line (two pixels high) or an
// etched box. CUTabStop: an invisible window that only takes the keyboard
// focus in a dialog's tab order and hands its focus changes and keys to an
// owner sink (the owner moves its own selection on them).

#include "core/geometry.h"

#include <QWidget>

class CUSeparator : public QWidget
{
    Q_OBJECT
public:
    explicit CUSeparator(QWidget *parent = nullptr);
    bool Create(QWidget *parent, ColorRef background, ColorRef bottomRight, ColorRef topLeft, const Rect &rect);

    ColorRef background = Rgb(255, 255, 255);
    ColorRef bottomRight = Rgb(255, 255, 255);
    ColorRef topLeft = Rgb(255, 255, 255);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class CUTabStop;

class CUTabStopSink
{
public:
    virtual ~CUTabStopSink() = default;
    virtual void SetFocus(CUTabStop *stop, QWidget *losing) {}
    virtual void KillFocus(CUTabStop *stop, QWidget *getting) {}
    virtual void KeyDown(CUTabStop *stop, int key, int repeat, int flags) {}
    // true: the key is consumed (the dialog never sees it).
    virtual bool PreTranslate(CUTabStop *stop, QKeyEvent *event) { return false; }
};

class CUTabStop : public QWidget
{
    Q_OBJECT
public:
    explicit CUTabStop(QWidget *parent = nullptr);
    bool Create(QWidget *owner, CUTabStopSink *sink);
    CUTabStopSink *Sink() const { return m_sink; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    CUTabStopSink *m_sink = nullptr; // not owned
};
