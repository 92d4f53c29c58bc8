#pragma once

// CUThumbnailViewer: a scrolling grid of picture files. Each item is a file
// path shown as a thumbnail in a white cell with a soft shadow, the file's
// title below it. One item is selected at a time; the owner hears about
// double clicks and selection changes through CUThumbnailViewerSink.
// (The media windows' grid of media records is CMeThumbnailViewer.)
//
// Parent-owned widget; user-interface thread only.

#include <QAbstractScrollArea>
#include <QFont>
#include <QStringList>

class CUThumbnailViewer;

class CUThumbnailViewerSink
{
public:
    virtual ~CUThumbnailViewerSink() = default;
    virtual void DoubleClicked(CUThumbnailViewer *viewer) = 0;
    virtual void SelChanged(CUThumbnailViewer *viewer) = 0;
};

class CUThumbnailViewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CUThumbnailViewer(QWidget *parent = nullptr);
    ~CUThumbnailViewer() override;

    void SetSink(CUThumbnailViewerSink *sink) { m_sink = sink; }   // not owned
    // Steps 10, 20, 30 and 40 give square cells of 35, 50, 80 and 110
    // pixels; another step is only recorded.
    void SetThumbSize(int step, bool relayout);
    int ThumbStep() const { return m_step; }
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    // Replaces the items, scrolls to the top and selects the first (no sink call).
    void SetItems(const QStringList &paths);
    const QStringList &Items() const { return m_items; }
    // Selects the first item equal to the path ignoring case (none: -1); no sink call.
    void SelectByText(const QString &path);
    void SetCurSel(int index, bool notify);
    int GetCurSel() const { return m_selected; }
    void GetSelectedText(QString &out) const;

    // Layout results (for the owner and tests).
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int HorizontalGap() const { return m_hGap; }
    int LeftMargin() const { return m_leftMargin; }
    int ScrollPosition() const { return m_scrollPos; }
    // The cell of an item in viewport coordinates (image and caption).
    QRect CellRect(int index) const;
    QRect ImageRect(int index) const;
    // The item under a viewport point, or -1.
    int HitTest(const QPoint &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int RowPitch() const { return m_vGap + m_imageInset + m_cellHeight + m_captionHeight; }
    int ColumnPitch() const { return m_cellWidth + m_hGap; }
    void Layout(bool resetScroll);
    void UpdateScrollBar(bool reset);
    void ScrollIntoView(int index, bool upwardOnly = false);
    void ScrollTo(int position);
    void DrawItem(QPainter &painter, int index);
    void DrawPicture(QPainter &painter, const QString &path, const QRect &rect);

    int m_selected = -1;
    int m_columns = 1;
    int m_rows = 0;
    int m_capacity = 0;
    int m_step = 40;
    int m_cellWidth = 80;
    int m_cellHeight = 80;
    int m_imageInset = 10;
    int m_captionHeight = 30;
    int m_leftMargin = 10;
    int m_topMargin = 10;
    int m_hGap = 13;
    int m_vGap = 10;
    int m_scrollPos = 0;
    QStringList m_items;
    int m_firstVisible = -1;
    QFont m_captionFont;
    int m_captionGap = 3;
    int m_wheelRemainder = 0;
    CUThumbnailViewerSink *m_sink = nullptr;   // not owned
    bool m_hasFocus = false;
    bool m_inScrollUpdate = false;
};
