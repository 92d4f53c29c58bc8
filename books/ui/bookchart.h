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
// RegisterBookCharts gives the book engine its drawing of chart pages into
// pictures (an off-screen diagram view that reads the chart file).

#include <QDialog>
#include <QList>
#include <QPair>
#include <QSize>

#include <functional>
#include <memory>

class CIndRec;
class CQkBook;
class CQkBookItem;
class CRelTreeView;
class QLabel;
class QListWidget;
class QSpinBox;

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
    QSpinBox *Scale() const { return m_scale; }
    CRelTreeView *View() const { return m_view.get(); }
    // The diagram's title when OK saved it.
    QString ChartTitle() const { return m_title; }

    void SelectAll();
    void ClearAll();
    // The scale of the chart on the page in percent (5-500): the pages again.
    void SetScale(int percent);
    void accept() override;

private:
    void FillPages(const QList<int> &chosen);
    void UpdateCount();

    std::unique_ptr<CRelTreeView> m_view;
    QSize m_pixels;
    int m_dpi;
    QString m_savePath;
    QString m_title;
    QListWidget *m_pages = nullptr;   // children
    QSpinBox *m_scale = nullptr;
    QLabel *m_count = nullptr;
};

// Reads a chart file into a view; false when it is not a chart this version
// reads (nothing shown).
bool BookLoadChart(CRelTreeView &view, const QString &path);
// The view's page metrics for pages of pixels at dpi (its scaling applies).
void BookPrepareChartPages(CRelTreeView &view, QSize pixels, int dpi);
// Draws the pages of a chart file into PNG pictures (the book engine's hook).
bool BookDrawChartImages(const QString &chartPath, const QList<int> &pages, const QStringList &imagePaths,
                         QSize pixels, int dpi);

// Where saved charts are (the project's Charts folder; "" without a project).
void SetBookChartsFolderFunction(std::function<QString()> folder);
QString BookChartsFolder();

// The chart items the Edit Book window adds: a diagram of kind 0-3
// (ancestors, descendants, both, all relatives) of a person, or a copy of a
// saved chart; each asks for the pages first. Null when nothing was added
// (cancelled, or the diagram could not be built or the chart read).
CQkBookItem *AddDiagramChartItem(CQkBook &book, CIndRec *person, int kind, QWidget *owner);
CQkBookItem *AddSavedChartItem(CQkBook &book, const QString &chartPath, QWidget *owner);
// The page chooser for an existing chart item; true when pages changed.
bool EditChartItem(CQkBookItem &item, QWidget *owner);

void RegisterBookCharts();
