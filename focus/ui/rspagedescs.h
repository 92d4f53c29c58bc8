#pragma once

// CRsPageDescs: the Focus Window's "Descendants" page, an outline of the
// focus person's descendants in one CRsDescTree. Each row is one person in a
// shaded name box with a focus button (all but the focus person's row), then,
// while "FW Desc Spoz" is on, the person's partners, each after "   =  " with
// a focus button of its own. A child of a parent with two or more spouse
// families is preceded by the other parent's name in brackets. The outline
// starts with "FW Desc Gens" generations; deeper rows are made when the user
// expands a row. Change broadcasts update the rows in place, so expansion,
// the caret row and each row's selected part survive edits.
// User-interface thread only.

#include "focus/ui/rspagewnd.h"
#include "ui/treebox.h"

#include <QList>

#include <memory>

class CFamRec;
class CIndRec;
class CRsPageDescs;

// One part of a row: the row's person (first part, family null) or one of
// his spouse families (record the partner, null when the family has none).
// A row owns its chain through the first part.
struct CRsDescPart
{
    CIndRec *record = nullptr;            // not owned
    CFamRec *family = nullptr;            // not owned
    int textWidth = 0;                    // pixels in the row font
    bool hasButton = false;               // a record that is not the focus person
    std::unique_ptr<CRsDescPart> next;    // owned

    // Deletes the parts after this one.
    void FreeChain() { next.reset(); }
};

class CRsDescTree : public CTreeBox, public CTreeBoxAdviseSink
{
    Q_OBJECT
public:
    explicit CRsDescTree(CRsPageDescs *page);
    ~CRsDescTree() override;

    bool CreateWnd(QWidget *parent);
    // Measures the fixed texts and sets the row spacing from the
    // "Descendant" font.
    void SetupMetrics();
    void Build(CIndRec *focus);
    // Brings the rows in line with the records (null: no rows).
    void Refresh(CIndRec *focus);
    void SelectRoot(bool focus);

    // The selected record (null for nothing or a spouse part without
    // partner). kind: 0 nothing, 1 the top row's person, 2 another row's
    // person (owner: the parent row's person), 3 a spouse part (owner: the
    // row's person; part: its index).
    CIndRec *GetSelection(int *kind = nullptr, CIndRec **owner = nullptr, int *part = nullptr) const;
    bool CanMoveUp() const;
    bool CanMoveDown() const;

    static CRsDescPart *Parts(const CTreeBoxItem *row);
    CRsDescPart *GetPart(const CTreeBoxItem *row, int index) const;
    int GetSpouseCount(const CTreeBoxItem *row) const;
    QString GetPartText(const CIndRec *record, bool spousePart) const;
    CTreeBoxItem *GetNextRow(CTreeBoxItem *row) const;

    // Geometry in content coordinates of a row whose text starts at x.
    QRect NameBoxRect(const CTreeBoxItem *row) const;
    // The "   =  " start of spouse part k (1-based).
    int SpouseStart(const CTreeBoxItem *row, int k) const;
    int SpouseTextLeft(const CTreeBoxItem *row, int k) const;
    // Part under a content point within the row's band, or -1.
    int HitPart(const CTreeBoxItem *row, int x, int y, bool *onButton) const;
    // The same for a viewport point: false when no part is there.
    bool HitTestPart(int x, int y, CTreeBoxItem **row, int *part, bool *onButton) const;
    // The hot rectangle of a part's focus button, in viewport coordinates.
    QRect GetButtonRect(const CTreeBoxItem *row, int part) const;
    CTreeBoxItem *HotRow() const { return m_hotRow; }
    int HotPart() const { return m_hotPart; }
    int NameBoxHeight() const { return m_nameBoxHeight; }

    // Shades a name box from "Ancestor Fill" top to bottom (darker when
    // selected) and outlines it; shared with the ancestor boxes.
    static void DrawNameBox(QPainter &p, const QRect &rect, bool shaded, const QColor &outline);

    // CTreeBox
    void GetColors(CTreeBoxColors *out) const override;

    // CTreeBoxAdviseSink
    bool OnLButtonDown(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part) override;
    bool OnLButtonUp(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;
    bool OnRButtonDown(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part) override;
    bool OnRButtonUp(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part) override;
    void OnMouseMove(CTreeBox *box, int keyFlags, int x, int y) override;
    bool OnSetCursor(QWidget *window, int hitTest, int message) override;
    bool OnItemExpanding(CTreeBox *box, CTreeBoxItem *row, bool expand) override;
    void OnItemDeleting(CTreeBox *box, CTreeBoxItem *row) override;
    bool OnLButtonDblClk(CTreeBox *box, CTreeBoxItem *row, int part) override;
    bool OnKeyDown(CTreeBox *box, int key, int repeat, int keyFlags) override;
    bool GetSelectionRect(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, int textLeft, int textTop,
                          Rect *out) override;
    void OnSelChanged(CTreeBox *box) override;
    void DrawItemText(CTreeBox *box, CTreeBoxItem *row, int column, bool selected, QPainter *painter, int x,
                      int y, const Rect *cell, const QString &text, int *rightOut) override;
    void DrawItemImage(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, int x, int y) override {}
    bool WantSelectionBox(CTreeBox *box, CTreeBoxItem *row) override { return row && row->key != 0; }
    void OnSetFocus(CTreeBox *box) override;
    void OnKillFocus(CTreeBox *box) override;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    CIndRec *FocusPerson() const;
    CIndRec *RowPerson(const CTreeBoxItem *row) const;
    CTreeBoxItem *AddRow(CIndRec *person, CTreeBoxItem *parent, CTreeBoxItem *before);
    void AddChildren(CIndRec *person, CTreeBoxItem *row, int depth, int limit);
    CRsDescPart *BuildParts(CIndRec *person) const;
    void UpdateRow(CIndRec *person, CTreeBoxItem *row);
    void SyncChildren(CIndRec *person, CTreeBoxItem *row, int depth, int limit);
    void MoveRowBefore(CTreeBoxItem *parent, CTreeBoxItem *row, CTreeBoxItem *before);
    bool PartsMatch(CIndRec *person, const CTreeBoxItem *row) const;
    void SelectRow(CTreeBoxItem *row, int key);
    void SetHot(CTreeBoxItem *row, int part);
    void Repaint();
    void PaintButton(QPainter &p, const QRect &hot, int left, int top, bool isHot) const;

    CRsPageDescs *m_page = nullptr;         // not owned
    int m_bracketOpenWidth = 8, m_sampleWidth = 70, m_bracketCloseWidth = 8, m_equalsWidth = 24;
    int m_nameBoxHeight = 20;
    CTreeBoxItem *m_hotRow = nullptr;       // not owned: a row of this box
    int m_hotPart = 0;
};

class CRsPageDescs : public CRsPageWnd
{
    Q_OBJECT
public:
    explicit CRsPageDescs(QWidget *parent = nullptr);
    ~CRsPageDescs() override;

    CRsDescTree *Tree() const { return m_tree; }
    int GenerationLimit() const { return m_limit; }

    bool CreatePage(QWidget *parent, const QRect &rect, int id) override;
    void Rebuild() override;
    void ApplyFonts() override;
    void *GetCurrentObject(const char *className) override;
    void ClearSelection(bool alsoTitleBox) override;
    void OnUpdate(BroadcastHint hint, void *object) override;
    void EnterFromTabs(bool focus) override;
    void SelectFocusPerson(bool focus) override;
    bool CanMoveUp() const override;
    bool CanMoveDown() const override;
    void MoveUp() override { Move(false); }
    void MoveDown() override { Move(true); }

    // Services to the tree's keys.
    void SelectTitleBox();
    void FocusTabs();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void Move(bool down);

    CRsDescTree *m_tree = nullptr;   // child
    int m_limit = 2;
};
