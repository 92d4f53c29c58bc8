#pragma once

// The lower area of an individual's main tab: a tab per spouse family (in
// the order of the individual's family links) and a trailing add tab; under
// the tabs the spouse's and the family's fields (the blocks of the layout's
// second area, each bound to the spouse or to the family by the record its
// data reference starts at) and the family's children. The earlier / later
// buttons move the selected family among the individual's families; the
// "Add Spouse/Partner" link stands where the spouse's fields would be when
// the selected tab has no spouse.
//
// Ownership: a child widget of the page's panel; owns its blocks, tab bar,
// buttons and children list. Records are not owned. UI thread only.

#include "core/broadcasthint.h"
#include "propbox/custom/propblocks.h"
#include "propbox/datactl.h"
#include "propbox/panels/addpersonmenu.h"
#include "propbox/propeditsink.h"

#include <QWidget>

class CFamRec;
class CQkChildGrid;
class CIndRec;
class CPropertyDlg;
class CQkPropPage;
class QLabel;
class QTabBar;
class QToolButton;

class CQkSpouseTab : public QWidget, public CDataCtlSink, public CQkPropEditSink
{
    Q_OBJECT
public:
    // Items of the Add Spouse/Partner menu.
    enum MenuItem : int {
        ItemCreateNew = kAddPersonCreateNew, ItemLinkExisting = kAddPersonLinkExisting, ItemCancel = kAddPersonCancel
    };

    CQkSpouseTab(CQkPropPage *page, CPropertyDlg *owner, QWidget *parent);
    ~CQkSpouseTab() override;

    // Builds the spouse area's blocks from the layout's item definitions.
    void CreateBlocks(int *nextControlId, const CQkPropItemDef *first);
    // Tabs anew for the owner's individual; selects the family's tab (the
    // first when none or it has no tab).
    void Refill(CFamRec *select);
    void OnRecordUpdate(BroadcastHint hint);
    // Lays the strip, the blocks and the children out from top in the
    // width; returns the bottom.
    // Lays the tab out at top for width; *widest (if given) receives the
    // width its rows need, which may be more than width.
    int Layout(int top, int width, int *widest = nullptr);
    int MinHeight();

    int TabCount() const;
    int CurrentTab() const;
    void SelectTab(int index);
    QString TabText(int index) const;
    CFamRec *FamilyAt(int index) const;
    CFamRec *GetSelectedFamily() const;
    // Shows the selected family's spouse in the box (the spouse name row's
    // button); nothing without a spouse.
    void ShowSpouseRecord();
    CIndRec *GetSelectedSpouse() const;
    int FindFamilyTab(const CFamRec *family) const;
    static QString GetSpouseCaption(const CIndRec *spouse);
    bool IsAddLinkShown() const;
    // The earlier (true) / later button: moves the selected family.
    bool CanMoveFamily(bool earlier) const;
    bool MoveFamily(bool earlier);
    // The add menu's work: a new spouse (in the selected family, or a new one).
    CIndRec *AddSpouse(bool linkExisting);
    void ShowAddSpouseMenu(const QPoint &globalPos);
    // The first shown data-entry control of the spouse area takes the focus.
    void FocusFirstDataCtl();
    // The Add Child link's work: a new or an existing child in the selected
    // family (a new family when the tab has none).
    CIndRec *AddChild(bool linkExisting);
    void ShowAddChildMenu(const QPoint &globalPos);
    QLabel *AddChildLink() const;
    // A name dropped on the spouse area of a tab without spouse: a spouse
    // of that name through the add relative dialog; null when refused or
    // cancelled.
    bool AcceptsDroppedName() const;
    CIndRec *DropSpouseName(const QString &text);

    // The children of the selected family, edited in place.
    CQkChildGrid *Children() const { return m_children; }
    int ChildCount() const;
    CIndRec *ChildAt(int row) const;
    CIndRec *GetSelectedChild() const;
    void SelectChild(const CIndRec *child);
    bool MoveChild(bool up);
    // The selected child's relationship to the family through the
    // relationship type dialog (one undo step when it changed).
    bool EditChildRelationship();
    // Idle work: a cell editor left without the focus is closed.
    void CheckCellEditorFocus();

    // The blocks of the spouse area.
    CQkPropPageBlock *Blocks() const { return m_blocks; }

    // CDataCtlSink
    void OnCtlDestroyed(CDataCtl *ctl) override;
    void OnCtlSetFocus(CDataCtl *ctl) override;
    void OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged) override;
    bool OnCtlKey(CDataCtl *ctl, int key) override;
    bool OnCtlValidate(CDataCtl *ctl) override;
    void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType) override;
    void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId) override;
    QWidget *GetHostWindow(CDataCtl *ctl) override { return this; }
    // CQkPropEditSink
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;
    void EndEdit() override;
    bool IsCitationPanel() override { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void RunAddMenu(const QString &menuName, const QPoint &globalPos, bool child);
    CIndRec *Individual() const;
    // The record a block's control stands for: the spouse or the family.
    CDataNode *RecordFor(const CDataCtl *ctl) const;
    bool IsSpouseBlock(const CQkPropPageBlock *block) const;
    void BindBlocks();
    void ReloadChildren();
    void UpdateButtons();
    void OnTabChanged(int index);

    CQkPropPage *m_page = nullptr;       // not owned
    CPropertyDlg *m_owner = nullptr;     // not owned
    QTabBar *m_tabs = nullptr;           // child widget
    QToolButton *m_earlier = nullptr;    // child widget
    QToolButton *m_later = nullptr;      // child widget
    QLabel *m_caption = nullptr;         // child widget: "Spouse:"
    QLabel *m_addLink = nullptr;         // child widget: "Add Spouse/Partner"
    CQkChildGrid *m_children = nullptr;  // child widget
    QWidget *m_area = nullptr;           // child widget holding the blocks
    CQkPropPageBlock *m_blocks = nullptr;   // owned chain
    CDataCtl *m_active = nullptr;        // not owned (a child control)
    std::vector<CFamRec *> m_families;   // per tab but the add tab; not owned
    bool m_selecting = false;
    bool m_committing = false;
    bool m_dropAccepted = false;
};
