#pragma once

// CBookWindow: a generated book in the Report Window's viewer and pane
// (CRptWnd in its book form), the content of a Book Window: the main
// window's workspace window of the Report kind, sub-kind 2 (CReportSubView
// makes it through its book maker; OpenBookWindow opens one). The pages
// scroll one below the other at the zoom chosen (Page Width, Whole Page or a
// percentage, remembered as the book windows' own), two pages side by side,
// the records of the visible pages with their Properties, and the pane's
// buttons: Refresh Book..., Edit Book..., Copy Page..., Go To Page...,
// Print..., Printer Setup..., Save Book As... (PDF File..., Word-Processor
// Document (RTF)...) and Close; the Book menu's commands reach the same.
// Generation, the PDF, the RTF and printing run behind a progress window
// with Cancel. The window holds one use of its book; a change hint (17) of
// its book marks it out of date (regenerated at once when the Edit Book
// window's Auto-Refresh Book is on), a delete hint (18) closes it. Printing
// and saving an out-of-date book first ask to refresh it. One window per
// book (FindBookWindow). Made without a parent (tests without the main
// window) it is a top-level window of its own.

#include "report/ui/reportsubview.h"
#include "report/ui/rptwnd.h"

#include <QRect>
#include <QWidget>

#include <memory>

class CBookDocument;
class CQkBook;
class QAction;
class QPushButton;

class CBookWindow : public CReportBookPanel, public CRptWndBook, public CRptWndSink
{
    Q_OBJECT
public:
    explicit CBookWindow(QWidget *parent = nullptr);
    ~CBookWindow() override;

    // Shows the book (takes a use; the previous one is released) and
    // generates it; false when the generation failed or was cancelled.
    bool SetBook(CQkBook *book, bool fullRebuild);
    CQkBook *Book() const { return m_book; }
    const CBookDocument *Document() const { return m_doc.get(); }
    bool GenerateBook(bool fullRebuild);
    // Refresh Book...: asks the build type, then generates.
    bool RefreshBook();
    // The page at the top of the view (0-based).
    int CurrentPage() const;
    // Scrolls page (0-based, kept inside the book) to the top of the view.
    void ShowPage(int page);
    bool OutOfDate() const { return m_outOfDate; }

    // Output of the whole book: the file chooser asks when path is empty.
    bool SaveAsPdf(QString path = QString());
    bool SaveAsRtf(QString path = QString());
    bool PrintBook();
    // Printer Setup...: the paper and orientation of the book; another page
    // size lays the book out again.
    bool PrinterSetup();
    // Edit Book...: the Edit Book window for the book.
    bool EditBook();

    // The page drawn at a width in pixels (tests, the copy).
    QImage RenderPage(int page, int width) const;

    // The pane's buttons by name: "refresh", "edit", "copypage", "gotopage",
    // "print", "printsetup", "saveas", "close" (null for another name).
    QPushButton *Button(const QString &name) const;
    // The Save Book As menu's "PDF File..." (rtf false) or
    // "Word-Processor Document (RTF)..." (rtf true).
    QAction *SaveAction(bool rtf) const;
    // Close: the Book Window closes (a window of its own closes itself).
    void RequestClose();

    // CReportBookPanel
    CRptWnd *ReportWindow() const override { return m_rpt; }
    bool BookOutOfDate() const override { return m_outOfDate; }
    QString BookLanguageId() const override;
    bool WriteBookPdf(const QString &path) override { return SaveAsPdf(path); }
    void OnDataChanged() override;
    void DropBook() override;

    // CRptWndBook
    QString BookTitle() const override;
    int BookPageCount() const override;
    QSizeF BookPageSize() const override;
    void DrawBookPage(QPainter &painter, int index) override;
    int FrontPageCount() const override;
    QList<CRecordNode *> RecordsOnPages(int first, int last) const override;

    // CRptWndSink
    bool OnReportCommand(int commandId) override;
    bool OnExportReport(RptExportKind kind) override;
    void ShowRecordProperties(CRecordNode *record) override;
    void OnPageRecordSelected(CRecordNode *record) override;

protected:
    // Closing the content of a Book Window closes the window.
    void closeEvent(QCloseEvent *event) override;

private:
    void OnHint(int hint, CQkBook *book);
    void UpdateControls();
    // Before printing or saving: an out-of-date book asks to be refreshed
    // (OK refreshes it); false when the user cancelled or it failed.
    bool RefreshIfOutOfDate();

    CQkBook *m_book = nullptr;
    std::unique_ptr<CBookDocument> m_doc;
    CRptWnd *m_rpt = nullptr;   // child
    int m_page = 0;
    bool m_outOfDate = false;
};
