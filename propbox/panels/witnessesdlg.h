#pragma once

// The witnesses window of the Property Box: a modeless window that lists the
// witnesses of one fact (linked individuals and name-only witnesses, with
// their roles and notes) and adds, edits, re-orders and deletes them, each
// command one undo step. It follows the fact of the field being edited in
// the box and is refreshed by every change of the tree.
//
// Ownership: a child window of the box (closing deletes it); nodes are not
// owned. UI thread only.

#include "core/broadcasthint.h"
#include "model/tree/datanode.h"
#include "propbox/panels/editsentence.h"
#include "propbox/propeditsink.h"

#include <QDialog>
#include <QList>

#include <vector>

class CIndRec;
class CPropertyDlg;
class QLabel;
class QPushButton;
class QTreeWidget;

class CWitnessesDlg : public QDialog, public CQkEditSentenceSink, public CQkPropEditSink
{
    Q_OBJECT
public:
    enum MenuItem : int { ItemAddIndividuals = 9001, ItemAddNameOnly = 9002, ItemLocatePrincipal = 9003,
                          ItemLocateWitness = 9004 };
    enum Kind : int { kUndoAddWitnesses = 192 };
    // Items of the sentence menu.
    enum SentenceItem : int { SentenceEdit = 1001, SentenceExclude = 1002, SentenceReset = 1003 };

    explicit CWitnessesDlg(CPropertyDlg *owner);
    ~CWitnessesDlg() override;

    // Makes the fact current (nothing when it already is, unless forced).
    void SetFact(CDataNode *fact, bool force);
    // From the node up, the first event or attribute becomes the fact (null
    // when a record or nothing comes first).
    void FollowField(CDataNode *node, bool force);
    // Closes the window when the box shows neither an individual nor a family.
    void OnRecordShown();
    void OnUpdate(BroadcastHint hint);

    CDataNode *Fact() const { return m_fact; }
    QTreeWidget *List() const { return m_list; }
    // The witness fields of the rows, in display order, and of the selected rows.
    std::vector<CDataNode *> RowFields() const;
    std::vector<CDataNode *> SelectedFields() const;
    void SelectRows(int first, int last);

    // The commands. AddIndividuals links the individuals as witnesses (one
    // undo step), then edits them; the Add menu's "Add Individual(s)..."
    // picks them with the record selector.
    int AddIndividuals(const std::vector<CIndRec *> &individuals, bool editAfter = true);
    void AddNameOnly();
    void EditSelected();
    void DeleteSelected();
    void MoveSelected(bool up);
    void ShowAddMenu();
    void ShowGoToMenu();
    void RunGoTo(int item);

    QPushButton *Button(int id) const;
    // Items of the list's context menu.
    enum ContextItem : int { ContextEdit = 3, ContextEditNote = 1001, ContextDelete = 1513 };
    // The context menu of a click at `pos` (list viewport co-ordinates): only
    // when exactly one row is selected and it is the clicked row.
    void ShowContextMenu(const QPoint &pos);
    void RunContextItem(int item);
    // The empty list's text ("No Witnesses"), shown over the list while it has no rows.
    QLabel *EmptyLabel() const { return m_empty; }
    // The rectangle and the column widths go into the preferences' layout
    // record of this window; the next window opens with them.
    enum : int { kLayoutKind = 9 };
    void SaveLayout();
    // The witness sentence: the selected witness link's sentence, edited as
    // its template; an own sentence differing from the role's template is
    // kept on the link (one undo step), the same text removes it.
    CQkEditSentence *SentenceLine() const { return m_sentence; }
    CDataNode *CurrentWitness() const { return m_current; }
    void CommitSentence();
    void OnSentenceCommand(int item);
    void ShowSentenceMenu();

    // CQkEditSentenceSink
    void OnSentenceBeginEdit(CQkEditSentence *ctl) override;
    void OnSentenceCommit(CQkEditSentence *ctl) override;
    void OnSentenceChanged(CQkEditSentence *ctl) override;
    void OnSentenceButton(CQkEditSentence *ctl) override;

    // CQkPropEditSink: while the list has the focus the box's citations
    // panel shows the citations of the one selected witness.
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;
    void EndEdit() override {}
    bool IsCitationPanel() override { return false; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RefillList(const std::vector<CDataNode *> &keep = {});
    void UpdateTitle();
    void UpdateButtons();
    void UpdateSentence();
    void OnSelectionChanged();
    void ApplyOwnLook();
    void SetDefaultColumnWidths();
    void FitColumns();
    void UpdateEmptyText();
    CDataNode *SingleWitnessLink() const;
    CIndRec *SingleWitnessTarget() const;
    bool SentenceHasFocus() const;

    CPropertyDlg *m_owner = nullptr;   // not owned
    CDataNode *m_fact = nullptr;       // not owned
    bool m_adding = false;
    CDataNode *m_current = nullptr;    // not owned: the witness link whose sentence is shown
    bool m_ownSentence = false;
    bool m_sentenceModified = false;
    bool m_initialising = true;        // until the window is first shown and placed
    bool m_fitting = false;            // while the dialog sets the column widths itself
    bool m_columnsSizedByUser = false;
    QTreeWidget *m_list = nullptr;     // child widgets from here on
    QLabel *m_sentenceLabel = nullptr;
    QLabel *m_empty = nullptr;
    CQkEditSentence *m_sentence = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_goTo = nullptr, *m_up = nullptr, *m_down = nullptr,
                *m_delete = nullptr, *m_close = nullptr, *m_help = nullptr;
};
