#pragma once

// CBookWindow ("Book Window - <name>"): a generated book shown page by page
// (the page number as printed beside the page index), with Refresh Book...,
// Print..., PDF File..., RTF File..., Auto-Refresh and the page buttons.
// Generation, the PDF, the RTF and printing run behind a progress window
// with Cancel. The window holds one use of its book; a change hint (17) of
// its book marks it out of date (regenerated at once with Auto-Refresh), a
// delete hint (18) closes it. One at a time (FindBookWindow).

#include <QWidget>

#include <memory>

class CBookDocument;
class CQkBook;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

class CBookWindow : public QWidget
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
    int CurrentPage() const { return m_page; }
    void ShowPage(int page);
    bool OutOfDate() const { return m_outOfDate; }

    // Output of the whole book: the file chooser asks when path is empty.
    bool SaveAsPdf(QString path = QString());
    bool SaveAsRtf(QString path = QString());
    bool PrintBook();

    // The page drawn at a width in pixels (tests, the view).
    QImage RenderPage(int page, int width) const;

    QPushButton *Button(const QString &name) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The page is drawn as wide as the page area: again when that area's
    // width changes (the layout sizes it after the window's own resize).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnHint(int hint, CQkBook *book);
    void UpdateControls();

    CQkBook *m_book = nullptr;
    std::unique_ptr<CBookDocument> m_doc;
    int m_page = 0;
    bool m_outOfDate = false;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageView = nullptr;
    int m_shownWidth = 0;   // the page area's width the page was drawn for
    QLabel *m_pageLabel = nullptr;
    QCheckBox *m_autoRefresh = nullptr;
};
