#pragma once

// CUThumbnailViewer: a scrolling grid of picture files (icons), each shown as
// a thumbnail in a white cell with a soft shadow and the file's title below.
// CUThumbnailViewerDlg, the "Select Icon" dialog, lets the user pick a picture
// from a folder of icons arranged in category sub-folders. The viewer reports
// to its owner through CUThumbnailViewerSink.
//
// Parent-owned widgets; user-interface thread only.

#include <QAbstractScrollArea>
#include <QDialog>
#include <QFont>
#include <QStringList>

class CUThumbnailViewer;
class QComboBox;
class QPushButton;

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

    void SetSink(CUThumbnailViewerSink *sink) { m_sink = sink; }   // not owned
    // Steps 10, 20, 30, 40 give square cells of 35, 50, 80 and 110 pixels.
    void SetThumbSize(int step, bool relayout);
    int ThumbStep() const { return m_step; }
    QSize CellSize() const { return QSize(m_cellW, m_cellH); }
    void SetItems(const QStringList &paths);
    const QStringList &Items() const { return m_items; }
    void SelectByText(const QString &path);
    void SetCurSel(int index, bool notify);
    int GetCurSel() const { return m_selected; }
    QString GetSelectedText() const;
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int LeftMargin() const { return m_leftMargin; }
    int HorizontalGap() const { return m_hGap; }
    int HitTest(int x, int y) const;
    QRect CellRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void Layout(bool resetScroll);
    int RowPitch() const;
    int ColumnPitch() const { return m_cellW + m_hGap; }
    void EnsureVisible(int index);
    void DrawItem(QPainter &painter, int index);

    CUThumbnailViewerSink *m_sink = nullptr;   // not owned
    QStringList m_items;
    int m_selected = -1;
    int m_columns = 1;
    int m_rows = 0;
    int m_step = 40;
    int m_cellW = 80, m_cellH = 80;
    int m_captionH = 30;
    int m_leftMargin = 10;
    int m_hGap = 13;
    int m_wheelRemainder = 0;
    bool m_hasFocus = false;
    QFont m_captionFont;
};

// The "Select Icon" dialog: the icon folder's pictures by category.
class CUThumbnailViewerDlg : public QDialog
{
    Q_OBJECT
public:
    CUThumbnailViewerDlg(const QString &folder, const QString &current, QWidget *parent = nullptr);
    ~CUThumbnailViewerDlg() override;
    QString SelectedPath() const { return m_result; }
    CUThumbnailViewer *Viewer() const { return m_viewer; }
    QComboBox *Categories() const { return m_categories; }
    QComboBox *Sizes() const { return m_sizes; }
    QPushButton *OkButton() const { return m_ok; }
    void accept() override;

private:
    class Sink;
    void ListPictures();

    QString m_folder;
    QString m_result;
    CUThumbnailViewer *m_viewer = nullptr;   // child, 769
    QComboBox *m_categories = nullptr;       // child, 2974
    QComboBox *m_sizes = nullptr;            // child, 1703
    QPushButton *m_ok = nullptr;
    Sink *m_sinkImpl = nullptr;              // owned
};
