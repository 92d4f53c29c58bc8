#pragma once

// The All tab: every field of the shown record as a tree in the record grid,
// edited, moved, copied and deleted in the grid itself. The page feeds the
// grid its record, passes change notices on and connects the grid to the
// Property Box (record navigation, active editor, commits): a field edited
// here is stored in one undo step, like any edit of the box.
//
// Ownership: the page owns its grid (a child widget). UI thread only.

#include "propbox/proppage.h"
#include "recordlists/ui/taggridsink.h"

class CTagGrid;

class CQkPropPageAll : public CQkPropPage, public CTagGridSink
{
    Q_OBJECT
public:
    CQkPropPageAll(CPropertyDlg *owner, int tabNumber, QWidget *parent);
    ~CQkPropPageAll() override;

    CTagGrid *Grid() const { return m_grid; }

    // CQkPropPage
    void CreateContent(int *nextControlId, const CQkPropItemDef *first) override;
    void Reload() override;
    int OnUpdate(void *sender, BroadcastHint hint, void *object) override;
    void FocusField(CDataNode *node) override;
    void SetInitialFocus() override;
    void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType) override;
    void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId) override;
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;
    void EndEdit() override;

    // CTagGridSink
    bool OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part) override;
    void OnSetFocus(CTagGrid *grid) override;
    void OnProperties(CTagGrid *grid) override;

    // The whole text of a row's label or value cut short at the point (in
    // the grid's viewport), for its tip; empty when it shows whole.
    QString ClippedTextAt(const QPoint &pos) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The field labels' column at least 45% of the grid (the record's own
    // columns, Record Id and Updated, left it a few characters wide).
    void WidenLabels();

    CTagGrid *m_grid = nullptr;   // child widget
};
