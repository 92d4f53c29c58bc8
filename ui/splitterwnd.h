#pragma once

// CUSplitterWnd: a container window that arranges up to four panes side by
// side (vertical bars) or stacked (horizontal bars), lets the user drag the
// bars, keeps the panes' relative sizes when resized, and stores the shares
// as one group of a window-layout text of the preferences. The panes are
// children of the splitter but not owned by it; every finished drag is
// reported through CUSplitterWndSink. User-interface thread only.

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class CUSplitterWnd;

class CUSplitterWndSink
{
public:
    virtual ~CUSplitterWndSink() = default;
    virtual void SizesChanged(CUSplitterWnd *splitter) {}
};

class CUSplitterWnd : public QWidget
{
    Q_OBJECT
public:
    enum : int { kStacked = 0, kSideBySide = 1, kMaxPanes = 4, kBarSize = 7, kDefaultShare = 20 };

    explicit CUSplitterWnd(QWidget *parent = nullptr);
    ~CUSplitterWnd() override;
    Q_DISABLE_COPY_MOVE(CUSplitterWnd)

    // A visible child that fills the parent's client area.
    bool Create(QWidget *parent, int orientation, bool proportional, CUSplitterWndSink *sink);
    // -1 when four panes exist. A negative share: computed from the pane's
    // current size at the next Layout.
    int AddPane(int share, QWidget *pane);
    void Layout();
    void ShowPane(int index, bool show);
    // (share, pixel size) of every pane; nothing unless count is the pane count.
    bool GetSizes(std::vector<std::pair<int, int>> &sizes, int count) const;
    void SetSizes(const std::vector<std::pair<int, int>> &sizes, int count);
    void SaveSizes(QString &layoutText, int group) const;
    bool RestoreSizes(const QString &layoutText, int group, bool *changed);

    int PaneCount() const { return m_count; }
    QWidget *Pane(int i) const { return (i >= 0 && i < m_count) ? m_panes[i].window : nullptr; }
    int Share(int i) const { return (i >= 0 && i < m_count) ? m_panes[i].share : 0; }
    int PaneSize(int i) const { return (i >= 0 && i < m_count) ? m_panes[i].size : 0; }
    int Orientation() const { return m_orientation; }
    bool IsDragging() const { return m_dragBar >= 0; }
    // Index of the pane before the bar under the point, or -1.
    int BarAt(const QPoint &point) const;

    bool locked = false;
    bool fromTheEnd = false;   // side by side only: the first pane takes the rest
    bool redrawAtOnce = false;
    bool liveDrag = false;
    int barWidth = kBarSize;
    int barHeight = kBarSize;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PaneSlot
    {
        QWidget *window = nullptr; // not owned
        int share = kDefaultShare;
        int size = 0;
    };
    bool Horizontal() const { return m_orientation == kSideBySide; }
    int Bar() const { return Horizontal() ? barWidth : barHeight; }
    int Extent() const { return Horizontal() ? width() : height(); }
    int Start(int i) const;
    int End(int i) const;
    void Place(int i, int start, int end);
    void LayoutByShares(bool visibleOnly);
    void RecomputeSharesFromSizes();
    void StoreSizes();
    int NextVisible(int i) const;
    int PrevVisible(int i) const;
    void ApplyBar(int bar, int trackerStart);
    void FinishDrag(bool apply);
    void UpdateTracker(int mouse);

    int m_orientation = kSideBySide;
    PaneSlot m_panes[kMaxPanes];
    int m_count = 0;
    bool m_proportional = true;
    CUSplitterWndSink *m_sink = nullptr; // not owned
    int m_dragBar = -1;
    int m_tracker = -1;       // tracker start (x or y)
    bool m_moved = false;
    int m_leftLimit = 0;
    int m_rightLimit = 0;
    QWidget *m_trackerWidget = nullptr; // child shown while tracking
};
