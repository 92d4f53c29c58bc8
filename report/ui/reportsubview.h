#pragma once

// The Report and Book Window inside a view (kind 5; sub-kind 1 report, 2
// book): the report window of report/ui hosted as the view's sub-view. It
// opens the report an opener names and generates it; when no report can be
// made (the report kind is not available), the window shows its placeholder
// page. Print, Printer Setup and Close go to the view's own commands. The
// window's commands of the main menus register from RegisterReportUi
// (Register), and the window reaches the shell through the workspace host.

#include "workspace/subview.h"
#include "report/ui/rptwnd.h"

#include <functional>

class CCommandRegistry;
class CNewReport;
class CRecordNode;
class QPrinter;

// What a Book Window (sub-kind 2) shows: a child filling the window, made by
// the books' windows (CReportBookPanelSink), with the report
// window that draws the book's pages and takes its pane's commands. The
// window hands it the menu commands that concern the book.
class CReportBookPanel;

// Makes the book a Book Window shows (the books' windows register it at
// start-up; without it a Book Window shows no book).
class CReportBookPanelSink
{
public:
    virtual ~CReportBookPanelSink() = default;
    // A new panel, a child of parent.
    virtual CReportBookPanel *MakeBookPanel(QWidget *parent) = 0;
};
void SetReportBookPanelSink(CReportBookPanelSink *sink);   // not owned; null: none
CReportBookPanelSink *GetReportBookPanelSink();            // null when none is set

class CReportBookPanel : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The report window (book form) inside the panel.
    virtual CRptWnd *ReportWindow() const = 0;
    // Whether the book changed since its pages were made.
    virtual bool BookOutOfDate() const = 0;
    // The language code of the book's settings (the status bar).
    virtual QString BookLanguageId() const = 0;
    // The book's pages as a PDF file (File > Save as PDF); false when not written.
    virtual bool WriteBookPdf(const QString &path) = 0;
    // The record data changed: the pages no longer match it.
    virtual void OnDataChanged() = 0;
    // The records are gone (the data closed or reloaded): the pages go.
    virtual void DropBook() = 0;

signals:
    // The book's name or its out-of-date mark changed (the frame's title).
    void BookStateChanged();
    // Close: the window that holds the panel closes.
    void CloseRequested();
};

class CReportSubView : public CSubView, public CRptWndSink
{
    Q_OBJECT
public:
    CReportSubView(CQkView *parentView, int subKind);
    ~CReportSubView() override;

    CRptWnd *Window() const { return m_window; }
    // A Book Window's book (null in a Report Window, or before the books'
    // windows gave their maker).
    CReportBookPanel *BookPanel() const { return m_bookPanel; }
    // Why the last opened report could not be shown (empty when it was).
    const QString &LastError() const { return m_lastError; }

    int GetViewKind() const override { return SubViewKind::Report; }
    int GetSubKind() const override { return m_subKind; }
    void GetShortTitle(QString &out) const override;
    void GetLongTitle(QString &out) const override;
    // Short title: name (or "Report"/"Book"), " (LOCKED)", then "*" when out
    // of date; long title: the same without the "*", then " - Report
    // Window" or " - Book Window".
    QString TitleBase() const;
    // The report's name ("Untitled" without one, or past 259 characters).
    void GetDefaultFileName(QString &out) const override;
    bool CanLock() const override { return true; }
    int GetPlacementIndex() const override;
    void *GetCurrentObject(const char *className, bool *askFocused) override;
    void OnUpdate(CQkView *sender, BroadcastHint hint, void *object) override;
    bool OpenRequest(const CSubViewOpenRequest &request) override;
    // Takes a report made elsewhere (its subjects chosen), generates and shows it.
    void ShowReport(CNewReport *report);
    int GetPrintPageCount() const override;
    void PrintPage(QPainter &painter, const QRect &pageRect, int page) override;
    bool CanSaveAsPdf() const override;
    // The report's pages at their own page size (no printer needed).
    bool WritePdfFile(const QString &path) override;
    // Save as PDF: the report refreshed first when its data changed.
    void SaveReportAsPdf();
    // Printer Setup changed the paper or orientation: the report is laid out again.
    void OnPrinterChanged() override;
    // The report window's status bar: the language of the report's options
    // and the zoom.
    void OnActivate(bool activate, CQkView *activated, CQkView *deactivated) override;
    void UpdateStatusPanes();

    // Takes the window's printer (made from the default printer on first
    // need) into the page reports are laid out on; true when the page changed.
    bool CheckPrinterMetrics();
    // Print...: the print dialog on the window's printer, or without any
    // printer on a print-to-file printer of its own; then the chosen pages
    // with a progress dialog past one page. False when nothing was printed.
    bool PrintReport();

    // CRptWndSink
    bool OnReportCommand(int commandId) override;
    void OnZoomChanged() override;
    void OnReportRenamed() override { UpdateFrameTitle(); }
    void OnReportRebuilt() override { UpdateStatusPanes(); }
    void OnReportOrientationChanged(bool landscape) override;
    void ShowRecordProperties(CRecordNode *record) override;
    void OnPageRecordSelected(CRecordNode *record) override;
    bool ShowReportDump(const QString &text) override;
    bool OnExportReport(RptExportKind kind) override;

    // Writes the report shown to path as a web page (with its style sheet
    // and pictures), an RTF document or a text file; false with the
    // writer's message when it could not be written.
    bool ExportReport(const QString &path, RptExportKind kind, QString &errorText);

    // From RegisterReportUi: the maker of Report and Book Windows (unless
    // one is there) and the commands the window takes while active.
    static void Register(CCommandRegistry &registry);
    // The record the next report opened by a command is about (the current
    // record before the report's window became the active one); not owned.
    static void SetPendingSubject(CRecordNode *record);
    // The record a report opened by a command now is about: the current
    // record, or the subject of the report shown in the active window.
    static CRecordNode *SubjectForCommand();
    // The record of the report's first entry (null without one).
    CRecordNode *SubjectRecord() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetCurrentSubject(CNewReport &report);
    // Asks to refresh a report whose data changed; false when the user cancelled.
    bool RefreshIfOutOfDate();
    // A printer writing a PDF file (the report's title in the folder of PDF
    // files), laid out like the window's page: Print without a system printer.
    std::unique_ptr<QPrinter> MakeFilePrinter() const;
    void SetStatusText(const QString &text);
    // After the user cancelled the generation of a report being opened: a
    // window opened for it closes; one that shows a report keeps it.
    void DropCancelledOpening();
    // Shows a file just written with the desktop's handler; a web page the
    // desktop cannot show opens in the program's own browser when it has
    // one; otherwise a message names the file and the desktop's reason.
    void ViewWrittenFile(const QString &path, bool webPage);

    static CRecordNode *s_pendingSubject;   // not owned; used once

    // Whether the pages no longer match the data (a book asks its panel).
    bool IsOutOfDate() const;
    // A book: the command goes to the book's window; false for a report.
    bool ForwardToBook(int commandId);

    CRptWnd *m_window = nullptr;   // child (a book's: the panel's child)
    CReportBookPanel *m_bookPanel = nullptr;   // child; a Book Window only
    int m_subKind;
    int m_placementSlot = 0;       // 0 none, 1 or 2
    bool m_outOfDate = false;
    bool m_closeAsked = false;   // a Book Window's Close, once
    QString m_lastError;
};
