#pragma once

// CQkFindDlg ("Find"): the modeless Find window. It searches the text of the
// whole file for a word or phrase (the look-in boxes, "Match case", "Match
// whole word", "Extended Search" for source templates) and lists every field
// that holds it with its type and record. A row opens its record in the
// Property Box; "Display Results in Results Window" hands the list to the
// Query Window as the Result Set "Search Results".
//
// The search runs on the user-interface thread and lets events run after
// each record; a mouse click in another window stops it ("Search stopped"),
// "Stop" or "Close" cancel it ("Search cancelled"). Rows follow later edits:
// the change broadcast drops the rows of deleted fields.
//
// One at a time: the application keeps it as a tool window (owner: the main
// window). User-interface thread only.

#include "core/broadcasthint.h"
#include "records/ui/textsearch.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class CDataNode;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CQkFindDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CQkFindDlg(QWidget *parent = nullptr);
    ~CQkFindDlg() override;

    // The buttons' work, for the window's buttons and for tests.
    void FindNow();
    void Stop() { m_stopRequested = true; }
    bool IsSearching() const { return m_searching; }
    int MatchCount() const { return m_matches; }
    // The field of each row, in order.
    QList<CDataNode *> ResultFields() const;
    QString StatusText() const;
    // Builds the Result Set and hands it to the host; closes the window.
    void DisplayResults();
    // Shows the selected row's record in the Property Box (allTab: on its
    // All tab).
    void LocateSelected(bool allTab = false);
    // The results' right-click menu on a row: the row is selected and
    // "Locate in Property Box" or "Locate in All Tab" runs; false when no row
    // is there or a search runs.
    bool RunRowMenu(QTreeWidgetItem *row, const QPoint &screenPos);
    enum : int { kLocateCommand = 33636, kLocateAllTabCommand = 33638 };
    // A change broadcast: DataChanged drops rows of deleted fields and
    // redraws; ClearContents and DataReloaded (the tree is gone) stop the
    // search and empty the list.
    void OnHint(BroadcastHint hint);

    // Where Locate and a double click send a record (the registry's
    // Property Box); tests set their own.
    void SetLocator(std::function<void(CDataNode *field, bool allTab)> locate) { m_locator = std::move(locate); }

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateButtons();
    void OptionsChanged();
    void Search(const TextSearch::Options &options);
    void AddRow(CDataNode *field);
    // The row's texts: the field, its type, its record with kind and id.
    void ShowRowTexts(QTreeWidgetItem *item, CDataNode *field);
    void LetEventsRun();
    void SizeColumns();
    CDataNode *SelectedField() const;

    QLineEdit *m_search = nullptr;        // 2786
    QCheckBox *m_names = nullptr;         // 1733
    QCheckBox *m_addresses = nullptr;     // 1734
    QCheckBox *m_places = nullptr;        // 1776
    QCheckBox *m_facts = nullptr;         // 1743
    QCheckBox *m_notes = nullptr;         // 1738
    QCheckBox *m_other = nullptr;         // 2795
    QCheckBox *m_matchCase = nullptr;     // 1358
    QCheckBox *m_wholeWord = nullptr;     // 2561
    QCheckBox *m_extended = nullptr;      // 2562
    QTreeWidget *m_list = nullptr;        // 1021
    int m_typeTextWidth = 0;              // the longest Type text listed, in pixels
    QProgressBar *m_progress = nullptr;   // 2793
    QLabel *m_status = nullptr;           // 2796
    QPushButton *m_findNow = nullptr;     // 1
    QPushButton *m_stop = nullptr;        // 3
    QPushButton *m_close = nullptr;       // 2
    QPushButton *m_display = nullptr;     // 4
    QPushButton *m_locate = nullptr;      // 5

    std::function<void(CDataNode *, bool)> m_locator;
    bool m_searching = false;
    bool m_stopRequested = false;
    bool m_stoppedOutside = false;
    int m_matches = 0;
    int m_visited = 0;
};
