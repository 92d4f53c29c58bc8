#pragma once

// CUSplitMgr: a small object (not a window) that an owner window embeds to
// split its own client area into two panes with a draggable bar. The owner
// forwards its size, left-button and cursor handling to it and lays its
// panes out in CUSplitMgrSink::OnSplitMoved. The position is held in pixels,
// optionally as a per-cent share that follows resizing, and optionally in one
// of six process-wide slots kept with the preferences ("Window Split 0".."5").
//
// A drag runs on the owner's mouse grab: the manager watches the owner's
// mouse and key events until the left button is released, the right one
// pressed or Escape typed. User-interface thread only.

#include "core/geometry.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <climits>

class QPainter;

class CUSplitMgrSink
{
public:
    virtual ~CUSplitMgrSink() = default;
    // While the bar is dragged; the owner lays its panes out around Position().
    virtual void OnSplitMoved(int ownerWidth, int ownerHeight) {}
};

class CUSplitMgr : public QObject
{
    Q_OBJECT
public:
    enum : int { kHorizontalBar = 0, kVerticalBar = 1, kSlotCount = 6, kHitHalfWidth = 3 };

    CUSplitMgr() = default;
    ~CUSplitMgr() override;
    Q_DISABLE_COPY_MOVE(CUSplitMgr)

    // slot 0..5 keeps the position across windows and runs; a saved value
    // that is not negative replaces the start position.
    void Init(QWidget *owner, CUSplitMgrSink *sink, int orientation, bool drawGrip, int startPosition,
              int slot);
    // Negative sizes take the owner's client size.
    void OnParentSize(int width, int height);
    // The first call after the owner's first layout brings the bar inside.
    void Layout(QWidget *window = nullptr);
    // Starts a drag when the point (owner client coordinates) is on the bar.
    bool OnLButtonDown(const QPoint &point);
    // Sets the splitter cursor over the bar; false elsewhere.
    bool OnSetCursor(const QPoint &point);
    bool HitTest(const QPoint &point) const;
    void DrawBar(QPainter *painter) const;
    void SavePosition() const;

    int Position() const { return m_position; }
    void SetPosition(int position) { m_position = position; }
    int minimum = 3;
    int maximum = INT_MAX;
    int percent = 0;           // 0 absolute; 1..99 the share of the owner's extent
    int Orientation() const { return m_orientation; }
    Rect GripRect() const { return m_grip; }
    bool IsDragging() const { return m_dragging; }

    // Process-wide saved positions (the preference values).
    static int SavedPosition(int slot);
    static void SetSavedPosition(int slot, int position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EndDrag();
    int Extent() const;

    int m_position = 0;
    bool m_drawGrip = false;
    int m_orientation = kVerticalBar;
    Rect m_grip;
    QPointer<QWidget> m_owner;        // not owned
    CUSplitMgrSink *m_sink = nullptr; // not owned
    int m_slot = -1;
    bool m_firstLayout = true;
    bool m_dragging = false;
    int m_dragPercent = 0;
    QSize m_dragSize;
};
