#pragma once

// The Query Window inside a view: the query window of query/ui hosted as the
// view's sub-view of kind 4. It loads the query an opener names, runs it when
// asked, passes its status texts to the main frame's message bar and lets the
// record selected in the result list drive the Property Box.

#include "workspace/subview.h"
#include "query/ui/querywnd.h"

#include <memory>

class CCommandRegistry;

class CQuerySubView : public CSubView, public CQueryWndSink
{
    Q_OBJECT
public:
    explicit CQuerySubView(CQkView *parentView);
    ~CQuerySubView() override;

    CQueryWnd *Window() const { return m_window; }

    int GetViewKind() const override;
    void GetShortTitle(QString &out) const override;
    void GetLongTitle(QString &out) const override;
    bool CanLock() const override { return true; }
    int GetPlacementIndex() const override;
    void *GetCurrentObject(const char *className, bool *askFocused) override;
    // On the Result Set page: the distinct records of the selected cells (the
    // main menu's commands on "selected" records use them).
    QList<CRecordNode *> GetSelectedRecords() override;
    void OnUpdate(CQkView *sender, BroadcastHint hint, void *object) override;
    bool OpenRequest(const CSubViewOpenRequest &request) override;
    // Active: the main window shows the query status bar; its pane counts
    // the rows of the Result Set ("Records in Result Set: %ld"), kept up to
    // date at idle time.
    void OnActivate(bool activate, CQkView *activated, CQkView *deactivated) override;
    void OnIdle() override;
    // The count pane's text for the rows shown now.
    QString ResultCountText() const;

    // CQueryWndSink
    void SetStatusText(const QString &text) override;
    void OnRecordSelected(CRecordNode *record) override;
    void OnOpenItem(CDataNode *item, bool record) override;
    QString DialogFolder() const override;
    void SetDialogFolder(const QString &folder) override;
    void PrintResults(bool preview) override;
    // Asks whether to view the file afterwards (Cancel writes nothing),
    // writes the pages and opens the file when asked to.
    bool WriteResultsPdf(const QString &path) override;
    void LocateItem(CDataNode *item, bool allTab) override;
    void ShowQueryOptions() override;
    bool CanShowQueryOptions() const override { return true; }
    void OnQueryStored(const QString &filePath) override;
    void OnQueryListChanged() override;
    void OnTitleChanged() override
    {
        if (m_window) {   // not while the window is being made
            UpdateFrameTitle();
            FollowContentOrientation();
        }
    }

    // Printing: the Result Set as a paginated table with the query's title and subtitle.
    int GetPrintPageCount() const override;
    void PrintPage(QPainter &painter, const QRect &pageRect, int page) override;
    bool CanSaveAsPdf() const override;
    // File > Print Preview and Print show the Result Set's pages while the
    // window holds a query or a result set; a query not yet run is run first.
    bool CanPrintPreview() const override;
    bool IsReadyToPrint() override;
    bool IsReadyToPreview() override { return IsReadyToPrint(); }
    // The page orientation follows the query (or the handed-over result
    // set): the printer takes it before Print Setup and every job, and a
    // Print Setup that turns the page gives the query the new orientation
    // (stored) and shows it on the General page.
    int ContentOrientation() const;   // 1 portrait, 2 landscape, 0 with nothing shown
    void FollowContentOrientation();
    void OnPrinterChanged() override;
    // After a print job the query (or result set) keeps the orientation the
    // print dialog ended with, as after a Print Setup.
    void OnEndPrinting() override;
    // The page the Result Set is paginated for: the window's printer, else A4
    // in the query's orientation.
    QPageLayout GetPreviewPageLayout() const override;
    // The print layout for the window's page (A4 in its orientation without a printer).
    std::unique_ptr<class CResultsPrint> MakePrintLayout() const;

    // Registers the window kind (unless a maker is there) and the query
    // dialogs' services (the Query Window's part of RegisterQueryUi).
    static void Register(CCommandRegistry &registry);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The Result Set's pages into the PDF file; false (with the message) when it fails.
    bool WritePdfPages(const QString &path);

    CQueryWnd *m_window = nullptr;   // child
    std::unique_ptr<class CResultsPrint> m_printLayout;   // of the print job in progress
    QString m_countShown;   // the count pane's text last set
};
