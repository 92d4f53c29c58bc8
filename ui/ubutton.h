#pragma once

// CUButton: the program's own push button, drawn by itself, reporting to its
// owner through CUButtonSink instead of signals. It serves as picture tool
// button (optionally latching its hot look while the menu it opened is
// shown), colour swatch, image link with a hand cursor, themed push button and
// combo-style drop arrow.
//
// Pictures are ids of the kit's SVG strips (ui/uiimages.h). A picture of
// strip kind 4 has two cells, the normal and the disabled look; kinds 1 and 2
// have one. In link style the main picture is the normal look, the second
// the disabled one and the third the hot one.
//
// The sink is not owned and may be null; its base implementation lets the
// button go on with its own handling. UI thread only.

#include "core/geometry.h"

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

class CUButton;

class CUButtonSink
{
public:
    virtual ~CUButtonSink() = default;
    // The mouse went down on the button and the press began.
    virtual void OnButtonPressed(CUButton *button) {}
    // Clicked (or Space pressed on it).
    virtual void OnButtonClicked(CUButton *button) {}
    // Asked before a press starts; false refuses it.
    virtual bool OnButtonMayPress(CUButton *button) { return true; }
    // Link style only: the colour arrives as white; true fills the background
    // with the returned colour.
    virtual bool OnButtonEraseBkgnd(CUButton *button, ColorRef *colour) { return false; }
    // The mouse left a tracking button.
    virtual void OnButtonMouseLeft(CUButton *button) {}
};

class CUButton : public QWidget
{
    Q_OBJECT
public:
    enum State : int { StateUp = 0, StatePressed = 1, StateHot = 2, StateDisabled = 3 };
    enum Option : int {
        OptHotLatch = 0x1, OptSwatch = 0x2, OptLink = 0x4, OptDropArrow = 0x8, OptThemed = 0x10,
        OptImageList = 0x20,
    };
    // Timer id of the hover timer (1 ms).
    static constexpr int kHoverTimerId = 113;

    explicit CUButton(QWidget *parent = nullptr);
    ~CUButton() override;

    // Creates the button as a child of parent at rect, objectName = id. image is
    // the main picture id, or with OptImageList the index into the shared
    // 16 x 16 image list. False without a parent or when a picture cannot be
    // loaded (the button is then hidden again and keeps no sink).
    bool Create(const QRect &rect, QWidget *parent, int id, CUButtonSink *sink, int cellWidth,
                int cellHeight, int image, int stripKind, int options, int secondImage = 0,
                int thirdImage = 0);

    void SetColor(ColorRef colour, bool repaint = true);
    void SetNoColor(bool noColour, bool repaint = true);
    void SetAlternateImage(bool alternate, bool repaint = true, bool updateNow = false);
    bool SetBitmaps(int mainId, int secondId, int thirdId);
    void CancelPress();
    void ScheduleHotReset();
    void SetSink(CUButtonSink *sink) { m_sink = sink; }

    int State() const { return m_state; }
    bool IsPressing() const { return m_pressing; }
    bool IsTracking() const { return m_tracking; }
    bool IsHoverTimerRunning() const { return m_hoverTimer.isActive(); }
    bool IsInLeaveCallback() const { return m_inLeave; }
    ColorRef Color() const { return m_colour; }
    bool HasNoColor() const { return m_noColour; }
    int Options() const { return m_options; }
    int ControlId() const { return m_id; }
    CUButtonSink *Sink() const { return m_sink; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    bool loadBitmaps();
    void setState(int state);
    void paintBackground(QPainter &p);
    void paintClassic(QPainter &p);
    void paintBitmap(QPainter &p, bool shift);
    bool isTrackingStyle() const { return m_options & (OptLink | OptDropArrow | OptThemed); }
    QPixmap pictureFor(int id, bool disabledLook) const;

    int m_imageIds[3] = {0, 0, 0};
    QPixmap m_images[3][2];   // [picture][0 normal, 1 disabled]
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_stripKind = 1;
    int m_state = StateUp;
    bool m_pressing = false;
    int m_options = 0;
    bool m_alternate = false;
    int m_imageIndex = -1;
    ColorRef m_colour = 0xFFFFFF;
    bool m_noColour = false;
    CUButtonSink *m_sink = nullptr;   // not owned
    QBasicTimer m_hoverTimer;
    bool m_tracking = false;
    bool m_inLeave = false;
    bool m_pressedTracking = false;
    bool m_inside = false;
    bool m_hasFocus = false;
    int m_id = 0;
};
