#pragma once

// The print preview: CQkPreviewView shows a window's pages as its printer
// would print them; CQkPreviewFrame lays it over the main window's work area
// with the preview's own bar (Print..., Next Page, Prev Page, All Pages/One
// Page, Zoom In, Zoom Out, Close). The main frame is in its preview mode while the
// frame is shown (CMainFrame::SetPreviewMode). User-interface thread only.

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
    CSubView *SubView() const { return m_subView; }
    QPrinter *Printer() const { return m_printer.get(); }
    int PageCount() const;
    int CurrentPage() const;
    QPushButton *Button(const QString &name) const;
    // The bar's commands, by the button's name.
    void NextPage();
    void PreviousPage();
    void ToggleAllPages();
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

    QPointer<CMainFrame> m_frame;
    QPointer<CSubView> m_subView;
    std::unique_ptr<QPrinter> m_printer;   // the preview's own copy of the settings
    CQkPreviewView *m_view = nullptr;      // child
    QLabel *m_pageLabel = nullptr;         // child
    bool m_allPages = false;
    bool m_closing = false;
};
