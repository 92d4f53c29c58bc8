#pragma once

// CBookListDlg ("Books & Booklets"): the modeless list of the open project's
// books (the folders of its Books folder that hold a book file) with New,
// Edit Book, View Book, Rename, Copy, Delete and Close. New, Rename and Copy
// name the book with CNewBookDlg; Delete asks first and tells the open
// windows (hint 18) before the folder goes.
//
// CEditBookDlg ("Edit Book - <name>"): the items of one book in book order
// and the available items (title page, contents, free text, the standard
// reports, other report, blank pages, bibliography, index). Add, Edit,
// Delete, Move Up (F7), Move Down (F8), Go To Page, View Book... and Refresh
// Book.... Every change is saved at once and broadcast (hint 17).

#include <QDialog>
#include <QRect>
#include <QList>

class CQkBook;
class CQkBookItem;
class QCheckBox;
class QLabel;
class QListWidget;
class QMoveEvent;
class QResizeEvent;
class QPushButton;
class QTreeWidget;

class CEditBookDlg;

// Whether the Edit Book list marks an item as a part of the chapter before
// it: free text, reports and charts whose heading format is not Chapter.
bool IsSubItem(const CQkBookItem &item);

// The one Edit Book window (null when none); opening it for a book takes the
// caller's use of the book (a window already showing that book is brought
// forward and the use released).
CEditBookDlg *FindBookEditor();
CEditBookDlg *OpenBookEditor(CQkBook *book, QWidget *parent);

class CBookListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CBookListDlg(QWidget *parent = nullptr);

    void FillList();
    QString SelectedBook() const;
    bool SelectBook(const QString &name);
    QTreeWidget *List() const { return m_list; }
    QPushButton *Button(const QString &name) const;

    bool NewBook();
    bool EditBook();
    bool ViewBook();
    bool RenameBook();
    bool CopyBook();
    bool DeleteBook();
    // The window's rectangle, kept while the program runs.
    static QRect &BookListRect();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateButtons();
    // "Close on Edit or View" (the preference): closes the window.
    void CloseAfterEditOrView();
    QTreeWidget *m_list = nullptr;
    QCheckBox *m_closeOnEdit = nullptr;
};

class CEditBookDlg : public QDialog
{
    Q_OBJECT
public:
    // Rows of the available items.
    enum Row : int { kTitle = 0, kContents, kFreeText, kIndividualSummary, kFamilyGroupSheet, kMediaReport,
                     kAncestorsByGeneration, kDescendantsByGeneration, kIndividualNarrative, kAncestorOutline,
                     kDescendantOutline, kOtherReport, kAncestorDiagram, kDescendantDiagram, kBothDiagram,
                     kAllRelativesDiagram, kFanChart, kOtherDiagram, kSavedChart, kBlankPages, kBibliography, kIndex,
                     kRowCount };

    explicit CEditBookDlg(CQkBook *book, QWidget *parent = nullptr);
    ~CEditBookDlg() override;

    CQkBook *Book() const { return m_book; }
    QTreeWidget *Items() const { return m_items; }
    QListWidget *Available() const { return m_available; }
    QPushButton *Button(const QString &name) const;

    // Adds the available row's item(s); false when nothing was added.
    bool AddRow(int row);
    bool EditSelected();
    bool DeleteSelected(bool confirm = true);
    bool MoveSelected(bool up);
    void SelectItem(int index);
    bool ViewBook();
    bool RefreshBook();
    // Book Settings...: the book's report options sheet (and whether chapters
    // are numbered); Settings: the selected item's Item Settings sheet.
    bool BookSettings();
    bool ItemSettings();

    QCheckBox *AutoRefreshBox() const { return m_autoRefresh; }
    // The book's language: the display name of the language pack its
    // settings name (empty without one); set on opening and after Book
    // Settings....
    QLabel *LanguageLabel() const { return m_language; }
    void UpdateLanguageLabel();
    // The Auto-Refresh Book preference; turned on, a book changed meanwhile
    // is shown again (hint 17).
    void SetAutoRefresh(bool on);
    // Refresh Book... enabled and "View Book" (else "View Book...") while a
    // Book Window shows the book; run by the window's idle timer.
    void UpdateBookShown();
    // The window's rectangle, kept while the program runs.
    static QRect &EditBookRect();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The title page dialog or the free text's rich-text editor on an item
    // (also one not yet in the book); false when cancelled.
    bool EditItem(CQkBookItem &item);
    void FillItems(CQkBookItem *select = nullptr);
    // The type column takes what its texts need, or its share of the list
    // with the headings when the list is too narrow for both.
    void FitTypeColumn();
    void Changed(bool alsoOptions);
    QList<CQkBookItem *> SelectedItems() const;
    // Report items of a definition: one per subject (below); the first one
    // is selected afterwards.
    QList<CQkBookItem *> AddReport(const QString &name, int location);
    void UpdateButtons();

    CQkBook *m_book;
    QTreeWidget *m_items = nullptr;
    QListWidget *m_available = nullptr;
    QCheckBox *m_autoRefresh = nullptr;
    QLabel *m_language = nullptr;
};
