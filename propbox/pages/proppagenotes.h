#pragma once

// The Notes tab and the Text from Source tab of the Property Box.
//
// One list holds every note that belongs to the shown record: its own notes,
// links to shared Note records, the notes of an individual's spouse families,
// the notes of its facts (while "Show Fact Notes" is on) and links to
// Research Notes. Below a split bar a rich-text field control edits the text
// of the selected entry in place. In its second mode the same page lists the
// source's text from source. Each row keeps its node and its row kind (the
// tree box's key); rows are merged, not rebuilt, after a change elsewhere, so
// the selection survives.
//
// Ownership: the page owns its list, split bar and editor (child widgets);
// the nodes of the rows are not owned. UI thread only.

#include "propbox/pages/proplistpage.h"

#include <QPoint>
#include <QString>

#include <vector>

class CDataCtlEditRich;
class CFamRec;
class CRichText;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;

class CQkPropPageNotes : public CQkPropListPage
{
    Q_OBJECT
public:
    // Row kinds (the key of a list row).
    enum NoteRowKind : int {
        kRowCitationText = 1, kRowSourceText = 2, kRowLocal = 3, kRowFamily = 4, kRowNoteLink = 5,
        kRowFamilyNoteLink = 6, kRowFactNote = 7, kRowResearchLink = 8, kRowCitationNote = 9,
    };
    // Column ids.
    enum : int { kColText = 1, kColType = 2, kColCitation = 3 };
    // Control ids.
    enum : int { kListId = 5000, kEditorId = 5001, kToolBarId = 100 };
    // Ids of the page's menus.
    enum MenuId : int {
        MenuLocalNote = 3001, MenuSharedNote = 3002, MenuGoTo = 3003, MenuDelete = 3004, MenuEdit = 3005,
        MenuResearchNote = 3006, MenuEmptySourceText = 3007, MenuEmptyCitationText = 3008,
        MenuHowToAutotext = 3009, MenuCitationNote = 3010, MenuFirstAutotext = 10001,
        MenuLastAutotext = 19999, MenuAlreadyAdded = 20000, MenuFirstCitationAutotext = 20001,
        MenuLastCitationAutotext = 29999, MenuFirstCouple = 30001,
    };

    CQkPropPageNotes(CPropertyDlg *owner, int tabNumber, bool sourceTextMode, QWidget *parent);
    ~CQkPropPageNotes() override;

    bool IsSourceTextMode() const { return m_sourceText; }
    CDataCtlEditRich *Editor() const { return m_editor; }
    QSplitter *Splitter() const { return m_splitter; }
    // The shown column ids, left to right.
    std::vector<int> ColumnIds() const { return {m_columnIds, m_columnIds + m_columnCount}; }

    // The rows: node and kind of a row in display order, the cell text by
    // column id (RowCount, SelectRow: the base's).
    CDataNode *RowNode(int index) const;
    int RowKind(int index) const;
    QString RowText(int index, int columnId) const;
    // The node of the single selected row (null for none or several).
    CDataNode *SelectedNode() const;

    // The first text-from-source field (3125) of the node, or null.
    static CDataNode *FindSourceTextNode(const CDataNode *node);

    // CQkPropPage
    void CreateContent(int *nextControlId, const CQkPropItemDef *first) override;
    void LayoutBlocks() override {}
    void Reload() override;
    int OnUpdate(void *sender, BroadcastHint hint, void *object) override;
    void FocusField(CDataNode *node) override;
    // Ctrl+I: the Add Note dialog.
    void OnInsertCommand() override { AddNoteWithDialog(); }
    CPropGoBackRec *CreateGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex) override;
    void UpdateGoBackRec(CPropGoBackRec *entry) override;
    void RestoreGoBackRec(CPropGoBackRec *entry) override;

    // CDataCtlSink
    void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId) override;
    void OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged) override;
    void OnCtlSetFocus(CDataCtl *ctl) override;
    bool OnCtlKey(CDataCtl *ctl, int key) override;

    // CQkPropEditSink
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;
    void EndEdit() override;

    // CColBoxSink
    bool RButtonUp(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;
    bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) override;
    void SelChanged(CColBox *box) override;
    QString GetCellText(CColBox *box, CTreeBoxItem *row, QString &out, quintptr userValue, int column,
                        int second, QPainter *painter, Size *size) override;
    bool HeaderClick(CColBox *box, int column) override;
    int CompareRows(CColBox *box, CTreeBoxItem *rowA, CTreeBoxItem *rowB) override;

    // CDlgCmdTarget (the list's tool bar)
    bool OnCmdMsg(int commandId) override;
    bool OnUpdateCmdUI(int commandId, bool *enabled, bool *checked) override;

    // ---- commands ----
    // Builds the Add Note menu (the drop-down, or with context the list's
    // context menu) into menu; greyed items are disabled.
    void BuildAddNoteMenu(QMenu *menu, bool context);
    // Carries out an id of the page's menus (context: chosen from the list's
    // context menu).
    void RunMenuId(int id, bool context);
    // Builds, shows and carries out the menu at a global point.
    bool ShowAddNoteMenu(bool context, const QPoint &globalPoint);
    // Adds an entry of a row kind (family notes under the given family;
    // texts from source filled from text when given); 1 when added.
    int AddNote(int kind, CDataNode *parent = nullptr, const CRichText *text = nullptr);
    // Adds the text from source from the index-th autotext file.
    void AddAutotextNote(int index, bool citation);
    // The Add Note dialog and what it asks for.
    void AddNoteWithDialog();
    void DeleteSelectedNote();
    void EditSelectedNote();
    // The note of m_newInNoteWindow, once the Note Window no longer edits it.
    void DropAbandonedNewNote();
    void GoToSelectedNote();
    void MoveSelectedNoteUp();
    void MoveSelectedNoteDown();
    void GetRowEnables(bool *up, bool *down, bool *goTo) const;
    void ToggleFactNotes();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The columns follow the list's own width (the split bar lays it out).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillList(bool keep);
    void FillSourceTextList(bool keep);
    void FillRecordNotes(bool keep);
    void AddRow(bool keep, int image, CDataNode *node, int kind);
    void ReloadWithFactNotes(bool keepSelection, int sortColumn);
    void SaveViewState(CPropGoBackRec *entry);
    void InsertNewRow(CDataNode *node, int image, int kind);
    void ResizeColumns();
    QString GetNoteText(CDataNode *node, int kind) const;
    QString GetTypeText(CDataNode *node, int kind) const;
    // The row of exactly one selected row; null otherwise.
    CTreeBoxItem *SelectedRow() const;
    void AppendLocalNoteItems(QMenu *menu, const QString &prefix);
    void AppendAutotextMenu(QMenu *menu, const QString &caption, bool citation = false);
    void AppendSelectionItems(QMenu *menu);
    CFamRec *SpouseFamilyAt(int position) const;
    CDataNode *LinkedRecordOf(CTreeBoxItem *row) const;
    CDataNode *CurrentRecord() const;
    void AppendCitationNoteItem(QMenu *menu, const QString &prefix);
    QString CitationCaption() const;

    bool m_sourceText = false;
    CDataCtlEditRich *m_editor = nullptr;   // child widget (of the splitter)
    QSplitter *m_splitter = nullptr;        // child widget
    CDataNode *m_adding = nullptr;          // set only while a new entry's commit runs
    // A note just added and opened in the Note Window, with its parent (both
    // not owned): when the window leaves it still empty (Cancel, Close), the
    // note is taken out again, so that an abandoned Add Note adds nothing.
    CDataNode *m_newInNoteWindow = nullptr;
    CDataNode *m_newInNoteWindowParent = nullptr;
    int m_columnIds[3] = {kColText, kColType, 0};
    int m_columnCount = 2;
    bool m_filling = false;
    std::vector<CDataNode *> m_fillOrder;   // nodes in the order the last fill met them
};
