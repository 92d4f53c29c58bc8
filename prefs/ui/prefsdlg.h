#pragma once

// CPrefsDlg: the modal Preferences dialog. A tree of page captions on the
// left, a caption bar above the page area, the current page, and OK, Cancel,
// Apply and Help on the right. It owns one object of every page class, gives a
// page its controls the first time it is shown, lets the current page refuse
// to be left while a value is invalid, and on OK or Apply validates every page
// that was shown before any of them stores anything.
//
// CSAPrefsStatic is the caption bar: a gradient from black to the button face
// with the page's caption in bold Verdana.
//
// UI thread only.

#include <QDialog>
#include <QPixmap>
#include <QString>

#include <vector>

class CPrefsPage;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CSAPrefsStatic : public QWidget
{
    Q_OBJECT
public:
    explicit CSAPrefsStatic(QWidget *parent = nullptr);

    void SetText(const QString &text);
    QString Text() const { return m_text; }
    void SetFontFace(const QString &face) { m_face = face; }
    void SetFontWeight(int weight) { m_weight = weight; }
    void SetFontHeight(int pixels) { m_height = pixels; }
    void SetConstantText(const QString &text) { m_constant = text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_text;
    QString m_face;
    int m_weight = 400;
    int m_height = 12;
    QString m_constant;
    QPixmap m_background;   // built at the first paint of a size
};

class CPrefsDlg : public QDialog
{
    Q_OBJECT
public:
    // Open-at numbers of the pages (callers ask for a page by them).
    enum : int {
        kPageGeneral = 0, kPageStartup = 1, kPageDisplay = 2, kPageFocusWindow = 3,
        kPageInternet = 4, kPageFamilySearch = 5, kPagePropertyBox = 6, kPageNotes = 7,
        kPageSources = 8, kPageDiagrams = 9, kPageRecordsWindow = 10, kPageMedia = 11,
        kPageMapWindow = 12, kPageWebSearch = 13, kPageQueryWindow = 14, kPageFile = 15,
        kPageWorkspaces = 16, kPageEstimates = 17, kPageNamedLists = 18, kPageBackup = 19,
        kPageInternational = 20, kPageServices = 21,
    };
    static constexpr int kTemplateId = 749;

    // advanced: the pages' extra choices; by default Shift held while the
    // dialog is created.
    explicit CPrefsDlg(int openAt, QWidget *parent = nullptr);
    CPrefsDlg(int openAt, QWidget *parent, bool advanced);
    ~CPrefsDlg() override;

    // Appends a page to the tree; refused once the dialog has been shown.
    bool RegisterPage(CPrefsPage *page, const QString &caption);
    // Shows the page at that index (entries in tree order).
    bool ShowPage(int index, bool giveFocus);
    bool SelectPage(CPrefsPage *page);
    // The OK and Apply step: false when a page refused (nothing stored then).
    bool ValidateAndCommit();
    void OnPageModified(bool modified);
    CPrefsPage *GetCurrentPage() const;
    int CurrentIndex() const { return m_current; }
    void FocusFrameControl(bool toOk);
    bool IsAdvanced() const { return m_advanced; }

    int PageCount() const { return int(m_entries.size()); }
    CPrefsPage *PageAt(int index) const;
    // The page registered for an open-at number, or null (the FamilySearch
    // page is owned but not registered).
    CPrefsPage *PageForNumber(int number) const;
    CPrefsPage *FamilySearchPage() const { return m_familySearchPage; }

    // Apply (as the button).
    void Apply();

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init(int openAt);
    void onTreeSelection(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    int indexOfPage(const CPrefsPage *page) const;

    struct Entry
    {
        CPrefsPage *page = nullptr;      // owned through Qt parenting
        QString caption;
        QTreeWidgetItem *item = nullptr; // owned by the tree
        int number = -1;
    };
    std::vector<Entry> m_entries;
    CPrefsPage *m_familySearchPage = nullptr;   // owned through Qt parenting
    QTreeWidget *m_tree = nullptr;
    CSAPrefsStatic *m_captionBar = nullptr;
    QWidget *m_pageArea = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_help = nullptr;
    int m_current = -1;
    int m_initial = -1;
    bool m_noPage = false;
    bool m_shown = false;
    bool m_switching = false;
    bool m_advanced = false;
    bool m_revertingSelection = false;
    bool m_itemsMade = false;
};
