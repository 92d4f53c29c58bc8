#pragma once

// Chart items of books: a diagram built for the book or a saved chart,
// copied into the book folder ("R%02d-diagram.qkc", "R%02d-<chart>.qkc"),
// and the chosen pages of it laid out on the book's page.
//
// CChartPageSelDlg ("Select Chart Pages"): the chart paginated on the book's
// text area, each page a thumbnail; the user picks the pages that go into
// the book (Select All, Clear All, a click toggles a page) and the scale of
// the chart on the page. OK with no page chosen says so and stays; OK saves
// the chart file the item uses.
//
// BookDrawChartImages is the books' drawing of chart pages into pictures (an
// off-screen diagram view that reads the chart file).

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CFamRec;
class CIndRec;
class CQkBook;
class CQkBookItem;
class CRelTreeView;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QLineEdit;

class CChartPageSelDlg;

// Frames of the chosen pages drawn over the chooser's diagram view.
class CChartPageFrames : public QWidget
{
    Q_OBJECT
public:
    explicit CChartPageFrames(CChartPageSelDlg *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CChartPageSelDlg *m_dialog;
};

class CChartPageSelDlg : public QDialog
{
    Q_OBJECT
public:
    // view: the chart (read or built), owned from now on; pixels and dpi: the
    // book's text area; ranges: the pages chosen so far (all pages when
    // empty or for a new item); savePath: where OK writes the chart.
    CChartPageSelDlg(std::unique_ptr<CRelTreeView> view, QSize pixels, int dpi, QList<QPair<int, int>> ranges,
                     bool newItem, const QString &savePath, QWidget *parent = nullptr);
    ~CChartPageSelDlg() override;

    QList<QPair<int, int>> Ranges() const;
    int PageCount() const;
    QListWidget *Pages() const { return m_pages; }
    // The scale field: typing a scale of 5-500 % (fractions allowed) sets it
    // at once; leaving the field takes any larger-than-zero scale up to
    // kMaxZoom. It shows "100%", "33.33%", "12.5%".
    QLineEdit *Scale() const { return m_scale; }
    // The scale's trackbar: position n stands for 101 - n percent, so the
    // left end is 100 % (and every larger scale) and the right end 1 %,
    // one percent a step.
    class QSlider *ScaleBar() const { return m_scaleBar; }
    // The trackbar position for a zoom in hundredths of a percent.
    static int ScaleBarPosition(int zoom);
    // The largest zoom (hundredths of a percent) the scale field takes: a
    // larger chart would need more pages than can be offered.
    static constexpr int kMaxZoom = 200000;
    CRelTreeView *View() const { return m_view.get(); }
    // The diagram's title when OK saved it.
    QString ChartTitle() const { return m_title; }

    void SelectAll();
    void ClearAll();
    // The scale of the chart on the page in percent: the pages again.
    void SetScale(int percent) { SetZoom(percent * 100); }
    // The same in hundredths of a percent (10000 = 100 %), 1 to kMaxZoom.
    void SetZoom(int zoom);
    // "Avoid Page Boundaries": the diagram laid out again with no box cut
    // by a page edge (or as it was); the pages again.
    void SetAvoidPageBoundaries(bool avoid);
    // "Options": the Diagram Options sheet on the chart; the pages again
    // afterwards (the choice kept while the page count stays).
    bool ShowOptions();
    // "Mouse Action": Select Page (a click chooses or drops a page) or
    // Position on Page (a drag over a page moves the chart on the pages).
    void SetPositionMode(bool position);
    bool PositionMode() const;
    // Moves the chart on its pages by a drag of (dx, dy) thumbnail pixels
    // (right and down); the pages again, the choice kept while the count stays.
    void MoveChart(int dx, int dy);
    // The same by fractions of a page (a drag over the diagram view).
    void MoveChartByPages(double fx, double fy);
    // The diagram view: where page k lies in its client area (empty past
    // the grid), the page under a client point (-1 none), a click there
    // (chooses or drops that page; false off the pages), and the frames of
    // the chosen pages. FitPageGrid zooms the view to the whole grid.
    QRectF PageClientRect(int page) const;
    int PageAt(QPoint client) const;
    bool TogglePageAt(QPoint client);
    QList<QRectF> ChosenPageFrames() const;
    void FitPageGrid();
    QCheckBox *AvoidBox() const { return m_avoid; }
    QRadioButton *SelectPageButton() const { return m_selectMode; }
    QRadioButton *PositionButton() const { return m_positionMode; }
    QPushButton *OptionsButton() const { return m_options; }
    // The size of a page's thumbnail.
    QSize ThumbSize() const;
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The scale field and trackbar show a zoom (no signals); the field keeps
    // its text while it is being typed in unless asked to refresh anyway.
    void ShowScale(int zoom, bool withText = true);
    void OnScaleTyped();
    void OnScaleLeft();
    void FillPages(const QList<int> &chosen);
    void UpdateCount();
    // The pages drawn again after the chart changed on them.
    void Repaginate();

    std::unique_ptr<CRelTreeView> m_view;
    QSize m_pixels;
    int m_dpi;
    QString m_savePath;
    QString m_title;
    QListWidget *m_pages = nullptr;   // children
    QLineEdit *m_scale = nullptr;
    bool m_typing = false;   // a typed scale is being applied: its text stays
    class QSlider *m_scaleBar = nullptr;   // child: 1 the largest scale (100 %), 100 the smallest (1 %)
    QLabel *m_count = nullptr;
    QCheckBox *m_avoid = nullptr;
    QRadioButton *m_selectMode = nullptr, *m_positionMode = nullptr;
    QPushButton *m_options = nullptr;
    CChartPageFrames *m_frames = nullptr;
    QPoint m_dragStart;
    bool m_dragging = false;
};

// Reads a chart file into a view; false when it is not a chart this version
// reads (nothing shown).
bool BookLoadChart(CRelTreeView &view, const QString &path);
// The view's page metrics for pages of pixels at dpi (its scaling applies).
void BookPrepareChartPages(CRelTreeView &view, QSize pixels, int dpi);
// Draws the pages of a chart file into PNG pictures (the books' windows'
// CBookSink::DrawChartImages).
bool BookDrawChartImages(const QString &chartPath, const QList<int> &pages, const QStringList &imagePaths,
                         QSize pixels, int dpi);

// Where saved charts are (the book sink's: the project's Charts folder; ""
// without a project).
QString BookChartsFolder();

// A tree diagram built for a book (the Choose Tree dialog's answer): kind
// 0-3 (ancestors, descendants, both, all relatives), orientation,
// alignment, generations up and down (1000 all), the all-relatives
// count-down choice and the root (a person and, optionally, the parent
// family; or a couple). False when nothing was built.
struct BookTreeRequest
{
    int kind = 0;
    int orientation = 0;
    int alignment = 0;
    bool countDownFromEach = false;
    int up = 1000, down = 1000;
    CIndRec *person = nullptr;
    CFamRec *family = nullptr;
};
bool BookBuildTree(CRelTreeView &view, const BookTreeRequest &request);
// A diagram of a chosen type (the diagram-type dialog's answer): type 1 and
// 2 a diagram type file at path, 3-6 a tree of kind type - 3 with the
// default options, 7 the Everyone diagram (from the person, else the
// family). False when nothing was built (a file type without a path, an
// unknown type).
struct BookDiagramRequest
{
    int type = 0;
    QString path;
    CIndRec *person = nullptr;
    CFamRec *family = nullptr;
};
bool BookBuildDiagram(CRelTreeView &view, const BookDiagramRequest &request);

// The chart items the Edit Book window adds. Each asks the diagram's own
// set-up first (Choose Tree for the four tree kinds, preset with the kind
// and the given root; Fan Chart; Select Required Diagram Type), then the
// pages; or, for a saved chart, the pages of a copy. Null when nothing was
// added (cancelled, or the diagram could not be built or the chart read).
CQkBookItem *AddDiagramChartItem(CQkBook &book, CIndRec *person, int kind, QWidget *owner);
CQkBookItem *AddDiagramChartItem(CQkBook &book, CIndRec *person, CFamRec *family, int kind, QWidget *owner);
CQkBookItem *AddFanChartItem(CQkBook &book, CIndRec *person, QWidget *owner);
CQkBookItem *AddOtherDiagramItem(CQkBook &book, CIndRec *person, CFamRec *family, QWidget *owner);
CQkBookItem *AddSavedChartItem(CQkBook &book, const QString &chartPath, QWidget *owner);
// The page chooser for an existing chart item; true when pages changed.
bool EditChartItem(CQkBookItem &item, QWidget *owner);

