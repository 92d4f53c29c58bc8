#pragma once

// The children of a spouse tab, edited in place: one row per child of the
// selected family (in the order of the family's child links) with the
// child's name, sex, birth date and relationship to the parents; a go-to
// button per row that shows the child; an "Add Child" link under the last
// row; the grid's two header buttons move the current child up or down; a
// name dropped on the grid adds a child of that name.
//
// Cells are edited with the data-entry controls: a click (or Tab) opens the
// cell's control over it, leaving the cell writes the value into the child
// (one undo step) and closes the control. The relationship cell is a
// drop-down of the relationship codes with "<more options...>" (the
// relationship type dialog) and "<clear>".
//
// The relationship helpers (GetRelationshipWord, FillRelationshipItems,
// SaveRelationshipFromEditor) serve the parents window too.
//
// Ownership: a child widget of its spouse tab; owns its column paths and the
// open cell control. Children and the family are not owned: the grid holds
// them only between reloads, and every broadcast reloads or repaints.
// UI thread only.

#include "propbox/datactl.h"
#include "propbox/propeditsink.h"
#include "ui/gridbox.h"

#include <QPixmap>

#include <array>
#include <memory>

class CDataCtlEnum;
class CDataRefPath;
class CFamRec;
class CIndRec;
class CPropertyDlg;
class CQkPropPage;
class CQkSpouseTab;
class QLabel;

class CQkChildGrid : public CGridBox, public CGridBoxSink, public CDataCtlSink, public CQkPropEditSink
{
    Q_OBJECT
public:
    enum Column : int { ColName = 0, ColSex = 1, ColBirth = 2, ColRel = 3, ColGoTo = 4, ColumnCount = 5 };
    enum : int { kEditorId = 999 };

    CQkChildGrid(CQkPropPage *page, CPropertyDlg *owner, CQkSpouseTab *tab);
    ~CQkChildGrid() override;

    // Makes the grid window and its five columns; false when it cannot be made.
    bool CreateGrid(QWidget *parent, int id);

    // Rows anew from the spouse tab's selected family.
    void Reload();
    // After a broadcast: repaints changed rows, reloads when the children differ.
    void OnRecordUpdate();
    CFamRec *Family() const { return m_family; }
    int ChildCount() const { return GetRowCount(); }
    CIndRec *ChildAt(int row) const;
    // The child of the current cell's row (null without one).
    CIndRec *CurrentChild() const;
    // Makes the child's row current (its name cell, without opening it).
    void SetCurrentChild(const CIndRec *child);

    // Opens a cell's control (false when the cell has none).
    bool OpenCell(int row, int column);
    // Closes the open control without writing it back.
    void EndCellEdit(bool keepButtons = false);
    CDataCtl *CellEditor() const { return m_editor; }
    int EditColumn() const { return m_editColumn; }
    CIndRec *EditedChild() const { return m_editChild; }
    // Closes the open control when the focus went elsewhere (idle work).
    void CheckCellEditorFocus();
    // The new child's row appended and its name opened (a blank before a
    // bare surname).
    void SelectChildRow(CIndRec *child);
    // The current child moved up or down in the family (one undo step).
    bool MoveCurrentChild(bool up);
    bool CanMove(bool up) const;
    void UpdateMoveButtons();
    QString ChildrenHeading() const;
    // A name dropped on the grid: a child of that name through the add
    // relative dialog; the new child's row is opened.
    CIndRec *DropName(const QString &text);

    QLabel *AddChildLink() const { return m_addLink; }
    CUButton *MoveButton(bool up) const;
    // The cell's shown text (as painted).
    QString CellText(int row, int column) const;

    // Relationship codes of a child to its parents.
    static QString GetRelationshipWord(QChar letter);
    // The list of the relationship drop-down: seven codes, the two-letter
    // code when code has two letters, "<more options...>" and "<clear>".
    static void FillRelationshipItems(CDataCtlEnum *ctl, const QString &code);
    // Writes the picked code (one undo step) when the control was changed.
    static bool SaveRelationshipFromEditor(CDataCtlEnum *ctl, CIndRec *child, CFamRec *family);
    static QString MoreOptionsItem();
    static QString ClearItem();

    // CGridBoxSink
    bool QueryEndEdit(CGridBox *grid, int row, int column, void *rowData, int columnValue,
                      const Rect &cell) override;
    int BeginEdit(CGridBox *grid, CGridPane *pane, int row, int column, void *rowData, int columnValue,
                  const Rect &cell) override;
    int EndEdit(CGridBox *grid, int row, int column, bool save) override;
    void OnEditClick(CGridBox *grid, int screenX, int screenY) override;
    QString GetCellText(CGridBox *grid, QPixmap *bitmap, int *imageIndex, int *imageKind, int row, int column,
                        void *rowData, int columnValue, CGridPane *pane, QPainter *painter) override;
    bool OnLButtonDown(CGridBox *grid, CGridPane *pane, int x, int y) override;
    bool OnKeyDown(CGridBox *grid, int key) override;
    bool OnMouseMove(CGridBox *grid, CGridPane *pane, int keyFlags, int x, int y) override;
    void OnSelChanged(CGridBox *grid) override;
    void OnResized(CGridBox *grid, CGridPane *pane) override;
    void OnColumnResized(CGridBox *grid, int column) override;
    void OnColumnResizing(CGridBox *grid, int column, int change) override;
    void OnVScrollEnd(CGridBox *grid) override;
    void DrawBelowRows(CGridBox *grid, CGridPane *pane, QPainter *painter, int y) override;
    bool OnSetFocus(CGridBox *grid, QWidget *losing) override;
    // CUButtonSink (the move buttons)
    void OnButtonClicked(CUButton *button) override;
    // CDataCtlSink
    void OnCtlDestroyed(CDataCtl *ctl) override;
    void OnCtlSetFocus(CDataCtl *ctl) override;
    void OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged) override;
    bool OnCtlKey(CDataCtl *ctl, int key) override;
    bool OnEnumSelChanged(CDataCtl *ctl) override;
    bool OnCtlValidate(CDataCtl *ctl) override;
    bool OnCtlTab(CDataCtl *ctl) override;
    void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType) override;
    QWidget *GetHostWindow(CDataCtl *) override { return this; }
    // A control's warning (a date's) shown under the cell.
    bool ShowCtlTip(CDataCtl *ctl, const QString &text) override;
    QString CellTip() const { return m_tipText; }
    void HideCellTip();
    // CQkPropEditSink
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;
    void EndEdit() override;
    bool IsCitationPanel() override { return false; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    const CDataRefPath *ColumnPath(int column) const;
    void SizeColumns();
    void PlaceAddLink();
    void PlaceCellEditor();
    void LoadRelationshipEditor(CIndRec *child);
    bool RunMoreOptions(CDataCtlEnum *ctl);
    void CommitCell(CDataCtl *ctl, bool nodeChanged);
    std::vector<CIndRec *> FamilyChildren() const;
    void ShowAddChildMenu(const QPoint &globalPos);
    void ShowChild(int row);

    CQkPropPage *m_page = nullptr;        // not owned
    CPropertyDlg *m_owner = nullptr;      // not owned
    CQkSpouseTab *m_tab = nullptr;        // not owned (the parent)
    CFamRec *m_family = nullptr;          // not owned
    std::array<std::unique_ptr<CDataRefPath>, ColumnCount> m_paths;
    CDataCtl *m_editor = nullptr;         // owned until EndCellEdit or its own end
    CIndRec *m_editChild = nullptr;       // not owned
    int m_editRow = -1;
    int m_editColumn = -1;
    QPoint m_editorOffset;                // editor rectangle against its cell
    bool m_reloading = false;
    bool m_newRow = false;
    bool m_focusing = false;
    bool m_committing = false;
    bool m_dropAccepted = false;
    QPixmap m_goTo;
    QLabel *m_addLink = nullptr;          // child of the pane
    QString m_tipText;
};
