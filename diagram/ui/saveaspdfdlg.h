#pragma once

// CRtSaveAsPdfDlg: "Save as PDF File", asked before a diagram is written as
// a PDF file: the pages of the current page layout, or one page sized to
// the printed diagram with margins around it.

#include "ui/utextlink.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;

class CRtSaveAsPdfDlg : public QDialog, public CUTextLinkSink
{
    Q_OBJECT
public:
    // The dialog's results (besides Cancel).
    enum Result : int { kOnePage = 6, kPageLayout = 7, kCancel = 2 };
    static constexpr int kMaxMargin = 10000;   // thousandths of an inch

    explicit CRtSaveAsPdfDlg(QWidget *parent = nullptr);

    // Set by the caller before Prepare: the printed size (thousandths of an
    // inch) and whether the diagram's printer is the PDF printer.
    int diagramWidth = 0, diagramHeight = 0;
    bool pdfPrinterPreferred = false;
    // Top, left, bottom, right in thousandths of an inch.
    int margins[4] = {500, 500, 500, 500};

    void Prepare();
    void accept() override;

    QRadioButton *LayoutButton() const { return m_layout; }
    QRadioButton *OnePageButton() const { return m_onePage; }
    QLineEdit *MarginField(int i) const { return m_fields[i]; }
    CUTextLink *MoreOptionsLink() const { return m_link; }

    // The help page of the dialog, opened by its "more options" link (and
    // by F1 through its template id).
    static constexpr const char *kHelpTopic = "diagramwindow.html#saveaspdf";
    // Opens a help topic; the workspace's help viewer when not set.
    std::function<void(const QString &)> showHelp;

    void OnLinkClicked(CUTextLink *link, int flags, int x, int y) override;

    // Runs the dialog: kOnePage (margins filled), kPageLayout or kCancel. A
    // test script answers "layout", "onepage" (the margins given) or nothing
    // (Cancel).
    static int Ask(QWidget *parent, int width, int height, bool pdfPrinterPreferred, int margins[4]);

private:
    void UpdateEnabling();

    QLabel *m_width = nullptr;
    QLabel *m_height = nullptr;
    QRadioButton *m_layout = nullptr;
    QRadioButton *m_onePage = nullptr;
    QLabel *m_labels[4] = {};
    QLineEdit *m_fields[4] = {};
    CUTextLink *m_link = nullptr;
};
