#pragma once

// CRsPageFamily: the Focus Window page behind "Spouses & Children" (spouse
// mode: one family panel per spouse family of the focus person) and "Parents
// & Siblings" (parents mode: one panel per parent family). The panels are
// stacked top to bottom in the person's family-link order, 34 pixels apart
// with a separator line in each gap, and scroll vertically together. A
// person without such families gets one panel without a family.
//
// The page owns its panels (child widgets, chained in display order) and
// keeps them in step with the record tree's change broadcast, re-using the
// panel of a family that stays. User-interface thread only.

#include "focus/ui/rspagewnd.h"
#include "ui/utextlink.h"

class CFamRec;
class CIndRec;
class CRsFamilyWnd;
class QScrollBar;

class CRsPageFamily : public CRsPageWnd, public CUTextLinkSink
{
    Q_OBJECT
public:
    explicit CRsPageFamily(bool spouseMode, QWidget *parent = nullptr);
    ~CRsPageFamily() override;

    bool IsSpouseMode() const { return m_spouseMode; }
    CIndRec *FocusPerson() const;
    CRsFamilyWnd *FirstPanel() const { return m_firstPanel; }
    // Record hints: one entry acquired per call (panels in order); the
    // panels repaint answered boxes and flash new matches.
    bool HasRecordHintWork() const override;
    bool DoRecordHintWork() override;
    void OnRecordHintsChanged() override;
    bool WantsThumbnails() const override;
    void OnThumbnailsReady() override;
    int PanelCount() const;
    CRsFamilyWnd *Panel(int index) const;
    QScrollBar *ScrollBar() const { return m_scroll; }
    int ScrollPos() const;
    // The families the page shows for the focus person, in link order.
    QList<CFamRec *> Families() const;

    // CRsPageWnd
    bool CreatePage(QWidget *parent, const QRect &rect, int id) override;
    void *GetCurrentObject(const char *className) override;
    void ClearSelection(bool alsoTitleBox) override;
    void SelectFocusPerson(bool focus) override;
    void SelectRecord(CRecordNode *record, bool focus) override;
    void Rebuild() override;
    void OnUpdate(BroadcastHint hint, void *object) override;
    void ApplyFonts() override { Rebuild(); }
    void EnterFromTabs(bool focus) override;
    // Move Up / Move Down: the panel with the selection re-orders its
    // family among the focus person's families, or its selected child.
    bool CanMoveUp() const override;
    bool CanMoveDown() const override;
    void MoveUp() override;
    void MoveDown() override;

    // "Add More Relatives for <name>" below the last panel: clicking it (or
    // Return or Space on it) offers Add Parent, Spouse and Child for the
    // focus person through the Add menu's road.
    enum : int { kAddMenuParent = 141, kAddMenuSpouse = 142, kAddMenuChild = 143, kAddMenuCancel = 2 };
    CUTextLink *AddLink() const { return m_addLink; }
    // The menu at a point of the page (client coordinates), or without one
    // below the link's left end.
    void ShowAddRelativesMenu(const QPoint *point);
    void OnLinkKeyDown(CUTextLink *link, int key, int repeat, int flags) override;
    void OnLinkClicked(CUTextLink *link, int flags, int x, int y) override;

    // Services to the panels.
    void ScrollIntoView(const QRect &globalRect);
    // A key a panel does not use itself.
    void OnPanelKey(CRsFamilyWnd *panel, int key);
    void UnlinkPanel(CRsFamilyWnd *panel);
    // Scroll codes as the scroll bar's actions: line, page, absolute.
    void ScrollTo(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    CRsFamilyWnd *CreatePanel(CFamRec *family, int id);
    CRsFamilyWnd *SelectedPanel() const;
    void PositionAddLink();
    int AddLinkHeight() const;
    void DestroyPanels();
    void DestroyPanel(CRsFamilyWnd *panel);
    // Places the panels from the top at the scroll position; true when one moved.
    bool PlacePanels();
    // Recomputes the scroll bar; true when it appeared or disappeared.
    bool UpdateScrollRange(bool reset);
    void LayoutPanels(bool allowRepeat);
    int PanelWidth() const;
    void OnScrollValue(int value);

    bool m_spouseMode = true;
    int m_lineStep = 12;
    int m_wheelRemainder = 0;
    int m_shownPos = 0;                        // position the panels are placed at
    bool m_inScrollRange = false;              // re-entry guard
    CRsFamilyWnd *m_firstPanel = nullptr;      // owned (child widgets), chained
    QScrollBar *m_scroll = nullptr;            // child
    CUTextLink *m_addLink = nullptr;           // child, hidden until placed
};
