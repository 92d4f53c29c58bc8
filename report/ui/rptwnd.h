#pragma once

// The Report and Book Window's client: the page viewer (CRptViewer) on the
// left, the control pane (CRptPaneDlg) at the right edge, and the window
// (CRptWnd) that owns the report shown and the zoom and page state.
//
// Without a report the viewer shows one placeholder page that says so; it is
// never counted as a page of a report (page numbers, Go To Page and the page
// display see no pages).
//
// Zoom: mode 0 a fixed percentage (5 to 500), 1 fit the page width, 2 fit the
// whole page; two-page mode shows pages in pairs like an open book. The
// settings live in the "Rpt ..." (report) or "Book ..." (book) preferences.
// User-interface thread only.

#include "document/printsettings.h"
#include "ui/commands/commandids.h"
#include "ui/dlgtoolbar.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <memory>

class CNewReport;
class CRecordNode;
class CRptSettings;
class CRptWnd;
class QCheckBox;
class QImage;
class QComboBox;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QSpinBox;

// Commands of the pane's buttons, numbered as the menus number them.
namespace RptCmd {
enum : int {
    Refresh = CommandId::ReportRefresh,
    Options = CommandId::ListsOptions,
    Records = CommandId::ReportRecords,
    CopyPage = CommandId::ReportCopyPage,
    GoToPage = CommandId::ReportGoToPage,
    Print = CommandId::FilePrint,
    PrintSetup = CommandId::FilePrintSetup,
    SaveAs = 1552,                          // the "Save Report As..." button: a menu of file kinds
    SavePdf = CommandId::ReportSaveAsPdf,   // its "PDF File..."
    SaveAsCustom = CommandId::ReportCustomType,   // its "Custom Report Type..."
    Close = CommandId::FileClose,
};
} // namespace RptCmd

// The file kinds of Save Report As.
enum class RptExportKind { Pdf, Html, Rtf, Text };

// Generates the report under the progress window (over parent's window, the
// others disabled while it runs; its Cancel is answered within a tenth of a
// second). A cancelled generation leaves the report as it was and sets
// *cancelled. The result of the generation.
bool RptGenerateWithProgress(QWidget *parent, CNewReport &report, const CPrintSettings *print, bool *cancelled);

// What the window asks of its owner (the sub-view): commands it cannot do
// itself (print, printer setup, close). Every operation has a default.
class CRptWndSink
{
public:
    virtual ~CRptWndSink() = default;
    // true when the command was taken.
    virtual bool OnReportCommand(int commandId) { return false; }
    virtual void OnZoomChanged() {}
    // The report took another name (saved as a custom report type).
    virtual void OnReportRenamed() {}
    // The report was generated again (new options, subjects or data).
    virtual void OnReportRebuilt() {}
    // The report's options turned its pages (landscape or portrait): the
    // owner turns the window's printer, whose paper is the report's page.
    virtual void OnReportOrientationChanged(bool landscape) {}
    // Shows a record in the Property Box (the Page Records' Properties).
    virtual void ShowRecordProperties(CRecordNode *record) {}
    // A row of the Page Records list was selected: the Property Box follows
    // its record.
    virtual void OnPageRecordSelected(CRecordNode *record) {}
    // Shows the text of a report dump (read-only); true when shown.
    virtual bool ShowReportDump(const QString &text) { return false; }
    // Save Report As: a web page, RTF document or text file (the owner asks
    // where and writes it); true when the file was written.
    virtual bool OnExportReport(RptExportKind kind) { return false; }
};

// A book shown in the window (the Book Window): its generated pages, drawn
// and counted by the books' own document. The window does not own it; its
// commands (Refresh Book, Edit Book, Print, the files) go to the sink.
class CRptWndBook
{
public:
    virtual ~CRptWndBook() = default;
    virtual QString BookTitle() const = 0;
    virtual int BookPageCount() const = 0;
    virtual QSizeF BookPageSize() const = 0;   // DIPs
    virtual void DrawBookPage(QPainter &painter, int index) = 0;
    // Pages before the first numbered page (the title page and contents).
    virtual int FrontPageCount() const = 0;
    // The records of the report entries shown on pages first to last.
    virtual QList<CRecordNode *> RecordsOnPages(int first, int last) const = 0;
};

class CRptViewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int kPageGap = 12;   // pixels around each page

    explicit CRptViewer(CRptWnd *owner);

    // Lays pages and scroll bars out again, keeping the current page.
    void Relayout();
    // The percentage at which the page fills the width (mode 1) or the whole
    // page fits (mode 2); 100 with nothing to fit.
    int FitPercent(int mode) const;
    // First and last page index at least partly visible; -1 for none.
    void GetVisiblePageRange(int *first, int *last) const;
    int CurrentPage() const;
    void ScrollToPosition(int y);
    // The height of one page row with its gaps, and the number of rows (a
    // row holds one page, or two side by side in two-page mode).
    int RowStride() const;
    int RowCount() const;
    // Page Up / Page Down: in whole-page mode one page row (through the
    // pane), otherwise the view's height, never past either end.
    void StepPage(bool up);
    // The wheel without Ctrl: whole notches, an eighth of the view a notch
    // (at least one pixel), while the view can scroll.
    void ScrollByWheel(int delta);
    // Page size in pixels at the window's zoom.
    QSize PagePixelSize() const;
    // Puts page `index` on the clipboard as a picture: mode 2 (and 0) at 100 %
    // of the screen, mode 3 at the window's zoom. False, with the message
    // shown, when there is no such page or no picture could be made.
    bool CopyPageBitmap(int index, int mode);
    // The picture CopyPageBitmap puts on the clipboard (null without the page).
    QImage PageImage(int index, int mode) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QRect PageRect(int index) const;   // in content coordinates
    int ShownPageCount() const;        // 1 for the placeholder
    int ContentWidth() const;
    int ContentHeight() const;

    CRptWnd *m_owner;   // not owned; the window
    int m_wheelRemainder = 0;
};

class CRptPaneDlg : public QWidget, public CDlgCmdTarget
{
    Q_OBJECT
public:
    static constexpr int kPaneWidth = 190;

    explicit CRptPaneDlg(CRptWnd *owner);

    // Page label ("Page:" / "Pages:"), the Two Pages check, then the page display.
    void RefreshPageControls();
    // Page number, zoom field and the Page Records list.
    void UpdatePageDisplay();
    // Buttons enabled for what the window shows.
    void UpdateButtons();
    // "Page:" or "Pages:" and the Two Pages check from the window's mode;
    // a list report has "List..." for "Records..." and no Page Records.
    void UpdateTwoPageState();
    // Whole-page stepping: the previous or next page row, within the rows.
    void StepWholePage(bool previous);
    // True, after telling the user when asked, when the window shows no page.
    bool ReportIsEmpty(bool tell);
    QLabel *RecordsLabel() const { return m_recordsLabel; }
    // The record of the one selected Page Records row (null otherwise).
    CRecordNode *SelectedRecord() const;
    // Properties: the Property Box for the selected record; false without one.
    bool ShowSelectedProperties();
    QPushButton *PropertiesButton() const { return m_properties; }

    QSpinBox *PageSpin() const { return m_page; }
    QComboBox *ZoomBox() const { return m_zoom; }
    QCheckBox *TwoPagesCheck() const { return m_twoPages; }
    QListWidget *PageRecords() const { return m_records; }
    QPushButton *Button(int commandId) const;
    // The zoom tool bars under the zoom box: Zoom In and Zoom Out; Page
    // Width, Whole Page and Reset Zoom to 100%.
    CDlgToolBar *ZoomBar() const { return m_zoomBar; }
    CDlgToolBar *FitBar() const { return m_fitBar; }
    // The tool bars' commands (and the window's zoom menu commands): false
    // for any other command. Nothing happens without a report or book.
    bool OnCmdMsg(int commandId) override;
    bool OnUpdateCmdUI(int commandId, bool *enabled, bool *checked) override;

    // A short pane: the buttons from Copy Page down to Close give way to the
    // page-records list, from Close upwards, until the list keeps its home
    // height; a tall enough pane shows them all again. Public for the tests.
    void FitButtonsToHeight(int height);
    static constexpr int kListHomeHeight = 96;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnZoomEntered();

    CRptWnd *m_owner;   // not owned; the window
    QLabel *m_pageLabel = nullptr;   // children
    QSpinBox *m_page = nullptr;
    QLabel *m_pageOf = nullptr;
    QComboBox *m_zoom = nullptr;
    CDlgToolBar *m_zoomBar = nullptr;
    CDlgToolBar *m_fitBar = nullptr;
    QCheckBox *m_twoPages = nullptr;
    QLabel *m_recordsLabel = nullptr;
    QListWidget *m_records = nullptr;
    QWidget *m_listGap = nullptr;   // takes the list's room when a list report hides it
    bool m_listWanted = true;       // the report has page records to list
    QPushButton *m_properties = nullptr;
    bool m_updating = false;
};

class CRptWnd : public QWidget
{
    Q_OBJECT
public:
    CRptWnd(QWidget *parent, bool isBook, CRptWndSink *sink = nullptr);
    ~CRptWnd() override;

    // Takes the report (owned; null shows the placeholder page); the old one is deleted.
    void SetReport(CNewReport *report);
    CNewReport *Report() const { return m_report.get(); }
    // A book's pages instead of a report's (not owned; null for none).
    void SetBook(CRptWndBook *book);
    CRptWndBook *Book() const { return m_book; }
    // A report or a book to show.
    bool HasDocument() const { return m_report || m_book; }
    bool IsBook() const { return m_isBook; }
    // Pages of the report shown; 0 without one (the placeholder is no page).
    int PageCount() const;
    // Page size in DIPs (A4 portrait for the placeholder).
    QSizeF PageSizeDips() const;
    void DrawPage(class QPainter &painter, int index);
    // The report's name, empty without one.
    QString DocumentTitle() const;

    // Zoom.
    int ZoomMode() const { return m_zoomMode; }
    int GetZoomPercent() const;
    // false when mode and percentage (mode 0) are already those.
    bool SetZoom(int mode, int percent);
    bool TwoPages() const { return m_twoPages; }
    void SetTwoPages(bool on);
    // Whole wheel notches; negative zooms out.
    void ZoomByWheel(int steps);
    // Zoom In / Zoom Out: the next multiple of 10 above or below the zoom in
    // force (5 to 500); nothing without a report. True when it changed.
    bool ZoomStep(bool in);

    // Page numbers (as printed) and indexes.
    int GetStartPageNumber() const;
    int GetPageNumber(int index) const;
    int GetPageIndex(int number) const;
    // The viewer's vertical position of a page.
    int GetPagePosition(int index) const;
    // Column of a page in two-page mode: 0 left, 1 right.
    int GetPageColumn(int index) const;
    void GoToPage(int page, bool isNumber);
    // Shift+right-click "View Report Dump...": the report generated again
    // with its dump asked for, and the dump shown; false without a report.
    bool ViewReportDump();
    // The window's owner (null without one).
    CRptWndSink *Sink() const { return m_sink; }
    // Records...: the report chooses its subjects again (the subject dialog,
    // or a list report's list); the report is regenerated after OK. False
    // when cancelled or the report takes no records.
    bool ChooseRecords();
    // Regenerates the report on the print settings' page; false when there
    // is none or it failed.
    bool RebuildReport();
    // The page reports are laid out on (the owner's printer, else A4).
    const CPrintSettings &PrintSettings() const { return m_print; }
    void SetPrintSettings(const CPrintSettings &print) { m_print = print; }
    bool HasPrintSettings() const { return (m_print.flags & CPrintSettings::kOrientationSet) != 0; }
    // The pane asks for a command (its buttons).
    void OnPaneCommand(int commandId);
    // Go To Page...: the dialog filled with the first visible page's number;
    // false when cancelled or there is no page.
    bool AskGoToPage();
    // Options...: the Report Options sheet on the report's options; OK stores
    // them in the report's definition and regenerates the report.
    bool AskOptions();
    // Takes options for the report shown, stores them in its definition (so
    // they hold when it is opened again) and regenerates it.
    bool ApplyReportOptions(const CRptSettings &options);
    // Custom Report Type...: saves the report's type and options under a
    // new name (CRptSaveAsCustomDlg); false when cancelled.
    bool AskSaveAsCustom();
    // Save Report As: the file kind's writer (PDF through the owner's
    // command, the others through the owner's OnExportReport).
    bool ExportReport(RptExportKind kind);
    static bool CanExport(RptExportKind kind);
    // Copy Page...: the Select Page dialog on the current page, then the copy
    // (mode as CopyPageBitmap); "No page to copy" without pages.
    bool AskCopyPage(int mode = 0);

    CRptViewer *Viewer() const { return m_viewer; }
    CRptPaneDlg *Pane() const { return m_pane; }
    // F6 and Shift+F6: the keyboard focus from the page viewer to the pane
    // and back (the two panes of the window).
    void CyclePane();
    // Places the pane at the right edge and the viewer to its left.
    void LayoutPaneAndViewer(int width = -1, int height = -1);

    // The viewer scrolled or re-laid out.
    void OnViewerScrolled();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void StoreZoomPrefs();

    CRptWndSink *m_sink;                   // not owned; may be null
    CPrintSettings m_print;
    std::unique_ptr<CNewReport> m_report;
    CRptWndBook *m_book = nullptr;         // not owned
    CRptViewer *m_viewer = nullptr;        // child
    CRptPaneDlg *m_pane = nullptr;         // child
    bool m_isBook;
    int m_zoomMode = 2;
    int m_zoomPercent = 0;
    bool m_twoPages = false;
    bool m_zoomChanging = false;
    bool m_rebuilding = false;
};
