#pragma once

// CRsFamilyWnd: one family panel of the Focus Window's family pages. It shows
// a couple (slots 4 and 5), each partner's parents (slots 0-3), the family's
// status band (slot 6), a heading and one row per child (slots 8 + i) and the
// add row after the last child (slot 7). In spouse mode the family is a
// spouse family of the focus person, in parents mode one of his parent
// families; without a family the panel shows the focus person alone.
//
// The panel reads the mode and the focus person from its page each time; it
// stores neither. It is laid out from the Focus Window fonts and the shared
// layout metrics and sized by the page to GetTotalHeight. User-interface
// thread only.

#include "core/broadcasthint.h"
#include "core/geometry.h"
#include "hints/wdlookupsink.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <utility>
#include <vector>

class CFamRec;
class CIndRec;
class CMediaObject;
class CWdRec;
struct CMediaFrame;
class CRecordNode;
class CRsPageFamily;
class QPainter;
struct UtLayoutMetrics;

// One person box or child row. The panel releases the references when it
// clears the box or changes its record (CRsFamilyWnd::ReleaseBox).
struct CRsBox
{
    CIndRec *record = nullptr;    // not owned; null for an empty box
    bool relatedToRoot = false;   // child rows: the file's root or one of its ancestors
    CWdRec *hintEntry = nullptr;  // the record-hint entry, one reference held
    bool hintPending = false;     // the entry is to be acquired at idle time
    bool hintHighlight = false;   // the badge is drawn inverted (new matches)
    CMediaObject *picture = nullptr;   // the primary picture (pictures on for the box); not owned
    Rect crop;                         // the picture link's frame; empty: the whole picture
    CMediaFrame *thumb = nullptr;      // the picture's thumbnail entry, one reference held
    bool picturePending = false;       // the thumbnail had no image when last looked at
    bool HasHintToShow() const;
    // Hints RecordHintsStopping, RecordHintsRestarted and RecordHintItemChanged:
    // releases, acquires, or tells whether the box holds the entry.
    bool OnHintNotify(BroadcastHint hint, void *object);
};

// The icon kinds a box can show: record hints on, plus the possible-problem
// mark when its preference is on.
int CountIconKinds();

class CRsFamilyWnd : public QWidget, public CWdLookupDlgSink
{
    Q_OBJECT
public:
    enum : int {
        kSlotNone = -1,
        kSlotFather1 = 0, kSlotMother1 = 1, kSlotFather2 = 2, kSlotMother2 = 3,
        kSlotPartner1 = 4, kSlotPartner2 = 5, kSlotStatus = 6, kSlotAddRow = 7, kSlotFirstChild = 8,
    };

    CRsFamilyWnd(CRsPageFamily *page, CFamRec *family, QWidget *parent);
    ~CRsFamilyWnd() override;

    // Measures the fonts and computes every size; false when the "Child"
    // font cannot be had.
    bool RecalcLayout();
    void FillBoxes();
    // DataChanged (and Refresh) refreshes, RootIndividualChanged recomputes the
    // related-to-root marks.
    void OnUpdate(BroadcastHint hint, void *object);
    // True when the family differs (the panel then shows nothing new until
    // its next refresh).
    bool SetFamily(CFamRec *family);
    CFamRec *Family() const { return m_family; }
    bool IsFamilyChanged() const { return m_familyChanged; }
    void ClearFamilyChanged() { m_familyChanged = false; }
    bool IsChanged() const { return m_changed; }

    int GetTotalHeight() const;
    bool GetSlotRect(int slot, QRect *out) const;
    CRecordNode *GetSlotRecord(int slot, bool skipFamily) const;
    CIndRec *GetSlotPerson(int slot) const;
    bool IsSlotEmpty(int slot) const { return GetSlotRecord(slot, false) == nullptr; }
    bool GetAddText(int slot, QString *text) const;
    int ChildRowCount() const { return int(m_rows.size()); }
    bool IsRelatedToRoot(int row) const;
    // The width of the frame round the focus person's box or child row.
    static constexpr int kFocusFrameWidth = 3;
    int RootSlot() const { return m_rootSlot; }
    int SelectedSlot() const { return m_selected; }
    bool CanStepParents(int side, bool later) const;
    CFamRec *ShownParentFamily(int side) const { return m_nav[size_t(side & 1)].family; }

    // The texts the panel draws: a grandparent's detail line, a couple box's
    // labelled lines (birth, death or age; the note is drawn apart), the
    // cells of child row i (button, name, sex, birth, death, extra) and the
    // status band's main text with its status cell (-1: none).
    QString GrandparentDetail(const CIndRec *person) const;
    std::vector<std::pair<QString, QString>> CoupleLines(const CIndRec *person) const;
    std::array<QString, 6> ChildCells(int row) const;
    QString StatusText(int *statusCell) const;
    // The widths of a child row's name, birth and death cells in a row
    // `rowWidth` wide, and whether the extra column shows.
    void ChildColumns(int rowWidth, int *nameWidth, int *birthWidth, int *deathWidth, bool *extra) const;
    int MinNameColumn() const { return m_minNameColumn; }
    int MinDateColumn() const { return m_minDateColumn; }
    // A couple box's note line (with "FW Notes"): the person's first note as
    // displayed, at most 512 characters on one line; empty without a note.
    QString NoteLine(const CIndRec *person) const;

    // Parts of a slot, in client coordinates (empty when the slot has none).
    QRect FocusButtonRect(int slot) const;
    QRect AddTextRect(int slot) const;
    QRect ArrowRect(int side, bool upper) const;

    // Hit testing and selection.
    int HitTestSlot(const QPoint &point, QRect *rect = nullptr) const;
    void SelectSlot(int slot);
    void ClearSelection();
    void SelectFirstPerson(bool focus);
    bool SelectRecord(CRecordNode *record);
    void SelectAddRow(bool focus);
    void SelectRootSlot(bool focus);
    bool HasNoRootSlot() const { return m_rootSlot < 0; }
    bool IsRootSlotSelected() const { return m_hasFocus && m_rootSlot >= 0 && m_selected == m_rootSlot; }
    CRecordNode *GetSelectedRecord(const char *className) const;
    // Shows the side's next (later) or previous parent family.
    void StepParentFamily(int side, bool later);
    // The action of an empty slot's add text (grandparents, partners or
    // parents, the add row's child or sibling): asks Create or Link, adds a
    // new individual in one undo step, selects it and tells the Focus Window.
    // The new individual, or null when nothing was added.
    CIndRec *AddRelativeForSlot(int slot);
    // Move Up / Move Down of the Focus Window: the selected couple slot or
    // status band moves the focus person's link to this family before the
    // previous (after the next) family of the page's kind; a selected child
    // row moves the child one place in the family. Each is one undo step of
    // the record operation; the Can... ask the same without changing anything.
    bool CanMoveSelectedEarlier() const;
    bool CanMoveSelectedLater() const;
    void MoveSelectedEarlier();
    void MoveSelectedLater();
    // The record context menu of the selected slot under a point (a person,
    // or the status band of the panel's family).
    void ShowRecordMenuAt(const QPoint &point);

    // Record-hint marks (rsfamilyhints.cpp). The kinds of hot items and icon
    // hits: 4 the hint badge, 6 the possible-problem mark.
    enum : int { kIconHint = 4, kIconProblem = 6 };
    int CountBoxIcons(int slot) const;
    const CRsBox *Box(int slot) const;
    // One pending entry acquired (slots 4, 5, 0-3, then the rows); false when none waited.
    bool AcquireNextHint();
    bool HasRecordHintWork() const;
    // Replies arrived: boxes whose entry was answered are repainted; with
    // flash, entries answered again (not for the first time) are highlighted.
    bool MarkNewHints(bool flash);
    // The first icon's square of a slot (empty for a slot without a person).
    QRect GetIconRect(int slot) const;
    // The icons' area: this box's icons, or every kind (for repainting).
    QRect GetIconsRect(int slot, bool allKinds) const;
    // The icon kind under the point (0 none) and its slot.
    int HitTestIcon(const QPoint &point, int *slot) const;
    // The slot whose hint badge (with matches) is under the point, or -1.
    int HitTestHintIcon(const QPoint &point) const;
    bool IsOverHintIcon(const QPoint &point) const { return HitTestHintIcon(point) >= 0; }
    // A click on the badge of the slot: the popup, or the service's matches.
    void OpenHintPopup(int slot);
    // The badge's click with "Hint Click Action" at "Activate Link": when the
    // matches come from one service only, that service's matches page opens
    // at once (an open popup closes); false when the popup is to open.
    bool OpenHintMatchesDirectly(int slot);
    int PopupSlot() const { return m_popupSlot; }
    void OnLookupDlgClosed(const QRect &screenRect) override;
    // The tip over a badge: the counts per service.
    QString HintTip(int slot) const;

    // Pictures in the boxes ("FW Pics-Par", "FW Pics-GPar", "FW Pics-Child").
    bool HasPendingPictures() const;
    // Thumbnails arrived: boxes whose picture is now there are repainted.
    bool PollPictures();
    // The couple picture's rectangle of slot 4 or 5, the picture of child row
    // slot (empty when none).
    QRect PictureRect(int slot) const;

    CRsFamilyWnd *Next() const { return m_next; }
    void SetNext(CRsFamilyWnd *next) { m_next = next; }
    // The page is going away: the panel no longer calls it.
    void ForgetPage() { m_page = nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct ParentNav
    {
        CFamRec *family = nullptr;   // not owned
        bool earlier = false;
        bool later = false;
    };
    struct HotItem
    {
        int kind = 0;   // 0 none, 1 focus button, 2 add text, 3 arrow, 4 hint badge, 6 problem mark
        int slot = -1;  // for arrows the side
        bool upper = false;
        bool operator==(const HotItem &o) const { return kind == o.kind && slot == o.slot && upper == o.upper; }
    };

    bool IsSpouseMode() const;
    CIndRec *FocusPerson() const;
    void Partners(CIndRec **first, CIndRec **second) const;
    void SetNav(int side, CIndRec *partner);
    void FillGrandparents(int side);
    void MarkRelatedToRoot();
    void ClearAll();
    void SetHotItem(const HotItem &item);
    HotItem HotItemAt(const QPoint &point) const;
    int ArrowKeyTarget(int key) const;
    void MakeFocusPerson(CIndRec *person);
    bool CanMoveSelected(bool later) const;
    void MoveSelected(bool later);
    CRsBox *MutableBox(int slot);
    // Stores a record in a box: a different record drops the references, and
    // gets hint pending and (when pictures are on for it) its picture.
    void SetBoxRecord(CRsBox &box, CIndRec *record, bool pictures);
    static void ReleaseBox(CRsBox &box);
    static void LoadBoxPicture(CRsBox &box);
    void DrawIcons(QPainter &p, int slot, const QRect &box);
    void DrawHintBadge(QPainter &p, const QRectF &rect, int count, bool highlighted, int status) const;
    void DrawBoxPicture(QPainter &p, const CRsBox &box, const QRect &rect) const;
    void InvalidateSlot(int slot);
    void OnHintUpdate(BroadcastHint hint, void *object);

    void PaintContent(QPainter &p);
    void PaintBox(QPainter &p, int slot);
    void PaintFocusButton(QPainter &p, const QRect &button, bool hot, bool related) const;
    void PaintAddText(QPainter &p, int slot, const QRect &slotRect);
    void PaintStatusBand(QPainter &p);
    void PaintChildArea(QPainter &p);
    void PaintArrows(QPainter &p);
    QString FactText(const CIndRec *person, int factTypeId, bool withAge) const;

    CRsPageFamily *m_page = nullptr;   // not owned
    CFamRec *m_family = nullptr;       // not owned
    CRsFamilyWnd *m_next = nullptr;    // the page's chain
    const UtLayoutMetrics *m_metrics = nullptr;

    std::array<CRsBox, 6> m_boxes{};
    std::array<ParentNav, 2> m_nav{};
    std::vector<CRsBox> m_rows;
    int m_selected = -1;
    int m_rootSlot = -1;
    bool m_changed = false;
    bool m_familyChanged = false;
    bool m_hasFocus = false;
    bool m_buttonDown = false;
    HotItem m_hot;

    // Sizes of the last layout.
    int m_gpTitleHeight = 0, m_coupleTitleHeight = 0, m_detailHeight = 0, m_childFontHeight = 0;
    int m_topPad = 0, m_detailPad = 0, m_labelWidth = 0;
    int m_gpBand = 0, m_coupleBand = 0, m_statusBand = 0, m_rowHeight = 0;
    int m_leftGpWidth = 0, m_rightGpWidth = 0, m_halfWidth = 0, m_couplePicWidth = 0, m_childPicWidth = 0;
    int m_buttonColumn = 0, m_minNameColumn = 0, m_minDateColumn = 0, m_sexColumn = 0, m_extraColumn = 0;
    int m_iconSize = 13, m_iconMargin = 4;
    int m_popupSlot = -1;   // the slot whose record-hint popup is open
    QRect m_popupArea;      // the popup and its badge, client coordinates
};
