#pragma once

// CUSlider: a horizontal range slider that selects the interval
// [value - span, value] of whole numbers: a track with a scale of ticks and
// labels, two thumbs and the range between them, which can be dragged as a
// whole. CUResizeBox: the size grip a dialog puts in its bottom-right corner.
// User-interface thread only.

#include "core/geometry.h"

#include <QFont>
#include <QWidget>

class CUSlider;

class CUSliderSink
{
public:
    virtual ~CUSliderSink() = default;
    virtual void OnSliderDestroyed(CUSlider *slider) {}
    // After a change by the user, or by a setter asked to notify.
    virtual void OnSliderChanged(CUSlider *slider) {}
};

class CUSlider : public QWidget
{
    Q_OBJECT
public:
    // Hot parts.
    enum : int { kNone = 0, kLowerHot = 1, kLowerPressed = 2, kUpperHot = 3, kUpperPressed = 4,
                 kRangeHot = 5, kRangePressed = 6 };

    explicit CUSlider(QWidget *parent = nullptr);
    ~CUSlider() override;
    Q_DISABLE_COPY_MOVE(CUSlider)

    // False when parent or sink is null.
    bool Create(QWidget *parent, CUSliderSink *sink, const QFont *font, ColorRef background,
                ColorRef line, ColorRef highlight, const Rect &rect);
    void SetRange(int minimum, int maximum);
    void SetValue(int value, bool notify);
    void SetSpan(int span, bool notify);
    void SetValueAndSpan(int value, int span, bool notify);
    void RecalcLayout(int labelStep = 100);

    int Value() const { return m_value; }
    int Span() const { return m_span; }
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }
    int PreferredHeight() const { return m_preferredHeight; }
    int HotPart() const { return m_hot; }
    int minimumSpan = 0;   // owner settings
    bool snapTo5 = false;
    bool showValues = true;

    // Geometry (client coordinates).
    int PositionOf(int number) const;
    int NumberAt(int x) const;
    QRect TrackRect() const;
    QRect LowerThumbRect() const;
    QRect UpperThumbRect() const;
    QRect RangeRect() const;
    // 1 lower thumb, 2 upper thumb, 3 range, 0 nothing.
    int HitTest(const QPoint &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void DragTo(int x);
    QRect ThumbAt(int position) const;

    ColorRef m_background = Rgb(255, 255, 255);
    ColorRef m_line = Rgb(255, 255, 255);
    ColorRef m_highlight = Rgb(255, 255, 255);
    int m_preferredHeight = 0;
    CUSliderSink *m_sink = nullptr; // not owned
    int m_minSideMargin = 10;
    int m_sideMargin = 10;
    int m_shortTick = 4;
    int m_longTick = 8;
    int m_trackGap = 4;
    int m_labelGap = 0;
    int m_thumbW = 8;
    int m_thumbH = 12;
    int m_max = 100;
    int m_min = 0;
    int m_span = 0;
    int m_value = 0;
    int m_hot = kNone;
    int m_dragPart = 0;
    int m_dragOffset = 0;
};

class CUResizeBox : public QWidget
{
    Q_OBJECT
public:
    explicit CUResizeBox(QWidget *parent = nullptr);
    bool Create(QWidget *parent, const Rect &rect);
    // Takes the place (and stacking position) of a placeholder control, which
    // is destroyed.
    bool CreateFromControl(QWidget *dialog, int controlId);
    int backgroundSlot = -1; // -1: the button face colour

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint m_pressGlobal;
    QSize m_startSize;
    bool m_tracking = false;
};
