#pragma once

// The Facts tab of an individual or a family: every event and attribute that
// concerns the record in one list (own facts, for an individual also the
// facts of the families where he or she is a partner, the facts witnessed
// and, on request, the key facts of close relatives on a tinted band), a tool
// bar above the list and below it a panel with the fields of the selected
// fact.
//
// The list's rows hold indexes into the entry list, which is only ever
// appended to between rebuilds, so a row stays valid while the rows are
// sorted or moved. Every command is one undo step.
//
// Ownership: the page owns its list, tool bar and detail controls (child
// widgets); records and the window are not owned. UI thread only.

#include "model/records/extfact.h"
#include "model/ui/addfactdlg.h"
#include "propbox/panels/editsentence.h"
#include "propbox/proppage.h"
#include "propbox/scrollablepanel.h"
#include "ui/colbox.h"
#include "ui/dlgtoolbar.h"

#include <QList>
#include <QString>

#include <vector>

class CDataCtl;
class CFamRec;
class CTypeNode;
class QLabel;
class QLineEdit;
class QPushButton;
class QMenu;
class QSplitter;

class CQkPropPageFacts : public CQkPropPage, public CColBoxSink, public CDlgCmdTarget, public CAddFactDlgSink,
                         public CQkEditSentenceSink, public CQkScrollablePanelSink
{
    Q_OBJECT
public:
    // The list's tool bar commands.
    enum Command : int {
        CmdAddFact = 33602,
        CmdCopyFact = 33604,
        CmdPasteFact = 33605,
        CmdDeleteFact = 33606,
        CmdShowMedia = 33607,
        CmdShowTimeline = 33608,
        CmdMoveUp = 33609,
        CmdMoveDown = 33610,
        CmdMenu = 33612,
        CmdGoTo = 33613,
        CmdWitnesses = 33850,
    };
    // Items of the Facts menus.
    enum MenuItem : int {
        ItemShowWitnesses = 1001,
        ItemShowMedia = 1002,
        ItemShowSources = 1003,
        ItemCopy = 1004,
        ItemGoTo = 1005,
        ItemDelete = 1006,
        ItemTimelineFacts = 1007,
        ItemPrivate = 1008,
        ItemPreferred = 1009,
        ItemTentative = 1010,
        ItemRejected = 1011,
        ItemFirstAdd = 1012,
    };
    // The sentence line's menu.
    enum SentenceItem : int { SentenceEdit = 1001, SentenceExclude = 1002, SentenceReset = 1003 };
    enum MenuVariant : int { MenuAdd = 0, MenuMenu = 1, MenuContext = 2 };
    // Sort modes of the list.
    enum SortMode : int { SortSummary = 0, SortChronological = 1, SortAge = 2, SortMedia = 3 };
    // The four fact flags, in menu order.
    enum FactFlag : int { FlagPrivate = 0, FlagPreferred = 1, FlagTentative = 2, FlagRejected = 3 };

    // The detail controls (Controls() holds them in this order).
    enum Detail : int {
        DetValue = 0, DetDate, DetAge, DetPlace, DetAddress, DetCause, DetPlace2, DetNote, DetCount
    };

    CQkPropPageFacts(CPropertyDlg *owner, int tabNumber, QWidget *parent);
    ~CQkPropPageFacts() override;

    // --- the page ---
    void CreateContent(int *nextControlId, const CQkPropItemDef *first) override;
    void LayoutBlocks() override;
    void Reload() override;
    int OnUpdate(void *sender, BroadcastHint hint, void *object) override;
    void Activate() override;
    void SetInitialFocus() override;
    void FocusField(CDataNode *node) override;
    // Ctrl+I: Add Fact.
    void OnInsertCommand() override { AddFactCommand(); }
    CPropGoBackRec *CreateGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex) override;
    void UpdateGoBackRec(CPropGoBackRec *entry) override;
    void RestoreGoBackRec(CPropGoBackRec *entry) override;

    // --- the list ---
    CColBox *List() const { return m_list; }
    int EntryCount() const { return int(m_entries.size()); }
    // The Date column's width: its widest text (or its heading), at most
    // half the list.
    int DateColumnWidth() const { return m_dateColumnWidth; }
    // The entries of the rows in display order.
    std::vector<const CExtFactRec *> RowEntries() const;
    // The entry of the single selected row, else null.
    const CExtFactRec *GetSelectedEntry() const;
    // The fact of the single selected row (its kind, and the witness link
    // that holds the individual's own sentence), else null and kind 0.
    CDataNode *GetSelectedFact(int *kind = nullptr, CDataNode **roleLink = nullptr) const;
    CDataNode *GetRoleLink(const CExtFactRec &entry) const;
    CTreeBoxItem *FindRow(const CDataNode *fact) const;
    // Selects the rows of the facts (the first becomes the caret row).
    void SelectFacts(const QList<CDataNode *> &facts);
    void RebuildList();
    void RebuildKeepSelection(bool keep, int sortMode);
    int SortModeValue() const { return m_sortMode; }
    // Whether the rows still show the record's facts in their order.
    bool IsListCurrent() const;
    // The text of a cell (0 date, 1 fact, age and extras by their columns).
    QString CellText(const CExtFactRec &entry, int column) const;
    int AgeColumn() const { return m_ageColumn; }
    int ExtrasColumn() const { return m_extrasColumn; }
    static void GetFactFlags(const CDataNode *fact, bool flags[4]);
    static bool HasMedia(const CDataNode *fact);
    // Whether the two rows' facts may swap (and, unless testOnly, swaps them).
    bool CanSwap(CTreeBoxItem *upper, CTreeBoxItem *lower, bool testOnly);

    // --- commands ---
    void AddFactCommand();
    // Adds a fact of the type (to the family for a family fact of an
    // individual) as one undo step, lists and selects it; null when refused.
    CDataNode *AddFactOfType(const CTypeNode *type, CFamRec *family);
    // "Other spouse...": the new-family dialog makes the family (with a new,
    // chosen or no partner) and the family fact goes into it; null when cancelled.
    CDataNode *AddFactWithOtherSpouse(const CTypeNode *type);
    void CopyFacts();
    void PasteFacts();
    void DeleteFacts();
    void MoveSelected(bool up);
    void ToggleTimeline();
    // Menu > Timeline Facts...: the timeline choices, then (asking first for
    // an individual) the relatives' facts shown; false when cancelled.
    bool TimelineFactsCommand();
    void ToggleFactFlag(int flag);
    void GoToFact();
    // Opens the witnesses window on the single selected fact.
    void ShowWitnessesCommand();
    // Show Media: the media window on the selected fact.
    void ShowMediaCommand();
    // The fact types of the Add Fact menu, in time-frame order.
    std::vector<const CTypeNode *> CollectMenuFactTypes() const;
    // Builds the Facts menu (items carry their ids as data); false when there is none.
    bool BuildFactMenu(QMenu *menu, int variant, std::vector<std::pair<int, const CTypeNode *>> *addItems,
                       std::vector<CFamRec *> *addFamilies);
    // Shows the menu and runs the chosen item.
    void ShowFactMenu(int variant, const QPoint &globalPos);

    // --- the detail panel ---
    void LoadDetails();
    CDataCtl *DetailControl(int detail) const { return m_details[detail]; }
    QLabel *FactLabel() const { return m_factLabel; }
    QLabel *TypeLine() const { return m_typeLine; }
    // The label of the second place row ("To:" or "From:").
    QLabel *Place2Label() const { return m_place2Label; }
    bool IsDetailShown(int detail) const;
    QSplitter *Splitter() const { return m_splitter; }

    // --- the adoption's family line and the separate sort date ---
    // Items of the "<<" button's menu (shown when a family is linked).
    enum FamilyItem : int { FamilyReplace = 2001, FamilyClear = 2002 };
    // The "<<" button: with a family linked, a menu to replace or clear it
    // first; then the family picker. The adoption's family link changes as
    // one undo step.
    void ChooseFamily();
    // The panel's commands: the family button's runs ChooseFamily.
    void OnPanelCommand(int commandId) override;
    // Points the selected adoption's family link at the family (made when
    // missing), or removes the link for null; false when refused.
    bool SetAdoptionFamily(CFamRec *family);
    QLineEdit *FamilyLine() const { return m_familyLine; }
    QPushButton *FamilyButton() const { return m_familyButton; }
    CDataCtl *AdoptedByControl() const { return m_byCtl; }
    bool IsFamilyRowShown() const { return m_familyShown; }
    // "(sort: <date>)" beside the date when the fact has a separate sort
    // date; a click opens the date's assistant. Hidden without one.
    QLabel *SortDateLink() const { return m_sortDate; }

    // --- the sentence line ---
    CQkEditSentence *SentenceEditor() const { return m_sentence; }
    QLabel *SentenceLabel() const { return m_sentenceLabel; }
    // Shows the selected fact's sentence as told about its subject (the
    // excluded or multiple-roles notice where that applies).
    void UpdateSentence();
    // Stores the typed text as the owner's own sentence, or removes the own
    // sentence when the text is empty or the default template; one undo step.
    void CommitSentence();
    // Edit, Exclude or Reset (SentenceItem).
    void OnSentenceCommand(int item);
    // Shows the sentence menu under the line's button and runs the choice.
    void ShowSentenceMenu();
    // The fact or witness link whose own sentence the line edits.
    CDataNode *SentenceOwner() const;

    // CQkEditSentenceSink
    void OnSentenceBeginEdit(CQkEditSentence *ctl) override;
    void OnSentenceCommit(CQkEditSentence *ctl) override;
    void OnSentenceChanged(CQkEditSentence *ctl) override;
    void OnSentenceButton(CQkEditSentence *ctl) override;

    // CColBoxSink
    bool KeyDown(CColBox *box, int key, int repeat, int keyFlags) override;
    void SelChanged(CColBox *box) override;
    QString GetCellText(CColBox *box, CTreeBoxItem *row, QString &out, quintptr userValue, int column,
                        int second, QPainter *painter, Size *size) override;
    void DrawCell(CColBox *box, CTreeBoxItem *row, int column, int rowState, QPainter *painter, int textLeft,
                  const Rect &cell, const QString &text) override;
    bool HeaderClick(CColBox *box, int column) override;
    int CompareRows(CColBox *box, CTreeBoxItem *rowA, CTreeBoxItem *rowB) override;
    bool RButtonUp(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;
    void SetFocus(CColBox *box) override;
    void EraseBackground(CColBox *box, QPainter *painter) override;

    // CDlgCmdTarget
    bool OnCmdMsg(int commandId) override;
    bool OnUpdateCmdUI(int commandId, bool *enabled, bool *checked) override;

    // CAddFactDlgSink
    void AddFacts(CAddFactDlg *dlg, CRecordNode *family) override;

    // CDataCtlSink
    void OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged) override;
    bool OnCtlKey(CDataCtl *ctl, int key) override;
    void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType) override;
    void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId) override;
    // CQkPropEditSink
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;
    void EndEdit() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shares the page between the list and the details until the user
    // drags the bar: the details get their rows (the note at its least),
    // the list its rows, at least four; room to spare goes to the note.
    void FitSplit();
    const CExtFactRec *EntryOf(const CTreeBoxItem *row) const;
    CTreeBoxItem *AppendRow(const CExtFactRec &entry);
    bool RowListed(const CExtFactRec &entry) const;
    void CollectEntries(CExtFactList &list) const;
    QList<CDataNode *> SelectedFacts() const;
    int SelectedCount() const;
    void SetColumnWidths();
    void CreateDetails();
    void ShowDetail(int detail, bool show);
    void LoadDetail(int detail, CDataNode *fact, int typeId);
    // The node a detail control stores into (created when create is set).
    CDataNode *DetailTarget(int detail, CDataNode *fact, int kind, bool create);
    void FinishAdd(const QList<CDataNode *> &added);
    void AddEntryFor(CDataNode *fact, bool familyFact);

    CColBox *m_list = nullptr;          // child widget (of the splitter)
    QSplitter *m_splitter = nullptr;    // child widget
    int m_detailsLeast = 0;             // the details' height with the note at its least
    bool m_splitDragged = false;        // the user has placed the bar
    bool m_fittingSplit = false;
    std::vector<CExtFactRec> m_entries;
    bool m_isIndividual = false;
    int m_sortMode = SortChronological;
    int m_ageColumn = -1;
    int m_extrasColumn = 2;
    int m_ownCount = 0;
    int m_dateTextWidth = 0;        // the widest Date text of the rows
    int m_dateColumnWidth = 0;
    bool m_selfCommit = false;
    bool m_loading = false;
    QList<QPixmap> m_marks;

    CDataCtl *m_details[DetCount] = {};    // child widgets of the panel
    QLabel *m_labels[DetCount] = {};       // the rows' labels (none for the value)
    QLabel *m_factLabel = nullptr;
    QLabel *m_place2Label = nullptr;       // == m_labels[DetPlace2]
    QLabel *m_typeLine = nullptr;          // an event's type, read-only
    bool m_shown[DetCount] = {};
    CQkEditSentence *m_sentence = nullptr;   // child widget of the panel
    QLabel *m_sentenceLabel = nullptr;
    QLabel *m_familyLabel = nullptr;         // child widgets of the panel
    QLineEdit *m_familyLine = nullptr;
    QPushButton *m_familyButton = nullptr;
    QLabel *m_byLabel = nullptr;
    CDataCtl *m_byCtl = nullptr;
    QLabel *m_sortDate = nullptr;
    bool m_familyShown = false;
    void LoadFamilyLine(CDataNode *fact, bool editable);
    void ShowSortDate(CDataNode *fact);
    bool m_sentenceModified = false;
};
