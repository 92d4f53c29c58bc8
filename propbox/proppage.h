#pragma once

// A page of the Property Box: the content of one tab.
//
// CQkPropPage is the generic page: a scrolling panel of labelled fields, each
// shown by a data-entry control bound to the field that a data reference names
// inside the shown record (the field need not exist yet: it is created when a
// value is first committed into it). The page is the host (CDataCtlSink) of
// its controls and turns a control's commit into one undoable edit of the
// record through its window (CPropertyDlg::ApplyFieldEdit), and it reports
// itself to the window as the active editor.
//
// Ownership: the page owns its panel, labels and controls (child widgets);
// the window and records are not owned.
//
// Threads: user-interface thread only.

#include "core/broadcasthint.h"
#include "propbox/custom/propblocks.h"
#include "propbox/datactl.h"
#include "propbox/propeditsink.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include <vector>

class CPropertyDlg;
class CPropGoBackRec;
class CQkScrollablePanel;
class QLabel;
class QComboBox;
class QSplitter;

class CQkPropPage : public QWidget, public CDataCtlSink, public CQkPropEditSink, public CQkPropPageBlockSink
{
    Q_OBJECT
public:
    static constexpr int kLabelId = 99999;   // id of labels and read-only texts

    CQkPropPage(CPropertyDlg *owner, int tabNumber, int pageKind, QWidget *parent);
    ~CQkPropPage() override;

    CPropertyDlg *Owner() const { return m_owner; }
    int GetTabNumber() const { return m_tabNumber; }
    int GetPageKind() const { return m_pageKind; }
    bool IsInitialised() const { return m_initialised; }
    CDataCtl *GetActiveControl() const { return m_active; }
    CQkScrollablePanel *Panel() const { return m_panel; }
    // The least width of the page's rows, laid out as narrow as they go (with
    // the margins), from the last layout; 0 before one.
    int NeededWidth() const { return m_neededWidth; }
    // The least height of a page that shares itself between a list and its
    // rows (the Facts page), without the tab bar; 0 where the page scrolls.
    int NeededHeight() const { return m_neededHeight; }

    // The help page of this page for record shown on tab tabIndex:
    // "PropertyBox" + a suffix by page kind + ".html".
    QString HelpTopic(const CDataNode *record, int tabIndex) const;

    // Builds the page's blocks (once) for the item definitions from first
    // on; the controls' ids count up from *nextControlId.
    virtual void CreateContent(int *nextControlId, const CQkPropItemDef *first);
    // Places the blocks for the panel's present width and height.
    virtual void LayoutBlocks();
    CQkPropPageBlock *Blocks() const { return m_blocks; }
    // Every control loads its field from the window's current record.
    virtual void Reload();
    // Broadcast receiver: DataChanged and NoteWindowChanged reload. Always 1.
    virtual int OnUpdate(void *sender, BroadcastHint hint, void *object);
    // The page's tab is shown: forget the active control, become the editor.
    virtual void Activate();
    // Puts the focus into the page: the active control, else the first field.
    virtual void SetInitialFocus();
    // The page shows another record whose first field is to take the keys:
    // the control that had the focus for the last record counts no more.
    void ForgetActiveControl() { m_active = nullptr; }
    // Gives the focus to the control that shows node; nothing when none does.
    virtual void FocusField(CDataNode *node);
    virtual void OnBeforeCommit() {}
    // Idle work of the page shown (CPropertyDlg::OnIdle).
    virtual void OnIdle() {}
    // The page's command for Ctrl+I (pressed anywhere on the page): the
    // Facts tab adds a fact, the Notes tab a note, the Media tab shows its
    // Add Media menu. Other pages have none.
    virtual void OnInsertCommand() {}
    // Which part of a citation's source the page lists in the Citation
    // Window: 1 the source record and the citation, 2 the source record
    // only, 3 the citation only. Pages without such a choice ignore it.
    virtual void SetCitationView(int view) {}

    // History: the entry for what the page shows now (a plain entry; pages
    // with a list state make their own), the page's state written into an
    // entry, and taken back from one when the history returns to it.
    virtual CPropGoBackRec *CreateGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex);
    virtual void UpdateGoBackRec(CPropGoBackRec *entry) {}
    virtual void RestoreGoBackRec(CPropGoBackRec *entry) {}

    // The controls of the page, in order.
    const std::vector<CDataCtl *> &Controls() const { return m_controls; }

    // CDataCtlSink
    void OnCtlDestroyed(CDataCtl *ctl) override;
    bool OnCtlKey(CDataCtl *ctl, int key) override;
    void OnCtlSetFocus(CDataCtl *ctl) override;
    void OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged) override;
    bool OnCtlValidate(CDataCtl *ctl) override;
    void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType) override;
    void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId) override;
    // Where a field that does not exist yet would be made: the node the
    // path reaches from record when it exists; else, for a field of the
    // record ("INDI.NOTE") the record and the field's type, for a field of
    // the record's first fact of a kind ("INDI.BIRT[preferred].DATE") the
    // record, the fact's type and the field's type; else nothing.
    static void FindTargetNode(const CDataRefPath *path, CDataNode *record, CDataNode **node, int *typeId,
                               int *subTypeId);
    QWidget *GetHostWindow(CDataCtl *ctl) override { return this; }

    // CQkPropPageBlockSink (metrics in the page's font)
    QFont GetFont() override { return font(); }
    QFont GetLinkFont() override;
    int GetRowHeight() override;
    int GetLineHeight() override;
    int GetSeparatorGap() override;
    int GetLabelOffset() override;
    int DluToPixelsX(int n) override;
    int DluToPixelsY(int n) override;
    void CommitEdits(bool withCitationContext) override;
    CDataNode *GetRecord() override;
    // The name row's "more..." link: the box's names and titles window.
    void ShowNamesDialog() override;

    // CQkPropEditSink
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override;
    void EndEdit() override;
    bool IsCitationPanel() override { return false; }

protected:
    // Keeps the rows' least width (NeededWidth); a change refits the box's
    // citations panel.
    void SetNeededWidth(int width);
    void SetNeededHeight(int height);
    void resizeEvent(QResizeEvent *event) override;
    // Keys the page's controls leave alone: Ctrl+Tab and Ctrl+Shift+Tab
    // step through the box's tabs (wrapping), Ctrl+U goes to the side panel.
    void keyPressEvent(QKeyEvent *event) override;
    // The Citation Window's "Show:" row above a list (the label and the
    // choice of what the page lists, named prefix + "ShowBar"/"ShowChoice"),
    // added to the page's layout; a change of choice reloads the page.
    QComboBox *AddCitationPartChoice(const QString &prefix, QLabel **label);
    // For pages that lay out their own widgets: takes the block panel out of
    // the page and returns a new vertical split bar (a child of the page,
    // named name) for the page to fill and add to its layout.
    QSplitter *NewSplitterForPanel(const QString &name);
    // Replaces the blocks and controls by new ones for the item definitions
    // from first on (pages whose layout follows the record). extend may give
    // blocks controls of the page's own before the page lists them. The old
    // widgets go from the event loop: one of them may be committing.
    void RebuildContent(int *nextControlId, const CQkPropItemDef *first,
                        const std::function<void(CQkPropPageBlock *)> &extend = {});
    // Frees a block chain, its widgets deleted from the event loop.
    static void ReleaseBlocksLater(CQkPropPageBlock **head);

private:
    // Loads one control from its field (or empties it when there is none).
    void LoadControl(CDataCtl *ctl);

    CPropertyDlg *m_owner = nullptr;          // not owned
    int m_tabNumber = 0;
    int m_pageKind = 1;
    bool m_initialised = false;
    bool m_committing = false;
    CDataCtl *m_active = nullptr;             // not owned (a child control)
    CQkScrollablePanel *m_panel = nullptr;    // child widget
    std::vector<CDataCtl *> m_controls;       // child widgets
    CQkPropPageBlock *m_blocks = nullptr;     // owned chain
    bool m_layingOut = false;
    int m_neededWidth = 0;
    int m_neededHeight = 0;
};
