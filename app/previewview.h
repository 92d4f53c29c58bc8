#pragma once

// The print preview: CQkPreviewView shows a window's pages as its printer
// would print them; CQkPreviewFrame lays it over the main window's work area
// with the preview's own bar (Print..., Next Page, Prev Page, Two Page/One
// Page, Zoom In, Zoom Out, Close). It opens on one page, or on two side by
// side (the current page and the next) when the window asks for two
// (CSubView::GetPreviewPagesShown) and has more than one; Next and Prev move
// one page. The main frame is in its preview mode while the frame is shown
// (CMainFrame::SetPreviewMode). User-interface thread only.

#include "workspace/subview.h"

#include <QPointer>
#include <QPrintPreviewWidget>
#include <QWidget>

#include <memory>

class CMainFrame;
class CSubView;
class QLabel;
class QPrinter;
class QPushButton;

class CQkPreviewView : public QPrintPreviewWidget
{
    Q_OBJECT
public:
    CQkPreviewView(QPrinter *printer, QWidget *parent);
};

class CQkPreviewFrame : public QWidget
{
    Q_OBJECT
public:
    // Shows the sub-view's pages on a printer made from its settings (the
    // PDF page when it has no printer).
    CQkPreviewFrame(CMainFrame *frame, CSubView *subView);
    ~CQkPreviewFrame() override;

    CQkPreviewView *View() const { return m_view; }
    // The right-hand page in two-page mode (null until first needed).
    CQkPreviewView *SecondView() const { return m_second; }
    // 1 or 2: the pages shown side by side.
    int PagesShown() const;
    CSubView *SubView() const { return m_subView; }
    QPrinter *Printer() const { return m_printer.get(); }
    int PageCount() const;
    int CurrentPage() const;
    QPushButton *Button(const QString &name) const;
    // The bar's commands, by the button's name.
    void NextPage();
    void PreviousPage();
    void ToggleTwoPages();
    void ZoomIn();
    void ZoomOut();
    void Print();
    void Close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void UpdateBar();
    void FollowWorkArea();
    // Shows the current page on the left and, in two-page mode, the next one
    // on the right.
    void ShowPages(int first);
    // Puts the views on the current page (and the next) again; the views
    // refit their pages when they are resized, and may drift.
    void ApplyPages();
    void SetTwoPages(bool two);
    std::unique_ptr<QPrinter> MakePrinter(CSubView *subView) const;

    QPointer<CMainFrame> m_frame;
    QPointer<CSubView> m_subView;
    std::unique_ptr<QPrinter> m_printer;   // the preview's own copy of the settings
    // The right-hand view's copy: a preview view's pages belong to its
    // printer, so two views never share one.
    std::unique_ptr<QPrinter> m_secondPrinter;
    CQkPreviewView *m_view = nullptr;      // child: the current page
    CQkPreviewView *m_second = nullptr;    // child: the page after it in two-page mode
    QWidget *m_pages = nullptr;            // child: holds the views side by side
    QLabel *m_pageLabel = nullptr;         // child
    bool m_twoPages = false;
    int m_current = 1;                     // the (left-hand) page shown
    bool m_closing = false;
};
