#pragma once

// CMrgDialog: the side-by-side review of a merge ("Merge File", or "Merge
// Records" for two records of the open file). One tab per record kind that has
// rows; each row is a pair: the current file's record on the left, the merged
// file's on the right, what the merge will do with it and how well they
// matched. Expanding a row shows both records' fields on the same lines where
// they match, the fields only one side has on lines of their own; what the
// merge leaves out (discarded, or without room in the matched record) is
// struck through.
//
// Buttons: Match (two rows, one of each side), Unmatch, Discard, Retain,
// Check, Uncheck, Go To (from a link's record id to the linked record's row in
// its own tab), Merge...
// (the questions, the options and the merge itself) and Cancel, which changes
// nothing.
//
// Tests drive it through RunMergeReview: while a CMergeReviewDriver lives, its
// function gets the dialog instead of the user; otherwise AppExecDialog runs
// it (a script answer "ok" means Merge...).

#include "merge/mergesession.h"
#include "merge/ui/mergetwinlist.h"

#include <QDialog>

#include <functional>

class CPrefsWndLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CMrgDialog : public QDialog
{
    Q_OBJECT
public:
    // Columns of the rows (one model for the three panes of a tab): the list
    // shows Action, Match, Score, Checked, L+, L-, R+, R-; the left grid the
    // current record or field with its record id and last change; the right
    // grid the same for the merged file.
    enum Column {
        kCurrentColumn = 0, kIncomingColumn, kActionColumn, kMatchColumn, kCheckedColumn, kScoreColumn,
        kLeftNewColumn, kLeftDiscardsColumn, kRightNewColumn, kRightDiscardsColumn, kCurrentIdColumn,
        kCurrentUpdatedColumn, kIncomingIdColumn, kIncomingUpdatedColumn, kColumnCount
    };

    // projectFolder: the open project's data folder (empty without a
    // project), where the merged file's multimedia may be copied.
    CMrgDialog(CMergeSession &session, const QString &projectFolder, QWidget *parent = nullptr);

    // The buttons' actions; false with the refusal's message shown when the
    // selection does not allow them.
    bool OnMatch();
    bool OnUnmatch();
    bool OnDiscard();
    bool OnRetain();
    bool OnCheck(bool checked);
    // The link part of one grid row selected (its record id column): the
    // linked record's row in its tab, selected in the grid of the same side
    // and scrolled to; "Record not found" when it has none.
    bool OnGoTo();
    // Merge...: the questions, the options, the merge. True when it merged
    // (the dialog is then accepted).
    bool OnMerge();

    bool Merged() const { return m_merged; }
    const CMergeCounts &Counts() const { return m_counts; }

    QTabWidget *Tabs() const { return m_tabs; }
    // The pair list of a record kind (null when the kind has no tab); it owns
    // the rows that its tab's grids show.
    QTreeWidget *Tree(int kind) const;
    // The three panes of a kind's tab (null when the kind has no tab).
    CMrgTwinListWnd *Twin(int kind) const;
    // Selects the row of a record or field in the left (current) or right
    // grid of the current tab; add keeps what else is selected (Ctrl).
    bool SelectInGrid(const CDataNode *node, bool left, bool add = false);
    // Lays the expanded rows under a row out again after the pairs or the
    // field matching changed, keeping what was open.
    void AlignRows(QTreeWidgetItem *row);
    int CurrentKind() const;
    // Selects the row of the record (either side) and shows its tab; with
    // expand its fields are shown.
    bool SelectRecord(const CRecordNode *record, bool expand = false);
    // Adds the row of the record to the selection (for Match).
    bool AddToSelection(const CRecordNode *record);
    // Selects a field row under the selected record row (its node on either side).
    bool SelectField(const CDataNode *node);
    // The row of the record, and of a field in it.
    QTreeWidgetItem *RowOf(const CRecordNode *record) const;
    QTreeWidgetItem *FieldRowOf(const CDataNode *node) const;
    QPushButton *Button(const QString &text) const;

    // Sorts a kind's rows by a column: the two record columns by their
    // records' text (rows without that side after the others, by the other
    // side), Action by its text, Match with the best scores first and the
    // one-sided rows last, Checked with the checked rows first.
    void SortPairs(int kind, int column);

    static QString ActionText(const CMergeSession &session, const CMrgPair *pair);
    // How the two records compare: "(same rec)", "Discards" (either side has
    // discards), "Compatible" (the merged file's has fields the current one
    // lacks), "Subset" (the other way), "All"; empty for a one-sided row.
    static QString MatchText(const CMergeSession &session, const CMrgPair *pair);
    // The Action text of a line of two fields (either may be null): ">> * Merge *",
    // ">> Null Merge", ">> Keep", ">> * Delete *", ">> * Add *", ">> Discard".
    static QString FieldActionText(const CMergeSession &session, const CDataNode *current,
                                   const CDataNode *incoming);

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildTabs();
    // The window's place and the columns' widths (remembered for the next
    // review); a width changed in one tab is applied to all.
    void StoreLayout();
    // section: the column resized (its width goes to every tab).
    void StoreColumnWidths(const QTreeView *from, int pane, int section);
    // A tab's record columns as wide as its longest texts (both sides' rows,
    // their branch marks), at most about 60 characters: beyond that they
    // are elided, the grid scrolling sideways to the columns after them.
    int NamesWidth(CMrgTwinListWnd *twin) const;
    // The splitter's remembered place on the tab shown.
    void ApplySplitterSizes();
    // The list as wide as its first four columns, the grids sharing the rest.
    void SharePanes(CMrgTwinListWnd *twin);
    void FillTree(int kind);
    void FillPairRow(QTreeWidgetItem *item, const CMrgPair *pair);
    // The lines of two nodes' children: matched ones together, the others
    // alone beside an empty line, each side in its own order.
    QList<QPair<CDataNode *, CDataNode *>> LineUp(CDataNode *current, CDataNode *incoming) const;
    // depth: how many links deep the rows lie (0: the pair's own fields);
    // markStart: the first row begins a linked record's fields.
    void AddFieldRows(QTreeWidgetItem *parent, CDataNode *current, CDataNode *incoming, int depth = 0,
                      bool markStart = false);
    // The first expansion of a link row: the linked records' fields after
    // the link's own sub-fields.
    void AddLinkedRows(QTreeWidgetItem *row);
    void StyleFieldRow(QTreeWidgetItem *item, CDataNode *current, CDataNode *incoming);
    // Whether a field's row is drawn struck out: a discarded field (in a
    // record merge only inside the merged records), and in a record merge a
    // family link of a record outside it whose counterpart goes.
    bool IsStruckOut(const CDataNode *node) const;
    // Whether the merged file's value of a line gives way to the current
    // one (drawn struck out after its label).
    bool ValueGivesWay(const CDataNode *current, const CDataNode *incoming) const;
    void RefreshKind(int kind);
    QList<CMrgPair *> SelectedPairs() const;
    QTreeWidgetItem *SelectedItem() const;
    // The one grid row selected in the current tab (with no list row), its
    // pane in *left; null when the grids hold another selection.
    QTreeWidgetItem *SelectedGridItem(bool *left) const;
    // The node a grid row shows on one side (the record of a pair row).
    CDataNode *NodeOf(const QTreeWidgetItem *item, bool left) const;
    bool MatchInGrids();
    bool UnmatchFieldRow(QTreeWidgetItem *item);
    // Several list rows: their matched pairs split, after the refusals and
    // the question about rows without one.
    bool UnmatchRows(const QList<QTreeWidgetItem *> &rows);
    // Record road: two family links to records not merged with each other
    // are matched by merging those records too (branch merging), after the
    // checks and the question.
    bool MatchBranch(CDataNode *link, CRecordNode *mine, CRecordNode *theirs);
    // The tabs and every kind's rows again (pairs came or went).
    void RefreshAll();
    // After Discard or Retain: the tab's rows, and the other tab of a family
    // link's counterpart or of the links to a record.
    void RefreshAfter(const CDataNode *node);
    // In a record merge, fields may be acted on only inside the records
    // being merged; false with the message otherwise.
    bool RecordGuard();
    // One field discarded or retained, each refusal with its message.
    bool DiscardField(CDataNode *node);
    bool RetainField(CDataNode *node);
    // Discarded by the user, or an incoming field the merge leaves out for
    // want of room: what Retain takes and Discard does not.
    bool LeftOut(const CDataNode *node) const;
    // The keys of a row for keeping the selection over a refresh.
    QList<quintptr> RowKeys(const QTreeWidgetItem *item) const;
    void SortBySide(int kind, bool left, int column);
    void UpdateStatus();
    // Enables the buttons that the selection allows: none without a
    // selection or on the Headers tab; Match for rows not matched, Unmatch for
    // matched ones, Discard for one item neither matched nor discarded,
    // Retain for discarded items, Check and Uncheck by the rows' flags; Go To
    // (alone) for a link's record id selected in a grid.
    void UpdateButtons();

    CMergeSession &m_session;
    bool m_projectOpen = false;
    QString m_projectFolder;
    bool m_merged = false;
    CMergeCounts m_counts;
    QTabWidget *m_tabs = nullptr;   // children
    QTreeWidget *m_trees[MergeKinds::kCount] = {};
    CMrgTwinListWnd *m_twins[MergeKinds::kCount] = {};
    QLabel *m_status = nullptr;
    QList<QPushButton *> m_buttons;
    CPrefsWndLayout *m_layout = nullptr;   // the preferences' (not owned)
    bool m_initialising = true;
    bool m_applyingWidths = false;
    int m_namesWidths[MergeKinds::kCount] = {};   // each tab's record columns, as its texts want
    bool m_namesChosen = false;   // the user sized a record column (now or in an earlier review)
    int m_updatedWidth = 0;       // the grids' update times
    QList<int> m_paneSizes;   // the splitter's place (list, left grid, right grid)
};

class CMergeReviewDriver
{
public:
    using Function = std::function<int(CMrgDialog &)>;
    explicit CMergeReviewDriver(Function function);
    ~CMergeReviewDriver();
    CMergeReviewDriver(const CMergeReviewDriver &) = delete;
    CMergeReviewDriver &operator=(const CMergeReviewDriver &) = delete;
    static CMergeReviewDriver *Active();
    int Run(CMrgDialog &dialog) { return m_function(dialog); }

private:
    Function m_function;
    CMergeReviewDriver *m_previous = nullptr;
};

// Runs the review: through the active driver, else modally. A review accepted
// without its merge having run (a scripted "ok") runs Merge... then. True when
// the merge was made.
bool RunMergeReview(CMrgDialog &dialog);
